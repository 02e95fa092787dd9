// The HTTP refresh of the language module, against a real server on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "localisation/ChangementDeLangue.h"
#include "localisation/ServeurHttpEssai.h"
#include "platform/os/ConteneurRessources.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {
namespace {

using essai::TServeurHttpEssai;

// Packs the strings as the single resource CHAINES of type RCDATA, the same pair that
// TAbonneLecteur reads back.
std::string Conteneur(const std::string& Chaines) {
  return EncoderConteneurRessources({{"RCDATA", "CHAINES", Chaines}}).Valeur();
}

// Builds a raw response whose Content-Length is the true size of the body. With AvecLongueur false
// the header is left out, and only the closing of the connection marks the end of the body.
std::string Reponse(const std::string& Statut, const std::string& Corps, bool AvecLongueur = true) {
  std::string R = "HTTP/1.1 " + Statut + "\r\nContent-Type: application/octet-stream\r\n";
  if (AvecLongueur) R += "Content-Length: " + std::to_string(Corps.size()) + "\r\n";
  return R + "Connection: close\r\n\r\n" + Corps;
}

// A subscriber that keeps the strings of the module it is offered and refuses it: nothing is installed.
struct TAbonneLecteur : TObjetInterfacable, INotifiableChangementDeLangue {
  std::string Chaines;
  // Copies the strings out during the call and then refuses. The language change therefore answers
  // false even when the module was found and loaded, so the tests judge by Chaines and not by that
  // result.
  bool PreparerChangementDeLangue(THandleModule Module) override {
    LireRessource(Module, "RCDATA", "CHAINES", Chaines);
    return false;
  }
  void ValiderChangementDeLangue(THandleModule) override {}
};

class MiseAJour : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a literal pointer, because mkdtemp replaces the X characters in
    // place.
    char Modele[] = "/tmp/kz-maj-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    FFichier = FDossier + "/Francais.kzl";
    FAncien = Conteneur("<chaine cle=\"K\">ancien</chaine>");
    // The temporary stream closes at the end of this statement, so the old module is fully written
    // before its permissions change. 0640 is not the usual default, which lets a test see whether
    // a replacement keeps it.
    std::ofstream(FFichier, std::ios::binary) << FAncien;
    ::chmod(FFichier.c_str(), 0640);
  }
  void TearDown() override {
    // Releases the language configuration before its folder disappears, so the next test does not
    // start with the settings of this one.
    LibererConfigurationLangue();
    std::filesystem::remove_all(FDossier);
  }

  std::string Contenu() {
    std::ifstream Flux(FFichier, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>());
  }
  // Lists what the folder holds, so that a temporary file left by a download or a write shows up.
  // The order of the names is unspecified, which does not matter to callers that expect exactly
  // one.
  std::vector<std::string> Fichiers() {
    std::vector<std::string> Noms;
    for (const auto& E : std::filesystem::directory_iterator(FDossier)) Noms.push_back(E.path().filename().string());
    return Noms;
  }
  // A language change for fr_FR with a "Config.lng" in Dossier that refreshes from Url; false as no
  // subscriber accepts.
  bool Changer(const std::string& Dossier, const std::string& Url) {
    // The new Config.lng is written before the old configuration is released, so the change that
    // follows reads the new address and not the one from an earlier call.
    std::ofstream(Dossier + "/Config.lng", std::ios::binary) << "fr=Francais.kzl\r\nCheminMiseAJour=" << Url << "\r\n";
    LibererConfigurationLangue();
    return TChangementDeLangue::ChangerLangue("fr_FR", {});
  }
  std::string UrlMorte() const { return "http://127.0.0.1:" + std::to_string(TServeurHttpEssai::PortMort()) + "/"; }

  // Runs MettreAJour against Url with a reporter; answers its result and keeps the report.
  bool Mettre(const std::string& Url, int32_t DelaiMs = 5000, uint64_t TailleMax = 1 << 20) {
    // Emptied on each call, so the report holds only the messages of the latest refresh and a test
    // can count them.
    FRapport.clear();
    TPtr<TModuleDeRessources> M(
        Create<TModuleDeRessources>(FFichier, [this](const std::string& R) { FRapport.push_back(R); }));
    return M->MettreAJour(Url, DelaiMs, TailleMax);
  }

  std::string FDossier, FFichier, FAncien;
  std::vector<std::string> FRapport;
};

