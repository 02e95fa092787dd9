// The controller's component and the user directory over scripted sockets: reading it, the edits and
// their rights, the supervisor's guard, the change broadcasts, loaded server profiles, server messages
// and serialised network orders.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Login.h"
#include "framework/Xi.h"
#include "network/server/AideServeur.h"
#include "network/users/SerializationUtilisateurs.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

using namespace essai_serveur;

class TOrdreServeurEssai : public TOrdreReseau {
  KZ_CLASSE(TOrdreServeurEssai, TOrdreReseau)
 public:
  TOrdreServeurEssai() = default;
  explicit TOrdreServeurEssai(TInterlocuteurReseau* I) : TOrdreReseau(StaticClass(), I) {}
  TResultat* Traiter() override {
    ++Traitements;
    return nullptr;
  }
  static inline int Traitements = 0;
};
KZ_IMPLEMENTER_CLASSE(TOrdreServeurEssai)

class ServeurAnnuaire : public TAnnuaireServeur {
 protected:
  void SetUp() override {
    TAnnuaireServeur::SetUp();
    Profil = AjouterProfilServeur("Compta", "50001");
    Dup = AjouterUtilisateur("DUP", "secret");
    Affecter(Dup, GroupeAdministration, Profil);
    Lec = AjouterUtilisateur("LEC", "lecture", 0);
  }
  uint32_t Profil = 0, Dup = 0, Lec = 0;
};

std::vector<uint32_t> Codes(const std::vector<TEnregistrementOrdre>& Ordres) {
  std::vector<uint32_t> C;
  for (const auto& O : Ordres) C.push_back(O.Code);
  return C;
}

std::string MotDePasseClair(const std::string& Code) { return TCustomCodage::Classe<TMotDePasse>().Decoder(Code); }

// What a client's directory says of each user: code -> clear password.
std::map<std::string, std::string> MotsDePasse(const std::vector<TEnregistrementOrdre>& Ordres) {
  std::map<std::string, std::string> M;
  for (const auto& O : Ordres)
    if (O.Code == CM_ENVOYER_UTILISATEUR) {
      const TypeUtilisateurCrypte U = UtilisateurEnvoye(O.Donnees);
      M[LoginClair(U.Code)] = U.MotDePasse.empty() ? "<vide>" : MotDePasseClair(U.MotDePasse);
    }
  return M;
}

// The directory a connection reads: code -> clear password.
std::map<std::string, std::string> AnnuaireLu(TPair& P) {
  P.Nouveaux();
  P.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  const auto Ordres = P.Nouveaux();
  EXPECT_TRUE(!Ordres.empty() && Ordres.back().Code == CM_FIN_ENVOI_BASE_UTILISATEURS);
  return MotsDePasse(Ordres);
}

// The clear password each change of a user carries ("<vide>" for an empty one), in the order they came;
// a user's change has its texts in clear: identifier, name, code and login, then the scrambled password.
std::vector<std::string> MotsDePasseDiffuses(const std::vector<TEnregistrementOrdre>& Ordres) {
  std::vector<std::string> M;
  for (const auto& O : Ordres) {
    EXPECT_EQ(O.Code, CM_MODIFICATION_BASE_UTILISATEURS);
    EXPECT_EQ(O.Infos, (TypeInfosEchange{0, GenreDestinataireLogues}));
    TLecteurOctets L(O.Donnees);
    if (O.Code != CM_MODIFICATION_BASE_UTILISATEURS || L.LireU8() == GM_Suppression || L.LireI32() != CMB_Utilisateur)
      continue;
    L.Sauter(4 + 4);
    for (int I = 0; I < 3; ++I) L.Sauter(L.LireU32());
    const std::string MotDePasse = L.LireChaine(L.LireU32());
    M.push_back(MotDePasse.empty() ? std::string("<vide>") : MotDePasseClair(MotDePasse));
  }
  return M;
}

TEST_F(ServeurAnnuaire, AWorkstationThatIsNotAPotentialAdministratorGetsOnlyItsOwnPassword) {
  TServeurFactice S;
  TPair B(S);
  B.Connecter("LEC", "lecture");
  B.Nouveaux();
  B.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  const auto Ordres = B.Nouveaux();
  ASSERT_FALSE(Ordres.empty());
  EXPECT_EQ(Ordres.back().Code, CM_FIN_ENVOI_BASE_UTILISATEURS);
  const auto M = MotsDePasse(Ordres);
  EXPECT_EQ(M.at("LEC"), "lecture");
  EXPECT_EQ(M.at("DUP"), "<vide>");
  EXPECT_EQ(M.at("SPR"), "<vide>");
  // A potential administrator gets every password.
  TPair A(S, "10.0.0.6");
  A.Connecter("DUP", "secret");
  A.Nouveaux();
  A.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  const auto Tous = MotsDePasse(A.Nouveaux());
  EXPECT_EQ(Tous.at("LEC"), "lecture");
  EXPECT_EQ(Tous.at("DUP"), "secret");
}

