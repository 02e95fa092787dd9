// The network base: writing and reading all its files, the control of its opening, saving and
// restoring its tables, verification, versions, renaming and deleting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "EssaisNetBase.h"
#include "database/TableauIndices.h"
#include "framework/RamasseMiettes.h"
#include "framework/Verification.h"
#include "network/netbase/NetFichier.h"
#include "network/netbase/NetSessionDeTravail.h"
#include "network/netbase/TextesNetBases.h"
#include "network/objects/FichierReseau.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using namespace essai_netbase;

// Runs the network base through its working life on real files in a folder of its own: writing,
// reading back, journaling, opening control, saved tables, verification, version changes, renaming
// and deletion. Data objects and tables attach themselves to a base and to the file of their
// extension, and the base's control file decides whether a modification is appended as a command.
// Reading loads the files in order and then runs the journaled commands, which find their targets
// through the application's first base. The spies record events and are unsubscribed before their
// base goes. Opening level, error flag, current version and wait handler are global, hence the
// reset around each test.
class TNetBases : public ::testing::Test {
 protected:
  void SetUp() override { ReinitialiserValeursGlobales(); }
  void TearDown() override {
    ReinitialiserValeursGlobales();
    TSingletonRamasseMiettes::Executer();
  }
  TDossierEssai Dossier;
};

TEST_F(TNetBases, ABaseIsWrittenThenReadBackWithItsDataObjectsAndJournaledCommands) {
  const std::string Chemin = Dossier.Fichier("Base.ZEL");
  {
    // The writing base lives in its own block, so it is gone before the second one opens the same
    // files.
    TBaseEssai Base(Chemin);
    TApplicationEssai Application;
    Application.Bases = {&Base};
    TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
    TPtr<TDonneeEssai> Beta(Create<TDonneeEssai>(&Base, "Beta", ".ZEL", nullptr));
    TPtr<TDonneeEssai> Gamma(Create<TDonneeEssai>(&Base, "Gamma", ".DAT", nullptr));
    Alpha->Charge = "un";
    Beta->Charge = "deux";
    Gamma->Charge = "nu";
    TEspion Espion;
    Espion.SAbonner(&Base, {EvtNetBaseEcritureFichier, EvtNetDonneeModification});
    ASSERT_EQ(Base.Ecrire(nullptr), nullptr);
    // One event for each file: ".ZEL" holds Alpha and Beta, ".DAT" holds Gamma.
    EXPECT_EQ(Espion.Nombre(EvtNetBaseEcritureFichier), 2);
    // Not journaled: nothing appended.
    ASSERT_EQ(Beta->Modifier("ignoré"), nullptr);
    Base.ControleEssai()->SetJournalisee(true);
    ASSERT_EQ(Beta->Modifier("trois"), nullptr);
    // The count is 2 although Modifier ran three times, because the call made before journaling
    // raised no such event. That is why the unjournaled "ignoré" comes first and is left out of
    // the later totals.
    ASSERT_EQ(Alpha->Modifier("quatre"), nullptr);
    // The base passes on the modifications of its objects, with the command as data.
    EXPECT_EQ(Espion.Nombre(EvtNetDonneeModification), 2);
    Espion.SeDesabonner(&Base);
    // The commands went to the control file alone; the bare file still holds nothing but its
    // object's data.
    EXPECT_EQ(Hex(LireFichier(Dossier.Fichier("Base.DAT"))), Hex(DonneeAttendue("nu")));
  }
  TBaseEssai Relue(Chemin);
  TApplicationEssai Application;
  // Needed before Lire, since the journaled commands are run as part of the reading and search the
  // application's first base.
  Application.Bases = {&Relue};
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Relue, "Alpha", ".ZEL", nullptr));
  TPtr<TDonneeEssai> Beta(Create<TDonneeEssai>(&Relue, "Beta", ".ZEL", nullptr));
  TPtr<TDonneeEssai> Gamma(Create<TDonneeEssai>(&Relue, "Gamma", ".DAT", nullptr));
  TEspion Espion;
  Espion.SAbonner(&Relue, {EvtNetBaseAvantLecture, EvtNetBaseLectureFichier, EvtNetBaseApresLecture});
  ASSERT_EQ(Relue.Lire(nullptr), nullptr);
  // "quatre" and "trois" come from the commands. The data records alone would give "un" and
  // "deux".
  EXPECT_EQ(Alpha->Charge, "quatre");
  EXPECT_EQ(Beta->Charge, "trois");
  EXPECT_EQ(Gamma->Charge, "nu");
  // One application for each journaled command.
  EXPECT_EQ(Alpha->Applications + Beta->Applications, 2);
  EXPECT_FALSE(ErreurLectureBase);
  // One event before, one for each of the two files in their order, and one after.
  ASSERT_EQ(Espion.Recus.size(), 4u);
  EXPECT_EQ(Espion.Recus[0].first, EvtNetBaseAvantLecture);
  // Event data travels as an untyped pointer to the TObject part. The cast must go through TObject
  // first, or the addresses could differ for a class with several bases.
  EXPECT_EQ(Espion.Recus[1].second, static_cast<void*>(static_cast<TObject*>(Relue.Fichier(0))));
  EXPECT_EQ(Espion.Recus[2].second, static_cast<void*>(static_cast<TObject*>(Relue.Fichier(1))));
  EXPECT_EQ(Espion.Recus[3].first, EvtNetBaseApresLecture);
  Espion.SeDesabonner(&Relue);
  // Reading is not journaled, and the read flag of the control is back.
  EXPECT_EQ(Relue.ControleEssai()->NombreOuvertures(), 0);
}

