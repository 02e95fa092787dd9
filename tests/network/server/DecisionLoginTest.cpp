// The login decision: requested mode x kind of program x server profile x profile kind x the user the
// identification found -> login state and refusal code.
#include <gtest/gtest.h>

#include <optional>

#include "network/server/DecisionLogin.h"

namespace kz {
namespace {

struct TCas {
  const char* Nom;
  uint8_t Mode;
  TypeGenreProcess Genre;
  uint32_t Profil;
  std::optional<uint8_t> GenreProfil;  // none: no profile assigned on that server profile
  bool CodeInterne = false;
  bool UtilisateurTrouve = true;
  uint8_t AdministrateurPotentiel = 1;
  bool Authentifie = true;
  // The access event: none (granted), or its answer and refusal code.
  std::optional<std::pair<bool, TypeResultatReponseLogin>> Acces = std::nullopt;
  uint8_t Etat;
  TypeResultatReponseLogin Refus;
  bool EchecIdentification = false;
  bool AccesVerifie = false;
  // The user the connection's latest identification found, and the one the code names now (0, 0: the
  // same).
  uint32_t IdentIdentifie = 0;
  uint32_t IdentTrouve = 0;
  bool AutreUtilisateur = false;
};

constexpr uint8_t Adm = GenreAdministration, Mod = GenreModification, Res = GenreModificationRestreinte,
                  Con = GenreConsultation;

const TCas Cas[] = {
    // Modes 0 to 2 ask for a state the connection may not ask.
    {"mode 0", 0, GP_Client, 1, Adm, false, true, 1, true, {}, 6, UtilisateurDejaLogue},
    {"mode 2", 2, GP_Client, 1, Adm, false, true, 1, true, {}, 6, UtilisateurDejaLogue},
    // Not authenticated on this connection.
    {"sans authentification", 3, GP_Client, 1, Adm, false, true, 1, false, {}, 6, MotDePasseIncorrect},
    {"sans authentification, mode 0", 0, GP_Client, 1, Adm, false, true, 1, false, {}, 6, MotDePasseIncorrect},
    // The internal account asking a user's access.
    {"INV en mode 3", 3, GP_Client, 1, Adm, true, true, 1, true, {}, 6, MotDePasseIncorrect, true},
    {"utilisateur inconnu", 3, GP_Client, 1, Adm, false, false, 1, true, {}, 6, LoginInconnu},
    // A user's access to a server profile.
    {"P = 0", 3, GP_Client, 0, std::nullopt, false, true, 1, true, {}, 0, LoginOk},
    {"P = 0 en mode 6", 6, GP_Client, 0, std::nullopt, false, true, 1, true, {}, 0, LoginOk},
    {"pas d'affectation", 3, GP_Client, 5, std::nullopt, false, true, 1, true, {}, 6, GroupeInconnu},
    {"administration", 3, GP_Client, 1, Adm, false, true, 1, true, {}, 0, LoginOk},
    {"modification", 3, GP_Client, 1, Mod, false, true, 1, true, {}, 0, LoginOk},
    {"modification restreinte", 3, GP_Client, 1, Res, false, true, 1, true, {}, 1, LoginOk},
    {"consultation, poste", 3, GP_Client, 1, Con, false, true, 1, true, {}, 6, MotDePasseIncorrect},
    {"consultation, service web", 3, GP_ServiceWeb, 1, Con, false, true, 1, true, {}, 0, MotDePasseIncorrect},
    {"consultation en mode 9", 9, GP_Client, 1, Con, false, true, 1, true, {}, 2, LoginOk},
    {"administration en mode 9", 9, GP_Client, 1, Adm, false, true, 1, true, {}, 0, LoginOk},
    {"mode 4, restreinte", 4, GP_Client, 1, Res, false, true, 1, true, {}, 1, LoginOk},
    {"mode 4, administration", 4, GP_Client, 1, Adm, false, true, 1, true, {}, 6, ConnexionRefusee},
    {"mode 4, consultation", 4, GP_Client, 1, Con, false, true, 1, true, {}, 6, ConnexionRefusee},
    {"mode 4, P = 0", 4, GP_Client, 0, std::nullopt, false, true, 1, true, {}, 0, LoginOk},
    {"mode 5, administration", 5, GP_Client, 1, Adm, false, true, 1, true, {}, 2, LoginOk},
    {"mode 5, restreinte", 5, GP_Client, 1, Res, false, true, 1, true, {}, 1, LoginOk},
    {"mode 6, administration", 6, GP_Client, 1, Adm, false, true, 1, true, {}, 6, LoginOk},
    {"mode 8, administration", 8, GP_Client, 1, Adm, false, true, 1, true, {}, 8, LoginOk},
    // A program's own access (mode 7).
    {"serveur INV, sans événement", 7, GP_Serveur, 0, std::nullopt, true, true, 1, true, {}, 0, LoginOk, false, true},
    {"serveur INV, non administrateur", 7, GP_Serveur, 0, std::nullopt, true, true, 0, true, {}, 6, GroupeInconnu},
    {"serveur INV, accès refusé", 7, GP_Serveur, 0, std::nullopt, true, true, 1, true,
     std::make_pair(false, ConnexionRefusee), 6, ConnexionRefusee, false, true},
    {"serveur INV, accès accordé", 7, GP_Serveur, 0, std::nullopt, true, true, 1, true, std::make_pair(true, LoginOk),
     0, LoginOk, false, true},
    {"serveur, login étendu inconnu", 7, GP_Serveur, 0, std::nullopt, true, false, 1, true, {}, 6, LoginInconnu},
    {"relais, autre code", 7, GP_Relais, 0, std::nullopt, false, true, 1, true, {}, 7, LoginOk},
    {"serveur HTTP INV", 7, GP_ServeurHttp, 0, std::nullopt, true, true, 1, true, {}, 0, LoginOk, false, true},
    {"poste, autre code", 7, GP_Client, 0, std::nullopt, false, true, 0, true, {}, 7, LoginOk},
    {"poste INV, accès étendu refusé", 7, GP_Client, 0, std::nullopt, true, true, 0, true,
     std::make_pair(false, ConnexionInternetInterdite), 6, ConnexionInternetInterdite, false, true},
    // Only the user the latest identification found: another user bearing the code (a deletion then a
    // creation, a rename), or nobody, is an unknown login whatever the mode and the kind; the rules
    // before it still come first.
    {"même utilisateur", 3, GP_Client, 0, std::nullopt, false, true, 1, true, std::nullopt, 0, LoginOk, false, false, 5,
     5},
    {"même utilisateur, serveur INV", 7, GP_Serveur, 0, std::nullopt, true, true, 1, true, std::nullopt, 0, LoginOk,
     false, true, 5, 5},
    {"même utilisateur, poste en mode 7", 7, GP_Client, 0, std::nullopt, false, true, 1, true, std::nullopt, 7, LoginOk,
     false, false, 5, 5},
    {"autre utilisateur", 3, GP_Client, 0, std::nullopt, false, true, 1, true, std::nullopt, 6, LoginInconnu, false,
     false, 5, 9, true},
    {"autre utilisateur, mode 9", 9, GP_Client, 1, Con, false, true, 1, true, std::nullopt, 6, LoginInconnu, false,
     false, 5, 9, true},
    {"autre utilisateur, serveur INV", 7, GP_Serveur, 0, std::nullopt, true, true, 1, true, std::nullopt, 6,
     LoginInconnu, false, false, 5, 9, true},
    {"autre utilisateur, service web", 3, GP_ServiceWeb, 0, std::nullopt, false, true, 1, true, std::nullopt, 6,
     LoginInconnu, false, false, 5, 9, true},
    {"plus personne", 3, GP_Client, 0, std::nullopt, false, false, 1, true, std::nullopt, 6, LoginInconnu, false, false,
     5, 0},
    {"aucun utilisateur identifié", 3, GP_Client, 0, std::nullopt, false, true, 1, true, std::nullopt, 6, LoginInconnu,
     false, false, 0, 9, true},
    {"autre utilisateur, sans authentification", 3, GP_Client, 0, std::nullopt, false, true, 1, false, std::nullopt, 6,
     MotDePasseIncorrect, false, false, 5, 9},
    {"autre utilisateur, mode 1", 1, GP_Client, 0, std::nullopt, false, true, 1, true, std::nullopt, 6,
     UtilisateurDejaLogue, false, false, 5, 9},
    {"autre utilisateur, INV en mode 3", 3, GP_Serveur, 0, std::nullopt, true, true, 1, true, std::nullopt, 6,
     MotDePasseIncorrect, true, false, 5, 9},
};

TEST(DecisionLogin, Table) {
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TypeFaitsLogin F;
    F.Genre = C.Genre;
    F.Authentifie = C.Authentifie;
    F.CodeInterne = C.CodeInterne;
    F.UtilisateurTrouve = C.UtilisateurTrouve;
    F.IdentIdentifie = C.IdentIdentifie;
    F.IdentUtilisateur = C.IdentTrouve;
    F.AdministrateurPotentiel = C.AdministrateurPotentiel;
    F.ProfilTrouve = C.GenreProfil.has_value();
    F.GenreProfil = C.GenreProfil.value_or(0);
    int Appels = 0;
    TVerificationAccesLogin Acces;
    if (C.Acces)
      Acces = [&](TypeResultatReponseLogin& Refus) {
        ++Appels;
        Refus = C.Acces->second;
        return C.Acces->first;
      };
    const TypeDecisionLogin D = DeciderLogin(C.Mode, C.Profil, F, Acces);
    EXPECT_EQ(D.Etat, C.Etat);
    EXPECT_EQ(D.Refus, C.Refus);
    EXPECT_EQ(D.EchecIdentification, C.EchecIdentification);
    EXPECT_EQ(D.AccesVerifie, C.AccesVerifie);
    EXPECT_EQ(D.AutreUtilisateur, C.AutreUtilisateur);
    EXPECT_EQ(Appels, C.Acces && C.AccesVerifie ? 1 : 0);
    EXPECT_EQ(D.Valeur(), C.Etat | (C.Refus << 8));
  }
}

TEST(DecisionLogin, TheUserIsNamedByTheExtendedLoginOnlyForAProgramsOwnAccess) {
  EXPECT_TRUE(LoginParLoginEtendu(7, GP_Serveur));
  EXPECT_TRUE(LoginParLoginEtendu(7, GP_ServiceWeb));
  EXPECT_FALSE(LoginParLoginEtendu(7, GP_Client));
  EXPECT_FALSE(LoginParLoginEtendu(3, GP_Serveur));
}

// Who receives the other users' passwords: kind x identified through the internal account x the
// AdministrateurPotentiel of the user it logged in as (0 once that user is gone).
TEST(DecisionLogin, OnlyATrustedIdentityReceivesThePasswords) {
  struct TCasMotsDePasse {
    TypeGenreProcess Genre;
    bool CodeInterne;
    uint8_t AdministrateurPotentiel;
    bool Recoit;
  } const CasMotsDePasse[] = {
      // Programs identified through the internal account, while the user they logged in as is a potential
      // administrator.
      {GP_Serveur, true, 1, true},
      {GP_ServeurHttp, true, 1, true},
      {GP_Relais, true, 1, true},
      {GP_Serveur, true, 0, false},
      {GP_ServeurHttp, true, 0, false},
      {GP_Relais, true, 0, false},
      // Programs identified otherwise.
      {GP_Serveur, false, 1, false},
      {GP_ServeurHttp, false, 1, false},
      {GP_Relais, false, 1, false},
      // Workstations and web services, by their user's flag.
      {GP_Client, false, 1, true},
      {GP_ServiceWeb, false, 1, true},
      {GP_Client, false, 0, false},
      {GP_ServiceWeb, false, 0, false},
      {GP_Client, true, 1, false},
      {GP_ServiceWeb, true, 1, false},
      // Any other kind.
      {GP_Inconnu, true, 1, false},
      {GP_Controleur, true, 1, false},
      {static_cast<TypeGenreProcess>(7), true, 1, false},
  };
  for (const TCasMotsDePasse& C : CasMotsDePasse)
    EXPECT_EQ(RecoitMotsDePasse(C.Genre, C.CodeInterne, C.AdministrateurPotentiel), C.Recoit)
        << static_cast<int>(C.Genre) << " " << C.CodeInterne << " " << static_cast<int>(C.AdministrateurPotentiel);
}

TEST(DecisionLogin, TheStreamPermissionIsClearedWhenAnAccessIsDecided) {
  TypeFaitsLogin F;
  F.Genre = GP_Client;
  F.Authentifie = true;
  F.UtilisateurTrouve = true;
  EXPECT_TRUE(DeciderLogin(3, 0, F, {}).EffacerPermissionStream);
  EXPECT_FALSE(DeciderLogin(1, 0, F, {}).EffacerPermissionStream);
  EXPECT_FALSE(DeciderLogin(7, 0, F, {}).EffacerPermissionStream);  // another code keeps 7
  F.Genre = GP_Serveur;
  F.CodeInterne = true;
  F.AdministrateurPotentiel = 1;
  EXPECT_TRUE(DeciderLogin(7, 0, F, {}).EffacerPermissionStream);
}

// The directory's facts come from the snapshot given, whatever the directory holds.
// The end of a login (a logout, or an identification on the connection): whatever the state, the
// connection is no longer logged in, bound to no user and its authentication no longer opens a login;
// what it proved (its code, passwords, extended login) and its crypt settings stay. Only a logged-in
// state reports a login ended.
TEST(DecisionLogin, TheEndOfALoginDropsItsUserAndItsAuthentication) {
  for (const uint8_t Etat : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{6}, uint8_t{7}, uint8_t{9}}) {
    SCOPED_TRACE(static_cast<int>(Etat));
    TypeConnexionClient C;
    C.EtatLogin = Etat;
    C.IdentUtilisateur = Etat < EtatLoginLimiteLogue ? 42 : 0;
    C.PermissionStream = true;
    C.IdentificationAuthentifiee = true;
    C.CodeUtilisateur = TypeCodeUtilisateur("DUP");
    C.LoginEtendu = ShortString<30>("SPR");
    C.ParametresEnvoi.Mode = C.ParametresReception.Mode = TypeParametresCryptage::ModeAES;
    C.ParametresEnvoi.Cle = C.ParametresReception.Cle = "session";
    const TypeConnexionClient Avant = C;
    EXPECT_EQ(TerminerLogin(C), Etat < EtatLoginLimiteLogue);
    EXPECT_EQ(C.EtatLogin, EtatLoginInitial);
    EXPECT_FALSE(C.EstLogue());
    EXPECT_EQ(C.IdentUtilisateur, 0u);
    EXPECT_FALSE(C.PermissionStream);
    EXPECT_FALSE(C.IdentificationAuthentifiee);
    EXPECT_EQ(C.CodeUtilisateur.Chaine(), "DUP");
    EXPECT_EQ(C.LoginEtendu.Chaine(), "SPR");
    EXPECT_EQ(C.ParametresEnvoi, Avant.ParametresEnvoi);
    EXPECT_EQ(C.ParametresReception, Avant.ParametresReception);
  }
}