// Who reads the other users' passwords: a program identified through the internal account, or a
// workstation or a web service whose user is a potential administrator. Any other connection reads
// its own user's alone, whatever host record it sends after it identified (its kind stays).
TEST_F(ServeurAnnuaire, OnlyATrustedIdentityReadsTheOtherUsersPasswords) {
  DefinirMotDePasse("SPR", "chef");
  struct TCas {
    const char* Nom;
    uint8_t Genre;
    // The kind its host record announces once it identified (0: none sent).
    uint8_t GenreApres;
    const char* Code1;
    const char* Mdp1;
    const char* Code2;
    const char* Mdp2;
    uint8_t Mode;
    bool Tous;
  } const Cas[] = {
      {"workstation, plain user", GP_Client, 0, "LEC", "lecture", "", "", 3, false},
      {"workstation, potential administrator", GP_Client, 0, "DUP", "secret", "", "", 3, true},
      {"web service, plain user", GP_ServiceWeb, 0, "LEC", "lecture", "", "", 3, false},
      {"web service, potential administrator", GP_ServiceWeb, 0, "DUP", "secret", "", "", 3, true},
      {"data server", GP_Serveur, 0, "INV", "", "DUP", "secret", 7, true},
      {"HTTP server", GP_ServeurHttp, 0, "INV", "", "DUP", "secret", 7, true},
      {"relay", GP_Relais, 0, "INV", "", "SPR", "chef", 7, true},
      {"workstation, then a data server's host record", GP_Client, GP_Serveur, "LEC", "lecture", "", "", 3, false},
      {"workstation, then a relay's host record", GP_Client, GP_Relais, "LEC", "lecture", "", "", 3, false},
      {"web service, then an HTTP server's host record", GP_ServiceWeb, GP_ServeurHttp, "LEC", "lecture", "", "", 3,
       false},
  };
  TServeurFactice S;
  uint8_t Octet = 20;
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const std::string Adresse = "10.0.1." + std::to_string(++Octet);
    TPair P(S, Adresse.c_str(), C.Genre);
    ASSERT_EQ(P.Identifier(C.Code1, C.Mdp1, C.Code2, C.Mdp2, essai::CleConnexion(C.Code1, C.Mdp1, C.Code2, C.Mdp2)),
              LoginOk);
    ASSERT_EQ(P.Authentifier(), 0);
    if (C.GenreApres) P.Envoyer(CM_ENVOYER_HOST, essai::HostClient(C.GenreApres, "AUTRE"));
    ASSERT_EQ(P.Login(0, C.Mode).first, 0);
    EXPECT_EQ(S.Client(P.N).GenreProcess, C.Genre);
    P.Nouveaux();
    P.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
    const auto Ordres = P.Nouveaux();
    ASSERT_FALSE(Ordres.empty());
    EXPECT_EQ(Ordres.back().Code, CM_FIN_ENVOI_BASE_UTILISATEURS);
    const auto M = MotsDePasse(Ordres);
    EXPECT_EQ(M.at("SPR"), C.Tous ? "chef" : "<vide>");
    EXPECT_EQ(M.at("DUP"), C.Tous || std::string(C.Code1) == "DUP" ? "secret" : "<vide>");
    EXPECT_EQ(M.at("LEC"), "lecture");
  }
}

// A user's change tells its password to the connections that read the directory's passwords and to
// those of that user; every other logged-in connection reads it with an empty password.
TEST_F(ServeurAnnuaire, AUsersChangeCarriesItsPasswordOnlyToTrustedConnectionsAndItsOwn) {
  TServeurFactice S;
  TPair Admin(S, "10.0.0.6");
  Admin.Connecter("DUP", "secret");
  TPair Lecteur(S, "10.0.0.7");
  Lecteur.Connecter("LEC", "lecture");
  TPair Web(S, "10.0.0.8", GP_ServiceWeb);
  Web.Connecter("LEC", "lecture");
  const auto Recu = [](TPair& P) {
    const auto M = MotsDePasseDiffuses(P.Nouveaux());
    EXPECT_EQ(M.size(), 1u);
    return M.empty() ? std::string() : M[0];
  };
  for (TPair* P : {&Admin, &Lecteur, &Web}) P->Nouveaux();
  DefinirMotDePasse("SPR", "chef");
  EXPECT_EQ(Recu(Admin), "chef");
  EXPECT_EQ(Recu(Lecteur), "<vide>");
  EXPECT_EQ(Recu(Web), "<vide>");
  DefinirMotDePasse("LEC", "neuf");
  EXPECT_EQ(Recu(Admin), "neuf");
  EXPECT_EQ(Recu(Lecteur), "neuf");
  EXPECT_EQ(Recu(Web), "neuf");
}

// What a connection reads follows the user it logged in as, not whoever bears that user's code later.
// LOW, a plain user, is deleted while logged in and a new "LOW" is made (a potential administrator, as
// every creation is): the old connection reads no password, neither in the new user's changes nor in
// the directory it asks for; the new user's own connection reads them all.
TEST_F(ServeurAnnuaire, AReusedCodeGivesTheOldConnectionNoPassword) {
  DefinirMotDePasse("SPR", "chef");
  const uint32_t Low = AjouterUtilisateur("LOW", "bas", 0);
  TServeurFactice S;
  TPair Ancienne(S, "10.0.0.6");
  Ancienne.Connecter("LOW", "bas");
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Low));
  ASSERT_TRUE(BaseUtilisateurs::SupprimerUtilisateurCourant(true));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("LOW")));
  ASSERT_NE(BaseUtilisateurs::UtilisateurCourant().Ident, Low);
  ASSERT_EQ(BaseUtilisateurs::UtilisateurCourant().AdministrateurPotentiel, 1);
  Ancienne.Nouveaux();
  DefinirMotDePasse("LOW", "neuf");
  DefinirMotDePasse("LEC", "autre");
  EXPECT_EQ(MotsDePasseDiffuses(Ancienne.Nouveaux()), (std::vector<std::string>{"<vide>", "<vide>"}));
  EXPECT_EQ(S.Client(Ancienne.N).EtatLogin, 0) << "a deletion closes nothing";
  const auto Lu = AnnuaireLu(Ancienne);
  EXPECT_EQ(Lu.at("SPR"), "<vide>");
  EXPECT_EQ(Lu.at("LOW"), "<vide>");
  EXPECT_EQ(Lu.at("LEC"), "<vide>");
  TPair Nouvelle(S, "10.0.0.7");
  Nouvelle.Connecter("LOW", "neuf");
  EXPECT_EQ(AnnuaireLu(Nouvelle).at("SPR"), "chef");
}

