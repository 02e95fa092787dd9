/*
 * Runs the UDP side of the communication: it opens a broadcast-capable socket, reads datagrams
 * from the event loop, limits their rate, and sends enciphered frames to one peer, to all peers or
 * to the broadcast address. The server class keeps a table of the peers it hears from, and beside
 * it a map from peer number to input queue, expiry timer and detection flags; the two must change
 * together. A datagram passes the black list and the limiter, then InfosDistant finds or creates
 * its peer, and TraiterTrames hands the orders to the Traiter... methods. Lookups leave their
 * record current in the table's buffer, and later writes or deletions act on that record. Handlers
 * called on the way may remove peers or stop the communication, so state is searched again after
 * them.
 */
#include "network/transport/VclCommUdp.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VMIPAddress.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TClassLimitationDemandeDePresence)
KZ_IMPLEMENTER_CLASSE(TCommunicationUdp)
KZ_IMPLEMENTER_CLASSE(TCommunicationUdpServeur)

namespace {

// Saturation record (12 bytes):
//   0  DateHeure  TDateTime (double, little-endian)
//   8  Sequence   Cardinal: arrival number
// Index 1: Sequence descending, so the table reads newest first and its last record is the oldest.
constexpr int32_t TailleSaturation = 12;
constexpr std::size_t PosDateHeure = 0, PosSequence = 8;

// The table pointer is also the address of its record buffer: a record is read or written here,
// then a Xi call moves it to or from the table.
std::span<uint8_t> Saturation(uint8_t* Table) { return {Table, TailleSaturation}; }

// Rounds down, also below zero, so that each second spans exactly 1000 ms. 1999 gives 1, -1 gives
// -(1000 / 1000) = -1 and -1000 gives -(1999 / 1000) = -1; plain division would put everything
// from -999 to 999 in second 0.
int64_t SecondeEntiere(int64_t Millisecondes) {
  return Millisecondes >= 0 ? Millisecondes / 1000 : -((-Millisecondes + 999) / 1000);
}

}  // namespace

TClassLimitationDemandeDePresence::TClassLimitationDemandeDePresence() {
  XiCreer(FSaturations, 0, TailleSaturation, 1);
  XiDefinirIndex(FSaturations, 1, 1, false);
  // The column is given as an address inside the record buffer, so the definition holds for this
  // table only and must be made again for any other.
  XiDefinirColonne(FSaturations, 1, 1, FSaturations + PosSequence, 4, ComparerCardinalDecroissant);
}

TClassLimitationDemandeDePresence::~TClassLimitationDemandeDePresence() { XiLiberer(FSaturations); }

// The cap for the whole network. The datagram that opens a second sets the count to 0, so with a
// maximum of 10 the twelfth datagram of that second brings the count to 11 and sets the block.
// That twelfth one is still admitted; the refusals begin with the next.
bool TClassLimitationDemandeDePresence::Admettre() {
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  if (FBloque) {
    // Whole elapsed seconds are compared with <=, so a block of 10 seconds still refuses at 10999
    // ms and is lifted by the first datagram from 11000 ms on. No timer is involved: without
    // traffic the flag simply stays set.
    const int64_t SecondesEcoulees = (Maintenant - FDebutBlocage) / 1000;
    if (SecondesEcoulees <= FTempsDeBlocage) return false;
    // The datagram that lifts the block opens a fresh window.
    FBloque = false;
    FNombre = 0;
    FSecondeCourante = SecondeEntiere(Maintenant);
    return true;
  }
  const int64_t Seconde = SecondeEntiere(Maintenant);
  if (Seconde == FSecondeCourante) {
    ++FNombre;
    if (FNombre > FMaximumParSeconde) {
      FBloque = true;
      FDebutBlocage = Maintenant;
      // Reached once per block, since the datagrams refused afterwards return at the top: a
      // saturation record stands for a block, not for a refused datagram.
      AjouterSaturation();
    }
  } else {
    FNombre = 0;
    FSecondeCourante = Seconde;
  }
  return true;
}

// One address gets a tenth of the network's maximum, but not less than MinimumParAdresse: a
// maximum of 500 gives 50, if the minimum is no higher. The floor matters below 10, where the
// division gives 0 and the first datagram of an address would block it.
int32_t TClassLimitationDemandeDePresence::MaximumParAdresse() const {
  return std::max(FMaximumParSeconde / 10, MinimumParAdresse);
}

// Only reads: a block whose time has run out is reported as lifted even while its entry is still
// in the map. The test is the one Admettre makes for the address, so both agree on the moment a
// block ends.
bool TClassLimitationDemandeDePresence::AdresseBloquee(uint32_t Adresse) const {
  const auto It = FAdresses.find(Adresse);
  return It != FAdresses.end() && It->second.Bloque &&
         (HorlogeCourante().MillisecondesMonotones() - It->second.DebutBlocage) / 1000 <= FTempsDeBlocage;
}

// Keeps the map small by sweeping it at most once per second, whatever the traffic. A blocked
// address stays until its block has run out, otherwise forgetting it would lift the block early;
// the others go as soon as their counting second is past.
void TClassLimitationDemandeDePresence::OublierAdresses(int64_t Maintenant) {
  const int64_t Seconde = SecondeEntiere(Maintenant);
  if (Seconde == FDernierOubli) return;
  FDernierOubli = Seconde;
  std::erase_if(FAdresses, [&](const auto& E) {
    const TCompteAdresse& C = E.second;
    return C.Bloque ? (Maintenant - C.DebutBlocage) / 1000 > FTempsDeBlocage : C.Seconde < Seconde;
  });
}

