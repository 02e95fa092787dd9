// The work group's tab strip: its tab widths with their displays, the display buttons placed one by
// one on a timer (clicks refused meanwhile), a display activated from its button, the bands and the
// pointer; the strip compared with its reference picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/Horloge.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/Affichage.h"
#include "ui/skin/Affichages.h"
#include "ui/skin/DispositionOnglets.h"
#include "ui/skin/GroupeDeTravail.h"
#include "ui/skin/Onglet.h"
#include "ui/skin/Onglets.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMControleOngletsEtAffichages.h"

namespace kz {
namespace {

// A strip of five 16 x 16 pictures, each a disc of its own colour on magenta.
void PeindreBoutons(TPNGObject& Png, QColor Couleur) {
  // Five pictures side by side, 5 x 16 = 80 wide: picture K covers columns K * 16 to K * 16 + 15,
  // so the last one starts at column 64.
  Png.SetSize(80, 16);
  QImage& I = Png.Image();
  I.fill(QColor(0xFF, 0x00, 0xFF));
  // The centre of a 16-pixel picture lies between pixels, at 7.5, and the radius is 7. On row 7,
  // column 0 gives 56.25 + 0.25 = 56.5 and stays magenta, while column 1 gives 42.25 + 0.25 = 42.5
  // and is coloured. The fifth picture (K == 4) is lighter, so it can be told from the other four.
  for (int K = 0; K < 5; ++K)
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X)
        if ((X - 7.5) * (X - 7.5) + (Y - 7.5) * (Y - 7.5) < 49)
          I.setPixelColor(K * 16 + X, Y, K == 4 ? Couleur.lighter() : Couleur);
  // The pixels were written straight into the image returned by Image(), past the object's own
  // methods, so the change is announced once they are all in place.
  Png.Changed();
}

// A group with three tabs, of which the first holds three displays, the second two and the third
// none, and a strip that is not yet bound to it. Each test calls SetOnglets itself, so it can
// install its handlers before or after the binding.
class TBandeGroupe : public ::testing::Test {
 protected:
  TBandeGroupe() : G(Create<TGroupeDeTravail>("G")), F(Create<TForm>(Application())) {
    G->SetJeuxCouleurs(JeuCouleursSkin());
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 420, 60);
    F->SetColor(clWhite);
    C = Create<TVMControleOngletsEtAffichages>(F);
    C->SetParent(F);
    // The strip keeps the height it gave itself; DefaultsAndBinding checks that height, so it must
    // not be replaced by a fixed number here.
    C->SetBounds(0, 0, 420, C->Height());
    const char* Libelles[] = {"Utilisateurs", "Serveurs", "Journaux"};
    const char* Cles[] = {"UTLS", "SRVS", "JRNX"};
    const QColor Couleurs[] = {QColor(0x20, 0x60, 0xC0), QColor(0xC0, 0x40, 0x20), QColor(0x20, 0xA0, 0x40)};
    for (int T = 0; T < 3; ++T) {
      TOnglet* O = Create<TOnglet>(G->Onglets(), Cles[T]);
      O->SetLibelle(Libelles[T]);
      // The count is 3 - T except for the last tab: T = 0 gives 3, T = 1 gives 2, T = 2 gives 0.
      // The keys join the tab's key and the index, such as "UTLS0" or "SRVS1", and the tests
      // compare against them.
      for (int D = 0; D < (T == 2 ? 0 : 3 - T); ++D) {
        TAffichage* A = Create<TAffichage>(O->Affichages(), std::string(Cles[T]) + std::to_string(D));
        A->SetLibelle("Affichage " + std::to_string(D));
        A->SetDescription("Description " + std::to_string(D));
        PeindreBoutons(*A->Image(), Couleurs[D]);
      }
      O->Affichages()->SetCourant(O->Affichages()->Objet(0));
    }
    // The current tab and the current displays are chosen before any strip is bound, which is why
    // the binding alone is enough to announce "UTLS0".
    G->Onglets()->SetCourant(G->Onglets()->Objet(0));
  }
  // The body of the destructor runs before the members are destroyed, so the form and the strip it
  // owns go first, while the group G they refer to still exists.
  ~TBandeGroupe() override { F->Free(); }
  TOnglet* Onglet(int I) { return static_cast<TOnglet*>(G->Onglets()->Objet(I)); }
  TPtr<TGroupeDeTravail> G;
  TForm* F;
  TVMControleOngletsEtAffichages* C = nullptr;
};

