// Results and error chains: Chainer, the flags, the exception that carries a result, the serialised
// tree, and how long a chain holds together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OctetsFlux.h"
#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"

namespace kz {
namespace essai_resultats {

// A serialisable object that is no node, counting the live ones.
class TCompteEssai : public TCustomSerializable {
  KZ_CLASSE(TCompteEssai, TCustomSerializable)
 public:
  TCompteEssai() { ++Vivants; }
  ~TCompteEssai() override { --Vivants; }
  static inline int Vivants = 0;
};
KZ_IMPLEMENTER_CLASSE(TCompteEssai)

// A result that is not an object of the stream.
class TResultatNu : public TObjetInterfacable, public IResultat {
  KZ_CLASSE(TResultatNu, TObjetInterfacable)
  KZ_INTERFACES(IResultat)
 public:
  std::string GetMessage() override { return "nu"; }
  bool EstErreur() override { return true; }
  bool EstAnnulation() override { return false; }
};
KZ_IMPLEMENTER_CLASSE(TResultatNu)

}  // namespace essai_resultats

namespace {

using namespace essai_resultats;
using essai::TOctetsAttendus;

class ResultatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TGestionnaireNomsDeClasse::Enregistrer<TCompteEssai>(); }
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
};

// A TErreur as the stream carries it, its children's bytes following the count.
std::string OctetsErreur(const std::string& Message, const std::vector<std::string>& Enfants = {},
                         const char* Classe = "TErreur") {
  TOctetsAttendus Octets;
  Octets.Objet(Classe)
      .Octet(1)
      .Objet("TListeParametresPublies")
      .EnteteListe(1)
      .Entier(0)
      .Objet("TParametrePublie")
      .Chaine(Classe)
      .Chaine("LeMessage")
      .Chaine("STRING")
      .Entier(10)
      .Objet("TParametreString")
      .Chaine("LeMessage")
      .Entier(0)
      .Octet(0)
      .Chaine(Message)
      .Chaine(Classe)
      .Chaine("TParametrePublie")
      .Entier(static_cast<int32_t>(Enfants.size()));
  for (const std::string& Enfant : Enfants) Octets.Octets(Enfant);
  return Octets;
}

TEST_F(ResultatTest, Chainer) {
  TErreur* Chaine = nullptr;
  // Success: nothing happens, whatever the context.
  TErreur::Chainer(nullptr, Chaine, "TEssai.Operation");
  EXPECT_EQ(Chaine, nullptr);
  TErreur* Existante = Create<TErreur>("existante");
  TErreur::Chainer(nullptr, Existante, "ignore");
  EXPECT_EQ(Existante->NombreFils(), 0);
  EXPECT_EQ(Existante->LeMessage(), "existante");

  // A first error makes the context; a second one is one more child; the later context is not written
  // anywhere.
  TErreur* Premiere = Create<TErreur>("TNetFichier.Lire : Erreur de lecture");
  TErreur* Seconde = Create<TErreur>("seconde");
  TErreur::Chainer(Premiere, Chaine, "TEssai.Operation");
  ASSERT_NE(Chaine, nullptr);
  EXPECT_NE(Chaine, Premiere);
  EXPECT_EQ(Chaine->LeMessage(), "TEssai.Operation");
  EXPECT_TRUE(Chaine->EstDansRamasseMiettes());
  TErreur::Chainer(Seconde, Chaine, "TAutre.Operation");
  EXPECT_EQ(Chaine->LeMessage(), "TEssai.Operation");
  ASSERT_EQ(Chaine->NombreFils(), 2);
  EXPECT_EQ(Chaine->Resultat(0), Premiere);
  EXPECT_EQ(Chaine->Resultat(1), Seconde);
  EXPECT_EQ(Premiere->GetParent(), static_cast<INoeud*>(Chaine));
  EXPECT_EQ(Premiere->LeMessage(), "TNetFichier.Lire : Erreur de lecture");

  // Chained elsewhere, an error leaves its former parent.
  TErreur::Chainer(Seconde, Existante, "ignore");
  EXPECT_EQ(Chaine->NombreFils(), 1);
  EXPECT_EQ(Existante->Resultat(0), Seconde);
  // An error is never its own child.
  TErreur::Chainer(Existante, Existante, "ignore");
  EXPECT_EQ(Existante->NombreFils(), 1);
  EXPECT_EQ(Existante->GetParent(), nullptr);
}

