/*
 * Checks the bytes that network orders exchange and how a receiver reacts to them. CorpsRequete
 * writes an order, Recevoir hands the body to ExecuterOrdreReseauRecu, which reads and runs it,
 * and LireReponse reads the answer as the sender would. Expected bodies are built with TOctets, so
 * a change of layout shows up as a difference in the hex dumps. An exception or an unreadable body
 * is answered with a TOrdreDeclencherException carrying the error's text. Classes are found by
 * name while reading, so the fixture registers the test classes first.
 */
#include <gtest/gtest.h>

#include <climits>

#include "AideObjets.h"
#include "framework/RamasseMiettes.h"
#include "network/objects/OrdreReseau.h"

namespace kz {
namespace essai_ordres {

using essai_objets::TObjetReseauEssai;

// Entree travels with the request (mode 1), Sortie with the response (mode 2), Commun with both.
class TOrdreEssai : public TOrdreReseau {
  KZ_CLASSE(TOrdreEssai, TOrdreReseau)
  KZ_PROPRIETES_PUBLIEES
 public:
  TOrdreEssai() = default;
  explicit TOrdreEssai(TInterlocuteurReseau* I) : TOrdreReseau(StaticClass(), I) {}

  // Takes the list the base builds from the published properties and changes the modes by
  // position. Position 0 is left as the base made it, which puts Entree in the request alone. The
  // positions must match the indices given to the properties and accessors.
  static TListeParametresPublies* CreerListeParametres(const TClass& Classe) {
    TListeParametresPublies* Liste = TOrdreReseau::CreerListeParametres(Classe);
    ParametreReseau(Liste, 1)->DefinirMode(2, nullptr);
    ParametreReseau(Liste, 2)->DefinirMode(3, nullptr);
    return Liste;
  }

  int32_t Entree() { return GetParametreInteger(0); }
  void SetEntree(int32_t V) { SetParametreInteger(0, V); }
  std::string Sortie() { return GetParametreString(1); }
  int32_t Commun() { return GetParametreInteger(2); }
  void SetCommun(int32_t V) { SetParametreInteger(2, V); }

  // Negative: an exception; zero: an error result; otherwise no result.
  TResultat* Traiter() override {
    // Counted before anything can throw, so a failed run is counted too.
    ++Traitements;
    if (Entree() < 0) throw EConvertError("valeur négative");
    if (Entree() == 0) return Create<TErreur>("rien à traiter");
    // With Entree at 7 and Commun at 3, the response carries "vu 7" and 6.
    SetParametreString(1, "vu " + std::to_string(Entree()));
    SetCommun(Commun() * 2);
    return nullptr;
  }
  // Static because the receiver creates its own instance from the bytes, one that the test cannot
  // reach.
  static inline int Traitements = 0;
};
// The last argument of each property is its position in the parameter list. The accessors and
// CreerListeParametres use the same numbers, so a property cannot be moved without changing them
// as well.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TOrdreEssai,
    ProprieteIndexee<&TSerializable::GetParametreInteger, &TSerializable::SetParametreInteger>("Entree", "Integer",
                                                                                               tkInteger, 0),
    ProprieteIndexee<&TSerializable::GetParametreString, &TSerializable::SetParametreString>("Sortie", "string",
                                                                                             tkLString, 1),
    ProprieteIndexee<&TSerializable::GetParametreInteger, &TSerializable::SetParametreInteger>("Commun", "Integer",
                                                                                               tkInteger, 2))

class TCommandeEssai : public TCommandeReseau {
  KZ_CLASSE(TCommandeEssai, TCommandeReseau)
 public:
  TCommandeEssai() = default;
  explicit TCommandeEssai(TInterlocuteurReseau* I) : TCommandeReseau(StaticClass(), I) {}
  TResultat* Traiter() override {
    ++Traitements;
    return nullptr;
  }
  static inline int Traitements = 0;
};
KZ_IMPLEMENTER_CLASSE(TCommandeEssai)

// A reference to a shared object, sent back by identity only.
class TOrdreObjetEssai : public TOrdreReseau {
  KZ_CLASSE(TOrdreObjetEssai, TOrdreReseau)
  KZ_PROPRIETES_PUBLIEES
 public:
  TOrdreObjetEssai() = default;
  explicit TOrdreObjetEssai(TInterlocuteurReseau* I) : TOrdreReseau(StaticClass(), I) {}
  static TListeParametresPublies* CreerListeParametres(const TClass& Classe) {
    TListeParametresPublies* Liste = TOrdreReseau::CreerListeParametres(Classe);
    // Mode 2 keeps the object out of the request, and the format class makes the response carry
    // its identifier without its content.
    ParametreReseau(Liste, 0)->DefinirMode(2, &TFSObjetParReference::StaticClass());
    return Liste;
  }
  TObject* Cible() { return GetParametreObjet(0); }
  void SetCible(TObject* V) { SetParametreObjet(0, V); }
  TResultat* Traiter() override { return nullptr; }
};
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TOrdreObjetEssai,
                              ProprieteIndexee<&TSerializable::GetParametreObjet, &TSerializable::SetParametreObjet>(
                                  "Cible", "TObject", tkClass, 0))

}  // namespace essai_ordres