TEST_F(MiseAJour, ACompleteModuleReplacesTheFile) {
  const std::string Nouveau = Conteneur("<chaine cle=\"K\">nouveau</chaine>");
  TServeurHttpEssai Serveur(Reponse("200 OK", Nouveau));
  ASSERT_NE(Serveur.Port(), 0);
  // The module's file name is appended to the address: base plus "modules/" must give a request
  // for /modules/Francais.kzl, as checked below.
  ASSERT_TRUE(Mettre(Serveur.Adresse() + "modules/"));
  EXPECT_EQ(Contenu(), Nouveau);
  // The module is alone in the folder: no working file stays behind after the replacement.
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"Francais.kzl"});
  struct stat Etat {};
  ASSERT_EQ(::stat(FFichier.c_str(), &Etat), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(Etat.st_mode & 0777, 0640u);  // the file keeps its permissions
  EXPECT_EQ(FRapport, std::vector<std::string>{FFichier + " a été mise à jour"});

  const auto Requetes = Serveur.Requetes();
  ASSERT_EQ(Requetes.size(), 1u);
  // A search from the end limited to index 0 matches only at the start, so this is a test of the
  // prefix: the request line must come first and be exact.
  EXPECT_EQ(Requetes[0].rfind("GET /modules/Francais.kzl HTTP/1.1\r\n", 0), 0u) << Requetes[0];
  EXPECT_NE(Requetes[0].find("\r\nUser-Agent: Module de traduction Velmora\r\n"), std::string::npos) << Requetes[0];
}

TEST_F(MiseAJour, AMissingModuleFileIsCreated) {
  // With no file to replace, the refresh creates one. The module served holds an empty string, so
  // empty content alone is no reason to refuse it.
  std::filesystem::remove(FFichier);
  const std::string Nouveau = Conteneur("");
  TServeurHttpEssai Serveur(Reponse("200 OK", Nouveau));
  ASSERT_TRUE(Mettre(Serveur.Adresse()));
  EXPECT_EQ(Contenu(), Nouveau);
}

