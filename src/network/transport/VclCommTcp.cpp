#include "network/transport/VclCommTcp.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "platform/net/Sockets.h"
#include "platform/os/ServiceMessages.h"
#include "platform/os/SourceAleatoire.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Octets.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCommunicationTcp)
KZ_IMPLEMENTER_CLASSE(TCommunicationTcpServeur)

namespace {

// ---------------------------------------------------------------------------------------------------
// The client table's record (776 bytes). Pointers are kept as 64-bit numbers; they never leave the
// process. Offsets of the key columns:
//   0   AdresseDistante     16 (family LE, port in network order, address, zeros)
//   16  GenreProcess        1
//   17  NomPoste            string[40]
//   58  Version             272
//   330 Socket              pointer
//   338 NumeroSocket        u64 (the socket's number, never reused)
//   346 IdentConnexion      u32
//   350 NumeroPorteur       u32
//   354 NumeroAmont         u32
//   358 IdentEtendu         u32
//   362 IdentProfilServeur  u32
//   366 Marqueur, EtatLogin, Drapeau
//   369 CodeUtilisateur     string[3]
//   ... the rest in declaration order (see EncoderClient); 460 ModeExclusifDemande, 461 VerrouDemande,
//   462 TraitementLongEnCours, 593 Direct.
constexpr int32_t TailleEnregistrementClient = 776;
constexpr std::size_t PosAdresse = 0, PosGenre = 16, PosNumeroSocket = 338, PosIdent = 346, PosPorteur = 350,
                      PosAmont = 354, PosProfil = 362, PosEtatLogin = 367, PosCode = 369, PosModeExclusif = 460,
                      PosVerrou = 461, PosTraitementLong = 462, PosDirect = 593;
// The indexes led by a flag (see CreerTableClients).
constexpr int32_t IndexModeExclusif = 9, IndexTraitementLong = 10, IndexVerrou = 11;

// The contact table's entry (160 bytes): host or address text (string[100]), port text (string[40]),
// active flag, contacted flag, the socket's number (u64), zeros. Key: the socket's number, unique.
constexpr int32_t TailleEntreeContact = 160;
// How often the watch of silent connections looks (the delay is at least as long).
constexpr int32_t IntervalleSurveillance = 1000;
constexpr std::size_t PosContactActif = 142, PosContactContacte = 143, PosContactSocket = 144;

constexpr int32_t CategorieDeGenre[] = {
    -1,                           // GP_Inconnu
    -1,                           // GP_Controleur
    CategorieAdresseServeur,      // GP_Serveur
    CategorieAdresseClient,       // GP_Client
    CategorieAdresseServeurHttp,  // GP_ServeurHttp
    CategorieAdresseRelais,       // GP_Relais
    CategorieAdresseServiceWeb,   // GP_ServiceWeb
};

std::function<void(TypeVersion&)> GCrochetVersion;

std::span<uint8_t> LigneClient(uint8_t* Table) { return {Table, TailleEnregistrementClient}; }
std::span<uint8_t> LigneContact(uint8_t* Table) { return {Table, TailleEntreeContact}; }

template <class T>
uint64_t Pointeur(T* P) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(P));
}
template <class T>
T* VersPointeur(uint64_t V) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(V));
}

void Verifier(const TEcrivainOctets& E, std::size_t Position) {
  if (E.Taille() != Position) throw std::logic_error("disposition de l'enregistrement client");
}

std::vector<uint8_t> EncoderClient(const TypeConnexionClient& C) {
  TEcrivainOctets E;
  E.EcrireOctets(EncoderAdresseSocket(C.AdresseDistante));
  Verifier(E, PosGenre);
  E.EcrireU8(C.GenreProcess);
  E.EcrireShortString(C.NomPoste);
  E.EcrireOctets(C.Version.Encoder());
  E.EcrireU64(Pointeur(C.Socket));
  Verifier(E, PosNumeroSocket);
  E.EcrireU64(C.NumeroSocket);
  Verifier(E, PosIdent);
  E.EcrireU32(C.IdentConnexion);
  E.EcrireU32(C.NumeroPorteur);
  E.EcrireU32(C.NumeroAmont);
  E.EcrireU32(C.IdentEtendu);
  Verifier(E, PosProfil);
  E.EcrireU32(C.IdentProfilServeur);
  E.EcrireU8(C.Marqueur);
  E.EcrireU8(C.EtatLogin);
  E.EcrireU8(C.Drapeau);
  Verifier(E, PosCode);
  E.EcrireShortString(C.CodeUtilisateur);
  E.EcrireU64(Pointeur(C.MotDePasse2));
  E.EcrireShortString(C.LoginEtendu);
  E.EcrireU64(Pointeur(C.MotDePasse));
  E.EcrireDouble(C.HeureConnexion);
  E.EcrireU64(Pointeur(C.StreamEnvoi));
  E.EcrireU64(Pointeur(C.StreamReception));
  E.EcrireI32(C.TailleStreamReception);
  E.EcrireI32(C.RecuStreamReception);
  E.EcrireI32(C.TailleStreamEnvoi);
  E.EcrireI32(C.PositionStreamEnvoi);
  Verifier(E, PosModeExclusif);
  E.EcrireU8(C.ModeExclusifDemande);
  Verifier(E, PosVerrou);
  E.EcrireU8(C.VerrouDemande);
  Verifier(E, PosTraitementLong);
  E.EcrireU8(C.TraitementLongEnCours);
  E.EcrireU8(C.PermissionStream);
  E.EcrireShortString(C.InfosClient);
  E.EcrireU64(Pointeur(C.FileSortie));
  E.EcrireU64(Pointeur(C.FileEntree));
  E.EcrireU32(C.CompteurEchecs);
  E.EcrireU64(C.MinuterieExpiration);
  Verifier(E, PosDirect);
  E.EcrireU8(C.Direct);
  E.EcrireU8(C.DrapeauSuivant);
  E.EcrireOctets(C.ParametresEnvoi.Encoder());
  E.EcrireOctets(C.ParametresReception.Encoder());
  E.EcrireOctets(C.Defi);
  E.EcrireOctets(C.MasqueIdentification);
  E.EcrireU32(C.OrdresRecus);
  E.EcrireU32(C.TramesEnvoyees);
  E.EcrireU32(C.Reserve);
  E.EcrireU8(C.FermetureDemandee);
  Verifier(E, TailleEnregistrementClient);
  return E.Extraire();
}

TypeConnexionClient DecoderClient(const uint8_t* Tampon) {
  TLecteurOctets L(std::span<const uint8_t>(Tampon, TailleEnregistrementClient));
  TypeConnexionClient C;
  C.AdresseDistante = DecoderAdresseSocket(L.LireOctets(TailleAdresseSocket));
  C.GenreProcess = static_cast<TypeGenreProcess>(L.LireU8());
  C.NomPoste = L.LireShortString<40>();
  C.Version = TypeVersion::Decoder(L.LireOctets(TypeVersion::TailleEncodee));
  C.Socket = VersPointeur<ISocketClientTcp>(L.LireU64());
  C.NumeroSocket = L.LireU64();
  C.IdentConnexion = L.LireU32();
  C.NumeroPorteur = L.LireU32();
  C.NumeroAmont = L.LireU32();
  C.IdentEtendu = L.LireU32();
  C.IdentProfilServeur = L.LireU32();
  C.Marqueur = L.LireU8();
  C.EtatLogin = L.LireU8();
  C.Drapeau = L.LireU8();
  C.CodeUtilisateur = L.LireShortString<3>();
  C.MotDePasse2 = VersPointeur<TMotDePasse>(L.LireU64());
  C.LoginEtendu = L.LireShortString<30>();
  C.MotDePasse = VersPointeur<TMotDePasse>(L.LireU64());
  C.HeureConnexion = L.LireDouble();
  C.StreamEnvoi = VersPointeur<TMemoryStream>(L.LireU64());
  C.StreamReception = VersPointeur<TMemoryStream>(L.LireU64());
  C.TailleStreamReception = L.LireI32();
  C.RecuStreamReception = L.LireI32();
  C.TailleStreamEnvoi = L.LireI32();
  C.PositionStreamEnvoi = L.LireI32();
  C.ModeExclusifDemande = L.LireU8() != 0;
  C.VerrouDemande = L.LireU8() != 0;
  C.TraitementLongEnCours = L.LireU8() != 0;
  C.PermissionStream = L.LireU8() != 0;
  C.InfosClient = L.LireShortString<100>();
  C.FileSortie = VersPointeur<TBufferDynamique>(L.LireU64());
  C.FileEntree = VersPointeur<TBufferDynamique>(L.LireU64());
  C.CompteurEchecs = L.LireU32();
  C.MinuterieExpiration = L.LireU64();
  C.Direct = L.LireU8();
  C.DrapeauSuivant = L.LireU8();
  C.ParametresEnvoi = TypeParametresCryptage::Decoder(L.LireOctets(TypeParametresCryptage::TailleEncodee));
  C.ParametresReception = TypeParametresCryptage::Decoder(L.LireOctets(TypeParametresCryptage::TailleEncodee));
  L.LireDans(C.Defi);
  L.LireDans(C.MasqueIdentification);
  C.OrdresRecus = L.LireU32();
  C.TramesEnvoyees = L.LireU32();
  C.Reserve = L.LireU32();
  C.FermetureDemandee = L.LireU8() != 0;
  return C;
}

