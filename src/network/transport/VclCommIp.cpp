/*
 * Holds the part of a communication that does not depend on the transport: switching it on and
 * off, sending orders, dispatching received ones and writing the network trace. An outgoing order
 * is encoded as a record, compressed into a frame and handed to EnvoyerTrame, which does nothing
 * at this level. A received order enters TraiterOrdreReseau, which checks its size against the
 * order table before running its handler. The trace functions share one global trace, and
 * TServicePair tells them which peer a line is written for.
 */
#include "network/transport/VclCommIp.h"

#include <unistd.h>

#include <algorithm>

#include "framework/CatalogueParametres.h"
#include "framework/VCLRegis.h"
#include "platform/net/BouclesReseau.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/PoolTravailleurs.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCommunicationIp)

namespace {

// The black-list step that every transport fault is scored against.
constexpr const char* EtapeEchangeDonneesTransport = "EchangeDonnées";

// Null before CreerTraceReseau and after LibererTraceReseau. The functions that write or indent
// test it, so they can be called at either time.
TTraceSimple* GTraceReseau = nullptr;

std::string NomDeCetOrdinateur() {
  // The zeroed array and the byte held back from gethostname keep the name terminated even when it
  // is cut.
  char Nom[256] = {};
  if (::gethostname(Nom, sizeof(Nom) - 1) != 0) return std::string();
  return Utf8VersCp1252(Nom);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Payloads

std::vector<uint8_t> EncoderRequete(const TypeInfosEchange& Infos, uint32_t CodeRequete, uint32_t Valeur,
                                    std::span<const uint8_t> Donnees) {
  // Two zero bytes, then the code at offset 2, the connection at 6, the kind at 10, the value at
  // 11, the data size at 15 and the data from 19.
  TEcrivainOctets E;
  E.EcrireZeros(2);
  E.EcrireU32(CodeRequete);
  E.EcrireU32(Infos.IdentConnexion);
  E.EcrireU8(Infos.Genre);
  E.EcrireU32(Valeur);
  E.EcrireU32(static_cast<uint32_t>(Donnees.size()));
  E.EcrireOctets(Donnees);
  return E.Extraire();
}

std::vector<uint8_t> EncoderOrdreReseau(const TypeInfosEchange& Infos, const std::string& NomOrdre,
                                        std::span<const uint8_t> Donnees) {
  // Unlike a request, the connection comes straight after the two zero bytes, and a name takes the
  // place of the numeric code and value.
  TEcrivainOctets E;
  E.EcrireZeros(2);
  E.EcrireU32(Infos.IdentConnexion);
  E.EcrireU8(Infos.Genre);
  E.EcrireShortString(ShortString<LongueurMaxNomOrdreReseau>(NomOrdre));
  E.EcrireU32(static_cast<uint32_t>(Donnees.size()));
  E.EcrireOctets(Donnees);
  return E.Extraire();
}

std::vector<uint8_t> EncoderDeconnexion(TypeModeDeconnexionApplicatif Mode, TDateTime Parametre) {
  TEcrivainOctets E;
  E.EcrireU8(Mode);
  // Seven zeros after the one-byte mode put the Double at offset 8, so the payload is 16 bytes
  // whatever the mode.
  E.EcrireZeros(7);
  E.EcrireDouble(Parametre);
  return E.Extraire();
}

// ---------------------------------------------------------------------------------------------------
// TCommunicationIp

TCommunicationIp::TCommunicationIp(TObject* Proprietaire)
    : FAdresseLiaison(AdresseQuelconque().VersTexte()),
      FAdresseServeur("127.0.0.1"),
      FPortLocal("0"),
      FPortServeur("0"),
      FCrypteur(Create<TClassCryptageClientServeur>()),
      FTableOrdres(std::make_unique<TTableOrdres>()) {
  (void)Proprietaire;
  FCrypteur->SetGenre(Genre_Cryptage_AES);
  FNomOrdinateur = NomDeCetOrdinateur();
  // The handlers call the virtual operations, so a descendant's override is reached.
  EnregistrerOrdre(CM_DEMANDER_HOST, "CM_DEMANDER_HOST", 0, 0,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t C, const uint8_t* D, uint32_t T) {
                     return TraiterDemanderHost(A, I, C, D, T);
                   });
  // The two numbers are the smallest and largest payload accepted; TraiterOrdreReseau applies
  // them, so the handler is not run for a size outside them.
  EnregistrerOrdre(CM_ENVOYER_HOST, "CM_ENVOYER_HOST", 33, TailleHostServeur,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t C, const uint8_t* D, uint32_t T) {
                     return TraiterEnvoyerHost(A, I, C, D, T);
                   });
  // Equal bounds admit a single size.
  EnregistrerOrdre(CM_DECONNEXION, "CM_DECONNEXION", TailleDeconnexion, TailleDeconnexion,
                   [this](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t C, const uint8_t* D, uint32_t T) {
                     return TraiterDeconnexion(A, I, C, D, T);
                   });
}