TEST_F(TBandeGroupe, DefaultsAndBinding) {
  EXPECT_EQ(C->Chevauchement(), 0u);
  EXPECT_EQ(C->HauteurOnglet(), 21u);
  EXPECT_EQ(C->MargeTexte(), 6u);
  EXPECT_EQ(C->RayonCourbure(), 5u);
  EXPECT_EQ(C->Height(), 21 + 3 + 15);
  EXPECT_EQ(C->PoliceCourant()->Color(), clWhite);
  EXPECT_EQ(C->PoliceSurvol()->Color(), clBlack);
  std::vector<std::string> Affichages;
  // Installed before SetOnglets, because the binding itself announces the current display; set
  // afterwards, the list would stay empty.
  C->OnAffichageActivate = [&](TObject*, TObjetAffichage* A) { Affichages.push_back(A->Cle()); };
  C->SetOnglets(G->Onglets());
  EXPECT_EQ(C->GroupeDeTravail(), G.get());
  EXPECT_EQ(C->Color(), JeuCouleursSkin().Couleur4);
  EXPECT_EQ(C->CouleurNonSelectionne(), JeuCouleursSkin().Couleur4);
  EXPECT_EQ(C->PolicePassive()->Color(), JeuCouleursSkin().Couleur2);
  // Exactly one announcement: the current display of the current tab, and nothing for the second
  // tab, which also has a current display.
  EXPECT_EQ(Affichages, std::vector<std::string>{"UTLS0"});
  // Built at once: three buttons after the current tab's caption, the first down.
  ASSERT_EQ(C->BoutonsAffichages().size(), 3u);
  EXPECT_FALSE(C->DispositionEnCours());
  EXPECT_FALSE(C->OngletJusteActive());
  auto* T = static_cast<TGraphicOnglet*>(C->OngletDe(Onglet(0)));
  // The first button starts 10 pixels after the base width of the tab, and each next one 10 pixels
  // after the previous button's right edge. With 16-pixel buttons that puts them 26 pixels apart.
  int32_t X = T->Left() + T->LargeurBase(0) + 10;
  for (TVMFlatBoutonImageOptim* B : C->BoutonsAffichages()) {
    EXPECT_TRUE(B->Visible());
    EXPECT_EQ(B->Left(), X);
    // With the tab height 21, the curve radius 5 and a 16-pixel picture, the offset is (21 + 5 -
    // 16) / 2 = 5 pixels below the top of the tab.
    EXPECT_EQ(B->Top(), T->Top() + (21 + 5 - 16) / 2);
    X += B->Width() + 10;
  }
  EXPECT_TRUE(C->BoutonsAffichages()[0]->EstEnfonce());
  EXPECT_EQ(C->BoutonsAffichages()[1]->Hint(), "Description 1");
  // Tab widths: the current tab makes room for its buttons, the others show small squares.
  EXPECT_EQ(T->Width(), LargeurOngletAvecAffichages(T->LargeurBase(0), 6, 5, 3, true));
  auto* S = static_cast<TGraphicOnglet*>(C->OngletDe(Onglet(1)));
  // The second tab has two displays and is not current, hence the arguments 2 and false where the
  // current tab takes 3 and true.
  EXPECT_EQ(S->Width(), LargeurOngletAvecAffichages(S->LargeurBase(0), 6, 5, 2, false));
}

