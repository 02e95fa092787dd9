// The class array: its order by class name with only the ASCII letters folded, sets without
// duplicates, the empty value, and reading a class back by its registered name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FluxEssai.h"
#include "containers/ArrayOfClasses.h"
#include "containers/ArrayOfInteger.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Traces.h"

namespace kz {
namespace essai_conteneurs {
namespace {

// Class references that only need a name.
struct TClasseNommee : TClass {
  explicit TClasseNommee(const char* Nom) : TClass(Nom, &TObject::StaticClass(), nullptr) {}
};

TEST(ArrayOfClasses, ComparaisonDesNoms) {
  struct TCas {
    const char* A;
    const char* B;
    int Attendu;
  };
  // Narrow literals are Windows-1252 bytes: "É" is 0xC9, above every ASCII letter.
  const std::vector<TCas> Cas{
      {"TAB", "TA_B", -1},  // the underscore (95) sorts after every letter, folded or not
      {"TAB", "TAb", 0},    // ASCII letters fold to capitals
      {"tab", "TAB", 0},         {"Ta", "T_", -1}, {"T_", "Tz", 1},  // 'z' counts as 'Z' (90), below '_'
      {"TAB", "TABC", -1},                                           // the beginning of a name sorts first
      {"TTable", "TArticle", 1}, {"TÉ", "TZ", 1},                    // accented letters keep their code
      {"Té", "TÉ", 1},                                               // and are not folded
      {"T1", "TA", -1},          {"", "", 0},
  };
  for (const TCas& C : Cas) {
    TClasseNommee A(C.A), B(C.B);
    EXPECT_EQ(TMethodesTClass::Comparer(&A, &B, 0, 0), C.Attendu) << C.A << " / " << C.B;
    EXPECT_EQ(TMethodesTClass::Comparer(&B, &A, 12, 3), -C.Attendu) << C.B << " / " << C.A;
  }
  // A null class has no name: it counts as the empty one.
  TClasseNommee A("A");
  EXPECT_EQ(ComparerNomsClasses(nullptr, &A), -1);
  EXPECT_EQ(ComparerNomsClasses(nullptr, nullptr), 0);
}

TEST(ArrayOfClasses, EnsembleSansDoublonsCommeLeFormateurReseau) {
  TClasseNommee Tab("TAB"), AutreTab("TAb"), Tb("TB");
  TPtr<TArrayOfClasses> T(Create<TArrayOfClasses>(32, true, false, false));
  T->SetAvecDoublons(false);
  EXPECT_EQ(T->Ajouter(&Tab), 0);
  EXPECT_EQ(T->Ajouter(&Tab), -1);
  // Another class whose name differs only by case is the same element.
  EXPECT_EQ(T->Ajouter(&AutreTab), -1);
  EXPECT_EQ(T->Ajouter(&Tb), 1);
  EXPECT_EQ(T->GetNombreElements(), 2);
  EXPECT_TRUE(T->Contient(&AutreTab));
}

TEST(ArrayOfClasses, EnsembleTrieCommeLeReferentiel) {
  TClasseNommee Table("TTable"), Article("TArticle"), Base("TBase");
  TPtr<TArrayOfClasses> T(Create<TArrayOfClasses>(32, true, false, false));
  T->SetAvecDoublons(false);
  T->SetToujoursTrie(true);
  for (const TClass* C : {&Table, &Article, &Base}) EXPECT_GE(T->Ajouter(C), 0);
  ASSERT_EQ(T->GetNombreElements(), 3);
  EXPECT_EQ(T->GetElement(0), &Article);
  EXPECT_EQ(T->GetElement(1), &Base);
  EXPECT_EQ(T->GetElement(2), &Table);
}

TEST(ArrayOfClasses, UnIndiceVideContientTObject) {
  TClasseNommee Base("TBase");
  TPtr<TArrayOfClasses> T(Create<TArrayOfClasses>(4, false, false, false));
  T->SetElementIndice(&Base, 2);
  // A new slot holds null; a slot emptied holds the root class.
  EXPECT_EQ(T->GetElementIndice(0), nullptr);
  T->Effacer(2, true);
  EXPECT_EQ(T->GetElementIndice(2), &TObject::StaticClass());
  EXPECT_TRUE(T->IndiceVide(2));
  EXPECT_EQ(T->GetNombreTotalElements(), 4);
}

TEST(ArrayOfClasses, TraceDUnElement) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesTClass::Tracer(&TArrayOfInteger::StaticClass(), false, Traceur.get()),
            "TClass\r\n  Classe = TArrayOfInteger\r\n");
  EXPECT_EQ(Traceur->Niveau(), 0);
}

// The bytes of a class array holding one class in slot 0.
TOctets TableauDUneClasse(const std::string& Nom) {
  return TFlux().S("TArrayOfClasses").S("NIL").Entete(4, 4, true).I(1).B(1).Zeros(3).I(0).S(Nom).O;
}

TEST(ArrayOfClasses, UneClasseSeRelitParSonNomExact) {
  TPtr<TArrayOfClasses> T(Create<TArrayOfClasses>(4, true, false, false));
  T->Ajouter(&TArrayOfInteger::StaticClass());
  const TOctets Octets = EcritCommeObjet(T.get());
  EXPECT_EQ(Octets, TableauDUneClasse("TArrayOfInteger"));
  auto Relu = LuCommeObjet<TArrayOfClasses>(Octets);
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->GetElement(0), &TArrayOfInteger::StaticClass());
}

// A name that no module registered (or registered under another case) fails the whole read with a read
// error; the object stream frees the array it was making, which the sanitizer checks.
TEST(ArrayOfClasses, UnNomNonEnregistreEchoueProprement) {
  for (const char* Nom : {"TInconnue", "TARRAYOFINTEGER", "", "NIL"}) {
    SCOPED_TRACE(Nom);
    auto F = Lecteur(TableauDUneClasse(Nom));
    EXPECT_THROW(F->LireObjet(nullptr), EReadError);
  }
  // A name cut short by the end of the stream.
  TOctets Coupe = TableauDUneClasse("TArrayOfInteger");
  Coupe.resize(Coupe.size() - 3);
  auto F = Lecteur(Coupe);
  EXPECT_THROW(F->LireObjet(nullptr), EReadError);
  // Read directly, the array is left empty and usable.
  auto G = Lecteur(TFlux().Entete(4, 4, true).I(1).B(1).Zeros(3).I(0).S("TInconnue").O);
  TPtr<TArrayOfClasses> T(new TArrayOfClasses());
  EXPECT_THROW(T->Deserialiser(G.get(), nullptr), EReadError);
  EXPECT_EQ(T->GetNombreElements(), 0);
}

TEST(ArrayOfClasses, UneClasseNulleSEcritSousLeNomVide) {
  TPtr<TArrayOfClasses> T(Create<TArrayOfClasses>(4, true, false, false));
  T->SetElementIndice(nullptr, 0);
  const TOctets Octets = EcritCommeObjet(T.get());
  EXPECT_EQ(Octets, TableauDUneClasse(""));
  auto F = Lecteur(Octets);
  EXPECT_THROW(F->LireObjet(nullptr), EReadError);
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesTClass::Tracer(nullptr, false, Traceur.get()), "TClass\r\n  Classe = \r\n");
}

}  // namespace
}  // namespace essai_conteneurs
}  // namespace kz