// The envelope of a 16-byte block enciphered with a key text (56 bytes).
std::vector<uint8_t> EnveloppeBloc(TClassCryptageClientServeur& Crypteur, std::span<const uint8_t, 16> Bloc,
                                   const std::string& Cle) {
  Crypteur.SetGenre(Genre_Cryptage_AES);
  Crypteur.SetCle(Cle);
  Crypteur.SetAction(Action_Cryptage);
  Crypteur.DefinirEntree(Bloc.data(), Bloc.size());
  std::vector<uint8_t> Enveloppe(Crypteur.TailleSortie());
  Crypteur.CrypterTampon(Enveloppe.data());
  return Enveloppe;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Small pieces

std::recursive_mutex& VerrouTableClients() {
  static std::recursive_mutex Verrou;
  return Verrou;
}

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

std::string TexteErreurConversionPortTcp() { return "Le port TCP \"%s\" n'est ni un numéro ni un service connu."; }
std::string TexteErreurActivationTcp() { return "Impossible d'ouvrir le port TCP \"%s\"."; }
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
    FSocketServeur = CreerSocketServeurTcp(*Boucle);
    FEvenementsConnectes = false;
  }
  ConnecterEvenementsSocket();
}

void TCommunicationTcp::ConnecterEvenementsSocket() {
  if (!FSocketServeur || FEvenementsConnectes) return;
  TEvenementsServeurTcp E;
  E.SurConnexion = [this](ISocketClientTcp& S) { ProtegerEvenement("ConnexionSocket", [&] { ConnexionSocket(S); }); };
  E.SurLecture = [this](ISocketClientTcp& S) { ProtegerEvenement("LireSocketClient", [&] { LireSocketClient(S); }); };
  E.SurEcriture = [this](ISocketClientTcp& S) {
    ProtegerEvenement("EcrireSocketClient", [&] { EcrireSocketClient(S); });
  };
  E.SurDeconnexion = [this](ISocketClientTcp& S) {
    ProtegerEvenement("DeconnexionSocket", [&] { DeconnexionSocket(S); });
  };
  E.SurErreur = [this](ISocketClientTcp& S, TErrorEvent Evenement, int32_t& Code) {
    ProtegerEvenement("ErreurSocketClient", [&] { ErreurSocketClient(S, Evenement, Code); });
  };
  // Out of descriptors: the socket waits and retries by itself; the administrator is told once.
  E.SurErreurAcceptation = [this](int32_t Code) {
    const std::string Message = Format("%s (%d).", {TexteErreurAcceptationConnexion(), Code});
    TracerReseau(1, "TCommunicationTcp(%x).AccepterConnexion : %s", {IdentiteTrace(), Message});
    Journaliser(NJ_Erreur, Message);
  };
  FSocketServeur->DefinirEvenements(std::move(E));
  FEvenementsConnectes = true;
}

template <class F>
void TCommunicationTcp::ProtegerEvenement(const char* Nom, F Action) {
  // What a socket event raises stops there: the loop goes on with the other connections.
  try {
    Action();
  } catch (const std::exception& E) {
    const std::string Texte = Format("TCommunicationTcp(%x).%s : exception \"%s\"", {IdentiteTrace(), Nom, E.what()});
    TracerReseau(1, "%s", {Texte});
    Journaliser(NJ_Erreur, Texte);
  } catch (...) {
    const std::string Texte = Format("TCommunicationTcp(%x).%s : exception", {IdentiteTrace(), Nom});
    TracerReseau(1, "%s", {Texte});
    Journaliser(NJ_Erreur, Texte);
  }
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
  FModeExclusif = false;
  FTraitementLongEnCours = false;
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
  if (!AdresseAutorisee(Socket.AdresseDistante(), std::string())) return;
  // The connection may go while its frames are processed: the queue lives until released here.
  File->AjouterReference();
  const TALaSortie Fin([this, File, Precedente = FConnexionEnLecture, InterrompuePrecedente = FLectureInterrompue] {
    FConnexionEnLecture = Precedente;
    FLectureInterrompue = InterrompuePrecedente;
    File->RelacherReference();
  });
  const std::size_t Avant = File->TailleDisponible();
  File->LireSocket(Socket);
  RelancerMinuterieVeille();
  FConnexionEnLecture = Connexion;
  FLectureInterrompue = false;
  const std::size_t Lus = File->TailleDisponible();
  TraiterTrames(*this, File, Socket.AdresseDistante(), Reception);
  if (Lus > Avant) SignalerLecture(Socket, File->TailleDisponible() < Lus, File->TailleDisponible() > 0);
}

void TCommunicationTcp::EcrireSocketClient(ISocketClientTcp& Socket) {
  ArreterMinuterieVeille();
  uint32_t Connexion = 0;
  TypeParametresCryptage Envoi;
  TBufferDynamique* File = nullptr;
  if (InfosSessionConnexion(&Socket, 0, Connexion, Envoi, File) && File) {
    File->AjouterReference();
    File->EcrireSocket(Socket);
    File->RelacherReference();
  }
  RelancerMinuterieVeille();
}

void TCommunicationTcp::ErreurSocketClient(ISocketClientTcp& Socket, TErrorEvent Evenement, int32_t& CodeErreur) {
  FCodeErreur = CodeErreur;
  FErreurEvenement = Evenement;
  if (FSurErreurSocket) return FSurErreurSocket(this, Socket, Evenement, CodeErreur);
  if (Evenement != eeSend) FermerConnexion(&Socket, MDA_Aucun);
  CodeErreur = 0;
  if (Evenement != eeDisconnect) JournaliserErreurSocket(Socket, Evenement);
}

void TCommunicationTcp::JournaliserErreurSocket(const ISocketClientTcp& Socket, TErrorEvent Evenement) {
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
  // A peer can make errors at will: they are written down, never shown as boxes that pile up.
  const std::string Message = Format(TexteErreurReseauFormat(), {Texte, TexteAdresse(Socket.AdresseDistante())}) +
                              "\r\n" + TexteVerifierTcpIp();
  TracerReseau(1, "TCommunicationTcp(%x).ErreurSocketClient (%d) : %s",
               {IdentiteTrace(), static_cast<int32_t>(FCodeErreur), Message});
  Journaliser(NJ_Avertissement, Message);
}

void TCommunicationTcp::EnvoyerTrame(ISocketClientTcp* Socket, std::span<const uint8_t> Trame) {
  ArreterMinuterieVeille();
  uint32_t Connexion = 0;
  TypeParametresCryptage Envoi;
  TBufferDynamique* File = nullptr;
  if (Socket && InfosSessionConnexion(Socket, 0, Connexion, Envoi, File) && File) {
    File->AjouterReference();
    const bool DansLaLimite = EcrireTrameSocket(Socket, *File, Trame);
    File->RelacherReference();
    if (!DansLaLimite) FermerConnexion(Socket, MDA_Aucun);
  }
  RelancerMinuterieVeille();
}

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

