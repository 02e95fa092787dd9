// The grid list and the user, driven with real mouse and key events offscreen: clicks with Shift and
// Ctrl, column sizing, every key (Escape during a creation), the incremental search on a fake clock,
// the removal and move drags and their ghost on a fake loop, the creation and modification sequences
// over named columns, and a list freed by its owner while an edit runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/rtl/Horloge.h"
#include "ui/controls/ListeEssai.h"
#include "ui/controls/VclFanto.h"

namespace kz {
namespace {

using TListe = TFormeListe<>;

struct TCompteur {
  int Selections = 0;
  int Infos = 0;
  void Brancher(TZelCustomList* L) {
    L->SurSelection = [this](TObject*) { ++Selections; };
    L->SurAfficherInfos = [this](TObject*) { ++Infos; };
  }
};

TEST(ListeSouris, AClickSelectsOneRowShiftExtendsCtrlToggles) {
  TListe E;
  E.L->SetRowCount(5);
  TCompteur C;
  C.Brancher(E.L);
  E.Cliquer(2, 2);
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(C.Selections, 1);
  EXPECT_EQ(E.L->Col(), 2);
  EXPECT_EQ(E.L->Row(), 2);
  E.Cliquer(1, 4, Qt::ShiftModifier);
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{2, 3, 4}));
  E.Cliquer(1, 3, Qt::ControlModifier);
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{2, 4}));
  E.Cliquer(1, 1, Qt::ControlModifier);
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{1, 2, 4}));
  // Shift before the first selected row: from it to the last one.
  E.Cliquer(1, 3);
  E.Cliquer(1, 1, Qt::ShiftModifier);
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(C.Selections, 6);
  // A refused row stays out of an extended selection.
  E.L->SurRequeteSelection = [](TObject*, TListCoord Cellule) { return Cellule.Y != 3; };
  E.Cliquer(1, 1);
  E.Cliquer(1, 4, Qt::ShiftModifier);
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{1, 2, 4}));
  // A click on a title or outside the cells selects nothing.
  E.Cliquer(2, 0);
  E.Presser({330, 5});
  E.Relacher({330, 5});
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{1, 2, 4}));
}

TEST(ListeSouris, WithSansSelectionClicksSelectNothingAndRaiseNothing) {
  TListe E;
  E.L->SetZelOptions(SansSelection);
  TCompteur C;
  C.Brancher(E.L);
  E.Cliquer(2, 2);
  E.Cliquer(2, 3, Qt::ControlModifier);
  EXPECT_EQ(E.L->NombreLignesSelectionnees(), 0);
  EXPECT_EQ(C.Selections, 0);
}

// With goColSizing, a press in the title rows on a scrollable column's right edge sizes that column
// with the mouse: the zone is the one-pixel line widened to 7 pixels around it, and the release point
// less the column's left edge becomes its width when above 1 (DefaultMinColWidth still applies).
TEST(ListeSouris, ATitleEdgeSizesItsColumnWithTheMouse) {
  struct TCas {
    bool Option;
    int32_t XAppui, YAppui, XRelache, Largeur;
    const char* Quoi;
  };
  // Column 1 spans 65 to 128, its line is at 129: the zone is 126 to 132.
  const TCas Cas[] = {
      {true, 129, 12, 165, 100, "on the line"},           {true, 126, 12, 165, 100, "3 pixels before it"},
      {true, 132, 5, 165, 100, "3 pixels after it"},      {true, 125, 12, 165, 64, "4 pixels before it"},
      {true, 133, 12, 165, 64, "4 pixels after it"},      {true, 129, 37, 165, 64, "below the title rows"},
      {true, 64, 12, 165, 64, "the fixed column's edge"}, {true, 129, 12, 66, 64, "a width of 1"},
      {true, 129, 12, 67, 5, "below the smallest width"}, {false, 129, 12, 165, 64, "without the option"},
  };
  for (const TCas& K : Cas) {
    TListe E;
    if (K.Option) E.L->SetOptions(E.L->Options() | goColSizing);
    E.Presser({K.XAppui, K.YAppui});
    E.Deplacer({K.XRelache, K.YAppui});
    E.Relacher({K.XRelache, K.YAppui});
    EXPECT_EQ(E.L->ColWidths(1), K.Largeur) << K.Quoi;
    EXPECT_EQ(E.L->ColWidths(0), 64) << K.Quoi;
    EXPECT_EQ(E.L->ColWidths(2), 64) << K.Quoi;
    EXPECT_EQ(E.L->RowHeights(0), 24) << K.Quoi << ": rows are never sized";
  }
}