namespace {

using namespace essai_ordres;
using essai_objets::Contenu;
using essai_objets::GuidA;
using essai_objets::Hex;
using essai_objets::TOctets;

// The bytes of a parameter's own data: name, reserve, collected flag.
TOctets& Parametre(TOctets& O, const std::string& Nom) { return O.Chaine(Nom).Entier(0).Booleen(false); }

// A result written as one object in its own form: nothing collected, no parameter, no child.
TOctets& ResultatSansParametre(TOctets& O, const std::string& Classe) {
  // NIL stands where the name of a format class would be, because the object is written without
  // one.
  O.Chaine(Classe).Chaine("NIL").Booleen(false);
  O.Chaine("TListeParametresPublies").Chaine("NIL");
  O.Booleen(false).Entier(0).Booleen(true).Booleen(false).Entier(32).Booleen(true).Entier(0).Entier(INT_MAX);
  // The class name appears here a second time, inside the parameter list, so it has to follow the
  // argument just as the first one does.
  O.Entier(0).Chaine(Classe).Chaine("TParametrePublie");
  return O.Entier(0);
}

TReponseOrdreReseau Recevoir(const std::string& Corps) {
  // The size is passed explicitly, since a body contains zero bytes.
  return ExecuterOrdreReseauRecu(reinterpret_cast<const uint8_t*>(Corps.data()), Corps.size());
}

// What the sender reads from a response body.
TPtr<TOrdreReseau> LireReponse(const std::string& Corps) {
  auto F = essai_objets::FormatterSur(Corps);
  TPtr<TOrdreReseau> Ordre(
      static_cast<TOrdreReseau*>(F->LireObjet(&TFSModeReponse::StaticClass(), &TOrdreReseau::StaticClass())));
  // The body must be consumed to its last byte. A remainder would mean that writing and reading
  // disagree on the layout.
  EXPECT_EQ(F->OctetsRestants(), 0);
  return Ordre;
}

class TOrdresReseau : public ::testing::Test {
 protected:
  void SetUp() override {
    // An order whose class is not registered would be answered with the "classe inconnue" error
    // instead of being run.
    TGestionnaireNomsDeClasse::Enregistrer<TOrdreEssai>();
    TGestionnaireNomsDeClasse::Enregistrer<TCommandeEssai>();
    TGestionnaireNomsDeClasse::Enregistrer<TOrdreObjetEssai>();
    TGestionnaireNomsDeClasse::Enregistrer<TObjetReseauEssai>();
  }
  // What the collector holds (errors, orders made here, objects read) goes now, so that a test that
  // leaves something behind shows it to the sanitizer at once.
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
};

TEST_F(TOrdresReseau, RequestAndResponseGoldenBytes) {
  TPtr<TOrdreEssai> Ordre(Create<TOrdreEssai>(nullptr));
  Ordre->SetEntree(7);
  Ordre->SetCommun(3);
  // The order is only written here. The receiver builds another one from the bytes, so this one
  // keeps its values and gets no result.
  const std::string Requete = CorpsRequete(Ordre.get());
  TOctets Attendue;
  // Sortie is missing between the two parameters because its mode is 2. The names are written with
  // the values, so the body shows which parameters were left out.
  Attendue.Chaine("TOrdreEssai").Chaine("TFSModeRequete");
  Parametre(Attendue, "Entree").Entier(7);
  Parametre(Attendue, "Commun").Entier(3);
  Attendue.Booleen(true);  // waits for its response
  EXPECT_EQ(Hex(Requete), Attendue.Hex());

  // The counter runs on across the tests, so the increase is checked and not the value.
  const int Avant = TOrdreEssai::Traitements;
  const TReponseOrdreReseau Reponse = Recevoir(Requete);
  EXPECT_EQ(TOrdreEssai::Traitements, Avant + 1);
  ASSERT_TRUE(Reponse.AEnvoyer);
  EXPECT_EQ(Reponse.NomOrdre, "TOrdreEssai");
  TOctets AttendueReponse;
  AttendueReponse.Chaine("TOrdreEssai").Chaine("TFSModeReponse");
  // Entree does not travel back. Commun is in both bodies and returns doubled, 6 for the 3 that
  // was sent.
  Parametre(AttendueReponse, "Sortie").Chaine("vu 7");
  Parametre(AttendueReponse, "Commun").Entier(6);
  ResultatSansParametre(AttendueReponse, "TResultatOKOrdreReseau");
  EXPECT_EQ(Hex(Reponse.Corps), AttendueReponse.Hex());

  // The sender's side: the response parameters and the "no error" result.
  TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
  // The cast checks that the class name in the stream led to an order of the right class and not
  // just to some order.
  auto* Copie = dynamic_cast<TOrdreEssai*>(Lu.get());
  ASSERT_NE(Copie, nullptr);
  EXPECT_TRUE(Copie->Deserialise());
  EXPECT_EQ(Copie->Sortie(), "vu 7");
  EXPECT_EQ(Copie->Commun(), 6);
  EXPECT_EQ(Copie->Entree(), 0);  // request only
  ASSERT_NE(Copie->Resultat(), nullptr);
  EXPECT_EQ(Copie->Resultat()->ClassName(), "TResultatOKOrdreReseau");
  EXPECT_EQ(Copie->Resultat()->GetMessage(), "Traitement de l'ordre r\xE9seau : pas d'erreur");
  EXPECT_FALSE(Copie->Resultat()->EstErreur());
}

TEST_F(TOrdresReseau, ModesDecideWhichBodiesCarryAParameter) {
  TPtr<TParametrePublieReseau> P(
      Create<TParametrePublieReseau>(nullptr, "Valeur", "Integer", tkInteger, nullptr, true));
  struct TEtape {
    int32_t Mode;
    bool Requete, Reponse;
  };
  // A new parameter travels nowhere; 4 is not a mode and changes nothing.
  EXPECT_FALSE(P->DansRequete());
  EXPECT_FALSE(P->DansReponse());
  // One parameter goes through the steps in turn, so each starts from the mode left by the one
  // before. Mode 4 comes after mode 2 and must still show the response alone; the last step checks
  // that mode 1 can be set again.
  const TEtape Etapes[] = {{1, true, false}, {3, true, true}, {2, false, true}, {4, false, true}, {1, true, false}};
  for (const TEtape& E : Etapes) {
    SCOPED_TRACE(E.Mode);
    P->DefinirMode(E.Mode, nullptr);
    EXPECT_EQ(P->DansRequete(), E.Requete);
    EXPECT_EQ(P->DansReponse(), E.Reponse);
    for (TClassRef Format : {&TFSModeRequete::StaticClass(), &TFSModeReponse::StaticClass()}) {
      TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
      P->Serialiser(F.get(), Format);
      const bool Present = Format == &TFSModeRequete::StaticClass() ? E.Requete : E.Reponse;
      // When present, the parameter takes 19 bytes: the name's length, its 6 letters, 4 bytes of
      // reserve, the collected flag and the 4-byte value. When absent it writes nothing at all,
      // not even its name.
      EXPECT_EQ(F->GetTaille(), Present ? 4 + 6 + 4 + 1 + 4 : 0);
    }
  }
}

TEST_F(TOrdresReseau, AReferenceParameterTravelsByIdentityInTheResponseOnly) {
  TPtr<TObjetReseauEssai> Partage(Create<TObjetReseauEssai>(9));
  Partage->SetIdentifiant(GuidA);
  // Reading a reference looks the identifier up in this registry, so the object must be registered
  // before the response is read.
  TGestionnaireIdentificationReseau::Enregistrer(Partage.get());
  TPtr<TOrdreObjetEssai> Ordre(Create<TOrdreObjetEssai>(nullptr));
  Ordre->RetirerDuRamasseMiettes();  // kept across the collection below
  Ordre->SetCible(Partage.get());

  TOctets Requete;
  // Cible has mode 2, so the request holds nothing but the class, the format and the wait flag,
  // although the object is already set.
  Requete.Chaine("TOrdreObjetEssai").Chaine("TFSModeRequete").Booleen(true);
  EXPECT_EQ(Hex(CorpsRequete(Ordre.get())), Requete.Hex());

  // Runs the order in place, without a request, so that it has a result for ReponseOrdreReseau to
  // write.
  Ordre->ExecuterLocalement();
  const TReponseOrdreReseau Reponse = ReponseOrdreReseau(Ordre.get());
  TOctets Attendue;
  Attendue.Chaine("TOrdreObjetEssai").Chaine("TFSModeReponse");
  // The identifier is all that represents the object; its number 9 is not in the bytes.
  Parametre(Attendue, "Cible").Chaine("TObjetReseauEssai").Chaine("TFSObjetParReference").Identifiant(GuidA);
  ResultatSansParametre(Attendue, "TResultatOKOrdreReseau");
  EXPECT_EQ(Hex(Reponse.Corps), Attendue.Hex());

  // Read back, it is the registered instance itself, which the collector leaves alone.
  TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
  EXPECT_EQ(static_cast<TOrdreObjetEssai*>(Lu.get())->Cible(), Partage.get());
  TSingletonRamasseMiettes::Executer();
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(GuidA), Partage.get());
  // Reading the reference must not have overwritten the number of the shared instance.
  EXPECT_EQ(Partage->FValeur, 9);

