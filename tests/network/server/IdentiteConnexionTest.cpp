// Whom a connection speaks for: a login only for the user its latest identification found and an
// authentication after it proved, and the log naming the user whose rights act.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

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
       "DUP connecté (état 0, profil serveur " + C + ")."},
      {"web service", GP_ServiceWeb, false, "DUP", "secret", true, false, 3, false,
       "DUP connecté (état 0, profil serveur 0)."},
      {"data server", GP_Serveur, true, "DUP", "secret", true, false, 7, false,
       "DUP connecté (état 0, profil serveur 0)."},
      {"HTTP server", GP_ServeurHttp, true, "DUP", "secret", true, false, 7, false,
       "DUP connecté (état 0, profil serveur 0)."},
      {"relay", GP_Relais, true, "SPR", "chef", true, false, 7, false, "SPR connecté (état 0, profil serveur 0)."},
      {"workstation, no profile on Compta", GP_Client, false, "LOW", "bas", true, true, 3, false,
       "login de \"LOW\" refusé (état 6, refus 5 : profil inconnu)."},
      {"web service in mode 7", GP_ServiceWeb, false, "DUP", "secret", true, false, 7, false,
       "login de \"DUP\" refusé (état 6, refus 4 : login inconnu)."},
      {"data server in mode 3", GP_Serveur, true, "DUP", "secret", true, false, 3, false,
       "login de \"DUP\" refusé (état 6, refus 3 : mot de passe incorrect)."},
      {"relay in mode 3", GP_Relais, true, "SPR", "chef", true, false, 3, false,
       "login de \"SPR\" refusé (état 6, refus 3 : mot de passe incorrect)."},
      {"workstation not authenticated", GP_Client, false, "LOW", "bas", false, false, 3, false,
       "login de \"LOW\" refusé (état 6, refus 3 : mot de passe incorrect)."},
      {"workstation identified again", GP_Client, false, "DUP", "secret", true, true, 3, true,
       "DUP déconnecté (nouvelle identification)."},
      {"data server identified again", GP_Serveur, true, "DUP", "secret", true, false, 7, true,
       "DUP déconnecté (nouvelle identification)."},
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
    const std::string Fin = " par la connexion n°" + std::to_string(E.Par->N) + " (" + E.Qui + ", " +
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