bool TCommunicationTcp::DefinirModeExclusifConnexion(bool, uint32_t) { return false; }
bool TCommunicationTcp::DefinirModeExclusif(bool) { return false; }
void TCommunicationTcp::ChangementModeExclusif(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  if (FSurChangementModeExclusif)
    FSurChangementModeExclusif(this, Valeur, Portee, Connexion, FValiderDemande, FActionExclusive, FConnexionDemandeur,
                               FInfosDemandeur);
}
void TCommunicationTcp::EnvoyerChangementModeExclusif(bool, TypeGenreProcess, const TypeInfosEchange&) {}
bool TCommunicationTcp::DefinirVerrouModeExclusif(bool, uint32_t) { return false; }
bool TCommunicationTcp::DefinirVerrou(bool) { return false; }
void TCommunicationTcp::ChangementVerrouModeExclusif(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  if (FSurChangementVerrouModeExclusif) FSurChangementVerrouModeExclusif(this, Valeur, Portee, Connexion);
}
void TCommunicationTcp::EnvoyerChangementVerrouModeExclusif(bool, TypeGenreProcess, const TypeInfosEchange&) {}
bool TCommunicationTcp::DefinirTraitementLongConnexion(bool, uint32_t) { return false; }
bool TCommunicationTcp::DefinirTraitementLong(bool) { return false; }
void TCommunicationTcp::ChangementTraitementLongEnCours(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  if (FSurChangementTraitementLongEnCours) FSurChangementTraitementLongEnCours(this, Valeur, Portee, Connexion);
}
void TCommunicationTcp::EnvoyerChangementTraitementLong(bool, TypeGenreProcess, const TypeInfosEchange&) {}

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
void TCommunicationTcp::SignalerLecture(ISocketClientTcp&, bool, bool) {}
bool TCommunicationTcp::LireParametresCryptage(const ISocketClientTcp*, std::array<uint8_t, 136>&) { return false; }
bool TCommunicationTcp::EcrireParametresCryptage(const ISocketClientTcp*, const std::array<uint8_t, 136>&) {
  return false;
}

// --- exclusive mode, its lock and the long processing

bool TCommunicationTcp::ChangerModeExclusif(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  bool Change = false;
  TypeInfosEchange Destination;
  if (Portee == GP_Serveur) {
    Change = DefinirModeExclusif(Valeur);
    Destination = DestinataireOrdre();
  } else if (Portee == GP_Client) {
    Change = DefinirModeExclusifConnexion(Valeur, Connexion);
    Destination = DestinataireConnexion(Connexion);
  }
  if (Change) {
    ChangementModeExclusif(Valeur, Portee, Destination.IdentConnexion);
    EnvoyerChangementModeExclusif(Valeur, Portee, Destination);
  }
  return Change;
}

bool TCommunicationTcp::ChangerVerrou(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  bool Change = false;
  TypeInfosEchange Destination;
  if (Portee == GP_Serveur) {
    Change = DefinirVerrou(Valeur);
    Destination = DestinataireOrdre();
  } else if (Portee == GP_Client) {
    Change = DefinirVerrouModeExclusif(Valeur, Connexion);
    Destination = Connexion ? DestinataireConnexion(Connexion) : DestinataireParDefaut();
  }
  if (Change) {
    ChangementVerrouModeExclusif(Valeur, Portee, Connexion);
    EnvoyerChangementVerrouModeExclusif(Valeur, Portee, Destination);
  }
  return Change;
}