  // Holding nothing, it writes "NIL" and reads back nothing.
  Ordre->SetCible(nullptr);
  TPtr<TOrdreReseau> Vide = LireReponse(ReponseOrdreReseau(Ordre.get()).Corps);
  EXPECT_EQ(static_cast<TOrdreObjetEssai*>(Vide.get())->Cible(), nullptr);
}

TEST_F(TOrdresReseau, ACommandIsRunButNeverAnswered) {
  TPtr<TCommandeEssai> Commande(Create<TCommandeEssai>(nullptr));
  EXPECT_EQ(Commande->AttenteReponse(), 0);
  EXPECT_EQ(Commande->ReponseAttendue(), 0);
  const std::string Corps = CorpsRequete(Commande.get());
  // The closing flag is false because the command expects no response, and that flag is how the
  // receiver knows not to answer.
  EXPECT_EQ(Hex(Corps), TOctets().Chaine("TCommandeEssai").Chaine("TFSModeRequete").Booleen(false).Hex());
  const int Avant = TCommandeEssai::Traitements;
  const TReponseOrdreReseau Reponse = Recevoir(Corps);
  // Traiter has run even though there is no answer to send.
  EXPECT_EQ(TCommandeEssai::Traitements, Avant + 1);
  EXPECT_FALSE(Reponse.AEnvoyer);
  EXPECT_TRUE(Reponse.Corps.empty());
}

