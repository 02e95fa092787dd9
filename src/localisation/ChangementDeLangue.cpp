/*
 * Switches the program's texts to another language by picking a resource module from a small
 * configuration text, refreshing its file over HTTP when a prefix is configured, and installing
 * it. ChangerLangue turns a locale into a module file, then ChargerModuleDeLangue refreshes,
 * loads, asks the subscribers, installs and confirms, in that order. A handle has one owner at a
 * time: the TModuleDeRessources object until Installer hands it to a program module. The
 * subscriber list and the kept configuration text are shared by the whole process, each behind its
 * own lock, and the list's lock is not held while subscribers are called.
 */
#include "localisation/ChangementDeLangue.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/os/ConteneurRessources.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/InternetHttp.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Verrous.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TModuleDeRessources)
KZ_IMPLEMENTER_CLASSE(TChangementDeLangue)

namespace {

// 1,048,576 bytes: a file of exactly this size is still read, one byte more gives an empty text.
constexpr std::size_t TailleMaxConfiguration = 1024 * 1024;
constexpr char NomConfiguration[] = "Config.lng";
constexpr char AgentMiseAJour[] = "Module de traduction Velmora";
constexpr std::string_view PageErreur = "<!DOCTYPE";

// --- Subscribers

struct TListeNotifiables {
  TVerrou Verrou;
  std::vector<INotifiableChangementDeLangue*> Abonnes KZ_GARDE_PAR(Verrou);
};

// Built on the first call, so a subscription made during another file's static initialisation
// finds the list ready. The list holds bare pointers and owns none of them: a subscriber has to
// leave before it is destroyed.
TListeNotifiables& Notifiables() {
  static TListeNotifiables Liste;
  return Liste;
}

// A copy, so that a subscriber may subscribe or leave while it is being told.
std::vector<INotifiableChangementDeLangue*> CopieAbonnes() {
  TListeNotifiables& L = Notifiables();
  const TGardeVerrou Verrou(L.Verrou);
  return L.Abonnes;
}

// --- "Config.lng"

struct TConfiguration {
  TVerrou Verrou;
  // Kept apart from Texte because an empty text is also a result: a missing file is then looked
  // for once, not at each call.
  bool Lue KZ_GARDE_PAR(Verrou) = false;
  std::string Texte KZ_GARDE_PAR(Verrou);
  // Why an existing file was not read (empty: read, or missing).
  std::string Refus KZ_GARDE_PAR(Verrou);
};

TConfiguration& Configuration() {
  static TConfiguration C;
  return C;
}

// The file's text through the checked opening (nothing put at its path blocks the start); empty when it
// is missing, too large, or not read (Refus then says why).
std::string LireConfiguration(std::string& Refus) {
  Refus.clear();
  const std::string Chemin = FichierDonneesOuInstallation(NomConfiguration);
  if (Chemin.empty()) return std::string();
  TFichierLecture Fichier(CheminVersSysteme(Chemin));
  // Absence is an ordinary case and leaves Refus empty. It has to be told apart here, before the
  // failure branch below, which would describe it as a refusal.
  if (Fichier.Genre() == GF_Absent) return std::string();
  if (Fichier.Ouvert() && static_cast<uint64_t>(Fichier.Taille()) > TailleMaxConfiguration) return std::string();
  TOuEchec<std::string> Texte = Fichier.Ouvert() ? Fichier.LireTout() : TEchec{};
  if (!Texte) {
    Refus = Fichier.TexteRefus(Chemin);
    return std::string();
  }
  return std::move(Texte).Valeur();
}

// The lines of a text, each without its LF and without a CR before it.
template <class F>
void PourChaqueLigne(const std::string& Texte, F Traiter) {
  // Traced on "a\r\nb": the first turn finds the LF at 2, passes "a" without its CR and goes on
  // from 3; the second finds no LF, takes the end of the text, 4, and passes "b". A final LF adds
  // no empty line after it. Traiter answers true to stop the walk.
  std::size_t Debut = 0;
  while (Debut < Texte.size()) {
    std::size_t Fin = Texte.find('\n', Debut);
    const std::size_t Suivant = Fin == std::string::npos ? Texte.size() : Fin + 1;
    if (Fin == std::string::npos) Fin = Texte.size();
    std::string_view Ligne(Texte.data() + Debut, Fin - Debut);
    if (!Ligne.empty() && Ligne.back() == '\r') Ligne.remove_suffix(1);
    if (Traiter(Ligne)) return;
    Debut = Suivant;
  }
}

TNomLocale LocaleDemandee(const std::string& NomLocale) {
  return NomLocale.empty() ? LocaleUtilisateur() : AnalyserNomLocale(NomLocale);
}

std::string SansDossier(const std::string& Chemin) {
  const std::size_t Barre = Chemin.find_last_of('/');
  return Barre == std::string::npos ? Chemin : Chemin.substr(Barre + 1);
}

// Any failure of stat counts as missing, an unreachable folder included; the caller then falls
// back on the installation's module.
bool FichierExiste(const std::string& Fichier) {
  struct stat Etat {};
  return ::stat(CheminVersSysteme(Fichier).c_str(), &Etat) == 0;
}

// A plain prefix test is not enough: with the folder "/d/kz", the file "/d/kz2/fr.lng" has the
// same first five characters, but the character at 5 is "2", not "/", so it is outside. The root
// folder already ends in the slash, hence its own case.
bool DansRepertoireDonnees(const std::string& Fichier) {
  const std::string Dossier = RepertoireDonnees();
  return Fichier.size() > Dossier.size() && Fichier.compare(0, Dossier.size(), Dossier) == 0 &&
         (Dossier == "/" || Fichier[Dossier.size()] == '/');
}

// Replaces the module file whole (FichierAtomique.h), keeping its permission bits (0644 for a new file).
TOuEchec<> RemplacerFichier(const std::string& Fichier, const std::string& Contenu) {
  const std::string Cible = CheminVersSysteme(Fichier);
  struct stat Etat {};
  // The mask drops the file type bits that st_mode also carries and keeps the permission, set-id
  // and sticky bits.
  const mode_t Droits = ::stat(Cible.c_str(), &Etat) == 0 ? (Etat.st_mode & 07777) : 0644;
  if (EcrireFichierAtomique(Cible, Contenu, Droits)) return {};
  return TEchec{CE_Ecriture, SysErrorMessage(errno)};
}

// Whether a downloaded body may replace the module file (see MettreAJour), and why not.
TOuEchec<> CorpsAcceptable(const TReponseHttp& Reponse) {
  if (Reponse.Statut != 200) return TEchec{CE_Refuse, "statut HTTP " + std::to_string(Reponse.Statut)};
  // The sign is tested before the cast: a length of -1 would otherwise become the largest uint64_t
  // instead of being seen as absent.
  if (Reponse.Longueur < 0 || static_cast<uint64_t>(Reponse.Longueur) != Reponse.Corps.size())
    return TEchec{CE_Invalide, "longueur absente ou différente du corps reçu"};
  // A body shorter than the mark compares as different and goes on to the decoding. Testing this
  // before the decoding lets the report name an error page rather than a malformed container.
  if (Reponse.Corps.compare(0, PageErreur.size(), PageErreur) == 0) return TEchec{CE_Invalide, "page d'erreur"};
  const auto Conteneur = DecoderConteneurRessources(
      std::span(reinterpret_cast<const uint8_t*>(Reponse.Corps.data()), Reponse.Corps.size()));
  if (!Conteneur) return Conteneur.Echec();
  return {};
}

}  // namespace

