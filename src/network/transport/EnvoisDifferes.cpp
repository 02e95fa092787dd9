#include "network/transport/EnvoisDifferes.h"

#include <array>
#include <utility>

#include "network/transport/TrameTransport.h"

namespace kz {

namespace {

// A record going to more connections than this has its envelopes made in a second round, spread over
// the workers one connection at a time.
constexpr std::size_t DestinatairesParTache = 4;

}  // namespace

void TEnvoisDifferes::Ajouter(std::vector<uint8_t> Enregistrement, std::vector<TDestinataireDiffere> Destinataires,
                              bool Diffusion) {
  FOctets += Enregistrement.size();
  TEnvoiDiffere Envoi;
  Envoi.Enregistrement = std::move(Enregistrement);
  Envoi.Destinataires = std::move(Destinataires);
  Envoi.Diffusion = Diffusion;
  FEnvois.push_back(std::move(Envoi));
}

std::vector<TEnvoiDiffere> TEnvoisDifferes::Preparer(TPoolTravailleurs* Pool, TClassCryptageClientServeur& Crypteur) {
  std::vector<TEnvoiDiffere> Envois = std::move(FEnvois);
  FEnvois.clear();
  FOctets = 0;
  // Too little work to be worth waking the workers: it is done here.
  std::size_t Enveloppes = 0;
  for (const TEnvoiDiffere& E : Envois) Enveloppes += E.Destinataires.size();
  if (Envois.size() < MinimumEnvoisPool && Enveloppes < MinimumEnveloppesPool) Pool = nullptr;
  // The caller's slot uses the communication's cipher; each worker has one of its own.
  const std::size_t Travailleurs = Pool ? Pool->Taille() : 0;
  while (FCrypteurs.size() < Travailleurs)
    FCrypteurs.push_back(TPtr<TClassCryptageClientServeur>(Create<TClassCryptageClientServeur>()));
  const auto CrypteurEmplacement = [&](std::size_t Emplacement) -> TClassCryptageClientServeur& {
    return Emplacement < Travailleurs ? *FCrypteurs[Emplacement] : Crypteur;
  };
  // A replaced random source makes the envelopes depend on their order: they are made here, in order.
  const bool EnOrdre = Crypteur.GenerateurRemplace();
  std::vector<std::array<uint8_t, 16>> Condenses(Envois.size());
  std::vector<std::pair<std::size_t, std::size_t>> Second;

  const auto Envelopper = [&](TEnvoiDiffere& E, std::size_t I, TClassCryptageClientServeur& C, std::size_t N) {
    TDestinataireDiffere& D = E.Destinataires[I];
    if (D.Envoi.EstAES())
      CrypterTrame(C, E.Trame, D.Envoi, D.Trame, E.Destinataires.size() > 1 ? &Condenses[N] : nullptr);
  };
  const auto Executer = [&](std::size_t Nombre, const TPoolTravailleurs::TTache& Tache) {
    if (Pool)
      Pool->Executer(Nombre, Tache);
    else
      for (std::size_t I = 0; I < Nombre; ++I) Tache(I, 0);
  };

  // First round: each record deflated, and the envelopes of a record with few recipients.
  Executer(Envois.size(), [&](std::size_t N, std::size_t Emplacement) {
    TEnvoiDiffere& E = Envois[N];
    E.Construite = ConstruireTrameCompressee(E.Enregistrement, E.Trame);
    if (!E.Construite || EnOrdre) return;
    if (E.Destinataires.size() > 1) Condenses[N] = TClassCryptageClientServeur::CondenseMD5({E.Trame});
    if (E.Destinataires.size() > DestinatairesParTache) return;
    for (std::size_t I = 0; I < E.Destinataires.size(); ++I) Envelopper(E, I, CrypteurEmplacement(Emplacement), N);
  });
  if (EnOrdre) {
    for (std::size_t N = 0; N < Envois.size(); ++N) {
      if (!Envois[N].Construite) continue;
      if (Envois[N].Destinataires.size() > 1)
        Condenses[N] = TClassCryptageClientServeur::CondenseMD5({Envois[N].Trame});
      for (std::size_t I = 0; I < Envois[N].Destinataires.size(); ++I) Envelopper(Envois[N], I, Crypteur, N);
    }
    return Envois;
  }
  // Second round: the envelopes of the records with many recipients, one recipient per task.
  for (std::size_t N = 0; N < Envois.size(); ++N)
    if (Envois[N].Construite && Envois[N].Destinataires.size() > DestinatairesParTache)
      for (std::size_t I = 0; I < Envois[N].Destinataires.size(); ++I) Second.emplace_back(N, I);
  Executer(Second.size(), [&](std::size_t K, std::size_t Emplacement) {
    const auto [N, I] = Second[K];
    Envelopper(Envois[N], I, CrypteurEmplacement(Emplacement), N);
  });
  return Envois;
}

}  // namespace kz