TEST_F(TOrdresReseau, AnErrorResultTravelsAsTheResult) {
  TPtr<TOrdreEssai> Ordre(Create<TOrdreEssai>(nullptr));
  // Zero makes Traiter return an error instead of throwing, so the answer is an ordinary response
  // with that error in the place of the "no error" result.
  Ordre->SetEntree(0);
  const TReponseOrdreReseau Reponse = Recevoir(CorpsRequete(Ordre.get()));
  ASSERT_TRUE(Reponse.AEnvoyer);
  TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
  ASSERT_NE(Lu->Resultat(), nullptr);
  EXPECT_TRUE(Lu->Resultat()->EstErreur());
  EXPECT_EQ(Lu->Resultat()->GetMessage(), "rien \xE0 traiter");
}

TEST_F(TOrdresReseau, AnExceptionInTraiterComesBackAsClassAndMessage) {
  TPtr<TOrdreEssai> Ordre(Create<TOrdreEssai>(nullptr));
  // A negative value makes Traiter throw. The answer then changes class: it is a
  // TOrdreDeclencherException and no longer the order that was sent.
  Ordre->SetEntree(-1);
  const TReponseOrdreReseau Reponse = Recevoir(CorpsRequete(Ordre.get()));
  ASSERT_TRUE(Reponse.AEnvoyer);
  EXPECT_EQ(Reponse.NomOrdre, "TOrdreDeclencherException");
  TOctets Debut;
  Debut.Chaine("TOrdreDeclencherException").Chaine("TFSModeReponse");
  Parametre(Debut, "ErreurPourException").Chaine("TErreur").Chaine("NIL");
  // Compares the head of the body alone. The error that follows is checked through its message
  // once the response has been read back.
  EXPECT_EQ(Hex(Reponse.Corps.substr(0, Debut.Texte().size())), Debut.Hex());

  TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
  auto* Exception = dynamic_cast<TOrdreDeclencherException*>(Lu.get());
  ASSERT_NE(Exception, nullptr);
  ASSERT_NE(Exception->ErreurTransmise(), nullptr);
  // The exception's class name is put before its own text, so the sender still learns the type
  // although no exception object came with it.
  EXPECT_EQ(Exception->ErreurTransmise()->GetMessage(), "EConvertError : valeur n\xE9gative");
  EXPECT_EQ(Exception->ExceptionSerialisable(), nullptr);
  // On the sender's side, the transmitted error is raised again.
  try {
    Exception->LeverErreurTransmise();
    FAIL() << "nothing raised";
  } catch (const EResultat& E) {
    EXPECT_EQ(E.Message(), "EConvertError : valeur n\xE9gative");
  }
  EXPECT_THROW(Exception->Traiter(), EResultat);
}

