#pragma once
// Controls of the platform: TControl (a rectangle of a parent window), TWinControl (a window: it owns
// a Qt widget), TGraphicControl (drawn by its parent on the parent's widget) and TCustomControl (a
// window with a canvas).
//
// The fields are the truth; a widget is a view of them. A windowed control makes its widget when it
// is first needed (shown, parented under a window that has one, or asked for): properties set before
// are kept and applied then. The widget forwards its events to the control's virtual handlers, which
// stand for the platform's window messages: paint, mouse (routed to the graphic child under the
// pointer, or to the one that holds the capture), keys, enter and leave, resize, close. Every handler
// runs under a dispatch point: an exception that escapes it goes to Application()->HandleException.
//
// A parent frees its child controls when it is freed (before its owned components); a control being
// freed leaves its parent. Geometry is in the parent's client coordinates; a form's bounds are its
// client area (the frame belongs to the window manager).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Composants.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Types.h"
#include "platform/os/ServiceMessages.h"

class QPainter;
class QWidget;

namespace kz {

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
// Form and control borders (controls take the first two).
enum TBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// The set of the platform: bit n for element n.
using TShiftState = uint8_t;
constexpr TShiftState ssShift = 1 << 0;
constexpr TShiftState ssAlt = 1 << 1;
constexpr TShiftState ssCtrl = 1 << 2;
constexpr TShiftState ssLeft = 1 << 3;
constexpr TShiftState ssRight = 1 << 4;
constexpr TShiftState ssMiddle = 1 << 5;
constexpr TShiftState ssDouble = 1 << 6;

using TControlStyle = uint32_t;
constexpr TControlStyle csAcceptsControls = 1 << 0;
constexpr TControlStyle csCaptureMouse = 1 << 1;
constexpr TControlStyle csClickEvents = 1 << 3;
constexpr TControlStyle csFramed = 1 << 4;
constexpr TControlStyle csSetCaption = 1 << 5;
constexpr TControlStyle csOpaque = 1 << 6;
constexpr TControlStyle csDoubleClicks = 1 << 7;
constexpr TControlStyle csReplicatable = 1 << 13;

// TModalResult and the mr* values come from the message-box service, which answers the same results
// below this layer (platform/os/ServiceMessages.h).

// Virtual key codes of the platform.
constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_TAB = 9;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;
constexpr uint16_t VK_PRIOR = 33;
constexpr uint16_t VK_NEXT = 34;
constexpr uint16_t VK_END = 35;
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;
constexpr uint16_t VK_INSERT = 45;
constexpr uint16_t VK_DELETE = 46;
constexpr uint16_t VK_F1 = 112;

// Cursors: negative values are the platform's standard shapes, positive ones slots of the screen's
// cursor table (TScreen::SetCursors).
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// What a windowed control wants of the keys that are otherwise dialog keys (the platform's
// WM_GETDLGCODE answer): a wanted key reaches KeyDown and KeyPress instead of the form.
constexpr uint32_t DLGC_WANTARROWS = 0x0001;
constexpr uint32_t DLGC_WANTTAB = 0x0002;
constexpr uint32_t DLGC_WANTALLKEYS = 0x0004;  // Enter and Escape (and everything else)
constexpr uint32_t DLGC_WANTCHARS = 0x0080;    // plain characters before accelerators

// Wheel notches come in steps of WHEEL_DELTA.
constexpr int32_t WHEEL_DELTA = 120;

// A window message, posted or sent to a control.
struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};
constexpr uint32_t WM_USER = 0x0400;
// Sent to a form when the menu loop of its menu bar starts (a drop-down of the bar opens) and when it
// ends (none is open any more); WParam 0, as for a menu bar.
constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr uint32_t WM_EXITMENULOOP = 0x0212;
constexpr uint32_t CM_FOCUSCHANGED = 0xB000 + 7;

// The window-menu commands (WM_SYSCOMMAND's WParam) a form obeys. The low four bits carry a detail:
// SC_SIZE + the edge (HTLEFT - 9 ... HTBOTTOMRIGHT - 9), SC_MOVE + HTCAPTION (SC_DRAGMOVE) for a move
// that follows the mouse.
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uintptr_t SC_SIZE = 0xF000;
constexpr uintptr_t SC_MOVE = 0xF010;
constexpr uintptr_t SC_DRAGMOVE = 0xF012;
constexpr uintptr_t SC_CLOSE = 0xF060;

