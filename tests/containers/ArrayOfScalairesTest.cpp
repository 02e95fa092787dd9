// The integer, Boolean, 64-bit and date-time arrays: their orders, the Boolean byte, the element
// texts and the fixed shape's emptying.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "FluxEssai.h"
#include "containers/ArrayOfBooleen.h"
#include "containers/ArrayOfInt64.h"
#include "containers/ArrayOfInteger.h"
#include "containers/ArrayOfTDateTime.h"
#include "framework/Traces.h"

namespace kz {
namespace essai_conteneurs {

TEST(ArrayOfInteger, OrdreSigneEtTrace) {
  TPtr<TArrayOfInteger> T(Create<TArrayOfInteger>(32, true, false, false));
  T->SetToujoursTrie(true);
  // Insertion order 3, -5, 0 differs from the sorted order, so the ranks below show that Ajouter
  // places each value; a comparison of unsigned values would put -5 last.
  for (int32_t V : {3, -5, 0}) T->Ajouter(V);
  EXPECT_EQ(T->GetElement(0), -5);
  EXPECT_EQ(T->GetElement(1), 0);
  EXPECT_EQ(T->GetElement(2), 3);
  // The extremes rule out a comparison by 32-bit subtraction: INT32_MIN - INT32_MAX overflows, and
  // wrapped it gives 1, the wrong sign.
  EXPECT_EQ(TMethodesInteger::Comparer(INT32_MIN, INT32_MAX, 0, 0), -1);
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesInteger::Tracer(-5, false, Traceur.get()), "INTEGER\r\n  Valeur = -5\r\n");

  // A fixed array counts its slots as elements from creation, each holding 0, before anything is
  // set.
  TPtr<TFixedArrayOfInteger> F(Create<TFixedArrayOfInteger>(2, false, false));
  EXPECT_EQ(F->GetNombreElements(), 2);
  EXPECT_EQ(F->GetElement(0), 0);
  EXPECT_EQ(F->GetElement(1), 0);
}

TEST(ArrayOfBooleen, FauxPuisVrai) {
  TPtr<TArrayOfBooleen> T(Create<TArrayOfBooleen>(32, true, false, false));
  T->SetAvecDoublons(false);
  // Unsorted, the array appends, so true keeps rank 0 and false takes rank 1; with both values
  // held, any further Ajouter returns -1.
  EXPECT_EQ(T->Ajouter(true), 0);
  EXPECT_EQ(T->Ajouter(false), 1);
  EXPECT_EQ(T->Ajouter(true), -1);
  EXPECT_EQ(T->Ajouter(false), -1);
  EXPECT_EQ(T->GetNombreElements(), 2);

  TPtr<TArrayOfBooleen> S(Create<TArrayOfBooleen>(32, true, false, false));
  S->SetToujoursTrie(true);
  for (bool V : {true, false, true, false, false}) S->Ajouter(V);
  // Three false and two true give ranks 0 to 2 false, then 3 and 4 true; reversed, the two true
  // come first, hence the bound moving from 3 to 2.
  for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(S->GetElement(r), r < 3 ? 0 : 1) << r;
  S->SetTriInverse(true);
  for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(S->GetElement(r), r < 2 ? 1 : 0) << r;

  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesBooleen::Tracer(true, false, Traceur.get()), "Booleen\r\n  Valeur = True\r\n");
  EXPECT_EQ(TMethodesBooleen::Tracer(false, false, Traceur.get()), "Booleen\r\n  Valeur = False\r\n");
}

// A byte other than 0 and 1 read from a stream is kept: it sorts after True and is written back as it came.
TEST(ArrayOfBooleen, UnOctetInhabituelEstGarde) {
  // After the header come the count 2, one occupancy byte for each of the four slots, then index
  // and value pairs: slot 0 holds the byte 2, slot 1 the byte 1.
  const TOctets Octets = TFlux().Entete(4, 4, true).I(2).Octets({1, 1, 0, 0}).I(0).B(2).I(1).B(1).O;
  auto F = Lecteur(Octets);
  TPtr<TArrayOfBooleen> T(new TArrayOfBooleen());
  T->Deserialiser(F.get(), nullptr);
  EXPECT_EQ(T->GetElement(0), 2);
  // The bytes are compared as numbers, 1 against 2; compared as truth values the two would be
  // equal.
  EXPECT_EQ(T->Comparer(true, 0, false), -1);
  EXPECT_EQ(Ecrit([&](IFormatter* G) { T->Serialiser(G, nullptr); }), Octets);
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesBooleen::Tracer(2, false, Traceur.get()), "Booleen\r\n  Valeur = True\r\n");
}