TEST_F(TOrdresReseau, AnAbstractOrderRaisesAndAnswersInsteadOfCrashing) {
  // The base order's Traiter is abstract; naming it in a message must not bring the receiver down.
  TGestionnaireNomsDeClasse::Enregistrer<TOrdreReseau>();
  // Written by hand: the class name is that of the base order, and the true flag asks for an
  // answer.
  const std::string Corps = TOctets().Chaine("TOrdreReseau").Chaine("TFSModeRequete").Booleen(true).Texte();
  const TReponseOrdreReseau Reponse = Recevoir(Corps);
  ASSERT_TRUE(Reponse.AEnvoyer);
  TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
  auto* Exception = dynamic_cast<TOrdreDeclencherException*>(Lu.get());
  ASSERT_NE(Exception, nullptr);
  // With a position of 0, rfind matches at the very start or not at all, so this tests the prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(Exception->ErreurTransmise()->GetMessage().rfind("EAbstractError : ", 0), 0u);
}

TEST_F(TOrdresReseau, CraftedMessagesAnswerAnErrorAndLeakNothing) {
  // Nom identifies the case in a failure report, Corps is the message received, and Debut is
  // compared with the beginning of the error's text.
  struct TCas {
    const char* Nom;
    std::string Corps;
    std::string Debut;  // of the transmitted error
  };
  const TCas Cas[] = {
      // A registered class that is not an order is not even made.
      {"pas un ordre", TOctets().Chaine("TErreur").Chaine("TFSModeRequete").Booleen(true).Texte(),
       "EReadError : Erreur de lecture du flux : classe inattendue"},
      {"classe inconnue", TOctets().Chaine("TOrdreInconnu").Chaine("TFSModeRequete").Texte(),
       "EReadError : Erreur de lecture du flux : classe inconnue"},
      {"format inconnu", TOctets().Chaine("TOrdreEssai").Chaine("TFSInconnu").Texte(),
       "EReadError : Erreur de lecture du flux : format inconnu"},
      {"tronque", TOctets().Chaine("TOrdreEssai").Chaine("TFSModeRequete").Chaine("Entree").Texte(),
       "EReadError : Erreur de lecture du flux"},
      // A buffer size beyond the bytes that follow is refused before anything is allocated.
      {"tampon demesure",
       [] {
         // The message is well formed up to the buffer, so the announced size is what makes it
         // fail: 0x7FFFFFF0 bytes are promised and three follow.
         TOctets O;
         O.Chaine("TCommandeModificationArticle").Chaine("TFSModeRequete");
         Parametre(O, "Ident").Entier(5);
         Parametre(O, "_Commande").Entier(2);
         return O.Booleen(true).Chaine("Utilisateurs").Entier(0x7FFFFFF0).Brut("abc").Texte();
       }(),
       "EReadError : Erreur de lecture du flux"},
      // A peer asking its parameters to be collected does not get them freed under the order.
      {"parametre ramasse",
       [] {
         // Both parameters arrive with the collected flag set, and the second value stops after
         // one byte of four. The read therefore fails while the order is partly filled, which is
         // when a parameter owned twice would be freed twice.
         TOctets O;
         O.Chaine("TOrdreEssai").Chaine("TFSModeRequete");
         O.Chaine("Entree").Entier(0).Booleen(true).Entier(-4);
         O.Chaine("Commun").Entier(0).Booleen(true).Brut("\x01");
         return O.Texte();
       }(),
       "EReadError : Erreur de lecture du flux"},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const TReponseOrdreReseau Reponse = Recevoir(C.Corps);
    // A body that cannot be read is answered as well. Its own wait flag may not have been reached,
    // so the answer cannot depend on it.
    ASSERT_TRUE(Reponse.AEnvoyer);
    EXPECT_EQ(Reponse.NomOrdre, "TOrdreDeclencherException");
    TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
    auto* Exception = dynamic_cast<TOrdreDeclencherException*>(Lu.get());
    ASSERT_NE(Exception, nullptr);
    ASSERT_NE(Exception->ErreurTransmise(), nullptr);
    EXPECT_EQ(Exception->ErreurTransmise()->GetMessage().substr(0, C.Debut.size()), C.Debut);
    // Run for each case, so whatever a failed read left with the collector is released before the
    // next message is received.
    TSingletonRamasseMiettes::Executer();
  }
  // An empty body does not even hold a class name, and it still gets an answer.
  EXPECT_EQ(Recevoir(std::string()).AEnvoyer, true);
}

