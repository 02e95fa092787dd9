#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SansDroits.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VclCommUdp.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

const std::string TexteDefaut =
    "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;";

TIPAddress Ip(const char* Texte) { return *AdresseDepuisTexte(Texte); }

// A message as the log writes it (its one rule: control characters as their codes, a backslash
// doubled), in Windows-1252 as the test's literals are, without the level's prefix and the line's end.
std::string CommeEcrit(TypeNiveauJournal Niveau, const std::string& Ligne) {
  const std::string Texte = FormaterJournal(FJ_Journald, Niveau, 0, Cp1252VersUtf8(Ligne));
  const std::size_t Debut = Texte.find('>') + 1;
  return Utf8VersCp1252(Texte.substr(Debut, Texte.size() - 1 - Debut));
}

std::string Lire(const std::string& Chemin) {
  std::ifstream F(Chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

void Ecrire(const std::string& Chemin, const std::string& Texte) { std::ofstream(Chemin, std::ios::binary) << Texte; }

std::size_t Occurrences(const std::string& Texte, const std::string& Motif) {
  std::size_t N = 0;
  for (std::size_t P = Texte.find(Motif); P != std::string::npos; P = Texte.find(Motif, P + 1)) ++N;
  return N;
}

// Settings linked to a black list and a limiter, in a data folder of their own, on a fake clock.
class TParametres : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-securite-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
    FRepertoire.emplace(Dossier);
    P.Lier(&BL, &Limitation);
  }
  void TearDown() override {
    FRepertoire.reset();
    std::filesystem::remove_all(Dossier);
  }
  std::string Fichier() const { return Dossier + "/controleur.txt"; }

  std::string Dossier;
  THorlogeFactice Horloge{EncodeDate(2008, 3, 7) + EncodeTime(23, 50, 0, 0), 1000000};
  const TInstallation<DefinirHorlogeCourante> FInstallationHorloge{&Horloge};
  std::optional<TInstallation<DefinirRepertoireDonnees>> FRepertoire;
  TClassBlackListageClientServeur BL;
  TClassLimitationDemandeDePresence Limitation;
  TClassParametreSecuriteClientServeur P;
};

TEST(NiveauSecuriteParNom, NamesAndNumbers) {
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_Aucune"), 1);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdresseControlee"), 2);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdressePrivilegiee"), 3);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdresseInderdite"), 4);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdresseServeur"), 5);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdresseServeurHttp"), 6);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdresseRelais"), 7);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdresseServiceWeb"), 8);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdresseClient"), 9);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_AdresseInterdite"), 0);
  EXPECT_EQ(NiveauSecuriteParNom("parametresecuriteclientserveur_adresseclient"), 0);
  EXPECT_EQ(NiveauSecuriteParNom("ParametreSecuriteClientServeur_Erreur"), 0);
  EXPECT_EQ(NiveauSecuriteParNom(""), 0);
}

TEST_F(TParametres, DefaultsAndLinking) {
  TClassParametreSecuriteClientServeur Neuf;
  EXPECT_EQ(Neuf.NiveauSecurite(), 3);
  EXPECT_EQ(Neuf.GererParInterdiction(), 1);
  EXPECT_EQ(Neuf.FiltrageDesApplications(), 0);
  EXPECT_EQ(Neuf.Parametres(), TexteDefaut);
  EXPECT_EQ(Neuf.TexteParametres(), TexteDefaut);
  EXPECT_EQ(Neuf.TexteBooleens(), "BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;");
  EXPECT_EQ(Neuf.NomFichier(), "controleur.txt");
  EXPECT_EQ(Neuf.NomDossierJournal(), "journaux");
  EXPECT_EQ(Neuf.NomJournal(), "connexions_controleur");
  // Linking applied level 3.
  EXPECT_EQ(Limitation.MaximumParSeconde(), 100);
  EXPECT_EQ(Limitation.TempsDeBlocage(), 20);
  EXPECT_EQ(BL.Reglages().LimiteAdresse, 300);
}

TEST_F(TParametres, LevelTableOfTheLimiterAndTheLog) {
  struct TCas {
    int32_t Niveau, Maximum, Blocage;
    bool Journal;
    int32_t Intervalle;
  };
  for (const TCas& C : {TCas{1, 1000, 0, false, 1800000}, TCas{2, 200, 5, true, 1800000},
                        TCas{3, 100, 20, true, 1800000}, TCas{4, 50, 30, true, 600000}}) {
    SCOPED_TRACE(C.Niveau);
    ASSERT_EQ(P.Appliquer("version 1.0;NiveauSecurite:" + std::to_string(C.Niveau) + ";"), RPS_Applique);
    EXPECT_EQ(P.NiveauSecurite(), C.Niveau);
    EXPECT_EQ(Limitation.MaximumParSeconde(), C.Maximum);
    EXPECT_EQ(Limitation.TempsDeBlocage(), C.Blocage);
    EXPECT_EQ(P.JournalActif(), C.Journal);
    EXPECT_EQ(P.IntervalleJournal(), C.Intervalle);
    EXPECT_EQ(BL.Reglages().Detendu, C.Niveau == 1);
  }
  // Another level changes neither the limiter nor the black list, and stops the log.
  ASSERT_EQ(P.Appliquer("version 1.0;NiveauSecurite:7;"), RPS_Applique);
  EXPECT_EQ(Limitation.MaximumParSeconde(), 50);
  EXPECT_EQ(BL.Reglages().MaximumAdressesSurveillees, 500);
  EXPECT_FALSE(P.JournalActif());
}

