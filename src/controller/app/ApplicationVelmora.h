#pragma once
// The application object: the one object through which the whole program runs, and its run protocol.
//
// The object's class is the last of a chain of six (TApplicationVelmora, TApplicationDBVelmora,
// TApplicationRizude, TApplicationCommuneVelmora, TApplicationKZ, TApplicationControleur), each adding
// one layer of services. It is made once, through the program-wide class reference, by the first call
// of ApplicationCourante, and freed at program end by the finalisable class TInstanceApplicationVelmora.
//
// Construction is in two phases: the constructors only set fields; AfterConstruction, which runs once
// the most derived constructor is done, calls the virtual DefinirIdentiteService (so that the
// controller's override is reached) and lets the service host decide the mode from the program's
// parameters (ParametresProgramme).
//
// The platform's application object is, here, the program's event loop (BoucleCourante): Initialiser
// does the base level's work only when one is current, the message loop runs on it, and its "about to
// block" moment is the idle moment of the loop (group 0 of the application services, then the idle
// step: SurInactivite and group 1).
//
// Run protocol (Executer): Initialiser; when it raises, the application terminates (the loop ends at
// its first turn); a stop signal that came during Initialiser terminates it too (the status a stop has,
// said in the log); BoucleDeMessages; Finaliser always. No exception leaves Executer.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controller/app/ServiceNTVelmora.h"
#include "framework/ObjetEvent.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

// The extra idle handler: Sender is the platform's application object (null without one); Done true
// lets the loop wait for the next event, false asks for another idle moment at once.
using TSurInactivite = std::function<void(TObject* Sender, bool& Done)>;

class TApplicationVelmora : public TObjetAbonne {
  KZ_CLASSE(TApplicationVelmora, TObjetAbonne)
 public:
  // Titre := the program file's name without extension; ServicesActifs True; a new service host.
  TApplicationVelmora();
  ~TApplicationVelmora() override;

  // DefinirIdentiteService, then the service host decides between service and desktop mode.
  void AfterConstruction() override;

  const std::string& Titre() const { return FTitre; }
  void SetTitre(const std::string& Valeur) { FTitre = Valeur; }
  int32_t NombreInitialisations() const { return FNombreInitialisations; }
  TServiceNTVelmora* ServiceNT() const { return FServiceNT; }
  // The idle step runs SurInactivite and the services of group 1 only while True.
  bool ServicesActifs() const { return FServicesActifs; }
  void SetServicesActifs(bool Valeur) { FServicesActifs = Valeur; }
  TSurInactivite SurInactivite;

  // The title the platform's application object would show (Application.Title).
  const std::string& TitreApplication() const { return FTitreApplication; }
  void SetTitreApplication(const std::string& Valeur) { FTitreApplication = Valeur; }

  // --- The virtual operations, in the order of the chain's table.
  virtual void DefinirIdentiteService() {}
  // Without a user interface, both write the text to the message log.
  virtual void AfficherInformation(const std::string& Titre, const std::string& Texte);
  virtual void AfficherCompteRendu(const std::string& Titre, const std::string& Texte);
  // Shows the help of an identifier; nothing here.
  // The modal result of the button that closed the help box shown, 0 when none was shown.
  virtual int32_t AfficherTexte(const std::string& IdentifiantAide) {
    (void)IdentifiantAide;
    return 0;
  }
  // The hint text of a help identifier; empty here.
  virtual void TitreDepuisRessource(const std::string& NomRessource, std::string& Titre);
  // The run protocol above.
  virtual void Executer();
  // Counts the calls; the first one, when a loop is current, installs the idle hook and starts the
  // service host (service mode) or the stop-signal watch (desktop mode).
  virtual void Initialiser();
  // Lowers the count; the one that finds it at 1 undoes what the first Initialiser did.
  virtual void Finaliser();
  // Shows the main window (unless the application already terminates), then handles the loop's
  // events turn by turn until the application
  // terminates (an exception of a turn goes to GererException and the loop goes on); then group 0 of
  // the application services once more, and every service is switched off.
  virtual void BoucleDeMessages();

