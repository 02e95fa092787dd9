#include "network/transport/VclCommTcp.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "platform/net/Sockets.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Registre.h"
#include "platform/os/Ressources.h"
#include "platform/os/ServiceMessages.h"
#include "platform/os/SourceAleatoire.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/PoolTravailleurs.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCommunicationTcp)
KZ_IMPLEMENTER_CLASSE(TCommunicationTcpServeur)

namespace {

// The contact table's entry (160 bytes): host or address text (string[100]), port text (string[40]),
// active flag, contacted flag, the socket's number (u64), zeros. Key: the socket's number, unique.
constexpr int32_t TailleEntreeContact = 160;
// How often the watch of silent connections looks (the delay is at least as long).
constexpr int32_t IntervalleSurveillance = 1000;
constexpr std::size_t PosContactActif = 142, PosContactContacte = 143, PosContactSocket = 144;
// The server socket's writing loops when the controller has workers (measured: one takes the sends of
// every connection with room to spare on this kind of machine; see docs/design.md, "Threads").
constexpr std::size_t BouclesEcritureReseau = 1;

std::function<void(TypeVersion&)> GCrochetVersion;

std::span<uint8_t> LigneContact(uint8_t* Table) { return {Table, TailleEntreeContact}; }

}  // namespace

int32_t CategorieAdresseGenre(TypeGenreProcess Genre) {
  static constexpr int32_t Categories[] = {
      -1,                           // GP_Inconnu
      -1,                           // GP_Controleur
      CategorieAdresseServeur,      // GP_Serveur
      CategorieAdresseClient,       // GP_Client
      CategorieAdresseServeurHttp,  // GP_ServeurHttp
      CategorieAdresseRelais,       // GP_Relais
      CategorieAdresseServiceWeb,   // GP_ServiceWeb
  };
  return Genre < std::size(Categories) ? Categories[Genre] : -1;
}

// ---------------------------------------------------------------------------------------------------
// Small pieces

void DefinirCrochetVersion(std::function<void(TypeVersion& Version)> Crochet) { GCrochetVersion = std::move(Crochet); }

TypeVersion VersionAnnoncee() {
  TypeVersion Version;
  if (GCrochetVersion) GCrochetVersion(Version);
  return Version;
}

TypeHostClientDecode TypeHostClientDecode::Decoder(const TypeHostClient& Host) {
  TypeHostClientDecode Resultat;
  Resultat.GenreProcess = static_cast<TypeGenreProcess>(Host[0]);
  Resultat.NomPoste = ShortString<31>::Decoder(std::span<const uint8_t>(Host).subspan(1, 32));
  Resultat.Version = TypeVersion::Decoder(std::span<const uint8_t>(Host).subspan(33, TypeVersion::TailleEncodee));
  return Resultat;
}

std::vector<uint8_t> EncoderReponseOrdreReseau(const std::string& NomOrdre, std::span<const uint8_t> Donnees) {
  TEcrivainOctets E;
  E.EcrireShortString(ShortString<LongueurMaxNomOrdreReseau>(NomOrdre));
  E.EcrireU32(static_cast<uint32_t>(Donnees.size()));
  E.EcrireOctets(Donnees);
  return E.Extraire();
}

TMinuterieReseau::TMinuterieReseau(int32_t Intervalle, std::function<void()> Rappel)
    : FIntervalle(Intervalle), FRappel(std::move(Rappel)) {}

void TMinuterieReseau::Demarrer() {
  Arreter();
  FBoucle = BoucleCourante();
  if (!FBoucle) return;
  FIdentifiant = FBoucle->DemarrerMinuterie(FIntervalle, true, [this] { FRappel(); });
}

void TMinuterieReseau::Arreter() {
  if (FIdentifiant && FBoucle) FBoucle->Arreter(FIdentifiant);
  FIdentifiant = 0;
  FBoucle = nullptr;
}

std::string TexteErreurConversionPortTcp() { return "Le port TCP %s n'est ni un numéro ni un service connu."; }
std::string TexteErreurActivationTcp() { return LoadResString(VclCommTcp_RS_ErreurActivationTcp_SS); }
std::string TexteErreurGenerale() { return "Erreur générale"; }
std::string TexteErreurEnvoi() { return "Erreur d'envoi"; }
std::string TexteErreurLecture() { return "Erreur de lecture"; }
std::string TexteErreurConnexion() { return "Erreur de connexion"; }
std::string TexteErreurFermetureConnexion() { return "Erreur de fermeture de connexion"; }
std::string TexteErreurAcceptationConnexion() { return "Erreur d'acceptation de connexion"; }
std::string TexteErreurInconnue() { return "Erreur inconnue"; }
std::string TexteErreurReseauFormat() { return "%s sur la connexion avec %s."; }
std::string TexteVerifierTcpIp() { return "Vérifiez la configuration TCP/IP du poste."; }

// ---------------------------------------------------------------------------------------------------
// TCommunicationTcp

TCommunicationTcp::TCommunicationTcp(TObject* Proprietaire)
    : TCommunicationIp(Proprietaire), FMinuterieVeille(IntervalleVeille, [this] { SurTimer(); }) {
  SetGenreTransport(GenreTransportTcp);
  EnregistrerOrdre(CM_ENVOYER_REQUETE, "CM_ENVOYER_REQUETE", TailleEnteteRequete, TailleMaxDonneesOrdre,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t, const uint8_t* D, uint32_t T) {
                     return TraiterEnvoyerRequete(A, I, D, T);
                   });
  EnregistrerOrdre(CM_ENVOYER_OrdreReseau, "CM_ENVOYER_OrdreReseau", TailleEnteteOrdreReseau, TailleMaxDonneesOrdre,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t, const uint8_t* D, uint32_t T) {
                     return TraiterEnvoyerOrdreReseau(A, I, D, T);
                   });
  EnregistrerOrdre(CM_REPONDRE_REQUETE, "CM_REPONDRE_REQUETE", 0, TailleMaxDonneesOrdre,
                   [this](const sockaddr_in&, const TypeInfosEchange& I, uint32_t, const uint8_t* D, uint32_t T) {
                     return TraiterRepondreRequete(I, D, T);
                   });
  EnregistrerOrdre(CM_REPONDRE_OrdreReseau, "CM_REPONDRE_OrdreReseau", TailleEnteteReponseOrdreReseau,
                   TailleMaxDonneesOrdre,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t, const uint8_t* D, uint32_t T) {
                     return TraiterRepondreOrdreReseau(A, I, D, T);
                   });
}

TCommunicationTcp::~TCommunicationTcp() { FMinuterieVeille.Arreter(); }

void TCommunicationTcp::BeforeDestruction() {
  if (Active()) Desactiver(MDA_Aucun, true);
  TCommunicationIp::BeforeDestruction();
}

void TCommunicationTcp::SetSocketServeur(std::unique_ptr<ISocketServeurTcp> Socket) {
  FSocketServeur = std::move(Socket);
  FEvenementsConnectes = false;
  ConnecterEvenementsSocket();
}

void TCommunicationTcp::PreparerSocketServeur() {
  if (!FSocketServeur) {
    IBoucleEvenements* Boucle = BoucleCourante();
    if (!Boucle) throw Exception("Aucune boucle d'événements pour le socket serveur");
    // With the network's pool, the sockets' writes and closes run on a writing loop of their own; a
    // controller without workers stays on one thread.
    FSocketServeur = CreerSocketServeurTcp(*Boucle, PoolReseau() ? BouclesEcritureReseau : 0, FBouclesReseau);
    FBoucleServeur = Boucle;
    FEvenementsConnectes = false;
  }
  ConnecterEvenementsSocket();
}

bool TCommunicationTcp::SurBoucleReseau() const {
  // Only a network loop's thread has a loop of its own (BoucleDuThread); without network loops given,
  // every event is this side's.
  const IBoucleEvenements* Boucle = BoucleDuThread();
  return FBouclesReseau && FBoucleServeur && Boucle && Boucle != FBoucleServeur;
}

void TCommunicationTcp::RendreConnexion(ISocketClientTcp& Socket, TRepriseBoucle Reprise) {
  // Nothing of this side is touched here: the socket comes back to its loop, where its connection is
  // served. The server socket, which this side owns, raises nothing once it is gone.
  if (!Socket.RendreAuServeur([this, Reprise = std::move(Reprise)](ISocketClientTcp& Rendu) mutable {
        ProtegerEvenement("ConnexionSocket", [&] { ConnexionRendue(Rendu, std::move(Reprise)); });
      }))
    Socket.Fermer();
}

bool TCommunicationTcp::PosterAuServeur(std::function<void()> Appel) {
  if (!FBoucleServeur) return false;
  FBoucleServeur->Poster([Jeton = std::weak_ptr<int>(FJeton), Appel = std::move(Appel)] {
    if (!Jeton.expired()) Appel();
  });
  return true;
}

bool TCommunicationTcp::AccepterConnexion(uint64_t, const sockaddr_in&) { return true; }

bool TCommunicationTcp::GarderSurServeur() const { return DescripteursPretsTour() < FPretsRemiseBoucle; }

void TCommunicationTcp::ConnexionPerdue(uint64_t) {}

void TCommunicationTcp::ConnexionRendue(ISocketClientTcp& Socket, TRepriseBoucle) {
  // Deactivated meanwhile: the connection would be served by nobody.
  if (!Active()) return Socket.Fermer();
  ConnexionSocket(Socket);
}

void TCommunicationTcp::ConnexionSurBoucle(ISocketClientTcp& Socket) { RendreConnexion(Socket, {}); }
void TCommunicationTcp::LectureSurBoucle(ISocketClientTcp&) {}
void TCommunicationTcp::EcritureSurBoucle(ISocketClientTcp&) {}
void TCommunicationTcp::ErreurSurBoucle(ISocketClientTcp&, TErrorEvent) {}
void TCommunicationTcp::DeconnexionSurBoucle(ISocketClientTcp&) {}

void TCommunicationTcp::ConnecterEvenementsSocket() {
  if (!FSocketServeur || FEvenementsConnectes) return;
  TEvenementsServeurTcp E;
  // With network loops, a socket's events come from its loop until it is given back: there, they go to
  // the ...SurBoucle members, and its end there is told here by a post (ConnexionPerdue).
  if (FBouclesReseau) {
    E.SurAcceptation = [this](uint64_t Numero, const sockaddr_in& Adresse) {
      bool Acceptee = true;
      ProtegerEvenement("AccepterConnexion", [&] { Acceptee = AccepterConnexion(Numero, Adresse); });
      return Acceptee;
    };
    E.GarderSurServeur = [this](uint64_t, const sockaddr_in&) { return GarderSurServeur(); };
  }
  // What a socket event raises goes no further than its event: the line goes to the message log, with
  // the connection. On a network loop the connection then closes, unless the event was its end: the
  // loop may have taken a frame out of its input and served part of it, and gives back no connection
  // in that state (here each order's dispatch stands on its own, and the connection goes on).
  const auto SurBoucle = [this](ISocketClientTcp& S, const char* Nom, bool Fermer, auto Action) {
    try {
      Action();
    } catch (const std::exception& Erreur) {
      ExceptionSurBoucle(S, Nom, Erreur.what(), Fermer);
    } catch (...) {
      ExceptionSurBoucle(S, Nom, std::string(), Fermer);
    }
  };
  E.SurConnexion = [this, SurBoucle](ISocketClientTcp& S) {
    if (SurBoucleReseau()) return SurBoucle(S, "ConnexionSocket", true, [&] { ConnexionSurBoucle(S); });
    ProtegerEvenementSocket(S, "ConnexionSocket", [&] { ConnexionSocket(S); });
  };
  E.SurLecture = [this, SurBoucle](ISocketClientTcp& S) {
    if (SurBoucleReseau()) return SurBoucle(S, "LireSocketClient", true, [&] { LectureSurBoucle(S); });
    ProtegerEvenementSocket(S, "LireSocketClient", [&] { LireSocketClient(S); });
  };
  E.SurEcriture = [this, SurBoucle](ISocketClientTcp& S) {
    if (SurBoucleReseau()) return SurBoucle(S, "EcrireSocketClient", true, [&] { EcritureSurBoucle(S); });
    ProtegerEvenementSocket(S, "EcrireSocketClient", [&] { EcrireSocketClient(S); });
  };
  E.SurDeconnexion = [this, SurBoucle](ISocketClientTcp& S) {
    if (SurBoucleReseau()) {
      SurBoucle(S, "DeconnexionSocket", false, [&] { DeconnexionSurBoucle(S); });
      PosterAuServeur([this, Numero = S.Numero()] { ConnexionPerdue(Numero); });
      return;
    }
    ProtegerEvenementSocket(S, "DeconnexionSocket", [&] { DeconnexionSocket(S); });
  };
  E.SurErreur = [this, SurBoucle](ISocketClientTcp& S, TErrorEvent Evenement, int32_t& Code) {
    if (SurBoucleReseau()) return SurBoucle(S, "ErreurSocketClient", true, [&] { ErreurSurBoucle(S, Evenement); });
    ProtegerEvenementSocket(S, "ErreurSocketClient", [&] { ErreurSocketClient(S, Evenement, Code); });
  };
  // Out of descriptors: the socket waits and retries by itself; the administrator is told once.
  E.SurErreurAcceptation = [this](int32_t Code) {
    const std::string Message = Format("%s (%d).", {TexteErreurAcceptationConnexion(), Code});
    TracerReseau(1, "TCommunicationTcp(%x).AccepterConnexion : %s", {IdentiteTrace(), Message});
    Journaliser(NJ_Erreur, Message);
  };
  E.SurReserveDescripteurs = [this](uint64_t Numero, const TLimiteDescripteurs& Limite) {
    ProtegerEvenement("ReserveDescripteurs", [&] { ReserveDescripteursAtteinte(Numero, Limite); });
  };
  FSocketServeur->DefinirEvenements(std::move(E));
  FEvenementsConnectes = true;
}

