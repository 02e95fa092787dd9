#pragma once
// Hints: the hint windows (THintWindow and its descendants) and the application's hint engine.
//
// The engine watches the mouse over every window of the program. When the pointer rests on a control
// that shows a hint (ShowHint, a non-empty Hint; a control without ShowHint lends the question to its
// parent) for the application's HintPause, it fills a THintInfo (the control, the window class, the
// position under the cursor, the colour, the hide delay, the text before "|"), lets
// Application()->OnShowHint change it or refuse the show, and shows the text in a window of the class
// asked: CalcHintRect for the maximum width, moved to HintPos, then ActivateHintData. The window is
// hidden after HideTimeout, when the pointer leaves the control (or the part of it CursorRect names),
// and when a message the window counts as a hint message comes (IsHintMsg: keys, buttons, the wheel,
// activation changes, menu commands). Moving from a shown hint to another control shows the next one
// after HintShortPause.
//
// HintData belongs to the engine: the window reads it during ActivateHintData; it is freed then, and
// also when the show is refused.
//
// Hint windows are frameless windows of their own above the others, shown without taking the
// activation, one per class at a time; a class is named by its metaclass (THintWindow::TMetaclasse).
// Their timers come from the event loop, or from the one a test gives (DefinirMinuteries).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

// Messages a hint window may count as closing it (THintWindow::IsHintMsg).
constexpr uint32_t WM_NCMOUSEMOVE = 0x00A0;
constexpr uint32_t WM_KEYFIRST = 0x0100;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_KEYLAST = 0x0108;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_MOUSELAST = 0x020A;
constexpr uint32_t CM_ACTIVATE = 0xB000;
constexpr uint32_t CM_DEACTIVATE = 0xB001;
constexpr uint32_t CM_APPKEYDOWN = 0xB016;
constexpr uint32_t CM_APPSYSCOMMAND = 0xB017;

// The pixels between the cursor's hot spot and a hint shown under it.
constexpr int32_t HauteurCurseurBulle = 20;

struct THintInfo {
  TControl* HintControl = nullptr;
  const TClass* HintWindowClass = nullptr;  // THintWindow or a descendant
  TPoint HintPos;                           // screen: where the hint's top-left corner goes
  int32_t HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;           // HintControl's client coordinates: the hint stays while the pointer is inside
  TPoint CursorPos;           // HintControl's client coordinates
  int32_t ReshowTimeout = 0;  // > 0: the hint is shown again (recomputed) after that many ms
  int32_t HideTimeout = 0;    // > 0: hidden after that many ms
  std::string HintStr;
  TPtr<TObject> HintData;  // handed to the window, then freed by the engine
};

// The text before "|" (the short hint), the whole text when there is none.
std::string GetShortHint(const std::string& Hint);

class THintWindow : public TCustomControl {
 public:
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual THintWindow* CreerFenetre(TComponent* Owner) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TCustomControl::TMetaclasseDe<T, Base> {
    using TCustomControl::TMetaclasseDe<T, Base>::TMetaclasseDe;
    THintWindow* CreerFenetre(TComponent* Owner) const override { return Create<T>(Owner); }
  };
  KZ_CLASSE(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* Owner);
  ~THintWindow() override;

  // A window of that class; EInvalidCast when it is not a hint window class.
  static THintWindow* CreerDeClasse(const TClass* Classe, TComponent* Owner);

  // WS_POPUP | WS_BORDER (a one-pixel frame in clWindowFrame around the client area), a tool window
  // above the others.
  virtual void CreateParams(TCreateParams& Params) const;
  // The window's rectangle for the text (origin 0, 0): the text's rectangle word-wrapped in MaxWidth,
  // 6 pixels wider and 2 higher.
  virtual TRect CalcHintRect(int32_t MaxWidth, const std::string& AHint, TObject* AData);
  // Takes the text, the rectangle (screen) kept inside the desktop, and shows the window without
  // taking the activation.
  virtual void ActivateHint(TRect Rect, const std::string& AHint);
  virtual void ActivateHintData(TRect Rect, const std::string& AHint, TObject* AData);
  // Keys, button and wheel messages, activation changes, menu commands, moves over a frame.
  virtual bool IsHintMsg(const TMessage& Msg);
  // Asked before the hide delay hides the hint.
  virtual bool ShouldHideHint() { return true; }
  // Hides the window (the platform destroyed it; the next activation makes it again).
  virtual void ReleaseHandle();

  TRect ClientRect() const override;
  // The text, left-aligned and word-wrapped, 2 pixels in.
  void Paint() override;

 protected:
  QWidget* CreerWidget() override;
  void AppliquerVisibilite() override;
  void PaintWindow(QPainter& Peintre) override;
  int32_t LargeurBordure() const;
};

// True on the thread that runs the user interface.
bool ThreadPrincipal();

// The application's hint engine (TApplication holds one; see above).
class TMoteurBulles {
 public:
  explicit TMoteurBulles(TApplication& Application);
  ~TMoteurBulles();
  TMoteurBulles(const TMoteurBulles&) = delete;
  TMoteurBulles& operator=(const TMoteurBulles&) = delete;

  // The pointer moved over Control, at Position (its client coordinates).
  void HintMouseMessage(TControl* Control, TPoint Position);
  // A message went through the program: the shown hint closes when its window counts it.
  void MessageApplication(uint32_t Msg);
  // Shows the hint of the control under the pointer now.
  void ActivateHint(TPoint CursorPos);
  // Hides the hint and forgets the control; the next one waits HintPause.
  void CancelHint();
  void HideHint();

  // For tests: the timers' loop (null: the current loop), the window shown, the control waited for.
  void DefinirMinuteries(IBoucleEvenements* Boucle);
  THintWindow* Fenetre() const { return FFenetre.get(); }
  bool Montree() const;
  TControl* ControleBulle() const { return FControle; }

 private:
  class TFiltre;
  IBoucleEvenements& Minuteries() const;
  void Arreter(TIdentifiantSurveillance& Minuterie);
  void DemarrerAttente(int32_t Pause);
  void Afficher();
  void Oublier(TComponent* Composant);

  TApplication& FApplication;
  std::unique_ptr<TFiltre> FFiltre;
  TPtr<TObservateurLiberation> FObservateur;
  IBoucleEvenements* FBoucle = nullptr;
  TPtr<THintWindow> FFenetre;
  TControl* FControle = nullptr;
  TRect FRectCurseur;  // screen
  TPoint FPositionEcran;
  TPoint FPositionClient;
  bool FActive = false;  // a hint was shown and the pointer has not left the hinted controls since
  TIdentifiantSurveillance FAttente = 0;
  TIdentifiantSurveillance FMasquage = 0;
};

}  // namespace kz
