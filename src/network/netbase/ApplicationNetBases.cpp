/*
 * Keeps the installed application and the installed wait in two function-local statics, built on
 * first use, and forwards the network database's calls to them. With nothing installed, a base
 * lookup answers null and a wait becomes a bounded run of immediate attempts.
 */
#include "network/netbase/ApplicationNetBases.h"

namespace kz {

namespace {

IApplicationNetBases*& Application() {
  static IApplicationNetBases* Instance = nullptr;
  return Instance;
}

TAttenteOuvertureBase& Attente() {
  static TAttenteOuvertureBase Instance;
  return Instance;
}

bool AttenteSimple(const std::function<bool()>& Tentative) {
  for (int32_t i = 0; i < NombreTentativesOuvertureBase; ++i)
    if (Tentative()) return true;
  return false;
}

}  // namespace

IApplicationNetBases* DefinirApplicationNetBases(IApplicationNetBases* Nouvelle) {
  IApplicationNetBases* Ancienne = Application();
  Application() = Nouvelle;
  return Ancienne;
}

IApplicationNetBases* ApplicationNetBases() { return Application(); }

TNetBase* NetBaseApplication(int32_t Numero) { return Application() ? Application()->NetBase(Numero) : nullptr; }

TAttenteOuvertureBase DefinirAttenteOuvertureBase(TAttenteOuvertureBase Nouvelle) {
  // The move leaves the slot with an unspecified value, so the assignment that follows must come
  // before any other use of it.
  TAttenteOuvertureBase Ancienne = std::move(Attente());
  Attente() = std::move(Nouvelle);
  return Ancienne;
}

bool AttendreOuvertureBase(const std::string& Texte, const std::function<bool()>& Tentative) {
  if (Attente()) return Attente()(Texte, Tentative);
  return AttenteSimple(Tentative);
}

}  // namespace kz