TCommunicationIp::~TCommunicationIp() = default;

std::string TCommunicationIp::TexteGenreCommunication() const {
  switch (FGenreTransport) {
    case GenreTransportUdp:
      return "UDP";
    case GenreTransportTcp:
      return "TCP";
    default:
      return "???";
  }
}

// Returns True only when this call switched the communication on: a call while it is already
// active gives False and runs no callback.
bool TCommunicationIp::Activer() {
  if (FActive) return false;
  TracerReseau(1, "TCommunicationIp(%x-%s).Activer () --->", {IdentiteTrace(), TexteGenreCommunication()});
  IndenterTraceReseau();
  // Without a request callback the activation is granted; a callback answering False leaves the
  // communication inactive, and FSurActivation is then not called.
  if (!FSurRequeteActivation || FSurRequeteActivation(this)) FActive = ActiverCommunication();
  if (FActive && FSurActivation) FSurActivation(this);
  DesindenterTraceReseau();
  TracerReseau(1, "TCommunicationIp(%x-%s).Activer () <---", {IdentiteTrace(), TexteGenreCommunication()});
  return FActive;
}

// True means that this call made it inactive. False covers a refusal as well as a call made when
// it was not active.
bool TCommunicationIp::Desactiver(TypeModeDeconnexionApplicatif Mode, bool Force) {
  if (!FActive) return false;
  TracerReseau(1, "TCommunicationIp(%x-%s).Desactiver () --->", {IdentiteTrace(), TexteGenreCommunication()});
  IndenterTraceReseau();
  // Force skips the request callback, not the result of DesactiverCommunication: if that returns
  // False, the communication stays active and FSurDesactivation is not called.
  if (Force || !FSurRequeteDesactivation || FSurRequeteDesactivation(this)) FActive = !DesactiverCommunication(Mode);
  if (!FActive && FSurDesactivation) FSurDesactivation(this);
  DesindenterTraceReseau();
  TracerReseau(1, "TCommunicationIp(%x-%s).Desactiver () <---", {IdentiteTrace(), TexteGenreCommunication()});
  return !FActive;
}

bool TCommunicationIp::ActiverCommunication() {
  FActive = true;
  TracerReseau(1, "TCommunicationIp(%x-%s).ActiverCommunication () !", {IdentiteTrace(), TexteGenreCommunication()});
  return true;
}

bool TCommunicationIp::DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) {
  // The disconnection order is sent before FActive drops, while the communication still counts as
  // active. With MDA_Aucun the peer is told nothing.
  if (Mode != MDA_Aucun) EnvoyerDeconnexion(DestinataireParDefaut(), Mode, 0);
  FActive = false;
  TracerReseau(1, "TCommunicationIp(%x-%s).DesactiverCommunication () !", {IdentiteTrace(), TexteGenreCommunication()});
  return true;
}

TypeInfosEchange TCommunicationIp::DestinataireParDefaut() { return TypeInfosEchange{0, 0}; }

bool TCommunicationIp::EnregistrerOrdre(uint32_t Code, const std::string& Nom, uint32_t Minimum, uint32_t Maximum,
                                        TTraitementOrdre Traitement) {
  return FTableOrdres->Enregistrer(Code, Nom, Minimum, Maximum, std::move(Traitement));
}

bool TCommunicationIp::OrdreConnu(uint32_t Code) { return FTableOrdres->Chercher(Code); }

std::string TCommunicationIp::NomOrdre(uint32_t Code) { return FTableOrdres->Nom(Code); }