// What lies under a point of a window (the platform's hit-test codes, WMNCHitTest).
constexpr int32_t HTNOWHERE = 0;
constexpr int32_t HTCLIENT = 1;
constexpr int32_t HTCAPTION = 2;
constexpr int32_t HTLEFT = 10;
constexpr int32_t HTRIGHT = 11;
constexpr int32_t HTTOP = 12;
constexpr int32_t HTTOPLEFT = 13;
constexpr int32_t HTTOPRIGHT = 14;
constexpr int32_t HTBOTTOM = 15;
constexpr int32_t HTBOTTOMLEFT = 16;
constexpr int32_t HTBOTTOMRIGHT = 17;
constexpr int32_t HTBORDER = 18;
constexpr int32_t HTOBJECT = 19;

// Whether the code names an edge or a corner of the window (HTLEFT to HTBOTTOMRIGHT).
constexpr bool CodeRedimensionnement(int32_t CodeZone) { return CodeZone >= HTLEFT && CodeZone <= HTBOTTOMRIGHT; }
// The window's bounds once the pointer has moved by Decalage since a move (HTCAPTION) or a resize by
// the edge or corner CodeZone began on Depart: a move shifts the whole rectangle; a resize moves only
// the edges the code names, never making a side smaller than Minimum (the opposite edge stays). Any
// other code leaves Depart.
TRect RectangleGlisse(const TRect& Depart, int32_t CodeZone, TPoint Decalage, TSize Minimum);

// The size limits of a control (0: none). A minimum wins over a maximum below it.
struct TSizeConstraints {
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;
  int32_t MaxWidth = 0;
  int32_t MaxHeight = 0;
  friend bool operator==(const TSizeConstraints&, const TSizeConstraints&) = default;
};

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// Dragging a control onto another. A drag starts with BeginDrag (at once, or once the mouse held down
// has moved 5 pixels; with dmAutomatic at each left press); while it lasts the mouse moves and the
// release go to the drag, not to the controls: the control under the pointer is told the drag
// entering, moving over it and leaving (DragOver, client coordinates) and answers whether it would
// take it; the pointer shows the source's DragCursor over such a control and crNoDrop elsewhere. The
// release drops the source on a control that would take it (DragDrop), then the source hears the end
// with that control, or null (DoEndDrag).
enum TDragMode : uint8_t { dmManual, dmAutomatic };
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int32_t X, int32_t Y)>;

class TWinControl;
class TCustomForm;
class TAction;
class TLienAction;