// The rights that decide are those the user holds now. POT, a potential administrator, reads the
// passwords from a workstation and from a data server it opened through the internal account; once it
// is no longer one, neither connection reads any but its own, in the changes as in the directory;
// given the flag back, both read them again.
TEST_F(ServeurAnnuaire, AUserWhoLosesThePotentialAdministratorFlagStopsReadingPasswords) {
  DefinirMotDePasse("SPR", "chef");
  const uint32_t Pot = AjouterUtilisateur("POT", "pot", 1);
  TServeurFactice S;
  TPair Poste(S, "10.0.0.6");
  Poste.Connecter("POT", "pot");
  TPair Serveur(S, "10.0.0.7", GP_Serveur);
  ASSERT_EQ(Serveur.Identifier("INV", "", "POT", "pot", essai::CleConnexion("INV", "", "POT", "pot")), LoginOk);
  ASSERT_EQ(Serveur.Authentifier(), 0);
  ASSERT_EQ(Serveur.Login(0, 7).first, 0);
  const auto Marquer = [Pot](uint8_t AdministrateurPotentiel) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Pot));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.AdministrateurPotentiel = AdministrateurPotentiel;
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Pot));
    ASSERT_EQ(BaseUtilisateurs::UtilisateurCourant().AdministrateurPotentiel, AdministrateurPotentiel);
  };
  for (TPair* P : {&Poste, &Serveur}) EXPECT_EQ(AnnuaireLu(*P).at("SPR"), "chef");
  Marquer(0);
  DefinirMotDePasse("SPR", "patron");
  for (TPair* P : {&Poste, &Serveur}) {
    SCOPED_TRACE(P == &Poste ? "workstation" : "data server");
    // Its own user's change (the flag), then the supervisor's.
    EXPECT_EQ(MotsDePasseDiffuses(P->Nouveaux()), (std::vector<std::string>{"pot", "<vide>"}));
    const auto Lu = AnnuaireLu(*P);
    EXPECT_EQ(Lu.at("SPR"), "<vide>");
    EXPECT_EQ(Lu.at("DUP"), "<vide>");
    EXPECT_EQ(Lu.at("POT"), "pot");
  }
  Marquer(1);
  for (TPair* P : {&Poste, &Serveur}) EXPECT_EQ(AnnuaireLu(*P).at("SPR"), "patron");
}

// A rename moves nothing from one connection to another. LOW, a plain user logged in, is renamed "LOX",
// then POT, a potential administrator, is renamed "LOW": LOW's connection reads its own record whole
// under its new code, in the change and in the directory, and gains nothing from the user who now
// bears its old code; POT's connection reads what it read before.
TEST_F(ServeurAnnuaire, ARenameMovesNoPasswordFromOneConnectionToAnother) {
  DefinirMotDePasse("SPR", "chef");
  const uint32_t Low = AjouterUtilisateur("LOW", "bas", 0);
  const uint32_t Pot = AjouterUtilisateur("POT", "pot", 1);
  TServeurFactice S;
  TPair Bas(S, "10.0.0.6");
  Bas.Connecter("LOW", "bas");
  TPair Admin(S, "10.0.0.7");
  Admin.Connecter("POT", "pot");
  const auto Renommer = [](uint32_t Ident, const char* Code) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Ident));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.Code = TypeCodeUtilisateur(Code);
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  };
  for (TPair* P : {&Bas, &Admin}) P->Nouveaux();
  Renommer(Low, "LOX");
  Renommer(Pot, "LOW");
  EXPECT_EQ(MotsDePasseDiffuses(Bas.Nouveaux()), (std::vector<std::string>{"bas", "<vide>"}));
  EXPECT_EQ(MotsDePasseDiffuses(Admin.Nouveaux()), (std::vector<std::string>{"bas", "pot"}));
  const auto Lu = AnnuaireLu(Bas);
  EXPECT_EQ(Lu.at("LOX"), "bas");
  EXPECT_EQ(Lu.at("LOW"), "<vide>");
  EXPECT_EQ(Lu.at("SPR"), "<vide>");
  const auto LuAdmin = AnnuaireLu(Admin);
  EXPECT_EQ(LuAdmin.at("LOW"), "pot");
  EXPECT_EQ(LuAdmin.at("LOX"), "bas");
  EXPECT_EQ(LuAdmin.at("SPR"), "chef");
}

TEST_F(ServeurAnnuaire, TheDirectoryGoesOnlyToAnAuthenticatedLoggedInConnection) {
  TServeurFactice S;
  TPair A(S);
  A.Nouveaux();
  A.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  EXPECT_TRUE(A.Nouveaux().empty());
  // Server profiles go to programs of kinds 2 to 6, twice the same.
  TPair Serveur(S, "10.0.0.7", GP_Serveur);
  Serveur.Nouveaux();
  Serveur.Envoyer(CM_DEMANDER_PROFILS_SRV);
  Serveur.Envoyer(CM_DEMANDER_PROFILS_SRV);
  const auto Ordres = Serveur.Nouveaux();
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_ENVOYER_PROFIL_SRV, CM_FIN_ENVOI_PROFILS_SRV,
                                                  CM_ENVOYER_PROFIL_SRV, CM_FIN_ENVOI_PROFILS_SRV}));
  EXPECT_EQ(Ordres[0].Donnees, Ordres[2].Donnees);
  EXPECT_EQ(DecoderProfilServeur(Ordres[0].Donnees).Nom.Chaine(), "Compta");
  // Not to a connection without a kind of program.
  TPair Inconnu(S, "10.0.0.8", GP_Inconnu);
  Inconnu.Nouveaux();
  Inconnu.Envoyer(CM_DEMANDER_PROFILS_SRV);
  EXPECT_TRUE(Inconnu.Nouveaux().empty());
}

