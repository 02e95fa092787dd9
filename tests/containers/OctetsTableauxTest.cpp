// Golden bytes: one array of each element type written as an object (class name, "NIL", the template's
// header and body), then read back from those bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

namespace kz {
namespace essai_conteneurs {

namespace {
// A class registered under the name "TBase", standing for the database's class.
const TClass& ClasseBase() {
  // The local static gives one descriptor with one address: the same pointer is registered and
  // stored as an element of the class array.
  static const TClass Classe("TBase", &TObject::StaticClass(), nullptr);
  return Classe;
}

// Values in slots 1 and 3 of an array of 4 slots per page, dynamic.
template <class T>
TPtr<TCustomArray> Tableau(const typename T::TElement& Valeur1, const typename T::TElement& Valeur3) {
  // The typed pointer is needed for the setters, which take the element type of T.
  TPtr<T> A(Create<T>(4, true, false, false));
  // The value comes first and the slot second. Slots 0 and 2 are left untouched, which gives the
  // flags 0, 1, 0, 1 in the expected stream.
  A->SetElementIndice(Valeur1, 1);
  A->SetElementIndice(Valeur3, 3);
  // Ownership moves to a base-class pointer, so that the factories of all the element types share
  // one signature.
  return TPtr<TCustomArray>(A.release());
}

TypeDureeStockee Duree(double Jours) {
  TypeDureeStockee D;
  DureeStockeeDepuisDuree(Jours, D);
  return D;
}
}  // namespace

TEST(OctetsTableaux, UnTableauDeChaqueType) {
  // A class element is written as its name, so "TBase" must be registered before the class array
  // is read back.
  TGestionnaireNomsDeClasse::EnregistrerClasse(ClasseBase());
  struct TCas {
    const char* Classe;
    std::function<TPtr<TCustomArray>()> Fabriquer;
    TOctets Element1, Element3;  // the bytes of each element after its slot number
  };
  // Each case gives the raw little-endian bytes of its two elements. A Single is widened to eight
  // bytes, so 0.1f ends in A0 99 99 B9 3F, not in the bytes of the double 0.1. The length of a
  // wide string counts 16-bit units: "ab" gives 2, then four bytes. The value -0.0 differs from
  // zero only by the 0x80 in its last byte. False and the empty string check that a slot holding a
  // zero-like value still counts as occupied.
  const std::vector<TCas> Cas{
      {"TArrayOfClasses",
       [] { return Tableau<TArrayOfClasses>(&ClasseBase(), &TArrayOfInteger::StaticClass()); },
       {0x05, 0, 0, 0, 'T', 'B', 'a', 's', 'e'},
       TFlux().S("TArrayOfInteger").O},
      {"TArrayOfInteger", [] { return Tableau<TArrayOfInteger>(-1, 258); }, {0xFF, 0xFF, 0xFF, 0xFF}, {2, 1, 0, 0}},
      {"TArrayOfBooleen", [] { return Tableau<TArrayOfBooleen>(true, false); }, {1}, {0}},
      {"TArrayOfInt64",
       [] { return Tableau<TArrayOfInt64>(-2, int64_t{1} << 32); },
       {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       {0, 0, 0, 0, 1, 0, 0, 0}},
      {"TArrayOfTDateTime",
       [] { return Tableau<TArrayOfTDateTime>(1.5, 45000.5); },
       {0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
       {0, 0, 0, 0, 0x10, 0xF9, 0xE5, 0x40}},
      {"TArrayOfDouble",
       [] { return Tableau<TArrayOfDouble>(2.5, -0.0); },
       {0, 0, 0, 0, 0, 0, 0x04, 0x40},
       {0, 0, 0, 0, 0, 0, 0, 0x80}},
      {"TArrayOfReal",
       [] { return Tableau<TArrayOfReal>(-0.5, 1.0); },
       {0, 0, 0, 0, 0, 0, 0xE0, 0xBF},
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"TArrayOfSingle",
       [] { return Tableau<TArrayOfSingle>(0.1f, 1.0f); },
       {0x00, 0x00, 0x00, 0xA0, 0x99, 0x99, 0xB9, 0x3F},
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"TArrayOfString",
       [] { return Tableau<TArrayOfString>("abc", ""); },
       {0x03, 0, 0, 0, 0x61, 0x62, 0x63},
       {0, 0, 0, 0}},
      {"TArrayOfWideString",
       [] { return Tableau<TArrayOfWideString>(u"ab", u"é"); },
       {0x02, 0, 0, 0, 0x61, 0x00, 0x62, 0x00},
       {0x01, 0, 0, 0, 0xE9, 0x00}},
      {"TArrayOfDuree",
       [] { return Tableau<TArrayOfDuree>(Duree(1.5), Duree(-0.25)); },
       {0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
       {0, 0, 0, 0, 0, 0, 0xD0, 0xBF}},
      {"TArrayOfNumero",
       [] { return Tableau<TArrayOfNumero>(7, 4294967295u); },
       {7, 0, 0, 0},
       {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const TCas& C : Cas) {
    // All the cases share the same assertions, so the class name is added to tell which one
    // failed.
    SCOPED_TRACE(C.Classe);
    TFlux Attendu;
    // After the header come the number of occupied slots, one flag per slot, then each occupied
    // slot's number followed by its element. For TArrayOfInteger that makes 19 + 7 bytes of names,
    // 20 of header, 4 of count, 4 of flags and twice 8 for the elements: 70 in all.
    Attendu.S(C.Classe).S("NIL").Entete(4, 4, true).I(2).Octets({0, 1, 0, 1}).I(1);
    Attendu.O.insert(Attendu.O.end(), C.Element1.begin(), C.Element1.end());
    Attendu.I(3);
    Attendu.O.insert(Attendu.O.end(), C.Element3.begin(), C.Element3.end());

    auto A = C.Fabriquer();
    EXPECT_EQ(A->ClassName(), C.Classe);
    EXPECT_EQ(EcritCommeObjet(A.get()), Attendu.O);

    // Reading starts from the expected bytes, not from what was just written, so a mistake made
    // alike by the writer and the reader cannot cancel out.
    auto Relu = LuCommeObjet<TCustomArray>(Attendu.O);
    ASSERT_NE(Relu, nullptr);
    EXPECT_EQ(Relu->ClassName(), C.Classe);
    EXPECT_EQ(Relu->ComparerTableau(A.get()), 0);
    EXPECT_EQ(Relu->GetNombreElements(), 2);
  }
}

// The paged and fixed shapes of one type, to show their bodies around the same element bytes.
TEST(OctetsTableaux, FormesPagineeEtFixe) {
  TPtr<TPagedArrayOfSingle> P(Create<TPagedArrayOfSingle>(2, true, false, false));
  // With two slots per page, index 3 falls in page 1, slot 1; page 0 stays empty.
  P->SetElementIndice(0.1f, 3);
  // The outer body is the number of pages, then each page as a nested object with its own header.
  // The empty page stops after a count of 0, without flags. The second page numbers its slot from
  // its own start, so 1 is written and not 3.
  EXPECT_EQ(EcritCommeObjet(P.get()), TFlux()
                                          .S("TPagedArrayOfSingle")
                                          .S("NIL")
                                          .Entete(0, 2, true)
                                          .I(2)
                                          .S("_ARRAY_CLASS_")
                                          .S("NIL")
                                          .Entete(0, 2, true)
                                          .I(0)
                                          .S("_ARRAY_CLASS_")
                                          .S("NIL")
                                          .Entete(2, 2, true)
                                          .I(1)
                                          .Octets({0, 1})
                                          .I(1)
                                          .D(static_cast<double>(0.1f))
                                          .O);

  TPtr<TFixedArrayOfString> F(Create<TFixedArrayOfString>(2, false, false));
  // Here the rank comes first and the value second, the reverse of SetElementIndice.
  F->SetElement(1, "x");
  // Slot 0 was never set, yet it is flagged as occupied and written as an empty string: a fixed
  // array counts all its slots. Its size of 2 also appears as the maximum at the end of the
  // header.
  EXPECT_EQ(
      EcritCommeObjet(F.get()),
      TFlux().S("TFixedArrayOfString").S("NIL").Entete(2, 32, false, 2).I(2).Octets({1, 1}).I(0).S("").I(1).S("x").O);
}

}  // namespace essai_conteneurs
}  // namespace kz