class TControl : public TComponent {
  KZ_CLASSE(TControl, TComponent)
 public:
  explicit TControl(TComponent* Owner);
  ~TControl() override;
  void BeforeDestruction() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* Parent);

  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetLeft(int32_t V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int32_t V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int32_t V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int32_t V) { SetBounds(FLeft, FTop, FWidth, V); }
  virtual void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  // This control's client coordinates to the screen's, and back.
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  int32_t ClientWidth() const { return ClientRect().Width(); }
  int32_t ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientWidth(int32_t V) { SetWidth(V); }
  virtual void SetClientHeight(int32_t V) { SetHeight(V); }
  // Bounds are kept within them (applied at once when they change).
  const TSizeConstraints& Constraints() const { return FContraintes; }
  void SetConstraints(const TSizeConstraints& Contraintes);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Valeur);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are its parents up to a shown form.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Valeur);

  const std::string& Caption() const { return FTexte; }
  void SetCaption(const std::string& Texte);
  TColor Color() const { return FCouleur; }
  void SetColor(TColor Couleur);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Valeur);
  TFont* Font() { return &FFont; }
  const TFont* Font() const { return &FFont; }
  void SetFont(const TFont& Police) { FFont.Assign(Police); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Valeur);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Align);
  TCursor Cursor() const { return FCurseur; }
  void SetCursor(TCursor Curseur);
  const std::string& Hint() const { return FBulle; }
  void SetHint(const std::string& Texte) { FBulle = Texte; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Valeur) { FShowHint = Valeur; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Mode) { FBiDiMode = Mode; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  TControlStyle ControlStyle() const { return FStyle; }
  void SetControlStyle(TControlStyle Style) { FStyle = Style; }

  // The control that holds the mouse: it receives the mouse until the button is released.
  bool MouseCapture() const;
  void SetMouseCapture(bool Valeur);

  // -- Dragging this control onto another (see TDragMode).
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Mode) { FDragMode = Mode; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Curseur) { FDragCursor = Curseur; }
  void BeginDrag(bool Immediate);
  // Ends this control's drag where the pointer is: dropped when Drop and the control there takes it.
  void EndDrag(bool Drop);
  bool Dragging() const;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  // A drag over the control: Accept is False, or True for OnDragOver to decide when it is assigned.
  virtual void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int32_t X, int32_t Y);
  virtual void DoEndDrag(TObject* Target, int32_t X, int32_t Y);

  // Repaints later (Invalidate) or at once (Repaint).
  virtual void Invalidate();
  void Repaint();
  void Update();
  void BringToFront();

  // Sends a message to the control at once and answers its Result.
  intptr_t Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  // The context menu was asked for (right button or menu key) at MousePos, in client coordinates
  // ((-1, -1) from the keyboard); Handled stops it there, otherwise the parent is asked next.
  TContextPopupEvent OnContextPopup;

  // OnClick when it is set and is not the linked action's own handler; else the action runs.
  virtual void Click();
  virtual void DblClick();

  // The action the control follows (null: none; see platform/gui/ActnList.h). Linking one tells the
  // control at once (ActionChange); leaving it, the control keeps its handler in OnClick.
  TAction* Action() const;
  void SetAction(TAction* Action);
  // The linked action changed, or was just linked: OnClick takes its handler when it has none or had
  // the action's.
  virtual void ActionChange(TAction* Sender);

  // -- What the window system tells the control (the platform's messages). X and Y are client
  // coordinates of this control.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  // The second press of a double click: DblClick when the control takes click events, then MouseDown
  // with ssDouble.
  virtual void DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void EnabledChanged() { Invalidate(); }
  virtual void FontChanged() { Invalidate(); }
  virtual void ColorChanged() { Invalidate(); }
  virtual void TextChanged() { Invalidate(); }
  virtual void VisibleChanged() {}
  virtual void Resize();
  // Enter, Escape and the other dialog keys; true when the control used the key.
  virtual bool DialogKey(uint16_t Key, TShiftState Shift);
  // An accelerator character (Alt + letter, or a letter in a window without text entry).
  virtual bool DialogChar(char Caractere, TShiftState Shift);
  // Messages posted (PostMessage) or sent (Perform).
  virtual void WndProc(TMessage& Message);
  // The context menu at MousePos (client coordinates): OnContextPopup by default.
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  // The focus moved to Focalise (null: none) in this control's form: every control of the form is told
  // (the platform's CM_FOCUSCHANGED broadcast).
  virtual void CMFocusChanged(TWinControl* Focalise) { (void)Focalise; }

  // For the GUI layer: mouse press and release as the window system reports them, with the click
  // rule of the platform (a control taking click events clicks on a release inside it).
  void GererEnfoncement(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool Double);
  void GererRelachement(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

 protected:
  // Drawing of a parent-drawn control, or of the window of a windowed one, changed.
  virtual void ParentChange() {}
  void AppliquerPoliceParent();
  void AppliquerCouleurParent();
  // Stores new bounds and tells the parent; answers whether anything changed and whether the size did.
  bool ChangerLimites(int32_t Left, int32_t Top, int32_t Width, int32_t Height, bool& Taille);
  bool FCliquee = false;

 private:
  friend class TWinControl;
  TWinControl* FParent = nullptr;
  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FTexte;
  TColor FCouleur = clWindow;
  bool FParentColor = false;
  TFont FFont;
  bool FParentFont = true;
  bool FChangementParent = false;
  TAlign FAlign = alNone;
  TCursor FCurseur = crDefault;
  std::string FBulle;
  bool FShowHint = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TControlStyle FStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  TSizeConstraints FContraintes;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  TPtr<TLienAction> FLienAction;
  // The drag under way takes a mouse move or release (Genre 2 or 1, at a screen point): True when it
  // used it.
  static bool SourisGlissement(int Genre, TPoint Ecran);
  static void SuivreGlissement(TPoint Ecran);
  static void TerminerGlissement(bool Lacher, TPoint Ecran);
  static void OublierGlissement(const TControl* Controle);
};

// The control holding the mouse, or null.
TControl* GetCaptureControl();

class TGraphicControl : public TControl {
  KZ_CLASSE(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* Owner);
  ~TGraphicControl() override;

  // Bound to the parent's painter while Paint runs.
  TCanvas* Canvas() { return &FCanevas; }
  void Invalidate() override;
  // Paints the control in its own client coordinates.
  virtual void Paint() {}

