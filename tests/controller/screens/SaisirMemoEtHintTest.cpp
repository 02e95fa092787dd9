// The memo entry (Enter validates, Shift + Enter breaks the line, the size kept from one entry to the
// next, a text shown only) and the cell hint of the lists (once per cell, only when the text does not
// fit, unless the column always shows it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <string>

#include "controller/screens/SaisirMemo.h"
#include "controller/screens/VclHint.h"
#include "platform/gui/EnvironnementGui.h"

namespace kz {
namespace {

// The memo form that waits, found among the forms.
TFicheMemo* FicheMemo() {
  for (int32_t I = 0; I < Screen()->FormCount(); ++I)
    if (auto* F = dynamic_cast<TFicheMemo*>(Screen()->Forms(I)); F && F->Visible()) return F;
  return nullptr;
}

void Pendant(std::function<void(TFicheMemo*)> Action) {
  Application()->Boucle().Poster([Action = std::move(Action)] {
    TFicheMemo* F = FicheMemo();
    ASSERT_NE(F, nullptr);
    F->Widget()->activateWindow();
    QApplication::processEvents();
    Action(F);
  });
}

TEST(SaisieMemo, EnterValidatesAndShiftEnterBreaksTheLine) {
  std::string Texte = "Bonjour";
  std::string Titre, Libelle;
  Pendant([&](TFicheMemo* F) {
    Titre = F->Caption();
    Libelle = F->LabelMemo()->Caption();
    EXPECT_TRUE(F->MemoTexte()->Focused());
    F->MemoTexte()->SetSelStart(static_cast<int32_t>(F->MemoTexte()->Text().size()));
    TaperTouche(Qt::Key_Return, "\r", Qt::ShiftModifier);
    TaperTouche(Qt::Key_A, "a");
    TaperTouche(Qt::Key_Return, "\r");
  });
  EXPECT_TRUE(SaisirTexteMemo("Message", "Texte du message", 0, 0, 200, Texte, true));
  EXPECT_EQ(Titre, "Message");
  EXPECT_EQ(Libelle, "Texte du message");
  EXPECT_EQ(Texte, "Bonjour\r\na");
}

TEST(SaisieMemo, ATextShownOnlyCannotBeValidatedAndCancelKeepsTheText) {
  std::string Texte = "Lu seulement";
  bool ValiderActif = true, MemoActif = true, AnnuleFocalise = false;
  Pendant([&](TFicheMemo* F) {
    ValiderActif = F->BtnValider()->Enabled();
    MemoActif = F->MemoTexte()->Enabled();
    AnnuleFocalise = F->BtnAnnule()->Focused();
    F->BtnAnnule()->Click();
  });
  EXPECT_FALSE(SaisirTexteMemo("Message", "", 0, 0, 200, Texte, false));
  EXPECT_FALSE(ValiderActif);
  EXPECT_FALSE(MemoActif);
  EXPECT_TRUE(AnnuleFocalise);
  EXPECT_EQ(Texte, "Lu seulement");
}

TEST(SaisieMemo, TheFormReopensAtTheSizeItHadWhenLastClosedAndNotBelowItsMinimum) {
  std::string Texte;
  TPoint Taille;
  Pendant([&](TFicheMemo* F) {
    EXPECT_EQ(F->ClientWidth(), TailleFicheMemo().X);
    F->SetBounds(F->Left(), F->Top(), F->Width() + 60, F->Height() + 40);
    Taille = {F->ClientWidth(), F->ClientHeight()};
    F->BtnAnnule()->Click();
  });
  SaisirTexteMemo("Message", "", 0, 0, 200, Texte, true);
  EXPECT_EQ(TailleFicheMemo(), Taille);
  TPoint Rouverte;
  Pendant([&](TFicheMemo* F) {
    Rouverte = {F->ClientWidth(), F->ClientHeight()};
    F->BtnAnnule()->Click();
  });
  SaisirTexteMemo("Message", "", 0, 0, 200, Texte, true);
  EXPECT_EQ(Rouverte, Taille);
  // Height: the form less its memo plus 40; width: the label plus what surrounds the button panel.
  EXPECT_EQ(TailleMinimaleFicheMemo(200, 120, 150, 540, 2, 530), (TPoint{164, 120}));
}

class HintCellule : public ::testing::Test {
 protected:
  HintCellule() : F(Create<TForm>(Application())), S(Create<TVMSkinListe>(F)) {
    F->SetBounds(0, 0, 400, 300);
    S->SetParent(F);
    S->SetBounds(0, 0, 300, 200);
    S->AjouterColonne("Court", 40, nullptr, nullptr, nullptr, nullptr, "");
    S->AjouterColonne("Long", 40, nullptr, nullptr, nullptr, nullptr, "");
    S->SetFixedCols(0);
    S->SetFixedRows(1);
    S->SetNombreLignes(5, 1, 0);
    S->Liste()->SetShowHint(true);
    F->Show();
    OublierHintCellule();
  }
  ~HintCellule() override { F->Free(); }
  TPoint Centre(int32_t Col, int32_t Row) const {
    const TRect R = S->Liste()->RectangleCellule(Col, Row);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  int32_t Survoler(int32_t Col, int32_t Row, int32_t Decalage = 0) {
    const TPoint P = Centre(Col, Row);
    return AfficherHintCellule(S, P.X + Decalage, P.Y, Remplir, Toujours);
  }
  TForm* F;
  TVMSkinListe* S;
  int32_t Appels = 0;
  TColonnesHintToujours Toujours;
  TRemplirHintCellule Remplir = [this](TZelStringList* L, int32_t Colonne, int32_t Ligne) {
    ++Appels;
    L->SetHint(Colonne == 1 ? "ab" : "Un texte bien trop long pour sa cellule " + std::to_string(Ligne));
  };
};

TEST_F(HintCellule, ALongTextShowsOncePerCellAndAShortOneNever) {
  EXPECT_EQ(Survoler(1, 2), 2);
  EXPECT_EQ(S->Liste()->Hint(), "Un texte bien trop long pour sa cellule 2");
  EXPECT_EQ(DerniereColonneHint(), 2);
  EXPECT_EQ(DerniereLigneHint(), 2);
  EXPECT_EQ(Survoler(1, 2, 3), 2);  // within the same cell: not asked again
  EXPECT_EQ(Appels, 1);
  EXPECT_EQ(Survoler(0, 3), 0);  // fits: cleared
  EXPECT_EQ(S->Liste()->Hint(), "");
  EXPECT_EQ(DerniereLigneHint(), 0);
  EXPECT_EQ(Survoler(1, 0), 0);  // the title row has no hint
  Toujours.set(0);
  EXPECT_EQ(Survoler(0, 3), 3);  // a column that always shows it
  EXPECT_EQ(S->Liste()->Hint(), "ab");
  S->Liste()->SetShowHint(false);
  EXPECT_EQ(Survoler(1, 4), 0);
}

}  // namespace
}  // namespace kz
