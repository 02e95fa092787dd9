/*
 * Runs a set of event loops, each on its own thread, and picks one for a connection by hashing the
 * peer's address. Descriptors reach a loop as posted calls; once the loop has returned, its thread
 * drains a separate list of closing calls, guarded by a lock. The program's set is built on demand
 * from a stored count.
 */
#include "platform/net/BouclesReseau.h"

#include <arpa/inet.h>

#include <algorithm>
#include <utility>

namespace kz {

namespace {

std::size_t GNombreBouclesReseau = 0;
// The program's loops, made at their first use.
std::unique_ptr<TBouclesReseau> GBouclesReseau;

}  // namespace

TBoucleReseau::TBoucleReseau(std::size_t Numero) : FNumero(Numero), FBoucle(CreerBoucleEvenementsAutonome()) {
  FThread = std::thread([this] {
    DefinirBoucleDuThread(FBoucle.get());
    FBoucle->Executer();
    // One call is taken per lock and run outside it, so it may itself use AuTerme or
    // RetirerAuTerme. FTermine is set under the same lock that found the list empty: an accepted
    // call cannot be left behind.
    for (;;) {
      std::function<void()> Appel;
      {
        const TGardeVerrou Garde(FVerrouTerme);
        if (FAuTerme.empty()) {
          FTermine = true;
          break;
        }
        Appel = std::move(FAuTerme.front().second);
        FAuTerme.erase(FAuTerme.begin());
      }
      Appel();
    }
    DefinirBoucleDuThread(nullptr);
  });
}

// The join waits for the closing calls too, so they must not wait on the destroying thread.
TBoucleReseau::~TBoucleReseau() {
  FBoucle->Quitter();
  FThread.join();
}

void ConfierDescripteur(IBoucleEvenements& Boucle, TDescripteur Descripteur,
                        std::function<void(TDescripteur)> Recevoir) {
  // A posted call is copyable: the descriptor travels in a holder that the call alone keeps, and that
  // closes it if the call is destroyed without running.
  auto Porteur = std::make_shared<TDescripteur>(std::move(Descripteur));
  // Running the call moves the descriptor out of the holder, so the call is good for one run only.
  Boucle.Poster([Porteur = std::move(Porteur), Recevoir = std::move(Recevoir)] { Recevoir(std::move(*Porteur)); });
}

void TBoucleReseau::Confier(TDescripteur Descripteur, std::function<void(TDescripteur)> Recevoir) {
  ConfierDescripteur(*FBoucle, std::move(Descripteur), std::move(Recevoir));
}

uint64_t TBoucleReseau::AuTerme(std::function<void()> Appel) {
  const TGardeVerrou Garde(FVerrouTerme);
  if (FTermine) return 0;
  FAuTerme.emplace_back(++FDernierTerme, std::move(Appel));
  return FDernierTerme;
}

void TBoucleReseau::RetirerAuTerme(uint64_t Identifiant) {
  // Declared before the guard so that it is destroyed after it: whatever the dropped call owns is
  // released outside the lock.
  std::function<void()> Retire;
  const TGardeVerrou Garde(FVerrouTerme);
  const auto It = std::find_if(FAuTerme.begin(), FAuTerme.end(), [&](const auto& A) { return A.first == Identifiant; });
  // A call already taken by the loop's thread is not found here, and may still be running when
  // this returns.
  if (It == FAuTerme.end()) return;
  Retire = std::move(It->second);
  FAuTerme.erase(It);
}

TBouclesReseau::TBouclesReseau(std::size_t Nombre) {
  FBoucles.reserve(Nombre);
  for (std::size_t I = 0; I < Nombre; ++I) FBoucles.push_back(std::make_unique<TBoucleReseau>(I));
}

std::size_t TBouclesReseau::IndiceBoucleAdresse(const sockaddr_in& Adresse) const {
  return kz::IndiceBoucleAdresse(Adresse, FBoucles.size());
}

std::size_t IndiceBoucleAdresse(const sockaddr_in& Adresse, std::size_t Nombre) {
  if (Nombre <= 1) return 0;
  // Multiplicative hashing: the high bits of the product move with every bit of the address, so
  // neighbouring addresses (a subnet's stations) fall on different loops.
  const uint32_t Hache = ntohl(Adresse.sin_addr.s_addr) * 2654435769u;
  return static_cast<std::size_t>((static_cast<uint64_t>(Hache) * Nombre) >> 32);
}

std::size_t NombreBouclesReseauDemande(int32_t Valeur, std::size_t Processeurs) {
  if (Valeur >= 0) return static_cast<std::size_t>(std::min(Valeur, BouclesReseauMaximum));
  const std::size_t Maximum = static_cast<std::size_t>(BouclesReseauMaximum);
  // 8 processors give 7 loops, 32 give 16, and 0 or 1 gives 1; the test keeps the unsigned
  // subtraction from wrapping.
  return std::clamp<std::size_t>(Processeurs > 1 ? Processeurs - 1 : 1, 1, Maximum);
}

std::size_t NombreBouclesReseau() { return GNombreBouclesReseau; }

void DefinirNombreBouclesReseau(std::size_t Nombre) { GNombreBouclesReseau = Nombre; }

TBouclesReseau* BouclesReseauCourantes() {
  const std::size_t Nombre = std::min<std::size_t>(GNombreBouclesReseau, BouclesReseauMaximum);
  if (!GBouclesReseau || GBouclesReseau->Taille() != Nombre) {
    // The old threads are joined before new ones start. Pointers to the previous set or its loops
    // are dangling from here on.
    GBouclesReseau.reset();
    if (Nombre > 0) GBouclesReseau = std::make_unique<TBouclesReseau>(Nombre);
  }
  return GBouclesReseau.get();
}

}  // namespace kz