// --- TModuleDeRessources

void TModuleDeRessources::RapporterEchec(const std::string& Texte) const {
  if (FRapporteur)
    FRapporteur(Texte);
  else
    Journaliser(NJ_Avertissement, Texte);
}

TModuleDeRessources::TModuleDeRessources(const std::string& NomFichier, TRapporteur Rapporteur)
    : FNomFichier(NomFichier), FRapporteur(std::move(Rapporteur)) {}

TModuleDeRessources::~TModuleDeRessources() {
  // Charger(true) and Installer leave FHandle at 0 once the handle has gone to another owner, so
  // it is not freed twice.
  if (FHandle != 0) LibererModule(FHandle);
}

// The file name is appended to Url as it stands, so the prefix must carry its own final separator:
// "P/" with the file "/d/fr.lng" asks for "P/fr.lng". A handle already held is not reloaded, so a
// refresh has to come before the first Charger to have an effect on it.
bool TModuleDeRessources::MettreAJour(const std::string& Url, int32_t DelaiMs, uint64_t TailleMax) {
  TOptionsHttp Options;
  Options.Agent = AgentMiseAJour;
  Options.DelaiMs = DelaiMs;
  Options.TailleMax = TailleMax;
  // The steps share one result: the first that fails supplies the message, and the file on disk is
  // not touched before the last one.
  const TOuEchec<> Fait = [&]() -> TOuEchec<> {
    const TOuEchec<TReponseHttp> Reponse = HttpObtenir(Url + SansDossier(FNomFichier), Options);
    if (!Reponse) return Reponse.Echec();
    if (TOuEchec<> Acceptable = CorpsAcceptable(*Reponse); !Acceptable) return Acceptable;
    return RemplacerFichier(FNomFichier, Reponse->Corps);
  }();
  if (Fait)
    Rapporter(FNomFichier + " a été mise à jour");
  else
    RapporterEchec("Échec de la mise à jour de " + Citer(FNomFichier) + " : " + Fait.Echec().Message);
  return Fait.Reussi();
}

