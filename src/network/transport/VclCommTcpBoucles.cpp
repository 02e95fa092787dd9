// The TCP side's service of the connections the network loops keep (ConnexionsBoucle.h): these
// members run on the loop that keeps the connection, and reach the main loop by posts only.
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "network/transport/CodesOrdres.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VclCommTcp.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Octets.h"

namespace kz {

void TCommunicationTcpServeur::ConnexionSurBoucle(ISocketClientTcp& Socket) {
  std::shared_ptr<TBoiteEnvoi> Boite;
  {
    const TGardeVerrou Garde(FVerrouBoites);
    if (const auto It = FBoites.find(Socket.Numero()); It != FBoites.end()) {
      Boite = std::move(It->second);
      FBoites.erase(It);
    }
  }
  // The application's handler of socket errors takes the socket: it is served where the handler runs.
  if (!Boite || ErreursSocketApplication()) return RendreConnexion(Socket, {});
  TConnexionsBoucle::DuThread().Ajouter(Socket, std::move(Boite));
  ViderBoiteSurBoucle(Socket.Numero());
}

void TCommunicationTcpServeur::ViderBoiteSurBoucle(uint64_t NumeroSocket) {
  TConnexionsBoucle& Connexions = TConnexionsBoucle::DuThread();
  TConnexionsBoucle::TConnexion* Connexion = Connexions.Connexion(NumeroSocket);
  if (!Connexion) return;
  ISocketClientTcp& Socket = *Connexion->Socket;
  TBoiteEnvoi::TContenu Contenu = Connexion->Boite->Prendre();
  TBufferDynamique& Sortie = Connexion->Sortie;
  Sortie.Ajouter(Contenu.Octets.data(), Contenu.Octets.size());
  if (Contenu.Fermeture) {
    std::vector<uint8_t> Reste(Sortie.TailleDisponible());
    if (!Reste.empty()) Sortie.Lire(Reste.data(), Reste.size());
    Connexions.Retirer(NumeroSocket);
    if (Contenu.Coupure) return Socket.Couper();
    return Socket.Fermer(Reste);
  }
  Sortie.EcrireSocket(Socket, TailleLotEnvoi);
  // A peer that does not read what it is sent is closed, as here, without what waits.
  if (Sortie.TailleDisponible() > static_cast<std::size_t>(TailleMaxTrame)) {
    Connexions.Retirer(NumeroSocket);
    Socket.Fermer();
  }
}

void TCommunicationTcpServeur::CouperSurBoucle(ISocketClientTcp& Socket) {
  TConnexionsBoucle::DuThread().Retirer(Socket.Numero());
  Socket.Couper();
}

void TCommunicationTcpServeur::RendreSurBoucle(uint64_t NumeroSocket) {
  const std::unique_ptr<TConnexionsBoucle::TConnexion> Connexion = TConnexionsBoucle::DuThread().Retirer(NumeroSocket);
  if (!Connexion) return;
  // What the server sends from now waits there for the socket.
  Connexion->Boite->Rendue();
  TRepriseBoucle Reprise;
  for (auto [File, Octets] : {std::pair{&Connexion->Entree, &Reprise.Entree}, {&Connexion->Sortie, &Reprise.Sortie}}) {
    Octets->resize(File->TailleDisponible());
    if (!Octets->empty()) File->Lire(Octets->data(), Octets->size());
  }
  RendreConnexion(*Connexion->Socket, std::move(Reprise));
}

void TCommunicationTcpServeur::LectureSurBoucle(ISocketClientTcp& Socket) {
  const uint64_t Numero = Socket.Numero();
  // What the server sent or asked first comes first: a close asked is made before anything is read.
  ViderBoiteSurBoucle(Numero);
  TConnexionsBoucle::TConnexion* Connexion = TConnexionsBoucle::DuThread().Connexion(Numero);
  if (!Connexion) return;
  TBufferDynamique& Entree = Connexion->Entree;
  if (!Entree.LireSocket(Socket)) return;
  // Each read's admission, as the server's loop makes it (AdresseAutorisee), on the black list's last
  // published snapshot: refused, the connection goes back there, which refuses it.
  const sockaddr_in Adresse = Socket.AdresseDistante();
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  bool BanTeste = false;
  std::shared_ptr<const TInstantaneBlackListe> Admise = Connexion->Boite->BlackListe();
  if (Admise) {
    const TAdmissionAdresse Admission = Admise->Admettre(TIPAddress(Adresse.sin_addr.s_addr), Maintenant);
    if (!Admission.Admise) return RendreSurBoucle(Numero);
    BanTeste = Admission.BanTeste;
  }
  // The admission holds for the read's orders until main publishes another snapshot (a ban decided
  // meanwhile): the next order then waits for the address's admission on it, and a refusal gives the
  // connection back with that order.
  const auto EncoreAdmise = [&] {
    std::shared_ptr<const TInstantaneBlackListe> Derniere = Connexion->Boite->BlackListe();
    if (Derniere == Admise) return true;
    Admise = std::move(Derniere);
    return !Admise || Admise->Admettre(TIPAddress(Adresse.sin_addr.s_addr), Maintenant).Admise;
  };
  // A connection the loop keeps has not authenticated: its frames are those of a connection that has
  // not identified (one that identified here sends its authentication next; anything larger goes back
  // to the server's loop, which reads it as the connection's record allows).
  bool Servie = false;
  TEtatTrame Etat = EtatPremiereTrame(Entree, TailleMaxTrameNonIdentifiee);
  while (Etat == TEtatTrame::Complete && !Connexion->Rendre && EncoreAdmise() && ServirTrameSurBoucle(*Connexion)) {
    Servie = true;
    Etat = EtatPremiereTrame(Entree, TailleMaxTrameNonIdentifiee);
  }
  // The list's upkeep that a ban test calls for, and the watch of silent connections (with what waits in
  // the input, for the budget of connections that have not identified), hear of the read as of one made
  // there (after the frames served here); a frame the loop does not serve is read there.
  if (Servie || Etat == TEtatTrame::Incomplete)
    PosterAuServeur([this, Numero, Servie, EnAttente = Entree.TailleDisponible(), BanTeste, Adresse, Maintenant] {
      if (BanTeste && FBlackListe) FBlackListe->NoterAdmission(TIPAddress(Adresse.sin_addr.s_addr), Maintenant);
      FSurveillance.Lecture(Numero, HorlogeCourante().MillisecondesMonotones(), Servie, EnAttente > 0,
                            EnAttenteComptee(Numero, EnAttente));
      FermerAuDelaDuBudget();
    });
  if (Etat != TEtatTrame::Incomplete || Connexion->Rendre) RendreSurBoucle(Numero);
}

bool TCommunicationTcpServeur::ServirTrameSurBoucle(TConnexionsBoucle::TConnexion& Connexion) {
  if (!Connexion.Boite->Service.Servir) return false;
  TBufferDynamique& Entree = Connexion.Entree;
  // The frame is taken out whole, and put back unless it is served.
  Entree.PoserPointDeSauvegarde();
  uint8_t Entete[TailleEnteteTrame];
  Entree.Lire(Entete, TailleEnteteTrame);
  std::vector<uint8_t> Octets(TailleEnteteTrame + static_cast<std::size_t>(LireI32A(Entete, 2)));
  std::copy(std::begin(Entete), std::end(Entete), Octets.begin());
  Entree.Lire(Octets.data() + TailleEnteteTrame, Octets.size() - TailleEnteteTrame);
  // Enciphered frames, and damaged ones (which the server's loop reports), are read there.
  bool Servie = false;
  if (Entete[1] != ModeTrameCryptee) {
    struct TLecteur final : ICommunicationTrames {
      TClassCryptageClientServeur& FCrypteur;
      explicit TLecteur(TClassCryptageClientServeur& Crypteur) : FCrypteur(Crypteur) {}
      bool CommunicationActive() const override { return true; }
      TClassCryptageClientServeur& Crypteur() override { return FCrypteur; }
      bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*,
                              uint32_t) override {
        return false;
      }
      void SignalerEchecEchangeDonnees(const sockaddr_in&) override {}
    } Lecteur(TConnexionsBoucle::DuThread().Crypteur());
    TBufferDynamique Trame;
    Trame.Ajouter(Octets.data(), Octets.size());
    TEnregistrementOrdre Ordre;
    if (LireTrame(Lecteur, &Trame, Connexion.Socket->AdresseDistante(), {}, Ordre)) {
      if (Ordre.Code == CM_ENVOYER_HOST && Ordre.Donnees.size() == TailleHostClient) {
        TypeHostClient Host{};
        std::copy(Ordre.Donnees.begin(), Ordre.Donnees.end(), Host.begin());
        Servie = ServirHostSurBoucle(Connexion, Host);
      } else if (Ordre.Code != CM_ENVOYER_HOST) {
        Servie = ServirOrdreSurBoucle(Connexion, Ordre);
      }
    }
  }
  if (Servie)
    Entree.Valider();
  else
    Entree.RevenirAuPointDeSauvegarde();
  return Servie;
}