TEST_F(TNetBases, JournalingStopsWhenInhibitedSuspendedOrReading) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TApplicationEssai Application;
  Application.Bases = {&Base};
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", Base.ControleEssai()));
  Base.ControleEssai()->SetJournalisee(true);
  ASSERT_EQ(Base.Ecrire(nullptr), nullptr);
  const std::string Avant = LireFichier(Dossier.Fichier("Base.ZEL"));
  struct TCas {
    const char* Nom;
    // Poser sets one blocking condition and Oter removes it, so the cases do not add up.
    std::function<void()> Poser, Oter;
  };
  const TCas Cas[] = {
      {"controle inhibe", [&] { Base.ControleEssai()->SetInhibee(true); },
       [&] { Base.ControleEssai()->SetInhibee(false); }},
      {"sauvegarde suspendue", [&] { Base.InclureEtat(ENB_SauvegardeSuspendue); },
       [&] { Base.ExclureEtat(ENB_SauvegardeSuspendue); }},
      {"lecture en cours", [&] { Base.InclureEtat(ENB_Lecture); }, [&] { Base.ExclureEtat(ENB_Lecture); }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    C.Poser();
    EXPECT_EQ(Alpha->Modifier("x"), nullptr);
    C.Oter();
    // The whole content is compared, so a rewrite of the same length would be noticed too.
    // Modifier reports no error in these cases: journaling is skipped, not refused.
    EXPECT_EQ(LireFichier(Dossier.Fichier("Base.ZEL")), Avant);
  }
  // The counter-check: with the conditions gone the same call does append. Without it, the cases
  // above would also pass on a base that journals nothing.
  ASSERT_EQ(Alpha->Modifier("y"), nullptr);
  EXPECT_GT(LireFichier(Dossier.Fichier("Base.ZEL")).size(), Avant.size());
}

