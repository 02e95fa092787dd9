// The build's drawing tool: paints the pictures and cursors of the plain controls, and the skin file.
//
//   OutilDessins <folder> TYPE/NAME.ext...
//       draws each named picture into <folder>/TYPE/NAME.ext; an unknown name is an error.
//   OutilDessins --skin <file.skn> [<folder>]
//       draws the skin's pictures in the "Olive" scheme and writes the skin file (its format:
//       platform/gui/FormatSkin.h), with each picture also saved as <folder>/<name>.png for review.
//
// JPEG pictures are written with libjpeg, the others as PNG. A cursor is a 32 x 32 PNG whose text keys
// "HotSpotX" and "HotSpotY" give its hot spot. Everything is drawn from shapes (no font), so the
// output is the same on every machine.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/FormatSkin.h"

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace {

// Paints pictures with QPainter on in-memory images and writes them to files. In the ordinary mode
// main finds each requested name in a table of drawing functions, runs just that function and
// saves its result; cursors have a table of their own because they also carry a hot spot. In skin
// mode the pictures and the index describing their parts are built together, encoded and written
// as one file, so the coordinates in the drawings and in the index must agree. Any failure
// reported through Echouer ends the process with status 1, leaving files already written in place.
[[noreturn]] void Echouer(const std::string& Message) {
  std::fprintf(stderr, "OutilDessins: %s\n", Message.c_str());
  std::exit(1);
}

// A new QImage holds undefined pixels, so the fill is what makes the ground. With the default the
// alpha is zero everywhere; the pictures saved as JPEG pass an opaque colour or paint over the
// whole image, since that format keeps no transparency.
QImage Vierge(int L, int H, QColor Fond = Qt::transparent) {
  QImage I(L, H, QImage::Format_ARGB32);
  I.fill(Fond);
  return I;
}

// The hint stays in the painter until it is changed, so a helper that turns it off affects what
// its caller draws next, unless it calls this again as Fleche does.
void Lisser(QPainter& P) { P.setRenderHint(QPainter::Antialiasing, true); }

// ---------------------------------------------------------------------------------------------------
// Message box pictures (48 x 48, on the colour of the box's side panel)

void Disque(QPainter& P, QPointF Centre, double Rayon, QColor Clair, QColor Fonce) {
  // The light comes from the upper left. With a radius of 19 the gradient's centre sits 6.3 pixels
  // left and up, and its own radius is 26.6; the opposite rim is about 28 pixels away, past the
  // end of the gradient, and so gets plain Fonce.
  QRadialGradient Degrade(Centre - QPointF(Rayon / 3, Rayon / 3), Rayon * 1.4);
  Degrade.setColorAt(0, Clair);
  Degrade.setColorAt(1, Fonce);
  P.setPen(QPen(Fonce.darker(130), 1.5));
  P.setBrush(Degrade);
  P.drawEllipse(Centre, Rayon, Rayon);
}

// Coordinates are offsets from Centre, multiplied by Echelle. Unscaled, the sign reaches from
// about 13 above the centre, pen included, to 12.3 below: at 1.25 it fits the disc of radius 19,
// at 0.62 the inner disc of radius 10.
void PointInterrogation(QPainter& P, QPointF Centre, double Echelle, QColor Couleur) {
  QPainterPath Crochet;
  Crochet.moveTo(Centre + QPointF(-6, -5) * Echelle);
  Crochet.cubicTo(Centre + QPointF(-6, -13) * Echelle, Centre + QPointF(7, -13) * Echelle,
                  Centre + QPointF(6, -5) * Echelle);
  Crochet.cubicTo(Centre + QPointF(5, -1) * Echelle, Centre + QPointF(0, 0) * Echelle,
                  Centre + QPointF(0, 4) * Echelle);
  P.setPen(QPen(Couleur, 3.6 * Echelle, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The hook is an open path, which QPainter would fill as if a straight line closed it. The
  // caller may have left a brush set, as Disque does with its gradient, so it is cleared before
  // the stroke.
  P.setBrush(Qt::NoBrush);
  P.drawPath(Crochet);
  P.setPen(Qt::NoPen);
  P.setBrush(Couleur);
  P.drawEllipse(Centre + QPointF(0, 10) * Echelle, 2.3 * Echelle, 2.3 * Echelle);
}

QImage Information() {
  QImage I = Vierge(48, 48, QColor(0x99, 0xCC, 0x99));
  QPainter P(&I);
  Lisser(P);
  Disque(P, {24, 24}, 19, QColor(0x7F, 0xB2, 0xFF), QColor(0x1F, 0x4E, 0xB0));
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::white);
  P.drawEllipse(QPointF(24, 14.5), 3.2, 3.2);
  P.drawRoundedRect(QRectF(21, 20, 6, 16), 2, 2);
  P.drawRect(QRectF(18.5, 33, 11, 3));
  return I;
}

QImage Confirmation() {
  QImage I = Vierge(48, 48, QColor(0xCC, 0x99, 0x99));
  QPainter P(&I);
  Lisser(P);
  Disque(P, {24, 24}, 19, QColor(0xFF, 0xD0, 0x70), QColor(0xC0, 0x60, 0x10));
  PointInterrogation(P, {24, 24}, 1.25, Qt::white);
  return I;
}

QImage Aide() {
  QImage I = Vierge(48, 48, QColor(0x99, 0xCC, 0xCC));
  QPainter P(&I);
  Lisser(P);
  // A lifebuoy: white ring with red quarters, a question mark in its middle.
  P.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.2));
  P.setBrush(Qt::white);
  P.drawEllipse(QPointF(24, 24), 20, 20);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(0xD0, 0x20, 0x20));
  // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock. The red
  // parts start at 22, 112, 202 and 292 degrees and span 46, so each is centred on a diagonal (22
  // to 68 around 45) with 44 degrees of white between neighbours.
  for (int Q = 0; Q < 4; ++Q) P.drawPie(QRectF(4, 4, 40, 40), (Q * 90 + 22) * 16, 46 * 16);
  // The pies run to the centre of the disc. This smaller disc in the ground's colour covers their
  // tips and turns the whole into a ring, so it has to be painted after them and keep the same
  // colour as the ground above.
  P.setBrush(QColor(0x99, 0xCC, 0xCC));
  P.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.2));
  P.drawEllipse(QPointF(24, 24), 10, 10);
  PointInterrogation(P, {24, 24}, 0.62, QColor(0x1F, 0x4E, 0xB0));
  return I;
}

// ---------------------------------------------------------------------------------------------------
// Wait pictures

void Sablier(QPainter& P, QRectF R, QColor Cadre, QColor Verre, QColor Sable) {
  const double L = R.width(), H = R.height();
  // Turns fractions of R into points, so that one set of curves serves every size: for the
  // rectangle (5, 1, 22, 30), Pt(0.5, 0.5) is (16, 16), the middle of the neck. The proportions
  // follow R, which need not be square.
  auto Pt = [&](double X, double Y) { return QPointF(R.left() + X * L, R.top() + Y * H); };
  QPainterPath Ampoule;
  Ampoule.moveTo(Pt(0.18, 0.10));
  Ampoule.lineTo(Pt(0.82, 0.10));
  Ampoule.cubicTo(Pt(0.82, 0.35), Pt(0.56, 0.42), Pt(0.56, 0.50));
  Ampoule.cubicTo(Pt(0.56, 0.58), Pt(0.82, 0.65), Pt(0.82, 0.90));
  Ampoule.lineTo(Pt(0.18, 0.90));
  Ampoule.cubicTo(Pt(0.18, 0.65), Pt(0.44, 0.58), Pt(0.44, 0.50));
  Ampoule.cubicTo(Pt(0.44, 0.42), Pt(0.18, 0.35), Pt(0.18, 0.10));
  // The outline grows with the hourglass but stays at least one pixel wide: a width of 48 gives
  // 1.2, while 22 would give 0.55 and is raised to 1.
  P.setPen(QPen(Cadre.darker(140), std::max(1.0, L / 40)));
  P.setBrush(Verre);
  P.drawPath(Ampoule);
  // Sand: what is left above, the heap below, the thread between.
  P.setPen(Qt::NoPen);
  P.setBrush(Sable);
  QPainterPath Haut;
  Haut.moveTo(Pt(0.30, 0.30));
  Haut.lineTo(Pt(0.70, 0.30));
  Haut.cubicTo(Pt(0.64, 0.40), Pt(0.53, 0.44), Pt(0.50, 0.48));
  Haut.cubicTo(Pt(0.47, 0.44), Pt(0.36, 0.40), Pt(0.30, 0.30));
  P.drawPath(Haut);
  QPainterPath Tas;
  Tas.moveTo(Pt(0.22, 0.88));
  Tas.cubicTo(Pt(0.30, 0.74), Pt(0.44, 0.68), Pt(0.50, 0.66));
  Tas.cubicTo(Pt(0.56, 0.68), Pt(0.70, 0.74), Pt(0.78, 0.88));
  Tas.closeSubpath();
  P.drawPath(Tas);
  // The thread starts where the upper sand ends (0.48) and stops at 0.68, just below the top of
  // the heap at 0.66, so no gap shows between the three shapes.
  P.drawRect(QRectF(Pt(0.49, 0.48), Pt(0.51, 0.68)));
  // Top and bottom plates.
  P.setBrush(Cadre);
  P.setPen(QPen(Cadre.darker(150), std::max(1.0, L / 50)));
  // Painted last because the plates cover the flat ends of the glass: the glass begins at 0.10 and
  // ends at 0.90, while the plates reach 0.11 and 0.89.
  P.drawRoundedRect(QRectF(Pt(0.08, 0.02), Pt(0.92, 0.11)), L / 30, L / 30);
  P.drawRoundedRect(QRectF(Pt(0.08, 0.89), Pt(0.92, 0.98)), L / 30, L / 30);
}

QImage Patience2() {
  // Shown on the blue panel of the small wait form: drawn on that blue, opaque.
  QImage I = Vierge(32, 32, QColor(0x00, 0x00, 0xFF));
  QPainter P(&I);
  Lisser(P);
  Sablier(P, QRectF(5, 1, 22, 30), QColor(0xE8, 0xC0, 0x60), QColor(0xD8, 0xE8, 0xFF), QColor(0xFF, 0xE0, 0x40));
  return I;
}

QImage Patienter() {
  QImage I = Vierge(128, 128);
  QPainter P(&I);
  Lisser(P);
  // A navy ring of dots, fading round, around an hourglass.
  for (int K = 0; K < 12; ++K) {
    // Twelve steps of 30 degrees, the first dot at the top. As y grows downwards, increasing
    // angles run clockwise.
    const double A = K * M_PI / 6 - M_PI / 2;
    QColor C(0x00, 0x00, 0x80);
    // The opacity goes from 40 for the first dot to 40 + 11 x 18 = 238 for the last, inside the 0
    // to 255 that QColor accepts. With more dots or a larger step, check that the last value stays
    // below 256.
    C.setAlpha(40 + K * 18);
    P.setPen(Qt::NoPen);
    P.setBrush(C);
    // Centres lie 56 pixels from the middle and the dots have a radius of 6, so the ring spans 2
    // to 126 and just fits the 128 pixel picture.
    P.drawEllipse(QPointF(64 + 56 * std::cos(A), 64 + 56 * std::sin(A)), 6, 6);
  }
  Sablier(P, QRectF(40, 26, 48, 76), QColor(0x8B, 0x5A, 0x2B), QColor(0xE6, 0xF0, 0xFF), QColor(0xE8, 0xB8, 0x40));
  return I;
}