bool TCommunicationTcp::ApresTour(std::function<void()> Appel) {
  return ApresDescripteursPrets([Jeton = std::weak_ptr<int>(FJeton), Appel = std::move(Appel)] {
    if (!Jeton.expired()) Appel();
  });
}

template <class F>
void TCommunicationTcp::ProtegerEvenement(const char* Nom, F Action) {
  // The settings a socket event consults are those of one moment: the settings file is looked at
  // once per event, not once per value read (a dump reads a key per user). The events of one turn of
  // ready descriptors are one moment too: the turn's first opens it, the turn's end closes it.
  if (!FInstantTour && ApresTour([this] { FInstantTour.reset(); }))
    FInstantTour = std::make_unique<TInstantaneRegistre>();
  const TInstantaneRegistre Instant;
  // What a socket event raises stops there: the loop goes on with the other connections.
  try {
    Action();
  } catch (const std::exception& E) {
    const std::string Texte =
        Format("TCommunicationTcp(%x).%s : exception %s", {IdentiteTrace(), Nom, Citer(E.what())});
    TracerReseau(1, "%s", {Texte});
    Journaliser(NJ_Erreur, Texte);
  } catch (...) {
    const std::string Texte = Format("TCommunicationTcp(%x).%s : exception", {IdentiteTrace(), Nom});
    TracerReseau(1, "%s", {Texte});
    Journaliser(NJ_Erreur, Texte);
  }
}

template <class F>
void TCommunicationTcp::ProtegerEvenementSocket(ISocketClientTcp& Socket, const char* Nom, F Action) {
  uint32_t Servie = ConnexionDeSocket(Socket);
  const TServicePair Service(QuotaPair(Servie), Socket.AdresseDistante(), Servie);
  std::optional<std::string> Quoi;
  ProtegerEvenement(Nom, [&] {
    try {
      Action();
    } catch (const std::exception& Erreur) {
      Quoi = Erreur.what();
    } catch (...) {
      Quoi = std::string();
    }
  });
  if (!Quoi) return;
  uint32_t Connexion = 0;
  TypeParametresCryptage Parametres;
  TBufferDynamique* File = nullptr;
  ProtegerEvenement(Nom, [&] { InfosSessionConnexion(&Socket, 1, Connexion, Parametres, File); });
  JournaliserException(Socket.AdresseDistante(), Connexion,
                       TexteExceptionEvenement(Connexion, Socket.AdresseDistante(), Nom, *Quoi, false));
}

void TCommunicationTcp::JournaliserException(const sockaddr_in& Adresse, uint32_t Connexion, const std::string& Texte) {
  uint32_t Servie = Connexion;
  const TServicePair Service(QuotaPair(Servie), Adresse, Servie);
  TracerReseau(1, "%s", {Texte});
  JournaliserPair(LP_Erreur, Adresse, Connexion, NJ_Erreur, Texte);
}

uint32_t TCommunicationTcp::ConnexionDeSocket(const ISocketClientTcp& Socket) {
  uint32_t Connexion = 0;
  TypeParametresCryptage Parametres;
  TBufferDynamique* File = nullptr;
  InfosSessionConnexion(&Socket, 1, Connexion, Parametres, File);
  return Connexion;
}

std::string TCommunicationTcp::TexteExceptionEvenement(uint32_t Connexion, const sockaddr_in& Adresse, const char* Nom,
                                                       const std::string& Quoi, bool Fermee) {
  const std::string Qui = Connexion ? Format("Connexion n°%d de %s", {Connexion, TexteAdresse(Adresse)})
                                    : Format("Connexion de %s", {TexteAdresse(Adresse)});
  const std::string Exception = Quoi.empty() ? std::string("exception") : "exception " + Citer(Quoi);
  return Format("%s : %s dans %s%s.",
                {Qui, Exception, std::string(Nom), std::string(Fermee ? ", connexion fermée" : "")});
}

void TCommunicationTcp::ExceptionSurBoucle(ISocketClientTcp& Socket, const char* Nom, const std::string& Quoi,
                                           bool Fermer) {
  // The line is the server's loop's to write; the socket is this loop's to close.
  PosterAuServeur([this, Adresse = Socket.AdresseDistante(), Nom, Quoi, Fermer] {
    JournaliserException(Adresse, 0, TexteExceptionEvenement(0, Adresse, Nom, Quoi, Fermer));
  });
  if (Fermer) Socket.Fermer();
}

bool TCommunicationTcp::ActiverCommunication() {
  TracerReseau(1, "TCommunicationTcp(%x).ActiverCommunication (port local = \"%s\", adresse locale = \"%s\") --->",
               {IdentiteTrace(), PortLocal(), AdresseLiaison()});
  IndenterTraceReseau();
  const bool Resultat = TCommunicationIp::ActiverCommunication();
  DesindenterTraceReseau();
  TracerReseau(1, "TCommunicationTcp(%x).ActiverCommunication () <---", {IdentiteTrace()});
  return Resultat;
}

bool TCommunicationTcp::DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) {
  TracerReseau(1, "TCommunicationTcp(%x).DesactiverCommunication () --->", {IdentiteTrace()});
  IndenterTraceReseau();
  const bool Resultat = TCommunicationIp::DesactiverCommunication(Mode);
  ArreterMinuterieVeille();
  FEtatExclusif.Desactiver();
  // An order still being finished elsewhere comes back to nobody.
  FSuspendues.clear();
  DesindenterTraceReseau();
  TracerReseau(1, "TCommunicationTcp(%x).DesactiverCommunication () <---", {IdentiteTrace()});
  return Resultat;
}

void TCommunicationTcp::LireSocketClient(ISocketClientTcp& Socket) {
  ArreterMinuterieVeille();
  uint32_t Connexion = 0;
  TypeParametresCryptage Reception;
  TBufferDynamique* File = nullptr;
  if (!InfosSessionConnexion(&Socket, 1, Connexion, Reception, File) || !File) {
    RelancerMinuterieVeille();
    return;
  }
  // A refused address is closed by the refusal; what it sent is not read.
  if (!AdresseAutorisee(Connexion, Socket.AdresseDistante(), std::string())) return;
  // The connection may go while its frames are processed: the queue lives until released here.
  const TReferenceFile Garde = ReferenceSur(*File);
  const std::size_t Avant = File->TailleDisponible();
  File->LireSocket(Socket);
  RelancerMinuterieVeille();
  // Set aside: what came waits behind the order being finished elsewhere (it counts as waiting input).
  if (FSuspendues.contains(Socket.Numero())) {
    if (File->TailleDisponible() > Avant) SignalerLecture(Socket, false, false, File->TailleDisponible());
    return;
  }
  const std::size_t Lus = File->TailleDisponible();
  TraiterFile(Socket, Connexion, *File, Reception, nullptr);
  if (Lus > Avant)
    SignalerLecture(Socket, File->TailleDisponible() < Lus, File->TailleDisponible() > 0, File->TailleDisponible());
}

void TCommunicationTcp::LireEntreeRendue(ISocketClientTcp& Socket, std::span<const uint8_t> Entree) {
  uint32_t Connexion = 0;
  TypeParametresCryptage Reception;
  TBufferDynamique* File = nullptr;
  if (Entree.empty() || !InfosSessionConnexion(&Socket, 1, Connexion, Reception, File) || !File) return;
  // As the read event that would have brought these bytes here.
  if (!AdresseAutorisee(Connexion, Socket.AdresseDistante(), std::string())) return;
  ArreterMinuterieVeille();
  const TReferenceFile Garde = ReferenceSur(*File);
  File->Ajouter(Entree.data(), Entree.size());
  RelancerMinuterieVeille();
  const std::size_t Lus = File->TailleDisponible();
  const TALaSortie Fin([this, Precedente = std::exchange(FLectureRendue, true)] { FLectureRendue = Precedente; });
  TraiterFile(Socket, Connexion, *File, Reception, nullptr);
  SignalerLecture(Socket, File->TailleDisponible() < Lus, File->TailleDisponible() > 0, File->TailleDisponible());
}

void TCommunicationTcp::TraiterFile(ISocketClientTcp& Socket, uint32_t Connexion, TBufferDynamique& File,
                                    const TypeParametresCryptage& Reception, const std::function<void()>* Suite) {
  const TALaSortie Fin([this, Precedente = FConnexionEnLecture, SocketPrecedent = FSocketEnLecture,
                        InterrompuePrecedente = FLectureInterrompue] {
    FConnexionEnLecture = Precedente;
    FSocketEnLecture = SocketPrecedent;
    FLectureInterrompue = InterrompuePrecedente;
  });
  FConnexionEnLecture = Connexion;
  FSocketEnLecture = &Socket;
  FLectureInterrompue = false;
  // The answers of this read go out together once its frames are processed. With the network's pool
  // the batch spans the loop's turn, so that the frames of every connection read in it are built
  // together on the workers: it ends once the loop has handled the turn's ready descriptors.
  if (!FLotTour && PoolReseau() && ApresTour([this] {
        FLotTour = false;
        ProtegerEvenement("FinLot", [&] { FermerLot(); });
      })) {
    FLotTour = true;
    OuvrirLot();
  }
  OuvrirLot();
  const TALaSortie FinLot([this] { FermerLot(); });
  if (Suite) (*Suite)();
  // The bound of each frame is the connection's as that frame begins: an identification raises it for
  // the frames behind it in the same read.
  TraiterTrames(*this, &File, Socket.AdresseDistante(), Reception,
                [this, Numero = Socket.Numero()] { return TailleMaxTrameRecue(Numero); });
}

uint64_t TCommunicationTcp::SuspendreLecture() {
  if (!FSocketEnLecture || FLectureInterrompue) return 0;
  FSuspendues.emplace(FSocketEnLecture->Numero(), FSocketEnLecture);
  // The frames after the order being handled are not processed in this read.
  FLectureInterrompue = true;
  return FSocketEnLecture->Numero();
}

bool TCommunicationTcp::ReprendreLecture(uint64_t NumeroSocket, const std::function<void()>& Suite) {
  const auto It = FSuspendues.find(NumeroSocket);
  if (It == FSuspendues.end()) return false;
  ISocketClientTcp& Socket = *It->second;
  FSuspendues.erase(It);
  uint32_t Connexion = 0;
  TypeParametresCryptage Reception;
  TBufferDynamique* File = nullptr;
  if (!Socket.Connecte() || !InfosSessionConnexion(&Socket, 1, Connexion, Reception, File) || !File) return false;
  bool Repris = false;
  ProtegerEvenement("ReprendreLecture", [&] {
    // As a read event: a refused address is closed by the refusal.
    if (!AdresseAutorisee(Connexion, Socket.AdresseDistante(), std::string())) return;
    const TReferenceFile Garde = ReferenceSur(*File);
    const std::size_t Avant = File->TailleDisponible();
    Repris = true;
    TraiterFile(Socket, Connexion, *File, Reception, &Suite);
    if (Avant > 0)
      SignalerLecture(Socket, File->TailleDisponible() < Avant, File->TailleDisponible() > 0, File->TailleDisponible());
  });
  return Repris;
}