TEST_F(TParametres, Level4AppliesToBothAndKeepsTheSwitches) {
  ASSERT_EQ(P.Appliquer("version 1.0;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;"), RPS_Applique);
  ASSERT_EQ(P.Appliquer("version 1.0;NiveauSecurite:4;"), RPS_Applique);
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(P.GererParInterdiction(), 0);
  EXPECT_EQ(P.FiltrageDesApplications(), 1);
  EXPECT_FALSE(BL.Reglages().GererParInterdiction);
  EXPECT_TRUE(BL.Reglages().FiltrageDesApplications);
  EXPECT_EQ(DelphiRound(BL.Reglages().DureeBlackListage * 86400), 300);
  EXPECT_EQ(BL.Reglages().MaximumAdressesSurveillees, 500);
  EXPECT_EQ(Limitation.MaximumParSeconde(), 50);
  EXPECT_EQ(Limitation.TempsDeBlocage(), 30);
  EXPECT_EQ(P.TexteParametres(),
            "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;");
  EXPECT_EQ(Lire(Fichier()), "version 1.0;NiveauSecurite:4;\r\n");
}

TEST_F(TParametres, AddressEntries) {
  const std::string Texte = TexteDefaut +
                            "IP:10.0.0.9:10.0.0.1:ParametreSecuriteClientServeur_AdressePrivilegiee:;"
                            "IP:::ParametreSecuriteClientServeur_AdresseControlee:"
                            "ParametreSecuriteClientServeur_AdresseClient;"
                            "IP:10.0.5.0:10.0.5.255:ParametreSecuriteClientServeur_AdresseServeur:"
                            "ParametreSecuriteClientServeur_Aucune;";
  ASSERT_EQ(P.Appliquer(Texte), RPS_Applique);
  EXPECT_EQ(P.Parametres(), Texte);
  EXPECT_EQ(BL.NombreRegles(), 3u);
  EXPECT_TRUE(BL.AdresseDansCategorie(Ip("10.0.0.5"), CategorieAdressePrivilegiee));
  EXPECT_FALSE(BL.AdresseDansCategorie(Ip("10.0.0.10"), CategorieAdressePrivilegiee));
  EXPECT_TRUE(BL.AdresseDansPlage(Ip("10.0.5.7"), CategorieAdresseServeur));
  // The tag adds no range.
  EXPECT_FALSE(BL.AdresseDansPlage(Ip("10.0.0.5"), CategorieAdresseControlee));

  // Applying again replaces the rules.
  ASSERT_EQ(P.Appliquer(TexteDefaut), RPS_Applique);
  EXPECT_EQ(BL.NombreRegles(), 0u);
}

// Whoever keeps the black list's snapshots gets one per application, holding the whole text, and none
// for an application that changes nothing.
TEST_F(TParametres, AnApplicationIsOnePublicationOfTheBlackList) {
  std::vector<std::shared_ptr<const TInstantaneBlackListe>> Recues;
  BL.SetSurPublication([&](const std::shared_ptr<const TInstantaneBlackListe>& I) { Recues.push_back(I); });
  // The fixture's list outlives what its subscriber fills.
  const TALaSortie Fin([this] { BL.SetSurPublication(nullptr); });
  std::string Texte =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;"
      "IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;";
  constexpr int NombrePlages = 8;
  for (int I = 0; I < NombrePlages; ++I)
    Texte += Format("IP:10.0.%d.1:10.0.%d.9:ParametreSecuriteClientServeur_AdresseControlee:;", {I, I});
  struct TCas {
    const char* Nom;
    std::string Texte;
    TypeResultatParametresSecurite Resultat;
    std::size_t Publications;
  };
  const TCas Cas[] = {
      {"a text of eight ranges, a tag, both switches and a level", Texte, RPS_Applique, 1},
      {"the same text again", Texte, RPS_Applique, 0},
      {"a refused text", "Version 1.0;NiveauSecurite:1;", RPS_Refuse, 0},
      {"the rules taken away", TexteDefaut, RPS_Applique, 1},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Recues.clear();
    ASSERT_EQ(P.Appliquer(C.Texte), C.Resultat);
    ASSERT_EQ(Recues.size(), C.Publications);
    if (C.Publications == 0) continue;
    EXPECT_EQ(Recues.back(), BL.Instantane()) << "what was published is what the list holds";
    EXPECT_EQ(Recues.back()->Plages().size(), C.Texte == Texte ? NombrePlages : 0u);
    EXPECT_EQ(Recues.back()->Tags().size(), C.Texte == Texte ? 1u : 0u);
    EXPECT_EQ(Recues.back()->Reglages().GererParInterdiction, C.Texte != Texte);
    EXPECT_EQ(DelphiRound(Recues.back()->Reglages().DureeBlackListage * 86400), C.Texte == Texte ? 300 : 59);
  }

  // Linking a list applies the switches and the level to it: one publication too.
  TClassBlackListageClientServeur BL2;
  Recues.clear();
  BL2.SetSurPublication([&](const std::shared_ptr<const TInstantaneBlackListe>& I) { Recues.push_back(I); });
  TClassParametreSecuriteClientServeur P2;
  P2.Lier(&BL2, nullptr);
  ASSERT_EQ(Recues.size(), 1u);
  EXPECT_EQ(Recues[0]->Reglages().LimiteAdresse, 300);
  EXPECT_EQ(Recues[0]->Etapes().size(), 4u);
}

