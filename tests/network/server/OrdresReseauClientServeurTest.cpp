// Network orders through the client-server component: the synchronous send and its answers, the
// asynchronous send's destinations, received orders, requests and their answers by mode.
#include <gtest/gtest.h>

#include <optional>

#include "framework/GestionnaireNomsDeClasse.h"
#include "network/server/AideClientServeur.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using namespace essai_cs;

// An order with a response parameter: Traiter doubles Valeur (mode 3) and answers an error when asked.
class TOrdreDouble : public TOrdreReseau {
  KZ_CLASSE(TOrdreDouble, TOrdreReseau)
  KZ_PROPRIETES_PUBLIEES
 public:
  TOrdreDouble() = default;
  // Passing the class explicitly ties the instance to the parameter list built below, and the
  // value goes straight into parameter 0, the slot that Valeur and SetValeur share.
  explicit TOrdreDouble(int32_t V) : TOrdreReseau(StaticClass(), nullptr) { SetParametreInteger(0, V); }
  // Starts from the parent's list and changes only the mode of parameter 0. The tests rely on that
  // mode: it is what lets the doubled value travel back in an answer and overwrite the sender's
  // copy.
  static TListeParametresPublies* CreerListeParametres(const TClass& Classe) {
    TListeParametresPublies* Liste = TOrdreReseau::CreerListeParametres(Classe);
    ParametreReseau(Liste, 0)->DefinirMode(3, nullptr);
    return Liste;
  }
  int32_t Valeur() { return GetParametreInteger(0); }
  void SetValeur(int32_t V) { SetParametreInteger(0, V); }
  // Doubles first and checks the sign afterwards, so the new value is stored even when an error is
  // returned: 21 gives 42 and null, -1 gives -2 and the error. Null means success without a result
  // object.
  TResultat* Traiter() override {
    SetValeur(Valeur() * 2);
    if (Valeur() < 0) return Create<TErreur>(std::string("négatif"));
    return nullptr;
  }
};
// The published property goes through the indexed accessors with index 0, so it reads and writes
// the same parameter as Valeur().
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TOrdreDouble,
                              ProprieteIndexee<&TOrdreDouble::GetParametreInteger, &TOrdreDouble::SetParametreInteger>(
                                  "Valeur", "Integer", tkInteger, 0))

class TCommandeVide : public TCommandeReseau {
  KZ_CLASSE(TCommandeVide, TCommandeReseau)
 public:
  TCommandeVide() : TCommandeReseau() {}
  // The unnamed int is ignored. It only selects this overload, which hands the class to the base,
  // over the default constructor.
  explicit TCommandeVide(int) : TCommandeReseau(StaticClass(), nullptr) {}
  TResultat* Traiter() override { return nullptr; }
};
KZ_IMPLEMENTER_CLASSE(TCommandeVide)

class OrdresReseauClientServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loop has to be current before a test sends anything, because a synchronous send waits by
    // running the events posted to it.
    FInstallationBoucle.emplace(&Boucle);
    // The receiver drops each message, which keeps the journal out of the test output.
    FInstallationJournal.emplace([](const std::string&) {});
    // A received order arrives as a class name plus bytes, so both classes must be known by name
    // before an order can be rebuilt.
    TGestionnaireNomsDeClasse::Enregistrer<TOrdreDouble>();
    TGestionnaireNomsDeClasse::Enregistrer<TCommandeVide>();
  }
  // Undoes the installations in the reverse order of SetUp.
  void TearDown() override {
    FInstallationJournal.reset();
    FInstallationBoucle.reset();
  }
  // The response body of an order executed here, as a peer answers it: a status byte first.
  static std::vector<uint8_t> Reponse(TOrdreReseau* Ordre) {
    // The order must run first: the answer is built from its parameters and result as they stand
    // after execution.
    Ordre->Executer(&TComportementLocal::StaticClass());
    const TReponseOrdreReseau R = ReponseOrdreReseau(Ordre);
    // Braces make this one byte of value 7, not seven bytes. The body is appended right after it.
    std::vector<uint8_t> O{7};
    O.insert(O.end(), R.Corps.begin(), R.Corps.end());
    return O;
  }

  // Declared before the installations, so it is destroyed after them and the installed pointer
  // never outlives the loop.
  TBoucleEvenementsFactice Boucle;

 private:
  // Optional, so that the installation starts in SetUp and ends in TearDown instead of following
  // the fixture's construction.
  std::optional<TInstallation<DefinirBoucleCourante>> FInstallationBoucle;
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FInstallationJournal;
};