void TCommunicationTcp::EcrireSocketClient(ISocketClientTcp& Socket) {
  ArreterMinuterieVeille();
  uint32_t Connexion = 0;
  TypeParametresCryptage Envoi;
  TBufferDynamique* File = nullptr;
  if (InfosSessionConnexion(&Socket, 0, Connexion, Envoi, File) && File) ReferenceSur(*File)->EcrireSocket(Socket);
  RelancerMinuterieVeille();
}

void TCommunicationTcp::ErreurSocketClient(ISocketClientTcp& Socket, TErrorEvent Evenement, int32_t& CodeErreur) {
  FCodeErreur = CodeErreur;
  FErreurEvenement = Evenement;
  if (FSurErreurSocket) return FSurErreurSocket(this, Socket, Evenement, CodeErreur);
  const uint32_t Connexion = ConnexionDeSocket(Socket);
  if (Evenement != eeSend) FermerConnexion(&Socket, MDA_Aucun);
  CodeErreur = 0;
  if (Evenement != eeDisconnect) JournaliserErreurSocket(Socket.AdresseDistante(), Connexion, Evenement);
}

void TCommunicationTcp::JournaliserErreurSocket(const sockaddr_in& Adresse, uint32_t Connexion, TErrorEvent Evenement) {
  // Posted from a network loop, the line comes outside the event that served the peer.
  uint32_t Servie = Connexion;
  const TServicePair Service(QuotaPair(Servie), Adresse, Servie);
  std::string Texte;
  switch (Evenement) {
    case eeGeneral:
      Texte = TexteErreurGenerale();
      break;
    case eeSend:
      Texte = TexteErreurEnvoi();
      break;
    case eeReceive:
      Texte = TexteErreurLecture();
      break;
    case eeConnect:
      Texte = TexteErreurConnexion();
      break;
    case eeDisconnect:
      Texte = TexteErreurFermetureConnexion();
      break;
    case eeAccept:
      Texte = TexteErreurAcceptationConnexion();
      break;
    default:
      Texte = TexteErreurInconnue();
      break;
  }
  // A peer can make errors at will: they are written down, never shown as boxes that pile up. Its
  // two sentences are one line of the log: a line break there would be written as a peer's is.
  const std::string Message =
      Format(TexteErreurReseauFormat(), {Texte, TexteAdresse(Adresse)}) + " " + TexteVerifierTcpIp();
  TracerReseau(1, "TCommunicationTcp(%x).ErreurSocketClient (%d) : %s",
               {IdentiteTrace(), static_cast<int32_t>(FCodeErreur), Message});
  JournaliserPair(LP_Erreur, Adresse, Connexion, NJ_Avertissement, Message);
}

void TCommunicationTcp::EnvoyerTrame(ISocketClientTcp* Socket, std::span<const uint8_t> Trame) {
  ArreterMinuterieVeille();
  uint32_t Connexion = 0;
  TypeParametresCryptage Envoi;
  TBufferDynamique* File = nullptr;
  if (Socket && InfosSessionConnexion(Socket, 0, Connexion, Envoi, File) && File) {
    const TReferenceFile Garde = ReferenceSur(*File);
    bool DansLaLimite = true;
    if (FProfondeurLot > 0 && FHorsLot == 0 && Socket->Connecte()) {
      File->Ajouter(Trame.data(), Trame.size());
      FSocketsLot.emplace(Socket->Numero(), Socket);
      if (File->TailleDisponible() >= TailleLotEnvoi) File->EcrireSocket(*Socket, TailleLotEnvoi);
      DansLaLimite = File->TailleDisponible() <= static_cast<std::size_t>(TailleMaxTrame);
    } else {
      DansLaLimite = EcrireTrameSocket(Socket, *File, Trame);
    }
    if (!DansLaLimite) FermerConnexion(Socket, MDA_Aucun);
  }
  RelancerMinuterieVeille();
}

void TCommunicationTcp::EnvoyerLotSocket(ISocketClientTcp* Socket) {
  if (!Socket || FSocketsLot.erase(Socket->Numero()) == 0) return;
  uint32_t Connexion = 0;
  TypeParametresCryptage Envoi;
  TBufferDynamique* File = nullptr;
  if (!InfosSessionConnexion(Socket, 0, Connexion, Envoi, File) || !File) return;
  ReferenceSur(*File)->EcrireSocket(*Socket, TailleLotEnvoi);
}

void TCommunicationTcp::FermerLot() {
  if (FProfondeurLot <= 0) return;
  if (FProfondeurLot == 1) AvantFinLot();
  if (--FProfondeurLot > 0) return;
  while (!FSocketsLot.empty()) EnvoyerLotSocket(FSocketsLot.begin()->second);
}

void TCommunicationTcp::OublierSocketLot(const ISocketClientTcp& Socket) {
  FSocketsLot.erase(Socket.Numero());
  FSuspendues.erase(Socket.Numero());
}

void TCommunicationTcp::AvantFinLot() {}

void TCommunicationTcp::EnvoyerReponseRequete(const TypeInfosEchange& Infos, std::span<const uint8_t> Donnees) {
  EnvoyerOrdreAvecDonnees(Infos, CM_REPONDRE_REQUETE, Donnees);
}

void TCommunicationTcp::EnvoyerReponseOrdreReseau(const TypeInfosEchange& Infos, const std::string& NomOrdre,
                                                  std::span<const uint8_t> Donnees) {
  EnvoyerOrdreAvecDonnees(Infos, CM_REPONDRE_OrdreReseau, EncoderReponseOrdreReseau(NomOrdre, Donnees));
}

void TCommunicationTcp::EnvoyerMessageTcp(const TypeInfosEchange& Infos,
                                          std::span<const uint8_t, TailleMessageTcp> Message) {
  EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_MESSAGE, Message);
}

void TCommunicationTcp::EnvoyerDemandeLogin(uint32_t Connexion, int32_t Valeur1, int32_t Valeur2) {
  TEcrivainOctets E;
  E.EcrireI32(Valeur1);
  E.EcrireI32(Valeur2);
  EnvoyerOrdreAvecDonnees(DestinataireConnexion(Connexion), CM_DEMANDER_LOGIN, E.Octets());
}

bool TCommunicationTcp::TraiterEnvoyerRequete(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                              const uint8_t* Donnees, uint32_t Taille) {
  const uint32_t CodeRequete = LireU32A({Donnees, Taille}, 2);
  const uint32_t Valeur = LireU32A({Donnees, Taille}, 11);
  const uint32_t N = LireU32A({Donnees, Taille}, 15);
  if (N > Taille - TailleEnteteRequete) {
    SignalerEchecEchangeDonnees(Adresse);
    return true;
  }
  if (RequeteAutorisee(Infos.IdentConnexion, CodeRequete)) {
    if (FExecuterRequete)
      FExecuterRequete(this, Infos.IdentConnexion, CodeRequete, Valeur, N ? Donnees + TailleEnteteRequete : nullptr, N);
  } else {
    const uint8_t Refus = 0;
    EnvoyerReponseRequete(Infos, std::span<const uint8_t>(&Refus, 1));
  }
  return true;
}

bool TCommunicationTcp::TraiterEnvoyerOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                  const uint8_t* Donnees, uint32_t Taille) {
  const auto Nom = ShortString<LongueurMaxNomOrdreReseau>::Decoder(
      std::span<const uint8_t>(Donnees + 7, LongueurMaxNomOrdreReseau + 1));
  const uint32_t N = LireU32A({Donnees, Taille}, 136);
  if (N > Taille - TailleEnteteOrdreReseau) {
    SignalerEchecEchangeDonnees(Adresse);
    return true;
  }
  if (OrdreReseauAutorise(Infos.IdentConnexion, Nom.Chaine()) && FExecuterOrdreReseau)
    FExecuterOrdreReseau(this, Infos, Nom.Chaine(), N ? Donnees + TailleEnteteOrdreReseau : nullptr, N);
  return true;
}

bool TCommunicationTcp::TraiterRepondreRequete(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) {
  if (FOnReceptionReponseRequete) FOnReceptionReponseRequete(Infos.IdentConnexion, Donnees, Taille);
  return true;
}

bool TCommunicationTcp::TraiterRepondreOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                   const uint8_t* Donnees, uint32_t Taille) {
  const auto Nom =
      ShortString<LongueurMaxNomOrdreReseau>::Decoder(std::span<const uint8_t>(Donnees, LongueurMaxNomOrdreReseau + 1));
  const uint32_t N = LireU32A({Donnees, Taille}, 129);
  if (N > Taille - TailleEnteteReponseOrdreReseau) {
    SignalerEchecEchangeDonnees(Adresse);
    return true;
  }
  if (FOnReceptionReponseOrdre)
    FOnReceptionReponseOrdre(Infos, Nom.Chaine(), N ? Donnees + TailleEnteteReponseOrdreReseau : nullptr, N);
  return true;
}

bool TCommunicationTcp::TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                           const uint8_t* Donnees, uint32_t Taille) {
  (void)Adresse, (void)Code;
  if (Taille == TailleDeconnexion && FOnDeconnexionApplicatif) {
    TLecteurOctets L(std::span<const uint8_t>(Donnees, Taille));
    const auto Mode = static_cast<TypeModeDeconnexionApplicatif>(L.LireU8());
    L.Sauter(7);
    const TDateTime Parametre = L.LireDouble();
    FOnDeconnexionApplicatif(this, Infos.IdentConnexion, Mode, Parametre);
  }
  return false;
}

bool TCommunicationTcp::InfosSessionConnexion(const ISocketClientTcp*, uint8_t, uint32_t& Connexion,
                                              TypeParametresCryptage&, TBufferDynamique*& File) {
  Connexion = 0;
  File = nullptr;
  return false;
}
bool TCommunicationTcp::RequeteAutorisee(uint32_t, uint32_t) { return false; }
bool TCommunicationTcp::OrdreReseauAutorise(uint32_t, const std::string&) { return false; }
void TCommunicationTcp::ConnexionSocket(ISocketClientTcp&) {}
void TCommunicationTcp::DeconnexionSocket(ISocketClientTcp&) {}
void TCommunicationTcp::FermerConnexion(ISocketClientTcp*, TypeModeDeconnexionApplicatif) {}
void TCommunicationTcp::SurTimer() {}
void TCommunicationTcp::SignalerLecture(ISocketClientTcp&, bool, bool, std::size_t) {}
void TCommunicationTcp::ReserveDescripteursAtteinte(uint64_t, const TLimiteDescripteurs&) {}
int32_t TCommunicationTcp::TailleMaxTrameRecue(uint64_t) const { return TailleMaxTrame; }
bool TCommunicationTcp::LireParametresCryptage(const ISocketClientTcp*, std::array<uint8_t, 136>&) { return false; }
bool TCommunicationTcp::EcrireParametresCryptage(const ISocketClientTcp*, const std::array<uint8_t, 136>&) {
  return false;
}

// --- stream transfer

void TCommunicationTcp::DemanderStream(const TypeInfosEchange& Infos, uint8_t Genre) {
  EnvoyerOrdreAvecDonnees(Infos, CM_DEMANDER_STREAM, std::span<const uint8_t>(&Genre, 1));
}

void TCommunicationTcp::EnvoyerStreamPret(const TypeInfosEchange& Infos, uint8_t Genre, uint32_t Taille) {
  TEcrivainOctets E;
  E.EcrireU8(Genre);
  E.EcrireZeros(3);
  E.EcrireU32(Taille);
  EnvoyerOrdreAvecDonnees(Infos, CM_STREAM_PRET, E.Octets());
}

void TCommunicationTcp::EnvoyerStreamRefuse(const TypeInfosEchange& Infos, uint8_t Genre) {
  TEcrivainOctets E;
  E.EcrireU8(Genre);
  E.EcrireZeros(7);
  EnvoyerOrdreAvecDonnees(Infos, CM_STREAM_REFUSE, E.Octets());
}

void TCommunicationTcp::DemanderStreamSuivant(const TypeInfosEchange& Infos, uint8_t Genre, uint32_t Position) {
  TEcrivainOctets E;
  E.EcrireU8(Genre);
  E.EcrireZeros(3);
  E.EcrireU32(Position);
  E.EcrireU32(TaillePieceStream);
  EnvoyerOrdreAvecDonnees(Infos, CM_DEMANDER_STREAM_SUIVANT, E.Octets());
}

