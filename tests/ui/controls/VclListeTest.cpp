// The grid list's model: construction defaults, the rules of its counts and sizes with their French
// errors, the data-access calls around painting (recorded by a fake owner), the selection's look,
// pixel scrolling of a one-column list, the wheel, and the skinned owner's colours.
#include <gtest/gtest.h>

#include "platform/gui/DrawText.h"
#include "platform/gui/ImagesReference.h"
#include "ui/controls/ListeEssai.h"

namespace kz {
namespace {

using TListe = TFormeListe<>;

TEST(ListeModele, ConstructionDefaults) {
  TListe E;
  TZelDrawList* L = Create<TZelDrawList>(E.F);
  EXPECT_EQ(L->ColCount(), 5);
  EXPECT_EQ(L->RowCount(), 5);
  EXPECT_EQ(L->FixedCols(), 1);
  EXPECT_EQ(L->FixedRows(), 1);
  EXPECT_EQ(L->RightFixedCols(), 0);
  EXPECT_EQ(L->Options(), 2079);
  EXPECT_EQ(L->ZelOptions(), AvecMultiSelec);
  EXPECT_EQ(L->CreateColor(), static_cast<TColor>(0xFFFF80));
  EXPECT_EQ(L->FixedColor(), clBtnFace);
  EXPECT_EQ(L->ScrollBars(), ssBoth);
  EXPECT_EQ(L->BorderStyle(), bsSingle);
  EXPECT_EQ(L->DefaultMinColWidth(), 5);
  EXPECT_EQ(L->DefaultColWidth(), 64);
  EXPECT_EQ(L->DefaultRowHeight(), 24);
  EXPECT_EQ(L->Color(), clWindow);
  EXPECT_TRUE(L->TabStop());
  EXPECT_TRUE(L->Editable());
  EXPECT_EQ(L->CreateBitmap(), cbIndicators);
  EXPECT_EQ(L->Width(), 5 * 64);
  EXPECT_EQ(L->Height(), 5 * 24);
  EXPECT_EQ(L->Col(), 1);
  EXPECT_EQ(L->Row(), 1);
  EXPECT_EQ(L->LeftCol(), 1);
  EXPECT_EQ(L->TopRow(), 1);
  EXPECT_EQ(L->NombreLignesSelectionnees(), 0);
  EXPECT_EQ(ProprietaireFicheListe(L), E.F);
  EXPECT_EQ(ProprietaireFicheListe(E.F), nullptr);
}

std::string Erreur(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EInvalidListOperation& E) {
    return E.Message();
  }
  return "";
}

TEST(ListeModele, CountsAndFixedPartsFollowTheirRules) {
  TListe E;
  TZelDrawList* L = E.L;
  const std::string HorsLimites = "Indice de grille hors limites";
  const std::string ColonnesFixes = "Le nombre de colonnes fixes doit être inférieur au nombre de colonnes";
  const std::string LignesFixes = "Le nombre de lignes fixes doit être inférieur au nombre de lignes";
  EXPECT_EQ(Erreur([&] { L->SetFixedCols(-1); }), HorsLimites);
  EXPECT_EQ(Erreur([&] { L->SetFixedCols(5); }), ColonnesFixes);
  EXPECT_EQ(Erreur([&] { L->SetRightFixedCols(-1); }), HorsLimites);
  EXPECT_EQ(Erreur([&] { L->SetRightFixedCols(5); }), ColonnesFixes);
  EXPECT_EQ(Erreur([&] { L->SetFixedRows(-1); }), HorsLimites);
  EXPECT_EQ(Erreur([&] { L->SetFixedRows(6); }), LignesFixes);
  EXPECT_EQ(Erreur([&] { L->SetColWidths(5, 10); }), HorsLimites);
  EXPECT_EQ(Erreur([&] { L->SetRowHeights(-1, 10); }), HorsLimites);
  EXPECT_EQ(Erreur([&] { L->FocusCell(5, 1, true); }), HorsLimites);
  // A change of the fixed counts puts the current cell, the anchor and the view back at their start.
  L->SetRowCount(20);
  L->FocusCell(3, 7, true);
  L->SetTopRow(4);
  L->SetFixedCols(2);
  EXPECT_EQ(L->Col(), 2);
  EXPECT_EQ(L->Row(), 1);
  EXPECT_EQ(L->TopRow(), 1);
  // Column counts: a value at or below the fixed ones takes them down; 0 takes every fixed column.
  L->SetRightFixedCols(1);
  L->SetColCount(3);
  EXPECT_EQ(L->FixedCols(), 2);
  EXPECT_EQ(L->RightFixedCols(), 0);
  L->SetColCount(2);
  EXPECT_EQ(L->FixedCols(), 1);
  L->SetColCount(-4);
  EXPECT_EQ(L->ColCount(), 1);
  EXPECT_EQ(L->FixedCols(), 0);
  L->SetColCount(0);
  EXPECT_EQ(L->ColCount(), 0);
  // Row counts: never below 1, the fixed rows follow them down, the event comes even unchanged.
  int Evenements = 0, Dernier = -1;
  L->OnRowCountChanged = [&](TObject*, int32_t N) {
    ++Evenements;
    Dernier = N;
  };
  L->SetFixedRows(3);
  L->SetRowCount(2);
  EXPECT_EQ(L->FixedRows(), 2);
  L->SetRowCount(0);
  EXPECT_EQ(L->RowCount(), 1);
  EXPECT_EQ(L->FixedRows(), 1);
  L->SetRowCount(1);
  EXPECT_EQ(Evenements, 3);
  EXPECT_EQ(Dernier, 1);
  // Turning creation on gives the list a fixed row to create on; SansSelection drops the multi-selection.
  L->SetRowCount(5);
  L->SetFixedRows(0);
  L->SetZelOptions(AvecCreation | AvecMultiSelec | SansSelection);
  EXPECT_EQ(L->FixedRows(), 1);
  EXPECT_EQ(L->ZelOptions(), AvecCreation | SansSelection);
}

TEST(ListeModele, WidthsKeepTheMinimumAndTheDefaultsResetEveryExtent) {
  TListe E;
  TZelDrawList* L = E.L;
  L->SetColWidths(2, 3);
  EXPECT_EQ(L->ColWidths(2), 5);
  L->SetColWidths(1, 12);
  L->SetColWidths(3, 100);
  L->SetDefaultMinColWidth(20);
  EXPECT_EQ(L->ColWidths(1), 20);
  EXPECT_EQ(L->ColWidths(2), 20);
  EXPECT_EQ(L->ColWidths(3), 100);
  EXPECT_EQ(L->DefaultColWidth(), 64);
  L->SetDefaultMinColWidth(70);
  EXPECT_EQ(L->DefaultColWidth(), 70);
  L->SetDefaultColWidth(10);
  EXPECT_EQ(L->DefaultColWidth(), 70);
  for (int32_t I = 0; I < 5; ++I) EXPECT_EQ(L->ColWidths(I), 70);
  L->SetRowHeights(2, 40);
  L->SetDefaultRowHeight(18);
  for (int32_t I = 0; I < 5; ++I) EXPECT_EQ(L->RowHeights(I), 18);
}

TEST(ListeModele, SetNombreLignesCountsDataRowsAfterTheFixedOnes) {
  TListe E;
  TZelDrawList* L = E.L;
  L->SetNombreLignes(0, 1, 0);
  EXPECT_EQ(L->RowCount(), L->FixedRows());
  L->SetNombreLignes(30, 1, 12);
  EXPECT_EQ(L->RowCount(), 31);
  EXPECT_EQ(L->TopRow(), 12);
  // Mode 2 brings the first selected row into view.
  L->SetTopRow(1);
  L->SelectionnerLigne(25);
  L->SetNombreLignes(30, 2, 0);
  EXPECT_LE(L->TopRow(), 25);
  EXPECT_GE(L->TopRow() + L->VisibleRowCount() - 1, 25);
}

TEST(ListeModele, TheSelectionIsASortedSetOfDataRows) {
  TListe E;
  TZelDrawList* L = E.L;
  EXPECT_EQ(L->LigneSelectionnee(1), 0u);
  EXPECT_TRUE(L->SelectionnerLigne(7));
  EXPECT_TRUE(L->SelectionnerLigne(2));
  EXPECT_FALSE(L->SelectionnerLigne(7));
  EXPECT_TRUE(L->SelectionnerLigne(4));
  EXPECT_EQ(E.Selection(), (std::vector<uint32_t>{2, 4, 7}));
  EXPECT_TRUE(L->EstLigneSelectionnee(4));
  EXPECT_FALSE(L->EstLigneSelectionnee(3));
  L->ViderSelection();
  EXPECT_EQ(L->NombreLignesSelectionnees(), 0);
}

// The owner's record cursor, as a fake that writes down what the list asks of it.
struct TJournalAcces {
  std::vector<std::string> Appels;
  void Brancher(TZelDrawList* L) {
    L->SurAfficherInfos = [this](TObject*) { Appels.push_back("infos"); };
    L->SurSauverPointeurs = [this](TObject*) { Appels.push_back("sauver"); };
    L->SurRestaurerPointeurs = [this](TObject*) { Appels.push_back("restaurer"); };
    L->SurAccederAuPremier = [this](TObject*, TListCoord C) {
      Appels.push_back("premier " + std::to_string(C.X) + "," + std::to_string(C.Y));
      return true;
    };
    L->SurAvancer = [this](TObject*, TListCoord C) {
      Appels.push_back("avancer " + std::to_string(C.X) + "," + std::to_string(C.Y));
      return true;
    };
    L->OnDrawCell = [this](TObject*, int32_t Col, int32_t Row, TRect&, TListZelDrawState Etat) {
      Appels.push_back("cellule " + std::to_string(Col) + "," + std::to_string(Row) +
                       ((Etat & gdFixed) ? " fixe" : "") + ((Etat & gdSelected) ? " choisie" : ""));
    };
  }
};

TEST(ListePeinture, TheOwnerPositionsItsCursorBeforeTheDataRowsOfEachRegionAreDrawn) {
  TListe E;
  E.L->SetColCount(3);
  E.L->SetRowCount(3);
  E.L->SelectionnerLigne(2);
  TJournalAcces J;
  J.Brancher(E.L);
  Capturer(*E.L);
  const std::vector<std::string> Attendus = {
      "infos",
      // The top-left fixed block, then the titles over the scrollable columns: no data row.
      "cellule 0,0 fixe", "cellule 1,0 fixe", "cellule 2,0 fixe",
      // The fixed column beside the data rows.
      "sauver", "premier 0,1", "cellule 0,1 fixe", "avancer 0,2", "cellule 0,2 fixe choisie", "restaurer",
      // The body.
      "sauver", "premier 1,1", "cellule 1,1", "cellule 2,1", "avancer 1,2", "cellule 1,2 choisie",
      "cellule 2,2 choisie", "restaurer"};
  EXPECT_EQ(J.Appels, Attendus);
}

TEST(ListePeinture, WithoutFixedRowsEveryRowIsADataRow) {
  TListe E;
  E.L->SetColCount(2);
  E.L->SetRowCount(2);
  E.L->SetFixedRows(0);
  TJournalAcces J;
  J.Brancher(E.L);
  Capturer(*E.L);
  const std::vector<std::string> Attendus = {
      "infos",  "sauver",      "premier 0,0", "cellule 0,0 fixe", "avancer 0,1", "cellule 0,1 fixe", "restaurer",
      "sauver", "premier 1,0", "cellule 1,0", "avancer 1,1",      "cellule 1,1", "restaurer"};
  EXPECT_EQ(J.Appels, Attendus);
}

TEST(ListePeinture, SelectedRowsShowTheSelectionColourUnlessTheListSelectsNothing) {
  TListe E;
  E.L->SelectionnerLigne(1);
  const TPoint P = TListe::Centre(2, 1), Q = TListe::Centre(2, 2);
  QImage I = Capturer(*E.L);
  EXPECT_EQ(PixelCapture(I, P.X, P.Y), ColorToRGB(clHighlight));
  EXPECT_EQ(PixelCapture(I, Q.X, Q.Y), ColorToRGB(clWindow));
  // The fixed column of a selected row keeps its own colour.
  EXPECT_EQ(PixelCapture(I, 30, P.Y), ColorToRGB(clBtnFace));
  E.L->SetZelOptions(SansSelection);
  I = Capturer(*E.L);
  EXPECT_EQ(PixelCapture(I, P.X, P.Y), ColorToRGB(clWindow));
  // The body lines are silver, grey on a silver list.
  EXPECT_EQ(PixelCapture(I, 129, 60), static_cast<TColor>(0xC0C0C0));
  E.L->SetColor(static_cast<TColor>(0xC0C0C0));
  EXPECT_EQ(E.L->CouleurLignesCorps(), static_cast<TColor>(0x808080));
}

TEST(ListePeinture, TheSkinnedOwnersColoursCountOnlyWhileTheFlagIsSet) {
  TListe E;
  TZelDrawList* L = E.L;
  L->Font()->SetColor(clNavy);
  L->SetCouleurSelection(clRed);
  EXPECT_EQ(L->CouleurSelection(), clHighlight);
  EXPECT_EQ(L->CouleurFondHorsCellules(), L->Color());
  EXPECT_EQ(L->CouleurLignesFixes(), clBlack);
  EXPECT_EQ(L->CouleurTexteFixe(), clNavy);
  EXPECT_EQ(L->CouleurTexteCreation(), clNavy);
  L->SetListeSkinnee(true);
  EXPECT_EQ(L->CouleurSelection(), clHighlight);
  EXPECT_EQ(L->CouleurFondHorsCellules(), clWindow);
  EXPECT_EQ(L->CouleurLignesCorps(), static_cast<TColor>(0xC0C0C0));
  EXPECT_EQ(L->CouleurTexteFixe(), clBlack);
  L->SetCouleurSelection(clRed);
  L->SetCouleurFondHorsCellules(clLime);
  EXPECT_EQ(L->CouleurSelection(), clRed);
  // Beyond the cells: the area right of the last column and below the last row.
  L->SetColCount(3);
  L->SetRowCount(3);
  const QImage I = Capturer(*L);
  EXPECT_EQ(PixelCapture(I, 300, 10), clLime);
  EXPECT_EQ(PixelCapture(I, 10, 110), clLime);
  L->SetListeSkinnee(false);
  EXPECT_EQ(L->CouleurSelection(), clHighlight);
}

TEST(ListeDefilement, AOneColumnListScrollsByPixelsWithinItsColumn) {
  TListe E;
  TZelDrawList* L = E.L;
  L->SetColCount(1);
  ASSERT_EQ(L->FixedCols(), 0);
  L->SetScrollBars(ssNone);
  L->SetColWidths(0, 500);
  const int32_t Max = 500 - L->ClientWidth();
  ASSERT_GT(Max, 0);
  int Changements = 0;
  L->SurDecalageChange = [&](TObject*) { ++Changements; };
  const int32_t Zero = L->Canvas()->TextWidth("0");
  L->Defiler(sbHorizontal, SB_LINEDOWN, 0);
  EXPECT_EQ(L->DecalagePixels(), Zero);
  L->Defiler(sbHorizontal, SB_LINEUP, 0);
  L->Defiler(sbHorizontal, SB_LINEUP, 0);
  EXPECT_EQ(L->DecalagePixels(), 0);
  L->Defiler(sbHorizontal, SB_PAGEDOWN, 0);
  EXPECT_EQ(L->DecalagePixels(), std::min(Max, L->ClientWidth()));
  L->Defiler(sbHorizontal, SB_THUMBTRACK, 1000);
  EXPECT_EQ(L->DecalagePixels(), Max);
  L->Defiler(sbHorizontal, SB_TOP, 0);
  EXPECT_EQ(L->DecalagePixels(), 0);
  L->Defiler(sbHorizontal, SB_BOTTOM, 0);
  EXPECT_EQ(L->DecalagePixels(), Max);
  EXPECT_EQ(Changements, 5);
  // Without thumb tracking, only the dropped thumb moves the list.
  L->SetOptions(static_cast<TListOptions>(L->Options() & ~goThumbTracking));
  L->Defiler(sbHorizontal, SB_THUMBTRACK, 10);
  EXPECT_EQ(L->DecalagePixels(), Max);
  L->Defiler(sbHorizontal, SB_THUMBPOSITION, 10);
  EXPECT_EQ(L->DecalagePixels(), 10);
  // The cells are drawn shifted.
  EXPECT_EQ(L->RectangleCellule(0, 1).Left, -10);
  // A wider client brings the offset back within the column.
  L->SetBounds(0, 0, 495, 125);
  EXPECT_EQ(L->DecalagePixels(), 5);
}

TEST(ListeDefilement, ScrollMessagesMoveTheViewByWholeCellsWithinItsLimits) {
  TListe E;
  TZelDrawList* L = E.L;
  L->SetScrollBars(ssNone);
  L->SetColCount(8);
  L->SetRowCount(20);
  std::vector<std::string> Evenements;
  L->OnPreTopLeftChanged = [&](TObject*, const TListCoord& A, const TListCoord& N) {
    Evenements.push_back("avant " + std::to_string(A.Y) + ">" + std::to_string(N.Y) + " vue " +
                         std::to_string(L->TopRow()));
  };
  L->OnTopLeftChanged = [&](TObject*) { Evenements.push_back("apres " + std::to_string(L->TopRow())); };
  L->Defiler(sbVertical, SB_LINEDOWN, 0);
  EXPECT_EQ(Evenements, (std::vector<std::string>{"avant 1>2 vue 1", "apres 2"}));
  // 125 pixels show the title and four rows: the last top row is 16.
  L->Defiler(sbVertical, SB_BOTTOM, 0);
  EXPECT_EQ(L->TopRow(), 16);
  L->Defiler(sbVertical, SB_LINEDOWN, 0);
  EXPECT_EQ(L->TopRow(), 16);
  // A page up makes the top row the last one shown.
  L->Defiler(sbVertical, SB_PAGEUP, 0);
  EXPECT_EQ(L->TopRow(), 13);
  L->Defiler(sbVertical, SB_THUMBPOSITION, 0);
  EXPECT_EQ(L->TopRow(), 1);
  L->Defiler(sbVertical, SB_THUMBPOSITION, 32767);
  EXPECT_EQ(L->TopRow(), 16);
  L->Defiler(sbHorizontal, SB_BOTTOM, 0);
  EXPECT_EQ(L->LeftCol(), 4);
  L->Defiler(sbHorizontal, SB_TOP, 0);
  EXPECT_EQ(L->LeftCol(), 1);
  // The platform's scroll message reaches the same handling.
  TMessage M{WM_VSCROLL, MakeWParamScroll(SB_LINEUP, 0), 0, 0};
  L->WndProc(M);
  EXPECT_EQ(L->TopRow(), 15);
}

TEST(ListeDefilement, TheWheelMovesTheViewOneRowWithoutMovingTheCurrentCell) {
  TListe E;
  TZelDrawList* L = E.L;
  L->SetScrollBars(ssNone);
  L->SetRowCount(8);
  // Four data rows show: the last top row is 4.
  for (int I = 0; I < 5; ++I) E.Molette(-120);
  EXPECT_EQ(L->TopRow(), 4);
  EXPECT_EQ(L->Row(), 1);
  E.Molette(120);
  EXPECT_EQ(L->TopRow(), 3);
  for (int I = 0; I < 5; ++I) E.Molette(120);
  EXPECT_EQ(L->TopRow(), 1);
}

// A 5 x 5 list as a screen shows it: its single sunken border, the titles in the fixed row and
// column, the creation row (FixedRows 2) with its two pointers, a selected row, a current cell and a
// last column cut by the edge.
TEST(ListeImage, AFiveByFiveListMatchesItsReference) {
  TFormeListe<TZelStringList> E;
  TZelStringList* L = E.L;
  L->SetBorderStyle(bsSingle);
  L->SetBounds(0, 0, 300, 130);
  L->Font()->SetName("Arial");
  L->Font()->SetSize(8);
  const auto Ecrire = [L](TZelStringList*, int32_t Col, int32_t Row, TListZelDrawState Etat, TRect& R) {
    std::string Texte;
    if (Row == 0)
      Texte = Col == 0 ? "N°" : "Col " + std::to_string(Col);
    else if (Row == 1)
      Texte = Col == 1 ? "nouveau" : "";
    else
      Texte = Col == 0 ? std::to_string(Row - 1) : "L" + std::to_string(Row - 1) + "C" + std::to_string(Col);
    TCanvas& C = *L->Canvas();
    C.SetBkMode(TRANSPARENT);
    TRect T = R;
    T.Left += 4;
    DrawText(C, Texte, T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((Etat & gdFixed) ? DT_CENTER : DT_LEFT));
  };
  for (int32_t I = 0; I < 5; ++I) L->AjouterColonne("C" + std::to_string(I), 64, Ecrire, Ecrire, Ecrire, nullptr, "");
  // The first column went with the counts of one column: it is fixed again.
  EXPECT_EQ(L->FixedCols(), 0);
  L->SetFixedCols(1);
  L->SetFixedRows(2);
  L->SetZelOptions(AvecMultiSelec | AvecCreation);
  L->SelectionnerLigne(2);
  EXPECT_TRUE(
      ConformeAReference(Capturer(*L), "tests/ui/controls/references/liste-5x5.png", TTolerance::TexteLisse(300, 130)));
}

TEST(ListeFenetre, TheListWantsTheArrowsAndWithEditingTheCharactersAndEnter) {
  TListe E;
  EXPECT_EQ(E.L->WMGetDlgCode(), DLGC_WANTARROWS);
  E.L->SetOptions(static_cast<TListOptions>(E.L->Options() | goEditing));
  EXPECT_EQ(E.L->WMGetDlgCode(), DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS);
}

TEST(ListeFenetre, ItsOwnScrollBarsAppearWhenTheCellsDoNotFitAndShrinkTheClientArea) {
  TListe E;
  TZelDrawList* L = E.L;
  EXPECT_EQ(L->ClientWidth(), 325);
  EXPECT_EQ(L->ClientHeight(), 125);
  L->SetRowCount(30);
  EXPECT_EQ(L->ClientWidth(), 325 - 17);
  // The narrower client cuts the last column: the horizontal bar comes too.
  EXPECT_EQ(L->ClientHeight(), 125 - 17);
  L->SetRowCount(3);
  L->SetColCount(3);
  EXPECT_EQ(L->ClientWidth(), 325);
  EXPECT_EQ(L->ClientHeight(), 125);
  L->SetBorderStyle(bsSingle);
  EXPECT_EQ(L->ClientWidth(), 321);
  L->SetCtl3D(false);
  EXPECT_EQ(L->ClientWidth(), 323);
}

}  // namespace
}  // namespace kz
