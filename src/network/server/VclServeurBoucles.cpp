// The identification and the authentication served on the network loop that keeps a connection
// (network/transport/ConnexionsBoucle.h). An identification's success is answered there, its record's
// values and its step's score posted to the main thread, and the loop keeps the connection for its
// authentication: that one's success is checked and its answer built there, and the main thread sends
// the answer in its own order, switches the connection to its session key, and takes the connection
// back. Anything else (a failure, a directory changed since the main thread's last snapshot, an order
// too long, another order) gives the connection back, where the main thread serves the order as it
// serves any.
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
  // What an identification served here leaves on the connection for its authentication.
  struct TIdentifiee final : TEtatOrdresBoucle {
    TypeIdentificationTrouvee Trouvee;
    std::array<uint8_t, 16> Defi{};
    // The default password the identification read.
    std::string Defaut;
  };
  std::shared_ptr<const TInstantaneAnnuaire> Instantane() {
    const TGardeVerrou Garde(FAnnuaire->Verrou);
    return FAnnuaire->Instantane;
  }
  bool ServirIdentification(TOrdreSurBoucle& Ordre, TScanneurBoucle& Scanneur);
  bool ServirAuthentification(TOrdreSurBoucle& Ordre, TScanneurBoucle& Scanneur);

  TBouclesReseau& FBoucles;
  const std::vector<std::shared_ptr<TScanneurBoucle>> FScanneurs;
  const std::shared_ptr<TPresenceServeur> FPresence;
  const std::shared_ptr<TAnnuaireBoucles> FAnnuaire;
};

bool TVmServeur::TIdentificationBoucles::ServirOrdre(TOrdreSurBoucle& Ordre) {
  // The scanner of this loop, used on it alone.
  const std::size_t Indice = FBoucles.IndiceBoucleAdresse(Ordre.Adresse);
  if (Indice >= FScanneurs.size() || !FBoucles[Indice].SurSonThread()) return false;
  // Beyond the order table's bounds, the main thread reports the order.
  if (Ordre.Code == CM_DEMANDER_IDENTIFICATION && Ordre.Donnees.size() <= TailleMaxDemandeIdentification)
    return ServirIdentification(Ordre, *FScanneurs[Indice]);
  if (Ordre.Code == CM_DEMANDER_AUTHENTIFICATION && Ordre.Donnees.size() <= TailleMaxDemandeAuthentification)
    return ServirAuthentification(Ordre, *FScanneurs[Indice]);
  return false;
}

bool TVmServeur::TIdentificationBoucles::ServirIdentification(TOrdreSurBoucle& Ordre, TScanneurBoucle& Scanneur) {
  // Identified here before: the record's values are the main thread's to replace.
  if (Ordre.Etat()) return false;
  const std::shared_ptr<const TInstantaneAnnuaire> Annuaire = Instantane();
  // A directory written since: the main thread reads it, as it would read the order now.
  if (!Annuaire || Annuaire->Generation() != BaseUtilisateurs::Generation()) return false;

  // The connection has failed nothing yet: its failures, and everything after, are the main thread's.
  TIdentificationDiffere Travail;
  Travail.Genre = Ordre.Genre;
  Travail.Profil = Ordre.Profil;
  Travail.Instantane = Annuaire;
  Travail.Donnees.assign(Ordre.Donnees.begin(), Ordre.Donnees.end());
  TVmServeur* Serveur = FPresence->Retenir();
  if (!Serveur) return false;
  auto Identifiee = std::make_unique<TIdentifiee>();
  const int32_t Trouves = Serveur->ScannerSurBoucle(Scanneur, Travail, Identifiee->Trouvee);
  FPresence->Laisser();
  // What a failure scores may ban the address, and what it clears of the record is the main thread's,
  // in its order.
  if (Trouves != 1) return false;

  Identifiee->Trouvee.IdentUtilisateur = IdentUtilisateurTrouve(*Annuaire, Identifiee->Trouvee);
  const TypeIdentificationTrouvee& Trouvee = Identifiee->Trouvee;
  TirerOctetsAleatoiresEnReserve(Identifiee->Defi);
  Identifiee->Defaut = Annuaire->MotDePasseParDefaut();
  const std::string Cle = CleConnexion(Trouvee.Code.Chaine(), Trouvee.MotDePasse2, Trouvee.LoginEtendu.Chaine(),
                                       Trouvee.MotDePasse, Identifiee->Defaut);
  Ordre.Repondre(CM_REPONSE_IDENTIFICATION, ConstruireReponseIdentification(Ordre.Crypteur(), Trouvee.IdentEtendu,
                                                                            LoginOk, Identifiee->Defi, Cle, nullptr));
  Ordre.Servie(
      [Presence = FPresence, Adresse = Ordre.Adresse, N = Ordre.Connexion, Trouvee, Defi = Identifiee->Defi,
       Defaut = Identifiee->Defaut] {
        if (TVmServeur* Present = Presence->Present())
          Present->IdentificationServieSurBoucle(Adresse, N, Trouvee, Defi, Defaut);
      },
      false);
  // The connection stays here for its authentication.
  Ordre.Etat() = std::move(Identifiee);
  return true;
}