TEST(ListeClavier, EveryKeyMovesTheSelectedRowOrTheView) {
  TListe E;
  TZelDrawList* L = E.L;
  L->SetScrollBars(ssNone);
  L->SetRowCount(20);
  E.Cliquer(3, 1);
  L->ViderSelection();
  L->SetFocus();
  struct TCas {
    const char* Nom;
    int Cle;
    Qt::KeyboardModifiers Modif;
    std::vector<uint32_t> Selection;
    int32_t TopRow;
    int32_t Row;
  };
  // Four data rows show; the last top row is 16.
  const TCas Cas[] = {
      {"bas sans selection : la ligne courante", Qt::Key_Down, Qt::NoModifier, {1}, 1, 1},
      {"bas", Qt::Key_Down, Qt::NoModifier, {2}, 1, 2},
      {"page suivante", Qt::Key_PageDown, Qt::NoModifier, {6}, 6, 6},
      {"haut", Qt::Key_Up, Qt::NoModifier, {5}, 5, 5},
      {"fin", Qt::Key_End, Qt::NoModifier, {19}, 16, 19},
      {"bas a la fin", Qt::Key_Down, Qt::NoModifier, {19}, 16, 19},
      {"page precedente", Qt::Key_PageUp, Qt::NoModifier, {15}, 15, 15},
      {"debut", Qt::Key_Home, Qt::NoModifier, {1}, 1, 1},
      {"haut au debut", Qt::Key_Up, Qt::NoModifier, {1}, 1, 1},
      {"page precedente au debut", Qt::Key_PageUp, Qt::NoModifier, {1}, 1, 1},
      // With Ctrl the selection stays.
      {"ctrl bas fait defiler", Qt::Key_Down, Qt::ControlModifier, {1}, 2, 1},
      {"ctrl haut", Qt::Key_Up, Qt::ControlModifier, {1}, 1, 1},
      {"ctrl fin", Qt::Key_End, Qt::ControlModifier, {1}, 16, 19},
      {"ctrl page precedente : la ligne du haut", Qt::Key_PageUp, Qt::ControlModifier, {1}, 16, 16},
      {"ctrl debut", Qt::Key_Home, Qt::ControlModifier, {1}, 1, 1},
      {"ctrl page suivante : la derniere ligne visible", Qt::Key_PageDown, Qt::ControlModifier, {1}, 1, 4},
  };
  for (const TCas& C : Cas) {
    TListe::Touche(C.Cle, {}, C.Modif);
    EXPECT_EQ(E.Selection(), C.Selection) << C.Nom;
    EXPECT_EQ(L->TopRow(), C.TopRow) << C.Nom;
    EXPECT_EQ(L->Row(), C.Row) << C.Nom;
  }
  EXPECT_EQ(L->Col(), 1);
}