TEST_F(TParametres, ParseTable) {
  const std::string Plage = "IP:10.0.0.1:10.0.0.9:ParametreSecuriteClientServeur_AdresseInderdite:;";
  struct TCas {
    std::string Texte;
    TypeResultatParametresSecurite Resultat;
    int32_t Niveau;
    uint32_t Regles;
  };
  const TCas Cas[] = {
      // Accepted.
      {"version 1.0", RPS_Applique, 1, 0},
      {"version 1.0;" + Plage, RPS_Applique, 1, 1},
      {"version 1.0;NiveauSecurite:2;Inconnu:x;BOOLEAN:Autre:z;" + Plage, RPS_Applique, 2, 1},
      {"version 1.0;NiveauSecurite:2;;NiveauSecurite:x;" + Plage, RPS_Applique, 2, 0},  // stops at ";;"
      {"version 1.0;NiveauSecurite: 4;", RPS_Applique, 4, 0},
      // Refused: nothing changes.
      {"Version 1.0;NiveauSecurite:4;" + Plage, RPS_Refuse, 1, 1},
      {"version 1.0 ;NiveauSecurite:4;", RPS_Refuse, 1, 1},
      {"", RPS_Refuse, 1, 1},
      {"version 1.0;NiveauSecurite:quatre;", RPS_Refuse, 1, 1},
      {"version 1.0;NiveauSecurite:;", RPS_Refuse, 1, 1},
      {"version 1.0;BOOLEAN:GererParInterdiction:oui;", RPS_Refuse, 1, 1},
      {"version 1.0;IP:10.0.0.1::ParametreSecuriteClientServeur_AdresseInderdite:;", RPS_Refuse, 1, 1},
      {"version 1.0;IP::10.0.0.1:ParametreSecuriteClientServeur_AdresseInderdite:;", RPS_Refuse, 1, 1},
      {"version 1.0;IP:10.0.0.1:10.0.0.300:ParametreSecuriteClientServeur_AdresseInderdite:;", RPS_Refuse, 1, 1},
      {"version 1.0;IP:10.0.0.1:10.0.0.3:ParametreSecuriteClientServeur_AdresseInterdite:;", RPS_Refuse, 1, 1},
      {"version 1.0;IP:::ParametreSecuriteClientServeur_AdresseServeur:;", RPS_Refuse, 1, 1},
      {"version 1.0;NiveauSecurite:4;\r\nIP:::x:y;", RPS_Refuse, 1, 1},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Texte);
    // The rules in force before each case: level 1 with one forbidden range.
    const std::string Avant = "version 1.0;NiveauSecurite:1;" + Plage;
    ASSERT_EQ(P.Appliquer(Avant), RPS_Applique);
    EXPECT_EQ(P.Appliquer(C.Texte), C.Resultat);
    EXPECT_EQ(P.NiveauSecurite(), C.Niveau);
    EXPECT_EQ(BL.NombreRegles(), C.Regles);
    EXPECT_EQ(P.Parametres(), C.Resultat == RPS_Refuse ? Avant : C.Texte);
    EXPECT_EQ(Lire(Fichier()), P.Parametres() + "\r\n");
  }
}

TEST_F(TParametres, ACapitalVRefusesTheWholeTextAndKeepsTheForbiddenRange) {
  const std::string Bon = TexteDefaut + "IP:10.0.1.0:10.0.1.255:ParametreSecuriteClientServeur_AdresseInderdite:;";
  ASSERT_EQ(P.Appliquer(Bon), RPS_Applique);
  ASSERT_FALSE(BL.AdmettreAdresse("10.0.1.7", ""));

  EXPECT_EQ(P.Appliquer("Version 1.0;NiveauSecurite:1;"), RPS_Refuse);
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.1.7", ""));
  EXPECT_EQ(P.NiveauSecurite(), 3);
  EXPECT_FALSE(BL.Reglages().Detendu);
  EXPECT_EQ(P.Parametres(), Bon);
  EXPECT_EQ(Lire(Fichier()), Bon + "\r\n");
}

TEST_F(TParametres, DefaultTextRoundTrip) {
  // No file: the default text is applied and written.
  ASSERT_TRUE(P.Charger());
  EXPECT_EQ(Lire(Fichier()), TexteDefaut + "\r\n");
  EXPECT_EQ(P.Parametres(), TexteDefaut);

  // Read back by another instance.
  {
    TClassBlackListageClientServeur BL2;
    TClassLimitationDemandeDePresence Limitation2;
    TClassParametreSecuriteClientServeur P2;
    P2.Lier(&BL2, &Limitation2);
    ASSERT_TRUE(P2.Charger());
    EXPECT_EQ(P2.Parametres(), TexteDefaut);
    EXPECT_EQ(P2.TexteParametres(), TexteDefaut);
    EXPECT_EQ(Lire(Fichier()), TexteDefaut + "\r\n");
  }

  // The text of other values comes back as the same values.
  ASSERT_EQ(P.Appliquer("version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:0;"
                        "BOOLEAN:FiltrageDesApplications:1;"),
            RPS_Applique);
  TClassBlackListageClientServeur BL2;
  TClassLimitationDemandeDePresence Limitation2;
  TClassParametreSecuriteClientServeur P2;
  P2.Lier(&BL2, &Limitation2);
  ASSERT_TRUE(P2.Charger());
  EXPECT_EQ(P2.TexteParametres(), P.TexteParametres());
  EXPECT_EQ(Limitation2.MaximumParSeconde(), 50);
  EXPECT_FALSE(BL2.Reglages().GererParInterdiction);
  EXPECT_TRUE(BL2.Reglages().FiltrageDesApplications);
}

