// The tab strip over a display collection: its tabs' places and caption modes, clicks through the
// consent protocol, the hover timer opening the children's menu after 1.5 s (on the fake clock), and
// the shared timer forgetting freed tabs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/MenuOuvert.h"
#include "platform/rtl/Horloge.h"
#include "ui/skin/Affichage.h"
#include "ui/skin/Affichages.h"
#include "ui/skin/GroupeDeTravail.h"
#include "ui/skin/Onglet.h"
#include "ui/skin/Onglets.h"
#include "ui/skin/VMControleCollectionAffichage.h"
#include "ui/skin/VMPopupMenu.h"

namespace kz {
namespace {

// Runs the tab strip on a real form, with time and the pointer under the tests' control. The
// fixture fills a group with three tabs and leaves the strip unbound; each test prepares its
// objects and handlers, then calls SetCollection, which builds the graphic tabs and picks a
// current object. Clicks are sent as Qt events, while hovering moves the real pointer and calls
// the shared timer's Tic by hand after advancing the clock. The clock, the pointer and the timer
// are shared by the whole program, so the destructor puts back or releases each of them.
class TBandeOnglets : public ::testing::Test {
 protected:
  TBandeOnglets() : G(Create<TGroupeDeTravail>("G")), F(Create<TForm>(Application())), Curseur(QCursor::pos()) {
    // The clock in place is kept so that the destructor can give it back.
    Ancienne = DefinirHorlogeCourante(&Horloge);
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 320, 60);
    C = Create<TVMControleCollectionAffichage>(F);
    C->SetParent(F);
    C->SetBounds(0, 0, 300, 23);
    for (const char* Cle : {"A", "B", "C"}) {
      TOnglet* O = Create<TOnglet>(G->Onglets(), Cle);
      O->SetLibelle(std::string("Onglet ") + Cle);
      O->SetLibelleCourt(Cle);
    }
  }
  // The order matters. The form goes first, with its strip, while the group is still alive, since
  // members are released after this body. The timer goes next, so that no count carries over to
  // another test. The program must not keep the address of the fake clock, which dies with the
  // fixture.
  ~TBandeOnglets() override {
    QCursor::setPos(Curseur);  // the pointer is shared by the whole program: other tests hover nothing
    F->Free();
    TUTabTimer::Liberer();
    DefinirHorlogeCourante(Ancienne);
  }
  // The cast holds because the constructor puts nothing but TOnglet objects in this collection; 0,
  // 1 and 2 are A, B and C.
  TOnglet* Onglet(int I) { return static_cast<TOnglet*>(G->Onglets()->Objet(I)); }
  // X and Y are relative to the tab, but the events go to the strip's widget, so the tab's
  // position is added. sendEvent delivers at once: the effects of the click can be checked on
  // return.
  void Cliquer(TGraphicTab* T, int X = 5, int Y = 5) {
    QWidget* W = C->Widget();
    const QPoint Local(T->Left() + X, T->Top() + Y);
    QMouseEvent Appui(QEvent::MouseButtonPress, Local, W->mapToGlobal(Local), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(W, &Appui);
    QMouseEvent Relache(QEvent::MouseButtonRelease, Local, W->mapToGlobal(Local), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(W, &Relache);
  }
  // The pointer over tab A, which it enters, then Tics ticks of 100 ms of the shared timer.
  TUTabTimer* Survoler(TGraphicTab* A, int Tics) {
    // Both steps are needed: Entrer binds the tab to the timer, and the ticks look at where the
    // pointer really is.
    QCursor::setPos(C->Widget()->mapToGlobal(QPoint(A->Left() + 5, A->Top() + 5)));
    A->Entrer();
    TUTabTimer* T = TUTabTimer::Instance(false);
    // The clock moves before each tick, so 14 rounds give a count of 1400. The timer can be null,
    // hence the test here and the callers' assertions.
    for (int Tic = 1; T && Tic <= Tics; ++Tic) {
      Horloge.Avancer(100);
      T->Tic();
    }
    return T;
  }
  // Declared first, so it is destroyed after the group.
  THorlogeFactice Horloge;
  IHorloge* Ancienne = nullptr;
  TPtr<TGroupeDeTravail> G;
  // A raw pointer, freed by hand in the destructor so that it goes before the group.
  TForm* F;
  TVMControleCollectionAffichage* C = nullptr;
  QPoint Curseur;
};

TEST_F(TBandeOnglets, DefaultsAndTheFirstCurrentTab) {
  EXPECT_EQ(C->CouleurNonSelectionne(), 0xC0C0C0);
  EXPECT_EQ(C->Chevauchement(), 5u);
  EXPECT_EQ(C->HauteurOnglet(), 20u);
  EXPECT_EQ(C->RayonCourbure(), 13u);
  EXPECT_EQ(C->MargeTexte(), 10u);
  EXPECT_EQ(C->Alignement(), taLeftJustifyLR);
  EXPECT_FALSE(C->CocheSurMenuObjetCourant());
  EXPECT_EQ(C->Font()->Name(), "Arial");
  EXPECT_EQ(C->PoliceCourant()->Style(), Styles({fsBold}));
  EXPECT_EQ(C->PoliceSurvol()->Color(), clWhite);
  EXPECT_EQ(C->PolicePassive()->Color(), 0x808080);
  // The strip is 3 pixels higher than its tabs: 30 gives 33, and going back to 20 gives the 23 of
  // the fixture.
  C->SetHauteurOnglet(30);
  EXPECT_EQ(C->Height(), 33);
  C->SetHauteurOnglet(20);

  Onglet(1)->SetVisible(false);
  std::vector<std::string> Actives;
  // Attached before SetCollection, because the first activation happens during that call.
  C->OnPageActivate = [&](TObject*, TObjetAffichage* O) { Actives.push_back(O->Cle()); };
  C->SetCollection(G->Onglets());
  // No current object: the last visible one becomes current; tabs run from the last object.
  EXPECT_EQ(G->Onglets()->Courant(), Onglet(2));
  ASSERT_EQ(C->OngletsGraphiques().size(), 2u);
  EXPECT_EQ(C->OngletsGraphiques()[0]->ObjetAffiche(), Onglet(2));
  EXPECT_EQ(C->OngletsGraphiques()[1]->ObjetAffiche(), Onglet(0));
  EXPECT_EQ(Actives, std::vector<std::string>{"C"});
}

TEST_F(TBandeOnglets, PlacesFollowTheLayoutAndCaptionsShortenOnANarrowStrip) {
  C->SetAlignement(taRightJustifyLR);
  C->SetCollection(G->Onglets());
  EXPECT_EQ(C->ModeTexte(), 0);
  // Index 0 holds the widths with long captions, index 1 those with short ones; the layout
  // function is given both.
  std::vector<int32_t> Largeurs[2];
  for (int Mode = 0; Mode < 2; ++Mode)
    for (TGraphicTab* T : C->OngletsGraphiques()) Largeurs[Mode].push_back(T->LargeurPourMode(Mode));
  const TDispositionOnglets D = DisposerOnglets(Largeurs, 300, 5, true);
  for (size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(C->OngletsGraphiques()[I]->Left(), D.Gauches[I]);
    EXPECT_EQ(C->OngletsGraphiques()[I]->Top(), 3);
    EXPECT_EQ(C->OngletsGraphiques()[I]->Width(), Largeurs[0][I]);
  }
  // Aligned to the right, the first graphic tab is the rightmost one and ends 8 pixels before the
  // edge.
  EXPECT_EQ(C->OngletsGraphiques()[0]->Left() + C->OngletsGraphiques()[0]->Width(), 300 - 8);
  // Narrower than the captions need: short captions (each tab then 40 wide).
  C->SetWidth(8 + Largeurs[0][0] + Largeurs[0][1] + Largeurs[0][2] - 10);
  EXPECT_EQ(C->ModeTexte(), 1);
  for (TGraphicTab* T : C->OngletsGraphiques()) EXPECT_EQ(T->Width(), 40);
  // The caption mode is worked out again at each change of width, so the long captions come back.
  C->SetWidth(300);
  EXPECT_EQ(C->ModeTexte(), 0);
}

TEST_F(TBandeOnglets, AClickActivatesThroughConsent) {
  C->SetCollection(G->Onglets());
  F->Show();
  std::vector<std::string> Journal;
  C->OnPageActivate = [&](TObject*, TObjetAffichage* O) { Journal.push_back("page " + O->Cle()); };
  Onglet(0)->OnActivation = [&](TObjetAffichage* O, bool P, bool Cible) {
    Journal.push_back("enter " + O->Cle() + (P ? " 1" : " 0") + (Cible ? " target" : ""));
  };
  // Captured by reference: the same handler refuses the first click and accepts the later ones.
  bool Refus = true;
  Onglet(0)->OnRequeteActivation = [&](TObjetAffichage*, bool, bool& Accepter) { Accepter = !Refus; };
  TGraphicTab* A = C->OngletDe(Onglet(0));
  ASSERT_NE(A, nullptr);
  Cliquer(A);
  EXPECT_TRUE(Journal.empty()) << "refused: no event";
  EXPECT_EQ(G->Onglets()->Courant(), Onglet(2));
  Refus = false;
  // The owner refuses too.
  C->OnQueryPageActivate = [](TObject*, TObjetAffichage*, bool& Active) { Active = false; };
  Cliquer(A);
  EXPECT_TRUE(Journal.empty());
  C->OnQueryPageActivate = nullptr;
  Cliquer(A);
  // The object's own event comes before the strip's.
  EXPECT_EQ(Journal, (std::vector<std::string>{"enter A 1 target", "page A"}));
  EXPECT_EQ(G->Onglets()->Courant(), Onglet(0));
  Cliquer(A);
  EXPECT_EQ(Journal.size(), 2u) << "the current tab does nothing";
  // Outside the rounded corner: no click.
  TGraphicTab* B = C->OngletDe(Onglet(1));
  // The point is within B's rectangle, so a hit test on that rectangle alone would take it.
  Cliquer(B, B->Width() - 1, B->Height() - 1);
  EXPECT_EQ(G->Onglets()->Courant(), Onglet(0));
}

TEST_F(TBandeOnglets, HoveringOpensTheChildrensMenuAfterOneAndAHalfSeconds) {
  TAffichage* Un = Create<TAffichage>(Onglet(0)->Affichages(), "UN");
  Un->SetLibelle("Premier");
  // Has no caption on purpose: the menu then shows its key followed by a notice.
  Create<TAffichage>(Onglet(0)->Affichages(), "SANSLIBELLE");
  Create<TAffichage>(Onglet(1)->Affichages(), "AUTRE")->SetLibelle("Autre");
  C->SetCollection(G->Onglets());
  F->Show();
  TGraphicTab* A = C->OngletDe(Onglet(0));
  // One tick short of the delay: 14 x 100 ms = 1400 ms.
  TUTabTimer* T = Survoler(A, 14);
  ASSERT_NE(T, nullptr);
  EXPECT_TRUE(T->Enabled());
  EXPECT_EQ(T->OngletSurvole(), A);
  EXPECT_EQ(T->Compteur(), 1400);
  EXPECT_EQ(A->MenuOuvert(), nullptr) << "nothing at 1.4 s";
  std::vector<std::string> Libelles;
  QPoint Ou;
  // Has to be registered before the tick that opens the menu: that tick returns only once the menu
  // is closed, so what the menu shows can only be read from inside this function.
  PendantLeMenu([&](QMenu& M) {
    for (QAction* Action : M.actions()) Libelles.push_back(Action->text().toStdString());
    Ou = M.pos();
    Horloge.Avancer(200);
    M.close();
  });
  Horloge.Avancer(100);
  T->Tic();  // 1.5 s: the menu opens below the tab, and closes
  EXPECT_EQ(Libelles, (std::vector<std::string>{"Premier", "SANSLIBELLE Oubli de la description !"}));
  EXPECT_EQ(Ou, C->Widget()->mapToGlobal(QPoint(A->Left(), A->Top() + A->Height())));
  // Once its menu is closed the timer is stopped and bound to no tab, so it takes a new Entrer to
  // start it again.
  EXPECT_FALSE(T->Enabled());
  EXPECT_EQ(T->OngletSurvole(), nullptr);

  // Another tab hovered soon after: its menu opens at the next tick.
  TGraphicTab* B = C->OngletDe(Onglet(1));
  QCursor::setPos(C->Widget()->mapToGlobal(QPoint(B->Left() + 5, B->Top() + 5)));
  B->Entrer();
  bool Ouvert = false;
  PendantLeMenu([&](QMenu& M) {
    Ouvert = true;
    M.close();
  });
  // A single tick of 100 ms is enough here, where the first tab needed fifteen.
  Horloge.Avancer(100);
  T->Tic();
  EXPECT_TRUE(Ouvert);
  // Delivers what the menu left in the queue while the strip and its tabs still exist.
  Application()->ProcessMessages();
}

TEST_F(TBandeOnglets, TheHoverMenuClosesOnceThePointerLeavesTheTabAndTheMenu) {
  Create<TAffichage>(Onglet(0)->Affichages(), "UN")->SetLibelle("Premier");
  C->SetCollection(G->Onglets());
  F->Show();
  TGraphicTab* A = C->OngletDe(Onglet(0));
  TUTabTimer* T = Survoler(A, 14);
  ASSERT_NE(T, nullptr);
  bool FermeParLeTic = false, OuvertSurLOnglet = false;
  // These ticks run inside the one that opened the menu, so Tic must bear being called again
  // before it has returned. The results are kept in flags and checked after the menu has closed.
  PendantLeMenu([&](QMenu& M) {
    // Still over the tab: the menu stays.
    Horloge.Avancer(100);
    T->Tic();
    OuvertSurLOnglet = M.isVisible();
    // Away from both: the next tick closes it.
    QCursor::setPos(C->Widget()->mapToGlobal(QPoint(C->Width() - 2, C->Height() + 300)));
    Horloge.Avancer(100);
    T->Tic();
    FermeParLeTic = !M.isVisible();
    // If the tick failed to close the menu, the outer Tic would never return and the test would
    // hang instead of failing.
    if (!FermeParLeTic) M.close();
  });
  Horloge.Avancer(100);
  T->Tic();  // 1.5 s: the menu opens
  EXPECT_TRUE(OuvertSurLOnglet);
  EXPECT_TRUE(FermeParLeTic);
  EXPECT_EQ(A->MenuOuvert(), nullptr);
  Application()->ProcessMessages();
}

TEST_F(TBandeOnglets, FreedTabsStopTheSharedTimer) {
  C->SetCollection(G->Onglets());
  TGraphicTab* A = C->OngletDe(Onglet(0));
  A->Entrer();
  TUTabTimer* T = TUTabTimer::Instance(false);
  ASSERT_TRUE(T && T->Enabled());
  // Frees the graphic tabs, so A must not be used from here on. T stays valid: the shared timer
  // lives until the destructor releases it.
  C->SetCollection(nullptr);
  EXPECT_TRUE(C->OngletsGraphiques().empty());
  EXPECT_FALSE(T->Enabled());
  EXPECT_EQ(T->OngletSurvole(), nullptr);
  T->Tic();  // nothing bound: it stops, touching no freed tab
  EXPECT_FALSE(T->Enabled());
}

}  // namespace
}  // namespace kz