TEST(ListeClavier, DeleteAsksForEverySelectedRowOnceAndRemovesOnlyWhatWasGranted) {
  TListe E;
  TZelDrawList* L = E.L;
  L->SetZelOptions(AvecMultiSelec | AvecSuppression);
  std::vector<int32_t> Demandes;
  L->SurRequeteSuppression = [&](TObject*, TListCoord C) {
    Demandes.push_back(C.Y);
    return C.Y != 3;
  };
  int Suppressions = 0;
  std::vector<uint32_t> Supprimees;
  L->SurSuppression = [&](TObject*) {
    ++Suppressions;
    Supprimees = E.Selection();
  };
  E.Cliquer(1, 1);
  E.Cliquer(1, 3, Qt::ControlModifier);
  E.Cliquer(1, 4, Qt::ControlModifier);
  TListe::Touche(Qt::Key_Delete);
  EXPECT_EQ(Demandes, (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(Suppressions, 1);
  EXPECT_EQ(Supprimees, (std::vector<uint32_t>{1, 4}));
  // Nothing granted: nothing removed.
  Demandes.clear();
  L->SurRequeteSuppression = [&](TObject*, TListCoord) { return false; };
  E.Cliquer(1, 2);
  TListe::Touche(Qt::Key_Delete);
  EXPECT_EQ(Suppressions, 1);
  // Without AvecSuppression nobody is asked.
  L->SetZelOptions(AvecMultiSelec);
  L->SurRequeteSuppression = [&](TObject*, TListCoord C) {
    Demandes.push_back(C.Y);
    return true;
  };
  TListe::Touche(Qt::Key_Delete);
  EXPECT_TRUE(Demandes.empty());
  EXPECT_EQ(Suppressions, 1);
}

// Escape while a row is being created, with creation or modification allowed, tells the owner of the
// selection again (SurSelection, SurAfficherInfos); at any other time it tells nothing.
TEST(ListeClavier, EscapeDuringACreationAnnouncesTheSelection) {
  struct TCas {
    bool Creation;
    TZelOptions Options;
    int Annonces;
    const char* Quoi;
  };
  const TCas Cas[] = {
      {true, AvecCreation, 1, "creating"},
      {true, AvecModification, 1, "creating, modification allowed"},
      {true, 0, 0, "creating, neither allowed any more"},
      {false, AvecCreation | AvecModification, 0, "no creation under way"},
  };
  for (const TCas& K : Cas) {
    TListe E;
    E.L->SetZelOptions(AvecCreation);
    // A press on the creation row (the title row) starts a creation; one on a data row does not.
    E.Cliquer(1, K.Creation ? 0 : 2);
    ASSERT_EQ(E.L->Mode(), K.Creation ? ModeListeCreation : ModeListeAucun) << K.Quoi;
    E.L->SetZelOptions(K.Options);
    TCompteur C;
    C.Brancher(E.L);
    TListe::Touche(Qt::Key_Escape);
    EXPECT_EQ(C.Selections, K.Annonces) << K.Quoi;
    EXPECT_EQ(C.Infos, K.Annonces) << K.Quoi;
  }
}

class ListeRecherche : public ::testing::Test {
 protected:
  void SetUp() override { FPrecedente = DefinirHorlogeCourante(&FHorloge); }
  void TearDown() override { DefinirHorlogeCourante(FPrecedente); }
  THorlogeFactice FHorloge;
  IHorloge* FPrecedente = nullptr;
};

TEST_F(ListeRecherche, KeysWithinASecondSearchTogether) {
  TListe E;
  E.L->SetRowCount(10);
  E.L->SetScrollBars(ssNone);
  std::vector<std::string> Textes;
  E.L->SurParseur = [&](TObject*, const std::string& T) {
    Textes.push_back(T);
    return T == "ab" ? 7 : (T == "b" ? 2 : (T == "zz" ? 99 : -1));
  };
  E.Cliquer(1, 1);
  TListe::Touche(Qt::Key_A, "a");
  FHorloge.Avancer(999);
  TListe::Touche(Qt::Key_B, "b");
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{7}));
  EXPECT_EQ(E.L->Row(), 7);
  // The view follows the row found.
  EXPECT_GE(E.L->TopRow() + E.L->VisibleRowCount() - 1, 7);
  FHorloge.Avancer(1001);
  TListe::Touche(Qt::Key_B, "b");
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{2}));
  TListe::Touche(Qt::Key_Backspace, "\b");
  TListe::Touche(Qt::Key_Space, " ");
  // A match beyond the rows is held at the last one; a click clears the text.
  TListe::Touche(Qt::Key_Z, "z");
  E.Cliquer(1, 1);
  TListe::Touche(Qt::Key_Z, "z");
  TListe::Touche(Qt::Key_Z, "z");
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{9}));
  // Punctuation does not search; the text holds at most 20 characters.
  TListe::Touche(Qt::Key_Comma, ",");
  for (int I = 0; I < 25; ++I) TListe::Touche(Qt::Key_X, "x");
  EXPECT_EQ(Textes.size(), 8u + 25u);
  EXPECT_EQ(Textes.back().size(), 20u);
  const std::vector<std::string> Debut(Textes.begin(), Textes.begin() + 8);
  EXPECT_EQ(Debut, (std::vector<std::string>{"a", "ab", "b", "", " ", " z", "z", "zz"}));
}

