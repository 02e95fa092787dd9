/*
 * Exercises the choice, loading and switching of language modules, from plain text parsing up to
 * the replacement of the resource modules in the running program. The first two tests feed
 * configuration text straight to the parsers. The others use a fixture that points the data and
 * installation folders at a temporary directory, writes "Config.lng" and module files there, and
 * observes changes through subscribers writing to one shared journal. Configuration, module list
 * and subscriber list are state of the whole process, so the fixture saves or resets them around
 * each test, and a test that rewrites "Config.lng" must call LibererConfigurationLangue before the
 * new text is seen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "SansDroits.h"
#include "localisation/ChangementDeLangue.h"
#include "localisation/Traduction.h"
#include "platform/os/ConteneurRessources.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

// The order of the lines decides, not how precise they are: for fr and FR, the names "fr-FR", "fr"
// and "Defaut" all match, and whichever comes first in the text wins. So "fr=fr.kzl" above
// "fr-FR=frfr.kzl" gives "fr.kzl".
TEST(ConfigLangue, TheFirstMatchingLineChoosesTheModule) {
  struct TCas {
    const char* Nom;
    const char* Configuration;
    TNomLocale Locale;
    const char* Attendu;  // null: no line matches
  };
  // Two rows guard against names built from missing parts: an empty locale must not match a line
  // named "" or "-", and a language without country must not match "fr-".
  const TCas Cas[] = {
      {"language and country", "de=de.kzl\r\nfr-FR=frfr.kzl\r\n", {"fr", "FR"}, "frfr.kzl"},
      {"the language alone placed first wins", "fr=fr.kzl\r\nfr-FR=frfr.kzl\r\n", {"fr", "FR"}, "fr.kzl"},
      {"the language alone serves every country", "fr=fr.kzl\r\n", {"fr", "CA"}, "fr.kzl"},
      {"a single Defaut serves every locale", "Defaut=d.kzl\r\n", {"ja", "JP"}, "d.kzl"},
      {"Defaut placed first wins", "Defaut=d.kzl\r\nfr=fr.kzl\r\n", {"fr", "FR"}, "d.kzl"},
      {"Defaut placed last is the fallback", "fr=fr.kzl\r\nDefaut=d.kzl\r\n", {"en", "US"}, "d.kzl"},
      {"names are case-sensitive", "FR-fr=x.kzl\r\nFR=y.kzl\r\ndefaut=z.kzl\r\n", {"fr", "FR"}, nullptr},
      {"lines without an equals sign are skipped", "fr\r\nfr-FR\r\nfr=fr.kzl\r\n", {"fr", "FR"}, "fr.kzl"},
      {"the name is the text before the first equals sign", "fr=a=b.kzl\r\n", {"fr", "FR"}, "a=b.kzl"},
      {"the value keeps its blanks", "fr= langue fr.kzl \r\n", {"fr", "FR"}, " langue fr.kzl "},
      {"bare LF line ends", "de=de.kzl\nfr=fr.kzl\n", {"fr", "FR"}, "fr.kzl"},
      {"no line break at the end", "fr=fr.kzl", {"fr", "FR"}, "fr.kzl"},
      {"no match", "de=de.kzl\r\n", {"fr", "FR"}, nullptr},
      {"empty file", "", {"fr", "FR"}, nullptr},
      {"an unknown locale matches only Defaut", "=vide.kzl\r\n-=tiret.kzl\r\nDefaut=d.kzl\r\n", {"", ""}, "d.kzl"},
      {"a language without country", "fr-=x.kzl\r\nfr=fr.kzl\r\n", {"fr", ""}, "fr.kzl"},
  };
  for (const TCas& C : Cas) {
    // The starting value shows that the output is overwritten in every case: without a match it
    // must come back empty, not keep "avant".
    std::string Valeur = "avant";
    EXPECT_EQ(ChoisirModuleDeLangue(C.Configuration, C.Locale, Valeur), C.Attendu != nullptr) << C.Nom;
    EXPECT_EQ(Valeur, C.Attendu ? C.Attendu : "") << C.Nom;
  }
}

// The key counts only when a line break comes before it, so the same line gives an address in
// second place and nothing at the top of the text. The key is case-sensitive, and the first of two
// such lines wins.
TEST(ConfigLangue, TheUpdateAddressIsReadAfterALineBreak) {
  struct TCas {
    const char* Configuration;
    const char* Attendu;
  };
  const TCas Cas[] = {
      {"fr=fr.kzl\r\nCheminMiseAJour=http://h/m/\r\nDefaut=d.kzl\r\n", "http://h/m/"},
      {"fr=fr.kzl\r\nCheminMiseAJour=http://h/m/", "http://h/m/"},
      {"fr=fr.kzl\nCheminMiseAJour=http://h/m/\n", "http://h/m/"},
      {"CheminMiseAJour=http://h/m/\r\nfr=fr.kzl\r\n", ""},  // never read on the first line
      {"fr=fr.kzl\r\n", ""},
      {"fr=fr.kzl\r\nCheminMiseAJour=\r\n", ""},
      {"fr=fr.kzl\r\ncheminmiseajour=http://h/\r\n", ""},
      {"a\r\nCheminMiseAJour=http://un/\r\nCheminMiseAJour=http://deux/\r\n", "http://un/"},
  };
  for (const TCas& C : Cas) {
    std::string Chemin = "avant";
    ExtraireCheminMiseAJour(C.Configuration, Chemin);
    EXPECT_EQ(Chemin, C.Attendu) << C.Configuration;
  }
}

// A subscriber that records what it is asked and answers as told.
class TAbonneEssai : public TObjetInterfacable, public INotifiableChangementDeLangue {
 public:
  // The journal is held by reference and shared by several subscribers, which makes the order of
  // calls between them visible. It must outlive them.
  TAbonneEssai(std::vector<std::string>& Journal, std::string Nom, bool Accepte)
      : FJournal(Journal), FNom(std::move(Nom)), FAccepte(Accepte) {}
  // Reads the strings during the preparation itself, which proves that the candidate module is
  // already loaded and readable before anyone has accepted it. Returning false refuses the change.
  bool PreparerChangementDeLangue(THandleModule Module) override {
    // The handle is written in decimal at the end of the entry, and the refusal test parses it
    // back from there, so a change of wording here must be carried over to that test.
    FJournal.push_back(FNom + " prépare " + std::to_string(Module));
    std::string Chaines;
    // What the dictionary does: read the candidate module's CHAINES.
    FChaines = LireRessource(Module, "RCDATA", "CHAINES", Chaines) ? Chaines : "(aucune)";
    return FAccepte;
  }
  void ValiderChangementDeLangue(THandleModule Module) override {
    FJournal.push_back(FNom + " valide " + std::to_string(Module));
  }
  // Content of "CHAINES" in the last module proposed, or "(aucune)" if that module had none. It
  // stays empty until a first preparation.
  std::string FChaines;

 private:
  std::vector<std::string>& FJournal;
  std::string FNom;
  bool FAccepte;
};

// Gives each test its own folders and restores the process afterwards. Resource modules,
// subscribers and the kept configuration are global, so anything left behind would reach the next
// test.
class ChangementDeLangue : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-langue-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    FInstallationRepertoire.emplace(FDossier);
    // The build's own language files, next to the test program, stay out of the way.
    FInstallationRepertoires.emplace({FDossier + "/installation"});
    // Comes after the folders are redirected, so that the next reading of the configuration looks
    // in the temporary directory and not at something kept from before.
    LibererConfigurationLangue();
    FAvant = ModulesProgramme();
    // File names are taken now, while the handles are in use, at the same index as in FAvant.
    // TearDown needs them to load again a module that a change has freed.
    for (const TModuleProgramme& M : FAvant) FFichiersAvant.push_back(NomFichierModule(M.ResInstance));
    // The change is watched without the translation dictionary, which would take part in it as the
    // first subscriber; it is built again from the restored module afterwards.
    FinaliserModuleTraduction();
  }
  // Subscribers leave first, because the list holds bare pointers to objects that die with the
  // fixture. The folder is deleted only after the modules loaded from it are released and the
  // folder settings undone, and the dictionary is built last, from the restored modules.
  void TearDown() override {
    for (auto& A : FAbonnes) TChangementDeLangue::Desabonner(A.get());
    // Put the resource modules back as they were, freeing those the test installed.
    // A change frees the resource modules it replaces: those of the start-up are loaded again.
    for (const TModuleProgramme& M : ModulesProgramme()) {
      THandleModule Avant = 0;
      // Tells a module present at the start, whose resource handle is put back, from one that the
      // test registered, such as the made-up libraries, which is removed from the list.
      bool Connu = false;
      for (std::size_t i = 0; i < FAvant.size(); ++i)
        if (FAvant[i].Instance == M.Instance) {
          Avant = FAvant[i].ResInstance;
          Connu = true;
          if (Avant != 0 && !ModuleValide(Avant)) Avant = ChargerModuleDonnees(FFichiersAvant[i]).ValeurOu(0);
        }
      if (M.ResInstance != Avant && M.ResInstance != 0) LibererModule(M.ResInstance);
      if (Connu)
        DefinirModuleRessources(M.Instance, Avant);
      else
        DesenregistrerModule(M.Instance);
    }
    FInstallationRepertoire.reset();
    FInstallationRepertoires.reset();
    LibererConfigurationLangue();
    std::filesystem::remove_all(FDossier);
    InitialiserModuleTraduction();
  }

  // Nom may contain a subfolder, which must already exist since the stream creates none. Binary
  // mode keeps the line ends exactly as given, and the temporary stream closes the file before the
  // function returns.
  void Ecrire(const std::string& Nom, const std::string& Contenu) {
    std::ofstream(FDossier + "/" + Nom, std::ios::binary) << Contenu;
  }
  void EcrireModule(const std::string& Nom, const std::string& Chaines) {
    const TOuEchec<std::string> Octets = EncoderConteneurRessources({{"RCDATA", "CHAINES", Chaines}});
    ASSERT_TRUE(Octets) << Octets.Echec().Message;
    Ecrire(Nom, *Octets);
  }
  // The fixture keeps ownership. The returned pointer stays good when the vector grows, since only
  // the unique_ptr moves. Subscribers are called in the order of these calls.
  TAbonneEssai* Abonne(const std::string& Nom, bool Accepte) {
    FAbonnes.push_back(std::make_unique<TAbonneEssai>(FJournal, Nom, Accepte));
    EXPECT_TRUE(TChangementDeLangue::Abonner(FAbonnes.back().get()));
    return FAbonnes.back().get();
  }
  // Entry 0 of the list is taken to be the program itself; libraries registered by a test come
  // after it.
  THandleModule ModuleRessourcesProgramme() { return ModulesProgramme()[0].ResInstance; }

  std::string FDossier;
  std::vector<TModuleProgramme> FAvant;
  std::vector<std::string> FFichiersAvant;
  std::vector<std::string> FJournal;
  // Declared after FJournal so that it is destroyed before it, as the subscribers refer to that
  // journal.
  std::vector<std::unique_ptr<TAbonneEssai>> FAbonnes;
  // Optional because the folder is known only in SetUp, and because TearDown must end the
  // redirection at a chosen moment, before the folder is deleted.
  std::optional<TInstallation<DefinirRepertoireDonnees>> FInstallationRepertoire;
  std::optional<TInstallation<DefinirRepertoiresInstallation>> FInstallationRepertoires;
};

TEST_F(ChangementDeLangue, ConfigLngNextToTheProgramNamesTheModule) {
  std::string Nom = "avant";
  NomModuleDeLangue("fr_FR.UTF-8", Nom);
  EXPECT_EQ(Nom, "");  // no Config.lng
  EXPECT_FALSE(TChangementDeLangue::ChangerLangue("fr_FR.UTF-8", {}));

  Ecrire("Config.lng", "en=Anglais.kzl\r\nfr=Francais.kzl\r\nCheminMiseAJour=http://127.0.0.1:9/\r\n");
  NomModuleDeLangue("fr_FR.UTF-8", Nom);
  EXPECT_EQ(Nom, "");  // read once per run: the missing file was kept
  // Drops the remembered absence of the file; without this call the name would stay empty although
  // "Config.lng" now exists.
  LibererConfigurationLangue();
  NomModuleDeLangue("fr_FR.UTF-8", Nom);
  EXPECT_EQ(Nom, FDossier + "/Francais.kzl");
  NomModuleDeLangue("en_GB", Nom);
  EXPECT_EQ(Nom, FDossier + "/Anglais.kzl");
  // No line names "de" and there is no "Defaut", so the name found just before is cleared.
  NomModuleDeLangue("de_DE", Nom);
  EXPECT_EQ(Nom, "");
  std::string Chemin;
  CheminMiseAJour(Chemin);
  EXPECT_EQ(Chemin, "http://127.0.0.1:9/");

  const char* All = std::getenv("LC_ALL");
  // Copied into a string because the pointer given by getenv may no longer hold the old value once
  // setenv has run.
  const std::string AncienAll = All ? All : "";
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  NomModuleDeLangue("", Nom);  // the user's locale
  EXPECT_EQ(Nom, FDossier + "/Anglais.kzl");
  if (All)
    ::setenv("LC_ALL", AncienAll.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

TEST_F(ChangementDeLangue, TheDataFolderOverridesTheInstallationAndAFailureSaysWhatIsMissing) {
  const std::string Installation = FDossier + "/installation";
  // The message lists the folders in search order, data folder first, then installation.
  const std::string Dossiers = " (dossiers : " + Citer(FDossier) + ", " + Citer(Installation) + ")";
  std::string Nom;
  EXPECT_EQ(DiagnosticModuleDeLangue("fr_FR"), "\"Config.lng\" est introuvable" + Dossiers);

  std::filesystem::create_directory(Installation);
  Ecrire("installation/Config.lng", "fr=Francais.kzl\r\n");
  // The diagnosis above has already read, and kept, the absence of the configuration.
  LibererConfigurationLangue();
  NomModuleDeLangue("fr_FR", Nom);
  EXPECT_EQ(Nom, FDossier + "/Francais.kzl");  // found nowhere: named where it should be
  EXPECT_EQ(DiagnosticModuleDeLangue("fr_FR"), "\"Francais.kzl\" est introuvable" + Dossiers);
  EXPECT_EQ(DiagnosticModuleDeLangue("de_DE"),
            "\"" + Installation + "/Config.lng\" ne désigne aucun module pour cette langue");

  EcrireModule("installation/Francais.kzl", "<chaine cle=\"K\">installé</chaine>");
  // No reset is needed here: only the configuration is kept, while the module file is searched for
  // at each call.
  NomModuleDeLangue("fr_FR", Nom);
  EXPECT_EQ(Nom, Installation + "/Francais.kzl");
  // The refusal ends the change after the preparation, so the resource modules stay as they were
  // while FChaines still shows which file was loaded.
  TAbonneEssai* Premier = Abonne("premier", false);
  EXPECT_FALSE(TChangementDeLangue::ChangerLangue("fr_FR", {}));
  EXPECT_EQ(Premier->FChaines, "<chaine cle=\"K\">installé</chaine>");

  // The data folder's module, then its "Config.lng", win over the installation's.
  Ecrire("Francais.kzl", "MZ not a container");
  // Presence alone decides between the folders: the unusable file in the data folder hides the
  // valid one of the installation, and the diagnosis then speaks of the former.
  NomModuleDeLangue("fr_FR", Nom);
  EXPECT_EQ(Nom, FDossier + "/Francais.kzl");
  EXPECT_EQ(DiagnosticModuleDeLangue("fr_FR"),
            "\"" + FDossier + "/Francais.kzl\" n'est pas un module de ressources valide");
  Ecrire("Config.lng", "fr=Autre.kzl\r\n");
  LibererConfigurationLangue();
  NomModuleDeLangue("fr_FR", Nom);
  EXPECT_EQ(Nom, FDossier + "/Autre.kzl");
}

// "Config.lng" and the language module, each as every kind of file that is not read: nothing blocks
// (a FIFO nobody writes held the program's loading for ever), no module is loaded, and what the start
// says of it names the file and what it is, with the system's reason for a file the program may not
// read (read here by a user whom root's rights do not cover). A missing file is reported missing.
TEST_F(ChangementDeLangue, AFileThatIsNotReadBlocksNothingAndIsNamed) {
  namespace fs = std::filesystem;
  // mkdtemp creates the folder for its owner only. Another user needs the execute right to pass
  // through it, otherwise every file inside would look unreachable, whatever its kind.
  fs::permissions(FDossier, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const struct {
    const char* Genre;
    std::function<void(const std::string&)> Faire;
    // Only the beginning of the expected text: for the unreadable file it stops at the
    // parenthesis, after which comes the system's reason.
    const char* Description;
  } Genres[] = {
      {"tube", [](const std::string& C) { ASSERT_EQ(::mkfifo(C.c_str(), 0600), 0); },
       "est un tube nommé (FIFO), pas un fichier ordinaire : il n'est pas lu"},
      {"dossier", [](const std::string& C) { fs::create_directory(C); },
       "est un dossier, pas un fichier ordinaire : il n'est pas lu"},
      {"illisible",
       [](const std::string& C) {
         std::ofstream(C, std::ios::binary) << "fr=Francais.kzl\r\n";
         fs::permissions(C, fs::perms::none);
       },
       "est un fichier ordinaire illisible ("},
      {"absent", [](const std::string&) {}, "est introuvable"},
  };
  for (const char* Nom : {"Config.lng", "Francais.kzl"}) {
    for (const auto& G : Genres) {
      SCOPED_TRACE(std::string(Nom) + " : " + G.Genre);
      // remove_all is used because the previous round may have left a directory, a FIFO or a file
      // without rights under either name.
      fs::remove_all(FDossier + "/Config.lng");
      fs::remove_all(FDossier + "/Francais.kzl");
      // When the module is the file under test, the configuration must be sound, or the search
      // would stop before reaching it.
      if (std::string(Nom) != "Config.lng") Ecrire("Config.lng", "fr=Francais.kzl\r\n");
      G.Faire(FDossier + "/" + Nom);
      LibererConfigurationLangue();
      // The change runs in a child process, so an opening that blocks shows up as an absent answer
      // instead of holding up the whole test program. Both results travel back in one string,
      // separated by "|".
      const std::optional<std::string> Reponse = essai::DansUnEnfant(
          [] {
            const bool Change = TChangementDeLangue::ChangerLangue("fr_FR", [](const std::string&) {});
            return std::string(Change ? "chargé" : "non chargé") + "|" + DiagnosticModuleDeLangue("fr_FR");
          },
          true);
      ASSERT_TRUE(Reponse) << "the language change did not end";
      // A missing file has no location and is quoted by its bare name, as in "non
      // chargé|"Config.lng" est introuvable"; a file that exists is quoted with its full path.
      const std::string Chemin = std::string(G.Genre) == "absent" ? std::string(Nom) : FDossier + "/" + Nom;
      const std::string Debut = "non chargé|\"" + Chemin + "\" " + G.Description;
      EXPECT_EQ(Reponse->substr(0, Debut.size()), Debut) << *Reponse;
    }
  }
}

TEST_F(ChangementDeLangue, AnAcceptedModuleBecomesEveryModulesResourceModule) {
  Ecrire("Config.lng", "fr=Francais.kzl\r\n");
  EcrireModule("Francais.kzl", "<chaine cle=\"K\">v</chaine>");
  // A library of the program, so that the list holds two modules.
  const THandleModule Bibliotheque = 0x7FFF0000;
  EnregistrerModule(Bibliotheque, "bibliotheque");
  TAbonneEssai* Premier = Abonne("premier", true);
  Abonne("second", true);
  std::vector<std::string> Rapport;

  ASSERT_TRUE(TChangementDeLangue::ChangerLangue("fr_FR", [&](const std::string& R) { Rapport.push_back(R); }));
  const THandleModule H = ModuleRessourcesProgramme();
  ASSERT_NE(H, 0u);
  const std::string h = std::to_string(H);
  // The change has two phases: everyone is asked before anyone validates, and all four calls
  // receive the handle that ends up as the program's own resource module.
  EXPECT_EQ(FJournal, (std::vector<std::string>{"premier prépare " + h, "second prépare " + h, "premier valide " + h,
                                                "second valide " + h}));
  EXPECT_EQ(Premier->FChaines, "<chaine cle=\"K\">v</chaine>");
  // One report for the whole change, although the file was loaded once for each of the two
  // modules.
  EXPECT_EQ(Rapport, std::vector<std::string>{"Chargement de " + FDossier + "/Francais.kzl"});
  EXPECT_EQ(FindResourceHInstance(HInstance()), H);
  EXPECT_TRUE(TrouverRessource(FindResourceHInstance(HInstance()), "RCDATA", "CHAINES"));

  // The library got a handle of its own on the same file.
  const THandleModule HBibliotheque = FindResourceHInstance(Bibliotheque);
  EXPECT_NE(HBibliotheque, H);
  EXPECT_NE(HBibliotheque, Bibliotheque);
  EXPECT_EQ(NomFichierModule(HBibliotheque), FDossier + "/Francais.kzl");

  // A second change frees the resource modules the first installed.
  FJournal.clear();
  // Loads by path, without going through the configuration. The empty reporter is accepted.
  ASSERT_TRUE(ChargerModuleDeLangue(FDossier + "/Francais.kzl", {}));
  EXPECT_NE(ModuleRessourcesProgramme(), H);
  EXPECT_FALSE(ModuleValide(H));
  EXPECT_FALSE(ModuleValide(HBibliotheque));
  // Two subscribers, each asked and then told to validate; neither was lost in the first change.
  EXPECT_EQ(FJournal.size(), 4u);
}

TEST_F(ChangementDeLangue, ARefusalLeavesEveryModuleAsItWas) {
  Ecrire("Config.lng", "Defaut=Francais.kzl\r\n");
  EcrireModule("Francais.kzl", "<chaine cle=\"K\">v</chaine>");
  const THandleModule Bibliotheque = 0x7FFF0001;
  EnregistrerModule(Bibliotheque, "bibliotheque");
  Abonne("premier", true);
  Abonne("refus", false);
  Abonne("dernier", true);
  const auto Avant = ModulesProgramme();

  EXPECT_FALSE(TChangementDeLangue::ChangerLangue("de_DE", {}));
  ASSERT_EQ(FJournal.size(), 2u);  // the last subscriber is never asked, nobody validates
  EXPECT_EQ(FJournal[1].rfind("refus prépare ", 0), 0u);
  // "é" takes two bytes in UTF-8, so "refus prépare" fills bytes 0 to 13 and the text cut at 14
  // starts with the space, which stoul skips before reading the handle.
  const THandleModule Candidat = static_cast<THandleModule>(std::stoul(FJournal[1].substr(14)));
  EXPECT_FALSE(ModuleValide(Candidat));  // freed
  const auto Apres = ModulesProgramme();
  ASSERT_EQ(Apres.size(), Avant.size());
  for (std::size_t i = 0; i < Apres.size(); ++i) {
    EXPECT_EQ(Apres[i].Instance, Avant[i].Instance);
    EXPECT_EQ(Apres[i].ResInstance, Avant[i].ResInstance);
  }
}

TEST_F(ChangementDeLangue, AModuleThatCannotBeLoadedAsksNobody) {
  Ecrire("Config.lng", "fr=Francais.kzl\r\n");
  Abonne("premier", true);
  const THandleModule Avant = ModuleRessourcesProgramme();
  std::vector<std::string> Rapport;
  // One reporter serves both attempts, so the final comparison also proves that neither of them
  // reported twice.
  const TRapporteur Rapporteur = [&](const std::string& R) { Rapport.push_back(R); };
  EXPECT_FALSE(TChangementDeLangue::ChangerLangue("fr_FR", Rapporteur));  // no file
  // The file now exists but its content is refused, which moves the failure from the search to the
  // decoding. Both happen before any subscriber is called.
  Ecrire("Francais.kzl", "MZ not a container");
  EXPECT_FALSE(TChangementDeLangue::ChangerLangue("fr_FR", Rapporteur));
  EXPECT_TRUE(FJournal.empty());
  EXPECT_EQ(ModuleRessourcesProgramme(), Avant);
  // Each failure is reported once, with its reason.
  const std::string Fichier = FDossier + "/Francais.kzl";
  EXPECT_EQ(Rapport,
            (std::vector<std::string>{
                "Le module " + Citer(Fichier) + " n'a pas pu être chargé : \"" + Fichier + "\" est introuvable",
                "Le module " + Citer(Fichier) + " n'a pas pu être chargé : signature absente"}));
}

TEST_F(ChangementDeLangue, SubscribersAreKeptOnceInOrder) {
  TAbonneEssai A(FJournal, "a", true), B(FJournal, "b", true);
  EXPECT_TRUE(TChangementDeLangue::Abonner(&A));
  // A second subscription is refused and adds no entry; so is a null pointer below.
  EXPECT_FALSE(TChangementDeLangue::Abonner(&A));
  EXPECT_TRUE(TChangementDeLangue::Abonner(&B));
  EXPECT_FALSE(TChangementDeLangue::Abonner(nullptr));
  TChangementDeLangue::Desabonner(&A);
  Ecrire("Config.lng", "fr=Francais.kzl\r\n");
  // A module whose strings are empty is still a valid one, and the change goes through.
  EcrireModule("Francais.kzl", "");
  EXPECT_TRUE(TChangementDeLangue::ChangerLangue("fr_FR", {}));
  // One preparation and one validation, both from B: A left before the change, and its departure
  // did not disturb B's place.
  ASSERT_EQ(FJournal.size(), 2u);
  EXPECT_EQ(FJournal[0].substr(0, 2), "b ");
  TChangementDeLangue::Desabonner(&B);
  // Removing a subscriber that is no longer in the list has no effect.
  TChangementDeLangue::Desabonner(&B);
}

// The argument of Charger decides who owns the handle: with false the object keeps it and frees it
// when destroyed, with true the caller must release it.
TEST_F(ChangementDeLangue, TheModuleObjectHandsItsHandleOver) {
  EcrireModule("M.kzl", "");
  TPtr<TModuleDeRessources> M(Create<TModuleDeRessources>(FDossier + "/M.kzl", TRapporteur()));
  const THandleModule H1 = M->Charger(false);
  ASSERT_NE(H1, 0u);
  EXPECT_EQ(M->Charger(false), H1);
  EXPECT_EQ(M->Charger(true), H1);  // now the caller's
  EXPECT_EQ(M->Handle(), 0u);
  // Having given H1 away, the object holds nothing and loads the file again, which yields a
  // separate handle.
  const THandleModule H2 = M->Charger(true);
  EXPECT_NE(H2, H1);
  const THandleModule H3 = M->Charger(false);
  M.reset();
  EXPECT_TRUE(ModuleValide(H1));
  EXPECT_TRUE(ModuleValide(H2));
  EXPECT_FALSE(ModuleValide(H3));  // still held by the object, freed with it
  // H1 and H2 were handed over and outlived the object, so the test has to free them itself.
  LibererModule(H1);
  LibererModule(H2);
}

}  // namespace
}  // namespace kz