TEST_F(MiseAJour, EveryFailedDownloadLeavesTheFileByteForByte) {
  const std::string Module = Conteneur("<chaine cle=\"K\">nouveau</chaine>");
  const std::string PageErreur = "<!DOCTYPE html><html><body>Erreur</body></html>";
  struct TCas {
    const char* Nom;
    std::string Reponse;
    uint64_t TailleMax = 1 << 20;
    const char* Raison = nullptr;  // null: the HTTP library's own words
  };
  // Each response spoils one thing. The promised length is 100 bytes more than what is sent; the
  // size limit is one byte under the module, to test its edge; "<!DOCTYPE" is nine bytes long, so
  // "<!DOC" is too short to be recognised as an error page. A valid module served with status 404
  // or 500 is still refused.
  const TCas Cas[] = {
      {"an error page", Reponse("200 OK", PageErreur), 1 << 20, "page d'erreur"},
      {"an error page that is a module after its first bytes", Reponse("200 OK", "<!DOCTYPE" + Module), 1 << 20,
       "page d'erreur"},
      {"a body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Module.size() + 100) +
                                             "\r\nConnection: close\r\n\r\n" + Module},
      {"no length", Reponse("200 OK", Module, false), 1 << 20, "longueur absente ou différente du corps reçu"},
      {"404", Reponse("404 Not Found", Module), 1 << 20, "statut HTTP 404"},
      {"500", Reponse("500 Internal Server Error", Module), 1 << 20, "statut HTTP 500"},
      {"not a module", Reponse("200 OK", "MZ\x90\x00 something else"), 1 << 20, "en-tête tronqué"},
      {"an empty body", Reponse("200 OK", "")},
      {"a short body below nine bytes", Reponse("200 OK", "<!DOC")},
      {"a body above the size limit", Reponse("200 OK", Module), Module.size() - 1, "réponse trop grande"},
      {"not HTTP at all", "SSH-2.0-OpenSSH\r\n"},
  };
  const std::string Echec = "Échec de la mise à jour de " + Citer(FFichier) + " : ";
  for (const TCas& C : Cas) {
    // A new server for each case, so one response cannot affect the next.
    TServeurHttpEssai Serveur(C.Reponse);
    ASSERT_NE(Serveur.Port(), 0);
    EXPECT_FALSE(Mettre(Serveur.Adresse(), 5000, C.TailleMax)) << C.Nom;
    EXPECT_EQ(Contenu(), FAncien) << C.Nom;
    EXPECT_EQ(Fichiers(), std::vector<std::string>{"Francais.kzl"}) << C.Nom;
    // Reported once, with why.
    ASSERT_EQ(FRapport.size(), 1u) << C.Nom;
    EXPECT_EQ(FRapport[0].rfind(Echec, 0), 0u) << FRapport[0];
    // When the reason is the HTTP library's own wording, the test only requires that something
    // follows the prefix.
    if (C.Raison)
      EXPECT_EQ(FRapport[0], Echec + C.Raison) << C.Nom;
    else
      EXPECT_GT(FRapport[0].size(), Echec.size()) << C.Nom;
  }
}

TEST_F(MiseAJour, AModuleThatCannotBeWrittenLeavesTheFileAndSaysWhy) {
  TServeurHttpEssai Serveur(Reponse("200 OK", Conteneur("<chaine cle=\"K\">nouveau</chaine>")));
  // The download is valid here, so the failure comes from the write alone. The hook is global: the
  // result is kept in Mis and the hook removed before any check, so later tests write normally.
  DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 0; });
  const bool Mis = Mettre(Serveur.Adresse());
  DefinirPanneEcritureAtomique(nullptr);
  EXPECT_FALSE(Mis);
  EXPECT_EQ(Contenu(), FAncien);
  EXPECT_EQ(FRapport, std::vector<std::string>{"Échec de la mise à jour de " + Citer(FFichier) + " : " +
                                               SysErrorMessage(ENOSPC)});
}

// Without a reporter (the language change at start-up has none), a failure goes to the journal once.
TEST_F(MiseAJour, WithoutAReporterAFailureIsJournaledOnce) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  // The receiver is installed for this scope only. It refers to Journal, which is declared before
  // it and so is destroyed after it.
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  // An empty reporter sends the failure to the journal. The same object is used again below for a
  // refresh that succeeds.
  TPtr<TModuleDeRessources> M(Create<TModuleDeRessources>(FFichier, TRapporteur()));
  EXPECT_FALSE(M->MettreAJour("http://127.0.0.1:" + std::to_string(TServeurHttpEssai::PortMort()) + "/"));
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0].first, NJ_Avertissement);
  EXPECT_EQ(Journal[0].second.rfind("Échec de la mise à jour de " + Citer(FFichier) + " : ", 0), 0u)
      << Journal[0].second;
  // A success is no failure: nothing more is journaled.
  TServeurHttpEssai Serveur(Reponse("200 OK", Conteneur("<chaine cle=\"K\">nouveau</chaine>")));
  EXPECT_TRUE(M->MettreAJour(Serveur.Adresse()));
  EXPECT_EQ(Journal.size(), 1u);
}