TEST_F(TParametres, LoadingReadsTheFirstLineOnly) {
  Ecrire(Fichier(), "version 1.0;NiveauSecurite:2;\nversion 1.0;NiveauSecurite:4;\n");
  ASSERT_TRUE(P.Charger());
  EXPECT_EQ(P.NiveauSecurite(), 2);
  // Loading never writes over the file: it keeps what it held.
  EXPECT_EQ(Lire(Fichier()), "version 1.0;NiveauSecurite:2;\nversion 1.0;NiveauSecurite:4;\n");
}

TEST_F(TParametres, AFileThatIsRefusedIsNotOverwritten) {
  ASSERT_EQ(P.Appliquer("version 1.0;NiveauSecurite:4;"), RPS_Applique);
  const std::string Mauvais = "Version 1.0;NiveauSecurite:1;\r\n";
  Ecrire(Fichier(), Mauvais);
  EXPECT_FALSE(P.Charger());
  EXPECT_EQ(Lire(Fichier()), Mauvais);
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(Limitation.MaximumParSeconde(), 50);

  // A folder where the file should be cannot be read: nothing changes either.
  std::filesystem::remove(Fichier());
  std::filesystem::create_directory(Fichier());
  EXPECT_FALSE(P.Charger());
  EXPECT_TRUE(std::filesystem::is_directory(Fichier()));
}

