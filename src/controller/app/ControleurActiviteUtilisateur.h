#pragma once
// The activity watcher: when nobody has used the keyboard or the mouse of the program for a given
// time, a virtual operation runs once (the controller locks its main window).
//
// One watcher exists at a time (ControleurCourant). It sees the program's input through the user
// interface's observer (platform/gui/EntreesUtilisateur.h) and times the delay on the event loop's
// timers (the current loop when DefinirDelai starts it; tests give a loop of their own). The rule of
// what counts as input is a pure function (EntreeCompte). Main thread only.
#include <cstdint>

#include "controller/app/ApplicationVelmora.h"
#include "platform/gui/EntreesUtilisateur.h"
#include "platform/gui/Forms.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

// Whether an input counts as activity: keys, mouse buttons and the wheel always; a mouse move only
// while the program is active and when the pointer is not where the last counted move left it, in
// which case DerniereSouris takes the new place.
bool EntreeCompte(const TEntreeUtilisateur& Entree, TPoint& DerniereSouris);

class TControleurActiviteUtilisateur : public TObject {
  KZ_CLASSE(TControleurActiviteUtilisateur, TObject)
 public:
  // Becomes ControleurCourant and observes the input (when the user interface runs); stopped. The
  // timers come from Minuteries, or from the current loop when null.
  explicit TControleurActiviteUtilisateur(IBoucleEvenements* Minuteries = nullptr);
  ~TControleurActiviteUtilisateur() override;
  TControleurActiviteUtilisateur(const TControleurActiviteUtilisateur&) = delete;
  TControleurActiviteUtilisateur& operator=(const TControleurActiviteUtilisateur&) = delete;

  // The delay := Secondes; not 0: the count starts when it was not running (a running count goes on
  // with the new delay only from its next restart); 0: stopped.
  void DefinirDelai(uint32_t Secondes);
  // Starts the count afresh (does nothing while the delay is 0).
  void Relancer();
  bool EnMarche() const { return FMinuterie != 0; }
  uint32_t DelaiSecondes() const { return FDelai; }

  // An input of the program: restarts the count when it counts and the count runs.
  void SignalerEntree(const TEntreeUtilisateur& Entree);

  // The loop whose timers time the delay; null: the current one. Stops a running count.
  void DefinirMinuteries(IBoucleEvenements* Minuteries);

 protected:
  // The action once the delay has passed with no input; the count is stopped afterwards and only a
  // new DefinirDelai starts it again.
  virtual void SurDelaiEcoule() = 0;

 private:
  void Arreter();
  void Ecoule();
  IBoucleEvenements* Boucle() const;

  IBoucleEvenements* FMinuteries;
  IBoucleEvenements* FBoucleMinuterie = nullptr;  // the loop the running timer belongs to
  TIdentifiantSurveillance FMinuterie = 0;
  uint32_t FDelai = 0;
  TPoint FDerniereSouris{-1, -1};
  int32_t FObservateur = 0;
};

// The one watcher, null when none.
TControleurActiviteUtilisateur* ControleurCourant();

// Closes the program's secondary windows before a lock: every visible form but Fenetre (null: the
// main form) and "FicheProfile" (and "AttenteReponseServeur" even hidden) gets the modal result
// Cancel, which ends a modal run, and is hidden when not modal. True when one was.
bool FermerFenetresSecondaires(TCustomForm* Fenetre);

// The controller's watcher: once the delay has passed it stops, then puts its own one-shot idle step
// in place of the application's SurInactivite; at the next idle moment (after what the delay's action
// made the windows do has been handled) that step locks the main window (Verrouiller) and gives the
// application its idle step back.
class TControleurActiviteUtilisateurControleur : public TControleurActiviteUtilisateur {
  KZ_CLASSE(TControleurActiviteUtilisateurControleur, TControleurActiviteUtilisateur)
 public:
  explicit TControleurActiviteUtilisateurControleur(IBoucleEvenements* Minuteries = nullptr)
      : TControleurActiviteUtilisateur(Minuteries) {}

  // What locks the window and what closes the secondary windows and ends an in-place entry before
  // it; the main window sets them. Empty: nothing.
  std::function<void()> Verrouiller;
  std::function<void()> PreparerVerrouillage;
  // Whether a nested loop still runs (an in-place entry, a modal box): the lock then waits for a
  // later idle moment, once that loop has unwound, so that no screen is freed under a method of its
  // own; meanwhile each idle moment ends and closes again what opened since (PreparerVerrouillage).
  // Empty: none ever runs.
  std::function<bool()> BoucleImbriqueeEnCours;

 protected:
  void SurDelaiEcoule() override;

 private:
  TSurInactivite FSurInactiviteSauvee;
};

}  // namespace kz