bool TCommunicationTcp::ChangerTraitementLong(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  bool Change = false;
  TypeInfosEchange Destination;
  if (Portee == GP_Serveur) {
    Change = DefinirTraitementLong(Valeur);
    Destination = DestinataireOrdre();
  } else if (Portee == GP_Client) {
    Change = DefinirTraitementLongConnexion(Valeur, Connexion);
    Destination = Connexion ? DestinataireConnexion(Connexion) : DestinataireParDefaut();
  }
  if (Change) {
    ChangementTraitementLongEnCours(Valeur, Portee, Connexion);
    EnvoyerChangementTraitementLong(Valeur, Portee, Destination);
  }
  return Change;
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

void TCommunicationTcp::CreerStreamEnvoi(uint32_t) {}
bool TCommunicationTcp::LireEtatStreamEnvoi(uint32_t, TMemoryStream*&, TypeCodeUtilisateur&, int32_t&, int32_t&) {
  return false;
}
void TCommunicationTcp::EcrireEtatStreamEnvoi(uint32_t, int32_t, int32_t) {}
void TCommunicationTcp::LibererStreamEnvoi(uint32_t) {}
void TCommunicationTcp::CreerStreamReception(uint32_t) {}
bool TCommunicationTcp::LireEtatStreamReception(uint32_t, TMemoryStream*&, int32_t&, int32_t&, TypeCodeUtilisateur&) {
  return false;
}
void TCommunicationTcp::EcrireEtatStreamReception(uint32_t, int32_t, int32_t) {}
void TCommunicationTcp::LibererStreamReception(uint32_t) {}

// ---------------------------------------------------------------------------------------------------
// TCommunicationTcpServeur

TCommunicationTcpServeur::TCommunicationTcpServeur(TObject* Proprietaire)
    : TCommunicationTcp(Proprietaire),
      FMinuterieContact(IntervalleContact, [this] { SurTimerContact(); }),
      FMinuterieSurveillance(IntervalleSurveillance, [this] { SurTimerSurveillance(); }) {
  CreerTableClients();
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
  FMinuterieContact.Arreter();
  LibererTableClients();
  XiLiberer(FTableContacts);
  FTableContacts = nullptr;
}

void TCommunicationTcpServeur::SetBlackListe(TClassBlackListageClientServeur* BlackListe) {
  FBlackListe = BlackListe;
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
  LibererTableClients();
  uint8_t* T = nullptr;
  XiCreer(T, 0, TailleEnregistrementClient, 11);
  XiDefinirIndex(T, 1, 1, true);
  XiDefinirColonne(T, 1, 1, T + PosIdent, 4, ComparerCardinal);
  XiDefinirIndex(T, 2, 1, false);
  XiDefinirColonne(T, 2, 1, T + PosCode, 4, ComparerChaines);
  XiDefinirIndex(T, 3, 3, false);
  XiDefinirColonne(T, 3, 1, T + PosDirect, 1, ComparerByteDecroissant);
  XiDefinirColonne(T, 3, 2, T + PosPorteur, 4, ComparerCardinal);
  XiDefinirColonne(T, 3, 3, T + PosIdent, 4, ComparerCardinal);
  XiDefinirIndex(T, 4, 2, false);
  XiDefinirColonne(T, 4, 1, T + PosNumeroSocket, 8, ComparerOctets);
  XiDefinirColonne(T, 4, 2, T + PosIdent, 4, ComparerCardinal);
  XiDefinirIndex(T, 5, 1, false);
  XiDefinirColonne(T, 5, 1, T + PosAmont, 4, ComparerCardinal);
  XiDefinirIndex(T, 6, 2, false);
  XiDefinirColonne(T, 6, 1, T + PosPorteur, 4, ComparerCardinal);
  XiDefinirColonne(T, 6, 2, T + PosIdent, 4, ComparerCardinal);
  XiDefinirIndex(T, 7, 1, false);
  XiDefinirColonne(T, 7, 1, T + PosAdresse, 16, ComparerOctets);
  XiDefinirIndex(T, 8, 2, false);
  XiDefinirColonne(T, 8, 1, T + PosGenre, 1, ComparerByte);
  XiDefinirColonne(T, 8, 2, T + PosProfil, 4, ComparerCardinal);
  // "Some (logged-in) client has its flag" is asked at every change of a client: each flag leads an
  // index of its own, set records first and, among them, the lowest login state first, so that the
  // answer is the index's first record rather than a walk of every client.
  XiDefinirIndex(T, IndexModeExclusif, 2, false);
  XiDefinirColonne(T, IndexModeExclusif, 1, T + PosModeExclusif, 1, ComparerByteDecroissant);
  XiDefinirColonne(T, IndexModeExclusif, 2, T + PosEtatLogin, 1, ComparerByte);
  XiDefinirIndex(T, IndexTraitementLong, 2, false);
  XiDefinirColonne(T, IndexTraitementLong, 1, T + PosTraitementLong, 1, ComparerByteDecroissant);
  XiDefinirColonne(T, IndexTraitementLong, 2, T + PosEtatLogin, 1, ComparerByte);
  XiDefinirIndex(T, IndexVerrou, 2, false);
  XiDefinirColonne(T, IndexVerrou, 1, T + PosVerrou, 1, ComparerByteDecroissant);
  XiDefinirColonne(T, IndexVerrou, 2, T + PosEtatLogin, 1, ComparerByte);
  FTable = T;
}

void TCommunicationTcpServeur::LibererTableClients() {
  if (!FTable) return;
  const uint32_t Nombre = XiNombre(FTable);
  for (uint32_t P = 1; P <= Nombre; ++P)
    if (XiPositionner(FTable, 1, P)) {
      TypeConnexionClient C = DecoderClient(FTable);
      LibererPossessions(C);
    }
  XiLiberer(FTable);
  FTable = nullptr;
}

void TCommunicationTcpServeur::LibererPossessions(TypeConnexionClient& C) {
  if (C.FileSortie) C.FileSortie->RelacherReference();
  if (C.FileEntree) C.FileEntree->RelacherReference();
  FreeAndNil(C.StreamEnvoi);
  FreeAndNil(C.StreamReception);
  if (C.MinuterieExpiration && BoucleCourante()) BoucleCourante()->Arreter(C.MinuterieExpiration);
  FreeAndNil(C.MotDePasse);
  FreeAndNil(C.MotDePasse2);
  C.FileSortie = C.FileEntree = nullptr;
  C.MinuterieExpiration = 0;
}

bool TCommunicationTcpServeur::AjouterClient(const TypeConnexionClient& Client) {
  const auto Octets = EncoderClient(Client);
  std::memcpy(FTable, Octets.data(), Octets.size());
  return XiAjouter(FTable);
}

bool TCommunicationTcpServeur::EcrireClientCourant(const TypeConnexionClient& Client) {
  if (XiNumeroCourant(FTable) == 0) return false;
  const auto Octets = EncoderClient(Client);
  std::memcpy(FTable, Octets.data(), Octets.size());
  return XiModifier(FTable);
}

uint32_t TCommunicationTcpServeur::NombreClients() const { return XiNombre(FTable); }

std::vector<TypeConnexionClient> TCommunicationTcpServeur::ListeClients() {
  std::vector<TypeConnexionClient> Liste;
  XiEmpiler(FTable);
  const uint32_t Nombre = XiNombre(FTable);
  for (uint32_t P = 1; P <= Nombre; ++P)
    if (XiPositionner(FTable, 1, P)) Liste.push_back(DecoderClient(FTable));
  XiDepiler(FTable);
  return Liste;
}

TypeConnexionClient TCommunicationTcpServeur::ClientCourant() {
  std::lock_guard<std::recursive_mutex> Verrou(VerrouTableClients());
  if (XiNumeroCourant(FTable) == 0) return TypeConnexionClient{};
  return DecoderClient(FTable);
}

bool TCommunicationTcpServeur::ChercherClient(uint32_t Connexion) {
  EcrireU32A(LigneClient(FTable), PosIdent, Connexion);
  XiChercher(FTable, 1);
  return XiStatut == 1;
}

bool TCommunicationTcpServeur::ChercherClientParAdresse(const sockaddr_in& Adresse) {
  EcrireOctetsA(LigneClient(FTable), PosAdresse, EncoderAdresseSocket(Adresse));
  XiChercher(FTable, 7);
  return XiStatut == 1;
}

bool TCommunicationTcpServeur::ChercherClientParSocket(const ISocketClientTcp* Socket) {
  return Socket && ChercherClientParNumeroSocket(Socket->Numero());
}

bool TCommunicationTcpServeur::ChercherClientParNumeroSocket(uint64_t Numero) {
  EcrireU64A(LigneClient(FTable), PosNumeroSocket, Numero);
  EcrireU32A(LigneClient(FTable), PosIdent, 0);
  XiChercher(FTable, 4);
  return XiNumeroCourant(FTable) != 0 && LireU64A(LigneClient(FTable), PosNumeroSocket) == Numero;
}

bool TCommunicationTcpServeur::ChercherClientParGenre(TypeGenreProcess Genre, uint32_t IdentProfilServeur) {
  FTable[PosGenre] = Genre;
  EcrireU32A(LigneClient(FTable), PosProfil, IdentProfilServeur);
  XiChercher(FTable, 8);
  return XiStatut == 1;
}

bool TCommunicationTcpServeur::LireClient(uint32_t Connexion, TypeConnexionClient& Client) {
  XiEmpiler(FTable);
  const bool Trouve = ChercherClient(Connexion);
  if (Trouve) Client = ClientCourant();
  XiDepiler(FTable);
  return Trouve;
}

bool TCommunicationTcpServeur::ChercherClientDirect(uint32_t Connexion) {
  // Carrier numbers are smaller than the numbers they carry, so the walk ends; the bound only guards
  // against a damaged table.
  for (uint32_t Pas = 0; Pas <= XiNombre(FTable); ++Pas) {
    if (!ChercherClient(Connexion)) return false;
    const uint32_t Porteur = LireU32A(LigneClient(FTable), PosPorteur);
    if (Porteur == Connexion) return true;
    Connexion = Porteur;
  }
  return false;
}

bool TCommunicationTcpServeur::ConnexionPorteePar(uint32_t Connexion, uint32_t Porteur) {
  for (uint32_t Pas = 0; Pas <= XiNombre(FTable); ++Pas) {
    if (Connexion == Porteur) return true;
    if (!ChercherClient(Connexion)) return false;
    const uint32_t Suivant = LireU32A(LigneClient(FTable), PosPorteur);
    if (Suivant == Connexion) return false;
    Connexion = Suivant;
  }
  return false;
}

bool TCommunicationTcpServeur::MettreAJourClientCourant(const TypeConnexionClient& Client, bool EnvoyerEtatExclusif) {
  if (!ChercherClient(Client.IdentConnexion) || !EcrireClientCourant(Client)) return false;
  NotifierChangementClients(Client.IdentProfilServeur);
  if (EnvoyerEtatExclusif && ModeExclusif())
    EnvoyerChangementModeExclusif(true, GP_Serveur, DestinataireConnexion(Client.IdentConnexion));
  return true;
}

void TCommunicationTcpServeur::NotifierChangementClients(uint32_t IdentProfilServeur) {
  RecalculerModeExclusif();
  RecalculerTraitementLong();
  if (FSurChangementClientsConnectes) FSurChangementClientsConnectes(IdentProfilServeur);
}

// --- closing and removal

void TCommunicationTcpServeur::FermerSocketClient(uint32_t Connexion, bool AvecReste) {
  if (!ChercherClient(Connexion)) return;
  TypeConnexionClient C = ClientCourant();
  if (!C.EstDirect() || !C.Socket || C.FermetureDemandee) return;
  std::vector<uint8_t> Reste;
  if (C.FileSortie) {
    if (AvecReste) {
      Reste.resize(C.FileSortie->TailleDisponible());
      if (!Reste.empty()) C.FileSortie->Lire(Reste.data(), Reste.size());
    }
    C.FileSortie->Vider();
  }
  C.FermetureDemandee = true;
  EcrireClientCourant(C);
  ReinitialiserContact(C.NumeroSocket);
  // Frames already cut from this connection's input are not processed any more.
  if (Connexion == FConnexionEnLecture) FLectureInterrompue = true;
  C.Socket->Fermer(Reste);
}

void TCommunicationTcpServeur::FermerClient(TypeModeDeconnexionApplicatif Mode, TDateTime Parametre) {
  if (XiNumeroCourant(FTable) == 0) return;
  const TypeConnexionClient C = ClientCourant();
  if (Mode != MDA_Aucun) EnvoyerDeconnexion(DestinataireConnexion(C.IdentConnexion), Mode, Parametre);
  if (C.EstDirect()) FermerSocketClient(C.IdentConnexion, true);
}

void TCommunicationTcpServeur::FermerClientNumero(uint32_t Connexion, TypeModeDeconnexionApplicatif Mode,
                                                  TDateTime Parametre) {
  if (ChercherClient(Connexion)) FermerClient(Mode, Parametre);
}

void TCommunicationTcpServeur::FermerConnexion(ISocketClientTcp* Socket, TypeModeDeconnexionApplicatif Mode) {
  if (!ChercherClientParSocket(Socket)) {
    // A socket without a record (refused at its acceptance) is closed all the same.
    if (Socket) Socket->Fermer();
    return;
  }
  // Without a mode this is the close of a connection that does not read what it is sent: what waits
  // for it is dropped.
  if (Mode == MDA_Aucun)
    FermerSocketClient(ClientCourant().IdentConnexion, false);
  else
    FermerClient(Mode, 0);
}

void TCommunicationTcpServeur::ClientCourantDeconnecte(bool Notifier) {
  if (XiNumeroCourant(FTable) == 0) return;
  TracerReseau(2, "TCommunicationTcpServeur.ClientCourantDeconnecte() --->", {});
  IndenterTraceReseau();
  const uint32_t N = ClientCourant().IdentConnexion;

  // Every record this one carries goes first, and those behind them.
  std::vector<uint32_t> Portes;
  EcrireU32A(LigneClient(FTable), PosPorteur, N);
  EcrireU32A(LigneClient(FTable), PosIdent, 0);
  const uint32_t Debut = XiChercher(FTable, 6);
  for (uint32_t P = Debut; P >= 1 && P <= XiNombre(FTable); ++P) {
    if (!XiPositionner(FTable, 6, P) || LireU32A(LigneClient(FTable), PosPorteur) != N) break;
    const uint32_t Ident = LireU32A(LigneClient(FTable), PosIdent);
    if (Ident != N) Portes.push_back(Ident);
  }
  for (uint32_t R : Portes)
    if (ChercherClient(R)) ClientCourantDeconnecte(false);

  if (ChercherClient(N)) {
    TypeConnexionClient C = ClientCourant();
    LibererPossessions(C);
    TracerReseau(2, "Suppression du client #%d --->", {N});
    XiSupprimer(FTable);
    if (C.GenreProcess == GP_Serveur && C.IdentProfilServeur != 0 && FSurDeconnexionServeurDonnees)
      FSurDeconnexionServeurDonnees(C.IdentProfilServeur);
    SignalerDeconnexion(N, C.NumeroAmont);
    ReinitialiserContact(C.NumeroSocket);
    if (C.NumeroSocket) FSurveillance.Retirer(C.NumeroSocket);
    // A lock held by a client that went would otherwise freeze the exclusive mode for good.
    if (C.VerrouDemande) ChangerVerrou(UnClientA(&TypeConnexionClient::VerrouDemande, false), GP_Serveur, 0);
    if (Notifier) NotifierChangementClients(C.IdentProfilServeur);
  }
  DesindenterTraceReseau();
  TracerReseau(2, "TCommunicationTcpServeur.ClientCourantDeconnecte() <---", {});
}

void TCommunicationTcpServeur::ViderTableClients() {
  std::vector<uint32_t> Directs;
  for (const auto& C : ListeClients())
    if (C.EstDirect()) Directs.push_back(C.IdentConnexion);
  for (uint32_t N : Directs) {
    if (!ChercherClient(N)) continue;
    const uint32_t Amont = ClientCourant().NumeroAmont;
    FermerSocketClient(N, true);
    if (!ChercherClient(N)) continue;
    ClientCourantDeconnecte(true);
    if (FSurDeconnexion) FSurDeconnexion(this, N, Amont);
  }
  // Records whose carrier was already gone.
  while (XiNombre(FTable) > 0 && XiPremier(FTable, 1)) ClientCourantDeconnecte(true);
}

void TCommunicationTcpServeur::DeconnexionSocket(ISocketClientTcp& Socket) {
  TracerReseau(2, "TCommunicationTcpServeur.DeconnexionSocket() --->", {});
  if (ChercherClientParSocket(&Socket)) {
    const TypeConnexionClient C = ClientCourant();
    Journaliser(NJ_Info, Format("Connexion n°%d de %s terminée.", {C.IdentConnexion, TexteAdresse(C.AdresseDistante)}));
    ClientCourantDeconnecte(true);
    if (FSurDeconnexion) FSurDeconnexion(this, C.IdentConnexion, C.NumeroAmont);
  }
  TracerReseau(2, "TCommunicationTcpServeur.DeconnexionSocket() <---", {});
}

// --- accepting

void TCommunicationTcpServeur::ConnexionSocket(ISocketClientTcp& Socket) {
  TracerReseau(2, "TCommunicationTcpServeur.ConnexionSocket () --->", {});
  IndenterTraceReseau();
  SetCodeErreur(0);
  [&] {
    const sockaddr_in Adresse = Socket.AdresseDistante();
    const std::string Texte = TexteAdresse(Adresse);
    // A socket the server keeps no record of is closed: nothing would ever read it.
    if (!ConnexionAutorisee(Adresse)) {
      Journaliser(NJ_Avertissement, "Connexion TCP de " + Texte + " refusée.");
      return Socket.Fermer();
    }
    TypeConnexionClient C;
    C.AdresseDistante = Adresse;
    C.Socket = &Socket;
    C.NumeroSocket = Socket.Numero();
    C.IdentConnexion = C.NumeroPorteur = FProchainNumero;
    C.FileEntree = Create<TBufferDynamique>();
    C.FileSortie = Create<TBufferDynamique>();
    C.HeureConnexion = HorlogeCourante().Maintenant();
    C.EtatLogin = EtatLoginInitial;
    C.Direct = 1;
    C.MotDePasse = Create<TMotDePasse>();
    C.MotDePasse2 = Create<TMotDePasse>();
    if (!AjouterClient(C)) {
      LibererPossessions(C);
      if (FBlackListe) FBlackListe->SignalerEtape(EtapeConnexion, Texte, std::string(), true);
      Journaliser(NJ_Avertissement, "Connexion TCP de " + Texte + " refusée : la table des clients est pleine.");
      return Socket.Fermer();
    }
    const uint32_t N = FProchainNumero++;
    FSurveillance.Accepter(C.NumeroSocket, HorlogeCourante().MillisecondesMonotones());
    const auto O = TIPAddress(Adresse.sin_addr.s_addr).Octets();
    TracerReseau(2, "Connexion tcp acceptée (cnx #%d, adresse:%d.%d.%d.%d)", {N, O[0], O[1], O[2], O[3]});
    if (FBlackListe && !FBlackListe->AdmettreAdresse(Texte, std::string())) {
      Journaliser(NJ_Avertissement, Format("Connexion n°%d de %s refusée : adresse interdite.", {N, Texte}));
      if (ChercherClient(N)) FermerClient(MDA_AdresseIpInterdite, 0);
      return;
    }
    Journaliser(NJ_Info, Format("Connexion n°%d de %s acceptée.", {N, Texte}));
    if (FBlackListe) FBlackListe->SignalerEtape(EtapeConnexion, Texte, std::string(), true);
    if (FSurConnexion) FSurConnexion(this, N, 0);
    if (FSurCommunicationPrete) FSurCommunicationPrete(this, 0, N);
    NotifierChangementClients(0);
  }();
  DesindenterTraceReseau();
  TracerReseau(2, "TCommunicationTcpServeur.ConnexionSocket () <---", {});
}

// --- sessions

bool TCommunicationTcpServeur::InfosSessionConnexion(const ISocketClientTcp* Socket, uint8_t Sens, uint32_t& Connexion,
                                                     TypeParametresCryptage& Parametres, TBufferDynamique*& File) {
  Connexion = 0;
  File = nullptr;
  if (!ChercherClientParSocket(Socket)) return false;
  const TypeConnexionClient C = ClientCourant();
  Connexion = C.IdentConnexion;
  Parametres = Sens == 1 ? C.ParametresReception : C.ParametresEnvoi;
  File = Sens == 1 ? C.FileEntree : C.FileSortie;
  return true;
}

bool TCommunicationTcpServeur::LireParametresCryptage(const ISocketClientTcp* Socket,
                                                      std::array<uint8_t, 136>& Parametres) {
  if (!ChercherClientParSocket(Socket)) return false;
  const TypeConnexionClient C = ClientCourant();
  const auto Envoi = C.ParametresEnvoi.Encoder();
  const auto Reception = C.ParametresReception.Encoder();
  std::copy(Envoi.begin(), Envoi.end(), Parametres.begin());
  std::copy(Reception.begin(), Reception.end(), Parametres.begin() + TypeParametresCryptage::TailleEncodee);
  return true;
}

bool TCommunicationTcpServeur::EcrireParametresCryptage(const ISocketClientTcp* Socket,
                                                        const std::array<uint8_t, 136>& Parametres) {
  if (!ChercherClientParSocket(Socket)) return false;
  TypeConnexionClient C = ClientCourant();
  const std::span<const uint8_t> Octets(Parametres);
  C.ParametresEnvoi = TypeParametresCryptage::Decoder(Octets.first(TypeParametresCryptage::TailleEncodee));
  C.ParametresReception = TypeParametresCryptage::Decoder(Octets.subspan(TypeParametresCryptage::TailleEncodee));
  return EcrireClientCourant(C);
}

bool TCommunicationTcpServeur::RequeteAutorisee(uint32_t Connexion, uint32_t CodeRequete) {
  XiEmpiler(FTable);
  bool Resultat = false;
  if (ChercherClient(Connexion)) {
    const TypeConnexionClient C = ClientCourant();
    Resultat = C.ParametresEnvoi.EstAES() && C.ParametresReception.EstAES();
  }
  XiDepiler(FTable);
  return Resultat && FAutorisationRequete && FAutorisationRequete(Connexion, CodeRequete);
}

bool TCommunicationTcpServeur::OrdreReseauAutorise(uint32_t Connexion, const std::string& NomOrdre) {
  XiEmpiler(FTable);
  const bool Existe = ChercherClient(Connexion);
  XiDepiler(FTable);
  return Existe && FAutorisationOrdreReseau &&
         FAutorisationOrdreReseau(Connexion, NomOrdre.substr(0, LongueurMaxNomOrdreReseau));
}

bool TCommunicationTcpServeur::AdresseAutorisee(const sockaddr_in& Adresse, const std::string& Poste) {
  if (!FBlackListe || FBlackListe->AdmettreAdresse(TexteAdresse(Adresse), Poste)) return true;
  if (XiNumeroCourant(FTable) != 0)
    Journaliser(NJ_Avertissement, Format("Connexion n°%d de %s fermée : adresse en liste noire.",
                                         {ClientCourant().IdentConnexion, TexteAdresse(Adresse)}));
  FermerClient(MDA_AdresseIpBlacklistee, HorlogeCourante().Maintenant() + FBlackListe->Reglages().DureeAnnoncee);
  return false;
}

bool TCommunicationTcpServeur::TraiterOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                  uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  if (FConnexionEnLecture == 0) return TCommunicationTcp::TraiterOrdreReseau(Adresse, Infos, Code, Donnees, Taille);
  // The order speaks for the socket's own connection, or for a client this socket relays; and it is
  // answered to that one connection only.
  TypeInfosEchange Sur{Infos.IdentConnexion, GenreDestinataireConnexion};
  XiEmpiler(FTable);
  if (!ConnexionPorteePar(Infos.IdentConnexion, FConnexionEnLecture)) Sur.IdentConnexion = FConnexionEnLecture;
  XiDepiler(FTable);
  return TCommunicationTcp::TraiterOrdreReseau(Adresse, Sur, Code, Donnees, Taille);
}

