/*
 * Joins a UDP and a TCP communication under one component, passing their events to the owner's
 * handlers and carrying streams and messages over TCP. A stream goes by request, announcement,
 * pieces asked for one at a time, then acknowledgement. Its progress per connection is kept in the
 * communication's EtatsStream, while FStreamsServis holds the verification service off for the
 * streams being sent. TcpAmontActive decides whether a stream order is passed upstream; otherwise
 * it is handled here, in serving mode.
 */
#include "network/server/VclClientServeur.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "network/server/FluxCompression.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Octets.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVmClientServeur)

std::string TexteMessageDuServeur() { return "Message du serveur"; }

// ---------------------------------------------------------------------------------------------------
// TypeMessageStr

std::array<uint8_t, TypeMessageStr::Taille> TypeMessageStr::Encoder() const {
  // The gaps are written as zeros, so their content is fixed. Genre takes byte 0, seven zeros
  // bring IdentConnexion to offset 8, and four more after it bring CodeUtilisateur to offset 16.
  TEcrivainOctets E;
  E.EcrireU8(Genre);
  E.EcrireZeros(7);
  E.EcrireU32(IdentConnexion);
  E.EcrireZeros(4);
  E.EcrireShortString(CodeUtilisateur);
  E.EcrireZeros(4);
  E.EcrireDouble(DateHeure);
  E.EcrireShortString(Texte);
  E.EcrireU32(Valeur);
  E.EcrireZeros(4);
  std::array<uint8_t, Taille> Octets{};
  // The copy has no bound but what E collected, which must therefore not exceed Taille: a new
  // field means changing Taille and Decoder together with this method.
  std::copy(E.Octets().begin(), E.Octets().end(), Octets.begin());
  return Octets;
}

TypeMessageStr TypeMessageStr::Decoder(std::span<const uint8_t, Taille> Octets) {
  // Fields are read in the order Encoder writes them, and each skip must match its run of zeros.
  // The four zeros after Valeur are left unread, as nothing follows them.
  TLecteurOctets L(Octets);
  TypeMessageStr M;
  M.Genre = L.LireU8();
  L.Sauter(7);
  M.IdentConnexion = L.LireU32();
  L.Sauter(4);
  M.CodeUtilisateur = L.LireShortString<3>();
  L.Sauter(4);
  M.DateHeure = L.LireDouble();
  M.Texte = L.LireShortString<255>();
  M.Valeur = L.LireU32();
  return M;
}

// ---------------------------------------------------------------------------------------------------
// Construction and destruction

TVmClientServeur::TVmClientServeur(TObject*) {
  // The callbacks capture this object, so each subscription number is kept to be withdrawn before
  // the object goes.
  FAbonnements[0] = BaseUtilisateurs::AjouterNotificationUtilisateurs(
      [this](TypeGenreModif G, uint32_t I, const TypeUtilisateur* P) { ChangementUtilisateurs(G, I, P); });
  FAbonnements[1] = BaseUtilisateurs::AjouterNotificationGroupesUtilisateurs(
      [this](TypeGenreModif G, uint32_t I, const TypeGroupeUtilisateurs* P) {
        ChangementGroupesUtilisateurs(G, I, P);
      });
  FAbonnements[2] = BaseUtilisateurs::AjouterNotificationProfilsServeurs(
      [this](TypeGenreModif G, uint32_t I, const TypeProfilServeur* P) { ChangementProfilsServeurs(G, I, P); });
  FAbonnements[3] = BaseUtilisateurs::AjouterNotificationAffectationsUtilisateurs(
      [this](TypeGenreModif G, uint32_t I, const TypeAffectationUtilisateur* P) {
        ChangementAffectationsUtilisateurs(G, I, P);
      });
}

// After a BeforeDestruction this finds nothing to do: std::exchange has zeroed the subscriptions
// and FreeAndNil the pointers, so nothing is released twice.
TVmClientServeur::~TVmClientServeur() {
  // A component destroyed without Free still lets go of what it holds.
  for (auto& A : FAbonnements)
    if (A) BaseUtilisateurs::RetirerNotification(std::exchange(A, 0));
  FreeAndNil(FCommunicationUdp);
  FreeAndNil(FCommunicationTcp);
}

