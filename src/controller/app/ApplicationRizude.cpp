#include "controller/app/ApplicationRizude.h"

#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TApplicationRizude)

void TApplicationRizude::Initialiser() { TApplicationDBVelmora::Initialiser(); }

void TApplicationRizude::Finaliser() {
  std::vector<TObject*> Bases;
  Bases.swap(FNetBases);
  for (TObject* Base : Bases) kz::Free(Base);
  TApplicationDBVelmora::Finaliser();
}

TObject* TApplicationRizude::CreerNetBase() { AbstractError("TApplicationRizude.CreerNetBase"); }

TObject* TApplicationRizude::NetBase(int32_t Numero) {
  if (Numero < 0) throw ERangeError("TApplicationRizude.NetBase : numéro hors limites");
  const auto Indice = static_cast<std::size_t>(Numero);
  if (FNetBases.size() <= Indice) FNetBases.resize(Indice + 1, nullptr);
  if (!FNetBases[Indice]) {
    TObject* Base = CreerNetBase();
    // CreerNetBase may itself have asked for other bases: the list may have moved.
    if (FNetBases.size() <= Indice) FNetBases.resize(Indice + 1, nullptr);
    FNetBases[Indice] = Base;
  }
  return FNetBases[Indice];
}

TObject* NetBaseApplicationCourante(int32_t Numero) { return ApplicationCouranteDe<TApplicationRizude>()->NetBase(Numero); }

}  // namespace kz
