/*
 * Registers, queries, stops and removes systemd service units, and lists or deletes those whose
 * description starts with the family prefix. An operation that reaches systemd builds a
 * short-lived TAcces, which takes the runner and root configured at that moment, checks that
 * systemd is available, then runs its steps. Failures are kept in one static reason shared by the
 * whole module, so a caller must read it before starting another operation. The family functions
 * filter a TListeServices snapshot into two parallel lists, service names and display names, which
 * the confirmation and the deletions then use index by index.
 */
#include "controller/app/ServiceControlManager.h"

#include <memory>
#include <utility>

#include "controller/app/ApplicationVelmora.h"
#include "controller/app/ServiceNTVelmora.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Ressources.h"
#include "platform/os/ServiceMessages.h"
#include "platform/os/Systemctl.h"
#include "platform/rtl/Format.h"

namespace kz {

const char* const PrefixeFamilleServices = "Velmora -";

namespace {

constexpr std::string_view Suffixe = ".service";

// A function-local static is built on first use, so no initialisation order between modules
// matters. The reference lets DefinirSystemeServices replace the value, which the next TAcces
// built will see.
TSystemeServices& SystemeServices() {
  static TSystemeServices Systeme;
  return Systeme;
}

TypeEchecServices& Echec() {
  static TypeEchecServices Valeur = ES_Aucun;
  return Valeur;
}

// The systemctl of the configured system, over the configured runner or the system's own.
class TAcces {
 public:
  TAcces()
      : FPropre(SystemeServices().Lanceur ? nullptr : CreerLanceurCommandesSysteme()),
        FSystemctl(SystemeServices().Lanceur ? *SystemeServices().Lanceur : *FPropre, SystemeServices().Racine,
                   SystemeServices().Lanceur && SystemeServices().EnMarche) {}
  TSystemctl* operator->() { return &FSystemctl; }
  TSystemctl& operator*() { return FSystemctl; }

