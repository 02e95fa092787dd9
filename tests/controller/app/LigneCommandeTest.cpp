// The command line: what each argument asks for, and the built program answering --help, --version
// and an unknown argument without starting anything.
#include <algorithm>
#include <iterator>

#include "AideControleur.h"
#include "controller/app/LigneCommande.h"
#include "platform/os/VerrouNomme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::TControleur;

TEST(LigneCommande, EachArgumentAsksForOneAction) {
  struct Cas {
    std::vector<std::string> Parametres;
    TypeActionLigneCommande Action;
    std::string Refuse;
  } const Table[] = {
      {{}, ALC_Servir, ""},
      {{"-svc"}, ALC_Servir, ""},
      {{"/SVC"}, ALC_Servir, ""},
      {{"-Svc", "/svc"}, ALC_Servir, ""},
      {{"--help"}, ALC_Aide, ""},
      {{"-h"}, ALC_Aide, ""},
      {{"-svc", "--help"}, ALC_Aide, ""},
      {{"--version"}, ALC_Version, ""},
      {{"--version", "--help"}, ALC_Aide, ""},
      {{"--help", "--version"}, ALC_Aide, ""},
      {{"svc"}, ALC_Refus, "svc"},
      {{"--svc"}, ALC_Refus, "--svc"},
      {{"-svc", "--port=1"}, ALC_Refus, "--port=1"},
      {{"--help", "x"}, ALC_Refus, "x"},
      {{""}, ALC_Refus, ""},
      {{"--HELP"}, ALC_Refus, "--HELP"},
  };
  for (const Cas& C : Table) {
    const TLigneCommande L = AnalyserLigneCommande(C.Parametres);
    std::string Texte;
    for (const auto& P : C.Parametres) Texte += P + " ";
    EXPECT_EQ(L.Action, C.Action) << Texte;
    EXPECT_EQ(L.ArgumentRefuse, C.Refuse) << Texte;
  }
  EXPECT_EQ(TexteProduit(), "Contrôleur KZ KALZANE 2008 - 0.7.2 (version 6.0.7.2)");
}

// The program run with one argument, its output and error apart; the exit status.
struct TExecution {
  int Code = -1;
  std::string Sortie;
  std::string Erreurs;
};

TExecution Executer(const std::vector<std::string>& Arguments, const fs::path& Dossier,
                    const std::map<std::string, std::optional<std::string>>& Env) {
  TExecution R;
  TControleur C(Arguments, Env, Dossier / "erreurs.txt", Dossier / "sortie.txt");
  R.Code = C.Attendre();
  std::ifstream Sortie(Dossier / "sortie.txt"), Erreurs(Dossier / "erreurs.txt");
  std::stringstream S, E;
  S << Sortie.rdbuf();
  E << Erreurs.rdbuf();
  R.Sortie = S.str();
  R.Erreurs = E.str();
  return R;
}

TEST(LigneCommande, TheProgramAnswersWithoutStartingAnything) {
  essai::TEnvironnementControleur Env;
  // Nothing may be made or taken: the data folder is not there yet and must stay so.
  const fs::path Donnees = Env.Dossier.Chemin() / "jamais";
  auto Variables = Env.Environnement();
  Variables["KZ_DONNEES"] = Donnees.string();

  const TExecution Aide = Executer({"--help"}, Env.Dossier.Chemin(), Variables);
  EXPECT_EQ(Aide.Code, 0);
  EXPECT_EQ(Aide.Sortie.rfind(std::string("Usage : ") + KZ_CONTROLEUR + " [-svc]\n", 0), 0u) << Aide.Sortie;
  EXPECT_NE(Aide.Sortie.find("--version"), std::string::npos);
  EXPECT_NE(Aide.Sortie.find("Contr\xc3\xb4leur de r\xc3\xa9seau Kalzane"), std::string::npos) << Aide.Sortie;
  EXPECT_EQ(Aide.Erreurs, "");
  // What an administrator needs without the sources, said by the help and by the manual page alike:
  // the settings store's files and key, the stop signals, the exit statuses, the documentation.
  const char* Source = std::getenv("KZ_SOURCE_DIR");
  ASSERT_NE(Source, nullptr);
  const std::string Manuel = essai::LireFichier(fs::path(Source) / "docs" / "controleur.8");
  ASSERT_FALSE(Manuel.empty());
  struct TMention {
    const char* Aide;
    const char* Manuel;
  } const Mentions[] = {
      {"registre.kzr", "registre.kzr"},
      {"Software\\Velmora\\Kalzane\\Controleur\\Connexion", "Software\\eVelmora\\eKalzane\\eControleur\\eConnexion"},
      {"KZ_VERROUS", "KZ_VERROUS"},
      {"SIGTERM, SIGINT et SIGHUP", "SIGTERM \", \" SIGINT \" et \" SIGHUP"},
      {"  0  arr\xc3\xaat propre", ".B 0\nArr\xc3\xaat propre"},
      {"  1  d\xc3\xa9marrage impossible", ".B 1\nD\xc3\xa9marrage impossible"},
      {"  2  argument inconnu", ".B 2\nArgument inconnu"},
      {"man 8 controleur", ".TH CONTROLEUR 8"},
  };
  for (const TMention& M : Mentions) {
    EXPECT_NE(Aide.Sortie.find(M.Aide), std::string::npos) << M.Aide << "\n" << Aide.Sortie;
    EXPECT_NE(Manuel.find(M.Manuel), std::string::npos) << M.Manuel;
  }

  const TExecution Version = Executer({"--version"}, Env.Dossier.Chemin(), Variables);
  EXPECT_EQ(Version.Code, 0);
  EXPECT_EQ(Version.Sortie, "Contr\xc3\xb4leur KZ KALZANE 2008 - 0.7.2 (version 6.0.7.2)\n");
  EXPECT_EQ(Version.Erreurs, "");

  const TExecution Inconnu = Executer({"-svc", "--port", "1"}, Env.Dossier.Chemin(), Variables);
  EXPECT_EQ(Inconnu.Code, 2);
  EXPECT_EQ(Inconnu.Sortie, "");
  EXPECT_EQ(Inconnu.Erreurs.rfind(std::string(KZ_CONTROLEUR) + " : argument inconnu \"--port\"\nUsage : ", 0), 0u)
      << Inconnu.Erreurs;

  // None of them served, told systemd anything, made the data folder or took the lock.
  EXPECT_EQ(Env.Notification.Recevoir(100), std::nullopt);
  EXPECT_FALSE(fs::exists(Donnees));
  essai::TVariableEnvironnement Verrous{"KZ_VERROUS", *Variables["KZ_VERROUS"]};
  EXPECT_FALSE(fs::exists(TVerrouNomme("Contrôleur KZ").Chemin()));
}