TEST_F(MiseAJour, NoServerOrASilentOneFailsInTime) {
  EXPECT_FALSE(Mettre("http://127.0.0.1:" + std::to_string(TServeurHttpEssai::PortMort()) + "/"));
  EXPECT_EQ(Contenu(), FAncien);
  EXPECT_FALSE(Mettre("ftp://127.0.0.1/"));  // http and https only
  EXPECT_FALSE(Mettre("file:///etc/"));

  TServeurHttpEssai Muet("", true);
  const auto Debut = std::chrono::steady_clock::now();
  // The delay is 300 ms and the check allows 3 s, which leaves room for a slow machine. It is
  // still under the 5 s default of Mettre, so a delay that was ignored would show.
  EXPECT_FALSE(Mettre(Muet.Adresse(), 300));
  EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::seconds(3));
  EXPECT_EQ(Contenu(), FAncien);
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"Francais.kzl"});
}

// The change refreshes the module from "CheminMiseAJour" before loading it, and goes on with the old
// module when the refresh fails.
TEST_F(MiseAJour, TheLanguageChangeLoadsTheRefreshedModule) {
  TAbonneLecteur Abonne;
  // The subscriber is a local passed by address, so it must be removed before the test ends.
  TChangementDeLangue::Abonner(&Abonne);
  const TInstallation<DefinirRepertoireDonnees> Repertoire(FDossier);

  TServeurHttpEssai Serveur(Reponse("200 OK", Conteneur("<chaine cle=\"K\">nouveau</chaine>")));
  // False is expected although the refresh works, because the subscriber refuses the module.
  EXPECT_FALSE(Changer(FDossier, Serveur.Adresse()));
  EXPECT_EQ(Abonne.Chaines, "<chaine cle=\"K\">nouveau</chaine>");

  // Puts the old module back, since the first change replaced it. Without this the second change
  // would find "nouveau" whatever the refresh did.
  std::ofstream(FFichier, std::ios::binary) << FAncien;
  EXPECT_FALSE(Changer(FDossier, UrlMorte()));
  EXPECT_EQ(Abonne.Chaines, "<chaine cle=\"K\">ancien</chaine>");
  TChangementDeLangue::Desabonner(&Abonne);
}

// An installed module may sit in a read-only folder: the refreshed copy goes to the data folder and
// serves from then on; while no refresh succeeded, the installed module serves.
TEST_F(MiseAJour, TheRefreshOfAnInstalledModuleGoesToTheDataFolder) {
  TAbonneLecteur Abonne;
  TChangementDeLangue::Abonner(&Abonne);
  // The module of SetUp is the installation's; the data folder starts empty.
  const std::string Donnees = FDossier + "/donnees";
  std::filesystem::create_directory(Donnees);
  // The two folders are now distinct: the refresh writes to the data folder, while the only
  // existing module lies in the installation folder.
  const TInstallation<DefinirRepertoireDonnees> Repertoire(Donnees);
  const TInstallation<DefinirRepertoiresInstallation> Installation({FDossier});

  EXPECT_FALSE(Changer(Donnees, UrlMorte()));
  EXPECT_EQ(Abonne.Chaines, "<chaine cle=\"K\">ancien</chaine>");
  // A failed refresh must leave nothing in the data folder, or that file would be taken in place
  // of the installed module.
  EXPECT_FALSE(std::filesystem::exists(Donnees + "/Francais.kzl"));

  TServeurHttpEssai Serveur(Reponse("200 OK", Conteneur("<chaine cle=\"K\">nouveau</chaine>")));
  EXPECT_FALSE(Changer(Donnees, Serveur.Adresse()));
  EXPECT_EQ(Abonne.Chaines, "<chaine cle=\"K\">nouveau</chaine>");
  EXPECT_EQ(Contenu(), FAncien);  // the installation is not touched
  std::string Nom;
  // Asks for the path outside any language change: with both copies present, the one in the data
  // folder is chosen.
  NomModuleDeLangue("fr_FR", Nom);
  EXPECT_EQ(Nom, Donnees + "/Francais.kzl");
  TChangementDeLangue::Desabonner(&Abonne);
}

}  // namespace
}  // namespace kz