// The cap for one address, applied before the network's. What is refused here never reaches the
// network's count, so one noisy address does not use up the share of the others. Unlike the
// network's cap, the datagram that goes over is itself refused: with a cap of 50, the 51st of the
// same second.
bool TClassLimitationDemandeDePresence::Admettre(uint32_t Adresse) {
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  // The sweep comes before the lookup because it erases entries: made later, it could destroy the
  // one that It and C refer to.
  OublierAdresses(Maintenant);
  auto It = FAdresses.find(Adresse);
  if (It == FAdresses.end()) {
    // Too many to follow (forged addresses): the network's cap alone decides.
    if (FAdresses.size() >= MaximumAdressesSuivies) return Admettre();
    It = FAdresses.emplace(Adresse, TCompteAdresse{}).first;
  }
  TCompteAdresse& C = It->second;
  if (C.Bloque) {
    if ((Maintenant - C.DebutBlocage) / 1000 <= FTempsDeBlocage) return false;
    // The block has run out: the count starts afresh, and this datagram goes on to be counted like
    // any other.
    C = TCompteAdresse{};
  }
  const int64_t Seconde = SecondeEntiere(Maintenant);
  if (Seconde != C.Seconde) {
    C.Seconde = Seconde;
    C.Nombre = 0;
  }
  // Counts before comparing, so a datagram exactly at the cap still passes on to the network's
  // cap.
  if (++C.Nombre > MaximumParAdresse()) {
    C.Bloque = true;
    C.DebutBlocage = Maintenant;
    return false;
  }
  return Admettre();
}

void TClassLimitationDemandeDePresence::AjouterSaturation() {
  std::memset(FSaturations, 0, TailleSaturation);
  // Wall-clock time, because the date is shown to people; the blocks themselves are measured on
  // the monotonic clock, which a change of the system's time does not disturb.
  EcrireDoubleA(Saturation(FSaturations), PosDateHeure, HorlogeCourante().Maintenant());
  // The order of the records rests on this number and not on the date, which can repeat or go
  // backwards when the clock is set.
  EcrireU32A(Saturation(FSaturations), PosSequence, ++FSequence);
  // The new record goes in first, then the table is cut back to MaximumSaturations. As index 1 is
  // descending, XiDernier makes the oldest record current and XiSupprimer removes that one.
  XiAjouter(FSaturations);
  while (XiNombre(FSaturations) > MaximumSaturations && XiDernier(FSaturations, 1)) XiSupprimer(FSaturations);
}

uint32_t TClassLimitationDemandeDePresence::NombreSaturations() const { return XiNombre(FSaturations); }

// Lists the dates newest first, each followed by a semicolon, the last one included; an empty
// table gives an empty string. The walk reuses the record buffer, so it overwrites whatever was
// there.
std::string TClassLimitationDemandeDePresence::TexteSaturations() const {
  std::string Texte;
  for (bool Ok = XiPremier(FSaturations, 1); Ok; Ok = XiSuivant(FSaturations, 1))
    Texte += DateTimeToStr(LireDoubleA(Saturation(FSaturations), PosDateHeure)) + ";";
  return Texte;
}

std::string TClassLimitationDemandeDePresence::TableSaturationsHtml() const {
  // Without a saturation there is no output at all, so the page that receives the text shows no
  // empty table.
  if (XiNombre(FSaturations) == 0) return {};
  std::string Html =
      "<BR><TABLE cellspacing=\"0\" cellpadding=\"0\" width=300px>"
      "<TR><TD COLSPAN=2 class=titreborddroit>Saturation du serveur sur le réseau local</TD></TR>";
  for (bool Ok = XiPremier(FSaturations, 1); Ok; Ok = XiSuivant(FSaturations, 1)) {
    const TDateTime DateHeure = LireDoubleA(Saturation(FSaturations), PosDateHeure);
    Html += "<TR><TD class=contenubordgauche >" + DateToStr(DateHeure) + "</TD><TD class=contenuborddroit>" +
            TimeToStr(DateHeure) + "</TD></TR>";
  }
  Html += "</TABLE><BR>";
  return Html;
}

// ---------------------------------------------------------------------------------------------------
// Peer records