TEST_F(ResultatTest, FlagsAndMessages) {
  const struct {
    TResultat* Resultat;
    const char* Message;
    bool Erreur, Annulation;
  } Cas[] = {
      {Create<TResultat>(TResultat::StaticClass()), "", false, false},
      {Create<TErreur>("erreur"), "erreur", true, false},
      {Create<TErreurAnnulation>("annulée"),
       "annul\xE9"
       "e",
       true, true},
  };
  for (const auto& C : Cas) {
    EXPECT_EQ(C.Resultat->GetMessage(), C.Message);
    EXPECT_EQ(C.Resultat->EstErreur(), C.Erreur) << C.Message;
    EXPECT_EQ(C.Resultat->EstAnnulation(), C.Annulation) << C.Message;
    EXPECT_TRUE(C.Resultat->EstDansRamasseMiettes()) << C.Message;
    EXPECT_EQ(C.Resultat->GetParent(), nullptr);
    EXPECT_EQ(C.Resultat->NombreFils(), 0);
    EXPECT_NE(Supports<IResultat>(C.Resultat), nullptr);
    EXPECT_NE(Supports<INoeud>(C.Resultat), nullptr);
  }
}

TEST_F(ResultatTest, TheExceptionCarriesTheRootMessageOnly) {
  TErreur* Chaine = nullptr;
  TErreur::Chainer(Create<TErreur>("cause"), Chaine, "TEssai.Faire");
  try {
    Chaine->LeverException();
    ADD_FAILURE();
  } catch (const EResultat& E) {
    EXPECT_EQ(E.Message(), "TEssai.Faire");
    EXPECT_EQ(E.Resultat(), static_cast<IResultat*>(Chaine));
    EXPECT_STREQ(E.ClassName(), "EResultat");
  }

  // ISerializable only for a carried result that can be written.
  void* Interface = nullptr;
  EResultat SansResultat(nullptr);
  EXPECT_EQ(SansResultat.Message(), "");
  EXPECT_EQ(SansResultat.QueryInterface(ISerializable::IID, &Interface), E_NOINTERFACE);
  EXPECT_EQ(SansResultat.QueryInterface(IInterface::IID, &Interface), S_OK);
  TPtr<TResultatNu> Nu(Create<TResultatNu>());
  EResultat NonSerialisable(Nu.get());
  EXPECT_EQ(NonSerialisable.Message(), "nu");
  EXPECT_EQ(NonSerialisable.QueryInterface(ISerializable::IID, &Interface), E_NOINTERFACE);
  EXPECT_EQ(NonSerialisable.QueryInterface(IResultat::IID, &Interface), E_NOINTERFACE);
  EResultat Serialisable(Chaine);
  ASSERT_EQ(Serialisable.QueryInterface(ISerializable::IID, &Interface), S_OK);
  EXPECT_EQ(Interface, static_cast<ISerializable*>(&Serialisable));

  // Written as the result object; read back, the result is there and the message is not rebuilt.
  TPtr<TBinaryFormatter> Formatter(Create<TBinaryFormatter>());
  Serialisable.Serialiser(Formatter.get(), nullptr);
  Formatter->SetPosition(0);
  EResultat Relue;
  Relue.Deserialiser(Formatter.get(), nullptr);
  EXPECT_EQ(Relue.Message(), "");
  ASSERT_NE(Relue.Resultat(), nullptr);
  EXPECT_EQ(Relue.Resultat()->GetMessage(), "TEssai.Faire");
  EXPECT_TRUE(Supports<IObjetRamassable>(Relue.Resultat())->EstDansRamasseMiettes());
  // An object that is not a result is freed.
  const int Avant = TCompteEssai::Vivants;
  auto Autre = essai::Lecteur(TOctetsAttendus().Objet("TCompteEssai"));
  Relue.Deserialiser(Autre.get(), nullptr);
  EXPECT_EQ(Relue.Resultat(), nullptr);
  EXPECT_EQ(TCompteEssai::Vivants, Avant);
}

