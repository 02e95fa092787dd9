// The main window's menu bar: its defaults, the drop-down items' sizes, title items, the tick without
// an image list, the bar across the top of the form's client area, a click on a drop-down item, and
// the bar with a drop-down open compared with its reference picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenements.h"
#include "ui/skin/MenuUtilitaires.h"
#include "ui/skin/VMMainMenu.h"

namespace kz {
namespace {

TMenuItem* Ajouter(TMenuItem* Parent, const std::string& Texte, bool Commande = true) {
  auto* I = Create<TMenuItem>(nullptr);
  I->SetCaption(Texte);
  if (Commande) I->OnClick = [](TObject*) {};
  Parent->Add(I);
  return I;
}

// A click, or a move, as the window system reports it.
void Souris(QWidget* W, QPoint P, bool Clic = true) {
  const QPoint G = W->mapToGlobal(P);
  if (!Clic) {
    QMouseEvent Deplacement(QEvent::MouseMove, P, G, Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(W, &Deplacement);
    return;
  }
  QMouseEvent Appui(QEvent::MouseButtonPress, P, G, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(W, &Appui);
  QMouseEvent Relache(QEvent::MouseButtonRelease, P, G, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(W, &Relache);
}

class TMenuPrincipal : public ::testing::Test {
 protected:
  TMenuPrincipal() : F(Create<TForm>(Application())), M(Create<TVMMainMenu>(F)) {}
  ~TMenuPrincipal() override { F->Free(); }
  // The item drawn alone, on a bitmap of its measured size (Largeur wide).
  QImage Dessin(TMenuItem* Item, bool Choisi, int32_t Largeur = 120) {
    TPtr<TBitmap> B(Create<TBitmap>());
    TCanvas& C = *B->Canvas();
    int32_t L = 0, H = 0;
    M->MesurerElement(Item, C, L, H);
    B->SetSize(Largeur, H);
    M->DessinerElement(Item, C, Rect(0, 0, Largeur, H), Choisi);
    return B->Image().copy();
  }
  TForm* F;
  TVMMainMenu* M;
};

TEST_F(TMenuPrincipal, Defaults) {
  EXPECT_TRUE(M->OwnerDraw());
  M->SetOwnerDraw(false);
  EXPECT_TRUE(M->OwnerDraw());
  EXPECT_EQ(F->Menu(), nullptr) << "the form takes the menu when it is ready";
  struct TCas {
    const char* Nom;
    int64_t Lu, Attendu;
  };
  const TCas Cas[] = {
      {"MenuItemHeight", M->MenuItemHeight(), 21},
      {"SeparatorHeight", M->SeparatorHeight(), 10},
      {"BarWidth", M->BarWidth(), 26},
      {"BarColor", M->BarColor(), clBtnFace},
      {"SeparatorColor", M->SeparatorColor(), 0x808080},
      {"SelectedBorderColor", M->SelectedBorderColor(), clHighlight},
      {"SelectedColor", M->SelectedColor(), clHighlight},
      {"SelectedFontColor", M->SelectedFontColor(), clWhite},
      {"FontColor", M->FontColor(), clWhite},
      {"BorderColor", M->BorderColor(), 0},
      {"CheckedColor", M->CheckedColor(), 0},
      {"FlatMenu", M->FlatMenu(), false},
      {"FontSize", M->FontSize(), 9},
      {"FontCharset", M->FontCharset(), 1},
      {"RayonCourbure", M->RayonCourbure(), 8},
      {"EndGradientColor", M->EndGradientColor(), 0},
      {"Degrade", M->Degrade(), true},
      {"UseSystemFont", M->UseSystemFont(), true},
      {"Color", M->Color(), clWhite},
      {"bar background", M->CouleurBarre(), clWhite},
      {"drop-down background", M->CouleurFond(), 0},
  };
  for (const TCas& K : Cas) EXPECT_EQ(K.Lu, K.Attendu) << K.Nom;
  EXPECT_EQ(M->FontName(), "Arial");
  EXPECT_EQ(M->FontMenuTitre()->Name(), "Arial");
  EXPECT_EQ(M->FontMenuTitre()->Size(), 8);
  EXPECT_EQ(M->FontMenuTitre()->Style(), Styles({fsBold}));
  M->SetDegrade(false);
  EXPECT_EQ(M->CouleurFond(), clWhite);
}

TEST_F(TMenuPrincipal, ItemsAreMeasuredByTheirPlace) {
  TMenuItem* Fichier = Ajouter(M->Items(), "Fichier", false);
  TMenuItem* Ouvrir = Ajouter(Fichier, "Ouvrir");
  TMenuItem* Ligne = Ajouter(Fichier, "-");
  TMenuItem* Fermer = Ajouter(Fichier, "Fermer");
  Fermer->SetShortCut(ShortCut('W', ssCtrl));
  TMenuItem* Quitter = Ajouter(Fichier, "Quitter");
  for (TMenuItem* I : {Fichier, Ouvrir, Ligne, Fermer, Quitter}) EXPECT_TRUE(I->OnDrawItem && I->OnMeasureItem);
  TCanvas C;
  TMenuUtilitaires::PoliceSysteme(*C.Font());
  struct TCas {
    TMenuItem* Item;
    int32_t Hauteur, Largeur;
  };
  const TCas Cas[] = {
      {Fichier, 21, C.TextWidth("Fichier")},  // the bar's: the caption alone
      {Ouvrir, 25, C.TextWidth("Ouvrir") + 26 + 40},
      {Ligne, 10, C.TextWidth("-") + 26 + 40},
      {Fermer, 21, C.TextWidth("Fermer") + C.TextWidth("Ctrl+W") + 26 + 40},
      {Quitter, 21, C.TextWidth("Quitter") + 26 + 40},
  };
  for (const TCas& K : Cas) {
    TCanvas Mesure;
    int32_t L = 0, H = 0;
    M->MesurerElement(K.Item, Mesure, L, H);
    EXPECT_EQ(H, K.Hauteur) << K.Item->Caption();
    EXPECT_EQ(L, K.Largeur) << K.Item->Caption();
  }
  // A sub-item added later without handlers gets them when its parent is measured.
  auto* Tardif = Create<TMenuItem>(nullptr);
  Tardif->SetCaption("Tardif");
  Quitter->Add(Tardif);
  Tardif->OnDrawItem = nullptr;
  Tardif->OnMeasureItem = nullptr;
  int32_t L = 0, H = 0;
  M->MesurerElement(Quitter, C, L, H);
  EXPECT_TRUE(Tardif->OnDrawItem && Tardif->OnMeasureItem);
}

TEST_F(TMenuPrincipal, TitleItemsAreCentredNeverHighlightedAndLoseTheirAmpersands) {
  M->SetDegrade(false);
  M->SetBarColor(0xC0C0C0);
  TMenuItem* Fichier = Ajouter(M->Items(), "Fichier", false);
  Ajouter(Fichier, "Premier");
  TMenuItem* Titre = Ajouter(Fichier, "&Fichier", false);
  TMenuItem* SansEsperluette = Ajouter(Fichier, "Fichier", false);
  Ajouter(Fichier, "Dernier");  // the last item is drawn 7 pixels longer: not one of those compared
  const QImage Choisi = Dessin(Titre, true);
  // No selection: the bar and the white background only, and black bold text.
  const TColor Selection = static_cast<TColor>(ColorToRGB(clHighlight));
  int Noirs = 0, Gauche = 120, Droite = 0;
  for (int Y = 0; Y < Choisi.height(); ++Y)
    for (int X = 0; X < Choisi.width(); ++X) {
      const TColor P = PixelCapture(Choisi, X, Y);
      EXPECT_NE(P, Selection) << X << ", " << Y;
      if (X < 26) {
        EXPECT_EQ(P, 0xC0C0C0) << X << ", " << Y;
      }
      const QRgb Q = Choisi.pixel(X, Y);
      if (qRed(Q) < 0x60 && qGreen(Q) < 0x60 && qBlue(Q) < 0x60) {
        ++Noirs;
        Gauche = std::min(Gauche, X);
        Droite = std::max(Droite, X);
      }
    }
  EXPECT_GT(Noirs, 10);
  // Centred across the whole item, bar included.
  EXPECT_LE(std::abs((Gauche + Droite + 1) - 120), 2) << Gauche << " .. " << Droite;
  EXPECT_EQ(Choisi, Dessin(SansEsperluette, false)) << "the & is not drawn";
}

TEST_F(TMenuPrincipal, CheckedItemsShowTheTickWithoutAnImageList) {
  M->SetImages(nullptr);
  EXPECT_EQ(M->Images(), nullptr);
  M->SetDegrade(false);
  TMenuItem* Fichier = Ajouter(M->Items(), "Fichier", false);
  TMenuItem* Coche = Ajouter(Fichier, "Coché");
  TMenuItem* Simple = Ajouter(Fichier, "Coché");
  Coche->SetChecked(true);
  Ajouter(Fichier, "Dernier");
  const QImage A = Dessin(Coche, false), B = Dessin(Simple, false);
  ASSERT_EQ(A.size(), QSize(120, 25));
  ASSERT_EQ(B.size(), QSize(120, 21));
  // Same text place (the first item's band aside); the tick at x 4, 3 below the content's top.
  int Differences = 0;
  for (int Y = 0; Y < 21; ++Y)
    for (int X = 0; X < 120; ++X)
      if (A.pixel(X, Y + 4) != B.pixel(X, Y)) {
        ++Differences;
        EXPECT_TRUE(X >= 4 && X < 17 && Y >= 3 && Y < 16) << X << ", " << Y;
      }
  EXPECT_GT(Differences, 5);
}

TEST_F(TMenuPrincipal, TheBarSitsAboveTheClientAreaAndItsItemsAreClicked) {
  F->SetBorderStyle(bsNone);
  F->SetBounds(0, 0, 300, 200);
  M->SetColor(0x404040);
  TMenuItem* Fichier = Ajouter(M->Items(), "Fichier", false);
  int Clics = 0;
  TMenuItem* Ouvrir = Ajouter(Fichier, "Ouvrir");
  Ouvrir->OnClick = [&](TObject*) { ++Clics; };
  Ajouter(M->Items(), "Aide");
  auto* Haut = Create<TPanel>(F);
  Haut->SetParent(F);
  Haut->SetHeight(30);
  Haut->SetAlign(alTop);
  EXPECT_EQ(Haut->Top(), 0);
  F->SetMenu(M);
  EXPECT_EQ(F->Menu(), M);
  EXPECT_EQ(M->HauteurBarre(), 21);
  EXPECT_EQ(Haut->Top(), 21);
  F->Show();
  auto* Barre = F->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(Barre, nullptr);
  EXPECT_EQ(Barre->geometry(), QRect(0, 0, 300, 21));
  ASSERT_EQ(Barre->actions().size(), 2);

  // A click opens the drop-down; choosing its item clicks it once the menu is gone.
  Souris(Barre, Barre->actionGeometry(Barre->actions()[0]).center());
  auto* Deroulant = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(Deroulant, nullptr);
  ASSERT_EQ(Deroulant->actions().size(), 1);
  EXPECT_EQ(Deroulant->actionGeometry(Deroulant->actions()[0]).height(), 25);
  Souris(Deroulant, Deroulant->actionGeometry(Deroulant->actions()[0]).center());
  EXPECT_EQ(Clics, 0);
  Application()->ProcessMessages();
  EXPECT_EQ(Clics, 1);

  // The menu freed, the client area is whole again.
  M->Free();
  EXPECT_EQ(F->Menu(), nullptr);
  F->Realign();
  EXPECT_EQ(Haut->Top(), 0);
}

// A form that records the menu-loop messages it is sent.
class TFicheBoucleMenu : public TForm {
  KZ_CLASSE(TFicheBoucleMenu, TForm)
 public:
  using TForm::TForm;
  std::vector<std::string> Messages;
  std::vector<std::string>* Journal = nullptr;  // a copy kept outside the form
  TVMMainMenu* Menu = nullptr;                  // told as the main window tells its menu

 protected:
  void WndProc(TMessage& Message) override {
    for (const auto& [Msg, Nom] : {std::pair{WM_ENTERMENULOOP, "entree"}, std::pair{WM_EXITMENULOOP, "sortie"}}) {
      if (Message.Msg != Msg) continue;
      Messages.push_back(Nom);
      if (Journal) Journal->push_back(Nom);
      if (Menu) Menu->DesactiverAnimationMenus(Msg == WM_ENTERMENULOOP);
    }
    TForm::WndProc(Message);
  }
};
KZ_IMPLEMENTER_CLASSE(TFicheBoucleMenu)

// Turns the loop until Condition holds, for at most about five seconds.
bool Attendre(const std::function<bool()>& Condition) {
  for (int I = 0; I < 500 && !Condition(); ++I) {
    QApplication::processEvents();
    QTest::qWait(10);
  }
  return Condition();
}

// The menu loop starts when a drop-down of the bar opens and ends once none is open: going from one
// drop-down to the next keeps it running.
TEST(BoucleMenu, TheFormIsToldWhenTheMenuLoopStartsAndEnds) {
  auto* F = Create<TFicheBoucleMenu>(Application());
  auto* M = Create<TVMMainMenu>(F);
  F->SetBorderStyle(bsNone);
  F->SetBounds(0, 0, 300, 200);
  TMenuItem* Fichier = Ajouter(M->Items(), "Fichier", false);
  TMenuItem* Edition = Ajouter(M->Items(), "Edition", false);
  int Clics = 0;
  Ajouter(Fichier, "Ouvrir");
  Ajouter(Edition, "Copier")->OnClick = [&](TObject*) { ++Clics; };
  F->SetMenu(M);
  F->Show();
  auto* Barre = F->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(Barre, nullptr);
  QTest::mouseClick(Barre, Qt::LeftButton, {}, Barre->actionGeometry(Barre->actions()[0]).center());
  auto* Deroulant = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(Deroulant, nullptr);
  EXPECT_EQ(F->Messages, std::vector<std::string>{"entree"});
  // The pointer goes to the next item of the bar: its drop-down replaces the first.
  Souris(Barre, Barre->actionGeometry(Barre->actions()[1]).center(), false);
  ASSERT_TRUE(
      Attendre([&] { return QApplication::activePopupWidget() && QApplication::activePopupWidget() != Deroulant; }));
  Deroulant = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(Deroulant, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(F->Messages, std::vector<std::string>{"entree"}) << "still in the loop";
  // An item chosen: the drop-down closes, the loop ends, the item is clicked.
  QTest::mouseClick(Deroulant, Qt::LeftButton, {}, Deroulant->actionGeometry(Deroulant->actions()[0]).center());
  ASSERT_TRUE(Attendre([&] { return F->Messages.size() == 2; }));
  EXPECT_EQ(F->Messages, (std::vector<std::string>{"entree", "sortie"}));
  ASSERT_TRUE(Attendre([&] { return Clics == 1; }));
  // Opened again and closed with Escape.
  QTest::mouseClick(Barre, Qt::LeftButton, {}, Barre->actionGeometry(Barre->actions()[0]).center());
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(Attendre([&] { return F->Messages.size() == 4; }));
  EXPECT_EQ(F->Messages, (std::vector<std::string>{"entree", "sortie", "entree", "sortie"}));
  F->Free();
}

// A form freed while a drop-down of its bar is open hears the loop end as it goes, while its menu is
// still there.
TEST(BoucleMenu, AFormFreedDuringTheLoopHearsItEnd) {
  std::vector<std::string> Journal;
  auto* F = Create<TFicheBoucleMenu>(Application());
  F->Journal = &Journal;
  auto* M = Create<TVMMainMenu>(F);
  F->Menu = M;
  F->SetBounds(0, 0, 300, 200);
  Ajouter(Ajouter(M->Items(), "Fichier", false), "Ouvrir");
  F->SetMenu(M);
  F->Show();
  auto* Barre = F->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(Barre, nullptr);
  QTest::mouseClick(Barre, Qt::LeftButton, {}, Barre->actionGeometry(Barre->actions()[0]).center());
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  F->Free();
  QApplication::processEvents();
  EXPECT_EQ(Journal, (std::vector<std::string>{"entree", "sortie"}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The menu's own answer to the loop: the program's menu animation is off while it runs, and put back
// only when it was on.
TEST_F(TMenuPrincipal, TheMenuAnimationIsOffDuringTheLoopAndPutBackWhenItWasOn) {
  const bool General = QApplication::isEffectEnabled(Qt::UI_General);
  const bool Avant = AnimationMenus();
  QApplication::setEffectEnabled(Qt::UI_General, true);
  for (bool Animation : {true, false}) {
    SetAnimationMenus(Animation);
    ASSERT_EQ(AnimationMenus(), Animation);
    M->DesactiverAnimationMenus(true);
    EXPECT_FALSE(AnimationMenus()) << Animation;
    M->DesactiverAnimationMenus(false);
    EXPECT_EQ(AnimationMenus(), Animation);
    // An end without a start puts nothing back.
    SetAnimationMenus(false);
    M->DesactiverAnimationMenus(false);
    EXPECT_FALSE(AnimationMenus());
  }
  QApplication::setEffectEnabled(Qt::UI_General, General);
  SetAnimationMenus(Avant);
}

TEST_F(TMenuPrincipal, TheBarWithADropDownOpen) {
  F->SetBorderStyle(bsNone);
  F->SetBounds(0, 0, 260, 150);
  F->SetColor(clWhite);
  M->SetColor(0x5A7D6B);
  M->SetEndGradientColor(0xC8DCD2);
  M->SetBarColor(0x3C5A4B);
  M->SetSelectedColor(0x2F8FD8);
  M->SetSelectedBorderColor(0x1D5A88);
  M->SetFlatMenu(true);
  TMenuItem* Fichier = Ajouter(M->Items(), "&Fichier", false);
  Ajouter(M->Items(), "&Affichage", false);
  Ajouter(M->Items(), "&Aide");
  Ajouter(Fichier, "Base de données", false);
  Ajouter(Fichier, "Ouvrir");
  Ajouter(Fichier, "Enregistrer")->SetShortCut(ShortCut('S', ssCtrl));
  Ajouter(Fichier, "-");
  Ajouter(Fichier, "Mode exclusif")->SetChecked(true);
  Ajouter(Fichier, "Imprimer")->SetEnabled(false);
  Ajouter(Fichier, "Quitter");
  F->SetMenu(M);
  F->Show();
  auto* Barre = F->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(Barre, nullptr);
  Souris(Barre, Barre->actionGeometry(Barre->actions()[0]).center());
  auto* Deroulant = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(Deroulant, nullptr);
  Souris(Deroulant, Deroulant->actionGeometry(Deroulant->actions()[2]).center(), false);
  Application()->ProcessMessages();
  std::vector<int> Hauteurs;
  for (QAction* A : Deroulant->actions()) Hauteurs.push_back(Deroulant->actionGeometry(A).height());
  EXPECT_EQ(Hauteurs, (std::vector<int>{25, 21, 21, 10, 21, 21, 21}));

  // The form, the drop-down over it where it opened, its shape left transparent.
  const QPoint Ou = F->Widget()->mapFromGlobal(Deroulant->mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(Ou.y(), 21) << "just below the bar";
  QImage D = Deroulant->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QRegion Forme = Deroulant->mask();
  EXPECT_FALSE(Forme.isEmpty()) << "a flat menu is rounded";
  for (int Y = 0; Y < D.height(); ++Y)
    for (int X = 0; X < D.width(); ++X)
      if (!Forme.contains(QPoint(X, Y))) D.setPixel(X, Y, 0);
  QImage Image(F->Width(), std::max(F->Height(), Ou.y() + D.height()), QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  {
    QPainter P(&Image);
    P.drawImage(0, 0, Capturer(*F).convertToFormat(QImage::Format_ARGB32));
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(Ou, D);
  }
  Deroulant->close();
  EXPECT_TRUE(ConformeAReference(Image, "tests/ui/skin/references/menu-principal.png",
                                 TTolerance::TexteLisse(Image.width(), Image.height())));
}

}  // namespace
}  // namespace kz
