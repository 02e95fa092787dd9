#include "network/transport/EnvoisDifferes.h"

#include <array>
#include <utility>

#include "network/transport/TrameTransport.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

namespace {

// A record going to more connections than this has its envelopes made in a second round, spread over
// the workers one connection at a time.
constexpr std::size_t DestinatairesParTache = 4;

// Runs Tache for every index of [0, Nombre): on Pool's slots as driver Conducteur, or here in order
// without one (the slot then names no worker).
void Repartir(TPoolTravailleurs* Pool, std::size_t Conducteur, std::size_t Nombre,
              const TPoolTravailleurs::TTache& Tache) {
  if (Pool)
    Pool->Executer(Nombre, Tache, Conducteur);
  else
    for (std::size_t I = 0; I < Nombre; ++I) Tache(I, Conducteur);
}

// Appends Suite's records to Envois, in their order.
void Joindre(std::vector<TEnvoiDiffere>& Envois, std::vector<TEnvoiDiffere>&& Suite) {
  if (Envois.empty()) {
    Envois = std::move(Suite);
    return;
  }
  for (TEnvoiDiffere& E : Suite) Envois.push_back(std::move(E));
}

// A cipher object for a slot of the pool.
TPtr<TClassCryptageClientServeur> NouveauCrypteur() {
  return TPtr<TClassCryptageClientServeur>(Create<TClassCryptageClientServeur>());
}

// Envelope I of E, with the digest of its frame when it has several recipients.
void Envelopper(TEnvoiDiffere& E, std::size_t I, TClassCryptageClientServeur& C,
                const std::array<uint8_t, 16>& Condense) {
  TDestinataireDiffere& D = E.Destinataires[I];
  if (D.Envoi.EstAES()) CrypterTrame(C, E.Trame, D.Envoi, D.Trame, E.Destinataires.size() > 1 ? &Condense : nullptr);
}

}  // namespace

TEnvoisDifferes::~TEnvoisDifferes() {
  for (TListe& Liste : FLancees) {
    try {
      if (Liste.Tour) TPoolTravailleurs::Attendre(*Liste.Tour);
    } catch (...) {
      // The frames are dropped with the list: nothing is left to send them to.
    }
  }
}

TEnvoiDiffere& TEnvoisDifferes::Ajouter(std::span<const uint8_t> Enregistrement, bool Diffusion) {
  FOctets += Enregistrement.size();
  if (FEnvois.capacity() == 0 && !FListesLibres.empty()) {
    FEnvois = std::move(FListesLibres.back());
    FListesLibres.pop_back();
  }
  if (FReserve.empty()) {
    FEnvois.emplace_back();
  } else {
    FEnvois.push_back(std::move(FReserve.back()));
    FReserve.pop_back();
  }
  TEnvoiDiffere& Envoi = FEnvois.back();
  Envoi.Enregistrement.assign(Enregistrement.begin(), Enregistrement.end());
  Envoi.Diffusion = Diffusion;
  return Envoi;
}

void TEnvoisDifferes::AjouterDestinataire(TEnvoiDiffere& Envoi, uint32_t Connexion, uint64_t NumeroSocket,
                                          const TypeParametresCryptage& Parametres) {
  TDestinataireDiffere& D = Envoi.Destinataires.emplace_back();
  D.Connexion = Connexion;
  D.NumeroSocket = NumeroSocket;
  D.Envoi = Parametres;
  if (!FTampons.empty()) {
    D.Trame = std::move(FTampons.back());
    FTampons.pop_back();
  }
}

void TEnvoisDifferes::Recycler(std::vector<TEnvoiDiffere> Envois) {
  constexpr std::size_t Garde = MaximumReserve;
  constexpr std::size_t TailleGardee = 64 * 1024;
  const auto Garder = [](std::vector<uint8_t>& Tampon) {
    if (Tampon.capacity() > TailleGardee) std::vector<uint8_t>().swap(Tampon);
    Tampon.clear();
  };
  for (TEnvoiDiffere& E : Envois) {
    for (TDestinataireDiffere& D : E.Destinataires) {
      if (FTampons.size() >= Garde || D.Trame.capacity() == 0) continue;
      Garder(D.Trame);
      if (D.Trame.capacity() > 0) FTampons.push_back(std::move(D.Trame));
    }
    if (FReserve.size() >= Garde) continue;
    E.Destinataires.clear();
    Garder(E.Enregistrement);
    Garder(E.Trame);
    E.Construite = false;
    E.Diffusion = false;
    FReserve.push_back(std::move(E));
  }
  Envois.clear();
  if (FListesLibres.size() < MaximumReserve / MaximumEnvois) FListesLibres.push_back(std::move(Envois));
}