THandleModule TModuleDeRessources::Charger(bool Detacher) {
  if (FHandle == 0) {
    const TOuEchec<THandleModule> Charge = ChargerModuleDonnees(FNomFichier);
    if (Charge) {
      FHandle = *Charge;
    } else {
      // The program goes on in the texts it holds.
      RapporterEchec("Le module " + Citer(FNomFichier) + " n'a pas pu être chargé : " + Charge.Echec().Message);
    }
  }
  const THandleModule Handle = FHandle;
  // Only the member is cleared; the caller receives the copy taken above and must free it or pass
  // it on.
  if (Detacher) FHandle = 0;
  return Handle;
}

void TModuleDeRessources::Installer() {
  Rapporter("Chargement de " + FNomFichier);
  for (const TModuleProgramme& Module : ModulesProgramme()) {
    // The old resource module is released before the new one is set, so texts must not be fetched
    // through this program module between the two calls.
    if (Module.ResInstance != 0 && Module.ResInstance != Module.Instance) LibererModule(Module.ResInstance);
    // The first turn passes on the handle already held, which empties FHandle; each later turn
    // therefore loads the file again. Separate handles are needed because the next change frees
    // each program module's handle on its own.
    DefinirModuleRessources(Module.Instance, Charger(true));
  }
}

// --- TChangementDeLangue

bool TChangementDeLangue::Abonner(INotifiableChangementDeLangue* Abonne) {
  if (!Abonne) return false;
  TListeNotifiables& L = Notifiables();
  const TGardeVerrou Verrou(L.Verrou);
  for (INotifiableChangementDeLangue* A : L.Abonnes)
    if (A == Abonne) return false;
  L.Abonnes.push_back(Abonne);
  return true;
}

void TChangementDeLangue::Desabonner(INotifiableChangementDeLangue* Abonne) {
  TListeNotifiables& L = Notifiables();
  const TGardeVerrou Verrou(L.Verrou);
  // Erasing a pointer that is not in the list does nothing, so leaving twice is harmless.
  std::erase(L.Abonnes, Abonne);
  if (L.Abonnes.empty()) L.Abonnes.shrink_to_fit();
}

bool TChangementDeLangue::ChangerLangue(const std::string& NomLocale, const TRapporteur& Rapporteur) {
  std::string Module;
  NomModuleDeLangue(NomLocale, Module);
  // When no configuration line matches, the answer is False without a word to the reporter;
  // DiagnosticModuleDeLangue can then give the cause.
  return !Module.empty() && ChargerModuleDeLangue(Module, Rapporteur);
}

bool ChargerModuleDeLangue(const std::string& NomFichier, const TRapporteur& Rapporteur) {
  std::string Url;
  CheminMiseAJour(Url);
  TPtr<TModuleDeRessources> Module;
  if (!Url.empty()) {
    // The refreshed module goes to the data folder: the installation's may be read-only. When the
    // refresh fails and the data folder has no copy, the installation's module serves.
    const std::string Cible = DansRepertoireDonnees(NomFichier) ? NomFichier : FichierDonnees(SansDossier(NomFichier));
    Module.reset(Create<TModuleDeRessources>(Cible, Rapporteur));
    // Three outcomes: a successful refresh uses the new copy; a failed one with an earlier copy in
    // the data folder uses that copy; a failed one without a copy goes back to the file given.
    // When Cible is that same file there is nothing else to try.
    if (!Module->MettreAJour(Url) && Cible != NomFichier && !FichierExiste(Cible))
      Module.reset(Create<TModuleDeRessources>(NomFichier, Rapporteur));
  } else {
    Module.reset(Create<TModuleDeRessources>(NomFichier, Rapporteur));
  }
  const THandleModule Handle = Module->Charger(false);
  if (Handle == 0) return false;
  // One copy serves both rounds, so a subscriber that joins during the first is not told to switch
  // to something it never prepared. One that leaves meanwhile is still called, and so must stay
  // alive until the change ends.
  const auto Abonnes = CopieAbonnes();
  for (INotifiableChangementDeLangue* Abonne : Abonnes)
    if (!Abonne->PreparerChangementDeLangue(Handle)) return false;  // the module is freed with Module
  Module->Installer();
  // Handle is still valid although Installer detached it: it now belongs to the first program
  // module, or still to Module if the list was empty.
  for (INotifiableChangementDeLangue* Abonne : Abonnes) Abonne->ValiderChangementDeLangue(Handle);
  return true;
}

// --- "Config.lng"