namespace {

// Peer record (484 bytes): the fields of TypeConnexionClient that a peer fills, the others being
// those of a blank record:
//   0   Adresse              sockaddr_in, 16 bytes: family (LE), port (network order), address, zeros
//   16  Genre                byte, TypeGenreProcess
//   17  NomPoste             string[40]
//   58  Version              TypeVersion, 272 bytes
//   330 Numero               Cardinal
//   334 NumeroPorteur        Cardinal
//   338 Direct               byte
//   339 EtatLogin            byte
//   340 HeureConnexion       TDateTime
//   348 ParametresEnvoi      68 bytes
//   416 ParametresReception  68 bytes
// Index 1: Adresse (bytes), unique. Index 2: Numero, unique. Index 3: Direct descending,
// NumeroPorteur, Numero.
constexpr int32_t TailleClientPresent = 484;
// Each offset is the end of the field before it: the name takes a length byte and 40 characters,
// so 17 + 41 = 58, then 58 + 272 = 330 and 348 + 68 = 416, and the last field ends at 416 + 68 =
// 484, the record's size. A change to one field's size moves all that follow.
constexpr std::size_t PosAdresse = 0, PosGenre = 16, PosNomPoste = 17, PosVersion = 58, PosNumero = 330,
                      PosPorteur = 334, PosDirect = 338, PosEtatLogin = 339, PosHeure = 340, PosEnvoi = 348,
                      PosReception = 416;
constexpr std::size_t TailleAdresse = 16;

// The address as the record keeps it (the record table's key): always of the IPv4 family, whatever
// the caller's sin_family and sin_zero hold.
std::array<uint8_t, TailleAdresse> CleAdresse(sockaddr_in A) {
  // The key is compared byte by byte, so a family left unset by the caller would make the same
  // address and port look like a different peer.
  A.sin_family = AF_INET;
  return EncoderAdresseSocket(A);
}

// A round trip through the record's form, so that a new peer's address in memory is the same as
// the one later read back from the table.
sockaddr_in NormaliserAdresse(const sockaddr_in& A) { return DecoderAdresseSocket(CleAdresse(A)); }

std::span<uint8_t> ClientPresent(uint8_t* Table) { return {Table, TailleClientPresent}; }

void EncoderClient(std::span<uint8_t> P, const TypeConnexionClient& C) {
  // The buffer may still hold the record of an earlier lookup; clearing it first keeps any byte
  // that no field writes from carrying that over.
  std::fill(P.begin(), P.end(), 0);
  EcrireOctetsA(P, PosAdresse, CleAdresse(C.AdresseDistante));
  EcrireU8A(P, PosGenre, C.GenreProcess);
  EcrireOctetsA(P, PosNomPoste, C.NomPoste.Encoder());
  EcrireOctetsA(P, PosVersion, C.Version.Encoder());
  EcrireU32A(P, PosNumero, C.IdentConnexion);
  EcrireU32A(P, PosPorteur, C.NumeroPorteur);
  EcrireU8A(P, PosDirect, C.Direct);
  EcrireU8A(P, PosEtatLogin, C.EtatLogin);
  EcrireDoubleA(P, PosHeure, C.HeureConnexion);
  EcrireOctetsA(P, PosEnvoi, C.ParametresEnvoi.Encoder());
  EcrireOctetsA(P, PosReception, C.ParametresReception.Encoder());
}

// The inverse of EncoderClient, to be changed along with it. Fields of TypeConnexionClient that
// the record does not keep come back with their default values.
TypeConnexionClient DecoderClient(std::span<const uint8_t> P) {
  TypeConnexionClient C;
  C.AdresseDistante = DecoderAdresseSocket(P.subspan(PosAdresse));
  C.GenreProcess = static_cast<TypeGenreProcess>(LireU8A(P, PosGenre));
  C.NomPoste = ShortString<40>::Decoder(P.subspan(PosNomPoste));
  C.Version = TypeVersion::Decoder(P.subspan(PosVersion, TypeVersion::TailleEncodee));
  C.IdentConnexion = LireU32A(P, PosNumero);
  C.NumeroPorteur = LireU32A(P, PosPorteur);
  C.Direct = LireU8A(P, PosDirect);
  C.EtatLogin = LireU8A(P, PosEtatLogin);
  C.HeureConnexion = LireDoubleA(P, PosHeure);
  C.ParametresEnvoi = TypeParametresCryptage::Decoder(P.subspan(PosEnvoi, TypeParametresCryptage::TailleEncodee));
  C.ParametresReception =
      TypeParametresCryptage::Decoder(P.subspan(PosReception, TypeParametresCryptage::TailleEncodee));
  return C;
}

// An errno value in the numbering kept as the last error.
int32_t CodeErreurSysteme(int Erreur) {
  if (Erreur == EADDRINUSE) return ErreurUdpAdresseUtilisee;
  // Both names are tested because systems may give them different values, though on many they are
  // the same.
  if (Erreur == EAGAIN || Erreur == EWOULDBLOCK) return ErreurUdpBloquerait;
  // An errno of 0 tells no cause: it becomes the general code, so that a failure is not recorded
  // as 0, the value ActiverCommunication sets for no error.
  return Erreur != 0 ? Erreur : ErreurUdpGenerale;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCommunicationUdp

TCommunicationUdp::TCommunicationUdp(TObject* Proprietaire) : TCommunicationIp(Proprietaire) {
  SetGenreTransport(GenreTransportUdp);
}

TCommunicationUdp::~TCommunicationUdp() { FermerSocket(); }

// Can be called at any time and more than once: after a failed activation, on deactivation and
// from the destructor. The watch is stopped before the descriptor is closed, since the system may
// give the same number to another file, which the loop would then watch for us.
void TCommunicationUdp::FermerSocket() {
  if (FBoucle && FSurveillance) FBoucle->Arreter(FSurveillance);
  FSurveillance = 0;
  FBoucle = nullptr;
  FSocket.Fermer();
  // Port 0 marks a closed socket. AutreControleurDetecte refuses that value, so a closed side
  // cannot match a source port.
  FPortEffectif = 0;
}

// Every failure leaves Resultat false and ends in the same FermerSocket, which undoes whatever had
// been opened. The cause stays in FDerniereErreur.
bool TCommunicationUdp::ActiverCommunication() {
  TracerReseau(1, "TCommunicationUdp(%x).ActiverCommunication (port local = \"%s\", adresse locale = \"%s\") --->",
               {IdentiteTrace(), PortLocal(), AdresseLiaison()});
  IndenterTraceReseau();
  FDerniereErreur = 0;
  bool Resultat = false;
  uint16_t Port = 0;
  const auto Liaison = AdresseDepuisTexte(std::string_view(AdresseLiaison()));
  if (!ResoudrePort(PortLocal(), "udp", Port)) {
    ErreurSocket(ErreurUdpNomInconnu);
  } else if (!Liaison || !BoucleCourante()) {
    // Two causes share this branch: an address text that cannot be read gives EINVAL, while a
    // thread without an event loop gives the general code.
    ErreurSocket(Liaison ? ErreurUdpGenerale : EINVAL);
  } else {
    sockaddr_in Adresse{};
    Adresse.sin_family = AF_INET;
    Adresse.sin_port = htons(Port);
    // Copied as it is, without htonl: the value is already in network order, unlike the port
    // above.
    Adresse.sin_addr.s_addr = Liaison->Adresse();
    try {
      // Broadcast is allowed on the socket before it is bound.
      FSocket = OuvrirUdp(Adresse, true);
    } catch (const ESocketErreur&) {
      // Sockets.cpp raises right after the failing call: errno still names the cause.
      ErreurSocket(CodeErreurSysteme(errno));
    }
    if (FSocket.Valide()) {
      // Read back from the socket rather than taken from Port, so that it holds the port really
      // bound, even one chosen by the system. EstNotrePropreDatagramme and the detection compare
      // source ports with it.
      FPortEffectif = ::kz::PortLocal(FSocket.Fd());
      FBoucle = BoucleCourante();
      // The callback holds this object's address, which is why the watch must be stopped before
      // the object goes; the destructor does so through FermerSocket.
      FSurveillance =
          FBoucle->SurveillerDescripteur(FSocket.Fd(), TypeSurveillance::Lecture, [this] { LireDatagramme(); });
      Resultat = TCommunicationIp::ActiverCommunication();
    }
  }
  if (!Resultat) FermerSocket();
  DesindenterTraceReseau();
  TracerReseau(1, "TCommunicationUdp(%x).ActiverCommunication () <---", {IdentiteTrace()});
  return Resultat;
}

bool TCommunicationUdp::DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) {
  TracerReseau(1, "TCommunicationUdp(%x).DesactiverCommunication () --->", {IdentiteTrace()});
  // The disconnection order goes out while the socket is still open.
  const bool Resultat = TCommunicationIp::DesactiverCommunication(Mode);
  FermerSocket();
  // The peers' records and the detection window belong to one activation: kept, they would weigh
  // on the peers and answers of the next.
  JournalPairs().Vider();
  FDetectionEnCours = false;
  TracerReseau(1, "TCommunicationUdp(%x).DesactiverCommunication () <---", {IdentiteTrace()});
  return Resultat;
}

// The request holds the kind byte at 0 and the encoded application name from 1, the layout that
// TraiterDemanderPresence reads. The detection window is opened before the broadcast goes out, so
// that even an immediate answer falls inside it.
void TCommunicationUdp::DemanderPresence() {
  std::array<uint8_t, TailleDemandePresence> Donnees{};
  Donnees[0] = GenreProcess();
  EcrireOctetsA(Donnees, 1, NomApplication().Encoder());
  FDetectionEnCours = true;
  FDebutDetection = HorlogeCourante().MillisecondesMonotones();
  EnvoyerOrdreAvecDonnees(DestinataireDiffusion(), CM_DEMANDER_PRESENCE, Donnees);
}

bool TCommunicationUdp::DetectionOuverte() const {
  // Measured on the monotonic clock, the limit included. The flag alone is not enough, since
  // nothing resets it when the delay runs out.
  return FDetectionEnCours && HorlogeCourante().MillisecondesMonotones() - FDebutDetection <= DelaiReponseDetection;
}

bool TCommunicationUdp::EstAdresseDeCetteMachine(const sockaddr_in& Adresse) const {
  if ((ntohl(Adresse.sin_addr.s_addr) >> 24) == 127) return true;
  for (const sockaddr_in& Locale : AdressesLocales())
    if (Locale.sin_addr.s_addr == Adresse.sin_addr.s_addr) return true;
  return false;
}

// All the clues must agree. The presence signal and the host record come in separate orders, so
// this is false until the second one arrives. The test for port 0 keeps a closed socket from
// matching a source port of 0.
bool AutreControleurDetecte(const TIndicesAutreControleur& Indices) {
  return !Indices.AdresseDeCetteMachine && Indices.PortControleur != 0 &&
         Indices.PortSource == Indices.PortControleur && Indices.DansLaFenetre && Indices.PresenceSignalee &&
         Indices.HostControleur;
}

// Kind 5 is the broadcast, and kinds 0 and 2 go to the peers that AdressesDestinataires names; any
// other kind is dropped without a word. The frame is enciphered once, with this side's own sending
// parameters, and the same bytes go to every destination.
void TCommunicationUdp::EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> Trame) {
  if (!FSocket.Valide()) return;
  // CrypterTrame may return a view into this buffer, or the frame itself when nothing changes, so
  // the buffer must live until the last send.
  std::vector<uint8_t> Stockage;
  const auto AEnvoyer = CrypterTrame(Crypteur(), Trame, FParametresEnvoi, Stockage);
  switch (Infos.Genre) {
    case 5: {
      uint16_t Port = 0;
      if (!ResoudrePort(PortServeur(), "udp", Port)) {
        ErreurSocket(ErreurUdpNomInconnu);
        return;
      }
      sockaddr_in Diffusion{};
      Diffusion.sin_family = AF_INET;
      Diffusion.sin_port = htons(Port);
      Diffusion.sin_addr.s_addr = AdresseDiffusion().Adresse();
      // This branch does not mark the failure as a peer's: unless a datagram is being processed at
      // the time, an error such as a missing route is shown to the administrator.
      Envoyer(AEnvoyer, Diffusion);
      return;
    }
    case 0:
    case 2: {
      // The addresses are the peers' (a forged source among them): what their sends meet is theirs.
      const bool Avant = std::exchange(FPairEnCause, true);
      // Puts back the earlier value instead of false: an answer sent while a datagram is processed
      // runs inside TraiterDatagramme, which has set the flag too and still needs it.
      const TALaSortie Fin([this, Avant] { FPairEnCause = Avant; });
      // The list is taken first: sending never runs while the peer table is being walked.
      for (const sockaddr_in& Destination : AdressesDestinataires(Infos)) {
        // Tested for each destination, since the socket may have been closed while an earlier one
        // was served.
        if (!FSocket.Valide()) return;
        const TServicePair Service(&JournalPairs(), Destination, 0);
        Envoyer(AEnvoyer, Destination);
      }
      return;
    }
    default:
      return;
  }
}