void TVmClientServeur::BeforeDestruction() {
  // Both communications are deactivated before either is freed. Their handlers capture this
  // object, so they have to be gone before it is.
  if (FCommunicationUdp) FCommunicationUdp->Desactiver(MDA_Aucun, false);
  if (FCommunicationTcp) FCommunicationTcp->Desactiver(MDA_Aucun, false);
  FreeAndNil(FCommunicationUdp);
  FreeAndNil(FCommunicationTcp);
  for (auto& A : FAbonnements)
    if (A) BaseUtilisateurs::RetirerNotification(std::exchange(A, 0));
  TObjetInterfacable::BeforeDestruction();
}

// ---------------------------------------------------------------------------------------------------
// Communications and settings

void TVmClientServeur::SetCommunicationUdp(TCommunicationUdpServeur* Communication) {
  // The component owns the communication it is given. A different one frees the previous, the same
  // one is only wired again, and null just detaches.
  if (FCommunicationUdp != Communication) FreeAndNil(FCommunicationUdp);
  FCommunicationUdp = Communication;
  if (FCommunicationUdp) ConnecterEvenementsUdp();
}

void TVmClientServeur::SetCommunicationTcp(TCommunicationTcpServeur* Communication) {
  if (FCommunicationTcp != Communication) FreeAndNil(FCommunicationTcp);
  FCommunicationTcp = Communication;
  // Ownership is as for UDP, but the wiring here also registers the stream and message orders,
  // without which TCP would bring none of them to this component.
  if (FCommunicationTcp) EnregistrerMessages();
}

void TVmClientServeur::SetPortLocalUdp(const std::string& Valeur) {
  // Ports are not stored in this component: with no communication attached the value is dropped,
  // so a port has to be set after its communication. The other three port setters and
  // InitialiserPorts follow the same rule.
  if (FCommunicationUdp) FCommunicationUdp->SetPortLocal(Valeur);
}
void TVmClientServeur::SetPortServeurUdp(const std::string& Valeur) {
  if (FCommunicationUdp) FCommunicationUdp->SetPortServeur(Valeur);
}
void TVmClientServeur::SetPortLocalTcp(const std::string& Valeur) {
  if (FCommunicationTcp) FCommunicationTcp->SetPortLocal(Valeur);
}
void TVmClientServeur::SetPortServeurTcp(const std::string& Valeur) {
  if (FCommunicationTcp) FCommunicationTcp->SetPortServeur(Valeur);
}

void TVmClientServeur::InitialiserPorts() {
  SetPortLocalUdp("0");
  SetPortServeurUdp("0");
  SetPortLocalTcp("0");
  SetPortServeurTcp("0");
}

void TVmClientServeur::SetGenreApplication(TypeGenreProcess Valeur) {
  // Kept as well as passed on, because ConnecterEvenementsUdp and EnregistrerMessages give
  // FGenreApplication to a communication attached later.
  if (FCommunicationUdp) FCommunicationUdp->SetGenreProcess(Valeur);
  if (FCommunicationTcp) FCommunicationTcp->SetGenreProcess(Valeur);
  FGenreApplication = Valeur;
}

void TVmClientServeur::SetNomApplication(const std::string& Valeur) {
  // Converted once, so that both communications and the stored copy hold the same form of the
  // name.
  const TypeNomApplication Nom(Valeur);
  if (FCommunicationUdp) FCommunicationUdp->SetNomApplication(Nom);
  if (FCommunicationTcp) FCommunicationTcp->SetNomApplication(Nom);
  FNomApplication = Nom;
}

bool TVmClientServeur::KeepSocketTcpAlive() const {
  // The attached communication's own value wins; the stored one answers only while there is none.
  return FCommunicationTcp ? FCommunicationTcp->KeepSocketTcpAlive() : FKeepSocketTcpAlive;
}

void TVmClientServeur::SetKeepSocketTcpAlive(bool Valeur) {
  FKeepSocketTcpAlive = Valeur;
  if (FCommunicationTcp) FCommunicationTcp->SetKeepSocketTcpAlive(Valeur);
}

void TVmClientServeur::SetSurChangementTraitementLongEnCours(TOnChangementTraitementLongEnCours E) {
  // E is empty once moved from, so the communication is given the field. This handler is handed
  // over directly, not through a lambda that reads the field, so a change after attaching has to
  // be passed on here.
  FSurChangementTraitementLongEnCours = std::move(E);
  if (FCommunicationTcp)
    FCommunicationTcp->EtatExclusif().SetSurChangementTraitementLongEnCours(FSurChangementTraitementLongEnCours);
}

