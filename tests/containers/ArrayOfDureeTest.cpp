// The duration arrays: the tolerance of durations, the counted reference of the stored record, the
// element text and the 8 bytes of the duration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "FluxEssai.h"
#include "containers/ArrayOfDuree.h"
#include "framework/Traces.h"

namespace kz {
namespace essai_conteneurs {

namespace {
TypeDureeStockee Duree(double Jours) {
  TypeDureeStockee D;
  DureeStockeeDepuisDuree(Jours, D);
  return D;
}

// A counted interface that only counts.
class TCompteur : public IInterface {
 public:
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++Compte; }
  int32_t _Release() override { return --Compte; }

  int32_t Compte = 0;
};
}  // namespace

TEST(ArrayOfDuree, DoublonsDansLaTolerance) {
  TPtr<TArrayOfDuree> T(Create<TArrayOfDuree>(32, true, false, false));
  T->SetAvecDoublons(false);
  EXPECT_EQ(T->Ajouter(Duree(1.0)), 0);
  EXPECT_EQ(T->Ajouter(Duree(1.0 + 1e-13)), -1);
  EXPECT_EQ(T->Ajouter(Duree(1.0 + 1e-11)), 1);

  // A NaN equals every duration: refused while anything is held, and then refusing everything.
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(T->Ajouter(Duree(NaN)), -1);
  TPtr<TArrayOfDuree> N(Create<TArrayOfDuree>(32, true, false, false));
  N->SetAvecDoublons(false);
  EXPECT_EQ(N->Ajouter(Duree(NaN)), 0);
  EXPECT_EQ(N->Ajouter(Duree(5.0)), -1);
  EXPECT_EQ(N->Ajouter(Duree(-1e300)), -1);
}

TEST(ArrayOfDuree, LaReferenceEstCompteeDansLesIndices) {
  TCompteur Compteur;
  {
    TypeDureeStockee D;
    Compteur._AddRef();  // the count handed to the record
    D.Reference = &Compteur;
    D.Duree = 2.0;
    TPtr<TArrayOfDuree> T(Create<TArrayOfDuree>(4, false, false, false));
    T->SetElementIndice(D, 1);
    EXPECT_EQ(Compteur.Compte, 2);
    EXPECT_EQ(T->GetElementIndice(1).Reference, &Compteur);
    EXPECT_EQ(Compteur.Compte, 2);

    // Written and read back, the duration comes without its reference.
    const TOctets Octets = Ecrit([&](IFormatter* F) { T->Serialiser(F, nullptr); });
    auto F = Lecteur(Octets);
    TPtr<TArrayOfDuree> Relu(new TArrayOfDuree());
    Relu->Deserialiser(F.get(), nullptr);
    EXPECT_EQ(Relu->GetElementIndice(1).Duree, 2.0);
    EXPECT_EQ(Relu->GetElementIndice(1).Reference, nullptr);

    // Shifting moves the record; emptying the slot releases the reference and leaves a zero duration.
    T->Inserer(Duree(1.0), 0, true);
    EXPECT_EQ(T->GetElementIndice(2).Reference, &Compteur);
    EXPECT_EQ(Compteur.Compte, 2);
    T->Effacer(2, true);
    EXPECT_EQ(Compteur.Compte, 1);
    EXPECT_EQ(T->GetElementIndice(2).Duree, 0.0);
    EXPECT_EQ(T->GetElementIndice(2).Reference, nullptr);

    // An array destroyed releases what it holds.
    T->SetElementIndice(D, 3);
    EXPECT_EQ(Compteur.Compte, 2);
    T.reset();
    EXPECT_EQ(Compteur.Compte, 1);
  }
  EXPECT_EQ(Compteur.Compte, 0);
}

TEST(ArrayOfDuree, TexteDesElements) {
  struct TCas {
    double Jours;
    const char* Texte;
  };
  const std::vector<TCas> Cas{
      {1.5, "1.5 soit 1 jour 12 heures"},
      {0.25, "0.25 soit 6 heures"},
      {0, "0"},
      {-2, "-2 soit-  2 jours"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "+ infini"},
  };
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  for (const TCas& C : Cas) {
    EXPECT_EQ(TMethodesTypeDureeStockee::ElementEnChaine(Duree(C.Jours)), C.Texte);
    EXPECT_EQ(TMethodesTypeDureeStockee::Tracer(Duree(C.Jours), false, Traceur.get()),
              std::string("TypeDureeStockee\r\n  Valeur = ") + C.Texte + "\r\n");
  }
}

TEST(ArrayOfDuree, UnNaNSEcritEtSeRelit) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const TOctets Octets = Ecrit([&](IFormatter* F) { TMethodesTypeDureeStockee::Ecrire(Duree(NaN), F, nullptr); });
  EXPECT_EQ(Octets, TFlux().D(NaN).O);
  auto F = Lecteur(Octets);
  EXPECT_TRUE(std::isnan(TMethodesTypeDureeStockee::Lire(F.get(), nullptr).Duree));
}

}  // namespace essai_conteneurs
}  // namespace kz
