// The translation dictionary: its table and merge rules, the singleton and its lock, lookups by key
// and by resource identifier, language changes, and the module's place in the module list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "localisation/ChangementDeLangue.h"
#include "localisation/ModulesLocalisation.h"
#include "localisation/Traduction.h"
#include "platform/os/ConteneurRessources.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

// The text of a table's record in a code page, "(aucun)" when there is no record.
std::string Texte(TChaineUnicode* Chaine, uint32_t PageDeCode = 0) {
  if (!Chaine) return "(aucun)";
  std::string T;
  Chaine->GetTextePageDeCode(PageDeCode, T);
  return T;
}

std::string Traduit(const std::string& Cle, uint32_t PageDeCode = 0) {
  std::string T = "avant";
  ChaineTraduite(Cle, PageDeCode, T);
  return T;
}

std::string Ressource(int32_t Id, THandleModule Module) {
  std::string T = "avant";
  ChaineRessource(Id, Module, T);
  return T;
}

bool DonneesAilleurs() {
  const char* Donnees = std::getenv("KZ_DONNEES");
  return Donnees && *Donnees;
}

// --- The table and its merge rules

class TableTraductions : public ::testing::Test {
 protected:
  TPtr<TTableTraductions> Table{Create<TTableTraductions>()};
  std::vector<std::string> Rapport;
  TRapporteur Rapporteur = [this](const std::string& R) { Rapport.push_back(R); };
};

TEST_F(TableTraductions, ItsIndexes) {
  ASSERT_EQ(Table->NombreIndex(), 3);
  EXPECT_EQ(Table->GetIndex(0)->Nom(), "Index0");
  EXPECT_EQ(Table->GetIndex(TTableTraductions::IndexParCle)->Nom(), "IDX_TraductionParCle");
  EXPECT_EQ(Table->GetIndex(TTableTraductions::IndexParCle)->RegleUnicite(), ruiSansRegle);
  EXPECT_EQ(Table->GetIndex(TTableTraductions::IndexParIdRessource)->Nom(), "IDX_TraductionParIdRessource");
  EXPECT_EQ(Table->GetIndex(TTableTraductions::IndexParIdRessource)->RegleUnicite(), ruiCleUniqueSiNonNulle);
  EXPECT_EQ(Table->NombreChamps(), 5);
}

TEST_F(TableTraductions, ChainesGiveKeysAndDecodedTexts) {
  Table->ChargerChaines(
      "<chaines>\n"
      "<chaine cle=\"A &amp; B\">x &amp; y &lt;z&gt; &quot;q&quot; &eacute;</chaine>\n"
      "<chaine cle=\"EslPreferences\">Pr\xc3\xa9"
      "f\xc3\xa9rences\nsuite</chaine>\n"
      "<chaine cle=\"Blanc \">b</chaine>\n"
      "<chaine cle=\"EslPreferences\">seconde</chaine>\n"
      "</chaines>",
      Rapporteur);
  EXPECT_EQ(Table->NombreArticles(), 4);
  EXPECT_EQ(Texte(Table->ChaineParCle("A & B")), "x & y <z> \"q\" &eacute;");
  EXPECT_EQ(Texte(Table->ChaineParCle("EslPreferences")), "Préférences\r\nsuite");  // the first of the key
  EXPECT_EQ(Texte(Table->ChaineParCle("EslPreferences"), 65001),
            "Pr\xc3\xa9"
            "f\xc3\xa9rences\r\nsuite");
  // Keys compare as the string columns do: without regard to case.
  EXPECT_EQ(Texte(Table->ChaineParCle("ESLPREFERENCES")), "Préférences\r\nsuite");
  EXPECT_EQ(Texte(Table->ChaineParCle("Blanc ")), "b");
  EXPECT_EQ(Texte(Table->ChaineParCle("Blanc")), "(aucun)");
  EXPECT_EQ(Texte(Table->ChaineParCle("Absente")), "(aucun)");
  EXPECT_EQ(Rapport, std::vector<std::string>{"    Il y a des espaces en début ou en fin de la clé 'Blanc '"});
  // Records of the language module alone answer identifier 0 of module 0.
  EXPECT_NE(Texte(Table->ChaineParId(0, 0)), "(aucun)");
}