// No retry and no queue: a datagram the system cannot take at once is lost, and only the last
// error keeps a trace of it. errno is read right after the failed call, before anything else can
// change it.
void TCommunicationUdp::Envoyer(std::span<const uint8_t> Trame, const sockaddr_in& Destination) {
  const long Resultat = EnvoyerUdp(FSocket.Fd(), Trame.data(), Trame.size(), Destination);
  if (Resultat == kBloquerait)
    ErreurSocket(ErreurUdpBloquerait);
  else if (Resultat < 0)
    ErreurSocket(CodeErreurSysteme(errno));
}

std::vector<sockaddr_in> TCommunicationUdp::AdressesDestinataires(const TypeInfosEchange& Infos) {
  (void)Infos;
  // The base class keeps no peers, so frames of kinds 0 and 2 go nowhere from it; the server class
  // answers from its table.
  return {};
}

bool TCommunicationUdp::EstNotrePropreDatagramme(const sockaddr_in& Source) const {
  // The port is compared first: the interface list is read only for datagrams from our own port.
  if (ntohs(Source.sin_port) != FPortEffectif) return false;
  for (const sockaddr_in& Locale : AdressesLocales())
    if (Locale.sin_addr.s_addr == Source.sin_addr.s_addr) return true;
  return false;
}