bool ChoisirModuleDeLangue(const std::string& Configuration, const TNomLocale& Locale, std::string& Valeur) {
  const std::string NomComplet =
      Locale.Langue.empty() || Locale.Pays.empty() ? std::string() : Locale.Langue + "-" + Locale.Pays;
  bool Trouve = false;
  Valeur.clear();
  PourChaqueLigne(Configuration, [&](std::string_view Ligne) {
    const std::size_t Egal = Ligne.find('=');
    if (Egal == std::string_view::npos) return false;
    const std::string_view Nom = Ligne.substr(0, Egal);
    // The first matching line wins, not the most precise: for fr-FR, "fr=a" placed before
    // "fr-FR=b" gives "a", so precise names must come first and "Defaut" last. The tests for empty
    // names keep a line such as "=x" from matching a locale without a language.
    if ((!NomComplet.empty() && Nom == NomComplet) || (!Locale.Langue.empty() && Nom == Locale.Langue) ||
        Nom == "Defaut") {
      // Only the first equals sign separates: "fr=a=b" gives "a=b". Spaces are kept, in the name
      // as in the value.
      Valeur = Ligne.substr(Egal + 1);
      Trouve = true;
    }
    return Trouve;
  });
  return Trouve;
}

void ExtraireCheminMiseAJour(const std::string& Configuration, std::string& Chemin) {
  // Looked for after a line break: a first line of that name is not read, as it never was.
  static constexpr std::string_view Marque = "\nCheminMiseAJour=";
  Chemin.clear();
  const std::size_t Position = Configuration.find(Marque);
  if (Position == std::string::npos) return;
  // In "fr=a\r\nCheminMiseAJour=X\r\n" the mark is found at 5, on the LF, and is 17 characters
  // long, so the value starts at 22 and stops before the CR at 23.
  const std::size_t Debut = Position + Marque.size();
  const std::size_t Fin = Configuration.find_first_of("\r\n", Debut);
  Chemin = Configuration.substr(Debut, Fin == std::string::npos ? std::string::npos : Fin - Debut);
}

std::string ConfigurationLangue() {
  TConfiguration& C = Configuration();
  const TGardeVerrou Verrou(C.Verrou);
  if (!C.Lue) {
    // Read under the lock: threads arriving meanwhile wait for this one reading and then share its
    // result.
    C.Texte = LireConfiguration(C.Refus);
    C.Lue = true;
  }
  return C.Texte;
}

namespace {

// Why "Config.lng" was not read when it is there; empty otherwise.
std::string RefusConfigurationLangue() {
  (void)ConfigurationLangue();
  TConfiguration& C = Configuration();
  const TGardeVerrou Verrou(C.Verrou);
  return C.Refus;
}

}  // namespace

void LibererConfigurationLangue() {
  TConfiguration& C = Configuration();
  const TGardeVerrou Verrou(C.Verrou);
  C.Lue = false;
  C.Texte.clear();
  C.Refus.clear();
}

void NomModuleDeLangue(const std::string& NomLocale, std::string& NomFichier) {
  NomFichier.clear();
  const std::string Texte = ConfigurationLangue();
  if (Texte.empty()) return;
  std::string Valeur;
  if (!ChoisirModuleDeLangue(Texte, LocaleDemandee(NomLocale), Valeur)) return;
  NomFichier = FichierDonneesOuInstallation(Valeur);
  // This path names a file that was not found. If a refresh prefix is configured,
  // ChargerModuleDeLangue may still download the module to that place.
  if (NomFichier.empty()) NomFichier = FichierDonnees(Valeur);
}

std::string DiagnosticModuleDeLangue(const std::string& NomLocale) {
  const std::string Configuration = FichierDonneesOuInstallation(NomConfiguration);
  if (Configuration.empty())
    return Citer(NomConfiguration) + " est introuvable (dossiers : " + TexteRepertoiresRecherche() + ")";
  // Asked before the lines are searched: a file that was not read leaves an empty text, which
  // would wrongly be reported as naming no module for the language.
  if (std::string Refus = RefusConfigurationLangue(); !Refus.empty()) return Refus;
  std::string Valeur;
  if (!ChoisirModuleDeLangue(ConfigurationLangue(), LocaleDemandee(NomLocale), Valeur))
    return Citer(Configuration) + " ne désigne aucun module pour cette langue";
  const std::string Module = FichierDonneesOuInstallation(Valeur);
  if (Module.empty()) return Citer(Valeur) + " est introuvable (dossiers : " + TexteRepertoiresRecherche() + ")";
  // What the module's loading says of a file it did not read (its kind, the system's reason).
  if (const TOuEchec<THandleModule> Charge = ChargerModuleDonnees(Module); !Charge) {
    // For these two codes the loader's own message is more exact than the general one below.
    if (Charge.Echec().Code == CE_Illisible || Charge.Echec().Code == CE_Absent) return Charge.Echec().Message;
  } else {
    LibererModule(*Charge);
  }
  return Citer(Module) + " n'est pas un module de ressources valide";
}

void CheminMiseAJour(std::string& Chemin) { ExtraireCheminMiseAJour(ConfigurationLangue(), Chemin); }

}  // namespace kz