bool TCommunicationTcpServeur::ServirHostSurBoucle(TConnexionsBoucle::TConnexion& Connexion,
                                                   const TypeHostClient& Host) {
  const TBoiteEnvoi::TService& Service = Connexion.Boite->Service;
  const sockaddr_in Adresse = Connexion.Socket->AdresseDistante();
  const TIPAddress A(Adresse.sin_addr.s_addr);
  const auto Decode = TypeHostClientDecode::Decoder(Host);
  const int32_t Categorie = CategorieAdresseGenre(Decode.GenreProcess);
  if (const std::shared_ptr<const TInstantaneBlackListe> Instantane = Connexion.Boite->BlackListe())
    if (Instantane->Reglages().FiltrageDesApplications && Categorie >= 0 &&
        !Instantane->AutoriseePourGenre(A, Categorie))
      return false;
  AjouterServie(Service.Connexion, Adresse, CM_ENVOYER_HOST, [this, N = Service.Connexion, Host] {
    const TClientTcp* Client = FClients->Client(N);
    // Closed meanwhile: a frame read after the close is not processed.
    if (Client && !Client->Valeurs().FermetureDemandee) EnregistrerHost(Client->Valeurs(), Host);
  });
  Connexion.Genre = Decode.GenreProcess;
  EnvoyerSurBoucle(Connexion, CM_ENVOYER_HOST, Service.Host);
  return true;
}

