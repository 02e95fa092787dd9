#include "platform/gui/Regions.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/gui/Controls.h"
#include "platform/gui/PontQt.h"

namespace kz {

struct TRegion {
  QRegion Region;
};

namespace {

// The regions windows hold, by window handle.
std::map<uintptr_t, std::unique_ptr<TRegion>>& RegionsFenetres() {
  static std::map<uintptr_t, std::unique_ptr<TRegion>> Table;
  return Table;
}

}  // namespace

HRGN CreateRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return new TRegion{QRegion(RectQt(Rect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2))))};
}

HRGN CreateRoundRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t LargeurEllipse,
                        int32_t HauteurEllipse) {
  QPainterPath Chemin;
  Chemin.addRoundedRect(QRectF(X1, Y1, X2 - X1, Y2 - Y1), LargeurEllipse / 2.0, HauteurEllipse / 2.0);
  return new TRegion{QRegion(Chemin.toFillPolygon().toPolygon())};
}

bool CombineRgn(HRGN Destination, HRGN Source1, HRGN Source2, int32_t Mode) {
  if (!Destination || !Source1 || (Mode != RGN_COPY && !Source2)) return false;
  switch (Mode) {
    case RGN_AND:
      Destination->Region = Source1->Region.intersected(Source2->Region);
      return true;
    case RGN_OR:
      Destination->Region = Source1->Region.united(Source2->Region);
      return true;
    case RGN_XOR:
      Destination->Region = Source1->Region.xored(Source2->Region);
      return true;
    case RGN_DIFF:
      Destination->Region = Source1->Region.subtracted(Source2->Region);
      return true;
    case RGN_COPY:
      Destination->Region = Source1->Region;
      return true;
    default:
      return false;
  }
}

bool PtInRegion(HRGN Region, int32_t X, int32_t Y) { return Region && Region->Region.contains(QPoint(X, Y)); }

bool EqualRgn(HRGN A, HRGN B) { return A && B && A->Region == B->Region; }

void OffsetRgn(HRGN Region, int32_t Dx, int32_t Dy) {
  if (Region) Region->Region.translate(Dx, Dy);
}

TRect RegionBox(HRGN Region) { return Region ? RectDepuisQt(Region->Region.boundingRect()) : TRect{}; }

void DeleteObject(HRGN Region) { delete Region; }

void SetWindowRgn(TWinControl* Fenetre, HRGN Region, bool Redessiner) {
  if (!Fenetre) {
    delete Region;
    return;
  }
  QWidget* W = Fenetre->Widget();
  if (Region)
    W->setMask(Region->Region);
  else
    W->clearMask();
  auto& Table = RegionsFenetres();
  if (Region)
    Table[Fenetre->Handle()].reset(Region);
  else
    Table.erase(Fenetre->Handle());
  if (Redessiner) W->update();
}

}  // namespace kz