TEST_F(OrdresReseauClientServeur, ASynchronousSendReadsTheAnswerBackIntoTheOrder) {
  TCote Cote;
  TClientTcpFactice& Pair = Cote.ConnecterAuthentifie("k");
  TPtr<TOrdreDouble> Ordre(Create<TOrdreDouble>(21));
  // Plays the peer's copy. Only this one is executed here, so Ordre can reach 42 only by reading
  // the answer.
  TPtr<TOrdreDouble> Distant(Create<TOrdreDouble>(21));
  const auto OctetsReponse = Reponse(Distant.get());
  // Posted before the send, since the send does not return until an answer arrives. The bytes are
  // captured by reference and must live until the loop has run this event.
  Boucle.Poster(
      [&] { Cote.Composant->ReponseRequete(1, OctetsReponse.data(), static_cast<uint32_t>(OctetsReponse.size())); });
  EXPECT_EQ(Cote.Composant->EnvoyerOrdreReseauSynchrone(Ordre.get(), 0), nullptr);
  EXPECT_EQ(Ordre->Valeur(), 42);
  EXPECT_TRUE(Ordre->Resultat() && Ordre->Resultat()->Is<TResultatOKOrdreReseau>());
  EXPECT_FALSE(Cote.Composant->EnvoiSynchroneEnCours());
  // The order went to every logged-in client as CM_ENVOYER_OrdreReseau.
  const auto Ordres = Decoder(Pair.Envoye, ParametresAES("k"));
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_ENVOYER_OrdreReseau}));
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{0, GenreDestinataireLogues}));

  // An error result comes back as the send's answer.
  TPtr<TOrdreDouble> Negatif(Create<TOrdreDouble>(-1));
  // Executing the copy turns -1 into -2, which is negative, so the answer carries the error.
  TPtr<TOrdreDouble> DistantNegatif(Create<TOrdreDouble>(-1));
  const auto OctetsErreur = Reponse(DistantNegatif.get());
  Boucle.Poster(
      [&] { Cote.Composant->ReponseRequete(1, OctetsErreur.data(), static_cast<uint32_t>(OctetsErreur.size())); });
  TErreur* Erreur = Cote.Composant->EnvoyerOrdreReseauSynchrone(Negatif.get(), 0);
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->LeMessage(), "négatif");
  // The returned pointer is the order's own result, not a separate copy.
  EXPECT_EQ(Erreur, Negatif->Resultat());
}

TEST_F(OrdresReseauClientServeur, AnswersWithoutABodyOrCarryingAnException) {
  TCote Cote;
  Cote.ConnecterAuthentifie("k");
  TPtr<TOrdreDouble> Ordre(Create<TOrdreDouble>(1));
  // The status byte alone: no buffer, the error of a missing answer.
  const uint8_t Statut = 3;
  Boucle.Poster([&] { Cote.Composant->ReponseRequete(1, &Statut, 1); });
  TErreur* Erreur = Cote.Composant->EnvoyerOrdreReseauSynchrone(Ordre.get(), 0);
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->LeMessage(), "TVmClientServeur.EnvoyerOrdreReseauSynchrone : BufferReponse = NIL");

  // An exception order: its error is the answer; the order keeps no new result.
  TPtr<TOrdreDeclencherException> Exception(Create<TOrdreDeclencherException>("EConvertError", "Valeur"));
  // Built without executing the order, unlike in Reponse: the exception order already carries its
  // error.
  const TReponseOrdreReseau R = ReponseOrdreReseau(Exception.get());
  std::vector<uint8_t> Octets{0};
  Octets.insert(Octets.end(), R.Corps.begin(), R.Corps.end());
  TPtr<TOrdreDouble> Autre(Create<TOrdreDouble>(1));
  Boucle.Poster([&] { Cote.Composant->ReponseRequete(1, Octets.data(), static_cast<uint32_t>(Octets.size())); });
  Erreur = Cote.Composant->EnvoyerOrdreReseauSynchrone(Autre.get(), 0);
  ASSERT_NE(Erreur, nullptr);
  // The two constructor arguments come back joined by " : ".
  EXPECT_EQ(Erreur->LeMessage(), "EConvertError : Valeur");
  EXPECT_EQ(Autre->Resultat(), nullptr);
}