  // --- The platform's application object (Application.Terminate, Terminated, HandleException).
  // Ends the message loop: the current turn finishes, no other starts.
  void Terminer();
  bool Termine() const;
  // A stop asked before the start was over (a signal taken while a box or the login waited, or
  // waiting when the start ended) ends the program without its having served: says so once, the
  // first time it is seen, and answers whether it is so.
  bool ArretPendantDemarrage();
  // Inside a catch block: reports the exception being handled (EAbort is silently ignored). Writes
  // its message to the message log as an error.
  virtual void GererException();
  // Whether a message box would reach someone: a user interface installed its boxes and the program
  // does not run as a service. Otherwise a message that precedes an exception is left to the
  // exception, which the message log receives once.
  bool MessagesVisibles() const;

  // 0, or 1 when Initialiser raised: the process's exit status.
  int32_t CodeSortie() const { return FCodeSortie; }

  // --- The service host.
  void DemarrerService();
  void ArreterService();
  bool EstModeService() const { return FServiceNT->ModeService(); }
  void DefinirNomService(const std::string& Valeur) { FServiceNT->SetNomService(Valeur); }
  void DefinirNomAffiche(const std::string& Valeur) { FServiceNT->SetNomAffiche(Valeur); }
  void DefinirDescription(const std::string& Valeur) { FServiceNT->SetDescription(Valeur); }

 protected:
  void DefinirCodeSortie(int32_t Code) { FCodeSortie = Code; }
  // Seams for the user interface, which later code fills: showing the main window before the loop
  // starts, and destroying every window at the end (the main window included).
  virtual void AfficherFichePrincipale() {}
  virtual void DetruireFiches() {}

  // The idle step: when ServicesActifs, SurInactivite when assigned, then group 1 of the services.
  void EtapeInactivite();

 private:
  void AvantBlocage();
  void InstallerAvantBlocage(IBoucleEvenements& Boucle);

  std::string FTitre;
  int32_t FNombreInitialisations = 0;
  TServiceNTVelmora* FServiceNT = nullptr;
  bool FServicesActifs = true;
  std::string FTitreApplication;
  int32_t FCodeSortie = 0;
  bool FTermine = false;
  bool FArretPendantDemarrageDit = false;
  // The loop the first Initialiser found, where the idle hook is installed.
  IBoucleEvenements* FBoucle = nullptr;
  bool FEtapeInactiviteInstallee = false;
  // Set at the start of each turn of the message loop: group 0 runs at that turn's idle moment.
  bool FServicesAuBlocage = false;
};

// --- The application class reference and the instance.

// The class the instance is made of: TApplicationVelmora until the controller's module sets its own.
// Raises EInvalidCast for a class that does not descend from TApplicationVelmora.
void DefinirClasseApplication(TClassRef Classe);
TClassRef ClasseApplication();

// Holds the one instance; its class-level Finaliser (run once at program end by the finalisable
// classes' pass) frees the instance. Tests call it to start again with another class.
class TInstanceApplicationVelmora : public TClasseFinalisable {
  KZ_CLASSE(TInstanceApplicationVelmora, TClasseFinalisable)
 public:
  static void Finaliser();
  // The instance, null before the first ApplicationCourante and after Finaliser.
  static TApplicationVelmora* Instance();
};

// The application object, made on first call from the class reference (its virtual constructor), with
// TInstanceApplicationVelmora registered for finalisation. Later calls answer the same object.
TApplicationVelmora* ApplicationCourante();

// The program's parameters (the program's name excluded, Windows-1252), which main sets before the
// application object is made. Empty by default.
void DefinirParametresProgramme(std::vector<std::string> Parametres);
const std::vector<std::string>& ParametresProgramme();

[[noreturn]] void AccesApplicationInvalide(TApplicationVelmora* Application, const TClass& Classe);

// The class-tested accessor: the application object as T, EInvalidCast when it is not one.
template <class T>
T* ApplicationCouranteDe() {
  TApplicationVelmora* A = ApplicationCourante();
  if (!A->InheritsFrom(T::StaticClass())) AccesApplicationInvalide(A, T::StaticClass());
  return static_cast<T*>(A);
}

}  // namespace kz