 private:
  TCanvas FCanevas;
};

class TWinControl : public TControl {
  KZ_CLASSE(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* Owner);
  ~TWinControl() override;
  // Frees the child controls, last first, then the owned components.
  void BeforeDestruction() override;

  int32_t ControlCount() const { return static_cast<int32_t>(FControles.size()); }
  TControl* Controls(int32_t Index) const;
  // The visible child under P (client coordinates), the last added first; disabled ones only when
  // AllowDisabled. Null when none.
  TControl* ControlAtPos(TPoint P, bool AllowDisabled) const;

  // The widget standing for the window, made on first use with its children's.
  QWidget* Widget();
  bool HandleAllocated() const { return FWidget != nullptr; }
  // A number naming the window for PostMessage; never reused.
  uintptr_t Handle() const { return FHandle; }

  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void SetVisible(bool Valeur) override;
  void SetEnabled(bool Valeur) override;
  void Invalidate() override;

  // -- The non-client band (the platform's non-client area): a window may keep a band around its
  // client area that it draws itself, in PaintNonClient (a border, its own scroll bars). The client
  // area is the window less the band; client coordinates, the mouse, painting (clipped to the client
  // area) and the children's places start at its top-left corner, so a child standing in the band has
  // coordinates outside the client rectangle. BordsNonClient gives the band's widths on each side
  // (Left, Top, Right, Bottom); a control whose band changes calls BordsNonClientChanges. The band lies inside
  // BorderWidth and the bands of WMNCCalcSize below, which it is one case of.
  virtual TRect BordsNonClient() const { return {}; }
  void BordsNonClientChanges();

  // -- The non-client area: the borders and bands a window draws around its client area, inside its
  // widget. Width and Height are the whole window's; ClientRect is the inner area, whose top-left
  // corner is the origin of the children's bounds and of Paint. WMNCCalcSize decides the client area
  // from the window's rectangle (BorderWidth on every side by default; a class adds its bands); it is
  // asked again when the size or BorderWidth changes, and when ActualiserNonClient says that what it
  // depends on changed (the platform's frame change). Windowed children are not clipped to the client
  // area: one placed in the non-client area shows there.
  int32_t BorderWidth() const { return FBorderWidth; }
  virtual void SetBorderWidth(int32_t Valeur);
  // The client area in window coordinates.
  const TRect& ZoneClient() const { return FZoneClient; }
  TRect ClientRect() const override { return Rect(0, 0, FZoneClient.Width(), FZoneClient.Height()); }
  // The non-client area computed again and repainted (without Invalidate); the aligned children laid
  // out again and Resize when the client area's size changed.
  void ActualiserNonClient();
  void SetClientWidth(int32_t V) override;
  void SetClientHeight(int32_t V) override;
  // Zone arrives as the window's rectangle (0, 0, Width, Height) and leaves as the client area's, in
  // window coordinates.
  virtual void WMNCCalcSize(TRect& Zone) const;
  // Paints the non-client area on Canevas, in window coordinates; drawing is limited to the outside of
  // the client area. Fills it with Color by default (nothing for a window that paints no background).
  virtual void WMNCPaint(TCanvas& Canevas);
  // What lies at P, in client coordinates (negative above and left of the client area): HTCLIENT
  // inside the client area and its BordsNonClient band, HTNOWHERE elsewhere by default. The mouse goes to the client
  // handlers only where this answers HTCLIENT; elsewhere it goes to the WMNC handlers below, with the code.
  virtual int32_t WMNCHitTest(TPoint P);
  // The left button pressed, released or pressed twice outside the client part (the button holds the
  // mouse for these handlers until released), the mouse moving there, the mouse leaving it (into the
  // client area or out of the window). By default a press on HTCAPTION moves a top-level window and
  // one on an edge or corner resizes it; a second press counts as a press.
  virtual void WMNCLButtonDown(int32_t CodeZone, TPoint P);
  virtual void WMNCLButtonUp(int32_t CodeZone, TPoint P) { (void)CodeZone, (void)P; }
  virtual void WMNCLButtonDblClk(int32_t CodeZone, TPoint P) { WMNCLButtonDown(CodeZone, P); }
  virtual void WMNCMouseMove(int32_t CodeZone, TPoint P) { (void)CodeZone, (void)P; }
  virtual void WMNCMouseLeave() {}

