// The operations every typed array shares, run over every instance and shape: adding, refusing
// duplicates, searching, sorting both ways, assigning, comparing arrays, emptying, the empty value, the
// class-level creation, the trace and the round trip through the object stream by class name.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

#include "FluxEssai.h"
#include "containers/ArrayOfBooleen.h"
#include "containers/ArrayOfClasses.h"
#include "containers/ArrayOfDouble.h"
#include "containers/ArrayOfDuree.h"
#include "containers/ArrayOfInt64.h"
#include "containers/ArrayOfInteger.h"
#include "containers/ArrayOfNumero.h"
#include "containers/ArrayOfReal.h"
#include "containers/ArrayOfSingle.h"
#include "containers/ArrayOfString.h"
#include "containers/ArrayOfTDateTime.h"
#include "containers/ArrayOfWideString.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Traces.h"

namespace kz {
namespace essai_conteneurs {

// Two values per element class, Petit sorting before Grand, and the element trace's label and line.
template <class E>
struct TEchantillon;

template <>
struct TEchantillon<TMethodesTClass> {
  // Registered classes, so that the round trip finds them again.
  static const TClass* Petit() { return &TArrayOfInteger::StaticClass(); }
  static const TClass* Grand() { return &TPagedArrayOfInteger::StaticClass(); }
  static constexpr const char* Libelle = "TClass";
  static constexpr const char* Ligne = "Classe = TPagedArrayOfInteger";
};
template <>
struct TEchantillon<TMethodesInteger> {
  static int32_t Petit() { return -5; }
  static int32_t Grand() { return 7; }
  static constexpr const char* Libelle = "INTEGER";
  static constexpr const char* Ligne = "Valeur = 7";
};
template <>
struct TEchantillon<TMethodesCardinal> {
  static uint32_t Petit() { return 1; }
  static uint32_t Grand() { return 4294967295u; }
  static constexpr const char* Libelle = "CARDINAL";
  static constexpr const char* Ligne = "Valeur = 4294967295";
};
template <>
struct TEchantillon<TMethodesBooleen> {
  static uint8_t Petit() { return false; }
  static uint8_t Grand() { return true; }
  static constexpr const char* Libelle = "Booleen";
  static constexpr const char* Ligne = "Valeur = True";
};
template <>
struct TEchantillon<TMethodesInt64> {
  static int64_t Petit() { return INT64_MIN; }
  static int64_t Grand() { return -1; }
  static constexpr const char* Libelle = "INT64";
  static constexpr const char* Ligne = "Valeur = -1";
};
template <>
struct TEchantillon<TMethodesTDateTime> {
  static TDateTime Petit() { return 45000.25; }
  static TDateTime Grand() { return 45000.5; }
  static constexpr const char* Libelle = "TDateTime";
  static constexpr const char* Ligne = "Valeur = 15/03/2023 12:00:00";
};
template <>
struct TEchantillon<TMethodesDouble> {
  static double Petit() { return -1.5; }
  static double Grand() { return 2.5; }
  static constexpr const char* Libelle = "Double";
  static constexpr const char* Ligne = "Valeur = 2,5";
};
template <>
struct TEchantillon<TMethodesReal> {
  static double Petit() { return -1.5; }
  static double Grand() { return 2.5; }
  static constexpr const char* Libelle = "Real";
  static constexpr const char* Ligne = "Valeur = 2,5";
};
template <>
struct TEchantillon<TMethodesSingle> {
  static float Petit() { return -1.5f; }
  static float Grand() { return 2.5f; }
  static constexpr const char* Libelle = "Single";
  static constexpr const char* Ligne = "Valeur = 2,5";
};
template <>
struct TEchantillon<TMethodesString> {
  // Case is ignored: "alpha" sorts before "Beta".
  static std::string Petit() { return "alpha"; }
  static std::string Grand() { return "Beta"; }
  static constexpr const char* Libelle = "STRING";
  static constexpr const char* Ligne = "Valeur = Beta";
};
template <>
struct TEchantillon<TMethodesWideString> {
  static std::u16string Petit() { return u"alpha"; }
  static std::u16string Grand() { return u"Beta"; }
  static constexpr const char* Libelle = "WideString";
  static constexpr const char* Ligne = "Valeur = Beta";
};
template <>
struct TEchantillon<TMethodesTypeDureeStockee> {
  static TypeDureeStockee Duree(double Jours) {
    TypeDureeStockee D;
    DureeStockeeDepuisDuree(Jours, D);
    return D;
  }
  static TypeDureeStockee Petit() { return Duree(0.25); }
  static TypeDureeStockee Grand() { return Duree(1.5); }
  static constexpr const char* Libelle = "TypeDureeStockee";
  static constexpr const char* Ligne = "Valeur = 1.5 soit 1 jour 12 heures";
};

template <class T>
class TableauxTypes : public ::testing::Test {
 protected:
  using TMethodesElement = typename T::TMethodes;
  using TValeur = typename TMethodesElement::TElement;
  using TEchantillonElement = TEchantillon<TMethodesElement>;
  static constexpr bool Fixe = std::is_base_of_v<TFixedArrayClass<TMethodesElement>, T>;