const char* const DrcEssai =
    "/* Chaines */\r\n"
    "#define Unite_RS_Traduite 65535\r\n"
    "#define Unite_RS_Francaise 65534\r\n"
    "#define Unite_RS_Double 65534\r\n"
    "#define Unite_RS_SansTexte 65532\r\n"
    "#define Unite_RS_Derniere 00007\r\n"
    "STRINGTABLE\r\nBEGIN\r\n"
    "\tUnite_RS_Traduite,\t\"Traduite en fran\xe7"
    "ais\"\r\n"
    "\tUnite_RS_Francaise,\t\"Ligne 1\\nLigne \\\"2\\\" \\\\ fin\"\r\n"
    "\tUnite_RS_Double,\t\"double\"\r\n"
    "\tUnite_RS_Derniere,\t\"derni\xe8re\"\r\n"
    "END\r\n";

TEST_F(TableTraductions, DrcNamesMergeIntoTheTable) {
  Table->ChargerChaines("<chaine cle=\"Unite_RS_Traduite\">Translated</chaine><chaine cle=\"EslSeule\">seule</chaine>",
                        Rapporteur);
  Table->ChargerDrc(DrcEssai, 7, true, Rapporteur);

  // Translated by the module: the identifier and the module, with the translated text.
  EXPECT_EQ(Texte(Table->ChaineParId(65535, 7)), "Translated");
  EXPECT_EQ(Texte(Table->ChaineParCle("Unite_RS_Traduite")), "Translated");
  // Not translated: the DRC text, its escapes decoded and its line breaks made CR LF.
  EXPECT_EQ(Texte(Table->ChaineParId(65534, 7)), "Ligne 1\r\nLigne \"2\" \\ fin");
  // The same identifier twice in one module: the second record is refused.
  EXPECT_EQ(Texte(Table->ChaineParCle("Unite_RS_Double")), "(aucun)");
  // No string-table line after the previous one read: an empty text.
  EXPECT_EQ(Texte(Table->ChaineParId(65532, 7)), "");
  EXPECT_EQ(Texte(Table->ChaineParId(7, 7)), "dernière");
  EXPECT_EQ(Texte(Table->ChaineParId(65534, 8)), "(aucun)");
  EXPECT_EQ(Texte(Table->ChaineParId(0, 0)), "seule");
  EXPECT_EQ(Table->NombreArticles(), 5);
  EXPECT_EQ(Rapport, (std::vector<std::string>{"    Chaîne de ressource inconnue Unite_RS_Francaise",
                                               "    Chaîne de ressource inconnue Unite_RS_Double",
                                               "    Chaîne de ressource inconnue Unite_RS_SansTexte",
                                               "    Chaîne de ressource inconnue Unite_RS_Derniere"}));

  // Another module's DRC, without reporting: its own identifiers.
  Rapport.clear();
  Table->ChargerDrc("#define Autre_RS_Texte 65535\r\nSTRINGTABLE\r\n\tAutre_RS_Texte,\t\"autre\"\r\n", 8, false,
                    Rapporteur);
  EXPECT_EQ(Texte(Table->ChaineParId(65535, 8)), "autre");
  EXPECT_EQ(Texte(Table->ChaineParId(65535, 7)), "Translated");
  EXPECT_TRUE(Rapport.empty());
}

TEST_F(TableTraductions, AnIdentifierThatIsNotFiveDigitsStopsTheLoad) {
  EXPECT_THROW(Table->ChargerDrc("#define Unite_RS_Mauvaise 6553x\r\n", 7, false, {}), EConvertError);
}

TEST_F(TableTraductions, TextsInEveryCodePage) {
  Table->ChargerChaines("<chaine cle=\"K\">\xc3\xa9t\xc3\xa9 \xe2\x82\xac 5</chaine>", {});
  EXPECT_EQ(Texte(Table->ChaineParCle("K")), "été € 5");
  EXPECT_EQ(Texte(Table->ChaineParCle("K"), 65001), "\xc3\xa9t\xc3\xa9 \xe2\x82\xac 5");
  // US-ASCII: an accented letter loses its accent, a character without near form gives "?".
  EXPECT_EQ(Texte(Table->ChaineParCle("K"), 20127), "ete ? 5");
}

// --- The dictionary of the program, with language modules of the tests