// Only a regular file is read, and only a path where nothing is starts from the defaults: any other
// kind (a FIFO would hold the start for ever, a device would be read as garbage, a link that leads
// nowhere would be replaced by a plain file) is refused as it is, named, and left in place. The start
// reads first (LireFichier) and stops on a refusal; the loading itself refuses the same.
TEST_F(TParametres, OnlyARegularFileIsReadAndEveryOtherKindIsNamedAndLeftInPlace) {
  namespace fs = std::filesystem;
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  const std::string Bon = "version 1.0;NiveauSecurite:4;";
  const struct {
    const char* Nom;
    std::function<void(const std::string&)> Faire;
    const char* Genre;  // empty: read (or made when missing)
  } Cas[] = {
      {"ordinaire", [&](const std::string& C) { Ecrire(C, Bon + "\r\n"); }, ""},
      {"lien vers un fichier ordinaire",
       [&](const std::string& C) {
         Ecrire(Dossier + "/ailleurs.txt", Bon + "\r\n");
         fs::create_symlink(Dossier + "/ailleurs.txt", C);
       },
       ""},
      {"absent", [](const std::string&) {}, ""},
      {"lien cassé", [&](const std::string& C) { fs::create_symlink(Dossier + "/nulle-part.txt", C); },
       "un lien symbolique vers un chemin absent"},
      {"boucle de liens", [](const std::string& C) { fs::create_symlink(C, C); },
       "un lien symbolique qui ne mène à aucun fichier (boucle de liens)"},
      {"tube", [](const std::string& C) { ASSERT_EQ(::mkfifo(C.c_str(), 0600), 0); }, "un tube nommé (FIFO)"},
      {"périphérique", [](const std::string& C) { fs::create_symlink("/dev/zero", C); },
       "un périphérique en mode caractère"},
      {"dossier", [](const std::string& C) { fs::create_directory(C); }, "un dossier"},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    fs::remove_all(Fichier());
    fs::remove(Dossier + "/ailleurs.txt");
    C.Faire(Fichier());
    const bool Lisible = *C.Genre == '\0';
    // A writer held on the FIFO, with a line in it: were it opened, it would be read, not waited for.
    TDescripteur Ecrivain;
    if (std::string(C.Nom) == "tube") {
      Ecrivain = TDescripteur(::open(Fichier().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
      ASSERT_TRUE(Ecrivain.Valide());
      ASSERT_EQ(::write(Ecrivain.Fd(), "version 1.0;NiveauSecurite:1;\n", 31), 31);
    }
    const auto Avant = fs::symlink_status(Fichier()).type();
    TClassBlackListageClientServeur Liste;
    TClassLimitationDemandeDePresence Limiteur;
    TClassParametreSecuriteClientServeur Neuf;
    Neuf.Lier(&Liste, &Limiteur);
    const TOuEchec<> Verifie = Neuf.LireFichier();
    EXPECT_EQ(Verifie.Reussi(), Lisible);
    Journal.clear();
    EXPECT_EQ(Neuf.Charger(), Lisible);
    // Loaded again without the start's reading: the file is read, and refused, the same.
    if (!Lisible) {
      EXPECT_FALSE(Neuf.Charger());
    }
    if (Lisible) {
      EXPECT_EQ(Neuf.NiveauSecurite(), std::string(C.Nom) == "absent" ? 3 : 4);
      EXPECT_TRUE(Journal.empty());
      continue;
    }
    const std::string Attendu = "Paramètres de sécurité : \"" + Fichier() + "\" est " + C.Genre +
                                ", pas un fichier ordinaire : il n'est pas lu.";
    EXPECT_EQ(Verifie.Echec().Message, Attendu);
    ASSERT_EQ(Journal.size(), 2u);
    EXPECT_EQ(Journal[0].first, NJ_Erreur);
    EXPECT_EQ(Journal[0].second, Attendu + " Les paramètres en vigueur restent.");
    // Left as it was: a link is still that link, nothing was written in its place.
    EXPECT_EQ(fs::symlink_status(Fichier()).type(), Avant);
    EXPECT_FALSE(fs::exists(Dossier + "/nulle-part.txt"));
    EXPECT_EQ(Neuf.NiveauSecurite(), 3);
  }
}

// A file the controller may not read (mode 0000, read by a user that root's rights do not cover) stops
// the start, named with the system's reason, and is left as it was. Before, only its kind was looked
// at: the start went on, the loading logged "illisible" and the controller served on the defaults,
// without the file's rules (here a ban of 127.0.0.1 and level 4).
TEST_F(TParametres, AFileItMayNotReadStopsTheStartInsteadOfGivingTheDefaults) {
  namespace fs = std::filesystem;
  const std::string Texte =
      "version 1.0;NiveauSecurite:4;IP:127.0.0.1:127.0.0.1:ParametreSecuriteClientServeur_AdresseInderdite:;\r\n";
  Ecrire(Fichier(), Texte);
  fs::permissions(Fichier(), fs::perms::none);
  fs::permissions(Dossier, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::optional<std::string> Refus = essai::SansDroitsDeRoot([] {
    TClassParametreSecuriteClientServeur Neuf;
    const TOuEchec<> Lu = Neuf.LireFichier();
    return Lu ? std::string("lu") : std::to_string(Lu.Echec().Code) + "|" + Lu.Echec().Message;
  });
  ASSERT_TRUE(Refus) << "no process without root's rights";
  const std::string Debut = std::to_string(CE_Illisible) + "|Paramètres de sécurité : \"" + Fichier() +
                            "\" est un fichier ordinaire illisible (";
  EXPECT_EQ(Refus->substr(0, Debut.size()), Debut) << *Refus;
  EXPECT_TRUE(Refus->ends_with(") : il n'est pas lu.")) << *Refus;
  EXPECT_GT(Refus->size(), Debut.size() + std::string(") : il n'est pas lu.").size()) << "no reason given";
  EXPECT_EQ((fs::status(Fichier()).permissions() & fs::perms::all), fs::perms::none);
  fs::permissions(Fichier(), fs::perms::owner_read);
  EXPECT_EQ(Lire(Fichier()), Texte);
}

// The line the start read is the one applied: a file changed between the reading and the window's
// loading does not get in under the check.
TEST_F(TParametres, TheLoadingAppliesTheLineTheStartRead) {
  Ecrire(Fichier(), "version 1.0;NiveauSecurite:4;\r\n");
  ASSERT_TRUE(P.LireFichier());
  std::filesystem::remove(Fichier());
  ASSERT_EQ(::mkfifo(Fichier().c_str(), 0600), 0);
  EXPECT_TRUE(P.Charger());
  EXPECT_EQ(P.NiveauSecurite(), 4);
  // Applied once: the next loading reads the file again.
  EXPECT_FALSE(P.Charger());
}

// The settings file at start, one table: each entry at fault is refused alone and logged (its text
// escaped, at warning level), every other one applied; what the format lets a reader skip is applied
// as before and said too; the file is left as it was.
TEST_F(TParametres, LoadingRefusesOnlyTheEntryAtFaultAndSaysIt) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  const std::string Regle = "IP:10.9.0.0:10.9.0.255:ParametreSecuriteClientServeur_AdresseInderdite:;";
  const std::string Tete = "Paramètres de sécurité : \"" + Fichier() + "\", entrée ";
  struct TCas {
    const char* Nom;
    std::string Texte;
    int32_t Niveau;
    uint8_t Gerer;
    std::vector<std::string> Ecartees;  // the warning lines, without their head
  };
  using namespace std::string_literals;
  const TCas Cas[] = {
      {"a NUL after the level",
       "version 1.0;NiveauSecurite:4\0;BOOLEAN:GererParInterdiction:0;"s + Regle,
       3,
       0,
       {"n°2 refusée (caractère de contrôle) : \"NiveauSecurite:4\\x00\"."}},
      {"a level past 32 bits",
       "version 1.0;NiveauSecurite:99999999999;BOOLEAN:GererParInterdiction:0;" + Regle,
       3,
       0,
       {"n°2 refusée (niveau non numérique) : \"NiveauSecurite:99999999999\"."}},
      {"a switch that is not a number",
       "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:oui;" + Regle,
       4,
       1,
       {"n°3 refusée (valeur non numérique) : \"BOOLEAN:GererParInterdiction:oui\"."}},
      {"a misspelt category",
       "version 1.0;IP:10.0.0.1:10.0.0.2:ParametreSecuriteClientServeur_AdresseInterdite:;NiveauSecurite:2;" + Regle,
       2,
       1,
       {"n°2 refusée (catégorie inconnue) : "
        "\"IP:10.0.0.1:10.0.0.2:ParametreSecuriteClientServeur_AdresseInterdite:\"."}},
      {"a range with one end",
       "version 1.0;IP:10.0.0.1::ParametreSecuriteClientServeur_AdresseInderdite:;" + Regle,
       3,
       1,
       {"n°2 refusée (plage sans début ou sans fin) : "
        "\"IP:10.0.0.1::ParametreSecuriteClientServeur_AdresseInderdite:\"."}},
      {"an address that is none",
       "version 1.0;" + Regle + "IP:10.0.0.1:10.0.0.300:ParametreSecuriteClientServeur_Aucune:;",
       3,
       1,
       {"n°3 refusée (adresse invalide) : \"IP:10.0.0.1:10.0.0.300:ParametreSecuriteClientServeur_Aucune:\"."}},
      {"a tag without its value",
       "version 1.0;IP:::ParametreSecuriteClientServeur_AdresseServeur:;" + Regle,
       3,
       1,
       {"n°2 refusée (seconde catégorie inconnue) : \"IP:::ParametreSecuriteClientServeur_AdresseServeur:\"."}},
      {"a quote, a backslash and a tab",
       "version 1.0;" + Regle + "NiveauSecurite:\"4\\\t;",
       3,
       1,
       {"n°3 refusée (caractère de contrôle) : \"NiveauSecurite:\"\"4\\\\\\x09\"."}},
      {"a file cut after BOOLEAN:Ger",
       "version 1.0;NiveauSecurite:2;" + Regle + "BOOLEAN:Ger",
       2,
       1,
       {"n°4 ignorée (réglage inconnu) : \"BOOLEAN:Ger\"."}},
      {"an unknown keyword",
       "version 1.0;Inconnu:x;" + Regle + "NiveauSecurite:4;",
       4,
       1,
       {"n°2 ignorée (mot-clé inconnu) : \"Inconnu:x\"."}},
      {"entries after an empty one",
       "version 1.0;" + Regle + ";NiveauSecurite:4;",
       3,
       1,
       {"n°3 ignorée (après une entrée vide, non lue) : \"NiveauSecurite:4;\"."}},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TClassBlackListageClientServeur Liste;
    TClassLimitationDemandeDePresence Limiteur;
    TClassParametreSecuriteClientServeur Neuf;
    Neuf.Lier(&Liste, &Limiteur);
    Ecrire(Fichier(), C.Texte + "\r\n");
    Journal.clear();
    ASSERT_TRUE(Neuf.Charger());
    EXPECT_EQ(Neuf.NiveauSecurite(), C.Niveau);
    EXPECT_EQ(Neuf.GererParInterdiction(), C.Gerer);
    EXPECT_EQ(Liste.Reglages().GererParInterdiction, C.Gerer != 0);
    // The forbidden range is in force whatever else the line holds.
    EXPECT_EQ(Liste.NombreRegles(), 1u);
    EXPECT_TRUE(Liste.AdresseDansPlage(Ip("10.9.0.7"), CategorieAdresseInterdite));
    EXPECT_EQ(Lire(Fichier()), C.Texte + "\r\n") << "the file keeps what it held";
    std::vector<std::string> Dites;
    for (const auto& [Niveau, Ligne] : Journal) {
      EXPECT_EQ(Niveau, NJ_Avertissement) << Ligne;
      if (Ligne.rfind(Tete, 0) == 0) Dites.push_back(CommeEcrit(Niveau, Ligne).substr(Tete.size()));
    }
    EXPECT_EQ(Dites, C.Ecartees);
    // The text in force is what was applied: the screens show it and a change writes it.
    EXPECT_EQ(Neuf.Parametres().find('\0'), std::string::npos);
  }
}

TEST_F(TParametres, LoadingAWrongVersionEmptiesTheRulesKeepsTheLevelAndSaysItAsAnError) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  ASSERT_EQ(P.Appliquer("version 1.0;NiveauSecurite:4;IP:10.0.1.0:10.0.1.255:"
                        "ParametreSecuriteClientServeur_AdresseInderdite:;"),
            RPS_Applique);
  ASSERT_EQ(BL.NombreRegles(), 1u);
  const std::string Mauvais =
      "Version 1.0;NiveauSecurite:1;IP:10.0.2.0:10.0.2.255:"
      "ParametreSecuriteClientServeur_AdresseInderdite:;\r\n";
  Ecrire(Fichier(), Mauvais);
  Journal.clear();
  EXPECT_FALSE(P.Charger());
  EXPECT_EQ(BL.NombreRegles(), 0u);
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(Limitation.MaximumParSeconde(), 50);
  EXPECT_EQ(Lire(Fichier()), Mauvais);
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0].first, NJ_Erreur);
  EXPECT_EQ(Journal[0].second, "Paramètres de sécurité : \"" + Fichier() +
                                   "\" ne commence pas par \"version 1.0\" : aucune règle d'adresses n'est "
                                   "appliquée, le niveau de sécurité reste 4.");
}

