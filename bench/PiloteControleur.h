#pragma once
// The benchmark's side of the running controller: the built program started in a folder of its own
// (data folder, lock folder, both settings roots, a notification socket, free ports), and a driver of
// many protocol clients over non-blocking sockets and one epoll set, written from docs/protocol.md
// with the test client's protocol pieces (tests/network/server/ClientEssai.h).
//
// The driver runs in the benchmark's thread and never blocks: every wait has a deadline. A client
// reads whatever arrives, cuts it into frames and stamps each frame with the moment its last byte was
// read, before anything is deciphered, so that a figure measures the controller and the wire, not the
// driver's own deciphering. Main thread only.
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Banc.h"
#include "network/server/ClientEssai.h"

namespace kz::banc {

using essai::TBloc;
using essai::TOctets;

// Raises the process's soft descriptor limit to its hard limit, and the hard limit to Besoin when it is
// lower and the process may (a child started afterwards inherits it); answers the soft limit now in
// force.
uint64_t LeverLimiteDescripteurs(uint64_t Besoin = 0);

// The controller in a child process. Its standard output and error go to a file of its folder.
class TControleurBanc {
 public:
  // Prepares Dossier (created when missing): data folder with the language files of the build and
  // controleur.txt at security level 1 (the load the figures put on it is no attack), lock folder,
  // settings roots with free UDP and TCP ports (and the worker setting when Reglages asks), and the
  // notification socket. Reglages.Programme is the program Demarrer starts.
  TControleurBanc(const std::string& Dossier, const TReglagesControleur& Reglages);
  // Kills a controller still running.
  ~TControleurBanc();
  TControleurBanc(const TControleurBanc&) = delete;
  TControleurBanc& operator=(const TControleurBanc&) = delete;

  // The directory file the controller loads at start: prepare it before Demarrer.
  std::string CheminAnnuaire() const;
  // Starts the program and waits (at most DelaiS) for READY=1. False with Erreur() set otherwise.
  bool Demarrer(double DelaiS = 60);
  // SIGTERM, then waits (at most DelaiS) for a clean exit (status 0). False with Erreur() set
  // otherwise; the process is killed then.
  bool Arreter(double DelaiS = 30);
  bool EnVie();

  pid_t Pid() const { return FPid; }
  uint16_t PortTcp() const { return FPortTcp; }
  // The controller's resident memory (VmRSS of /proc/<pid>/status), KiB; -1 when unreadable.
  long MemoireResidenteKio() const;
  // The processor time the controller used so far (user and system, /proc/<pid>/stat), in ms of
  // 10 ms steps; -1 when unreadable.
  long TempsProcesseurMs() const;
  // What went wrong, with the last lines the program wrote.
  const std::string& Erreur() const { return FErreur; }

 private:
  std::string DernieresLignes() const;
  void Tuer();

  std::string FDossier;
  std::string FProgramme;
  std::string FDonnees;
  std::string FSortie;
  int FNotification = -1;
  std::string FCheminNotification;
  pid_t FPid = -1;
  // Reserved for the program while the driver lives.
  essai::TPortReserve FReserveUdp{SOCK_DGRAM};
  essai::TPortReserve FReserveTcp{SOCK_STREAM};
  const uint16_t FPortUdp = FReserveUdp.Port();
  const uint16_t FPortTcp = FReserveTcp.Port();
  std::string FErreur;
};

// One frame as it arrived, undeciphered.
struct TTrameArrivee {
  TOctets Octets;
  THorloge::time_point Arrivee;
};

// One protocol client of the driver: a non-blocking socket, its frames in and out, the login sequence
// as a workstation (kind 3) for a user whose password is the default one.
class TClientBanc {
 public:
  enum TEtape {
    EtapeConnexion,         // waiting for the connection-number order
    EtapeConnecte,          // the number came, and the client goes no further (SetUtilisateur)
    EtapeHost,              // host record sent
    EtapeIdentification,    // identification sent
    EtapeAuthentification,  // authentication sent
    EtapeLogin,             // login sent
    EtapeLogue,             // logged in with full access
    EtapeEchec,             // something went wrong: see Raison()
  };