bool TCommunicationIp::TraiterOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                          const uint8_t* Donnees, uint32_t Taille) {
  // QuotaPair takes the number by reference and may change it, so it works on a copy. The quota
  // and the trace share use that copy, while the handler gets Infos as received.
  uint32_t Connexion = Infos.IdentConnexion;
  TJournalPairs* Quota = QuotaPair(Connexion);
  // Must live until the method returns: trace lines written meanwhile on this thread, those of the
  // handler included, count against this peer. Its destructor restores the previous peer on every
  // way out.
  const TServicePair Service(Quota, Adresse, Connexion);
  AvantTraitementOrdre(TIPAddress(Adresse.sin_addr.s_addr), Infos, Code);
  if (Code != 0 && FTableOrdres->Chercher(Code)) {
    // Read right after the search that selected it, and kept in a local so that the trace and the
    // size test below use the same entry.
    const TypeEntreeTableOrdres Entree = FTableOrdres->EntreeCourante();
    TracerReseau(9, "TCommunicationIp(%x, #%d).TraiterOrdreReseau (Ordre : %s(%x)) !",
                 {IdentiteTrace(), Infos.IdentConnexion, Entree.Nom.Chaine(), Code});
    // Both bounds are inclusive. A CM_ENVOYER_HOST payload of 32 bytes is below its minimum of 33,
    // so it is reported as an exchange fault and its handler does not run.
    if (Taille < Entree.Minimum || Taille > Entree.Maximum) {
      SignalerEchecEchangeDonnees(Adresse);
      return true;
    }
    // An order without data passes a null pointer, whatever Donnees held, so a handler must look
    // at the size before reading.
    return ExecuterOrdre(*FTableOrdres, Adresse, Infos, Code, Taille ? Donnees : nullptr, Taille);
  }
  // Code 0 without data is what a frame that did not decipher leaves: nothing to say about it.
  if (Code != 0 || Taille != 0) SignalerEchecEchangeDonnees(Adresse);
  // An unknown order gives the same result as one of a wrong size: the fault is reported through
  // the callback, not through the return value.
  return true;
}

// A line about a peer goes through that peer's quota when it has one, and straight to the journal
// otherwise.
void TCommunicationIp::JournaliserPair(TypeLignePair Genre, const sockaddr_in& Adresse, uint32_t Connexion,
                                       TypeNiveauJournal Niveau, const std::string& Ligne) {
  if (TJournalPairs* Quota = QuotaPair(Connexion))
    Quota->Journaliser(Genre, Adresse, Connexion, Niveau, Ligne);
  else
    Journaliser(Niveau, Ligne);
}

// No quota at this level: JournaliserPair then writes directly, and TServicePair::TraceAdmise lets
// the trace lines through.
TJournalPairs* TCommunicationIp::QuotaPair(uint32_t&) { return nullptr; }

void TCommunicationIp::SignalerEchecEchangeDonnees(const sockaddr_in& Adresse) {
  // Only the address is passed on, without the port, so faults from several ports of one host are
  // reported under the same text. Without a callback nothing is reported.
  if (FSignalerEtapeBlackListe)
    FSignalerEtapeBlackListe(EtapeEchangeDonneesTransport, TIPAddress(Adresse.sin_addr.s_addr).VersTexte(),
                             std::string(), true);
}

void TCommunicationIp::EnvoyerOrdre(const TypeInfosEchange& Infos, uint32_t Code, uint8_t Protocole) {
  EnvoyerOrdreAvecDonnees(Infos, Code, {}, Protocole);
}

void TCommunicationIp::EnvoyerOrdreAvecDonnees(const TypeInfosEchange& Infos, uint32_t Code,
                                               std::span<const uint8_t> Donnees, uint8_t Protocole) {
  const auto Enregistrement = EncoderEnregistrementOrdre(Protocole, Code, Infos, Donnees);
  // TracerReseau tests the level too, but its arguments are built before the call: this test
  // spares a name lookup for each order sent while level 9 is off.
  if (TraceReseau() && TraceReseau()->Actif(9))
    TracerReseau(9, "TCommunicationIp(%x, #%d).EnvoyerOrdre (Ordre : %s)",
                 {IdentiteTrace(), Infos.IdentConnexion, NomOrdre(Code)});
  EnvoyerEnregistrementOrdre(Infos, Enregistrement);
}

void TCommunicationIp::EnvoyerEnregistrementOrdre(const TypeInfosEchange& Infos,
                                                  std::span<const uint8_t> Enregistrement) {
  std::vector<uint8_t> Trame;
  // When no frame can be built the order is dropped, and the caller gets no sign of it.
  if (!ConstruireTrameCompressee(Enregistrement, Trame)) return;
  EnvoyerTrame(Infos, Trame);
}

