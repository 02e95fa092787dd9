// The controls' painting: invalidation, the non-client area then the client area of a window, the
// graphic children drawn by their parent, and the parent's background under a control.
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

// Paints a window from back to front: the non-client area when there is one, then the client
// background, the control's own PaintWindow, and its visible graphic children in list order.
// Invalidation only schedules a repaint through QWidget::update, while Update forces it at once on
// the control's own widget or its parent's. Canvases borrow the caller's painter just for the
// length of a paint handler. PeindreParentSous replays the parent's background, and optionally its
// PaintWindow, into a child's canvas, without the sibling graphic children.
void PeindreParentSous(TControl* Controle, TCanvas& Canevas, bool AvecPaint) {
  TWinControl* P = Controle ? Controle->Parent() : nullptr;
  if (!P) return;
  TCanvas::TPeintre Peintre(Canevas);
  if (!Peintre) return;
  const TRect B = Controle->BoundsRect();
  Peintre->setClipRect(0, 0, B.Width(), B.Height(), Qt::IntersectClip);
  if (P->PeintFond()) Peintre->fillRect(0, 0, B.Width(), B.Height(), CouleurQt(P->Color()));
  if (!AvecPaint) return;
  // Shifts the origin so the parent paints in its own client coordinates: for a control at (30,
  // 10), the parent's point (30, 10) lands on the canvas's (0, 0).
  Peintre->translate(-B.Left, -B.Top);
  ExecuterSousDistribution(P, [&] { P->PaintWindow(*Peintre); });
}

// ---------------------------------------------------------------------------------------------------
// TControl

void TControl::Invalidate() {}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  TWinControl* W = dynamic_cast<TWinControl*>(this);
  if (!W) W = FParent;
  if (!W || !W->FWidget) return;
  if (W != this) {
    TRect R = BoundsRect();
    // Bounds are relative to the parent's client area but the widget covers the whole window: Left
    // 10 with a client area starting at 4 gives 14.
    OffsetRect(R, W->FZoneClient.Left, W->FZoneClient.Top);
    W->FWidget->repaint(RectQt(R));
  } else
    W->FWidget->repaint();
}

// ---------------------------------------------------------------------------------------------------
// TGraphicControl

void TGraphicControl::Invalidate() {
  TWinControl* P = Parent();
  if (!P || !P->HandleAllocated()) return;
  TRect R = BoundsRect();
  OffsetRect(R, P->ZoneClient().Left, P->ZoneClient().Top);
  P->Widget()->update(RectQt(R));
}

// ---------------------------------------------------------------------------------------------------
// TWinControl

void TWinControl::WMNCPaint(TCanvas& Canevas) {
  if (!PeintFond()) return;
  Canevas.Brush()->SetColor(Color());
  // Fills the full window rectangle; the clip set in PeindreWidget keeps it off the client area.
  Canevas.FillRect(Rect(0, 0, Width(), Height()));
}

void TWinControl::Invalidate() {
  if (FWidget) FWidget->update();
}

void TWinControl::PeindreWidget(QPainter& Peintre, const TRect& ZoneFenetre) {
  const TRect Client = FZoneClient;
  // When the client area fills the window, both coordinate systems coincide and the zone passes
  // through unchanged.
  if (Client != Rect(0, 0, Width(), Height())) {
    // The non-client area first, limited to itself; then the client area in its own coordinates.
    const QRegion Dehors = QRegion(RectQt(ZoneFenetre)) - QRegion(RectQt(Client));
    if (!Dehors.isEmpty()) {
      Peintre.save();
      Peintre.setClipRegion(Dehors);
      TCanvas Canevas;
      Canevas.LierPeintre(&Peintre);
      ExecuterSousDistribution(this, [&] {
        WMNCPaint(Canevas);
        PaintNonClientWindow(Peintre);
      });
      Canevas.LierPeintre(nullptr);
      Peintre.restore();
    }
    TRect Zone = IntersectRect(ZoneFenetre, Client);
    if (Zone.Vide()) return;
    // With a client area from 4 to 96, an exposed span of 0 to 50 is cut to 4 to 50, then becomes
    // 0 to 46.
    OffsetRect(Zone, -Client.Left, -Client.Top);
    Peintre.save();
    Peintre.translate(Client.Left, Client.Top);
    Peintre.setClipRect(0, 0, Client.Width(), Client.Height());
    PeindreClient(Peintre, Zone);
    Peintre.restore();
    return;
  }
  PeindreClient(Peintre, ZoneFenetre);
}

void TWinControl::PeindreClient(QPainter& Peintre, const TRect& Zone) {
  if (PeintFond()) Peintre.fillRect(RectQt(Zone), CouleurQt(Color()));
  ExecuterSousDistribution(this, [&] { PaintWindow(Peintre); });
  // Iterates over a copy, since a paint handler that adds or removes a child would invalidate
  // iterators on FControles.
  const std::vector<TControl*> Enfants = FControles;
  for (TControl* C : Enfants) {
    auto* G = dynamic_cast<TGraphicControl*>(C);
    // Windowed children fail the cast and are skipped, as their own widgets paint them.
    if (!G || !G->Visible() || IntersectRect(G->BoundsRect(), Zone).Vide()) continue;
    Peintre.save();
    Peintre.translate(G->Left(), G->Top());
    // Intersecting keeps the client clip, so a child that overhangs the client area cannot draw
    // over the frame.
    Peintre.setClipRect(0, 0, G->Width(), G->Height(), Qt::IntersectClip);
    G->Canvas()->LierPeintre(&Peintre);
    ExecuterSousDistribution(G, [G] { G->Paint(); });
    G->Canvas()->LierPeintre(nullptr);
    Peintre.restore();
  }
}

// ---------------------------------------------------------------------------------------------------
// TCustomControl

void TCustomControl::PaintWindow(QPainter& Peintre) {
  FCanevas.LierPeintre(&Peintre);
  // FCanevas outlives this call but the painter may not, so the binding ends with Paint.
  const TALaSortie Delier([this] { FCanevas.LierPeintre(nullptr); });
  Paint();
}

void TCustomControl::PaintNonClientWindow(QPainter& Peintre) {
  FCanevas.LierPeintre(&Peintre);
  const TALaSortie Delier([this] { FCanevas.LierPeintre(nullptr); });
  PaintNonClient();
}

}  // namespace kz
