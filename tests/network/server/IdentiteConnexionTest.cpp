// Whom a connection speaks for: a login only for the user its latest identification found and an
// authentication after it proved, and the log naming the user whose rights act.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/Login.h"
#include "network/server/AideServeur.h"
#include "network/users/SerializationUtilisateurs.h"
#include "platform/net/Sockets.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using namespace essai_serveur;

// The directory: the supervisor ("chef"), DUP ("secret", a potential administrator who administers the
// server profile Compta) and LOW ("bas", a plain user). The message log is kept.
class IdentiteConnexion : public TAnnuaireServeur {
 protected:
  void SetUp() override {
    TAnnuaireServeur::SetUp();
    FJournal.emplace([this](const std::string& Ligne) { Lignes.push_back(Ligne); });
    DefinirMotDePasse("SPR", "chef");
    Compta = AjouterProfilServeur("Compta", "50001");
    Dup = AjouterUtilisateur("DUP", "secret");
    Affecter(Dup, GroupeAdministration, Compta);
    Low = AjouterUtilisateur("LOW", "bas", 0);
    Lignes.clear();
  }
  void TearDown() override {
    FJournal.reset();
    TAnnuaireServeur::TearDown();
  }

  // The stored user Ident gets the code Code.
  static void Renommer(uint32_t Ident, const std::string& Code) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Ident));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.Code = TypeCodeUtilisateur(Code);
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  }
  static void Supprimer(uint32_t Ident) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Ident));
    ASSERT_TRUE(BaseUtilisateurs::SupprimerUtilisateurCourant(true));
  }
  // A new directory as SetUp makes it, for the next case of a table.
  void Recommencer() {
    TearDown();
    SetUp();
  }
  // The lines logged since the last call.
  std::vector<std::string> NouvellesLignes() {
    std::vector<std::string> L;
    L.swap(Lignes);
    return L;
  }

  uint32_t Compta = 0, Dup = 0, Low = 0;
  std::vector<std::string> Lignes;

 private:
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FJournal;
};

// A logged-in connection asks one more login, with no identification nor authentication, after its
// user's code went to another user: LOW deleted and a new "LOW" made (a potential administrator, as every
// creation is), or LOW renamed and the administrator DUP renamed "LOW". The code no longer names the user
// its identification found: refused, not logged in any more, bound to nobody, and nothing read.
TEST_F(IdentiteConnexion, ALoginAgainAfterTheCodeWentToAnotherUserIsRefused) {
  struct TCas {
    const char* Nom;
    bool Renomme;
    uint32_t Profil;
  } const Cas[] = {{"LOW made again", false, 0}, {"DUP renamed LOW", true, 0}, {"DUP renamed LOW, Compta", true, 1}};
  for (const TCas& K : Cas) {
    SCOPED_TRACE(K.Nom);
    if (&K != Cas) {
      ASSERT_NO_FATAL_FAILURE(Recommencer());
    }
    TServeurFactice S;
    TPair A(S);
    A.Connecter("LOW", "bas");
    ASSERT_EQ(S.Client(A.N).IdentUtilisateur, Low);
    if (K.Renomme) {
      ASSERT_NO_FATAL_FAILURE(Renommer(Low, "ANC"));
      ASSERT_NO_FATAL_FAILURE(Renommer(Dup, "LOW"));
    } else {
      ASSERT_NO_FATAL_FAILURE(Supprimer(Low));
      AjouterUtilisateur("LOW", "neuf");
    }
    EXPECT_EQ(A.Login(K.Profil ? Compta : 0, 3), std::make_pair(6, int(LoginInconnu)));
    const TypeConnexionClient C = S.Client(A.N);
    EXPECT_FALSE(C.EstLogue());
    EXPECT_EQ(C.IdentUtilisateur, 0u);
    EXPECT_TRUE(C.CodeUtilisateur.Vue().empty());
    A.Nouveaux();
    A.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
    EXPECT_TRUE(A.Nouveaux().empty());
    A.Envoyer(CM_CREER_UTILISATEUR, Court(3, "ZZZ"));
    EXPECT_EQ(A.Dernier(CM_REPONSE_MODIFICATION_BASE)->Donnees[0], 0);
  }
}

// A message addressed by user code goes to the connections of the user who bears that code now: the
// old LOW's connection, still logged in once its user was deleted and a new "LOW" made (or once LOW was
// renamed and DUP renamed "LOW"), read the new holder's messages, the server's own and those another
// connection sent. A program identified through the internal account still reads the messages to
// "INV", whichever user it proved.
TEST_F(IdentiteConnexion, AMessageByCodeGoesOnlyToTheUserWhoBearsTheCodeNow) {
  for (const bool Renomme : {false, true}) {
    SCOPED_TRACE(Renomme ? "DUP renamed LOW" : "LOW made again");
    if (Renomme) {
      ASSERT_NO_FATAL_FAILURE(Recommencer());
    }
    TServeurFactice S;
    TPair Ancien(S, "10.0.0.5");
    Ancien.Connecter("LOW", "bas");
    TPair Emetteur(S, "10.0.0.6");
    Emetteur.Connecter("SPR", "chef");
    uint32_t Nouveau = 0;
    if (Renomme) {
      ASSERT_NO_FATAL_FAILURE(Renommer(Low, "ANC"));
      ASSERT_NO_FATAL_FAILURE(Renommer(Dup, "LOW"));
      Nouveau = Dup;
    } else {
      ASSERT_NO_FATAL_FAILURE(Supprimer(Low));
      Nouveau = AjouterUtilisateur("LOW", "neuf");
    }
    TPair Titulaire(S, "10.0.0.7");
    Titulaire.Connecter("LOW", Renomme ? "secret" : "neuf");
    ASSERT_EQ(S.Client(Titulaire.N).IdentUtilisateur, Nouveau);
    for (TPair* P : {&Ancien, &Emetteur, &Titulaire}) P->Nouveaux();

    S.Serveur->EnvoyerMessageUtilisateur("LOW", "Pour le nouveau LOW");
    TypeMessageStr M;
    M.CodeUtilisateur = "low";
    M.Texte = "Bonjour";
    const auto O = M.Encoder();
    Emetteur.Envoyer(CM_ENVOYER_MESSAGE, TOctets(O.begin(), O.end()));
    EXPECT_EQ(essai_cs::Codes(Titulaire.Nouveaux()), (std::vector<uint32_t>{CM_ENVOYER_MESSAGE, CM_ENVOYER_MESSAGE}));
    EXPECT_TRUE(Ancien.Nouveaux().empty());
  }

  // The internal account's code: every program identified with it, whoever it proved.
  ASSERT_NO_FATAL_FAILURE(Recommencer());
  TServeurFactice S;
  TPair Programme(S, "10.0.0.8", GP_Serveur);
  ASSERT_EQ(Programme.Identifier("INV", "", "DUP", "secret", essai::CleConnexion("INV", "", "DUP", "secret")), 0);
  ASSERT_EQ(Programme.Authentifier(), 0);
  ASSERT_EQ(Programme.Login(0, 7), std::make_pair(0, 0));
  Programme.Nouveaux();
  S.Serveur->EnvoyerMessageUtilisateur("INV", "Aux programmes");
  EXPECT_EQ(essai_cs::Codes(Programme.Nouveaux()), (std::vector<uint32_t>{CM_ENVOYER_MESSAGE}));
}