TEST_F(TBandeGroupe, ButtonsArePlacedOneByOneOnATimer) {
  C->SetOnglets(G->Onglets());
  F->Show();
  auto* S = static_cast<TGraphicOnglet*>(C->OngletDe(Onglet(1)));
  // A click on another tab: its buttons are placed 10 ms apart.
  ASSERT_TRUE(Onglet(1)->Activer(false, true));
  // The tab is made current in the group first, then the strip is told. The buttons it builds are
  // those of the new current tab, so the next lines expect two.
  C->PageActivee(S, false);
  EXPECT_TRUE(C->OngletJusteActive());
  // Both buttons exist from the start; only their placing is spread over time, so the count is
  // already right while the first is still hidden.
  ASSERT_EQ(C->BoutonsAffichages().size(), 2u);
  EXPECT_TRUE(C->DispositionEnCours());
  // The free function and the strip's own method must agree, both here and once the placing is
  // over.
  EXPECT_TRUE(DispositionBoutonsEnCours());
  EXPECT_FALSE(C->BoutonsAffichages()[0]->Visible());
  // Meanwhile, requests and clicks are refused.
  EXPECT_FALSE(C->RequeteActivationPage(C->OngletDe(Onglet(0))));
  // A limit of two seconds on the monotonic clock: if the placing never ended, the wait would stop
  // and the next check would fail instead of the test hanging.
  const int64_t Fin = HorlogeSysteme().MillisecondesMonotones() + 2000;
  Application()->Boucle().ExecuterJusqua(
      [&] { return !C->DispositionEnCours() || HorlogeSysteme().MillisecondesMonotones() > Fin; });
  EXPECT_FALSE(C->DispositionEnCours());
  EXPECT_FALSE(DispositionBoutonsEnCours());
  EXPECT_TRUE(C->BoutonsAffichages()[1]->Visible());
  EXPECT_FALSE(C->OngletJusteActive());
  // The same request that was refused during the placing is now accepted, so the refusal came from
  // the placing and not from the tab.
  EXPECT_TRUE(C->RequeteActivationPage(C->OngletDe(Onglet(0))));
}

