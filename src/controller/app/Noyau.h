#pragma once
// The single-instance rule: one controller per machine. The first instance takes a machine-wide named
// lock (platform/os/VerrouNomme.h) and keeps it while the process runs; the system drops it when the
// process ends, however it ends.
//
// Main thread only.
#include <cstdint>
#include <string>

namespace kz {

// True when another instance runs: the lock NomSemaphore (or, when empty, the program file's name
// without extension) is held by another process, or by someone whose lock file this process may not
// open (another user's instance, the service). Otherwise the lock is taken and kept, and the answer is
// False. A lock that cannot be tried at all (the lock folder missing, not a folder, not writable)
// raises Exception naming the lock file, its folder and the system's reason: without the lock
// nothing would keep a second controller from running, so the start stops there. A second call in
// the same process, while this process holds the lock, answers True, as for another instance.
//
// With a window class and the user interface, the instance that takes the lock listens for a second
// start of the same user (platform/net/AppelInstance.h, NomAppelInstance), and a second start asks the
// running instance to bring its window of class NomClasseFenetre forward (restored when minimised)
// before answering True. An instance without user interface (the service) neither listens nor asks.
bool VerifierInstanceUnique(const std::string& NomSemaphore, const std::string& NomClasseFenetre);

// The name of the running instance's socket: the lock's file name (NomFichierVerrou) without ".lock",
// then, when the lock file exists, "-<device>-<inode>" of that file (two lock folders are two
// instances), then ".instance".
std::string NomAppelInstance(const std::string& NomSemaphore);
// How long a second start waits for the running instance's answer.
inline constexpr int32_t DelaiAppelInstance = 2000;

// Where the other instance is to be found, for the message that follows "Deuxième Contrôleur !": the
// lock file's path and, when the system's lock table names it, the process holding it ("Verrou
// /run/lock/Contrôleur KZ.lock tenu par le processus 1234 (controleur)."). The lock folder is moved
// with KZ_VERROUS (VerrouNomme.h).
std::string DescriptionAutreInstance(const std::string& NomSemaphore);

// Stops listening for a second start; the lock stays held. Before the event loop goes.
void ArreterAppelInstance();
// Releases the lock taken by VerifierInstanceUnique (the module's finalisation, and tests), and stops
// listening.
void LibererInstanceUnique();

// The module's initialisation: clears the lock variable.
void InitialiserModuleNoyau();

}  // namespace kz