void TVmClientServeur::SetSurErreurSocketTcp(TSocketErrorEvent E) {
  FSurErreurSocketTcp = std::move(E);
  if (FCommunicationTcp) FCommunicationTcp->SetSurErreurSocket(FSurErreurSocketTcp);
}

// ---------------------------------------------------------------------------------------------------
// Event wiring

void TVmClientServeur::ConnecterEvenementsUdp() {
  // The communication must be set, which SetCommunicationUdp checks first. The lambdas look up the
  // owner's handlers when the event fires, so a handler set or replaced after attaching is still
  // used.
  TCommunicationUdpServeur& U = *FCommunicationUdp;
  // With no handler the request is granted: the left side is then true. A handler that is set
  // decides by its own answer.
  U.SetSurRequeteActivation(
      [this](TCommunicationIp* S) { return !FSurRequeteActivationUdp || FSurRequeteActivationUdp(S); });
  U.SetSurRequeteDesactivation(
      [this](TCommunicationIp* S) { return !FSurRequeteDesactivationUdp || FSurRequeteDesactivationUdp(S); });
  U.SetSurActivation([this](TCommunicationIp* S) {
    if (FSurActivationUdp) FSurActivationUdp(S);
  });
  U.SetSurDesactivation([this](TCommunicationIp* S) {
    if (FSurDesactivationUdp) FSurDesactivationUdp(S);
  });
  U.SetGenreProcess(FGenreApplication);
  U.SetNomApplication(FNomApplication);
}

void TVmClientServeur::EnregistrerMessages() {
  TCommunicationTcpServeur& T = *FCommunicationTcp;
  T.SetSurRequeteActivation(
      [this](TCommunicationIp* S) { return !FSurRequeteActivationTcp || FSurRequeteActivationTcp(S); });
  T.SetSurRequeteDesactivation(
      [this](TCommunicationIp* S) { return !FSurRequeteDesactivationTcp || FSurRequeteDesactivationTcp(S); });
  T.SetSurActivation([this](TCommunicationIp* S) {
    if (FSurActivationTcp) FSurActivationTcp(S);
  });
  // Goes through DesactivationTcp even when the owner has no handler, because FReponseArrivee must
  // be raised in either case.
  T.SetSurDesactivation([this](TCommunicationIp* S) { DesactivationTcp(S); });
  T.SetSurConnexion([this](TCommunicationIp* S, uint32_t N, uint32_t A) { ConnexionServeur(S, N, A); });
  // Goes through DeconnexionServeur for the same reason: the stream served to the connection has
  // to be given back whether or not the owner listens.
  T.SetSurDeconnexion([this](TCommunicationIp* S, uint32_t N, uint32_t A) { DeconnexionServeur(S, N, A); });
  T.SetSurCommunicationPrete([this](TCommunicationIp* S, uint32_t R, uint32_t N) { CommunicationPrete(S, R, N); });
  T.EtatExclusif().SetSurChangementModeExclusif([this](TCommunicationTcp* S, bool V, TypeGenreProcess P, uint32_t C,
                                                       bool Valider, TypeActionExclusive Action, int32_t Demandeur,
                                                       const TypeInfosDemandeur& Infos) {
    if (FSurChangementModeExclusif) FSurChangementModeExclusif(S, V, P, C, Valider, Action, Demandeur, Infos);
  });
  T.EtatExclusif().SetSurChangementVerrouModeExclusif(
      [this](TCommunicationTcp* S, bool V, TypeGenreProcess P, uint32_t C) {
        if (FSurChangementVerrouModeExclusif) FSurChangementVerrouModeExclusif(S, V, P, C);
      });
  // This handler and the socket error handler are handed over as they stand now; their setters
  // pass on later changes.
  T.EtatExclusif().SetSurChangementTraitementLongEnCours(FSurChangementTraitementLongEnCours);
  T.SetSurErreurSocket(FSurErreurSocketTcp);
  T.SetOnDeconnexionApplicatif([this](TCommunicationTcp* S, uint32_t N, TypeModeDeconnexionApplicatif M, TDateTime P) {
    DeconnexionApplicatif(S, N, M, P);
  });
  // The sender is of no use here: the disconnection is announced on the upstream component's
  // communication, not on the one that reports it.
  T.SetSurSignalementDeconnexion([this](TCommunicationIp*, uint32_t N, uint32_t A) { TransmettreDeconnexion(N, A); });
  T.SetKeepSocketTcpAlive(FKeepSocketTcpAlive);
  T.SetGenreProcess(FGenreApplication);
  T.SetNomApplication(FNomApplication);

  using TMethode = bool (TVmClientServeur::*)(const TypeInfosEchange&, const uint8_t*, uint32_t);
  // These orders have one fixed size, hence Taille given twice. Each method still compares the
  // size it receives before reading Donnees, so a size changed here must be changed there too.
  const auto Enregistrer = [&](uint32_t Code, const char* Nom, uint32_t Taille, TMethode Methode) {
    T.EnregistrerOrdre(Code, Nom, Taille, Taille,
                       [this, Methode](const sockaddr_in&, const TypeInfosEchange& I, uint32_t, const uint8_t* D,
                                       uint32_t N) { return (this->*Methode)(I, D, N); });
  };
  Enregistrer(CM_DEMANDER_STREAM, "CM_DEMANDER_STREAM", TailleDemandeStream, &TVmClientServeur::TraiterDemanderStream);
  Enregistrer(CM_STREAM_PRET, "CM_STREAM_PRET", TailleStreamPret, &TVmClientServeur::TraiterStreamPret);
  Enregistrer(CM_STREAM_REFUSE, "CM_STREAM_REFUSE", TailleStreamRefuse, &TVmClientServeur::TraiterStreamRefuse);
  Enregistrer(CM_DEMANDER_STREAM_SUIVANT, "CM_DEMANDER_STREAM_SUIVANT", TailleDemandeStreamSuivant,
              &TVmClientServeur::TraiterDemanderStreamSuivant);
  Enregistrer(CM_ENVOYER_STREAM, "CM_ENVOYER_STREAM", TailleEnvoiStream, &TVmClientServeur::TraiterEnvoyerStream);
  Enregistrer(CM_STREAM_BIEN_RECU, "CM_STREAM_BIEN_RECU", TailleStreamBienRecu,
              &TVmClientServeur::TraiterStreamBienRecu);
  // TraiterEnvoyerMessage compares with TypeMessageStr::Taille, so TailleMessageTcp must equal it
  // for a message to get through.
  Enregistrer(CM_ENVOYER_MESSAGE, "CM_ENVOYER_MESSAGE", TailleMessageTcp, &TVmClientServeur::TraiterEnvoyerMessage);
}