TEST_F(ServeurAnnuaire, EditsNeedAnAdministratorAndAreBroadcastBeforeTheirAnswer) {
  TServeurFactice S;
  TPair A(S);
  A.Connecter("DUP", "secret", Profil, 3);
  TPair B(S, "10.0.0.6");
  B.Connecter("LEC", "lecture");
  TPair C(S, "10.0.0.7");  // not logged in
  A.Nouveaux();
  B.Nouveaux();
  C.Nouveaux();

  A.Envoyer(CM_CREER_UTILISATEUR, Court(3, "NEW"));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("NEW"));
  const uint32_t Nouveau = BaseUtilisateurs::UtilisateurCourant().Ident;
  const auto OrdresA = A.Nouveaux();
  ASSERT_EQ(Codes(OrdresA), (std::vector<uint32_t>{CM_MODIFICATION_BASE_UTILISATEURS, CM_REPONSE_MODIFICATION_BASE}));
  EXPECT_EQ(OrdresA[1].Donnees, (TOctets{1, static_cast<uint8_t>(Nouveau), 0, 0, 0}));
  const auto OrdresB = B.Nouveaux();
  ASSERT_EQ(Codes(OrdresB), (std::vector<uint32_t>{CM_MODIFICATION_BASE_UTILISATEURS}));
  EXPECT_EQ(OrdresB[0].Infos, (TypeInfosEchange{0, GenreDestinataireLogues}));
  EXPECT_TRUE(C.Nouveaux().empty());
  // The broadcast: creation, user, identifier, the user with its texts in clear.
  const auto& D = OrdresB[0].Donnees;
  EXPECT_EQ(TOctets(D.begin(), D.begin() + 13),
            (TOctets{0, 2, 0, 0, 0, static_cast<uint8_t>(Nouveau), 0, 0, 0, static_cast<uint8_t>(Nouveau), 0, 0, 0}));

  // An existing code: refused, identifier 0, nothing broadcast.
  A.Envoyer(CM_CREER_UTILISATEUR, Court(3, "LEC"));
  EXPECT_EQ(Codes(A.Nouveaux()), (std::vector<uint32_t>{CM_REPONSE_MODIFICATION_BASE}));
  EXPECT_EQ(A.Recus.back().Donnees, (TOctets{0, 0, 0, 0, 0}));
  EXPECT_TRUE(B.Nouveaux().empty());

  // Not an administrator, or not logged in: refused.
  for (TPair* P : {&B, &C}) {
    P->Envoyer(CM_SUPPRIMER_UTILISATEUR, U32(Nouveau));
    const auto R = P->Nouveaux();
    ASSERT_EQ(Codes(R), (std::vector<uint32_t>{CM_REPONSE_MODIFICATION_BASE}));
    EXPECT_EQ(R[0].Donnees, (TOctets{0, 0, 0, 0, 0}));
  }
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Nouveau));

  // The administrator deletes it: the deletion carries no record.
  A.Envoyer(CM_SUPPRIMER_UTILISATEUR, U32(Nouveau));
  const auto Suppression = B.Nouveaux();
  ASSERT_EQ(Codes(Suppression), (std::vector<uint32_t>{CM_MODIFICATION_BASE_UTILISATEURS}));
  EXPECT_EQ(Suppression[0].Donnees, (TOctets{2, 2, 0, 0, 0, static_cast<uint8_t>(Nouveau), 0, 0, 0}));
  EXPECT_EQ(A.Dernier(CM_REPONSE_MODIFICATION_BASE)->Donnees, (TOctets{1, static_cast<uint8_t>(Nouveau), 0, 0, 0}));
}

// The right to edit follows the user a connection logged in as, by identifier: LOW, a plain user still
// logged in once deleted, gains nothing when its code is given to a new user who administers a server
// profile, and that new user's own connection edits.
TEST_F(ServeurAnnuaire, AReusedCodeGivesTheOldConnectionNoRightToEdit) {
  const uint32_t Low = AjouterUtilisateur("LOW", "bas", 0);
  TServeurFactice S;
  TPair Ancienne(S, "10.0.0.6");
  Ancienne.Connecter("LOW", "bas");
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Low));
  ASSERT_TRUE(BaseUtilisateurs::SupprimerUtilisateurCourant(true));
  const uint32_t Nouveau = AjouterUtilisateur("LOW", "neuf");
  Affecter(Nouveau, GroupeAdministration, Profil);
  Ancienne.Nouveaux();
  Ancienne.Envoyer(CM_SUPPRIMER_UTILISATEUR, U32(Lec));
  ASSERT_EQ(Codes(Ancienne.Nouveaux()), (std::vector<uint32_t>{CM_REPONSE_MODIFICATION_BASE}));
  EXPECT_EQ(Ancienne.Recus.back().Donnees, (TOctets{0, 0, 0, 0, 0}));
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Lec));
  TPair Nouvelle(S, "10.0.0.7");
  Nouvelle.Connecter("LOW", "neuf", Profil, 3);
  Nouvelle.Nouveaux();
  Nouvelle.Envoyer(CM_SUPPRIMER_UTILISATEUR, U32(Lec));
  EXPECT_EQ(Nouvelle.Dernier(CM_REPONSE_MODIFICATION_BASE)->Donnees, (TOctets{1, static_cast<uint8_t>(Lec), 0, 0, 0}));
  EXPECT_FALSE(BaseUtilisateurs::SelectionnerUtilisateur(Lec));
}