// --- sending

void TCommunicationTcpServeur::EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> Trame) {
  XiEmpiler(FTable);
  std::set<uint32_t> Destinataires;  // record numbers
  if (Infos.Genre == GenreDestinataireConnexion) {
    if (ChercherClientDirect(Infos.IdentConnexion)) Destinataires.insert(XiNumeroCourant(FTable));
  } else if (Infos.Genre <= 4) {
    const bool LoguesSeulement = Infos.Genre == 1 || Infos.Genre == 4;
    const uint32_t Nombre = XiNombre(FTable);
    for (uint32_t P = 1; P <= Nombre; ++P) {
      if (!XiPositionner(FTable, 0, P)) continue;
      const uint32_t Ident = LireU32A(LigneClient(FTable), PosIdent);
      if (LireU32A(LigneClient(FTable), PosPorteur) != Ident || Ident == Infos.IdentConnexion) continue;
      if (LoguesSeulement && FTable[PosEtatLogin] >= EtatLoginLimiteLogue) continue;
      Destinataires.insert(XiNumeroCourant(FTable));
    }
  }
  std::vector<uint8_t> Stockage;
  for (uint32_t Numero : Destinataires) {
    if (!XiAller(FTable, Numero)) break;
    const TypeConnexionClient C = DecoderClient(FTable);
    if (!C.Socket || !C.FileSortie) break;
    C.FileSortie->AjouterReference();
    const auto Chiffree = CrypterTrame(Crypteur(), Trame, C.ParametresEnvoi, Stockage);
    TCommunicationTcp::EnvoyerTrame(C.Socket, Chiffree);
    C.FileSortie->RelacherReference();
  }
  XiDepiler(FTable);
}