// ---------------------------------------------------------------------------------------------------
// Activation

void TVmClientServeur::Activer(TypeCommunicationsCS Communications) {
  // UDP comes first, and when it is asked for but absent or fails to start, TCP is not tried at
  // all.
  if ((Communications & CS_Udp) && (!FCommunicationUdp || !FCommunicationUdp->Activer())) return;
  // An absent TCP communication is passed over, but one that fails to start takes UDP down with
  // it, so that UDP is not left running alone.
  if ((Communications & CS_Tcp) && FCommunicationTcp && !FCommunicationTcp->Activer() && FCommunicationUdp)
    FCommunicationUdp->Desactiver(MDA_Aucun, false);
}

void TVmClientServeur::Desactiver(TypeModeDeconnexionApplicatif Mode, TypeCommunicationsCS Communications, bool Force) {
  // A mask that names neither communication means both.
  if ((Communications & CS_Toutes) == 0) Communications = CS_Toutes;
  if ((Communications & CS_Udp) && FCommunicationUdp) FCommunicationUdp->Desactiver(Mode, Force);
  // When both are to stop, TCP waits on UDP's outcome: if UDP is still active after its
  // Desactiver, TCP is left up as well. When TCP alone is asked for, the state of UDP does not
  // count.
  if ((Communications & CS_Tcp) && FCommunicationTcp &&
      (!(Communications & CS_Udp) || !FCommunicationUdp || !FCommunicationUdp->Active()))
    FCommunicationTcp->Desactiver(Mode, Force);
}

bool TVmClientServeur::EstActif() const {
  return (FCommunicationTcp && FCommunicationTcp->Active()) || (FCommunicationUdp && FCommunicationUdp->Active());
}

