#pragma once
// What a peer that has not logged in makes the controller write. Such a peer chooses how often it
// connects, sends, is refused or errs, so each line it causes (the message log's lines of its
// connections, of its refused requests and of its errors, and the network trace's lines written while it
// is served) passes through a share before it is written:
// - per connection, the first ParConnexion lines of each kind;
// - per address, at most ParAdresse lines of each kind in any FenetreMs (the times of those written in
//   the last FenetreMs are kept), whatever the number of its connections: many connections from one
//   address do not multiply it.
// The end of a connection whose acceptance was written is always written (its caller asks Journalisee),
// so that each connection logged has its end; it is counted in its address's share of connection lines
// when its record goes (OublierConnexion), and held in that share from its acceptance on: a connection's
// first line is admitted only while the share has room for it and for its end, so that the ends to come
// never take an address beyond its share in any minute (at most 30 accepted and their 30 ends).
// A line beyond either share is counted instead. When the address's window has closed (a window of
// FenetreMs from its first line; Balayer, which the owner's timer may call and any line calls at most
// once a second, or the address's next line), one line per kind tells how many were left out and over
// how long, at the level of the most serious of them (a thousand logins refused on one connection in the
// window's minute):
//   "Adresse 10.0.0.7 : 997 refus semblables non journalisés en 60 s."
// (the trace's own goes to the trace); the address's next line opens a new window. Vider writes every
// summary pending, windows closed or not (the stop).
//
// A peer that logged in speaks for a user: its callers write its lines whole, without a share.
//
// At most MaximumAdresses addresses are followed at a time (forged sources cost an entry each): beyond,
// the others share one entry, summarised as "Autres adresses". Main thread only.
#include <netinet/in.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "platform/os/JournalMessages.h"

namespace kz {

enum TypeLignePair : uint8_t {
  LP_Connexion,  // a connection accepted, refused, closed by the server, ended
  LP_Refus,      // a request refused (a login, a relayed client)
  LP_Erreur,     // a socket error, an exception raised by a peer's event
  LP_Trace,      // a line of the network trace
};
constexpr std::size_t NombreGenresLignePair = 4;

struct TQuotaLignesPair {
  uint32_t ParConnexion;
  uint32_t ParAdresse;
  // The summary's words after the count.
  const char* Resume;
};

class TJournalPairs {
 public:
  static constexpr int64_t FenetreMs = 60000;
  static constexpr std::size_t MaximumAdresses = 1024;
  // A connection's life writes at most four lines of its own (accepted, refused or closed, ended); a
  // login's handshake traces about twenty at the trace's finest level. An address's connection lines
  // count the ends.
  static constexpr std::array<TQuotaLignesPair, NombreGenresLignePair> Quotas{{
      {4, 60, "lignes de connexion semblables non journalisées"},
      {3, 10, "refus semblables non journalisés"},
      {3, 10, "erreurs semblables non journalisées"},
      {64, 256, "lignes de trace semblables non écrites"},
  }};

  // Whether a line of that kind, caused by connection Connexion (0: before it has a number) from
  // Adresse, may be written now; when not, it is counted at its level.
  bool Admettre(TypeLignePair Genre, const sockaddr_in& Adresse, uint32_t Connexion, TypeNiveauJournal Niveau);
  // Admettre, then the line to the message log.
  void Journaliser(TypeLignePair Genre, const sockaddr_in& Adresse, uint32_t Connexion, TypeNiveauJournal Niveau,
                   const std::string& Ligne);
  // Whether a line of that connection was written: its end is then written too.
  bool Journalisee(uint32_t Connexion) const;
  // A connection has a share of its own from SuivreConnexion (its record made) to OublierConnexion (its
  // record gone, its end written when Journalisee said so); a line that names another number has its
  // address's alone.
  void SuivreConnexion(uint32_t Connexion);
  void OublierConnexion(uint32_t Connexion);
  // The summaries of the windows closed by now; the entries left with nothing go.
  void Balayer();
  // Every summary pending; the addresses start again from nothing.
  void Vider();
  std::size_t NombreAdresses() const { return FAdresses.size(); }

 private:
  struct TCompte {
    uint32_t Omises = 0;
    TypeNiveauJournal Niveau = NJ_Debug;
  };
  struct TAdresse {
    // The summaries' window and what it left out.
    int64_t Debut = 0;
    std::array<TCompte, NombreGenresLignePair> Comptes{};
    // When the lines of each kind written in the last FenetreMs were, oldest first.
    std::array<std::deque<int64_t>, NombreGenresLignePair> Instants{};
    // The connections whose acceptance was written and whose end is still to come.
    uint32_t FinsDues = 0;
  };
  struct TConnexion {
    std::array<uint32_t, NombreGenresLignePair> Ecrites{};
    // The entry of the address its first connection line counted in.
    uint32_t Cle = 0;
  };
  // The key of the entry shared by the addresses beyond MaximumAdresses: 0.0.0.0, which no peer has.
  static constexpr uint32_t CleAutres = 0;

  TAdresse& Entree(uint32_t Adresse, int64_t Maintenant, uint32_t& Cle);
  // Forgets the times older than FenetreMs; whether the entry still holds anything of the last
  // FenetreMs or an end to come.
  static bool Oublier(TAdresse& A, int64_t Maintenant);
  void Balayer(int64_t Maintenant);
  // Writes the summaries of the entry and starts it again.
  void Resumer(uint32_t Cle, TAdresse& A, int64_t Maintenant);

  std::unordered_map<uint32_t, TAdresse> FAdresses;
  std::unordered_map<uint32_t, TConnexion> FConnexions;
  int64_t FDernierBalayage = 0;
};

}  // namespace kz
