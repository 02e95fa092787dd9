#pragma once
// TServiceControlManager: registering the program as a system service that starts with the computer,
// unregistering it, and removing the services of the maker's family, as class operations over
// systemd (platform/os/Systemctl.h, UniteSystemd.h).
//
// A service is a unit "<NomService>.service" written into the unit folder (/etc/systemd/system) and
// enabled for multi-user.target; its text is DescriptionUniteService's, the same text the build
// installs with the program (`cmake --install`, tools/unite). Deleting disables the unit, removes the
// file registration wrote and reloads systemd: a unit still running then stays running, known to
// systemd only by its state, as a service flagged for deletion did. Nothing waits or sleeps: every
// systemctl call returns once systemd has done its part.
//
// States, as the service manager's numbers: 0 unknown (no such unit, or systemd could not be asked),
// 1 stopped, 2 start pending, 3 stop pending, 4 running, 5 continue pending (reloading, thawing),
// 6 pause pending (freezing), 7 paused (frozen); EtatServiceDepuis maps systemd's states.
//
// The family: every service whose description (its display name) begins with "Velmora -". The
// family's own units, which "remove all" removes after a confirmation, are the family services whose
// file lies in the unit folder, where registration writes; a unit that a package installed elsewhere
// is disabled by SupprimerService, never removed from the package's files.
//
// Failures: each operation records why it failed (DernierEchec), so that a caller tells "you may not"
// (not root) apart from "try again later". Where systemd is not there (not booted with it),
// ServicesDisponibles is false and every operation answers False or 0.
//
// The system the operations talk to is the running systemd through the system's command runner,
// unless DefinirSystemeServices names another runner or an offline root (tests, image preparation).
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/LanceurCommandes.h"
#include "platform/os/Systemctl.h"
#include "platform/os/UniteSystemd.h"
#include "platform/rtl/System.h"

namespace kz {

class TServiceNTVelmora;

// Why the last operation failed.
enum TypeEchecServices : uint8_t {
  ES_Aucun,          // it did not
  ES_Indisponible,   // no systemd, or systemd failed: try again later
  ES_Droits,         // this process may not write units or run systemctl (not root)
  ES_ModeService,    // the program runs as a service: it does not register itself
  ES_ServiceAbsent,  // no such service
};

// The display names of the family begin with this text.
extern const char* const PrefixeFamilleServices;  // "Velmora -"

// The registered display name: "Velmora - " followed by the service host's display name, the prefix
// written once when that name already begins with it.
std::string NomAfficheServiceEnregistre(const std::string& NomAffiche);

// The unit of a service host: its name, the registered display name as description, the command line
// Programme, the words of Parametres and "-svc", and the settings of the controller's service: a
// dynamic system user, the state folder /var/lib/kalzane (the data folder and the machine settings
// root), the user settings root below it, and the sandbox that still lets it serve the LAN.
TDescriptionUnite DescriptionUniteService(const TServiceNTVelmora& Service, const std::string& Programme);

// The service manager's state number of a unit (see above).
int32_t EtatServiceDepuis(const TEtatUnite& Etat);

// A snapshot of the service units systemd knows, in its order, with their states.
class TListeServices : public TObject {
  KZ_CLASSE(TListeServices, TObject)
 public:
  TListeServices() = default;
  // Takes the snapshot; False, with an empty list, when systemd could not be asked
  // (TServiceControlManager::DernierEchec says why).
  bool Charger();
  int32_t Nombre() const { return static_cast<int32_t>(FServices.size()); }
  // The entry Numero (1-based); null for 0 or beyond the count.
  const TEtatUnite* Service(int32_t Numero) const;

 private:
  std::vector<TEtatUnite> FServices;
};

// The older controller service's name.
inline constexpr const char* NomServiceAncienControleur = "ServiceCRTLKZ";

class TServiceControlManager : public TObject {
  KZ_CLASSE(TServiceControlManager, TObject)
 public:
  // Whether systemd can be asked.
  static bool ServicesDisponibles();
  // Writes and enables the unit of Service (the running program's path); False in service mode.
  // A unit left by an enable that failed is removed again.
  static bool CreerService(TServiceNTVelmora* Service);
  static bool SupprimerServiceApplication(TServiceNTVelmora* Service);
  // Disables the unit, removes its file from the unit folder, reloads; True when the unit was known
  // and neither step failed.
  static bool SupprimerService(const std::string& Nom);
  static int32_t EtatService(const std::string& Nom);
  static int32_t EtatServiceApplication(TServiceNTVelmora* Service);
  static bool ServiceExiste(const std::string& Nom) { return EtatService(Nom) != 0; }
  // Asks systemd to stop the unit and returns at once; True when systemd accepted.
  static bool ArreterService(const std::string& Nom);
  // The unit of an older controller service (NomServiceAncienControleur) left by a former
  // installation: stopped when it runs, then removed. Silent: without systemd, without the rights or
  // without such a unit, nothing happens.
  static void SupprimerServiceAncien();

  // The family's services, in systemd's order: display name beginning with "Velmora -", holding
  // Filtre when it is not empty, and, when CheminProgramme is not empty, running that program (the
  // first word of the command line equal to it). Noms get the service names (without ".service"),
  // NomsAffiches the display names. True when one was found.
  static bool ListerServicesFamille(std::vector<std::string>& Noms, std::vector<std::string>& NomsAffiches,
                                    const std::string& CheminProgramme, const std::string& Filtre);
  static bool ServicesFamilleExistent(const std::string& Filtre, const std::string& CheminProgramme = {});
  // The family's own units holding Filtre (see above), listed in a confirmation box; on Yes each is
  // deleted and the report of their states after it is shown through the application's
  // AfficherInformation. Nothing happens when there is none or when the user says No.
  static void SupprimerServicesFamille(const std::string& Filtre);

  // The pieces of SupprimerServicesFamille, for a caller that runs the deletions behind a wait screen:
  // the own units and their display names; the confirmation (True on Yes); the deletions and their
  // report, one line per unit ("a été supprimé", or the state it is still in), joined with CR LF.
  static bool ListerServicesPropresFamille(const std::string& Filtre, std::vector<std::string>& Noms,
                                           std::vector<std::string>& NomsAffiches);
  static bool ConfirmerSuppressionServices(const std::vector<std::string>& NomsAffiches);
  static std::string SupprimerServices(const std::vector<std::string>& Noms,
                                       const std::vector<std::string>& NomsAffiches);

  static TypeEchecServices DernierEchec();
  // The message for a failed registration or deletion: the rights message for ES_Droits, else
  // "Veuillez renouveler l'opération plus tard.". Application is the program's name for the messages.
  static std::string MessageEchec(TypeEchecServices Echec, const std::string& Application);
};

// Where the service operations go: Lanceur (null for the system's runner; the caller keeps it alive
// while installed) and Racine (empty for the running systemd, else an offline system root).
// EnMarche, with a Lanceur of one's own and no Racine: that runner stands for a running systemd (a
// stand-in service manager in tests).
struct TSystemeServices {
  ILanceurCommandes* Lanceur = nullptr;
  std::string Racine;
  bool EnMarche = false;
};
// Installs a system; with no argument, back to the running systemd. Answers the one it replaces.
TSystemeServices DefinirSystemeServices(TSystemeServices Systeme = {});

}  // namespace kz
