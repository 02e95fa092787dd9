#pragma once
// The array of interface references: a tree node's children and the tree's query results, the values
// of interface columns, the objects to notify when the language changes. Contiguous shape only.
//
// Slots hold counted references (TInterfaceCompte): a slot that receives a reference counts it, a slot
// that is emptied or overwritten releases it; the system's own objects count nothing. Order and
// equality are those of the reference values as unsigned numbers; criterion and datum are not used.
// Nothing of an element is written: read back, every filled slot holds null.
#include <cstdint>
#include <string>
#include <utility>

#include "framework/TemplateArrayFormes.h"

namespace kz {

// A counted interface reference, as a Delphi interface variable holds one: taking the reference adds
// one to its count (_AddRef), dropping or replacing it releases one (_Release).
class TInterfaceCompte {
 public:
  TInterfaceCompte() = default;
  TInterfaceCompte(IInterface* Interface) : FInterface(Interface) {  // NOLINT: as a Delphi assignment
    if (FInterface) FInterface->_AddRef();
  }
  TInterfaceCompte(const TInterfaceCompte& Autre) : TInterfaceCompte(Autre.FInterface) {}
  TInterfaceCompte(TInterfaceCompte&& Autre) noexcept : FInterface(std::exchange(Autre.FInterface, nullptr)) {}
  TInterfaceCompte& operator=(TInterfaceCompte Autre) noexcept {
    std::swap(FInterface, Autre.FInterface);
    return *this;
  }
  ~TInterfaceCompte() {
    if (FInterface) FInterface->_Release();
  }

  IInterface* Get() const { return FInterface; }
  operator IInterface*() const { return FInterface; }  // NOLINT: read as the reference it holds

 private:
  IInterface* FInterface = nullptr;
};

class TArrayOfIInterface;

struct TMethodesIInterface {
  using TElement = TInterfaceCompte;

  static TInterfaceCompte Vide() { return TInterfaceCompte(); }
  // The same reference, counted once more.
  static void Copier(const TInterfaceCompte& Valeur, TInterfaceCompte& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(const TInterfaceCompte& Valeur1, const TInterfaceCompte& Valeur2, uintptr_t Critere,
                         int32_t Donnee) {
    (void)Critere;
    (void)Donnee;
    const auto A = reinterpret_cast<uintptr_t>(Valeur1.Get()), B = reinterpret_cast<uintptr_t>(Valeur2.Get());
    return A < B ? -1 : A > B ? 1 : 0;
  }
  // Block "Element" labelled "IInterface" with nothing inside.
  static std::string Tracer(const TInterfaceCompte& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const TInterfaceCompte& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Valeur;
    (void)Formatter;
    (void)Format;
  }
  static TInterfaceCompte Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Formatter;
    (void)Format;
    return TInterfaceCompte();
  }
  static TArrayOfIInterface* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                          bool AvecRamasseMiettes);
};

// Not registered by name: it cannot be re-created from a stream by its class name.
class TArrayOfIInterface : public TArrayClass<TMethodesIInterface> {
  KZ_CLASSE(TArrayOfIInterface, TArrayClass<TMethodesIInterface>)
 public:
  TArrayOfIInterface() = default;
  TArrayOfIInterface(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

}  // namespace kz
