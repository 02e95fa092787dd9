// kz_bench: the controller's benchmark program. Prints one line per figure on the standard output;
// what it says about itself goes to the standard error. bench/README.md tells how to run it.
#include "Banc.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ModulesCible.h"
#include "platform/os/Registre.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/PoolTravailleurs.h"

namespace kz::banc {

namespace {

// One row of the table. Only --liste reads Figures: the measuring functions build the names they
// publish themselves, for example "annuaire.creation" + Suffixe(10000), so a figure renamed on one
// side must be renamed on the other.
struct TFamille {
  // Also the name of the family's folder inside the run's folder, so it must stay valid as a
  // single path component.
  const char* Nom;
  std::vector<const char*> Figures;
  void (*Mesurer)(TBanc&);
  // Run only when named (--famille): a long or heavy measurement.
  bool SurDemande = false;
};

// The families in the order they run. The controller.* families start the built controller, each in
// a folder of its own, and drive it over 127.0.0.1 (MesuresControleur.cpp).
const std::vector<TFamille>& Familles() {
  // Built on the first call and shared by the later ones. A row that gives no fourth value keeps
  // SurDemande false.
  static const std::vector<TFamille> Liste = {
      {"codec",
       {"codec.envoi.1KiB", "codec.reception.1KiB", "codec.envoi.64KiB", "codec.reception.64KiB"},
       MesurerCodec},
      {"annuaire.10000",
       {"annuaire.creation.10000", "annuaire.enregistrement.10000", "annuaire.chargement.10000"},
       MesurerAnnuaire10000},
      {"annuaire.100000",
       {"annuaire.creation.100000", "annuaire.enregistrement.100000", "annuaire.chargement.100000"},
       MesurerAnnuaire100000},
      {"annuaire.suppressions",
       {"annuaire.suppression_profil_serveur.1000", "annuaire.suppression_profil_serveur.10000",
        "annuaire.import.10000", "annuaire.vidage.10000", "annuaire.vidage.100000"},
       MesurerSuppressionsAnnuaire},
      {"xi",
       {"xi.insertion.10000", "xi.insertion.100000", "xi.recherche_cardinal.100000", "xi.recherche_texte.100000",
        "xi.suppression.10000", "xi.suppression.100000"},
       MesurerXi},
      {"formatter", {"formatter.ecriture", "formatter.lecture"}, MesurerFormatter},
      {"registre",
       {"registre.chargement.10000", "registre.enregistrement.10000", "registre.sequence.10000",
        "registre.chargement.100000", "registre.enregistrement.100000", "registre.sequence.100000"},
       MesurerRegistre},
      {"controleur.connexions",
       {"controleur.connexions.1", "controleur.connexion.mediane.1", "controleur.connexion.p99.1",
        "controleur.connexions.16", "controleur.connexion.mediane.16", "controleur.connexion.p99.16",
        "controleur.connexions.64", "controleur.connexion.mediane.64", "controleur.connexion.p99.64",
        "controleur.connexions.256", "controleur.connexion.mediane.256", "controleur.connexion.p99.256"},
       MesurerConnexionsControleur},
      {"controleur.annuaire", {"controleur.annuaire.1000", "controleur.annuaire.10000"}, MesurerAnnuaireControleur},
      {"controleur.diffusion", {"controleur.diffusion.100", "controleur.diffusion.1000"}, MesurerDiffusionControleur},
      {"controleur.memoire", {"controleur.memoire.1000"}, MesurerMemoireControleur},
      {"controleur.registre",
       {"controleur.registre.demarrage.10000", "controleur.registre.arret.10000",
        "controleur.registre.demarrage.100000", "controleur.registre.arret.100000"},
       MesurerRegistreControleur},
      {"controleur.inactives", {"controleur.memoire.100000"}, MesurerConnexionsInactivesControleur, true},
  };
  return Liste;
}

// The folder removed at the end of a run; a run stopped by its limit leaves it and says where.
char DossierRun[4096];

// Runs as a signal handler, at whatever point the program has reached, so it keeps to write,
// strlen and _exit and reads the path from a plain array. _exit runs no destructor and flushes no
// stdio buffer; the exit status 3 tells this end from the others.
extern "C" void LimiteAtteinte(int) {
  static const char Message[] = "kz_bench: overall time limit reached, stopped (private folder left: ";
  ssize_t Ignore = ::write(STDERR_FILENO, Message, sizeof Message - 1);
  Ignore = ::write(STDERR_FILENO, DossierRun, std::strlen(DossierRun));
  Ignore = ::write(STDERR_FILENO, ")\n", 2);
  (void)Ignore;
  ::_exit(3);
}

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was refused.
void Usage(FILE* Flux) {
  std::fprintf(Flux,
               "usage: kz_bench [--famille NAME]... [--budget S] [--limite S] [--dossier D] [--pilotes N]\n"
               "                [--controleur PROGRAM] [--travailleurs N] [--inactives N] [--liste]\n"
               "  --famille NAME  run only this family, or those under it (\"annuaire\" runs the three); repeatable\n"
               "  --budget S      time budget of one repeated measurement, seconds (default 1, 0.05 to 30)\n"
               "  --limite S      the whole run stops itself after S seconds (default 900)\n"
               "  --dossier D     parent of the run's private folder (default $TMPDIR, else /tmp)\n"
               "  --pilotes N     driver processes for the handshake figures (default: one per 16 clients, at most\n"
               "                  one per two processors less one; at most 64)\n"
               "  --controleur P  the controller program the controleur.* families start (default: the one built\n"
               "                  with the benchmark)\n"
               "  --travailleurs N  the controller's setting \"Travailleurs Reseau\" (-1: one worker per processor,\n"
               "                  0: single-threaded; default: not written, which means -1)\n"
               "  --inactives N   idle connections of the controleur.inactives family (default 100000)\n"
               "  --liste         list the families and their figures, run nothing\n");
}

// A family is chosen by its name or by a leading part of it that ends at a dot ("annuaire" chooses
// "annuaire.10000", "annuaire.1" does not).
bool Choisie(const TFamille& Famille, const std::vector<std::string>& Choix) {
  const std::string Nom = Famille.Nom;
  if (Choix.empty()) return !Famille.SurDemande;
  // Comparing C.size() + 1 characters with C + "." makes the dot part of the match: "annuaire"
  // tests "annuaire." and matches, "annuaire.1" tests "annuaire.10" against "annuaire.1." and does
  // not. A family on demand needs its full name, so "controleur" leaves out controleur.inactives.
  for (const std::string& C : Choix)
    if (Nom == C || (!Famille.SurDemande && Nom.compare(0, C.size() + 1, C + ".") == 0)) return true;
  return false;
}

}  // namespace

// The magnitude decides the decimals: 1234.6 gives "1235", 12.3456 gives "12.35" and 0.01234 gives
// "0.012".
std::string Valeur(double V) {
  char Tampon[64];
  // The sign is set aside so that a negative value gets as many decimals as its opposite.
  const double A = V < 0 ? -V : V;
  const char* Modele = A >= 1000 ? "%.0f" : A >= 100 ? "%.1f" : A >= 10 ? "%.2f" : "%.3f";
  std::snprintf(Tampon, sizeof Tampon, Modele, V);
  return Tampon;
}

// The smaller of the two bounds wins: 256 clients on 8 processors give min(8 / 2 - 1, 271 / 16) =
// min(3, 16) = 3 drivers, while 16 clients there need only 1.
std::size_t PilotesAutomatiques(std::size_t Concurrents, std::size_t Processeurs) {
  // The test comes before the subtraction because the type is unsigned: with 0 or 1 processor, 0 -
  // 1 would wrap to a huge count.
  const std::size_t ParProcesseurs = Processeurs / 2 > 1 ? Processeurs / 2 - 1 : 1;
  // Rounded up, so 17 clients count as two groups: 32 / 16 = 2.
  const std::size_t ParClients = (Concurrents + 15) / 16;
  return std::max<std::size_t>(1, std::min(ParProcesseurs, ParClients));
}

std::string Suffixe(std::size_t N) {
  std::string S(1, '.');
  S += std::to_string(N);
  return S;
}

// Flushed line by line because LimiteAtteinte leaves through _exit: figures still in the stdio
// buffer would be lost when the output goes to a file or a pipe.
void TBanc::Publier(const std::string& Nom, double V, const std::string& Unite, const std::string& Details) {
  std::printf("%-42s %10s %-9s %s\n", Nom.c_str(), Valeur(V).c_str(), Unite.c_str(), Details.c_str());
  std::fflush(stdout);
}

// Keeps the columns of Publier. A failed figure does not change the exit status of the program;
// only an exception reaching main does.
void TBanc::Echec(const std::string& Nom, const std::string& Raison) {
  std::printf("%-42s %10s %-9s %s\n", Nom.c_str(), "-", "", ("failed: " + Raison).c_str());
  std::fflush(stdout);
}

// The budget is checked between runs, so the last run may overshoot it: with a budget of 1 s and a
// body of 0.4 s, three runs are made in 1.2 s, which is 2.5 per second.
TMesure TBanc::Repeter(uint64_t Maximum, const std::function<bool()>& Corps) const {
  TMesure Mesure;
  const auto Debut = THorloge::now();
  do {
    // A failed run is not counted, though its time is. A failure on the first run leaves
    // Iterations at 0, which callers can test.
    if (!Corps()) break;
    ++Mesure.Iterations;
  } while (Mesure.Iterations < Maximum && Secondes(Debut) < FBudget);
  Mesure.Secondes = Secondes(Debut);
  return Mesure;
}

}  // namespace kz::banc

