// The lines of the message log that quote a text a peer or a user chose (a station's name, a user's
// code, a profile's name, an exception's reason): each text is written between double quotes with its
// own quotes doubled, so that whatever it holds, its quote ends where the line's words say and none of
// it passes for them; its backslashes and control characters follow the log's one rule.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "network/server/AideServeur.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VclCommTcp.h"
#include "platform/os/JournalMessages.h"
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
  };
  for (const Cas& C : Table) {
    SCOPED_TRACE(C.Quoi);
    Ecrites.clear();
    const std::string Attendue = C.Faire();
    EXPECT_NE(std::find(Ecrites.begin(), Ecrites.end(), Attendue), Ecrites.end()) << Attendue << "\n"
                                                                                  << ::testing::PrintToString(Ecrites);
  }
}

}  // namespace
}  // namespace kz