TEST(ArrayOfBooleen, ViderUnTableauFixe) {
  TPtr<TFixedArrayOfBooleen> T(Create<TFixedArrayOfBooleen>(4, false, false));
  // Only slots 1 and 3 are set, so the zeros found there after Vider come from the reset, while
  // the count stays 4.
  T->SetElement(1, true);
  T->SetElement(3, true);
  T->Vider();
  EXPECT_EQ(T->GetNombreTotalElements(), 4);
  EXPECT_EQ(T->GetNombreElements(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(T->GetElement(i), 0) << i;
}

TEST(ArrayOfInt64, OrdreSigne) {
  TPtr<TArrayOfInt64> T(Create<TArrayOfInt64>(32, true, false, false));
  T->SetToujoursTrie(true);
  // Cut to 32 bits, INT64_MAX would read as -1 and INT64_MIN as 0, so this order holds only if all
  // 64 bits are compared.
  for (int64_t V : {int64_t{0}, INT64_MAX, int64_t{-1}, INT64_MIN}) T->Ajouter(V);
  EXPECT_EQ(T->GetElement(0), INT64_MIN);
  EXPECT_EQ(T->GetElement(1), -1);
  EXPECT_EQ(T->GetElement(2), 0);
  EXPECT_EQ(T->GetElement(3), INT64_MAX);
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesInt64::Tracer(-5, false, Traceur.get()), "INT64\r\n  Valeur = -5\r\n");
  // INT64_MIN has no positive counterpart in 64 bits, so its text cannot come from simply negating
  // the value.
  EXPECT_EQ(TMethodesInt64::Tracer(INT64_MIN, false, Traceur.get()), "INT64\r\n  Valeur = -9223372036854775808\r\n");
}

TEST(ArrayOfTDateTime, SansTolerance) {
  // Dates count in days, and a day has 86,400,000 milliseconds.
  const double Milliseconde = 1.0 / 86400000.0;
  TPtr<TArrayOfTDateTime> T(Create<TArrayOfTDateTime>(32, true, false, false));
  T->SetAvecDoublons(false);
  EXPECT_EQ(T->Ajouter(45000.5), 0);
  EXPECT_EQ(T->Ajouter(45000.5 + Milliseconde), 1);
  EXPECT_EQ(T->Ajouter(1.0), 2);
  // A gap of 1e-12 lies far inside the 1e-9 tolerance of TArrayOfDouble, which would refuse this
  // value; here only an exactly equal date is a duplicate.
  EXPECT_EQ(T->Ajouter(1.0 + 1e-12), 3);
  EXPECT_EQ(T->Ajouter(45000.5), -1);
  EXPECT_EQ(TMethodesTDateTime::Comparer(1.0, 1.0 + 1e-12, 0, 0), -1);
  // A NaN, which no date is, sorts last and equals only itself.
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  // Both directions are checked because < and > are false for a NaN: a comparison built on them
  // alone would call it equal to 1e9.
  EXPECT_EQ(TMethodesTDateTime::Comparer(NaN, 1e9, 0, 0), 1);
  EXPECT_EQ(TMethodesTDateTime::Comparer(1e9, NaN, 0, 0), -1);
  EXPECT_EQ(TMethodesTDateTime::Comparer(NaN, NaN, 0, 0), 0);
}

TEST(ArrayOfTDateTime, TexteDesElements) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  // The whole part counts days from 30/12/1899 and the fraction is the time of day, so .5 is noon.
  EXPECT_EQ(TMethodesTDateTime::Tracer(45000.5, false, Traceur.get()),
            "TDateTime\r\n  Valeur = 15/03/2023 12:00:00\r\n");
  // Midnight shows the date alone.
  EXPECT_EQ(TMethodesTDateTime::Tracer(45000.0, false, Traceur.get()), "TDateTime\r\n  Valeur = 15/03/2023\r\n");
  EXPECT_EQ(TMethodesTDateTime::Tracer(0.0, false, Traceur.get()), "TDateTime\r\n  Valeur = 30/12/1899\r\n");
}

}  // namespace essai_conteneurs
}  // namespace kz
