#pragma once
// A client of the controller written from docs/protocol.md alone: its own frames, zlib, envelope, key
// texts and tokens (zlib and libcrypto only; nothing of the controller's code), over real sockets.
// The end-to-end and load tests reuse it.
//
// The controller may run in the same thread (the tests of this folder): every wait then calls the
// pump given to the client, which runs the controller's event loop for a moment. Without a pump the
// client waits on its socket.
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "network/transport/PortReserve.h"
#include "platform/rtl/Descripteur.h"

namespace kz::essai {

using TOctets = std::vector<uint8_t>;
using TBloc = std::array<uint8_t, 16>;

// One order as received.
struct TOrdreRecu {
  uint32_t Code = 0;
  uint32_t Connexion = 0;
  uint8_t Genre = 0;
  TOctets Donnees;
};

// --- the protocol's pieces (docs/protocol.md)
TBloc Md5(const TOctets& Donnees);
TOctets OctetsDe(const std::string& Texte);
// Windows-1252 capitals, as the key texts take codes and passwords.
std::string Majuscules(const std::string& Texte);
// The key text of identification of (code1, password1, code2, password2); passwords in clear, the empty
// text for none (or the default one).
std::string CleIdentification(const std::string& Code1, const std::string& MotDePasse1, const std::string& Code2,
                              const std::string& MotDePasse2);
std::string CleConnexion(const std::string& Code, const std::string& MotDePasse2, const std::string& Login,
                         const std::string& MotDePasse);
// The envelope of a plaintext under a key text. AvecMd5 False: the first 16 bytes are Aleatoire's
// first 16 bytes. Aleatoire gives the 16 filler bytes (then, without MD5, the 16 bytes of the first field).
TOctets Envelopper(const TOctets& Clair, const std::string& Cle, bool AvecMd5, const std::function<TBloc()>& Aleatoire);
// The plaintext of an envelope; nothing when its sizes are wrong or (AvecMd5) its MD5 disagrees.
std::optional<TOctets> Desenvelopper(const TOctets& Enveloppe, const std::string& Cle, bool AvecMd5);
TBloc Masque(const std::string& CleIdentification, const std::array<uint8_t, 8>& Aleatoire);
std::array<uint8_t, 16> Places(const TBloc& Masque);
std::array<uint8_t, 48> Jeton(const TBloc& Defi, const TBloc& Masque, const TBloc& Nonce,
                              const std::array<uint8_t, 32>& Remplissage);
std::array<uint8_t, 32> ReponseAttendue(const TBloc& Nonce, const TBloc& Masque);
// A mode-1 frame of one order record.
TOctets Trame(uint32_t Code, uint32_t Connexion, uint8_t Genre, const TOctets& Donnees);
// The mode-2 frame that carries Trame enveloped with the session key (random filler from Aleatoire,
// or the system's when empty).
TOctets TrameChiffree(const TOctets& Trame, const std::string& CleSession, const std::function<TBloc()>& Aleatoire);
// The order a frame's payload holds: mode 1 as it is, mode 2 deciphered with the session key first;
// none when it cannot be read.
std::optional<TOrdreRecu> DecoderCharge(uint8_t Mode, const TOctets& Charge, const std::string& CleSession);
// The host record a client sends (305 bytes).
TOctets HostClient(uint8_t Genre, const std::string& Poste);

class TClientEssai {
 public:
  using TPompe = std::function<void()>;

  explicit TClientEssai(TPompe Pompe = {});
  // What runs while it waits from now on.
  void DefinirPompe(TPompe Pompe) { FPompe = std::move(Pompe); }
  ~TClientEssai();
  TClientEssai(const TClientEssai&) = delete;
  TClientEssai& operator=(const TClientEssai&) = delete;

  // Connects to 127.0.0.1:Port (from the loopback address Source when one is given) and waits for
  // the connection-number order (True when it came).
  bool Connecter(uint16_t Port, const std::string& Source = {});
  // The same in two halves: the connection made, then the connection number received.
  bool Ouvrir(uint16_t Port, const std::string& Source = {});
  bool RecevoirNumero();
  void Fermer();
  bool FinRecue() const { return FFin; }
  uint32_t Numero() const { return FNumero; }
  bool Chiffre() const { return !FCleSession.empty(); }

  // Sends its host record (the kind of program decides how it identifies) and waits for the
  // controller's own (True when it came).
  bool AnnoncerHost(uint8_t Genre, const std::string& Poste);
  // Sends an order on the connection (its own number, kind 2), enciphered once the session is set.
  void Envoyer(uint32_t Code, const TOctets& Donnees = {});
  // Sends raw bytes.
  void EnvoyerOctets(const TOctets& Octets);
  // Reads what arrived (pumping once first) and cuts its frames.
  void Lire();
  // Waits (at most DelaiMs, the client's own when negative) for an order of that code and takes it,
  // with the orders before it.
  std::optional<TOrdreRecu> Attendre(uint32_t Code, int DelaiMs = -1);
  // Waits until the condition holds.
  bool AttendreQue(const std::function<bool()>& Condition, int DelaiMs = -1);
  // How long its waits and sends last when no delay is given (5 s at its creation): a test that
  // measures a wait under load gives it more.
  void DefinirDelai(int DelaiMs) { FDelaiMs = DelaiMs; }
  // Every order received and not yet taken, oldest first.
  std::deque<TOrdreRecu>& Recus() { return FRecus; }
  // Every order ever received, in order.
  const std::vector<TOrdreRecu>& Historique() const { return FHistorique; }