QImage ImageJaugeInfinie() {
  // One tile of the endless gauge: a green block with a lighter top, on magenta (left out).
  QImage I = Vierge(13, 13, QColor(0xFF, 0x00, 0xFF));
  // Smoothing is left off here, which is QPainter's default: blended edges would mix the green
  // with the magenta and no longer match the colour to be left out.
  QPainter P(&I);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(0x2E, 0x8B, 0x3E));
  P.drawRect(0, 0, 13, 13);
  P.setBrush(QColor(0x7C, 0xCF, 0x82));
  P.drawRect(1, 1, 11, 4);
  return I;
}

QImage LogoFairePatienter() {
  // The wait screen's logo: an hourglass in a ring, on transparent ground, drawn large and scaled.
  QImage I = Vierge(96, 96);
  QPainter P(&I);
  Lisser(P);
  P.setPen(QPen(QColor(0x55, 0x6B, 0x2F), 6));
  P.setBrush(QColor(0xF1, 0xF5, 0xE6));
  P.drawEllipse(QRectF(5, 5, 86, 86));
  Sablier(P, QRectF(28, 18, 40, 60), QColor(0x6B, 0x4A, 0x22), QColor(0xE6, 0xF0, 0xFF), QColor(0xE8, 0xB8, 0x40));
  return I;
}

// ---------------------------------------------------------------------------------------------------
// Cursors (32 x 32)

struct TCurseur {
  QImage Image;
  // The hot spot, in pixels from the picture's top-left corner. It must follow the drawing, since
  // main only copies these numbers into the text keys.
  int X = 0, Y = 0;
};

void Fleche(QPainter& P) {
  QPainterPath F;
  // The tip is at (1, 1), the hot spot that AvecFleche gives to its cursors; move one and the
  // other must move too.
  F.moveTo(1, 1);
  F.lineTo(1, 17);
  F.lineTo(5, 13);
  F.lineTo(8, 20);
  F.lineTo(10, 19);
  F.lineTo(7, 12);
  F.lineTo(12, 12);
  F.closeSubpath();
  // Smoothing is off for the arrow alone, giving it hard black and white edges. The call to Lisser
  // at the end turns it back on for the badge that AvecFleche draws next.
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setPen(QPen(Qt::white, 1));
  P.setBrush(Qt::black);
  P.drawPath(F);
  Lisser(P);
}

TCurseur AvecFleche(const std::function<void(QPainter&)>& Insigne) {
  TCurseur C{Vierge(32, 32), 1, 1};
  QPainter P(&C.Image);
  Lisser(P);
  Fleche(P);
  // The badge is painted after the arrow, so it covers the arrow wherever they overlap. It
  // receives the painter with smoothing on and with the arrow's pen and brush still set, hence
  // each badge chooses its own.
  Insigne(P);
  return C;
}

QPen Trait(QColor C, double L = 1.5) { return QPen(C, L, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Document(QPainter& P, QRectF R, QColor Fond = Qt::white) {
  QPainterPath D;
  // The top-right corner is cut by 4 pixels to suggest a fold; R must therefore be wider and
  // taller than that.
  D.moveTo(R.topLeft());
  D.lineTo(R.right() - 4, R.top());
  D.lineTo(R.right(), R.top() + 4);
  D.lineTo(R.bottomRight());
  D.lineTo(R.bottomLeft());
  D.closeSubpath();
  P.setPen(Trait(Qt::black, 1));
  P.setBrush(Fond);
  P.drawPath(D);
  // Text lines start 5 pixels below the top and follow every 3, stopping short of the last 2
  // pixels. A sheet 13 high starting at y = 14 gets lines at 19 and 22; the next, at 25, is
  // already refused.
  for (double Y = R.top() + 5; Y < R.bottom() - 2; Y += 3)
    P.drawLine(QPointF(R.left() + 2, Y), QPointF(R.right() - 2, Y));
}

void TeteFleche(QPainter& P, QPointF Pointe, double Angle, QColor C) {
  QPainterPath T;
  T.moveTo(Pointe);
  // The two barbs lie 6 pixels from the tip, turned 2.6 radians (149 degrees) to either side of
  // the direction. That makes a head about 5 pixels deep and 6 wide, whatever the angle.
  T.lineTo(Pointe + QPointF(std::cos(Angle + 2.6) * 6, std::sin(Angle + 2.6) * 6));
  T.lineTo(Pointe + QPointF(std::cos(Angle - 2.6) * 6, std::sin(Angle - 2.6) * 6));
  T.closeSubpath();
  P.setPen(Trait(Qt::white, 1));
  P.setBrush(C);
  P.drawPath(T);
}

// An arrow with a grip: a grip bar in the middle, arrow heads in the directions given (radians).
TCurseur Poignee(std::vector<double> Directions, bool Verticale) {
  // The hot spot is the centre of the grip, which is also the origin of the arrows below.
  TCurseur C{Vierge(32, 32), 16, 16};
  QPainter P(&C.Image);
  Lisser(P);
  P.setPen(Trait(Qt::white, 1));
  P.setBrush(QColor(0x30, 0x30, 0x30));
  // Verticale describes the arrows, not the bar: for arrows going up or down the grip lies flat,
  // 14 wide and 4 high, and for sideways arrows it stands upright. The directions are not checked
  // against it, so the caller must pass a matching pair.
  if (Verticale)
    P.drawRoundedRect(QRectF(9, 14, 14, 4), 1.5, 1.5);
  else
    P.drawRoundedRect(QRectF(14, 9, 4, 14), 1.5, 1.5);
  for (double A : Directions) {
    // Tips lie 14 pixels from the centre. With y growing downwards, Pi / 2 points down: its tip is
    // (16, 30), while -Pi / 2 gives (16, 2).
    const QPointF Pointe(16 + std::cos(A) * 14, 16 + std::sin(A) * 14);
    P.setPen(Trait(Qt::black, 2));
    // The shaft runs from 4 to 10 pixels from the centre. It stops short of the tip, so that its
    // round end stays hidden under the head, which reaches back about 5 pixels.
    P.drawLine(QPointF(16 + std::cos(A) * 4, 16 + std::sin(A) * 4), Pointe - QPointF(std::cos(A) * 4, std::sin(A) * 4));
    TeteFleche(P, Pointe, A, Qt::black);
  }
  return C;
}

TCurseur Pinceau(QColor Couleur) {
  // The hot spot (2, 29) is the very point where the tuft's two curves meet, so painting starts at
  // the tip of the brush. The tuft's path below must keep ending there.
  TCurseur C{Vierge(32, 32), 2, 29};
  QPainter P(&C.Image);
  Lisser(P);
  // The handle from top right down to the ferrule, then the tuft ending at the hot spot.
  P.setPen(Trait(Qt::black, 1));
  P.setBrush(QColor(0xB0, 0x70, 0x30));
  QPainterPath Manche;
  Manche.moveTo(29, 2);
  Manche.lineTo(31, 4);
  Manche.lineTo(16, 19);
  Manche.lineTo(13, 16);
  Manche.closeSubpath();
  P.drawPath(Manche);
  P.setBrush(QColor(0xC0, 0xC0, 0xC8));
  P.drawPolygon(QPolygonF({QPointF(13, 16), QPointF(16, 19), QPointF(12, 23), QPointF(9, 20)}));
  P.setBrush(Couleur);
  // The tuft starts from (9, 20) and (12, 23), the lower corners of the ferrule; only this part
  // takes Couleur, so the brushes differ in nothing else.
  QPainterPath Touffe;
  Touffe.moveTo(9, 20);
  Touffe.lineTo(12, 23);
  Touffe.cubicTo(10, 27, 6, 29, 2, 29);
  Touffe.cubicTo(3, 25, 5, 22, 9, 20);
  P.drawPath(Touffe);
  return C;
}

TCurseur SensInterdit() {
  TCurseur C{Vierge(32, 32), 16, 16};
  QPainter P(&C.Image);
  Lisser(P);
  P.setPen(Trait(Qt::white, 1.5));
  P.setBrush(QColor(0xD0, 0x10, 0x10));
  P.drawEllipse(QPointF(16, 16), 13, 13);
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::white);
  P.drawRect(QRectF(8, 13.5, 16, 5));
  return C;
}

TCurseur MainOuverte() {
  TCurseur C{Vierge(32, 32), 15, 15};
  QPainter P(&C.Image);
  Lisser(P);
  P.setPen(Trait(Qt::black, 1.2));
  P.setBrush(Qt::white);
  QPainterPath Main;
  Main.addRoundedRect(QRectF(9, 14, 15, 14), 5, 5);
  // Fingers are 3.6 wide and start every 4 pixels, which leaves a thin gap between them. The outer
  // two begin 3 pixels lower (y = 7 instead of 4), and being 14 long all four reach into the palm,
  // which starts at y = 14.
  for (int D = 0; D < 4; ++D) Main.addRoundedRect(QRectF(9 + D * 4, 4 + (D == 0 || D == 3 ? 3 : 0), 3.6, 14), 1.8, 1.8);
  Main.addRoundedRect(QRectF(3, 15, 10, 4), 2, 2);
  // The merged outline is needed because the parts overlap: drawn as they are, their inner edges
  // would show, and the path's default odd-even rule would leave the doubly covered areas
  // unfilled.
  P.drawPath(Main.simplified());
  return C;
}

void Horloge(QPainter& P, QPointF Centre, double R) {
  P.setPen(Trait(Qt::black, 1));
  P.setBrush(Qt::white);
  P.drawEllipse(Centre, R, R);
  P.setPen(Trait(Qt::black, 1.3));
  P.drawLine(Centre, Centre + QPointF(0, -R * 0.7));
  P.drawLine(Centre, Centre + QPointF(R * 0.5, R * 0.2));
}

std::map<std::string, std::function<TCurseur()>> Curseurs() {
  const double Pi = M_PI;
  // The table holds functions, so no cursor is drawn until main asks for it. The names are the
  // lookup keys and must match the requested file names letter for letter, odd spellings included.
  return {
      {"CurseurDoubleClic",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(QColor(0x10, 0x40, 0xC0)));
           P.setBrush(Qt::NoBrush);
           P.drawEllipse(QPointF(20, 22), 4, 4);
           P.drawEllipse(QPointF(25, 22), 4, 4);
         });
       }},
      {"CurseurClicDroit",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(Qt::black, 1));
           P.setBrush(Qt::white);
           P.drawRoundedRect(QRectF(17, 15, 11, 15), 5, 5);
           P.setBrush(QColor(0xD0, 0x20, 0x20));
           // A quarter from 0 to 90 degrees, counterclockwise from three o'clock, is the upper
           // right part of the mouse: its right button.
           P.drawPie(QRectF(17, 15, 11, 14), 0, 90 * 16);
           P.drawLine(QPointF(22.5, 15), QPointF(22.5, 22));
         });
       }},
      {"CurseurFlecheAvecPoigneeVersLeBas", [=] { return Poignee({Pi / 2}, true); }},
      {"CurseurFlecheAvecPoigneeVersLeHaut", [=] { return Poignee({-Pi / 2}, true); }},
      {"CurseurFlecheAvecPoigneeDoubleVerticale",
       [=] {
         return Poignee({Pi / 2, -Pi / 2}, true);
       }},
      {"CurseurFlecheAvecPoigneeVersLaDroite", [=] { return Poignee({0}, false); }},
      {"CurseurFlecheAvecPoigneeVersLaGauche", [=] { return Poignee({Pi}, false); }},
      {"CurseurFlecheAvecPoigneeDoubleHorizontale",
       [=] {
         return Poignee({0, Pi}, false);
       }},
      {"CurDeplacerFichier",
       [] {
         return AvecFleche([](QPainter& P) {
           Document(P, QRectF(14, 14, 10, 13));
           P.setPen(Trait(QColor(0x10, 0x80, 0x10), 2));
           P.drawLine(QPointF(22, 25), QPointF(28, 25));
           TeteFleche(P, QPointF(31, 25), 0, QColor(0x10, 0x80, 0x10));
         });
       }},
      {"CurRangerFichier",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(Qt::black, 1));
           P.setBrush(QColor(0xF0, 0xC8, 0x50));
           P.drawRect(QRectF(14, 18, 16, 11));
           P.drawRect(QRectF(14, 16, 6, 2));
           Document(P, QRectF(18, 12, 9, 10));
         });
       }},
      {"CurDetruireFichier",
       [] {
         return AvecFleche([](QPainter& P) {
           Document(P, QRectF(14, 14, 11, 14));
           P.setPen(Trait(QColor(0xD0, 0x10, 0x10), 2.5));
           P.drawLine(QPointF(20, 19), QPointF(30, 29));
           P.drawLine(QPointF(30, 19), QPointF(20, 29));
         });
       }},
      {"CurseurAbsence",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(Qt::black, 1));
           P.setBrush(QColor(0xA0, 0xA0, 0xA0));
           P.drawEllipse(QPointF(23, 16), 3, 3);
           P.drawRoundedRect(QRectF(18, 20, 10, 9), 3, 3);
           P.setPen(Trait(QColor(0xD0, 0x10, 0x10), 2));
           P.drawLine(QPointF(16, 29), QPointF(30, 13));
         });
       }},
      {"CurseurRetard", [] { return AvecFleche([](QPainter& P) { Horloge(P, QPointF(23, 22), 7.5); }); }},
      {"CurseurEclusion",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(Qt::black, 1));
           P.setBrush(QColor(0x40, 0x80, 0xD0));
           P.drawRect(QRectF(14, 22, 17, 7));
           P.setBrush(QColor(0x80, 0x50, 0x20));
           P.drawRect(QRectF(17, 14, 3, 15));
           P.drawRect(QRectF(25, 14, 3, 15));
         });
       }},
      {"CurseurSensInterdit", [] { return SensInterdit(); }},
      {"CurseurPinceau", [] { return Pinceau(QColor(0x20, 0x20, 0x20)); }},
      {"CurseurPinceauBleu", [] { return Pinceau(QColor(0x10, 0x30, 0xE0)); }},
      {"CurseurPinceauMagenta", [] { return Pinceau(QColor(0xFF, 0x00, 0xFF)); }},
      {"CurseurPinceauViolet", [] { return Pinceau(QColor(0x80, 0x20, 0xA0)); }},
      {"CurseurPinceauBleuClair", [] { return Pinceau(QColor(0x60, 0xC0, 0xFF)); }},
      {"CurseurPinceauOrange", [] { return Pinceau(QColor(0xFF, 0x90, 0x10)); }},
      {"CurseurPinceauRouge", [] { return Pinceau(QColor(0xE0, 0x10, 0x10)); }},
      {"CurseurPinceauVert", [] { return Pinceau(QColor(0x10, 0xA0, 0x30)); }},
      {"CurseurCliclong",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(QColor(0x10, 0x40, 0xC0), 2));
           P.setBrush(Qt::NoBrush);
           // The negative span turns clockwise: from twelve o'clock through 300 degrees, ending at
           // ten o'clock. The remaining sixth stays open, like a dial not yet full.
           P.drawArc(QRectF(15, 15, 14, 14), 90 * 16, -300 * 16);
           P.setPen(Qt::NoPen);
           P.setBrush(QColor(0x10, 0x40, 0xC0));
           P.drawEllipse(QPointF(22, 22), 2.5, 2.5);
         });
       }},
      {"CurseurMainOuverte", [] { return MainOuverte(); }},
      {"CurseurCreationCours",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(Qt::black, 1));
           P.setBrush(Qt::white);
           P.drawRect(QRectF(14, 15, 14, 13));
           P.setBrush(QColor(0xD0, 0x20, 0x20));
           P.drawRect(QRectF(14, 15, 14, 3));
           P.setPen(Trait(QColor(0x10, 0x80, 0x10), 2.2));
           P.drawLine(QPointF(21, 20), QPointF(21, 27));
           P.drawLine(QPointF(17.5, 23.5), QPointF(24.5, 23.5));
         });
       }},
      {"CurseurInfirmerie",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(Qt::white, 1));
           P.setBrush(QColor(0xD0, 0x10, 0x10));
           P.drawPolygon(QPolygonF({QPointF(19, 14), QPointF(25, 14), QPointF(25, 19), QPointF(30, 19), QPointF(30, 25),
                                    QPointF(25, 25), QPointF(25, 30), QPointF(19, 30), QPointF(19, 25), QPointF(14, 25),
                                    QPointF(14, 19), QPointF(19, 19)}));
         });
       }},
      {"CurseurClic",
       [] {
         return AvecFleche([](QPainter& P) {
           P.setPen(Trait(QColor(0x10, 0x40, 0xC0), 1.6));
           for (int K = 0; K < 5; ++K) {
             // Five rays, from straight up through right to straight down in steps of 45 degrees,
             // each running 6 to 10 pixels from the point (12, 12). The left side is left free for
             // the arrow.
             const double A = -M_PI / 2 + K * M_PI / 4;
             P.drawLine(QPointF(6 + std::cos(A) * 6, 6 + std::sin(A) * 6) + QPointF(6, 6),
                        QPointF(6 + std::cos(A) * 10, 6 + std::sin(A) * 10) + QPointF(6, 6));
           }
         });
       }},
  };
}

