// Keyboard, focus, wheel, context menu, activation and free notification, driven with real Qt events
// on the offscreen platform.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace kz {
namespace {

// A control that records what reaches it.
class TTemoin : public TCustomControl {
  KZ_CLASSE(TTemoin, TCustomControl)
 public:
  explicit TTemoin(TComponent* Owner) : TCustomControl(Owner) { SetTabStop(true); }
  uint32_t WMGetDlgCode() const override { return Code; }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    Journal->push_back(Name() + " bas " + std::to_string(Key));
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(char& Key) override {
    Journal->push_back(Name() + " car " + std::to_string(static_cast<int>(static_cast<uint8_t>(Key))));
    TCustomControl::KeyPress(Key);
  }
  void KeyUp(uint16_t& Key, TShiftState Shift) override {
    Journal->push_back(Name() + " haut " + std::to_string(Key));
    TCustomControl::KeyUp(Key, Shift);
  }
  void DoEnter() override { Journal->push_back(Name() + " entre"); }
  void DoExit() override { Journal->push_back(Name() + " sort"); }
  void CMFocusChanged(TWinControl* Focalise) override {
    TCustomControl::CMFocusChanged(Focalise);
    DernierFocus = Focalise;
  }
  uint32_t Code = 0;
  std::vector<std::string>* Journal = nullptr;
  TWinControl* DernierFocus = nullptr;
};
KZ_IMPLEMENTER_CLASSE(TTemoin)

// A button as the skinned button behaves: Enter as a key and as a dialog key (while it is the default
// or focused) both click it, accelerators click it.
class TBoutonEssai : public TTemoin {
  KZ_CLASSE(TBoutonEssai, TTemoin)
 public:
  explicit TBoutonEssai(TComponent* Owner) : TTemoin(Owner) {}
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    TTemoin::KeyDown(Key, Shift);
    if (Key == VK_RETURN) Click();
  }
  bool DialogKey(uint16_t Key, TShiftState) override {
    if (Key == VK_RETURN && (Default || Focused())) {
      Click();
      return true;
    }
    return false;
  }
  bool DialogChar(char Caractere, TShiftState) override {
    if (!IsAccel(Caractere, Caption())) return false;
    Click();
    return true;
  }
  void Click() override { ++Clics; }
  bool Default = false;
  int Clics = 0;
};
KZ_IMPLEMENTER_CLASSE(TBoutonEssai)

class TClavier : public ::testing::Test {
 protected:
  TClavier() : F(NouvelleFiche()) {}
  static TForm* NouvelleFiche() {
    TForm* Fiche = Create<TForm>(Application());
    Fiche->SetBorderStyle(bsNone);
    Fiche->SetBounds(0, 0, 300, 200);
    return Fiche;
  }
  ~TClavier() override { F->Free(); }

  template <class T = TTemoin>
  T* Ajouter(TWinControl* Parent, const std::string& Nom, int32_t X) {
    auto* C = Create<T>(F);
    C->SetName(Nom);
    C->SetParent(Parent);
    C->SetBounds(X, 10, 40, 30);
    C->Journal = &Journal;
    return C;
  }
  TPanel* Panneau(int32_t X) {
    auto* P = Create<TPanel>(F);
    P->SetParent(F);
    P->SetBounds(X, 50, 140, 100);
    return P;
  }
  // An edit of the form, at Haut.
  TEdit* Saisie(int32_t Haut) {
    auto* E = Create<TEdit>(F);
    E->SetParent(F);
    E->SetBounds(10, Haut, 120, 20);
    return E;
  }
  // Shows and activates the form; what the focus did meanwhile is forgotten.
  void Montrer() {
    F->Show();
    F->Widget()->activateWindow();
    QApplication::processEvents();
    Journal.clear();
  }
  // Another form shown and activated (the form under test is no longer the active one); the test frees it.
  static TForm* AutreFicheActive() {
    TForm* G = Create<TForm>(Application());
    G->SetBounds(0, 0, 50, 50);
    G->Show();
    G->Widget()->activateWindow();
    QApplication::processEvents();
    return G;
  }
  // The window of a box shown modal over what is active, closed by its timer and freed: hidden, and
  // deleted only once a key reaches another window (the keys the window system sent it as it closed).
  static QPointer<QWidget> BoiteFermee() {
    TForm* Boite = Create<TForm>(Application());
    Boite->SetBounds(0, 0, 60, 40);
    auto* Minuterie = Create<TTimer>(Boite);
    Minuterie->SetInterval(10);
    Minuterie->SetOnTimer([&](TObject*) {
      Minuterie->SetEnabled(false);
      Boite->SetModalResult(mrOk);
    });
    EXPECT_EQ(Boite->ShowModal(), mrOk);
    const QPointer<QWidget> Fenetre = Boite->Widget();
    Boite->Free();
    return Fenetre;
  }
  // A key typed in whatever has the focus.
  void Taper(int Cle, Qt::KeyboardModifiers M = Qt::NoModifier, const QString& Texte = {}) {
    QWidget* Cible = QApplication::focusWidget() ? QApplication::focusWidget() : F->Widget();
    QKeyEvent E(QEvent::KeyPress, Cle, M, Texte);
    QApplication::sendEvent(Cible, &E);
  }

  TForm* F;
  std::vector<std::string> Journal;
};

