#include "network/server/VclServeur.h"

#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/GestionnaireNomsDeClasse.h"
#include "network/server/DecisionLogin.h"
#include "network/users/SerializationUtilisateurs.h"
#include "platform/net/BouclesReseau.h"
#include "platform/net/Sockets.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Registre.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/PoolTravailleurs.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVmServeur)

namespace {

TypeCodeUtilisateur GCodeUtilisateurRequete;

std::span<const uint8_t> Octets(const std::string& Texte) {
  return {reinterpret_cast<const uint8_t*>(Texte.data()), Texte.size()};
}

bool MemeCode(std::string_view A, std::string_view B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

bool EstCodeInterne(std::string_view Code) { return MemeCode(Code, CodeUtilisateurInterne); }

// The refusal of a login in the log's words; empty for none.
std::string NomRefusLogin(TypeResultatReponseLogin Refus) {
  switch (Refus) {
    case UtilisateurDejaLogue:
      return "utilisateur déjà connecté";
    case LoginDejaConnecte:
      return "login déjà connecté";
    case MotDePasseIncorrect:
      return "mot de passe incorrect";
    case LoginInconnu:
      return "login inconnu";
    case GroupeInconnu:
      return "profil inconnu";
    case ConnexionInternetInterdite:
      return "connexion internet interdite";
    case ConnexionRefusee:
    case ConnexionPointNetRefusee:
      return "connexion refusée";
    default:
      return std::string();
  }
}

TypeParametresCryptage ParametresSession(const std::array<uint8_t, 16>& Cle) {
  TypeParametresCryptage P;
  P.Mode = TypeParametresCryptage::ModeAES;
  P.Cle = std::string(Cle.begin(), Cle.end());
  return P;
}

}  // namespace

const TypeCodeUtilisateur& CodeUtilisateurRequete() { return GCodeUtilisateurRequete; }

std::vector<uint8_t> EncoderModificationBase(TypeGenreModif Action, TypeCategorieModification Categorie, uint32_t Ident,
                                             std::span<const uint8_t> Enregistrement) {
  TEcrivainOctets E;
  E.EcrireU8(Action);
  E.EcrireI32(Categorie);
  E.EcrireU32(Ident);
  if (Action != GM_Suppression) E.EcrireOctets(Enregistrement);
  return E.Octets();
}

// ---------------------------------------------------------------------------------------------------
// Construction

namespace {

std::size_t GCandidatsScanBoucle = TVmServeur::CandidatsScanBoucle;
std::size_t GPretsScanBoucle = TVmServeur::PretsScanBoucle;
std::size_t GPretsRemiseBoucle = TVmServeur::PretsRemiseBoucle;
bool GConnexionsSurBoucles = TVmServeur::ConnexionsSurBouclesParDefaut;

}  // namespace

void TVmServeur::DefinirConnexionsSurBoucles(bool Actif) { GConnexionsSurBoucles = Actif; }

TVmServeur::TVmServeur(TObject* Proprietaire) : TVmClientServeur(Proprietaire) {
  FDecrypteur.reset(Create<TClassCryptageClientServeur>());
  {
    const TGardeVerrou Garde(FPresence->Verrou);
    FPresence->Serveur = this;
  }
  SetGenreApplication(GP_Serveur);
  FBlackListe = Create<TClassBlackListageClientServeur>();
  // The four steps are the list's first state: one publication.
  const TGroupeModificationsBlackListe Etapes(FBlackListe);
  FBlackListe->DefinirEtape(EtapeConnexion, 0, 1, PointsEchecConnexion, 0);
  FBlackListe->DefinirEtape(EtapeIdentification, 0, 1, PointsEchecIdentification, 0);
  FBlackListe->DefinirEtape(EtapeAuthentification, 0, 1, PointsEchecAuthentification, PointsSuccesAuthentification);
  FBlackListe->DefinirEtape(EtapeEchangeDonnees, 0, 1, PointsEchecEchangeDonnees, 0);
}

void TVmServeur::AfterConstruction() {
  TVmClientServeur::AfterConstruction();
  // The communications' wiring and the ports call operations the descendants override: done once the
  // object is whole.
  auto* Udp = Create<TCommunicationUdpServeur>();
  auto* Tcp = Create<TCommunicationTcpServeur>();
  Udp->SetBlackListe(FBlackListe);
  Tcp->SetBlackListe(FBlackListe);
  // The loops live until the program ends (or their count changes); the server socket is made at the
  // first activation.
  if (GConnexionsSurBoucles) {
    Tcp->SetBouclesReseau(BouclesReseauCourantes());
    Tcp->SetPretsRemiseBoucle(GPretsRemiseBoucle);
    Tcp->SetServiceOrdresBoucle([this] { return ServiceOrdresBoucle(); });
  }
  Udp->SetSurChangementClientsPresents([this](TCommunicationUdpServeur*) {
    if (FSurChangementClientsPresents) FSurChangementClientsPresents(this);
  });
  Tcp->SetSurChangementClientsConnectes([this](uint32_t Profil) { ChangementClientsConnectes(Profil); });
  SetCommunicationUdp(Udp);
  SetCommunicationTcp(Tcp);
  InitialiserPorts();
}

TVmServeur::~TVmServeur() {
  CouperPresence();
  FreeAndNil(FBlackListe);
}

void TVmServeur::CouperPresence() {
  // The server goes on once no scan of a network loop runs; those not started yet find it gone.
  TGardeAttente Garde(FPresence->Verrou);
  FPresence->Serveur = nullptr;
  while (FPresence->Scans > 0) Garde.Attendre(FPresence->Fin);
}

void TVmServeur::BeforeDestruction() {
  // A descendant's key texts may be asked by a scan: none runs from here on.
  CouperPresence();
  // The communications point at the black list: they go first.
  TVmClientServeur::BeforeDestruction();
  FreeAndNil(FBlackListe);
  FermerTraceProtocole();
}

// ---------------------------------------------------------------------------------------------------
// Settings

void TVmServeur::SetNomBase(const std::string& Valeur) {
  FNomBase = Valeur;
  if (FOnNomBaseChange) FOnNomBaseChange(this);
}

std::string TVmServeur::GetPortUdpServeur() { return CommunicationUdp() ? CommunicationUdp()->PortLocal() : ""; }
void TVmServeur::SetPortUdpServeur(const std::string& Valeur) { SetPortLocalUdp(Valeur); }
std::string TVmServeur::GetPortTcpServeur() { return CommunicationTcp() ? CommunicationTcp()->PortLocal() : ""; }
void TVmServeur::SetPortTcpServeur(const std::string& Valeur) { SetPortLocalTcp(Valeur); }

void TVmServeur::Loaded() {
  FCopiePortUdp = GetPortUdpServeur();
  FCopiePortTcp = GetPortTcpServeur();
}

void TVmServeur::InitialiserPorts() {
  TVmClientServeur::InitialiserPorts();
  FOptions = 0;
  // Before any streaming there is nothing to apply again: the communications keep "0".
  if (!FCopiePortUdp.empty()) SetPortUdpServeur(FCopiePortUdp);
  if (!FCopiePortTcp.empty()) SetPortTcpServeur(FCopiePortTcp);
}

void TVmServeur::SetSurChangementClientsAContacter(TSurChangementClientsAContacter E) {
  if (CommunicationTcp()) CommunicationTcp()->SetSurChangementClientsAContacter(std::move(E));
}

void TVmServeur::SetSurDemandeCreationClientPresent(TDemandeCreationInfosDistant E) {
  if (!CommunicationUdp()) return;
  if (!E) return CommunicationUdp()->SetSurRequeteConnexion(nullptr);
  CommunicationUdp()->SetSurRequeteConnexion(
      [E = std::move(E)](TCommunicationIp*, const sockaddr_in& Adresse) { return E(Adresse); });
}

void TVmServeur::SetSurDemandeCreationClientConnecte(TDemandeCreationInfosDistant E) {
  if (!CommunicationTcp()) return;
  if (!E) return CommunicationTcp()->SetSurRequeteConnexion(nullptr);
  CommunicationTcp()->SetSurRequeteConnexion(
      [E = std::move(E)](TCommunicationIp*, const sockaddr_in& Adresse) { return E(Adresse); });
}

void TVmServeur::SetSurDetectionServeurPresent(TSurDetectionServeurPresent E) {
  if (CommunicationUdp()) CommunicationUdp()->SetSurDetectionServeurPresent(std::move(E));
}

// ---------------------------------------------------------------------------------------------------
// Activation and wiring

void TVmServeur::Activer() {
  TCommunicationUdpServeur* Udp = CommunicationUdp();
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  TALaSortie Defaire([Udp, Tcp] {
    if (Udp) Udp->Desactiver(MDA_Aucun, true);
    if (Tcp) Tcp->Desactiver(MDA_Aucun, true);
  });
  if (FActivationUdp && Udp && !Udp->Active()) Udp->Activer();
  if (FActivationTcp && Tcp && !Tcp->Active() && !Tcp->Activer() && Udp) Udp->Desactiver(MDA_Aucun, false);
  Defaire.Annuler();
}

void TVmServeur::ConnecterEvenementsUdp() {
  TVmClientServeur::ConnecterEvenementsUdp();
  CommunicationUdp()->SetRemplirHostServeur(
      [this](TCommunicationIp* S, TypeHostServeur& Host) { RemplirHostServeur(S, Host); });
}

void TVmServeur::EnregistrerMessages() {
  TVmClientServeur::EnregistrerMessages();
  TCommunicationTcpServeur& T = *CommunicationTcp();
  T.SetRemplirHostServeur([this](TCommunicationIp* S, TypeHostServeur& Host) { RemplirHostServeur(S, Host); });
  T.SetExecuterRequete([this](TCommunicationTcp* S, uint32_t N, uint32_t Code, uint32_t Valeur, const uint8_t* D,
                              uint32_t Taille) { ExecuterRequete(S, N, Code, Valeur, D, Taille); });
  T.SetExecuterOrdreReseau([this](TCommunicationTcp* S, const TypeInfosEchange& I, const std::string& Nom,
                                  const uint8_t* D, uint32_t Taille) { TraiterOrdreReseau(S, I, Nom, D, Taille); });
  T.SetOnReceptionReponseRequete(
      [this](uint32_t N, const uint8_t* D, uint32_t Taille) { ReponseRequete(N, D, Taille); });
  T.SetOnReceptionReponseOrdre([this](const TypeInfosEchange& I, const std::string& Nom, const uint8_t* D,
                                      uint32_t Taille) { TraiterReponseOrdreReseau(I, Nom, D, Taille); });
  T.SetSurReceptionHostClient(
      [this](TCommunicationIp* S, uint32_t N, const TypeHostClient& Host) { ReceptionHostClient(S, N, Host); });
  T.SetAutorisationRequete([this](uint32_t N, uint32_t Code) { return RequeteAutorisee(N, Code); });
  T.SetAutorisationOrdreReseau([this](uint32_t N, const std::string& Nom) { return OrdreReseauAutorise(N, Nom); });

  using TAvecAdresse = bool (TVmServeur::*)(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t);
  using TSansAdresse = bool (TVmServeur::*)(const TypeInfosEchange&, const uint8_t*, uint32_t);
  const auto Avec = [&](uint32_t Code, const char* Nom, uint32_t Min, uint32_t Max, TAvecAdresse M) {
    T.EnregistrerOrdre(
        Code, Nom, Min, Max,
        [this, M](const sockaddr_in& A, const TypeInfosEchange& I, uint32_t, const uint8_t* D, uint32_t N) {
          const TALaSortie Retour([this, Avant = FConnexionOrdre] { FConnexionOrdre = Avant; });
          FConnexionOrdre = I.IdentConnexion;
          return (this->*M)(A, I, D, N);
        });
  };
  const auto Sans = [&](uint32_t Code, const char* Nom, uint32_t Min, uint32_t Max, TSansAdresse M) {
    T.EnregistrerOrdre(Code, Nom, Min, Max,
                       [this, M](const sockaddr_in&, const TypeInfosEchange& I, uint32_t, const uint8_t* D,
                                 uint32_t N) { return (this->*M)(I, D, N); });
  };
  constexpr uint32_t Tout = TailleMaxDonneesOrdre;
  Avec(CM_DEMANDER_IDENTIFICATION, "CM_DEMANDER_IDENTIFICATION", 0, TailleMaxDemandeIdentification,
       &TVmServeur::TraiterDemanderIdentification);
  Avec(CM_DEMANDER_AUTHENTIFICATION, "CM_DEMANDER_AUTHENTIFICATION", 0, TailleMaxDemandeAuthentification,
       &TVmServeur::TraiterDemanderAuthentification);
  Avec(CM_DEMANDER_LOGIN, "CM_DEMANDER_LOGIN", 8, 8, &TVmServeur::TraiterDemanderLogin);
  Avec(CM_ANNULER_LOGIN, "CM_ANNULER_LOGIN", 0, 0, &TVmServeur::TraiterAnnulerLogin);
  Sans(CM_DEMANDER_MODE_EXCLUSIF, "CM_DEMANDER_MODE_EXCLUSIF", 202, 202, &TVmServeur::TraiterDemanderModeExclusif);
  Sans(CM_QUITTER_MODE_EXCLUSIF, "CM_QUITTER_MODE_EXCLUSIF", 2, 2, &TVmServeur::TraiterQuitterModeExclusif);
  Avec(CM_DEMANDER_INFOS_UTILISATEURS, "CM_DEMANDER_INFOS_UTILISATEURS", 0, 0,
       &TVmServeur::TraiterDemanderInfosUtilisateurs);
  Avec(CM_CREER_UTILISATEUR, "CM_CREER_UTILISATEUR", 4, 4, &TVmServeur::TraiterCreerUtilisateur);
  Avec(CM_MODIFIER_UTILISATEUR, "CM_MODIFIER_UTILISATEUR", 0, Tout, &TVmServeur::TraiterModifierUtilisateur);
  Avec(CM_SUPPRIMER_UTILISATEUR, "CM_SUPPRIMER_UTILISATEUR", 4, 4, &TVmServeur::TraiterSupprimerUtilisateur);
  Avec(CM_CREER_PROFIL_UTIL, "CM_CREER_PROFIL_UTIL", 33, 33, &TVmServeur::TraiterCreerGroupeUtilisateurs);
  Avec(CM_MODIFIER_PROFIL_UTIL, "CM_MODIFIER_PROFIL_UTIL", 0, Tout, &TVmServeur::TraiterModifierGroupeUtilisateurs);
  Avec(CM_SUPPRIMER_PROFIL_UTIL, "CM_SUPPRIMER_PROFIL_UTIL", 4, 4, &TVmServeur::TraiterSupprimerGroupeUtilisateurs);
  Avec(CM_DEMANDER_PROFILS_SRV, "CM_DEMANDER_PROFILS_SRV", 0, 0, &TVmServeur::TraiterDemanderProfilsServeurs);
  Avec(CM_CREER_PROFIL_SRV, "CM_CREER_PROFIL_SRV", 664, 664, &TVmServeur::TraiterCreerProfilServeur);
  Avec(CM_MODIFIER_PROFIL_SRV, "CM_MODIFIER_PROFIL_SRV", 664, 664, &TVmServeur::TraiterModifierProfilServeur);
  Avec(CM_SUPPRIMER_PROFIL_SRV, "CM_SUPPRIMER_PROFIL_SRV", 4, 4, &TVmServeur::TraiterSupprimerProfilServeur);
  Avec(CM_CREER_AFFECTATION_UTIL, "CM_CREER_AFFECTATION_UTIL", 20, 20, &TVmServeur::TraiterCreerAffectation);
  Avec(CM_MODIFIER_AFFECTATION_UTIL, "CM_MODIFIER_AFFECTATION_UTIL", 20, 20, &TVmServeur::TraiterModifierAffectation);
  Avec(CM_SUPPRIMER_AFFECTATION_UTIL, "CM_SUPPRIMER_AFFECTATION_UTIL", 4, 4, &TVmServeur::TraiterSupprimerAffectation);
}

void TVmServeur::RemplirHostServeur(TCommunicationIp* Sender, TypeHostServeur& Host) {
  const uint16_t Port = CommunicationTcp() ? CommunicationTcp()->PortEcoute() : 0;
  EcrireU16A(Host, 83, Port);
  if (FRemplirHost) FRemplirHost(Sender, Host);
  Host[85] = 0;
}

// ---------------------------------------------------------------------------------------------------
// Connections

const TClientTcp* TVmServeur::ClientTcp(uint32_t Connexion) {
  return CommunicationTcp() ? CommunicationTcp()->Client(Connexion) : nullptr;
}

TClassLimitationDemandeDePresence& TVmServeur::LimitationDemandeDePresence() {
  return CommunicationUdp()->LimitationDemandeDePresence();
}

uint32_t TVmServeur::NumeroConnexionAmont(uint32_t Connexion) {
  const TClientTcp* Client = ClientTcp(Connexion);
  return Client ? Client->Valeurs().NumeroAmont : 0;
}

bool TVmServeur::DemandeStreamAutorisee(const TypeInfosEchange& Infos, uint8_t Genre) {
  const TClientTcp* Client = ClientTcp(Infos.IdentConnexion);
  if (!Client) return false;
  return Genre == 1 || !Client->Valeurs().PermissionStream;
}

bool TVmServeur::EstAdministrateurConnexion(uint32_t Connexion) {
  const TClientTcp* Client = ClientAuthentifieLogue(Connexion);
  if (!Client || Client->Valeurs().EtatLogin != 0) return false;
  const TypeConnexionClient& C = Client->Valeurs();
  const bool Interne = EstCodeInterne(C.CodeUtilisateur.Vue());
  // The user the connection logged in as, read by the identifier its login bound (not whoever bears
  // its code now) and without moving the directory's current records (the operator of the desktop, a
  // screen's row), which are not this check's to move or to trust. A deleted user's connection edits
  // nothing.
  TypeUtilisateur Utilisateur;
  if (C.IdentUtilisateur == 0 || !BaseUtilisateurs::LireUtilisateur(C.IdentUtilisateur, Utilisateur)) return false;
  if (EstCodeInterne(Utilisateur.Code.Vue())) return false;
  if (BaseUtilisateurs::UtilisateurAdministreUnProfilServeur(Utilisateur.Ident)) return true;
  const bool Programme =
      C.GenreProcess == GP_Serveur || C.GenreProcess == GP_ServeurHttp || C.GenreProcess == GP_Relais;
  return Interne && Programme && Utilisateur.AdministrateurPotentiel == 1;
}

void TVmServeur::SignalerEtape(const char* Etape, const sockaddr_in& Adresse, const std::string& Poste, bool Echec) {
  if (FBlackListe) FBlackListe->SignalerEtape(Etape, TexteAdresse(Adresse), Poste, Echec);
}

// ---------------------------------------------------------------------------------------------------
// Events

void TVmServeur::ChangementClientsConnectes(uint32_t IdentProfilServeur) {
  if (FSurChangementClientsConnectes) FSurChangementClientsConnectes(IdentProfilServeur);
}

void TVmServeur::ReceptionHostClient(TCommunicationIp* Sender, uint32_t Connexion, const TypeHostClient& Host) {
  if (FSurReceptionHostClient) FSurReceptionHostClient(Sender, Connexion, Host);
}

bool TVmServeur::TraiterDemanderModeExclusif(const TypeInfosEchange&, const uint8_t*, uint32_t) { return true; }
bool TVmServeur::TraiterQuitterModeExclusif(const TypeInfosEchange&, const uint8_t*, uint32_t) { return true; }

bool TVmServeur::TraiterCreerUtilisateur(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterModifierUtilisateur(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterSupprimerUtilisateur(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterCreerGroupeUtilisateurs(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterModifierGroupeUtilisateurs(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*,
                                                   uint32_t) {
  return true;
}
bool TVmServeur::TraiterSupprimerGroupeUtilisateurs(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*,
                                                    uint32_t) {
  return true;
}
bool TVmServeur::TraiterCreerProfilServeur(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterModifierProfilServeur(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterSupprimerProfilServeur(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterCreerAffectation(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterModifierAffectation(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}
bool TVmServeur::TraiterSupprimerAffectation(const sockaddr_in&, const TypeInfosEchange&, const uint8_t*, uint32_t) {
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Identification

std::string TVmServeur::CleIdentification(const std::string& Code1, const std::string& Code2) {
  const TScanIdentification* Scan = FScanIdentification;
  // A stored code names the user the directory's search would find (codes are unique).
  const auto Trouve = [Scan](const std::string& Code) -> const TScanIdentification::TPiecesCle* {
    if (!Scan || Code.empty()) return nullptr;
    const auto P = Scan->PiecesCles.find(Code);
    return P == Scan->PiecesCles.end() ? nullptr : &P->second;
  };
  const TScanIdentification::TPiecesCle* Pieces1 = Trouve(Code1);
  const TScanIdentification::TPiecesCle* Pieces2 = Trouve(Code2);
  if (Pieces1 && (Pieces2 || Code2.empty()))
    return ConstruireCleIdentification(Pieces1->Code, Pieces1->MotDePasse, Pieces2 ? Pieces2->Code : std::string(),
                                       Pieces2 ? Pieces2->MotDePasse : std::string());
  // Another spelling of a stored code: the snapshot's search finds it.
  const std::shared_ptr<const TInstantaneAnnuaire> Instantane = Scan ? Scan->Annuaire : Annuaire();
  const std::string& Defaut = Instantane->MotDePasseParDefaut();
  const auto MotDePasse = [&](const std::string& Code, const TScanIdentification::TPiecesCle* Pieces) {
    if (Pieces) return Pieces->MotDePasse;
    const TInstantaneAnnuaire::TUtilisateur* U = Code.empty() ? nullptr : Instantane->UtilisateurParCode(Code);
    return U ? NormaliserMotDePasseCle(U->MotDePasse, Defaut) : std::string();
  };
  const std::string MotDePasse1 = MotDePasse(Code1, Pieces1);
  const std::string MotDePasse2 = MotDePasse(Code2, Pieces2);
  return ConstruireCleIdentification(NormaliserCodeCle(Code1), MotDePasse1, NormaliserCodeCle(Code2), MotDePasse2);
}

std::string TVmServeur::CleConnexion(const TClientTcp& Client, const std::string& Defaut) {
  const TypeConnexionClient& C = Client.Valeurs();
  return CleConnexion(C.CodeUtilisateur.Chaine(), Client.MotDePasse2().Texte(), C.LoginEtendu.Chaine(),
                      Client.MotDePasse().Texte(), Defaut);
}

std::string TVmServeur::CleConnexion(const std::string& Code, const std::string& MotDePasse2,
                                     const std::string& LoginEtendu, const std::string& MotDePasse,
                                     const std::string& Defaut) {
  return ConstruireCleConnexion(NormaliserCodeCle(Code), NormaliserMotDePasseCle(MotDePasse2, Defaut),
                                NormaliserCodeCle(LoginEtendu), NormaliserMotDePasseCle(MotDePasse, Defaut));
}

bool TVmServeur::Dechiffrer(TClassCryptageClientServeur& D, std::span<const uint8_t> Enveloppe, const std::string& Cle,
                            std::span<uint8_t> Sortie, std::size_t Emplacement) {
  if (Emplacement == SansEmplacement)
    D.SetCle(Cle);
  else
    D.SetCleEmplacement(Emplacement, Cle);
  return DechiffrerBlocLogin(D, Enveloppe, Sortie);
}

std::shared_ptr<const TInstantaneAnnuaire> TVmServeur::Annuaire() const {
  if (FSourceAnnuaire) return FSourceAnnuaire();
  std::shared_ptr<const TInstantaneAnnuaire> Instantane = InstantaneAnnuaire();
  PartagerAnnuaire(Instantane);
  return Instantane;
}

std::shared_ptr<const TInstantaneAnnuaire> TVmServeur::AnnuaireTables() const {
  if (FSourceAnnuaire) return FSourceAnnuaire();
  std::shared_ptr<const TInstantaneAnnuaire> Instantane = InstantaneAnnuaireTables();
  PartagerAnnuaire(Instantane);
  return Instantane;
}

int32_t TVmServeur::Identifier(const std::shared_ptr<const TInstantaneAnnuaire>& Instantane,
                               const TypeConnexionClient& Client, std::span<const uint8_t> Donnees,
                               TypeIdentificationTrouvee& Trouvee) {
  if (!EnveloppeDeMasque(*FDecrypteur, Donnees)) return 0;
  const TypeGenreProcess Genre = Client.GenreProcess;
  int32_t Trouves = 0;
  if (FSurIdentifierClientEtendu && (Genre == GP_Serveur || Genre == GP_Client || Genre == GP_ServiceWeb)) {
    // The application's event finds the internal account current; the users' current record is
    // given back after it.
    const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
    BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeUtilisateurInterne);
    Trouves = FSurIdentifierClientEtendu(this, Client.IdentConnexion, Donnees, Trouvee);
    if (Trouves > 1) return Trouves;
  }
  TScanIdentification& Memoire =
      MemoireIdentification(FMemoireIdentification, *FDecrypteur, Instantane, Client.IdentProfilServeur);
  FScanIdentification = &Memoire;
  const TALaSortie FinScan([] { FScanIdentification = nullptr; });
  return EssayerCles(Genre, Memoire, Donnees, Trouves, Trouvee, *FDecrypteur, PoolReseau());
}

TVmServeur::TScanIdentification::~TScanIdentification() {
  const auto Effacer = [](std::string& Texte) { ::explicit_bzero(Texte.data(), Texte.size()); };
  for (TCandidat& C : Liste) Effacer(C.MotDePasse);
  for (auto& [Code, Pieces] : PiecesCles) Effacer(Pieces.MotDePasse);
  for (TClesCandidat& K : Cles) {
    if (K.Propre) Effacer(*K.Propre);
    if (K.Interne) Effacer(*K.Interne);
    K.EssaiPropre.Effacer();
    K.EssaiInterne.Effacer();
  }
}

TVmServeur::TScanIdentification& TVmServeur::MemoireIdentification(
    std::unique_ptr<TScanIdentification>& Porteur, TClassCryptageClientServeur& Decrypteur,
    const std::shared_ptr<const TInstantaneAnnuaire>& Instantane, uint32_t Profil) {
  const uint64_t Generation = Instantane->Generation();
  const std::string& Defaut = Instantane->MotDePasseParDefaut();
  TScanIdentification* M = Porteur.get();
  if (M && M->Generation == Generation && M->Profil == Profil && M->Defaut == Defaut) return *M;
  // The directory changed: what was derived from the passwords it held goes too (the pool's
  // decrypters with the memory).
  Decrypteur.OublierCles();
  auto Memoire = std::make_unique<TScanIdentification>();
  Memoire->Liste = Candidats(*Instantane, Profil);
  Memoire->Generation = Generation;
  Memoire->Profil = Profil;
  Memoire->Defaut = Defaut;
  Memoire->Annuaire = Instantane;
  for (const TCandidat& C : Memoire->Liste)
    Memoire->PiecesCles.emplace(
        C.Code, TScanIdentification::TPiecesCle{NormaliserCodeCle(C.Code),
                                                NormaliserMotDePasseCle(C.MotDePasse, Memoire->Defaut)});
  Memoire->Cles.resize(Memoire->Liste.size());
  Porteur = std::move(Memoire);
  return *Porteur;
}

bool TVmServeur::EnveloppeDeMasque(TClassCryptageClientServeur& D, std::span<const uint8_t> Donnees) {
  // The plain size is read from the envelope, whatever the key: anything but a 16-byte mask is refused
  // before any key is tried.
  D.SetAction(Action_Decryptage);
  D.DefinirEntree(Donnees.data(), Donnees.size());
  return D.TailleSortie() == sizeof(TypeBloc16);
}

std::vector<TVmServeur::TCandidat> TVmServeur::Candidats(const TInstantaneAnnuaire& Instantane, uint32_t Profil) {
  // Taken once, before any key is built.
  std::vector<TCandidat> Liste;
  Liste.reserve(Instantane.Utilisateurs().size());
  for (const TInstantaneAnnuaire::TUtilisateur& U : Instantane.Utilisateurs()) {
    TCandidat C{U.Code, U.MotDePasse, U.AdministrateurPotentiel, false, U.Interne};
    C.Administre = Profil != 0 ? Instantane.PeutAdministrerProfilServeur(U, Profil) : U.AdministrateurPotentiel == 1;
    Liste.push_back(std::move(C));
  }
  return Liste;
}

int32_t TVmServeur::EssayerCles(TypeGenreProcess Genre, TScanIdentification& Memoire, std::span<const uint8_t> Donnees,
                                int32_t Trouves, TypeIdentificationTrouvee& Trouvee,
                                TClassCryptageClientServeur& Decrypteur, TPoolTravailleurs* Pool) {
  const std::vector<TCandidat>& Liste = Memoire.Liste;
  TypeBloc16 Masque{};
  // The first match fills Trouvee; a second one only counts (the identification is then ambiguous).
  const auto Noter = [&](const std::string& Code, const std::string& MotDePasse2, const std::string& Login,
                         const std::string& MotDePasse) {
    if (++Trouves > 1) return;
    Trouvee.Code = Code;
    Trouvee.MotDePasse2 = MotDePasse2;
    Trouvee.LoginEtendu = Login;
    Trouvee.MotDePasse = MotDePasse;
    Trouvee.Masque = Masque;
    Trouvee.IdentEtendu = 0;
  };
  // A candidate's key text and what it was made ready as for the tries.
  struct TCle {
    const std::string* Texte;
    const TEssaiMasqueIdentification* Essai;
  };
  // Whether the mask of the envelope is made with that key, deciphered into M; a key text too long for
  // its try to be made ready is deciphered with decrypter D (in slot Emplacement).
  const auto Valide = [&Donnees](const TCle& K, TClassCryptageClientServeur& D, std::size_t Emplacement,
                                 TypeBloc16& M) {
    if (K.Essai->Pret()) return K.Essai->Essayer(Donnees, M);
    return Dechiffrer(D, Donnees, *K.Texte, M, Emplacement) && MasqueIdentificationValide(*K.Texte, M);
  };
  // Tries the candidates Retenu keeps, in the directory's order, each with its key Cle gives, until a
  // second match; Note notes a match. On a large directory with the network's pool, the keys are taken
  // and made ready here in order (CleIdentification may be a descendant's) and tried on the workers at
  // once, read only; the matches are then noted in the same order, so the answer is the same.
  const auto Parcourir = [&](auto Retenu, auto Cle, auto Note) {
    // A key deciphered here is kept in the decrypter's slot of the candidate's rank in the list (the
    // first CapaciteCles candidates; the others' among the keys kept by text).
    const auto Essayer = [&](std::size_t Rang) {
      if (Valide(Cle(Rang), Decrypteur, Rang < TClassCryptageClientServeur::CapaciteCles ? Rang : SansEmplacement,
                 Masque))
        Note(Liste[Rang]);
    };
    std::vector<std::size_t> Rangs;
    for (std::size_t Rang = 0; Rang < Liste.size(); ++Rang)
      if (Retenu(Liste[Rang])) Rangs.push_back(Rang);
    if (!Pool || Rangs.size() < CandidatsScanParallele) {
      // Ready keys that follow one another are tried a lot at a time (their digests side by side); the
      // matches are noted in order, so the answer is the one of trying them one by one.
      constexpr std::size_t Voies = TClassCryptageClientServeur::BlocsMD5ParLot;
      std::size_t I = 0;
      while (I < Rangs.size() && Trouves <= 1) {
        std::array<const TEssaiMasqueIdentification*, Voies> Lot{};
        std::size_t N = 0;
        // The keys after the first join only when an earlier scan already asked for them: a scan asks
        // for no key past its second match.
        while (N < Voies && I + N < Rangs.size()) {
          const TCle K = Cle(Rangs[I + N], N == 0);
          if (!K.Texte || !K.Essai->Pret()) break;
          Lot[N++] = K.Essai;
        }
        if (N == 0) {
          Essayer(Rangs[I++]);
          continue;
        }
        std::array<TypeBloc16, Voies> Masques;
        std::array<bool, Voies> Valides;
        TEssaiMasqueIdentification::EssayerLot(std::span(Lot.data(), N), Donnees, Masques, Valides);
        for (std::size_t J = 0; J < N && Trouves <= 1; ++J) {
          if (!Valides[J]) continue;
          Masque = Masques[J];
          Note(Liste[Rangs[I + J]]);
        }
        I += N;
      }
      return;
    }
    std::vector<TCle> Cles;
    Cles.reserve(Rangs.size());
    for (const std::size_t Rang : Rangs) Cles.push_back(Cle(Rang));
    Memoire.Decrypteurs.Preparer(
        Pool, [] { return TPtr<TClassCryptageClientServeur>(Create<TClassCryptageClientServeur>()); });
    std::vector<TypeBloc16> Masques(Rangs.size());
    std::vector<uint8_t> Valides(Rangs.size(), 0);
    Pool->Executer(
        Rangs.size(),
        [&](std::size_t I, std::size_t Emplacement) {
          Memoire.Decrypteurs.Avec(Emplacement, [&](TPtr<TClassCryptageClientServeur>& D) {
            Valides[I] = Valide(Cles[I], *D, SansEmplacement, Masques[I]);
          });
        },
        Memoire.Decrypteurs.Conducteur());
    for (std::size_t I = 0; I < Rangs.size() && Trouves <= 1; ++I) {
      if (!Valides[I]) continue;
      Masque = Masques[I];
      Note(Liste[Rangs[I]]);
    }
  };
  // A candidate's key texts, asked of CleIdentification and made ready once for all the scans of this
  // memory.
  // Without Demander, a key not asked yet is not asked now: its text comes back null.
  const auto ClePropre = [&](std::size_t Rang, bool Demander = true) {
    TScanIdentification::TClesCandidat& K = Memoire.Cles[Rang];
    if (!K.Propre && !Demander) return TCle{nullptr, nullptr};
    if (!K.Propre) {
      K.Propre = CleIdentification(Liste[Rang].Code, "");
      K.EssaiPropre.Preparer(*K.Propre);
    }
    return TCle{&*K.Propre, &K.EssaiPropre};
  };
  const auto CleInterne = [&](std::size_t Rang, bool Demander = true) {
    TScanIdentification::TClesCandidat& K = Memoire.Cles[Rang];
    if (!K.Interne && !Demander) return TCle{nullptr, nullptr};
    if (!K.Interne) {
      K.Interne = CleIdentification(CodeUtilisateurInterne, Liste[Rang].Code);
      K.EssaiInterne.Preparer(*K.Interne);
    }
    return TCle{&*K.Interne, &K.EssaiInterne};
  };
  const auto NoterInterne = [&](const TCandidat& C) { Noter(CodeUtilisateurInterne, "", C.Code, C.MotDePasse); };

  switch (Genre) {
    case GP_Serveur:
      // A data server: the internal account with a potential administrator's code and password.
      Parcourir([](const TCandidat& C) { return !C.Interne && C.AdministrateurPotentiel == 1; }, CleInterne,
                NoterInterne);
      break;
    case GP_Client:
    case GP_ServiceWeb:
      // A workstation or web service: a user's own code and password.
      Parcourir([](const TCandidat& C) { return !C.Interne; }, ClePropre,
                [&](const TCandidat& C) { Noter(C.Code, C.MotDePasse, "", ""); });
      break;
    case GP_ServeurHttp:
      // The internal account never stands for the administrator here: its password is usually the
      // default one, which would let anybody in as an HTTP server.
      Parcourir([](const TCandidat& C) { return !C.Interne && C.Administre; }, CleInterne, NoterInterne);
      break;
    case GP_Relais: {
      // A relay: the internal account with the supervisor's code, one key only.
      std::string Interne, Superviseur;
      for (const TCandidat& C : Liste) {
        if (C.Interne) Interne = C.MotDePasse;
        if (MemeCode(C.Code, CodeSuperviseur)) Superviseur = C.MotDePasse;
      }
      const std::string Cle = CleIdentification(CodeUtilisateurInterne, CodeSuperviseur);
      if (Dechiffrer(Decrypteur, Donnees, Cle, Masque) && MasqueIdentificationValide(Cle, Masque))
        Noter(CodeUtilisateurInterne, Interne, CodeSuperviseur, Superviseur);
      break;
    }
    default:
      break;
  }
  return std::min(Trouves, 2);
}

bool TVmServeur::TraiterDemanderIdentification(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                               const uint8_t* Donnees, uint32_t Taille) {
  const uint32_t N = Infos.IdentConnexion;
  const TClientTcp* Avant = ClientTcp(N);
  if (!Avant) {
    SignalerEtape(EtapeIdentification, Adresse, std::string(), true);
    return true;
  }
  // The values as the scan starts: the application's identification event may change the table.
  const TypeConnexionClient Lu = TerminerLoginAvantIdentification(*Avant);
  const std::shared_ptr<const TInstantaneAnnuaire> Instantane = Annuaire();
  if (EchecsConnexion(Lu) < MaximumEchecsIdentification &&
      IdentifierSurBoucle(Adresse, Lu, Instantane, {Donnees, Taille}))
    return true;
  IdentifierIci(Adresse, Lu, Instantane, {Donnees, Taille});
  return true;
}

TypeConnexionClient TVmServeur::TerminerLoginAvantIdentification(const TClientTcp& Client) {
  // The sequence starts again: the login the connection holds ends first, whatever the identification
  // gives. Its crypt settings stay: the peer reads the answer, and sends its authentication, with the
  // session key it has.
  TypeConnexionClient C = Client.Valeurs();
  const std::string Utilisateur = NomUtilisateurConnexion(C);
  // A connection that never authenticated has nothing to end: its record is not written twice.
  const bool AFinir =
      C.EtatLogin != EtatLoginInitial || C.IdentificationAuthentifiee || C.IdentUtilisateur != 0 || C.PermissionStream;
  const bool EtaitLogue = TerminerLogin(C);
  if (AFinir) CommunicationTcp()->MettreAJourClientCourant(C, false);
  if (EtaitLogue)
    Journaliser(NJ_Notice, Format("Connexion n°%d de %s : %s déconnecté (nouvelle identification).",
                                  {C.IdentConnexion, TexteAdresse(C.AdresseDistante), Citer(Utilisateur)}));
  return C;
}

void TVmServeur::IdentifierIci(const sockaddr_in& Adresse, const TypeConnexionClient& Lu,
                               const std::shared_ptr<const TInstantaneAnnuaire>& Instantane,
                               std::span<const uint8_t> Donnees) {
  TypeIdentificationTrouvee Trouvee;
  int32_t Trouves = 0;
  if (EchecsConnexion(Lu) < MaximumEchecsIdentification) Trouves = Identifier(Instantane, Lu, Donnees, Trouvee);
  FinirIdentification(Adresse, Lu.IdentConnexion, *Instantane, Trouves, Trouvee);
}

void TVmServeur::FinirIdentification(const sockaddr_in& Adresse, uint32_t N, const TInstantaneAnnuaire& Instantane,
                                     int32_t Trouves, const TypeIdentificationTrouvee& Trouvee) {
  const bool Succes = Trouves == 1;
  // The application's event may have changed the table: the record is looked up again.
  TClientTcp* Client = CommunicationTcp()->Client(N);
  if (!Client) return;
  TypeConnexionClient C = Client->Valeurs();
  const std::string& Defaut = Instantane.MotDePasseParDefaut();
  if (Succes) {
    TypeIdentificationTrouvee Identifiee = Trouvee;
    Identifiee.IdentUtilisateur = IdentUtilisateurTrouve(Instantane, Trouvee);
    NoterIdentification(*Client, C, Identifiee, Defaut);
  } else {
    CompterEchec(C);
    // Nothing of an earlier identification outlives a failed one: its key would answer the new
    // challenge and log its user in again.
    OublierIdentificationClient(*Client, C);
  }
  CommunicationTcp()->MettreAJourClientCourant(C, false);
  // A client announced by a relay is scored as a direct one, on the address its frames come from (its
  // relay's): a password guessed through announced clients is stopped as one guessed directly.
  SignalerEtape(EtapeIdentification, Adresse, C.NomPoste.Chaine(), !Succes);
  // Nothing is answered to a connection that went meanwhile.
  const TClientTcp* Apres = ClientTcp(N);
  if (!Apres) return;
  CommunicationTcp()->ReponsesLogin().EnvoyerReponseIdentification(N, C.IdentEtendu, CleConnexion(*Apres, Defaut),
                                                                   !C.EstDirect(), Succes ? LoginOk : LoginInconnu);
}

uint32_t TVmServeur::EchecsConnexion(const TypeConnexionClient& C) {
  if (C.EstDirect()) return C.CompteurEchecs;
  const TClientTcp* Direct = CommunicationTcp()->ClientDirect(C.IdentConnexion);
  return std::max(C.CompteurEchecs, Direct ? Direct->Valeurs().CompteurEchecs : MaximumEchecsIdentification);
}

void TVmServeur::CompterEchec(TypeConnexionClient& C) {
  if (C.CompteurEchecs < MaximumEchecsIdentification) ++C.CompteurEchecs;
  if (C.EstDirect()) return;
  const TClientTcp* Direct = CommunicationTcp()->ClientDirect(C.IdentConnexion);
  if (!Direct || Direct->Valeurs().CompteurEchecs >= MaximumEchecsIdentification) return;
  TypeConnexionClient D = Direct->Valeurs();
  ++D.CompteurEchecs;
  CommunicationTcp()->MettreAJourClientCourant(D, false);
}

void TVmServeur::NoterIdentification(TClientTcp& Client, TypeConnexionClient& C,
                                     const TypeIdentificationTrouvee& Trouvee, const std::string& Defaut) {
  C.CodeUtilisateur = Trouvee.Code;
  C.Identifiee = true;
  Client.MotDePasse2().SetTexte(Trouvee.MotDePasse2.empty() ? Defaut : Trouvee.MotDePasse2);
  C.LoginEtendu = Trouvee.LoginEtendu;
  Client.MotDePasse().SetTexte(Trouvee.MotDePasse.empty() ? Defaut : Trouvee.MotDePasse);
  C.MasqueIdentification = Trouvee.Masque;
  C.IdentEtendu = Trouvee.IdentEtendu;
  C.IdentUtilisateurIdentifie = Trouvee.IdentUtilisateur;
}

uint32_t TVmServeur::IdentUtilisateurTrouve(const TInstantaneAnnuaire& Instantane,
                                            const TypeIdentificationTrouvee& Trouvee) {
  const std::string_view Code = Trouvee.LoginEtendu.Vue().empty() ? Trouvee.Code.Vue() : Trouvee.LoginEtendu.Vue();
  const TInstantaneAnnuaire::TUtilisateur* U = Code.empty() ? nullptr : Instantane.UtilisateurParCode(Code);
  return U ? U->Ident : 0;
}

void TVmServeur::OublierIdentificationClient(TClientTcp& Client, TypeConnexionClient& C) {
  Client.MotDePasse2().SetTexte(std::string());
  Client.MotDePasse().SetTexte(std::string());
  OublierIdentification(C);
}

// --- the identification's scan on a network loop

thread_local const TVmServeur::TScanIdentification* TVmServeur::FScanIdentification = nullptr;

void TVmServeur::DefinirSeuilsScanBoucle(std::size_t Candidats, std::size_t Prets, std::size_t Remise) {
  GCandidatsScanBoucle = Candidats;
  GPretsScanBoucle = Prets;
  GPretsRemiseBoucle = Remise;
}

bool TVmServeur::IdentifierSurBoucle(const sockaddr_in& Adresse, const TypeConnexionClient& Lu,
                                     const std::shared_ptr<const TInstantaneAnnuaire>& Instantane,
                                     std::span<const uint8_t> Donnees) {
  TBouclesReseau* Boucles = BouclesReseauCourantes();
  IBoucleEvenements* Principale = BoucleCourante();
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  // The application's own identification runs here, on what it reads here; a relayed client's frames
  // come on its relay's connection, whose other clients would wait with it.
  if (!Boucles || Boucles->Taille() == 0 || !Principale || !Tcp || FSurIdentifierClientEtendu || !Lu.EstDirect())
    return false;
  if (Instantane->Utilisateurs().size() < GCandidatsScanBoucle ||
      (DescripteursPretsTour() < GPretsScanBoucle && !Tcp->LectureRendue()))
    return false;
  const uint64_t NumeroSocket = Tcp->SuspendreLecture();
  if (!NumeroSocket) return false;
  const std::size_t Indice = Boucles->IndiceBoucleAdresse(Lu.AdresseDistante);
  const std::shared_ptr<TScanneurBoucle> Scanneur = ScanneursBoucles(*Boucles)[Indice];
  auto Travail = std::make_shared<TIdentificationDiffere>();
  Travail->Connexion = Lu.IdentConnexion;
  Travail->NumeroSocket = NumeroSocket;
  Travail->Adresse = Adresse;
  Travail->Genre = Lu.GenreProcess;
  Travail->Profil = Lu.IdentProfilServeur;
  Travail->CompteurEchecs = Lu.CompteurEchecs;
  Travail->Instantane = Instantane;
  Travail->Donnees.assign(Donnees.begin(), Donnees.end());
  (*Boucles)[Indice].Poster([Presence = FPresence, Scanneur, Principale, Travail] {
    TVmServeur* Serveur = Presence->Retenir();
    // The server went: nobody waits for the answer.
    if (!Serveur) return;
    TScanFini Fini;
    Fini.Travail = Travail;
    Fini.Trouves = Serveur->ScannerSurBoucle(*Scanneur, *Travail, Fini.Trouvee);
    {
      // The scans that end while the main loop has not taken the last ones yet go with them. The post
      // is made while the server cannot go: the main loop outlives it.
      const TGardeVerrou Garde(Presence->Verrou);
      Presence->Finis.push_back(std::move(Fini));
      if (Presence->Finis.size() == 1)
        Principale->Poster([Presence] {
          if (TVmServeur* Present = Presence->Present()) Present->ReprendreIdentifications();
        });
    }
    Presence->Laisser();
  });
  return true;
}

TVmServeur* TVmServeur::TPresenceServeur::Present() {
  const TGardeVerrou Garde(Verrou);
  return Serveur;
}

TVmServeur* TVmServeur::TPresenceServeur::Retenir() {
  const TGardeVerrou Garde(Verrou);
  if (Serveur) ++Scans;
  return Serveur;
}

void TVmServeur::TPresenceServeur::Laisser() {
  const TGardeVerrou Garde(Verrou);
  if (--Scans == 0) Fin.notify_all();
}

void TVmServeur::ReprendreIdentifications() {
  std::vector<TScanFini> Finis;
  {
    const TGardeVerrou Garde(FPresence->Verrou);
    Finis.swap(FPresence->Finis);
  }
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  if (!Tcp) return;
  // One moment of the settings for them all, and their answers together, as those of one turn's reads.
  const TInstantaneRegistre Instant;
  Tcp->OuvrirLot();
  const TALaSortie FinLot([Tcp] { Tcp->FermerLot(); });
  for (const TScanFini& F : Finis) ReprendreIdentification(*F.Travail, F.Trouves, F.Trouvee);
}

int32_t TVmServeur::ScannerSurBoucle(TScanneurBoucle& Scanneur, const TIdentificationDiffere& Travail,
                                     TypeIdentificationTrouvee& Trouvee) {
  try {
    if (!EnveloppeDeMasque(*Scanneur.Decrypteur, Travail.Donnees)) return 0;
    TScanIdentification& Memoire =
        MemoireIdentification(Scanneur.Memoire, *Scanneur.Decrypteur, Travail.Instantane, Travail.Profil);
    FScanIdentification = &Memoire;
    const TALaSortie FinScan([] { FScanIdentification = nullptr; });
    // The loops are the scans' parallelism: the pool stays the main thread's.
    return EssayerCles(Travail.Genre, Memoire, Travail.Donnees, 0, Trouvee, *Scanneur.Decrypteur, nullptr);
  } catch (...) {
    return -1;
  }
}

void TVmServeur::ReprendreIdentification(const TIdentificationDiffere& Travail, int32_t Trouves,
                                         const TypeIdentificationTrouvee& Trouvee) {
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  if (!Tcp) return;
  Tcp->ReprendreLecture(Travail.NumeroSocket, [&] {
    const TClientTcp* Client = ClientTcp(Travail.Connexion);
    if (!Client || Client->Valeurs().NumeroSocket != Travail.NumeroSocket) return;
    const TypeConnexionClient Lu = Client->Valeurs();
    // The order is read now: a directory, default password or connection that changed meanwhile is
    // scanned for again, as it would have been.
    const std::shared_ptr<const TInstantaneAnnuaire> Instantane = Annuaire();
    if (Trouves < 0 || Instantane != Travail.Instantane || Lu.GenreProcess != Travail.Genre ||
        Lu.IdentProfilServeur != Travail.Profil || Lu.CompteurEchecs != Travail.CompteurEchecs)
      return IdentifierIci(Travail.Adresse, Lu, Instantane, Travail.Donnees);
    FinirIdentification(Travail.Adresse, Travail.Connexion, *Instantane, Trouves, Trouvee);
  });
}

// ---------------------------------------------------------------------------------------------------
// Authentication

bool TVmServeur::TraiterDemanderAuthentification(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                 const uint8_t* Donnees, uint32_t Taille) {
  const uint32_t N = Infos.IdentConnexion;
  const TClientTcp* Client = ClientTcp(N);
  if (!Client) {
    SignalerEtape(EtapeIdentification, Adresse, std::string(), true);
    return true;
  }
  TypeConnexionClient C = Client->Valeurs();
  // Without an identification on this connection there is no challenge to answer: the request came out
  // of order, and costs what a failed identification costs.
  const bool Identifiee = !C.CodeUtilisateur.Vue().empty();
  if (!Identifiee) SignalerEtape(EtapeIdentification, Adresse, C.NomPoste.Chaine(), true);
  const std::string Cle = CleConnexion(*Client, Annuaire()->MotDePasseParDefaut());
  std::array<uint8_t, TailleJetonAuthentification> Jeton{};
  if (!Dechiffrer(*FDecrypteur, {Donnees, Taille}, Cle, Jeton)) {
    if (C.EstDirect()) SignalerEtape(EtapeEchangeDonnees, Adresse, C.NomPoste.Chaine(), true);
    return true;
  }
  const bool Succes = Identifiee && JetonAuthentificationValide(Jeton, C.Defi, C.MasqueIdentification);
  TCommunicationTcpServeur& Tcp = *CommunicationTcp();
  if (Succes) {
    const auto Reponse =
        ConstruireReponseAuthentification(std::span<const uint8_t, 16>(Jeton.data() + 32, 16), C.MasqueIdentification);
    if (C.EstDirect()) SignalerEtape(EtapeAuthentification, Adresse, C.NomPoste.Chaine(), false);
    // The answer is queued in clear; only then does the connection switch to the session key.
    PasserEnSession(N, Tcp.ReponsesLogin().EnvoyerReponseAuthentification(N, LoginOk, Reponse, !C.EstDirect(), Cle));
  } else {
    CompterEchec(C);
    Tcp.MettreAJourClientCourant(C, false);
    if (Identifiee && C.EstDirect()) SignalerEtape(EtapeAuthentification, Adresse, C.NomPoste.Chaine(), true);
    Tcp.ReponsesLogin().EnvoyerReponseAuthentification(N, MotDePasseIncorrect, {}, false, Cle);
  }
  return true;
}

void TVmServeur::PasserEnSession(uint32_t N, const std::array<uint8_t, 16>& Session) {
  const TClientTcp* Client = ClientTcp(N);
  if (!Client) return;
  TypeConnexionClient C = Client->Valeurs();
  C.ParametresEnvoi = ParametresSession(Session);
  C.ParametresReception = ParametresSession(Session);
  C.IdentificationAuthentifiee = true;
  CommunicationTcp()->MettreAJourClientCourant(C, false);
}

// ---------------------------------------------------------------------------------------------------
// Login and logout

bool TVmServeur::VerifierAcces(const TypeConnexionClient& Client, TypeResultatReponseLogin& Refus) {
  const TOnVerifierAccesInvite* Evenement = nullptr;
  switch (Client.GenreProcess) {
    case GP_Serveur:
      Evenement = &FSurVerifierAccesServeur;
      break;
    case GP_Client:
      Evenement = &FSurVerifierAccesEtendu;
      break;
    case GP_ServeurHttp:
    case GP_ServiceWeb:
      Evenement = &FSurVerifierAccesServeurHttp;
      break;
    case GP_Relais:
      Evenement = &FSurVerifierAccesRelais;
      break;
    default:
      break;
  }
  if (!Evenement || !*Evenement) {
    Refus = LoginOk;
    return true;
  }
  return (*Evenement)(Client.IdentEtendu, Refus);
}

bool TVmServeur::TraiterDemanderLogin(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                      uint32_t Taille) {
  if (Taille != TailleDemandeLogin) return true;
  const uint32_t N = Infos.IdentConnexion;
  const uint32_t Profil = LireU32A({Donnees, Taille}, 0);
  const uint8_t Mode = Donnees[4];
  const TClientTcp* Client = ClientTcp(N);
  if (!Client) {
    SignalerEtape(EtapeIdentification, Adresse, std::string(), true);
    return true;
  }
  // The values as the login starts: the application's access check may change the table.
  TypeConnexionClient C = Client->Valeurs();
  if (TVmClientServeur* Amont = ComposantAmont()) {
    if (TCommunicationTcpServeur* Tcp = Amont->CommunicationTcp(); Tcp && Tcp->Active())
      Tcp->EnvoyerDemandeLogin(C.NumeroAmont, static_cast<int32_t>(Profil), Mode);
    return true;
  }

  TypeFaitsLogin Faits;
  Faits.Genre = C.GenreProcess;
  Faits.Authentifie = C.EstAuthentifie() && C.IdentificationAuthentifiee;
  Faits.CodeInterne = EstCodeInterne(C.CodeUtilisateur.Vue());
  Faits.IdentIdentifie = C.IdentUtilisateurIdentifie;
  const std::string Code = LoginParLoginEtendu(Mode, C.GenreProcess) ? std::string(C.LoginEtendu.Vue().substr(0, 3))
                                                                     : C.CodeUtilisateur.Chaine();
  LireFaitsAnnuaire(*AnnuaireTables(), Code, Profil, Faits);
  const TypeDecisionLogin Decision = DeciderLogin(
      Mode, Profil, Faits, [this, &C](TypeResultatReponseLogin& Refus) { return VerifierAcces(C, Refus); });
  // A login without the authentication of an identification came out of order: it costs what a failed
  // identification costs.
  const bool HorsSequence = !Faits.Authentifie;
  if (Decision.EchecIdentification || HorsSequence)
    SignalerEtape(EtapeIdentification, Adresse, C.NomPoste.Chaine(), true);

  TClientTcp* Apres = CommunicationTcp()->Client(N);
  if (!Apres) return true;
  C = Apres->Valeurs();
  // The user it identified as (and now logs in as, when it does), named before it is let go.
  const std::string Utilisateur = NomUtilisateurConnexion(C);
  // Not logged in: a new login needs a new identification, and the authentication after it.
  if (Decision.Etat >= EtatLoginLimiteLogue) OublierIdentificationClient(*Apres, C);
  C.EtatLogin = Decision.Etat;
  if (Decision.EffacerPermissionStream) C.PermissionStream = false;
  // The user it logged in as, by identifier: what it may read of the directory follows that user, not
  // whoever bears its code later.
  C.IdentUtilisateur = C.EstLogue() ? Faits.IdentUtilisateur : 0;
  CommunicationTcp()->MettreAJourClientCourant(C, true);
  CommunicationTcp()->ReponsesLogin().EnvoyerReponseLogin(N, Decision.Valeur());
  const std::string Qui = Format("Connexion n°%d de %s", {N, TexteAdresse(C.AdresseDistante)});
  if (Decision.Etat < EtatLoginLimiteLogue)
    Journaliser(NJ_Info, Format("%s : %s connecté (état %d, profil serveur %d).",
                                {Qui, Citer(Utilisateur), Decision.Etat, Profil}));
  else {
    // A connection that nothing identified (a wrong code or password, or no identification) has no
    // user: a client never sends its code in clear, only a key made of it and its password.
    const std::string Quoi = Utilisateur.empty() ? std::string("login refusé, aucun utilisateur identifié")
                                                 : "login de " + Citer(Utilisateur) + " refusé";
    // Out of order, the refusal code answered says nothing of what the peer did.
    std::string Raison = HorsSequence ? std::string("demande hors séquence, sans identification authentifiée")
                                      : NomRefusLogin(Decision.Refus);
    if (Decision.AutreUtilisateur) Raison += ", code attribué à un autre utilisateur depuis l'identification";
    // A peer that has not logged in chooses how often it is refused: its lines go through its share.
    CommunicationTcp()->JournaliserPair(
        LP_Refus, Adresse, N, NJ_Notice,
        Format("%s : %s (état %d, refus %d%s).", {Qui, Quoi, Decision.Etat, static_cast<int32_t>(Decision.Refus),
                                                  Raison.empty() ? Raison : " : " + Raison}));
  }
  return true;
}

bool TVmServeur::TraiterAnnulerLogin(const sockaddr_in&, const TypeInfosEchange& Infos, const uint8_t*, uint32_t) {
  const uint32_t N = Infos.IdentConnexion;
  TClientTcp* Client = CommunicationTcp() ? CommunicationTcp()->Client(N) : nullptr;
  if (!Client) return true;
  TypeConnexionClient C = Client->Valeurs();
  OublierIdentificationClient(*Client, C);
  C.ParametresEnvoi = TypeParametresCryptage{};
  C.ParametresReception = TypeParametresCryptage{};
  CommunicationTcp()->MettreAJourClientCourant(C, false);
  TransmettreDeconnexion(N, C.NumeroAmont);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Directory requests

bool TVmServeur::TraiterDemanderInfosUtilisateurs(const sockaddr_in&, const TypeInfosEchange& Infos, const uint8_t*,
                                                  uint32_t) {
  const TClientTcp* Client = ClientAuthentifieLogue(Infos.IdentConnexion);
  if (!Client) return true;
  const TypeConnexionClient C = Client->Valeurs();
  if (C.GenreProcess < GP_Serveur || C.GenreProcess > GP_ServiceWeb) return true;
  EnvoyerBaseUtilisateurs(Infos, !ConnexionRecoitMotsDePasse(C), C.IdentUtilisateur);
  return true;
}

std::string TVmServeur::NomUtilisateurConnexion(const TypeConnexionClient& C) {
  // By identifier, under the code the directory gives that user now: a rename since is followed, and the
  // code it proved may name another user by now (a deletion then a creation, a rename).
  const uint32_t Ident = C.IdentUtilisateur != 0 ? C.IdentUtilisateur : C.IdentUtilisateurIdentifie;
  TypeUtilisateur U;
  if (Ident != 0 && BaseUtilisateurs::LireUtilisateur(Ident, U)) return U.Code.Chaine();
  // Gone from the directory (or never in it): the code it proved.
  return C.LoginEtendu.Vue().empty() ? C.CodeUtilisateur.Chaine() : C.LoginEtendu.Chaine();
}

bool TVmServeur::ConnexionRecoitMotsDePasse(const TypeConnexionClient& C) {
  // The user it logged in as, read by identifier as the directory now holds it (without moving the
  // directory's current records): a deleted user's connection reads no password, one whose user lost
  // the potential-administrator flag stops reading them.
  TypeUtilisateur Utilisateur;
  const bool Lu = C.IdentUtilisateur != 0 && BaseUtilisateurs::LireUtilisateur(C.IdentUtilisateur, Utilisateur);
  return RecoitMotsDePasse(C.GenreProcess, EstCodeInterne(C.CodeUtilisateur.Vue()),
                           Lu ? Utilisateur.AdministrateurPotentiel : 0);
}

bool TVmServeur::TraiterDemanderProfilsServeurs(const sockaddr_in&, const TypeInfosEchange& Infos, const uint8_t*,
                                                uint32_t) {
  const TClientTcp* Client = ClientTcp(Infos.IdentConnexion);
  if (!Client) return true;
  const TypeGenreProcess Genre = Client->Valeurs().GenreProcess;
  if (Genre >= GP_Serveur && Genre <= GP_ServiceWeb) EnvoyerProfilsServeurs(Infos);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Permissions, requests and network orders

bool TVmServeur::RequeteAutorisee(uint32_t Connexion, uint32_t CodeRequete) {
  if (FSurTraitementRequeteAutorise) return FSurTraitementRequeteAutorise(Connexion, CodeRequete);
  return !CommunicationTcp()->ModeExclusif();
}

bool TVmServeur::OrdreReseauAutorise(uint32_t Connexion, const std::string& NomOrdre) {
  if (!ClientAuthentifieLogue(Connexion)) return false;
  if (FSurOrdreReseauAutorise) return FSurOrdreReseauAutorise(Connexion, NomOrdre);
  const TClass* Classe = TGestionnaireNomsDeClasse::TrouverClasse(NomOrdre, false);
  return !(Classe && Classe->InheritsFrom(&TRequeteReseau::StaticClass()) && CommunicationTcp()->ModeExclusif());
}

void TVmServeur::ExecuterRequete(TCommunicationTcp* Sender, uint32_t Connexion, uint32_t CodeRequete, uint32_t Valeur,
                                 const uint8_t* Donnees, uint32_t Taille) {
  const TALaSortie Retour([Precedent = GCodeUtilisateurRequete] { GCodeUtilisateurRequete = Precedent; });
  const TClientTcp* Client = ClientTcp(Connexion);
  GCodeUtilisateurRequete = Client ? Client->Valeurs().CodeUtilisateur : TypeCodeUtilisateur();
  TVmClientServeur::ExecuterRequete(Sender, Connexion, CodeRequete, Valeur, Donnees, Taille);
}

void TVmServeur::TraiterOrdreReseau(TCommunicationTcp* Sender, const TypeInfosEchange& Infos,
                                    const std::string& NomOrdre, const uint8_t* Donnees, uint32_t Taille) {
  if (ExecuterOrdreReseau(Sender, Infos, NomOrdre, Donnees, Taille)) return;
  if (Infos.Genre != GenreDestinataireConnexion || !TGestionnaireNomsDeClasse::TrouverClasse(NomOrdre, false)) return;
  TVmClientServeur* Amont = ComposantAmont();
  TCommunicationTcpServeur* Tcp = Amont ? Amont->CommunicationTcp() : nullptr;
  if (Tcp && Tcp->Active())
    Tcp->EnvoyerOrdreReseau(Tcp->DestinataireConnexion(NumeroConnexionAmont(Infos.IdentConnexion)), NomOrdre,
                            {Donnees, Taille});
}

void TVmServeur::TraiterReponseOrdreReseau(const TypeInfosEchange&, const std::string&, const uint8_t*, uint32_t) {}

// ---------------------------------------------------------------------------------------------------
// Messages

void TVmServeur::EnvoyerMessage(uint32_t IdentConnexion, uint8_t Genre, uint32_t Valeur, const std::string& Texte) {
  if (!CommunicationTcp()) return;
  TypeMessageStr M;
  M.Genre = Genre;
  M.IdentConnexion = IdentConnexion;
  M.DateHeure = Now();
  M.Texte = Texte;
  M.Valeur = Valeur;
  EnvoyerMessageVers(CommunicationTcp()->DestinataireConnexion(IdentConnexion), M);
}

void TVmServeur::EnvoyerMessageConnexion(uint32_t IdentConnexion, const std::string& Texte) {
  EnvoyerMessage(IdentConnexion, 0, 0, Texte);
}

void TVmServeur::EnvoyerMessageUtilisateur(const TypeCodeUtilisateur& Code, const std::string& Texte) {
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  if (!Tcp || Code.Vue().empty()) return;
  TypeMessageStr M;
  M.CodeUtilisateur = Code;
  M.DateHeure = Now();
  M.Texte = Texte;
  const TDestinatairesCode Destinataires(Code);
  for (const TypeConnexionClient& C : Tcp->ListeClients())
    if (Destinataires.Contient(C)) EnvoyerMessageVers(Tcp->DestinataireConnexion(C.IdentConnexion), M);
}

TVmServeur::TDestinatairesCode::TDestinatairesCode(const TypeCodeUtilisateur& Code)
    : FCode(Code.Chaine()), FInterne(EstCodeInterne(Code.Vue())) {
  TypeUtilisateur U;
  if (!FInterne && BaseUtilisateurs::LireUtilisateurParCode(FCode, U)) FIdent = U.Ident;
}

bool TVmServeur::TDestinatairesCode::Contient(const TypeConnexionClient& C) const {
  if (!MemeCode(C.CodeUtilisateur.Vue(), FCode)) return false;
  // The internal account is the programs' shared code: each of them proved its own user.
  if (FInterne) return true;
  const uint32_t Ident = C.IdentUtilisateur != 0 ? C.IdentUtilisateur : C.IdentUtilisateurIdentifie;
  return FIdent != 0 && Ident == FIdent;
}

bool TVmServeur::TraiterEnvoyerMessage(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) {
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  if (!Tcp || Taille != TypeMessageStr::Taille || !ClientAuthentifieLogue(Infos.IdentConnexion)) return true;
  const std::span<const uint8_t, TypeMessageStr::Taille> Octets(Donnees, TypeMessageStr::Taille);
  const TypeMessageStr M = TypeMessageStr::Decoder(Octets);
  if (M.IdentConnexion != 0 || M.CodeUtilisateur.Vue().empty()) return true;
  const TClientTcp* Emetteur = Tcp->ClientDirect(Infos.IdentConnexion);
  if (!Emetteur) return true;
  const uint32_t PorteurEmetteur = Emetteur->Connexion();
  const TDestinatairesCode Destinataires(M.CodeUtilisateur);
  for (const TypeConnexionClient& C : Tcp->ListeClients()) {
    if (!Destinataires.Contient(C)) continue;
    // Not back to the connection it came on.
    if (const TClientTcp* Porteur = Tcp->ClientDirect(C.IdentConnexion);
        Porteur && Porteur->Connexion() == PorteurEmetteur)
      continue;
    Tcp->EnvoyerMessageTcp(Tcp->DestinataireConnexion(C.IdentConnexion), Octets);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The directory's changes

void TVmServeur::DiffuserModification(TypeGenreModif Action, TypeCategorieModification Categorie, uint32_t Ident,
                                      std::span<const uint8_t> Enregistrement) {
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  if (!Tcp || !Tcp->Active()) return;
  const TypeInfosEchange Destination{0,
                                     Categorie == CMB_ProfilServeur ? GenreDestinataireTous : GenreDestinataireLogues};
  Tcp->EnvoyerOrdreAvecDonnees(Destination, CM_MODIFICATION_BASE_UTILISATEURS,
                               EncoderModificationBase(Action, Categorie, Ident, Enregistrement));
}

void TVmServeur::DiffuserUtilisateur(TypeGenreModif Action, uint32_t Ident, const TypeUtilisateur& Utilisateur) {
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  if (!Tcp || !Tcp->Active()) return;
  const auto Serialiser = [&](const TypeUtilisateur& U) {
    TPtr<TSerializationTypeUtilisateur> S(Create<TSerializationTypeUtilisateur>());
    S->Ecrire(U);
    return EncoderModificationBase(Action, CMB_Utilisateur, Ident, Octets(S->Donnees()));
  };
  TypeUtilisateur SansMotDePasse = Utilisateur;
  SansMotDePasse.MotDePasse.clear();
  // The password goes to the connections that receive the directory's passwords and to those logged in
  // as the user itself (by identifier, whatever its code was or is); the others are told the change with
  // an empty password, as they read the directory.
  const auto Voit = [&](const TypeConnexionClient& C) {
    return C.IdentUtilisateur == Ident || ConnexionRecoitMotsDePasse(C);
  };
  const TypeInfosEchange Destination{0, GenreDestinataireLogues};
  Tcp->DiffuserOrdreAvecDonnees(Destination, CM_MODIFICATION_BASE_UTILISATEURS, Serialiser(Utilisateur), Voit);
  Tcp->DiffuserOrdreAvecDonnees(Destination, CM_MODIFICATION_BASE_UTILISATEURS, Serialiser(SansMotDePasse),
                                [&](const TypeConnexionClient& C) { return !Voit(C); });
}

void TVmServeur::RepondreModification(const TypeInfosEchange& Infos, bool Fait, uint32_t Ident) {
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  if (!Tcp) return;
  TEcrivainOctets E;
  E.EcrireU8(Fait ? 1 : 0);
  E.EcrireU32(Ident);
  Tcp->EnvoyerOrdreAvecDonnees(Tcp->DestinataireConnexion(Infos.IdentConnexion), CM_REPONSE_MODIFICATION_BASE,
                               E.Octets());
}

void TVmServeur::JournaliserEdition(TypeGenreModif Genre, const std::string& Quoi, bool Feminin, uint32_t Ident) {
  if (FImportEnCours) return;
  static const char* const Faits[2][3] = {{"créé", "modifié", "supprimé"}, {"créée", "modifiée", "supprimée"}};
  std::string Texte =
      Format("Annuaire : %s n°%d %s", {Quoi, Ident, Faits[Feminin ? 1 : 0][Genre <= GM_Suppression ? Genre : 1]});
  TCommunicationTcpServeur* Tcp = CommunicationTcp();
  // The edit came with an order that speaks for that connection (a client a relay announced, whose own
  // rights acted, not its relay), else with an order read on it.
  if (const uint32_t N = FConnexionOrdre ? FConnexionOrdre : Tcp ? Tcp->ConnexionEnLecture() : 0) {
    if (const TClientTcp* Client = Tcp ? Tcp->Client(N) : nullptr)
      Texte += Format(" par la connexion n°%d (%s, %s)", {N, Citer(NomUtilisateurConnexion(Client->Valeurs())),
                                                          TexteAdresse(Client->Valeurs().AdresseDistante)});
  }
  Journaliser(NJ_Notice, Texte + ".");
}

void TVmServeur::ChangementUtilisateurs(TypeGenreModif Genre, uint32_t Ident, const TypeUtilisateur* Utilisateur) {
  std::string Quoi = Utilisateur ? "utilisateur " + Citer(Utilisateur->Code.Vue()) : "utilisateur";
  // A renamed user is named by both codes: the log's earlier lines know it by the old one.
  if (const TypeUtilisateur* Avant = BaseUtilisateurs::UtilisateurAvantModification();
      Utilisateur && Genre == GM_Modification && Avant && Avant->Code.Chaine() != Utilisateur->Code.Chaine())
    Quoi += " (ancien code " + Citer(Avant->Code.Vue()) + ")";
  JournaliserEdition(Genre, Quoi, false, Ident);
  if (Utilisateur && Genre != GM_Suppression)
    DiffuserUtilisateur(Genre, Ident, *Utilisateur);
  else
    DiffuserModification(Genre, CMB_Utilisateur, Ident, {});
  TVmClientServeur::ChangementUtilisateurs(Genre, Ident, Utilisateur);
}

void TVmServeur::ChangementGroupesUtilisateurs(TypeGenreModif Genre, uint32_t Ident,
                                               const TypeGroupeUtilisateurs* Groupe) {
  JournaliserEdition(Genre, Groupe ? "profil d'utilisateurs " + Citer(Groupe->Nom.Vue()) : "profil d'utilisateurs",
                     false, Ident);
  std::array<uint8_t, TailleGroupeUtilisateurs> Enregistrement{};
  if (Groupe) Enregistrement = EncoderGroupeUtilisateurs(*Groupe);
  DiffuserModification(Genre, CMB_GroupeUtilisateurs, Ident, Enregistrement);
  TVmClientServeur::ChangementGroupesUtilisateurs(Genre, Ident, Groupe);
}

void TVmServeur::ChangementProfilsServeurs(TypeGenreModif Genre, uint32_t Ident, const TypeProfilServeur* Profil) {
  JournaliserEdition(Genre, Profil ? "profil serveur " + Citer(Profil->Nom.Vue()) : "profil serveur", false, Ident);
  std::array<uint8_t, TailleProfilServeur> Enregistrement{};
  if (Profil) Enregistrement = EncoderProfilServeur(*Profil);
  DiffuserModification(Genre, CMB_ProfilServeur, Ident, Enregistrement);
  TVmClientServeur::ChangementProfilsServeurs(Genre, Ident, Profil);
}

void TVmServeur::ChangementAffectationsUtilisateurs(TypeGenreModif Genre, uint32_t Ident,
                                                    const TypeAffectationUtilisateur* Affectation) {
  JournaliserEdition(Genre, "affectation", true, Ident);
  std::array<uint8_t, TailleAffectationUtilisateur> Enregistrement{};
  if (Affectation) Enregistrement = EncoderAffectationUtilisateur(*Affectation);
  DiffuserModification(Genre, CMB_Affectation, Ident, Enregistrement);
  TVmClientServeur::ChangementAffectationsUtilisateurs(Genre, Ident, Affectation);
}

}  // namespace kz