TEST_F(TOrdresReseau, ParametersStayTheOrdersWhateverTheStreamSaysOfTheirCollection) {
  TOctets O;
  O.Chaine("TOrdreEssai").Chaine("TFSModeRequete");
  // The flag after the reserve asks for collection and is true here, where Parametre writes false.
  O.Chaine("Entree").Entier(0).Booleen(true).Entier(12);
  O.Chaine("Commun").Entier(0).Booleen(true).Entier(4);
  O.Booleen(true);
  // Read directly and not through Recevoir, because the test needs to hold the order itself while
  // the collector runs.
  auto F = essai_objets::FormatterSur(O.Texte());
  TPtr<TObject> Lu(F->LireObjet(nullptr, &TOrdreReseau::StaticClass()));
  auto* Ordre = static_cast<TOrdreEssai*>(Lu.get());
  TSingletonRamasseMiettes::Executer();  // must not free what the order owns
  EXPECT_EQ(Ordre->Entree(), 12);
  EXPECT_EQ(Ordre->Commun(), 4);
  // The stream said true and the parameter says false: the flag is read to stay in step with the
  // bytes but does not take effect.
  EXPECT_FALSE(Ordre->ListeParametres()->Parametre(0)->AvecRamasseMiettes());
}

TEST_F(TOrdresReseau, AnArticleModificationIsReadThenReportsItsMissingDataObject) {
  TOctets O;
  O.Chaine("TCommandeModificationArticle").Chaine("TFSModeRequete");
  Parametre(O, "Ident").Entier(5);
  Parametre(O, "_Commande").Entier(2);
  // The fields of this class come after the wait flag: the name, then the buffer as a four-byte
  // size, 3, and its bytes.
  O.Booleen(true).Chaine("Utilisateurs").Entier(3).Brut("\x01\x02\x03");
  {
    // The same bytes as the class writes them itself.
    TPtr<TCommandeModificationArticle> Commande(Create<TCommandeModificationArticle>(nullptr, "Utilisateurs"));
    Commande->SetIdent(5);
    Commande->SetCommande(2);
    Commande->SetTampon({1, 2, 3});
    // This class does not expect a response by default, so the flag has to be set to match the
    // true in the expected bytes.
    Commande->SetAttenteReponse(1);
    EXPECT_EQ(Hex(CorpsRequete(Commande.get())), O.Hex());
  }
  const TReponseOrdreReseau Reponse = Recevoir(O.Texte());
  ASSERT_TRUE(Reponse.AEnvoyer);
  // The missing data object is reported as a result and not thrown, so the answer keeps the
  // order's own class.
  EXPECT_EQ(Reponse.NomOrdre, "TCommandeModificationArticle");
  TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
  ASSERT_NE(Lu->Resultat(), nullptr);
  EXPECT_EQ(Lu->Resultat()->GetMessage(),
            "TCommandeModificationArticle.Traiter : FNetDonnee non trouv\xE9"
            "e");

  // Sent as it is made (a notification), it is not answered.
  O = TOctets();
  O.Chaine("TCommandeModificationArticle").Chaine("TFSModeRequete");
  Parametre(O, "Ident").Entier(5);
  Parametre(O, "_Commande").Entier(2);
  // An empty buffer is written as a size of 0 with nothing after it.
  O.Booleen(false).Chaine("Utilisateurs").Entier(0);
  EXPECT_FALSE(Recevoir(O.Texte()).AEnvoyer);
}