void TCommunicationTcp::EnvoyerStream(const TypeInfosEchange& Infos, uint8_t Genre, TStream& Stream, uint32_t Position,
                                      uint32_t TaillePiece) {
  std::vector<uint8_t> Piece(TailleEnvoiStream, 0);
  Piece[0] = Genre;
  // The data area holds 4100 bytes whatever the asker wants.
  const auto Demande = static_cast<int32_t>(std::min<uint32_t>(TaillePiece, TailleZoneStream));
  int32_t Lus = 0;
  if (Position < Stream.GetSize()) {
    Stream.SetPosition(Position);
    Lus = Stream.Read(Piece.data() + 8, Demande);
  }
  EcrireU32A(Piece, 4, static_cast<uint32_t>(Lus));
  EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_STREAM, Piece);
}

void TCommunicationTcp::RelayerStream(const TypeInfosEchange& Infos,
                                      std::span<const uint8_t, TailleEnvoiStream> Piece) {
  EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_STREAM, Piece);
}

void TCommunicationTcp::EnvoyerStreamBienRecu(const TypeInfosEchange& Infos, uint8_t Genre) {
  EnvoyerOrdreAvecDonnees(Infos, CM_STREAM_BIEN_RECU, std::span<const uint8_t>(&Genre, 1));
}

void TCommunicationTcp::StreamInfosUtilisateurLu(uint32_t) {}

// ---------------------------------------------------------------------------------------------------
// TCommunicationTcpServeur

TCommunicationTcpServeur::TCommunicationTcpServeur(TObject* Proprietaire)
    : TCommunicationTcp(Proprietaire),
      FMinuterieContact(IntervalleContact, [this] { SurTimerContact(); }),
      FMinuterieSurveillance(IntervalleSurveillance, [this] { SurTimerSurveillance(); }) {
  CreerTableClients();
  {
    const TGardeVerrou Garde(FAvisEnvois->Verrou);
    FAvisEnvois->Serveur = this;
  }
  FEtatsStream.DefinirEcriture([this](const TypeConnexionClient& C) { MettreAJourClientCourant(C, false); });
  XiCreer(FTableContacts, 0, TailleEntreeContact, 1);
  XiDefinirIndex(FTableContacts, 1, 1, true);
  XiDefinirColonne(FTableContacts, 1, 1, FTableContacts + PosContactSocket, 8, ComparerOctets);

  const auto Traitant = [this](auto Methode) {
    return [this, Methode](const sockaddr_in&, const TypeInfosEchange& I, uint32_t, const uint8_t* D, uint32_t T) {
      return (this->*Methode)(I, D, T);
    };
  };
  EnregistrerOrdre(CM_DEMANDER_INFOS_VERSION, "CM_DEMANDER_INFOS_VERSION,", 0, 0,
                   [this](const sockaddr_in&, const TypeInfosEchange& I, uint32_t, const uint8_t*, uint32_t) {
                     return TraiterDemanderInfosVersion(I);
                   });
  EnregistrerOrdre(CM_DEMANDER_IDENT_CONNEXION, "CM_DEMANDER_IDENT_CONNEXION", 4, 4,
                   Traitant(&TCommunicationTcpServeur::TraiterDemandeIdentConnexion));
  EnregistrerOrdre(CM_ENVOYER_INFO_CLIENT_CONNECTE, "CM_ENVOYER_INFO_CLIENT_CONNECTE", TailleInfoClient,
                   TailleInfoClient, Traitant(&TCommunicationTcpServeur::TraiterInfoClientConnecte));
  EnregistrerOrdre(CM_ENVOYER_TRAITEMENT_LONG, "CM_ENVOYER_TRAITEMENT_LONG", 202, 202,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t, const uint8_t* D, uint32_t T) {
                     return TraiterEnvoyerTraitementLong(A, I, D, T);
                   });
  EnregistrerOrdre(CM_SAUVER_STREAM, "CM_SAUVER_STREAM", 1, 1,
                   Traitant(&TCommunicationTcpServeur::TraiterSauverStream));
  // Part of the HTTP tunnel, which is switched off: accepted and ignored.
  EnregistrerOrdre(
      CM_REQUETE_HTTP_VIDE, "CM_REQUETE_HTTP_VIDE", 0, 0,
      [](const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) { return true; });
}

TCommunicationTcpServeur::~TCommunicationTcpServeur() {
  // The network loops' events reach this side's members until its socket is gone.
  LibererSocketServeur();
  {
    // A list the workers finish from now on tells nobody.
    const TGardeVerrou Garde(FAvisEnvois->Verrou);
    FAvisEnvois->Boucle = nullptr;
    FAvisEnvois->Serveur = nullptr;
  }
  FMinuterieContact.Arreter();
  FEtatExclusif.DefinirClients(nullptr);
  FReponsesLogin.DefinirClients(nullptr);
  FEtatsStream.DefinirClients(nullptr);
  FClients.reset();
  XiLiberer(FTableContacts);
  FTableContacts = nullptr;
}

void TCommunicationTcpServeur::SetBlackListe(TClassBlackListageClientServeur* BlackListe) {
  if (FBlackListe && FBlackListe != BlackListe) FBlackListe->SetSurPublication(nullptr);
  FBlackListe = BlackListe;
  FGenerationPubliee = BlackListe ? BlackListe->Instantane()->Generation() : 0;
  FConnexionAdmise = 0;
  // The connections their loops keep check their addresses against the list as it was last published.
  if (BlackListe)
    BlackListe->SetSurPublication(
        [this, Jeton = Jeton()](const std::shared_ptr<const TInstantaneBlackListe>& Instantane) {
          if (!Jeton.expired()) BlackListePubliee(Instantane);
        });
  if (BlackListe)
    SetSignalerEtapeBlackListe([BlackListe](const std::string& Etape, const std::string& Adresse,
                                            const std::string& Poste,
                                            bool Echec) { BlackListe->SignalerEtape(Etape, Adresse, Poste, Echec); });
  else
    SetSignalerEtapeBlackListe(nullptr);
}

uint16_t TCommunicationTcpServeur::PortEcoute() const {
  return SocketServeur() && Active() ? SocketServeur()->Port() : 0;
}

// --- the table

void TCommunicationTcpServeur::CreerTableClients() {
  FClients = std::make_unique<TTableClientsTcp>();
  FRefusRelaisJournalises.clear();
  FEtatExclusif.DefinirClients(FClients.get());
  FReponsesLogin.DefinirClients(FClients.get());
  FEtatsStream.DefinirClients(FClients.get());
}

uint32_t TCommunicationTcpServeur::NombreClients() const { return FClients->Nombre(); }

std::vector<TypeConnexionClient> TCommunicationTcpServeur::ListeClients() const {
  std::vector<TypeConnexionClient> Liste;
  Liste.reserve(FClients->Nombre());
  for (const auto& [N, Client] : FClients->Clients()) Liste.push_back(Client->Valeurs());
  return Liste;
}

bool TCommunicationTcpServeur::ExisteClient(uint32_t Connexion) const { return FClients->Client(Connexion) != nullptr; }

const TClientTcp* TCommunicationTcpServeur::Client(uint32_t Connexion) const { return FClients->Client(Connexion); }

TClientTcp* TCommunicationTcpServeur::Client(uint32_t Connexion) { return FClients->Client(Connexion); }

const TClientTcp* TCommunicationTcpServeur::ClientParSocket(const ISocketClientTcp* Socket) const {
  return ClientDeSocket(Socket);
}

const TClientTcp* TCommunicationTcpServeur::ClientParGenre(TypeGenreProcess Genre, uint32_t IdentProfilServeur) {
  return FClients->ParGenre(Genre, IdentProfilServeur);
}

const TClientTcp* TCommunicationTcpServeur::ClientDirect(uint32_t Connexion) const {
  return FClients->Direct(Connexion);
}

TClientTcp* TCommunicationTcpServeur::ClientDeSocket(const ISocketClientTcp* Socket) const {
  return Socket ? FClients->ParSocket(Socket->Numero()) : nullptr;
}

bool TCommunicationTcpServeur::MettreAJourClientCourant(const TypeConnexionClient& Client, bool EnvoyerEtatExclusif) {
  if (!FClients->Ecrire(Client)) return false;
  NotifierChangementClients(Client.IdentProfilServeur);
  if (EnvoyerEtatExclusif) FEtatExclusif.EnvoyerEtat(Client.IdentConnexion);
  return true;
}

void TCommunicationTcpServeur::NotifierChangementClients(uint32_t IdentProfilServeur) {
  FEtatExclusif.Recalculer();
  if (FSurChangementClientsConnectes) FSurChangementClientsConnectes(IdentProfilServeur);
}

// --- closing and removal

void TCommunicationTcpServeur::FermerSocketClient(uint32_t Connexion, bool AvecReste) {
  TClientTcp* Client = FClients->Client(Connexion);
  if (!Client) return;
  TypeConnexionClient C = Client->Valeurs();
  ISocketClientTcp* Socket = Client->Socket();
  if (!C.EstDirect() || !Socket || C.FermetureDemandee) return;
  // What the open batch queued, or left for the pool, would have gone out at once without it: it
  // goes before the queue is taken.
  AcheverEnvois();
  EnvoyerLotSocket(Socket);
  std::vector<uint8_t> Reste;
  if (TBufferDynamique* File = Client->FileSortie()) {
    if (AvecReste) {
      Reste.resize(File->TailleDisponible());
      if (!Reste.empty()) File->Lire(Reste.data(), Reste.size());
    }
    File->Vider();
  }
  C.FermetureDemandee = true;
  FClients->Ecrire(C);
  ReinitialiserContact(C.NumeroSocket);
  // Frames already cut from this connection's input are not processed any more.
  if (Connexion == FConnexionEnLecture) FLectureInterrompue = true;
  Socket->Fermer(Reste);
}

void TCommunicationTcpServeur::CouperClient(uint32_t Connexion) {
  TClientTcp* Client = FClients->Client(Connexion);
  if (!Client || !Client->Socket() || !Client->Valeurs().EstDirect()) return;
  TypeConnexionClient C = Client->Valeurs();
  ISocketClientTcp* Socket = Client->Socket();
  for (TBufferDynamique* File : {Client->FileSortie(), Client->FileEntree()})
    if (File) File->Vider();
  FSurveillance.AbandonnerEntree(C.NumeroSocket);
  if (!C.FermetureDemandee) {
    C.FermetureDemandee = true;
    FClients->Ecrire(C);
    ReinitialiserContact(C.NumeroSocket);
  }
  if (Connexion == FConnexionEnLecture) FLectureInterrompue = true;
  FCoupees.insert(Connexion);
  Socket->Couper();
}

void TCommunicationTcpServeur::ReserveDescripteursAtteinte(uint64_t NumeroSocket, const TLimiteDescripteurs& Limite) {
  // A quarter of the reserve at a time: the connections accepted next take the descriptors freed
  // (the lowest numbers), and only then does an accept reach the reserve again. Those cut before count
  // until their descriptor is closed: a turn of accepts asks before they are.
  const std::size_t Lot = std::max<std::size_t>(1, Limite.Reserve / 4);
  if (FCoupees.size() >= Lot) return;
  std::vector<TCandidatCoupure> Candidates;
  for (const auto& [N, Client] : FClients->Clients()) {
    const TypeConnexionClient& C = Client->Valeurs();
    if (!C.EstDirect() || !Client->Socket() || C.DejaIdentifiee() || C.NumeroSocket == NumeroSocket ||
        FCoupees.contains(N))
      continue;
    Candidates.push_back({N, C.NumeroSocket, C.FermetureDemandee});
  }
  const std::vector<uint32_t> ACouper = ConnexionsACouper(std::move(Candidates), Lot - FCoupees.size());
  if (ACouper.empty()) return;
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  if (!FDernierDelestage || Maintenant - *FDernierDelestage >= 60000)
    Journaliser(NJ_Avertissement,
                Format("Limite de descripteurs presque atteinte (%d, dont %d en réserve) : les connexions les plus "
                       "anciennes qui ne se sont pas identifiées sont fermées.",
                       {static_cast<int64_t>(Limite.Limite), static_cast<int64_t>(Limite.Reserve)}));
  FDernierDelestage = Maintenant;
  for (const uint32_t N : ACouper) CouperClient(N);
}