class Dictionnaire : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-dico-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    // No "Config.lng" here: no refresh address.
    FInstallationRepertoire.emplace(FDossier);
    LibererConfigurationLangue();
    const THandleModule Avant = FindResourceHInstance(HInstance());
    if (Avant != HInstance()) FModuleAvant = NomFichierModule(Avant);
  }
  void TearDown() override {
    for (INotifiableChangementDeLangue* A : FAbonnes) TChangementDeLangue::Desabonner(A);
    if (!FModuleAvant.empty()) {
      EXPECT_TRUE(ChargerModuleDeLangue(FModuleAvant, {}));
    } else {
      const THandleModule Installe = ModulesProgramme()[0].ResInstance;
      DefinirModuleRessources(HInstance(), 0);
      if (Installe) LibererModule(Installe);
      FinaliserModuleTraduction();
      InitialiserModuleTraduction();
    }
    FInstallationRepertoire.reset();
    LibererConfigurationLangue();
    std::filesystem::remove_all(FDossier);
  }

  // A language module file holding Chaines as its CHAINES resource (none when null).
  std::string Module(const std::string& Nom, const char* Chaines) {
    std::vector<TRessourceConteneur> Ressources;
    if (Chaines) Ressources.push_back({"RCDATA", "CHAINES", Chaines});
    const TOuEchec<std::string> Octets = EncoderConteneurRessources(Ressources);
    EXPECT_TRUE(Octets) << Octets.Echec().Message;
    const std::string Chemin = FDossier + "/" + Nom;
    std::ofstream(Chemin, std::ios::binary) << Octets.ValeurOu({});
    return Chemin;
  }

  std::string FDossier;
  std::string FModuleAvant;
  std::vector<INotifiableChangementDeLangue*> FAbonnes;
  std::optional<TInstallation<DefinirRepertoireDonnees>> FInstallationRepertoire;
};

TEST_F(Dictionnaire, LooksUpByKeyAndByResourceIdentifier) {
  ASSERT_TRUE(ChargerModuleDeLangue(Module("Essai.kzl",
                                           "<chaine cle=\"EslEssai\">Texte d'essai &amp; \xc3\xa9</chaine>"
                                           "<chaine cle=\"EntiteSgml_RS_EntiteInconnue_S\">"
                                           "Unknown entity '%s'</chaine>"),
                                    {}));
  EXPECT_EQ(Traduit("EslEssai"), "Texte d'essai & é");
  EXPECT_EQ(Traduit("esLessAi"), "Texte d'essai & é");
  EXPECT_EQ(Traduit("EslEssai", 65001), "Texte d'essai & \xc3\xa9");
  EXPECT_EQ(Traduit("EslEssai", 20127), "Texte d'essai & e");
  EXPECT_EQ(Traduit("EslAbsente"), "");
  std::string T;
  ChaineTraduiteParDefaut("EslEssai", T);
  EXPECT_EQ(T, "Texte d'essai & é");
  EXPECT_EQ(ChaineTraduiteOuFrancais("EslEssai", "français"), "Texte d'essai & é");
  EXPECT_EQ(ChaineTraduiteOuFrancais("EslAbsente", "français"), "français");

  // Resource strings: translated by the module, or the French text of the program's DRC.
  EXPECT_EQ(Ressource(EntiteSgml_RS_EntiteInconnue_S.Identifiant, HInstance()), "Unknown entity '%s'");
  EXPECT_EQ(Ressource(EntiteSgml_RS_EntiteHorsBorne_SSD.Identifiant, HInstance()),
            EntiteSgml_RS_EntiteHorsBorne_SSD.Texte);
  EXPECT_EQ(Ressource(EntiteSgml_RS_EntiteInconnue_S.Identifiant, HInstance() + 1), "");
  std::string U = "avant";
  ChaineParIdRessource(EntiteSgml_RS_EntiteInconnue_S.Identifiant, HInstance(), 65001, U);
  EXPECT_EQ(U, "Unknown entity '%s'");
  EXPECT_EQ(Traduit("EntiteSgml_RS_EntiteHorsBorne_SSD"), EntiteSgml_RS_EntiteHorsBorne_SSD.Texte);
  // LoadResString asks the dictionary.
  EXPECT_EQ(LoadResString(EntiteSgml_RS_EntiteInconnue_S), "Unknown entity '%s'");
  EXPECT_EQ(LoadResString(EntiteSgml_RS_EntiteNonTerminee_SD), EntiteSgml_RS_EntiteNonTerminee_SD.Texte);
  EXPECT_TRUE(ModuleDeLangueCharge());
  EXPECT_EQ(CompteurDictionnaire(), 0);
  EXPECT_EQ(EtatVerrouGlobal() & ((1u << 20) - 1), 0u);
}

