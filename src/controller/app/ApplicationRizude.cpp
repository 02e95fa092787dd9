/*
 * Keeps the network bases in a list indexed by number and filled on demand, and lends it to the
 * network database through a small adapter. A request made there passes through the adapter to the
 * virtual NetBase, then to CreerNetBase when the entry is null. The adapter is registered between
 * the first Initialiser and the matching last Finaliser.
 */
#include "controller/app/ApplicationRizude.h"

#include "network/netbase/ApplicationNetBases.h"
#include "network/netbase/NetBase.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

// The application as the network database sees it.
class TApplicationRizude::TCrochetNetBases : public IApplicationNetBases {
 public:
  explicit TCrochetNetBases(TApplicationRizude& Application) : FApplication(Application) {}
  TNetBase* NetBase(int32_t Numero) override {
    TObject* Base = FApplication.NetBase(Numero);
    auto* Resultat = dynamic_cast<TNetBase*>(Base);
    // A null base passes through as null; only an existing object of another class raises.
    if (Base && !Resultat) throw EInvalidCast("Invalid class typecast");
    return Resultat;
  }

 private:
  TApplicationRizude& FApplication;
};

KZ_IMPLEMENTER_CLASSE(TApplicationRizude)

TApplicationRizude::TApplicationRizude() : FCrochet(std::make_unique<TCrochetNetBases>(*this)) {}

TApplicationRizude::~TApplicationRizude() {
  // The registered pointer must not outlive FCrochet, even when Finaliser did not run.
  if (ApplicationNetBases() == FCrochet.get()) DefinirApplicationNetBases(nullptr);
}

void TApplicationRizude::Initialiser() {
  TApplicationDBVelmora::Initialiser();
  if (NombreInitialisations() == 1) DefinirApplicationNetBases(FCrochet.get());
}

void TApplicationRizude::Finaliser() {
  // Tested before the base level lowers the count: 1 here means the last Finaliser.
  if (NombreInitialisations() == 1 && ApplicationNetBases() == FCrochet.get()) DefinirApplicationNetBases(nullptr);
  std::vector<TObject*> Bases;
  // The list is already empty while the bases are being freed.
  Bases.swap(FNetBases);
  for (TObject* Base : Bases) kz::Free(Base);
  TApplicationDBVelmora::Finaliser();
}

TObject* TApplicationRizude::CreerNetBase() { AbstractError("TApplicationRizude.CreerNetBase"); }

TObject* TApplicationRizude::NetBase(int32_t Numero) {
  if (Numero < 0) throw ERangeError("TApplicationRizude.NetBase : numéro hors limites");
  const auto Indice = static_cast<std::size_t>(Numero);
  // Number 3 on an empty list gives four entries, of which only the last is then made.
  if (FNetBases.size() <= Indice) FNetBases.resize(Indice + 1, nullptr);
  if (!FNetBases[Indice]) {
    TObject* Base = CreerNetBase();
    // CreerNetBase may itself have asked for other bases: the list may have moved.
    if (FNetBases.size() <= Indice) FNetBases.resize(Indice + 1, nullptr);
    FNetBases[Indice] = Base;
  }
  return FNetBases[Indice];
}

TObject* NetBaseApplicationCourante(int32_t Numero) {
  return ApplicationCouranteDe<TApplicationRizude>()->NetBase(Numero);
}

}  // namespace kz