// The control of the opening, step by step: counter, level, open file, events, closing hook.
TEST_F(TNetBases, TheOpeningCounterFollowsItsTable) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TControleEssai* C = Base.ControleEssai();
  TEspion Espion;
  Espion.SAbonner(C, {EvtControleBaseOuverte, EvtControleBaseFermee});
  // The expected values are running totals after the step, and the steps build on one another, so
  // one cannot be moved or removed without changing those below it.
  struct TEtape {
    const char* Nom;
    std::function<void()> Action;
    int32_t Compteur;
    uint8_t Niveau;
    bool Ouvert;
    // Ouvertures and Fermetures count the events. Crochets counts the calls of the closing hook,
    // which happen at other moments.
    int32_t Ouvertures, Fermetures, Crochets;
  };
  // The level only rises while the control is open: 2, then 1 leaves it at 2, then 5 lifts it to
  // 5, and the last closing resets it to 0. The file and its event belong to the first opening and
  // the last closing. The hook runs when a closing takes the counter from 2 to 1, not from 3 to 2
  // or from 1 to 0.
  const TEtape Etapes[] = {
      {"ouvrir niveau 2", [&] { C->Ouvrir(false, 1, 2); }, 1, 2, true, 1, 0, 0},
      {"ouvrir niveau 1", [&] { C->Ouvrir(false, 1, 1); }, 2, 2, true, 1, 0, 0},
      {"ouvrir niveau 5", [&] { C->Ouvrir(true, 1, 5); }, 3, 5, true, 1, 0, 0},
      {"fermer a 3", [&] { C->Fermer(false); }, 2, 5, true, 1, 0, 0},
      {"fermer a 2: crochet", [&] { C->Fermer(false); }, 1, 5, true, 1, 0, 1},
      {"fermer a 1", [&] { C->Fermer(false); }, 0, 0, false, 1, 1, 1},
      {"fermer ferme", [&] { C->Fermer(false); }, 0, 0, false, 1, 1, 1},
      {"inhibe: rien",
       [&] {
         // While inhibited, an opening changes neither the counter nor the level, which stays at 0
         // and not 7.
         C->SetInhibee(true);
         C->Ouvrir(true, 1, 7);
       },
       0, 0, false, 1, 1, 1},
      {"reouvrir",
       [&] {
         // Three openings give a counter of 3 but raise one event, which takes the total from 1 to
         // 2.
         C->SetInhibee(false);
         C->Ouvrir(false, 0, 0);
         C->Ouvrir(false, 0, 0);
         C->Ouvrir(false, 0, 0);
       },
       3, 0, true, 2, 1, 1},
      {"inhibe: fermer sans effet",
       [&] {
         // An inhibited closing is ignored even when it asks to close everything, so the counter
         // stays at 3. The next step closes for good: it goes from 3 to 0 in one call and skips
         // the hook.
         C->SetInhibee(true);
         C->Fermer(true);
         C->SetInhibee(false);
       },
       3, 0, true, 2, 1, 1},
      {"tout fermer a 3", [&] { C->Fermer(true); }, 0, 0, false, 2, 2, 1},
      {"lecture en erreur: pas de crochet",
       [&] {
         C->Ouvrir(false, 1, 0);
         C->Ouvrir(false, 1, 0);
         // Set after the two openings, because the first opening clears the flag. The closing from
         // 2 to 1 would normally run the hook; with the flag set, the total stays at 1.
         ErreurLectureBase = true;
         C->Fermer(false);
       },
       1, 0, true, 3, 2, 1},
      {"la premiere ouverture efface l'erreur",
       [&] {
         // Goes from 1 to 0 and back to 1, so this opening is a first one again and clears the
         // flag, as checked after the loop.
         C->Fermer(false);
         C->Ouvrir(false, 1, 0);
       },
       1, 0, true, 4, 3, 1},
  };
  for (const TEtape& E : Etapes) {
    SCOPED_TRACE(E.Nom);
    E.Action();
    EXPECT_EQ(C->NombreOuvertures(), E.Compteur);
    EXPECT_EQ(C->EstOuverte(), E.Compteur > 0);
    EXPECT_EQ(NiveauOuvertureBase, E.Niveau);
    EXPECT_EQ(C->GetFichierReseau() != nullptr, E.Ouvert);
    EXPECT_EQ(Espion.Nombre(EvtControleBaseOuverte), E.Ouvertures);
    EXPECT_EQ(Espion.Nombre(EvtControleBaseFermee), E.Fermetures);
    // The control's own Fermetures counts the hook and is compared with Crochets, not with the
    // column of the same name.
    EXPECT_EQ(C->Fermetures, E.Crochets);
  }
  EXPECT_FALSE(ErreurLectureBase);
  // The last step leaves one opening, which is undone here before the spy goes.
  C->Fermer(true);
  Espion.SeDesabonner(C);
  // The base answers IControleBase through its control file.
  EXPECT_EQ(Supports<IControleBase>(static_cast<TObject*>(&Base)), static_cast<IControleBase*>(C));
}

