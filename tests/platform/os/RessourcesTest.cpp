/*
 * Checks resources read from the program itself and from data modules, and the resource strings
 * with their translation hook. Most module files are made by encoding a list of entries and
 * writing the bytes to a temporary folder; loading one gives a handle, with 0 standing for failure
 * in these tests. The hook and the module list are shared by the whole process, so a test that
 * changes them has to put them back. The last two tests check the text form of the string table
 * and its numbering, without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/os/ConteneurRessources.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Ressources.h"
#include "platform/os/TexteDrc.h"

namespace kz {
namespace {

class Ressources : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-ressources-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
  }
  void TearDown() override {
    // The hook outlives a test body that stops at a failed ASSERT, and one of them captures local
    // variables by reference. Clearing it here keeps later string reads from calling it.
    DefinirCrochetChaineRessource(nullptr);
    std::filesystem::remove_all(FDossier);
  }

  std::string Ecrire(const std::string& Nom, const std::string& Contenu) {
    const std::string Chemin = FDossier + "/" + Nom;
    // The temporary stream is destroyed at the end of the statement, so the content is flushed and
    // the file closed before the path is used.
    std::ofstream(Chemin, std::ios::binary) << Contenu;
    return Chemin;
  }
  std::string Module(const std::string& Nom, const std::vector<TRessourceConteneur>& Contenu) {
    const TOuEchec<std::string> Octets = EncoderConteneurRessources(Contenu);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failed encoding an empty file is written.
    EXPECT_TRUE(Octets) << Octets.Echec().Message;
    return Ecrire(Nom, Octets.ValeurOu({}));
  }

  std::string FDossier;
};

TEST_F(Ressources, TheProgramEmbedsItsDrcText) {
  std::string Drc;
  ASSERT_TRUE(LireRessource(HInstance(), "RCDATA", "DRC", Drc));
  // The embedded text must equal the one built from the table now, so a string changed without
  // renewing the embedded copy fails here.
  EXPECT_EQ(Drc, TexteDrc(TableChainesRessources()));
  EXPECT_TRUE(TrouverRessource(HInstance(), "rcdata", "drc"));
  EXPECT_FALSE(TrouverRessource(HInstance(), "RCDATA", "CHAINES"));
  EXPECT_TRUE(ModuleValide(HInstance()));
  EXPECT_EQ(NomFichierModule(HInstance()), CheminProgramme());
}

TEST_F(Ressources, DataModulesAreLoadedLookedUpAndFreed) {
  const std::string Chemin = Module("Essai.kzl", {{"RCDATA", "CHAINES", "<chaine>"}, {"PNG", "Logo", "\x89PNG"}});
  const THandleModule M = ChargerModuleDonnees(Chemin).ValeurOu(0);
  ASSERT_NE(M, 0u);
  EXPECT_NE(M, HInstance());
  EXPECT_TRUE(ModuleValide(M));
  EXPECT_EQ(NomFichierModule(M), Chemin);

  std::string Donnees;
  EXPECT_TRUE(LireRessource(M, "RCDATA", "chaines", Donnees));
  EXPECT_EQ(Donnees, "<chaine>");
  EXPECT_TRUE(LireRessource(M, "png", "LOGO", Donnees));
  EXPECT_EQ(Donnees, "\x89PNG");
  // Type and name must both match: "Logo" exists, but as PNG. The failed read also has to empty
  // the output, which still held the PNG bytes.
  EXPECT_FALSE(LireRessource(M, "JPEG", "Logo", Donnees));
  EXPECT_TRUE(Donnees.empty());
  EXPECT_FALSE(ChargerChaine(M, PremierIdentifiantRessource, Donnees));  // data modules hold no strings

  // A second load is a module of its own.
  const THandleModule M2 = ChargerModuleDonnees(Chemin).ValeurOu(0);
  ASSERT_NE(M2, 0u);
  EXPECT_NE(M2, M);
  EXPECT_TRUE(LibererModule(M));
  EXPECT_FALSE(ModuleValide(M));
  EXPECT_FALSE(LireRessource(M, "RCDATA", "CHAINES", Donnees));
  EXPECT_FALSE(LibererModule(M));
  // Freeing the first handle must leave the second one readable, although both came from the same
  // file.
  EXPECT_TRUE(LireRessource(M2, "RCDATA", "CHAINES", Donnees));
  EXPECT_TRUE(LibererModule(M2));

  EXPECT_FALSE(LibererModule(0));
  EXPECT_FALSE(LibererModule(HInstance()));
  EXPECT_TRUE(ModuleValide(HInstance()));
}

TEST_F(Ressources, FilesThatAreNotModulesAreNotLoadedAndTheCallerLearnsWhy) {
  // Above the size limit, refused before anything is read.
  const std::string Gros = FDossier + "/gros.kzl";
  std::ofstream(Gros, std::ios::binary) << "KZRM";
  // One byte above the limit, the smallest size to be refused. The file keeps its first four
  // bytes, and the expected reason is the size, not a missing signature.
  std::filesystem::resize_file(Gros, ConteneurRessources::TailleMaxFichier + 1);
  // The content is a valid module, so the file mode alone can cause the refusal.
  const std::string Ferme = Module("ferme.kzl", {{"RCDATA", "CHAINES", "<chaine>"}});
  std::filesystem::permissions(Ferme, std::filesystem::perms::none);
  const bool Racine = ::geteuid() == 0;  // root reads a file whatever its mode

  const struct {
    std::string Fichier;
    TypeCodeEchec Code;
    std::string Raison;
  } Cas[] = {
      {FDossier + "/absent.kzl", CE_Absent, "\"" + FDossier + "/absent.kzl\" est introuvable"},
      {Ferme, CE_Illisible, "\"" + Ferme + "\" est un fichier ordinaire illisible ("},
      {FDossier, CE_Illisible, "\"" + FDossier + "\" est un dossier, pas un fichier ordinaire : il n'est pas lu"},
      {Ecrire("page.html", "<!DOCTYPE html><html></html>"), CE_Invalide, "signature absente"},
      {Gros, CE_Invalide, "module trop grand"},
  };
  for (const auto& C : Cas) {
    // For root the closed file would load normally and the case would prove nothing.
    if (C.Fichier == Ferme && Racine) continue;
    const TOuEchec<THandleModule> Charge = ChargerModuleDonnees(C.Fichier);
    ASSERT_FALSE(Charge) << C.Fichier;
    EXPECT_EQ(Charge.Echec().Code, C.Code) << C.Fichier;
    // The system's reason, in the system's words, follows an opening parenthesis.
    if (C.Raison.ends_with("(")) {
      EXPECT_TRUE(Charge.Echec().Message.starts_with(C.Raison)) << Charge.Echec().Message;
    } else {
      EXPECT_EQ(Charge.Echec().Message, C.Raison) << C.Fichier;
    }
    // Taking the value of a failed result throws instead of giving a handle that could be mistaken
    // for a real one.
    EXPECT_THROW((void)Charge.Valeur(), EEchec);
  }
}

TEST_F(Ressources, TheModuleListStartsWithTheProgram) {
  const auto Liste = ModulesProgramme();
  ASSERT_FALSE(Liste.empty());
  EXPECT_EQ(Liste[0].Instance, HInstance());
  EXPECT_EQ(Liste[0].NomFichier, CheminProgramme());

  // Kept so that the program's resource module can be put back at the end; the setting would
  // otherwise carry over to later tests.
  const THandleModule Avant = Liste[0].ResInstance;
  const THandleModule M = ChargerModuleDonnees(Module("Langue.kzl", {})).ValeurOu(0);
  ASSERT_NE(M, 0u);
  EXPECT_TRUE(DefinirModuleRessources(HInstance(), M));
  EXPECT_EQ(FindResourceHInstance(HInstance()), M);
  // Zero ends the redirection, and the lookup then answers the program itself.
  EXPECT_TRUE(DefinirModuleRessources(HInstance(), 0));
  EXPECT_EQ(FindResourceHInstance(HInstance()), HInstance());
  EXPECT_FALSE(DefinirModuleRessources(12345678, M));

  // A library of the program joins the end of the list and leaves it; the program never does.
  EnregistrerModule(M, "bibliotheque");
  // Registered twice on purpose: the list must grow by one entry, not two.
  EnregistrerModule(M, "bibliotheque");
  auto Apres = ModulesProgramme();
  ASSERT_EQ(Apres.size(), Liste.size() + 1);
  EXPECT_EQ(Apres.back().Instance, M);
  DesenregistrerModule(M);
  DesenregistrerModule(HInstance());
  EXPECT_EQ(ModulesProgramme().size(), Liste.size());
  // The program's former resource module is restored before M is freed, so that the program is not
  // left pointing at M.
  DefinirModuleRessources(HInstance(), Avant);
  LibererModule(M);
}

TEST_F(Ressources, ResourceStringsAskTheHookAndFallBackToTheFrenchText) {
  const TResStringRec& Chaine = EntiteSgml_RS_EntiteInconnue_S;
  // Identifiers count down from 65535, so 65533 is the third string of the table: 65535 - 2.
  EXPECT_EQ(Chaine.Identifiant, 65533);
  EXPECT_STREQ(Chaine.Nom, "EntiteSgml_RS_EntiteInconnue_S");
  EXPECT_EQ(LoadResString(Chaine), "L'entité '%s' est inconnue");

  std::vector<std::pair<int32_t, THandleModule>> Appels;
  DefinirCrochetChaineRessource([&](int32_t Id, THandleModule M, std::string& Texte) {
    Appels.emplace_back(Id, M);
    // Answering false leaves the string to the program's own text, which is what the read of 65534
    // below relies on.
    if (Id != 65533) return false;
    // A string read from inside the hook gets the program's text, not the hook again.
    Texte = "[" + LoadResString(EntiteSgml_RS_EntiteNonTerminee_SD) + "] unknown entity";
    return true;
  });
  EXPECT_EQ(LoadResString(Chaine),
            "[Une entité n'est pas terminée dans la chaîne '%0:s' à la position %1:d] unknown entity");
  EXPECT_EQ(LoadResString(EntiteSgml_RS_EntiteHorsBorne_SSD), EntiteSgml_RS_EntiteHorsBorne_SSD.Texte);
  // Two calls for three strings read: the nested read of 65535 inside the hook must not be
  // recorded.
  ASSERT_EQ(Appels.size(), 2u);
  EXPECT_EQ(Appels[0], std::make_pair(65533, HInstance()));
  EXPECT_EQ(Appels[1], std::make_pair(65534, HInstance()));

  // A hook that answers an empty text is believed.
  DefinirCrochetChaineRessource([](int32_t, THandleModule, std::string& Texte) {
    Texte.clear();
    return true;
  });
  EXPECT_EQ(LoadResString(Chaine), "");
  DefinirCrochetChaineRessource(nullptr);
  EXPECT_EQ(LoadResString(Chaine), Chaine.Texte);
}

TEST_F(Ressources, PlainStringTableEntriesAreNeverTranslated) {
  DefinirCrochetChaineRessource([](int32_t, THandleModule, std::string& Texte) {
    Texte = "translated";
    return true;
  });
  // The hook above would answer "translated" for any identifier, so getting the French text proves
  // that this path does not ask it.
  EXPECT_EQ(LoadStr(65533), "L'entité '%s' est inconnue");
  EXPECT_EQ(LoadStr(1), "");
  EXPECT_EQ(LoadStr(65536), "");
  EXPECT_EQ(FmtLoadStr(65533, {"&foo;"}), "L'entité '&foo;' est inconnue");
  std::string Texte;
  EXPECT_TRUE(ChargerChaine(HInstance(), 65535, Texte));
  EXPECT_EQ(Texte, EntiteSgml_RS_EntiteNonTerminee_SD.Texte);
  // The first identifier below the table. With three strings numbered 65535, 65534 and 65533, this
  // would be 65532.
  EXPECT_FALSE(ChargerChaine(
      HInstance(), PremierIdentifiantRessource - static_cast<int32_t>(TableChainesRessources().size()), Texte));
}

TEST(TexteDrc, WritesDefinesThenTheStringTableWithEscapes) {
  // The first text holds the characters that need an escape: quote, backslash, carriage return,
  // line feed and "#". The second has an identifier of four digits and a letter outside ASCII.
  const TResStringRec Chaines[] = {{65535, "Unite_RS_Un", "a\"b\\c\r\nd #define X 00001"},
                                   {9999, "Unite_RS_Deux", "é"}};
  // Identifiers are padded to five digits, 9999 giving 09999. The "#" inside a text is written
  // "\#", so a bare "#define" stands only before a real definition.
  EXPECT_EQ(TexteDrc(Chaines),
            "/* Chaines de ressources du programme */\r\n"
            "#define Unite_RS_Un 65535\r\n"
            "#define Unite_RS_Deux 09999\r\n"
            "STRINGTABLE\r\n"
            "BEGIN\r\n"
            "\tUnite_RS_Un,\t\"a\\\"b\\\\c\\r\\nd \\#define X 00001\"\r\n"
            "\tUnite_RS_Deux,\t\"\xE9\"\r\n"
            "END\r\n");
}

TEST(ChainesRessources, IdentifiersCountDownFrom65535InTableOrder) {
  const auto Table = TableChainesRessources();
  ASSERT_FALSE(Table.empty());
  for (std::size_t i = 0; i < Table.size(); ++i) {
    // The position decides the number: a string inserted in the middle of the table shifts the
    // identifiers of those after it, including the ones written as numbers in these tests.
    EXPECT_EQ(Table[i].Identifiant, 65535 - static_cast<int32_t>(i));
    for (std::size_t j = 0; j < i; ++j) EXPECT_STRNE(Table[i].Nom, Table[j].Nom);
  }
  EXPECT_EQ(Table[0].Identifiant, EntiteSgml_RS_EntiteNonTerminee_SD.Identifiant);
}

}  // namespace
}  // namespace kz
