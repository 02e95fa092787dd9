#pragma once
// TServiceNTVelmora: the service host of the application object. It holds the service identity,
// decides from the command line whether the program runs as a service, and ends the main loop when
// the service is stopped.
//
// On this platform the service manager is systemd (a unit of Type=notify): no dispatcher thread is
// needed. The host turns SIGTERM, SIGINT and SIGHUP into a quit of the main loop (TSignauxArret: the signal
// only writes a byte to a pipe that the loop watches), reports "READY=1" once the program has started
// and "STOPPING=1" when it begins to stop. Started with "-svc" outside systemd (no NOTIFY_SOCKET) the
// program simply runs in the foreground: the notifications go nowhere.
//
// The stop signals are watched in desktop mode too, so that a program started from a terminal ends
// through its normal shutdown; only service mode talks to the service manager.
//
// Main thread only: the signal handler itself does nothing but write to the pipe.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/BoucleEvenements.h"
#include "platform/os/ServiceSysteme.h"
#include "platform/rtl/System.h"

namespace kz {

// The control code of a stop request, the only one the host accepts.
constexpr uint32_t SERVICE_CONTROL_STOP = 1;

class TServiceNTVelmora : public TObject {
  KZ_CLASSE(TServiceNTVelmora, TObject)
 public:
  TServiceNTVelmora() = default;
  // Stops watching the signals (puts their old handling back) without notifying anything.
  ~TServiceNTVelmora() override;

  const std::string& NomService() const { return FNomService; }
  void SetNomService(const std::string& Valeur) { FNomService = Valeur; }
  const std::string& NomAffiche() const { return FNomAffiche; }
  void SetNomAffiche(const std::string& Valeur) { FNomAffiche = Valeur; }
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Valeur) { FDescription = Valeur; }
  // Extra command-line text of the registered service; empty in this system.
  const std::string& Parametres() const { return FParametres; }
  void SetParametres(const std::string& Valeur) { FParametres = Valeur; }
  // The service has reported that it stops.
  bool Arrete() const { return FArrete; }
  bool ModeService() const { return FModeService; }

  // ModeService := (NomService or NomAffiche not empty) and the "svc" switch after "-" or "/", in any
  // case, among the program's parameters (the program's name excluded).
  void DeterminerModeService(const std::vector<std::string>& ParametresProgramme);

  // Service mode: watches the stop signals on Boucle (see SurveillerSignauxArret).
  void DemarrerDispatcherService(IBoucleEvenements& Boucle);
  // Watches SIGTERM, SIGINT and SIGHUP on Boucle: a signal runs Controler(stop) in service mode, then asks
  // Boucle to quit. Does nothing when already watching; false when the signals could not be taken
  // (another watcher of the process holds them). REQUIRES: Boucle outlives the watch (Arreter).
  bool SurveillerSignauxArret(IBoucleEvenements& Boucle);
  bool SurveilleSignaux() const { return FBoucle != nullptr; }
  // The stop signals that came since the watch began and the loop has not handled yet (those of the
  // start, before the loop runs): when there is one, does what the watch does (the stop reported in
  // service mode, the loop asked to quit) and answers True.
  bool PrendreSignauxEnAttente();

  // Service mode: tells the service manager that start-up is over ("READY=1").
  void SignalerDemarrage();

  // The control handling: for a stop, Arrete := True and "STOPPING=1" is reported; any other code
  // does nothing and reports nothing.
  void Controler(uint32_t Code);

  // The end of the program: when not yet stopped, Controler(stop), which reports it when the service
  // had reported that it was ready; then the signals are no longer watched.
  void Arreter();

 private:
  void CesserSurveillance();
  // What a stop signal does; False when none came.
  bool TraiterSignaux();

  std::string FNomService;
  std::string FNomAffiche;
  std::string FDescription;
  std::string FParametres;
  bool FArrete = false;
  bool FModeService = false;
  bool FPret = false;
  TSignauxArret FSignaux;
  IBoucleEvenements* FBoucle = nullptr;
  TIdentifiantSurveillance FSurveillance = 0;
};

}  // namespace kz