// ---------------------------------------------------------------------------------------------------
// Small buttons of the title bands: strips of five 18 x 18 pictures side by side (normal, disabled,
// pressed, down, hot), white on the band's dark colour, on a transparent background; the tick of
// checked menu items (13 x 13, black on white). The buttons flatten their pictures on magenta and
// leave that colour out, so these are drawn without antialiasing: every pixel is either transparent
// or opaque.

using TMotif = std::function<void(QPainter&, QRect, QColor)>;

QImage BandeBouton(const TMotif& Motif) {
  constexpr int C = 18;
  QImage I = Vierge(5 * C, C);
  QPainter P(&I);
  P.setRenderHint(QPainter::Antialiasing, false);
  for (int K = 0; K < 5; ++K) {
    const QRect Case(K * C, 0, C, C);
    // The pressed and down pictures sit in a dark frame, the hot one in a light frame.
    if (K >= 2) {
      P.setPen(K == 4 ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33));
      P.setBrush(Qt::NoBrush);
      // An outline drawn with a one-pixel pen covers one pixel more than its rectangle on the
      // right and at the bottom. Taking one off keeps the frame inside its own 18 pixel tile
      // instead of touching the next.
      P.drawRoundedRect(Case.adjusted(0, 0, -1, -1), 3, 3);
    }
    // The pressed and down looks move the motif one pixel right and down, so that the button seems
    // to sink; the frame stays where it is.
    const QRect Zone = (K == 2 || K == 3) ? Case.translated(1, 1) : Case;
    // The 4 pixel margin leaves the motif a zone of 10 x 10, the size for which the pixel patterns
    // below are written. A change of tile size or margin means redrawing them.
    Motif(P, Zone.adjusted(4, 4, -4, -4), K == 1 ? QColor(0xB3, 0xB3, 0xB3) : QColor(Qt::white));
  }
  return I;
}

void Croix(QPainter& P, QRect R, QColor C) {
  // Two strokes two pixels wide, corner to corner.
  for (int K = 0; K < R.width(); ++K) {
    // K counts rows and columns at once, which supposes a square R; BandeBouton passes one of 10 x
    // 10. Every row gets one two-pixel piece of each stroke.
    P.fillRect(R.left() + K, R.top() + K, 2, 1, C);
    P.fillRect(R.right() - K - 1, R.top() + K, 2, 1, C);
  }
}

// A picture given as rows of '#' (the colour) and '.' (left as it is), from R's top-left corner.
void Pixels(QPainter& P, QRect R, std::initializer_list<const char*> Lignes, QColor C) {
  // R gives the starting corner only: nothing is clipped to its width or height. Rows end at their
  // terminating zero and so may differ in length, and a pattern too large for R would spill over
  // its neighbours.
  int Y = R.top();
  for (const char* Ligne : Lignes) {
    for (int X = 0; Ligne[X]; ++X)
      if (Ligne[X] == '#') P.fillRect(R.left() + X, Y, 1, 1, C);
    ++Y;
  }
}

// A head and shoulders with a question mark beside them: the help.
void Monsieur(QPainter& P, QRect R, QColor C) {
  Pixels(P, R,
         {".##...###.", "####.#...#", "####.....#", ".##.....#.", ".......#..", "..##...#..", ".####.....",
          "######.#..", "######....", "######...."},
         C);
}

// A gear wheel: the settings.
void Outils(QPainter& P, QRect R, QColor C) {
  Pixels(P, R,
         {"....##....", ".#.####.#.", "..######..", ".###..###.", "####..####", "####..####", ".###..###.",
          "..######..", ".#.####.#.", "....##...."},
         C);
}

// One sheet with a tick (the selected lessons) or three sheets fanned out (all of them).
void Feuillet(QPainter& P, QRect R, QColor C) {
  P.setPen(C);
  P.setBrush(Qt::NoBrush);
  // In the 10 x 10 zone the outline takes columns 1 to 8, leaving six free columns inside, 2 to 7.
  // The tick is six wide and starts at column 2, so it fills that space exactly without touching
  // the border.
  P.drawRect(R.adjusted(1, 0, -2, -1));
  const char* Coche[] = {".....#", "....#.", "#..#..", ".##...", ".#...."};
  for (int L = 0; L < 5; ++L)
    for (int K = 0; K < 6; ++K)
      if (Coche[L][K] == '#') P.fillRect(R.left() + 2 + K, R.top() + 3 + L, 1, 1, C);
}

void Feuillets(QPainter& P, QRect R, QColor C) {
  P.setPen(C);
  P.setBrush(Qt::NoBrush);
  // From the rearmost sheet, 4 pixels right and down, to the front one, so that each covers part
  // of the one before. With sides of zone minus 5, the last outline ends on the zone's tenth
  // pixel.
  for (int K = 2; K >= 0; --K) {
    const QRect F(R.left() + 2 * K, R.top() + 2 * K, R.width() - 5, R.height() - 5);
    P.fillRect(F, Qt::transparent);
    // Painting a transparent colour in the usual mode changes nothing. Source mode replaces the
    // pixels, alpha included, and so wipes out the lines of the sheet behind; the usual mode is
    // then restored for the outline.
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.fillRect(F.adjusted(1, 1, 0, 0), Qt::transparent);
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    P.drawRect(F);
  }
}

