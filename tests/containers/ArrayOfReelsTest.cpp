// The floating-point arrays: the three tolerances, duplicates within them, the Single's travel as a
// double, and the element text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "FluxEssai.h"
#include "containers/ArrayOfDouble.h"
#include "containers/ArrayOfReal.h"
#include "containers/ArrayOfSingle.h"
#include "framework/Traces.h"

namespace kz {
namespace essai_conteneurs {

namespace {
constexpr double Infini = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(ArrayOfReels, Tolerances) {
  enum TType { Double, Real, Single };
  struct TCas {
    TType Type;
    double A, B;
    int Attendu;
  };
  const std::vector<TCas> Cas{
      // Double: one absolute amount, 1e-9.
      {Double, 1.0, 1.0000000005, 0},
      {Double, 1.0, 1.000000002, -1},
      {Double, 0.9999999995, 1.0, 0},
      {Double, 3e-13, 9e-13, 0},
      {Double, 0.0, 5e-10, 0},
      {Double, 1000000.0, 1000000.0000001, -1},
      // The double nearest 1e-9 lies above the extended one the difference is measured against.
      {Double, 0.0, 1e-9, -1},
      {Double, 0.0, 0.999999999e-9, 0},
      {Double, -2.0, 1.0, -1},
      // Real: 1e-12 of the smaller magnitude, never less than 1e-12.
      {Real, 1000000.0, 1000000.0000001, 0},
      {Real, 1000000.0, 1000000.000002, -1},
      {Real, 3e-13, 9e-13, 0},
      {Real, 0.0, 5e-10, -1},
      {Real, 1.0, 1.0 + 1e-11, -1},
      {Real, 1e20, 1e20 + 5e7, 0},
      {Real, 1e20, 1e20 + 2e8, -1},
      // Single: the Double order on the values widened.
      {Single, 0.0, 1e-10, 0},
      {Single, 1.0, 1.00000012, -1},
      {Single, 2.5, 2.5, 0},
      // No tolerance swallows an infinity, and equal infinities are equal.
      {Double, Infini, Infini, 0},
      {Double, -Infini, Infini, -1},
      {Real, Infini, Infini, 0},
      {Real, 1e300, Infini, -1},
      {Single, -Infini, -Infini, 0},
      // A NaN sorts after every number and equals another NaN.
      {Double, NaN, 1.0, 1},
      {Double, NaN, NaN, 0},
      {Real, NaN, Infini, 1},
      {Single, NaN, NaN, 0},
  };
  for (const TCas& C : Cas) {
    int R = 0, Inverse = 0;
    switch (C.Type) {
      case Double:
        R = TMethodesDouble::Comparer(C.A, C.B, 0, 0);
        Inverse = TMethodesDouble::Comparer(C.B, C.A, 7, 9);
        break;
      case Real:
        R = TMethodesReal::Comparer(C.A, C.B, 0, 0);
        Inverse = TMethodesReal::Comparer(C.B, C.A, 7, 9);
        break;
      case Single: {
        const float A = static_cast<float>(C.A), B = static_cast<float>(C.B);
        R = TMethodesSingle::Comparer(A, B, 0, 0);
        Inverse = TMethodesSingle::Comparer(B, A, 7, 9);
        break;
      }
    }
    EXPECT_EQ(R, C.Attendu) << C.Type << ": " << C.A << " / " << C.B;
    EXPECT_EQ(Inverse, -C.Attendu) << C.Type << ": " << C.B << " / " << C.A;
  }
  // 1.00000012 is the single just above 1.
  EXPECT_EQ(static_cast<float>(1.00000012), std::nextafter(1.0f, 2.0f));
}

TEST(ArrayOfReels, DoublonsDansLaTolerance) {
  TPtr<TArrayOfDouble> T(Create<TArrayOfDouble>(32, true, false, false));
  T->SetAvecDoublons(false);
  EXPECT_EQ(T->Ajouter(1.0), 0);
  EXPECT_EQ(T->Ajouter(1.0000000005), -1);
  EXPECT_EQ(T->GetNombreElements(), 1);
  EXPECT_EQ(T->Ajouter(1.000000002), 1);
  // Retirer takes the first element within the tolerance.
  EXPECT_TRUE(T->Retirer(0.9999999995));
  EXPECT_EQ(T->GetNombreElements(), 1);
  EXPECT_EQ(T->GetElement(0), 1.000000002);

  // Switching duplicates off is refused while two values lie within the tolerance.
  TPtr<TArrayOfReal> R(Create<TArrayOfReal>(32, true, false, false));
  R->Ajouter(1000000.0);
  R->Ajouter(1000000.0000001);
  R->SetAvecDoublons(false);
  EXPECT_TRUE(R->GetAvecDoublons());
}

TEST(ArrayOfReels, UnSingleVoyageEnDouble) {
  struct TCas {
    float Valeur;
    double Ecrit;
  };
  const std::vector<TCas> Cas{
      {0.1f, 0.100000001490116119384765625},
      {-1.5f, -1.5},
      {FLT_MAX, 3.4028234663852886e38},
      {FLT_TRUE_MIN, 1.4012984643248171e-45},
  };
  for (const TCas& C : Cas) {
    const TOctets Octets = Ecrit([&](IFormatter* F) { TMethodesSingle::Ecrire(C.Valeur, F, nullptr); });
    EXPECT_EQ(Octets, TFlux().D(C.Ecrit).O) << C.Valeur;
    auto F = Lecteur(Octets);
    EXPECT_EQ(TMethodesSingle::Lire(F.get(), nullptr), C.Valeur);
  }
  EXPECT_EQ(Ecrit([](IFormatter* F) { TMethodesSingle::Ecrire(0.1f, F, nullptr); }),
            TFlux().Octets({0x00, 0x00, 0x00, 0xA0, 0x99, 0x99, 0xB9, 0x3F}).O);

  // Read from a double, the value rounds to the nearest single; beyond the range, as IEEE rounds.
  struct TLu {
    double Lu;
    float Attendu;
  };
  const float Inf = std::numeric_limits<float>::infinity();
  const std::vector<TLu> Lus{
      {0.1, 0.1f},
      {1.0 + 1e-12, 1.0f},
      {3.4028235e38, FLT_MAX},  // above FLT_MAX, below half a unit more
      {0x1.ffffffp+127, Inf},   // the tie rounds to even, out of range
      {-1e300, -Inf},
      {Infini, Inf},
  };
  for (const TLu& L : Lus) {
    auto F = Lecteur(TFlux().D(L.Lu).O);
    EXPECT_EQ(TMethodesSingle::Lire(F.get(), nullptr), L.Attendu) << L.Lu;
  }
  auto F = Lecteur(TFlux().D(NaN).O);
  EXPECT_TRUE(std::isnan(TMethodesSingle::Lire(F.get(), nullptr)));
}

TEST(ArrayOfReels, TexteDesElements) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesReal::Tracer(2.5, false, Traceur.get()), "Real\r\n  Valeur = 2,5\r\n");
  EXPECT_EQ(TMethodesDouble::Tracer(1.0 / 3.0, false, Traceur.get()), "Double\r\n  Valeur = 0,333333333333333\r\n");
  // The single is widened first: its 15 digits show the widening.
  EXPECT_EQ(TMethodesSingle::Tracer(0.1f, false, Traceur.get()), "Single\r\n  Valeur = 0,100000001490116\r\n");
  EXPECT_EQ(TMethodesDouble::Tracer(1e20, false, Traceur.get()), "Double\r\n  Valeur = 1E20\r\n");
}

TEST(ArrayOfReels, ViderUnTableauFixe) {
  TPtr<TFixedArrayOfDouble> T(Create<TFixedArrayOfDouble>(4, false, false));
  for (int32_t i = 0; i < 4; ++i) T->SetElement(i, i + 0.5);
  T->Vider();
  EXPECT_EQ(T->GetNombreTotalElements(), 4);
  EXPECT_EQ(T->GetNombreElements(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(T->GetElement(i), 0.0);
    EXPECT_FALSE(std::signbit(T->GetElement(i)));
  }
}

}  // namespace essai_conteneurs
}  // namespace kz