// ---------------------------------------------------------------------------------------------------
// The removal drag, its timer on a fake loop

class ListeGlissement : public ::testing::Test {
 protected:
  ListeGlissement() {
    E.L->SetZelOptions(AvecMultiSelec | AvecSuppression);
    E.L->SurSuppression = [this](TObject*) { ++Suppressions; };
  }
  ~ListeGlissement() override { DetruireFantome(); }
  // A press whose drag timer runs on the fake loop.
  void Presser(TPoint P, Qt::KeyboardModifiers M = Qt::NoModifier) {
    IBoucleEvenements* Avant = DefinirBoucleCourante(&Boucle);
    E.Presser(P, M);
    DefinirBoucleCourante(Avant);
  }
  TListe E;
  TBoucleEvenementsFactice Boucle;
  int Suppressions = 0;
};

TEST_F(ListeGlissement, AHeldPressShowsTheGhostAndAReleaseOutsideRemovesOnce) {
  const TPoint P = TListe::Centre(2, 2);
  Presser(P);
  ASSERT_NE(E.L->MinuterieGlissement(), nullptr);
  Boucle.Avancer(399);
  EXPECT_EQ(Fantome(), nullptr);
  Boucle.Avancer(1);
  ASSERT_NE(Fantome(), nullptr);
  EXPECT_TRUE(E.L->FantomeEnCours());
  EXPECT_EQ(E.L->Mode(), ModeListeSuppression);
  // Inside the list the ghost is navy, outside red, its text white.
  EXPECT_EQ(Fantome()->Color(), clNavy);
  E.Deplacer({500, 200});
  EXPECT_EQ(Fantome()->Color(), clRed);
  EXPECT_EQ(Fantome()->Font()->Color(), clWhite);
  EXPECT_EQ(Fantome()->Caption(), std::string(12, ' '));
  E.Relacher({500, 200});
  EXPECT_EQ(Suppressions, 1);
  EXPECT_EQ(Fantome(), nullptr);
  EXPECT_FALSE(E.L->FantomeEnCours());
  EXPECT_EQ(E.L->Mode(), ModeListeAucun);
  // Released inside: nothing removed.
  Presser(P);
  Boucle.Avancer(400);
  ASSERT_NE(Fantome(), nullptr);
  E.Relacher(P);
  EXPECT_EQ(Suppressions, 1);
}