// A disc with a white sign in it, 18 x 18: the title pictures of the information, confirmation and
// alert boxes.
QImage IconeMessage(QColor Fond, std::initializer_list<const char*> Signe) {
  QImage I = Vierge(18, 18);
  QPainter P(&I);
  Lisser(P);
  P.setPen(Fond.darker(140));
  P.setBrush(Fond);
  P.drawEllipse(QRectF(0.5, 0.5, 17, 17));
  P.setRenderHint(QPainter::Antialiasing, false);
  // Smoothing is switched off just above so that the sign's pixels stay sharp on the smooth disc.
  // Six columns from x = 6 leave 6 pixels on either side; the number of rows may vary, since
  // Pixels ignores the rectangle's height.
  Pixels(P, QRect(6, 3, 6, 12), Signe, Qt::white);
  return I;
}

QImage CocheMenu() {
  QImage I = Vierge(13, 13, Qt::white);
  QPainter P(&I);
  // The classic tick: a short stroke down to the right, a long one up to the right, three pixels
  // high.
  for (int K = 0; K < 3; ++K) P.fillRect(3 + K, 5 + K, 1, 3, Qt::black);
  for (int K = 0; K < 4; ++K) P.fillRect(6 + K, 6 - K, 1, 3, Qt::black);
  return I;
}

// The grid list's creation row: a pointer at each end of the row (towards its middle) and a plus sign,
// on the silver its image lists take as transparent.
QImage PointeCreation(bool Droite) {
  QImage I = Vierge(8, 13, QColor(0xC0, 0xC0, 0xC0));
  QPainter P(&I);
  // A solid triangle, 4 pixels deep, pointing into the row.
  for (int K = 0; K < 4; ++K) {
    // K = 0 is the base, 9 pixels high, and K = 3 the point, 3 high. On the left the columns go
    // from x = 2 to 5, on the right from 5 to 2, so both triangles point inwards and stay centred
    // on y = 6.
    const int X = Droite ? 5 - K : 2 + K;
    P.fillRect(X, 2 + K, 1, 9 - 2 * K, Qt::black);
  }
  return I;
}

// The skinned list's sort cursor: a triangle pointing down at its column, on magenta.
QImage CurseurTri() {
  QImage I = Vierge(11, 11, QColor(0xFF, 0x00, 0xFF));
  QPainter P(&I);
  // Rows of 11, 9, 7, 5, 3 and 1 pixels, each starting one further right, so the point falls on
  // column 5, the middle of the picture.
  for (int K = 0; K < 6; ++K) P.fillRect(K, 2 + K, 11 - 2 * K, 1, QColor(0x63, 0x66, 0x0A));
  return I;
}

QImage PlusCreation() {
  QImage I = Vierge(11, 11, QColor(0xC0, 0xC0, 0xC0));
  QPainter P(&I);
  P.fillRect(1, 4, 9, 3, QColor(0x00, 0x80, 0x00));
  P.fillRect(4, 1, 3, 9, QColor(0x00, 0x80, 0x00));
  return I;
}

// ---------------------------------------------------------------------------------------------------
// The skin: every picture in the "Olive" scheme (recolouring moves it to the others), on magenta where
// it lets the background through. Shapes are drawn without antialiasing so that no edge mixes with the
// magenta; gradients stay within the scheme.

namespace Olive {
// Shades run from the lightest, C1, to the darkest, C7. The skin's pictures and the named bitmaps
// take their scheme colours from here, apart from plain white, the greys and the magenta.
const QColor C1(0xFE, 0xFF, 0xE5), C2(0xF1, 0xF2, 0xC2), C3(0xD6, 0xD9, 0x8D), C4(0xC9, 0xCC, 0x66),
    C5(0xAF, 0xB3, 0x3E), C6(0x89, 0x8C, 0x1C), C7(0x63, 0x66, 0x0A);
// The greys of the disabled looks (scheme "Souris"), which a coloured scheme leaves as they are.
const QColor G1(0xF2, 0xF2, 0xF2), G2(0xD9, 0xD9, 0xD9), G4(0xB3, 0xB3, 0xB3);
}  // namespace Olive

// The colour that stands for "see through". It only works as an exact value, so whatever is drawn
// on it must leave no blended pixels.
const QColor Magenta(0xFF, 0x00, 0xFF);

struct TEtat {
  // Haut is the colour at the start of the gradient and Bas the one at its end; with Boite's
  // Vertical set to false these become left and right. Bord is a flat colour.
  QColor Haut, Bas, Bord;
};

// A rounded box filling R (pixels), a vertical gradient inside a one-pixel border.
void Boite(QPainter& P, QRect R, const TEtat& E, int Rayon, bool Vertical = true) {
  // The gradient is laid on R's own coordinates, so a box shows the full range of its two colours
  // wherever it stands in a strip.
  QLinearGradient D(Vertical ? QPointF(0, R.top()) : QPointF(R.left(), 0),
                    Vertical ? QPointF(0, R.bottom()) : QPointF(R.right(), 0));
  D.setColorAt(0, E.Haut);
  D.setColorAt(1, E.Bas);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setPen(QPen(E.Bord, 1));
  P.setBrush(D);
  // The pen paints one pixel beyond the right and bottom edges, which the adjustment takes back. A
  // box of 75 x 26 at x = 0 covers columns 0 to 74 and leaves column 75 to the next look.
  P.drawRoundedRect(QRectF(R).adjusted(0, 0, -1, -1), Rayon, Rayon);
}

QImage Feuille(int L, int H) { return Vierge(L, H, Magenta); }

// An arrow head pointing at Angle (0 right, 90 down), centred in R.
void Pointe(QPainter& P, QRect R, int Angle, QColor C) {
  const QPointF M = QRectF(R).center();
  QPolygonF T;
  for (const QPointF& Q : {QPointF(3, 0), QPointF(-2, -4), QPointF(-2, 4)}) {
    const double A = Angle * M_PI / 180;
    // Each corner is turned around the centre of R; with y downwards, positive angles are
    // clockwise. At 90 degrees the tip (3, 0) becomes (0, 3), below the centre. The head has one
    // fixed size: R only places it.
    T << M + QPointF(Q.x() * std::cos(A) - Q.y() * std::sin(A), Q.x() * std::sin(A) + Q.y() * std::cos(A));
  }
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setPen(Qt::NoPen);
  P.setBrush(C);
  P.drawPolygon(T);
}

using namespace Olive;
// The order in the braces is top, bottom, border. The pressed look starts with a darker shade than
// it ends with, the reverse of the normal one, which makes the surface look hollow.
const TEtat Normal{C1, C3, C6}, Survol{QColor(Qt::white), C2, C7}, Enfonce{C4, C3, C7}, Inactif{G1, G2, G4};
const TEtat Curseur{C3, C5, C6}, CurseurSurvol{C2, C4, C7}, CurseurEnfonce{C4, C6, C7};

struct TImageSkin {
  // Serves twice: it is entered in the skin's index and names the preview picture.
  std::string Nom;
  QImage Image;
};

// The button: four looks of 75 x 26 side by side.
QImage BoutonSkin() {
  QImage I = Feuille(300, 26);
  QPainter P(&I);
  int X = 0;
  // The order of the looks is a contract with DessinerSkin, whose rectangles name the columns 0,
  // 75, 150 and 225 as normal, hovered, pressed and inactive.
  for (const TEtat* E : {&Normal, &Survol, &Enfonce, &Inactif}) {
    Boite(P, QRect(X, 0, 75, 26), *E, 4);
    X += 75;
  }
  return I;
}

// A scroll bar along its length L: track, disabled track, three thumbs, three looks of each arrow.
QImage AscenseurSkin(bool Vertical) {
  constexpr int E = 17;
  // The width is the sum of the parts: two tracks of 32, three thumbs of 24 and six arrows of 17,
  // that is 64 + 72 + 102 = 238. The starts listed in DessinerSkin rely on these lengths and on
  // the order of drawing.
  QImage I = Feuille(238, E);
  QPainter P(&I);
  P.setRenderHint(QPainter::Antialiasing, false);
  auto Piste = [&](int X, QColor Fond, QColor Bord) {
    P.fillRect(QRect(X, 0, 32, E), Fond);
    P.fillRect(QRect(X, 0, 32, 1), Bord);
    P.fillRect(QRect(X, E - 1, 32, 1), Bord);
  };
  Piste(0, C2, C4);
  Piste(32, G1, G4);
  int X = 64;
  for (const TEtat* Etat : {&Curseur, &CurseurSurvol, &CurseurEnfonce}) {
    Boite(P, QRect(X, 1, 24, E - 2), *Etat, 3, true);
    // Three grip lines, at 9, 12 and 15 pixels from the thumb's left edge.
    for (int K = -3; K <= 3; K += 3) P.fillRect(QRect(X + 12 + K, 5, 1, E - 10), C7);
    X += 24;
  }
  // The arrow pointing left (180 degrees) comes first, then the one pointing right. Once the
  // picture is turned they point up and down, matching the index, where the \"Haut\" rectangles
  // precede the \"Bas\" ones.
  for (int Sens : {180, 0}) {
    for (const TEtat* Etat : {&Curseur, &CurseurSurvol, &CurseurEnfonce}) {
      Boite(P, QRect(X, 0, E, E), *Etat, 3);
      Pointe(P, QRect(X, 0, E, E), Sens, C7);
      X += E;
    }
  }
  // The painter would otherwise stay active until the function returns; it is closed before the
  // image is read for the turn.
  P.end();
  // The quarter turn followed by the mirroring amounts to swapping x and y: pixel (x, y) goes to
  // (y, x). The thumb at (64, 0, 88, 17) therefore lands at (0, 64, 17, 88), which is how
  // DessinerSkin computes the vertical rectangles; a turn alone would flip the bar's two sides.
  if (!Vertical) return I;
  // The vertical bar is the horizontal one turned a quarter, its arrows pointing up and down.
  return I.transformed(QTransform().rotate(90)).mirrored(true, false);
}

QImage JaugeSkin() {
  QImage I = Feuille(64, 17);
  QPainter P(&I);
  // The left half is the empty track, the right half the filled bar, with a light stripe inside
  // its border.
  Boite(P, QRect(0, 0, 32, 17), {QColor(Qt::white), C1, C4}, 2);
  Boite(P, QRect(32, 0, 32, 17), {C3, C6, C7}, 2);
  P.fillRect(QRect(34, 3, 28, 2), C2);
  return I;
}

QImage PuceSkin() {
  QImage I = Feuille(9, 9);
  QPainter P(&I);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setPen(QPen(C7, 1));
  P.setBrush(C5);
  // The outline adds a pixel to the 8 x 8 rectangle, so the dot fills the 9 x 9 picture.
  P.drawEllipse(QRect(0, 0, 8, 8));
  P.fillRect(QRect(2, 2, 2, 2), C2);
  return I;
}

QImage PanneauSkin() {
  QImage I = Feuille(24, 24);
  QPainter P(&I);
  Boite(P, QRect(0, 0, 24, 24), {C1, C1, C4}, 3);
  return I;
}

