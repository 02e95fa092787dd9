/*
 * Checks the text trace: which lines reach the file, how they are stamped, indented and escaped,
 * and when nothing is written; then the network trace, whose level comes from the settings store.
 * The fixture gives each test its own folder and a fake clock, so the files can be compared with
 * exact text. A test creates a trace on a path in that folder, sets its level, traces, then reads
 * the file back; the level has to be set first, since a new trace is off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "network/transport/TraceReseauTemporaire.h"
#include "network/transport/TraceSimple.h"
#include "network/transport/VclCommIp.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

using TraceSimple = test::TTraceReseauTemporaire;

TEST_F(TraceSimple, LignesDoreesAvecHorodatageNiveauxEtIndentation) {
  // The folders "sous/dossier" do not exist yet: the trace has to create them itself before its
  // first line.
  const std::string Chemin = (FDossier / "sous" / "dossier" / "essai.traces").string();
  TPtr<TTraceSimple> T(Create<TTraceSimple>("Essai", Chemin, true, true));

  // Off by default: nothing is written, not even the file.
  T->Tracer("rien", 1);
  EXPECT_FALSE(fs::exists(Chemin));

  T->DefinirNiveau(1);
  T->DefinirNiveau(1);  // unchanged: no second announce
  T->Tracer("Entree --->", 1);
  T->Indenter();
  // 61000 ms is 1 min 1 s, so the stamp goes from 14:07:09 to 14:08:10: the clock is read for each
  // line, not once when the trace starts.
  FHorloge->Avancer(61000);
  T->Tracer("interieur", 1);
  T->Tracer("chaque ordre", 9);
  T->Indenter();
  T->TracerFormat("Ordre : %s(%x) #%d", {"CM_DECONNEXION", 0xA0001, 7}, 1);
  T->TracerSi("non", false, 1);
  T->TracerSi("oui", true, 1);
  T->Desindenter();
  T->Desindenter();
  // Two Indenter and three Desindenter: the extra one must leave the indentation at 0, so the next
  // line starts right after its stamp.
  T->Desindenter();  // never below 0
  T->Tracer("Entree <---", 1);
  // Going back to level 0 writes no line of its own, so "Entree <---" stays the last one.
  T->DefinirNiveau(0);
  T->Tracer("coupe", 1);

  EXPECT_EQ(Lignes(Chemin), (std::vector<std::string>{
                                "05/03/2024 14:07:09 : Trace activée (1).",
                                "05/03/2024 14:07:09 : Entree --->",
                                "05/03/2024 14:08:10 :   interieur",
                                "05/03/2024 14:08:10 :     Ordre : CM_DECONNEXION(A0001) #7",
                                "05/03/2024 14:08:10 :     oui",
                                "05/03/2024 14:08:10 : Entree <---",
                            }));
}

TEST_F(TraceSimple, SansHorodatageNiAnnonce) {
  const std::string Chemin = (FDossier / "brut.traces").string();
  TPtr<TTraceSimple> T(Create<TTraceSimple>("Brut", Chemin, false, false));
  T->DefinirNiveau(9);
  T->Indenter();
  T->Indenter();
  T->Tracer("deux entrees sans sortie", 9);
  // The indentation is counted in spaces, two for each Indenter, not in levels.
  EXPECT_EQ(T->Indentation(), 4);
  EXPECT_EQ(LireFichier(Chemin), "    deux entrees sans sortie\r\n");
}

// A traced text from outside (an exception's reason naming a peer's station) keeps to its line: its
// line breaks and other controls are written as codes, a backslash doubled, and the bytes of a text in
// another encoding as they are.
TEST_F(TraceSimple, UnTexteDuDehorsResteSurSaLigne) {
  const std::string Chemin = (FDossier / "dehors.traces").string();
  TPtr<TTraceSimple> T(Create<TTraceSimple>("Dehors", Chemin, false, false));
  T->DefinirNiveau(1);
  // The text holds both real control bytes and the four characters \x0A. Doubling the backslash of
  // the latter keeps the two apart in the file: a real line feed reads \x0D's neighbour \x0A, the
  // typed one \\x0A.
  T->TracerFormat("poste %s refusé", {"P\r\n01/01/2024 00:00:00 : faux\\x0A\x1B\x7F\xC2\x85\xE9"}, 1);
  T->Tracer("suite", 1);
  EXPECT_EQ(LireFichier(Chemin),
            "poste P\\x0D\\x0A01/01/2024 00:00:00 : faux\\\\x0A\\x1B\\x7F\xC2\x85\xE9 refusé\r\nsuite\r\n");
}

TEST_F(TraceSimple, AjouteAuFichierExistantSansEnRecouvrirLaFin) {
  const std::string Chemin = (FDossier / "ancien.traces").string();
  const std::string Ancien = "une ancienne trace bien plus longue que la ligne suivante\r\n";
  // The temporary stream is closed at the end of this statement, so the old text is on disk before
  // the trace opens the file.
  std::ofstream(Chemin, std::ios::binary) << Ancien;
  TPtr<TTraceSimple> T(Create<TTraceSimple>("Ancien", Chemin, false, false));
  T->DefinirNiveau(2);
  T->Tracer("court", 2);
  // The old text is longer than the new line: writing from the start of the file would leave its
  // tail visible, and comparing the whole content shows it.
  EXPECT_EQ(LireFichier(Chemin), Ancien + "court\r\n");
}

TEST_F(TraceSimple, UnFichierImpossibleAOuvrirPerdLaLigneSansErreur) {
  std::ofstream((FDossier / "fichier").string()) << "x";
  // A regular file stands where the path needs a folder, so opening fails whatever the rights of
  // the user running the tests.
  const std::string Chemin = (FDossier / "fichier" / "trace.traces").string();
  TPtr<TTraceSimple> T(Create<TTraceSimple>("Perdue", Chemin, true, true));
  EXPECT_NO_THROW(T->DefinirNiveau(9));
  EXPECT_NO_THROW(T->Tracer("perdue", 1));
  EXPECT_FALSE(fs::exists(Chemin));
}

TEST_F(TraceSimple, RienNEstFormateSousLeNiveau) {
  TPtr<TTraceSimple> T(Create<TTraceSimple>("Paresse", (FDossier / "p.traces").string(), true, false));
  T->DefinirNiveau(1);
  // "%d" of a text would raise EConvertError if the line were formatted.
  EXPECT_NO_THROW(T->TracerFormat("%d", {"texte"}, 9));
  // The same call at an active level does raise, which proves that the call above skipped the
  // formatting.
  EXPECT_THROW(T->TracerFormat("%d", {"texte"}, 1), EConvertError);
}

TEST(NomFichierTraceReseau, ExtensionRemplaceeParReseauTraces) {
  const struct {
    const char* Programme;
    const char* Attendu;
  } Cas[] = {
      {"/opt/kalzane/controleur.exe", "controleur.Reseau.traces"},
      {"/opt/kalzane/controleur", "controleur.Reseau.traces"},
      {"/opt/kalzane.6/controleur", "controleur.Reseau.traces"},
      {"/opt/kalzane/controleur.v6.exe", "controleur.v6.Reseau.traces"},
      {"controleur.exe", "controleur.Reseau.traces"},
  };
  // Only the last extension of the file name goes: "controleur.v6.exe" keeps ".v6", and a dot in a
  // folder's name does not count.
  for (const auto& C : Cas) EXPECT_EQ(NomFichierTraceReseau(C.Programme), C.Attendu) << C.Programme;
}

TEST_F(TraceSimple, TraceReseauEteinteSansReglage) {
  // The fixture's settings store is new and holds no level, hence 0. The trace is made again here
  // so that it takes the temporary folder and store.
  CreerTraceReseau();
  ASSERT_NE(TraceReseau(), nullptr);
  EXPECT_EQ(TraceReseau()->Nom(), "Reseau");
  EXPECT_EQ(TraceReseau()->Niveau(), 0);
  EXPECT_EQ(TraceReseau()->Chemin(), CheminTraceReseau());
  TracerReseau(1, "TCommunicationIp(%x-%s).Activer () --->", {0x1234, "TCP"});
  EXPECT_FALSE(fs::exists(CheminVersSysteme(CheminTraceReseau())));
}

TEST_F(TraceSimple, TraceReseauAuNiveauDuRegistre) {
  DemarrerTraceReseau(1);
  ASSERT_EQ(TraceReseau()->Niveau(), 1);
  TracerReseau(1, "activation %s", {"TCP"});
  IndenterTraceReseau();
  // Levels 9 and 2 are above the stored level 1, so these two lines are dropped; only "dedans"
  // shows the indentation.
  TracerReseau(9, "ordre %d", {3});
  TracerReseau(2, "client %d", {3});
  TracerReseau(1, "dedans", {});
  DesindenterTraceReseau();
  EXPECT_EQ(Lignes(CheminTraceReseau()), (std::vector<std::string>{
                                             "05/03/2024 14:07:09 : Trace activée (1).",
                                             "05/03/2024 14:07:09 : activation TCP",
                                             "05/03/2024 14:07:09 :   dedans",
                                         }));
}

}  // namespace
}  // namespace kz