TEST_F(ListeGlissement, AShortPressNeverShowsTheGhostAndAMoveFiresTheTimerAtOnce) {
  const TPoint P = TListe::Centre(2, 2);
  Presser(P);
  Boucle.Avancer(300);
  E.Deplacer({P.X + 5, P.Y - 5});
  E.Relacher({P.X + 5, P.Y - 5});
  EXPECT_EQ(E.L->MinuterieGlissement(), nullptr);
  Boucle.Avancer(1000);
  EXPECT_EQ(Fantome(), nullptr);
  EXPECT_EQ(Suppressions, 0);
  // More than five pixels: at once, with the owner's text.
  E.L->SurAccederInfoFantome = [](TObject*, int32_t, int32_t Row) { return "ligne " + std::to_string(Row); };
  Presser(P);
  E.Deplacer({P.X + 6, P.Y});
  ASSERT_NE(Fantome(), nullptr);
  EXPECT_EQ(Fantome()->Caption(), "ligne 2");
  E.Relacher({P.X + 6, P.Y});
  // A refused request shows nothing.
  E.L->SurRequeteSuppression = [](TObject*, TListCoord) { return false; };
  Presser(P);
  Boucle.Avancer(400);
  EXPECT_EQ(Fantome(), nullptr);
  E.Relacher({500, 200});
  EXPECT_EQ(Suppressions, 0);
}

// Ctrl+Alt on a data row starts a move drag: once the 10 ms timer fires the owner is asked for the
// pressed cell, the ghost follows the mouse (navy over the list, green outside), and the release tells
// the owner where the row was dropped, inside the list or not. The press itself selects nothing.
TEST_F(ListeGlissement, CtrlAltDragsARowAndTheReleaseTellsTheOwnerWhere) {
  const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;
  E.L->SetZelOptions(AvecMultiSelec | AvecSuppression | AvecDeplacement);
  std::vector<TListCoord> Demandes;
  bool Accord = true;
  E.L->SurRequeteDeplacement = [&](TObject* Sender, TListCoord C) {
    EXPECT_EQ(Sender, E.L);
    Demandes.push_back(C);
    return Accord;
  };
  std::vector<TPoint> Depots;
  E.L->SurDeplacement = [&](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
    EXPECT_EQ(B, mbLeft);
    EXPECT_TRUE((S & ssCtrl) && (S & ssAlt));
    Depots.push_back({X, Y});
  };
  E.Cliquer(1, 3);
  const TPoint P = TListe::Centre(2, 2);
  Presser(P, CtrlAlt);
  EXPECT_EQ(E.L->Mode(), ModeListeDeplacement);
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{3})) << "the press selects nothing";
  Boucle.Avancer(9);
  EXPECT_EQ(Fantome(), nullptr);
  EXPECT_TRUE(Demandes.empty());
  Boucle.Avancer(1);
  ASSERT_NE(Fantome(), nullptr);
  EXPECT_EQ(Demandes, (std::vector<TListCoord>{{2, 2}}));
  EXPECT_EQ(Fantome()->Color(), clNavy);
  E.Deplacer({500, 200});
  EXPECT_EQ(Fantome()->Color(), clGreen);
  EXPECT_EQ(Fantome()->Font()->Color(), clWhite);
  E.Relacher({500, 200}, CtrlAlt);
  EXPECT_EQ(Depots, (std::vector<TPoint>{{500, 200}}));
  EXPECT_EQ(Fantome(), nullptr);
  EXPECT_EQ(E.L->Mode(), ModeListeAucun);
  EXPECT_EQ(Suppressions, 0);
  // Dropped inside the list: told as well, the owner decides where the row goes.
  Presser(P, CtrlAlt);
  Boucle.Avancer(10);
  E.Relacher(TListe::Centre(2, 4), CtrlAlt);
  EXPECT_EQ(Depots, (std::vector<TPoint>{{500, 200}, TListe::Centre(2, 4)}));
  // Refused: no ghost, nothing told at the release.
  Accord = false;
  Presser(P, CtrlAlt);
  Boucle.Avancer(10);
  EXPECT_EQ(Fantome(), nullptr);
  E.Relacher({500, 200}, CtrlAlt);
  EXPECT_EQ(Depots.size(), 2u);
  EXPECT_EQ(E.L->Mode(), ModeListeAucun);
  // Without AvecDeplacement, Ctrl+Alt starts nothing and selects nothing.
  E.L->SetZelOptions(AvecMultiSelec | AvecSuppression);
  Presser(TListe::Centre(2, 1), CtrlAlt);
  EXPECT_EQ(E.L->MinuterieGlissement(), nullptr);
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{3}));
  E.Relacher(TListe::Centre(2, 1), CtrlAlt);
  EXPECT_EQ(Demandes.size(), 3u);
}

