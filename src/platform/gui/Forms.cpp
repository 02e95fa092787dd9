#include "platform/gui/Forms.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/gui/Bulles.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenementsQt.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TScrollingWinControl)
KZ_IMPLEMENTER_CLASSE(TCustomForm)
KZ_IMPLEMENTER_CLASSE(TForm)
KZ_IMPLEMENTER_CLASSE(TScreen)
KZ_IMPLEMENTER_CLASSE(TApplication)

namespace {

// The toolkit's translations, with the file-type names where translations made for older versions
// of the toolkit keep them: under the file dialog's context rather than the icon provider's, where
// the toolkit now asks ("Folder").
class TTraductionToolkit final : public QTranslator {
 public:
  QString translate(const char* Contexte, const char* Source, const char* Precision, int N) const override {
    QString Texte = QTranslator::translate(Contexte, Source, Precision, N);
    if (Texte.isEmpty() && Contexte && std::strcmp(Contexte, "QAbstractFileIconProvider") == 0)
      Texte = QTranslator::translate("QFileDialog", Source, Precision, N);
    return Texte;
  }
};

TApplication* GApplication = nullptr;

std::vector<TCustomForm*>& Formulaires() {
  static std::vector<TCustomForm*> Liste;
  return Liste;
}

// The forms in a modal run, the innermost last.
std::vector<TCustomForm*>& FormesModales() {
  static std::vector<TCustomForm*> Liste;
  return Liste;
}

Qt::WindowFlags DrapeauxFenetre(const TCustomForm& Forme, bool Appartient);

// The form whose window Forme's window belongs to (its transient parent), null for none.
TCustomForm* ProprietaireFenetre(TCustomForm* Forme) {
  if (!Forme->HandleAllocated()) return nullptr;
  const QWindow* Fenetre = Forme->Widget()->windowHandle();
  const QWindow* Parent = Fenetre ? Fenetre->transientParent() : nullptr;
  if (!Parent) return nullptr;
  for (TCustomForm* F : Formulaires())
    if (F->HandleAllocated() && F->Widget()->windowHandle() == Parent) return F;
  return nullptr;
}

// The form Forme's window belongs to when shown now: the program's active window (the one it was
// opened from: a dialog opened from the main window's menu, a box opened from a dialog), else the
// main form (shown, or about to be); none for the main form itself, and never a form that belongs to
// Forme (no ring).
TCustomForm* ProprietaireAOuvrir(TCustomForm* Forme) {
  if (!GApplication || GApplication->MainForm() == Forme) return nullptr;
  // The main form may be about to show (a login its showing asks for comes first).
  const auto Convient = [Forme](TCustomForm* F) {
    if (!F || F == Forme || !F->HandleAllocated()) return false;
    if (!F->Widget()->isVisible() && F != GApplication->MainForm()) return false;
    for (TCustomForm* P = F; P; P = ProprietaireFenetre(P))
      if (P == Forme) return false;
    return true;
  };
  TCustomForm* Active = nullptr;
  if (QWidget* W = QApplication::activeWindow()) Active = dynamic_cast<TCustomForm*>(ControleDuWidget(W));
  // A window a modal run disabled opens nothing: the innermost modal form does.
  if (Convient(Active) && IsWindowEnabled(Active)) return Active;
  for (auto M = FormesModales().rbegin(); M != FormesModales().rend(); ++M)
    if (Convient(*M) && (*M)->Widget()->isVisible()) return *M;
  return Convient(GApplication->MainForm()) ? GApplication->MainForm() : nullptr;
}

// Forme's window (hidden) belongs to Proprietaire's from now on (null: to none): a dialog's kind of
// window, whose owner the window system is told (WM_TRANSIENT_FOR) when it shows.
void AppartenirA(TCustomForm* Forme, TCustomForm* Proprietaire) {
  QWidget* W = Forme->Widget();
  const Qt::WindowFlags Drapeaux = DrapeauxFenetre(*Forme, Proprietaire != nullptr);
  if (W->windowFlags() != Drapeaux) W->setWindowFlags(Drapeaux);
  W->winId();
  if (Proprietaire) Proprietaire->Widget()->winId();  // its window made, to be named
  if (QWindow* Fenetre = W->windowHandle())
    Fenetre->setTransientParent(Proprietaire ? Proprietaire->Widget()->windowHandle() : nullptr);
}

// The platform activates a window at the press a user gives it, before the press is handled, so that a
// control that takes the focus at a press finds its form active. Qt leaves that to the window manager,
// which may do it after the press has been handled, or not at all (a bare X server): the press would
// then find no focus to take. Only what the window system delivers (spontaneous events), and only to a
// window that can be activated: disabled windows (a modal run), popups, hint and tool-tip windows and
// windows shown without activation stay as they are.
void ActiverAuClic(QWidget* Fenetre) {
  if (!Fenetre || Fenetre == QApplication::activeWindow() || !Fenetre->isVisible() || !Fenetre->isEnabled()) return;
  const Qt::WindowType Genre = Fenetre->windowType();
  if (Genre == Qt::Popup || Genre == Qt::ToolTip || (Fenetre->windowFlags() & Qt::WindowDoesNotAcceptFocus) ||
      Fenetre->testAttribute(Qt::WA_ShowWithoutActivating))
    return;
  // Qt's active window at once, for the press; the window system's next, so that the keyboard follows.
  QApplication::setActiveWindow(Fenetre);
  Fenetre->activateWindow();
}

// Each shown window that belongs to Proprietaire, then those that belong to it, depth first: the order
// in which they are raised, each above its owner.
void ParcourirAppartenants(TCustomForm* Proprietaire, const std::function<void(TCustomForm*)>& Faire) {
  for (TCustomForm* F : std::vector<TCustomForm*>(Formulaires()))
    if (ProprietaireFenetre(F) == Proprietaire && F->Visible() && F->HandleAllocated()) {
      Faire(F);
      ParcourirAppartenants(F, Faire);
    }
}

bool PrendLeClavier(const QWidget* W) { return W->isEnabled() && !(W->windowFlags() & Qt::WindowDoesNotAcceptFocus); }

// The last window that belongs to Forme (at any depth) which can take the keyboard, null for none.
QWidget* AppartenantAuClavier(TCustomForm* Forme) {
  QWidget* Dessus = nullptr;
  ParcourirAppartenants(Forme, [&Dessus](TCustomForm* F) {
    if (PrendLeClavier(F->Widget())) Dessus = F->Widget();
  });
  return Dessus;
}

// Raises Forme's window, then the windows that belong to it, each above its owner (a modal dialog
// above the window it disables, a wait screen above the dialog it waits for); answers the last one
// raised that can take the keyboard, Forme's own window when none can.
QWidget* LeverAvecAppartenants(TCustomForm* Forme) {
  Forme->Widget()->raise();
  ParcourirAppartenants(Forme, [](TCustomForm* F) { F->Widget()->raise(); });
  QWidget* Dessus = AppartenantAuClavier(Forme);
  return Dessus ? Dessus : Forme->Widget();
}

// The window of the program's whose window system handle is Fenetre, or null.
QWidget* WidgetDeFenetre(const QWindow* Fenetre) {
  if (Fenetre)
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->windowHandle() == Fenetre) return W;
  return nullptr;
}