  // --- the login sequence
  // Identification: the key of (Code1, MotDePasse1, Code2, MotDePasse2); the connection key the
  // answer uses is that of (Code, MotDePasse2, Login, MotDePasse) as docs/protocol.md gives per kind.
  // Answers the result byte (0 identified), or -1 without an answer; the challenge is kept.
  int Identifier(const std::string& Code1, const std::string& MotDePasse1, const std::string& Code2,
                 const std::string& MotDePasse2, const std::string& CleDeConnexion);
  // Raw identification data (tests of malformed blobs).
  int IdentifierAvec(const TOctets& Donnees);
  // The identification in two halves: the order sent (nothing waited for; Suite, raw bytes, goes in the
  // same write behind it), then its answer taken (as Identifier answers).
  void EnvoyerIdentification(const std::string& Code1, const std::string& MotDePasse1, const std::string& Code2,
                             const std::string& MotDePasse2, const std::string& CleDeConnexion,
                             const TOctets& Suite = {});
  int RecevoirIdentification();
  // Authentication: the result byte (0 authenticated), -1 without an answer. On success the answer
  // block was checked (ReponseServeurValide) and the session key taken: every later frame is mode 2.
  int Authentifier();
  // The authentication in two halves: the order sent (with the challenge the identification brought,
  // or another one), then its answer taken (as Authentifier answers).
  void EnvoyerAuthentification(bool AutreDefi = false);
  int RecevoirAuthentification();
  bool ReponseServeurValide() const { return FReponseValide; }
  bool DefiRecu() const { return FDefiRecu; }
  // Login: the answer's state and refusal code; nothing without an answer.
  std::optional<std::pair<uint8_t, uint8_t>> Login(uint32_t ProfilServeur, uint8_t Mode);
  void Logout();

  // The directory: every order from the first record to the end order 0x10005.
  std::vector<TOrdreRecu> DemanderAnnuaire(int DelaiMs = 5000);

  std::function<TBloc()> Aleatoire;

 private:
  bool CouperTrame();
  // The frame of an order on the connection, enciphered once the session is set.
  TOctets TrameSortante(uint32_t Code, const TOctets& Donnees);

  TPompe FPompe;
  int FDelaiMs = 5000;
  int FSocket = -1;
  uint32_t FNumero = 0;
  bool FFin = false;
  TOctets FEntree;
  std::deque<TOrdreRecu> FRecus;
  std::vector<TOrdreRecu> FHistorique;
  std::string FCleSession;
  std::string FCleConnexion;
  TBloc FMasque{};
  TBloc FDefi{};
  TBloc FNonce{};
  bool FDefiRecu = false;
  bool FReponseValide = false;
};

// The inflated bytes of a frame's deflated payload; nothing when they are not a whole zlib stream or
// grow beyond a frame's limit.
std::optional<TOctets> Inflater(const uint8_t* Donnees, std::size_t Taille);

// A port of that kind (SOCK_STREAM or SOCK_DGRAM) free on 127.0.0.1 at this moment.
uint16_t PortLibre(int Genre);

// A program on the UDP side: a socket bound to a loopback address of its own (any port) that sends to
// the controller at 127.0.0.1 and keeps the orders it gets back. Bound to another host's address, it
// stands in for datagrams forged in that host's name.
class TPairUdp {
 public:
  explicit TPairUdp(const std::string& Source = "127.0.0.1", TClientEssai::TPompe Pompe = {});
  ~TPairUdp();
  TPairUdp(const TPairUdp&) = delete;
  TPairUdp& operator=(const TPairUdp&) = delete;

  // Whether its socket is bound to its address.
  bool Lie() const { return FSocket >= 0; }
  // One datagram to 127.0.0.1:Port.
  bool Envoyer(uint16_t Port, const TOctets& Datagramme);
  // A presence request for the application name, as a program broadcasts it (exchange (0, 5)).
  bool DemanderPresence(uint16_t Port, const std::string& Nom, uint8_t Genre);
  // Reads what arrived (pumping once first) until the condition holds, at most DelaiMs.
  bool AttendreQue(const std::function<bool()>& Condition, int DelaiMs = 5000);
  // Every order received, oldest first.
  const std::vector<TOrdreRecu>& Recus() const { return FRecus; }

 private:
  void Lire();

  int FSocket = -1;
  TClientEssai::TPompe FPompe;
  std::vector<TOrdreRecu> FRecus;
};

// A presence request over UDP to 127.0.0.1:Port for the application name; the orders received back
// within DelaiMs, pumping meanwhile.
std::vector<TOrdreRecu> DemanderPresenceUdp(uint16_t Port, const std::string& Nom, uint8_t Genre,
                                            const std::function<void()>& Pompe, int DelaiMs = 2000);

}  // namespace kz::essai