  // -- Moving and resizing a top-level window with the mouse (the left button held): HTCAPTION moves
  // it, an edge or corner code resizes it. The window system does it when it can; without a window
  // manager that answers, the window follows the pointer by hand until the button is released, its
  // sides kept within its Constraints. False for a window inside another or a code of neither kind.
  bool CommencerGlissement(int32_t CodeZone);

  // Lays out the aligned children again.
  void Realign();
  // The area the aligned children share (client rectangle by default).
  virtual void AdjustClientRect(TRect& R) const { (void)R; }

  // -- Focus. The focused control of a form is its ActiveControl. When the focus moves from A to B,
  // A and its parents up to the first one that also holds B are told DoExit (A first), then the
  // parents of B below that one and B are told DoEnter (B last), then the whole form CMFocusChanged.
  // A windowed control takes the focus from the keyboard only when TabStop; a click gives it only
  // when the control asks for it (SetFocus in MouseDown), as the platform's custom controls did.
  bool Focused() const;
  // Raises EInvalidOperation when the control cannot take the focus.
  void SetFocus();
  bool CanFocus() const;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Valeur);
  // The rank among the parent's windowed children in the order Tab walks them; setting a rank moves
  // the control there (clamped to the list) and the others after it.
  int32_t TabOrder() const;
  void SetTabOrder(int32_t Rang);
  // Every windowed control under this one in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& Liste) const;
  // The next (or previous) control after Courant among this one's descendants, wrapping around,
  // that can take the focus, has TabStop when VerifierTabStop, and is a direct child when
  // VerifierParent; null when none.
  TWinControl* FindNextControl(TWinControl* Courant, bool EnAvant, bool VerifierTabStop, bool VerifierParent) const;
  // Gives the focus to FindNextControl(Courant, EnAvant, VerifierTabStop, !VerifierTabStop).
  void SelectNext(TWinControl* Courant, bool EnAvant, bool VerifierTabStop);
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  virtual void DoEnter();
  virtual void DoExit();
  // The control took the focus from Precedent (null when no control of its form had it), once the
  // enters and exits are done (the platform's WM_SETFOCUS).
  virtual void WMSetFocus(TWinControl* Precedent) { (void)Precedent; }

  // -- Keys. A key goes first to the form as a dialog key (DialogKey: Tab and the arrows move the
  // focus, Enter and Escape reach the default and cancel controls), unless the focused control wants
  // it (WMGetDlgCode); a key the form used goes no further. Otherwise the form's KeyDown with
  // KeyPreview, the control's KeyDown, then the character: first the form's accelerators (DialogChar)
  // with Alt or when the control does not want characters, then the form's KeyPress with KeyPreview
  // and the control's KeyPress. Characters include Backspace (8), Tab (9), Enter (13) and Escape (27).
  virtual uint32_t WMGetDlgCode() const { return 0; }
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);

  // Passes the key or the character to every child until one uses it.
  bool DialogKey(uint16_t Key, TShiftState Shift) override;
  bool DialogChar(char Caractere, TShiftState Shift) override;
  void CMFocusChanged(TWinControl* Focalise) override;

  // -- The wheel, over the window under the pointer: OnMouseWheel, then OnMouseWheelDown or
  // OnMouseWheelUp; what none handles goes to the parent window. MousePos is in screen coordinates.
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  virtual bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos);

  // Window-level enabling (the platform's EnableWindow), apart from the Enabled property: the window
  // takes input only when both allow it.
  void ActiverFenetre(bool Valeur);
  bool FenetreActivee() const { return FFenetreActivee; }

  // -- For the GUI layer's widget: the events it forwards.
  // Zone and X, Y in the widget's coordinates (the whole window).
  void PeindreWidget(QPainter& Peintre, const TRect& Zone);
  void SourisWidget(int Genre, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void SortieSourisWidget();
  // Repetee: a press the key held down repeats.
  void ToucheWidget(uint16_t Key, TShiftState Shift, char Caractere, bool Relachee, bool Repetee = false);
  // The widget received the focus (reasons other than a window coming back count).
  void FocusWidget();
  // Answers whether the wheel was used.
  bool MoletteWidget(TShiftState Shift, int32_t Delta, TPoint PositionEcran);
  // Answers whether the context menu was handled; X, Y in client coordinates (-1, -1 from keys).
  bool MenuContextuelWidget(int32_t X, int32_t Y);
  // The window system gave the window a size; a window of a fixed size takes its own back.
  void TailleWidget(int32_t Largeur, int32_t Hauteur);
  void PositionWidget(int32_t X, int32_t Y);
  // A top-level window whose size only the program changes (no maximising, no resizing by the user).
  virtual bool TailleFixe() const { return false; }
  void AfterConstruction() override;
  virtual void FermetureWidget() {}
  void WidgetDetruit();

 protected:
  // Makes the widget (CreateWnd): a plain forwarding widget unless a class needs another.
  virtual QWidget* CreerWidget();
  // Applies the fields to a new widget; classes that need more call this first.
  virtual void AppliquerAuWidget();
  // Paints the window's own content, after the background and before the graphic children, in client
  // coordinates, clipped to the client area.
  virtual void PaintWindow(QPainter& Peintre) { (void)Peintre; }
  // Paints the non-client band, in window coordinates, before the client area.
  virtual void PaintNonClientWindow(QPainter& Peintre) { (void)Peintre; }
  // Shows Curseur over the window for now, without changing the Cursor property (crDefault: the
  // property's cursor again), as the platform's SetCursor in a WM_SETCURSOR handler.
  void AfficherCurseur(TCursor Curseur);
  // Whether the widget's background is filled with Color before painting (frames show their parent).
  virtual bool PeintFond() const { return true; }
  // Shows or hides the widget as Visible says (top-level windows decide for themselves).
  virtual void AppliquerVisibilite();
  // The widget's focus policy from TabStop (forms and native widgets keep their own).
  virtual void AppliquerPolitiqueFocus();
  void ParentChange() override;
  void EnabledChanged() override;
  void TextChanged() override;

 private:
  friend class TControl;
  friend void PeindreParentSous(TControl* Controle, TCanvas& Canevas, bool AvecPaint);
  void InsererControle(TControl* Controle);
  void RetirerControle(TControl* Controle);
  void CreerWidgetsEnfants();
  void AlignerControles();
  void MettreAJourCurseur(TControl* SousSouris);
  // The widget's place in its parent's widget (bounds moved by the parent's non-client area).
  TRect RectangleWidget() const;
  // WMNCCalcSize for the current size; true when the client area changed (children are moved).
  bool RecalculerZoneClient();
  // The mouse outside the client part (SourisWidget).
  void SourisNonClient(int Genre, TMouseButton Button, TPoint P);
  // The background, PaintWindow and the graphic children, in client coordinates.
  void PeindreClient(QPainter& Peintre, const TRect& Zone);

  int32_t FBorderWidth = 0;
  TRect FZoneClient;
  bool FEnfonceNonClient = false;  // the left button went down outside the client part
  bool FSurNonClient = false;      // the mouse was last seen there

  std::vector<TControl*> FControles;
  std::vector<TWinControl*> FOrdreTab;
  QWidget* FWidget = nullptr;
  uintptr_t FHandle;
  bool FTabStop = false;
  bool FFenetreActivee = true;
  int FAlignement = 0;
  TControl* FSousSouris = nullptr;
};