bool TCommunicationTcpServeur::ServirOrdreSurBoucle(TConnexionsBoucle::TConnexion& Connexion,
                                                    const TEnregistrementOrdre& Ordre) {
  const TBoiteEnvoi::TService& Service = Connexion.Boite->Service;
  if (!Service.Ordres) return false;
  // The order speaks for the connection the loop keeps: before its login, it relays nobody.
  struct TOrdre final : TOrdreSurBoucle {
    TOrdre(TCommunicationTcpServeur& Serveur, TConnexionsBoucle::TConnexion& Gardee)
        : FServeur(Serveur), FConnexion(Gardee) {}
    TClassCryptageClientServeur& Crypteur() override { return TConnexionsBoucle::DuThread().Crypteur(); }
    void Repondre(uint32_t CodeReponse, std::span<const uint8_t> Reponse) override {
      FServeur.EnvoyerSurBoucle(FConnexion, CodeReponse, Reponse);
    }
    TTrameConstruite Construire(uint32_t CodeReponse, std::span<const uint8_t> Reponse) override {
      return FServeur.TrameSurBoucle(FConnexion, CodeReponse, Reponse);
    }
    std::unique_ptr<TEtatOrdresBoucle>& Etat() override { return FConnexion.Etat; }
    void Servie(std::function<void()> SurServeur, bool Rendre) override {
      FServeur.AjouterServie(Connexion, Adresse, Code, std::move(SurServeur));
      FConnexion.Rendre = FConnexion.Rendre || Rendre;
    }
    TCommunicationTcpServeur& FServeur;
    TConnexionsBoucle::TConnexion& FConnexion;
  } Offert(*this, Connexion);
  Offert.Connexion = Service.Connexion;
  Offert.Adresse = Connexion.Socket->AdresseDistante();
  Offert.Genre = Connexion.Genre;
  Offert.Profil = Service.Profil;
  Offert.Code = Ordre.Code;
  Offert.Donnees = Ordre.Donnees;
  return Service.Ordres->ServirOrdre(Offert);
}

void TCommunicationTcpServeur::AjouterServie(uint32_t Connexion, const sockaddr_in& Adresse, uint32_t Code,
                                             std::function<void()> Appel) {
  // The post is made under the lock: whatever a loop posts here after adding its call comes behind it.
  const TGardeVerrou Garde(FVerrouServies);
  FServies.push_back({Connexion, Adresse, Code, std::move(Appel)});
  if (FServies.size() == 1) PosterAuServeur([this] { ExecuterServies(); });
}

