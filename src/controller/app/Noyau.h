#pragma once
// The single-instance rule: one controller per machine. The first instance takes a machine-wide named
// lock (platform/os/VerrouNomme.h) and keeps it while the process runs; the system drops it when the
// process ends, however it ends.
//
// Main thread only.
#include <string>

namespace kz {

// True when another instance runs: the lock NomSemaphore (or, when empty, the program file's name
// without extension) is held by another process, or by someone whose lock file this process may not
// open (another user's instance, the service). Otherwise the lock is taken and kept, and the answer is
// False; a lock that cannot be tried at all (no lock folder) answers False too, so that a broken lock
// folder never keeps the controller from starting. A second call in the same process, while this
// process holds the lock, answers True, as for another instance.
//
// NomClasseFenetre named the running instance's window, which the original brought to the front; a
// program with no window of its own has nothing to bring forward, so it is not used.
bool VerifierInstanceUnique(const std::string& NomSemaphore, const std::string& NomClasseFenetre);

// Where the other instance is to be found, for the message that follows "Deuxième Contrôleur !": the
// lock file's path and, when the system's lock table names it, the process holding it ("Verrou
// /run/lock/Contrôleur KZ.lock tenu par le processus 1234 (controleur)."). The lock folder is moved
// with KZ_VERROUS (VerrouNomme.h).
std::string DescriptionAutreInstance(const std::string& NomSemaphore);

// Releases the lock taken by VerifierInstanceUnique (the module's finalisation, and tests).
void LibererInstanceUnique();

// The module's initialisation: clears the lock variable.
void InitialiserModuleNoyau();

}  // namespace kz