void TCommunicationTcpServeur::FermerClientNumero(uint32_t Connexion, TypeModeDeconnexionApplicatif Mode,
                                                  TDateTime Parametre) {
  const TClientTcp* Client = FClients->Client(Connexion);
  if (!Client) return;
  const bool Direct = Client->Valeurs().EstDirect();
  if (Mode != MDA_Aucun) EnvoyerDeconnexion(DestinataireConnexion(Connexion), Mode, Parametre);
  if (Direct) FermerSocketClient(Connexion, true);
}

void TCommunicationTcpServeur::FermerConnexion(ISocketClientTcp* Socket, TypeModeDeconnexionApplicatif Mode) {
  const TClientTcp* Client = ClientDeSocket(Socket);
  if (!Client) {
    // A socket without a record (refused at its acceptance) is closed all the same.
    if (Socket) Socket->Fermer();
    return;
  }
  // Without a mode this is the close of a connection that does not read what it is sent: what waits
  // for it is dropped.
  if (Mode == MDA_Aucun)
    FermerSocketClient(Client->Connexion(), false);
  else
    FermerClientNumero(Client->Connexion(), Mode, 0);
}

void TCommunicationTcpServeur::ClientCourantDeconnecte(uint32_t N, bool Notifier) {
  if (!FClients->Client(N)) return;
  // Depth first, each record after those it carries, as a recursion would go but on a stack of our
  // own: a chain of relays, however long, costs no stack of the thread.
  struct TNiveau {
    uint32_t Connexion;
    std::vector<uint32_t> Portes;
    std::size_t Suivant = 0;
  };
  std::vector<TNiveau> Pile;
  const auto Entrer = [&](uint32_t Connexion) {
    TracerReseau(2, "TCommunicationTcpServeur.ClientCourantDeconnecte() --->", {});
    IndenterTraceReseau();
    Pile.push_back({Connexion, FClients->Portes(Connexion)});
  };
  Entrer(N);
  while (!Pile.empty()) {
    TNiveau& Haut = Pile.back();
    if (Haut.Suivant < Haut.Portes.size()) {
      const uint32_t Derriere = Haut.Portes[Haut.Suivant++];
      if (FClients->Client(Derriere)) Entrer(Derriere);
      continue;
    }
    const uint32_t Connexion = Haut.Connexion;
    Pile.pop_back();
    // Only the record asked for notifies: those behind it go with it.
    SupprimerClient(Connexion, Notifier && Pile.empty());
    DesindenterTraceReseau();
    TracerReseau(2, "TCommunicationTcpServeur.ClientCourantDeconnecte() <---", {});
  }
}

void TCommunicationTcpServeur::SupprimerClient(uint32_t N, bool Notifier) {
  std::unique_ptr<TClientTcp> Client = FClients->Retirer(N);
  if (!Client) return;
  const TypeConnexionClient C = Client->Valeurs();
  TracerReseau(2, "Suppression du client #%d --->", {N});
  // What the record owns goes with it.
  Client.reset();
  FRefusRelaisJournalises.erase(N);
  FCoupees.erase(N);
  JournalPairs().OublierConnexion(N);
  if (C.GenreProcess == GP_Serveur && C.IdentProfilServeur != 0 && FSurDeconnexionServeurDonnees)
    FSurDeconnexionServeurDonnees(C.IdentProfilServeur);
  SignalerDeconnexion(N, C.NumeroAmont);
  ReinitialiserContact(C.NumeroSocket);
  if (C.NumeroSocket) FSurveillance.Retirer(C.NumeroSocket);
  // A lock held by a client that went would otherwise freeze the exclusive mode for good.
  FEtatExclusif.ClientParti(C);
  if (Notifier) NotifierChangementClients(C.IdentProfilServeur);
}

void TCommunicationTcpServeur::ViderTableClients() {
  std::vector<uint32_t> Directs;
  for (const auto& [N, Client] : FClients->Clients())
    if (Client->Valeurs().EstDirect()) Directs.push_back(N);
  for (uint32_t N : Directs) {
    if (!FClients->Client(N)) continue;
    const uint32_t Amont = FClients->Client(N)->Valeurs().NumeroAmont;
    FermerSocketClient(N, true);
    if (!FClients->Client(N)) continue;
    ClientCourantDeconnecte(N, true);
    if (FSurDeconnexion) FSurDeconnexion(this, N, Amont);
  }
  // Records whose carrier was already gone.
  while (!FClients->Clients().empty()) ClientCourantDeconnecte(FClients->Clients().begin()->first, true);
}

void TCommunicationTcpServeur::DeconnexionSocket(ISocketClientTcp& Socket) {
  uint32_t Servie = ConnexionDeSocket(Socket);
  const TServicePair Service(QuotaPair(Servie), Socket.AdresseDistante(), Servie);
  TracerReseau(2, "TCommunicationTcpServeur.DeconnexionSocket() --->", {});
  // The socket goes after this event: a batch spanning the loop's turn must not reach it.
  OublierSocketLot(Socket);
  if (const TClientTcp* Client = ClientDeSocket(&Socket)) {
    const TypeConnexionClient C = Client->Valeurs();
    const std::string Ligne =
        Format("Connexion n°%d de %s terminée.", {C.IdentConnexion, TexteAdresse(C.AdresseDistante)});
    // The end of a connection whose acceptance was written, or that logged in, is written too.
    if (C.EstLogue() || JournalPairs().Journalisee(C.IdentConnexion))
      Journaliser(NJ_Info, Ligne);
    else
      JournaliserPair(LP_Connexion, C.AdresseDistante, C.IdentConnexion, NJ_Info, Ligne);
    ClientCourantDeconnecte(C.IdentConnexion, true);
    if (FSurDeconnexion) FSurDeconnexion(this, C.IdentConnexion, C.NumeroAmont);
  }
  TracerReseau(2, "TCommunicationTcpServeur.DeconnexionSocket() <---", {});
}

// --- accepting

uint32_t TCommunicationTcpServeur::PrendreNumero() {
  const uint32_t N = FClients->NumeroLibre(FProchainNumero);
  FProchainNumero = N + 1;
  return N;
}

TDecisionConnexion TCommunicationTcpServeur::DeciderConnexion(const sockaddr_in& Adresse) {
  if (!ConnexionAutorisee(Adresse)) return {TDecisionConnexion::Refusee, 0};
  const uint32_t N = PrendreNumero();
  if (FBlackListe && !FBlackListe->AdmettreAdresse(TexteAdresse(Adresse), std::string()))
    return {TDecisionConnexion::Interdite, N};
  return {TDecisionConnexion::Admise, N};
}

void TCommunicationTcpServeur::ServirConnexion(ISocketClientTcp& Socket, const TDecisionConnexion& Decision) {
  const sockaddr_in Adresse = Socket.AdresseDistante();
  const std::string Texte = TexteAdresse(Adresse);
  const TServicePair Service(&JournalPairs(), Adresse, 0);
  // A socket the server keeps no record of is closed: nothing would ever read it.
  if (Decision.Issue == TDecisionConnexion::Refusee) {
    JournaliserPair(LP_Connexion, Adresse, 0, NJ_Avertissement, "Connexion TCP de " + Texte + " refusée.");
    return Socket.Fermer();
  }
  const uint32_t N = Decision.Connexion;
  auto Client = std::make_unique<TClientTcp>(N, N, HorlogeCourante().Maintenant());
  Client->DefinirSocket(Socket);
  const uint64_t NumeroSocket = Socket.Numero();
  if (!FClients->Ajouter(std::move(Client))) {
    if (FProchainNumero == N + 1) FProchainNumero = N;
    if (FBlackListe) FBlackListe->SignalerEtape(EtapeConnexion, Texte, std::string(), true);
    JournaliserPair(LP_Connexion, Adresse, 0, NJ_Avertissement,
                    "Connexion TCP de " + Texte + " refusée : la table des clients est pleine.");
    return Socket.Fermer();
  }
  FSurveillance.Accepter(NumeroSocket, HorlogeCourante().MillisecondesMonotones());
  JournalPairs().SuivreConnexion(N);
  const auto O = TIPAddress(Adresse.sin_addr.s_addr).Octets();
  TracerReseau(2, "Connexion tcp acceptée (cnx #%d, adresse:%d.%d.%d.%d)", {N, O[0], O[1], O[2], O[3]});
  if (Decision.Issue == TDecisionConnexion::Interdite) {
    JournaliserPair(LP_Connexion, Adresse, N, NJ_Avertissement,
                    Format("Connexion n°%d de %s refusée : adresse interdite.", {N, Texte}));
    FermerClientNumero(N, MDA_AdresseIpInterdite, 0);
    return;
  }
  JournaliserPair(LP_Connexion, Adresse, N, NJ_Info, Format("Connexion n°%d de %s acceptée.", {N, Texte}));
  if (FBlackListe) FBlackListe->SignalerEtape(EtapeConnexion, Texte, std::string(), true);
  if (FSurConnexion) FSurConnexion(this, N, 0);
  if (FSurCommunicationPrete) FSurCommunicationPrete(this, 0, N);
  NotifierChangementClients(0);
}

// A socket whose descriptor is with its network loop, or on its way back from it: connected for the
// record that names it, it takes everything sent to it into the box that its loop empties, and passes
// a close on the same way (its last bytes first); the loop is told when the box has something for it.
class TCommunicationTcpServeur::TSocketEnRoute final : public ISocketClientTcp {
 public:
  TSocketEnRoute(TCommunicationTcpServeur& Serveur, uint64_t Numero, const sockaddr_in& Adresse)
      : FServeur(Serveur), FNumero(Numero), FAdresse(Adresse) {}
  bool Connecte() const override { return !FFermeture; }
  int32_t OctetsEnAttente() override { return 0; }
  int32_t Recevoir(uint8_t*, int32_t) override { return 0; }
  int32_t Envoyer(const uint8_t* Donnees, int32_t Taille) override {
    if (FFermeture || Taille <= 0) return 0;
    if (FBoite->Ajouter({Donnees, static_cast<std::size_t>(Taille)})) Aviser();
    return Taille;
  }
  uint64_t Numero() const override { return FNumero; }
  const sockaddr_in& AdresseDistante() const override { return FAdresse; }
  void Fermer(std::span<const uint8_t> Reste) override {
    if (std::exchange(FFermeture, true)) return;
    if (FBoite->Fermer(Reste)) Aviser();
  }
  // The loop cuts the socket where it is (one it closed already too); one on its way back here is cut
  // when it comes (ConnexionRendue).
  void Couper() override {
    FFermeture = true;
    FBoite->Couper();
    if (ISocketServeurTcp* Serveur = FServeur.SocketServeur())
      Serveur->PosterAuClient(
          FNumero, [&Communication = FServeur](ISocketClientTcp& Client) { Communication.CouperSurBoucle(Client); });
  }
  const std::shared_ptr<TBoiteEnvoi>& Boite() const { return FBoite; }
  // The frames left for the pool to this socket, not queued yet.
  void NoterDiffere() { ++FDifferes; }
  void DiffereParti() {
    if (FDifferes > 0) --FDifferes;
  }
  bool DifferesEnAttente() const { return FDifferes > 0; }

 private:
  void Aviser() {
    // Not on a loop yet (the accept is still being decided): the loop empties the box when it takes
    // the socket. No longer on one: the box is emptied here when the socket comes back.
    ISocketServeurTcp* Serveur = FServeur.SocketServeur();
    if (!Serveur || !Serveur->PosterAuClient(FNumero, [&Communication = FServeur](ISocketClientTcp& Client) {
          Communication.ViderBoiteSurBoucle(Client.Numero());
        }))
      FBoite->AvisPerdu();
  }

  TCommunicationTcpServeur& FServeur;
  uint64_t FNumero;
  sockaddr_in FAdresse;
  bool FFermeture = false;
  std::size_t FDifferes = 0;
  std::shared_ptr<TBoiteEnvoi> FBoite = std::make_shared<TBoiteEnvoi>();
};

TCommunicationTcpServeur::TSocketEnRoute* TCommunicationTcpServeur::SocketEnRoute(const TClientTcp& Client) const {
  if (FSocketsEnRoute.empty() || !Client.Socket() || Client.Valeurs().EstLogue()) return nullptr;
  const auto It = FSocketsEnRoute.find(Client.Socket()->Numero());
  return It != FSocketsEnRoute.end() && It->second.get() == Client.Socket() ? It->second.get() : nullptr;
}

