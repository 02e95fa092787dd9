#pragma once
// The bridge between the GUI layer's types and Qt's. Included by the GUI layer's implementations and
// by the tests that look at pixels; nothing above the platform includes it.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/gui/Types.h"

namespace kz {

QString TexteQt(std::string_view Texte);  // Windows-1252 to Qt
// A painted text to Qt: Windows-1252 with the characters a message carries only to be shown
// (CaractereAffiche, platform/rtl/Windows1252.h) as themselves.
QString TexteAfficheQt(std::string_view Texte);
std::string TexteDepuisQt(const QString& Texte);
QColor CouleurQt(TColor Couleur);      // opaque
TColor CouleurDepuisQt(QRgb Couleur);  // alpha dropped
QFont PoliceQt(const TFont& Police);
inline QRect RectQt(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
inline TRect RectDepuisQt(const QRect& R) { return Bounds(R.x(), R.y(), R.width(), R.height()); }

// The painter a canvas draws with: the control's painter being used (its state saved and restored
// around the operation) or a painter of its own on the bitmap's image. False when the canvas is bound
// to neither.
class TCanvas::TPeintre {
 public:
  explicit TPeintre(TCanvas& Canevas) {
    if (Canevas.FPeintre) {
      FPeintre = Canevas.FPeintre;
      FPeintre->save();
    } else if (Canevas.FImage && !Canevas.FImage->isNull()) {
      FPropre.emplace(Canevas.FImage);
      FPeintre = &*FPropre;
    }
    if (!FPeintre) return;
    FPeintre->setRenderHint(QPainter::Antialiasing, false);
    if (Canevas.FDecoupe) FPeintre->setClipRegion(*Canevas.FDecoupe, Qt::IntersectClip);
  }
  ~TPeintre() {
    if (FPeintre && !FPropre) FPeintre->restore();
  }
  TPeintre(const TPeintre&) = delete;
  TPeintre& operator=(const TPeintre&) = delete;
  explicit operator bool() const { return FPeintre != nullptr; }
  QPainter* operator->() const { return FPeintre; }
  QPainter& operator*() const { return *FPeintre; }

 private:
  std::optional<QPainter> FPropre;
  QPainter* FPeintre = nullptr;
};

// Regions (platform/gui/Regions.cpp): the pixel rectangles as a Qt region, and the pixels of a
// region within Largeur columns or Hauteur rows of its outside.
QRegion RegionDepuisRectangles(const std::vector<TRect>& Rectangles);
QRegion BordureRegion(const QRegion& Region, int32_t Largeur, int32_t Hauteur);

// A copy of Image with every pixel of colour Couleur made fully transparent.
QImage MasquerCouleur(const QImage& Image, TColor Couleur);

}  // namespace kz

#include <QCursor>
#include <QKeyEvent>
#include <QWheelEvent>

#include "platform/gui/Controls.h"

class QStyle;

namespace kz {

// The Qt cursor of a cursor value (standard shape or slot of the screen's table).
QCursor CurseurQt(TCursor Curseur);
// The control a widget made by the GUI layer stands for, or null.
TWinControl* ControleDuWidget(const QWidget* Widget);
// The window of a control that goes: hidden at once, deleted once no key the user typed can still come
// to it (platform/gui/Forms.cpp).
void EnterrerFenetre(QWidget* Fenetre);

// A key as the controls receive it: virtual key (0 when it has none), modifiers, and the character it
// types (0 when none).
struct TToucheQt {
  uint16_t Key = 0;
  TShiftState Shift = 0;
  char Caractere = 0;
  bool Repetee = false;  // a press repeated by the key held down
};
TToucheQt ToucheDepuisQt(const QKeyEvent& E);
// A wheel event over a native widget handed to its control's handlers first (MoletteWidget, a dispatch
// point); whether one used it (the widget then leaves it to Qt when not).
bool MoletteAuControle(TWinControl* Controle, const QWheelEvent& E);
// A native widget takes the control's font, text colour and background colour (greyed text on the
// button face while it is disabled).
void AppliquerPoliceEtCouleur(QWidget& Widget, const TFont& Police, TColor Couleur);
TShiftState EtatDepuisQt(Qt::KeyboardModifiers Modificateurs, Qt::MouseButtons Boutons);

// The application's style (platform/gui/StyleQt.cpp), made by TApplication.
QStyle* CreerStyleApplication();

}  // namespace kz