QImage SaisieSkin() {
  QImage I = Feuille(48, 21);
  QPainter P(&I);
  // The two frames differ in their border alone: C4 at rest, the darker C6 for the active field.
  Boite(P, QRect(0, 0, 24, 21), {QColor(Qt::white), QColor(Qt::white), C4}, 2);
  Boite(P, QRect(24, 0, 24, 21), {QColor(Qt::white), QColor(Qt::white), C6}, 2);
  return I;
}

QImage GlissiereSkin() {
  QImage I = Feuille(54, 17);
  QPainter P(&I);
  // The track is only 6 pixels high and centred among the 17; the magenta above and below is left
  // out of its rectangle in the index, (0, 5, 32, 11).
  Boite(P, QRect(0, 5, 32, 6), {C2, C3, C5}, 2);
  Boite(P, QRect(32, 0, 11, 17), Curseur, 2);
  Boite(P, QRect(43, 0, 11, 17), CurseurSurvol, 2);
  return I;
}

// The pictures and the element index that names their parts.
void DessinerSkin(std::vector<TImageSkin>& Images, kz::TIndexSkin& Index) {
  using kz::Rect;
  // Positions in this list are the numbers given to Element below, from 0 for the button to 7 for
  // the slider, and EcrireSkin encodes the pictures in the same order. Adding one at the end is
  // harmless to the others; inserting one shifts every number after it.
  Images = {{"Bouton", BoutonSkin()},
            {"AscenseurHorizontal", AscenseurSkin(false)},
            {"AscenseurVertical", AscenseurSkin(true)},
            {"Jauge", JaugeSkin()},
            {"Puce", PuceSkin()},
            {"Panneau", PanneauSkin()},
            {"Saisie", SaisieSkin()},
            {"Glissiere", GlissiereSkin()}};
  Index = kz::TIndexSkin{};
  Index.Options = kz::FormatSkin::OptionPolicesSkin;
  for (const TImageSkin& I : Images) Index.Images.push_back(I.Nom);
  // Appends an element and returns a reference to it for the caller to complete. Adding to a
  // vector may move its contents, so an element has to be filled in before the next call, as is
  // done below.
  auto Element = [&](const char* Nom, uint8_t Genre, int16_t Image, uint8_t Mode) -> kz::TElementSkin& {
    kz::TElementSkin E;
    E.Nom = Nom;
    E.Genre = Genre;
    E.Image = Image;
    E.ModeTaille = Mode;
    Index.Elements.push_back(E);
    return Index.Elements.back();
  };
  auto Marges = [](kz::TElementSkin& E, int32_t M) {
    // This assigns the whole list of integers: anything an element had there before is lost, so
    // further values must be added after the call.
    E.Entiers = {{"MargeGauche", M}, {"MargeHaut", M}, {"MargeDroite", M}, {"MargeBas", M}};
  };
  kz::TElementSkin& Bouton = Element("button", kz::gesBouton, 0, kz::mtsEtirement);
  // Right and bottom bounds are exclusive: one look ends at 75 and the next begins there.
  // \"Client\" is measured within a single look, 4 pixels in from each side of 75 x 26.
  Bouton.Rectangles = {{"Normal", Rect(0, 0, 75, 26)},
                       {"Survol", Rect(75, 0, 150, 26)},
                       {"Enfonce", Rect(150, 0, 225, 26)},
                       {"Inactif", Rect(225, 0, 300, 26)},
                       {"Client", Rect(4, 4, 71, 22)}};
  Bouton.Couleurs = {{"Texte", 0x000000}, {"TexteSurvol", 0x000000}, {"TexteEnfonce", 0x000000}};
  Marges(Bouton, 5);
  Bouton.AvecPolice = true;
  Bouton.Police = {"Arial", -11, 0};
  for (const bool Vertical : {false, true}) {
    // Both bars share names, starts and lengths; they differ in the picture they point to (1 for
    // horizontal, 2 for vertical) and in the direction of their rectangles.
    kz::TElementSkin& A =
        Element(Vertical ? "vscrollbar" : "hscrollbar", kz::gesAscenseur, Vertical ? 2 : 1, kz::mtsEtirement);
    const char* Noms[] = {"Piste",      "PisteInactive", "Curseur", "CurseurSurvol", "CurseurEnfonce", "Haut",
                          "HautSurvol", "HautEnfonce",   "Bas",     "BasSurvol",     "BasEnfonce"};
    // Each start is the previous start plus its length, in AscenseurSkin's order of drawing: 64 +
    // 24 = 88, 136 + 17 = 153, and the last part ends at 221 + 17 = 238, the picture's width. The
    // three arrays go together, entry by entry.
    const int Debuts[] = {0, 32, 64, 88, 112, 136, 153, 170, 187, 204, 221};
    const int Longueurs[] = {32, 32, 24, 24, 24, 17, 17, 17, 17, 17, 17};
    for (int K = 0; K < 11; ++K) {
      const kz::TRect R = Rect(Debuts[K], 0, Debuts[K] + Longueurs[K], 17);
      // Swapping the coordinates mirrors what AscenseurSkin does to the picture: the first arrow,
      // (136, 0, 153, 17) in the horizontal bar, is (0, 136, 17, 153) in the vertical one.
      A.Rectangles.emplace_back(Noms[K], Vertical ? Rect(R.Top, R.Left, R.Bottom, R.Right) : R);
    }
    A.Entiers = {{"MargePiste", 2}, {"MargeCurseur", 5}};
  }
  kz::TElementSkin& Jauge = Element("gauge", kz::gesJauge, 3, kz::mtsEtirement);
  Jauge.Rectangles = {{"Piste", Rect(0, 0, 32, 17)}, {"Barre", Rect(32, 0, 64, 17)}};
  Marges(Jauge, 3);
  kz::TElementSkin& Puce = Element("puce", kz::gesPuce, 4, kz::mtsTailleFixe);
  Puce.Rectangles = {{"Image", Rect(0, 0, 9, 9)}};
  // The magenta of the drawings. Its first and last bytes are equal, so the number reads the same
  // in red-first and blue-first order.
  Puce.Couleurs = {{"Transparente", 0xFF00FF}};
  kz::TElementSkin& Panneau = Element("panel", kz::gesPanneau, 5, kz::mtsEtirement);
  Panneau.Rectangles = {{"Cadre", Rect(0, 0, 24, 24)}};
  Marges(Panneau, 4);
  kz::TElementSkin& Saisie = Element("edit", kz::gesSaisie, 6, kz::mtsEtirement);
  Saisie.Rectangles = {{"Cadre", Rect(0, 0, 24, 21)}, {"CadreActif", Rect(24, 0, 48, 21)}};
  Saisie.Couleurs = {{"Texte", 0x000000}, {"Fond", 0xFFFFFF}, {"FondActif", 0xFFFFFF}};
  Marges(Saisie, 3);
  Saisie.AvecPolice = true;
  Saisie.Police = {"Arial", -11, 0};
  kz::TElementSkin& Glissiere = Element("slider", kz::gesGlissiere, 7, kz::mtsEtirement);
  Glissiere.Rectangles = {
      {"Piste", Rect(0, 5, 32, 11)}, {"Curseur", Rect(32, 0, 43, 17)}, {"CurseurSurvol", Rect(43, 0, 54, 17)}};
  Glissiere.Entiers = {{"MargePiste", 3}};
}

void EcrireSkin(const QString& Fichier, const QString& DossierApercu) {
  std::vector<TImageSkin> Images;
  kz::TIndexSkin Index;
  DessinerSkin(Images, Index);
  std::vector<std::string> Png;
  for (const TImageSkin& I : Images) {
    QByteArray Octets;
    QBuffer Tampon(&Octets);
    Tampon.open(QIODevice::WriteOnly);
    // Encoded into memory rather than to disk, after bringing the pictures to one pixel format. A
    // picture that cannot be encoded stops the run before the skin file is opened.
    if (!I.Image.convertToFormat(QImage::Format_ARGB32).save(&Tampon, "PNG")) Echouer("cannot encode " + I.Nom);
    // The length is given explicitly because PNG data contains zero bytes, at which a string built
    // from the pointer alone would end.
    Png.emplace_back(Octets.constData(), static_cast<size_t>(Octets.size()));
    if (!DossierApercu.isEmpty()) {
      QDir().mkpath(DossierApercu);
      I.Image.save(QDir(DossierApercu).filePath(QString::fromStdString(I.Nom) + ".png"), "PNG");
    }
  }
  // Index.Images and Png are matched by position, both having been filled by walking Images in
  // order. The file is opened only after the encoding has succeeded, so a refused index does not
  // truncate an existing skin.
  const kz::TOuEchec<std::string> Encode = kz::EncoderFichierSkin(Index, Png);
  if (!Encode) Echouer("skin: " + Encode.Echec().Message);
  const std::string& Octets = *Encode;
  QFile F(Fichier);
  // A partial write counts as a failure too: the number of bytes written has to equal the size of
  // the data.
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      F.write(Octets.data(), static_cast<qint64>(Octets.size())) != static_cast<qint64>(Octets.size()))
    Echouer("cannot write " + Fichier.toStdString());
}

// ---------------------------------------------------------------------------------------------------
// The application's named bitmaps, which the skins add to their data: drawn in "Olive" on magenta, so
// that each skin's scheme recolours them; the colour squares the text treatments write on; the
// application's icon.

// A glyph of L x H on magenta, drawn by Motif without antialiasing.
QImage Glyphe(int L, int H, const std::function<void(QPainter&)>& Motif) {
  QImage I = Feuille(L, H);
  QPainter P(&I);
  P.setRenderHint(QPainter::Antialiasing, false);
  Motif(P);
  return I;
}

void Rectangle(QPainter& P, QRect R, QColor Fond, QColor Bord) {
  P.setPen(QPen(Bord, 1));
  P.setBrush(Fond);
  // One pixel less each way, because the outline adds it back: a rectangle of 12 x 12 at the
  // origin covers pixels 0 to 11.
  P.drawRect(R.adjusted(0, 0, -1, -1));
}

// A small button: a rounded box with a motif in the darkest shade.
QImage PetitBouton(int Cote, const std::function<void(QPainter&, QRect)>& Motif) {
  return Glyphe(Cote, Cote, [&](QPainter& P) {
    const QRect R(0, 0, Cote, Cote);
    Boite(P, R, Normal, 2);
    // A null motif is allowed and gives the bare button, as \"BtnVide\" and \"BtnListeVide\" ask
    // for.
    if (Motif) Motif(P, R);
  });
}

void Signe(QPainter& P, QRect R, bool Plus) {
  const QPoint M = R.center();
  P.fillRect(QRect(M.x() - 3, M.y(), 7, 1), C7);
  if (Plus) P.fillRect(QRect(M.x(), M.y() - 3, 1, 7), C7);
}

void TroisPoints(QPainter& P, QRect R) {
  const QPoint M = R.center();
  // The dots are placed from the button's centre and lower edge, so both sizes work: at 16 pixels
  // they start at x = 4, 7 and 10 with y = 11, at 12 pixels at x = 2, 5 and 8 with y = 7.
  for (int I = -1; I <= 1; ++I) P.fillRect(QRect(M.x() + I * 3, R.bottom() - 4, 2, 2), C7);
}