bool TCommunicationTcpServeur::AccepterConnexion(uint64_t NumeroSocket, const sockaddr_in& Adresse) {
  const TDecisionConnexion Decision = DeciderConnexion(Adresse);
  // Kept from here: the record names it whatever its service raises.
  TSocketEnRoute& EnRoute =
      *(FSocketsEnRoute[NumeroSocket] = std::make_unique<TSocketEnRoute>(*this, NumeroSocket, Adresse));
  ServirConnexion(EnRoute, Decision);
  // Refused by the application's event: closed before its socket is made.
  if (Decision.Issue == TDecisionConnexion::Refusee) {
    FSocketsEnRoute.erase(NumeroSocket);
    return false;
  }
  // Kept here, it is served here from its socket's coming (ConnexionSocket).
  if (GarderSurServeur()) return true;
  TBoiteEnvoi& Boite = *EnRoute.Boite();
  if (const TClientTcp* Client = ClientDeSocket(&EnRoute); Client && !Client->Valeurs().FermetureDemandee) {
    Boite.Service.Servir = true;
    Boite.Service.Connexion = Client->Connexion();
    Boite.Service.Genre = Client->Valeurs().GenreProcess;
    Boite.Service.Profil = Client->Valeurs().IdentProfilServeur;
    Boite.Service.Envoi = Client->Valeurs().ParametresEnvoi;
    Boite.Service.Host = ConstruireHost();
    if (FServiceOrdresBoucle) Boite.Service.Ordres = FServiceOrdresBoucle();
    Boite.DefinirBlackListe(FBlackListe ? FBlackListe->Instantane() : nullptr);
  }
  const TGardeVerrou Garde(FVerrouBoites);
  FBoites[NumeroSocket] = EnRoute.Boite();
  return true;
}

void TCommunicationTcpServeur::ConnexionPerdue(uint64_t NumeroSocket) {
  const auto It = FSocketsEnRoute.find(NumeroSocket);
  if (It == FSocketsEnRoute.end()) return;
  // The socket on its way lives until its record went.
  const std::unique_ptr<TSocketEnRoute> EnRoute = std::move(It->second);
  FSocketsEnRoute.erase(It);
  {
    const TGardeVerrou Garde(FVerrouBoites);
    FBoites.erase(NumeroSocket);
  }
  DeconnexionSocket(*EnRoute);
}

void TCommunicationTcpServeur::ConnexionRendue(ISocketClientTcp& Socket, TRepriseBoucle Reprise) {
  const auto It = FSocketsEnRoute.find(Socket.Numero());
  if (It == FSocketsEnRoute.end()) return TCommunicationTcp::ConnexionRendue(Socket, std::move(Reprise));
  const std::unique_ptr<TSocketEnRoute> EnRoute = std::move(It->second);
  FSocketsEnRoute.erase(It);
  {
    const TGardeVerrou Garde(FVerrouBoites);
    FBoites.erase(Socket.Numero());
  }
  OublierSocketLot(*EnRoute);
  // The record names the socket from now on, closed or not: its end is the socket's.
  TClientTcp* Client = ClientDeSocket(EnRoute.get());
  if (Client) Client->DefinirSocket(Socket);
  // What the loop had not written goes first, then what was sent since it last emptied the box.
  TBoiteEnvoi::TContenu Contenu = EnRoute->Boite()->Prendre();
  std::vector<uint8_t> Tete = std::move(Reprise.Sortie);
  Tete.insert(Tete.end(), Contenu.Octets.begin(), Contenu.Octets.end());
  if (Contenu.Coupure) return Socket.Couper();
  if (!Client || Contenu.Fermeture || !Active()) return Socket.Fermer(Tete);
  if (TBufferDynamique* File = Client->FileSortie()) {
    const TReferenceFile Garde = ReferenceSur(*File);
    // Ahead of what a batch queued since, for the socket on its way.
    if (!Tete.empty()) {
      std::vector<uint8_t> Suite(File->TailleDisponible());
      if (!Suite.empty()) File->Lire(Suite.data(), Suite.size());
      File->Vider();
      File->Ajouter(Tete.data(), Tete.size());
      File->Ajouter(Suite.data(), Suite.size());
    }
    File->EcrireSocket(Socket);
  }
  LireEntreeRendue(Socket, Reprise.Entree);
}

bool TCommunicationTcpServeur::EnvoyerTrameConstruite(const TTrameConstruite& Trame) {
  const TClientTcp* Client = FClients->Client(Trame.Connexion);
  if (!Client) return false;
  // Behind what was left for the pool to the connection (waiting for the rest would only hold the
  // main thread); what that queued may have closed the connection.
  if (const TSocketEnRoute* EnRoute = SocketEnRoute(*Client); !EnRoute || EnRoute->DifferesEnAttente()) {
    AcheverEnvois();
    Client = FClients->Client(Trame.Connexion);
  }
  if (Trame.Octets.empty() || !Client || !Client->Socket() || Client->Valeurs().FermetureDemandee ||
      !(Client->Valeurs().ParametresEnvoi == Trame.Envoi))
    return false;
  TCommunicationTcp::EnvoyerTrame(Client->Socket(), Trame.Octets);
  return true;
}

void TCommunicationTcpServeur::BlackListePubliee(const std::shared_ptr<const TInstantaneBlackListe>& Instantane) {
  FGenerationPubliee = Instantane->Generation();
  for (const auto& [Numero, EnRoute] : FSocketsEnRoute) EnRoute->Boite()->DefinirBlackListe(Instantane);
}

void TCommunicationTcpServeur::ConnexionSocket(ISocketClientTcp& Socket) {
  // Served since its accept, kept on this side's loop all along.
  if (FSocketsEnRoute.contains(Socket.Numero())) return ConnexionRendue(Socket, {});
  const TServicePair Service(&JournalPairs(), Socket.AdresseDistante(), 0);
  TracerReseau(2, "TCommunicationTcpServeur.ConnexionSocket () --->", {});
  IndenterTraceReseau();
  SetCodeErreur(0);
  // What is decided needs only the address; the socket is then served.
  ServirConnexion(Socket, DeciderConnexion(Socket.AdresseDistante()));
  DesindenterTraceReseau();
  TracerReseau(2, "TCommunicationTcpServeur.ConnexionSocket () <---", {});
}

// --- sessions

int32_t TCommunicationTcpServeur::TailleMaxTrameRecue(uint64_t NumeroSocket) const {
  const TClientTcp* Client = FClients->ParSocket(NumeroSocket);
  return Client && !Client->Valeurs().DejaIdentifiee() ? TailleMaxTrameNonIdentifiee : TailleMaxTrame;
}

bool TCommunicationTcpServeur::InfosSessionConnexion(const ISocketClientTcp* Socket, uint8_t Sens, uint32_t& Connexion,
                                                     TypeParametresCryptage& Parametres, TBufferDynamique*& File) {
  Connexion = 0;
  File = nullptr;
  const TClientTcp* Client = ClientDeSocket(Socket);
  if (!Client) return false;
  const TypeConnexionClient& C = Client->Valeurs();
  Connexion = C.IdentConnexion;
  Parametres = Sens == 1 ? C.ParametresReception : C.ParametresEnvoi;
  File = Sens == 1 ? Client->FileEntree() : Client->FileSortie();
  return true;
}

TJournalPairs* TCommunicationTcpServeur::QuotaPair(uint32_t& Connexion) {
  const TClientTcp* Client = FClients ? FClients->Client(Connexion) : nullptr;
  if (Client && Client->Valeurs().EstLogue()) return nullptr;
  if (!Client) Connexion = 0;
  return &JournalPairs();
}

bool TCommunicationTcpServeur::LireParametresCryptage(const ISocketClientTcp* Socket,
                                                      std::array<uint8_t, 136>& Parametres) {
  const TClientTcp* Client = ClientDeSocket(Socket);
  if (!Client) return false;
  const auto Envoi = Client->Valeurs().ParametresEnvoi.Encoder();
  const auto Reception = Client->Valeurs().ParametresReception.Encoder();
  std::copy(Envoi.begin(), Envoi.end(), Parametres.begin());
  std::copy(Reception.begin(), Reception.end(), Parametres.begin() + TypeParametresCryptage::TailleEncodee);
  return true;
}

bool TCommunicationTcpServeur::EcrireParametresCryptage(const ISocketClientTcp* Socket,
                                                        const std::array<uint8_t, 136>& Parametres) {
  const TClientTcp* Client = ClientDeSocket(Socket);
  if (!Client) return false;
  TypeConnexionClient C = Client->Valeurs();
  const std::span<const uint8_t> Octets(Parametres);
  C.ParametresEnvoi = TypeParametresCryptage::Decoder(Octets.first(TypeParametresCryptage::TailleEncodee));
  C.ParametresReception = TypeParametresCryptage::Decoder(Octets.subspan(TypeParametresCryptage::TailleEncodee));
  return FClients->Ecrire(C) != nullptr;
}

bool TCommunicationTcpServeur::RequeteAutorisee(uint32_t Connexion, uint32_t CodeRequete) {
  const TClientTcp* Client = FClients->Client(Connexion);
  return Client && Client->Valeurs().EstAuthentifie() && FAutorisationRequete &&
         FAutorisationRequete(Connexion, CodeRequete);
}

bool TCommunicationTcpServeur::OrdreReseauAutorise(uint32_t Connexion, const std::string& NomOrdre) {
  return ExisteClient(Connexion) && FAutorisationOrdreReseau &&
         FAutorisationOrdreReseau(Connexion, NomOrdre.substr(0, LongueurMaxNomOrdreReseau));
}

bool TCommunicationTcpServeur::AdresseAutorisee(uint32_t Connexion, const sockaddr_in& Adresse,
                                                const std::string& Poste) {
  // The station name plays no part in the admission.
  (void)Poste;
  if (!FBlackListe) return true;
  const TIPAddress A(Adresse.sin_addr.s_addr);
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  const std::shared_ptr<const TInstantaneBlackListe> Instantane = FBlackListe->Instantane();
  const TAdmissionAdresse Admission = Instantane->Admettre(A, Maintenant);
  if (Admission.BanTeste) FBlackListe->NoterAdmission(A, Maintenant);
  if (Admission.Admise) {
    // What the upkeep published (a ban lifted, an idle address forgotten) refuses nobody more.
    FConnexionAdmise = Connexion;
    FGenerationAdmise = FGenerationPubliee;
    return true;
  }
  FConnexionAdmise = 0;
  if (ExisteClient(Connexion))
    JournaliserPair(
        LP_Connexion, Adresse, Connexion, NJ_Avertissement,
        Format("Connexion n°%d de %s fermée : adresse en liste noire.", {Connexion, TexteAdresse(Adresse)}));
  FermerClientNumero(Connexion, MDA_AdresseIpBlacklistee,
                     HorlogeCourante().Maintenant() + Instantane->Reglages().DureeAnnoncee);
  return false;
}

bool TCommunicationTcpServeur::TraiterOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                  uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  if (FConnexionEnLecture == 0) return TCommunicationTcp::TraiterOrdreReseau(Adresse, Infos, Code, Donnees, Taille);
  // The read's admission holds until the black list publishes again: a ban decided by an order of this
  // read (a failed identification of any client the connection carries) is looked at before the next.
  if (FBlackListe && (FConnexionAdmise != FConnexionEnLecture || FGenerationAdmise != FGenerationPubliee) &&
      !AdresseAutorisee(FConnexionEnLecture, Adresse, std::string()))
    return false;
  // The order speaks for the socket's own connection, or for a client this socket relays; and it is
  // answered to that one connection only.
  TypeInfosEchange Sur{Infos.IdentConnexion, GenreDestinataireConnexion};
  if (!FClients->PorteePar(Infos.IdentConnexion, FConnexionEnLecture)) Sur.IdentConnexion = FConnexionEnLecture;
  return TCommunicationTcp::TraiterOrdreReseau(Adresse, Sur, Code, Donnees, Taille);
}

// --- sending

std::vector<uint32_t> TCommunicationTcpServeur::Destinataires(const TypeInfosEchange& Infos) const {
  std::vector<uint32_t> Liste;
  if (Infos.Genre == GenreDestinataireConnexion) {
    if (const TClientTcp* Porteur = FClients->Direct(Infos.IdentConnexion)) Liste.push_back(Porteur->Connexion());
  } else if (Infos.Genre <= 4) {
    const bool LoguesSeulement = Infos.Genre == 1 || Infos.Genre == 4;
    for (const auto& [N, Client] : FClients->Clients()) {
      const TypeConnexionClient& C = Client->Valeurs();
      if (!C.EstDirect() || N == Infos.IdentConnexion) continue;
      if (LoguesSeulement && !C.EstLogue()) continue;
      if (FChoixDestinataires && !(*FChoixDestinataires)(C)) continue;
      Liste.push_back(N);
    }
  }
  return Liste;
}