TEST_F(Dictionnaire, ARefusedChangeLeavesEveryModuleAsItWas) {
  ASSERT_TRUE(ChargerModuleDeLangue(Module("Un.kzl", "<chaine cle=\"EslEssai\">un</chaine>"), {}));
  TDictionnaire* D = DictionnaireExistant();
  ASSERT_NE(D, nullptr);
  TTableTraductions* Table = D->Traductions();
  const THandleModule Ressources = D->ModuleRessources();
  EXPECT_EQ(Ressources, FindResourceHInstance(HInstance()));

  // Modules whose CHAINES give no translation are refused by the dictionary.
  EXPECT_FALSE(ChargerModuleDeLangue(Module("SansChaines.kzl", nullptr), {}));
  EXPECT_FALSE(ChargerModuleDeLangue(Module("Vide.kzl", "<chaines></chaines>"), {}));
  EXPECT_EQ(D->Traductions(), Table);
  EXPECT_EQ(D->TraductionsEnAttente(), nullptr);
  EXPECT_EQ(D->ModuleRessources(), Ressources);
  EXPECT_EQ(FindResourceHInstance(HInstance()), Ressources);
  EXPECT_EQ(Traduit("EslEssai"), "un");

  // A subscriber after the dictionary refuses: the dictionary prepared, but nothing switches.
  struct TRefus : TObjetInterfacable, INotifiableChangementDeLangue {
    bool PreparerChangementDeLangue(THandleModule) override { return false; }
    void ValiderChangementDeLangue(THandleModule) override {}
  } Refus;
  ASSERT_TRUE(TChangementDeLangue::Abonner(&Refus));
  FAbonnes.push_back(&Refus);
  EXPECT_FALSE(ChargerModuleDeLangue(Module("Deux.kzl", "<chaine cle=\"EslEssai\">deux</chaine>"), {}));
  EXPECT_NE(D->TraductionsEnAttente(), nullptr);
  EXPECT_EQ(D->Traductions(), Table);
  EXPECT_EQ(D->ModuleRessources(), Ressources);
  EXPECT_EQ(FindResourceHInstance(HInstance()), Ressources);
  EXPECT_EQ(Traduit("EslEssai"), "un");
  EXPECT_EQ(LoadResString(EntiteSgml_RS_EntiteInconnue_S), EntiteSgml_RS_EntiteInconnue_S.Texte);

  // Once it leaves, the next change goes through and replaces what was pending.
  TChangementDeLangue::Desabonner(&Refus);
  FAbonnes.clear();
  ASSERT_TRUE(ChargerModuleDeLangue(FDossier + "/Deux.kzl", {}));
  EXPECT_EQ(D->TraductionsEnAttente(), nullptr);
  EXPECT_NE(D->ModuleRessources(), Ressources);
  EXPECT_EQ(D->ModuleRessources(), FindResourceHInstance(HInstance()));
  EXPECT_EQ(Traduit("EslEssai"), "deux");
}

TEST_F(Dictionnaire, TextsSurviveALanguageChange) {
  ASSERT_TRUE(ChargerModuleDeLangue(Module("Un.kzl", "<chaine cle=\"EslEssai\">un</chaine>"), {}));
  const std::string Avant = Traduit("EslEssai");
  const std::string Ressource = LoadResString(EntiteSgml_RS_EntiteInconnue_S);
  ASSERT_TRUE(ChargerModuleDeLangue(Module("Deux.kzl",
                                           "<chaine cle=\"EslEssai\">deux</chaine>"
                                           "<chaine cle=\"EntiteSgml_RS_EntiteInconnue_S\">inconnue "
                                           "%s</chaine>"),
                                    {}));
  EXPECT_EQ(Avant, "un");
  EXPECT_EQ(Ressource, EntiteSgml_RS_EntiteInconnue_S.Texte);
  EXPECT_EQ(Traduit("EslEssai"), "deux");
  EXPECT_EQ(LoadResString(EntiteSgml_RS_EntiteInconnue_S), "inconnue %s");
}

