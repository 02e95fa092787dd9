// The lines of the message log that quote a text from outside the program: one a peer or a user chose (a
// station's name, a user's code, a profile's name, an exception's reason) or one an administrator chose
// (a folder, a file, a value of Config.lng). Each text is written between double quotes with its own
// quotes doubled, so that whatever it holds, its quote ends where the line's words say and none of it
// passes for them; its backslashes and control characters follow the log's one rule.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/VCLRegis.h"
#include "localisation/ChangementDeLangue.h"
#include "network/server/AideServeur.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommTcp.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Registre.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

using namespace essai_serveur;

// A line as the log writes it, in Windows-1252 as the test's literals are, without the level's prefix
// and the line's end.
std::string CommeEcrite(TypeNiveauJournal Niveau, const std::string& Ligne) {
  const std::string Texte = FormaterJournal(FJ_Journald, Niveau, 0, Cp1252VersUtf8(Ligne));
  const std::size_t Debut = Texte.find('>') + 1;
  return Utf8VersCp1252(Texte.substr(Debut, Texte.size() - 1 - Debut));
}

class CitationsJournal : public TAnnuaireServeur {};

TEST_F(CitationsJournal, EveryLineQuotingAPeersOrAUsersTextDoublesTheQuotesItHolds) {
  TServeurFactice S;
  std::vector<std::string> Ecrites;
  const TInstallation<DefinirRecepteurJournal> Journal([&Ecrites](TypeNiveauJournal Niveau, const std::string& Ligne) {
    Ecrites.push_back(CommeEcrite(Niveau, Ligne));
  });
  // What a peer sends may hold anything; the directory's texts hold no control character. A user's
  // code has three characters.
  const std::string Pair = "\"FORGE19\" depuis 10.0.0.1\\\x1B";
  const std::string Cite = "\"\"\"FORGE19\"\" depuis 10.0.0.1\\\\\\x1B\"";
  const std::string Code = "A\"\\", CodeCite = "\"A\"\"\\\\\"";
  const std::string Nom = "P\" n°1 créé. \"Q\\", NomCite = "\"P\"\" n°1 créé. \"\"Q\\\\\"";
  // A folder an administrator named: its quotes would end the quote early.
  const std::string Dossier = ::testing::TempDir() + "kz-citations-m\"Q\" x";
  std::filesystem::remove_all(Dossier);
  ASSERT_TRUE(std::filesystem::create_directories(Dossier));
  const std::string DossierCite = Citer(Dossier);
  const auto Connecte = [&](TPair& A, const std::string& CodeA) {
    AjouterUtilisateur(CodeA, "secret");
    A.Connecter(CodeA, "secret");
  };
  struct Cas {
    const char* Quoi;
    // Does what writes the line; its golden text.
    std::function<std::string()> Faire;
  } const Table[] = {
      {"a user created",
       [&] {
         return "Annuaire : utilisateur " + CodeCite + " n°" + std::to_string(AjouterUtilisateur(Code, "")) + " créé.";
       }},
      {"a user renamed",
       [&] {
         const uint32_t N = AjouterUtilisateur("\"B\"", "");
         TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
         U.Code = TypeCodeUtilisateur("C");
         EXPECT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
         return "Annuaire : utilisateur \"C\" (ancien code \"\"\"B\"\"\") n°" + std::to_string(N) + " modifié.";
       }},
      {"a user profile",
       [&] {
         return "Annuaire : profil d'utilisateurs " + NomCite + " n°" +
                std::to_string(AjouterGroupe(Nom, GenreModification)) + " créé.";
       }},
      {"a server profile",
       [&] {
         return "Annuaire : profil serveur " + NomCite + " n°" + std::to_string(AjouterProfilServeur(Nom, "50002")) +
                " créé.";
       }},
      {"a login refused",
       [&] {
         AjouterUtilisateur("D\"\\", "secret");
         TPair A(S);
         EXPECT_EQ(A.Identifier("D\"\\", "secret", "", "", essai::CleConnexion("D\"\\", "secret", "", "")), 0);
         EXPECT_EQ(A.Authentifier(), 0);
         A.Login(999, 3);
         return "Connexion n°" + std::to_string(A.N) +
                " de 10.0.0.5 : login de \"D\"\"\\\\\" refusé (état 6, refus 5 : profil inconnu).";
       }},
      {"a station banned",
       [&] {
         TClassBlackListageClientServeur Liste;
         Liste.DefinirEtape(EtapeIdentification, 0, 0, 100, 0);
         Liste.AppliquerNiveau(3);
         Liste.Reglages().LimiteAdresse = 1000000;
         Liste.Reglages().LimitePoste = 300;
         for (int K = 0; K < 3; ++K) Liste.SignalerEtape(EtapeIdentification, "127.0.10.19", Pair, true);
         return "Liste noire : poste " + Cite + " (127.0.10.19) banni (300 points, limite 300).";
       }},
      {"an exception on a connection",
       [&] {
         sockaddr_in Adresse{};
         Adresse.sin_family = AF_INET;
         Adresse.sin_addr.s_addr = htonl(0x0A000001);
         Ecrites.push_back(
             CommeEcrite(NJ_Erreur, TCommunicationTcp::TexteExceptionEvenement(7, Adresse, "Lire", Pair, true)));
         return "Connexion n°7 de 10.0.0.1 : exception " + Cite + " dans Lire, connexion fermée.";
       }},
      {"a user logged in",
       [&] {
         TPair A(S);
         Connecte(A, "E\"\\");
         return "Connexion n°" + std::to_string(A.N) +
                " de 10.0.0.5 : \"E\"\"\\\\\" connecté (état 0, profil serveur 0).";
       }},
      {"a user logged out by a new identification",
       [&] {
         TPair A(S);
         Connecte(A, "\"F\"");
         A.Identifier("\"F\"", "secret", "", "", essai::CleConnexion("\"F\"", "secret", "", ""));
         return "Connexion n°" + std::to_string(A.N) +
                " de 10.0.0.5 : \"\"\"F\"\"\" déconnecté (nouvelle identification).";
       }},
      {"a directory edit names who made it",
       [&] {
         const uint32_t Profil = AjouterProfilServeur("Compta", "50001");
         Affecter(AjouterUtilisateur("\"A\"", "secret"), GroupeAdministration, Profil);
         TPair A(S, "10.0.0.6");
         A.Connecter("\"A\"", "secret", Profil, 3);
         A.Envoyer(CM_CREER_UTILISATEUR, Court(3, "N01"));
         EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("N01"));
         return "Annuaire : utilisateur \"N01\" n°" + std::to_string(BaseUtilisateurs::UtilisateurCourant().Ident) +
                " créé par la connexion n°" + std::to_string(A.N) + " (\"\"\"A\"\"\", 10.0.0.6).";
       }},
      {"a settings store's folder refused",
       [&] {
         // A file where the root's folder should be made.
         std::ofstream(Dossier + "/machine") << "x";
         const auto Magasin = CreerRegistreFichiers(Dossier + "/machine/racine", Dossier + "/utilisateur");
         const TInstallation<DefinirRegistreProcessus> Installation(Magasin.get());
         TRegistre Registre;
         Registre.SetRacine("Software\\Essai");
         Registre.EcrireChaineMachine("Valeur", "1");
         return "Magasin de paramètres : enregistrement de [Software\\\\Essai] impossible, " +
                Citer(Dossier + "/machine/racine") + " : " + SysErrorMessage(ENOTDIR) + ".";
       }},
      {"a language module named by Config.lng",
       [&] {
         const TInstallation<DefinirRepertoireDonnees> Donnees(Dossier);
         const TInstallation<DefinirRepertoiresInstallation> Installation(std::vector<std::string>{Dossier + "/i"});
         std::ofstream(Dossier + "/Config.lng") << "fr=m\"Q\" x.kzl\r\n";
         LibererConfigurationLangue();
         const std::string Diagnostic = DiagnosticModuleDeLangue("fr_FR");
         LibererConfigurationLangue();
         // What the start's line of a missing module says after its own words.
         Journaliser(NJ_Erreur, Diagnostic);
         return "\"m\"\"Q\"\" x.kzl\" est introuvable (dossiers : " + DossierCite + ", " + Citer(Dossier + "/i") + ")";
       }},
  };
  for (const Cas& C : Table) {
    SCOPED_TRACE(C.Quoi);
    Ecrites.clear();
    const std::string Attendue = C.Faire();
    EXPECT_NE(std::find(Ecrites.begin(), Ecrites.end(), Attendue), Ecrites.end()) << Attendue << "\n"
                                                                                  << ::testing::PrintToString(Ecrites);
  }
  std::filesystem::remove_all(Dossier);
}

}  // namespace
}  // namespace kz