TEST_F(OrdresReseauClientServeur, OneSynchronousSendAtATimeAndACommandDoesNotWait) {
  TCote Cote;
  Cote.ConnecterAuthentifie("k");
  TPtr<TOrdreDouble> Ordre(Create<TOrdreDouble>(2));
  TPtr<TOrdreDouble> Second(Create<TOrdreDouble>(5));
  TPtr<TOrdreDouble> Distant(Create<TOrdreDouble>(2));
  const auto OctetsReponse = Reponse(Distant.get());
  // Starts false, so the test also fails if the posted event never runs.
  bool SecondRefuse = false;
  Boucle.Poster([&] {
    // Started from an event while the first waits: nothing is sent, null at once.
    SecondRefuse = Cote.Composant->EnvoyerOrdreReseauSynchrone(Second.get(), 0) == nullptr && Second->Valeur() == 5;
    // Must come after the nested send: answering first would end the wait that the nested send is
    // meant to run into.
    Cote.Composant->ReponseRequete(1, OctetsReponse.data(), static_cast<uint32_t>(OctetsReponse.size()));
  });
  EXPECT_EQ(Cote.Composant->EnvoyerOrdreReseauSynchrone(Ordre.get(), 0), nullptr);
  EXPECT_TRUE(SecondRefuse);
  // 2 doubled: the refused send did not take the answer meant for the first.
  EXPECT_EQ(Ordre->Valeur(), 4);

  // A command: one pass of the loop, null.
  TPtr<TCommandeVide> Commande(Create<TCommandeVide>(0));
  bool Passe = false;
  Boucle.Poster([&] { Passe = true; });
  // No answer is posted for the command, so a send that waited for one would not come back with
  // null here.
  EXPECT_EQ(Cote.Composant->EnvoyerOrdreReseauSynchrone(Commande.get(), 0), nullptr);
  EXPECT_TRUE(Passe);
  // An answer outside a send is not kept.
  const uint8_t Statut = 1;
  Cote.Composant->ReceptionReponseRequete(1, &Statut, 1);
  EXPECT_FALSE(Cote.Composant->EnvoiSynchroneEnCours());
}

TEST_F(OrdresReseauClientServeur, TheDeactivationOfTcpEndsAWaitingSend) {
  TCote Cote;
  Cote.ConnecterAuthentifie("k");
  TPtr<TOrdreDouble> Ordre(Create<TOrdreDouble>(2));
  // No answer is ever posted, so this deactivation, run from inside the wait, is what ends the
  // send. The result is the same error as for an answer without a body.
  Boucle.Poster([&] { Cote.Composant->Desactiver(MDA_Aucun, CS_Tcp, true); });
  TErreur* Erreur = Cote.Composant->EnvoyerOrdreReseauSynchrone(Ordre.get(), 0);
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->LeMessage(), "TVmClientServeur.EnvoyerOrdreReseauSynchrone : BufferReponse = NIL");
}

TEST_F(OrdresReseauClientServeur, AsynchronousDestinations) {
  TCote Cote;
  TClientTcpFactice& Pair = Cote.ConnecterAuthentifie("k");
  TPtr<TOrdreDouble> Ordre(Create<TOrdreDouble>(2));
  TPtr<TCommandeVide> Commande(Create<TCommandeVide>(0));
  Cote.Composant->EnvoyerOrdreReseauAsynchrone(Ordre.get(), 0);
  Cote.Composant->EnvoyerOrdreReseauAsynchrone(Commande.get(), 0);
  Cote.Composant->EnvoyerOrdreReseauAsynchrone(Ordre.get(), 1);
  const auto Ordres = Decoder(Pair.Envoye, ParametresAES("k"));
  ASSERT_EQ(Ordres.size(), 3u);
  // For destination 0 the second number depends on the kind sent: 1 for the order, 0 for the
  // command. A non-zero destination is kept as the first number, with 2 as the second.
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{0, 1}));
  EXPECT_EQ(Ordres[1].Infos, (TypeInfosEchange{0, 0}));
  EXPECT_EQ(Ordres[2].Infos, (TypeInfosEchange{1, 2}));
}

