// The typed associations: their default values, the removal of a key by the default, ownership of
// objects (released on removal, Vider and destruction, kept when replaced) and the orders of keys.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "containers/ArrayOfInteger.h"
#include "containers/AssociationCardinalCardinal.h"
#include "containers/AssociationCardinalObjet.h"
#include "containers/AssociationClasseClasse.h"
#include "containers/AssociationObjetClasse.h"
#include "containers/AssociationStringObject.h"

namespace kz {
namespace essai_conteneurs {

namespace {
// An object that counts its destructions.
class TSuivi : public TObject {
 public:
  explicit TSuivi(int* Liberations) : FLiberations(Liberations) {}
  ~TSuivi() override { ++*FLiberations; }

 private:
  int* FLiberations;
};

// What every association does with its default value: an absent key yields it, associating it with an
// absent key changes nothing, with a present key removes it.
template <class A>
void VerifierDefaut(A& Association, const typename A::TClef& Clef, const typename A::TValeur& Autre,
                    const typename A::TValeur& Defaut) {
  EXPECT_EQ(Association.Valeur(Clef), Defaut);
  EXPECT_EQ(Association.ValeurParDefaut(), Defaut);
  Association.Associer(Clef, Defaut);
  EXPECT_EQ(Association.NombreAssociations(), 0);
  Association.Associer(Clef, Autre);
  EXPECT_TRUE(Association.ContientClef(Clef));
  EXPECT_EQ(Association.Valeur(Clef), Autre);
  Association.Associer(Clef, Defaut);
  EXPECT_FALSE(Association.ContientClef(Clef));
  EXPECT_EQ(Association.Valeur(Clef), Defaut);
  EXPECT_EQ(Association.NombreAssociations(), 0);
  EXPECT_TRUE(Association.ClefsUniques());
}
}  // namespace

TEST(Associations, ValeursParDefaut) {
  const TClass* Racine = &TObject::StaticClass();
  const TClass* Classe = &TArrayOfInteger::StaticClass();
  int Liberations = 0;
  struct TCas {
    const char* Nom;
    std::function<void()> Verifier;
  };
  const std::vector<TCas> Cas{
      {"TAssociationCardinalObjet",
       [&] {
         TPtr<TAssociationCardinalObjet> A(Create<TAssociationCardinalObjet>(false, false));
         TSuivi Objet(&Liberations);
         VerifierDefaut<TAssociationCardinalObjet>(*A, 7u, &Objet, nullptr);
       }},
      {"TAssociationStringObject",
       [&] {
         TPtr<TAssociationStringObject> A(Create<TAssociationStringObject>(false, true));
         TSuivi Objet(&Liberations);
         VerifierDefaut<TAssociationStringObject>(*A, "clé", &Objet, nullptr);
       }},
      {"TAssociationClasseClasse",
       [&] {
         TPtr<TAssociationClasseClasse> A(Create<TAssociationClasseClasse>());
         VerifierDefaut<TAssociationClasseClasse>(*A, Classe, Classe, Racine);
         EXPECT_FALSE(A->LibererValeurs());
         EXPECT_FALSE(A->Bidirectionnelle());
       }},
      {"TAssociationCardinalCardinal 0",
       [&] {
         TPtr<TAssociationCardinalCardinal> A(Create<TAssociationCardinalCardinal>(0u, false));
         VerifierDefaut<TAssociationCardinalCardinal>(*A, 0xFFFFFFu, 0x00FF00u, 0u);
       }},
      {"TAssociationCardinalCardinal max",
       [&] {
         TPtr<TAssociationCardinalCardinal> A(Create<TAssociationCardinalCardinal>(UINT32_MAX, true));
         VerifierDefaut<TAssociationCardinalCardinal>(*A, 5u, 0u, UINT32_MAX);
       }},
      {"TAssociationObjetClasse",
       [&] {
         TPtr<TAssociationObjetClasse> A(Create<TAssociationObjetClasse>());
         TSuivi Objet(&Liberations);
         VerifierDefaut<TAssociationObjetClasse>(*A, &Objet, Classe, Racine);
         EXPECT_FALSE(A->LibererValeurs());
       }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    C.Verifier();
  }
  // Without ownership, removing a key frees nothing (each object above died once, on the stack).
  EXPECT_EQ(Liberations, 3);
}

TEST(Associations, LesObjetsPossedesSontLiberes) {
  int Liberations = 0;
  auto* Un = new TSuivi(&Liberations);
  auto* Deux = new TSuivi(&Liberations);
  auto* Trois = new TSuivi(&Liberations);
  TPtr<TAssociationStringObject> A(Create<TAssociationStringObject>(true, false));
  A->Associer("a", Un);
  A->Associer("A", Deux);  // letter case makes another key
  EXPECT_EQ(A->NombreAssociations(), 2);
  EXPECT_EQ(A->Valeur("a"), Un);

  // Replaced, the old object is kept: it still belongs to its caller.
  A->Associer("a", Trois);
  EXPECT_EQ(Liberations, 0);
  EXPECT_EQ(A->Valeur("a"), Trois);
  delete Un;
  EXPECT_EQ(Liberations, 1);

  // Removed by the default value, it is freed.
  A->Associer("A", nullptr);
  EXPECT_EQ(Liberations, 2);

  A->Vider();
  EXPECT_EQ(Liberations, 3);
  EXPECT_EQ(A->NombreAssociations(), 0);

  // Destruction frees what is left.
  A->Associer("b", new TSuivi(&Liberations));
  A.reset();
  EXPECT_EQ(Liberations, 4);
}

TEST(Associations, UnObjetSousDeuxClefsLibereUneFoisAvecOrdreDesValeurs) {
  int Liberations = 0;
  auto* Objet = new TSuivi(&Liberations);
  TPtr<TAssociationCardinalObjet> A(Create<TAssociationCardinalObjet>(true, true));
  A->Associer(1, Objet);
  A->Associer(2, Objet);
  A->Associer(1, nullptr);  // still held under 2
  EXPECT_EQ(Liberations, 0);
  A->Associer(3, Objet);
  A->Vider();
  EXPECT_EQ(Liberations, 1);
}

TEST(Associations, OrdreNonSigneDesClefs) {
  int Liberations = 0;
  TSuivi Objet(&Liberations);
  TPtr<TAssociationCardinalObjet> A(Create<TAssociationCardinalObjet>(false, false));
  A->Associer(0x80000000u, &Objet);
  A->Associer(1, &Objet);
  uint32_t Clef = 0;
  TObject* Valeur = nullptr;
  ASSERT_TRUE(A->Premier(Clef, Valeur));
  EXPECT_EQ(Clef, 1u);
  ASSERT_TRUE(A->Suivant(Clef, Valeur));
  EXPECT_EQ(Clef, 0x80000000u);
  EXPECT_FALSE(A->Suivant(Clef, Valeur));

  // The colour replacement walks its keys in ascending order.
  TPtr<TAssociationCardinalCardinal> C(Create<TAssociationCardinalCardinal>(0u, false));
  for (uint32_t K : {0xFFFFFFFFu, 0x00FF00u, 3u}) C->Associer(K, K ^ 1u);
  std::vector<uint32_t> Clefs;
  for (bool Encore = C->PremiereClef(Clef); Encore; Encore = C->ClefSuivante(Clef)) Clefs.push_back(Clef);
  EXPECT_EQ(Clefs, (std::vector<uint32_t>{3u, 0x00FF00u, 0xFFFFFFFFu}));
  EXPECT_EQ(C->Valeur(0xFFFFFFFFu), 0xFFFFFFFEu);
}

TEST(Associations, NomsDesClasses) {
  EXPECT_EQ(TAssociationCardinalObjet::StaticClass().ClassName(), "TAssociationCardinalObjet");
  EXPECT_EQ(TAssociationStringObject::StaticClass().ClassName(), "TAssociationStringObject");
  EXPECT_EQ(TAssociationClasseClasse::StaticClass().ClassName(), "TAssociationClasseClasse");
  EXPECT_EQ(TAssociationCardinalCardinal::StaticClass().ClassName(), "TAssociationCardinalCardinal");
  EXPECT_EQ(TAssociationObjetClasse::StaticClass().ClassName(), "TAssociationObjetClasse");
  EXPECT_TRUE(TAssociationClasseClasse::StaticClass().InheritsFrom(&TObjetInterfacable::StaticClass()));
}

}  // namespace essai_conteneurs
}  // namespace kz