  TClientBanc() = default;
  ~TClientBanc() { Fermer(); }
  TClientBanc(const TClientBanc&) = delete;
  TClientBanc& operator=(const TClientBanc&) = delete;

  int Fd() const { return FFd; }
  TEtape Etape() const { return FEtape; }
  const std::string& Raison() const { return FRaison; }
  bool FinRecue() const { return FFin; }
  uint32_t Numero() const { return FNumero; }
  THorloge::time_point Debut() const { return FDebut; }
  THorloge::time_point Fin() const { return FFinEtape; }

  // Whether the client takes part in the login sequence (its frames are decoded as they come).
  // A passive client only collects its frames (TramesArrivees), for a later look.
  void SetPassif(bool Valeur) { FPassif = Valeur; }
  bool Passif() const { return FPassif; }
  // The user the client logs in as, and whether it goes beyond the connection-number order.
  void SetUtilisateur(const std::string& Code, bool Loguer) {
    FCode = Code;
    FLoguer = Loguer;
  }

  std::deque<TTrameArrivee>& TramesArrivees() { return FTrames; }
  // Deciphers and decodes an arrived frame; nothing for a frame that does not decode.
  std::optional<essai::TOrdreRecu> Decoder(const TOctets& Trame) const;
  // Queues an order on the client's connection (its own number, kind 2), enciphered once the session
  // key is known.
  void Envoyer(uint32_t Code, const TOctets& Donnees = {});

  void Fermer();

 private:
  friend class TPiloteClients;
  void Echouer(const std::string& Raison);
  // Takes what the socket holds; false at the end of the stream or on an error.
  bool Lire(THorloge::time_point Maintenant);
  void Ecrire();
  // Handles the arrived frames of an active client.
  void Avancer();
  void Traiter(const essai::TOrdreRecu& Ordre);

  int FFd = -1;
  class TPiloteClients* FPilote = nullptr;
  TEtape FEtape = EtapeConnexion;
  std::string FRaison;
  bool FFin = false;
  // The end of its sequence was told to the driver's handler.
  bool FSignale = false;
  bool FPassif = false;
  bool FLoguer = true;
  std::string FCode;
  uint32_t FNumero = 0;
  THorloge::time_point FDebut{};
  THorloge::time_point FFinEtape{};
  TOctets FEntree;
  std::size_t FLu = 0;
  TOctets FSortie;
  std::size_t FEnvoye = 0;
  bool FEcritureArmee = false;
  std::deque<TTrameArrivee> FTrames;
  std::string FCleConnexion;
  std::string FCleSession;
  TBloc FMasque{};
  TBloc FNonce{};
};

// The epoll set of the clients.
class TPiloteClients {
 public:
  explicit TPiloteClients(uint16_t Port);
  ~TPiloteClients();
  TPiloteClients(const TPiloteClients&) = delete;
  TPiloteClients& operator=(const TPiloteClients&) = delete;

  // Connects the client from 127.0.0.<2 + Source mod 250> (one loopback address per slot, so that
  // closed connections waiting out their TIME_WAIT never exhaust one address's ports) and starts its
  // login sequence. False when the socket could not even be made.
  bool Connecter(TClientBanc& Client, uint32_t Source);
  // Runs the set until Condition holds (checked after each batch of events) or DelaiS has passed.
  // Answers the last value of Condition.
  bool Executer(const std::function<bool()>& Condition, double DelaiS);
  // Called after a client reached EtapeLogue or EtapeEchec (the handshake figures restart it there).
  void SetSurFinSequence(std::function<void(TClientBanc&)> Rappel) { FSurFinSequence = std::move(Rappel); }

 private:
  friend class TClientBanc;
  void ArmerEcriture(TClientBanc& Client, bool Armer);

  int FEpoll = -1;
  uint16_t FPort;
  std::function<void(TClientBanc&)> FSurFinSequence;
};

}  // namespace kz::banc