// As long as the screens can make it: 20,000 ranges ahead of a rule apply whole, in one pass.
TEST_F(TParametres, ALongFileAppliesWhole) {
  std::string Texte = "version 1.0;NiveauSecurite:2;";
  constexpr int Nombre = 20000;
  for (int I = 0; I < Nombre; ++I)
    Texte += Format(
        "IP:10.%d.%d.1:10.%d.%d.9:ParametreSecuriteClientServeur_AdressePrivilegiee:"
        "ParametreSecuriteClientServeur_Aucune;",
        {I / 200, I % 200, I / 200, I % 200});
  Texte += "IP:10.250.0.0:10.250.0.255:ParametreSecuriteClientServeur_AdresseInderdite:;";
  Ecrire(Fichier(), Texte + "\r\n");
  ASSERT_TRUE(P.Charger());
  EXPECT_EQ(BL.NombreRegles(), static_cast<uint32_t>(Nombre + 1));
  EXPECT_TRUE(BL.AdresseDansPlage(Ip("10.250.0.3"), CategorieAdresseInterdite));
  EXPECT_TRUE(BL.AdresseDansPlage(Ip("10.99.199.5"), CategorieAdressePrivilegiee));
  EXPECT_EQ(P.NiveauSecurite(), 2);
  EXPECT_EQ(P.Parametres(), Texte);
  // The screens' own change of such a text is applied too.
  EXPECT_EQ(P.Appliquer(Texte), RPS_Applique);
  EXPECT_EQ(BL.NombreRegles(), static_cast<uint32_t>(Nombre + 1));
}

