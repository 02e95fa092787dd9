/*
 * Exercises the trace writer, the objects that trace themselves through it, and the visitors that
 * trace, count or free instances. A writer keeps a level, a line count and a stream, and each
 * write both returns the finished text and appends it to the stream. Tracer opens a block with the
 * class name, writes the content one level deeper, adds the children when detail is asked for,
 * then restores the level. Files are tested in a temporary folder of their own, and one
 * program-wide writer serves calls that pass none.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/ModulesFramework.h"
#include "framework/Tracable.h"
#include "framework/Traces.h"
#include "framework/TraiterInstance.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Modules.h"

namespace kz {

namespace essai_traces {

// Traces two values, then the blocks of its children.
class TTracableEssai : public TCustomTracable {
  KZ_CLASSE(TTracableEssai, TCustomTracable)
 public:
  std::string TracerContenu(TCustomTraceur* Traceur) override {
    // The two writes are separate statements because the operands of + may be evaluated in either
    // order, and that would let the lines reach the stream swapped.
    std::string Texte = EcrireValeur(Traceur, "Nom", Nom);
    return Texte + EcrireValeur(Traceur, "Texte", "l1\r\nl2");
  }
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override {
    std::string Texte;
    // Detail is handed on to the children, so one flag decides for the whole tree. Enfants are
    // plain pointers that this class does not free.
    if (Detail)
      for (auto* Enfant : Enfants) Texte += Enfant->Tracer(Detail, Traceur);
    return Texte;
  }
  // This text is returned and not written to a writer; the visitor's text mode collects it.
  std::string TracerFin() override { return "fin " + Nom; }

  std::string Nom;
  std::vector<TTracableEssai*> Enfants;
};
KZ_IMPLEMENTER_CLASSE(TTracableEssai)

class TTracableLeve : public TCustomTracable {
  KZ_CLASSE(TTracableLeve, TCustomTracable)
 public:
  // Fails while the block is open, at the moment when the writer's level is raised.
  std::string TracerContenu(TCustomTraceur*) override { throw EInvalidOperation("panne"); }
};
KZ_IMPLEMENTER_CLASSE(TTracableLeve)

}  // namespace essai_traces

namespace {

using namespace essai_traces;

std::string Contenu(TCustomTraceur& Traceur) {
  auto* Memoire = dynamic_cast<TMemoryStream*>(Traceur.Flux());
  // A writer on a file has no memory stream, so this marker makes the comparison fail readably
  // instead of crashing.
  if (!Memoire) return "<pas en memoire>";
  // The size is given explicitly because the stream's bytes do not end with a null character.
  return std::string(reinterpret_cast<const char*>(Memoire->Memory()), static_cast<std::size_t>(Memoire->GetSize()));
}

TEST(TCustomTraceur, StartsAsTheSystemSaysAndWritesLines) {
  TPtr<TCustomTraceur> T(Create<TCustomTraceur>());
  EXPECT_TRUE(T->Actif());
  EXPECT_EQ(T->Niveau(), 0);
  EXPECT_EQ(T->Decalage(), 2);
  EXPECT_EQ(T->NombreLignes(), 0);
  EXPECT_EQ(T->Ecrire("abc"), "abc\r\n");
  EXPECT_EQ(T->Ecrire(""), "");  // not counted, not written
  EXPECT_EQ(T->NombreLignes(), 1);
  // The first argument names the kind of block and does not appear in the text. Closing the block
  // adds nothing either.
  EXPECT_EQ(T->OuvrirBloc("classe", "TArbre"), "TArbre\r\n");
  EXPECT_EQ(T->FermerBloc("classe"), "");
  EXPECT_EQ(T->EcrireValeur("Nom", "x"), "Nom = x\r\n");
  // The format follows Delphi rules, where %x gives capital letters, so 255 becomes FF.
  EXPECT_EQ(T->EcrireFormat("%s(%x, #%d)", {"TComm", 255, 3}), "TComm(FF, #3)\r\n");
  EXPECT_EQ(Contenu(*T), "abc\r\nTArbre\r\nNom = x\r\nTComm(FF, #3)\r\n");
  // A negative level is raised to 0, so unbalanced decrements cannot give a negative indent.
  T->SetNiveau(-3);
  EXPECT_EQ(T->Niveau(), 0);
  T->SetActif(false);
  EXPECT_EQ(T->Ecrire("muet"), "");
  // Four writes counted: abc, TArbre, Nom and TComm. The empty text, the block end and the text
  // sent while inactive add nothing.
  EXPECT_EQ(T->NombreLignes(), 4);
}

TEST(TCustomTraceur, IndentsEveryLineOfAText) {
  TPtr<TCustomTraceur> T(Create<TCustomTraceur>());
  T->SetNiveau(2);
  // The indent is level times offset, 2 x 2 = 4 spaces, and it is repeated after each CR LF inside
  // the text.
  EXPECT_EQ(T->Ecrire("a\r\nb"), "    a\r\n    b\r\n");
  // A lone line break separates two empty lines, so both get their indent and the usual ending is
  // added after the second.
  EXPECT_EQ(T->Ecrire("\r\n"), "    \r\n    \r\n");
  EXPECT_EQ(T->Ecrire("c\nd"), "    c\nd\r\n");  // only CR LF is a line break
  T->SetDecalage(3);
  T->SetNiveau(1);
  EXPECT_EQ(T->Ecrire("e"), "   e\r\n");
}

TEST(TCustomTraceur, NumberAndDatePrefixTheBlockOnce) {
  THorlogeFactice Horloge(EncodeDate(2008, 3, 9) + EncodeTime(7, 5, 3, 0));
  // The fake clock has to be in place before the first dated write, otherwise the expected text
  // would depend on the time of the run.
  const TInstallation<DefinirHorlogeCourante> InstallationHorloge(&Horloge);
  TPtr<TCustomTraceur> T(Create<TCustomTraceur>());
  T->SetAvecNumeros(true);
  // Eleven writes bring the counter to 11, so the next block carries number 12.
  for (int K = 1; K <= 11; ++K) T->Ecrire("x");
  T->SetNiveau(1);
  EXPECT_EQ(T->Ecrire("douze"),
            "[    12 ] "
            "  douze\r\n");
  T->SetAvecDate(true);
  // Number, date and bar appear only in front of the first line. The second has just its indent,
  // and the whole text takes the single number 13.
  EXPECT_EQ(T->Ecrire("a\r\nb"), "[    13 ] 09/03/08 07:05:03 |   a\r\n  b\r\n");
  T->SetAvecNumeros(false);
  T->SetNiveau(0);
  // The argument is in milliseconds, so the clock moves one hour, from 07:05:03 to 08:05:03.
  Horloge.Avancer(3600 * 1000);
  EXPECT_EQ(T->Ecrire("c"), "09/03/08 08:05:03 | c\r\n");
}

TEST(TCustomTraceur, SurEcritureReceivesEachBlock) {
  TPtr<TCustomTraceur> T(Create<TCustomTraceur>());
  std::vector<std::string> Recus;
  TCustomTraceur* Emetteur = nullptr;
  // The callback gets the finished block with its line ending. The empty write between the two
  // others does not reach it.
  T->SetSurEcriture([&](TCustomTraceur* Sender, const std::string& Texte) {
    Emetteur = Sender;
    Recus.push_back(Texte);
  });
  T->Ecrire("un");
  T->Ecrire("");
  T->EcrireValeur("a", "b");
  EXPECT_EQ(Emetteur, T.get());
  EXPECT_EQ(Recus, (std::vector<std::string>{"un\r\n", "a = b\r\n"}));
}

TEST(TCustomTraceur, ANullWriterYieldsTheEmptyText) {
  // These free functions accept a null writer, so a TracerContenu can pass on whatever writer it
  // was given without testing it.
  EXPECT_EQ(Ecrire(nullptr, "x"), "");
  EXPECT_EQ(OuvrirBloc(nullptr, "classe", "T"), "");
  EXPECT_EQ(FermerBloc(nullptr, "classe"), "");
  EXPECT_EQ(EcrireValeur(nullptr, "a", "b"), "");
  EXPECT_EQ(EcrireFormat(nullptr, "%d", {1}), "");
}

// --- Trace files

class TFichierTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into its argument, so this must be a writable array and not a
    // pointer to a literal.
    char Modele[] = "/tmp/kz-traces-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
  }
  void TearDown() override {
    // The data folder is a program-wide setting. Left in place, it would send relative names in
    // later tests to a folder that no longer exists.
    DefinirRepertoireDonnees("");
    std::system(("rm -rf '" + Dossier + "'").c_str());
  }
  static std::string Lire(const std::string& Chemin) {
    // Binary mode keeps each CR LF as written on platforms that would otherwise translate it.
    std::ifstream F(Chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  std::string Dossier;
};

TEST_F(TFichierTrace, AnOlderLongerFileLeavesNoStaleBytes) {
  const std::string Chemin = Dossier + "/essai.traces";
  // The temporary stream is destroyed at the end of the statement, so the old text is on disk and
  // the file closed before the writer opens it.
  std::ofstream(Chemin, std::ios::binary) << "une tres longue trace d'une execution precedente\r\n";
  {
    TPtr<TCustomTraceur> T(Create<TCustomTraceur>(Chemin));
    EXPECT_EQ(dynamic_cast<TFileStream*>(T->Flux()) != nullptr, true);
    T->Ecrire("neuf");
    // Read while the writer is still open: each write must reach the file at once, so a trace
    // survives a program that stops abruptly.
    EXPECT_EQ(Lire(Chemin), "neuf\r\n");
  }
  EXPECT_EQ(Lire(Chemin), "neuf\r\n");
}

TEST_F(TFichierTrace, AMissingFileIsCreatedAndARelativeNameLivesInTheDataFolder) {
  // Must come before the writer is created, because the relative name is resolved against this
  // folder.
  DefinirRepertoireDonnees(Dossier);
  {
    TPtr<TCustomTraceur> T(Create<TCustomTraceur>("relatif.traces"));
    T->Ecrire("ligne");
  }
  EXPECT_EQ(Lire(Dossier + "/relatif.traces"), "ligne\r\n");
}

TEST_F(TFichierTrace, ASecondWriterOrAnImpossibleFileFallsBackToMemory) {
  const std::string Chemin = Dossier + "/partage.traces";
  TPtr<TCustomTraceur> Premier(Create<TCustomTraceur>(Chemin));
  Premier->Ecrire("premier");
  // The first writer still holds the file. The second neither raises nor waits but keeps its trace
  // in memory, so tracing cannot stop the program.
  TPtr<TCustomTraceur> Second(Create<TCustomTraceur>(Chemin));
  EXPECT_NE(dynamic_cast<TMemoryStream*>(Second->Flux()), nullptr);
  Second->Ecrire("second");
  EXPECT_EQ(Lire(Chemin), "premier\r\n");  // the held file was neither emptied nor written

  // The missing parent folders are not created; the writer falls back to memory and goes on
  // working.
  TPtr<TCustomTraceur> Impossible(Create<TCustomTraceur>(Dossier + "/pas/de/dossier.traces"));
  EXPECT_EQ(Impossible->Ecrire("x"), "x\r\n");
  EXPECT_EQ(Contenu(*Impossible), "x\r\n");
}

// --- Traceable objects

TEST(TCustomTracable, TracesItsBlock) {
  TPtr<TTracableEssai> Parent(Create<TTracableEssai>()), Enfant(Create<TTracableEssai>()),
      Eteint(Create<TTracableEssai>());
  Parent->Nom = "p";
  Enfant->Nom = "e";
  Eteint->SetTraceActive(false);
  // Eteint has tracing switched off, so it adds nothing and leaves no blank line after Enfant's
  // block.
  Parent->Enfants = {Enfant.get(), Eteint.get()};
  TPtr<TCustomTraceur> T(Create<TCustomTraceur>());
  // The child's class name stands at level 1 beside the parent's values, and its own values at
  // level 2. The inner line break of the value follows the same indent.
  const std::string Attendu =
      "TTracableEssai\r\n"
      "  Nom = p\r\n"
      "  Texte = l1\r\n"
      "  l2\r\n"
      "  TTracableEssai\r\n"
      "    Nom = e\r\n"
      "    Texte = l1\r\n"
      "    l2\r\n";
  EXPECT_EQ(Parent->Tracer(true, T.get()), Attendu);
  EXPECT_EQ(Contenu(*T), Attendu);
  EXPECT_EQ(T->Niveau(), 0);
  // The class name and values remain without detail; only the children's blocks disappear.
  EXPECT_EQ(Parent->Tracer(false, T.get()), "TTracableEssai\r\n  Nom = p\r\n  Texte = l1\r\n  l2\r\n");
  EXPECT_EQ(Eteint->Tracer(true, T.get()), "");
  Eteint->SetTraceActive(true);
  EXPECT_TRUE(Eteint->GetTraceActive());
}

TEST(TCustomTracable, WithoutAWriterTheDefaultOneIsUsed) {
  TCustomTraceur* Defaut = TraceurParDefaut();
  EXPECT_EQ(TraceurParDefaut(), Defaut);
  EXPECT_TRUE(TClasseFinalisable::ListeProgramme().Contient(TTraceurParDefaut::StaticClass()));
  // The default writer is shared by the whole program and may already hold text from other tests,
  // so only the growth of its stream is compared.
  const int64_t Avant = Defaut->Flux()->GetSize();
  TPtr<TCustomTracable> Racine(Create<TCustomTracable>()), Fils(Create<TCustomTracable>());
  // Two plain blocks nested by hand, as a tree of two nodes traces.
  std::string Texte = Racine->Tracer(false, nullptr);
  Defaut->SetNiveau(1);
  Texte += Fils->Tracer(false, nullptr);
  // Puts the shared writer back at the margin, or later traces through it would stay indented.
  Defaut->SetNiveau(0);
  EXPECT_EQ(Texte, "TCustomTracable\r\n  TCustomTracable\r\n");
  EXPECT_EQ(Defaut->Flux()->GetSize(), Avant + static_cast<int64_t>(Texte.size()));
}

TEST(TCustomTracable, TheLevelComesBackWhenABlockRaises) {
  TPtr<TTracableLeve> Objet(Create<TTracableLeve>());
  TPtr<TCustomTraceur> T(Create<TCustomTraceur>());
  EXPECT_THROW(Objet->Tracer(false, T.get()), EInvalidOperation);
  // Without restoring the level on the way out of the exception, everything traced afterwards
  // would be shifted one step to the right.
  EXPECT_EQ(T->Niveau(), 0);
}

TEST(TCustomTracable, TracerObjetTracesOnlyTraceables) {
  TPtr<TTracableEssai> Objet(Create<TTracableEssai>());
  TPtr<TObjetInterfacable> Autre(Create<TObjetInterfacable>());
  TPtr<TCustomTraceur> T(Create<TCustomTraceur>());
  EXPECT_EQ(TCustomTracable::TracerObjet(Autre.get(), true, T.get()), "");
  EXPECT_EQ(TCustomTracable::TracerObjet(nullptr, true, T.get()), "");
  // 16 characters are the 14 of the class name plus CR LF, enough to see that a block was opened.
  EXPECT_EQ(TCustomTracable::TracerObjet(Objet.get(), false, T.get()).substr(0, 16), "TTracableEssai\r\n");
  TPtr<TCustomTracable> AvecControleur(Create<TCustomTracable>(Autre.get()));
  EXPECT_EQ(AvecControleur->Controleur(), nullptr);  // the controller is never kept
}

// --- Visitors

TEST(TTracerInstance, TextModeSeparatesTheTextsByALineBreak) {
  TPtr<TTracableEssai> A(Create<TTracableEssai>()), B(Create<TTracableEssai>());
  TPtr<TObjetInterfacable> Autre(Create<TObjetInterfacable>());
  A->Nom = "a";
  B->Nom = "b";
  // The first flag asks for blocks and the second for the texts of TracerFin. No writer is needed
  // in this mode.
  TPtr<TTracerInstance> Visiteur(Create<TTracerInstance>(false, true, nullptr));
  for (TObject* Instance : std::vector<TObject*>{A.get(), Autre.get(), B.get()})
    EXPECT_FALSE(Visiteur->TraiterInstance(Instance));
  // Autre cannot be traced and must not leave an extra separator between the two texts. The break
  // stands between texts, not after the last.
  EXPECT_EQ(Visiteur->Texte(), "fin a\r\nfin b");
}

TEST(TTracerInstance, BlockModeConcatenatesTheBlocks) {
  TPtr<TTracableEssai> A(Create<TTracableEssai>()), Eteint(Create<TTracableEssai>());
  Eteint->SetTraceActive(false);
  TPtr<TCustomTraceur> T(Create<TCustomTraceur>());
  TPtr<TTracerInstance> Visiteur(Create<TTracerInstance>(true, false, T.get()));
  Visiteur->TraiterInstance(A.get());
  Visiteur->TraiterInstance(Eteint.get());
  Visiteur->TraiterInstance(A.get());
  EXPECT_EQ(Visiteur->Texte(), Contenu(*T));
  // Each visit of A makes three writes: the class name, Nom and Texte. A value holding a line
  // break still counts as one, so two visits give 6.
  EXPECT_EQ(T->NombreLignes(), 6);
}

TEST(TCompterInstances, CountsAndNeverStops) {
  TPtr<TCompterInstances> Compteur(Create<TCompterInstances>());
  // A null instance is counted as well. The false result tells the caller to go on with the next
  // instance.
  EXPECT_FALSE(Compteur->TraiterInstance(nullptr));
  EXPECT_FALSE(Compteur->TraiterInstance(Compteur.get()));
  EXPECT_EQ(Compteur->Nombre(), 2);
}

TEST(TSupprimerInstances, FreesEveryInstanceAndNeverStops) {
  TPtr<TSupprimerInstances> Suppression(Create<TSupprimerInstances>());
  // The visitor takes ownership, so the caller must not use or free the instance afterwards.
  EXPECT_FALSE(Suppression->TraiterInstance(Create<TTracableEssai>()));  // freed, or the leak checker objects
  EXPECT_FALSE(Suppression->TraiterInstance(nullptr));
}

TEST(ModuleTraces, AnnouncesItself) {
  TListeModules Liste;
  AjouterModulesFramework(Liste);
  std::vector<std::string> Messages;
  // The receiver is program-wide and captures Messages by reference, so it has to be removed
  // before this test returns; a later message would otherwise write to a destroyed vector.
  DefinirRecepteurMessageDebug([&](const std::string& Texte) { Messages.push_back(Texte); });
  for (const auto& Module : Liste)
    if (Module.Nom == "Traces") {
      // The procedures are called directly from the list, in their normal order, so only the
      // messages of this one module are collected.
      Module.Initialisation();
      Module.Finalisation();
    }
  DefinirRecepteurMessageDebug(nullptr);
  EXPECT_EQ(Messages, (std::vector<std::string>{"Initialisation du module Traces.", "Finalisation du module Traces."}));
}

}  // namespace
}  // namespace kz