// Raises the form of that handle with what belongs to it and gives the top one the keyboard. Without a
// window manager the toolkit asks the X server for the keyboard with the time of the last event it has
// handled, and the server ignores a request older than its last change of the keyboard: the change the
// click made (by a window manager, or a test) carries no time the program has seen yet when the focus
// event is handled before the press. The request itself stamps the window with a fresh time, which comes
// back to the toolkit: while the keyboard is still on a disabled window of the program a tenth of a
// second later, and the window asked for still takes it, it is asked again, a few times.
void PasserActivation(uintptr_t Handle, int Essais) {
  auto* F = dynamic_cast<TCustomForm*>(FindControl(Handle));
  if (!F || !F->HandleAllocated() || !F->Widget()->isVisible()) return;
  QWidget* Dessus = LeverAvecAppartenants(F);
  if (!Dessus->isEnabled()) return;
  Dessus->activateWindow();
  IBoucleEvenements* Boucle = BoucleCourante();
  if (Essais <= 1 || !Boucle) return;
  Boucle->DemarrerMinuterie(100, false, [Handle, Essais, Cible = QPointer<QWidget>(Dessus)] {
    const QWindow* Clavier = QGuiApplication::focusWindow();
    if (!Cible || !Cible->isVisible() || !Cible->isEnabled() || !Clavier || Clavier == Cible->windowHandle()) return;
    if (const QWidget* W = WidgetDeFenetre(Clavier); W && !W->isEnabled()) PasserActivation(Handle, Essais - 1);
  });
}

// Gives the window the keyboard, and asks again a tenth of a second later, Essais times at most, while
// the keyboard is on no window of the program that takes it. Without a window manager the toolkit
// asks the X server with the time of the last event it has handled, and the server ignores a request
// older than its last change of the keyboard: the window that had it (a dialog closed by a timer or
// by a close the window system sent, which carry no newer time) left it to none. The request itself
// stamps the window with a fresh time, which comes back to the toolkit for the next one.
void DemanderClavier(QWidget* Fenetre, int Essais) {
  Fenetre->activateWindow();
  IBoucleEvenements* Boucle = BoucleCourante();
  if (Essais <= 1 || !Boucle) return;
  Boucle->DemarrerMinuterie(100, false, [Essais, Cible = QPointer<QWidget>(Fenetre)] {
    if (!Cible || !Cible->isVisible() || !Cible->isEnabled()) return;
    const QWindow* Clavier = QGuiApplication::focusWindow();
    if (Clavier == Cible->windowHandle()) return;
    // Given to another window of the program since (a dialog shown meanwhile): it stays there.
    if (const QWidget* W = WidgetDeFenetre(Clavier); W && W->isVisible() && PrendLeClavier(W)) return;
    DemanderClavier(Cible, Essais - 1);
  });
}

// The field whose list W is: W a list of the toolkit's own that a field drops down (the file window's
// completions), its focus proxy being the field. Null for any other window.
QWidget* ChampDeListe(const QWidget* W) {
  return W && W->isWindow() && W->windowType() == Qt::Popup && !ControleDuWidget(W) ? W->focusProxy() : nullptr;
}

// A field's list (Liste) has closed, the keyboard last on Clavier. Without a window manager the X server
// leaves the keyboard the list had to no window (to the list's parent, the screen's root), and the
// toolkit hears of it late: the closed list, then none, is the active window. And while a list is open
// the toolkit ignores the window system's moves of the keyboard, so that it may leave none active once
// the list is gone, though the keyboard is on the field's window. The field's window would then stay
// inactive while its field is typed in, the field counted as unfocused: the file window keeps selected
// a folder the path typed went through, and opens it on Return instead of the file. So the keyboard on
// the closed list is asked back for the field's window, and a field's window that has the keyboard is
// made the active one.
void RamenerClavierAuChamp(const QWidget* Liste, const QWindow* Clavier) {
  const QWidget* Champ = ChampDeListe(Liste);
  if (!Champ || !Clavier || Liste->isVisible()) return;
  QWidget* Fenetre = Champ->window();
  if (!Fenetre->isVisible() || !Fenetre->isEnabled()) return;
  if (Clavier == Liste->windowHandle())
    DemanderClavier(Fenetre, 5);
  else if (Clavier == Fenetre->windowHandle() && QApplication::activeWindow() != Fenetre &&
           !QApplication::activePopupWidget())
    QApplication::setActiveWindow(Fenetre);
}

// A window a modal run or a wait screen disabled that the window system activates anyway (a window
// manager gives the keyboard to the window clicked) hands the activation on, as the platform does: the
// innermost modal form comes up with the windows that belong to it above it, and the top one that
// takes input gets the keyboard (the dialog that waits for the keys, or the wait screen over it, which
// never falls behind what it waits for). Without a modal run, a window that holds a wait screen does
// the same; any other disabled window (under the toolkit's file window) is left as it is.
void RendreActivationAuModal(QWidget* Fenetre) {
  if (!Fenetre || !Fenetre->isWindow() || Fenetre->isEnabled()) return;
  TCustomForm* Base = FormesModales().empty() ? nullptr : FormesModales().back();
  if (!Base) {
    Base = dynamic_cast<TCustomForm*>(ControleDuWidget(Fenetre));
    if (!Base || !AppartenantAuClavier(Base)) return;
  }
  if (!Base->HandleAllocated() || !Base->Widget()->isVisible()) return;
  if (IBoucleEvenements* Boucle = BoucleCourante()) Boucle->Poster([H = Base->Handle()] { PasserActivation(H, 5); });
}

// The keys typed while the keyboard moves back after a modal run (a box closing, the window system not
// yet told which window is active again): they reach the box whose result is set, the window behind the
// run (disabled) or the box hidden. They are the user's, typed for the window under the box: held, and
// given to it once the code after the run (the emptying of a refused field) is done. A click on the
// window behind the run while it closes (still disabled) is held with them, in the order typed, for the
// control clicked.
struct TEvenementEgare {
  std::unique_ptr<QInputEvent> Evenement;  // a key (for whichever control has the keyboard) or a click
  QPointer<QWidget> Cible;                 // a click's widget
};
struct TTouchesEgarees {
  std::vector<TEvenementEgare> Attente;
  std::vector<int> Appuyees;  // the keys whose press was handed on: only their release follows
  bool RenduPoste = false;
  uintptr_t Retour = 0;  // the form the keyboard goes back to after the last modal run (TRetourClavier)
};
TTouchesEgarees& TouchesEgarees() {
  static TTouchesEgarees T;
  return T;
}

// The in-place entries whose loop runs (TBoucleSaisieClavier), innermost last.
struct TSaisieEnBoucle {
  QPointer<QWidget> Champ;
  std::function<bool()> Terminee;
};
std::vector<TSaisieEnBoucle>& SaisiesEnBoucle() {
  static std::vector<TSaisieEnBoucle> Liste;
  return Liste;
}
// Whether an entry has ended while its run has not yet unwound, its window taking input (not under a
// modal run that the batch which ended it opened: that run's keys are its own), the key's target (none:
// any) being the field or its window.
bool SaisieFinie(const QWidget* Cible) {
  for (const TSaisieEnBoucle& S : SaisiesEnBoucle())
    if (S.Champ && (!Cible || Cible == S.Champ || Cible == S.Champ->window()) && S.Champ->window()->isEnabled() &&
        S.Terminee && S.Terminee())
      return true;
  return false;
}

// The innermost modal form still running (no result set), shown and enabled: the window the keys go to.
TCustomForm* ModaleAuClavier() {
  for (auto I = FormesModales().rbegin(); I != FormesModales().rend(); ++I) {
    TCustomForm* F = *I;
    if (F->ModalResult() != mrNone) return nullptr;  // closing: what follows it runs first
    if (!F->HandleAllocated() || !F->Widget()->isVisible() || !F->Widget()->isEnabled()) return nullptr;
    return F;
  }
  return nullptr;
}

// The control of Forme the keys go to: the one it has or is about to enter (EntrerAvantTouche enters
// it before the key).
QWidget* RecepteurClavier(TCustomForm* Forme) {
  if (TWinControl* C = Forme->ActiveControl(); C && C->HandleAllocated() && C->Widget()->isEnabled())
    return C->Widget();
  QWidget* Focus = Forme->Widget()->focusWidget();
  return Focus ? Focus : Forme->Widget();
}

void DonnerTouche(QWidget* Recepteur, const QKeyEvent& K) {
  QKeyEvent Copie(K.type(), K.key(), K.modifiers(), K.nativeScanCode(), K.nativeVirtualKey(), K.nativeModifiers(),
                  K.text(), K.isAutoRepeat(), K.count());
  Copie.setTimestamp(K.timestamp());  // the time tells a held key's repeat (ToucheDepuisQt)
  QCoreApplication::sendEvent(Recepteur, &Copie);
}