void TCommunicationTcpServeur::Tirer(std::span<uint8_t> Octets) {
  if (FGenerateur) return FGenerateur(Octets);
  TirerOctetsAleatoires(Octets);
}

void TCommunicationTcpServeur::EnvoyerReponseIdentification(uint32_t Connexion, uint32_t IdentEtendu,
                                                            const std::string& CleReponse, bool Relaye,
                                                            uint8_t Resultat) {
  if (!ChercherClient(Connexion)) return;
  TypeConnexionClient C = ClientCourant();
  std::array<uint8_t, 16> Defi{};
  Tirer(Defi);
  TEcrivainOctets E;
  if (Relaye)
    E.EcrireShortString(ShortString<30>(C.CodeUtilisateur.Chaine()));
  else
    E.EcrireZeros(31);
  E.EcrireZeros(1);
  E.EcrireU32(IdentEtendu);
  E.EcrireU8(Resultat);
  E.EcrireOctets(EnveloppeBloc(Crypteur(), Defi, CleReponse));
  E.EcrireZeros(2);
  C.Defi = Defi;
  if (ChercherClient(Connexion)) EcrireClientCourant(C);
  EnvoyerOrdreAvecDonnees(DestinataireConnexion(Connexion), CM_REPONSE_IDENTIFICATION, E.Octets());
}

std::array<uint8_t, 16> TCommunicationTcpServeur::EnvoyerReponseAuthentification(uint32_t Connexion, uint8_t Resultat,
                                                                                 const std::array<uint8_t, 32>& Reponse,
                                                                                 bool Relaye, const std::string& Cle) {
  std::array<uint8_t, 16> CleSession{};
  Tirer(CleSession);
  std::array<uint8_t, 16> EnClair{};
  if (Relaye)
    EnClair = CleSession;
  else
    Tirer(EnClair);
  const auto Enveloppe = EnveloppeBloc(Crypteur(), CleSession, Cle);
  TEcrivainOctets E;
  E.EcrireU8(Resultat);
  E.EcrireOctets(Reponse);
  E.EcrireOctets(EnClair);
  E.EcrireZeros(3);
  E.EcrireU32(static_cast<uint32_t>(Enveloppe.size()));
  E.EcrireOctets(Enveloppe);
  E.EcrireZeros(3);
  EnvoyerOrdreAvecDonnees(DestinataireConnexion(Connexion), CM_REPONSE_AUTHENTIFICATION, E.Octets());
  return CleSession;
}

void TCommunicationTcpServeur::EnvoyerReponseLogin(uint32_t Connexion, uint16_t Valeur) {
  TEcrivainOctets E;
  E.EcrireU16(Valeur);
  EnvoyerOrdreAvecDonnees(DestinataireConnexion(Connexion), CM_REPONSE_LOGIN, E.Octets());
}

