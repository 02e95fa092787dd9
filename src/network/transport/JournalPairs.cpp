/*
 * Limits how many lines a peer can cause in the log, by a count per connection and a sliding
 * 60-second count per address. Admettre finds the address's entry, tests both limits, then records
 * either the line's time or an omission. Resumer later turns omissions into one line per kind.
 * SuivreConnexion must precede a connection's first line for its own limit and the reservation of
 * its end to apply.
 */
#include "network/transport/JournalPairs.h"

#include <algorithm>
#include <iterator>

#include "network/transport/TraceSimple.h"
#include "network/transport/VclCommIp.h"
#include "platform/net/Sockets.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"

namespace kz {

namespace {

int64_t Maintenant() { return HorlogeCourante().MillisecondesMonotones(); }

}  // namespace

TJournalPairs::TAdresse& TJournalPairs::Entree(uint32_t Adresse, int64_t Instant, uint32_t& Cle) {
  Cle = Adresse;
  auto It = FAdresses.find(Cle);
  if (It == FAdresses.end()) {
    // The shared entry is added on top of the limit, so the map can reach 1025 entries.
    if (FAdresses.size() >= MaximumAdresses) Cle = CleAutres;
    It = FAdresses.try_emplace(Cle, TAdresse{Instant, {}}).first;
  }
  if (Instant - It->second.Debut >= FenetreMs) Resumer(Cle, It->second, Instant);
  return It->second;
}

bool TJournalPairs::Admettre(TypeLignePair Genre, const sockaddr_in& Adresse, uint32_t Connexion,
                             TypeNiveauJournal Niveau) {
  const int64_t Instant = Maintenant();
  // Must come before Entree: a sweep can erase entries and would leave the reference A dangling.
  if (Instant - FDernierBalayage >= 1000) Balayer(Instant);
  uint32_t Cle = 0;
  TAdresse& A = Entree(Adresse.sin_addr.s_addr, Instant, Cle);
  TCompte& Compte = A.Comptes[Genre];
  const TQuotaLignesPair& Quota = Quotas[Genre];
  const auto Suivie = FConnexions.find(Connexion);
  TConnexion* C = Suivie != FConnexions.end() ? &Suivie->second : nullptr;
  Oublier(A, Instant);
  // A connection's first connection line holds a place for its end too.
  const bool FinDue = Genre == LP_Connexion && C && C->Ecrites[LP_Connexion] == 0;
  const std::size_t Pris = A.Instants[Genre].size() + (Genre == LP_Connexion ? A.FinsDues : 0);
  // For connection lines, 29 accepted connections still open give 29 times and 29 ends due: 58 + 1
  // + 1 = 60, so a 30th is admitted. The next gives 60 + 2 = 62 and is counted as omitted.
  if (Pris + 1 + FinDue > Quota.ParAdresse || (C && C->Ecrites[Genre] >= Quota.ParConnexion)) {
    ++Compte.Omises;
    Compte.Niveau = std::min(Compte.Niveau, Niveau);
    return false;
  }
  A.Instants[Genre].push_back(Instant);
  if (FinDue) {
    ++A.FinsDues;
    C->Cle = Cle;
  }
  if (C) ++C->Ecrites[Genre];
  return true;
}

bool TJournalPairs::Oublier(TAdresse& A, int64_t Instant) {
  bool Reste = A.FinsDues > 0;
  // Times are appended in clock order, so dropping from the front is enough; one exactly 60000 ms
  // old goes.
  for (std::deque<int64_t>& Instants : A.Instants) {
    while (!Instants.empty() && Instant - Instants.front() >= FenetreMs) Instants.pop_front();
    Reste = Reste || !Instants.empty();
  }
  return Reste;
}

void TJournalPairs::Journaliser(TypeLignePair Genre, const sockaddr_in& Adresse, uint32_t Connexion,
                                TypeNiveauJournal Niveau, const std::string& Ligne) {
  if (Admettre(Genre, Adresse, Connexion, Niveau)) kz::Journaliser(Niveau, Ligne);
}

// To be asked before OublierConnexion, which erases the record read here.
bool TJournalPairs::Journalisee(uint32_t Connexion) const {
  const auto It = FConnexions.find(Connexion);
  return It != FConnexions.end() && It->second.Ecrites[LP_Connexion] > 0;
}

void TJournalPairs::SuivreConnexion(uint32_t Connexion) {
  // A number given again lets the place its former record held go.
  OublierConnexion(Connexion);
  FConnexions[Connexion] = TConnexion{};
}

void TJournalPairs::OublierConnexion(uint32_t Connexion) {
  const auto It = FConnexions.find(Connexion);
  if (It == FConnexions.end()) return;
  // Its end was written now: it takes the place its acceptance held.
  const auto A = It->second.Ecrites[LP_Connexion] > 0 ? FAdresses.find(It->second.Cle) : FAdresses.end();
  // The reserved place becomes a written time, leaving the address's total unchanged. Vider may
  // have removed the entry, or a new one may owe no end; the tests keep the unsigned count from
  // wrapping below zero.
  if (A != FAdresses.end() && A->second.FinsDues > 0) {
    --A->second.FinsDues;
    A->second.Instants[LP_Connexion].push_back(Maintenant());
  }
  FConnexions.erase(It);
}

void TJournalPairs::Resumer(uint32_t Cle, TAdresse& A, int64_t Instant) {
  sockaddr_in Adresse{};
  Adresse.sin_addr.s_addr = Cle;
  const std::string Qui = Cle == CleAutres ? std::string("Autres adresses") : "Adresse " + TexteAdresse(Adresse);
  // Rounds up to whole seconds, at least 1: 60000 ms gives 60, 60001 gives 61, and 0 gives 1.
  const int64_t Duree = std::max<int64_t>(1, (Instant - A.Debut + 999) / 1000);
  for (std::size_t G = 0; G < NombreGenresLignePair; ++G) {
    const TCompte& Compte = A.Comptes[G];
    if (Compte.Omises == 0) continue;
    const std::string Ligne =
        Format("%s : %d %s en %d s.", {Qui, static_cast<int64_t>(Compte.Omises), std::string(Quotas[G].Resume), Duree});
    if (G == LP_Trace) {
      if (TTraceSimple* Trace = TraceReseau()) Trace->Tracer(Ligne, 1);
    } else {
      kz::Journaliser(Compte.Niveau, Ligne);
    }
  }
  // What was written in the last minute, and the ends to come, still count.
  A.Debut = Instant;
  A.Comptes = {};
}

void TJournalPairs::Balayer() { Balayer(Maintenant()); }

void TJournalPairs::Balayer(int64_t Instant) {
  // Set by explicit sweeps too, which puts off the one Admettre would start.
  FDernierBalayage = Instant;
  for (auto It = FAdresses.begin(); It != FAdresses.end();) {
    if (Instant - It->second.Debut < FenetreMs) {
      ++It;
      continue;
    }
    Resumer(It->first, It->second, Instant);
    // An entry goes with the last minute's lines and its last end to come.
    It = Oublier(It->second, Instant) ? std::next(It) : FAdresses.erase(It);
  }
}

// FConnexions is kept, so open connections retain their own counts while their addresses' ends due
// are forgotten.
void TJournalPairs::Vider() {
  const int64_t Instant = Maintenant();
  for (auto& [Cle, A] : FAdresses) Resumer(Cle, A, Instant);
  FAdresses.clear();
}

}  // namespace kz