// After a failed identification nothing of the identification before stays: an authentication under
// the previous user's key, with the challenge of the failed identification's answer read with that key,
// then a login, logged that user in again, also once its password was changed. Now the answer is made
// with the empty key, the authentication is refused and so is the login.
TEST_F(IdentiteConnexion, AFailedIdentificationLeavesNothingOfTheOneBefore) {
  for (const bool Change : {false, true}) {
    SCOPED_TRACE(Change ? "password changed after the failure" : "password as it was");
    if (Change) {
      ASSERT_NO_FATAL_FAILURE(Recommencer());
    }
    TServeurFactice S;
    TPair A(S);
    A.Connecter("LOW", "bas");
    const essai::TBloc Defi = A.Defi, Masque = A.Masque;
    // The peer keeps LOW's connection key, and answers with LOW's mask.
    EXPECT_EQ(A.Identifier("LOW", "faux", "", "", essai::CleConnexion("LOW", "bas", "", "")), LoginInconnu);
    A.Masque = Masque;
    // The answer's challenge is not readable with LOW's key.
    EXPECT_EQ(A.Defi, Defi);
    TypeConnexionClient C = S.Client(A.N);
    EXPECT_TRUE(C.CodeUtilisateur.Vue().empty());
    EXPECT_TRUE(C.LoginEtendu.Vue().empty());
    EXPECT_EQ(C.MasqueIdentification, essai::TBloc{});
    EXPECT_EQ(S.Enregistrement(A.N).MotDePasse2().Texte(), "");
    EXPECT_EQ(S.Enregistrement(A.N).MotDePasse().Texte(), "");
    if (Change) {
      ASSERT_NO_FATAL_FAILURE(DefinirMotDePasse("LOW", "autre"));
    }
    EXPECT_EQ(A.Authentifier(), MotDePasseIncorrect);
    EXPECT_EQ(A.Login(0, 3), std::make_pair(6, int(MotDePasseIncorrect)));
    C = S.Client(A.N);
    EXPECT_FALSE(C.EstLogue());
    EXPECT_EQ(C.IdentUtilisateur, 0u);
  }
}

// --- every state of a connection against every message of the handshake

enum TEtatConnexion {
  Nouvelle,               // connected, its host record sent
  Identifiee,             // identified as LOW
  Authentifiee,           // and authenticated
  Logue0,                 // logged in: no server profile, mode 3 (state 0)
  Logue1,                 // Ventes, mode 3 (restricted modification: state 1)
  Logue2,                 // Stock, mode 9 (consultation: state 2)
  Refusee,                // a login refused: Paie, where LOW has no profile (6, 5)
  Programme7,             // a program's access asked by a workstation (7)
  Deconnectee,            // logged in, then logged out
  EchecIdentification,    // logged in, then an identification failed
  EchecAuthentification,  // identified, then an authentication failed
};
enum TMessage {
  IdentOk,     // identification as LOW
  IdentEchec,  // identification with a wrong password (the peer keeps LOW's connection key)
  AuthOk,      // authentication with the challenge, mask and key the peer holds
  AuthEchec,   // the same, one placed byte wrong
  LoginMeme,   // the login the state was reached with (no server profile, mode 3, when none)
  LoginAutre,  // a login for Compta, mode 3 (LOW modifies there: state 0)
  Logout,
  // The directory changed, then LoginMeme:
  Supprime,    // LOW deleted
  Recree,      // LOW deleted, a new "LOW" made (a potential administrator) with "neuf"
  Renomme,     // LOW renamed ANC, the administrator DUP renamed LOW
  MotDePasse,  // LOW's password changed
  Droits,      // LOW made a potential administrator
};
// What the connection holds of its identification afterwards.
enum TIdentite { Rien, Identifie, Authentifie };
// What it may do: nothing (no directory sent, no edit), read the directory with only its own password,
// with every password, and edit it.
enum TDroits { Aucun, Simple, Mots, Edition };

struct TCasEtat {
  TEtatConnexion Etat;
  TMessage Message;
  // The answer: the identification's or authentication's result, or the login's state and refusal
  // code; -1 for none.
  int R1, R2;
  uint8_t EtatApres;
  // Logged in as LOW (by identifier), else bound to nobody.
  bool Lie;
  TIdentite Identite;
  TDroits Droits;
  // The line logged, after "Connexion n°N de 10.0.0.5 : "; "$C", "$V" and "$S" stand for the server
  // profiles' identifiers.
  const char* Ligne;
};