// The control of a window handle, null when it is gone.
TWinControl* FindControl(uintptr_t Handle);
// The parent's background under the control (its colour), and the parent's own painting with
// AvecPaint, drawn on Canevas whose origin is the control's top-left corner, within the control: the
// platform's background erasing and painting of the parent on a shifted device context. Nothing
// without parent or when the canvas is bound to nothing.
void PeindreParentSous(TControl* Controle, TCanvas& Canevas, bool AvecPaint);
// Queues the message for the control of Handle; dropped if it is gone by then.
void PostMessage(uintptr_t Handle, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
// The platform's EnableWindow / IsWindowEnabled.
void EnableWindow(TWinControl* Fenetre, bool Valeur);
bool IsWindowEnabled(const TWinControl* Fenetre);
// True when Caractere is the accelerator ("&x") of Texte, without regard to case.
bool IsAccel(char Caractere, const std::string& Texte);

class TCustomControl : public TWinControl {
  KZ_CLASSE(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* Owner);
  ~TCustomControl() override;

  TCanvas* Canvas() { return &FCanevas; }
  virtual void Paint() {}
  // Paints the non-client band on Canvas, in window coordinates (nothing by default).
  virtual void PaintNonClient() {}

 protected:
  void PaintWindow(QPainter& Peintre) override;
  void PaintNonClientWindow(QPainter& Peintre) override;

 private:
  TCanvas FCanevas;
};

}  // namespace kz