// An edit whose record the directory's load would not keep, or whose name or code holds a control
// character, is refused as any refused edit is (result 0, identifier 0 for a creation, the record's
// for a modification) and broadcast to nobody: what a client is told was done is what the next start
// serves.
TEST_F(ServeurAnnuaire, EditsTheLoadWouldNotKeepAreRefusedAndNotBroadcast) {
  TServeurFactice S;
  TPair A(S);
  A.Connecter("DUP", "secret", Profil, 3);
  TPair B(S, "10.0.0.6");
  B.Connecter("LEC", "lecture");
  const auto ProfilServeur = [](std::string_view Nom, std::string_view Port, uint8_t LongueurNom = 0) {
    TypeProfilServeur P;
    BaseUtilisateurs::InitialiserProfilServeur(P);
    P.Nom = Nom;
    P.PortTcp = Port;
    auto Octets = EncoderProfilServeur(P);
    if (LongueurNom) Octets[4] = LongueurNom;  // a length byte beyond the text: the bytes after it count
    return TOctets(Octets.begin(), Octets.end());
  };
  const auto Affectation = [](uint32_t IdentProfil, uint32_t Groupe, uint32_t Utilisateur) {
    TypeAffectationUtilisateur Af;
    Af.IdentProfilServeur = IdentProfil;
    Af.IdentGroupe = Groupe;
    Af.IdentUtilisateur = Utilisateur;
    const auto Octets = EncoderAffectationUtilisateur(Af);
    return TOctets(Octets.begin(), Octets.end());
  };
  TypeProfilServeur Compta;
  ASSERT_TRUE(BaseUtilisateurs::LireProfilServeur(Profil, Compta));
  Compta.Nom = "";
  const auto ComptaSansNom = EncoderProfilServeur(Compta);
  const struct {
    const char* Nom;
    uint32_t Ordre;
    TOctets Donnees;
    uint32_t Ident;  // answered with the refusal
  } Cas[] = {
      {"code vide", CM_CREER_UTILISATEUR, TOctets{0, 'A', 'B', 'C'}, 0},
      {"code avec NUL", CM_CREER_UTILISATEUR, TOctets{3, 'A', 0, 'B'}, 0},
      {"code avec saut de ligne", CM_CREER_UTILISATEUR, TOctets{3, 'A', '\n', 'B'}, 0},
      {"nom de profil vide", CM_CREER_PROFIL_UTIL, Court(32, ""), 0},
      {"nom de profil avec ESC", CM_CREER_PROFIL_UTIL, Court(32, "\x1B[31mProfs"), 0},
      {"profil serveur sans nom", CM_CREER_PROFIL_SRV, ProfilServeur("", "50002"), 0},
      {"profil serveur nommé SPX puis des NUL", CM_CREER_PROFIL_SRV, ProfilServeur("SPX", "50002", 255), 0},
      {"profil serveur vidé de son nom", CM_MODIFIER_PROFIL_SRV, TOctets(ComptaSansNom.begin(), ComptaSansNom.end()),
       Profil},
      {"affectation sur un profil serveur absent", CM_CREER_AFFECTATION_UTIL,
       Affectation(Profil + 100, GroupeAdministration, Dup), 0},
  };
  const auto Nombres = [] {
    std::vector<uint32_t> N;
    for (auto T : {TBU_ProfilsServeur, TBU_Utilisateurs, TBU_GroupesUtilisateurs, TBU_Affectations})
      N.push_back(XiNombre(BaseUtilisateurs::Table(T)));
    return N;
  };
  const auto Avant = Nombres();
  A.Nouveaux();
  B.Nouveaux();
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    A.Envoyer(C.Ordre, C.Donnees);
    const auto Recus = A.Nouveaux();
    ASSERT_EQ(Codes(Recus), (std::vector<uint32_t>{CM_REPONSE_MODIFICATION_BASE}));
    EXPECT_EQ(Recus[0].Donnees, (TOctets{0, static_cast<uint8_t>(C.Ident), static_cast<uint8_t>(C.Ident >> 8),
                                         static_cast<uint8_t>(C.Ident >> 16), static_cast<uint8_t>(C.Ident >> 24)}));
    EXPECT_TRUE(B.Nouveaux().empty());
    EXPECT_EQ(Nombres(), Avant);
  }
  EXPECT_FALSE(BaseUtilisateurs::SelectionnerProfilServeurParNom("SPX"));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Profil));
  EXPECT_EQ(BaseUtilisateurs::ProfilServeurCourant().Nom.Chaine(), "Compta");
}

// The rights checks read the connection's own user by identifier: the desktop's operator, the users'
// current record, is still current after a connection's login, its directory request and an edit its
// rights refuse.
TEST_F(ServeurAnnuaire, TheRightsChecksLeaveTheDesktopsOperatorCurrent) {
  TServeurFactice S;
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("SPR"));
  const uint32_t Operateur = BaseUtilisateurs::UtilisateurCourant().Ident;
  const auto Courant = [] { return BaseUtilisateurs::UtilisateurCourant().Ident; };
  TPair B(S, "10.0.0.6");
  B.Connecter("LEC", "lecture");
  EXPECT_EQ(Courant(), Operateur) << "login";
  B.Nouveaux();
  B.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  EXPECT_EQ(B.Nouveaux().back().Code, CM_FIN_ENVOI_BASE_UTILISATEURS);
  EXPECT_EQ(Courant(), Operateur) << "directory request";
  B.Envoyer(CM_SUPPRIMER_UTILISATEUR, U32(Dup));
  EXPECT_EQ(B.Dernier(CM_REPONSE_MODIFICATION_BASE)->Donnees, (TOctets{0, 0, 0, 0, 0}));
  EXPECT_EQ(Courant(), Operateur) << "refused edit";
}