TEST_F(TNetBases, AControlFileHeldElsewhereIsWaitedForABoundedTime) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TControleEssai* C = Base.ControleEssai();
  // The file has to exist before the attempts, as its access rights are changed further down.
  EcrireFichier(C->GetNomFichier(), "");
  std::vector<std::string> Messages;
  // Takes the place of the message display, so the text can be checked and no answer is needed.
  // Text, title, kind and buttons are joined with bars.
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [&](bool, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre, TypeBoutonsMessage Boutons,
          TObject*, int32_t, int32_t, int32_t, bool) {
        Messages.push_back(Texte + "|" + Titre + "|" + std::to_string(Genre) + "|" + std::to_string(Boutons));
        return mrOk;
      });
  std::vector<std::string> Attentes;
  // Replaces the global wait with one that tries at most three times. The previous handler is kept
  // so it can be put back at the end.
  auto AttentePrecedente =
      DefinirAttenteOuvertureBase([&](const std::string& Texte, const std::function<bool()>& Tentative) {
        Attentes.push_back(Texte);
        for (int i = 0; i < 3; ++i)
          if (Tentative()) return true;
        return false;
      });

  // Without waiting, a refused opening is silent.
  C->Refus = 1;
  // The first argument decides whether a refusal is followed by a wait. With false there is a
  // single attempt, no wait and no message.
  C->Ouvrir(false, 1, 0);
  EXPECT_EQ(C->NombreOuvertures(), 0);
  EXPECT_TRUE(Attentes.empty());

  // Waiting: a read-only file is reported, then the opening is tried again behind the wait.
  ::chmod(C->GetNomFichier().c_str(), 0444);
  C->Refus = 2;
  // Reset so that the attempt made above does not count.
  C->Tentatives = 0;
  C->Ouvrir(true, 0, 0);
  // Two refusals: the direct attempt, then the first one inside the wait. The second one inside
  // the wait succeeds, which makes three.
  EXPECT_EQ(C->Tentatives, 3);
  EXPECT_EQ(C->NombreOuvertures(), 1);
  ASSERT_EQ(Attentes.size(), 1u);
  EXPECT_EQ(Attentes[0], TexteNetbasesVeu());
  ASSERT_EQ(Messages.size(), 1u);
  // The two bars in a row enclose an empty title; 0 is the kind and 8 the buttons.
  EXPECT_EQ(Messages[0], TexteNetbasesV() + "\r\n" + TexteNetbasesVe() + "\r\n" + TexteNetbasesp() + "||0|8");
  C->Fermer(true);

  // A wait that gives up leaves the control closed.
  C->Refus = 10;
  // One direct attempt and three inside the wait are all refused, since ten refusals are set. The
  // counter must stay at 0 and no file may remain open.
  C->Ouvrir(true, 0, 0);
  EXPECT_EQ(C->NombreOuvertures(), 0);
  EXPECT_EQ(C->GetFichierReseau(), nullptr);

  // The plain wait tries a bounded number of times.
  DefinirAttenteOuvertureBase(nullptr);
  // Far more refusals than the built-in wait makes attempts, so its own limit ends it and the
  // total is the direct attempt plus NombreTentativesOuvertureBase.
  C->Refus = 1000;
  C->Tentatives = 0;
  C->Ouvrir(true, 0, 0);
  EXPECT_EQ(C->Tentatives, 1 + NombreTentativesOuvertureBase);
  EXPECT_EQ(C->NombreOuvertures(), 0);

  // The handler is global, so later tests would run with the wrong wait if it were not put back.
  DefinirAttenteOuvertureBase(AttentePrecedente);
  ::chmod(C->GetNomFichier().c_str(), 0644);
}

TEST_F(TNetBases, AControlFileThatCannotBeMadeLeavesTheCounterAlone) {
  // The folder "absent" is not created, so the control file can be neither found nor made.
  TBaseEssai Base(Dossier.Fichier("absent/Base.ZEL"));
  Base.ControleEssai()->Ouvrir(true, 1, 3);
  EXPECT_EQ(Base.ControleEssai()->NombreOuvertures(), 0);
  // The level is raised even though the opening fails, so level and counter can disagree after a
  // failure.
  EXPECT_EQ(NiveauOuvertureBase, 3);
}

TEST_F(TNetBases, TheControlReadsItsParametersOnlyWhenJournaledAndAllowed) {
  const std::string Chemin = Dossier.Fichier("Base.ZEL");
  {
    TBaseEssai Base(Chemin);
    Base.ControleEssai()->AvecParametres = true;
    // A value other than the default 0, so a parameter that was read can be told from one left
    // alone.
    Base.ControleEssai()->Parametre = 0xCAFE;
    ASSERT_EQ(Base.Ecrire(nullptr), nullptr);
    // The parameters follow the header.
    EXPECT_EQ(Hex(LireFichier(Chemin)), Hex(EnteteAttendu(TypeVersion()) + TOctets().Entier(0xCAFE).Texte()));
  }
  // The parameters are read when the control is journaled and the global inhibition is off. The
  // fourth combination, neither journaled nor inhibited by default, is the first row: without
  // journaling nothing is read.
  struct TCas {
    bool Journalisee, Inhibee;
    int32_t Lectures;
  };
  for (const TCas& Cas : {TCas{false, false, 0}, TCas{true, true, 0}, TCas{true, false, 1}}) {
    // A new base for each case, so the counter of readings starts at zero.
    TBaseEssai Base(Chemin);
    TControleEssai* C = Base.ControleEssai();
    C->AvecParametres = true;
    C->SetJournalisee(Cas.Journalisee);
    LectureParametresInhibee = Cas.Inhibee;
    C->Ouvrir(false, 0, 0);
    EXPECT_EQ(C->LecturesParametres, Cas.Lectures);
    // When nothing is read the field keeps its 0, although the file holds the value.
    EXPECT_EQ(C->Parametre, Cas.Lectures ? 0xCAFEu : 0u);
    C->Fermer(true);
  }
}