// Reads one datagram per call. A size of 0 is a valid empty datagram and is passed on, because the
// limiter must count it.
void TCommunicationUdp::LireDatagramme() {
  if (!FSocket.Valide()) return;
  std::vector<uint8_t> Datagramme(TailleMaxDatagramme);
  sockaddr_in Source{};
  const long Taille = RecevoirUdp(FSocket.Fd(), Datagramme.data(), Datagramme.size(), Source);
  if (Taille < 0) {
    const bool Avant = std::exchange(FPairEnCause, true);
    const TALaSortie Fin([this, Avant] { FPairEnCause = Avant; });
    // Other negative results, such as nothing left to read, are no error and end the call
    // silently.
    if (Taille == kErreurSocket) ErreurSocket(CodeErreurSysteme(errno));
    return;
  }
  TraiterDatagramme(Source, {Datagramme.data(), static_cast<std::size_t>(Taille)});
}

TJournalPairs* TCommunicationUdp::QuotaPair(uint32_t& Connexion) {
  // A peer's number is no connection: its address alone has a share.
  Connexion = 0;
  return &JournalPairs();
}

// The order of the checks matters: our own broadcasts leave before they are counted, and what the
// black list or the limiter refuses leaves before InfosDistant, which would otherwise create a
// peer for it and send it a request.
void TCommunicationUdp::TraiterDatagramme(const sockaddr_in& Source, std::span<const uint8_t> Datagramme) {
  // No socket sends from port 0: nothing can answer it, and nobody but a forger wrote it.
  if (Source.sin_port == 0) return;
  const bool Avant = std::exchange(FPairEnCause, true);
  const TALaSortie Fin([this, Avant] { FPairEnCause = Avant; });
  const TServicePair Service(&JournalPairs(), Source, 0);
  // Our own broadcast, looped back to us.
  if (EstNotrePropreDatagramme(Source)) return;
  // The limiter counts every datagram, the empty ones too.
  if (!DemandePresenceAutorisee(Source) || Datagramme.empty()) return;
  TBufferDynamique* File = nullptr;
  TypeParametresCryptage Parametres;
  // For the server this call may add the sender as a new peer and run handlers; false means that
  // the datagram is dropped.
  if (!InfosDistant(Source, SensReception, File, Parametres) || !File) return;
  // A handler may remove the peer, and its queue with it: the queue stays ours until the end.
  const TReferenceFile Garde = ReferenceSur(*File);
  File->Ajouter(Datagramme.data(), Datagramme.size());
  TraiterTrames(*this, File, Source, Parametres);
  // Frames never span datagrams, and no order of the UDP side needs more than one: a longer rest
  // can only be junk waiting to grow.
  if (File->TailleDisponible() > TailleMaxDatagramme) {
    File->Vider();
    SignalerEchecEchangeDonnees(Source);
  }
}

// Records the error, then decides who hears of it: a send that would block stays in
// FDerniereErreur alone, an error met while serving a peer also goes to the trace, and the rest
// reach the user or the log. Otherwise any sender could fill the log or raise message boxes.
void TCommunicationUdp::ErreurSocket(int32_t Code) {
  FDerniereErreur = Code;
  std::string Texte;
  switch (Code) {
    case ErreurUdpBloquerait:
      return;
    case ErreurUdpAdresseUtilisee:
      Texte =
          Format("Impossible d'activer le port udp '%s' car il est utilisé par une autre application.", {PortLocal()});
      break;
    case ErreurUdpNomInconnu:
      Texte = Format("Résolution du port udp '%s' impossible. Vérifier la configuration réseau.", {PortLocal()});
      break;
    default:
      // Any other code is the system's error number, when there is one: its reason is what tells the
      // administrator what to mend (no route to broadcast on, no such address to bind to...).
      Texte = Code > 0
                  ? Format("Une erreur réseau est survenue sur la communication UDP (%s).", {SysErrorMessage(Code)})
                  : std::string("Une erreur réseau est survenue sur la communication UDP");
      break;
  }
  TracerReseau(1, "TCommunicationUdp(%x).ErreurSocket (%d) : %s", {IdentiteTrace(), Code, Texte});
  // What a peer caused stays in the trace (see the header).
  if (FPairEnCause) return;
  // Without a user interface the box is a line of the log already.
  if (GestionnaireAfficherMessageInstalle()) Journaliser(NJ_Avertissement, Texte);
  AfficherMessage(true, Texte, std::string(), GM_Alerte, BM_OK);
}

bool TCommunicationUdp::InfosDistant(const sockaddr_in& Adresse, TypeSens Sens, TBufferDynamique*& File,
                                     TypeParametresCryptage& Parametres) {
  (void)Adresse, (void)Sens, (void)Parametres;
  // Without a peer table no sender is known: TraiterDatagramme stops at this answer, and no frame
  // is read.
  File = nullptr;
  return false;
}

bool TCommunicationUdp::TraiterSignalerPresence(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  (void)Adresse, (void)Infos, (void)Code, (void)Donnees, (void)Taille;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TCommunicationUdpServeur

TCommunicationUdpServeur::TCommunicationUdpServeur(TObject* Proprietaire)
    : TCommunicationUdp(Proprietaire), FLimitation(Create<TClassLimitationDemandeDePresence>()) {
  SetGenreProcess(GP_Serveur);
  // Made here so that lookups have a table even before the first activation, which replaces it
  // with a new one.
  CreerTableClients();
  EnregistrerOrdre(CM_DEMANDER_PRESENCE, "CM_DEMANDER_PRESENCE", TailleDemandePresence, TailleDemandePresence,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t C, const uint8_t* D, uint32_t T) {
                     return TraiterDemanderPresence(A, I, C, D, T);
                   });
  EnregistrerOrdre(CM_SIGNALER_PRESENCE, "CM_SIGNALER_PRESENCE", 0, 0,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t C, const uint8_t* D, uint32_t T) {
                     return TraiterSignalerPresence(A, I, C, D, T);
                   });
}

// No events: the handlers would be called with an object that is already being destroyed. The
// timers are stopped all the same, as their callbacks hold this object.
TCommunicationUdpServeur::~TCommunicationUdpServeur() { LibererTableClients(false); }