// What the file controls is bounded: junk after the last entry is set aside with a bounded number of
// lines, a line past the size bound is read up to it (the entry cut there refused), and address rules
// past their bound are refused.
TEST_F(TParametres, WhatTheFileControlsIsBounded) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  const std::string Regle = "IP:10.9.0.0:10.9.0.255:ParametreSecuriteClientServeur_AdresseInderdite:;";

  // 2 MiB of junk after the last entry: printable bytes, ";" among them, and control bytes.
  std::string Junk;
  uint32_t Graine = 12345;
  while (Junk.size() < (2u << 20)) {
    Graine = Graine * 1103515245u + 12345u;
    const char C = static_cast<char>(Graine >> 24);
    if (C != '\r' && C != '\n') Junk += C;
  }
  Ecrire(Fichier(), "version 1.0;NiveauSecurite:4;" + Regle + Junk);
  ASSERT_TRUE(P.Charger());
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(BL.NombreRegles(), 1u);
  EXPECT_GE(Journal.size(), 2u) << "the junk is said";
  EXPECT_LE(Journal.size(), 22u) << "in a bounded number of lines";
  for (const auto& [Niveau, Ligne] : Journal) {
    EXPECT_EQ(Niveau, NJ_Avertissement);
    const std::string Ecrit = CommeEcrit(Niveau, Ligne);
    EXPECT_LE(Ecrit.size(), 1000u);
    for (const char C : Ecrit) EXPECT_GE(static_cast<unsigned char>(C), 0x20u) << Ecrit;
  }

  // A line past the size bound: read up to it; the entry cut there is refused, those before applied.
  std::string Long = "version 1.0;NiveauSecurite:2;" + Regle;
  const std::string Plage = "IP:10.1.0.1:10.1.0.9:ParametreSecuriteClientServeur_AdressePrivilegiee:;";
  while (Long.size() < TClassParametreSecuriteClientServeur::TailleMaxLigne + 100) Long += Plage;
  Ecrire(Fichier(), Long);
  Journal.clear();
  ASSERT_TRUE(P.Charger());
  EXPECT_EQ(P.NiveauSecurite(), 2);
  EXPECT_TRUE(BL.AdresseDansPlage(Ip("10.9.0.7"), CategorieAdresseInterdite));
  // Far more ranges than the bound were read: the bound's worth apply, the forbidden range first.
  EXPECT_EQ(BL.NombreRegles(), TClassParametreSecuriteClientServeur::NombreMaxReglesAdresses);
  ASSERT_FALSE(Journal.empty());
  EXPECT_EQ(Journal[0].second, "Paramètres de sécurité : \"" + Fichier() +
                                   "\", première ligne de plus de 16777216 octets : la suite n'est pas lue.");
  EXPECT_EQ(Journal[1].second, "Paramètres de sécurité : \"" + Fichier() + "\", entrée n°65539 refusée (au-delà des " +
                                   "65536 règles d'adresses) : \"" + Plage.substr(0, Plage.size() - 1) + "\".");
  EXPECT_EQ(std::filesystem::file_size(Fichier()), Long.size());
}

TEST_F(TParametres, ASettingsFileThatCannotBeWrittenIsReported) {
  DefinirRepertoireDonnees(Dossier + "/absent");
  EXPECT_EQ(P.Appliquer("version 1.0;NiveauSecurite:4;"), RPS_NonEnregistre);
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(Limitation.MaximumParSeconde(), 50);
}