void TCommunicationIp::EnvoyerRequete(const TypeInfosEchange& Infos, uint32_t CodeRequete, uint32_t Valeur,
                                      std::span<const uint8_t> Donnees) {
  TracerReseau(9, "TCommunicationIp(%x, #%d).EnvoyerRequete (Requete : %d)",
               {IdentiteTrace(), Infos.IdentConnexion, CodeRequete});
  EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_REQUETE, EncoderRequete(Infos, CodeRequete, Valeur, Donnees));
}

void TCommunicationIp::EnvoyerOrdreReseau(const TypeInfosEchange& Infos, const std::string& NomOrdre,
                                          std::span<const uint8_t> Donnees) {
  // Cut before tracing, so that the trace shows the name as it is sent and the encoder receives
  // one that fits its ShortString.
  const std::string Nom = NomOrdre.substr(0, LongueurMaxNomOrdreReseau);
  TracerReseau(9, "TCommunicationIp(%x, #%d).EnvoyerOrdreReseau (OrdreReseau : %s)",
               {IdentiteTrace(), Infos.IdentConnexion, Nom});
  EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_OrdreReseau, EncoderOrdreReseau(Infos, Nom, Donnees));
}

void TCommunicationIp::EnvoyerDeconnexion(const TypeInfosEchange& Infos, TypeModeDeconnexionApplicatif Mode,
                                          TDateTime Parametre) {
  // No pause after it: the frame is queued in order, and whoever closes the sockets afterwards
  // closes them once their queues have gone out.
  EnvoyerOrdreAvecDonnees(Infos, CM_DECONNEXION, EncoderDeconnexion(Mode, Parametre));
}

void TCommunicationIp::EnvoyerDemandeHost(const TypeInfosEchange& Infos) { EnvoyerOrdre(Infos, CM_DEMANDER_HOST); }

TypeHostServeur TCommunicationIp::ConstruireHost() {
  // Starts zeroed, so without a callback everything outside the computer name stays 0.
  TypeHostServeur Host{};
  if (FRemplirHostServeur) FRemplirHostServeur(this, Host);
  const auto Nom = FNomOrdinateur.Encoder();
  // Copied after the callback has run, so the computer name replaces anything the callback put at
  // that position.
  std::copy(Nom.begin(), Nom.end(), Host.begin() + PositionNomOrdinateurHost);
  return Host;
}

void TCommunicationIp::EnvoyerHost(const TypeInfosEchange& Infos) {
  const TypeHostServeur Host = ConstruireHost();
  EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_HOST, Host);
}

bool TCommunicationIp::ConnexionAutorisee(const sockaddr_in& Adresse) {
  // Without a callback every connection is accepted.
  return !FSurRequeteConnexion || FSurRequeteConnexion(this, Adresse);
}

void TCommunicationIp::SignalerDeconnexion(uint32_t Connexion, uint32_t NumeroAmont) {
  if (FSurSignalementDeconnexion) FSurSignalementDeconnexion(this, Connexion, NumeroAmont);
}

void TCommunicationIp::SignalerReceptionHost(uint32_t Connexion, const TypeHostClient& Host) {
  if (FSurReceptionHostClient) FSurReceptionHostClient(this, Connexion, Host);
}

void TCommunicationIp::AvantTraitementOrdre(const TIPAddress& Adresse, const TypeInfosEchange& Infos, uint32_t Code) {
  (void)Adresse, (void)Infos, (void)Code;
}

// The end of the sending path at this level: the frame is discarded unless an override transmits
// it.
void TCommunicationIp::EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> Trame) {
  (void)Infos, (void)Trame;
}

bool TCommunicationIp::TraiterEnvoyerHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                          const uint8_t* Donnees, uint32_t Taille) {
  (void)Adresse, (void)Infos, (void)Code, (void)Donnees, (void)Taille;
  return true;
}

bool TCommunicationIp::TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                          const uint8_t* Donnees, uint32_t Taille) {
  (void)Adresse, (void)Infos, (void)Code, (void)Donnees, (void)Taille;
  // The only one of the three default handlers to answer False; TraiterOrdreReseau returns the
  // result of the handler's run to its caller.
  return false;
}