TEST_F(TClavier, TabWalksTheTabStopsInTabOrderDepthFirstAndWraps) {
  auto* A = Ajouter(F, "A", 0);
  auto* B = Ajouter(F, "B", 50);
  TPanel* P = Panneau(0);
  auto* C = Ajouter(P, "C", 0);
  auto* D = Ajouter(P, "D", 50);
  auto* E = Ajouter(F, "E", 100);
  E->SetTabStop(false);
  D->SetEnabled(false);
  B->SetTabOrder(0);  // B now comes before A
  EXPECT_EQ(B->TabOrder(), 0);
  EXPECT_EQ(A->TabOrder(), 1);
  Montrer();
  // On activation the first tab stop takes the focus.
  EXPECT_EQ(F->ActiveControl(), B);
  std::vector<TWinControl*> Vus;
  for (int I = 0; I < 4; ++I) {
    Taper(Qt::Key_Tab);
    Vus.push_back(F->ActiveControl());
  }
  // The panel is no tab stop, D is disabled, E no tab stop.
  EXPECT_EQ(Vus, (std::vector<TWinControl*>{A, C, B, A}));
  Taper(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(F->ActiveControl(), B);
  EXPECT_TRUE(B->Focused());
}

TEST_F(TClavier, EnterAndExitRunUpAndDownTheParentsAndEveryControlLearnsTheNewFocus) {
  TPanel* P1 = Panneau(0);
  TPanel* P2 = Panneau(150);
  auto* A = Ajouter(P1, "A", 0);
  auto* B = Ajouter(P2, "B", 0);
  auto* C = Ajouter(F, "C", 200);
  P1->OnEnter = [&](TObject*) { Journal.push_back("P1 entre"); };
  P1->OnExit = [&](TObject*) { Journal.push_back("P1 sort"); };
  P2->OnEnter = [&](TObject*) { Journal.push_back("P2 entre"); };
  P2->OnExit = [&](TObject*) { Journal.push_back("P2 sort"); };
  F->SetActiveControl(A);
  F->Show();
  F->Widget()->activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(Journal, (std::vector<std::string>{"P1 entre", "A entre"}));
  Journal.clear();
  B->SetFocus();
  EXPECT_EQ(Journal, (std::vector<std::string>{"A sort", "P1 sort", "P2 entre", "B entre"}));
  EXPECT_EQ(C->DernierFocus, B);
  EXPECT_EQ(A->DernierFocus, B);
  Journal.clear();
  // A control that goes while focused hands the keyboard back to the control focused before it (an
  // in-place entry freed gives it back to its grid): nothing is told while it goes, the control is
  // entered once the events of the moment are done.
  B->Free();
  EXPECT_EQ(F->ActiveControl(), A);
  EXPECT_TRUE(Journal.empty());
  QApplication::processEvents();
  EXPECT_TRUE(A->Focused());
  EXPECT_EQ(C->DernierFocus, A);
}

// An exit handler may free the control being left, or the panel that holds it: the focus still moves
// on, the parents still there are left, and nothing reads what went (ASan would say so).
TEST_F(TClavier, AnExitHandlerMayFreeTheControlItLeaves) {
  for (const bool PanneauLibere : {false, true}) {
    SCOPED_TRACE(PanneauLibere ? "the panel freed" : "the control freed");
    TPanel* P1 = Panneau(0);
    auto* A = Create<TPanel>(F);
    A->SetParent(P1);
    A->SetBounds(0, 10, 40, 30);
    A->SetTabStop(true);
    auto* B = Ajouter(F, "B", 200);
    P1->OnExit = [&](TObject*) { Journal.push_back("P1 sort"); };
    if (PanneauLibere)
      A->OnExit = [P1](TObject*) { P1->Free(); };
    else
      A->OnExit = [](TObject* Emetteur) { static_cast<TControl*>(Emetteur)->Free(); };
    Montrer();
    A->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(F->ActiveControl(), A);
    Journal.clear();
    B->SetFocus();
    const std::vector<std::string> Attendu =
        PanneauLibere ? std::vector<std::string>{"B entre"} : std::vector<std::string>{"P1 sort", "B entre"};
    EXPECT_EQ(Journal, Attendu);
    EXPECT_EQ(F->ActiveControl(), B);
    QApplication::processEvents();
    EXPECT_TRUE(B->Focused());
    F->Free();
    F = NouvelleFiche();
  }
}

TEST_F(TClavier, AControlThatWantsAKeyGetsItAndOtherwiseTheFormUsesIt) {
  auto* A = Ajouter(F, "A", 0);
  auto* B = Ajouter(F, "B", 50);
  Montrer();
  ASSERT_EQ(F->ActiveControl(), A);
  // Not wanted: the arrows move among the siblings and never reach KeyDown.
  Taper(Qt::Key_Right);
  EXPECT_EQ(F->ActiveControl(), B);
  Taper(Qt::Key_Left);
  EXPECT_EQ(F->ActiveControl(), A);
  EXPECT_EQ(Journal, (std::vector<std::string>{"A sort", "B entre", "B sort", "A entre"}));
  Journal.clear();
  // Wanted: they are keys like others.
  A->Code = DLGC_WANTARROWS | DLGC_WANTTAB;
  Taper(Qt::Key_Right);
  Taper(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(F->ActiveControl(), A);
  EXPECT_EQ(Journal, (std::vector<std::string>{"A bas 39", "A bas 9", "A car 9"}));
}

TEST_F(TClavier, KeyPressDeliversBackspaceEnterAndEscape) {
  auto* A = Ajouter(F, "A", 0);
  A->Code = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
  Montrer();
  Taper(Qt::Key_Backspace, Qt::NoModifier, "\b");
  Taper(Qt::Key_Return, Qt::NoModifier, "\r");
  Taper(Qt::Key_Escape, Qt::NoModifier, "\x1b");
  Taper(Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(Journal, (std::vector<std::string>{"A bas 8", "A car 8", "A bas 13", "A car 13", "A bas 27", "A car 27",
                                               "A bas 65", "A car 97"}));
}

TEST_F(TClavier, AFocusedDefaultButtonIsClickedOnceByEnter) {
  auto* Bouton = Ajouter<TBoutonEssai>(F, "Valider", 0);
  Bouton->Default = true;
  auto* Autre = Ajouter(F, "Autre", 50);
  Montrer();
  ASSERT_EQ(F->ActiveControl(), Bouton);
  Taper(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Bouton->Clics, 1);
  // From another control the default button answers Enter as well, once.
  Autre->SetFocus();
  Journal.clear();
  Taper(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Bouton->Clics, 2);
  EXPECT_TRUE(Journal.empty());  // neither KeyDown nor KeyPress saw Enter
}

TEST_F(TClavier, APlainCharacterIsAnAcceleratorUnlessTheControlTakesCharacters) {
  auto* Bouton = Ajouter<TBoutonEssai>(F, "Bouton", 0);
  Bouton->SetCaption("&Valider");
  auto* Saisie = Ajouter(F, "Saisie", 50);
  Montrer();
  Saisie->SetFocus();
  Journal.clear();
  Taper(Qt::Key_V, Qt::NoModifier, "v");
  EXPECT_EQ(Bouton->Clics, 1);
  Saisie->Code = DLGC_WANTCHARS;
  Taper(Qt::Key_V, Qt::NoModifier, "v");
  EXPECT_EQ(Bouton->Clics, 1);
  Taper(Qt::Key_V, Qt::AltModifier, "v");  // with Alt, always the accelerator
  EXPECT_EQ(Bouton->Clics, 2);
  EXPECT_EQ(Journal, (std::vector<std::string>{"Saisie bas 86", "Saisie bas 86", "Saisie car 118", "Saisie bas 86"}));
}

TEST_F(TClavier, TheWheelGoesToTheWindowUnderThePointerThenToItsParents) {
  TPanel* P = Panneau(0);
  auto* A = Ajouter(P, "A", 0);
  std::vector<std::string> Roues;
  A->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Traite) {
    Roues.push_back("A bas");
    Traite = true;
  };
  P->OnMouseWheel = [&](TObject*, TShiftState, int32_t Delta, TPoint, bool&) {
    Roues.push_back("P " + std::to_string(Delta));
  };
  Montrer();
  auto Roulette = [&](int Delta) {
    QWheelEvent E(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(A->Widget(), &E);
  };
  Roulette(-WHEEL_DELTA);
  Roulette(WHEEL_DELTA);  // A does not use it: its parent is asked
  EXPECT_EQ(Roues, (std::vector<std::string>{"A bas", "P 120"}));
}

// A graphic child that answers the context menu.
class TEtiquetteMenu : public TGraphicControl {
  KZ_CLASSE(TEtiquetteMenu, TGraphicControl)
 public:
  explicit TEtiquetteMenu(TComponent* Owner) : TGraphicControl(Owner) {}
};
KZ_IMPLEMENTER_CLASSE(TEtiquetteMenu)

TEST_F(TClavier, TheContextMenuIsAskedOfTheControlUnderThePointerThenOfItsParents) {
  TPanel* P = Panneau(0);
  auto* G = Create<TEtiquetteMenu>(F);
  G->SetParent(P);
  G->SetBounds(10, 10, 20, 20);
  std::vector<std::string> Menus;
  G->OnContextPopup = [&](TObject*, TPoint Pos, bool& Traite) {
    Menus.push_back("G " + std::to_string(Pos.X) + "," + std::to_string(Pos.Y));
    Traite = true;
  };
  P->OnContextPopup = [&](TObject*, TPoint Pos, bool&) {
    Menus.push_back("P " + std::to_string(Pos.X) + "," + std::to_string(Pos.Y));
  };
  F->OnContextPopup = [&](TObject*, TPoint Pos, bool& Traite) {
    Menus.push_back("F " + std::to_string(Pos.X) + "," + std::to_string(Pos.Y));
    Traite = true;
  };
  Montrer();
  auto Menu = [&](QContextMenuEvent::Reason Raison, int X, int Y) {
    QContextMenuEvent E(Raison, QPoint(X, Y), QPoint(X, Y));
    QApplication::sendEvent(P->Widget(), &E);
  };
  Menu(QContextMenuEvent::Mouse, 15, 12);
  Menu(QContextMenuEvent::Mouse, 60, 70);
  Menu(QContextMenuEvent::Keyboard, 0, 0);
  EXPECT_EQ(Menus, (std::vector<std::string>{"G 5,2", "P 60,70", "F 60,120", "P -1,-1", "F -1,-1"}));
}

TEST_F(TClavier, FormsAreToldOfTheirActivation) {
  std::vector<std::string> Etats;
  F->OnActivate = [&](TObject*) { Etats.push_back("active"); };
  F->OnDeactivate = [&](TObject*) { Etats.push_back("inactive"); };
  Montrer();
  EXPECT_TRUE(F->Active());
  TForm* G = AutreFicheActive();
  EXPECT_FALSE(F->Active());
  EXPECT_EQ(Etats, (std::vector<std::string>{"active", "inactive"}));
  G->Free();
}

// An entry the form is to enter once its window is active again (a box has just closed, the window
// system has not activated the window yet) is entered then, its text selected. A key typed ahead, before
// the activation, enters it first: it replaces the selected text, and the activation takes nothing of
// what was typed back. Each way a form comes to wait for a control to enter.
TEST_F(TClavier, AKeyTypedBeforeTheActivationEntersTheEntryFirstAndStaysTyped) {
  struct TCas {
    const char* Nom;
    // Leaves Fiche inactive (Autre active), waiting to enter Champ.
    std::function<void(TForm* Fiche, TEdit* Champ, TForm*& Autre)> Attendre;
  };
  const TCas Cas[] = {
      {"set as the active control while inactive",
       [](TForm* Fiche, TEdit* Champ, TForm*& Autre) {
         Fiche->Show();
         Autre = AutreFicheActive();
         Fiche->SetActiveControl(Champ);
       }},
      {"given back when the entry opened from it goes while inactive",
       [](TForm* Fiche, TEdit* Champ, TForm*& Autre) {
         Fiche->Show();
         Fiche->Widget()->activateWindow();
         QApplication::processEvents();
         Champ->SetFocus();
         auto* Ouverte = Create<TEdit>(Fiche);
         Ouverte->SetParent(Fiche);
         Ouverte->SetBounds(10, 40, 120, 20);
         Ouverte->SetFocus();
         Autre = AutreFicheActive();
         Ouverte->Free();
       }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TForm* Fiche = NouvelleFiche();
    auto* Champ = Create<TEdit>(Fiche);
    Champ->SetParent(Fiche);
    Champ->SetBounds(10, 10, 120, 20);
    Champ->SetText("Paie");
    TForm* Autre = nullptr;
    C.Attendre(Fiche, Champ, Autre);
    ASSERT_TRUE(Autre);
    ASSERT_FALSE(Fiche->Active());
    ASSERT_EQ(Fiche->ActiveControl(), Champ);
    const auto TaperDans = [&](int Cle, const QString& Texte) {
      QKeyEvent E(QEvent::KeyPress, Cle, Qt::NoModifier, Texte);
      QApplication::sendEvent(Champ->Widget(), &E);
    };
    TaperDans(Qt::Key_G, "G");
    EXPECT_EQ(Champ->Text(), "G");
    Autre->Free();
    Fiche->Widget()->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(Fiche->Active());
    TaperDans(Qt::Key_E, "e");
    EXPECT_EQ(Champ->Text(), "Ge");
    Fiche->Free();
  }
}

// While a modal form runs, a key that reaches a window of the program that cannot take it (the window
// behind the run, disabled; a box hidden as it closed, the window system having sent it the key before
// it knew) goes to the modal form's control: typed while the keyboard moves back after a box, it
// lands where the user types, never lost. Its release follows it; the release of a key the box itself
// took (the Return that closed it) ends there.
TEST_F(TClavier, AKeyThatReachesADisabledOrHiddenWindowGoesToTheModalForm) {
  F->Show();
  TForm* Boite = Create<TForm>(Application());
  Boite->SetBounds(0, 0, 60, 40);
  TEdit* Champ = nullptr;
  TForm* Dialogue = FicheAChamp(Champ);
  std::string Relachees;
  Champ->OnKeyUp = [&](TObject*, uint16_t& Key, TShiftState) { Relachees += Key == VK_RETURN ? '!' : char(Key); };
  auto* Minuterie = Create<TTimer>(Dialogue);
  Minuterie->SetInterval(10);
  Minuterie->SetOnTimer([&](TObject*) {
    Minuterie->SetEnabled(false);
    ASSERT_FALSE(F->Widget()->isEnabled());
    ASSERT_FALSE(Boite->Widget()->isVisible());
    QKeyEvent FinRetour(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(Boite->Widget(), &FinRetour);
    for (const auto& [Fenetre, Texte] : {std::pair{F->Widget(), "a"}, {Boite->Widget(), "b"}, {F->Widget(), "c"}}) {
      QKeyEvent Appui(QEvent::KeyPress, Qt::Key_A + (Texte[0] - 'a'), Qt::NoModifier, Texte);
      QApplication::sendEvent(Fenetre, &Appui);
      QKeyEvent Relache(QEvent::KeyRelease, Qt::Key_A + (Texte[0] - 'a'), Qt::NoModifier, Texte);
      QApplication::sendEvent(Fenetre, &Relache);
    }
    Dialogue->SetModalResult(mrOk);
  });
  EXPECT_EQ(Dialogue->ShowModal(), mrOk);
  EXPECT_EQ(Champ->Text(), "abc");
  EXPECT_EQ(Relachees, "ABC");
  // Keys typed as a box over the dialog closes (its result set: they reach it, or the windows behind)
  // are the user's next ones in the dialog: they land after what the code that follows the box does
  // (a refused field emptied), never before it.
  Minuterie->SetOnTimer([&](TObject*) {
    Minuterie->SetEnabled(false);
    auto* Fermeture = Create<TTimer>(Boite);
    Fermeture->SetInterval(10);
    Fermeture->SetOnTimer([&, Fermeture](TObject*) {
      Fermeture->SetEnabled(false);
      Boite->SetModalResult(mrOk);
      for (const auto& [Fenetre, Texte] : {std::pair{Boite->Widget(), "x"}, {F->Widget(), "y"}}) {
        QKeyEvent Appui(QEvent::KeyPress, Qt::Key_A + (Texte[0] - 'a'), Qt::NoModifier, Texte);
        QApplication::sendEvent(Fenetre, &Appui);
      }
    });
    EXPECT_EQ(Boite->ShowModal(), mrOk);
    Champ->SetText(std::string());
    // The dialog ends once the keys held have been given.
    Dialogue->SetModalResult(mrNone);
    auto* Fin = Create<TTimer>(Dialogue);
    Fin->SetInterval(10);
    Fin->SetOnTimer([&, Fin](TObject*) {
      Fin->SetEnabled(false);
      Dialogue->SetModalResult(mrOk);
    });
  });
  Minuterie->SetEnabled(true);
  EXPECT_EQ(Dialogue->ShowModal(), mrOk);
  EXPECT_EQ(Champ->Text(), "xy");
  // With no modal run, a key to a hidden window reaches nothing.
  QKeyEvent Appui(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
  QApplication::sendEvent(Boite->Widget(), &Appui);
  EXPECT_EQ(Champ->Text(), "xy");
  Dialogue->Free();
  Boite->Free();
}

// A box closed and freed over a form that runs no modal run: a key the window system sent the box's
// window as it closed goes to that form's control once the code running now is done, even while no
// window is active yet (the window system not yet told that the form has the keyboard again); a key
// typed after it, which the window system sends the form itself, lands after it.
TEST_F(TClavier, AKeyToABoxClosedOverAFormGoesToThatFormBeforeItIsActiveAgain) {
  TEdit* Champ = Saisie(10);
  Montrer();
  ASSERT_TRUE(F->Active());
  Champ->SetFocus();
  const QPointer<QWidget> FenetreBoite = BoiteFermee();
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  ASSERT_TRUE(FenetreBoite);  // deleted once the code running now is done
  for (const QEvent::Type Genre : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent E(Genre, Qt::Key_Z, Qt::NoModifier, "z");
    QApplication::sendEvent(FenetreBoite, &E);
  }
  QTest::keyClick(Champ->Widget(), Qt::Key_Y);
  EXPECT_EQ(Champ->Text(), "");
  QApplication::processEvents();
  EXPECT_EQ(Champ->Text(), "zy");
}

// A key the window system sends a form the toolkit has not made active (the X server passing the keys
// to the window under the pointer while the keyboard comes back after a box) goes to the control the
// form has, not to the widget last focused in its window (the button clicked before the box).
TEST_F(TClavier, AKeyToAFormNotYetActiveGoesToItsActiveControl) {
  TEdit* Champ = Saisie(10);
  TEdit* Bouton = Saisie(40);
  Montrer();
  ASSERT_TRUE(F->Active());
  Bouton->SetFocus();
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  Champ->SetFocus();  // the form's control once it is active again
  ASSERT_EQ(F->ActiveControl(), Champ);
  QTest::keyClick(Bouton->Widget(), Qt::Key_Q);
  EXPECT_EQ(Champ->Text(), "q");
  EXPECT_EQ(Bouton->Text(), "");
}

// The list of completions a toolkit field drops down (the file window's name field) is shown and
// closed as the user types: a key the window system sent the list as it closed goes to that field, in
// the order typed, whichever window is active then (none yet, the field's, or the list itself), and
// after the keys held for the window the list lies over; a Return so sent takes the name, as typed in
// the field.
TEST_F(TClavier, AKeySentToAToolkitFieldsClosedListLandsInThatField) {
  QDialog Dialogue;
  auto* Champ = new QLineEdit(&Dialogue);
  Champ->setCompleter(new QCompleter(QStringList{"kalzane", "kz-clavier"}, &Dialogue));
  auto* Ouvrir = new QPushButton("Ouvrir", &Dialogue);
  Ouvrir->setDefault(true);
  QObject::connect(Ouvrir, &QPushButton::clicked, &Dialogue, &QDialog::accept);
  Dialogue.show();
  QApplication::processEvents();
  QWidget* Liste = Champ->completer()->popup();
  ASSERT_FALSE(Liste->isVisible());
  // Text typed as the window system sends it: Press and release to Fenetre.
  const auto Lettres = [](QWidget* Fenetre, const std::string& Texte) {
    for (const char C : Texte)
      for (const QEvent::Type Genre : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent E(Genre, Qt::Key_A + (C - 'a'), Qt::NoModifier, QString(QChar(C)));
        QSpontaneKeyEvent::setSpontaneous(&E);
        QApplication::instance()->notify(Fenetre, &E);  // sendEvent would make it the program's own
      }
  };
  // Keys held for the field's window: typed as a box over it closed and was freed.
  const auto TenuesPourLeChamp = [&](const std::string& Texte) { Lettres(BoiteFermee(), Texte); };
  struct TCas {
    const char* Nom;
    QWidget* Active;
    bool Tenues;
  };
  for (const TCas& Cas :
       {TCas{"the field's window active", &Dialogue, false}, TCas{"none active", nullptr, false},
        TCas{"the list active", Liste, false}, TCas{"the field's window active, keys held before it", &Dialogue, true},
        TCas{"the list active, keys held before it", Liste, true}}) {
    SCOPED_TRACE(Cas.Nom);
    Champ->clear();
    Champ->setFocus();
    if (Cas.Tenues) TenuesPourLeChamp("ab");
    QApplication::setActiveWindow(Cas.Active);
    Lettres(Liste, "kz");
    Lettres(Champ, "c");
    QApplication::processEvents();
    EXPECT_EQ(Champ->text().toStdString(), Cas.Tenues ? "abkzc" : "kzc");
  }
  // Return, sent the closed list, is the field's: the window takes the name (its default action).
  QApplication::setActiveWindow(&Dialogue);
  for (const QEvent::Type Genre : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent E(Genre, Qt::Key_Return, Qt::NoModifier, "\r");
    QSpontaneKeyEvent::setSpontaneous(&E);
    QApplication::instance()->notify(Liste, &E);
  }
  EXPECT_EQ(Dialogue.result(), QDialog::Accepted);
  EXPECT_FALSE(Dialogue.isVisible());
}

// A key as the window system sends it: to Fenetre, auto-repeated or not.
// Instant: the time the window system gives the key (0: none, as the program's own events).
void Envoyer(QWidget* Fenetre, QEvent::Type Genre, int Cle, bool Repetee = false, quint64 Instant = 0) {
  QKeyEvent E(Genre, Cle, Qt::NoModifier, Cle == Qt::Key_Return ? QStringLiteral("\r") : QString(" "), Repetee);
  E.setTimestamp(Instant);
  QSpontaneKeyEvent::setSpontaneous(&E);
  QApplication::sendEvent(Fenetre, &E);
}

// A control acts on a key's release only when its press reached it: the release of the key that
// closed a box (the box took its press) ends there, whichever window the window system hands it to and
// however late; a key held down is released once, whatever its press repeated. The X server repeats a
// held key as a release and a press of the same time, which the toolkit does not always flag: such a
// press is a repeat all the same.
TEST_F(TClavier, AReleaseReachesOnlyTheControlThatGotItsPress) {
  TTemoin* A = Ajouter(F, "A", 10);
  TTemoin* B = Ajouter(F, "B", 60);
  Montrer();
  constexpr auto Appui = QEvent::KeyPress;
  constexpr auto Relache = QEvent::KeyRelease;
  struct TEvenement {
    TTemoin* Controle;
    QEvent::Type Genre;
    bool Repetee = false;  // flagged as a repeat
    quint64 Instant = 0;   // ms, from the case's start; 0: no time
  };
  struct TCas {
    const char* Nom;
    std::vector<TEvenement> Sequence;
    std::vector<std::string> Hauts;
  };
  // The key pressed on Premier, then held: the X server's repeats (a release and a press of the same
  // time), unflagged, on A, and its release there.
  const auto TenueNonMarquee = [&](TTemoin* Premier) {
    return std::vector<TEvenement>{{Premier, Appui, false, 1}, {A, Relache, false, 661}, {A, Appui, false, 661},
                                   {A, Relache, false, 701},   {A, Appui, false, 701},   {A, Relache, false, 900}};
  };
  const std::vector<TCas> Cas = {
      {"pressed and released on the control", {{A, Appui}, {A, Relache}}, {"A haut 13"}},
      {"released with no press", {{A, Relache}}, {}},
      {"pressed on another control", {{B, Appui}, {A, Relache}}, {}},
      {"pressed here, then anew on another control", {{A, Appui}, {B, Appui}, {A, Relache}}, {}},
      {"released twice", {{A, Appui}, {A, Relache}, {A, Relache}}, {"A haut 13"}},
      {"held: its press repeats, released once",
       {{A, Appui}, {A, Relache, true}, {A, Appui, true}, {A, Relache, true}, {A, Appui, true}, {A, Relache}},
       {"A haut 13"}},
      {"held on another control, released here", {{B, Appui}, {B, Relache, true}, {B, Appui, true}, {A, Relache}}, {}},
      {"held on another control, its repeats unflagged here", TenueNonMarquee(B), {}},
      {"held here, its repeats unflagged: acts once", TenueNonMarquee(A), {"A haut 13"}},
      {"typed twice here, 40 ms apart",
       {{A, Appui, false, 1}, {A, Relache, false, 20}, {A, Appui, false, 60}, {A, Relache, false, 80}},
       {"A haut 13", "A haut 13"}},
      {"typed on another control, then here 40 ms after",
       {{B, Appui, false, 1}, {B, Relache, false, 20}, {A, Appui, false, 60}, {A, Relache, false, 80}},
       {"B haut 13", "A haut 13"}},
  };
  quint64 Debut = 100000;  // each case's times after the last one's
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Journal.clear();
    for (const TEvenement& E : C.Sequence)
      Envoyer(E.Controle->Widget(), E.Genre, Qt::Key_Return, E.Repetee, E.Instant ? Debut + E.Instant : 0);
    std::vector<std::string> Hauts;
    for (const std::string& L : Journal)
      if (L.find(" haut ") != std::string::npos) Hauts.push_back(L);
    EXPECT_EQ(Hauts, C.Hauts);
    // Nothing of the case is left over for the next: a press and a release, on B.
    Envoyer(B->Widget(), Appui, Qt::Key_Return, false, Debut + 5000);
    Envoyer(B->Widget(), Relache, Qt::Key_Return, false, Debut + 5050);
    Debut += 100000;
  }
}

// The key that closes a box over a form, by its press: its release, which the window system hands to
// the form under the box (the box gone, or still there hidden, or closed and keeping its keys; the form
// active or not yet), reaches no control of it, however the keys held meanwhile go out; and a later
// release of that key to the closed box's window passes for none whose press was handed on.
TEST_F(TClavier, TheReleaseOfTheKeyThatClosedABoxReachesNoControlUnderIt) {
  TTemoin* A = Ajouter(F, "A", 10);
  TEdit* Champ = Saisie(60);
  Montrer();
  A->SetFocus();
  struct TCas {
    const char* Nom;
    // Once the box has closed: its window (kept until the code running now is done) and the form's.
    std::function<void(QWidget* Boite, QWidget* Forme)> Ensuite;
  };
  const std::vector<TCas> Cas = {
      {"released on the form", [](QWidget*, QWidget* Forme) { Envoyer(Forme, QEvent::KeyRelease, Qt::Key_Return); }},
      {"released on the form not yet active",
       [](QWidget*, QWidget* Forme) {
         QApplication::setActiveWindow(nullptr);
         Envoyer(Forme, QEvent::KeyRelease, Qt::Key_Return);
       }},
      {"released on the closed box",
       [](QWidget* Boite, QWidget*) { Envoyer(Boite, QEvent::KeyRelease, Qt::Key_Return); }},
      {"its press repeated on the closed box, a key held there handed on, released on the form, then on the box",
       [](QWidget* Boite, QWidget* Forme) {
         Envoyer(Boite, QEvent::KeyRelease, Qt::Key_Return, true);
         Envoyer(Boite, QEvent::KeyPress, Qt::Key_Return, true);
         Envoyer(Boite, QEvent::KeyPress, Qt::Key_Space);
         Envoyer(Forme, QEvent::KeyRelease, Qt::Key_Return);
         QApplication::processEvents();
         Envoyer(Boite, QEvent::KeyRelease, Qt::Key_Return);
         Envoyer(Forme, QEvent::KeyRelease, Qt::Key_Space);
       }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TForm* Boite = Create<TForm>(Application());
    Boite->SetBounds(0, 0, 80, 40);
    TTemoin* Bouton = Create<TTemoin>(Boite);
    Bouton->SetParent(Boite);
    Bouton->SetBounds(10, 5, 40, 30);
    Bouton->Journal = &Journal;
    Bouton->SetName("OK");
    Boite->SetActiveControl(Bouton);
    Bouton->OnKeyDown = [Boite](TObject*, uint16_t& Key, TShiftState) {
      if (Key == VK_RETURN) Boite->SetModalResult(mrOk);
    };
    auto* Minuterie = Create<TTimer>(Boite);
    Minuterie->SetInterval(10);
    Minuterie->SetOnTimer([&](TObject*) {
      Minuterie->SetEnabled(false);
      Envoyer(Bouton->Widget(), QEvent::KeyPress, Qt::Key_Return);
    });
    EXPECT_EQ(Boite->ShowModal(), mrOk);
    const QPointer<QWidget> FenetreBoite = Boite->Widget();
    Boite->Free();
    ASSERT_TRUE(FenetreBoite);
    A->SetFocus();
    Journal.clear();
    C.Ensuite(FenetreBoite, F->Widget());
    QApplication::processEvents();
    for (const std::string& L : Journal) EXPECT_EQ(L.find(" haut "), std::string::npos) << L;
    // The form's controls still take the keys typed for them.
    Envoyer(A->Widget(), QEvent::KeyPress, Qt::Key_Space);
    Envoyer(A->Widget(), QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_NE(std::find(Journal.begin(), Journal.end(), "A haut 32"), Journal.end());
    F->Widget()->activateWindow();
    QApplication::processEvents();
  }
  EXPECT_EQ(Champ->Text(), "");
}

// Keys typed as a box closes wait until the code after the box has run (a refused entry selected),
// then reach the control that has the keyboard. A click typed after them (on "Valider") while the box
// closes reaches a window still disabled: it is held with the keys, and given to its control after
// them, rather than lost.
TEST_F(TClavier, KeysTypedAsABoxClosesReachTheirControlBeforeAClickTypedAfterThem) {
  TEdit* Champ = Saisie(10);
  TTemoin* Valider = Ajouter(F, "Valider", 60);
  std::vector<std::string> Vus;  // what the field held at each press of the button
  std::vector<bool> Pris;        // whether the button took the keyboard at each press, as a skinned button does
  Valider->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    Vus.push_back(Champ->Text());
    Valider->SetFocus();
    Pris.push_back(Valider->Focused());
  };
  Montrer();
  const auto Souris = [](QWidget* W, QEvent::Type Genre) {
    QMouseEvent E(Genre, QPointF(5, 5), W->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Genre == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&E);
    QApplication::sendEvent(W, &E);
  };
  const auto Chiffre = [](QWidget* W, QEvent::Type Genre, char C) {
    QKeyEvent E(Genre, Qt::Key_0 + (C - '0'), Qt::NoModifier, QString(QChar(C)));
    QSpontaneKeyEvent::setSpontaneous(&E);
    QApplication::sendEvent(W, &E);
  };
  // "59" typed to the box's window, then a click on the button.
  // The release of the click comes once the run has ended, before what was held is given: it follows
  // the press all the same.
  bool Relachee = false;
  Valider->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Relachee = !Vus.empty(); };
  const auto Taper = [&](QWidget* Boite) {
    for (const char C : {'5', '9'}) {
      Chiffre(Boite, QEvent::KeyPress, C);
      Chiffre(Boite, QEvent::KeyRelease, C);
    }
    Souris(Valider->Widget(), QEvent::MouseButtonPress);
  };
  {
    Vus.clear();
    Champ->SetText("");
    F->Widget()->activateWindow();
    QApplication::processEvents();
    Champ->SetFocus();
    TForm* Boite = Create<TForm>(Application());
    Boite->SetBounds(0, 0, 80, 40);
    auto* Minuterie = Create<TTimer>(Boite);
    Minuterie->SetInterval(10);
    Minuterie->SetOnTimer([&, Boite](TObject*) {
      Minuterie->SetEnabled(false);
      Boite->SetModalResult(mrOk);
      Taper(Boite->Widget());
    });
    EXPECT_EQ(Boite->ShowModal(), mrOk);
    const QPointer<QWidget> FenetreBoite = Boite->Widget();
    Boite->Free();
    ASSERT_TRUE(FenetreBoite);
    // What the code after the box does: the refused text selected.
    Champ->SetText("25x");
    Champ->SelectAll();
    // The window system has not yet given the keyboard back to the form: no window is active. The held
    // press makes its window the active one, as the window system's click does, before it reaches the
    // button: a button that drops a press it cannot take the keyboard with takes it.
    QApplication::setActiveWindow(nullptr);
    Souris(Valider->Widget(), QEvent::MouseButtonRelease);
    QApplication::processEvents();
    EXPECT_EQ(Vus, std::vector<std::string>{"59"});
    EXPECT_EQ(Pris, std::vector<bool>{true});
    EXPECT_TRUE(Relachee) << "the release came before the press it ends";
    EXPECT_EQ(Champ->Text(), "59");
  }
}

TEST_F(TClavier, CreateParamsGiveTheWindowItsKind) {
  // A hint-like window: frameless, tool, above the others, without activation or shadow.
  class TBulleEssai : public TForm {
   public:
    explicit TBulleEssai(TComponent* Owner) : TForm(Owner) {}
    void CreateParams(TCreateParams& Params) const override {
      TForm::CreateParams(Params);
      Params.Style = WS_POPUP | WS_BORDER;
      Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    }
  };
  auto* B = Create<TBulleEssai>(Application());
  const Qt::WindowFlags D = B->Widget()->windowFlags();
  EXPECT_EQ(D & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(D & Qt::FramelessWindowHint);
  EXPECT_TRUE(D & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(D & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(D & Qt::NoDropShadowWindowHint);
  EXPECT_TRUE(B->Widget()->testAttribute(Qt::WA_ShowWithoutActivating));
  B->Free();
  F->SetFormStyle(fsStayOnTop);
  F->SetBorderStyle(bsDialog);
  const Qt::WindowFlags E = F->Widget()->windowFlags();
  EXPECT_EQ(E & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_TRUE(E & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(E & Qt::FramelessWindowHint);
}

// -- Free notification

class TGardien : public TComponent {
  KZ_CLASSE(TGardien, TComponent)
 public:
  TGardien() : TComponent(nullptr) {}
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    if (Op == opRemove) Partis.push_back(C);
  }
  std::vector<TComponent*> Partis;
};
KZ_IMPLEMENTER_CLASSE(TGardien)

TEST(NotificationLiberation, BothSidesLearnWhenTheOtherGoesAndUnlinkedOnesDoNot) {
  TPtr<TGardien> A(Create<TGardien>());
  auto* B = Create<TGardien>();
  auto* C = Create<TGardien>();
  A->FreeNotification(B);
  A->FreeNotification(B);  // once only
  A->FreeNotification(C);
  A->RemoveFreeNotification(C);
  B->Free();
  C->Free();
  EXPECT_EQ(A->Partis, (std::vector<TComponent*>{B}));
  auto* D = Create<TGardien>();
  D->FreeNotification(A.get());
  A.reset();
  ASSERT_EQ(D->Partis.size(), 1u);
  D->Free();
}

TEST(NotificationLiberation, AWeakReferenceBecomesNullWhenItsControlGoes) {
  TForm* F = Create<TForm>(Application());
  auto* P = Create<TPanel>(F);
  P->SetParent(F);
  TReferenceFaible<TPanel> Ref(P);
  TReferenceFaible<TForm> RefFiche(F);
  EXPECT_EQ(Ref.get(), P);
  // Freed with its form, the panel's reference empties before the form's.
  F->Free();
  EXPECT_FALSE(Ref);
  EXPECT_FALSE(RefFiche);
  Ref.Assigner(nullptr);
}

}  // namespace
}  // namespace kz