TEST_F(TNetBases, TablesAreSavedRestoredAndReleased) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TTableEssai> T1(Create<TTableEssai>(&Base, "T1", ".ZEL", nullptr));
  TPtr<TTableEssai> T2(Create<TTableEssai>(&Base, "T2", ".ZEL", nullptr));
  ASSERT_EQ(Base.NombreTables(), 2);
  // Ranks start at 0, in the order of attachment.
  EXPECT_EQ(T2->RangTable(), 1);
  TEspion Espion;
  // With -1 the spy receives the different kinds of event counted below, without naming them one
  // by one.
  Espion.SAbonner(&Base, {-1});
  auto Valeurs = [](TTableEssai* T) {
    std::vector<uint32_t> V;
    // Index positions run from 1 to the number of elements, not from 0.
    for (int32_t i = 1; i <= T->Indices()->NombreElements(); ++i) V.push_back(T->Indices()->Valeur(i));
    return V;
  };
  T1->Indices()->Ajouter(4);
  T1->Indices()->Ajouter(7);
  T2->Indices()->Ajouter(1);

  ASSERT_EQ(Base.SauverTables(), nullptr);
  EXPECT_TRUE(Base.TablesSauvees());
  // Added after the saving, so it must vanish with the restoration: {4, 7, 9} becomes {4, 7}
  // again.
  T1->Indices()->Ajouter(9);
  // True keeps the saved copy for another restoration; false, used further down, drops it. As the
  // copy survives, changing the restored indices must not alter it, which the removal of 4 checks.
  ASSERT_EQ(Base.RestaurerTables(true), nullptr);
  EXPECT_EQ(Valeurs(T1.get()), (std::vector<uint32_t>{4, 7}));
  T1->Indices()->Retirer(4);
  // Kept: the same saved indices come back a second time.
  ASSERT_EQ(Base.RestaurerTables(true), nullptr);
  EXPECT_EQ(Valeurs(T1.get()), (std::vector<uint32_t>{4, 7}));
  T2->Indices()->Ajouter(2);
  ASSERT_EQ(Base.RestaurerTables(false), nullptr);
  EXPECT_EQ(Valeurs(T2.get()), (std::vector<uint32_t>{1}));
  EXPECT_FALSE(Base.TablesSauvees());
  // Nothing saved any more: both answer at once, without events.
  const std::size_t Recus = Espion.Recus.size();
  // Without saved tables the base reports success and does nothing, so callers may restore or
  // release without asking first. A single table is stricter and returns an error.
  EXPECT_EQ(Base.RestaurerTables(true), nullptr);
  EXPECT_EQ(Base.LibererTablesSauvees(), nullptr);
  EXPECT_EQ(Espion.Recus.size(), Recus);
  EXPECT_EQ(Espion.Nombre(EvtNetBaseAvantSauvegarde), 1);
  // The two restorations that kept the copy and the one that dropped it; the call with nothing
  // saved adds none.
  EXPECT_EQ(Espion.Nombre(EvtNetBaseApresRestauration), 3);

  // At table level, a table not saved says so.
  EXPECT_EQ(TexteChaine(T1->RestaurerTable(false)), "T1.RestaurerTable : Impossible de restaurer une table non sauvée");
  EXPECT_EQ(TexteChaine(T1->LibererTableSauvee()),
            "T1.LibererTableSauvee : Impossible de libérer une table non sauvée");
  ASSERT_EQ(Base.SauverTables(), nullptr);
  ASSERT_EQ(Base.LibererTablesSauvees(), nullptr);
  EXPECT_EQ(T1->IndicesSauves(), nullptr);
  // Comes from this release alone, since the earlier call had nothing to release.
  EXPECT_EQ(Espion.Nombre(EvtNetBaseApresLiberation), 1);
  Espion.SeDesabonner(&Base);
}