TEST_F(OrdresReseauClientServeur, AReceivedOrderIsExecutedAndAnsweredToItsConnection) {
  TCote Cote;
  TClientTcpFactice& Pair = Cote.ConnecterAuthentifie("k");
  TPtr<TOrdreDouble> Ordre(Create<TOrdreDouble>(10));
  const std::string Corps = CorpsRequete(Ordre.get());
  EXPECT_TRUE(Cote.Composant->ExecuterOrdreReseau(&Cote.Tcp(), {1, 2}, "TOrdreDouble",
                                                  reinterpret_cast<const uint8_t*>(Corps.data()),
                                                  static_cast<uint32_t>(Corps.size())));
  const auto Ordres = Decoder(Pair.Envoye, ParametresAES("k"));
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_REPONDRE_OrdreReseau}));
  // The answer carries the same pair that came in with the order, which routes it back to its
  // sender.
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{1, 2}));
  // The response body reads back as the doubled value.
  const std::vector<uint8_t>& D = Ordres[0].Donnees;
  // Strictly greater, so at least one byte is left after the offset; with a shorter buffer the
  // unsigned subtraction below would wrap.
  ASSERT_GT(D.size(), 133u);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireTampon(D.data() + 133, static_cast<int32_t>(D.size() - 133));
  // Writing leaves the position at the end, so it has to be rewound before reading.
  F->SetPosition(0);
  // Read in response mode, to match how the answer was written. The reader is only asked for a
  // TOrdreReseau, so the cast relies on the peer having answered with a TOrdreDouble.
  TPtr<TOrdreDouble> Lu(
      static_cast<TOrdreDouble*>(F->LireObjet(&TFSModeReponse::StaticClass(), &TOrdreReseau::StaticClass())));
  ASSERT_TRUE(Lu);
  EXPECT_EQ(Lu->Valeur(), 20);
}

TEST_F(OrdresReseauClientServeur, TheComponentIsTheConnectionOfANetworkInterlocutor) {
  TCote Cote;
  TClientTcpFactice& Pair = Cote.ConnecterAuthentifie("k");
  IInterlocuteurReseau* I = Supports<IInterlocuteurReseau>(Cote.Composant.get());
  ASSERT_NE(I, nullptr);
  EXPECT_TRUE(I->EstActif());
  TPtr<TInterlocuteurReseau> Interlocuteur(Create<TInterlocuteurReseau>(nullptr, Cote.Composant.get()));
  TPtr<TOrdreDouble> Ordre(Create<TOrdreDouble>(2));
  // Sent through the interlocutor, yet it must reach the component's TCP peer as an ordinary order
  // message.
  Interlocuteur->EnvoyerOrdreReseauAsynchrone(Ordre.get(), 1);
  EXPECT_EQ(Codes(Decoder(Pair.Envoye, ParametresAES("k"))), (std::vector<uint32_t>{CM_ENVOYER_OrdreReseau}));
}

TEST_F(OrdresReseauClientServeur, RequestsAndAnswersByMode) {
  TCote Cote;
  Cote.ConnecterAuthentifie("k");
  int Requetes = 0;
  // Adds the code instead of counting calls, so one total checks both the call and its code: 5
  // after the first request, and 10 if the second were raised too.
  Cote.Composant->SetExecuterRequete(
      [&](TCommunicationTcp*, uint32_t, uint32_t Code, uint32_t, const uint8_t*, uint32_t) { Requetes += Code; });
  Cote.Composant->ExecuterRequete(&Cote.Tcp(), 1, 5, 0, nullptr, 0);
  EXPECT_EQ(Requetes, 5);
  // Mode 1 (the controller) neither raises nor relays.
  Cote.Composant->SetMode(ModeClientServeurAucun);
  Cote.Composant->ExecuterRequete(&Cote.Tcp(), 1, 5, 0, nullptr, 0);
  EXPECT_EQ(Requetes, 5);
}

}  // namespace
}  // namespace kz
