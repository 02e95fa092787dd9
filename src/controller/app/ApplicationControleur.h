#pragma once
// TApplicationControleur: the controller's application object, the class the program's class reference
// holds. It names the controller's service, enforces the single-instance rule, and starts the pieces of
// the controller in order.
//
// Each piece of the start-up is a virtual operation, so that tests can follow the order: the user
// directory's hooks, the local interlocutor, the loading of the user directory, and the main window
// (EslPrincipal.h), whose creation wires the server component and loads the connection and security
// settings. The main window is shown (the server starts) when the message loop begins, and destroyed
// with the windows at the end. Finaliser adds nothing to the lower levels'.
#include "controller/app/ApplicationKZ.h"
#include "controller/app/EslPrincipal.h"
#include "platform/os/UniteSystemd.h"

namespace kz {

class TApplicationControleur : public TApplicationKZ {
  KZ_CLASSE(TApplicationControleur, TApplicationKZ)
 public:
  // The controller's activity watcher (ControleurActivite), stopped.
  TApplicationControleur();

  // Service name "DUREVI60Service", display name "Velmora - Ctrl KZ60", description the translated
  // "ApplicationControleurServiceDescription".
  void DefinirIdentiteService() override;

  // The product level's Initialiser; with a display, the application's icon "IconeKZControleur", skin
  // 0 in the principal scheme and skin 1 in the secondary one; then "Deuxième Contrôleur !" is raised
  // when another controller runs; then the data folder; then each root of the settings store that is
  // neither missing, nor skipped as another account's (said at info level: SignalerRacineIgnoree),
  // nor a file the controller reads and parses whole (IRegistre::VerifierFichier) stops the start
  // (ArreterDemarrage); then the user directory's hooks, the application title, the local
  // interlocutor, the user directory and the main window; with a display, the idle step then shows
  // the queued message boxes (AfficherMessageEnAttente).
  void Initialiser() override;
  // Stops listening for a second start (the loop goes with the user interface), then the base's (the
  // stop: DetruireFiches); the scrambling keys and the default password the start held are let go only
  // then, after the stop's last save.
  void Finaliser() override;

  // The controller's scheme: the one whose first colour is 0xFFF7E5 ("Banquise").
  void JeuxCouleursPrincipal(TJeuxCouleurs& Jeux) override;

  // The main window's core, null before CreerFichePrincipale and after DetruireFiches.
  TFichePrincipaleControleur* FichePrincipale() const { return FFichePrincipale; }
  // The desktop's main window (which owns the core), null headless.
  TFormServeurControleur* Fenetre() const { return FFenetre; }

 protected:
  // The controller's hooks of the user directory: the user-profile hook makes the modification and
  // consultation profiles in a directory that had none; the other hooks do nothing.
  virtual void InstallerCrochetsBaseUtilisateurs();
  // The persistence interlocutor type and the local interlocutor, made the default one.
  virtual void InstallerInterlocuteurLocal();
  // The built-in accounts' password, the directory file's path ("DudEzuDI2008.Profils" in the data
  // folder), then its loading. A file that does not load whole (netctrls.h) stops the start: the
  // reason (the file, the section and record, the copy kept) is shown in a box where one reaches
  // someone, then raised (Initialiser fails: logged, exit status 1); the file is left as it was. A
  // missing file starts a new directory. While the default password is the built-in one, each start
  // says so in the log, at warning level.
  virtual void ChargerAnnuaire();
  // The main window (FormCreate): on the desktop the window, the platform's main form, which owns the
  // core; headless the core alone. Its server's definitive stops come to ServeurArrete. First the
  // security settings' file is read (TClassParametreSecuriteClientServeur::LireFichier), for the
  // window to apply: one that is neither missing nor a regular file this process reads (a FIFO, a
  // device, a folder, a link that leads nowhere, a file it may not read or that fails to read) stops
  // the start, as a damaged directory does.
  virtual void CreerFichePrincipale();
  // The server stopped for good (another controller runs on the network). The reason goes to the log
  // at once. Where a message box reaches someone, it says so and the program goes on (the server can
  // be started again from the window); otherwise (service mode, no user interface) a controller
  // serving nothing has no reason to stay: the program ends with exit status 1, so that the service
  // manager sees the failure.
  virtual void ServeurArrete(const std::string& Raison);
  // FormShow: the server starts (on the desktop the window shows, the supervisor's login first).
  // Without a window to start it again from, a controller whose server could not start ends with exit
  // status 1, saying why; on the desktop it stays, stopped, and says so in its log.
  void AfficherFichePrincipale() override;
  // The main window closes (the server stops, the connection settings are saved), then is freed with
  // the screen it shows; the local interlocutor goes with it. Then a change of the security settings
  // that the disk refused is written (TClassParametreSecuriteClientServeur::Terminer) and the user
  // directory is saved when its file lacks something (TerminerBaseUtilisateurs). The exit status is 1,
  // the log saying why, when the next start would not find what the stop saved: the connection settings
  // that no root of the store took, or that a root read first would shadow (a root this account may
  // not write is no error when the other took them); the security settings or the directory the disk
  // refused.
  void DetruireFiches() override;

 private:
  // The start stops: Texte logged at once, then in a box where one reaches someone, then raised
  // silently (EAbort: Initialiser fails with exit status 1, without logging it again).
  [[noreturn]] void ArreterDemarrage(const std::string& Texte);

  TFichePrincipaleControleur* FFichePrincipale = nullptr;
  TFormServeurControleur* FFenetre = nullptr;
  TInterlocuteurReseau* FInterlocuteurLocal = nullptr;
};

// The service identity of the controller.
extern const char* const NomServiceControleur;  // "DUREVI60Service"
extern const char* const NomAfficheControleur;  // "Velmora - Ctrl KZ60"
// The single-instance lock's name.
extern const char* const NomInstanceControleur;  // "Contrôleur KZ"

// The controller's service unit for the program Programme (absolute, Windows-1252): the unit that
// registration writes (ServiceControlManager.h) and that the build installs beside the program.
TDescriptionUnite DescriptionUniteControleur(const std::string& Programme);

// The current application as TApplicationControleur (EInvalidCast otherwise).
TApplicationControleur* ApplicationControleurCourante();

}  // namespace kz
