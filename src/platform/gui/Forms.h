#pragma once
// Forms, the screen and the application object of the platform.
//
// TApplication runs the program's event loop with a display: it makes Qt's gui application and the
// loop over it (which becomes the current loop), the screen, and is Application() until freed. One
// at a time. What it owns (forms made with it as owner) is freed before the display goes.
//
// A form is a top-level window. ShowModal disables every other visible window of the program, shows
// the form and runs a nested loop until ModalResult is set (a button, Close, or the application
// terminating, which answers mrCancel); a result asks CloseQuery and then OnClose, and either may keep
// the form shown (the result is cleared and the loop goes on); the windows are enabled again however
// the loop ends.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/os/Ressources.h"

class QObject;
class QTranslator;

namespace kz {

class IBoucleEvenements;
class TMainMenu;
struct THintInfo;
class TMoteurBulles;

class TScrollingWinControl : public TWinControl {
  KZ_CLASSE(TScrollingWinControl, TWinControl)
 public:
  explicit TScrollingWinControl(TComponent* Owner) : TWinControl(Owner) {}
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Valeur) { FAutoScroll = Valeur; }

 private:
  bool FAutoScroll = false;
};

using TBorderIcons = uint8_t;
constexpr TBorderIcons biSystemMenu = 1 << 0;
constexpr TBorderIcons biMinimize = 1 << 1;
constexpr TBorderIcons biMaximize = 1 << 2;
constexpr TBorderIcons biHelp = 1 << 3;

enum TPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

// What a window is made with (the platform's CreateParams): its style bits, extended style bits and
// window-class style. A form fills them from its properties; a class that needs another kind of window
// (a hint, a ghost, a dialog without shadow) changes them in its CreateParams. Each bit stands for a
// window-system flag: no WS_CAPTION is a frameless window, WS_EX_TOOLWINDOW a tool window kept off the
// task bar, WS_EX_TOPMOST a window above the others, WS_EX_NOACTIVATE a window shown without taking the
// activation, CS_DROPSHADOW a shadow where the window system draws one.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_THICKFRAME = 0x00040000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000u;
constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001u;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080u;
constexpr uint32_t WS_EX_NOACTIVATE = 0x08000000u;
constexpr uint32_t CS_DROPSHADOW = 0x00020000u;

