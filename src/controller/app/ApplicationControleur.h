#pragma once
// TApplicationControleur: the controller's application object, the class the program's class reference
// holds. It names the controller's service, enforces the single-instance rule, and starts the pieces of
// the controller in order.
//
// The later pieces of the start-up are seams that later code fills, each a virtual operation that does
// nothing yet: the user directory's hooks, the local interlocutor, the loading of the user directory,
// and the main window with the server wiring. Finaliser adds nothing to the lower levels'.
#include "controller/app/ApplicationKZ.h"

namespace kz {

class TApplicationControleur : public TApplicationKZ {
  KZ_CLASSE(TApplicationControleur, TApplicationKZ)
 public:
  TApplicationControleur() = default;

  // Service name "DUREVI60Service", display name "Velmora - Ctrl KZ60", description the translated
  // "ApplicationControleurServiceDescription".
  void DefinirIdentiteService() override;

  // The product level's Initialiser; then "Deuxième Contrôleur !" is raised when another controller
  // runs; then the user directory's hooks, the application title, the local interlocutor, the user
  // directory and the main window.
  void Initialiser() override;

 protected:
  // The controller's hooks of the user directory.
  virtual void InstallerCrochetsBaseUtilisateurs() {}
  // The persistence interlocutor type and the local interlocutor, made the default one.
  virtual void InstallerInterlocuteurLocal() {}
  // The built-in accounts' password, the directory file's path, then its loading.
  virtual void ChargerAnnuaire() {}
  // The main window, whose creation wires the server component and loads the connection and security
  // settings.
  virtual void CreerFichePrincipale() {}
};

// The service identity of the controller.
extern const char* const NomServiceControleur;  // "DUREVI60Service"
extern const char* const NomAfficheControleur;  // "Velmora - Ctrl KZ60"
// The single-instance lock's name.
extern const char* const NomInstanceControleur;  // "Contrôleur KZ"

// The current application as TApplicationControleur (EInvalidCast otherwise).
TApplicationControleur* ApplicationControleurCourante();

}  // namespace kz