// A pencil lying from bottom left to top right.
void Crayon(QPainter& P) {
  P.setPen(QPen(C7, 1));
  for (int I = 0; I < 9; ++I) {
    // The body climbs one pixel per step, from (4, 10) to (12, 2), with a dark edge below it. The
    // end cap and the single point of the lead are added after the loop to continue the same
    // diagonal.
    P.fillRect(QRect(4 + I, 10 - I, 2, 2), C4);
    P.drawPoint(4 + I, 12 - I);
  }
  P.fillRect(QRect(13, 2, 2, 2), C6);
  P.drawPoint(3, 13);
}

// A sheet of paper (portrait or landscape) divided into Colonnes x Lignes areas.
QImage Impression(bool Portrait, int Colonnes, int Lignes) {
  return Glyphe(32, 32, [&](QPainter& P) {
    const QRect Page = Portrait ? QRect(4, 0, 24, 32) : QRect(0, 4, 32, 24);
    Rectangle(P, Page, Qt::white, C6);
    const QRect Zone = Page.adjusted(3, 3, -3, -3);
    for (int C = 0; C < Colonnes; ++C)
      for (int L = 0; L < Lignes; ++L) {
        // Multiplying before dividing spreads the remainder instead of leaving a strip unused.
        // Three columns on a landscape sheet share 26 pixels from x = 3: the limits are 3, 11, 20
        // and 29. All but the last area then give up a pixel as a gap, so the widths are 7, 8 and
        // 9.
        const int X1 = Zone.left() + C * Zone.width() / Colonnes, X2 = Zone.left() + (C + 1) * Zone.width() / Colonnes;
        const int Y1 = Zone.top() + L * Zone.height() / Lignes, Y2 = Zone.top() + (L + 1) * Zone.height() / Lignes;
        Rectangle(P, QRect(X1, Y1, X2 - X1 - (C + 1 < Colonnes ? 1 : 0), Y2 - Y1 - (L + 1 < Lignes ? 1 : 0)), C3, C5);
      }
  });
}

QImage Cumul(QColor Teinte) {
  return Glyphe(12, 12, [&](QPainter& P) { Rectangle(P, QRect(0, 0, 12, 12), Teinte, C7); });
}

// The skinned list's tool buttons, 13 pixels square (the buttons centre them and add their looks):
// a key, a deploy arrow over rows, an empty box for the statistics' "%", and the level box crossed out
// for the level without cumulation.
QImage Clef() {
  return Glyphe(13, 13, [](QPainter& P) {
    P.setPen(QPen(C7, 1));
    P.setBrush(C1);
    P.drawEllipse(QRect(1, 3, 6, 6));
    // The hole in the key's bow: painted in the see-through colour, it lets the button behind
    // show.
    P.fillRect(QRect(3, 5, 2, 2), Magenta);
    P.fillRect(QRect(7, 5, 5, 2), C7);
    P.fillRect(QRect(9, 7, 1, 2), C7);
    P.fillRect(QRect(11, 7, 1, 3), C7);
  });
}

QImage Deployer() {
  return Glyphe(13, 13, [](QPainter& P) {
    for (int I = 0; I < 2; ++I) P.fillRect(QRect(1, 1 + 3 * I, 11, 2), I == 0 ? C7 : C6);
    Pointe(P, QRect(0, 5, 13, 9), 90, C7);
  });
}

QImage SansCumul() {
  return Glyphe(12, 12, [](QPainter& P) {
    Rectangle(P, QRect(0, 0, 12, 12), Qt::white, C7);
    // A diagonal inside the border, from (9, 2) at the top right to (2, 9) at the bottom left.
    for (int I = 2; I < 10; ++I) P.fillRect(QRect(11 - I, I, 1, 1), C7);
  });
}

std::map<std::string, std::function<QImage()>> BitmapsApplication() {
  // Names without their folder: main puts \"BITMAP/\" in front of each. They are looked up exactly
  // as written, so the leading plus signs and the uneven capitals are part of the names.
  std::map<std::string, std::function<QImage()>> T = {
      {"ClefPourListe", Clef},
      {"DeployerPourListe", Deployer},
      {"BtnListeVide", [] { return PetitBouton(13, nullptr); }},
      {"CumulSans", SansCumul},
      {"+AjoutItem", [] { return PetitBouton(16, [](QPainter& P, QRect R) { Signe(P, R, true); }); }},
      {"+RetraitItem", [] { return PetitBouton(16, [](QPainter& P, QRect R) { Signe(P, R, false); }); }},
      {"BtnVide", [] { return PetitBouton(16, nullptr); }},
      {"Btn3Points", [] { return PetitBouton(16, TroisPoints); }},
      {"Btn3PointsPetit", [] { return PetitBouton(12, TroisPoints); }},
      {"ModifEnMultiSelection",
       [] {
         return Glyphe(16, 16, [](QPainter& P) {
           for (int I = 0; I < 3; ++I) Rectangle(P, QRect(1, 2 + 5 * I, 9, 4), C2, C6);
           P.fillRect(QRect(12, 3, 2, 9), C7);
           P.fillRect(QRect(12, 13, 2, 2), C7);
         });
       }},
      {"FlecheVersLeHautPourListe",
       [] { return Glyphe(16, 16, [](QPainter& P) { Pointe(P, QRect(0, 0, 16, 16), -90, C7); }); }},
      {"FlecheVersLeBasPourListe",
       [] { return Glyphe(16, 16, [](QPainter& P) { Pointe(P, QRect(0, 0, 16, 16), 90, C7); }); }},
      {"crayon", [] { return Glyphe(16, 16, Crayon); }},
      {"DeployerDetailLigne", [] { return PetitBouton(16, [](QPainter& P, QRect R) { Pointe(P, R, 90, C7); }); }},
      {"choixFamille",
       [] {
         return Glyphe(16, 16, [](QPainter& P) {
           Rectangle(P, QRect(1, 1, 6, 5), C3, C7);
           P.fillRect(QRect(3, 6, 1, 8), C6);
           P.fillRect(QRect(4, 8, 4, 1), C6);
           P.fillRect(QRect(4, 13, 4, 1), C6);
           Rectangle(P, QRect(8, 6, 6, 5), C2, C6);
           Rectangle(P, QRect(8, 11, 6, 5), C2, C6);
         });
       }},
      {"IntervertirColonne",
       [] {
         return Glyphe(16, 16, [](QPainter& P) {
           Rectangle(P, QRect(1, 1, 6, 14), C2, C6);
           Rectangle(P, QRect(9, 1, 6, 14), C3, C6);
           Pointe(P, QRect(2, 0, 12, 10), 0, C7);
           Pointe(P, QRect(2, 6, 12, 10), 180, C7);
         });
       }},
      {"CumulSombre", [] { return Cumul(C7); }},
      {"CumulFonce", [] { return Cumul(C6); }},
      {"CumulMoyen", [] { return Cumul(C4); }},
      {"CumulClair", [] { return Cumul(C2); }},
      {"CumulLight", [] { return Cumul(C1); }},
      {"BtnPeriodeSkine",
       [] {
         return PetitBouton(16, [](QPainter& P, QRect) {
           Rectangle(P, QRect(3, 4, 10, 9), Qt::white, C6);
           P.fillRect(QRect(3, 4, 10, 3), C6);
           for (int X = 5; X <= 10; X += 3) P.fillRect(QRect(X, 9, 2, 2), C7);
         });
       }},
      {"AgrandissementFicheCours",
       [] {
         return Glyphe(16, 16, [](QPainter& P) {
           Rectangle(P, QRect(4, 4, 8, 8), C2, C6);
           for (const QPoint& C : {QPoint(0, 0), QPoint(12, 0), QPoint(0, 12), QPoint(12, 12)})
             P.fillRect(QRect(C, QSize(4, 4)), C7);
         });
       }},
      {"FlechePermutationVerticale",
       [] {
         return Glyphe(16, 16, [](QPainter& P) {
           P.fillRect(QRect(7, 4, 2, 8), C6);
           // Pointe uses its rectangle only for the centre, which is why this one can begin above
           // the picture: (0, -2, 16, 10) centres the head on (8, 3) and puts its tip at y = 0.
           // The one below is centred on (8, 13).
           Pointe(P, QRect(0, -2, 16, 10), -90, C7);
           Pointe(P, QRect(0, 8, 16, 10), 90, C7);
         });
       }},
  };
  // The print layouts: how many pages go on a sheet, and whether they are laid side by side.
  for (const bool Portrait : {true, false}) {
    // The two prefixes are not capitalised alike, and the lookup is case-sensitive: making them
    // uniform would turn the requested portrait pictures into unknown names.
    const std::string Sens = Portrait ? "Impportrait" : "ImpPaysage";
    // Captured by value, since the function runs long after this loop and its variable are gone.
    T[Sens + "1ZEL"] = [=] { return Impression(Portrait, 1, 1); };
    T[Sens + "2ZELHorizontal"] = [=] { return Impression(Portrait, 2, 1); };
    T[Sens + "2ZELVertical"] = [=] { return Impression(Portrait, 1, 2); };
    T[Sens + "3ZELHorizontal"] = [=] { return Impression(Portrait, 3, 1); };
    T[Sens + "3ZELVertical"] = [=] { return Impression(Portrait, 1, 3); };
    T[Sens + "4ZEL"] = [=] { return Impression(Portrait, 2, 2); };
    T[Sens + "6ZELHorizontal"] = [=] { return Impression(Portrait, 3, 2); };
    T[Sens + "6ZELVertical"] = [=] { return Impression(Portrait, 2, 3); };
  }
  return T;
}

// The squares the text treatments write a letter on (transparent around them).
QImage Carre(int Cote, QColor Fond) {
  QImage I = Vierge(Cote, Cote);
  QPainter P(&I);
  Rectangle(P, QRect(0, 0, Cote, Cote), Fond, QColor(0x40, 0x40, 0x40));
  return I;
}

// The application's icon: a hub joined to four stations, on a round blue tile.
QImage IconeControleur() {
  QImage I = Vierge(48, 48);
  QPainter P(&I);
  Lisser(P);
  QRadialGradient Fond(QPointF(18, 14), 40);
  Fond.setColorAt(0, QColor(0x6F, 0xB6, 0xF0));
  Fond.setColorAt(1, QColor(0x12, 0x4C, 0x96));
  P.setPen(QPen(QColor(0x0B, 0x33, 0x66), 1.5));
  P.setBrush(Fond);
  P.drawRoundedRect(QRectF(2, 2, 44, 44), 10, 10);
  const QPointF Centre(24, 24);
  const QPointF Postes[] = {{11, 11}, {37, 11}, {11, 37}, {37, 37}};
  P.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
  // Links first, then stations and hub, whose discs cover the ends of the lines.
  for (const QPointF& Poste : Postes) P.drawLine(Centre, Poste);
  P.setPen(QPen(QColor(0x0B, 0x33, 0x66), 1.2));
  P.setBrush(QColor(0xE3, 0xB4, 0x4F));
  for (const QPointF& Poste : Postes) P.drawEllipse(Poste, 4.5, 4.5);
  P.setBrush(Qt::white);
  P.drawEllipse(Centre, 8, 8);
  P.setBrush(QColor(0xB0, 0x79, 0x02));
  P.drawEllipse(Centre, 3.5, 3.5);
  return I;
}