 private:
  // Must stay declared before FSystemctl: members are built in declaration order and FSystemctl is
  // given *FPropre. It stays null when a runner is configured, since that one belongs to the
  // caller.
  std::unique_ptr<ILanceurCommandes> FPropre;
  TSystemctl FSystemctl;
};

// The constant false lets a caller record the reason and fail in one return statement; functions
// answering a number add ", 0" after the call.
bool Echouer(TypeEchecServices Raison) {
  Echec() = Raison;
  return false;
}

// Reads the last failure held by this very TSystemctl, so call it before running another command
// on the same object.
TypeEchecServices EchecDe(const TSystemctl& Systemctl) {
  return Systemctl.DernierEchec() == ESD_Droits ? ES_Droits : ES_Indisponible;
}

// Any nonzero error code from the file operation counts as missing rights; ES_Indisponible is left
// for a failure that gave no code.
TypeEchecServices EchecFichier(int Erreur) { return Erreur != 0 ? ES_Droits : ES_Indisponible; }

std::string NomUnite(const std::string& Nom) { return Nom + std::string(Suffixe); }

// A Texte shorter than Debut simply compares unequal; position 0 is valid even for an empty
// string, so nothing is thrown.
bool CommencePar(const std::string& Texte, std::string_view Debut) {
  return Texte.compare(0, Debut.size(), Debut) == 0;
}

// "abc.service" gives "abc"; a bare ".service" comes back unchanged because the size test is
// strict, so the result is not emptied.
std::string SansSuffixe(const std::string& Unite) {
  return Unite.size() > Suffixe.size() && Unite.ends_with(Suffixe) ? Unite.substr(0, Unite.size() - Suffixe.size())
                                                                   : Unite;
}

// Takes the number EtatService gives after the deletion. A unit disabled while still running
// answers 4 and is reported as started; 0 falls to the default text.
const TResStringRec& TexteEtatApresSuppression(int32_t Etat) {
  switch (Etat) {
    case 1:
      return ServiceControlManager_RS_NTServiceEstArrete;
    case 2:
      return ServiceControlManager_RS_NTServiceDemarre;
    case 3:
      return ServiceControlManager_RS_NTServiceSArrete;
    case 4:
      return ServiceControlManager_RS_NTServiceEstDemarre;
    case 5:
      return ServiceControlManager_RS_NTServiceReDemarre;
    case 6:
      return ServiceControlManager_RS_NTServiceVaEtreSuspendu;
    case 7:
      return ServiceControlManager_RS_NTServiceEstSuspendu;
    default:
      return ServiceControlManager_RS_NTServiceEstSupprime;
  }
}

}  // namespace

TSystemeServices DefinirSystemeServices(TSystemeServices Systeme) {
  // The former system is handed back so that a caller can install its own for a while and restore
  // the old one afterwards.
  return std::exchange(SystemeServices(), std::move(Systeme));
}

std::string NomAfficheServiceEnregistre(const std::string& NomAffiche) {
  // The test includes the space after the dash: "Velmora - X" is kept and "X" becomes "Velmora -
  // X", but "Velmora -X" gets the prefix in front again.
  const std::string Prefixe = std::string(PrefixeFamilleServices) + " ";
  return CommencePar(NomAffiche, Prefixe) ? NomAffiche : Prefixe + NomAffiche;
}

TDescriptionUnite DescriptionUniteService(const TServiceNTVelmora& Service, const std::string& Programme) {
  TDescriptionUnite Unite;
  Unite.Nom = Service.NomService();
  Unite.Description = NomAfficheServiceEnregistre(Service.NomAffiche());
  Unite.LigneCommande.push_back(Programme);
  const std::string& Parametres = Service.Parametres();
  // Splits on spaces only; quotes have no special meaning. For "-a  -b", Fin is 2 and yields "-a",
  // then Debut and Fin are both 3 and the empty word is skipped, then Debut 4 with Fin 6 yields
  // "-b". Debut becomes 7, past the size, and the loop ends.
  for (std::size_t Debut = 0; Debut < Parametres.size();) {
    const std::size_t Fin = std::min(Parametres.find(' ', Debut), Parametres.size());
    if (Fin > Debut) Unite.LigneCommande.push_back(Parametres.substr(Debut, Fin - Debut));
    Debut = Fin + 1;
  }
  // This switch is what puts the started process in service mode; without it SignalerDemarrage
  // returns early and systemd never receives the ready notification.
  Unite.LigneCommande.push_back("-svc");
  // It serves the LAN once the network is up, and stops before it goes down.
  Unite.DirectivesUnite = {{"After", "network.target"}};
  // A system user of its own, made by systemd at each start, owning the state folder: the data folder
  // and the machine settings root (/var/lib/kalzane). A dynamic user has no home: the user settings
  // root lies below the state folder. The single-instance lock is machine-wide, shared with a desktop
  // controller, in /run/lock. The sandbox keeps it to its folders, the network and nothing else.
  Unite.DirectivesService = {
      {"DynamicUser", "yes"},
      {"StateDirectory", "kalzane"},
      {"StateDirectoryMode", "0700"},
      {"Environment", "KZ_REGISTRE_UTILISATEUR=/var/lib/kalzane/utilisateur"},
      {"UMask", "0077"},
      {"NoNewPrivileges", "yes"},
      {"CapabilityBoundingSet", ""},
      {"ProtectSystem", "strict"},
      {"ProtectHome", "yes"},
      {"PrivateTmp", "yes"},
      {"PrivateDevices", "yes"},
      {"ProtectKernelTunables", "yes"},
      {"ProtectKernelModules", "yes"},
      {"ProtectKernelLogs", "yes"},
      {"ProtectControlGroups", "yes"},
      {"ProtectClock", "yes"},
      {"ProtectHostname", "yes"},
      {"RestrictAddressFamilies", "AF_UNIX AF_INET AF_INET6 AF_NETLINK"},
      {"RestrictNamespaces", "yes"},
      {"RestrictRealtime", "yes"},
      {"RestrictSUIDSGID", "yes"},
      {"LockPersonality", "yes"},
      {"SystemCallArchitectures", "native"},
      {"ReadWritePaths", "/run/lock"},
  };
  return Unite;
}

// The activity is judged before the "not-found" test, so a unit whose file is gone but which still
// runs answers 4, not 0. The freezer state matters only for an active unit: "active" with "frozen"
// gives 7, "active" with any unlisted freezer state gives 4.
int32_t EtatServiceDepuis(const TEtatUnite& Etat) {
  const std::string& Actif = Etat.ActiveState;
  if (Etat.LoadState.empty() || Actif.empty()) return 0;
  if (Actif == "active") {
    if (Etat.FreezerState == "frozen") return 7;
    if (Etat.FreezerState == "freezing") return 6;
    if (Etat.FreezerState == "thawing") return 5;
    return 4;
  }
  if (Actif == "reloading") return 5;
  if (Actif == "activating") return 2;
  if (Actif == "deactivating") return 3;
  // Inactive or failed: a unit systemd no longer finds is gone.
  return Etat.LoadState == "not-found" ? 0 : 1;
}

KZ_IMPLEMENTER_CLASSE(TListeServices)

bool TListeServices::Charger() {
  FServices.clear();
  Echec() = ES_Aucun;
  TAcces Systemctl;
  if (!Systemctl->Disponible()) return Echouer(ES_Indisponible);
  std::vector<std::string> Unites;
  // The states are asked only if the listing worked. On failure the list is cleared again, as
  // Etats may have filled part of it.
  if (!Systemctl->ListerFichiersUnites(Unites) || !Systemctl->Etats(Unites, FServices)) {
    FServices.clear();
    return Echouer(EchecDe(*Systemctl));
  }
  // Relies on Etats giving one entry per requested unit, in the same order. Id becomes the listed
  // file name, from which ListerFamille derives the service name.
  for (std::size_t I = 0; I < Unites.size(); ++I) FServices[I].Id = Unites[I];
  return true;
}

const TEtatUnite* TListeServices::Service(int32_t Numero) const {
  // The signed test comes before the cast, so a negative Numero is refused too. The returned
  // pointer is valid only until the next Charger or the end of the list object.
  if (Numero < 1 || static_cast<std::size_t>(Numero) > FServices.size()) return nullptr;
  return &FServices[static_cast<std::size_t>(Numero) - 1];
}

KZ_IMPLEMENTER_CLASSE(TServiceControlManager)

bool TServiceControlManager::ServicesDisponibles() { return TAcces()->Disponible(); }

bool TServiceControlManager::CreerService(TServiceNTVelmora* Service) {
  Echec() = ES_Aucun;
  // A null Service is reported with the same reason as service mode.
  if (!Service || Service->ModeService()) return Echouer(ES_ModeService);
  TAcces Systemctl;
  if (!Systemctl->Disponible()) return Echouer(ES_Indisponible);
  const TDescriptionUnite Unite = DescriptionUniteService(*Service, CheminProgramme());
  const std::string Repertoire = Systemctl->RepertoireUnites();
  int Erreur = 0;
  if (!EcrireUniteSystemd(Unite, Repertoire, &Erreur)) return Echouer(EchecFichier(Erreur));
  // The reload comes first so that systemd knows the file just written when it is asked to enable
  // it.
  if (Systemctl->Recharger() && Systemctl->Activer(NomUnite(Unite.Nom))) return true;
  // The reason is taken before the clean-up, whose own reload could replace the last failure. The
  // clean-up results are ignored: the caller learns why the registration failed.
  const TypeEchecServices Raison = EchecDe(*Systemctl);
  SupprimerUniteSystemd(Unite.Nom, Repertoire);
  Systemctl->Recharger();
  return Echouer(Raison);
}

bool TServiceControlManager::SupprimerServiceApplication(TServiceNTVelmora* Service) {
  return Service ? SupprimerService(Service->NomService()) : Echouer(ES_ServiceAbsent);
}

bool TServiceControlManager::SupprimerService(const std::string& Nom) {
  Echec() = ES_Aucun;
  // The name is checked before it is used to form a unit name and a file to delete.
  if (!NomUniteValide(Nom)) return Echouer(ES_ServiceAbsent);
  TAcces Systemctl;
  if (!Systemctl->Disponible()) return Echouer(ES_Indisponible);
  std::vector<TEtatUnite> Etats;
  if (!Systemctl->Etats({NomUnite(Nom)}, Etats)) return Echouer(EchecDe(*Systemctl));
  if (Etats[0].LoadState.empty() || Etats[0].LoadState == "not-found") return Echouer(ES_ServiceAbsent);
  // Disabling must precede the file removal, because systemctl reads the unit's install section to
  // know which links to take away.
  if (!Systemctl->Desactiver(NomUnite(Nom))) return Echouer(EchecDe(*Systemctl));
  int Erreur = 0;
  if (!SupprimerUniteSystemd(Nom, Systemctl->RepertoireUnites(), &Erreur)) return Echouer(EchecFichier(Erreur));
  if (!Systemctl->Recharger()) return Echouer(EchecDe(*Systemctl));
  return true;
}

void TServiceControlManager::SupprimerServiceAncien() {
  if (!ServicesDisponibles()) return;
  const int32_t Etat = EtatService(NomServiceAncienControleur);
  if (Etat == 0) return;
  // Only a running unit (4) is stopped; one in another known state goes straight to the deletion.
  // Neither result is looked at.
  if (Etat == 4) ArreterService(NomServiceAncienControleur);
  SupprimerService(NomServiceAncienControleur);
}

int32_t TServiceControlManager::EtatService(const std::string& Nom) {
  Echec() = ES_Aucun;
  if (!NomUniteValide(Nom)) return 0;
  TAcces Systemctl;
  // Answers 0 like an unknown unit, but records a reason; with 0 and ES_Aucun, the query itself
  // did not fail.
  if (!Systemctl->Disponible()) return Echouer(ES_Indisponible), 0;
  std::vector<TEtatUnite> Etats;
  if (!Systemctl->Etats({NomUnite(Nom)}, Etats)) return Echouer(EchecDe(*Systemctl)), 0;
  return EtatServiceDepuis(Etats[0]);
}

int32_t TServiceControlManager::EtatServiceApplication(TServiceNTVelmora* Service) {
  return Service ? EtatService(Service->NomService()) : 0;
}

bool TServiceControlManager::ArreterService(const std::string& Nom) {
  Echec() = ES_Aucun;
  if (!NomUniteValide(Nom)) return Echouer(ES_ServiceAbsent);
  TAcces Systemctl;
  if (!Systemctl->Disponible()) return Echouer(ES_Indisponible);
  // The failure is recorded only when Arreter answers false, and Echouer then makes the whole
  // expression false.
  return Systemctl->Arreter(NomUnite(Nom)) || Echouer(EchecDe(*Systemctl));
}

namespace {

// The family's services holding Filtre, running CheminProgramme when it is given, and only those
// whose file lies in the unit folder when Propres.
bool ListerFamille(const std::string& Filtre, const std::string& CheminProgramme, bool Propres,
                   std::vector<std::string>& Noms, std::vector<std::string>& NomsAffiches) {
  Echec() = ES_Aucun;
  Noms.clear();
  NomsAffiches.clear();
  TListeServices Liste;
  if (!Liste.Charger()) return false;
  // The final slash keeps a sibling folder that merely starts with the same text from matching.
  const std::string Repertoire = TAcces()->RepertoireUnites() + "/";
  for (int32_t Numero = 1; const TEtatUnite* Service = Liste.Service(Numero); ++Numero) {
    const TEtatUnite& Etat = *Service;
    if (!CommencePar(Etat.Description, PrefixeFamilleServices)) continue;
    if (!Filtre.empty() && Etat.Description.find(Filtre) == std::string::npos) continue;
    // Paths are case-sensitive here: the program is the command line's first word, exactly.
    if (!CheminProgramme.empty() && Etat.Programme != CheminProgramme) continue;
    // A second slash after the folder means a subfolder: with "/etc/systemd/system/",
    // "/etc/systemd/system/a.service" is kept and "/etc/systemd/system/x/a.service" is skipped.
    if (Propres && (!CommencePar(Etat.FragmentPath, Repertoire) ||
                    Etat.FragmentPath.find('/', Repertoire.size()) != std::string::npos))
      continue;
    Noms.push_back(SansSuffixe(Etat.Id));
    NomsAffiches.push_back(Etat.Description);
  }
  // False means either no match or a failed snapshot; DernierEchec is ES_Aucun in the first case.
  return !Noms.empty();
}

}  // namespace

bool TServiceControlManager::ListerServicesFamille(std::vector<std::string>& Noms,
                                                   std::vector<std::string>& NomsAffiches,
                                                   const std::string& CheminProgramme, const std::string& Filtre) {
  return ListerFamille(Filtre, CheminProgramme, false, Noms, NomsAffiches);
}

bool TServiceControlManager::ServicesFamilleExistent(const std::string& Filtre, const std::string& CheminProgramme) {
  std::vector<std::string> Noms, NomsAffiches;
  return ListerServicesFamille(Noms, NomsAffiches, CheminProgramme, Filtre);
}

bool TServiceControlManager::ListerServicesPropresFamille(const std::string& Filtre, std::vector<std::string>& Noms,
                                                          std::vector<std::string>& NomsAffiches) {
  return ListerFamille(Filtre, std::string(), true, Noms, NomsAffiches);
}

bool TServiceControlManager::ConfirmerSuppressionServices(const std::vector<std::string>& NomsAffiches) {
  std::string Texte = LoadResString(ServiceControlManager_RS_ConfirmerSuppressionServices);
  for (const std::string& Nom : NomsAffiches) Texte += "\r\n\t" + Nom;
  Texte += "\r\n" + LoadResString(ServiceControlManager_RS_ConfirmerSuppressionServicesQuestion);
  return AfficherMessage(true, Texte, std::string(), GM_Confirmation, BM_Oui | BM_Non) == mrYes;
}

std::string TServiceControlManager::SupprimerServices(const std::vector<std::string>& Noms,
                                                      const std::vector<std::string>& NomsAffiches) {
  std::string Compte;
  for (std::size_t I = 0; I < Noms.size(); ++I) {
    // The result is ignored because the line is worded from the state read next. That query resets
    // the shared reason, so DernierEchec no longer speaks of the deletion afterwards.
    SupprimerService(Noms[I]);
    const int32_t Etat = EtatService(Noms[I]);
    if (!Compte.empty()) Compte += "\r\n";
    Compte +=
        Format(LoadResString(TexteEtatApresSuppression(Etat)), {I < NomsAffiches.size() ? NomsAffiches[I] : Noms[I]});
  }
  return Compte;
}

void TServiceControlManager::SupprimerServicesFamille(const std::string& Filtre) {
  std::vector<std::string> Noms, NomsAffiches;
  if (!ListerServicesPropresFamille(Filtre, Noms, NomsAffiches)) return;
  if (!ConfirmerSuppressionServices(NomsAffiches)) return;
  ApplicationCourante()->AfficherInformation(std::string(), SupprimerServices(Noms, NomsAffiches));
}

TypeEchecServices TServiceControlManager::DernierEchec() { return Echec(); }

std::string TServiceControlManager::MessageEchec(TypeEchecServices Raison, const std::string& Application) {
  // Only missing rights have their own text, the one that uses Application; every other reason
  // gets the general message.
  if (Raison == ES_Droits) return Format(LoadResString(ServiceControlManager_RS_ErreurDroitsServices), {Application});
  return LoadResString(ServiceControlManager_RS_ErreurServicesNTIndisponibles);
}

}  // namespace kz
