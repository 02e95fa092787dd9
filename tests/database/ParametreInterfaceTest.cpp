// The interface parameter ("INTERFACE"): one counted reference, released with the parameter; the
// interface never travels, so a parameter written and read back holds null.
#include <gtest/gtest.h>

#include <string>

#include "database/ParametreInterface.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/OctetsFlux.h"
#include "framework/ParametreInteger.h"
#include "framework/Traces.h"

namespace kz {
namespace {

using essai::TOctetsAttendus;

// An interface that counts its references, as the system's own objects do not.
class TCompteur : public IInterface {
 public:
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++References; }
  int32_t _Release() override { return --References; }
  ~TCompteur() override = default;
  int32_t References = 0;
};

TEST(ParametreInterface, WrittenAndReadBackItHoldsNull) {
  TCompteur Interface;
  TPtr<TParametreInterface> P(Create<TParametreInterface>("Cible", false));
  P->SetValeur(&Interface);
  ASSERT_EQ(P->GetValeur().Get(), &Interface);
  // The parameter's own data only: name, reserve, collector flag; nothing of the interface.
  const std::string Octets = essai::EcrireObjet(P.get());
  EXPECT_EQ(Octets, TOctetsAttendus().Objet("TParametreInterface").Chaine("Cible").Entier(0).Octet(0).Texte());

  TPtr<TObject> Lu(essai::LireObjet(Octets));
  auto* Relu = dynamic_cast<TParametreInterface*>(Lu.get());
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->Nom(), "Cible");
  EXPECT_EQ(Relu->GetValeur().Get(), nullptr);
  // Read into a parameter that held an interface: the value becomes null and the reference goes.
  TCompteur Autre;
  Relu->SetValeur(&Autre);
  EXPECT_EQ(Autre.References, 1);
  Relu->Deserialiser(essai::Lecteur(TOctetsAttendus().Chaine("Cible").Entier(0).Octet(0)).get(), nullptr);
  EXPECT_EQ(Relu->GetValeur().Get(), nullptr);
  EXPECT_EQ(Autre.References, 0);
  EXPECT_EQ(Interface.References, 1) << "the written parameter still holds its own";
}

TEST(ParametreInterface, HoldsOneCountedReferenceReleasedWithIt) {
  TCompteur Interface;
  {
    TPtr<TParametreInterface> P(Create<TParametreInterface>("I", false));
    P->SetValeur(&Interface);
    EXPECT_EQ(Interface.References, 1);
    {
      TPtr<TParametreInterface> Copie(Create<TParametreInterface>("J", false));
      Copie->Assign(P.get());
      EXPECT_EQ(Copie->Nom(), "I");
      EXPECT_EQ(Copie->GetValeur().Get(), &Interface);
      EXPECT_EQ(Interface.References, 2);
    }
    EXPECT_EQ(Interface.References, 1);
    // A parameter of another type: the name is copied, then the assignment is refused.
    TPtr<TParametreInteger> Entier(Create<TParametreInteger>("N", false));
    EXPECT_THROW(P->Assign(Entier.get()), EInvalidCast);
    EXPECT_EQ(P->GetValeur().Get(), &Interface);
    P->SetValeur(nullptr);
    EXPECT_EQ(Interface.References, 0);
    P->SetValeur(&Interface);
  }
  EXPECT_EQ(Interface.References, 0);
}

TEST(ParametreInterface, TracesAnEmptyBlockAndIsRegisteredByTypeName) {
  TCompteur Interface;
  TPtr<TParametreInterface> P(Create<TParametreInterface>("I", false));
  P->SetValeur(&Interface);
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(P->Tracer(false, Traceur.get()), "TParametreInterface\r\n  Interface\r\n");
  EXPECT_EQ(TrouverClasseParametre("INTERFACE"), &TParametreInterface::StaticClass());
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TParametreInterface"), &TParametreInterface::StaticClass());
}

}  // namespace
}  // namespace kz