void TEnvoisDifferes::Commencer(TListe& Liste, TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur,
                                bool Lancee, std::function<void()> ALaFin) {
  // On the pool, each slot uses a cipher of its own; without it, the communication's serves.
  if (Pool) FCrypteurs.Preparer(Pool, NouveauCrypteur);
  // A replaced random source makes the envelopes depend on their order: they are made at the end, in
  // order, on the calling thread.
  Liste.EnOrdre = Crypteur.GenerateurRemplace();
  Liste.Condenses.resize(Liste.Envois.size());
  TPoolTravailleurs::TTache Tache = [this, &Liste, &Crypteur, Pool](std::size_t N, std::size_t Emplacement) {
    TEnvoiDiffere& E = Liste.Envois[N];
    E.Construite = ConstruireTrameCompressee(E.Enregistrement, E.Trame);
    if (!E.Construite || Liste.EnOrdre) return;
    if (E.Destinataires.size() > 1) Liste.Condenses[N] = TClassCryptageClientServeur::CondenseMD5({E.Trame});
    if (E.Destinataires.size() > DestinatairesParTache) return;
    const auto EnvelopperTout = [&](TClassCryptageClientServeur& C) {
      for (std::size_t I = 0; I < E.Destinataires.size(); ++I) Envelopper(E, I, C, Liste.Condenses[N]);
    };
    if (Pool)
      FCrypteurs.Avec(Emplacement, [&](TPtr<TClassCryptageClientServeur>& C) { EnvelopperTout(*C); });
    else
      EnvelopperTout(Crypteur);
  };
  if (Lancee && Pool)
    Liste.Tour = Pool->Lancer(Liste.Envois.size(), std::move(Tache), FCrypteurs.Conducteur(), std::move(ALaFin));
  else
    Repartir(Pool, FCrypteurs.Conducteur(), Liste.Envois.size(), Tache);
}

std::vector<TEnvoiDiffere> TEnvoisDifferes::Finir(TListe& Liste, TPoolTravailleurs* Pool,
                                                  TClassCryptageClientServeur& Crypteur) {
  // The round's tasks read Liste where it stands: it moves only once they are done.
  const std::shared_ptr<TPoolTravailleurs::TTour> Tour = std::move(Liste.Tour);
  if (Tour) {
    // A task that failed loses the list, as a frame that failed to build is lost.
    TALaSortie Perdre([&Liste] { Liste = TListe(); });
    TPoolTravailleurs::Attendre(*Tour);
    Perdre.Annuler();
  }
  TListe Fini = std::move(Liste);
  Liste = TListe();
  std::vector<TEnvoiDiffere>& Envois = Fini.Envois;
  if (Fini.EnOrdre) {
    for (std::size_t N = 0; N < Envois.size(); ++N) {
      if (!Envois[N].Construite) continue;
      if (Envois[N].Destinataires.size() > 1)
        Fini.Condenses[N] = TClassCryptageClientServeur::CondenseMD5({Envois[N].Trame});
      for (std::size_t I = 0; I < Envois[N].Destinataires.size(); ++I)
        Envelopper(Envois[N], I, Crypteur, Fini.Condenses[N]);
    }
    return std::move(Envois);
  }
  // Second round: the envelopes of the records with many recipients, one recipient per task.
  std::vector<std::pair<std::size_t, std::size_t>> Second;
  for (std::size_t N = 0; N < Envois.size(); ++N)
    if (Envois[N].Construite && Envois[N].Destinataires.size() > DestinatairesParTache)
      for (std::size_t I = 0; I < Envois[N].Destinataires.size(); ++I) Second.emplace_back(N, I);
  // A few envelopes are made here, with the communication's cipher.
  if (Second.size() < MinimumEnveloppesPool) Pool = nullptr;
  if (Pool) FCrypteurs.Preparer(Pool, NouveauCrypteur);
  const auto Tache = [&](std::size_t K, std::size_t Emplacement) {
    const std::size_t N = Second[K].first, I = Second[K].second;
    if (Pool)
      FCrypteurs.Avec(Emplacement,
                      [&](TPtr<TClassCryptageClientServeur>& C) { Envelopper(Envois[N], I, *C, Fini.Condenses[N]); });
    else
      Envelopper(Envois[N], I, Crypteur, Fini.Condenses[N]);
  };
  Repartir(Pool, FCrypteurs.Conducteur(), Second.size(), Tache);
  return std::move(Envois);
}