// The active window; for the list a toolkit field drops down (made active as it shows, and still so
// once it has closed), the window of that field.
QWidget* FenetreActive() {
  QWidget* Fenetre = QApplication::activeWindow();
  if (QWidget* Champ = ChampDeListe(Fenetre)) return Champ->window();
  return Fenetre;
}

void RendreTouchesEgarees();
void PosterRendu() {
  TTouchesEgarees& T = TouchesEgarees();
  IBoucleEvenements* B = BoucleCourante();
  if (T.RenduPoste || !B) return;
  T.RenduPoste = true;
  B->Poster(RendreTouchesEgarees);
}

// The keys held, given to the window that has the keyboard now; while a modal form closes, once it has.
void RendreTouchesEgarees() {
  TTouchesEgarees& T = TouchesEgarees();
  T.RenduPoste = false;
  if (!FormesModales().empty() && FormesModales().back()->ModalResult() != mrNone) return PosterRendu();
  if (SaisieFinie(nullptr)) return;  // given as the entry's run has gone (~TBoucleSaisieClavier)
  std::vector<TEvenementEgare> Liste = std::move(T.Attente);
  T.Attente.clear();
  for (const TEvenementEgare& Egare : Liste) {
    const QEvent::Type Genre = Egare.Evenement->type();
    if (Genre != QEvent::KeyPress && Genre != QEvent::KeyRelease) {
      // A click: to its widget, once its window takes input again. Its press first makes the window the
      // active one, as it would have straight from the window system (TActivationAuClic): the window system
      // may not have given the keyboard back yet, and a button that takes the keyboard on its press drops
      // the press when it cannot.
      if (Egare.Cible && Egare.Cible->isVisible() && Egare.Cible->window()->isEnabled()) {
        if (Genre != QEvent::MouseButtonRelease) ActiverAuClic(Egare.Cible->window());
        QCoreApplication::sendEvent(Egare.Cible, Egare.Evenement.get());
      }
      continue;
    }
    const auto* K = static_cast<const QKeyEvent*>(Egare.Evenement.get());
    QWidget* Recepteur = nullptr;
    if (TCustomForm* F = ModaleAuClavier())
      Recepteur = RecepteurClavier(F);
    else if (QWidget* Fenetre = FenetreActive(); Fenetre && Fenetre->isVisible() && Fenetre->isEnabled()) {
      // A form's: the control it has or is about to enter (an in-place entry that has just gone left it
      // the control focused before, entered after the events of the moment).
      if (auto* Forme = dynamic_cast<TCustomForm*>(ControleDuWidget(Fenetre)))
        Recepteur = RecepteurClavier(Forme);
      else
        Recepteur = Fenetre->focusWidget() ? Fenetre->focusWidget() : Fenetre;
    } else if (auto* Retour = dynamic_cast<TCustomForm*>(FindControl(T.Retour));
               Retour && Retour->HandleAllocated() && Retour->Widget()->isVisible() && Retour->Widget()->isEnabled())
      Recepteur = RecepteurClavier(Retour);  // none active yet: the form the keyboard is going back to
    if (Recepteur) DonnerTouche(Recepteur, *K);
  }
}

// The windows closed lately. The window system sends a key to the window that has the keyboard when
// the key is typed: the keys typed as a box closes reach its window after it is hidden, and would be lost
// with the window if it were deleted then. A closed window is kept, hidden and without its control
// (TClavierEgare hands its keys on), until a key reaches another window (the window system has moved the
// keyboard: no later key comes to it), some seconds without one, or the application's end.
constexpr int DelaiFenetreFermeeMs = 10000;
std::vector<QPointer<QWidget>>& FenetresFermees() {
  static std::vector<QPointer<QWidget>> Liste;
  return Liste;
}
void OublierFenetresFermees() {
  std::vector<QPointer<QWidget>> Liste = std::move(FenetresFermees());
  FenetresFermees().clear();
  for (const QPointer<QWidget>& W : Liste)
    if (W) W->deleteLater();
}

class TClavierEgare final : public QObject {
 protected:
  bool eventFilter(QObject* Cible, QEvent* E) override {
    if ((E->type() != QEvent::KeyPress && E->type() != QEvent::KeyRelease) || !Cible->isWidgetType()) return false;
    QWidget* Fenetre = static_cast<QWidget*>(Cible)->window();
    TWinControl* Controle = ControleDuWidget(Fenetre);
    auto* Forme = dynamic_cast<TCustomForm*>(Controle);
    // A window whose in-place entry has ended takes no key of the window system's until the entry's run
    // has gone: the keys were typed for what follows it.
    const bool Finie = E->spontaneous() && SaisieFinie(static_cast<QWidget*>(Cible));
    const bool Fermee = (Forme && Forme->Modal() && Forme->ModalResult() != mrNone) || Finie;
    const bool Vivante = !Fermee && Fenetre->isVisible() && Fenetre->isEnabled();
    const auto* K = static_cast<QKeyEvent*>(E);
    TTouchesEgarees& T = TouchesEgarees();
    const bool Relache = E->type() == QEvent::KeyRelease;
    const auto Appuyee = std::find(T.Appuyees.begin(), T.Appuyees.end(), K->key());
    if (Vivante) {
      if (!E->spontaneous()) return false;  // a key handed on (DonnerTouche), or a test's
      if (!Relache && !FenetresFermees().empty()) OublierFenetresFermees();
      // A key the window system sends while keys are held waits behind them, in the order typed; the
      // others reach the window now, and a release that does is no longer one whose press was handed on.
      const bool EnAttente = !T.Attente.empty() && !(Relache && Appuyee == T.Appuyees.end());
      if (!EnAttente && Relache && Appuyee != T.Appuyees.end()) T.Appuyees.erase(Appuyee);
      // A key the window system sends a form the toolkit has not made active (given back the keyboard after
      // a box, the X server passes the keys to the window under the pointer meanwhile) goes to the control
      // the form has or is about to enter, not to the widget the toolkit last focused in it.
      if (T.Attente.empty() && Forme && QApplication::activeWindow() != Fenetre) {
        QWidget* Recepteur = RecepteurClavier(Forme);
        if (Recepteur == Cible) return false;
        DonnerTouche(Recepteur, *K);
        E->accept();
        return true;
      }
      if (!EnAttente) return false;
    } else {
      // A key the window system sent the list a toolkit field drops down (the file window's completions)
      // as it closed was typed in that field: it goes there now, as if the list had not been (its
      // completer would take a Return for itself, and the window would not take the name).
      if (QWidget* Champ = ChampDeListe(Fenetre); Champ && T.Attente.empty()) {
        DonnerTouche(Champ, *K);
        E->accept();
        return true;
      }
      // Without a modal run, only a window closed (its control gone, EnterrerFenetre) hands its keys on:
      // a disabled one (under the toolkit's file window) or one hidden keeps them.
      if (!Finie && FormesModales().empty() && (Fenetre->isVisible() || Controle)) return false;
      if (Relache && Appuyee == T.Appuyees.end()) {
        // The release of a key pressed for the window itself (the Return that closed the box): it ends there.
        E->accept();
        return true;
      }
    }
    // Each key once, however often its press repeats: its one release takes it off.
    if (Relache)
      T.Appuyees.erase(Appuyee);
    else if (Appuyee == T.Appuyees.end()) {
      if (T.Appuyees.size() >= 64) T.Appuyees.erase(T.Appuyees.begin());
      T.Appuyees.push_back(K->key());
    }
    TCustomForm* Modale = ModaleAuClavier();
    if (!Vivante && !Finie && Modale && T.Attente.empty()) {
      DonnerTouche(RecepteurClavier(Modale), *K);
    } else {
      PosterRendu();
      T.Attente.push_back({std::unique_ptr<QInputEvent>(K->clone()), nullptr});
    }
    E->accept();  // not handed to the parents of the window's widget
    return true;
  }
};