bool TCommunicationIp::TraiterDemanderHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                           const uint8_t* Donnees, uint32_t Taille) {
  (void)Adresse, (void)Infos, (void)Code, (void)Donnees, (void)Taille;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The network trace

TTraceSimple* TraceReseau() { return GTraceReseau; }

std::string NomFichierTraceReseau(const std::string& CheminProgramme) {
  // The folder is removed before the extension is looked for, so a dot in a folder name is not
  // mistaken for one. Only the last extension goes: "/opt/app.d/serveur.v2.bin" gives
  // "serveur.v2.Reseau.traces".
  const auto Barre = CheminProgramme.find_last_of('/');
  std::string Nom = Barre == std::string::npos ? CheminProgramme : CheminProgramme.substr(Barre + 1);
  const auto Point = Nom.find_last_of('.');
  if (Point != std::string::npos) Nom.erase(Point);
  return Nom + ".Reseau.traces";
}

void CreerTraceReseau() {
  // Frees any earlier trace first, so that a second call replaces it instead of losing the only
  // pointer to it.
  LibererTraceReseau();
  GTraceReseau = Create<TTraceSimple>("Reseau", FichierDonnees(NomFichierTraceReseau(CheminProgramme())), true, true);
  TRegistre Registre;
  const TParametreStockeEntier& Niveau = CatalogueParametres::NiveauTraceReseau;
  // The root must be set before the read below, which looks the name up under it.
  Registre.SetRacine(Niveau.Cle);
  GTraceReseau->DefinirNiveau(Registre.LireEntierMachine(Niveau.Nom, Niveau.Defaut));
}

// The pointer is also set to null, which turns later trace calls into no-ops instead of uses of a
// freed object.
void LibererTraceReseau() { FreeAndNil(GTraceReseau); }

void DimensionnerPoolReseau() {
  TRegistre Registre;
  const TParametreStockeEntier& Travailleurs = CatalogueParametres::TravailleursReseau;
  Registre.SetRacine(Travailleurs.Cle);
  int32_t Taille = Registre.LireEntierMachine(Travailleurs.Nom, Travailleurs.Defaut);
  // A stored value outside what the parameter accepts is replaced by the default, not brought to
  // the nearest limit.
  if (!Travailleurs.Accepte(Taille)) Taille = Travailleurs.Defaut;
  // A negative size means one worker per processor. The sign is tested before the cast, since -1
  // converted to size_t would be a huge count; 0 is passed on as 0.
  DefinirTaillePoolReseau(Taille < 0 ? NombreProcesseurs() : static_cast<std::size_t>(Taille));
  const TParametreStockeEntier& Boucles = CatalogueParametres::BouclesReseau;
  int32_t Nombre = Registre.LireEntierMachine(Boucles.Nom, Boucles.Defaut);
  if (!Boucles.Accepte(Nombre)) Nombre = Boucles.Defaut;
  // The accepted value is not used as it stands: NombreBouclesReseauDemande derives the number of
  // loops from it and the processor count.
  DefinirNombreBouclesReseau(NombreBouclesReseauDemande(Nombre, NombreProcesseurs()));
}

namespace {

// The peer being served on this thread, innermost first.
thread_local const TServicePair* GServicePair = nullptr;

}  // namespace

TServicePair::TServicePair(TJournalPairs* Journal, const sockaddr_in& Adresse, uint32_t Connexion)
    : FJournal(Journal), FAdresse(Adresse), FConnexion(Connexion), FPrecedent(GServicePair) {
  // The global keeps the address of this object, so it has to stay in place for its whole life, as
  // a local variable does.
  GServicePair = this;
}

// Restoring the saved pointer is right only when objects end in the reverse order of their
// creation and on the same thread, which nested scopes ensure.
TServicePair::~TServicePair() { GServicePair = FPrecedent; }

// Asks only the innermost peer. A line is admitted when no peer is being served or when that peer
// has no journal, even if an outer one has; otherwise the journal decides for that address and
// connection.
bool TServicePair::TraceAdmise() {
  const TServicePair* S = GServicePair;
  return !S || !S->FJournal || S->FJournal->Admettre(LP_Trace, S->FAdresse, S->FConnexion, NJ_Debug);
}

void TracerReseau(int32_t Niveau, std::string_view FormatTexte, std::initializer_list<TVarRec> Arguments) {
  // Only a line that would be written counts against a share.
  if (GTraceReseau && GTraceReseau->Actif(Niveau) && TServicePair::TraceAdmise())
    GTraceReseau->TracerFormat(FormatTexte, Arguments, Niveau);
}

// Each call needs a matching DesindenterTraceReseau on every path, as in Activer and Desactiver;
// otherwise the later lines stay shifted.
void IndenterTraceReseau() {
  if (GTraceReseau) GTraceReseau->Indenter();
}

void DesindenterTraceReseau() {
  if (GTraceReseau) GTraceReseau->Desindenter();
}

}  // namespace kz