void TCommunicationTcpServeur::EnvoyerEnregistrementOrdre(const TypeInfosEchange& Infos,
                                                          std::span<const uint8_t> Enregistrement) {
  TPoolTravailleurs* Pool = PoolReseau();
  const bool Diffusion = Infos.Genre != GenreDestinataireConnexion;
  if (!Pool || (!Diffusion && !EnvoiEnLot())) {
    // Sent at once, behind what was left for the pool.
    AcheverEnvois();
    return TCommunicationTcp::EnvoyerEnregistrementOrdre(Infos, Enregistrement);
  }
  // The recipients and their send settings are those of now, as they would be for a frame built now.
  TEnvoiDiffere* Envoi = nullptr;
  for (uint32_t N : Destinataires(Infos)) {
    const TClientTcp* Client = FClients->Client(N);
    if (!Client || !Client->Socket() || !Client->FileSortie()) break;
    if (!Envoi) Envoi = &FEnvoisDifferes.Ajouter(Enregistrement, Diffusion);
    FEnvoisDifferes.AjouterDestinataire(*Envoi, N, Client->Socket()->Numero(), Client->Valeurs().ParametresEnvoi);
    if (TSocketEnRoute* EnRoute = SocketEnRoute(*Client)) {
      EnRoute->NoterDiffere();
      Envoi->Destinataires.back().EnRoute = true;
    }
  }
  if (!Envoi) return;
  // A broadcast goes at once, behind what waited; a long run of records (a dump) goes in pieces, each
  // built on the workers while the next is gathered.
  if (Diffusion)
    AcheverEnvois();
  else if (FEnvoisDifferes.Plein())
    MettreEnFileEnvois(FEnvoisDifferes.Relayer(*Pool, Crypteur(), AvisEnvoisConstruits()));
}

std::function<void()> TCommunicationTcpServeur::AvisEnvoisConstruits() {
  IBoucleEvenements* Boucle = BoucleCourante();
  if (!Boucle) return {};
  {
    const TGardeVerrou Garde(FAvisEnvois->Verrou);
    FAvisEnvois->Boucle = Boucle;
  }
  return [Avis = FAvisEnvois] {
    const TGardeVerrou Garde(Avis->Verrou);
    if (!Avis->Boucle) return;
    Avis->Boucle->Poster([Avis] {
      TCommunicationTcpServeur* Serveur = nullptr;
      {
        const TGardeVerrou GardeServeur(Avis->Verrou);
        Serveur = Avis->Serveur;
      }
      if (Serveur) Serveur->RecolterEnvois();
    });
  };
}

void TCommunicationTcpServeur::RecolterEnvois() {
  if (!FEnvoisDifferes.Lancees()) return;
  if (FMiseEnFileEnvois) {
    // A queueing is under way (a loop run inside it): the news waits for it to end.
    if (const auto Avis = AvisEnvoisConstruits()) Avis();
    return;
  }
  try {
    // One batch: the frames of a connection go to its socket together.
    OuvrirLot();
    const TALaSortie FinLot([this] { FermerLot(); });
    MettreEnFileEnvois(FEnvoisDifferes.Recolter(PoolReseau(), Crypteur()));
  } catch (const std::exception& E) {
    // The cipher library failed: what was left is lost, as a frame that failed to build is.
    Journaliser(NJ_Erreur, std::string("Envoi des trames : ") + E.what());
  }
}

void TCommunicationTcpServeur::AcheverEnvois() {
  if (FMiseEnFileEnvois) return;
  // What a queueing caused (a broadcast to a connection it closed) follows it.
  while (!FEnvoisDifferes.Vide()) MettreEnFileEnvois(FEnvoisDifferes.Preparer(PoolReseau(), Crypteur()));
}

void TCommunicationTcpServeur::MettreEnFileEnvois(std::vector<TEnvoiDiffere> Envois) {
  FMiseEnFileEnvois = true;
  const TALaSortie Fin([this] { FMiseEnFileEnvois = false; });
  // A frame to a socket on its way is no longer waited for there once queued, or dropped.
  const auto Parti = [this](const TDestinataireDiffere& D) {
    if (!D.EnRoute) return;
    if (const auto It = FSocketsEnRoute.find(D.NumeroSocket); It != FSocketsEnRoute.end()) It->second->DiffereParti();
  };
  for (const TEnvoiDiffere& E : Envois) {
    if (!E.Construite) {
      for (const TDestinataireDiffere& D : E.Destinataires) Parti(D);
      continue;
    }
    std::optional<TEnvoiHorsLot> HorsLot;
    if (E.Diffusion) HorsLot.emplace(*this);
    for (std::size_t I = 0; I < E.Destinataires.size(); ++I) {
      const TDestinataireDiffere& D = E.Destinataires[I];
      const TALaSortie FinDestinataire([&] { Parti(D); });
      // A connection that went meanwhile gets nothing.
      const TClientTcp* Client = FClients->Client(D.Connexion);
      if (!Client || !Client->Socket() || Client->Socket()->Numero() != D.NumeroSocket || !Client->FileSortie())
        continue;
      const TReferenceFile Garde = ReferenceSur(*Client->FileSortie());
      TCommunicationTcp::EnvoyerTrame(Client->Socket(), E.TrameDe(I));
    }
  }
  FEnvoisDifferes.Recycler(std::move(Envois));
}

void TCommunicationTcpServeur::AvantFinLot() {
  try {
    // A batch worth the workers (a turn's answers to many connections), one behind lists still on
    // them, or any batch of a turn that found other sockets ready (the main thread has them to serve
    // meanwhile) is built there while the server goes on: its frames are queued once built
    // (RecolterEnvois), still before anything else reaches the connections (AcheverEnvois). A lone
    // connection's answer is built here: it would otherwise wait for a worker to wake.
    TPoolTravailleurs* Pool = PoolReseau();
    const bool TourCharge = DescripteursPretsTour() >= PretsLancementEnvois && !FEnvoisDifferes.Vide();
    if (Pool && !FMiseEnFileEnvois && (FEnvoisDifferes.PourLePool() || FEnvoisDifferes.Lancees() || TourCharge))
      if (auto Avis = AvisEnvoisConstruits()) {
        MettreEnFileEnvois(FEnvoisDifferes.Relayer(*Pool, Crypteur(), std::move(Avis)));
        return;
      }
    AcheverEnvois();
  } catch (const std::exception& E) {
    // The cipher library failed: what was left is lost, as a frame that failed to build is.
    Journaliser(NJ_Erreur, std::string("Envoi des trames : ") + E.what());
  }
}

void TCommunicationTcpServeur::EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> Trame) {
  const std::vector<uint32_t> Liste = Destinataires(Infos);
  // A recipient closed by a sending (its queue overflowed) may go from the table meanwhile: each is
  // found again by its number.
  std::vector<uint8_t> Stockage;
  // Every recipient's envelope carries the MD5 of the same frame: it is computed once. A broadcast is
  // not held back by the batch of the event that made it.
  std::optional<std::array<uint8_t, 16>> Condense;
  std::optional<TEnvoiHorsLot> HorsLot;
  if (Infos.Genre != GenreDestinataireConnexion) HorsLot.emplace(*this);
  if (Liste.size() > 1) Condense = TClassCryptageClientServeur::CondenseMD5({Trame});
  for (uint32_t N : Liste) {
    const TClientTcp* Client = FClients->Client(N);
    if (!Client || !Client->Socket() || !Client->FileSortie()) break;
    const TReferenceFile Garde = ReferenceSur(*Client->FileSortie());
    const auto Chiffree =
        CrypterTrame(Crypteur(), Trame, Client->Valeurs().ParametresEnvoi, Stockage, Condense ? &*Condense : nullptr);
    TCommunicationTcp::EnvoyerTrame(Client->Socket(), Chiffree);
  }
}

void TCommunicationTcpServeur::DiffuserOrdreAvecDonnees(const TypeInfosEchange& Infos, uint32_t Code,
                                                        std::span<const uint8_t> Donnees,
                                                        const TChoixDestinataire& Choisir) {
  if (Infos.Genre == GenreDestinataireConnexion) return;
  // The recipients are chosen as the record is handed over (Destinataires), whether it is built here or
  // on the workers.
  const TALaSortie Fin(
      [this, Precedent = std::exchange(FChoixDestinataires, &Choisir)] { FChoixDestinataires = Precedent; });
  EnvoyerOrdreAvecDonnees(Infos, Code, Donnees);
}

void TCommunicationTcpServeur::EnvoyerIdentConnexion(uint32_t Connexion, uint32_t NumeroRelais,
                                                     uint32_t NumeroAttribue) {
  TEcrivainOctets E;
  E.EcrireU32(NumeroRelais);
  E.EcrireU32(NumeroAttribue);
  EnvoyerOrdreAvecDonnees(DestinataireConnexion(Connexion), CM_ENVOYER_IDENT_CONNEXION, E.Octets());
}

// --- activation

void TCommunicationTcpServeur::DireEchecActivation() {
  if (FSurEchecActivation) FSurEchecActivation(FEchecActivation);
  AfficherMessage(true, FEchecActivation, std::string(), GM_Alerte, BM_OK);
}

bool TCommunicationTcpServeur::ActiverCommunication() {
  TracerReseau(1,
               "TCommunicationTcpServeur(%x).ActiverCommunication (port serveur = \"%s\", adresse serveur = \"%s\") "
               "--->",
               {IdentiteTrace(), PortLocal(), AdresseLiaison()});
  IndenterTraceReseau();
  CreerTableClients();
  FMinuterieContact.Demarrer();
  FSurveillance.Vider();
  FMinuterieSurveillance.Demarrer();
  bool Resultat = false;
  uint16_t NumeroPort = 0;
  FEchecActivation.clear();
  if (!ResoudrePort(PortLocal(), "tcp", NumeroPort)) {
    FEchecActivation = Format(TexteErreurConversionPortTcp(), {Citer(PortLocal())});
    DireEchecActivation();
  } else {
    try {
      PreparerSocketServeur();
      sockaddr_in Adresse{};
      if (!kz::AdresseDepuisTexte(AdresseLiaison(), NumeroPort, Adresse))
        throw ESocketErreur("adresse de liaison " + Citer(AdresseLiaison()));
      SocketServeur()->Ouvrir(Adresse);
      Resultat = TCommunicationTcp::ActiverCommunication();
    } catch (const Exception& E) {
      TracerReseau(1, "TCommunicationTcpServeur(%x).ActiverCommunication : %s", {IdentiteTrace(), E.Message()});
      // The system's reason ("bind : Address already in use") tells the user what to do.
      FEchecActivation = Format(TexteErreurActivationTcp(), {Citer(PortLocal()), E.Message()});
      DireEchecActivation();
      Resultat = false;
    }
  }
  if (!Resultat) {
    CreerTableClients();
    FMinuterieContact.Arreter();
    FMinuterieSurveillance.Arreter();
    if (SocketServeur()) SocketServeur()->Fermer();
  }
  DesindenterTraceReseau();
  TracerReseau(1, "TCommunicationTcpServeur(%x).ActiverCommunication () <---", {IdentiteTrace()});
  return Resultat;
}

bool TCommunicationTcpServeur::DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) {
  TracerReseau(1, "TCommunicationTcpServeur(%x).DesactiverCommunication () --->", {IdentiteTrace()});
  IndenterTraceReseau();
  TCommunicationTcp::DesactiverCommunication(Mode);
  FMinuterieContact.Arreter();
  FMinuterieSurveillance.Arreter();
  // A connection still on its way back from its loop is closed when it comes (its record is closed
  // below, and the side is inactive by then).
  ViderTableClients();
  FSurveillance.Vider();
  // What the peers' shares left out is told before the stop's last lines.
  JournalPairs().Vider();
  if (SocketServeur()) SocketServeur()->Fermer();
  DesindenterTraceReseau();
  TracerReseau(1, "TCommunicationTcpServeur(%x).DesactiverCommunication () <---", {IdentiteTrace()});
  return true;
}

// --- contact table