// A login before an authenticated identification came out of order: the refusal says so, whatever the
// code answered.
const char* const Anon =
    "login refusé, aucun utilisateur identifié (état 6, refus 3 : demande hors séquence, sans identification "
    "authentifiée).";
const char* const LowHors =
    "login de \"LOW\" refusé (état 6, refus 3 : demande hors séquence, sans identification authentifiée).";
const char* const AncHors =
    "login de \"ANC\" refusé (état 6, refus 3 : demande hors séquence, sans identification authentifiée).";
const char* const FinLogin = "\"LOW\" déconnecté (nouvelle identification).";
const char* const Inconnu = "login de \"LOW\" refusé (état 6, refus 4 : login inconnu).";
const char* const LowAutre =
    "login de \"LOW\" refusé (état 6, refus 4 : login inconnu, code attribué à un autre utilisateur depuis "
    "l'identification).";
const char* const AncAutre =
    "login de \"ANC\" refusé (état 6, refus 4 : login inconnu, code attribué à un autre utilisateur depuis "
    "l'identification).";
const char* const L00 = "\"LOW\" connecté (état 0, profil serveur 0).";
const char* const L0C = "\"LOW\" connecté (état 0, profil serveur $C).";
const char* const L1V = "\"LOW\" connecté (état 1, profil serveur $V).";
const char* const L2S = "\"LOW\" connecté (état 2, profil serveur $S).";

// A state that holds no identification (a refused login, a program's access, a logout, a failed
// identification), its login state Etat: the session key, when it has one, stays; an authentication
// finds no identification to prove (whatever key the peer holds), a login is refused as nobody's.
std::vector<TCasEtat> SansIdentification(TEtatConnexion E, uint8_t Etat) {
  return {{E, IdentOk, 0, -1, 6, false, Identifie, Aucun, ""}, {E, IdentEchec, 4, -1, 6, false, Rien, Aucun, ""},
          {E, AuthOk, 3, -1, Etat, false, Rien, Aucun, ""},    {E, AuthEchec, 3, -1, Etat, false, Rien, Aucun, ""},
          {E, LoginMeme, 6, 3, 6, false, Rien, Aucun, Anon},   {E, LoginAutre, 6, 3, 6, false, Rien, Aucun, Anon},
          {E, Logout, -1, -1, 6, false, Rien, Aucun, ""},      {E, Supprime, 6, 3, 6, false, Rien, Aucun, Anon},
          {E, Recree, 6, 3, 6, false, Rien, Aucun, Anon},      {E, Renomme, 6, 3, 6, false, Rien, Aucun, Anon},
          {E, MotDePasse, 6, 3, 6, false, Rien, Aucun, Anon},  {E, Droits, 6, 3, 6, false, Rien, Aucun, Anon}};
}

