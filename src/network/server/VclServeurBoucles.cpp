// The identification served on the network loop that keeps a connection (network/transport/
// ConnexionsBoucle.h): a success is answered there, its record's values and its step's score posted to
// the main thread; anything else (a failure, a directory changed since the main thread's last
// snapshot, an order too long) gives the connection back, where the main thread serves the order as
// it serves any.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "network/server/VclServeur.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/ReponsesLogin.h"
#include "network/users/BaseUtilisateurs.h"
#include "platform/net/BouclesReseau.h"
#include "platform/os/SourceAleatoire.h"

namespace kz {

// Made on the main thread, used by the loops; what each loop touches is its own (its scanner), an
// immutable snapshot, or guarded (the snapshot's holder, the server's presence).
class TVmServeur::TIdentificationBoucles final : public IServiceOrdresBoucle {
 public:
  TIdentificationBoucles(TBouclesReseau& Boucles, std::vector<std::shared_ptr<TScanneurBoucle>> Scanneurs,
                         std::shared_ptr<TPresenceServeur> Presence, std::shared_ptr<TAnnuaireBoucles> Annuaire)
      : FBoucles(Boucles),
        FScanneurs(std::move(Scanneurs)),
        FPresence(std::move(Presence)),
        FAnnuaire(std::move(Annuaire)) {}

  const TBouclesReseau& Boucles() const { return FBoucles; }
  bool ServirOrdre(TOrdreSurBoucle& Ordre) override;

 private:
  TBouclesReseau& FBoucles;
  const std::vector<std::shared_ptr<TScanneurBoucle>> FScanneurs;
  const std::shared_ptr<TPresenceServeur> FPresence;
  const std::shared_ptr<TAnnuaireBoucles> FAnnuaire;
};

bool TVmServeur::TIdentificationBoucles::ServirOrdre(TOrdreSurBoucle& Ordre) {
  // Beyond the order table's bound, the main thread reports the order.
  if (Ordre.Code != CM_DEMANDER_IDENTIFICATION || Ordre.Donnees.size() > TailleMaxDemandeIdentification) return false;
  // The scanner of this loop, used on it alone.
  const std::size_t Indice = FBoucles.IndiceBoucleAdresse(Ordre.Adresse);
  if (Indice >= FScanneurs.size() || !FBoucles[Indice].SurSonThread()) return false;
  std::shared_ptr<const TInstantaneAnnuaire> Instantane;
  {
    const TGardeVerrou Garde(FAnnuaire->Verrou);
    Instantane = FAnnuaire->Instantane;
  }
  // A directory written since: the main thread reads it, as it would read the order now.
  if (!Instantane || Instantane->Generation() != BaseUtilisateurs::Generation()) return false;

  // The connection has failed nothing yet: its failures, and everything after, are the main thread's.
  TIdentificationDiffere Travail;
  Travail.Genre = Ordre.Genre;
  Travail.Profil = Ordre.Profil;
  Travail.Instantane = Instantane;
  Travail.Donnees.assign(Ordre.Donnees.begin(), Ordre.Donnees.end());
  TVmServeur* Serveur = FPresence->Retenir();
  if (!Serveur) return false;
  TypeIdentificationTrouvee Trouvee;
  const int32_t Trouves = Serveur->ScannerSurBoucle(*FScanneurs[Indice], Travail, Trouvee);
  FPresence->Laisser();
  // What a failure scores may ban the address, and what its answer holds is the record's key
  // before it: the main thread's, in its order.
  if (Trouves != 1) return false;

  std::array<uint8_t, 16> Defi{};
  TirerOctetsAleatoiresEnReserve(Defi);
  const std::string& Defaut = Instantane->MotDePasseParDefaut();
  const std::string Cle = CleConnexion(Trouvee.Code.Chaine(), Trouvee.MotDePasse2, Trouvee.LoginEtendu.Chaine(),
                                       Trouvee.MotDePasse, Defaut);
  Ordre.Repondre(CM_REPONSE_IDENTIFICATION,
                 ConstruireReponseIdentification(Ordre.Crypteur(), Trouvee.IdentEtendu, LoginOk, Defi, Cle, nullptr));
  // The authentication that follows is the main thread's: it is read there in the turns of its
  // sockets, with their batch of answers (given back at the authentication instead, each connection
  // would be read outside them, one by one: measured, 64 and 256 clients lost 10 to 15%).
  Ordre.Servie(
      [Presence = FPresence, Adresse = Ordre.Adresse, N = Ordre.Connexion, Trouvee, Defi, Defaut = Defaut] {
        if (TVmServeur* Present = Presence->Present())
          Present->IdentificationServieSurBoucle(Adresse, N, Trouvee, Defi, Defaut);
      },
      true);
  return true;
}

std::shared_ptr<IServiceOrdresBoucle> TVmServeur::ServiceOrdresBoucle() {
  TBouclesReseau* Boucles = BouclesReseauCourantes();
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  // The application's identification, a test's directory or draws are the main thread's; so is an
  // identification that must follow the application's host event (which runs there once the loop
  // served the host record).
  if (!Boucles || Boucles->Taille() == 0 || !Tcp || FSurIdentifierClientEtendu || FSurReceptionHostClient ||
      FSourceAnnuaire || Tcp->ReponsesLogin().GenerateurDefini())
    return nullptr;
  if (!FIdentificationBoucles || &FIdentificationBoucles->Boucles() != Boucles ||
      FScanneursBoucles.size() != Boucles->Taille())
    FIdentificationBoucles =
        std::make_shared<TIdentificationBoucles>(*Boucles, ScanneursBoucles(*Boucles), FPresence, FAnnuaireBoucles);
  // The loops identify from the snapshot of now (the settings are looked at once in the accept's
  // turn), and from each one a step takes here later.
  Annuaire();
  return FIdentificationBoucles;
}

const std::vector<std::shared_ptr<TVmServeur::TScanneurBoucle>>& TVmServeur::ScanneursBoucles(
    const TBouclesReseau& Boucles) {
  if (FScanneursBoucles.size() != Boucles.Taille()) {
    FScanneursBoucles.clear();
    for (std::size_t I = 0; I < Boucles.Taille(); ++I) FScanneursBoucles.push_back(std::make_shared<TScanneurBoucle>());
  }
  return FScanneursBoucles;
}

void TVmServeur::IdentificationServieSurBoucle(const sockaddr_in& Adresse, uint32_t N,
                                               const TypeIdentificationTrouvee& Trouvee,
                                               const std::array<uint8_t, 16>& Defi, const std::string& Defaut) {
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  TClientTcp* Client = Tcp ? Tcp->Client(N) : nullptr;
  if (!Client) return;
  TypeConnexionClient C = Client->Valeurs();
  NoterIdentification(*Client, C, Trouvee, Defaut);
  C.Defi = Defi;
  Tcp->MettreAJourClientCourant(C, false);
  if (C.EstDirect()) SignalerEtape(EtapeIdentification, Adresse, C.NomPoste.Chaine(), false);
}

void TVmServeur::PartagerAnnuaire(const std::shared_ptr<const TInstantaneAnnuaire>& Instantane) const {
  if (Instantane == FAnnuairePartage) return;
  FAnnuairePartage = Instantane;
  const TGardeVerrou Garde(FAnnuaireBoucles->Verrou);
  FAnnuaireBoucles->Instantane = Instantane;
}

}  // namespace kz
