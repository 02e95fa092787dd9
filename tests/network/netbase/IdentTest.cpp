// Identifier values, data connector lists and modification commands.
#include <gtest/gtest.h>

#include "EssaisNetBase.h"
#include "database/CustomChamp.h"
#include "framework/CustomParametre.h"
#include "framework/RamasseMiettes.h"
#include "framework/Traces.h"
#include "network/netbase/ConnecteurDeDonnee.h"
#include "network/netbase/Ident.h"
#include "network/netbase/ParametreIdent.h"
#include "network/objects/OrdreReseau.h"

namespace kz {
namespace {

using namespace essai_netbase;

// Checks the identifier type and what is built on it: comparing, streaming and tracing a value,
// its parameter and column classes, lists of data connectors and the commands that modify a data
// object. The identifier tests use 4294967295 throughout, because it turns into -1 as soon as some
// step treats it as signed. Streamed values go through a binary formatter that is set back to
// position 0 before it is read. The command test follows a request from its bytes to the data
// object it changes, through the global application and its first base.
TEST(Ident, ValuesAreUnsignedEverywhere) {
  // As signed numbers this would compare -1 with 1 and give -1 instead of 1. The next line swaps
  // the operands, so both signs of the result are covered.
  EXPECT_EQ(TMethodesIdent::Comparer(4294967295u, 1, 0, 0), 1);
  EXPECT_EQ(TMethodesIdent::Comparer(1, 4294967295u, 7, 3), -1);
  EXPECT_EQ(TMethodesIdent::Comparer(5, 5, 0, 0), 0);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  TMethodesIdent::Ecrire(4294967295u, F.get(), nullptr);
  // Four bytes and no prefix, which is what the reading below expects.
  EXPECT_EQ(Hex(essai_objets::Contenu(*F)), "FF FF FF FF");
  F->SetPosition(0);
  EXPECT_EQ(TMethodesIdent::Lire(F.get(), nullptr), 4294967295u);

  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesIdent::Tracer(4294967295u, false, Traceur.get()), "Ident\r\n  Valeur = 4294967295\r\n");
  EXPECT_EQ(TTraitsChampIdent::EnTexte(4294967295u), "4294967295");
}

TEST(Ident, TheParameterAndTheColumnAreRegisteredUnderTypeIdent) {
  EXPECT_EQ(TCustomChamp::ClasseSelonNomDeType("TypeIdent"), &TChampIdent::StaticClass());
  // The parameter class is looked up here with the name in capitals, the column class with it in
  // mixed case.
  EXPECT_EQ(TAssociationNomClasse::Classe("TYPEIDENT"), &TParametreIdent::StaticClass());
  TPtr<TParametreIdent> P(Create<TParametreIdent>("Ident", false));
  P->SetValeur(4294967295u);
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  const std::string Trace = P->TracerContenu(Traceur.get());
  // Searched for rather than compared whole, since the parameter's trace may hold more than its
  // value.
  EXPECT_NE(Trace.find("Ident\r\n  Valeur = 4294967295\r\n"), std::string::npos) << Trace;
  TPtr<TParametreIdent> Copie(Create<TParametreIdent>("Autre", false));
  // The copy has another name and no value of its own, so the value read next must come from
  // Assign.
  Copie->Assign(P.get());
  EXPECT_EQ(Copie->GetValeur(), 4294967295u);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  P->Serialiser(F.get(), nullptr);
  const std::string Octets = essai_objets::Contenu(*F);
  // The value closes the parameter's stream, so the last four bytes can be checked without fixing
  // what comes before them.
  EXPECT_EQ(Hex(Octets.substr(Octets.size() - 4)), "FF FF FF FF");
  F->SetPosition(0);
  // Made without a name or value; the value read below comes from the stream.
  TPtr<TParametreIdent> Lu(Create<TParametreIdent>(false));
  Lu->Deserialiser(F.get(), nullptr);
  EXPECT_EQ(Lu->GetValeur(), 4294967295u);
}

TEST(Ident, ANewColumnRowHoldsZero) {
  TPtr<TArrayOfIdent> Valeurs(TArrayOfIdent::CreerTableau(32, true, false, false));
  // Setting slot 2 directly leaves slot 0 unset, and an unset slot reads as 0 instead of failing.
  Valeurs->SetElementIndice(4294967295u, 2);
  EXPECT_EQ(Valeurs->GetElementIndice(0), 0u);
  EXPECT_EQ(Valeurs->GetElementIndice(2), 4294967295u);
  // The column is a temporary that is gone after this line, and the array outlives it. The cast
  // below checks that the column made an array of its own type, with 3 elements that exist from
  // the start.
  TPtr<TCustomArray> Zeros(TChampIdent().CreerTableauValeurs(3));
  auto* Typees = dynamic_cast<TArrayOfIdent*>(Zeros.get());
  ASSERT_NE(Typees, nullptr);
  ASSERT_EQ(Typees->GetNombreElements(), 3);
  EXPECT_EQ(Typees->GetElement(2), 0u);
}

// A connector: an identifier, nothing else.
class TConnecteurEssai : public TObjetInterfacable, public IConnecteurDeDonnee, public ITransactionnel {
  KZ_CLASSE(TConnecteurEssai, TObjetInterfacable)
  KZ_INTERFACES(IConnecteurDeDonnee, IObjetReseau, ITransactionnel)
 public:
  // Setting is ignored and reading gives the same value for all instances, so two connectors
  // cannot be told apart by their identifier.
  void SetIdentifiant(const TGUID&) override {}
  void GetIdentifiant(TGUID& I) override { I = TGUID{}; }
  void Declarer(TDeclarationObjetsReseau*) override {}
  void AppliquerDeclaration(TDeclarationObjetsReseau*) override {}
  void DebuterTransaction() override {}
  void TerminerTransaction() override {}
  // Null means no error. The transaction methods do nothing, as the tests use these objects just
  // as references kept in a list.
  TErreur* SerialiserTransaction(IFormatter*) override { return nullptr; }
  bool EstEnTransaction() override { return false; }
};
KZ_IMPLEMENTER_CLASSE(TConnecteurEssai)

TEST(ConnecteurDeDonnee, AnyTwoConnectorsCompareEqual) {
  TConnecteurEssai A, B, C;
  TPtr<TArrayOfIConnecteurDeDonnee> Liste(TArrayOfIConnecteurDeDonnee::CreerTableau(32, true, false, false));
  EXPECT_FALSE(Liste->Contient(TInterfaceCompte(static_cast<IConnecteurDeDonnee*>(&A))));
  // Ajouter answers the index of the new element, or -1 when it refuses it.
  EXPECT_EQ(Liste->Ajouter(TInterfaceCompte(static_cast<IConnecteurDeDonnee*>(&A))), 0);
  EXPECT_TRUE(Liste->Contient(TInterfaceCompte(static_cast<IConnecteurDeDonnee*>(&B))));
  // Equality decides what the list finds, but the slot still holds the very object that was added.
  EXPECT_EQ(Liste->Connecteur(0), static_cast<IConnecteurDeDonnee*>(&A));
  // "AvecDoublons" off: a second connector is refused.
  Liste->SetAvecDoublons(false);
  EXPECT_EQ(Liste->Ajouter(TInterfaceCompte(static_cast<IConnecteurDeDonnee*>(&B))), -1);
  Liste->SetAvecDoublons(true);
  EXPECT_EQ(Liste->Ajouter(TInterfaceCompte(static_cast<IConnecteurDeDonnee*>(&B))), 1);
  // Removing any value takes out the first one.
  EXPECT_TRUE(Liste->Retirer(TInterfaceCompte(static_cast<IConnecteurDeDonnee*>(&C))));
  // C was not in the list, yet its removal succeeds: it equals the first element, so A goes and B
  // moves from index 1 to index 0.
  EXPECT_EQ(Liste->Connecteur(0), static_cast<IConnecteurDeDonnee*>(&B));

  auto Iterateur = GetEnumerator(Liste.get());
  // The enumerator starts before the first element, so MoveNext must come before the first useful
  // GetCurrent.
  EXPECT_EQ(Iterateur->GetCurrent(), nullptr);
  ASSERT_TRUE(Iterateur->MoveNext());
  EXPECT_EQ(Iterateur->GetCurrent(), static_cast<IConnecteurDeDonnee*>(&B));
  EXPECT_FALSE(Iterateur->MoveNext());
  // Lets go of the references while the connectors on the stack still exist.
  Liste->Vider();
}

TEST(ConnecteurDeDonnee, AListIsWrittenAsItsSlotsAndReadBackWithNullReferences) {
  TConnecteurEssai A;
  TPtr<TArrayOfIConnecteurDeDonnee> Liste(TArrayOfIConnecteurDeDonnee::CreerTableau(32, true, false, false));
  // Slots 2 and 3 are left out on purpose: the list must count 3 used slots, not the 5 that the
  // highest index would suggest.
  for (int32_t Indice : {0, 1, 4})
    Liste->SetElementIndice(TInterfaceCompte(static_cast<IConnecteurDeDonnee*>(&A)), Indice);
  ASSERT_EQ(Liste->GetNombreElements(), 3);
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  const std::string Trace = Liste->Tracer(true, Traceur.get());
  std::size_t Blocs = 0;
  for (std::size_t P = Trace.find("  IConnecteurDeDonnee\r\n"); P != std::string::npos;
       P = Trace.find("  IConnecteurDeDonnee\r\n", P + 1))
    ++Blocs;
  EXPECT_EQ(Blocs, 3u) << Trace;
  // A null reference traces as nothing, so the three blocks counted above stand for slots with a
  // connector.
  EXPECT_EQ(TMethodesIConnecteurDeDonnee::Tracer(TInterfaceCompte(), true, Traceur.get()), "");

  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  Liste->Serialiser(F.get(), nullptr);
  F->SetPosition(0);
  TPtr<TArrayOfIConnecteurDeDonnee> Lue(Create<TArrayOfIConnecteurDeDonnee>());
  Lue->Deserialiser(F.get(), nullptr);
  ASSERT_EQ(Lue->GetNombreElements(), 3);
  for (int32_t Indice : {0, 1, 4}) {
    // The stream keeps which slots are used but not the connectors. A slot read back is therefore
    // used and holds null, which differs from slot 2, still empty.
    EXPECT_FALSE(Lue->IndiceVide(Indice)) << Indice;
    EXPECT_EQ(Lue->GetElementIndice(Indice).Get(), nullptr);
  }
  EXPECT_TRUE(Lue->IndiceVide(2));
  Liste->Vider();
}

TEST(CommandeModification, ACommandFindsItsDataObjectByNameInTheApplicationsFirstBase) {
  TDossierEssai Dossier;
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
  // Builds the bytes of a request whose command has a name and no target pointer, as a receiver
  // gets it. The target has to be found from the name on arrival.
  auto Corps = [](const std::string& Nom, const std::string& Charge) {
    TPtr<TCommandeModificationArticle> C(Create<TCommandeModificationArticle>(nullptr, Nom));
    C->SetTampon(std::vector<uint8_t>(Charge.begin(), Charge.end()));
    return CorpsRequete(C.get());
  };
  {
    // No application: nothing is found.
    TReponseOrdreReseau R = ExecuterOrdreReseauRecu(reinterpret_cast<const uint8_t*>(Corps("Alpha", "x").data()),
                                                    Corps("Alpha", "x").size());
    EXPECT_FALSE(R.AEnvoyer);
    EXPECT_EQ(Alpha->Applications, 0);
  }
  TApplicationEssai Application;
  Application.Bases = {&Base};
  // Kept in a variable because the call takes a raw pointer, which must stay valid until it
  // returns.
  const std::string Bon = Corps("Alpha", "reçu");
  ExecuterOrdreReseauRecu(reinterpret_cast<const uint8_t*>(Bon.data()), Bon.size());
  EXPECT_EQ(Alpha->Charge, "reçu");
  // Still 1, so the first request, received without an application, was neither applied then nor
  // kept for later.
  EXPECT_EQ(Alpha->Applications, 1);

  // A name the program does not know: the command is read without target and fails when processed.
  auto F = essai_objets::FormatterSur(Corps("Inconnu", ""));
  // An unknown name does not fail the reading. The command keeps the name with a null target, and
  // the error appears when it is executed.
  TPtr<TObject> Lu(F->LireObjet(nullptr, &TCommandeModification::StaticClass()));
  auto* Commande = static_cast<TCommandeModification*>(Lu.get());
  EXPECT_EQ(Commande->NetDonnee(), nullptr);
  EXPECT_EQ(Commande->NomNetDonnee(), "Inconnu");
  TResultat* Resultat = Commande->ExecuterLocalement();
  EXPECT_EQ(TexteChaine(Resultat), "TCommandeModificationArticle.Traiter : FNetDonnee non trouvée");
  // Same failure on the parent class. The text starts with the class of the object, so the message
  // tells which kind of command failed.
  TPtr<TCommandeModification> Simple(
      Create<TCommandeModification>(TCommandeModification::StaticClass(), nullptr, std::string("Inconnu")));
  EXPECT_EQ(TexteChaine(Simple->ExecuterLocalement()), "TCommandeModification.Traiter : FNetDonnee non trouvée");
}

}  // namespace
}  // namespace kz
