#pragma once
// The server component the administration screens act on (sending a message to a user, stopping and
// restarting the server around the import of an older directory): the main window's, which sets it
// when it makes its server and clears it before freeing it. Null when there is none (headless, tests
// that build a screen alone).
//
// Main thread only.
#include "network/server/VclServeur.h"

namespace kz {

TVmServeur* ServeurEcrans();
void DefinirServeurEcrans(TVmServeur* Serveur);

}  // namespace kz