bool TVmClientServeur::EstActifTcp() const { return FCommunicationTcp && FCommunicationTcp->Active(); }

// ---------------------------------------------------------------------------------------------------
// The operations the events reach

void TVmClientServeur::DesactivationTcp(TCommunicationIp* Sender) {
  // Raised before the owner's handler runs, so that the handler already finds it set.
  FReponseArrivee = true;
  if (FSurDesactivationTcp) FSurDesactivationTcp(Sender);
}

// The record is not passed on: the owner gets the kind of change and the identifier, and looks up
// the rest itself. The three notifications below do the same.
void TVmClientServeur::ChangementUtilisateurs(TypeGenreModif Genre, uint32_t Ident, const TypeUtilisateur*) {
  if (FSurChangementUtilisateurs) FSurChangementUtilisateurs(Genre, Ident);
}

void TVmClientServeur::ChangementGroupesUtilisateurs(TypeGenreModif Genre, uint32_t Ident,
                                                     const TypeGroupeUtilisateurs*) {
  if (FSurChangementGroupesUtilisateurs) FSurChangementGroupesUtilisateurs(Genre, Ident);
}

void TVmClientServeur::ChangementProfilsServeurs(TypeGenreModif Genre, uint32_t Ident, const TypeProfilServeur*) {
  if (FSurChangementProfilsServeurs) FSurChangementProfilsServeurs(Genre, Ident);
}

void TVmClientServeur::ChangementAffectationsUtilisateurs(TypeGenreModif Genre, uint32_t Ident,
                                                          const TypeAffectationUtilisateur*) {
  if (FSurChangementAffectationsUtilisateurs) FSurChangementAffectationsUtilisateurs(Genre, Ident);
}

void TVmClientServeur::ConnexionServeur(TCommunicationIp* Sender, uint32_t Connexion, uint32_t NumeroAmont) {
  if (FSurConnexionServeur) FSurConnexionServeur(Sender, Connexion, NumeroAmont);
}

void TVmClientServeur::DeconnexionServeur(TCommunicationIp* Sender, uint32_t Connexion, uint32_t NumeroAmont) {
  // A connection that goes without acknowledging its stream must not keep the verification off.
  FStreamsServis.Rendre(Connexion);
  // By now the stream is given back, so the owner's handler sees the verification service in the
  // state that follows from it.
  if (FSurDeconnexionServeur) FSurDeconnexionServeur(Sender, Connexion, NumeroAmont);
}

void TVmClientServeur::CommunicationPrete(TCommunicationIp*, uint32_t, uint32_t Connexion) {
  // The owner gets the TCP communication under its own type instead of the general sender, and the
  // first of the two numbers is dropped.
  if (FSurCommunicationPrete) FSurCommunicationPrete(FCommunicationTcp, Connexion);
}

void TVmClientServeur::DeconnexionApplicatif(TCommunicationTcp* Sender, uint32_t Connexion,
                                             TypeModeDeconnexionApplicatif Mode, TDateTime Parametre) {
  if (FDeconnexionApplicatif) FDeconnexionApplicatif(Sender, Connexion, Mode, Parametre);
}

void TVmClientServeur::TransmettreDeconnexion(uint32_t, uint32_t NumeroAmont) {
  // Works in any mode but ModeClientServeurAucun, which is wider than TcpAmontActive and its relay
  // mode. An upstream number of 0 means there is no upstream connection to tell.
  if (FMode == ModeClientServeurAucun || NumeroAmont == 0 || !FComposantAmont) return;
  TCommunicationTcpServeur* Amont = FComposantAmont->CommunicationTcp();
  if (!Amont || !Amont->Active() || !FCommunicationTcp) return;
  Amont->EnvoyerDeconnexion(FCommunicationTcp->DestinataireConnexion(NumeroAmont), MDA_Silencieux, 0);
}

// Gives 0 for any connection, the number TransmettreDeconnexion takes as no upstream connection.
uint32_t TVmClientServeur::NumeroConnexionAmont(uint32_t) { return 0; }

TCommunicationTcpServeur* TVmClientServeur::TcpAmontActive() const {
  // Null means either not relaying or no active upstream. The stream handlers then test for
  // ModeClientServeurServir, so a relay whose upstream is down does not start treating the order
  // as its own.
  if (FMode != ModeClientServeurRelayer || !FComposantAmont) return nullptr;
  TCommunicationTcpServeur* Amont = FComposantAmont->CommunicationTcp();
  return Amont && Amont->Active() ? Amont : nullptr;
}