// The callback keeps the bare pointer, so the list must outlive this object or be detached first
// by a call with null, which clears the callback too.
void TCommunicationUdpServeur::SetBlackListe(TClassBlackListageClientServeur* BlackListe) {
  FBlackListe = BlackListe;
  if (BlackListe)
    SetSignalerEtapeBlackListe(
        [BlackListe](const std::string& Etape, const std::string& Adresse, const std::string&, bool Echec) {
          BlackListe->SignalerEtapeDatagramme(Etape, Adresse, Echec);
        });
  else
    SetSignalerEtapeBlackListe(nullptr);
}

bool TCommunicationUdpServeur::DemandePresenceAutorisee(const sockaddr_in& Source) {
  // The black list comes first, so that datagrams from a banned address use up neither their own
  // count nor the network's.
  if (FBlackListe && !FBlackListe->DatagrammeAdmis(TIPAddress(Source.sin_addr.s_addr))) return false;
  return FLimitation->Admettre(Source.sin_addr.s_addr);
}

// The columns point into this table's buffer, so they are defined again at each creation. Index 1
// covers the port as well as the address: two programs on one machine are two peers.
void TCommunicationUdpServeur::CreerTableClients() {
  XiCreer(FTable, MaximumClientsPresents, TailleClientPresent, 3);
  XiDefinirIndex(FTable, 1, 1, true);
  XiDefinirColonne(FTable, 1, 1, FTable + PosAdresse, TailleAdresse, ComparerOctets);
  XiDefinirIndex(FTable, 2, 1, true);
  XiDefinirColonne(FTable, 2, 1, FTable + PosNumero, 4, ComparerCardinal);
  XiDefinirIndex(FTable, 3, 3, false);
  XiDefinirColonne(FTable, 3, 1, FTable + PosDirect, 1, ComparerByteDecroissant);
  XiDefinirColonne(FTable, 3, 2, FTable + PosPorteur, 4, ComparerCardinal);
  XiDefinirColonne(FTable, 3, 3, FTable + PosNumero, 4, ComparerCardinal);
}

void TCommunicationUdpServeur::LibererTableClients(bool AvecEvenements) {
  if (AvecEvenements) {
    std::vector<uint32_t> Numeros;
    // The numbers are copied first because SupprimerClient erases from FEtats, and its handlers
    // may erase more; walking the map itself would leave a dead iterator. A number that has gone
    // meanwhile is ignored there.
    for (const auto& [Numero, Etat] : FEtats) Numeros.push_back(Numero);
    for (uint32_t Numero : Numeros) SupprimerClient(Numero);
  }
  // Whatever is left (no events wanted, or an event brought a peer back): freed silently.
  for (auto& [Numero, Etat] : FEtats) {
    if (Etat.Minuterie && FBoucleMinuteries) FBoucleMinuteries->Arreter(Etat.Minuterie);
  }
  FEtats.clear();
  XiLiberer(FTable);
  // The lookups and the recipient list test this pointer, and so find nothing instead of reading a
  // freed table.
  FTable = nullptr;
}

bool TCommunicationUdpServeur::ActiverCommunication() {
  TracerReseau(1,
               "TCommunicationUdpServeur(%x).ActiverCommunication (port serveur = \"%s\", adresse serveur = \"%s\") "
               "--->",
               {IdentiteTrace(), PortLocal(), AdresseLiaison()});
  // Peers of an earlier activation are forgotten without events, so each activation starts from an
  // empty table.
  LibererTableClients(false);
  CreerTableClients();
  // Set before the socket opens, so that the first peer heard already gets its expiry timer.
  FBoucleMinuteries = BoucleCourante();
  const bool Resultat = TCommunicationUdp::ActiverCommunication();
  if (Resultat && FSurDetectionServeurPresent) {
    // The broadcast goes to the server port, and another controller is looked for on the port this
    // one listens on. Without a handler for the result, nothing is asked.
    SetPortServeur(PortLocal());
    DemanderPresence();
  }
  TracerReseau(1, "TCommunicationUdpServeur(%x).ActiverCommunication () <---", {IdentiteTrace()});
  return Resultat;
}

bool TCommunicationUdpServeur::DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) {
  TracerReseau(1, "TCommunicationUdpServeur(%x).DesactiverCommunication () --->", {IdentiteTrace()});
  // The base goes first: its disconnection order takes its recipients from the peer table, which
  // must still be full. Only then are the peers removed, with their events.
  const bool Resultat = TCommunicationUdp::DesactiverCommunication(Mode);
  LibererTableClients(true);
  TracerReseau(1, "TCommunicationUdpServeur(%x).DesactiverCommunication () <---", {IdentiteTrace()});
  return Resultat;
}

// Writes the key into the record buffer, then searches: what the buffer held is lost, so changes
// must be stored before any lookup. When the peer is found its record is left current, which
// TraiterEnvoyerHost relies on to write it back.
bool TCommunicationUdpServeur::ChercherParAdresse(const sockaddr_in& Adresse, TypeConnexionClient& Client) {
  if (!FTable) return false;
  EcrireOctetsA(ClientPresent(FTable), PosAdresse, CleAdresse(Adresse));
  XiChercher(FTable, 1);
  if (XiStatut != 1) return false;
  Client = DecoderClient(ClientPresent(FTable));
  return true;
}

// Same search by number, on index 2. SupprimerClient deletes the record this leaves current, so
// nothing may touch the table between the two.
bool TCommunicationUdpServeur::ChercherParNumero(uint32_t Numero, TypeConnexionClient& Client) {
  if (!FTable) return false;
  EcrireU32A(ClientPresent(FTable), PosNumero, Numero);
  XiChercher(FTable, 2);
  if (XiStatut != 1) return false;
  Client = DecoderClient(ClientPresent(FTable));
  return true;
}