namespace {

bool AssezPourLePool(const std::vector<TEnvoiDiffere>& Envois, std::size_t Octets) {
  std::size_t Enveloppes = 0;
  for (const TEnvoiDiffere& E : Envois) Enveloppes += E.Destinataires.size();
  return (Envois.size() >= TEnvoisDifferes::MinimumEnvoisPool && Octets >= TEnvoisDifferes::MinimumOctetsPool) ||
         Enveloppes >= TEnvoisDifferes::MinimumEnveloppesPool;
}

}  // namespace

bool TEnvoisDifferes::PourLePool() const { return AssezPourLePool(FEnvois, FOctets); }

std::vector<TEnvoiDiffere> TEnvoisDifferes::Preparer(TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur) {
  // What the workers hold goes first.
  std::vector<TEnvoiDiffere> Envois = FinirLancees(Pool, Crypteur, FLancees.size());
  TListe Liste;
  Liste.Envois = std::move(FEnvois);
  FEnvois.clear();
  const std::size_t Octets = std::exchange(FOctets, 0);
  if (Liste.Envois.empty()) return Envois;
  // Too little work to be worth waking the workers: it is done here.
  if (!AssezPourLePool(Liste.Envois, Octets)) Pool = nullptr;
  Commencer(Liste, Pool, Crypteur, false);
  Joindre(Envois, Finir(Liste, Pool, Crypteur));
  return Envois;
}

std::vector<TEnvoiDiffere> TEnvoisDifferes::FinirLancees(TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur,
                                                         std::size_t Nombre) {
  std::vector<TEnvoiDiffere> Envois;
  while (!FLancees.empty() && (Nombre > 0 || TPoolTravailleurs::Termine(*FLancees.front().Tour))) {
    // The list leaves the deque even when its round failed.
    const TALaSortie Retirer([this, Octets = FLancees.front().Octets] {
      FOctetsLances -= Octets;
      FLancees.pop_front();
    });
    Joindre(Envois, Finir(FLancees.front(), Pool, Crypteur));
    if (Nombre > 0) --Nombre;
  }
  return Envois;
}

std::vector<TEnvoiDiffere> TEnvoisDifferes::Relayer(TPoolTravailleurs& Pool, TClassCryptageClientServeur& Crypteur,
                                                    std::function<void()> ALaFin) {
  if (!FEnvois.empty()) {
    FLancees.emplace_back();
    TListe& Liste = FLancees.back();
    Liste.Envois = std::move(FEnvois);
    Liste.Octets = FOctets;
    FOctetsLances += FOctets;
    FEnvois.clear();
    FOctets = 0;
    Commencer(Liste, &Pool, Crypteur, true, std::move(ALaFin));
  }
  // The lists the workers have built go to their connections; with too many on the workers, the
  // oldest are waited for.
  std::size_t EnTrop = 0;
  for (std::size_t Listes = FLancees.size(), Octets = FOctetsLances;
       EnTrop < FLancees.size() && (Listes > MaximumListesLancees || Octets > MaximumOctetsLances); ++EnTrop) {
    --Listes;
    Octets -= FLancees[EnTrop].Octets;
  }
  return FinirLancees(&Pool, Crypteur, EnTrop);
}

}  // namespace kz