// Lookups from another thread while the language changes: each answer is one language's whole text.
TEST_F(Dictionnaire, LookupsFromAnotherThreadDuringLanguageChanges) {
  const std::string Un = Module("Un.kzl", "<chaine cle=\"EslEssai\">premier texte</chaine>");
  const std::string Deux = Module("Deux.kzl", "<chaine cle=\"EslEssai\">second texte, plus long</chaine>");
  ASSERT_TRUE(ChargerModuleDeLangue(Un, {}));
  std::atomic<bool> Fin{false};
  std::atomic<int> Lus{0}, Faux{0};
  std::thread Lecteur([&] {
    while (!Fin.load()) {
      std::string T;
      ChaineTraduiteParDefaut("EslEssai", T);
      if (T != "premier texte" && T != "second texte, plus long") ++Faux;
      if (LoadResString(EntiteSgml_RS_EntiteInconnue_S) != EntiteSgml_RS_EntiteInconnue_S.Texte) ++Faux;
      ++Lus;
    }
  });
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(ChargerModuleDeLangue(i % 2 ? Un : Deux, {}));
  while (Lus.load() < 50) std::this_thread::yield();
  Fin = true;
  Lecteur.join();
  EXPECT_EQ(Faux.load(), 0);
  EXPECT_EQ(EtatVerrouGlobal() & ((1u << 20) - 1), 0u);
}

// --- The singleton, its lock and the module

TEST(DictionnaireProgramme, TheFrenchModuleIsLoaded) {
  if (DonneesAilleurs()) GTEST_SKIP() << "the data folder is not the program's";
  EXPECT_TRUE(ModuleDeLangueCharge());
  EXPECT_EQ(Traduit("EslPrincipalPreferences"), "Préférences");
  EXPECT_EQ(Traduit("UtilisateurIn"), "Invité");
  EXPECT_EQ(Traduit("VclDialogue_RS_MsgDlgYes"), "&Oui");
  EXPECT_EQ(LoadResString(EntiteSgml_RS_EntiteInconnue_S), EntiteSgml_RS_EntiteInconnue_S.Texte);
  TDictionnaire* D = DictionnaireExistant();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->ModuleRessources(), FindResourceHInstance(HInstance()));
  EXPECT_EQ(NomFichierModule(D->ModuleRessources()), RepertoireProgramme() + "/Francais.kzl");
}

TEST(DictionnaireProgramme, UseCountAndFinalisation) {
  TDictionnaire* D = AcquerirDictionnaire();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(AcquerirDictionnaire(), D);
  EXPECT_EQ(CompteurDictionnaire(), 2);
  LibererDictionnaire();
  LibererDictionnaire();
  EXPECT_EQ(CompteurDictionnaire(), 0);
  EXPECT_EQ(DictionnaireExistant(), D);  // kept while the program runs

  // A dictionary still in use outlives its finalisation until its last release.
  ASSERT_EQ(AcquerirDictionnaire(), D);
  FinaliserDictionnaire();
  EXPECT_EQ(DictionnaireExistant(), D);
  EXPECT_EQ(D->Traductions()->NombreIndex(), 3);
  LibererDictionnaire();
  EXPECT_EQ(DictionnaireExistant(), nullptr);

  // After the finalisation each lookup has a dictionary of its own.
  EXPECT_EQ(Traduit("EntiteSgml_RS_EntiteInconnue_S"), EntiteSgml_RS_EntiteInconnue_S.Texte);
  EXPECT_EQ(DictionnaireExistant(), nullptr);
  EXPECT_EQ(CompteurDictionnaire(), 0);

  // The module's initialisation starts a new life.
  InitialiserModuleTraduction();
  EXPECT_NE(DictionnaireExistant(), nullptr);
  EXPECT_EQ(CompteurDictionnaire(), 0);
}