TEST_F(TNetBases, VerificationChainsTheFailingStepsUnderOneHeadAndSuspendsItself) {
  struct TCas {
    const char* Nom;
    bool Avant, Apres;
    std::string T1, T2;
    std::string Chaine;
    // One flag for each table by rank, true when that table failed.
    std::vector<bool> Bits;
  };
  // A failing step does not stop those that follow: their errors are gathered in order in one
  // chain. The head comes from the first failure, so "TraiterAvantVerifier" replaces the general
  // text when the step before the tables fails. That step marks no table, hence {false, true} in
  // the third case.
  const TCas Cas[] = {
      {"rien", false, false, "", "", "(nil)", {false, false}},
      {"deux tables",
       false,
       false,
       "un",
       "deux",
       "TNetBase.Verifier : Erreur de vérification {un | deux}",
       {true, true}},
      {"avant puis table",
       true,
       false,
       "",
       "deux",
       "TNetBase.Verifier : TraiterAvantVerifier {avant | deux}",
       {false, true}},
      {"table puis apres",
       false,
       true,
       "un",
       "",
       "TNetBase.Verifier : Erreur de vérification {un | apres}",
       {true, false}},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
    TPtr<TTableEssai> T1(Create<TTableEssai>(&Base, "T1", ".ZEL", nullptr));
    TPtr<TTableEssai> T2(Create<TTableEssai>(&Base, "T2", ".ZEL", nullptr));
    T1->MessageErreur = C.T1;
    T2->MessageErreur = C.T2;
    // The error objects are made inside the loop, for the one base of that case.
    if (C.Avant) Base.ErreurAvant = Create<TErreur>(std::string("avant"));
    if (C.Apres) Base.ErreurApres = Create<TErreur>(std::string("apres"));
    auto* Verifiable = Supports<IVerifiable>(static_cast<TObject*>(&Base));
    ASSERT_NE(Verifiable, nullptr);
    TPtr<TOptionsVerification> Options(Create<TOptionsVerification>(OV_Globale, OptionsVerificationToutes, false));
    EXPECT_EQ(TexteChaine(Verifiable->Verifier(Options.get())), C.Chaine);
    EXPECT_EQ(Base.TablesEnErreur, C.Bits);
    // Verifying must not load the tables.
    EXPECT_EQ(T1->Chargements, 0);
    // Errors switch the base's verification off; a clean run leaves it on.
    EXPECT_EQ(Verifiable->GetVerificationActive(), C.Chaine == "(nil)");
    EXPECT_EQ(Verifiable->Verifier(nullptr), nullptr);
  }
  // Options that the base does not take give nothing.
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TTableEssai> T1(Create<TTableEssai>(&Base, "T1", ".ZEL", nullptr));
  T1->MessageErreur = "un";
  auto* Verifiable = Supports<IVerifiable>(static_cast<TObject*>(&Base));
  // The base accepts no partial option, so the request has nothing in common with it and T1's
  // error "un" is not reported.
  Verifiable->SetOptions(OV_Partielle, 0);
  TPtr<TOptionsVerification> Options(Create<TOptionsVerification>(OV_Partielle, OptionsVerificationToutes, false));
  EXPECT_EQ(Verifiable->Verifier(Options.get()), nullptr);
}

TEST_F(TNetBases, AHeaderOfTheSameVersionChangesNothingAndAnotherVersionConvertsTheBase) {
  TypeVersion Courante;
  Courante.Parties = {1, 2, 3, 4};
  // Set before the base is made, as headers are compared with this version.
  VersionBaseCourante() = Courante;
  const std::string Chemin = Dossier.Fichier("Base.ZEL");
  TBaseEssai Base(Chemin);
  TPtr<TTableEssai> T1(Create<TTableEssai>(&Base, "T1", ".ZEL", nullptr));
  TPtr<TDonneeEssai> Dat(Create<TDonneeEssai>(&Base, "Dat", ".DAT", nullptr));
  // T1 shares the first file, ".ZEL", and Dat brings the second.
  ASSERT_EQ(Base.NombreFichiers(), 2);

  // The fourth part differs: the same version.
  TypeVersion Proche = Courante;
  Proche.Parties[3] = 9;
  Base.SetEnteteBase(Proche);
  EXPECT_EQ(Base.Conversions, 0);
  EXPECT_EQ(Base.NombreFichiers(), 2);
  EXPECT_EQ(Base.TrouverDonnee("T1"), T1.get());
  EXPECT_EQ(Base.Version().Parties, Courante.Parties);

  // Another version: the tables hand their information over a conversion that re-attaches them.
  TypeVersion Ancienne;
  Ancienne.Parties = {1, 1, 0, 0};
  T1->Charge = "gardé";
  // The conversion starts from an emptied base, so the hook has to attach T1 again. Dat is not
  // attached again, which is why it ends up without a file.
  Base.SurConversion = [&] { Base.AjouterDonneeBase(T1.get()); };
  Base.SetEnteteBase(Ancienne);
  EXPECT_EQ(Base.Conversions, 1);
  EXPECT_EQ(Base.NombreFichiers(), 1);
  // T1's content passes through the information handed over around the conversion, so "gardé"
  // survives although no file is read.
  EXPECT_EQ(T1->InfosRestaurees, 1);
  EXPECT_EQ(T1->Charge, "gardé");
  EXPECT_EQ(Base.TrouverDonnee("Dat"), nullptr);
  EXPECT_EQ(Dat->Fichier(), nullptr);  // its file went with the others
  EXPECT_EQ(DerniereVersionBaseLue().Parties, Ancienne.Parties);

  // Back to the current version: the base is emptied down to its first file, without conversion.
  Base.SetEnteteBase(Courante);
  EXPECT_EQ(Base.Conversions, 1);
  // T1 is not attached again this time, because the hook runs with a conversion and there was
  // none.
  EXPECT_EQ(Base.NombreTables(), 0);
}