class TActivationAuClic final : public QObject {
 protected:
  bool eventFilter(QObject* Cible, QEvent* E) override {
    const QEvent::Type Genre = E->type();
    if (Genre == QEvent::Hide && ChampDeListe(qobject_cast<QWidget*>(Cible))) {
      RamenerClavierAuChamp(static_cast<QWidget*>(Cible), QGuiApplication::focusWindow());
      return false;
    }
    if (Genre != QEvent::MouseButtonPress && Genre != QEvent::MouseButtonDblClick &&
        Genre != QEvent::MouseButtonRelease)
      return false;
    TTouchesEgarees& T = TouchesEgarees();
    auto* Widget = qobject_cast<QWidget*>(Cible);
    // A click on the window behind a modal run that is closing (still disabled, the box's result set):
    // typed for it, held with the keys typed meanwhile, and given to it after them.
    const bool Fermeture = !FormesModales().empty() && FormesModales().back()->ModalResult() != mrNone;
    if (Fermeture && Widget && !Widget->window()->isEnabled() && Widget->window() != FormesModales().back()->Widget()) {
      T.Attente.push_back({std::unique_ptr<QInputEvent>(static_cast<QMouseEvent*>(E)->clone()), Widget});
      PosterRendu();
      E->accept();
      return true;
    }
    // The rest of a click held (its release, come once the run has ended) follows what was held.
    if (!Fermeture && std::any_of(T.Attente.begin(), T.Attente.end(), [](const TEvenementEgare& A) { return A.Cible; }))
      RendreTouchesEgarees();
    if (Genre != QEvent::MouseButtonRelease && E->spontaneous() && Widget) ActiverAuClic(Widget->window());
    return false;
  }
};

std::map<HCURSOR, QCursor>& TableCurseurs() {
  static std::map<HCURSOR, QCursor> Table;
  return Table;
}
HCURSOR GDernierCurseur = 0;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Windows closed

void EnterrerFenetre(QWidget* Fenetre) {
  Fenetre->hide();
  const Qt::WindowType Genre = Fenetre->windowType();
  // Only a window the window system may have given the keyboard to (the offscreen platform of the
  // tests gives none; a hint takes none): the others go at once.
  if (!GApplication || !Fenetre->testAttribute(Qt::WA_WState_Created) || Genre == Qt::ToolTip || Genre == Qt::Popup ||
      Fenetre->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) ||
      QGuiApplication::platformName() == QLatin1String("offscreen")) {
    Fenetre->deleteLater();
    return;
  }
  auto& Liste = FenetresFermees();
  Liste.erase(std::remove(Liste.begin(), Liste.end(), nullptr), Liste.end());
  Liste.emplace_back(Fenetre);
  QTimer::singleShot(DelaiFenetreFermeeMs, Fenetre, [Fenetre] { Fenetre->deleteLater(); });
}

// ---------------------------------------------------------------------------------------------------
// The toolkit's own windows

namespace {
// A window of the toolkit's own, shown: no form's, no hint's (the hints come and go by themselves).
bool FenetreBoiteAOutils(const QWidget* W) {
  if (!W->isWindow() || !W->isVisible() || ControleDuWidget(W)) return false;
  const Qt::WindowType Genre = W->windowType();
  return Genre != Qt::ToolTip && Genre != Qt::Desktop;
}
}  // namespace

bool FenetreBoiteAOutilsOuverte() {
  const QWidgetList Fenetres = QApplication::topLevelWidgets();
  return std::any_of(Fenetres.begin(), Fenetres.end(), FenetreBoiteAOutils);
}

bool FermerFenetresBoiteAOutils() {
  bool Fermee = false;
  for (QWidget* W : QApplication::topLevelWidgets()) {
    if (!FenetreBoiteAOutils(W)) continue;
    Fermee = true;
    if (auto* D = qobject_cast<QDialog*>(W))
      D->reject();
    else
      W->close();
  }
  return Fermee;
}

// ---------------------------------------------------------------------------------------------------
// Dispatch points