struct TCreateParams {
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  uint32_t WindowClassStyle = 0;
};
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TScrollingWinControl {
  KZ_CLASSE(TCustomForm, TScrollingWinControl)
 public:
  explicit TCustomForm(TComponent* Owner);
  ~TCustomForm() override;

  TBorderStyle BorderStyle() const { return FBordure; }
  void SetBorderStyle(TBorderStyle Style);
  TBorderIcons BorderIcons() const { return FIcones; }
  void SetBorderIcons(TBorderIcons Icones);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Position) { FPosition = Position; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Valeur) { FScaled = Valeur; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Valeur) { FKeyPreview = Valeur; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Valeur) { FModalResult = Valeur; }
  bool Modal() const { return FModal; }
  TFormStyle FormStyle() const { return FStyleFiche; }
  void SetFormStyle(TFormStyle Style);

  // The focused control of the form (see TWinControl, "Focus"); null when the form itself has it.
  // Setting it focuses the control now when the form is active, else when it becomes active.
  TWinControl* ActiveControl() const { return FControleActif; }
  void SetActiveControl(TWinControl* Controle);
  // Tab moves to the next tab stop of the form (Shift: the previous one); the arrows move among the
  // focused control's siblings; the other keys go to every control (default and cancel buttons).
  bool DialogKey(uint16_t Key, TShiftState Shift) override;

  // Activation: the form became (or stopped being) the window that takes the keyboard. On activation
  // the focus goes back to ActiveControl, or to ControleParDefaut.
  bool Active() const { return FActive; }
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  virtual void Activate();
  virtual void Deactivate();
  // The whole program became active or inactive (the platform's WM_ACTIVATEAPP), told to every form.
  virtual void ApplicationActivee(bool Active) { (void)Active; }
  // The control an activation enters when the form has none to go back to (ActiveControl unset, or
  // one that can no longer take the keyboard): the first tab stop, null for none. A form whose first
  // tab stop is an action that a key typed for a window just gone must not press answers another.
  virtual TWinControl* ControleParDefaut();

  // The window's kind (see TCreateParams); applied when the window is made and when BorderStyle,
  // BorderIcons or FormStyle change. CreateParams of a subclass calls this one first.
  virtual void CreateParams(TCreateParams& Params) const;
  // Applies CreateParams again after a subclass changed what it answers.
  void RecreerFenetre();

  void SetVisible(bool Valeur) override;
  int32_t ShowModal();
  // A modal form answers mrCancel; another asks CloseQuery first (nothing happens when it refuses),
  // then OnClose (caHide by default) and hides, or frees itself later with caFree; closing the main
  // form terminates the application.
  void Close();
  // Whether the form may close: OnCloseQuery's answer, True when unassigned.
  virtual bool CloseQuery();
  TCloseQueryEvent OnCloseQuery;
  // Frees the form once the current event is over.
  void Release();

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;

  // The form paints on its canvas in Paint (OnPaint by default), after its background and before its
  // graphic children.
  TCanvas* Canvas() { return &FCanevas; }
  TNotifyEvent OnPaint;
  virtual void Paint();

  // WM_SYSCOMMAND: SC_CLOSE closes the form (Close), SC_MOVE + HTCAPTION (SC_DRAGMOVE) moves it with
  // the mouse, SC_SIZE + an edge resizes it with the mouse (CommencerGlissement).
  void WndProc(TMessage& Message) override;

  // The menu bar, across the top of the client area (not owned; null: none). Aligned controls share
  // what lies below it; it goes when the menu is freed.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Menu);
  void AdjustClientRect(TRect& R) const override;
  void Resize() override;
  void Notification(TComponent* Composant, TOperation Operation) override;

  void FermetureWidget() override { Close(); }
  // A single or dialog border keeps the size the program gives the window: the window system is told
  // it can neither be resized nor maximised.
  bool TailleFixe() const override;
  // For the GUI layer: focus moved to Controle (null: the form), a control leaves, activation.
  void ControleFocalise(TWinControl* Controle);
  void OublierControle(TWinControl* Controle);
  void ActivationFenetre(bool Active);
  // A key reaches Controle: when the form waits to enter it at its activation (the window system has
  // not activated the window yet, after a box), it is entered now, before the key.
  void EntrerAvantTouche(TWinControl* Controle);

 protected:
  QWidget* CreerWidget() override;
  void AppliquerAuWidget() override;
  void AppliquerVisibilite() override;
  void AppliquerPolitiqueFocus() override;
  void TextChanged() override;
  virtual void DoShow();
  virtual void DoHide();
  void PaintWindow(QPainter& Peintre) override;

 private:
  void Placer();
  void AppliquerTailleFixe();
  TCanvas FCanevas;
  TBorderStyle FBordure = bsSizeable;
  TBorderIcons FIcones = biSystemMenu | biMinimize | biMaximize;
  TPosition FPosition = poDesigned;
  bool FScaled = true;
  bool FKeyPreview = false;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  bool FPlacee = false;
  TFormStyle FStyleFiche = fsNormal;
  TWinControl* FControleActif = nullptr;
  TMainMenu* FMenu = nullptr;
  bool FEntreeEnAttente = false;  // ActiveControl set while inactive: entered at the activation
  bool FActive = false;
  uintptr_t FPrecedent = 0;  // the handle of the control focused before ActiveControl
};

class TForm : public TCustomForm {
  KZ_CLASSE(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* Owner) : TCustomForm(Owner) {}
};

// The form a control lies on, or null.
TCustomForm* GetParentForm(TControl* Controle);
// The platform's IsIconic: the form's window is minimised.
bool IsIconic(TCustomForm* Forme);
// The platform's ShowWindow (SW_RESTORE) when the form's window is minimised, then
// SetForegroundWindow: the window shown, raised over the others and activated.
void AmenerAuPremierPlan(TCustomForm* Forme);

// The mouse cursor's place on the screen.
TPoint GetCursorPos();
// The windowed control of the program under a screen point, null when none (FindVCLWindow).
TWinControl* FindVCLWindow(TPoint P);
// Whether the window under a screen point is a menu's.
bool MenuSousPoint(TPoint P);