const TClientTcp* TVmClientServeur::ClientAuthentifieLogue(uint32_t Connexion) const {
  const TClientTcp* Client = FCommunicationTcp ? FCommunicationTcp->Client(Connexion) : nullptr;
  // Both flags are required, and a missing communication, a missing client and an unproven one all
  // give null, so callers have a single test to make.
  return Client && Client->Valeurs().EstAuthentifie() && Client->Valeurs().EstLogue() ? Client : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Stream transfer

bool TVmClientServeur::DemandeStreamAutorisee(const TypeInfosEchange&, uint8_t) { return false; }

// Answers true even with no handler set, in which case the data stays unread.
bool TVmClientServeur::LireStream(TObject* Sender, TStream* Stream, uint8_t Genre, const TypeCodeUtilisateur& Code) {
  if (FSurLireStream) FSurLireStream(Sender, Stream, Genre, Code);
  return true;
}

bool TVmClientServeur::TraiterDemanderStream(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) {
  // The size is checked before Donnees[0] is read. An order of the wrong size is dropped without a
  // reply, and true is returned as on the other paths.
  if (Taille != TailleDemandeStream || !FCommunicationTcp) return true;
  const uint8_t Genre = Donnees[0];
  // Decided before the mode is looked at, so a relay refuses by itself and its upstream never
  // hears of the request. DemandeStreamAutorisee as defined above grants no kind of stream.
  if (!ClientAuthentifieLogue(Infos.IdentConnexion) || !DemandeStreamAutorisee(Infos, Genre)) {
    FCommunicationTcp->EnvoyerStreamRefuse(Infos, Genre);
    return true;
  }
  if (FMode == ModeClientServeurServir) {
    PreparerEnvoiStream(Infos, Genre);
  } else if (auto* Amont = TcpAmontActive()) {
    Amont->DemanderStream(DestinationAmont(Infos.IdentConnexion), Genre);
  }
  return true;
}

void TVmClientServeur::PreparerEnvoiStream(const TypeInfosEchange& Infos, uint8_t Genre) {
  const uint32_t N = Infos.IdentConnexion;
  TEtatsStream& Etats = FCommunicationTcp->EtatsStream();
  Etats.CreerEnvoi(N);
  // Etat is a local copy: the size and position have to go back through EcrireEnvoi, whereas
  // Stream points to the stored stream itself, which stays in place until LibererEnvoi.
  TEtatStreamEnvoi Etat;
  if (!Etats.LireEnvoi(N, Etat) || !Etat.Stream) return;
  TMemoryStream* Stream = Etat.Stream;
  Stream->SetPosition(0);
  bool Pret = true;
  {
    TPtr<TCompressionStream> Compression{Create<TCompressionStream>(*Stream)};
    if (FSurPreparerStream) Pret = FSurPreparerStream(this, Compression.get(), Genre, Etat.Code);
    // Must come before GetSize is read below: the size announced has to cover the whole of the
    // compressed data, since the receiver stops asking once it has that many bytes.
    Compression->Terminer();
  }
  Etats.EcrireEnvoi(N, static_cast<int32_t>(Stream->GetSize()), 0);
  // When the handler answers false, nothing is announced and the connection is not counted as
  // served. With no handler Pret stays true, and a stream without content is announced.
  if (Pret) {
    FCommunicationTcp->EnvoyerStreamPret(Infos, Genre, static_cast<uint32_t>(Stream->GetSize()));
    // Balanced by the Rendre of TraiterStreamBienRecu or, when no acknowledgement comes, by that
    // of DeconnexionServeur.
    FStreamsServis.Servi(N);
  }
  Stream->SetPosition(0);
}

bool TVmClientServeur::TraiterStreamPret(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != TailleStreamPret || !FCommunicationTcp) return true;
  const uint8_t Genre = Donnees[0];
  // The size is the 32-bit value at offset 4; bytes 1 to 3, between it and Genre, are not read.
  const uint32_t Annonce = LireU32A({Donnees, Taille}, 4);
  if (auto* Amont = TcpAmontActive()) {
    Amont->EnvoyerStreamPret(DestinationAmont(Infos.IdentConnexion), Genre, Annonce);
    return true;
  }
  if (FMode != ModeClientServeurServir) return true;
  // Nothing is made for a peer that has not proved who it is, nor for a size past the limit.
  if (Annonce > TailleMaxStream || !ClientAuthentifieLogue(Infos.IdentConnexion)) return true;
  const uint32_t N = Infos.IdentConnexion;
  TEtatsStream& Etats = FCommunicationTcp->EtatsStream();
  Etats.CreerReception(N);
  TEtatStreamReception Etat;
  if (!Etats.LireReception(N, Etat) || !Etat.Stream) return true;
  // The casts to int32_t rely on TailleMaxStream, tested above, staying within that type's range.
  if (FSurProgressionStream) FSurProgressionStream(this, Genre, 0, static_cast<int32_t>(Annonce));
  // Sized at once to the announced total and rewound, so that the pieces then fill it from the
  // start.
  Etat.Stream->SetSize(Annonce);
  Etat.Stream->SetPosition(0);
  Etats.EcrireReception(N, static_cast<int32_t>(Annonce), 0);
  // This first request sets the exchange going: each piece received leads to the next request. It
  // is sent for an announced size of 0 too, since it is the arrival of a piece, even an empty one,
  // that lets TraiterEnvoyerStream finish.
  FCommunicationTcp->DemanderStreamSuivant(Infos, Genre, 0);
  return true;
}

