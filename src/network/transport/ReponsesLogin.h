#pragma once
// The TCP server's answers to the login sequence: identification (0x40102), authentication (0x40104)
// and login (0x40003), each to one connection (destination kind 2). docs/protocol.md gives their
// bytes. The identification's challenge is kept in the connection's record, where the authentication
// finds it.
//
// TReponsesLogin: main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "network/transport/ClientsTcp.h"
#include "network/transport/Cryptageclientserveur.h"

namespace kz {

class TCommunicationTcp;

// Payload sizes of the answers.
constexpr std::size_t TailleReponseIdentification = 39 + 56;    // 0x40102
constexpr std::size_t TailleReponseAuthentification = 59 + 56;  // 0x40104

// The data of the identification answer (0x40102): the relayed client's user code (none for a direct
// connection), the extended identifier, the result, and the challenge enciphered with CleReponse.
std::vector<uint8_t> ConstruireReponseIdentification(TClassCryptageClientServeur& Crypteur, uint32_t IdentEtendu,
                                                     uint8_t Resultat, const std::array<uint8_t, 16>& Defi,
                                                     const std::string& CleReponse, const std::string* CodeRelaye);

// The data of the authentication answer (0x40104): the result, the 32-byte answer block, EnClair (the
// session key for a relay, 16 random bytes otherwise), and the session key enciphered with Cle.
std::vector<uint8_t> DonneesReponseAuthentification(TClassCryptageClientServeur& Crypteur, uint8_t Resultat,
                                                    const std::array<uint8_t, 32>& Reponse,
                                                    const std::array<uint8_t, 16>& EnClair,
                                                    const std::array<uint8_t, 16>& CleSession, const std::string& Cle);

class TReponsesLogin {
 public:
  // Sent through Communication, enciphered with its crypter.
  explicit TReponsesLogin(TCommunicationTcp& Communication) : FCommunication(Communication) {}
  TReponsesLogin(const TReponsesLogin&) = delete;
  TReponsesLogin& operator=(const TReponsesLogin&) = delete;

  // The client table the challenges are kept in (not owned).
  void DefinirClients(TTableClientsTcp* Clients) { FClients = Clients; }
  // The random source of the challenges and session keys (tests); empty: the system's.
  void DefinirGenerateurAleatoire(TGenerateurAleatoire Generateur) { FGenerateur = std::move(Generateur); }
  // Whether the draws are a test's (which only the main thread makes).
  bool GenerateurDefini() const { return static_cast<bool>(FGenerateur); }

  // 0x40102: the relayed client's user code, the extended identifier, the result, and a fresh random
  // 16-byte challenge enciphered with CleReponse, which the record keeps. Nothing for an unknown
  // connection.
  void EnvoyerReponseIdentification(uint32_t Connexion, uint32_t IdentEtendu, const std::string& CleReponse,
                                    bool Relaye, uint8_t Resultat);
  // 0x40104: the result, the 32-byte answer block, the 16 session-key bytes in clear for a relay (16
  // random bytes otherwise), and the envelope of a fresh random 16-byte session key enciphered with
  // Cle. Answers the session key.
  std::array<uint8_t, 16> EnvoyerReponseAuthentification(uint32_t Connexion, uint8_t Resultat,
                                                         const std::array<uint8_t, 32>& Reponse, bool Relaye,
                                                         const std::string& Cle);
  // 0x40003: low byte the login state, high byte the refusal code.
  void EnvoyerReponseLogin(uint32_t Connexion, uint16_t Valeur);

 private:
  void Tirer(std::span<uint8_t> Octets);

  TCommunicationTcp& FCommunication;
  TTableClientsTcp* FClients = nullptr;
  TGenerateurAleatoire FGenerateur;
};

}  // namespace kz