// ---------------------------------------------------------------------------------------------------
// Editing sequences over named columns

class ListeEdition : public ::testing::Test {
 protected:
  ListeEdition() {
    L = E.L;
    for (const char* Nom : {"Nom", "Prenom", "Ville"})
      L->AjouterColonne(
          Nom, 64, nullptr, nullptr, nullptr,
          [this](TZelStringList*, int32_t Col, int32_t Row, bool& Continuer, TypeToucheDeValidation& Touche) {
            Editions.push_back({Col, Row});
            Touche = Touches.empty() ? tvRetour : Touches.front();
            if (!Touches.empty()) Touches.erase(Touches.begin());
            Continuer = true;
          },
          "");
    L->SetRowCount(5);
    L->SurTerminerEdition = [this](TZelCustomList*) { ++Fins; };
  }
  TFormeListe<TZelStringList> E;
  TZelStringList* L;
  std::vector<TListCoord> Editions;
  std::vector<TypeToucheDeValidation> Touches;
  int Fins = 0;
};

TEST_F(ListeEdition, ACreationWalksTheEditSequenceOnTheCreationRow) {
  L->SetFixedCols(0);
  L->SetFixedRows(2);
  L->SetZelOptions(AvecCreation);
  L->DefinirOrdreEdition(3, 1);
  L->DefinirOrdreEdition(1, 2);
  L->DefinirOrdreEdition(2, 3);
  int Creations = 0;
  L->SurTerminerCreation = [&](TZelCustomList* Sender) {
    EXPECT_EQ(Sender, L);
    EXPECT_EQ(L->Mode(), ModeListeCreation);
    EXPECT_TRUE(L->Options() & goEditing);
    return ++Creations < 2;
  };
  E.Cliquer(0, 1);
  const std::vector<TListCoord> Attendues = {{2, 1}, {0, 1}, {1, 1}, {2, 1}, {0, 1}, {1, 1}};
  EXPECT_EQ(Editions, Attendues);
  EXPECT_EQ(Creations, 2);
  EXPECT_EQ(Fins, 1);
  EXPECT_EQ(L->Mode(), ModeListeAucun);
  EXPECT_FALSE(L->Options() & goEditing);
  EXPECT_TRUE(L->Options() & goRangeSelect);
  EXPECT_FALSE(EditionColonneListeEnCours());
}

TEST_F(ListeEdition, AKeyOtherThanEnterOrARefusalStopsTheCreation) {
  L->SetFixedCols(0);
  L->SetZelOptions(AvecCreation);
  Touches = {tvRetour, tvAucune};
  E.Cliquer(0, 0);
  EXPECT_EQ(Editions, (std::vector<TListCoord>{{0, 0}, {1, 0}}));
  EXPECT_EQ(Fins, 1);
  // Refused: a plain click, no edit.
  Editions.clear();
  L->SurRequeteCreation = [](TObject*, TListCoord) { return false; };
  E.Cliquer(0, 0);
  EXPECT_TRUE(Editions.empty());
  EXPECT_EQ(Fins, 1);
}

TEST_F(ListeEdition, ASequenceWithoutAnEditableColumnCreatesNothing) {
  L->SetFixedCols(0);
  L->SetZelOptions(AvecCreation);
  for (int32_t N = 1; N <= 3; ++N) L->Colonne(N)->Editable = false;
  int Creations = 0;
  L->SurTerminerCreation = [&](TZelCustomList*) { return ++Creations > 0; };
  E.Cliquer(1, 0);
  EXPECT_TRUE(Editions.empty());
  EXPECT_EQ(Creations, 0);
  EXPECT_EQ(Fins, 1);
  EXPECT_EQ(L->Mode(), ModeListeAucun);
}