// The keyboard around a modal run (a form's ShowModal, the file window, a box of the toolkit), given
// back as the platform's ShowModal gives it: made as the run starts, it records the form that has the
// keyboard (none: the innermost modal form, else the main form); Rendre, once the run has ended and the
// windows are enabled again, gives that form the keyboard when it is still shown and enabled (a window
// manager might give it to another window, a bare X server to none), and asks again, a few times a
// tenth of a second apart, while no window of the program has it.
class TRetourClavier {
 public:
  TRetourClavier();
  void Rendre() const;

 private:
  uintptr_t FActive = 0;  // the handle of the form that had the keyboard, 0 for none
};

// The loop of an in-place entry (a field laid over a control, run until a key, a click or the program
// ends it). Once the entry has ended (Terminee says so), and until this is destroyed as its run unwinds,
// the keys the window system sends the field or its window were typed for what comes after the entry (the
// control under it, a box that refuses its text, the next entry): they are held as those typed while a
// modal form closes, and given, in order, once the run has gone and the code after it is done. The
// release of the key that ended the entry ends there. A modal run opened meanwhile (by the same batch)
// disables the field's window: its keys are its own.
class TBoucleSaisieClavier {
 public:
  TBoucleSaisieClavier(TWinControl* Champ, std::function<bool()> Terminee);
  ~TBoucleSaisieClavier();
  TBoucleSaisieClavier(const TBoucleSaisieClavier&) = delete;
  TBoucleSaisieClavier& operator=(const TBoucleSaisieClavier&) = delete;
};

// The list DisableTaskWindows gives back: the windows it disabled.
using TTaskWindowList = std::vector<uintptr_t>;
// Disables every visible, window-enabled form of the program but Sauf (which may be null).
TTaskWindowList DisableTaskWindows(const TWinControl* Sauf);
// Enables again the windows of the list that still exist.
void EnableTaskWindows(const TTaskWindowList& Liste);

// Cursor handles; 0 is none.
using HCURSOR = uintptr_t;
// A cursor from a picture (its transparent pixels let the screen through) and its hot spot.
HCURSOR CreerCurseur(const TGraphic& Image, int32_t HotX, int32_t HotY);
// The cursor resource of that name in Module (type "CURSOR": PNG data whose text keys "HotSpotX" and
// "HotSpotY" give the hot spot), 0 when there is none.
HCURSOR LoadCursor(THandleModule Module, const std::string& NomRessource);
void DestroyCursor(HCURSOR Curseur);

class TScreen : public TComponent {
  KZ_CLASSE(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* Owner);
  ~TScreen() override;

  int32_t FormCount() const;
  TCustomForm* Forms(int32_t Index) const;
  TCustomForm* ActiveForm() const;
  int32_t Width() const;
  int32_t Height() const;
  // The rectangle of the whole desktop, every monitor together (screen coordinates).
  TRect DesktopRect() const;
  // The work area (the monitor less the panels the desktop keeps) of the primary monitor, and of the
  // monitor nearest to P (screen coordinates). Empty without a screen.
  TRect WorkAreaRect() const;
  TRect MonitorWorkareaRect(TPoint P) const;

  // The cursor table: 0 in a slot removes it (the screen destroys the cursor it held).
  HCURSOR Cursors(int32_t Index) const;
  void SetCursors(int32_t Index, HCURSOR Curseur);
  // The system's font for message boxes.
  TFont* MessageFont() { return &FPoliceMessage; }
  // The fonts of menus and hints, fixed so that they are the same on every desktop: "MS Sans Serif"
  // 8 points, in the menu text and hint text colours.
  TFont* MenuFont() { return &FPoliceMenu; }
  TFont* HintFont() { return &FPoliceBulle; }
  // A cursor shown over every window while not crDefault.
  TCursor Cursor() const { return FCurseur; }
  void SetCursor(TCursor Curseur);