TEST_F(TParametres, ConnectionLogGolden) {
  ASSERT_TRUE(P.EnregistrerConnexionsClientServeur());
  const std::string Chemin = Dossier + "/journaux/connexions_controleur/2008-03-07.log";
  EXPECT_EQ(P.CheminJournal(Horloge.Maintenant()), Chemin);
  const std::string Tete =
      "<HTML>\r\n"
      "<head>\r\n"
      "<meta charset=\"windows-1252\">\r\n"
      " <style>\r\n"
      ".titre {border-left: 1px solid black; border-top: 1px solid black; border-bottom: 1px solid black;}\r\n"
      ".titreborddroit {border-left: 1px solid black; border-top: 1px solid black; border-right: 1px solid black; "
      "border-bottom: 1px solid black;}\r\n"
      ".contenu, .contenuborddroit, .contenubordgauche {border-bottom: 1px solid #999999;}\r\n"
      ".contenu {border-left: 1px solid grey;}\r\n"
      ".contenubordgauche {border-left: 1px solid black;}\r\n"
      ".contenuborddroit {border-left: 1px solid grey; border-right: 1px solid black;}\r\n"
      ".body,.titre,.titreborddroit,.contenu, .contenuborddroit, .contenubordgauche,.contenu,.contenuborddroit,"
      ".contenubordgauche {font-family: Verdana, Arial, Helvetica, sans-serif; font-size:10px;}\r\n"
      "</style>\r\n"
      "</head>\r\n"
      "<BODY class=body>\r\n"
      "Suivi des connexions du 07/03/2008<BR><BR>\r\n";
  const std::string TableAdressesVide = BL.TableAdressesHtml();
  const std::string TablePostesVide = BL.TablePostesHtml();
  const std::string Rapport1 =
      "<br><hr align=\"left\" width=\"800px\">23:50:00<br>\r\n"
      "\r\n"
      "<table><tr><td width=300px class=body valign=\"top\">Adresses IP connectées\r\n" +
      TableAdressesVide + "</td><td class=body valign=\"top\">\r\n" + "Postes connectés identifiés\r\n" +
      TablePostesVide + "</td></tr></table>\r\n";
  EXPECT_EQ(Lire(Chemin), Tete + Rapport1);

  // A second report the same day: appended, no second head; the saturation table when there is one.
  Limitation.SetMaximumParSeconde(0);
  Limitation.Admettre();
  Limitation.Admettre();
  Horloge.Avancer(60000);
  ASSERT_TRUE(P.EnregistrerConnexionsClientServeur());
  const std::string Rapport2 = "<br><hr align=\"left\" width=\"800px\">23:51:00<br>\r\n" +
                               Limitation.TableSaturationsHtml() + "\r\n" +
                               "<table><tr><td width=300px class=body valign=\"top\">Adresses IP connectées\r\n" +
                               TableAdressesVide + "</td><td class=body valign=\"top\">\r\n" +
                               "Postes connectés identifiés\r\n" + TablePostesVide + "</td></tr></table>\r\n";
  EXPECT_EQ(Lire(Chemin), Tete + Rapport1 + Rapport2);
}

TEST_F(TParametres, TheLogHeadIsWrittenOncePerDay) {
  BL.DefinirEtape(EtapeIdentification, 0, 0, 100, 0);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.7", "POSTE1", true);
  ASSERT_TRUE(P.EnregistrerConnexionsClientServeur());
  Horloge.Avancer(5 * 60000);
  ASSERT_TRUE(P.EnregistrerConnexionsClientServeur());
  Horloge.Avancer(5 * 60000);  // 00:00 on the 8th
  ASSERT_TRUE(P.EnregistrerConnexionsClientServeur());

  const std::string Jour1 = Lire(Dossier + "/journaux/connexions_controleur/2008-03-07.log");
  const std::string Jour2 = Lire(Dossier + "/journaux/connexions_controleur/2008-03-08.log");
  EXPECT_EQ(Occurrences(Jour1, "<HTML>"), 1u);
  EXPECT_EQ(Occurrences(Jour1, "<hr "), 2u);
  EXPECT_EQ(Occurrences(Jour1, "Suivi des connexions du 07/03/2008"), 1u);
  EXPECT_EQ(Occurrences(Jour2, "<HTML>"), 1u);
  EXPECT_EQ(Occurrences(Jour2, "<hr "), 1u);
  EXPECT_EQ(Occurrences(Jour2, "Suivi des connexions du 08/03/2008"), 1u);
  EXPECT_NE(Jour2.find(BL.TableAdressesHtml()), std::string::npos);
  EXPECT_NE(Jour2.find(BL.TablePostesHtml()), std::string::npos);
  EXPECT_NE(Jour2.find("10.0.0.7"), std::string::npos);
}

TEST_F(TParametres, TheLogNeedsTheDataFolder) {
  DefinirRepertoireDonnees(Dossier + "/absent");
  EXPECT_FALSE(P.EnregistrerConnexionsClientServeur());
}

TEST_F(TParametres, TextListsComeFromTheLinkedObjects) {
  BL.DefinirEtape(EtapeIdentification, 0, 0, 100, 0);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.7", "POSTE1", true);
  EXPECT_EQ(P.TexteAdressesSurveillees(), BL.TexteAdressesSurveillees());
  EXPECT_EQ(P.TextePostesSurveilles(), BL.TextePostesSurveilles());
  EXPECT_EQ(P.TexteSaturations(), Limitation.TexteSaturations());
  TClassParametreSecuriteClientServeur Seul;
  EXPECT_EQ(Seul.TexteAdressesSurveillees(), "");
  EXPECT_EQ(Seul.TexteSaturations(), "");
}

}  // namespace
}  // namespace kz