// Exit status: 0 when the run reaches its end, 1 after an exception, 2 for a refused command line
// or when the private folder cannot be made, 3 from LimiteAtteinte.
int main(int argc, char** argv) {
  using namespace kz::banc;
  std::vector<std::string> Choix;
  double Budget = 1.0;
  unsigned Limite = 900;
  std::string Parent;
  if (const char* T = std::getenv("TMPDIR"); T && *T) Parent = T;
  if (Parent.empty()) Parent = "/tmp";
  bool Liste = false;
  TReglagesControleur Controleur;
  Controleur.Programme = KZ_CONTROLEUR;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    // An option given last without its value matches no branch that needs one and ends in the
    // usage message.
    const bool Suivant = I + 1 < argc;
    if (A == "--famille" && Suivant) {
      Choix.push_back(argv[++I]);
    } else if (A == "--budget" && Suivant) {
      // Text that is not a number reads as 0 and is raised to the lower bound, here 0.05 s.
      Budget = std::clamp(std::atof(argv[++I]), 0.05, 30.0);
    } else if (A == "--limite" && Suivant) {
      // The lower bound matters: alarm(0) would arm nothing and leave the run without a limit.
      Limite = static_cast<unsigned>(std::clamp(std::atof(argv[++I]), 1.0, 86400.0));
    } else if (A == "--dossier" && Suivant) {
      Parent = argv[++I];
    } else if (A == "--pilotes" && Suivant) {
      // Never below 1, so the automatic choice, stored as 0, is had only by leaving the option
      // out.
      Controleur.Pilotes = static_cast<std::size_t>(std::clamp(std::atoi(argv[++I]), 1, 64));
    } else if (A == "--inactives" && Suivant) {
      Controleur.Inactives = static_cast<std::size_t>(std::clamp(std::atoi(argv[++I]), 1000, 1000000));
    } else if (A == "--controleur" && Suivant) {
      Controleur.Programme = argv[++I];
    } else if (A == "--travailleurs" && Suivant) {
      // The floor is -1, so "not written" (-2) is likewise had only by leaving the option out.
      Controleur.Travailleurs = std::clamp(std::atoi(argv[++I]), -1, 256);
    } else if (A == "--liste") {
      Liste = true;
    } else if (A == "-h" || A == "--help") {
      Usage(stdout);
      return 0;
    } else {
      Usage(stderr);
      return 2;
    }
  }
  // Answered before the folder is made and the alarm armed, so listing leaves nothing on the disk.
  if (Liste) {
    for (const TFamille& F : Familles()) {
      std::printf("%s\n", F.Nom);
      for (const char* Figure : F.Figures) std::printf("  %s%s\n", Figure, F.SurDemande ? " (only when named)" : "");
    }
    return 0;
  }

  // mkdtemp replaces the X's in place, so Modele then holds the real path. The length test leaves
  // room for the final zero in DossierRun.
  std::string Modele = Parent + "/kz-bench-XXXXXX";
  if (Modele.size() >= sizeof DossierRun || !::mkdtemp(Modele.data())) {
    std::perror("kz_bench: mkdtemp");
    return 2;
  }
  // Copied before the alarm is armed, since the handler prints this array.
  std::strcpy(DossierRun, Modele.c_str());
  ::signal(SIGALRM, LimiteAtteinte);
  ::alarm(Limite);

  const std::string Dossier = Modele;
  std::filesystem::create_directories(Dossier + "/donnees");
  // The run never reads nor writes the settings or files of an installed controller.
  std::unique_ptr<kz::IRegistre> Registre = kz::CreerRegistreFichiers(Dossier + "/machine", Dossier + "/utilisateur");
  // Only a raw pointer is handed over; the unique_ptr of main remains the owner and must outlive
  // its use.
  kz::DefinirRegistreProcessus(Registre.get());
  kz::DefinirRepertoireDonnees(Dossier + "/donnees");

  // The layers' modules, in link order (kz_modules in CMakeLists.txt).
  kz::TListeModules Modules;
  kz::AjouterModulesCible(Modules);
  int Code = 0;
  // An exception from a family skips the remaining families and FinaliserModules, then goes on to
  // the cleaning up below.
  try {
    kz::InitialiserModules(Modules);
    const std::time_t Maintenant = std::time(nullptr);
    char Date[64];
    std::strftime(Date, sizeof Date, "%Y-%m-%d %H:%M:%S", std::localtime(&Maintenant));
    std::fprintf(stderr, "# kz_bench %s, budget %.2f s per measurement, limit %u s, folder %s\n", Date, Budget, Limite,
                 Dossier.c_str());
    // A million clients make the processor bound the smaller one, so the line shows the highest
    // count the automatic choice can reach on this machine.
    const std::string Pilotes = Controleur.Pilotes > 0
                                    ? std::to_string(Controleur.Pilotes) + " driver process(es)"
                                    : "driver processes: one per 16 clients, up to " +
                                          std::to_string(PilotesAutomatiques(1000000, kz::NombreProcesseurs())) + " (" +
                                          std::to_string(kz::NombreProcesseurs()) + " processors)";
    std::fprintf(stderr, "# controller %s, setting \"Travailleurs Reseau\" %s, %s\n", Controleur.Programme.c_str(),
                 Controleur.Travailleurs < -1 ? "not written" : std::to_string(Controleur.Travailleurs).c_str(),
                 Pilotes.c_str());
    // The table sets the order, not the command line, and a family named twice runs once.
    for (const TFamille& F : Familles()) {
      if (!Choisie(F, Choix)) continue;
      const std::string Sous = Dossier + "/" + F.Nom;
      std::filesystem::create_directories(Sous);
      TBanc Banc(Budget, Sous, Controleur);
      const auto Debut = THorloge::now();
      // The time reported for the family covers its setting-up too, not just the measured bodies.
      F.Mesurer(Banc);
      std::fprintf(stderr, "# %s: %.1f s\n", F.Nom, Secondes(Debut));
      // Removed at once, so the files of one family do not take up disk space during the next.
      std::filesystem::remove_all(Sous);
    }
    kz::FinaliserModules(Modules);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "kz_bench: %s\n", E.what());
    Code = 1;
  }
  // Withdrawn before Registre is destroyed at the end of main, so the process is not left with a
  // dangling pointer.
  kz::DefinirRegistreProcessus(nullptr);
  std::error_code Erreur;
  // This overload reports through Erreur instead of throwing: out here no handler would catch an
  // exception, and a leftover folder does not change the exit status.
  std::filesystem::remove_all(Dossier, Erreur);
  return Code;
}
