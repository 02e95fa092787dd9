// The skinned list: its layout, its inner list's events relayed with itself as sender, its counters,
// its bars, its sort cursors (placed, swapped by a drag, put back, sorted again by a double-click), its
// menu's rule, and its look with both bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>

#include "platform/gui/DrawText.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/MenuOuvert.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMSkinListe.h"

namespace kz {
namespace {

// A bitmap's pixel as a colour.
TColor Pixel(const TBitmap& B, int32_t X, int32_t Y) {
  TPtr<TBitmap> Copie(Create<TBitmap>());
  Copie->Assign(&B);
  const uint32_t P = Copie->ScanLine(Y)[X];
  return static_cast<TColor>(((P & 0xFF) << 16) | (P & 0xFF00) | ((P >> 16) & 0xFF));
}

class SkinListe : public ::testing::Test {
 protected:
  SkinListe() : F(Create<TForm>(Application())), S(Create<TVMSkinListe>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 500, 300);
    S->SetParent(F);
    S->SetBounds(0, 0, 300, 200);
    for (const char* Nom : {"Nom", "Prenom", "Ville", "Pays"})
      S->AjouterColonne(Nom, 80, Ecrire(), nullptr, Ecrire(), nullptr, "");
    S->SetFixedCols(0);
    S->SetNombreLignes(20, 1, 0);
    F->Show();
    F->Widget()->activateWindow();
    QApplication::processEvents();
  }
  ~SkinListe() override { F->Free(); }
  TDessinerCelluleListe Ecrire() {
    return [this](TZelStringList* L, int32_t Col, int32_t Row, TListZelDrawState, TRect& R) {
      TTypeNomColonne Nom;
      L->NomColonneAffichee(Col + 1, Nom);
      const std::string Texte = Row == 0 ? Nom.Chaine() : Nom.Chaine().substr(0, 1) + std::to_string(Row);
      TCanvas& C = *L->Canvas();
      C.SetBkMode(TRANSPARENT);
      TRect T = R;
      T.Left += 3;
      DrawText(C, Texte, T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    };
  }
  void Souris(TWinControl* W, QEvent::Type Type, TPoint P, Qt::MouseButtons Boutons) {
    const QPointF Q(P.X, P.Y);
    QMouseEvent E(Type, Q, W->Widget()->mapToGlobal(Q), Qt::LeftButton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(W->Widget(), &E);
  }
  // Drags a sort cursor by its centre to the band's x.
  void Glisser(TCurseurTri* C, int32_t X) {
    const int32_t Milieu = C->Image()->Width() / 2;
    Souris(C, QEvent::MouseButtonPress, {Milieu, 3}, Qt::LeftButton);
    Souris(C, QEvent::MouseMove, {X - C->Left(), 3}, Qt::LeftButton);
    Souris(C, QEvent::MouseButtonRelease, {X - C->Left(), 3}, Qt::NoButton);
  }
  std::string NomTri(int32_t N) {
    TTypeNomColonne Nom;
    S->NomColonneTri(N, Nom);
    return Nom.Chaine();
  }
  TForm* F;
  TVMSkinListe* S;
};

TEST_F(SkinListe, ConstructionLayoutAndTheSortCount) {
  TZelStringList* L = S->Liste();
  EXPECT_EQ(L->Owner(), S);
  EXPECT_EQ(L->ScrollBars(), ssNone);
  EXPECT_TRUE(L->ListeSkinnee());
  EXPECT_EQ(L->BorderStyle(), bsNone);
  EXPECT_EQ(S->ScrollBars(), ssBoth);
  EXPECT_EQ(S->NombreTris(), 0);
  EXPECT_FALSE(S->BandeTri()->Visible());
  // Without the band, the inner list starts one pixel below the top; both panels frame it.
  EXPECT_EQ(L->BoundsRect(), Rect(1, 1, 283, 183));
  EXPECT_EQ(S->AscenseurV()->BoundsRect(), Rect(283, 0, 300, 183));
  EXPECT_EQ(S->AscenseurH()->BoundsRect(), Rect(0, 183, 283, 200));
  S->SetNombreTris(5);
  EXPECT_EQ(S->NombreTris(), 2);
  EXPECT_TRUE(S->BandeTri()->Visible());
  EXPECT_EQ(L->Top(), 15);
  ASSERT_NE(S->MenuTri(), nullptr);
  S->SetNombreTris(-1);
  EXPECT_EQ(S->NombreTris(), 0);
  EXPECT_EQ(L->Top(), 1);
  // No bar and no counter: no side panel, no rounded corner.
  S->LibelleExtraction().SetVisible(false);
  S->LibelleSelection().SetVisible(false);
  S->SetScrollBars(ssNone);
  EXPECT_EQ(S->ScrollBars(), ssNone);
  EXPECT_FALSE(S->AscenseurH()->Visible());
  EXPECT_FALSE(S->AscenseurV()->Visible());
  EXPECT_EQ(Supports<IArrondi>(S)->GetCoinsArrondis(), 0);
  EXPECT_EQ(L->BoundsRect(), Rect(1, 1, 299, 199));
}

TEST_F(SkinListe, TheInnerListsEventsComeWithTheSkinnedListAsSender) {
  std::vector<std::string> Vus;
  S->SurSelection = [&](TObject* Sender) { Vus.push_back(Sender == S ? "selection" : "?"); };
  S->SurAfficherInfos = [&](TObject* Sender) { Vus.push_back(Sender == S ? "infos" : "?"); };
  S->OnClick = [&](TObject* Sender) { Vus.push_back(Sender == S ? "clic" : "?"); };
  S->SurRequeteSelection = [&](TObject* Sender, TListCoord C) {
    Vus.push_back(Sender == S ? "requete " + std::to_string(C.Y) : "?");
    return true;
  };
  TZelStringList* L = S->Liste();
  const QPointF P(100, 37);
  QMouseEvent Bas(QEvent::MouseButtonPress, P, L->Widget()->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(L->Widget(), &Bas);
  QMouseEvent Haut(QEvent::MouseButtonRelease, P, L->Widget()->mapToGlobal(P), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(L->Widget(), &Haut);
  EXPECT_EQ(Vus, (std::vector<std::string>{"requete 1", "selection", "infos", "clic"}));
  // Unassigned: requests agree, the parser finds nothing, creation is refused.
  S->SurRequeteSelection = nullptr;
  EXPECT_TRUE(L->SurRequeteSuppression(L, {1, 1}));
  EXPECT_EQ(L->SurParseur(L, "a"), -1);
  EXPECT_FALSE(L->SurCreation(L));
  TListCoord Suite{9, 9};
  L->SurContinuerEdition(L, {0, 0}, tvRetour, Suite);
  EXPECT_EQ(Suite, (TListCoord{0, 1}));
  // The edit procedures keep the inner list as sender.
  TZelCustomList* Recu = nullptr;
  S->SurTerminerEdition = [&](TZelCustomList* Sender) { Recu = Sender; };
  L->SurTerminerEdition(L);
  EXPECT_EQ(Recu, L);
}

TEST_F(SkinListe, TheCountersShowTheRowsAndTheSelection) {
  S->SelectionnerLigne(3);
  S->SelectionnerLigne(5);
  Capturer(*S->Liste());
  EXPECT_EQ(S->LibelleExtraction().Caption(), "20");
  EXPECT_EQ(S->LibelleSelection().Caption(), "2");
  S->LibelleSelection().Automatique = false;
  S->LibelleSelection().SetCaption("x");
  Capturer(*S->Liste());
  EXPECT_EQ(S->LibelleSelection().Caption(), "x");
}

TEST_F(SkinListe, TheBarsFollowTheInnerListAndMoveIt) {
  TVMbsSkinScrollBar* V = S->AscenseurV()->Barre();
  TZelStringList* L = S->Liste();
  EXPECT_EQ(V->NomElement(), "vscrollbar");
  EXPECT_EQ(S->AscenseurH()->Barre()->NomElement(), "hscrollbar");
  // 20 data rows of 25 pixels (the last without its line) under the title row, in 182 pixels.
  EXPECT_TRUE(V->Enabled());
  EXPECT_EQ(V->MinValue(), 1);
  EXPECT_EQ(V->MaxValue(), 20 * 25 - 1);
  EXPECT_EQ(V->PageSize(), 182 - 25);
  EXPECT_EQ(V->Value(), 1);
  L->SetTopRow(5);
  EXPECT_EQ(V->Value(), 1 + 4 * 25);
  // The bottom arrow, then the top one: a row each way.
  const TRect B = V->BoundsRect();
  const auto Cliquer = [&](TWinControl* W, TPoint P) {
    Souris(W, QEvent::MouseButtonPress, P, Qt::LeftButton);
    Souris(W, QEvent::MouseButtonRelease, P, Qt::NoButton);
  };
  Cliquer(V, {8, B.Height() - 4});
  EXPECT_EQ(L->TopRow(), 6);
  EXPECT_EQ(V->Value(), 1 + 5 * 25);
  Cliquer(V, {8, 4});
  EXPECT_EQ(L->TopRow(), 5);
  // The track below the thumb: a page further.
  Cliquer(V, {8, V->Geometrie().Curseur.Bottom + 2});
  EXPECT_GT(L->TopRow(), 6);
  // The thumb dragged to the end shows the last rows; there, the bottom arrow does nothing but the
  // track above the thumb still pages back.
  const TRect Pouce = V->Geometrie().Curseur;
  Souris(V, QEvent::MouseButtonPress, {8, Pouce.Top + 2}, Qt::LeftButton);
  Souris(V, QEvent::MouseMove, {8, B.Height()}, Qt::LeftButton);
  EXPECT_EQ(V->Value(), V->MaxValue() - V->PageSize() + 1);
  const int32_t Dernier = L->TopRow();
  EXPECT_EQ(Dernier, 15);  // rows 15 to 20 fill the 157 pixels
  Souris(V, QEvent::MouseButtonRelease, {8, B.Height()}, Qt::NoButton);
  Cliquer(V, {8, B.Height() - 4});
  EXPECT_EQ(L->TopRow(), Dernier);
  Cliquer(V, {8, V->Geometrie().Curseur.Top - 2});
  EXPECT_LT(L->TopRow(), Dernier);
  EXPECT_EQ(V->Value(), PositionBarre(std::vector<int32_t>(20, 24), 1, 1, L->TopRow()));
  // Everything fits across: the horizontal bar does nothing.
  S->SetBounds(0, 0, 360, 200);
  EXPECT_FALSE(S->AscenseurH()->Barre()->Enabled());
  EXPECT_EQ(S->LargeurTotaleColonnes(), 1 + 4 * 80 + 3 + 17);
  EXPECT_EQ(S->LargeurPourRemplir(4), 360 + 80 - S->LargeurTotaleColonnes());
}

TEST_F(SkinListe, SortCursorsSwapWhenOneIsDroppedOnTheOthersColumn) {
  S->SetNombreTris(2);
  std::vector<std::string> Tris;
  S->SurTrierColonnes = [&](TObject* Sender, TypeTrisChanges Changes) {
    EXPECT_EQ(Sender, S);
    Tris.push_back("trier " + std::to_string(Changes));
  };
  S->SurInverserTri = [&](TObject*, TypeTrisChanges Changes) { Tris.push_back("inverser " + std::to_string(Changes)); };
  S->PlacerCurseurTri(1, "Nom");
  EXPECT_TRUE(Tris.empty());  // cursor 2 stands on nothing yet
  // Both stand on a column now: one announcement for both.
  S->PlacerCurseurTri(2, "Ville");
  EXPECT_EQ(Tris, (std::vector<std::string>{"trier 6"}));
  EXPECT_EQ(NomTri(1), "Nom");
  EXPECT_EQ(NomTri(2), "Ville");
  TCurseurTri* Un = S->CurseurTri(1);
  // Centred over its column.
  EXPECT_EQ(Un->Left(), (80 - Un->Image()->Width()) / 2);
  Tris.clear();
  Glisser(Un, 160 + 40);
  EXPECT_EQ(Tris, (std::vector<std::string>{"trier 6"}));
  EXPECT_EQ(NomTri(1), "Ville");
  EXPECT_EQ(NomTri(2), "Nom");
  // Back on its own column: the order is reversed.
  Tris.clear();
  Glisser(Un, 160 + 20);
  EXPECT_EQ(Tris, (std::vector<std::string>{"inverser 2"}));
  // A plain move to a free column.
  Tris.clear();
  Glisser(S->CurseurTri(2), 240 + 40);
  EXPECT_EQ(Tris, (std::vector<std::string>{"trier 4"}));
  EXPECT_EQ(NomTri(2), "Pays");
  // Only cursors 1 and 2 exist.
  TTypeNomColonne Nom;
  S->NomColonneTri(3, Nom);
  EXPECT_EQ(Nom.Chaine(), "");
}

// A double-click on a sort cursor announces its own column again, as a new sort (never a reversal),
// with that cursor alone in the changed set, once the cursors stand on columns.
TEST_F(SkinListe, ADoubleClickOnACursorSortsItsColumnAgain) {
  struct TCas {
    int32_t NombreTris;
    const char* Colonne2;  // where cursor 2 stands ("" for nowhere)
    int32_t Clique;
    std::vector<std::string> Tris;
    const char* Quoi;
  };
  // In this order: the second cursor, once placed, stays on its column.
  const TCas Cas[] = {
      {2, "", 1, {}, "the second cursor on no column"},
      {1, "", 1, {"trier 2"}, "one cursor"},
      {2, "Ville", 1, {"trier 2"}, "two cursors, the first"},
      {2, "Ville", 2, {"trier 4"}, "two cursors, the second"},
  };
  for (const TCas& K : Cas) {
    S->SetNombreTris(0);
    S->SetNombreTris(K.NombreTris);
    S->PlacerCurseurTri(1, "Nom");
    if (*K.Colonne2) S->PlacerCurseurTri(2, K.Colonne2);
    std::vector<std::string> Tris;
    S->SurTrierColonnes = [&](TObject* Sender, TypeTrisChanges Changes) {
      EXPECT_EQ(Sender, S);
      Tris.push_back("trier " + std::to_string(Changes));
    };
    S->SurInverserTri = [&](TObject*, TypeTrisChanges Changes) {
      Tris.push_back("inverser " + std::to_string(Changes));
    };
    TCurseurTri* C = S->CurseurTri(K.Clique);
    ASSERT_NE(C, nullptr) << K.Quoi;
    const TPoint P{C->Image()->Width() / 2, 3};
    Souris(C, QEvent::MouseButtonPress, P, Qt::LeftButton);
    Souris(C, QEvent::MouseButtonRelease, P, Qt::NoButton);
    Tris.clear();  // the click put the cursor back where it was
    Souris(C, QEvent::MouseButtonDblClick, P, Qt::LeftButton);
    EXPECT_EQ(Tris, K.Tris) << K.Quoi;
    Souris(C, QEvent::MouseButtonRelease, P, Qt::NoButton);
    EXPECT_EQ(NomTri(1), "Nom") << K.Quoi;
    S->SurTrierColonnes = nullptr;
    S->SurInverserTri = nullptr;
  }
}

// The list's menu pops up on a right-click over a selected row, or from the keyboard; over an
// unselected row nothing shows and the request goes no further (the form's own handling never sees
// it). A menu that does not pop up by itself leaves the request to the form.
TEST_F(SkinListe, TheMenuPopsUpOverASelectedRowOrFromTheKeyboard) {
  TPtr<TPopupMenu> Menu(Create<TPopupMenu>(nullptr));
  TMenuItem* Ouvrir = Create<TMenuItem>(Menu.get());
  Ouvrir->SetCaption("Ouvrir");
  Menu->Items()->Add(Ouvrir);
  int Montres = 0;
  Menu->OnPopup = [&](TObject*) {
    ++Montres;
    PendantLeMenu([](QMenu& M) { ToucheMenu(M, Qt::Key_Escape); });
  };
  S->SetPopupMenu(Menu.get());
  int Formulaire = 0;
  F->OnContextPopup = [&](TObject*, TPoint, bool&) { ++Formulaire; };
  S->SelectionnerLigne(2);
  struct TCas {
    int32_t Ligne;  // the data row clicked; 0: the keyboard
    bool AutoPopup;
    int Montres, Formulaire;
    const char* Quoi;
  };
  const TCas Cas[] = {
      {2, true, 1, 0, "a selected row"},
      {3, true, 0, 0, "an unselected row"},
      {0, true, 1, 0, "the keyboard"},
      {2, false, 0, 1, "a menu that does not pop up by itself"},
  };
  QWidget* W = S->Liste()->Widget();
  for (const TCas& K : Cas) {
    Montres = Formulaire = 0;
    Menu->SetAutoPopup(K.AutoPopup);
    const QPoint P(100, K.Ligne * 25 + 12);  // 24-pixel rows and one-pixel lines under the title row
    QContextMenuEvent Evenement(K.Ligne ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard, P, W->mapToGlobal(P));
    QApplication::sendEvent(W, &Evenement);
    EXPECT_EQ(Montres, K.Montres) << K.Quoi;
    EXPECT_EQ(Formulaire, K.Formulaire) << K.Quoi;
  }
  EXPECT_EQ(S->NombreLignesSelectionnees(), 1);
  S->SetPopupMenu(nullptr);
}

TEST_F(SkinListe, ACursorDraggedAgainstTheBandsEndScrollsTheList) {
  S->SetNombreTris(1);
  S->PlacerCurseurTri(1, "Nom");
  std::vector<TypeTrisChanges> Tris;
  S->SurTrierColonnes = [&](TObject*, TypeTrisChanges Changes) { Tris.push_back(Changes); };
  TCurseurTri* C = S->CurseurTri(1);
  TZelStringList* L = S->Liste();
  EXPECT_EQ(L->LeftCol(), 0);
  Souris(C, QEvent::MouseButtonPress, {5, 3}, Qt::LeftButton);
  EXPECT_EQ(Screen()->Cursor(), crNone);  // the pointer hides while the cursor is carried
  Souris(C, QEvent::MouseMove, {400 - C->Left(), 3}, Qt::LeftButton);
  EXPECT_EQ(C->Left(), S->BandeTri()->ClientWidth() - C->Width());
  EXPECT_EQ(L->LeftCol(), 1);
  // Dropped over "Pays", now at 162 to 242 in the band.
  Souris(C, QEvent::MouseMove, {200 - C->Left(), 3}, Qt::LeftButton);
  Souris(C, QEvent::MouseButtonRelease, {200 - C->Left(), 3}, Qt::NoButton);
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  EXPECT_EQ(NomTri(1), "Pays");
  EXPECT_EQ(Tris, (std::vector<TypeTrisChanges>{TriChange(1)}));
  // Against the left end, the list comes back.
  Souris(C, QEvent::MouseButtonPress, {5, 3}, Qt::LeftButton);
  Souris(C, QEvent::MouseMove, {-400, 3}, Qt::LeftButton);
  EXPECT_EQ(C->Left(), 0);
  EXPECT_EQ(L->LeftCol(), 0);
  Souris(C, QEvent::MouseButtonRelease, {-400, 3}, Qt::NoButton);
  EXPECT_EQ(NomTri(1), "Nom");
}

TEST_F(SkinListe, TheToolButtonsStandAboveTheVerticalBar) {
  TVMAscenseurVListe* P = S->AscenseurV();
  std::vector<std::string> Clics;
  const auto Noter = [&](const char* Nom) {
    return [&Clics, Nom, this](TObject* Sender) { Clics.push_back(Sender == S ? Nom : "?"); };
  };
  S->OnBoutonCleClick = Noter("cle");
  S->OnBoutonDeploiementClick = Noter("deploiement");
  S->OnBoutonStatClick = Noter("stat");
  S->OnBoutonNiveauClick = Noter("niveau");
  S->SetAvecBoutonCle(true);
  S->SetAvecBoutonDeploiement(true);
  S->SetAvecBoutonStat(true);
  S->SetNombreNiveaux(3);
  S->SetAvecBoutonSansCumul(true);
  // From the top: key, deploy, statistics, then the level without cumulation and levels 1 to 3
  // (tags 2 to 0), then the bar.
  const auto Haut = [](const TControl* C) { return C->BoundsRect(); };
  EXPECT_EQ(Haut(P->BoutonCle()), Rect(1, 1, 16, 16));
  EXPECT_EQ(Haut(P->BoutonDeploiement()), Rect(1, 20, 16, 35));
  EXPECT_EQ(Haut(P->BoutonStat()), Rect(1, 39, 16, 54));
  EXPECT_EQ(Haut(P->BoutonNiveau(5)), Rect(1, 58, 16, 73));
  EXPECT_EQ(Haut(P->BoutonNiveau(2)), Rect(1, 74, 16, 89));
  EXPECT_EQ(Haut(P->BoutonNiveau(0)), Rect(1, 106, 16, 121));
  EXPECT_EQ(P->BoutonNiveau(3), nullptr);
  EXPECT_EQ(Haut(P->Barre()), Rect(0, 124, 16, P->Height() - 1));
  EXPECT_EQ(P->BoutonNiveau(0)->Caption(), "3");
  EXPECT_EQ(P->BoutonNiveau(2)->Caption(), "1");
  EXPECT_EQ(P->BoutonStat()->Caption(), "%");
  // Three levels: the current one is 1, its button down.
  EXPECT_EQ(S->NiveauCourant(), 1);
  EXPECT_TRUE(P->BoutonNiveau(2)->EstEnfonce());
  const auto Cliquer = [](TControl* B) { B->Click(); };
  Cliquer(P->BoutonNiveau(0));
  EXPECT_EQ(S->NiveauCourant(), 3);
  EXPECT_TRUE(P->BoutonNiveau(0)->EstEnfonce());
  EXPECT_FALSE(P->BoutonNiveau(2)->EstEnfonce());
  Cliquer(P->BoutonNiveau(5));
  EXPECT_EQ(S->NiveauCourant(), 0);
  Cliquer(P->BoutonCle());
  Cliquer(P->BoutonDeploiement());
  EXPECT_TRUE(S->EstDeployee());
  Cliquer(P->BoutonDeploiement());
  EXPECT_FALSE(S->EstDeployee());
  Cliquer(P->BoutonStat());
  EXPECT_TRUE(S->EstStatistique());
  EXPECT_EQ(Clics, (std::vector<std::string>{"niveau", "niveau", "cle", "deploiement", "deploiement", "stat"}));
  // The level's rules: 6 is ignored, 0 only while the button without cumulation shows, and never
  // above the count.
  S->SetNombreNiveaux(6);
  EXPECT_EQ(S->NombreNiveaux(), 3);
  S->SetNiveauCourant(4);
  EXPECT_EQ(S->NiveauCourant(), 0);
  S->SetNiveauCourant(2);
  S->SetAvecBoutonSansCumul(false);
  EXPECT_FALSE(P->BoutonNiveau(5)->Visible());
  S->SetNiveauCourant(0);
  EXPECT_EQ(S->NiveauCourant(), 2);
  S->SetNombreNiveaux(1);
  EXPECT_EQ(S->NiveauCourant(), 1);
  EXPECT_EQ(P->BoutonNiveau(0)->Caption(), "1");
  EXPECT_EQ(P->BoutonNiveau(1), nullptr);
  // Without bar, the buttons keep the panel; without them it goes.
  S->SetScrollBars(ssHorizontal);
  EXPECT_TRUE(P->Visible());
  S->SetAvecBoutonCle(false);
  EXPECT_EQ(P->BoutonCle(), nullptr);
  S->SetAvecBoutonDeploiement(false);
  S->SetAvecBoutonStat(false);
  EXPECT_TRUE(P->Visible());
  S->SetNombreNiveaux(0);
  EXPECT_EQ(P->BoutonNiveau(5), nullptr);
  EXPECT_FALSE(P->Visible());
  EXPECT_EQ(S->Liste()->Width(), 298);
}

TEST_F(SkinListe, TheSkinsSchemeRecoloursTheCursorsAndTheButtons) {
  S->SetNombreTris(1);
  S->PlacerCurseurTri(1, "Nom");
  S->SetAvecBoutonCle(true);
  const TJeuxCouleurs& Olive = JeuCouleursSkin();
  // The cursor's triangle is drawn in the darkest shade.
  const auto Pointe = [this] { return Pixel(*S->CurseurTri(1)->Image(), 5, 4); };
  EXPECT_EQ(Pointe(), Olive.Couleur7);
  TPtr<TVMbsSkinData> Skin = SkinConstruit(false);
  const TJeuxCouleurs& Autre = JeuxCouleursNommes()[0];
  ASSERT_NE(Autre.Couleur7, Olive.Couleur7);
  Skin->SetSkinJeuxCouleurs(Autre);
  S->VMSkinInformations()->SetVMSkinData(Skin.get());
  EXPECT_EQ(Pointe(), Autre.Couleur7);
  EXPECT_EQ(S->Color(), Autre.Couleur4);
  // The key button's down look is framed in the darkest shade too.
  TVMFlatBoutonImage* Cle = S->AscenseurV()->BoutonCle();
  EXPECT_EQ(Pixel(*Cle->Bande(), 3 * 15, 0), Autre.Couleur7);
  S->VMSkinInformations()->SetVMSkinData(nullptr);
}

TEST_F(SkinListe, DragsOverItsPartsAreTheSkinnedListsOwn) {
  auto* Dehors = Create<TPanel>(F);
  Dehors->SetParent(F);
  Dehors->SetBounds(350, 50, 100, 100);
  std::vector<std::string> Vus;
  const auto Nom = [&](TObject* O) { return O == S ? "S" : O == Dehors ? "dehors" : O ? "?" : "rien"; };
  S->OnDragOver = [&](TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState Etat, bool&) {
    Vus.push_back(std::string(Nom(Sender)) + " survole par " + Nom(Source) + " " + std::to_string(Etat) + " " +
                  std::to_string(X) + "," + std::to_string(Y));
  };
  S->OnDragDrop = [&](TObject* Sender, TObject* Source, int32_t X, int32_t Y) {
    Vus.push_back(std::string(Nom(Sender)) + " recoit " + Nom(Source) + " " + std::to_string(X) + "," +
                  std::to_string(Y));
  };
  S->OnEndDrag = [&](TObject* Sender, TObject* Cible, int32_t, int32_t) {
    Vus.push_back(std::string(Nom(Sender)) + " fini sur " + Nom(Cible));
  };
  Dehors->OnDragOver = [](TObject*, TObject*, int32_t, int32_t, TDragState, bool&) {};
  // A panel dragged over the inner list and dropped on the counters: in the skinned list's coordinates.
  // The pointer goes back where it was, so that no later test finds a control under it.
  const QPoint Avant = QCursor::pos();
  const auto Pointer = [](TPoint P) { QCursor::setPos(P.X, P.Y); };
  Pointer(Dehors->ClientToScreen({50, 50}));
  Dehors->BeginDrag(true);
  TZelStringList* L = S->Liste();
  Souris(Dehors, QEvent::MouseMove, Dehors->ScreenToClient(L->ClientToScreen({50, 40})), Qt::NoButton);
  Souris(Dehors, QEvent::MouseMove, Dehors->ScreenToClient(S->ClientToScreen({10, 190})), Qt::NoButton);
  Souris(Dehors, QEvent::MouseButtonRelease, Dehors->ScreenToClient(S->ClientToScreen({10, 190})), Qt::NoButton);
  EXPECT_EQ(Vus, (std::vector<std::string>{"S survole par dehors 0 51,41", "S survole par dehors 1 10,190",
                                           "S survole par dehors 0 10,190", "S recoit dehors 10,190"}));
  // The inner list dragged onto the panel: the skinned list hears the end; over its own parts the
  // source is the skinned list.
  Vus.clear();
  Pointer(L->ClientToScreen({60, 60}));
  L->BeginDrag(true);
  Souris(L, QEvent::MouseMove, L->ScreenToClient(Dehors->ClientToScreen({5, 5})), Qt::NoButton);
  Souris(L, QEvent::MouseButtonRelease, L->ScreenToClient(Dehors->ClientToScreen({5, 5})), Qt::NoButton);
  EXPECT_EQ(Vus,
            (std::vector<std::string>{"S survole par S 0 61,61", "S survole par S 1 355,55", "S fini sur dehors"}));
  QCursor::setPos(Avant);
}

TEST_F(SkinListe, AFullSkinnedListWithBothBarsMatchesItsReference) {
  S->Liste()->Font()->SetName("Arial");
  S->Liste()->Font()->SetSize(8);
  S->SetNombreTris(2);
  S->PlacerCurseurTri(1, "Prenom");
  S->PlacerCurseurTri(2, "Pays");
  S->SelectionnerLigne(2);
  Capturer(*S->Liste());
  EXPECT_TRUE(ConformeAReference(Capturer(*S), "tests/ui/skin/references/liste-habillee.png",
                                 TTolerance::TexteLisse(300, 200)));
}

}  // namespace
}  // namespace kz