TEST_F(TOrdresReseau, AnObjectParameterOfTheWrongClassIsRefused) {
  // ErreurPourException must hold an error; a peer sending another class is answered with an error.
  TOctets O;
  O.Chaine("TOrdreDeclencherException").Chaine("TFSModeRequete");
  // The object is of a registered class and its bytes are complete, so it could be read. What is
  // refused is its class, which does not suit the parameter.
  Parametre(O, "ErreurPourException").Chaine("TObjetReseauEssai").Chaine("NIL").Identifiant(GuidA).Entier(1);
  Parametre(O, "ExceptionSerialisable").Chaine("NIL");
  O.Booleen(true);
  const TReponseOrdreReseau Reponse = Recevoir(O.Texte());
  ASSERT_TRUE(Reponse.AEnvoyer);
  TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
  auto* Exception = dynamic_cast<TOrdreDeclencherException*>(Lu.get());
  ASSERT_NE(Exception, nullptr);
  // The message names the parameter, which tells this refusal apart from that of an order whose
  // own class is unexpected.
  EXPECT_EQ(Exception->ErreurTransmise()->GetMessage(),
            "EReadError : Erreur de lecture du flux : classe inattendue pour ErreurPourException");
}

TEST_F(TOrdresReseau, AReceivedExceptionOrderRaisesItsErrorWhichTravelsBackAgain) {
  TPtr<TOrdreDeclencherException> Envoye(Create<TOrdreDeclencherException>(EInvalidCast("mauvais type")));
  EXPECT_EQ(Envoye->Interlocuteur(), nullptr);
  // Without this the receiver would run the order and send nothing back, leaving no answer to
  // examine.
  Envoye->SetAttenteReponse(1);
  const TReponseOrdreReseau Reponse = Recevoir(CorpsRequete(Envoye.get()));
  ASSERT_TRUE(Reponse.AEnvoyer);
  TPtr<TOrdreReseau> Lu = LireReponse(Reponse.Corps);
  auto* Exception = dynamic_cast<TOrdreDeclencherException*>(Lu.get());
  ASSERT_NE(Exception, nullptr);
  // The text gains a prefix at each passage. The constructor turns the exception into
  // "EInvalidCast : mauvais type"; the receiver's Traiter raises that as an EResultat, which is
  // then wrapped in the same way with its own class name in front.
  EXPECT_EQ(Exception->ErreurTransmise()->GetMessage(), "EResultat : EInvalidCast : mauvais type");
}

}  // namespace
}  // namespace kz
