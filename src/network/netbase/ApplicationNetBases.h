#pragma once
// The network database's two upward calls to the application layer, installed by that layer at
// start-up: the application's network bases (the current database application), and the wait shown
// while a base's control file held elsewhere is opened again. Nothing here knows the application's
// classes.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace kz {

class TNetBase;

// What the network database asks of the current database application.
class IApplicationNetBases {
 public:
  virtual ~IApplicationNetBases() = default;
  // The application's network base of that rank, made by the application's factory when missing.
  // The application keeps it. May raise (the controller's factory is abstract).
  virtual TNetBase* NetBase(int32_t Numero) = 0;
};

// The application; null uninstalls it. Not owned. Answers the one it replaces.
IApplicationNetBases* DefinirApplicationNetBases(IApplicationNetBases* Application);
IApplicationNetBases* ApplicationNetBases();

// The application's network base of that rank; null without an installed application.
TNetBase* NetBaseApplication(int32_t Numero);

// The wait while a control file that another program holds is opened again: Texte is shown while
// Tentative is called until it answers True (opened) or the wait gives up; answers whether it opened.
// The user-interface layer installs one that shows its wait screen and keeps the event loop turning
// between attempts; it must give up after a bounded time.
using TAttenteOuvertureBase = std::function<bool(const std::string& Texte, const std::function<bool()>& Tentative)>;
// The attempts of the plain wait (no screen, no pause beyond each opening's own short retries).
constexpr int32_t NombreTentativesOuvertureBase = 20;
// The installed wait; an empty function puts the plain one back. Answers the one it replaces.
TAttenteOuvertureBase DefinirAttenteOuvertureBase(TAttenteOuvertureBase Attente);
bool AttendreOuvertureBase(const std::string& Texte, const std::function<bool()>& Tentative);

}  // namespace kz