TEST_F(ResultatTest, AnErrorWithTwoChildrenGoldenBytesAndRoundTrip) {
  TErreur* Racine = nullptr;
  TErreur* Un = Create<TErreur>("un");
  TErreur* Deux = Create<TErreurAnnulation>("deux");
  TErreur::Chainer(Create<TErreur>("un.un"), Un, "");
  TErreur::Chainer(Un, Racine, "TEssai.Verifier");
  TErreur::Chainer(Deux, Racine, "");

  const std::string Octets = essai::EcrireObjet(Racine);
  EXPECT_EQ(Octets, OctetsErreur("TEssai.Verifier", {OctetsErreur("un", {OctetsErreur("un.un")}),
                                                     OctetsErreur("deux", {}, "TErreurAnnulation")}));

  TObject* Lu = essai::LireObjet(Octets);
  auto* Relue = dynamic_cast<TErreur*>(Lu);
  ASSERT_NE(Relue, nullptr);
  EXPECT_TRUE(Relue->EstDansRamasseMiettes());
  EXPECT_EQ(Relue->LeMessage(), "TEssai.Verifier");
  ASSERT_EQ(Relue->NombreFils(), 2);
  auto* UnLu = dynamic_cast<TErreur*>(Relue->Resultat(0));
  ASSERT_NE(UnLu, nullptr);
  EXPECT_EQ(UnLu->LeMessage(), "un");
  EXPECT_EQ(UnLu->Resultat(0)->GetMessage(), "un.un");
  EXPECT_EQ(Relue->Resultat(1)->ClassName(), "TErreurAnnulation");
  EXPECT_TRUE(Relue->Resultat(1)->EstAnnulation());
  EXPECT_TRUE(Relue->Resultat(1)->EstDansRamasseMiettes());
  EXPECT_EQ(essai::EcrireObjet(Relue), Octets);

  // A display walks the tree: the root, then every descendant, parents before their children.
  std::vector<std::string> Messages;
  TArrayOfIInterface* Descendants = Relue->Descendants();
  for (int32_t r = 0; r < Descendants->GetNombreElements(); ++r)
    Messages.push_back(Supports<IResultat>(Descendants->GetElement(r).Get())->GetMessage());
  EXPECT_EQ(Messages, (std::vector<std::string>{"un", "un.un", "deux"}));
}

TEST_F(ResultatTest, APlainResultHasNoPublishedProperty) {
  TResultat* Resultat = Create<TResultat>(TResultat::StaticClass());
  EXPECT_EQ(essai::EcrireObjet(Resultat), TOctetsAttendus()
                                              .Objet("TResultat")
                                              .Octet(1)
                                              .Objet("TListeParametresPublies")
                                              .EnteteListe(0)
                                              .Chaine("TResultat")
                                              .Chaine("TParametrePublie")
                                              .Entier(0)
                                              .Texte());
}

TEST_F(ResultatTest, AChildThatIsNoNodeIsFreedAndAChildOutsideTheCollectorJoinsIt) {
  const int Avant = TCompteEssai::Vivants;
  std::string Enfant = OctetsErreur("pris");
  Enfant[4 + 7 + 4 + 3] = 0;  // its collector byte: taken out of the collector before it was written
  const std::string Octets =
      OctetsErreur("racine", {TOctetsAttendus().Objet("TCompteEssai"), TOctetsAttendus().Nul(), Enfant});
  TObject* Lu = essai::LireObjet(Octets);
  auto* Racine = static_cast<TErreur*>(Lu);
  EXPECT_EQ(TCompteEssai::Vivants, Avant);
  ASSERT_EQ(Racine->NombreFils(), 1);
  EXPECT_EQ(Racine->Resultat(0)->GetMessage(), "pris");
  EXPECT_TRUE(Racine->Resultat(0)->EstDansRamasseMiettes());
}

TEST_F(ResultatTest, ADamagedStreamFailsCleanly) {
  const std::string Octets = OctetsErreur("racine", {OctetsErreur("un"), OctetsErreur("deux")});
  for (size_t n = 0; n < Octets.size(); n += 5)
    EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Octets.substr(0, n))), EReadError) << n;
  // A count of children beyond what the stream can hold is refused before anything is read.
  std::string Enorme = OctetsErreur("racine");
  Enorme.replace(Enorme.size() - 4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Enorme)), EReadError);
  Enorme.replace(Enorme.size() - 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Enorme)), EReadError);
  TSingletonRamasseMiettes::Executer();
}

TEST_F(ResultatTest, AChainHoldsTogetherUntilTheNextCollection) {
  TErreur* Chaine = nullptr;
  TErreur* A = Create<TErreur>("a");
  TErreur* B = Create<TErreur>("b");
  TErreur::Chainer(A, Chaine, "contexte");
  TErreur::Chainer(B, Chaine, "");
  // Kept past the collection by their owner...
  for (TErreur* E : {Chaine, A, B}) E->RetirerDuRamasseMiettes();
  TSingletonRamasseMiettes::Executer();
  // ...the results live, but the children array was the collector's: the chain came apart.
  EXPECT_EQ(Chaine->NombreFils(), 0);
  EXPECT_EQ(A->GetParent(), nullptr);
  EXPECT_EQ(B->GetParent(), nullptr);

  // Freeing a result detaches it from both sides, without freeing anyone else.
  TErreur::Chainer(A, Chaine, "");
  TErreur::Chainer(B, A, "");
  A->Free();
  EXPECT_EQ(Chaine->NombreFils(), 0);
  EXPECT_EQ(B->GetParent(), nullptr);
  EXPECT_EQ(B->LeMessage(), "b");
  Chaine->Free();
  B->Free();
}

}  // namespace
}  // namespace kz
