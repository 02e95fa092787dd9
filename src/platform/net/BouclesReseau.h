#pragma once
// The network loops: threads that each run an event loop of their own, without Qt
// (CreerBoucleEvenementsAutonome), for the connections the main loop hands them, each chosen by its
// peer's address so that every connection of one address lives on one loop (docs/design.md,
// "Threads"). How many the controller runs is the setting "Boucles Reseau", resolved once at start.
//
// Thread rules: a TBoucleReseau is made and destroyed by one thread (the main one); Poster and
// Confier may be called from any thread. What it runs runs on its own thread, one call at a time, and
// there BoucleCourante() answers its loop. A call must not raise: nothing on the loop's thread would
// catch it.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/Verrous.h"

namespace kz {

class TBoucleReseau {
 public:
  // Starts the thread and its loop.
  explicit TBoucleReseau(std::size_t Numero);
  // Asks the loop to quit and joins its thread. Calls posted and not yet run are destroyed without
  // running, on the destroying thread once the loop's thread ended: a descriptor handed to it is
  // closed.
  ~TBoucleReseau();
  TBoucleReseau(const TBoucleReseau&) = delete;
  TBoucleReseau& operator=(const TBoucleReseau&) = delete;

  std::size_t Numero() const { return FNumero; }
  // Its loop: Poster and Quitter from any thread, every other call from its own thread.
  IBoucleEvenements& Boucle() { return *FBoucle; }
  void Poster(std::function<void()> Appel) { FBoucle->Poster(std::move(Appel)); }
  // Hands Descripteur over: Recevoir(Descripteur) runs on the loop's thread, after the calls posted
  // before. The caller keeps nothing of it.
  void Confier(TDescripteur Descripteur, std::function<void(TDescripteur)> Recevoir);
  // Whether the caller runs on the loop's thread.
  bool SurSonThread() const { return BoucleDuThread() == FBoucle.get(); }
  // Keeps Appel to run on the loop's thread once its loop has returned (asked to quit, or this object
  // being destroyed), before the thread ends: the loop still exists and BoucleCourante() still
  // answers it, so what the loop's thread owns (watches, sockets) can be let go there. The calls
  // posted and not yet run do not run. Answers an identifier for RetirerAuTerme, or 0 when the loop's
  // thread is past that point (Appel is then dropped). Any thread.
  uint64_t AuTerme(std::function<void()> Appel);
  // Drops a call kept by AuTerme that has not started. Any thread.
  void RetirerAuTerme(uint64_t Identifiant);

 private:
  std::size_t FNumero;
  std::unique_ptr<IBoucleEvenements> FBoucle;
  TVerrou FVerrouTerme;
  std::vector<std::pair<uint64_t, std::function<void()>>> FAuTerme KZ_GARDE_PAR(FVerrouTerme);
  uint64_t FDernierTerme KZ_GARDE_PAR(FVerrouTerme) = 0;
  bool FTermine KZ_GARDE_PAR(FVerrouTerme) = false;
  std::thread FThread;
};

// Hands Descripteur to Boucle (any loop, from any thread): Recevoir(Descripteur) runs on the loop's
// thread, after the calls posted before; a call the loop never runs closes it.
void ConfierDescripteur(IBoucleEvenements& Boucle, TDescripteur Descripteur,
                        std::function<void(TDescripteur)> Recevoir);

// A fixed set of network loops, numbered from 0.
class TBouclesReseau {
 public:
  explicit TBouclesReseau(std::size_t Nombre);
  std::size_t Taille() const { return FBoucles.size(); }
  TBoucleReseau& operator[](std::size_t Indice) { return *FBoucles[Indice]; }
  // The loop that serves connections from Adresse. REQUIRES: at least one loop.
  TBoucleReseau& BouclePour(const sockaddr_in& Adresse) { return *FBoucles[IndiceBoucleAdresse(Adresse)]; }
  std::size_t IndiceBoucleAdresse(const sockaddr_in& Adresse) const;

 private:
  std::vector<std::unique_ptr<TBoucleReseau>> FBoucles;
};

// The loop, among Nombre, that serves a peer: a hash of its IPv4 address (never of its port), spread
// evenly over neighbouring addresses; 0 when Nombre is 0 or 1.
std::size_t IndiceBoucleAdresse(const sockaddr_in& Adresse, std::size_t Nombre);

// The most network loops a controller runs.
constexpr int32_t BouclesReseauMaximum = 16;
// The count the setting asks for, Processeurs being the machine's: -1 one per processor less the main
// thread's, at least one; 0 none; 1 to BouclesReseauMaximum as many. REQUIRES: a value of that range.
std::size_t NombreBouclesReseauDemande(int32_t Valeur, std::size_t Processeurs);
// The count the controller runs with, set at start from the setting (0 until then). Main thread.
std::size_t NombreBouclesReseau();
void DefinirNombreBouclesReseau(std::size_t Nombre);
// The program's network loops, as many as NombreBouclesReseau() (at most BouclesReseauMaximum): made
// at the first call, and made again when that count changed since (the previous ones end first, their
// posted calls dropped); null for none. They live until the program ends. Main thread.
TBouclesReseau* BouclesReseauCourantes();

}  // namespace kz