void TCommunicationTcpServeur::ExecuterServies() {
  std::vector<TServie> Servies;
  {
    const TGardeVerrou Garde(FVerrouServies);
    Servies.swap(FServies);
  }
  const TInstantaneRegistre Instant;
  for (const TServie& S : Servies) {
    TracerOrdreProtocole(TableOrdres(), S.Adresse, S.Connexion, S.Code, 0);
    S.Appel();
  }
}

TTrameConstruite TCommunicationTcpServeur::TrameSurBoucle(const TConnexionsBoucle::TConnexion& Connexion, uint32_t Code,
                                                          std::span<const uint8_t> Donnees) {
  const TBoiteEnvoi::TService& Service = Connexion.Boite->Service;
  TTrameConstruite Construite{Service.Connexion, Service.Envoi, {}};
  std::vector<uint8_t> Trame;
  if (!ConstruireTrameCompressee(
          EncoderEnregistrementOrdre(0, Code, {Service.Connexion, GenreDestinataireConnexion}, Donnees), Trame))
    return Construite;
  std::vector<uint8_t> Stockage;
  const auto Chiffree = CrypterTrame(TConnexionsBoucle::DuThread().Crypteur(), Trame, Service.Envoi, Stockage);
  if (Chiffree.data() == Trame.data())
    Construite.Octets = std::move(Trame);
  else
    Construite.Octets.assign(Chiffree.begin(), Chiffree.end());
  return Construite;
}

void TCommunicationTcpServeur::EnvoyerSurBoucle(TConnexionsBoucle::TConnexion& Connexion, uint32_t Code,
                                                std::span<const uint8_t> Donnees) {
  const TTrameConstruite Trame = TrameSurBoucle(Connexion, Code, Donnees);
  if (Trame.Octets.empty()) return;
  Connexion.Sortie.Ajouter(Trame.Octets.data(), Trame.Octets.size());
  Connexion.Sortie.EcrireSocket(*Connexion.Socket, TailleLotEnvoi);
}

void TCommunicationTcpServeur::EcritureSurBoucle(ISocketClientTcp& Socket) {
  if (TConnexionsBoucle::TConnexion* Connexion = TConnexionsBoucle::DuThread().Connexion(Socket.Numero()))
    Connexion->Sortie.EcrireSocket(Socket, TailleLotEnvoi);
}

void TCommunicationTcpServeur::ErreurSurBoucle(ISocketClientTcp& Socket, TErrorEvent Evenement) {
  uint32_t Connexion = 0;
  if (const TConnexionsBoucle::TConnexion* Gardee = TConnexionsBoucle::DuThread().Connexion(Socket.Numero()))
    Connexion = Gardee->Boite->Service.Connexion;
  if (Evenement != eeDisconnect)
    PosterAuServeur([this, Adresse = Socket.AdresseDistante(), Connexion, Evenement] {
      JournaliserErreurSocket(Adresse, Connexion, Evenement);
    });
  if (Evenement == eeSend || !TConnexionsBoucle::DuThread().Retirer(Socket.Numero())) return;
  Socket.Fermer();
}

void TCommunicationTcpServeur::DeconnexionSurBoucle(ISocketClientTcp& Socket) {
  TConnexionsBoucle::DuThread().Retirer(Socket.Numero());
}

void TCommunicationTcpServeur::ExceptionSurBoucle(ISocketClientTcp& Socket, const char* Nom, const std::string& Quoi,
                                                  bool Fermer) {
  uint32_t Connexion = 0;
  if (const TConnexionsBoucle::TConnexion* Gardee = TConnexionsBoucle::DuThread().Connexion(Socket.Numero()))
    Connexion = Gardee->Boite->Service.Connexion;
  PosterAuServeur([this, Connexion, Adresse = Socket.AdresseDistante(), Nom, Quoi, Fermer] {
    JournaliserException(Adresse, Connexion, TexteExceptionEvenement(Connexion, Adresse, Nom, Quoi, Fermer));
  });
  if (!Fermer) return;
  // Nothing the loop kept of it is served any more; its end reaches the server's loop as any end does.
  TConnexionsBoucle::DuThread().Retirer(Socket.Numero());
  Socket.Fermer();
}

}  // namespace kz
