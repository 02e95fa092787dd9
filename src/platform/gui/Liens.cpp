#include "platform/gui/Liens.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/gui/PontQt.h"
#include "platform/gui/TraceBureau.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

extern char** environ;

namespace kz {

namespace {

TOuvreurLiens& Ouvreur() {
  static TOuvreurLiens O;
  return O;
}

void JournaliserLienNonOuvert(const std::string& Url, const std::string& Pourquoi) {
  Journaliser(NJ_Avertissement, "Lien " + Citer(Url) + " non ouvert : " + Pourquoi + ".");
}

// What xdg-open's end status means (its manual's list).
std::string SensCodeOuvreur(int Code) {
  switch (Code) {
    case 1:
      return " (erreur dans ses arguments)";
    case 2:
      return " (fichier introuvable)";
    case 3:
      return " : aucun programme de ce poste ne sait l'ouvrir (navigateur web ou messagerie)";
    case 4:
      return " : l'ouverture a échoué";
    default:
      return std::string();
  }
}

// The opener of one link, run as a child of this program: its output read as it comes, its end
// awaited without blocking the loop. Its end within DelaiVerdictOuvreurMs decides; after that it is
// only reaped when it ends. It frees itself once the child has ended, or with the application (the
// child then goes on by itself).
class TOuvreurEnCours : public QObject {
 public:
  TOuvreurEnCours(std::string Url, pid_t Pid, TDescripteur Sortie)
      : QObject(QCoreApplication::instance()),
        FUrl(std::move(Url)),
        FPid(Pid),
        FSortie(std::move(Sortie)),
        FFin(std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiVerdictOuvreurMs)) {
    FMinuterie.setInterval(20);
    QObject::connect(&FMinuterie, &QTimer::timeout, this, [this] { Surveiller(); });
    FMinuterie.start();
  }

 private:
  static constexpr std::size_t SortieMax = 64 * 1024;

  void LireSortie() {
    char Tampon[4096];
    for (;;) {
      const ssize_t Lus = FSortie.Valide() ? ::read(FSortie.Fd(), Tampon, sizeof Tampon) : 0;
      if (Lus > 0) {
        if (FTexte.size() < SortieMax) FTexte.append(Tampon, static_cast<std::size_t>(Lus));
        continue;
      }
      if (Lus < 0 && errno == EINTR) continue;
      if (Lus == 0) FSortie = TDescripteur();
      return;
    }
  }

  void TracerSortie() {
    std::size_t Debut = 0;
    while (Debut < FTexte.size()) {
      std::size_t Fin = FTexte.find('\n', Debut);
      if (Fin == std::string::npos) Fin = FTexte.size();
      if (Fin > Debut) TracerBureau("Ouvreur de liens : " + Utf8VersCp1252(FTexte.substr(Debut, Fin - Debut)));
      Debut = Fin + 1;
    }
    FTexte.clear();
  }

  void Surveiller() {
    LireSortie();
    int Etat = 0;
    const pid_t Fini = ::waitpid(FPid, &Etat, WNOHANG);
    if (Fini == 0) {
      if (!FDecide && std::chrono::steady_clock::now() >= FFin) {
        // Still running: it waits for the program it started, which opened the link.
        FDecide = true;
        TracerSortie();
        FMinuterie.setInterval(1000);
      }
      return;
    }
    FMinuterie.stop();
    LireSortie();
    TracerSortie();
    if (!FDecide && Fini == FPid) {
      if (WIFEXITED(Etat) && WEXITSTATUS(Etat) != 0) {
        JournaliserLienNonOuvert(FUrl, "l'ouvreur du bureau (xdg-open) a fini en code " +
                                           std::to_string(WEXITSTATUS(Etat)) + SensCodeOuvreur(WEXITSTATUS(Etat)));
        Dire();
      } else if (WIFSIGNALED(Etat)) {
        JournaliserLienNonOuvert(
            FUrl, "l'ouvreur du bureau (xdg-open) a été arrêté par le signal " + std::to_string(WTERMSIG(Etat)));
        Dire();
      }
    }
    deleteLater();
  }

