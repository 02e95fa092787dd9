// The system's owner-drawn popup menu, opened for real on the offscreen platform: the items' sizes,
// the side bar, the selection, separators, title items, ticks and disabled items, the flat rounded
// window; compared with its reference picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/MenuOuvert.h"
#include "ui/skin/MenuUtilitaires.h"
#include "ui/skin/UtilitairesCouleur.h"
#include "ui/skin/VMPopupMenu.h"
#include "ui/skin/VMSkinMenu.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {
namespace {

// The item is owned by the menu and freed with it. The empty click handler matters: an item with
// neither a handler nor sub-items counts as a title, so Commande = false makes one.
TMenuItem* Ajouter(TVMPopupMenu& M, const std::string& Texte, bool Commande = true) {
  auto* I = Create<TMenuItem>(&M);
  I->SetCaption(Texte);
  if (Commande) I->OnClick = [](TObject*) {};
  M.Items()->Add(I);
  return I;
}

// The menu as the screen shows it: outside its shape, transparent.
QImage Faconnee(QMenu& Q) {
  // The format needs an alpha channel, since the pixels outside the shape are set to 0, fully
  // transparent. An empty mask means the window has no shape, and the picture is then left whole.
  QImage I = Q.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QRegion Forme = Q.mask();
  if (!Forme.isEmpty())
    for (int Y = 0; Y < I.height(); ++Y)
      for (int X = 0; X < I.width(); ++X)
        if (!Forme.contains(QPoint(X, Y))) I.setPixel(X, Y, 0);
  return I;
}

// Each test gets its own menu without an owner; the smart pointer frees it, and with it the items
// it owns.
class TMenuSysteme : public ::testing::Test {
 protected:
  TMenuSysteme() : M(Create<TVMPopupMenu>(nullptr)) {}
  TPtr<TVMPopupMenu> M;
};

TEST_F(TMenuSysteme, DefaultsAndFixedSettings) {
  EXPECT_TRUE(M->OwnerDraw());
  // Owner drawing and the absence of animation are fixed: both setters are accepted but leave the
  // values as they were.
  M->SetOwnerDraw(false);
  EXPECT_TRUE(M->OwnerDraw());
  M->SetMenuAnimation(1u << maTopToBottom);
  EXPECT_EQ(M->MenuAnimation(), AnimationAucune);
  EXPECT_EQ(M->MenuItemHeight(), 21);
  EXPECT_EQ(M->SeparatorHeight(), 21);
  EXPECT_EQ(M->BarWidth(), 20);
  EXPECT_EQ(M->BarColor(), clBtnFace);
  EXPECT_EQ(M->Color(), 0x008000);
  EXPECT_EQ(M->SelectedColor(), 0x0000FF);
  EXPECT_EQ(M->RayonCourbure(), 8);
  EXPECT_TRUE(M->FlatMenu());
  EXPECT_TRUE(M->Degrade());
  EXPECT_EQ(M->FontMenuTitre()->Name(), "Arial");
  EXPECT_EQ(M->FontMenuTitre()->Style(), Styles({fsBold}));
}

TEST_F(TMenuSysteme, ItemsAndTheirSubItemsGetTheHandlersWhenInserted) {
  auto* Parent = Create<TMenuItem>(M.get());
  auto* Enfant = Create<TMenuItem>(M.get());
  // The sub-item is attached before its parent enters the menu, so inserting the parent has to go
  // through its sub-items to give them the handlers too.
  Parent->Add(Enfant);
  M->Items()->Add(Parent);
  EXPECT_TRUE(Parent->OnDrawItem && Parent->OnMeasureItem);
  EXPECT_TRUE(Enfant->OnDrawItem && Enfant->OnMeasureItem);
  EXPECT_TRUE(EstTitreMenu(Enfant));
  // A click handler turns the leaf into a command. The parent has no handler either, but its
  // sub-item is enough to keep it from being a title.
  Enfant->OnClick = [](TObject*) {};
  EXPECT_FALSE(EstTitreMenu(Enfant));
  EXPECT_FALSE(EstTitreMenu(Parent));
}

TEST_F(TMenuSysteme, CancelSeparatorCutMeasure25_21_21) {
  Ajouter(*M, "Annuler");
  Ajouter(*M, "-");
  Ajouter(*M, "Couper");
  std::vector<int> Hauteurs;
  int Largeur = 0;
  // The function is registered before Popup and runs while the menu is open. Popup returns only
  // after the menu closes, so the function must close it and copy out what the checks need.
  PendantLeMenu([&](QMenu& Q) {
    for (QAction* A : Q.actions()) Hauteurs.push_back(Q.actionGeometry(A).height());
    Largeur = Q.width();
    Q.close();
  });
  M->Popup(40, 40);
  // The first item is 4 pixels higher than the others, 21 + 4 = 25, for the band above its
  // content.
  EXPECT_EQ(Hauteurs, (std::vector<int>{25, 21, 21}));
  TCanvas C;
  // The widths are measured with the same system menu font; another font would give another
  // expected width.
  TMenuUtilitaires::PoliceSysteme(*C.Font());
  // Caption + bar + 20, and the platform's room for a check mark.
  EXPECT_EQ(Largeur, std::max(C.TextWidth("Annuler"), C.TextWidth("Couper")) + 20 + 20 + 12);
}

TEST_F(TMenuSysteme, TheDrawnMenu) {
  M->SetDegrade(false);
  M->SetColor(clWhite);
  M->SetBarColor(0xC0C0C0);
  Ajouter(*M, "&Edition", false);  // a title
  Ajouter(*M, "Couper");
  Ajouter(*M, "Copier")->SetChecked(true);
  Ajouter(*M, "-");
  Ajouter(*M, "Coller")->SetEnabled(false);
  Ajouter(*M, "Sélectionner tout")->SetShortCut(ShortCut('A', ssCtrl));
  bool Initialise = false, Ferme = false;
  M->OnInitBeforePopup = [&](TObject*) { Initialise = true; };
  // Ferme becomes true only if the opening event came first, so one check covers both events and
  // their order.
  M->OnPopupClosed = [&](TObject*) { Ferme = Initialise; };
  QImage Image;
  QRegion Forme;
  PendantLeMenu([&](QMenu& Q) {
    ToucheMenu(Q, Qt::Key_Down);  // the title: it shows no selection
    ToucheMenu(Q, Qt::Key_Down);  // "Couper"
    // The picture and the mask are taken after the two keys and before the menu closes, while its
    // window still exists.
    Image = Faconnee(Q);
    Forme = Q.mask();
    Q.close();
  });
  M->Popup(40, 40);
  EXPECT_TRUE(Ferme);
  ASSERT_FALSE(Image.isNull());
  const int L = Image.width(), H = Image.height();
  // Six items: the first of 25 pixels and five of 21 make 130. The rows therefore start at 0, 25,
  // 46, 67, 88 and 109, which the pixel checks below rely on.
  EXPECT_EQ(H, 25 + 5 * 21);
  // Flat and rounded, the top-left corner square.
  EXPECT_TRUE(Forme.contains(QPoint(0, 0)));
  EXPECT_FALSE(Forme.contains(QPoint(L - 1, 0)));
  EXPECT_FALSE(Forme.contains(QPoint(0, H - 1)));
  EXPECT_FALSE(Forme.contains(QPoint(L - 1, H - 1)));
  EXPECT_TRUE(Forme.contains(QPoint(L / 2, H / 2)));
  // The title: the bar and the background, centred; the selected item filled and framed.
  EXPECT_EQ(PixelCapture(Image, 5, 12), 0xC0C0C0);
  EXPECT_EQ(PixelCapture(Image, 22, 12), clWhite);
  // Row 35 lies in "Couper", which covers 25 to 45. The selection fills the bar's place too, and
  // its frame is the first column.
  EXPECT_EQ(PixelCapture(Image, 5, 25 + 10), 0x0000FF);
  EXPECT_EQ(PixelCapture(Image, 0, 25 + 10), 0xFF00FF);
  // The bar beside the other items, the separator's line beside the bar.
  EXPECT_EQ(PixelCapture(Image, 5, 25 + 21 + 1), 0xC0C0C0);
  EXPECT_EQ(PixelCapture(Image, 5, 25 + 3 * 21 - 10), 0xC0C0C0);
  // The separator covers rows 67 to 87, so its line is at 77. It starts 4 pixels after the 20 of
  // the bar: column 23 is still background.
  EXPECT_EQ(PixelCapture(Image, 30, 25 + 2 * 21 + 10), 0xFF0000);
  EXPECT_EQ(PixelCapture(Image, 23, 25 + 2 * 21 + 10), clWhite);
  // The disabled item's text is grey (antialiased on white: greys only, none darker).
  int Gris = 0;
  for (int X = 24; X < L - 10; ++X)
    for (int Y = 25 + 3 * 21; Y < 25 + 4 * 21; ++Y) {
      const QRgb P = Image.pixel(X, Y);
      EXPECT_TRUE(qRed(P) == qGreen(P) && qGreen(P) == qBlue(P) && qRed(P) >= 0x80) << X << ", " << Y;
      // Blank white pixels would satisfy the check above, so the darker greys are counted to prove
      // that text was drawn.
      Gris += qRed(P) < 0xC0;
    }
  EXPECT_GT(Gris, 5);
  EXPECT_TRUE(ConformeAReference(Image, "tests/ui/skin/references/menu-popup.png", TTolerance::TexteLisse(L, H)));
}

TEST_F(TMenuSysteme, GradientMenuWithTheFirstItemsBand) {
  Ajouter(*M, "Annuler");
  Ajouter(*M, "Couper");
  M->SetColor(0x00FF00);
  M->SetEndGradientColor(0x0000FF);
  QImage Image;
  // No key is sent, so no selection covers the gradient.
  PendantLeMenu([&](QMenu& Q) {
    Image = Faconnee(Q);
    Q.close();
  });
  M->Popup(40, 40);
  const int L = Image.width();
  // The first item's band runs over the bar too; the bar stays below it.
  EXPECT_EQ(PixelCapture(Image, 10, 1), PixelCapture(Image, 10, 2));
  EXPECT_NE(PixelCapture(Image, 10, 1), clBtnFace & 0xFFFFFF);
  // Row 10 is below the 4-pixel band, so the bar shows. ColorToRGB turns the system colour
  // constant into the real colour that a pixel can hold.
  EXPECT_EQ(PixelCapture(Image, 10, 10), ColorToRGB(clBtnFace));
  // Left to right from Color to EndGradientColor, right of the bar.
  const TColor Gauche = PixelCapture(Image, 21, 30), Droite = PixelCapture(Image, L - 2, 30);
  // The masks isolate green and red: from green to red, the first must fall and the second rise
  // across the item.
  EXPECT_GT(Gauche & 0xFF00, Droite & 0xFF00);
  EXPECT_LT(Gauche & 0xFF, Droite & 0xFF);
}

TEST(MenuSkin, TheSchemeOfTheControlsSkinDataOrItsOwnColours) {
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  const TJeuxCouleurs& J = JeuCouleursSkin();
  TPtr<TVMSkinPanel> Fond(Create<TVMSkinPanel>(nullptr));
  Fond->VMSkinInformations()->SetVMSkinData(Skin.get());
  auto* Controle = Create<TPanel>(Fond.get());
  Controle->SetParent(Fond.get());
  TPtr<TPanel> Seul(Create<TPanel>(nullptr));
  TPtr<TVMSkinPopupMenu> M(Create<TVMSkinPopupMenu>(nullptr));
  auto* I = Create<TMenuItem>(M.get());
  I->SetCaption("Couper");
  I->OnClick = [](TObject*) {};
  M->Items()->Add(I);
  // Clearing the handler shows that opening the menu sets it again, and not only inserting the
  // item.
  I->OnDrawItem = nullptr;  // hooked again at the popup
  // Without skin data the menu keeps its colours.
  M->SetPopupComponent(Seul.get());
  PendantLeMenu([](QMenu& Q) { Q.close(); });
  M->Popup(10, 10);
  EXPECT_EQ(M->Color(), 0x008000);
  EXPECT_EQ(M->BarWidth(), 20);
  EXPECT_TRUE(I->OnDrawItem);
  // On a control inside a skinned panel: the scheme's colours.
  M->SetPopupComponent(Controle);
  QImage Image;
  PendantLeMenu([&](QMenu& Q) {
    ToucheMenu(Q, Qt::Key_Down);
    Image = Faconnee(Q);
    Q.close();
  });
  M->Popup(10, 10);
  double H = 0, S = 0, L = 0;
  TUtilitairesCouleur::CouleurVersTSL(J.Couleur1, H, S, L);
  // The expected colours are derived from the scheme in hue, saturation and lightness: Couleur1
  // loses 0.3 of saturation and 0.07 of lightness for the start, and Couleur4 gains as much for
  // the end.
  EXPECT_EQ(M->Color(), TUtilitairesCouleur::TSLVersCouleur(H, S - 0.3, L - 0.07));
  EXPECT_EQ(M->BarColor(), M->Color());
  TUtilitairesCouleur::CouleurVersTSL(J.Couleur4, H, S, L);
  EXPECT_EQ(M->EndGradientColor(), TUtilitairesCouleur::TSLVersCouleur(H, S + 0.3, L + 0.07));
  EXPECT_EQ(M->BarWidth(), 10);
  EXPECT_EQ(M->SelectedColor(), J.Couleur6);
  EXPECT_EQ(M->SelectedBorderColor(), J.Couleur4);
  EXPECT_EQ(M->SeparatorColor(), J.Couleur6);
  // Without gradient: Couleur4.
  M->SetDegrade(false);
  PendantLeMenu([](QMenu& Q) { Q.close(); });
  M->Popup(10, 10);
  EXPECT_EQ(M->Color(), J.Couleur4);
  EXPECT_EQ(M->BarColor(), J.Couleur4);
}

TEST(MenuSkin, ReferencePictureOfTheEditMenuInOlive) {
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  TPtr<TVMSkinPanel> Fond(Create<TVMSkinPanel>(nullptr));
  Fond->VMSkinInformations()->SetVMSkinData(Skin.get());
  // No popup component is set here: the skinned panel is the menu's owner. The menu is declared
  // after it and so is freed first.
  TPtr<TVMSkinPopupMenu> M(Create<TVMSkinPopupMenu>(Fond.get()));
  for (const char* T : {"Annuler", "-", "Couper", "Copier", "Coller", "Supprimer", "-", "Sélectionner tout"}) {
    auto* I = Create<TMenuItem>(M.get());
    I->SetCaption(T);
    I->OnClick = [](TObject*) {};
    // The std::string makes this a comparison of text; two char pointers would compare addresses.
    I->SetEnabled(std::string(T) != "Coller");
    M->Items()->Add(I);
  }
  QImage Image;
  PendantLeMenu([&](QMenu& Q) {
    // The separator is passed over, so three keys go to Annuler, Couper and Copier.
    for (int K = 0; K < 3; ++K) ToucheMenu(Q, Qt::Key_Down);  // "Copier"
    Image = Faconnee(Q);
    Q.close();
  });
  M->Popup(10, 10);
  EXPECT_TRUE(ConformeAReference(Image, "tests/ui/skin/references/menu-popup-olive.png",
                                 TTolerance::TexteLisse(Image.width(), Image.height())));
}

TEST(OutilsMenus, VisibleItemsAndSeparatorLine) {
  TPtr<TMenuItem> Racine(Create<TMenuItem>(nullptr));
  // With no item at all the first visible index is 0, so the result alone does not prove that an
  // item exists.
  EXPECT_EQ(TMenuUtilitaires::PremierVisible(Racine.get()), 0);
  for (bool Visible : {false, true, true, false}) {
    auto* I = Create<TMenuItem>(nullptr);
    I->SetVisible(Visible);
    Racine->Add(I);
  }
  EXPECT_EQ(TMenuUtilitaires::PremierVisible(Racine.get()), 1);
  EXPECT_EQ(TMenuUtilitaires::DernierVisible(Racine.get()), 2);
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(50, 11);
  TMenuUtilitaires::Remplir(*B->Canvas(), Rect(0, 0, 50, 11), clWhite);
  // With a bar of 10 at the left, the line runs from 10 + 4 = 14 to 47 in a width of 50, at the
  // middle row, 11 / 2 = 5.
  TMenuUtilitaires::Separateur(*B->Canvas(), Rect(0, 0, 50, 11), true, 10, clBlack);
  EXPECT_EQ(B->Canvas()->Pixel(13, 5), clWhite);
  EXPECT_EQ(B->Canvas()->Pixel(14, 5), clBlack);
  EXPECT_EQ(B->Canvas()->Pixel(47, 5), clBlack);
  EXPECT_EQ(B->Canvas()->Pixel(48, 5), clWhite);
  // With the bar at the right the line ends at 35, before 50 - 10 - 4 = 36. The bitmap is not
  // cleared, so the black at 36 is left from the first line.
  TMenuUtilitaires::Separateur(*B->Canvas(), Rect(0, 0, 50, 11), false, 10, clRed);
  EXPECT_EQ(B->Canvas()->Pixel(2, 5), clRed);
  EXPECT_EQ(B->Canvas()->Pixel(35, 5), clRed);
  EXPECT_EQ(B->Canvas()->Pixel(36, 5), clBlack);
  // The third argument marks the first item, whose content starts 4 pixels lower. The text comes 4
  // pixels after the bar, at 24.
  const TDispositionElementMenu D = DisposerElementMenu(Rect(0, 0, 100, 25), 20, true, false);
  EXPECT_EQ(D.Contenu, Rect(0, 4, 100, 25));
  EXPECT_EQ(D.Barre, Rect(0, 4, 20, 25));
  EXPECT_EQ(D.Fond, Rect(20, 4, 100, 25));
  EXPECT_EQ(D.XTexte, 24);
  EXPECT_EQ(D.XImage, 4);
  // Here true puts the bar at the right, the opposite of the flag of Separateur: 100 - 20 = 80.
  const TDispositionElementMenu G = DisposerElementMenu(Rect(0, 0, 100, 21), 20, false, true);
  EXPECT_EQ(G.Barre, Rect(80, 0, 100, 21));
  EXPECT_EQ(G.XImage, 80);
}

}  // namespace
}  // namespace kz