void ExecuterSousDistribution(TObject* Emetteur, const std::function<void()>& Action) {
  try {
    Action();
  } catch (...) {
    // Nothing may cross back into Qt: without an application to report it, the exception stops here.
    try {
      if (TApplication* A = Application()) A->HandleException(Emetteur);
    } catch (...) {
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Forms

TCustomForm::TCustomForm(TComponent* Owner) : TScrollingWinControl(Owner) {
  TControl::SetVisible(false);
  SetColor(clBtnFace);
  TCustomForm::SetBounds(0, 0, 320, 240);
  Formulaires().push_back(this);
}

TCustomForm::~TCustomForm() {
  auto& L = Formulaires();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  auto& M = FormesModales();
  M.erase(std::remove(M.begin(), M.end(), this), M.end());
  if (GApplication && GApplication->MainForm() == this) GApplication->SetMainForm(nullptr);
}

void TCustomForm::SetMenu(TMainMenu* Menu) {
  if (Menu == FMenu) return;
  if (FMenu) {
    FMenu->PlacerBarre(nullptr, 0);
    RemoveFreeNotification(FMenu);
  }
  FMenu = Menu;
  if (FMenu) {
    FreeNotification(FMenu);
    FMenu->PlacerBarre(Widget(), Width());
  }
  Realign();
}

void TCustomForm::AdjustClientRect(TRect& R) const {
  TScrollingWinControl::AdjustClientRect(R);
  if (FMenu) R.Top += FMenu->HauteurBarre();
}

void TCustomForm::Resize() {
  if (FMenu) FMenu->PlacerBarre(Widget(), Width());
  AppliquerTailleFixe();
  TScrollingWinControl::Resize();
}

bool TCustomForm::TailleFixe() const {
  return FBordure == bsSingle || FBordure == bsDialog || FBordure == bsToolWindow;
}

void TCustomForm::AppliquerTailleFixe() {
  if (!HandleAllocated()) return;
  QWidget* W = Widget();
  if (TailleFixe()) {
    W->setFixedSize(Width(), Height());
  } else if (W->minimumSize() == W->maximumSize()) {
    W->setMinimumSize(0, 0);
    W->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TCustomForm::Notification(TComponent* Composant, TOperation Operation) {
  TScrollingWinControl::Notification(Composant, Operation);
  if (Operation == opRemove && Composant == FMenu) FMenu = nullptr;
}

void TCustomForm::SetBorderStyle(TBorderStyle Style) {
  FBordure = Style;
  if (HandleAllocated()) AppliquerAuWidget();
}

void TCustomForm::SetBorderIcons(TBorderIcons Icones) {
  FIcones = Icones;
  if (HandleAllocated()) AppliquerAuWidget();
}

QWidget* TCustomForm::CreerWidget() {
  QWidget* W = TScrollingWinControl::CreerWidget();
  // The form takes the keyboard when it is activated with no control to give it to, never from a
  // click: a press on a part that takes no focus (the menu bar, a tab, a picture button) would
  // otherwise reach the form, which would forget the control the user had the keyboard on.
  W->setFocusPolicy(Qt::TabFocus);
  return W;
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(QPainter& Peintre) {
  FCanevas.LierPeintre(&Peintre);
  const TALaSortie Delier([this] { FCanevas.LierPeintre(nullptr); });
  Paint();
}

void TCustomForm::SetFormStyle(TFormStyle Style) {
  if (Style == FStyleFiche) return;
  FStyleFiche = Style;
  if (HandleAllocated()) AppliquerAuWidget();
}

void TCustomForm::CreateParams(TCreateParams& Params) const {
  Params = TCreateParams{};
  switch (FBordure) {
    case bsNone:
      Params.Style = WS_POPUP;
      break;
    case bsDialog:
      Params.Style = WS_POPUP | WS_CAPTION;
      Params.ExStyle = WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      Params.Style = WS_CAPTION | (FBordure == bsSizeToolWin ? WS_THICKFRAME : 0);
      Params.ExStyle = WS_EX_TOOLWINDOW;
      break;
    default:
      Params.Style = WS_CAPTION | (FBordure == bsSizeable ? WS_THICKFRAME : 0);
      if (FIcones & biMinimize) Params.Style |= WS_MINIMIZEBOX;
      if (FIcones & biMaximize) Params.Style |= WS_MAXIMIZEBOX;
      break;
  }
  if (FBordure != bsNone && (FIcones & biSystemMenu)) Params.Style |= WS_SYSMENU;
  if (FStyleFiche == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::RecreerFenetre() {
  if (HandleAllocated()) AppliquerAuWidget();
}

namespace {

// The flags of a form's window, from its CreateParams and whether it belongs to another window.
Qt::WindowFlags DrapeauxFenetre(const TCustomForm& Forme, bool Appartient) {
  TCreateParams P;
  Forme.CreateParams(P);
  Qt::WindowFlags Drapeaux;
  if (P.ExStyle & WS_EX_TOOLWINDOW)
    Drapeaux = Qt::Tool;
  else if ((P.ExStyle & WS_EX_DLGMODALFRAME) || Appartient)
    Drapeaux = Qt::Dialog;  // the window system keeps a dialog with the window it belongs to
  else
    Drapeaux = Qt::Window;
  if ((P.Style & WS_CAPTION) != WS_CAPTION) {
    Drapeaux |= Qt::FramelessWindowHint;
  } else {
    Drapeaux |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (P.Style & WS_MINIMIZEBOX) Drapeaux |= Qt::WindowMinimizeButtonHint;
    if (P.Style & WS_MAXIMIZEBOX) Drapeaux |= Qt::WindowMaximizeButtonHint;
    if (P.Style & WS_SYSMENU) Drapeaux |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
  }
  if (P.ExStyle & WS_EX_TOPMOST) Drapeaux |= Qt::WindowStaysOnTopHint;
  if (P.ExStyle & WS_EX_NOACTIVATE) Drapeaux |= Qt::WindowDoesNotAcceptFocus;
  if (!(P.WindowClassStyle & CS_DROPSHADOW)) Drapeaux |= Qt::NoDropShadowWindowHint;
  return Drapeaux;
}

}  // namespace

void TCustomForm::AppliquerAuWidget() {
  QWidget* W = Widget();
  TCreateParams P;
  CreateParams(P);
  const Qt::WindowFlags Drapeaux = DrapeauxFenetre(*this, ProprietaireFenetre(this) != nullptr);
  W->setAttribute(Qt::WA_ShowWithoutActivating, (P.ExStyle & WS_EX_NOACTIVATE) != 0);
  if (W->windowFlags() != Drapeaux) {
    const bool Montree = W->isVisible();
    W->setWindowFlags(Drapeaux);
    if (Montree) W->show();
  }
  W->setWindowTitle(TexteQt(Caption()));
  TScrollingWinControl::AppliquerAuWidget();
  AppliquerTailleFixe();
}

void TCustomForm::AppliquerPolitiqueFocus() {}

void TCustomForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SYSCOMMAND) {
    const uintptr_t Commande = Message.WParam & 0xFFF0;
    const auto Detail = static_cast<int32_t>(Message.WParam & 0xF);
    if (Commande == SC_CLOSE) {
      Close();
      return;
    }
    if (Commande == SC_MOVE && Detail == HTCAPTION) {
      CommencerGlissement(HTCAPTION);
      return;
    }
    if (Commande == SC_SIZE && Detail >= 1 && Detail <= 8) {
      CommencerGlissement(HTLEFT - 1 + Detail);
      return;
    }
  }
  TScrollingWinControl::WndProc(Message);
}

// ---------------------------------------------------------------------------------------------------
// Focus and activation

void TCustomForm::SetActiveControl(TWinControl* Controle) {
  if (Controle == this) Controle = nullptr;
  if (Controle && GetParentForm(Controle) != this) throw EInvalidOperation("Le contrôle n'est pas sur cette fiche");
  if (FActive && Controle && Controle->CanFocus()) {
    Controle->SetFocus();
    return;
  }
  // Focused when the form becomes active.
  FControleActif = Controle;
  FEntreeEnAttente = Controle != nullptr;
}

void TCustomForm::ControleFocalise(TWinControl* Controle) {
  TWinControl* Ancien = FControleActif;
  if (Ancien == Controle && !FEntreeEnAttente) return;
  if (FEntreeEnAttente) Ancien = nullptr;
  FEntreeEnAttente = false;
  // The parents of the new control below the form, itself included.
  std::vector<TWinControl*> Chaine;
  for (TWinControl* C = Controle; C && C != this; C = C->Parent()) Chaine.push_back(C);
  auto DansChaine = [&](TWinControl* C) { return std::find(Chaine.begin(), Chaine.end(), C) != Chaine.end(); };
  const TReferenceFaible<TWinControl> Nouveau(Controle);
  const TReferenceFaible<TWinControl> Precedent(Ancien);
  // An exit handler may free the control it leaves and its parents: what is known of them is read
  // first, the controls to leave by their handles.
  std::vector<uintptr_t> Quittes;
  for (TWinControl* C = Ancien; C && C != this && !DansChaine(C); C = C->Parent()) Quittes.push_back(C->Handle());
  const uintptr_t HandleAncien = Ancien && Ancien != Controle ? Ancien->Handle() : 0;
  // The common parent is the first of the chain that held the old control too.
  size_t Commun = Chaine.size();
  for (size_t I = 0; I < Chaine.size(); ++I) {
    bool Tenait = false;
    for (TWinControl* C = Ancien; C; C = C->Parent()) Tenait = Tenait || C == Chaine[I];
    if (Tenait) {
      Commun = I;
      break;
    }
  }
  for (const uintptr_t H : Quittes)
    if (TWinControl* C = FindControl(H)) C->DoExit();
  if (Controle && !Nouveau) return;  // gone while leaving the old one
  FControleActif = Controle;
  FEntreeEnAttente = false;  // the old control freed by its handler had the form forget it meanwhile
  if (HandleAncien) FPrecedent = HandleAncien;
  for (size_t I = Commun; I-- > 0;) Chaine[I]->DoEnter();
  CMFocusChanged(FControleActif);
  if (Controle && Nouveau) Controle->WMSetFocus(Precedent.get());
}

void TCustomForm::OublierControle(TWinControl* Controle) {
  const auto Contient = [Controle](TWinControl* C) {
    for (; C; C = C->Parent())
      if (C == Controle) return true;
    return false;
  };
  if (!Contient(FControleActif)) return;
  // The keyboard goes back where the user had it: the control focused before the one that leaves (the
  // grid or the entry an in-place entry was opened from), else the parent it leaves. It is entered
  // at once when the form is active (after the events of the moment), else when it becomes active
  // (a box closed).
  TWinControl* Repli = FindControl(FPrecedent);
  if (!Repli || Repli == this || GetParentForm(Repli) != this || Contient(Repli))
    Repli = Controle->Parent() != this && !Contient(Controle->Parent()) ? Controle->Parent() : nullptr;
  FControleActif = Repli;
  FEntreeEnAttente = Repli != nullptr;
  FPrecedent = 0;
  if (!Repli || !FActive) return;
  if (IBoucleEvenements* Boucle = BoucleCourante())
    Boucle->Poster([Forme = Handle(), Cible = Repli->Handle()] {
      auto* F = dynamic_cast<TCustomForm*>(FindControl(Forme));
      TWinControl* C = FindControl(Cible);
      if (F && C && F->Active() && F->ActiveControl() == C && F->FEntreeEnAttente && C->CanFocus()) C->SetFocus();
    });
}

bool TCustomForm::DialogKey(uint16_t Key, TShiftState Shift) {
  if (!(Shift & ssAlt)) {
    if (Key == VK_TAB && !(Shift & ssCtrl)) {
      SelectNext(FControleActif, !(Shift & ssShift), true);
      return true;
    }
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
      if (!FControleActif || !FControleActif->Parent()) return false;
      FControleActif->Parent()->SelectNext(FControleActif, Key == VK_RIGHT || Key == VK_DOWN, false);
      return true;
    }
  }
  return TScrollingWinControl::DialogKey(Key, Shift);
}

void TCustomForm::ActivationFenetre(bool Active) {
  if (Active == FActive) return;
  FActive = Active;
  if (GApplication) GApplication->Bulles().MessageApplication(Active ? CM_ACTIVATE : CM_DEACTIVATE);
  if (!Active) {
    Deactivate();
    return;
  }
  TWinControl* C = FControleActif;
  if (!C || !C->CanFocus()) C = ControleParDefaut();
  if (C && C->CanFocus()) {
    C->SetFocus();
    // Qt may have given it the focus already, without telling: the form does.
    if (FControleActif != C || FEntreeEnAttente) ControleFocalise(C);
  }
  Activate();
}

void TCustomForm::EntrerAvantTouche(TWinControl* Controle) {
  // Typed ahead, the key is the user's first in the control: entering it afterwards (its text selected
  // whole) would take back what the key typed.
  if (FEntreeEnAttente && Controle && Controle == FControleActif) ControleFocalise(Controle);
}

TWinControl* TCustomForm::ControleParDefaut() { return FindNextControl(nullptr, true, true, false); }

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::AppliquerVisibilite() {
  if (HandleAllocated()) Widget()->setVisible(Visible());
}

void TCustomForm::TextChanged() {
  if (HandleAllocated()) Widget()->setWindowTitle(TexteQt(Caption()));
}

void TCustomForm::Placer() {
  TRect Reference;
  const TCustomForm* Centre = nullptr;
  switch (FPosition) {
    case poMainFormCenter:
      Centre = GApplication ? GApplication->MainForm() : nullptr;
      break;
    case poOwnerFormCenter:
      Centre = dynamic_cast<const TCustomForm*>(Owner());
      break;
    case poScreenCenter:
    case poDesktopCenter:
      break;
    default:
      return;
  }
  if (Centre && Centre != this && Centre->Visible()) {
    Reference = Centre->BoundsRect();
  } else if (const QScreen* Ecran = QGuiApplication::primaryScreen()) {
    Reference = RectDepuisQt(Ecran->geometry());
  } else {
    return;
  }
  SetBounds(Reference.Left + (Reference.Width() - Width()) / 2, Reference.Top + (Reference.Height() - Height()) / 2,
            Width(), Height());
}

void TCustomForm::SetVisible(bool Valeur) {
  if (Valeur == Visible()) return;
  if (Valeur) {
    // OnShow comes before the window appears, as on the platform (a wait form disables the other
    // windows there without disabling itself).
    DoShow();
    QWidget* W = Widget();
    Placer();
    // The window belongs to the one it was opened from (a modal form chose it before disabling the
    // others): the window system keeps it above that one and raises it with it.
    if (!FModal) AppartenirA(this, ProprietaireAOuvrir(this));
    TControl::SetVisible(true);
    W->show();
    // The offscreen platform of the tests has no stacking to change. A window shown without taking the
    // activation (a drag ghost) is not asked to take it.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
      W->raise();
      if (!(W->windowFlags() & Qt::WindowDoesNotAcceptFocus) && !W->testAttribute(Qt::WA_ShowWithoutActivating))
        W->activateWindow();
    }
  } else {
    TControl::SetVisible(false);
    if (HandleAllocated()) Widget()->hide();
    DoHide();
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

int32_t TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FModal) throw EInvalidOperation("Impossible de rendre modale une fenêtre visible");
  if (!GApplication) throw EInvalidOperation("Aucune application");
  SetMouseCapture(false);
  if (TControl* C = GetCaptureControl()) C->SetMouseCapture(false);
  const TRetourClavier Retour;
  AppartenirA(this, ProprietaireAOuvrir(this));
  FModal = true;
  FModalResult = mrNone;
  FormesModales().push_back(this);
  const TTaskWindowList Liste = DisableTaskWindows(nullptr);
  const TALaSortie Retablir([this, &Liste, &Retour] {
    FModal = false;
    auto& Modales = FormesModales();
    Modales.erase(std::remove(Modales.begin(), Modales.end(), this), Modales.end());
    EnableTaskWindows(Liste);
    // The keyboard asked for before the form is hidden: the window system moves it straight to the window
    // that takes it back, never through none (a window manager's own window, where a key typed then is lost).
    Retour.Rendre();
    if (Visible()) Hide();
    // The keys typed as it closed go on once what follows the run is done.
    if (!TouchesEgarees().Attente.empty()) PosterRendu();
  });
  Show();
  IBoucleEvenements& Boucle = GApplication->Boucle();
  while (true) {
    Boucle.ExecuterJusqua([this] { return FModalResult != mrNone || GApplication->Terminated(); });
    if (GApplication->Terminated()) {
      FModalResult = mrCancel;
      break;
    }
    // The platform's CloseModal: CloseQuery, then OnClose, may keep the form open (caNone).
    TCloseAction Action = caNone;
    if (CloseQuery()) {
      Action = caHide;
      if (OnClose) OnClose(this, Action);
    }
    if (Action == caNone) {
      FModalResult = mrNone;
      continue;
    }
    if (Action == caFree) Release();
    break;
  }
  return FModalResult;
}

void TCustomForm::Close() {
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  if (OnClose) OnClose(this, Action);
  if (Action == caNone) return;
  if (GApplication && GApplication->MainForm() == this) {
    GApplication->Terminate();
    return;
  }
  if (Action == caFree)
    Release();
  else
    Hide();
}

bool TCustomForm::CloseQuery() {
  bool Fermer = true;
  if (OnCloseQuery) OnCloseQuery(this, Fermer);
  return Fermer;
}

void TCustomForm::Release() {
  const uintptr_t H = Handle();
  if (IBoucleEvenements* B = BoucleCourante())
    B->Poster([H] {
      if (TWinControl* C = FindControl(H)) C->Free();
    });
}

TPoint GetCursorPos() {
  const QPoint P = QCursor::pos();
  return {P.x(), P.y()};
}

TWinControl* FindVCLWindow(TPoint P) {
  for (QWidget* W = QApplication::widgetAt(P.X, P.Y); W; W = W->parentWidget())
    if (TWinControl* C = ControleDuWidget(W)) return C;
  return nullptr;
}

bool MenuSousPoint(TPoint P) {
  const QWidget* W = QApplication::widgetAt(P.X, P.Y);
  return W && qobject_cast<const QMenu*>(W->window());
}

bool IsIconic(TCustomForm* Forme) { return Forme && Forme->HandleAllocated() && Forme->Widget()->isMinimized(); }

void AmenerAuPremierPlan(TCustomForm* Forme) {
  if (!Forme) return;
  QWidget* W = Forme->Widget();
  if (W->isMinimized()) W->setWindowState(W->windowState() & ~Qt::WindowMinimized);
  Forme->Show();
  // The windows that belong to it come up with it, above it (a modal dialog stays reachable); the top
  // one that takes input takes the keyboard.
  LeverAvecAppartenants(Forme)->activateWindow();
}

TCustomForm* GetParentForm(TControl* Controle) {
  if (!Controle) return nullptr;
  TControl* Haut = Controle;
  while (Haut->Parent()) Haut = Haut->Parent();
  return dynamic_cast<TCustomForm*>(Haut);
}

TTaskWindowList DisableTaskWindows(const TWinControl* Sauf) {
  TTaskWindowList Liste;
  for (TCustomForm* F : Formulaires()) {
    if (F == Sauf || !F->HandleAllocated() || !F->Widget()->isVisible() || !IsWindowEnabled(F)) continue;
    Liste.push_back(F->Handle());
    F->ActiverFenetre(false);
  }
  return Liste;
}

void EnableTaskWindows(const TTaskWindowList& Liste) {
  for (uintptr_t H : Liste)
    if (TWinControl* C = FindControl(H)) C->ActiverFenetre(true);
}

TRetourClavier::TRetourClavier() {
  auto* F = dynamic_cast<TCustomForm*>(ControleDuWidget(QApplication::activeWindow()));
  // None active (the window that had the keyboard has just closed, the window system has not told the
  // next one yet): the innermost modal form, else the main form, as a window opened now belongs to.
  if (!F && !FormesModales().empty()) F = FormesModales().back();
  if (!F && GApplication) F = GApplication->MainForm();
  if (F) FActive = F->Handle();
}

TBoucleSaisieClavier::TBoucleSaisieClavier(TWinControl* Champ, std::function<bool()> Terminee) {
  SaisiesEnBoucle().push_back({Champ && Champ->HandleAllocated() ? Champ->Widget() : nullptr, std::move(Terminee)});
}

TBoucleSaisieClavier::~TBoucleSaisieClavier() {
  SaisiesEnBoucle().pop_back();
  if (!TouchesEgarees().Attente.empty()) PosterRendu();
}

void TRetourClavier::Rendre() const {
  TouchesEgarees().Retour = FActive;
  auto* F = dynamic_cast<TCustomForm*>(FindControl(FActive));
  // The offscreen platform of the tests has no keyboard to give.
  if (!F || !F->HandleAllocated() || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  QWidget* W = F->Widget();
  if (W->isVisible() && W->isEnabled()) DemanderClavier(W, 5);
}

// ---------------------------------------------------------------------------------------------------
// Cursors

HCURSOR CreerCurseur(const TGraphic& Image, int32_t HotX, int32_t HotY) {
  if (Image.Empty()) return 0;
  const HCURSOR H = ++GDernierCurseur;
  TableCurseurs().emplace(H, QCursor(QPixmap::fromImage(Image.Image()), HotX, HotY));
  return H;
}

HCURSOR LoadCursor(THandleModule Module, const std::string& NomRessource) {
  std::string Donnees;
  if (!LireRessource(Module, "CURSOR", NomRessource, Donnees)) return 0;
  QImage Image;
  if (!Image.loadFromData(reinterpret_cast<const uchar*>(Donnees.data()), static_cast<int>(Donnees.size()), "PNG"))
    return 0;
  const int X = Image.text("HotSpotX").toInt();
  const int Y = Image.text("HotSpotY").toInt();
  const HCURSOR H = ++GDernierCurseur;
  TableCurseurs().emplace(H, QCursor(QPixmap::fromImage(Image), X, Y));
  return H;
}

void DestroyCursor(HCURSOR Curseur) { TableCurseurs().erase(Curseur); }

QCursor CurseurQt(TCursor Curseur) {
  switch (Curseur) {
    case crDefault:
    case crArrow:
      return QCursor(Qt::ArrowCursor);
    case crNone:
      return QCursor(Qt::BlankCursor);
    case crCross:
      return QCursor(Qt::CrossCursor);
    case crIBeam:
      return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
      return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
      return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
      return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
      return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait:
      return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag:
      return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo:
      return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
      return QCursor(Qt::SplitHCursor);
    case crVSplit:
      return QCursor(Qt::SplitVCursor);
    case crAppStart:
      return QCursor(Qt::BusyCursor);
    case crHelp:
      return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
      return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
      return QCursor(Qt::SizeAllCursor);
    default:
      break;
  }
  if (Curseur > 0 && GApplication) {
    const auto It = TableCurseurs().find(GApplication->Screen()->Cursors(Curseur));
    if (It != TableCurseurs().end()) return It->second;
  }
  return QCursor(Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------------------------------
// Screen

TScreen::TScreen(TComponent* Owner) : TComponent(Owner) {
  FPoliceMenu.SetColor(clMenuText);
  FPoliceBulle.SetColor(clInfoText);
  const QFont Police = QApplication::font("QMessageBox");
  FPoliceMessage.SetName(TexteDepuisQt(Police.family()));
  if (Police.pixelSize() > 0)
    FPoliceMessage.SetHeight(-Police.pixelSize());
  else if (Police.pointSize() > 0)
    FPoliceMessage.SetSize(Police.pointSize());
}

TScreen::~TScreen() {
  for (const auto& [Index, H] : FCurseurs) DestroyCursor(H);
  if (FCurseur != crDefault) QGuiApplication::restoreOverrideCursor();
}

int32_t TScreen::FormCount() const { return static_cast<int32_t>(Formulaires().size()); }

TCustomForm* TScreen::Forms(int32_t Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("Indice de liste hors limites");
  return Formulaires()[static_cast<size_t>(Index)];
}

TCustomForm* TScreen::ActiveForm() const {
  return dynamic_cast<TCustomForm*>(ControleDuWidget(QApplication::activeWindow()));
}

int32_t TScreen::Width() const {
  const QScreen* E = QGuiApplication::primaryScreen();
  return E ? E->geometry().width() : 0;
}

int32_t TScreen::Height() const {
  const QScreen* E = QGuiApplication::primaryScreen();
  return E ? E->geometry().height() : 0;
}

TRect TScreen::DesktopRect() const {
  const QScreen* E = QGuiApplication::primaryScreen();
  return E ? RectDepuisQt(E->virtualGeometry()) : TRect{};
}

TRect TScreen::WorkAreaRect() const {
  const QScreen* E = QGuiApplication::primaryScreen();
  return E ? RectDepuisQt(E->availableGeometry()) : TRect{};
}

TRect TScreen::MonitorWorkareaRect(TPoint P) const {
  const QPoint Q(P.X, P.Y);
  const QScreen* Proche = QGuiApplication::screenAt(Q);
  if (!Proche) {
    // Outside every monitor: the one whose area lies nearest.
    int64_t Meilleure = -1;
    for (const QScreen* E : QGuiApplication::screens()) {
      const QRect G = E->geometry();
      const int64_t Dx = std::max({0, G.left() - Q.x(), Q.x() - G.right()});
      const int64_t Dy = std::max({0, G.top() - Q.y(), Q.y() - G.bottom()});
      if (Meilleure < 0 || Dx * Dx + Dy * Dy < Meilleure) {
        Meilleure = Dx * Dx + Dy * Dy;
        Proche = E;
      }
    }
  }
  return Proche ? RectDepuisQt(Proche->availableGeometry()) : TRect{};
}

HCURSOR TScreen::Cursors(int32_t Index) const {
  for (const auto& [I, H] : FCurseurs)
    if (I == Index) return H;
  return 0;
}

void TScreen::SetCursors(int32_t Index, HCURSOR Curseur) {
  for (auto It = FCurseurs.begin(); It != FCurseurs.end(); ++It) {
    if (It->first != Index) continue;
    if (It->second != Curseur) DestroyCursor(It->second);
    if (Curseur)
      It->second = Curseur;
    else
      FCurseurs.erase(It);
    return;
  }
  if (Curseur) FCurseurs.emplace_back(Index, Curseur);
}

void TScreen::SetCursor(TCursor Curseur) {
  if (Curseur == FCurseur) return;
  if (FCurseur != crDefault) QGuiApplication::restoreOverrideCursor();
  FCurseur = Curseur;
  if (Curseur != crDefault) QGuiApplication::setOverrideCursor(CurseurQt(Curseur));
}

// ---------------------------------------------------------------------------------------------------
// Application

TApplication* Application() { return GApplication; }
TScreen* Screen() { return GApplication ? GApplication->Screen() : nullptr; }

TApplication::TApplication() : TComponent(nullptr), FHintWindowClass(&THintWindow::StaticClass()) {
  if (GApplication) throw EInvalidOperation("Une application existe déjà");
  if (QCoreApplication::instance() && !qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw EInvalidOperation("La boucle d'événements existe déjà sans affichage");
  FBoucle = CreerBoucleEvenementsSurApplication(
      [](int& Argc, char** Argv) { return std::unique_ptr<QCoreApplication>(new QApplication(Argc, Argv)); });
  QApplication::setQuitOnLastWindowClosed(false);
  // One style whatever the desktop, so that metrics and looks never depend on it.
  QApplication::setStyle(CreerStyleApplication());
  // Metric-compatible faces stand for the ones the screens name.
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  DefinirLocale("fr_FR");
  GApplication = this;
  FActivationAuClic = std::make_unique<TActivationAuClic>();
  qApp->installEventFilter(FActivationAuClic.get());
  FClavierEgare = std::make_unique<TClavierEgare>();
  qApp->installEventFilter(FClavierEgare.get());
  FEcouteEtat = std::make_unique<QObject>();
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, FEcouteEtat.get(),
                   [this](Qt::ApplicationState Etat) { ChangementActivation(Etat == Qt::ApplicationActive); });
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, FEcouteEtat.get(), [](QWindow* Fenetre) {
    // The window that had the keyboard before: a field's closed list whose keyboard went to no window.
    static QPointer<QWindow> Precedente;
    const QPointer<QWindow> Avant = std::exchange(Precedente, Fenetre);
    QWidget* W = WidgetDeFenetre(Fenetre);
    if (W) RendreActivationAuModal(W);
    if (Fenetre)
      RamenerClavierAuChamp(W, Fenetre);
    else if (QWidget* Liste = WidgetDeFenetre(Avant))
      RamenerClavierAuChamp(Liste, Avant);
  });
  FBouclePrecedente = DefinirBoucleCourante(FBoucle.get());
  FBoucle->DefinirAvantBlocage([this] { Inactivite(); });
  std::string Nom = CheminProgramme();
  Nom = Nom.substr(Nom.find_last_of('/') + 1);
  FTitre = Nom.substr(0, Nom.find_last_of('.'));
  FScreen = Create<TScreen>(this);
  FBulles = std::make_unique<TMoteurBulles>(*this);
}

void TApplication::DefinirLocale(const std::string& Nom) {
  const QLocale Locale(QString::fromStdString(Nom));
  FLocale = Locale.name().toStdString();
  // What the toolkit formats with the default locale (the file dialog's dates, sizes and types).
  QLocale::setDefault(Locale);
  // The toolkit's own texts (the file dialog's, the standard buttons') in that language, from the
  // toolkit's translations when the system has them.
  if (FTraductionQt) QCoreApplication::removeTranslator(FTraductionQt.get());
  FTraductionQt = std::make_unique<TTraductionToolkit>();
  if (FTraductionQt->load(Locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(FTraductionQt.get());
  else
    FTraductionQt.reset();
}

TApplication::~TApplication() {
  FBulles.reset();
  // What the application still owns goes while the display is there.
  while (ComponentCount() > 0) Components(ComponentCount() - 1)->Free();
  FScreen = nullptr;
  FEcouteEtat.reset();
  FClavierEgare.reset();
  FActivationAuClic.reset();
  FTraductionQt.reset();
  OublierFenetresFermees();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  FBoucle->DefinirAvantBlocage(nullptr);
  DefinirBoucleCourante(FBouclePrecedente);
  GApplication = nullptr;
  FBoucle.reset();
}

void TApplication::Notification(TComponent* Composant, TOperation Operation) {
  if (Operation == opRemove && Composant == FMainForm) FMainForm = nullptr;
  if (Operation == opRemove && Composant == FScreen) FScreen = nullptr;
}

void TApplication::ChangementActivation(bool Active) {
  if (Active == FActive) return;
  FActive = Active;
  ExecuterSousDistribution(this, [this, Active] {
    FBulles->MessageApplication(Active ? CM_ACTIVATE : CM_DEACTIVATE);
    const std::vector<TCustomForm*> Liste = Formulaires();
    for (TCustomForm* F : Liste) F->ApplicationActivee(Active);
    const TNotifyEvent& E = Active ? OnActivate : OnDeactivate;
    if (E) E(this);
  });
}

void TApplication::Run() {
  while (!Terminated()) FBoucle->Executer();
}

void TApplication::HandleMessage() {
  bool Fait = false;
  FBoucle->ExecuterJusqua([&Fait] {
    const bool R = Fait;
    Fait = true;
    return R;
  });
}

void TApplication::ProcessMessages() { FBoucle->TraiterEnAttente(); }

void TApplication::Terminate() {
  FTerminee = true;
  FBoucle->Quitter();
}

bool TApplication::Terminated() const { return FTerminee || FBoucle->QuitterDemande(); }

void TApplication::Inactivite() {
  if (!OnIdle) return;
  bool Done = true;
  ExecuterSousDistribution(this, [&] { OnIdle(this, Done); });
  if (!Done) FBoucle->Poster([] {});
}

void TApplication::HandleException(TObject* Sender) {
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& E) {
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  } catch (const std::exception& E) {
    const Exception X(E.what());
    if (OnException)
      OnException(Sender, X);
    else
      ShowException(X);
  } catch (...) {
    const Exception X("Exception inconnue");
    if (OnException)
      OnException(Sender, X);
    else
      ShowException(X);
  }
}

void TApplication::SetShowHint(bool Valeur) {
  if (Valeur == FShowHint) return;
  FShowHint = Valeur;
  if (!Valeur) CancelHint();
}

void TApplication::SetIcon(const TGraphic* Icone) {
  FAvecIcone = Icone && !Icone->Empty();
  QApplication::setWindowIcon(FAvecIcone ? QIcon(QPixmap::fromImage(Icone->Image())) : QIcon());
}

void TApplication::SetHintWindowClass(const TClass* Classe) {
  if (!MetaclasseSi<THintWindow::TMetaclasse>(Classe)) throw EInvalidCast("Classe de fenêtre de bulle invalide");
  FHintWindowClass = Classe;
}

void TApplication::ActivateHint(TPoint CursorPos) { FBulles->ActivateHint(CursorPos); }
void TApplication::CancelHint() { FBulles->CancelHint(); }
void TApplication::HideHint() { FBulles->HideHint(); }

void TApplication::ShowException(const Exception& E) { MessageBoxA(E.Message(), FTitre, MB_OK | MB_ICONSTOP); }

int32_t MessageBoxA(const std::string& Texte, const std::string& Titre, uint32_t Style) {
  QMessageBox Boite;
  Boite.setText(TexteQt(Texte));
  Boite.setWindowTitle(TexteQt(Titre));
  switch (Style & 0xF0) {
    case MB_ICONSTOP:
      Boite.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      Boite.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      Boite.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      Boite.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  std::vector<std::pair<QAbstractButton*, int32_t>> Boutons;
  auto Ajouter = [&](QMessageBox::StandardButton B, int32_t Id) { Boutons.emplace_back(Boite.addButton(B), Id); };
  switch (Style & 0x0F) {
    case MB_OKCANCEL:
      Ajouter(QMessageBox::Ok, IDOK);
      Ajouter(QMessageBox::Cancel, IDCANCEL);
      break;
    case MB_ABORTRETRYIGNORE:
      Ajouter(QMessageBox::Abort, IDABORT);
      Ajouter(QMessageBox::Retry, IDRETRY);
      Ajouter(QMessageBox::Ignore, IDIGNORE);
      break;
    case MB_YESNOCANCEL:
      Ajouter(QMessageBox::Yes, IDYES);
      Ajouter(QMessageBox::No, IDNO);
      Ajouter(QMessageBox::Cancel, IDCANCEL);
      break;
    case MB_YESNO:
      Ajouter(QMessageBox::Yes, IDYES);
      Ajouter(QMessageBox::No, IDNO);
      break;
    case MB_RETRYCANCEL:
      Ajouter(QMessageBox::Retry, IDRETRY);
      Ajouter(QMessageBox::Cancel, IDCANCEL);
      break;
    default:
      Ajouter(QMessageBox::Ok, IDOK);
      break;
  }
  const TRetourClavier Retour;
  Boite.exec();
  Retour.Rendre();
  for (const auto& [B, Id] : Boutons)
    if (Boite.clickedButton() == B) return Id;
  return (Style & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

}  // namespace kz