// ---------------------------------------------------------------------------------------------------
// The server profiles screen: a timetable sheet (12 x 12) whose dot says the base's state: green
// published, orange loaded, grey not loaded.
QImage EtatPlanning(QColor Pastille) {
  QImage I = Vierge(12, 12);
  QPainter P(&I);
  Lisser(P);
  P.setPen(QPen(QColor(0x24, 0x4E, 0x7A), 1));
  P.setBrush(Qt::white);
  // The halves put the left, top and right edges on pixel centres, so that with smoothing on the
  // one-pixel pen stays sharp there instead of spreading over two columns or rows.
  P.drawRect(QRectF(0.5, 1.5, 10, 9.5));
  P.fillRect(QRectF(1, 2, 9.5, 2.5), QColor(0x24, 0x4E, 0x7A));
  P.setPen(QPen(QColor(0x9C, 0xB4, 0xCC), 1));
  for (const double X : {3.5, 6.5}) P.drawLine(QPointF(X, 5), QPointF(X, 10.5));
  P.setPen(QPen(Pastille.darker(150), 1));
  P.setBrush(Pastille);
  P.drawEllipse(QPointF(8.2, 8.2), 3.2, 3.2);
  return I;
}

// The main window: the display buttons, the lock button, the home picture and the about logo

// A strip of five square tiles (normal, disabled, pressed, down, hot) on magenta, Cote pixels each,
// the motif drawn in each tile by Motif (colour: grey when disabled).
QImage BandeCarree(int Cote, const std::function<void(QPainter&, QRectF, QColor)>& Motif, QColor Couleur) {
  QImage I = Vierge(5 * Cote, Cote, QColor(0xFF, 0x00, 0xFF));
  QPainter P(&I);
  Lisser(P);
  for (int K = 0; K < 5; ++K) {
    const QRectF Case(K * Cote, 0, Cote, Cote);
    const QRectF Zone = (K == 2 || K == 3) ? Case.translated(1, 1) : Case;
    // Disabled replaces the motif's colour with grey, whatever Couleur is; hot brightens it by 30
    // %. The other three looks use it unchanged.
    QColor C = K == 1 ? QColor(0xA0, 0xA0, 0xA0) : K == 4 ? Couleur.lighter(130) : Couleur;
    // The margin of 1.5 on each side leaves 13 x 13 in a tile of 16 and 17 x 17 in one of 20. A
    // shifted motif still ends half a pixel before the next tile, so motifs have to stay within R.
    Motif(P, Zone.adjusted(1.5, 1.5, -1.5, -1.5), C);
  }
  return I;
}

void MotifListe(QPainter& P, QRectF R, QColor C) {
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::white);
  P.drawRect(R);
  P.setBrush(C);
  for (int L = 0; L < 4; ++L) {
    // Dividing by a little more than 4 keeps the last row inside: in a zone 13 high the rows start
    // at 1.5, 4.6, 7.7 and 10.8, and the last ends at 12.8.
    const double Y = R.top() + 1.5 + L * R.height() / 4.2;
    P.drawRect(QRectF(R.left() + 1.5, Y, 2, 2));
    P.drawRect(QRectF(R.left() + 5, Y, R.width() - 6.5, 2));
  }
}

void MotifProfil(QPainter& P, QRectF R, QColor C) {
  // A key over a card.
  P.setPen(QPen(C, 1.5));
  P.setBrush(Qt::white);
  P.drawRoundedRect(R.adjusted(0, 2, 0, 0), 2, 2);
  P.setBrush(C);
  P.drawEllipse(QPointF(R.left() + 4.5, R.center().y() + 1), 2.2, 2.2);
  P.drawLine(QPointF(R.left() + 6.5, R.center().y() + 1), QPointF(R.right() - 1.5, R.center().y() + 1));
  P.drawLine(QPointF(R.right() - 3, R.center().y() + 1), QPointF(R.right() - 3, R.center().y() + 3.5));
}

void MotifAffectation(QPainter& P, QRectF R, QColor C) {
  // Two people joined by an arrow.
  P.setPen(Qt::NoPen);
  P.setBrush(C);
  for (const double X : {R.left() + 3.5, R.right() - 3.5}) {
    P.drawEllipse(QPointF(X, R.top() + 3.5), 2.3, 2.3);
    P.drawRoundedRect(QRectF(X - 3, R.top() + 6.5, 6, R.height() - 6.5), 2, 2);
  }
  // In the 13 pixel zone the two bodies meet in the middle, at 6.5; the link is therefore drawn
  // after them and in white, to stand out against their colour.
  P.setPen(QPen(Qt::white, 1.2));
  P.drawLine(QPointF(R.center().x() - 2, R.center().y() + 2), QPointF(R.center().x() + 2, R.center().y() + 2));
}

void MotifParametres(QPainter& P, QRectF R, QColor C) {
  // A gear wheel.
  const QPointF M = R.center();
  P.setPen(QPen(C, 2.2, Qt::SolidLine, Qt::FlatCap));
  // The eight spokes run from the centre to the edge; the disc painted next, 0.34 of the width in
  // radius, hides all but their outer ends, which remain as teeth. The white disc then makes the
  // hole, so the order matters.
  for (int K = 0; K < 8; ++K) {
    const double A = K * 3.14159265 / 4;
    P.drawLine(M, M + QPointF(std::cos(A) * R.width() / 2, std::sin(A) * R.height() / 2));
  }
  P.setPen(Qt::NoPen);
  P.setBrush(C);
  P.drawEllipse(M, R.width() * 0.34, R.height() * 0.34);
  P.setBrush(Qt::white);
  P.drawEllipse(M, R.width() * 0.14, R.height() * 0.14);
}

// The selection screen's tick: a thick green check mark, smoothed, on transparency.
QImage CocheVerte() {
  QImage I = Vierge(16, 16);
  QPainter P(&I);
  Lisser(P);
  // Within this function the pen hides the helper function of the same name.
  QPen Trait(QColor(0x1E, 0x8C, 0x2A), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  P.setPen(Trait);
  P.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
  return I;
}

// The memo entry's resize grip: three diagonal rows of grey dots in the bottom-right corner.
QImage RetaillageFenetre() {
  QImage I = Vierge(12, 12);
  QPainter P(&I);
  for (int Rang = 0; Rang < 3; ++Rang)
    for (int K = 0; K <= Rang; ++K) {
      // Row Rang holds Rang + 1 dots along a diagonal: (10, 10), then (10, 6) and (6, 10), then
      // (10, 2), (6, 6) and (2, 10). Each is a 2 x 2 grey square whose lower right pixel is turned
      // white.
      const int X = 10 - 4 * K, Y = 10 - 4 * (Rang - K);
      P.fillRect(X - 1, Y - 1, 2, 2, QColor(0x80, 0x80, 0x80));
      P.fillRect(X, Y, 1, 1, Qt::white);
    }
  return I;
}

// The lock button: a padlock that shows the window's state, open while it is unlocked (a click locks
// it), closed while it is locked (a click asks for a login), as the locked window's picture.
QImage Cadenas(bool Ouvert) {
  return BandeCarree(
      20,
      [Ouvert](QPainter& P, QRectF R, QColor C) {
        const QRectF Corps(R.left() + 2.5, R.top() + R.height() * 0.45, R.width() - 5, R.height() * 0.55);
        P.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.8));
        P.setBrush(Qt::NoBrush);
        // When open, the shackle moves 4 pixels to the right and loses its right leg below, so it
        // holds by its left leg only. Its sizes derive from the body's, which keeps the two
        // aligned if the tile changes.
        const QRectF Anse(Corps.left() + 2.5 + (Ouvert ? 4 : 0), R.top() + 1, Corps.width() - 5, R.height() * 0.75);
        P.drawArc(Anse, 0, 180 * 16);
        P.drawLine(QPointF(Anse.left(), Anse.center().y()), QPointF(Anse.left(), Corps.top()));
        if (!Ouvert) P.drawLine(QPointF(Anse.right(), Anse.center().y()), QPointF(Anse.right(), Corps.top()));
        P.setPen(QPen(C.darker(160), 1));
        P.setBrush(C);
        // The body comes after the shackle and covers the lower ends of its legs.
        P.drawRoundedRect(Corps, 1.5, 1.5);
        P.setBrush(QColor(0x40, 0x40, 0x40));
        P.drawEllipse(QPointF(Corps.center().x(), Corps.center().y()), 1.3, 1.3);
      },
      Ouvert ? QColor(0x3E, 0x9E, 0x3E) : QColor(0xD9, 0xA4, 0x1E));
}

// The users screen's locked password: a red padlock, 14 x 14 on transparency.
QImage VerrouRouge() {
  QImage I = Vierge(14, 14);
  QPainter P(&I);
  Lisser(P);
  const QColor Rouge(0xC8, 0x24, 0x24);
  P.setPen(QPen(Rouge.darker(130), 1.6));
  P.setBrush(Qt::NoBrush);
  // The upper half of an 8 pixel high ellipse, so the arc ends at y = 5.5, where the two legs take
  // over. They go down to 7, slightly into the body that begins at 6.5 and is painted over them.
  P.drawArc(QRectF(4, 1.5, 6, 8), 0, 180 * 16);
  P.drawLine(QPointF(4, 5.5), QPointF(4, 7));
  P.drawLine(QPointF(10, 5.5), QPointF(10, 7));
  P.setPen(QPen(Rouge.darker(140), 1));
  P.setBrush(Rouge);
  P.drawRoundedRect(QRectF(2.5, 6.5, 9, 6.5), 1.2, 1.2);
  P.setBrush(Qt::white);
  P.setPen(Qt::NoPen);
  P.drawEllipse(QPointF(7, 9.6), 1.1, 1.1);
  return I;
}

// The home picture shown while the window is locked: the network around its controller.
QImage AccueilControleur() {
  constexpr int L = 808, H = 496;
  QImage I = Vierge(L, H, Qt::white);
  QPainter P(&I);
  Lisser(P);
  QLinearGradient Fond(0, 0, 0, H);
  Fond.setColorAt(0, QColor(0xF6, 0xFA, 0xFF));
  Fond.setColorAt(1, QColor(0xD5, 0xE6, 0xF7));
  P.fillRect(I.rect(), Fond);
  // The hub stands at (404, 228), 20 pixels above the middle. The padlock is placed relative to
  // this point, the stations relative to the picture's borders.
  const QPointF Centre(L / 2.0, H / 2.0 - 20);
  const QPointF Postes[] = {{130, 110},         {L - 130, 110},    {110, H - 150},
                            {L - 110, H - 150}, {L / 2.0, H - 70}, {L / 2.0, 60}};
  P.setPen(QPen(QColor(0x8C, 0xA9, 0xC8), 4, Qt::SolidLine, Qt::RoundCap));
  // The links are drawn before everything they join, so that the stations and the hub hide their
  // ends.
  for (const QPointF& Poste : Postes) P.drawLine(Centre, Poste);
  for (const QPointF& Poste : Postes) {
    P.setPen(QPen(QColor(0x24, 0x4E, 0x7A), 2));
    P.setBrush(QColor(0xFF, 0xFF, 0xFF));
    P.drawRoundedRect(QRectF(Poste.x() - 30, Poste.y() - 22, 60, 40), 5, 5);
    P.setBrush(QColor(0x9C, 0xC6, 0xEE));
    P.drawRect(QRectF(Poste.x() - 24, Poste.y() - 16, 48, 26));
    P.setBrush(QColor(0x24, 0x4E, 0x7A));
    P.drawRect(QRectF(Poste.x() - 12, Poste.y() + 18, 24, 4));
  }
  QRadialGradient Coeur(Centre - QPointF(20, 20), 110);
  Coeur.setColorAt(0, QColor(0x6F, 0xB6, 0xF0));
  Coeur.setColorAt(1, QColor(0x12, 0x4C, 0x96));
  P.setPen(QPen(QColor(0x0B, 0x33, 0x66), 3));
  P.setBrush(Coeur);
  P.drawEllipse(Centre, 70, 70);
  // The padlock in the middle: the console waits for a login.
  P.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
  P.setBrush(Qt::NoBrush);
  // The arc's ellipse has its middle 20 pixels above Centre, exactly where the legs start. The
  // legs end 6 above it, under the body that starts 8 above and is painted afterwards.
  P.drawArc(QRectF(Centre.x() - 20, Centre.y() - 42, 40, 44), 0, 180 * 16);
  P.drawLine(QPointF(Centre.x() - 20, Centre.y() - 20), QPointF(Centre.x() - 20, Centre.y() - 6));
  P.drawLine(QPointF(Centre.x() + 20, Centre.y() - 20), QPointF(Centre.x() + 20, Centre.y() - 6));
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(0xE3, 0xB4, 0x4F));
  P.drawRoundedRect(QRectF(Centre.x() - 30, Centre.y() - 8, 60, 44), 6, 6);
  P.setBrush(QColor(0x6B, 0x4A, 0x22));
  P.drawEllipse(QPointF(Centre.x(), Centre.y() + 10), 6, 6);
  P.drawRect(QRectF(Centre.x() - 2.5, Centre.y() + 12, 5, 14));
  return I;
}

