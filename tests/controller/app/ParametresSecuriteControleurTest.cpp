// The built controller started on a damaged "controleur.txt": the entry at fault is refused alone and
// said in the log at warning level, the address rule after it is in force from the first connection (a
// range that forbids 127.0.0.0/8 refuses the test's own connection, which the controller closes before
// it sends anything), and the file is left as it was.
#include "AideControleur.h"
#include "network/server/ClientEssai.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::TControleur;

const std::string Interdite127 = "IP:127.0.0.0:127.255.255.255:ParametreSecuriteClientServeur_AdresseInderdite:;";

std::string LireFichier(const fs::path& Chemin) {
  std::ifstream F(Chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

// 2 MiB of bytes that are not a line break: printable ones, control ones and ";" among them.
std::string Fatras() {
  std::string Texte;
  uint32_t Graine = 2026;
  while (Texte.size() < (2u << 20)) {
    Graine = Graine * 1103515245u + 12345u;
    const char C = static_cast<char>(Graine >> 24);
    if (C != '\r' && C != '\n') Texte += C;
  }
  return Texte;
}

std::string VingtMillePlages() {
  std::string Texte;
  for (int I = 0; I < 20000; ++I) {
    const std::string Reseau = "10." + std::to_string(I / 200) + "." + std::to_string(I % 200) + ".";
    Texte += "IP:" + Reseau + "1:" + Reseau +
             "9:ParametreSecuriteClientServeur_AdressePrivilegiee:"
             "ParametreSecuriteClientServeur_Aucune;";
  }
  return Texte;
}

TEST(ParametresSecuriteControleur, EachDamagedEntryIsRefusedAloneAndTheRulesAfterItHold) {
  using namespace std::string_literals;
  struct TCas {
    const char* Nom;
    std::string Texte;
    std::string Dit;  // what the log says of the entry set aside (UTF-8)
  };
  const TCas Cas[] = {
      {"a NUL after the level",
       "version 1.0;NiveauSecurite:3\0;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;"s +
           Interdite127 + "\r\n",
       "entr\xc3\xa9"
       "e n\xc2\xb0"
       "2 refus\xc3\xa9"
       "e (caract\xc3\xa8re de contr\xc3\xb4le) : \"NiveauSecurite:3\\x00\"."},
      {"a level of 99999999999",
       "version 1.0;NiveauSecurite:99999999999;BOOLEAN:GererParInterdiction:1;" + Interdite127 + "\r\n",
       "entr\xc3\xa9"
       "e n\xc2\xb0"
       "2 refus\xc3\xa9"
       "e (niveau non num\xc3\xa9rique) : \"NiveauSecurite:99999999999\"."},
      {"2 MiB of junk after the last entry", "version 1.0;NiveauSecurite:3;" + Interdite127 + Fatras(),
       "entr\xc3\xa9"
       "e n\xc2\xb0"
       "4 "},
      {"20,000 ranges ahead of a rule", "version 1.0;NiveauSecurite:3;" + VingtMillePlages() + Interdite127 + "\r\n",
       ""},
      {"a file cut after BOOLEAN:Ger", "version 1.0;NiveauSecurite:3;" + Interdite127 + "BOOLEAN:Ger",
       "entr\xc3\xa9"
       "e n\xc2\xb0"
       "4 ignor\xc3\xa9"
       "e (r\xc3\xa9glage inconnu) : \"BOOLEAN:Ger\"."},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    essai::TEnvironnementControleur Env;
    ASSERT_TRUE(Env.Notification.Liee());
    const fs::path Fichier = Env.Donnees / "controleur.txt";
    std::ofstream(Fichier, std::ios::binary) << C.Texte;
    TControleur Controleur({"-svc"}, Env.Environnement(), Env.Sortie("controleur.log"));
    ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();

    // From the wire: the connection is closed before the controller gives it its number.
    essai::TClientEssai Client;
    ASSERT_TRUE(Client.Ouvrir(Env.PortTcp));
    EXPECT_FALSE(Client.RecevoirNumero()) << "the forbidden range is not in force";
    EXPECT_TRUE(Client.FinRecue());
    EXPECT_TRUE(
        Controleur.AttendreTexte(" de 127.0.0.1 refus\xc3\xa9"
                                 "e : adresse interdite."))
        << Controleur.Erreurs();
    Client.Fermer();

    ASSERT_TRUE(Controleur.Signaler(SIGTERM));
    EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
    const std::string Journal = Controleur.Erreurs();
    const std::string Tete =
        "[avertissement] Param\xc3\xa8tres de s\xc3\xa9"
        "curit\xc3\xa9 : \"" +
        Fichier.string() + "\", ";
    if (!std::string(C.Dit).empty()) {
      EXPECT_NE(Journal.find(Tete + C.Dit), std::string::npos) << Journal.substr(0, 4000);
    } else {
      EXPECT_EQ(Journal.find(Tete), std::string::npos) << Journal.substr(0, 4000);
    }
    EXPECT_EQ(LireFichier(Fichier), C.Texte) << "the file was written over";
  }
}

}  // namespace
}  // namespace kz