TEST_F(ListeEdition, AModificationGoesDownWithEnterAndEndsAfterTheLastRow) {
  L->SetFixedCols(0);
  L->SetZelOptions(AvecModification);
  std::vector<TListCoord> Modifiees;
  L->SurModification = [&](TObject*, int32_t Col, int32_t Row) { Modifiees.push_back({Col, Row}); };
  int Doubles = 0;
  L->OnDblClick = [&](TObject*) { ++Doubles; };
  // Enter twice goes down to the last row, Tab goes right, then Enter ends (no row below).
  Touches = {tvRetour, tvRetour, tvTabulationAvant, tvRetour};
  E.DoubleCliquer(1, 2);
  EXPECT_EQ(Modifiees, (std::vector<TListCoord>{{1, 2}}));
  EXPECT_EQ(Editions, (std::vector<TListCoord>{{1, 2}, {1, 3}, {1, 4}, {2, 4}}));
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{4}));
  EXPECT_EQ(Fins, 1);
  EXPECT_EQ(Doubles, 1);
  EXPECT_EQ(L->Mode(), ModeListeAucun);
  // A column that cannot be edited is stepped over; at the right end the sequence stops.
  Editions.clear();
  L->Colonne(2)->Editable = false;
  Touches = {tvTabulationAvant, tvTabulationAvant};
  E.DoubleCliquer(0, 1);
  EXPECT_EQ(Editions, (std::vector<TListCoord>{{0, 1}, {2, 1}}));
  EXPECT_EQ(Fins, 2);
}

// A toggle's callback changes its record and asks nothing more: the cell, painted white while the
// callback ran, shows the new state as soon as the loop paints.
TEST_F(ListeEdition, TheEditedCellIsPaintedAgainOnceItsCallbackReturns) {
  L->SetFixedCols(0);
  L->SetZelOptions(AvecModification);
  bool Coche = false, Finie = false;
  std::vector<bool> Peintes;  // the state each painting of cell (1, 2) showed once the edit was over
  L->Colonne(2)->DessinerCellule = [&](TZelStringList*, int32_t Col, int32_t Row, TListZelDrawState, TRect&) {
    if (Finie && Col == 1 && Row == 2) Peintes.push_back(Coche);
  };
  L->Colonne(2)->Editer = [&](TZelStringList*, int32_t, int32_t, bool& Continuer, TypeToucheDeValidation&) {
    Coche = !Coche;
    Continuer = false;
  };
  QApplication::processEvents();
  E.DoubleCliquer(1, 2);
  Finie = true;
  QApplication::processEvents();
  ASSERT_FALSE(Peintes.empty()) << "the cell stays white";
  EXPECT_EQ(std::count(Peintes.begin(), Peintes.end(), false), 0);
}

TEST_F(ListeEdition, AListFreedByItsOwnerDuringAnEditIsNeverTouchedAgain) {
  L->SetFixedCols(0);
  L->SetZelOptions(AvecModification);
  L->Colonne(1)->Editer = [this](TZelStringList*, int32_t, int32_t, bool& Continuer, TypeToucheDeValidation& T) {
    E.F->Free();
    E.F = nullptr;
    Continuer = true;
    T = tvRetour;
  };
  int Fin = 0;
  L->SurTerminerEdition = [&](TZelCustomList*) { ++Fin; };
  // The double-click frees the form: no event goes to its window afterwards.
  E.Cliquer(0, 1);
  E.Souris(QEvent::MouseButtonDblClick, TFormeListe<TZelStringList>::Centre(0, 1), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(E.F, nullptr);
  EXPECT_EQ(Fin, 0);
  EXPECT_FALSE(EditionColonneListeEnCours());
}

}  // namespace
}  // namespace kz