std::vector<TCasEtat> CasEtats() {
  std::vector<TCasEtat> Cas = {
      // Never identified: an authentication under the empty key finds no identification.
      {Nouvelle, IdentOk, 0, -1, 6, false, Identifie, Aucun, ""},
      {Nouvelle, IdentEchec, 4, -1, 6, false, Rien, Aucun, ""},
      {Nouvelle, AuthOk, 3, -1, 6, false, Rien, Aucun, ""},
      {Nouvelle, AuthEchec, 3, -1, 6, false, Rien, Aucun, ""},
      {Nouvelle, LoginMeme, 6, 3, 6, false, Rien, Aucun, Anon},
      {Nouvelle, LoginAutre, 6, 3, 6, false, Rien, Aucun, Anon},
      {Nouvelle, Logout, -1, -1, 6, false, Rien, Aucun, ""},
      {Nouvelle, Supprime, 6, 3, 6, false, Rien, Aucun, Anon},
      {Nouvelle, Recree, 6, 3, 6, false, Rien, Aucun, Anon},
      {Nouvelle, Renomme, 6, 3, 6, false, Rien, Aucun, Anon},
      {Nouvelle, MotDePasse, 6, 3, 6, false, Rien, Aucun, Anon},
      {Nouvelle, Droits, 6, 3, 6, false, Rien, Aucun, Anon},
      // Identified, not authenticated: every login refused, named by the user it identified as.
      {Identifiee, IdentOk, 0, -1, 6, false, Identifie, Aucun, ""},
      {Identifiee, IdentEchec, 4, -1, 6, false, Rien, Aucun, ""},
      {Identifiee, AuthOk, 0, -1, 6, false, Authentifie, Aucun, ""},
      {Identifiee, AuthEchec, 3, -1, 6, false, Identifie, Aucun, ""},
      {Identifiee, LoginMeme, 6, 3, 6, false, Rien, Aucun, LowHors},
      {Identifiee, LoginAutre, 6, 3, 6, false, Rien, Aucun, LowHors},
      {Identifiee, Logout, -1, -1, 6, false, Rien, Aucun, ""},
      {Identifiee, Supprime, 6, 3, 6, false, Rien, Aucun, LowHors},
      {Identifiee, Recree, 6, 3, 6, false, Rien, Aucun, LowHors},
      {Identifiee, Renomme, 6, 3, 6, false, Rien, Aucun, AncHors},
      {Identifiee, MotDePasse, 6, 3, 6, false, Rien, Aucun, LowHors},
      {Identifiee, Droits, 6, 3, 6, false, Rien, Aucun, LowHors},
      // Authenticated: a login for LOW while the code names LOW, with LOW's rights of now.
      {Authentifiee, IdentOk, 0, -1, 6, false, Identifie, Aucun, ""},
      {Authentifiee, IdentEchec, 4, -1, 6, false, Rien, Aucun, ""},
      {Authentifiee, AuthOk, 0, -1, 6, false, Authentifie, Aucun, ""},
      {Authentifiee, AuthEchec, 3, -1, 6, false, Authentifie, Aucun, ""},
      {Authentifiee, LoginMeme, 0, 0, 0, true, Authentifie, Simple, L00},
      {Authentifiee, LoginAutre, 0, 0, 0, true, Authentifie, Simple, L0C},
      {Authentifiee, Logout, -1, -1, 6, false, Rien, Aucun, ""},
      {Authentifiee, Supprime, 6, 4, 6, false, Rien, Aucun, Inconnu},
      {Authentifiee, Recree, 6, 4, 6, false, Rien, Aucun, LowAutre},
      {Authentifiee, Renomme, 6, 4, 6, false, Rien, Aucun, AncAutre},
      {Authentifiee, MotDePasse, 0, 0, 0, true, Authentifie, Simple, L00},
      {Authentifiee, Droits, 0, 0, 0, true, Authentifie, Mots, L00},
      // Logged in: an identification ends the login; a login again stays LOW's while the code names LOW.
      {Logue0, IdentOk, 0, -1, 6, false, Identifie, Aucun, FinLogin},
      {Logue0, IdentEchec, 4, -1, 6, false, Rien, Aucun, FinLogin},
      {Logue0, AuthOk, 0, -1, 0, true, Authentifie, Simple, ""},
      {Logue0, AuthEchec, 3, -1, 0, true, Authentifie, Simple, ""},
      {Logue0, LoginMeme, 0, 0, 0, true, Authentifie, Simple, L00},
      {Logue0, LoginAutre, 0, 0, 0, true, Authentifie, Simple, L0C},
      {Logue0, Logout, -1, -1, 6, false, Rien, Aucun, ""},
      {Logue0, Supprime, 6, 4, 6, false, Rien, Aucun, Inconnu},
      {Logue0, Recree, 6, 4, 6, false, Rien, Aucun, LowAutre},
      {Logue0, Renomme, 6, 4, 6, false, Rien, Aucun, AncAutre},
      {Logue0, MotDePasse, 0, 0, 0, true, Authentifie, Simple, L00},
      {Logue0, Droits, 0, 0, 0, true, Authentifie, Mots, L00},
      {Logue1, IdentOk, 0, -1, 6, false, Identifie, Aucun, FinLogin},
      {Logue1, IdentEchec, 4, -1, 6, false, Rien, Aucun, FinLogin},
      {Logue1, AuthOk, 0, -1, 1, true, Authentifie, Simple, ""},
      {Logue1, AuthEchec, 3, -1, 1, true, Authentifie, Simple, ""},
      {Logue1, LoginMeme, 1, 0, 1, true, Authentifie, Simple, L1V},
      {Logue1, LoginAutre, 0, 0, 0, true, Authentifie, Simple, L0C},
      {Logue1, Logout, -1, -1, 6, false, Rien, Aucun, ""},
      {Logue1, Supprime, 6, 4, 6, false, Rien, Aucun, Inconnu},
      {Logue1, Recree, 6, 4, 6, false, Rien, Aucun, LowAutre},
      {Logue1, Renomme, 6, 4, 6, false, Rien, Aucun, AncAutre},
      {Logue1, MotDePasse, 1, 0, 1, true, Authentifie, Simple, L1V},
      {Logue1, Droits, 1, 0, 1, true, Authentifie, Mots, L1V},
      {Logue2, IdentOk, 0, -1, 6, false, Identifie, Aucun, FinLogin},
      {Logue2, IdentEchec, 4, -1, 6, false, Rien, Aucun, FinLogin},
      {Logue2, AuthOk, 0, -1, 2, true, Authentifie, Simple, ""},
      {Logue2, AuthEchec, 3, -1, 2, true, Authentifie, Simple, ""},
      {Logue2, LoginMeme, 2, 0, 2, true, Authentifie, Simple, L2S},
      {Logue2, LoginAutre, 0, 0, 0, true, Authentifie, Simple, L0C},
      {Logue2, Logout, -1, -1, 6, false, Rien, Aucun, ""},
      {Logue2, Supprime, 6, 4, 6, false, Rien, Aucun, Inconnu},
      {Logue2, Recree, 6, 4, 6, false, Rien, Aucun, LowAutre},
      {Logue2, Renomme, 6, 4, 6, false, Rien, Aucun, AncAutre},
      {Logue2, MotDePasse, 2, 0, 2, true, Authentifie, Simple, L2S},
      {Logue2, Droits, 2, 0, 2, true, Authentifie, Mots, L2S},
      // A failed authentication leaves the identification as it was.
      {EchecAuthentification, IdentOk, 0, -1, 6, false, Identifie, Aucun, ""},
      {EchecAuthentification, IdentEchec, 4, -1, 6, false, Rien, Aucun, ""},
      {EchecAuthentification, AuthOk, 0, -1, 6, false, Authentifie, Aucun, ""},
      {EchecAuthentification, AuthEchec, 3, -1, 6, false, Identifie, Aucun, ""},
      {EchecAuthentification, LoginMeme, 6, 3, 6, false, Rien, Aucun, LowHors},
      {EchecAuthentification, LoginAutre, 6, 3, 6, false, Rien, Aucun, LowHors},
      {EchecAuthentification, Logout, -1, -1, 6, false, Rien, Aucun, ""},
      {EchecAuthentification, Supprime, 6, 3, 6, false, Rien, Aucun, LowHors},
      {EchecAuthentification, Recree, 6, 3, 6, false, Rien, Aucun, LowHors},
      {EchecAuthentification, Renomme, 6, 3, 6, false, Rien, Aucun, AncHors},
      {EchecAuthentification, MotDePasse, 6, 3, 6, false, Rien, Aucun, LowHors},
      {EchecAuthentification, Droits, 6, 3, 6, false, Rien, Aucun, LowHors},
  };
  // Among them the report's case: an authentication under LOW's key after a failed identification.
  for (const auto& [E, Etat] : {std::pair(Refusee, 6), std::pair(Programme7, 7), std::pair(Deconnectee, 6),
                                std::pair(EchecIdentification, 6)}) {
    const std::vector<TCasEtat> Sans = SansIdentification(E, static_cast<uint8_t>(Etat));
    Cas.insert(Cas.end(), Sans.begin(), Sans.end());
  }
  return Cas;
}