  // The box, once this is done with: it runs a loop of its own.
  void Dire() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [Url = FUrl] { DireLienNonOuvert(Url); }, Qt::QueuedConnection);
  }

  std::string FUrl;
  pid_t FPid;
  TDescripteur FSortie;
  std::chrono::steady_clock::time_point FFin;
  bool FDecide = false;
  std::string FTexte;
  QTimer FMinuterie;
};

// Starts Ouvreur (a path) on Adresse: its standard input /dev/null, its output and errors into a pipe
// this program reads, in a session of its own (a signal to this program's terminal leaves the browser
// alone), with the default signal handlers and no signal blocked.
bool LancerOuvreur(const std::string& Url, const std::string& Ouvreur, const std::string& Adresse) {
  int Tube[2];
  if (::pipe2(Tube, O_CLOEXEC | O_NONBLOCK) != 0) {
    JournaliserLienNonOuvert(Url,
                             "l'ouvreur du bureau (xdg-open) n'a pas pu être lancé (" + SysErrorMessage(errno) + ")");
    return false;
  }
  TDescripteur Lecture(Tube[0]), Ecriture(Tube[1]);
  // The child's end of the pipe blocks, as a program's output does.
  ::fcntl(Ecriture.Fd(), F_SETFL, 0);
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributs;
  posix_spawn_file_actions_init(&Actions);
  posix_spawnattr_init(&Attributs);
  posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, Ecriture.Fd(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&Actions, Ecriture.Fd(), STDERR_FILENO);
  sigset_t Aucun, Tous;
  sigemptyset(&Aucun);
  sigfillset(&Tous);
  posix_spawnattr_setsigmask(&Attributs, &Aucun);
  posix_spawnattr_setsigdefault(&Attributs, &Tous);
  posix_spawnattr_setflags(&Attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  std::string Programme = Ouvreur, Argument = Adresse;
  char* Arguments[] = {Programme.data(), Argument.data(), nullptr};
  pid_t Pid = 0;
  const int Erreur = ::posix_spawn(&Pid, Ouvreur.c_str(), &Actions, &Attributs, Arguments, environ);
  posix_spawn_file_actions_destroy(&Actions);
  posix_spawnattr_destroy(&Attributs);
  if (Erreur != 0) {
    JournaliserLienNonOuvert(Url,
                             "l'ouvreur du bureau (xdg-open) n'a pas pu être lancé (" + SysErrorMessage(Erreur) + ")");
    return false;
  }
  new TOuvreurEnCours(Url, Pid, std::move(Lecture));
  return true;
}

// The desktop's opener when this machine has one. Without it, the toolkit looks for a browser or a
// mail program of its own, and says in its own words what it did not find (to the trace).
bool OuvrirAvecLeBureau(const std::string& Url) {
  const QUrl Adresse(TexteQt(Url), QUrl::StrictMode);
  const QString Ouvreur = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!Ouvreur.isEmpty())
    return LancerOuvreur(Url, Ouvreur.toLocal8Bit().toStdString(), Adresse.toString(QUrl::FullyEncoded).toStdString());
  if (QDesktopServices::openUrl(Adresse)) return true;
  JournaliserLienNonOuvert(Url,
                           "ce poste n'a pas d'ouvreur de liens (xdg-open), et aucun navigateur web ni aucune "
                           "messagerie n'a été trouvé");
  return false;
}

}  // namespace

bool OuvrirLien(const std::string& Url) {
  // A copy: the opener may replace itself while it runs.
  if (const TOuvreurLiens O = Ouvreur()) return O(Url);
  return OuvrirAvecLeBureau(Url);
}

void DireLienNonOuvert(const std::string& Url) {
  AfficherMessage(true,
                  "Ce lien n'a pas pu être ouvert : aucun programme de ce poste ne sait l'ouvrir (navigateur web "
                  "ou messagerie). Vous pouvez l'ouvrir vous-même à cette adresse :\r\n\r\n" +
                      Url,
                  std::string(), GM_Alerte, BM_OK);
}

bool OuvrirLienOuDire(const std::string& Url) {
  if (OuvrirLien(Url)) return true;
  DireLienNonOuvert(Url);
  return false;
}

TOuvreurLiens DefinirOuvreurLiens(TOuvreurLiens Nouveau) {
  std::swap(Ouvreur(), Nouveau);
  return Nouveau;
}

}  // namespace kz