// Each call gives the peer a full delay again, by replacing its timer; 0 means that none runs.
// Without a loop the peer never expires.
void TCommunicationUdpServeur::DemarrerExpiration(uint32_t Numero, TEtatClient& Etat) {
  if (!FBoucleMinuteries) return;
  if (Etat.Minuterie) FBoucleMinuteries->Arreter(Etat.Minuterie);
  // The callback takes the number and not the entry, which may have been erased by the time it
  // runs.
  Etat.Minuterie = FBoucleMinuteries->DemarrerMinuterie(DelaiExpirationClient, false, [this, Numero] {
    // The timer is spent: it must not be stopped again.
    const auto Trouve = FEtats.find(Numero);
    if (Trouve != FEtats.end()) Trouve->second.Minuterie = 0;
    SupprimerClient(Numero);
  });
}

// Finds the peer of an address, or creates it when the sender is unknown and allowed. For a known
// peer, hearing from it also puts off its expiry. The queue returned still belongs to the peer's
// entry, hence the reference TraiterDatagramme takes on it.
bool TCommunicationUdpServeur::InfosDistant(const sockaddr_in& Adresse, TypeSens Sens, TBufferDynamique*& File,
                                            TypeParametresCryptage& Parametres) {
  File = nullptr;
  TypeConnexionClient Client;
  if (ChercherParAdresse(Adresse, Client)) {
    const auto Etat = FEtats.find(Client.IdentConnexion);
    if (Etat == FEtats.end()) return false;
    DemarrerExpiration(Client.IdentConnexion, Etat->second);
    XiModifier(FTable);
  } else {
    if (!ConnexionAutorisee(Adresse) || !FTable) return false;
    Client = TypeConnexionClient{};
    Client.AdresseDistante = NormaliserAdresse(Adresse);
    // A peer heard directly is its own carrier, so both numbers are the same.
    Client.IdentConnexion = Client.NumeroPorteur = FProchainNumeroPair;
    Client.Direct = 1;
    Client.EtatLogin = EtatLoginInitial;
    Client.HeureConnexion = Now();
    EncoderClient(ClientPresent(FTable), Client);
    // A full table (or a number still in use after the counter wrapped) drops the datagram.
    if (!XiAjouter(FTable)) return false;
    // The entry follows the record at once, before any event: a record without its entry is
    // refused above, and SupprimerClient would not remove it.
    TEtatClient& Etat = FEtats[Client.IdentConnexion];
    Etat.FileEntree.reset(Create<TBufferDynamique>());
    DemarrerExpiration(Client.IdentConnexion, Etat);
    ++FProchainNumeroPair;
    ChangementClients();
    // The events may have removed the peer or stopped the communication.
    if (!FEtats.count(Client.IdentConnexion)) return false;
    // The kind, name and version are still blank: they are filled when the peer's host record
    // reaches TraiterEnvoyerHost.
    EnvoyerDemandeHost(DestinatairePair(Client.IdentConnexion));
  }
  // Searched again instead of kept from above, since the request just sent, like the events, may
  // have led to the removal of the peer.
  const auto Etat = FEtats.find(Client.IdentConnexion);
  if (Etat == FEtats.end()) return false;
  File = Etat->second.FileEntree.get();
  Parametres = Sens == SensEnvoi ? Client.ParametresEnvoi : Client.ParametresReception;
  return true;
}

// Answers a presence request only when it names this same application; any other is met with
// silence. The reply goes to the sender as a peer, which InfosDistant has normally made it before
// the order is read.
bool TCommunicationUdpServeur::TraiterDemanderPresence(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                       uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  (void)Infos, (void)Code;
  if (Taille != TailleDemandePresence || !Donnees) return true;
  // The name's length byte and characters as they came, case-sensitive; the kind byte is not read.
  const std::string_view Nom = NomApplication().Vue();
  // For a name of 3 characters, byte 1 must be 3 and bytes 2 to 4 must match. The length is
  // compared first, so a longer name that merely begins like ours is refused.
  if (Donnees[1] != Nom.size() || std::memcmp(Donnees + 2, Nom.data(), Nom.size()) != 0) return true;
  TypeConnexionClient Client;
  if (ChercherParAdresse(Adresse, Client)) EnvoyerOrdre(DestinatairePair(Client.IdentConnexion), CM_SIGNALER_PRESENCE);
  return true;
}

bool TCommunicationUdpServeur::TraiterSignalerPresence(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                       uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  (void)Infos, (void)Code, (void)Donnees;
  TypeConnexionClient Client;
  if (Taille != 0 || !ChercherParAdresse(Adresse, Client) || !FSurDetectionServeurPresent) return false;
  const auto Etat = FEtats.find(Client.IdentConnexion);
  // An answer counts only while our own request is open; a late or unasked signal is traced and
  // leaves no mark on the peer.
  if (!DetectionOuverte() || Etat == FEtats.end()) {
    TracerReseau(2, "TCommunicationUdpServeur(%x).TraiterSignalerPresence () : signal non sollicité de %s",
                 {IdentiteTrace(), TIPAddress(Adresse.sin_addr.s_addr).VersTexte()});
    return false;
  }
  Etat->second.PresenceSignalee = true;
  // The presence signal and the host record may come in either order: each handler notes its own
  // clue and runs the same check, and the second to arrive completes it.
  VerifierDetection(Adresse, Client, Etat->second);
  return false;
}

void TCommunicationUdpServeur::VerifierDetection(const sockaddr_in& Adresse, const TypeConnexionClient& Client,
                                                 const TEtatClient& Etat) {
  TIndicesAutreControleur Indices;
  Indices.AdresseDeCetteMachine = EstAdresseDeCetteMachine(Adresse);
  Indices.PortSource = ntohs(Adresse.sin_port);
  Indices.PortControleur = PortEffectif();
  Indices.DansLaFenetre = DetectionOuverte();
  Indices.PresenceSignalee = Etat.PresenceSignalee;
  Indices.HostControleur = Etat.HostControleur;
  if (!AutreControleurDetecte(Indices)) {
    TracerReseau(2, "TCommunicationUdpServeur(%x).VerifierDetection () : %s:%d n'est pas un autre contrôleur",
                 {IdentiteTrace(), TIPAddress(Adresse.sin_addr.s_addr).VersTexte(), Indices.PortSource});
    return;
  }
  // The detection is closed before the handler runs, so that further answers do not report again.
  // The handler comes last because it may remove the peer: Etat must not be read after it, and
  // both callers return at once.
  FermerDetection();
  FSurDetectionServeurPresent(this, Adresse, Client);
}