// The causes of exit status 1 as one of the three texts lists them: the lines from Debut up to Fin,
// each item starting at a line that begins with Puce (after its indentation) and going on over the lines
// that follow it, up to an empty line, a heading (a line that ends with ':') or a line that begins with
// one of Fins (a markup that ends the item). Windows-1252 text.
std::vector<std::string> Causes(const std::string& Texte, const std::string& Debut, const std::string& Fin,
                                const std::string& Puce, const std::vector<std::string>& Fins) {
  std::vector<std::string> Liste;
  const std::size_t A = Texte.find(Debut);
  if (A == std::string::npos) return Liste;
  const std::size_t B = Texte.find(Fin, A + Debut.size());
  const std::size_t Premier = A + Debut.size();
  std::istringstream Lignes(Texte.substr(Premier, B == std::string::npos ? std::string::npos : B - Premier));
  bool DansCause = false;
  for (std::string Ligne; std::getline(Lignes, Ligne);) {
    const std::size_t Marge = Ligne.find_first_not_of(' ');
    const std::string Contenu = Marge == std::string::npos ? std::string() : Ligne.substr(Marge);
    if (Contenu.rfind(Puce, 0) == 0) {
      Liste.push_back(Contenu.substr(Puce.size()));
      DansCause = true;
      continue;
    }
    const bool Clot =
        Contenu.empty() || Contenu.ends_with(':') ||
        std::any_of(Fins.begin(), Fins.end(), [&](const std::string& F) { return Contenu.rfind(F, 0) == 0; });
    if (Clot)
      DansCause = false;
    else if (DansCause)
      Liste.back() += " " + Contenu;
  }
  return Liste;
}

// --help, the manual page and the README list the same causes of exit status 1, in the same order: each
// item of each list names its cause by a word that the table gives in French (the help, the manual) and
// in English (the README), most of them the same in both (a file's name, a text of the log).
TEST(LigneCommande, TheHelpTheManualAndTheReadmeListTheSameCausesOfExitStatus1) {
  struct TCause {
    const char* Francais;
    const char* Anglais;
  } const Attendues[] = {
      {"port UDP ou TCP", "UDP or TCP port"},
      {"Deuxième Contrôleur !", "Deuxième Contrôleur !"},
      {"verrou", "lock"},
      {"dossier des données", "data folder"},
      {"Config.lng", "Config.lng"},
      {"registre.kzr", "registre.kzr"},
      {"controleur.txt", "controleur.txt"},
      {"DudEzuDI2008.Profils", "DudEzuDI2008.Profils"},
      {"réseau local", "LAN"},
      {"annuaire des utilisateurs", "user directory"},
      {"paramètres de sécurité", "security settings"},
      {"réglages de connexion", "connection settings"},
  };
  const char* Source = std::getenv("KZ_SOURCE_DIR");
  ASSERT_NE(Source, nullptr);
  const std::string Aide = Utf8VersCp1252(TexteUsage("controleur"));
  const std::string Manuel = Utf8VersCp1252(essai::LireFichier(fs::path(Source) / "docs" / "controleur.8"));
  const std::string Readme = Utf8VersCp1252(essai::LireFichier(fs::path(Source) / "README.md"));
  const struct {
    const char* Nom;
    std::vector<std::string> Liste;
    bool Anglais;
  } Textes[] = {
      {"--help", Causes(Aide, "\n  1  ", "\n  2  ", "- ", {}), false},
      {"docs/controleur.8", Causes(Manuel, "\n.B 1\n", "\n.B 2\n", ".IP \\(bu 2", {".RE", ".PD", ".IP", ".TP"}), false},
      {"README.md", Causes(Readme, "\n- **1**", "\n- **2**", "- ", {}), true},
  };
  for (const auto& T : Textes) {
    SCOPED_TRACE(T.Nom);
    std::string Liste;
    for (const std::string& Cause : T.Liste) Liste += "\n  " + Cp1252VersUtf8(Cause);
    ASSERT_EQ(T.Liste.size(), std::size(Attendues)) << Liste;
    for (std::size_t I = 0; I < T.Liste.size(); ++I) {
      const char* Mot = T.Anglais ? Attendues[I].Anglais : Attendues[I].Francais;
      EXPECT_NE(T.Liste[I].find(Mot), std::string::npos)
          << "cause " << I + 1 << " should name " << Cp1252VersUtf8(Mot) << Liste;
    }
  }
}

}  // namespace
}  // namespace kz