// What an identification held goes with a failed identification, a refused login and a logout: the
// login ends, and nothing is left for a login or an authentication to use; the crypt settings stay.
TEST(DecisionLogin, ForgettingAnIdentificationLeavesNothingOfIt) {
  TypeConnexionClient C;
  C.EtatLogin = 0;
  C.IdentUtilisateur = 42;
  C.IdentUtilisateurIdentifie = 42;
  C.PermissionStream = true;
  C.IdentificationAuthentifiee = true;
  C.CodeUtilisateur = TypeCodeUtilisateur("INV");
  C.LoginEtendu = ShortString<30>("DUP");
  C.MasqueIdentification.fill(7);
  C.IdentEtendu = 77;
  C.Identifiee = true;
  C.ParametresEnvoi.Mode = C.ParametresReception.Mode = TypeParametresCryptage::ModeAES;
  C.ParametresEnvoi.Cle = C.ParametresReception.Cle = "session";
  const TypeConnexionClient Avant = C;
  OublierIdentification(C);
  EXPECT_EQ(C.EtatLogin, EtatLoginInitial);
  EXPECT_EQ(C.IdentUtilisateur, 0u);
  EXPECT_EQ(C.IdentUtilisateurIdentifie, 0u);
  EXPECT_FALSE(C.PermissionStream);
  EXPECT_FALSE(C.IdentificationAuthentifiee);
  EXPECT_TRUE(C.CodeUtilisateur.Vue().empty());
  EXPECT_TRUE(C.LoginEtendu.Vue().empty());
  EXPECT_EQ(C.MasqueIdentification, (std::array<uint8_t, 16>{}));
  EXPECT_EQ(C.IdentEtendu, 0u);
  // Once identified, a connection keeps the larger frames it earned.
  EXPECT_TRUE(C.DejaIdentifiee());
  EXPECT_EQ(C.ParametresEnvoi, Avant.ParametresEnvoi);
  EXPECT_EQ(C.ParametresReception, Avant.ParametresReception);
}