  static bool Egaux(const TValeur& A, const TValeur& B) { return TMethodesElement::Comparer(A, B, 0, 0) == 0; }

  // Petit and Grand, in the order Grand, Petit; a fixed array is made with exactly two slots.
  static TPtr<T> Deux() {
    TPtr<T> A;
    if constexpr (Fixe) {
      A.reset(Create<T>(2, false, false));
      A->SetElement(0, TEchantillonElement::Grand());
      A->SetElement(1, TEchantillonElement::Petit());
    } else {
      A.reset(Create<T>(2, true, false, false));
      EXPECT_EQ(A->Ajouter(TEchantillonElement::Grand()), 0);
      EXPECT_EQ(A->Ajouter(TEchantillonElement::Petit()), 1);
    }
    return A;
  }
};

using TTousLesTableaux =
    ::testing::Types<TArrayOfClasses, TArrayOfInteger, TPagedArrayOfInteger, TFixedArrayOfInteger, TArrayOfBooleen,
                     TPagedArrayOfBooleen, TFixedArrayOfBooleen, TArrayOfInt64, TPagedArrayOfInt64, TFixedArrayOfInt64,
                     TArrayOfTDateTime, TPagedArrayOfTDateTime, TFixedArrayOfTDateTime, TArrayOfDouble,
                     TPagedArrayOfDouble, TFixedArrayOfDouble, TArrayOfReal, TPagedArrayOfReal, TFixedArrayOfReal,
                     TArrayOfSingle, TPagedArrayOfSingle, TFixedArrayOfSingle, TArrayOfString, TPagedArrayOfString,
                     TFixedArrayOfString, TArrayOfWideString, TPagedArrayOfWideString, TFixedArrayOfWideString,
                     TArrayOfDuree, TPagedArrayOfDuree, TFixedArrayOfDuree, TArrayOfNumero>;

class NomsDeTableaux {
 public:
  template <class T>
  static std::string GetName(int) {
    return T::StaticClass().ClassName();
  }
};

TYPED_TEST_SUITE(TableauxTypes, TTousLesTableaux, NomsDeTableaux);

TYPED_TEST(TableauxTypes, OperationsCommunes) {
  using T = TypeParam;
  using E = typename TestFixture::TMethodesElement;
  using Ech = typename TestFixture::TEchantillonElement;
  const auto Egaux = &TestFixture::Egaux;

  // The class is registered under its own name, which it keeps.
  const std::string Nom = T::StaticClass().ClassName();
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse(Nom), &T::StaticClass());

  auto A = TestFixture::Deux();
  EXPECT_EQ(A->ClassName(), Nom);
  ASSERT_EQ(A->GetNombreElements(), 2);
  EXPECT_TRUE(Egaux(A->GetElement(0), Ech::Grand()));
  EXPECT_TRUE(A->Contient(Ech::Petit()));
  int32_t Rang = -1;
  EXPECT_TRUE(A->Rechercher(Ech::Petit(), Rang, -1));
  EXPECT_EQ(Rang, 1);
  EXPECT_TRUE(A->RechercherDepuisFin(Ech::Grand(), Rang, -1));
  EXPECT_EQ(Rang, 0);
  EXPECT_LT(A->Comparer(Ech::Petit(), 0, false), 0);

  // Sorted both ways.
  A->SetToujoursTrie(true);
  EXPECT_TRUE(Egaux(A->GetElement(0), Ech::Petit()));
  EXPECT_TRUE(Egaux(A->GetElement(1), Ech::Grand()));
  A->SetTriInverse(true);
  EXPECT_TRUE(Egaux(A->GetElement(0), Ech::Grand()));
  EXPECT_GT(A->Comparer(Ech::Petit(), 0, false), 0);
  A->SetTriInverse(false);