void TCommunicationTcpServeur::SurTimerContact() {
  // Nothing in this system adds an entry to the contact table, so there is never a contact to start;
  // the timer runs as the system's does.
}

// --- the watch of silent connections

void TCommunicationTcpServeur::SetDelaiConnexionSilencieuse(int32_t Millisecondes) {
  // 0 (or less) is the default; anything shorter than a tick is a tick.
  FSurveillance.SetDelaiMs(Millisecondes <= 0 ? 0 : std::max(Millisecondes, IntervalleSurveillance));
}

void TCommunicationTcpServeur::SignalerLecture(ISocketClientTcp& Socket, bool TrameComplete, bool TrameIncomplete,
                                               std::size_t EnAttente) {
  FSurveillance.Lecture(Socket.Numero(), HorlogeCourante().MillisecondesMonotones(), TrameComplete, TrameIncomplete,
                        EnAttenteComptee(Socket.Numero(), EnAttente));
  FermerAuDelaDuBudget();
}

std::size_t TCommunicationTcpServeur::EnAttenteComptee(uint64_t NumeroSocket, std::size_t EnAttente) const {
  if (EnAttente == 0) return 0;
  const TClientTcp* Client = FClients->ParSocket(NumeroSocket);
  return Client && !Client->Valeurs().DejaIdentifiee() && !Client->Valeurs().FermetureDemandee ? EnAttente : 0;
}

void TCommunicationTcpServeur::FermerAuDelaDuBudget() {
  for (const uint64_t Socket : FSurveillance.AuDelaDuBudget()) {
    const TActiviteConnexion* Activite = FSurveillance.Activite(Socket);
    const std::size_t Octets = Activite ? Activite->EnAttente : 0;
    FSurveillance.AbandonnerEntree(Socket);
    TClientTcp* Client = FClients->ParSocket(Socket);
    if (!Client || Client->Valeurs().FermetureDemandee) continue;
    const TypeConnexionClient C = Client->Valeurs();
    // Its memory goes now (what a network loop holds of it goes with the close there).
    if (TBufferDynamique* Entree = Client->FileEntree()) Entree->Vider();
    JournaliserPair(LP_Connexion, C.AdresseDistante, C.IdentConnexion, NJ_Notice,
                    Format("Connexion n°%d de %s fermée : %d octets en attente, au-delà de %d Kio en attente "
                           "pour les connexions non identifiées.",
                           {C.IdentConnexion, TexteAdresse(C.AdresseDistante), static_cast<int64_t>(Octets),
                            static_cast<int64_t>(TSurveillanceConnexions::BudgetEntree / 1024)}));
    FermerClientNumero(C.IdentConnexion, MDA_Aucun, 0);
  }
}

void TCommunicationTcpServeur::SurTimerSurveillance() {
  JournalPairs().Balayer();
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  for (const auto& [Socket, Echeance] : FSurveillance.Echeances(Maintenant)) {
    const TClientTcp* Client = FClients->ParSocket(Socket);
    if (!Client) {
      FSurveillance.Retirer(Socket);
      continue;
    }
    const TypeConnexionClient C = Client->Valeurs();
    if (C.FermetureDemandee) continue;
    TypeDecisionInactivite Decision = Echeance;
    if (Decision == DI_VerifierAuthentification) {
      const bool Authentifiee = C.EstAuthentifie();
      const TActiviteConnexion* Activite = FSurveillance.Activite(Socket);
      if (!Activite) continue;
      Decision = DecisionInactivite(*Activite, Maintenant, FSurveillance.DelaiMs(), &Authentifiee);
      // Authenticated: its silence is its own business; it is looked at again a delay later.
      if (Decision == DI_Garder) FSurveillance.Relancer(Socket, Maintenant);
    }
    if (Decision != DI_FermerNonAuthentifiee && Decision != DI_FermerTrameIncomplete) continue;
    JournaliserPair(LP_Connexion, C.AdresseDistante, C.IdentConnexion, NJ_Notice,
                    Format("Connexion n°%d de %s fermée : %s depuis %d s.",
                           {C.IdentConnexion, TexteAdresse(C.AdresseDistante),
                            Decision == DI_FermerTrameIncomplete ? "trame incomplète sans suite"
                                                                 : "aucune trame complète avant l'authentification",
                            FSurveillance.DelaiMs() / 1000}));
    FermerClientNumero(C.IdentConnexion, MDA_Aucun, 0);
  }
}

void TCommunicationTcpServeur::ReinitialiserContact(uint64_t NumeroSocket) {
  if (!NumeroSocket || !FTableContacts) return;
  EcrireU64A(LigneContact(FTableContacts), PosContactSocket, NumeroSocket);
  XiChercher(FTableContacts, 1);
  if (XiStatut != 1) return;
  FTableContacts[PosContactActif] = 0;
  FTableContacts[PosContactContacte] = 0;
  XiModifier(FTableContacts);
}

// --- server-level orders

bool TCommunicationTcpServeur::TraiterDemanderHost(const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t,
                                                   const uint8_t*, uint32_t) {
  EnvoyerHost(Infos);
  return true;
}

bool TCommunicationTcpServeur::TraiterEnvoyerHost(const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t,
                                                  const uint8_t* Donnees, uint32_t Taille) {
  const TClientTcp* Client = FClients->Client(Infos.IdentConnexion);
  if (Taille != TailleHostClient || !Client) return true;
  TypeConnexionClient C = Client->Valeurs();
  TypeHostClient Host{};
  std::copy(Donnees, Donnees + TailleHostClient, Host.begin());
  bool Autorise = true;
  if (const int32_t Categorie = CategorieAdresseGenre(GenreApresHost(C, Host));
      C.EstDirect() && FBlackListe && Categorie >= 0)
    Autorise = FBlackListe->AdresseAutoriseePourGenre(TexteAdresse(C.AdresseDistante), Categorie);
  if (Autorise) {
    EnregistrerHost(C, Host);
  } else {
    FermerClientNumero(C.IdentConnexion, MDA_AdresseIpInterditeACeTypeDeClient, 0);
  }
  if (C.EstDirect()) EnvoyerHost(Infos);
  return Autorise;
}

TypeGenreProcess GenreApresHost(const TypeConnexionClient& C, const TypeHostClient& Host) {
  return C.DejaIdentifiee() ? C.GenreProcess : TypeHostClientDecode::Decoder(Host).GenreProcess;
}

void TCommunicationTcpServeur::EnregistrerHost(TypeConnexionClient C, const TypeHostClient& Host) {
  const auto Decode = TypeHostClientDecode::Decoder(Host);
  C.GenreProcess = GenreApresHost(C, Host);
  C.NomPoste = Decode.NomPoste.Chaine();
  C.Version = Decode.Version;
  MettreAJourClientCourant(C, false);
  SignalerReceptionHost(C.IdentConnexion, Host);
}

bool TCommunicationTcpServeur::TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                  uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  const bool Connu = Infos.IdentConnexion != 0 || FClients->ParAdresse(Adresse);
  // The departure of a client the connection relays ends that client alone: the frames behind it
  // (its relay's other clients') are read on. Only the connection's own departure stops its read.
  const bool Relaye = FConnexionEnLecture != 0 && Infos.IdentConnexion != FConnexionEnLecture;
  if (Connu) TCommunicationTcp::TraiterDeconnexion(Adresse, Infos, Code, Donnees, Taille);
  return Relaye;
}

bool TCommunicationTcpServeur::TraiterEnvoyerTraitementLong(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                            const uint8_t* Donnees, uint32_t Taille) {
  const TClientTcp* Client = FClients->Client(Infos.IdentConnexion);
  if (Taille != TailleEtatTraitementLong || !Client) return true;
  const TypeConnexionClient C = Client->Valeurs();
  // Only a client that proved who it is may put the whole server into long processing.
  const bool Autorise = C.EstAuthentifie() && C.EstLogue();
  const bool Etat = Donnees[0] != 0;
  uint8_t Reponse = 0;
  if (Autorise && Etat != TraitementLongEnCours()) {
    FEtatExclusif.ChangerTraitementLong(Etat, GP_Client, C.IdentConnexion);
    Reponse = Etat ? 1 : 0;
  }
  EnvoyerOrdreAvecDonnees(DestinataireConnexion(C.IdentConnexion), CM_REPONSE_TRAITEMENT_LONG,
                          std::span<const uint8_t>(&Reponse, 1));
  return true;
}

bool TCommunicationTcpServeur::TraiterDemanderInfosVersion(const TypeInfosEchange& Infos) {
  EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_INFOS_VERSION, VersionAnnoncee().Encoder());
  return true;
}

bool TCommunicationTcpServeur::TraiterDemandeIdentConnexion(const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                                            uint32_t Taille) {
  TracerReseau(2, "TCommunicationTcpServeur.TraiterDemandeIdentConnexion () --->", {});
  const uint32_t Relais = Infos.IdentConnexion;
  const uint32_t NumeroChezLeRelais = LireU32A({Donnees, Taille}, 0);
  // Only a program that carries clients announces them, within the bounds (ClientsTcp.h); a refusal
  // is answered nothing, and written once per connection.
  const TClientTcp* R = FClients->Client(Relais);
  const TClientTcp* Direct = FClients->Direct(Relais);
  if (!R || !Direct) return true;
  const TypeAdmissionRelaye Admission =
      AdmettreClientRelaye(R->Valeurs(), FClients->Profondeur(Relais), FClients->NombrePortesSur(Direct->Connexion()),
                           FClientsRelayesMax, FProfondeurMaxRelais);
  if (Admission != TypeAdmissionRelaye::Admis) {
    if (FRefusRelaisJournalises.insert(Direct->Connexion()).second) {
      const std::string Raison =
          Admission == TypeAdmissionRelaye::NonPorteur
              ? Format("la connexion n°%d n'est pas identifiée comme relais, serveur de données ou serveur HTTP",
                       {Relais})
          : Admission == TypeAdmissionRelaye::TropProfond
              ? Format("plus de %d relais à la suite", {FProfondeurMaxRelais})
              : Format("la connexion porte déjà %d clients", {FClientsRelayesMax});
      JournaliserPair(LP_Refus, Direct->Valeurs().AdresseDistante, Direct->Connexion(), NJ_Avertissement,
                      Format("Connexion n°%d de %s : client relayé refusé, %s.",
                             {Direct->Connexion(), TexteAdresse(Direct->Valeurs().AdresseDistante), Raison}));
    }
    TracerReseau(2, "TCommunicationTcpServeur.TraiterDemandeIdentConnexion () <---", {});
    return true;
  }
  const uint32_t N = FClients->NumeroLibre(FProchainNumero);
  if (!FClients->Ajouter(std::make_unique<TClientTcp>(N, Relais, HorlogeCourante().Maintenant()))) return true;
  FProchainNumero = N + 1;
  JournalPairs().SuivreConnexion(N);
  TracerReseau(2, "Client #%d connecté à travers un intermédiaire (adresse:%d.%d.%d.%d)", {N, 0, 0, 0, 0});
  uint32_t Profil = 0;
  if ((R = FClients->Client(Relais))) {
    Profil = R->Valeurs().IdentProfilServeur;
    const TClientTcp* Nouveau = FClients->Client(N);
    if ((R->Valeurs().DrapeauSuivant || Profil) && Nouveau) {
      TypeConnexionClient C = Nouveau->Valeurs();
      C.Direct = R->Valeurs().DrapeauSuivant;
      C.IdentProfilServeur = Profil;
      FClients->Ecrire(C);
    }
  }
  if (FSurCommunicationPrete) FSurCommunicationPrete(this, NumeroChezLeRelais, N);
  NotifierChangementClients(Profil);
  TracerReseau(2, "TCommunicationTcpServeur.TraiterDemandeIdentConnexion () <---", {});
  return true;
}

bool TCommunicationTcpServeur::TraiterInfoClientConnecte(const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                                         uint32_t Taille) {
  const std::span<const uint8_t> Octets(Donnees, Taille);
  if (const TClientTcp* Client = FClients->Client(Infos.IdentConnexion)) {
    TypeConnexionClient C = Client->Valeurs();
    C.InfosClient = ShortString<100>::Decoder(Octets);
    MettreAJourClientCourant(C, false);
  }
  if (FReceptionInfoClient) FReceptionInfoClient(Infos.IdentConnexion, Octets);
  return true;
}

bool TCommunicationTcpServeur::TraiterSauverStream(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t) {
  DemanderStream(Infos, Donnees[0]);
  return true;
}

}  // namespace kz