TEST_F(TNetBases, AReadThatDropsTheFileItIsReadingKeepsItAliveUntilTheEnd) {
  const std::string Chemin = Dossier.Fichier("Base.ZEL");
  TBaseEssai Base(Chemin);
  // The returned pointer is not needed: the base lists the file and reads it after ".ZEL".
  Base.ObtenirFichier(".AUX", &TNetFichier::StaticClass(), nullptr);
  TypeVersion Autre;
  // Its first part differs from the default version, so the header of the second file triggers a
  // conversion in the middle of its own reading.
  Autre.Parties = {9, 0, 0, 0};
  EcrireFichier(Chemin, EnteteAttendu(TypeVersion()));
  // The last file's header carries another version: the base keeps its first file only.
  EcrireFichier(Dossier.Fichier("Base.AUX"), EnteteAttendu(Autre));
  // The file being read is removed from the base by that conversion. It must stay alive until its
  // reading returns, or the rest of the reading would work on a destroyed object.
  EXPECT_EQ(Base.Lire(nullptr), nullptr);
  EXPECT_EQ(Base.NombreFichiers(), 1);
  EXPECT_EQ(Base.Conversions, 1);
  // The reading state is cleared at the end; left set, it would block journaling.
  EXPECT_FALSE(Base.ContientEtat(ENB_Lecture));
}

TEST_F(TNetBases, AFileThatCannotBeOpenedFailsTheReadUnlessFailuresAreSilent) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  const std::string Attendu =
      "TNetFichier.Lire : Erreur de lecture {Le fichier " + Dossier.Fichier("Base.ZEL") + " n'existe pas}";
  // Nothing was written, so the control file does not exist. The error names the full path and
  // also raises the global flag.
  EXPECT_EQ(TexteChaine(Base.Lire(nullptr)), Attendu);
  EXPECT_TRUE(ErreurLectureBase);
  Base.InclureEtat(ENB_EchecsOuvertureMuets);
  // With this state the missing file is skipped without error, and the flag left by the failed
  // reading is cleared.
  EXPECT_EQ(Base.Lire(nullptr), nullptr);
  EXPECT_FALSE(ErreurLectureBase);
}

TEST_F(TNetBases, SavingUnderANewNameRenamesEveryFileAndWritesThem) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TDonneeEssai> Dat(Create<TDonneeEssai>(&Base, "Dat", ".DAT", nullptr));
  Dat->Charge = "d";
  TEspion Espion;
  Espion.SAbonner(&Base, {EvtNetBaseRenommee});
  // True asks for the files to be written under the new name as well; false just renames.
  ASSERT_TRUE(Base.EnregistrerSous(Dossier.Fichier("Nouveau.zel"), true));
  EXPECT_EQ(Base.Chemin(), Dossier.Fichier("Nouveau.zel"));
  // The first file takes the extension exactly as typed in the new name, while the other files
  // keep theirs and change folder and stem.
  EXPECT_EQ(Base.Fichier(0)->GetExtension(), ".zel");
  EXPECT_EQ(Base.Fichier(1)->GetNomFichier(), Dossier.Fichier("Nouveau.DAT"));
  EXPECT_EQ(LireFichier(Dossier.Fichier("Nouveau.DAT")), DonneeAttendue("d"));
  EXPECT_EQ(Espion.Nombre(EvtNetBaseRenommee), 1);
  // The same name again: no event.
  ASSERT_TRUE(Base.EnregistrerSous(Dossier.Fichier("Nouveau.zel"), false));
  // The event follows a change of name, not the call.
  EXPECT_EQ(Espion.Nombre(EvtNetBaseRenommee), 1);
  // A folder that does not exist: the names follow, the writing fails.
  EXPECT_FALSE(Base.EnregistrerSous(Dossier.Fichier("absent/Autre.ZEL"), true));
  // The names are not put back when the writing fails, so after a false result the base already
  // points to the new path.
  EXPECT_EQ(Base.Chemin(), Dossier.Fichier("absent/Autre.ZEL"));
  Espion.SeDesabonner(&Base);
}