  // Assigned, then compared element by element.
  TPtr<T> B;
  if constexpr (TestFixture::Fixe)
    B.reset(Create<T>(1, false, false));
  else
    B.reset(Create<T>(8, false, false, false));
  B->Assign(A.get(), nullptr);
  EXPECT_EQ(B->ComparerTableau(A.get()), 0);
  EXPECT_TRUE(B->GetToujoursTrie());
  B->SetElement(0, Ech::Grand());
  EXPECT_EQ(A->ComparerTableau(B.get()), -1);
  EXPECT_EQ(B->ComparerTableau(A.get()), 1);

  if constexpr (!TestFixture::Fixe) {
    // Duplicates: accepted by default, then refused once AvecDoublons is off; switching it off is
    // refused while two equal elements are held.
    A->SetToujoursTrie(false);
    EXPECT_GE(A->Ajouter(Ech::Grand()), 0);
    EXPECT_EQ(A->GetNombreElements(), 3);
    A->SetAvecDoublons(false);
    EXPECT_TRUE(A->GetAvecDoublons());
    EXPECT_TRUE(A->Retirer(Ech::Grand()));
    EXPECT_EQ(A->GetNombreElements(), 2);
    A->SetAvecDoublons(false);
    EXPECT_FALSE(A->GetAvecDoublons());
    EXPECT_EQ(A->Ajouter(Ech::Grand()), -1);
    EXPECT_EQ(A->Ajouter(Ech::Petit()), -1);
    EXPECT_EQ(A->GetNombreElements(), 2);

    // A slot emptied in a non-dynamic array holds the empty value and counts as empty.
    TPtr<T> C(Create<T>(4, false, false, false));
    C->SetElementIndice(Ech::Grand(), 1);
    EXPECT_TRUE(C->IndiceVide(0));
    C->Effacer(1, true);
    EXPECT_TRUE(C->IndiceVide(1));
    EXPECT_EQ(C->GetNombreElements(), 0);
    EXPECT_TRUE(Egaux(C->GetElementIndice(1), E::Vide()));
    EXPECT_TRUE(Egaux(C->GetElementIndice(100), E::Vide()));

    A->Vider();
    EXPECT_EQ(A->GetNombreElements(), 0);
    EXPECT_EQ(A->GetNombreTotalElements(), 0);
  } else {
    // Emptying a fixed array keeps every slot, each back at the zero value.
    A->Vider();
    EXPECT_EQ(A->GetNombreTotalElements(), 2);
    EXPECT_EQ(A->GetNombreElements(), 2);
    EXPECT_TRUE(Egaux(A->GetElement(0), typename TestFixture::TValeur{}));
    EXPECT_TRUE(Egaux(A->GetElement(1), typename TestFixture::TValeur{}));
  }

  // The class-level creation makes the contiguous shape with the settings given; the class array has none.
  if constexpr (requires { E::CreerTableau(8, true, false, false); }) {
    TPtr<TArrayClass<E>> N(E::CreerTableau(8, true, false, false));
    EXPECT_EQ(N->ClassName().rfind("TArrayOf", 0), 0u) << N->ClassName();
    EXPECT_EQ(N->ElementsParPage(), 8);
    EXPECT_TRUE(N->Dynamique());
    EXPECT_FALSE(N->LibererElements());
  } else {
    static_assert(std::is_same_v<T, TArrayOfClasses>);
  }
}

TYPED_TEST(TableauxTypes, AllerRetourParLeNomDeClasse) {
  using T = TypeParam;
  auto A = TestFixture::Deux();
  const TOctets Octets = EcritCommeObjet(A.get());
  TPtr<T> Relu = LuCommeObjet<T>(Octets);
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(&Relu->ClassType(), &T::StaticClass());
  EXPECT_EQ(Relu->ComparerTableau(A.get()), 0);
  EXPECT_EQ(Relu->GetNombreTotalElements(), A->GetNombreTotalElements());
  EXPECT_EQ(Relu->GetNombreElements(), 2);
  // The form is stable: what was read writes the same bytes.
  EXPECT_EQ(EcritCommeObjet(Relu.get()), Octets);
}

TYPED_TEST(TableauxTypes, Trace) {
  using Ech = typename TestFixture::TEchantillonElement;
  auto A = TestFixture::Deux();
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  const std::string Texte = A->Tracer(true, Traceur.get());
  EXPECT_EQ(Texte.rfind(A->ClassName() + "\r\n", 0), 0u) << Texte;
  // The elements come last, in rank order, each as its block one level deeper.
  const std::string Element = std::string("  ") + Ech::Libelle + "\r\n    " + Ech::Ligne + "\r\n";
  EXPECT_NE(Texte.find("  NombreElements = 2\r\n" + Element), std::string::npos) << Texte;
  EXPECT_EQ(Traceur->Niveau(), 0);
}

}  // namespace essai_conteneurs
}  // namespace kz
