// Whom a connection speaks for: a login only for the user its latest identification found and an
// authentication after it proved, and the log naming the user whose rights act.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network/server/AideServeur.h"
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

}  // namespace
}  // namespace kz