// Each table's current record, an edit not yet stored included, is as it was after whole handshakes of
// a workstation, a data server and an HTTP server, with the application's identification event set.
TEST_F(ServeurAnnuaire, AHandshakeMovesNoCurrentRecordOfTheDirectory) {
  TServeurFactice S;
  S.Serveur->SetSurIdentifierClientEtendu(
      [](TVmServeur*, uint32_t, std::span<const uint8_t>, TypeIdentificationTrouvee&) { return 0; });
  const uint32_t Lecture = AjouterGroupe("Lecture", GenreConsultation);
  Affecter(Lec, Lecture, Profil);
  essai_utilisateurs::PoserSaisiesEnCours(Lec, GroupeAdministration, Profil, Dup);
  const auto Avant = essai_utilisateurs::EnregistrementsCourants();
  TPair B(S, "10.0.0.6");
  ASSERT_EQ(B.Identifier("LEC", "lecture", "", "", essai::CleConnexion("LEC", "lecture", "", "")), LoginOk);
  ASSERT_EQ(B.Authentifier(), 0);
  EXPECT_EQ(B.Login(Profil, 9), std::make_pair(2, 0));
  EXPECT_EQ(essai_utilisateurs::EnregistrementsCourants(), Avant) << "workstation";
  TPair D(S, "10.0.0.7", GP_Serveur);
  ASSERT_EQ(D.Identifier("INV", "", "DUP", "secret", essai::CleConnexion("INV", "", "DUP", "secret")), LoginOk);
  ASSERT_EQ(D.Authentifier(), 0);
  EXPECT_EQ(D.Login(Profil, 7).first, 0);
  EXPECT_EQ(essai_utilisateurs::EnregistrementsCourants(), Avant) << "data server";
  TPair H(S, "10.0.0.8", GP_ServeurHttp);
  EXPECT_EQ(H.Identifier("INV", "", "DUP", "secret", essai::CleConnexion("INV", "", "DUP", "secret")), LoginOk);
  EXPECT_EQ(essai_utilisateurs::EnregistrementsCourants(), Avant) << "HTTP server";
}

TEST_F(ServeurAnnuaire, TheSupervisorCanNeitherBeDeletedNorRenamedNorImpersonated) {
  TServeurFactice S;
  TPair A(S);
  A.Connecter("DUP", "secret", Profil, 3);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("SPR"));
  const TypeUtilisateur Spr = BaseUtilisateurs::UtilisateurCourant();
  A.Nouveaux();

  A.Envoyer(CM_SUPPRIMER_UTILISATEUR, U32(Spr.Ident));
  EXPECT_EQ(A.Dernier(CM_REPONSE_MODIFICATION_BASE)->Donnees[0], 0);
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("SPR"));

  const auto Modifier = [&](TypeUtilisateur U) {
    TPtr<TSerializationTypeUtilisateurCrypte> Sz(Create<TSerializationTypeUtilisateurCrypte>());
    Sz->Ecrire(ConvertirUtilisateurEnCrypte(U));
    const std::string O = Sz->Donnees();
    A.Envoyer(CM_MODIFIER_UTILISATEUR, TOctets(O.begin(), O.end()));
    return A.Dernier(CM_REPONSE_MODIFICATION_BASE)->Donnees[0];
  };
  TypeUtilisateur Renomme = Spr;
  Renomme.Code = "XYZ";
  Renomme.Login = "XYZ";
  EXPECT_EQ(Modifier(Renomme), 0);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Spr.Ident));
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Code.Chaine(), "SPR");

  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Lec));
  TypeUtilisateur Usurpateur = BaseUtilisateurs::UtilisateurCourant();
  Usurpateur.Code = "spr";
  Usurpateur.Login = "spr";
  EXPECT_EQ(Modifier(Usurpateur), 0);
  // A change that keeps the codes is applied.
  Usurpateur.Code = "LEC";
  Usurpateur.Login = "LEC";
  Usurpateur.Nom = "Lecteur";
  EXPECT_EQ(Modifier(Usurpateur), 1);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Lec));
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Nom.Chaine(), "Lecteur");
}

TEST_F(ServeurAnnuaire, DeletingAUserProfileBroadcastsItThenItsAssignments) {
  const uint32_t Groupe = AjouterGroupe("Lecteurs", GenreConsultation);
  Affecter(Lec, Groupe, Profil);
  TServeurFactice S;
  TPair A(S);
  A.Connecter("DUP", "secret", Profil, 3);
  A.Nouveaux();
  A.Envoyer(CM_SUPPRIMER_PROFIL_UTIL, U32(Groupe));
  const auto Ordres = A.Nouveaux();
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_MODIFICATION_BASE_UTILISATEURS, CM_MODIFICATION_BASE_UTILISATEURS,
                                                  CM_REPONSE_MODIFICATION_BASE}));
  EXPECT_EQ(TOctets(Ordres[0].Donnees.begin(), Ordres[0].Donnees.begin() + 5), (TOctets{2, 3, 0, 0, 0}));
  EXPECT_EQ(TOctets(Ordres[1].Donnees.begin(), Ordres[1].Donnees.begin() + 5), (TOctets{2, 4, 0, 0, 0}));
  EXPECT_EQ(Ordres[2].Donnees[0], 1);
}