void TCommunicationTcpServeur::EnvoyerIdentConnexion(uint32_t Connexion, uint32_t NumeroRelais,
                                                     uint32_t NumeroAttribue) {
  TEcrivainOctets E;
  E.EcrireU32(NumeroRelais);
  E.EcrireU32(NumeroAttribue);
  EnvoyerOrdreAvecDonnees(DestinataireConnexion(Connexion), CM_ENVOYER_IDENT_CONNEXION, E.Octets());
}

// --- activation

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
  if (!ResoudrePort(PortLocal(), "tcp", NumeroPort)) {
    AfficherMessage(true, Format(TexteErreurConversionPortTcp(), {PortLocal()}), std::string(), GM_Alerte, BM_OK);
  } else {
    try {
      PreparerSocketServeur();
      sockaddr_in Adresse{};
      if (!kz::AdresseDepuisTexte(AdresseLiaison(), NumeroPort, Adresse))
        throw ESocketErreur("adresse de liaison \"" + AdresseLiaison() + "\"");
      SocketServeur()->Ouvrir(Adresse);
      Resultat = TCommunicationTcp::ActiverCommunication();
    } catch (const Exception& E) {
      TracerReseau(1, "TCommunicationTcpServeur(%x).ActiverCommunication : %s", {IdentiteTrace(), E.Message()});
      AfficherMessage(true, Format(TexteErreurActivationTcp(), {PortLocal()}), std::string(), GM_Alerte, BM_OK);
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
  ViderTableClients();
  FSurveillance.Vider();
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

void TCommunicationTcpServeur::SignalerLecture(ISocketClientTcp& Socket, bool TrameComplete, bool TrameIncomplete) {
  FSurveillance.Lecture(Socket.Numero(), HorlogeCourante().MillisecondesMonotones(), TrameComplete, TrameIncomplete);
}

void TCommunicationTcpServeur::SurTimerSurveillance() {
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  for (const auto& [Socket, Echeance] : FSurveillance.Echeances(Maintenant)) {
    if (!ChercherClientParNumeroSocket(Socket)) {
      FSurveillance.Retirer(Socket);
      continue;
    }
    const TypeConnexionClient C = ClientCourant();
    if (C.FermetureDemandee) continue;
    TypeDecisionInactivite Decision = Echeance;
    if (Decision == DI_VerifierAuthentification) {
      const bool Authentifiee = C.ParametresEnvoi.EstAES() && C.ParametresReception.EstAES();
      const TActiviteConnexion* Activite = FSurveillance.Activite(Socket);
      if (!Activite) continue;
      Decision = DecisionInactivite(*Activite, Maintenant, FSurveillance.DelaiMs(), &Authentifiee);
      // Authenticated: its silence is its own business; it is looked at again a delay later.
      if (Decision == DI_Garder) FSurveillance.Relancer(Socket, Maintenant);
    }
    if (Decision != DI_FermerNonAuthentifiee && Decision != DI_FermerTrameIncomplete) continue;
    Journaliser(NJ_Notice,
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
  if (Taille != TailleHostClient || !ChercherClient(Infos.IdentConnexion)) return true;
  TypeHostClient Host{};
  std::copy(Donnees, Donnees + TailleHostClient, Host.begin());
  const auto Decode = TypeHostClientDecode::Decoder(Host);
  TypeConnexionClient C = ClientCourant();
  bool Autorise = true;
  if (C.EstDirect() && FBlackListe && Decode.GenreProcess < std::size(CategorieDeGenre) &&
      CategorieDeGenre[Decode.GenreProcess] >= 0)
    Autorise =
        FBlackListe->AdresseAutoriseePourGenre(TexteAdresse(C.AdresseDistante), CategorieDeGenre[Decode.GenreProcess]);
  if (Autorise) {
    C.GenreProcess = Decode.GenreProcess;
    C.NomPoste = Decode.NomPoste.Chaine();
    C.Version = Decode.Version;
    MettreAJourClientCourant(C, false);
    SignalerReceptionHost(C.IdentConnexion, Host);
  } else {
    FermerClientNumero(C.IdentConnexion, MDA_AdresseIpInterditeACeTypeDeClient, 0);
  }
  if (C.EstDirect()) EnvoyerHost(Infos);
  return Autorise;
}

bool TCommunicationTcpServeur::TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                  uint32_t Code, const uint8_t* Donnees, uint32_t Taille) {
  XiEmpiler(FTable);
  const bool Connu = Infos.IdentConnexion != 0 || ChercherClientParAdresse(Adresse);
  XiDepiler(FTable);
  if (Connu) TCommunicationTcp::TraiterDeconnexion(Adresse, Infos, Code, Donnees, Taille);
  return false;
}

bool TCommunicationTcpServeur::TraiterEnvoyerTraitementLong(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                            const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != TailleEtatTraitementLong || !ChercherClient(Infos.IdentConnexion)) return true;
  const TypeConnexionClient C = ClientCourant();
  // Only a client that proved who it is may put the whole server into long processing.
  const bool Autorise = C.ParametresEnvoi.EstAES() && C.ParametresReception.EstAES() && C.EstLogue();
  const bool Etat = Donnees[0] != 0;
  uint8_t Reponse = 0;
  if (Autorise && Etat != TraitementLongEnCours()) {
    ChangerTraitementLong(Etat, GP_Client, C.IdentConnexion);
    Reponse = Etat ? 1 : 0;
  }
  EnvoyerOrdreAvecDonnees(DestinataireConnexion(C.IdentConnexion), CM_REPONSE_TRAITEMENT_LONG,
                          std::span<const uint8_t>(&Reponse, 1));
  return true;
}

// --- exclusive mode, its lock and the long processing

bool TCommunicationTcpServeur::UnClientA(bool TypeConnexionClient::*Drapeau, bool LoguesSeulement) {
  int32_t Index = 0;
  std::size_t Position = 0;
  if (Drapeau == &TypeConnexionClient::ModeExclusifDemande) {
    Index = IndexModeExclusif;
    Position = PosModeExclusif;
  } else if (Drapeau == &TypeConnexionClient::TraitementLongEnCours) {
    Index = IndexTraitementLong;
    Position = PosTraitementLong;
  } else if (Drapeau == &TypeConnexionClient::VerrouDemande) {
    Index = IndexVerrou;
    Position = PosVerrou;
  } else {
    return false;
  }
  // The index's first record has the flag if any record has it, and the lowest login state among them.
  XiEmpiler(FTable);
  const bool Trouve = XiPremier(FTable, Index) && FTable[Position] != 0 &&
                      (!LoguesSeulement || FTable[PosEtatLogin] < EtatLoginLimiteLogue);
  XiDepiler(FTable);
  return Trouve;
}

bool TCommunicationTcpServeur::DefinirModeExclusif(bool Valeur) {
  if (Valeur == FModeExclusif || FVerrouModeExclusif) return false;
  FModeExclusif = Valeur;
  return true;
}

bool TCommunicationTcpServeur::DefinirModeExclusifConnexion(bool Valeur, uint32_t Connexion) {
  if (FVerrouModeExclusif || !ChercherClient(Connexion)) return false;
  TypeConnexionClient C = ClientCourant();
  if (C.ModeExclusifDemande == Valeur) return false;
  C.ModeExclusifDemande = Valeur;
  return EcrireClientCourant(C);
}

bool TCommunicationTcpServeur::DefinirVerrou(bool Valeur) {
  if (Valeur == FVerrouModeExclusif) return false;
  FVerrouModeExclusif = Valeur;
  return true;
}

bool TCommunicationTcpServeur::DefinirVerrouModeExclusif(bool Valeur, uint32_t Connexion) {
  std::vector<uint32_t> Numeros;
  if (Connexion == 0) {
    for (const auto& C : ListeClients()) Numeros.push_back(C.IdentConnexion);
  } else {
    Numeros.push_back(Connexion);
  }
  bool Change = false;
  for (uint32_t N : Numeros) {
    if (!ChercherClient(N)) continue;
    TypeConnexionClient C = ClientCourant();
    if (!C.EstLogue() || C.GenreProcess != GP_Client || C.VerrouDemande == Valeur) continue;
    C.VerrouDemande = Valeur;
    if (EcrireClientCourant(C)) Change = true;
  }
  ChangerVerrou(UnClientA(&TypeConnexionClient::VerrouDemande, false), GP_Serveur, 0);
  return Change;
}

bool TCommunicationTcpServeur::DefinirTraitementLong(bool Valeur) {
  if (Valeur == FTraitementLongEnCours) return false;
  FTraitementLongEnCours = Valeur;
  return true;
}

bool TCommunicationTcpServeur::DefinirTraitementLongConnexion(bool Valeur, uint32_t Connexion) {
  if (!ChercherClient(Connexion)) return false;
  TypeConnexionClient C = ClientCourant();
  if (C.TraitementLongEnCours == Valeur) return false;
  C.TraitementLongEnCours = Valeur;
  return EcrireClientCourant(C);
}

void TCommunicationTcpServeur::ChangementModeExclusif(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  TCommunicationTcp::ChangementModeExclusif(Valeur, Portee, Connexion);
  if (Portee == GP_Client) RecalculerModeExclusif();
}

void TCommunicationTcpServeur::ChangementTraitementLongEnCours(bool Valeur, TypeGenreProcess Portee,
                                                               uint32_t Connexion) {
  TCommunicationTcp::ChangementTraitementLongEnCours(Valeur, Portee, Connexion);
  if (Portee == GP_Client) RecalculerTraitementLong();
}

void TCommunicationTcpServeur::EnvoyerChangementModeExclusif(bool Valeur, TypeGenreProcess Portee,
                                                             const TypeInfosEchange& Destination) {
  if (!Active()) return;
  TEcrivainOctets E;
  E.EcrireU8(Portee);
  E.EcrireU8(Valeur ? 1 : 0);
  E.EcrireU8(FValiderDemande ? 1 : 0);
  E.EcrireU8(FActionExclusive);
  E.EcrireU32(static_cast<uint32_t>(FConnexionDemandeur));
  E.EcrireShortString(FInfosDemandeur);
  E.EcrireZeros(3);
  EnvoyerOrdreAvecDonnees(Destination, CM_CHANGEMENT_MODE_EXCLUSIF, E.Octets());
}

void TCommunicationTcpServeur::EnvoyerChangementVerrouModeExclusif(bool Valeur, TypeGenreProcess Portee,
                                                                   const TypeInfosEchange& Destination) {
  const uint8_t Donnees[TailleChangementVerrou] = {Portee, static_cast<uint8_t>(Valeur ? 1 : 0)};
  EnvoyerOrdreAvecDonnees(Destination, CM_CHANGEMENT_VERROU_MODE_EXCLUSIF, Donnees);
}

void TCommunicationTcpServeur::EnvoyerChangementTraitementLong(bool Valeur, TypeGenreProcess Portee,
                                                               const TypeInfosEchange& Destination) {
  if (Portee != GP_Serveur) return;
  std::vector<uint8_t> Donnees(TailleEtatTraitementLong, 0);
  Donnees[0] = Valeur ? 1 : 0;
  EnvoyerOrdreAvecDonnees(Destination, CM_CHANGEMENT_TRAITEMENT_LONG, Donnees);
}

void TCommunicationTcpServeur::RecalculerModeExclusif() {
  ChangerModeExclusif(UnClientA(&TypeConnexionClient::ModeExclusifDemande, true), GP_Serveur, 0);
}

void TCommunicationTcpServeur::RecalculerTraitementLong() {
  ChangerTraitementLong(UnClientA(&TypeConnexionClient::TraitementLongEnCours, true), GP_Serveur, 0);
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
  TypeConnexionClient C;
  C.IdentConnexion = FProchainNumero;
  C.NumeroPorteur = Relais;
  C.FileEntree = Create<TBufferDynamique>();
  C.FileSortie = Create<TBufferDynamique>();
  C.HeureConnexion = HorlogeCourante().Maintenant();
  C.EtatLogin = EtatLoginInitial;
  C.Direct = 0;
  C.MotDePasse = Create<TMotDePasse>();
  C.MotDePasse2 = Create<TMotDePasse>();
  if (!AjouterClient(C)) {
    LibererPossessions(C);
    return true;
  }
  const uint32_t N = FProchainNumero++;
  TracerReseau(2, "Client #%d connecté à travers un intermédiaire (adresse:%d.%d.%d.%d)", {N, 0, 0, 0, 0});
  uint32_t Profil = 0;
  if (ChercherClient(Relais)) {
    const TypeConnexionClient R = ClientCourant();
    Profil = R.IdentProfilServeur;
    if ((R.DrapeauSuivant || R.IdentProfilServeur) && ChercherClient(N)) {
      C = ClientCourant();
      C.Direct = R.DrapeauSuivant;
      C.IdentProfilServeur = R.IdentProfilServeur;
      EcrireClientCourant(C);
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
  if (ChercherClient(Infos.IdentConnexion)) {
    TypeConnexionClient C = ClientCourant();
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

// --- stream states

void TCommunicationTcpServeur::CreerStreamEnvoi(uint32_t Connexion) {
  if (!ChercherClient(Connexion)) return;
  TypeConnexionClient C = ClientCourant();
  FreeAndNil(C.StreamEnvoi);
  C.StreamEnvoi = Create<TMemoryStream>();
  EcrireClientCourant(C);
}

bool TCommunicationTcpServeur::LireEtatStreamEnvoi(uint32_t Connexion, TMemoryStream*& Stream,
                                                   TypeCodeUtilisateur& Code, int32_t& Taille, int32_t& Position) {
  if (!ChercherClient(Connexion)) return false;
  const TypeConnexionClient C = ClientCourant();
  Stream = C.StreamEnvoi;
  Code = C.CodeUtilisateur;
  Taille = C.TailleStreamEnvoi;
  Position = C.PositionStreamEnvoi;
  return true;
}

void TCommunicationTcpServeur::EcrireEtatStreamEnvoi(uint32_t Connexion, int32_t Taille, int32_t Position) {
  if (!ChercherClient(Connexion)) return;
  TypeConnexionClient C = ClientCourant();
  C.TailleStreamEnvoi = Taille;
  C.PositionStreamEnvoi = Position;
  MettreAJourClientCourant(C, false);
}

void TCommunicationTcpServeur::LibererStreamEnvoi(uint32_t Connexion) {
  if (!ChercherClient(Connexion)) return;
  TypeConnexionClient C = ClientCourant();
  FreeAndNil(C.StreamEnvoi);
  EcrireClientCourant(C);
}

void TCommunicationTcpServeur::CreerStreamReception(uint32_t Connexion) {
  if (!ChercherClient(Connexion)) return;
  TypeConnexionClient C = ClientCourant();
  FreeAndNil(C.StreamReception);
  C.StreamReception = Create<TMemoryStream>();
  EcrireClientCourant(C);
}

bool TCommunicationTcpServeur::LireEtatStreamReception(uint32_t Connexion, TMemoryStream*& Stream, int32_t& Taille,
                                                       int32_t& Recu, TypeCodeUtilisateur& Code) {
  if (!ChercherClient(Connexion)) return false;
  const TypeConnexionClient C = ClientCourant();
  Stream = C.StreamReception;
  Taille = C.TailleStreamReception;
  Recu = C.RecuStreamReception;
  Code = C.CodeUtilisateur;
  return true;
}

void TCommunicationTcpServeur::EcrireEtatStreamReception(uint32_t Connexion, int32_t Taille, int32_t Recu) {
  if (!ChercherClient(Connexion)) return;
  TypeConnexionClient C = ClientCourant();
  C.TailleStreamReception = Taille;
  C.RecuStreamReception = Recu;
  MettreAJourClientCourant(C, false);
}

void TCommunicationTcpServeur::LibererStreamReception(uint32_t Connexion) {
  if (!ChercherClient(Connexion)) return;
  TypeConnexionClient C = ClientCourant();
  FreeAndNil(C.StreamReception);
  EcrireClientCourant(C);
}

}  // namespace kz
