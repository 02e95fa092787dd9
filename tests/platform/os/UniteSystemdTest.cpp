/*
 * Checks the code that turns a service description into a systemd unit file and reads it back: the
 * text, the quoting of words, the validity rules, and the writing, editing and removal of the
 * file. Text tests take the description from UniteControleur, alter a field or two and look at the
 * result. Tests that touch files use a fixture that points KZ_UNITES_SYSTEMD at a fresh temporary
 * folder, so they stay out of the machine's own units. One of them also hands a generated file to
 * systemd-analyze, where that tool runs, to hold the quoting rules against systemd itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/LanceurCommandes.h"
#include "platform/os/UniteSystemd.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF and other bytes as they are on disk. A file that cannot be opened gives
// an empty string, so a comparison with expected text then fails.
std::string LireFichier(const fs::path& Chemin) {
  std::ifstream Flux(Chemin, std::ios::binary);
  std::ostringstream Contenu;
  Contenu << Flux.rdbuf();
  return Contenu.str();
}

// A valid starting point that tests copy and spoil. The program's path holds a space, which forces
// quotes, and a non-ASCII letter, which must come out as its plain UTF-8 bytes.
TDescriptionUnite UniteControleur() {
  TDescriptionUnite Unite;
  Unite.Nom = "DUREVI60Service";
  Unite.Description = "Velmora - Velmora - Ctrl KZ60";
  Unite.LigneCommande = {"/opt/kalzane/Contrôleur KZ/controleur", "-svc"};
  return Unite;
}

// Comparing the whole text pins the order of the sections, the blank line between them and the
// final newline. The path is quoted for its space; -svc needs no quotes and gets none.
TEST(UniteSystemd, TheControllersUnitFile) {
  EXPECT_EQ(TexteUniteSystemd(UniteControleur()),
            "[Unit]\n"
            "Description=Velmora - Velmora - Ctrl KZ60\n"
            "\n"
            "[Service]\n"
            "Type=notify\n"
            "ExecStart=\"/opt/kalzane/Contr\xc3\xb4leur KZ/controleur\" -svc\n"
            "Restart=on-failure\n"
            "\n"
            "[Install]\n"
            "WantedBy=multi-user.target\n");
}

TEST(UniteSystemd, EachWordIsWrittenSoThatSystemdGivesItBackExactly) {
  struct TCas {
    std::string Mot;
    std::string Ecrit;
  };
  // Without quotes an empty word would vanish from the command line, and a lone ; would separate
  // two commands.
  const TCas Cas[] = {
      {"-svc", "-svc"},
      {"/opt/kz/controleur", "/opt/kz/controleur"},
      {"cl\xc3\xa9=val,1+2@h:p", "cl\xc3\xa9=val,1+2@h:p"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"\"q\"", "\"\\\"q\\\"\""},
      {"'s'", "\"'s'\""},
      {"a\\b", "\"a\\\\b\""},
      {";", "\";\""},
      {"100%", "100%%"},  // no specifier
      {"%n", "%%n"},
      {"$HOME", "$$HOME"},  // no variable
      {"${A} b", "\"$${A} b\""},
      {"l1\nl2\t\x7f", "\"l1\\x0al2\\x09\\x7f\""},
  };
  for (const TCas& C : Cas) EXPECT_EQ(EchapperMotSystemd(C.Mot), C.Ecrit) << C.Mot;
}

TEST(UniteSystemd, TheDescriptionStaysOnItsLine) {
  TDescriptionUnite Unite = UniteControleur();
  // Each oddity has its own outcome: the outer blanks go, the newline and the tab become one space
  // each, % is doubled, and the final backslash is dropped, since it would join the next line of
  // the file to this one.
  Unite.Description = "  Contrôleur\nKZ\t100% \\ ";
  const std::string Texte = TexteUniteSystemd(Unite);
  // The newlines at both ends of the searched text matter: they show that the description fills
  // exactly one line and that nothing slips in before [Service].
  EXPECT_NE(Texte.find("\nDescription=Contr\xc3\xb4leur KZ 100%%\n\n[Service]\n"), std::string::npos) << Texte;
}

TEST(UniteSystemd, DirectivesFollowTheirSectionsFirstLines) {
  TDescriptionUnite Unite = UniteControleur();
  Unite.Description = "Velmora - Ctrl KZ60";
  Unite.DirectivesUnite = {{"After", "network.target"}};
  // Directive values are written as given, unlike the description: %S keeps its single % so that
  // systemd still expands it. An empty value is legal too and leaves just "Key=".
  Unite.DirectivesService = {{"StateDirectory", "kalzane"}, {"Environment", "A=été %S"}, {"CapabilityBoundingSet", ""}};
  EXPECT_EQ(TexteUniteSystemd(Unite),
            "[Unit]\n"
            "Description=Velmora - Ctrl KZ60\n"
            "After=network.target\n"
            "\n"
            "[Service]\n"
            "Type=notify\n"
            "ExecStart=\"/opt/kalzane/Contr\xc3\xb4leur KZ/controleur\" -svc\n"
            "Restart=on-failure\n"
            "StateDirectory=kalzane\n"
            "Environment=A=\xc3\xa9t\xc3\xa9 %S\n"
            "CapabilityBoundingSet=\n"
            "\n"
            "[Install]\n"
            "WantedBy=multi-user.target\n");
  // The unit must be valid before the loop, so that each refusal below can come only from the one
  // directive added.
  EXPECT_TRUE(UniteValide(Unite));
  // A directive never leaves its line nor names another key.
  for (const TDirectiveUnite& Mauvaise : std::vector<TDirectiveUnite>{{"", "x"},
                                                                      {"1Cle", "x"},
                                                                      {"Clé", "x"},
                                                                      {"A=B", "x"},
                                                                      {"Cle", "a\nB=c"},
                                                                      {"Cle", "a\r"},
                                                                      {"Cle", "a\x81"},
                                                                      {"Cle", "suite\\"}}) {
    // Each bad directive is tried in the service list and then, from a fresh copy, in the unit
    // list, so checking just one of them would show. Among the values, "a\nB=c" would start a
    // second setting, \x81 alone is not UTF-8, and a final backslash would swallow the next line.
    TDescriptionUnite Autre = Unite;
    Autre.DirectivesService.push_back(Mauvaise);
    EXPECT_FALSE(UniteValide(Autre)) << Mauvaise.Cle << "=" << Mauvaise.Valeur;
    Autre = Unite;
    Autre.DirectivesUnite.push_back(Mauvaise);
    EXPECT_FALSE(UniteValide(Autre)) << Mauvaise.Cle << "=" << Mauvaise.Valeur;
  }
}

TEST(UniteSystemd, ReadingAUnitGivesBackItsDescriptionAndProgram) {
  // What is written reads back, whatever the path holds.
  for (const char* Programme : {"/opt/kz/controleur", "/opt/kalzane/Contrôleur KZ/controleur", "/opt/a\"b/100%/$x"}) {
    TDescriptionUnite Unite = UniteControleur();
    Unite.LigneCommande[0] = Programme;
    Unite.Description = "Velmora - 100% Contrôleur";
    // The third path needs both steps undone: it is written as "/opt/a\"b/100%%/$$x", so the
    // reader has to remove the quotes and the backslash and also halve %% and $$.
    const TUniteLue Lue = LireTexteUniteSystemd(TexteUniteSystemd(Unite));
    EXPECT_EQ(Lue.Description, Unite.Description) << Programme;
    EXPECT_EQ(Lue.Programme, Programme);
  }
  // Files written by hand: comments, blanks, continued lines, prefixes, the last assignment winning.
  const TUniteLue Lue = LireTexteUniteSystemd(
      "# Description=commentaire\r\n"
      "[Unit]\r\n"
      "Description = Premi\xc3\xa8re\n"
      "Description=Velmora - Relais \\\n"
      "  KZ\n"
      "[Service]\n"
      "ExecStart=/bin/false\n"
      "ExecStart=\n"
      "ExecStart=-@'/opt/relais kz/relais' -svc\n"
      "[Install]\n"
      "Description=pas ici\n");
  // Four spaces: one before the backslash, one that replaces the backslash and its line end, and
  // the two that indent the continuation. The commented line and the key under [Install] do not
  // count.
  EXPECT_EQ(Lue.Description, "Velmora - Relais    KZ");
  // The empty ExecStart= cancels /bin/false, the prefixes - and @ are not part of the path, and
  // single quotes group words as double quotes do. Only the program is kept, without its
  // arguments.
  EXPECT_EQ(Lue.Programme, "/opt/relais kz/relais");
  EXPECT_EQ(LireTexteUniteSystemd("[Service]\nType=simple\n").Programme, "");
  EXPECT_EQ(PremierMotSystemd("  \"/a\\x20b\\\\c\" d"), "/a b\\c");
}

TEST(UniteSystemd, OnlyValidUnitsAreWritten) {
  EXPECT_TRUE(NomUniteValide("DUREVI60Service"));
  EXPECT_TRUE(NomUniteValide("kz-controleur_2.0:a"));
  // 247 characters plus the 8 of ".service" make 255, the longest file name Linux accepts; one
  // more must be refused.
  EXPECT_TRUE(NomUniteValide(std::string(247, 'a')));
  EXPECT_FALSE(NomUniteValide(std::string(248, 'a')));
  // The name becomes part of a path, so a slash would lead out of the unit folder. A name ending
  // in @ denotes a template in systemd, which cannot run without an instance.
  for (const char* Nom : {"", "a b", "a/b", "../x", "modele@", "é", "a\\b"}) EXPECT_FALSE(NomUniteValide(Nom)) << Nom;

  TDescriptionUnite Unite = UniteControleur();
  EXPECT_TRUE(UniteValide(Unite));
  Unite.LigneCommande[0] = "controleur";  // systemd wants the program's absolute path
  EXPECT_FALSE(UniteValide(Unite));
  Unite.LigneCommande.clear();
  EXPECT_FALSE(UniteValide(Unite));
  Unite = UniteControleur();
  // The explicit length is needed: built from the literal alone, the string would stop at the NUL
  // and hold a perfectly valid "a".
  Unite.LigneCommande.push_back(std::string("a\0b", 3));
  EXPECT_FALSE(UniteValide(Unite));
}

class FichierUnite : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before any assertion can end SetUp, because GoogleTest still runs TearDown after a
    // fatal failure here.
    if (const char* Ancien = std::getenv("KZ_UNITES_SYSTEMD")) FAncien = Ancien;
    // A writable array and not a pointer to a literal: mkdtemp overwrites the X characters in
    // place with the name it chose.
    char Modele[] = "/tmp/kz-unites-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    ::setenv("KZ_UNITES_SYSTEMD", (FDossier.string() + "/").c_str(), 1);
  }
  void TearDown() override {
    if (FAncien)
      ::setenv("KZ_UNITES_SYSTEMD", FAncien->c_str(), 1);
    else
      ::unsetenv("KZ_UNITES_SYSTEMD");
    fs::remove_all(FDossier);
  }

  // Empty when the variable was not set at all, which TearDown must restore by unsetting it and
  // not by giving it an empty value.
  std::optional<std::string> FAncien;
  fs::path FDossier;
};

TEST_F(FichierUnite, WrittenIntoTheUnitFolderAndRemoved) {
  // SetUp put a slash at the end of the variable; it must be gone here, so that paths built from
  // the folder have a single separator.
  EXPECT_EQ(RepertoireUnitesSystemd(), FDossier.string());
  const fs::path Fichier = FDossier / "DUREVI60Service.service";
  EXPECT_EQ(CheminUniteSystemd("DUREVI60Service"), Fichier.string());

  // Under this mask a file created with 0644 would end up as 0600, so the mode checked below shows
  // that the writer sets it explicitly.
  const mode_t AncienMasque = ::umask(077);
  ASSERT_TRUE(EcrireUniteSystemd(UniteControleur()));
  ::umask(AncienMasque);
  EXPECT_EQ(LireFichier(Fichier), TexteUniteSystemd(UniteControleur()));
  struct stat Etat;
  ASSERT_EQ(::stat(Fichier.c_str(), &Etat), 0);
  EXPECT_EQ(Etat.st_mode & 07777, 0644u);

  TDescriptionUnite Invalide = UniteControleur();
  Invalide.LigneCommande[0] = "relatif";
  // The refusal has to come before the file is opened for writing, or the good unit already there
  // would be lost.
  EXPECT_FALSE(EcrireUniteSystemd(Invalide));
  EXPECT_EQ(LireFichier(Fichier), TexteUniteSystemd(UniteControleur()));  // left as it was

  EXPECT_TRUE(SupprimerUniteSystemd("DUREVI60Service"));
  EXPECT_FALSE(fs::exists(Fichier));
  EXPECT_TRUE(SupprimerUniteSystemd("DUREVI60Service"));  // nothing left to remove
  // An absent unit counts as removed, but a name that could not be a unit is a failure.
  EXPECT_FALSE(SupprimerUniteSystemd("../x"));

  ::setenv("KZ_UNITES_SYSTEMD", (FDossier / "absent").c_str(), 1);
  // The missing folder makes the write fail; it is not created on the way.
  EXPECT_FALSE(EcrireUniteSystemd(UniteControleur()));
  ::unsetenv("KZ_UNITES_SYSTEMD");
  EXPECT_EQ(RepertoireUnitesSystemd(), "/etc/systemd/system");
}

TEST_F(FichierUnite, TheDescriptionOfAnExistingUnitIsChangedAndNothingElse) {
  const fs::path Fichier = FDossier / "essai.service";
  struct TCas {
    const char* Avant;
    const char* Apres;
  };
  // Files are compared byte for byte. In the second case three physical lines, forming two
  // assignments, become one that ends in a plain LF, while the Description under [Service] is
  // untouched because only the key in [Unit] counts.
  const TCas Cas[] = {
      {"[Unit]\nDescription=Ancienne\nAfter=network.target\n\n[Service]\nExecStart=/bin/true\n",
       "[Unit]\nDescription=Nouvelle 100%% s\xC3\xBBre\nAfter=network.target\n\n[Service]\nExecStart=/bin/true\n"},
      // A continued line goes with its continuation, a later one goes; CR LF lines are kept.
      {"[Unit]\r\nDescription=Un \\\r\n  deux\r\nDescription=Trois\r\n[Service]\r\nDescription=autre\r\n",
       "[Unit]\r\nDescription=Nouvelle 100%% s\xC3\xBBre\n[Service]\r\nDescription=autre\r\n"},
      // None yet: at the end of [Unit], last section or not.
      {"[Unit]\nAfter=x\n[Install]\nWantedBy=y\n",
       "[Unit]\nAfter=x\nDescription=Nouvelle 100%% s\xC3\xBBre\n[Install]\nWantedBy=y\n"},
      {"# commentaire\n[Unit]\n", "# commentaire\n[Unit]\nDescription=Nouvelle 100%% s\xC3\xBBre\n"},
  };
  for (const TCas& K : Cas) {
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the next call reads it.
    std::ofstream(Fichier, std::ios::binary) << K.Avant;
    EXPECT_TRUE(ModifierDescriptionUniteSystemd("essai", "  Nouvelle 100% sûre\t"));
    EXPECT_EQ(LireFichier(Fichier), K.Apres) << K.Avant;
  }
  // The file still holds the result of the last case; reading it turns %% back into a single %.
  EXPECT_EQ(LireTexteUniteSystemd(LireFichier(Fichier)).Description, "Nouvelle 100% sûre");
  // No unit, no [Unit] section, or a name that is not one: nothing written.
  EXPECT_FALSE(ModifierDescriptionUniteSystemd("absente", "x"));
  EXPECT_FALSE(fs::exists(FDossier / "absente.service"));
  std::ofstream(Fichier, std::ios::binary) << "[Service]\nExecStart=/bin/true\n";
  EXPECT_FALSE(ModifierDescriptionUniteSystemd("essai", "x"));
  EXPECT_EQ(LireFichier(Fichier), "[Service]\nExecStart=/bin/true\n");
  EXPECT_FALSE(ModifierDescriptionUniteSystemd("../essai", "x"));
}

TEST_F(FichierUnite, SystemdAcceptsTheGeneratedUnit) {
  auto Lanceur = CreerLanceurCommandesSysteme();
  // Only tells whether the tool can be run, so a machine without it skips the test and does not
  // fail.
  TResultatCommande Version = Lanceur->Executer("systemd-analyze", {"--version"});
  if (!Version.Reussie()) GTEST_SKIP() << "systemd-analyze is not available";

  // systemd checks that the program exists, so the command line names a real one.
  TDescriptionUnite Unite = UniteControleur();
  Unite.Description = "Velmora - Contrôleur 100% \\";
  Unite.LigneCommande = {"/bin/true", "-svc"};
  // Each word holds something systemd would split, expand or reject if it were written bare.
  for (const char* Mot : {"a b", "\"q\" 'r'", "a\\b", ";", "$HOME", "%n", "", "l1\nl2", "é"})
    Unite.LigneCommande.push_back(Mot);
  ASSERT_TRUE(EcrireUniteSystemd(Unite));
  const TResultatCommande R = Lanceur->Executer("systemd-analyze", {"verify", CheminUniteSystemd(Unite.Nom)});
  EXPECT_TRUE(R.Reussie()) << R.Sortie << R.Erreurs;
  // A zero exit status is not enough: complaints that do not make the check fail are still printed
  // on the error output, so it must be empty.
  EXPECT_EQ(R.Erreurs, "");
}

}  // namespace
}  // namespace kz