// What the connection may do now: the directory it is sent (the supervisor's password in it or not),
// then a creation of a user.
TDroits DroitsDe(TPair& A) {
  A.Nouveaux();
  A.Recus.clear();
  A.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  TDroits D = Aucun;
  for (const TEnregistrementOrdre& O : A.Nouveaux()) {
    if (O.Code != CM_ENVOYER_UTILISATEUR) continue;
    const TypeUtilisateurCrypte U = UtilisateurEnvoye(O.Donnees);
    if (D == Aucun) D = Simple;
    if (LoginClair(U.Code) == CodeSuperviseur && !U.MotDePasse.empty()) D = Mots;
  }
  A.Envoyer(CM_CREER_UTILISATEUR, Court(3, "ZZZ"));
  const auto R = A.Dernier(CM_REPONSE_MODIFICATION_BASE);
  if (R && R->Donnees.size() == 5 && R->Donnees[0] == 1) D = Edition;
  return D;
}

// Every state a connection can be in, against every message of the handshake and every change of the
// directory between two of them: the answer, the login state, the user bound (by identifier), what is
// left of the identification, the rights and the log line. A login is granted only to the user the
// latest identification found, proved by an authentication after it; a refused login, a failed
// identification and a logout leave nothing of the identification.
TEST_F(IdentiteConnexion, EveryStateAgainstEveryMessage) {
  const std::vector<TCasEtat> Cas = CasEtats();
  EXPECT_EQ(Cas.size(), 11u * 12u);
  for (const TCasEtat& K : Cas) {
    SCOPED_TRACE(::testing::Message() << "state " << K.Etat << ", message " << K.Message);
    if (&K != Cas.data()) {
      ASSERT_NO_FATAL_FAILURE(Recommencer());
    }
    const uint32_t Ventes = AjouterProfilServeur("Ventes", "50002");
    const uint32_t Stock = AjouterProfilServeur("Stock", "50003");
    const uint32_t Paie = AjouterProfilServeur("Paie", "50004");
    Affecter(Low, AjouterGroupe("Saisie", GenreModification), Compta);
    Affecter(Low, AjouterGroupe("Restreint", GenreModificationRestreinte), Ventes);
    Affecter(Low, AjouterGroupe("Lecteurs", GenreConsultation), Stock);
    TServeurFactice S;
    TPair A(S);
    const std::string CleLow = essai::CleConnexion("LOW", "bas", "", "");
    const auto Identifier = [&] { return A.Identifier("LOW", "bas", "", "", CleLow); };
    const auto Connecter = [&](uint32_t Profil, uint8_t Mode, std::pair<int, int> Attendu) {
      ASSERT_EQ(Identifier(), 0);
      ASSERT_EQ(A.Authentifier(), 0);
      ASSERT_EQ(A.Login(Profil, Mode), Attendu);
    };
    // The login the state was reached with.
    std::pair<uint32_t, uint8_t> Meme{0, 3};
    switch (K.Etat) {
      case Nouvelle:
        A.CleConnexion = essai::CleConnexion("", "", "", "");
        break;
      case Identifiee:
        ASSERT_EQ(Identifier(), 0);
        break;
      case Authentifiee:
        ASSERT_EQ(Identifier(), 0);
        ASSERT_EQ(A.Authentifier(), 0);
        break;
      case Logue0:
        ASSERT_NO_FATAL_FAILURE(Connecter(0, 3, {0, 0}));
        break;
      case Logue1:
        Meme = {Ventes, 3};
        ASSERT_NO_FATAL_FAILURE(Connecter(Ventes, 3, {1, 0}));
        break;
      case Logue2:
        Meme = {Stock, 9};
        ASSERT_NO_FATAL_FAILURE(Connecter(Stock, 9, {2, 0}));
        break;
      case Refusee:
        Meme = {Paie, 3};
        ASSERT_NO_FATAL_FAILURE(Connecter(Paie, 3, {6, GroupeInconnu}));
        break;
      case Programme7:
        Meme = {0, 7};
        ASSERT_NO_FATAL_FAILURE(Connecter(0, 7, {7, 0}));
        break;
      case Deconnectee:
        ASSERT_NO_FATAL_FAILURE(Connecter(0, 3, {0, 0}));
        A.Envoyer(CM_ANNULER_LOGIN);
        A.CleSession.clear();
        break;
      case EchecIdentification: {
        ASSERT_NO_FATAL_FAILURE(Connecter(0, 3, {0, 0}));
        // The peer keeps LOW's key and mask: what it holds of the identification before.
        const essai::TBloc Masque = A.Masque;
        ASSERT_EQ(A.Identifier("LOW", "faux", "", "", CleLow), LoginInconnu);
        A.Masque = Masque;
        break;
      }
      case EchecAuthentification:
        ASSERT_EQ(Identifier(), 0);
        ASSERT_EQ(A.Authentifier(true), MotDePasseIncorrect);
        break;
    }
    NouvellesLignes();
    A.Nouveaux();
    A.Recus.clear();

    std::pair<int, int> Reponse{-1, -1};
    const auto Login = [&](uint32_t Profil, uint8_t Mode) { Reponse = A.Login(Profil, Mode); };
    switch (K.Message) {
      case IdentOk:
        Reponse.first = Identifier();
        break;
      case IdentEchec:
        Reponse.first = A.Identifier("LOW", "faux", "", "", CleLow);
        break;
      case AuthOk:
        Reponse.first = A.Authentifier();
        break;
      case AuthEchec:
        Reponse.first = A.Authentifier(true);
        break;
      case LoginMeme:
        Login(Meme.first, Meme.second);
        break;
      case LoginAutre:
        Login(Compta, 3);
        break;
      case Logout:
        A.Envoyer(CM_ANNULER_LOGIN);
        A.CleSession.clear();
        break;
      case Supprime:
        ASSERT_NO_FATAL_FAILURE(Supprimer(Low));
        Login(Meme.first, Meme.second);
        break;
      case Recree:
        ASSERT_NO_FATAL_FAILURE(Supprimer(Low));
        AjouterUtilisateur("LOW", "neuf");
        Login(Meme.first, Meme.second);
        break;
      case Renomme:
        ASSERT_NO_FATAL_FAILURE(Renommer(Low, "ANC"));
        ASSERT_NO_FATAL_FAILURE(Renommer(Dup, "LOW"));
        Login(Meme.first, Meme.second);
        break;
      case MotDePasse:
        ASSERT_NO_FATAL_FAILURE(DefinirMotDePasse("LOW", "autre"));
        Login(Meme.first, Meme.second);
        break;
      case Droits: {
        TypeUtilisateur U;
        ASSERT_TRUE(BaseUtilisateurs::LireUtilisateur(Low, U));
        U.AdministrateurPotentiel = 1;
        ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
        Login(Meme.first, Meme.second);
        break;
      }
    }
    EXPECT_EQ(Reponse, std::make_pair(K.R1, K.R2));
    const TypeConnexionClient C = S.Client(A.N);
    EXPECT_EQ(static_cast<int>(C.EtatLogin), static_cast<int>(K.EtatApres));
    EXPECT_EQ(C.IdentUtilisateur, K.Lie ? Low : 0u);
    EXPECT_EQ(C.IdentUtilisateurIdentifie, K.Identite == Rien ? 0u : Low);
    EXPECT_EQ(C.CodeUtilisateur.Chaine(), K.Identite == Rien ? "" : "LOW");
    EXPECT_EQ(C.IdentificationAuthentifiee, K.Identite == Authentifie);
    // The lines of the connection (the directory's own changes are logged without one).
    std::vector<std::string> Ecrites;
    for (const std::string& Ligne : NouvellesLignes())
      if (Ligne.rfind("Connexion n°", 0) == 0) Ecrites.push_back(Ligne);
    std::vector<std::string> Attendues;
    if (*K.Ligne) {
      std::string Ligne = "Connexion n°" + std::to_string(A.N) + " de 10.0.0.5 : " + K.Ligne;
      for (const auto& [Marque, Ident] : {std::pair("$C", Compta), std::pair("$V", Ventes), std::pair("$S", Stock)})
        if (const std::size_t P = Ligne.find(Marque); P != std::string::npos)
          Ligne.replace(P, 2, std::to_string(Ident));
      Attendues.push_back(Ligne);
    }
    EXPECT_EQ(Ecrites, Attendues);
    EXPECT_EQ(DroitsDe(A), K.Droits);
  }
}