TEST_F(TBandeGroupe, AButtonPressedWhileTheOthersArePlacedDoesNothing) {
  C->SetOnglets(G->Onglets());
  F->Show();
  std::vector<std::string> Affichages;
  C->OnAffichageActivate = [&](TObject*, TObjetAffichage* A) { Affichages.push_back(A->Cle()); };
  // The second display of the other tab is current: its first button is placed first, not down.
  Onglet(1)->Affichages()->SetCourant(Onglet(1)->Affichages()->Objet(1));
  ASSERT_TRUE(Onglet(1)->Activer(false, true));
  C->PageActivee(C->OngletDe(Onglet(1)), false);
  Affichages.clear();  // the tab's current display, told
  // A copy of the list, so that the same two buttons are followed through both waits below.
  const std::vector<TVMFlatBoutonImageOptim*> Boutons = C->BoutonsAffichages();
  ASSERT_EQ(Boutons.size(), 2u);
  const int64_t Fin = HorlogeSysteme().MillisecondesMonotones() + 2000;
  // Stops as soon as the first button shows. The second is still to be placed, which the next
  // assertion requires: without it the click would not test the refusal.
  Application()->Boucle().ExecuterJusqua(
      [&] { return Boutons[0]->Visible() || HorlogeSysteme().MillisecondesMonotones() > Fin; });
  ASSERT_TRUE(C->DispositionEnCours());
  // Presses and releases at the middle of a 16-pixel button, through the strip's widget, so the
  // strip's own mouse handling is exercised. sendEvent returns once the event is handled, so the
  // loop does not turn in between and no further button is placed during the click.
  auto Cliquer = [&](TVMFlatBoutonImageOptim* B) {
    QWidget* W = C->Widget();
    const QPoint Local(B->Left() + 8, B->Top() + 8);
    QMouseEvent Appui(QEvent::MouseButtonPress, Local, W->mapToGlobal(Local), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(W, &Appui);
    QMouseEvent Relache(QEvent::MouseButtonRelease, Local, W->mapToGlobal(Local), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(W, &Relache);
  };
  Cliquer(Boutons[0]);
  EXPECT_TRUE(Affichages.empty());
  EXPECT_EQ(Onglet(1)->Affichages()->Courant(), Onglet(1)->Affichages()->Objet(1));
  EXPECT_FALSE(Boutons[0]->EstEnfonce());
  EXPECT_TRUE(Boutons[1]->EstEnfonce()) << "the current display's button stays down";
  // The deadline Fin is the one already used for the first wait: the two seconds cover both.
  Application()->Boucle().ExecuterJusqua(
      [&] { return !C->DispositionEnCours() || HorlogeSysteme().MillisecondesMonotones() > Fin; });
  // Once placed, the same press activates.
  Cliquer(Boutons[0]);
  EXPECT_EQ(Affichages, std::vector<std::string>{"SRVS0"});
  EXPECT_TRUE(Boutons[0]->EstEnfonce());
}

TEST_F(TBandeGroupe, AButtonActivatesItsDisplayUnlessItRefuses) {
  C->SetOnglets(G->Onglets());
  F->Show();
  std::vector<std::string> Affichages;
  C->OnAffichageActivate = [&](TObject*, TObjetAffichage* A) { Affichages.push_back(A->Cle()); };
  TVMFlatBoutonImageOptim* B1 = C->BoutonsAffichages()[1];
  B1->Click();
  EXPECT_EQ(Affichages, std::vector<std::string>{"UTLS1"});
  EXPECT_EQ(Onglet(0)->Affichages()->Courant(), Onglet(0)->Affichages()->Objet(1));
  // The last parameter is a reference that the handler sets to false to refuse the activation.
  Onglet(0)->Affichages()->Objet(2)->OnRequeteActivation = [](TObjetAffichage*, bool, bool& A) { A = false; };
  C->BoutonsAffichages()[2]->Click();
  // Still the single "UTLS1" from the first click: a refused display is not announced.
  EXPECT_EQ(Affichages.size(), 1u);
  EXPECT_TRUE(B1->EstEnfonce()) << "the current display's button is down again";
  EXPECT_FALSE(C->BoutonsAffichages()[2]->EstEnfonce());
}

TEST_F(TBandeGroupe, TheStripWithItsDisplays) {
  C->SetOnglets(G->Onglets());
  F->Show();
  const QImage I = Capturer(*F);
  const TJeuxCouleurs& J = JeuCouleursSkin();
  const int H = C->Height();
  // With H = 39 the samples are read on rows 27 and 36. Column 300 is meant to be clear of the
  // tabs and buttons, where only the bands are painted.
  EXPECT_EQ(PixelCapture(I, 300, H - 12), static_cast<TColor>(ColorToRGB(J.Couleur6))) << "the upper band";
  EXPECT_EQ(PixelCapture(I, 300, H - 3), static_cast<TColor>(ColorToRGB(J.Couleur1))) << "the lower band";
  EXPECT_EQ(PixelCapture(I, 4, H - 3), static_cast<TColor>(ColorToRGB(J.Couleur4))) << "left of the bands";
  // The pointer under the down button.
  TVMFlatBoutonImageOptim* B = C->BoutonsAffichages()[0];
  // Row 35, next to row 36 where the lower band was read, yet it has the upper band's colour: the
  // pointer carries that colour down below the button.
  EXPECT_EQ(PixelCapture(I, B->Left() + 9, H - 4), static_cast<TColor>(ColorToRGB(J.Couleur6)));
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/onglets-affichages.png",
                                 TTolerance::TexteLisse(I.width(), I.height())));
}

}  // namespace
}  // namespace kz