TEST_F(ServeurAnnuaire, ALoadedBaseChangesOnlyFromTheDataServerThatLoadedIt) {
  BaseUtilisateurs::DefinirAdresseLocale([](uint32_t& A) {
    A = htonl(0x0A000063);  // 10.0.0.99
    return true;
  });
  TServeurFactice S;
  // The data server announces the loaded base: its address is recorded, its connection bound.
  TPair Serveur(S, "10.0.0.7", GP_Serveur);
  ASSERT_EQ(Serveur.Identifier("INV", "", "DUP", "secret", essai::CleConnexion("INV", "", "DUP", "secret")), 0);
  ASSERT_EQ(Serveur.Authentifier(), 0);
  ASSERT_EQ(Serveur.Login(0, 7), std::make_pair(0, 0));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Profil));
  TypeProfilServeur P = BaseUtilisateurs::ProfilServeurCourant();
  P.BaseChargee = 1;
  P.CheminBase = "/donnees/compta";
  const auto Envoyer = [](TPair& De, const TypeProfilServeur& R) {
    const auto O = EncoderProfilServeur(R);
    De.Envoyer(CM_MODIFIER_PROFIL_SRV, TOctets(O.begin(), O.end()));
    return De.Dernier(CM_REPONSE_MODIFICATION_BASE)->Donnees[0];
  };
  EXPECT_EQ(Envoyer(Serveur, P), 1);
  EXPECT_EQ(S.Client(Serveur.N).IdentProfilServeur, Profil);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Profil));
  const TypeProfilServeur Charge = BaseUtilisateurs::ProfilServeurCourant();
  EXPECT_EQ(Charge.BaseChargee, 1);
  EXPECT_EQ(ntohl(Charge.AdresseServeur.sin_addr.s_addr), 0x0A000007u);

  // An administrator elsewhere changes the path of the loaded base: refused.
  TPair A(S, "10.0.0.6");
  A.Connecter("DUP", "secret", Profil, 3);
  TypeProfilServeur Autre = Charge;
  Autre.CheminBase = "/ailleurs";
  EXPECT_EQ(Envoyer(A, Autre), 0);
  // A change of anything else is taken from anybody allowed to edit.
  Autre = Charge;
  Autre.Option1 = 5;
  EXPECT_EQ(Envoyer(A, Autre), 1);
  // The loading data server publishes it: accepted, dated.
  Autre.BasePubliee = 1;
  EXPECT_EQ(Envoyer(Serveur, Autre), 1);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Profil));
  EXPECT_EQ(BaseUtilisateurs::ProfilServeurCourant().BasePubliee, 1);
  EXPECT_GT(BaseUtilisateurs::ProfilServeurCourant().DatePublication, 0.0);
  BaseUtilisateurs::DefinirAdresseLocale(nullptr);
}

TEST_F(ServeurAnnuaire, AMessageByUserCodeIsRelayedToThatUsersConnectionsOnly) {
  TServeurFactice S;
  TPair A(S);
  A.Connecter("DUP", "secret");
  TPair B1(S, "10.0.0.6");
  B1.Connecter("LEC", "lecture");
  TPair B2(S, "10.0.0.7");
  B2.Connecter("LEC", "lecture");
  TPair Anonyme(S, "10.0.0.8");
  for (TPair* P : {&A, &B1, &B2, &Anonyme}) P->Nouveaux();

  TypeMessageStr M;
  M.CodeUtilisateur = "lec";
  M.Texte = "Bonjour";
  const auto O = M.Encoder();
  A.Envoyer(CM_ENVOYER_MESSAGE, TOctets(O.begin(), O.end()));
  for (TPair* P : {&B1, &B2}) {
    const auto R = P->Nouveaux();
    ASSERT_EQ(Codes(R), (std::vector<uint32_t>{CM_ENVOYER_MESSAGE}));
    EXPECT_EQ(R[0].Donnees, TOctets(O.begin(), O.end()));
  }
  EXPECT_TRUE(A.Nouveaux().empty());
  EXPECT_TRUE(Anonyme.Nouveaux().empty());

  // 295 bytes, a connection number, or a sender not logged in: dropped.
  A.Envoyer(CM_ENVOYER_MESSAGE, TOctets(O.begin(), O.end() - 1));
  M.IdentConnexion = B1.N;
  const auto AvecNumero = M.Encoder();
  A.Envoyer(CM_ENVOYER_MESSAGE, TOctets(AvecNumero.begin(), AvecNumero.end()));
  Anonyme.Envoyer(CM_ENVOYER_MESSAGE, TOctets(O.begin(), O.end()));
  EXPECT_TRUE(B1.Nouveaux().empty());
  EXPECT_TRUE(B2.Nouveaux().empty());

  // The server's own messages.
  S.Serveur->EnvoyerMessageUtilisateur("LEC", "Arrêt à midi");
  EXPECT_EQ(Codes(B1.Nouveaux()), (std::vector<uint32_t>{CM_ENVOYER_MESSAGE}));
  EXPECT_EQ(Codes(B2.Nouveaux()), (std::vector<uint32_t>{CM_ENVOYER_MESSAGE}));
  S.Serveur->EnvoyerMessage(A.N, 3, 42, "Pour vous");
  const auto R = A.Nouveaux();
  ASSERT_EQ(R.size(), 1u);
  const auto Lu = TypeMessageStr::Decoder(std::span<const uint8_t, TypeMessageStr::Taille>(R[0].Donnees.data(), 296));
  EXPECT_EQ(Lu.Genre, 3);
  EXPECT_EQ(Lu.IdentConnexion, A.N);
  EXPECT_EQ(Lu.Valeur, 42u);
  EXPECT_EQ(Lu.Texte.Chaine(), "Pour vous");
}