 private:
  std::vector<std::pair<int32_t, HCURSOR>> FCurseurs;
  TCursor FCurseur = crDefault;
  TFont FPoliceMessage;
  TFont FPoliceMenu;
  TFont FPoliceBulle;
};

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
// A hint is about to show: HintStr and HintInfo may change, CanShow false refuses it.
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
  KZ_CLASSE(TApplication, TComponent)
 public:
  TApplication();
  ~TApplication() override;

  IBoucleEvenements& Boucle() { return *FBoucle; }
  TScreen* Screen() const { return FScreen; }

  // Runs the loop until Terminate.
  void Run();
  // Waits for one event and handles it (the idle step runs when nothing is waiting).
  void HandleMessage();
  // Handles what is waiting without blocking.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const;

  TCustomForm* MainForm() const { return FMainForm; }
  // The first form made through CreateForm becomes the main form; SetMainForm changes it.
  void SetMainForm(TCustomForm* Forme) { FMainForm = Forme; }
  template <class T>
  T* CreateForm() {
    T* Forme = Create<T>(this);
    if (!FMainForm) FMainForm = Forme;
    return Forme;
  }

  const std::string& Title() const { return FTitre; }
  void SetTitle(const std::string& Titre) { FTitre = Titre; }
  // The program's icon, which every window shows unless it has its own (a copy is kept; null or an
  // empty picture removes it).
  void SetIcon(const TGraphic* Icone);
  bool HasIcon() const { return FAvecIcone; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  // The program's language ("fr_FR", as a POSIX locale name) for what the toolkit writes itself: its
  // translations and the default locale its dates, numbers and file types follow. French until told.
  void DefinirLocale(const std::string& Nom);
  const std::string& Locale() const { return FLocale; }

  // Called at each idle moment; Done false asks to be called again without waiting for an event.
  TIdleEvent OnIdle;
  // The program became active (one of its windows took the keyboard) or inactive; every form is told
  // (TCustomForm::ApplicationActivee) before these events.
  bool Active() const { return FActive; }
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  // Replaces the default report of an exception caught at a dispatch point.
  TExceptionEvent OnException;
  // Inside a catch block: reports the exception being handled (EAbort silently ignored).
  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);

  // -- Hints (platform/gui/Bulles.h). Pauses in milliseconds.
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Valeur);  // off cancels a hint
  int32_t HintPause() const { return FHintPause; }
  void SetHintPause(int32_t V) { FHintPause = V; }
  int32_t HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int32_t V) { FHintShortPause = V; }
  int32_t HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int32_t V) { FHintHidePause = V; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor V) { FHintColor = V; }
  // The class of the hint windows (THintWindow by default).
  const TClass* HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(const TClass* Classe);
  TShowHintEvent OnShowHint;
  void ActivateHint(TPoint CursorPos);
  void CancelHint();
  void HideHint();
  TMoteurBulles& Bulles() { return *FBulles; }

 protected:
  void Notification(TComponent* Composant, TOperation Operation) override;

 private:
  void Inactivite();
  std::unique_ptr<IBoucleEvenements> FBoucle;
  std::unique_ptr<QObject> FEcouteEtat;        // receives Qt's application state changes
  std::unique_ptr<QObject> FActivationAuClic;  // activates a window at the press it is given
  std::unique_ptr<QObject> FClavierEgare;      // a key that reaches a window that cannot take it
  std::unique_ptr<QTranslator> FTraductionQt;  // the toolkit's texts in the program's language, when installed
  std::string FLocale;
  IBoucleEvenements* FBouclePrecedente = nullptr;
  TScreen* FScreen = nullptr;
  TCustomForm* FMainForm = nullptr;
  std::string FTitre;
  bool FAvecIcone = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FTerminee = false;
  bool FActive = false;
  bool FShowHint = true;
  int32_t FHintPause = 500;
  int32_t FHintShortPause = 50;
  int32_t FHintHidePause = 2500;
  TColor FHintColor = clInfoBk;
  const TClass* FHintWindowClass;
  std::unique_ptr<TMoteurBulles> FBulles;
  void ChangementActivation(bool Active);
};

// The application object, null when none exists.
TApplication* Application();
// Its screen, null without application.
TScreen* Screen();

// The toolkit's own windows shown over the program's (the file window, the platform's message box, a
// menu dropped down), which no form stands for: whether one is shown, and each of them ended as its
// cancel would (a dialog rejected, the others closed); true when one was.
bool FenetreBoiteAOutilsOuverte();
bool FermerFenetresBoiteAOutils();

// A dispatch point: runs Action and hands an exception that escapes it to HandleException (or drops
// it when there is no application).
void ExecuterSousDistribution(TObject* Emetteur, const std::function<void()>& Action);

// The platform's message box (the fallback when the system's own boxes are not available): modal,
// with the buttons and icon of Style; answers the ID of the button chosen (IDCANCEL when closed).
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_ICONSTOP = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDRETRY = 4;
constexpr int32_t IDIGNORE = 5;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;
int32_t MessageBoxA(const std::string& Texte, const std::string& Titre, uint32_t Style);

}  // namespace kz