TEST(DecisionLogin, TheDirectorysFactsAreReadFromTheSnapshotGiven) {
  using TU = TInstantaneAnnuaire::TUtilisateur;
  const auto Annuaire = [](std::optional<uint8_t> Administration) {
    std::vector<TU> Utilisateurs{{1, "SPR", "", 1, false, true}, {2, "Fan", "x", 0, false, false}};
    return TInstantaneAnnuaire(7, "defaut", std::move(Utilisateurs), {{2, 40, GenreConsultation}}, Administration);
  };
  const TInstantaneAnnuaire AvecAdministration = Annuaire(GenreAdministration);
  const TInstantaneAnnuaire SansAdministration = Annuaire(std::nullopt);
  struct TCasFaits {
    const char* Nom;
    const TInstantaneAnnuaire& Annuaire;
    const char* Code;
    uint32_t Profil;
    uint32_t Ident;  // 0: not found
    uint8_t AdministrateurPotentiel;
    std::optional<uint8_t> Genre;
  };
  const TCasFaits CasFaits[] = {
      {"unknown code", AvecAdministration, "DUP", 40, 0, 0, std::nullopt},
      {"no code", AvecAdministration, "", 40, 0, 0, std::nullopt},
      {"cut to 3, any case", AvecAdministration, "FANTOME", 40, 2, 0, GenreConsultation},
      {"no server profile: no user profile looked for", AvecAdministration, "fan", 0, 2, 0, std::nullopt},
      {"no assignment on that server profile", AvecAdministration, "FAN", 41, 2, 0, std::nullopt},
      {"the supervisor has the administration profile", AvecAdministration, "spr", 41, 1, 1, GenreAdministration},
      {"unless there is none", SansAdministration, "SPR", 41, 1, 1, std::nullopt},
  };
  for (const TCasFaits& C : CasFaits) {
    SCOPED_TRACE(C.Nom);
    TypeFaitsLogin F;
    LireFaitsAnnuaire(C.Annuaire, C.Code, C.Profil, F);
    EXPECT_EQ(F.UtilisateurTrouve, C.Ident != 0);
    EXPECT_EQ(F.IdentUtilisateur, C.Ident);
    EXPECT_EQ(F.AdministrateurPotentiel, C.AdministrateurPotentiel);
    EXPECT_EQ(F.ProfilTrouve, C.Genre.has_value());
    EXPECT_EQ(F.GenreProfil, C.Genre.value_or(0));
  }
}

}  // namespace
}  // namespace kz