TEST_F(ServeurAnnuaire, SerialisedOrdersAreTakenOnlyFromAnAuthenticatedLoggedInConnection) {
  TGestionnaireNomsDeClasse::Enregistrer<TOrdreServeurEssai>();
  TServeurFactice S;
  TPtr<TOrdreServeurEssai> Ordre(Create<TOrdreServeurEssai>(nullptr));
  const std::string Corps = CorpsRequete(Ordre.get());
  const auto Message =
      EncoderOrdreReseau({0, 2}, Ordre->ClassName(), {reinterpret_cast<const uint8_t*>(Corps.data()), Corps.size()});
  TOrdreServeurEssai::Traitements = 0;
  TPair Anonyme(S);
  Anonyme.Nouveaux();
  Anonyme.Envoyer(CM_ENVOYER_OrdreReseau, Message);
  EXPECT_TRUE(Anonyme.Nouveaux().empty());
  EXPECT_EQ(TOrdreServeurEssai::Traitements, 0);

  TPair A(S, "10.0.0.6");
  A.Connecter("LEC", "lecture");
  A.Nouveaux();
  A.Envoyer(CM_ENVOYER_OrdreReseau, Message);
  EXPECT_EQ(TOrdreServeurEssai::Traitements, 1);
  const auto R = A.Nouveaux();
  ASSERT_EQ(Codes(R), (std::vector<uint32_t>{CM_REPONDRE_OrdreReseau}));
  EXPECT_EQ(R[0].Infos, (TypeInfosEchange{A.N, 2}));
}

TEST_F(ServeurAnnuaire, TheHostRecordCarriesTheTcpPortAndTheApplicationsFields) {
  TServeurFactice S;
  S.Serveur->SetRemplirHost([](TCommunicationIp*, TypeHostServeur& Host) {
    Host[85] = 9;
    Host[341] = 6;
  });
  TPair A(S);
  const auto Host = A.Dernier(CM_ENVOYER_HOST);
  ASSERT_TRUE(Host);
  ASSERT_EQ(Host->Donnees.size(), 361u);
  EXPECT_EQ(Host->Donnees[83] | Host->Donnees[84] << 8, S.Tcp().PortEcoute());
  EXPECT_EQ(Host->Donnees[85], 0);
  EXPECT_EQ(Host->Donnees[341], 6);
}

TEST_F(ServeurAnnuaire, AClientAnnouncingItsDisconnectionIsClosedWithoutAnOrder) {
  TServeurFactice S;
  TPair A(S);
  A.Nouveaux();
  A.Envoyer(CM_DECONNEXION, TOctets(16, 0));
  EXPECT_TRUE(A.Socket.FermetureDemandee);
  EXPECT_TRUE(A.Nouveaux().empty());
}

TEST_F(ServeurAnnuaire, ARequestRunsWithTheCodeOfItsUser) {
  // A plain server (mode 0) passes requests to its event.
  TServeurFactice S(Create<TVmServeur>());
  std::string Code;
  S.Serveur->SetOnExecutionRequete([&](TCommunicationTcp*, uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) {
    Code = CodeUtilisateurRequete().Chaine();
  });
  TPair A(S);
  A.Connecter("LEC", "lecture");
  A.Envoyer(CM_ENVOYER_REQUETE, EncoderRequete({A.N, 2}, 0x1234, 0, {}));
  EXPECT_EQ(Code, "LEC");
  EXPECT_TRUE(CodeUtilisateurRequete().Vue().empty());
}

TEST_F(ServeurAnnuaire, EachDirectoryEditIsLoggedWithItsWordsAgreeingWithTheirNoun) {
  TServeurFactice S;
  std::vector<std::string> Lignes;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> Journal(
      [&Lignes](const std::string& Ligne) { Lignes.push_back(Ligne); });
  const auto Ident = [](uint32_t N) { return " n°" + std::to_string(N) + " "; };
  // A user (masculine) and an assignment (feminine), each made, changed and removed; the user is named
  // by its code in the lines of its creation and of its deletion alike.
  const uint32_t Nouveau = AjouterUtilisateur("NEW", "");
  const uint32_t Groupe = AjouterGroupe("Profs", GenreModification);
  Affecter(Nouveau, Groupe, Profil);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeAffecte(Nouveau, Profil));
  const uint32_t Affectation = BaseUtilisateurs::AffectationUtilisateurCourante().Ident;
  Affecter(Nouveau, GroupeAdministration, Profil);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeAffecte(Nouveau, Profil));
  ASSERT_TRUE(BaseUtilisateurs::SupprimerAffectationCourante(true));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Nouveau));
  ASSERT_TRUE(BaseUtilisateurs::SupprimerUtilisateurCourantSaufSuperviseur());
  const std::vector<std::string> Attendues = {
      "Annuaire : utilisateur \"NEW\"" + Ident(Nouveau) + "créé.",
      "Annuaire : affectation" + Ident(Affectation) + "créée.",
      "Annuaire : affectation" + Ident(Affectation) + "modifiée.",
      "Annuaire : affectation" + Ident(Affectation) + "supprimée.",
      "Annuaire : utilisateur \"NEW\"" + Ident(Nouveau) + "supprimé.",
  };
  for (const std::string& A : Attendues)
    EXPECT_NE(std::find(Lignes.begin(), Lignes.end(), A), Lignes.end()) << A << "\n"
                                                                        << ::testing::PrintToString(Lignes);
}

TEST_F(ServeurAnnuaire, ARenamedUserIsLoggedWithItsOldCodeAndAnyOtherChangeWithout) {
  TServeurFactice S;
  std::vector<std::string> Lignes;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> Journal(
      [&Lignes](const std::string& Ligne) { Lignes.push_back(Ligne); });
  const uint32_t N = AjouterUtilisateur("MA", "");
  Lignes.clear();
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(N));
  TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
  U.Code = TypeCodeUtilisateur("MB");
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  U.Nom = "Martin";
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  const std::string Numero = " n°" + std::to_string(N) + " ";
  EXPECT_EQ(Lignes, (std::vector<std::string>{
                        "Annuaire : utilisateur \"MB\" (ancien code \"MA\")" + Numero + "modifié.",
                        "Annuaire : utilisateur \"MB\"" + Numero + "modifié.",
                    }));
  EXPECT_EQ(BaseUtilisateurs::UtilisateurAvantModification(), nullptr);
}

}  // namespace
}  // namespace kz