bool TVmClientServeur::TraiterStreamRefuse(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) {
  // FCommunicationTcp is not tested as in the other stream orders, because nothing here uses it.
  if (Taille != TailleStreamRefuse) return true;
  const uint8_t Genre = Donnees[0];
  if (auto* Amont = TcpAmontActive()) {
    Amont->EnvoyerStreamRefuse(DestinationAmont(Infos.IdentConnexion), Genre);
    return true;
  }
  // The handler gets a null stream and an empty user code, as a refusal opens no reception to take
  // them from.
  if (FMode == ModeClientServeurServir && FSurStreamRefuse)
    FSurStreamRefuse(this, nullptr, Genre, TypeCodeUtilisateur());
  return true;
}

bool TVmClientServeur::TraiterDemanderStreamSuivant(const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                                    uint32_t Taille) {
  if (Taille != TailleDemandeStreamSuivant || !FCommunicationTcp) return true;
  const uint8_t Genre = Donnees[0];
  const uint32_t Position = LireU32A({Donnees, Taille}, 4);
  const uint32_t TaillePiece = LireU32A({Donnees, Taille}, 8);
  if (auto* Amont = TcpAmontActive()) {
    // The upstream request carries the position alone; the piece size read above goes no further.
    Amont->DemanderStreamSuivant(DestinationAmont(Infos.IdentConnexion), Genre, Position);
    return true;
  }
  if (FMode != ModeClientServeurServir) return true;
  const uint32_t N = Infos.IdentConnexion;
  TEtatStreamEnvoi Etat;
  // A request from a connection with no stream prepared for sending ends here without a reply.
  if (!FCommunicationTcp->EtatsStream().LireEnvoi(N, Etat) || !Etat.Stream) return true;
  FCommunicationTcp->EnvoyerStream(Infos, Genre, *Etat.Stream, Position, TaillePiece);
  // EcrireEnvoi stores both values, so the unchanged size is written back along with the new
  // position.
  FCommunicationTcp->EtatsStream().EcrireEnvoi(N, Etat.Taille, static_cast<int32_t>(Position + TaillePiece));
  return true;
}