// The about box's logo: the controller's icon drawn large.
QImage LogoAPropos() { return IconeControleur().scaled(120, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }

// ---------------------------------------------------------------------------------------------------
// Writers

void EcrireJpeg(const QImage& Source, const QString& Fichier) {
  // Three bytes per pixel in the order red, green, blue, as the component count and colour space
  // declared to libjpeg below require. Any alpha is dropped here.
  const QImage I = Source.convertToFormat(QImage::Format_RGB888);
  std::FILE* F = std::fopen(QFile::encodeName(Fichier).constData(), "wb");
  if (!F) Echouer("cannot write " + Fichier.toStdString());
  jpeg_compress_struct Info;
  jpeg_error_mgr Erreur;
  // The error handler has to be in place before the compressor is created, as creating it can
  // already report an error. libjpeg's standard handler prints its message and exits the process,
  // so the calls below return no status to test.
  Info.err = jpeg_std_error(&Erreur);
  jpeg_create_compress(&Info);
  jpeg_stdio_dest(&Info, F);
  Info.image_width = static_cast<JDIMENSION>(I.width());
  Info.image_height = static_cast<JDIMENSION>(I.height());
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  // The defaults depend on the colour space, which must be set beforehand, and they reset the
  // quality, which must be set afterwards.
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 95, TRUE);
  jpeg_start_compress(&Info, TRUE);
  // jpeg_write_scanlines advances next_scanline itself; the loop needs no counter of its own. Rows
  // are fetched one at a time because QImage may pad them to a multiple of four bytes.
  while (Info.next_scanline < Info.image_height) {
    // libjpeg's row type is not const, though compression only reads the row; the cast avoids a
    // copy.
    JSAMPROW Ligne = const_cast<JSAMPROW>(I.constScanLine(static_cast<int>(Info.next_scanline)));
    jpeg_write_scanlines(&Info, &Ligne, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  // Closing writes out what is still buffered, so a full disk may show up only here.
  if (std::fclose(F) != 0) Echouer("cannot write " + Fichier.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Echouer("usage: <folder> TYPE/NAME.ext... | --skin <file.skn> [<folder>]");
  QGuiApplication Application(argc, argv);
  if (std::string(argv[1]) == "--skin") {
    if (argc < 3 || argc > 4) Echouer("usage: --skin <file.skn> [<folder>]");
    // An empty folder name tells EcrireSkin to save no previews.
    EcrireSkin(QString::fromLocal8Bit(argv[2]), argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    return 0;
  }
  const QDir Dossier(QString::fromLocal8Bit(argv[1]));
  // Keys are the type folder and the name without its extension. The values are functions, so a
  // run draws just the pictures it was asked for; building the table costs no drawing.
  std::map<std::string, std::function<QImage()>> Images = {
      {"JPEG/MSGINFORMATION", Information},
      {"JPEG/MSGCONFIRMATION", Confirmation},
      {"JPEG/MSGAIDE", Aide},
      {"BITMAP/PATIENCE2", Patience2},
      {"PNG/PATIENTER", Patienter},
      {"BITMAP/COCHEMENU", CocheMenu},
      {"BITMAP/CREATIONGAUCHE", [] { return PointeCreation(false); }},
      {"BITMAP/CREATIONDROITE", [] { return PointeCreation(true); }},
      {"BITMAP/CREATIONPLUS", PlusCreation},
      {"BITMAP/TriCurseur", CurseurTri},
      {"PNG/CroixPourFermetureFenetre", [] { return BandeBouton(Croix); }},
      {"PNG/MonsieurFiche", [] { return BandeBouton(Monsieur); }},
      {"PNG/OutilsPourBandeauTitre", [] { return BandeBouton(Outils); }},
      {"PNG/AfficherCoursSelection", [] { return BandeBouton(Feuillet); }},
      {"PNG/AfficherCoursTous", [] { return BandeBouton(Feuillets); }},
      {"ICON/IconeKZControleur", IconeControleur},
      {"PNG/MessageInformationIcone",
       [] {
         return IconeMessage(QColor(0x3E, 0x8E, 0x3E), {"..##..", "..##..", "......", ".###..", "..##..", "..##..",
                                                        "..##..", "..##..", "..##..", ".####."});
       }},
      {"PNG/MessageConfirmationIcone",
       [] {
         return IconeMessage(QColor(0xB0, 0x3A, 0x3A), {".####.", "##..##", "....##", "...##.", "..##..", "..##..",
                                                        "......", "..##..", "..##.."});
       }},
      {"PNG/MessageAlerteIcone",
       [] {
         return IconeMessage(QColor(0xD0, 0x6A, 0x10), {"..##..", "..##..", "..##..", "..##..", "..##..", "..##..",
                                                        "......", "..##..", "..##.."});
       }},
      {"PNG/ImageJaugeInfinie", ImageJaugeInfinie},
      {"PNG/LogoVelmoraFairePatienter", LogoFairePatienter},
      {"PNG/AffichageListe", [] { return BandeCarree(16, MotifListe, QColor(0x24, 0x4E, 0x7A)); }},
      {"PNG/AffichageProfilAutorisation", [] { return BandeCarree(16, MotifProfil, QColor(0x24, 0x4E, 0x7A)); }},
      {"PNG/AffichageAffectation", [] { return BandeCarree(16, MotifAffectation, QColor(0x24, 0x4E, 0x7A)); }},
      {"PNG/AffichageParametres", [] { return BandeCarree(16, MotifParametres, QColor(0x24, 0x4E, 0x7A)); }},
      {"PNG/VerrouillerApplication", [] { return Cadenas(true); }},
      {"PNG/VerrouillerApplicationDeverrouiller", [] { return Cadenas(false); }},
      {"JPEG/AccueilKZControleur", AccueilControleur},
      {"PNG/APropos_KZControleur", LogoAPropos},
      {"PNG/COCHEVERTE", CocheVerte},
      {"PNG/RetaillageFenetre", RetaillageFenetre},
      {"PNG/PlanningPublie", [] { return EtatPlanning(QColor(0x3E, 0xA8, 0x3E)); }},
      {"PNG/PlanningCharge", [] { return EtatPlanning(QColor(0xF2, 0x8C, 0x1E)); }},
      {"PNG/PlanningNonCharge", [] { return EtatPlanning(QColor(0xB4, 0xB4, 0xB4)); }},
      {"PNG/VERROUROUGE", VerrouRouge},
  };
  for (const auto& [Nom, Dessin] : BitmapsApplication()) Images["BITMAP/" + Nom] = Dessin;
  // Three colours in two sizes give six entries, such as \"PNG/CarreBlanc12\" and
  // \"PNG/CarreBlanc16\". The colour is copied into each function because the list it comes from
  // no longer exists when the function runs.
  for (const auto& [Nom, Couleur] :
       std::vector<std::pair<std::string, QColor>>{{"CarreBlanc", Qt::white},
                                                   {"CarreOrange", QColor(0xF2, 0x8C, 0x1E)},
                                                   {"CarreMarron", QColor(0x8B, 0x4B, 0x1E)}})
    for (const int Cote : {12, 16})
      Images["PNG/" + Nom + std::to_string(Cote)] = [C = Couleur, Cote] { return Carre(Cote, C); };
  for (const auto& [Nom, Couleur] : std::vector<std::pair<std::string, QColor>>{{"Blanc", Qt::white},
                                                                                {"Marron", QColor(0x8B, 0x4B, 0x1E)},
                                                                                {"BleuClair", QColor(0xA6, 0xD8, 0xF5)},
                                                                                {"Rose", QColor(0xE8, 0x6F, 0xA8)},
                                                                                {"Jaune", QColor(0xF7, 0xE2, 0x4A)}})
    Images["PNG/DiagFicheCours" + Nom] = [C = Couleur] { return Carre(16, C); };
  // Cursors are kept apart from Images because their functions return a hot spot along with the
  // picture.
  const auto TableCurseurs = Curseurs();
  for (int I = 2; I < argc; ++I) {
    const QString Chemin = QString::fromLocal8Bit(argv[I]);
    const QFileInfo Info(Chemin);
    const std::string Type = Info.path().toStdString();
    // For \"JPEG/MSGAIDE.jpg\", Type is \"JPEG\" and the key \"JPEG/MSGAIDE\". Only the last
    // extension is removed, and the argument must be written with its type folder, or no key will
    // match.
    const std::string Cle = Type + "/" + Info.completeBaseName().toStdString();
    const QString Fichier = Dossier.filePath(Chemin);
    if (!QDir().mkpath(QFileInfo(Fichier).path())) Echouer("cannot make the folder of " + Fichier.toStdString());
    if (Type == "CURSOR") {
      const auto It = TableCurseurs.find(Info.completeBaseName().toStdString());
      if (It == TableCurseurs.end()) Echouer("unknown cursor " + Cle);
      TCurseur C = It->second();
      // The text has to be attached before saving, for it is written as part of the PNG file.
      C.Image.setText("HotSpotX", QString::number(C.X));
      C.Image.setText("HotSpotY", QString::number(C.Y));
      if (!C.Image.save(Fichier, "PNG")) Echouer("cannot write " + Fichier.toStdString());
      continue;
    }
    const auto It = Images.find(Cle);
    // An unknown name stops the run at once: pictures named earlier on the command line are
    // already written, later ones are not.
    if (It == Images.end()) Echouer("unknown picture " + Cle);
    const QImage Image = It->second();
    // The type folder chooses the writer, not the extension: a name under \"BITMAP\" receives PNG
    // data even if it ends in .bmp, as the format is passed explicitly.
    if (Type == "JPEG")
      EcrireJpeg(Image, Fichier);
    else if (!Image.save(Fichier, "PNG"))
      Echouer("cannot write " + Fichier.toStdString());
  }
  return 0;
}