bool TVmServeur::TIdentificationBoucles::ServirAuthentification(TOrdreSurBoucle& Ordre, TScanneurBoucle& Scanneur) {
  const auto* Identifiee = dynamic_cast<const TIdentifiee*>(Ordre.Etat().get());
  const std::shared_ptr<const TInstantaneAnnuaire> Annuaire = Instantane();
  if (!Identifiee || !Annuaire) return false;
  // The key the main thread reads in the record: the passwords the identification wrote there, with
  // the default password of now.
  const TypeIdentificationTrouvee& Trouvee = Identifiee->Trouvee;
  const auto Ecrit = [&](const std::string& MotDePasse) {
    return MotDePasse.empty() ? Identifiee->Defaut : MotDePasse;
  };
  const std::string Cle = CleConnexion(Trouvee.Code.Chaine(), Ecrit(Trouvee.MotDePasse2), Trouvee.LoginEtendu.Chaine(),
                                       Ecrit(Trouvee.MotDePasse), Annuaire->MotDePasseParDefaut());
  // A failure counts, scores and is answered in the record's order: the main thread's.
  std::array<uint8_t, TailleJetonAuthentification> Jeton{};
  if (Trouvee.Code.Vue().empty() || !Dechiffrer(*Scanneur.Decrypteur, Ordre.Donnees, Cle, Jeton) ||
      !JetonAuthentificationValide(Jeton, Identifiee->Defi, Trouvee.Masque))
    return false;

  const auto Bloc =
      ConstruireReponseAuthentification(std::span<const uint8_t, 16>(Jeton.data() + 32, 16), Trouvee.Masque);
  std::array<uint8_t, 16> Session{};
  std::array<uint8_t, 16> EnClair{};
  TirerOctetsAleatoiresEnReserve(Session);
  TirerOctetsAleatoiresEnReserve(EnClair);
  // Built here, sent there: whatever the main thread sends the connection before goes before the
  // answer in clear, and whatever after, under the session key.
  Ordre.Servie(
      [Presence = FPresence, Adresse = Ordre.Adresse, Session,
       Trame =
           Ordre.Construire(CM_REPONSE_AUTHENTIFICATION,
                            DonneesReponseAuthentification(Ordre.Crypteur(), LoginOk, Bloc, EnClair, Session, Cle))] {
        if (TVmServeur* Present = Presence->Present())
          Present->AuthentificationServieSurBoucle(Adresse, Trame, Session);
      },
      true);
  Ordre.Etat().reset();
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

void TVmServeur::AuthentificationServieSurBoucle(const sockaddr_in& Adresse, const TTrameConstruite& Reponse,
                                                 const std::array<uint8_t, 16>& Session) {
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  const TClientTcp* Client = Tcp ? Tcp->Client(Reponse.Connexion) : nullptr;
  // Closed meanwhile: a frame read after the close is not processed.
  if (!Client || Client->Valeurs().FermetureDemandee) return;
  const TypeConnexionClient& Avant = Client->Valeurs();
  if (Avant.EstDirect()) SignalerEtape(EtapeAuthentification, Adresse, Avant.NomPoste.Chaine(), false);
  // The answer leaves in clear; only then does the connection switch to the session key.
  if (Tcp->EnvoyerTrameConstruite(Reponse)) PasserEnSession(Reponse.Connexion, Session);
}

void TVmServeur::PartagerAnnuaire(const std::shared_ptr<const TInstantaneAnnuaire>& Instantane) const {
  if (Instantane == FAnnuairePartage) return;
  FAnnuairePartage = Instantane;
  const TGardeVerrou Garde(FAnnuaireBoucles->Verrou);
  FAnnuaireBoucles->Instantane = Instantane;
}

}  // namespace kz