bool TCommunicationUdpServeur::TraiterDemanderHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                   uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  (void)Infos, (void)Code, (void)Donnees, (void)Taille;
  TypeConnexionClient Client;
  if (ChercherParAdresse(Adresse, Client)) EnvoyerHost(DestinatairePair(Client.IdentConnexion));
  return true;
}

bool TCommunicationUdpServeur::TraiterEnvoyerHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                  uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  (void)Infos, (void)Code;
  TypeConnexionClient Client;
  // The order may have been preceded, in the same datagram, by one that removed the peer: it is
  // then ignored.
  if (!Donnees || !ChercherParAdresse(Adresse, Client)) return true;
  // A controller's host record is evidence for the detection of another controller; it is not stored.
  if (Taille == TailleHostServeur && FSurDetectionServeurPresent && DetectionOuverte()) {
    if (const auto Etat = FEtats.find(Client.IdentConnexion); Etat != FEtats.end()) {
      Etat->second.HostControleur = true;
      VerifierDetection(Adresse, Client, Etat->second);
    }
    return true;
  }
  // Any other size is ignored, a controller's record outside the detection included, so the fixed
  // offsets below stay within the data.
  if (Taille != TailleHostClient) return true;
  TypeHostClient Host;
  std::memcpy(Host.data(), Donnees, TailleHostClient);
  Client.GenreProcess = static_cast<TypeGenreProcess>(Host[0]);
  // The name takes 32 bytes, its length and 31 characters, so the version starts at 1 + 32 = 33.
  // The peer's field holds 40 characters and never cuts it.
  Client.NomPoste = ShortString<31>::Decoder({Host.data() + 1, ShortString<31>::TailleEncodee}).Vue();
  Client.Version = TypeVersion::Decoder({Host.data() + 33, TypeVersion::TailleEncodee});
  // The lookup left the peer current: its record is written back in place.
  EncoderClient(ClientPresent(FTable), Client);
  // Stored before the two notices: their handlers can then read the new values, and may move the
  // table to another record without harm to this write.
  XiModifier(FTable);
  SignalerReceptionHost(Client.IdentConnexion, Host);
  ChangementClients();
  return true;
}

bool TCommunicationUdpServeur::TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                  uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  (void)Infos, (void)Code, (void)Donnees, (void)Taille;
  TypeConnexionClient Client;
  // A peer that says goodbye is removed at once instead of waiting for its expiry.
  if (ChercherParAdresse(Adresse, Client)) SupprimerClient(Client.IdentConnexion);
  return false;
}

// Removes a peer from the map and from the table, whether it left, expired or the communication
// stops. An unknown number does nothing.
void TCommunicationUdpServeur::SupprimerClient(uint32_t Numero) {
  const auto Present = FEtats.find(Numero);
  if (!FTable || Present == FEtats.end() || Present->second.EnRetrait) return;
  // The notice below may lead back here for the same peer: the mark stops that second call, which
  // would otherwise announce the departure again.
  Present->second.EnRetrait = true;
  // Sent while the peer is still in the table, so a handler can look it up one last time.
  SignalerDeconnexion(Numero, 0);
  // The notice may have removed the peer itself (a deactivation, say).
  const auto Trouve = FEtats.find(Numero);
  if (!FTable || Trouve == FEtats.end()) return;
  // Moved out before the erase, so the timer's number is still at hand and the queue lives until
  // the end of the method.
  const TEtatClient Etat = std::move(Trouve->second);
  FEtats.erase(Trouve);
  if (Etat.Minuterie && FBoucleMinuteries) FBoucleMinuteries->Arreter(Etat.Minuterie);
  TypeConnexionClient Client;
  if (ChercherParNumero(Numero, Client)) XiSupprimer(FTable);
  // Comes last, when the map and the table agree again, as its handler may read the list or remove
  // other peers.
  ChangementClients();
}

void TCommunicationUdpServeur::ChangementClients() {
  if (FSurChangementClients) FSurChangementClients(this);
}

// Returns copies of the addresses, so the sends that follow may change the table. Kind 2 gives one
// address, or none if the number is unknown; kind 0 gives every peer in the order of index 1.
std::vector<sockaddr_in> TCommunicationUdpServeur::AdressesDestinataires(const TypeInfosEchange& Infos) {
  std::vector<sockaddr_in> Adresses;
  if (!FTable) return Adresses;
  if (Infos.Genre == 2) {
    TypeConnexionClient Client;
    if (ChercherParNumero(Infos.IdentConnexion, Client)) Adresses.push_back(Client.AdresseDistante);
  } else if (Infos.Genre == 0) {
    for (bool Ok = XiPremier(FTable, 1); Ok; Ok = XiSuivant(FTable, 1))
      Adresses.push_back(DecoderAdresseSocket(ClientPresent(FTable).subspan(PosAdresse)));
  }
  return Adresses;
}

uint32_t TCommunicationUdpServeur::NombreClientsPresents() const { return XiNombre(FTable); }

bool TCommunicationUdpServeur::ChercherClientPresent(uint32_t Numero, TypeConnexionClient& Client) {
  return ChercherParNumero(Numero, Client);
}

bool TCommunicationUdpServeur::ChercherClientPresentParAdresse(const sockaddr_in& Adresse,
                                                               TypeConnexionClient& Client) {
  return ChercherParAdresse(Adresse, Client);
}

// A snapshot in the order of index 1: the caller may remove peers while going through it, but its
// copies do not follow later changes.
std::vector<TypeConnexionClient> TCommunicationUdpServeur::ClientsPresents() {
  std::vector<TypeConnexionClient> Clients;
  if (!FTable) return Clients;
  for (bool Ok = XiPremier(FTable, 1); Ok; Ok = XiSuivant(FTable, 1))
    Clients.push_back(DecoderClient(ClientPresent(FTable)));
  return Clients;
}

}  // namespace kz