TEST_F(TNetBases, DeletingTheBaseRemovesItsFilesAndItsSiblings) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  Base.ObtenirFichier(".DAT", &TNetFichier::StaticClass(), nullptr);
  // Besides the base's own two files, the list holds siblings to delete and two files to spare:
  // "Base.abc", whose extension is longer than "ab", and "Autre.ab", which has another stem. "SPR"
  // is given in both cases, as a file system may hold both.
  for (const char* Nom : {"Base.ZEL", "Base.DAT", "Base.ab", "Base.SPR", "Base.spr", "Base.abc", "Autre.ab"})
    EcrireFichier(Dossier.Fichier(Nom), "x");
  EXPECT_TRUE(Base.SupprimerFichiers());
  std::vector<std::string> Restants;
  for (const auto& E : std::filesystem::directory_iterator(Dossier.Chemin()))
    Restants.push_back(E.path().filename().string());
  // The directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(Restants.begin(), Restants.end());
  EXPECT_EQ(Restants, (std::vector<std::string>{"Autre.ab", "Base.abc"}));
}

TEST_F(TNetBases, WritingEndsTheWorkSessionAfterEachFile) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  Base.ObtenirFichier(".DAT", &TNetFichier::StaticClass(), nullptr);
  Base.SetClasseSession(&TNetSessionDeTravail::StaticClass());
  auto* Session = Supports<ISessionDeTravail>(static_cast<TObject*>(&Base));
  ASSERT_NE(Session, nullptr);
  TEspion Espion;
  Espion.SAbonner(&Base, {EvtSessionDeTravail});
  Session->DebuterSession();
  // Sessions nest: two beginnings need two ends. The base has two files and writing ends the
  // session once after each, so it is closed exactly after the second.
  Session->DebuterSession();
  EXPECT_TRUE(Session->EstSessionActive());
  ASSERT_EQ(Base.Ecrire(nullptr), nullptr);
  EXPECT_FALSE(Session->EstSessionActive());
  // Two events in all, for two beginnings and the writing of two files.
  EXPECT_EQ(Espion.Nombre(EvtSessionDeTravail), 2);
  Espion.SeDesabonner(&Base);
}

TEST_F(TNetBases, FilesAreFoundByExtensionAndNamedAfterTheBase) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TDonneeEssai> A(Create<TDonneeEssai>(&Base, "A", ".idx", nullptr));
  // The same extension in another case joins the existing file, so the base has its first file and
  // one more.
  TPtr<TDonneeEssai> B(Create<TDonneeEssai>(&Base, "B", ".IDX", nullptr));
  ASSERT_EQ(Base.NombreFichiers(), 2);
  EXPECT_EQ(Base.FichierParExtension(".Idx"), A->Fichier());
  EXPECT_EQ(A->Fichier(), B->Fichier());
  // The name on disk keeps the case of the first object that asked for the extension, "idx" and
  // not "IDX".
  EXPECT_EQ(A->Fichier()->GetNomFichier(), Dossier.Fichier("Base.idx"));
  EXPECT_EQ(Base.TrouverDonnee("B"), B.get());
  // A data object that goes leaves its base and its file.
  B.reset();
  EXPECT_EQ(Base.TrouverDonnee("B"), nullptr);
  // The shared file stays, with A as its one object.
  EXPECT_EQ(A->Fichier()->NombreDonnees(), 1);
}

TEST_F(TNetBases, DataObjectsOutliveTheirBase) {
  // Listed, forgotten by the base, or refused by its file for its name: each forgets base and file.
  TPtr<TDonneeEssai> Alpha, Oublie, Refuse;
  {
    TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
    Oublie.reset(Create<TDonneeEssai>(&Base, "Oublie", ".DAT", nullptr));
    // Must run before Alpha is created, so that Oublie alone is forgotten by the base while it
    // still knows its file.
    Base.ViderDonnees();
    Alpha.reset(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
    // Names are compared without case, so "ALPHA" collides with "Alpha" and the file does not list
    // it. It still knows the base and has to be told when the base goes.
    Refuse.reset(Create<TDonneeEssai>(&Base, "ALPHA", ".ZEL", nullptr));
    EXPECT_EQ(Alpha->Fichier()->NombreDonnees(), 1);
  }
  for (TDonneeEssai* D : {Alpha.get(), Oublie.get(), Refuse.get()}) {
    SCOPED_TRACE(D->Nom());
    EXPECT_EQ(D->Base(), nullptr);
    EXPECT_EQ(D->Fichier(), nullptr);
    // Saving an object without a base does nothing and reports no error.
    EXPECT_EQ(D->Sauver(), nullptr);
  }
}

}  // namespace
}  // namespace kz