// A peer of that kind identified and authenticated as a program identified through the internal
// account does it (Interne: "INV" with the user's code and password as its extended login) or as a
// workstation or a web service does (the user's own code and password).
void Ouvrir(TPair& P, bool Interne, const std::string& Code, const std::string& MotDePasse, bool Authentifier = true) {
  if (Interne)
    ASSERT_EQ(P.Identifier("INV", "", Code, MotDePasse, essai::CleConnexion("INV", "", Code, MotDePasse)), 0);
  else
    ASSERT_EQ(P.Identifier(Code, MotDePasse, "", "", essai::CleConnexion(Code, MotDePasse, "", "")), 0);
  if (Authentifier) {
    ASSERT_EQ(P.Authentifier(), 0);
  }
}

// Every line of the message log that names who acts, a row each: a login granted, refused, ended by a
// new identification, and the edits of the directory (users, user profiles, server profiles,
// assignments: made, changed, removed). Each names the user whose rights act: the one the connection
// logged in as, else the one it identified as; for a program identified through the internal account,
// the user whose code and password it proved (its extended login), never "INV"; a user renamed since
// by its code of now. The two cases of the report are rows: a data server through "INV" with DUP's
// code creating a user was logged as "(INV, …)", a web service identified as DUP and refused in mode 7
// as "aucun utilisateur identifié".
TEST_F(IdentiteConnexion, EachLineThatNamesWhoActsNamesTheUserWhoseRightsAct) {
  TServeurFactice S;
  const std::string C = std::to_string(Compta);
  struct TLogin {
    const char* Nom;
    uint8_t Genre;
    bool Interne;
    const char* Code;
    const char* MotDePasse;
    bool Authentifier;
    bool Compta;
    uint8_t Mode;
    // Identified again (with the same key) once logged in.
    bool Reidentifier;
    // What follows "Connexion n°N de A : ".
    std::string Ligne;
  } const Logins[] = {
      {"workstation", GP_Client, false, "DUP", "secret", true, true, 3, false,
       "\"DUP\" connecté (état 0, profil serveur " + C + ")."},
      {"web service", GP_ServiceWeb, false, "DUP", "secret", true, false, 3, false,
       "\"DUP\" connecté (état 0, profil serveur 0)."},
      {"data server", GP_Serveur, true, "DUP", "secret", true, false, 7, false,
       "\"DUP\" connecté (état 0, profil serveur 0)."},
      {"HTTP server", GP_ServeurHttp, true, "DUP", "secret", true, false, 7, false,
       "\"DUP\" connecté (état 0, profil serveur 0)."},
      {"relay", GP_Relais, true, "SPR", "chef", true, false, 7, false, "\"SPR\" connecté (état 0, profil serveur 0)."},
      {"workstation, no profile on Compta", GP_Client, false, "LOW", "bas", true, true, 3, false,
       "login de \"LOW\" refusé (état 6, refus 5 : profil inconnu)."},
      {"web service in mode 7", GP_ServiceWeb, false, "DUP", "secret", true, false, 7, false,
       "login de \"DUP\" refusé (état 6, refus 4 : login inconnu)."},
      {"data server in mode 3", GP_Serveur, true, "DUP", "secret", true, false, 3, false,
       "login de \"DUP\" refusé (état 6, refus 3 : mot de passe incorrect)."},
      {"relay in mode 3", GP_Relais, true, "SPR", "chef", true, false, 3, false,
       "login de \"SPR\" refusé (état 6, refus 3 : mot de passe incorrect)."},
      {"workstation not authenticated", GP_Client, false, "LOW", "bas", false, false, 3, false,
       "login de \"LOW\" refusé (état 6, refus 3 : demande hors séquence, sans identification authentifiée)."},
      {"workstation identified again", GP_Client, false, "DUP", "secret", true, true, 3, true,
       "\"DUP\" déconnecté (nouvelle identification)."},
      {"data server identified again", GP_Serveur, true, "DUP", "secret", true, false, 7, true,
       "\"DUP\" déconnecté (nouvelle identification)."},
  };
  int Adresse = 0;
  for (const TLogin& K : Logins) {
    SCOPED_TRACE(K.Nom);
    const std::string Ip = "10.0.1." + std::to_string(++Adresse);
    TPair P(S, Ip.c_str(), K.Genre);
    ASSERT_NO_FATAL_FAILURE(Ouvrir(P, K.Interne, K.Code, K.MotDePasse, K.Authentifier));
    NouvellesLignes();
    P.Login(K.Compta ? Compta : 0, K.Mode);
    if (K.Reidentifier) {
      NouvellesLignes();
      ASSERT_NO_FATAL_FAILURE(Ouvrir(P, K.Interne, K.Code, K.MotDePasse, false));
    }
    EXPECT_EQ(NouvellesLignes(),
              std::vector<std::string>{"Connexion n°" + std::to_string(P.N) + " de " + Ip + " : " + K.Ligne});
  }
  // A connection that holds no identification is refused as nobody.
  TPair Anonyme(S, "10.0.1.99");
  NouvellesLignes();
  Anonyme.Login(0, 3);
  const std::vector<std::string> L = NouvellesLignes();
  ASSERT_EQ(L.size(), 1u);
  EXPECT_EQ(L[0].rfind("Connexion n°" + std::to_string(Anonyme.N) +
                           " de 10.0.1.99 : login refusé, aucun utilisateur identifié (",
                       0),
            0u)
      << L[0];

  // The edits: each of the twelve by a data server through the internal account with DUP's code; a
  // creation by a relay (the supervisor's) and by a workstation whose user was renamed after its login.
  TPair Serveur(S, "10.0.2.1", GP_Serveur);
  ASSERT_NO_FATAL_FAILURE(Ouvrir(Serveur, true, "DUP", "secret"));
  ASSERT_EQ(Serveur.Login(0, 7), std::make_pair(0, 0));
  TPair Relais(S, "10.0.2.2", GP_Relais);
  ASSERT_NO_FATAL_FAILURE(Ouvrir(Relais, true, "SPR", "chef"));
  ASSERT_EQ(Relais.Login(0, 7), std::make_pair(0, 0));
  TPair Poste(S, "10.0.2.3");
  Poste.Connecter("DUP", "secret", Compta, 3);
  // A workstation a relay announced, logged in as DUP through the relay's connection.
  TPair Relaye(S, "10.0.2.4", GP_Relais);
  ASSERT_NO_FATAL_FAILURE(Ouvrir(Relaye, true, "SPR", "chef", false));
  Relaye.Envoyer(CM_DEMANDER_IDENT_CONNEXION, U32(7));
  const auto Annonce = Relaye.Dernier(CM_ENVOYER_IDENT_CONNEXION);
  ASSERT_TRUE(Annonce);
  Relaye.N = Annonce->Infos.IdentConnexion;
  Relaye.Envoyer(CM_ENVOYER_HOST, essai::HostClient(GP_Client, "POSTE-R"));
  ASSERT_NO_FATAL_FAILURE(Ouvrir(Relaye, false, "DUP", "secret"));
  // Its frames travel on the relay's connection, in clear as the relay's own.
  Relaye.CleSession.clear();
  ASSERT_EQ(Relaye.Login(Compta, 3), std::make_pair(0, 0));
  const auto Octets = [](const auto& Enregistrement) { return TOctets(Enregistrement.begin(), Enregistrement.end()); };
  const auto Serialiser = [](auto* Serialisation, const auto& Crypte) {
    TPtr<std::remove_pointer_t<decltype(Serialisation)>> Sz(Serialisation);
    Sz->Ecrire(Crypte);
    const std::string O = Sz->Donnees();
    return TOctets(O.begin(), O.end());
  };
  TypeProfilServeur Paie;
  BaseUtilisateurs::InitialiserProfilServeur(Paie);
  Paie.Nom = "Paie";
  Paie.PortTcp = "50002";
  // The records the changes and removals name, made as the edits before them go.
  uint32_t Utilisateur = 0, Groupe = 0, Profil = 0, Affectation = 0;
  const auto Dernier = [](TypeTableBaseUtilisateurs Table) {
    uint32_t Ident = 0;
    if (Table == TBU_Utilisateurs && BaseUtilisateurs::SelectionnerUtilisateurParCode("N01"))
      Ident = BaseUtilisateurs::UtilisateurCourant().Ident;
    if (Table == TBU_GroupesUtilisateurs && BaseUtilisateurs::SelectionnerGroupeUtilisateursParNom("Profs"))
      Ident = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
    if (Table == TBU_ProfilsServeur && BaseUtilisateurs::SelectionnerProfilServeurParNom("Paie"))
      Ident = BaseUtilisateurs::ProfilServeurCourant().Ident;
    return Ident;
  };
  struct TEdition {
    const char* Nom;
    TPair* Par;
    std::function<std::pair<uint32_t, TOctets>()> Ordre;
    const char* Qui;
  };
  const TEdition Editions[] = {
      {"user made", &Serveur, [&] { return std::pair(CM_CREER_UTILISATEUR, Court(3, "N01")); }, "DUP"},
      {"user changed", &Serveur,
       [&] {
         Utilisateur = Dernier(TBU_Utilisateurs);
         TypeUtilisateur U;
         EXPECT_TRUE(BaseUtilisateurs::LireUtilisateur(Utilisateur, U));
         U.Nom = "Nouveau";
         return std::pair(CM_MODIFIER_UTILISATEUR,
                          Serialiser(Create<TSerializationTypeUtilisateurCrypte>(), ConvertirUtilisateurEnCrypte(U)));
       },
       "DUP"},
      {"user profile made", &Serveur, [&] { return std::pair(CM_CREER_PROFIL_UTIL, Court(32, "Profs")); }, "DUP"},
      {"user profile changed", &Serveur,
       [&] {
         Groupe = Dernier(TBU_GroupesUtilisateurs);
         TypeGroupeUtilisateurs G;
         EXPECT_TRUE(BaseUtilisateurs::LireGroupeUtilisateurs(Groupe, G));
         G.Genre = GenreConsultation;
         return std::pair(CM_MODIFIER_PROFIL_UTIL,
                          Serialiser(Create<TSerializationTypeGroupeUtilisateursCrypte>(), ConvertirGroupeEnCrypte(G)));
       },
       "DUP"},
      {"server profile made", &Serveur,
       [&] { return std::pair(CM_CREER_PROFIL_SRV, Octets(EncoderProfilServeur(Paie))); }, "DUP"},
      {"server profile changed", &Serveur,
       [&] {
         Profil = Dernier(TBU_ProfilsServeur);
         TypeProfilServeur P;
         EXPECT_TRUE(BaseUtilisateurs::LireProfilServeur(Profil, P));
         P.PortTcp = "50003";
         return std::pair(CM_MODIFIER_PROFIL_SRV, Octets(EncoderProfilServeur(P)));
       },
       "DUP"},
      {"assignment made", &Serveur,
       [&] {
         TypeAffectationUtilisateur A;
         A.IdentUtilisateur = Utilisateur;
         A.IdentGroupe = Groupe;
         A.IdentProfilServeur = Profil;
         return std::pair(CM_CREER_AFFECTATION_UTIL, Octets(EncoderAffectationUtilisateur(A)));
       },
       "DUP"},
      {"assignment changed", &Serveur,
       [&] {
         EXPECT_TRUE(BaseUtilisateurs::SelectionnerGroupeAffecte(Utilisateur, Profil));
         TypeAffectationUtilisateur A = BaseUtilisateurs::AffectationUtilisateurCourante();
         Affectation = A.Ident;
         A.IdentGroupe = GroupeAdministration;
         return std::pair(CM_MODIFIER_AFFECTATION_UTIL, Octets(EncoderAffectationUtilisateur(A)));
       },
       "DUP"},
      {"assignment removed", &Serveur, [&] { return std::pair(CM_SUPPRIMER_AFFECTATION_UTIL, U32(Affectation)); },
       "DUP"},
      {"user profile removed", &Serveur, [&] { return std::pair(CM_SUPPRIMER_PROFIL_UTIL, U32(Groupe)); }, "DUP"},
      {"server profile removed", &Serveur, [&] { return std::pair(CM_SUPPRIMER_PROFIL_SRV, U32(Profil)); }, "DUP"},
      {"user removed", &Serveur, [&] { return std::pair(CM_SUPPRIMER_UTILISATEUR, U32(Utilisateur)); }, "DUP"},
      {"user made by a relay", &Relais, [&] { return std::pair(CM_CREER_UTILISATEUR, Court(3, "N02")); }, "SPR"},
      {"user made by a workstation a relay announced", &Relaye,
       [&] { return std::pair(CM_CREER_UTILISATEUR, Court(3, "N04")); }, "DUP"},
      {"user made by a workstation whose user was renamed ADM", &Poste,
       [&] {
         Renommer(Dup, "ADM");
         NouvellesLignes();
         return std::pair(CM_CREER_UTILISATEUR, Court(3, "N03"));
       },
       "ADM"},
  };
  for (const TEdition& E : Editions) {
    SCOPED_TRACE(E.Nom);
    NouvellesLignes();
    const auto [Ordre, Donnees] = E.Ordre();
    E.Par->Envoyer(Ordre, Donnees);
    const auto Reponse = E.Par->Dernier(CM_REPONSE_MODIFICATION_BASE);
    ASSERT_TRUE(Reponse);
    EXPECT_EQ(Reponse->Donnees[0], 1);
    const std::string Fin = " par la connexion n°" + std::to_string(E.Par->N) + " (" + Citer(E.Qui) + ", " +
                            TexteAdresse(S.Client(E.Par->N).AdresseDistante) + ").";
    const std::vector<std::string> Ecrites = NouvellesLignes();
    ASSERT_FALSE(Ecrites.empty());
    for (const std::string& Ligne : Ecrites) {
      EXPECT_EQ(Ligne.rfind("Annuaire : ", 0), 0u) << Ligne;
      EXPECT_TRUE(Ligne.size() > Fin.size() && Ligne.compare(Ligne.size() - Fin.size(), Fin.size(), Fin) == 0)
          << Ligne << "\nexpected to end with " << Fin;
    }
  }
}

}  // namespace
}  // namespace kz