TEST(DictionnaireProgramme, TheLockIsLeftWhateverTheLookupDoes) {
  EXPECT_EQ(EtatVerrouGlobal() & ((1u << 20) - 1), 0u);
  EXPECT_NE(EtatVerrouGlobal() & (1u << 30), 0u);  // made by the first lookup
  {
    TVerrouGlobal Verrou;
    TVerrouGlobal Encore;  // recursive
    EXPECT_EQ(EtatVerrouGlobal() & ((1u << 20) - 1), 2u);
    EXPECT_EQ(Traduit("EntiteSgml_RS_EntiteInconnue_S"), EntiteSgml_RS_EntiteInconnue_S.Texte);
  }
  // A code page that is not installed raises, and the lock and the use count are given back.
  EXPECT_THROW(Traduit("EntiteSgml_RS_EntiteInconnue_S", 1250), EConvertError);
  EXPECT_EQ(EtatVerrouGlobal() & ((1u << 20) - 1), 0u);
  EXPECT_EQ(CompteurDictionnaire(), 0);
  EXPECT_EQ(Traduit("EslCleAbsente", 1250), "");  // nothing to convert
}

// The localisation modules run with no language module to be found: nothing fails, resource strings
// keep their French texts, and ModuleDeLangueCharge answers False, on which the application stops
// with "Installation incorrecte : impossible de charger le module de ressources.".
TEST(DictionnaireProgramme, TheModuleListWithoutLanguageModule) {
  char Modele[] = "/tmp/kz-sans-langue-XXXXXX";
  ASSERT_NE(::mkdtemp(Modele), nullptr);
  const std::string Dossier = Modele;
  std::ofstream(Dossier + "/Config.lng", std::ios::binary) << "Defaut=Absent.kzl\r\n";

  FinaliserModuleTraduction();
  const THandleModule Installe = ModulesProgramme()[0].ResInstance;
  DefinirModuleRessources(HInstance(), 0);
  if (Installe) LibererModule(Installe);
  DefinirRepertoireDonnees(Dossier);
  LibererConfigurationLangue();

  // The list's own initialisations and finalisations, run in order without taking the place of the
  // test program's list.
  TListeModules Liste;
  AjouterModulesLocalisation(Liste);
  std::vector<std::string> Annonces;
  std::optional<TInstallation<DefinirRecepteurMessageDebug>> RecepteurAnnonces;
  RecepteurAnnonces.emplace([&](const std::string& T) { Annonces.push_back(T); });
  auto Initialiser = [&] {
    for (const TDefinitionModule& M : Liste)
      if (M.Initialisation) M.Initialisation();
  };
  auto Finaliser = [&] {
    for (auto M = Liste.rbegin(); M != Liste.rend(); ++M)
      if (M->Finalisation) M->Finalisation();
  };
  EXPECT_NO_THROW(Initialiser());
  RecepteurAnnonces.reset();
  ASSERT_GE(Annonces.size(), 2u);
  EXPECT_EQ(Annonces[Annonces.size() - 2], "Initialisation du module HooksTraduction.");
  EXPECT_EQ(Annonces.back(), "Initialisation du module Traduction.");

  EXPECT_EQ(FindResourceHInstance(HInstance()), HInstance());
  EXPECT_FALSE(ModuleDeLangueCharge());
  EXPECT_EQ(Traduit("EslPrincipalPreferences"), "");
  EXPECT_EQ(ChaineTraduiteOuFrancais("EslPrincipalPreferences", "Préférences"), "Préférences");
  EXPECT_EQ(LoadResString(EntiteSgml_RS_EntiteInconnue_S), EntiteSgml_RS_EntiteInconnue_S.Texte);
  EXPECT_EQ(Ressource(PremierIdentifiantRessource, HInstance()), EntiteSgml_RS_EntiteNonTerminee_SD.Texte);
  EXPECT_EQ(Ressource(0, 0), "");
  Finaliser();
  EXPECT_EQ(DictionnaireExistant(), nullptr);

  // Back to the program's folder: the same list finds the French module.
  DefinirRepertoireDonnees("");
  LibererConfigurationLangue();
  Initialiser();
  std::filesystem::remove_all(Dossier);
  if (DonneesAilleurs()) return;
  EXPECT_NE(FindResourceHInstance(HInstance()), HInstance());
  EXPECT_TRUE(ModuleDeLangueCharge());
}

}  // namespace
}  // namespace kz
