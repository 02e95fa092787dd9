// The skinned list: its layout, its inner list's events relayed with itself as sender, its counters,
// its bars, its sort cursors (placed, swapped by a drag, put back), and its look with both bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/gui/DrawText.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "ui/skin/VMSkinListe.h"

namespace kz {
namespace {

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
  QMouseEvent Bas(QEvent::MouseButtonPress, P, L->Widget()->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(L->Widget(), &Bas);
  QMouseEvent Haut(QEvent::MouseButtonRelease, P, L->Widget()->mapToGlobal(P), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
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
  TScrollBar* V = S->AscenseurV()->Barre();
  EXPECT_TRUE(V->Enabled());
  EXPECT_EQ(V->Position(), 1);
  S->Liste()->SetTopRow(5);
  EXPECT_EQ(V->Position(), 1 + 4 * 25);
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