bool TVmClientServeur::TraiterEnvoyerStream(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != TailleEnvoiStream || !FCommunicationTcp) return true;
  const uint8_t Genre = Donnees[0];
  if (auto* Amont = TcpAmontActive()) {
    // The fixed-size span requires exactly TailleEnvoiStream bytes, which the size test at the top
    // ensures. The block is relayed whole, with its count and filler.
    Amont->RelayerStream(DestinationAmont(Infos.IdentConnexion),
                         std::span<const uint8_t, TailleEnvoiStream>(Donnees, TailleEnvoiStream));
    return true;
  }
  if (FMode != ModeClientServeurServir) return true;
  const uint32_t N = Infos.IdentConnexion;
  TEtatsStream& Etats = FCommunicationTcp->EtatsStream();
  TEtatStreamReception Etat;
  // Without an announcement there is no stream to fill: the piece is not asked for.
  if (!Etats.LireReception(N, Etat) || !Etat.Stream) return true;
  TMemoryStream* Stream = Etat.Stream;
  const int32_t Total = Etat.Taille;
  int32_t Recu = Etat.Recu;
  // The data area holds 4100 bytes, whatever the count says.
  const auto Compte = static_cast<int32_t>(std::min<uint32_t>(LireU32A({Donnees, Taille}, 4), TailleZoneStream));
  if (Compte != 0) {
    // A piece carries no position: it is written where the previous one ended. That holds because
    // the next piece is requested only after this one has been written and Recu stored.
    Stream->WriteBuffer(Donnees + 8, Compte);
    Recu += Compte;
    Etats.EcrireReception(N, Total, Recu);
    if (FSurProgressionStream) FSurProgressionStream(this, Genre, Recu, Total);
  }
  // With a total of 10000, full pieces bring Recu to 4100, then 8200, each followed by a request
  // at that position; a last piece of 1800 reaches 10000 and falls through. An empty piece before
  // the end asks for the same position again.
  if (static_cast<uint32_t>(Recu) < static_cast<uint32_t>(Total)) {
    FCommunicationTcp->DemanderStreamSuivant(Infos, Genre, static_cast<uint32_t>(Recu));
    return true;
  }
  // Sent before the data is read, so it vouches for the arrival of the bytes and not for their
  // content: the sender lets go of its stream even if the reading below fails.
  FCommunicationTcp->EnvoyerStreamBienRecu(Infos, Genre);
  // The stream is released however the reading ends.
  const TALaSortie Liberation([&Etats, N] { Etats.LibererReception(N); });
  // Writing the pieces left the position at the end, where the decompressor would find nothing.
  Stream->SetPosition(0);
  // The limit tested on the announcement covered the compressed bytes only, so the decompressor is
  // given it as well. Being declared after Liberation, it is destroyed first, while the stream it
  // reads still exists.
  TPtr<TDecompressionStream> Decompression{Create<TDecompressionStream>(*Stream, TailleMaxStream)};
  LireStream(this, Decompression.get(), Genre, Etat.Code);
  // Reported only after LireStream, once the owner's handler has had its chance to read the user's
  // information.
  if (Genre == StreamInfosUtilisateur) FCommunicationTcp->StreamInfosUtilisateurLu(N);
  return true;
}

bool TVmClientServeur::TraiterStreamBienRecu(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != TailleStreamBienRecu || !FCommunicationTcp) return true;
  if (auto* Amont = TcpAmontActive()) {
    Amont->EnvoyerStreamBienRecu(DestinationAmont(Infos.IdentConnexion), Donnees[0]);
    return true;
  }
  if (FMode != ModeClientServeurServir) return true;
  FCommunicationTcp->EtatsStream().LibererEnvoi(Infos.IdentConnexion);
  // Freeing the stream does not release the verification service, so both calls are needed. A
  // repeated acknowledgement finds the connection gone from the set and leaves the count alone.
  FStreamsServis.Rendre(Infos.IdentConnexion);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Server messages

bool TVmClientServeur::TraiterEnvoyerMessage(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != TypeMessageStr::Taille) return true;
  // Boxes are shown only for a peer that proved who it is.
  if (!ClientAuthentifieLogue(Infos.IdentConnexion)) return true;
  // The size test above is what allows the fixed-size span that Decoder requires.
  const auto Message = TypeMessageStr::Decoder(std::span<const uint8_t, TypeMessageStr::Taille>(Donnees, Taille));
  // A handler that answers true has dealt with the message; with no handler, or on false, the box
  // is shown.
  if (!FSurReceptionMessage || !FSurReceptionMessage(Message))
    AfficherMessage(true, Message.Texte.Chaine(), TexteMessageDuServeur(), GM_Information, BM_OK, nullptr, 0, 0, 0,
                    true);
  return true;
}

void TVmClientServeur::EnvoyerMessageVers(const TypeInfosEchange& Infos, const TypeMessageStr& Message) {
  // With no TCP communication attached the message is dropped, and the caller is not told.
  if (!FCommunicationTcp) return;
  const auto Octets = Message.Encoder();
  FCommunicationTcp->EnvoyerMessageTcp(Infos, Octets);
}

}  // namespace kz
