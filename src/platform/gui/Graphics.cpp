/*
 * Draws the classic window look through Qt: colours, fonts and brushes are turned into their Qt
 * equivalents and painted on whatever a canvas is bound to. A drawing call builds a TPeintre from
 * the canvas, gives up if it has no target, then fills rectangles with the brush and pen, leaving
 * slanted lines, polygon outlines, text and images to Qt. Graphics own one QImage, whose object
 * stays the same while its contents are replaced, because a bitmap's canvas holds its address.
 * Changes to fonts, brushes and graphics travel through OnChange; the canvas listens to its own
 * brush, so the order of brush and background mode changes matters.
 */
#include "platform/gui/Graphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <array>
#include <cmath>

#include "platform/gui/PontQt.h"
#include "platform/gui/Regions.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// The system colours, as 0xRRGGBB for legibility: a classic light scheme, fixed.
constexpr std::array<uint32_t, 31> CouleursSysteme = {
    0xC8C8C8,  // 0 scroll bar
    0x3A6EA5,  // 1 desktop
    0x0A246A,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xD4D0C8,  // 4 menu
    0xFFFFFF,  // 5 window
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xD4D0C8,  // 10 active border
    0xD4D0C8,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x0A246A,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xD4D0C8,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xD4D0C8,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x404040,  // 21 3D dark shadow
    0xD4D0C8,  // 22 3D light
    0x000000,  // 23 info text
    0xFFFFE1,  // 24 info background
    0xB5B5B5,  // 25 (unused slot)
    0x0000FF,  // 26 hot light
    0xA6CAF0,  // 27 gradient active caption
    0xC0C0C0,  // 28 gradient inactive caption
    0x316AC5,  // 29 menu highlight
    0xD4D0C8,  // 30 menu bar
};

// Swaps the first and third bytes and leaves green in place: the table's 0x0A246A becomes
// 0x6A240A.
uint32_t RgbVersBgr(uint32_t Rgb) { return ((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | ((Rgb >> 16) & 0xFF); }

}  // namespace

// Both markers are positive, so they have to be told apart from system colours by value and not by
// sign.
uint32_t ColorToRGB(TColor Couleur) {
  if (Couleur == clNone) return 0xFFFFFF;
  if (Couleur == clDefault) return 0;
  if (Couleur < 0) {
    // The low byte is the table index: clBtnFace, 0x8000000F, gives entry 15, 0xD4D0C8, returned
    // as 0xC8D0D4. The bound check keeps indices 31 to 255 from reading past the table.
    const uint32_t Index = static_cast<uint32_t>(Couleur) & 0xFF;
    return Index < CouleursSysteme.size() ? RgbVersBgr(CouleursSysteme[Index]) : 0;
  }
  return static_cast<uint32_t>(Couleur) & 0xFFFFFF;
}

// The minus sign selects character height. 8 points give 8 * 96 / 72 = 10.67, rounded to -11;
// going back, -11 gives 8.25, rounded to 8, so the size survives the round trip.
int32_t HauteurDepuisTaille(int32_t Points) { return -MulDiv(Points, 96, 72); }
int32_t TailleDepuisHauteur(int32_t Hauteur) { return -MulDiv(Hauteur, 72, 96); }

// ---------------------------------------------------------------------------------------------------
// Bridge

QString TexteQt(std::string_view Texte) {
  const std::u16string U = Cp1252VersUtf16(Texte);
  return QString::fromUtf16(U.data(), static_cast<qsizetype>(U.size()));
}

// TextOut and TextExtent both convert through here, so the width measured is the width drawn.
// Using TexteQt in one of them could make the two differ.
QString TexteAfficheQt(std::string_view Texte) {
  const std::u16string U = TexteAfficheVersUtf16(Texte);
  return QString::fromUtf16(U.data(), static_cast<qsizetype>(U.size()));
}

// The view borrows the string's own buffer, which is fine because the conversion ends before Texte
// can change or go away.
std::string TexteDepuisQt(const QString& Texte) {
  return Utf16VersCp1252(
      std::u16string_view(reinterpret_cast<const char16_t*>(Texte.utf16()), static_cast<size_t>(Texte.size())));
}

// Red sits in the low byte of a TColor, the reverse of a QRgb, hence the order of the shifts.
QColor CouleurQt(TColor Couleur) {
  const uint32_t V = ColorToRGB(Couleur);
  return QColor(V & 0xFF, (V >> 8) & 0xFF, (V >> 16) & 0xFF);
}

// Alpha is dropped, so the result is a plain colour with the high byte zero and cannot be mistaken
// for a system colour or a marker.
TColor CouleurDepuisQt(QRgb Couleur) {
  return static_cast<TColor>(qRed(Couleur) | (qGreen(Couleur) << 8) | (qBlue(Couleur) << 16));
}

QFont PoliceQt(const TFont& Police) {
  QFont F(TexteQt(Police.Name()));
  // A positive height is the cell (ascent + descent); Qt sizes the character. 0.895 is that ratio
  // for the sans-serif faces the screens use.
  const int32_t H = Police.Height();
  // Qt rejects a pixel size of zero or less, so a height of 0 becomes 1. A height of -13 gives 13
  // as it stands, while a cell height of 16 gives 14.32, rounded to 14.
  F.setPixelSize(std::max(1, H < 0 ? -H : static_cast<int>(std::lround(H * 0.895))));
  const TFontStyles S = Police.Style();
  F.setBold(S & Styles({fsBold}));
  F.setItalic(S & Styles({fsItalic}));
  F.setUnderline(S & Styles({fsUnderline}));
  F.setStrikeOut(S & Styles({fsStrikeOut}));
  return F;
}

// Works on its own copy: if the format already matches, the conversion shares the source's pixels,
// and the first non-const scanLine call detaches them, so Image is left unchanged.
QImage MasquerCouleur(const QImage& Image, TColor Couleur) {
  QImage R = Image.convertToFormat(QImage::Format_ARGB32);
  const uint32_t Bgr = ColorToRGB(Couleur);
  // Alpha is masked off here and in the comparison below, so a pixel matches by colour whatever
  // its opacity. Matches become 0, fully transparent.
  const QRgb Cle = qRgb(Bgr & 0xFF, (Bgr >> 8) & 0xFF, (Bgr >> 16) & 0xFF) & 0xFFFFFF;
  for (int Y = 0; Y < R.height(); ++Y) {
    auto* Ligne = reinterpret_cast<QRgb*>(R.scanLine(Y));
    for (int X = 0; X < R.width(); ++X)
      if ((Ligne[X] & 0xFFFFFF) == Cle) Ligne[X] = 0;
  }
  return R;
}

// ---------------------------------------------------------------------------------------------------
// Font, brush

KZ_IMPLEMENTER_CLASSE(TFont)
KZ_IMPLEMENTER_CLASSE(TBrush)
KZ_IMPLEMENTER_CLASSE(TPen)

void TFont::Changed() {
  // Calling an empty std::function throws, so the handler is tested first.
  if (OnChange) OnChange();
}
void TFont::SetName(const std::string& Nom) {
  // Setting the same value again stays silent; the other font setters follow the same rule, which
  // spares listeners needless work.
  if (Nom == FNom) return;
  FNom = Nom;
  Changed();
}
void TFont::SetHeight(int32_t Hauteur) {
  if (Hauteur == FHauteur) return;
  FHauteur = Hauteur;
  Changed();
}
void TFont::SetColor(TColor Couleur) {
  if (Couleur == FCouleur) return;
  FCouleur = Couleur;
  Changed();
}
void TFont::SetStyle(TFontStyles Style) {
  if (Style == FStyle) return;
  FStyle = Style;
  Changed();
}
// Copies the fields directly instead of using the setters, so listeners hear one change and not up
// to four. OnChange stays with its own font and is not copied.
void TFont::Assign(const TFont& Source) {
  if (&Source == this) return;
  FNom = Source.FNom;
  FHauteur = Source.FHauteur;
  FCouleur = Source.FCouleur;
  FStyle = Source.FStyle;
  Changed();
}

void TBrush::SetColor(TColor Couleur) {
  FCouleur = Couleur;
  // As on the platform, a colour given to a clear brush makes it solid.
  if (FStyle == bsClear) FStyle = bsSolid;
  // Notifies even when the colour is the same. On a canvas this resets the background mode, so a
  // SetBkMode(TRANSPARENT) must come after the brush is set.
  if (OnChange) OnChange();
}
void TBrush::SetStyle(TBrushStyle Style) {
  FStyle = Style;
  if (OnChange) OnChange();
}

// ---------------------------------------------------------------------------------------------------
// Canvas

KZ_IMPLEMENTER_CLASSE(TCanvas)

TCanvas::TCanvas() {
  // The canvas takes the brush's single OnChange slot; assigning another handler there would stop
  // the background mode from following the brush. The initial OPAQUE already agrees with the
  // brush's initial solid style.
  FBrush.OnChange = [this] { FModeFond = FBrush.Style() == bsSolid ? OPAQUE : TRANSPARENT; };
}
// Defined here, where QRegion is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
TCanvas::~TCanvas() = default;

// The region is copied, so the caller's may go away afterwards.
void TCanvas::DefinirDecoupe(const QRegion* Region) {
  if (Region)
    FDecoupe = std::make_unique<QRegion>(*Region);
  else
    FDecoupe.reset();
}

// The mode holds until the next brush change, which overwrites it.
int32_t TCanvas::SetBkMode(int32_t Mode) {
  const int32_t Ancien = FModeFond;
  FModeFond = Mode;
  return Ancien;
}

void TCanvas::FillRect(const TRect& R) {
  if (FBrush.Style() == bsClear || R.Vide()) return;
  TPeintre P(*this);
  if (P) P->fillRect(RectQt(R), CouleurQt(FBrush.Color()));
}

// The brush style is not consulted, so a clear brush still draws the frame in its colour. Right
// and Bottom are exclusive, hence the - 1 on the far edges.
void TCanvas::FrameRect(const TRect& R) {
  if (R.Vide()) return;
  TPeintre P(*this);
  if (!P) return;
  const QColor C = CouleurQt(FBrush.Color());
  P->fillRect(R.Left, R.Top, R.Width(), 1, C);
  P->fillRect(R.Left, R.Bottom - 1, R.Width(), 1, C);
  P->fillRect(R.Left, R.Top, 1, R.Height(), C);
  P->fillRect(R.Right - 1, R.Top, 1, R.Height(), C);
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TRect R = Rect(X1, Y1, X2, Y2);
  if (R.Vide()) return;
  TPeintre P(*this);
  if (!P) return;
  if (FBrush.Style() != bsClear) P->fillRect(RectQt(R), CouleurQt(FBrush.Color()));
  if (FPen.Style() == psClear) return;
  const QColor C = CouleurQt(FPen.Color());
  // The pen width is capped by the smaller side so that the strips stay inside R: a pen of 5 on a
  // rectangle 3 pixels high draws strips of 3.
  const int32_t L = std::min(FPen.Width(), std::min(R.Width(), R.Height()));
  P->fillRect(R.Left, R.Top, R.Width(), L, C);
  P->fillRect(R.Left, R.Bottom - L, R.Width(), L, C);
  P->fillRect(R.Left, R.Top, L, R.Height(), C);
  P->fillRect(R.Right - L, R.Top, L, R.Height(), C);
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
  const TPoint De = FPosition;
  // The position moves before any early return, so a chain of LineTo calls keeps its path even
  // with a clear pen or an unbound canvas.
  FPosition = {X, Y};
  if (FPen.Style() == psClear) return;
  TPeintre P(*this);
  if (!P) return;
  const QColor C = CouleurQt(FPen.Color());
  const int32_t L = FPen.Width();
  // Dots are one pixel whatever the pen width, and the pattern restarts at each call. From 0 to 5,
  // K takes 0, 2 and 4; a line of zero length gives N = 0 and draws nothing.
  if (FPen.Style() == psDot && (De.X == X || De.Y == Y)) {
    // Every other pixel from the first, the end point left out.
    const int32_t N = std::max(std::abs(X - De.X), std::abs(Y - De.Y));
    const int32_t Dx = X > De.X ? 1 : X < De.X ? -1 : 0, Dy = Y > De.Y ? 1 : Y < De.Y ? -1 : 0;
    for (int32_t K = 0; K < N; K += 2) P->fillRect(De.X + K * Dx, De.Y + K * Dy, 1, 1, C);
    return;
  }
  // Straight lines are filled pixel-exact; the end point is left out as the platform did.
  if (De.Y == Y) {
    // Going left, the fill starts one past the end point so that the start is kept and the end
    // left out: from 10 to 4 it covers 5 to 10. With X equal to De.X neither branch draws.
    if (X > De.X)
      P->fillRect(De.X, Y, X - De.X, L, C);
    else if (X < De.X)
      P->fillRect(X + 1, Y, De.X - X, L, C);
  } else if (De.X == X) {
    // A zero-length line was taken by the horizontal case, so the else here means strictly
    // upwards.
    if (Y > De.Y)
      P->fillRect(X, De.Y, L, Y - De.Y, C);
    else
      P->fillRect(X, Y + 1, L, De.Y - Y, C);
  } else {
    P->setPen(QPen(C, L, FPen.Style() == psDot ? Qt::DotLine : Qt::SolidLine));
    P->drawLine(De.X, De.Y, X, Y);
  }
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // A corner ellipse as large as the whole figure leaves no straight sides, which turns the
  // rounded rectangle into an ellipse.
  RoundRect(X1, Y1, X2, Y2, std::abs(X2 - X1), std::abs(Y2 - Y1));
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t LargeurEllipse,
                        int32_t HauteurEllipse) {
  TPeintre P(*this);
  if (!P) return;
  // The figure covers one more column and row than the region of the same corners.
  const int32_t Dx = X2 >= X1 ? 1 : -1, Dy = Y2 >= Y1 ? 1 : -1;
  // The extra pixel follows the direction of the corners, so reversed ones also grow outwards: X1
  // = 10 and X2 = 4 pass 3 as the far edge.
  const QRegion Forme =
      RegionDepuisRectangles(RectanglesRoundRect(X1, Y1, X2 + Dx, Y2 + Dy, LargeurEllipse, HauteurEllipse));
  // The brush fills the whole shape and the pen's border is painted over it, so this order must be
  // kept.
  if (FBrush.Style() != bsClear)
    for (const QRect& R : Forme) P->fillRect(R, CouleurQt(FBrush.Color()));
  if (FPen.Style() != psClear)
    for (const QRect& R : BordureRegion(Forme, FPen.Width(), FPen.Width())) P->fillRect(R, CouleurQt(FPen.Color()));
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.size() < 2) return;
  TPeintre P(*this);
  if (!P) return;
  if (FBrush.Style() != bsClear)
    for (const TRect& R : RectanglesPolygone(Points, ALTERNATE)) P->fillRect(RectQt(R), CouleurQt(FBrush.Color()));
  if (FPen.Style() == psClear) return;
  QPolygon Contour;
  for (const TPoint& Pt : Points) Contour << QPoint(Pt.X, Pt.Y);
  P->setPen(QPen(CouleurQt(FPen.Color()), FPen.Width(), FPen.Style() == psDot ? Qt::DotLine : Qt::SolidLine));
  // The inside is already filled from the rectangles above. Without NoBrush, a brush left on the
  // painter would make drawPolygon fill it again.
  P->setBrush(Qt::NoBrush);
  P->drawPolygon(Contour);
}

void TCanvas::DrawFocusRect(const TRect& R) {
  if (R.Vide()) return;
  TPeintre P(*this);
  if (!P) return;
  const QColor C = CouleurQt(FPen.Color());
  // One pixel out of two along the frame, on the chequer of R's top-left corner.
  auto Point = [&](int32_t X, int32_t Y) {
    // In a frame 4 wide and 3 high, the top and bottom rows get columns 0 and 2, and the middle
    // row gets only its right pixel, since 3 + 1 is even.
    if (((X - R.Left) + (Y - R.Top)) % 2 == 0) P->fillRect(X, Y, 1, 1, C);
  };
  for (int32_t X = R.Left; X < R.Right; ++X) {
    Point(X, R.Top);
    if (R.Bottom - 1 > R.Top) Point(X, R.Bottom - 1);
  }
  // The first and last rows are skipped because the loop above has drawn them, corners included.
  for (int32_t Y = R.Top + 1; Y < R.Bottom - 1; ++Y) {
    Point(R.Left, Y);
    if (R.Right - 1 > R.Left) Point(R.Right - 1, Y);
  }
}

bool GradientFill(TCanvas& Canevas, std::span<const TTriVertex> Sommets, std::span<const TGradientRect> Rectangles,
                  uint32_t Mode) {
  if (Mode != GRADIENT_FILL_RECT_H && Mode != GRADIENT_FILL_RECT_V) return false;
  // Every mesh is checked before anything is drawn, so a bad index leaves the target untouched.
  for (const TGradientRect& M : Rectangles)
    if (M.UpperLeft >= Sommets.size() || M.LowerRight >= Sommets.size()) return false;
  TCanvas::TPeintre P(Canevas);
  // An unbound canvas counts as success: the arguments were valid and there was nowhere to draw.
  if (!P) return true;
  const bool Horizontal = Mode == GRADIENT_FILL_RECT_H;
  for (const TGradientRect& M : Rectangles) {
    const TTriVertex& A = Sommets[M.UpperLeft];
    const TTriVertex& B = Sommets[M.LowerRight];
    const TRect R = Rect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
    if (R.Vide()) continue;
    // The colours run from the vertex on the left (or top) to the other.
    const bool Ordre = Horizontal ? A.X <= B.X : A.Y <= B.Y;
    // A mesh may name its vertices in either order; the rectangle is normalised above, so the
    // colours must be swapped to match.
    const TTriVertex& Debut = Ordre ? A : B;
    const TTriVertex& Fin = Ordre ? B : A;
    const int32_t N = Horizontal ? R.Width() : R.Height();
    // The 64-bit arithmetic keeps the difference signed for falling components and the product
    // from overflowing. From 0 to 0xFF00 over N = 4, steps 0 to 3 give 0, 63, 127 and 191: the end
    // colour itself is not reached. N is positive because empty rectangles were skipped.
    auto Composante = [N](uint16_t C0, uint16_t C1, int32_t K) {
      return static_cast<int>((C0 + (static_cast<int64_t>(C1) - C0) * K / N) >> 8);
    };
    for (int32_t K = 0; K < N; ++K) {
      const QColor C(Composante(Debut.Red, Fin.Red, K), Composante(Debut.Green, Fin.Green, K),
                     Composante(Debut.Blue, Fin.Blue, K));
      if (Horizontal)
        P->fillRect(R.Left + K, R.Top, 1, R.Height(), C);
      else
        P->fillRect(R.Left, R.Top + K, R.Width(), 1, C);
    }
  }
  return true;
}

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Texte) {
  TPeintre P(*this);
  if (!P) return;
  const QFont F = PoliceQt(FFont);
  const QFontMetrics M(F);
  const QString T = TexteAfficheQt(Texte);
  // Both tests are needed, since SetBkMode can ask for OPAQUE while the brush is clear.
  if (FModeFond == OPAQUE && FBrush.Style() == bsSolid)
    P->fillRect(X, Y, M.horizontalAdvance(T), M.height(), CouleurQt(FBrush.Color()));
  P->setFont(F);
  P->setPen(CouleurQt(FFont.Color()));
  // Qt places text by its baseline, so the ascent is added to make Y the top of the cell.
  P->drawText(X, Y + M.ascent(), T);
  // The pen position moves to the end of the text, on the same top line; an unbound canvas
  // returned earlier and keeps its old position.
  FPosition = {X + M.horizontalAdvance(T), Y};
}

TSize TCanvas::TextExtent(const std::string& Texte) const {
  const QFontMetrics M(PoliceQt(FFont));
  return {M.horizontalAdvance(TexteAfficheQt(Texte)), M.height()};
}

void TCanvas::Draw(int32_t X, int32_t Y, const TGraphic* Graphique) {
  if (!Graphique || Graphique->Empty()) return;
  Graphique->Draw(*this, Bounds(X, Y, Graphique->Width(), Graphique->Height()));
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic* Graphique) {
  if (Graphique && !Graphique->Empty()) Graphique->Draw(*this, R);
}

// Reads the bound image directly, so a canvas bound to a painter alone answers clNone.
TColor TCanvas::Pixel(int32_t X, int32_t Y) const {
  if (!FImage || X < 0 || Y < 0 || X >= FImage->width() || Y >= FImage->height()) return clNone;
  return CouleurDepuisQt(FImage->pixel(X, Y));
}

// Writes straight to the image, past the clipping region, and makes the pixel fully opaque. The
// owning bitmap is not notified.
void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Couleur) {
  if (FImage && X >= 0 && Y >= 0 && X < FImage->width() && Y < FImage->height())
    FImage->setPixel(X, Y, CouleurQt(Couleur).rgb());
}

// ---------------------------------------------------------------------------------------------------
// Graphics

KZ_IMPLEMENTER_CLASSE(TGraphic)
KZ_IMPLEMENTER_CLASSE(TBitmap)
KZ_IMPLEMENTER_CLASSE(TIcon)
KZ_IMPLEMENTER_CLASSE(TPicture)

TGraphic::TGraphic() : FImage(std::make_unique<QImage>()) {}
TGraphic::~TGraphic() = default;

int32_t TGraphic::Width() const { return FImage->width(); }
int32_t TGraphic::Height() const { return FImage->height(); }
bool TGraphic::Empty() const { return FImage->isNull() || FImage->width() == 0 || FImage->height() == 0; }

void TGraphic::Changed() {
  if (OnChange) OnChange();
}

// Negative sizes count as 0. If either side is 0 the image becomes null, and both dimensions then
// read 0.
void TGraphic::SetSize(int32_t Largeur, int32_t Hauteur) {
  Largeur = std::max(0, Largeur);
  Hauteur = std::max(0, Hauteur);
  if (Largeur == Width() && Hauteur == Height()) return;
  QImage Nouvelle;
  if (Largeur > 0 && Hauteur > 0) {
    Nouvelle = QImage(Largeur, Hauteur, QImage::Format_ARGB32);
    Nouvelle.fill(0xFF000000);
    if (!FImage->isNull()) {
      QPainter P(&Nouvelle);
      // Source mode copies alpha as it is; the default mode would blend translucent pixels with
      // the black fill and make them opaque. The painter's scope ends before the image is moved,
      // as Qt requires of an image being painted.
      P.setCompositionMode(QPainter::CompositionMode_Source);
      P.drawImage(0, 0, *FImage);
    }
  }
  *FImage = std::move(Nouvelle);  // same QImage object: a bound canvas stays bound
  Changed();
}

void TGraphic::SetTransparent(bool Valeur) {
  if (Valeur == FTransparent) return;
  FTransparent = Valeur;
  Changed();
}

void TGraphic::Assign(const TGraphic* Source) {
  if (!Source || Source == this) return;
  *FImage = Source->Image().convertToFormat(QImage::Format_ARGB32);
  FTransparent = Source->FTransparent;
  Changed();
}

void TGraphic::LoadFromStream(TStream& Flux) {
  // Reads from the current position to the end; a position past the end counts as no data instead
  // of a huge unsigned size.
  const int64_t Reste = Flux.GetSize() - Flux.GetPosition();
  std::vector<uint8_t> Octets(static_cast<size_t>(std::max<int64_t>(0, Reste)));
  if (!Octets.empty()) Flux.ReadBuffer(Octets.data(), static_cast<int32_t>(Octets.size()));
  ChargerOctets(Octets);
}

void TGraphic::ChargerOctets(std::span<const uint8_t> Octets) {
  // If decoding throws, the lines below are skipped and no change is announced. The conversion
  // that follows brings whatever format the decoder produced to 32 bits with alpha.
  Decoder(Octets);
  if (!FImage->isNull() && FImage->format() != QImage::Format_ARGB32)
    *FImage = FImage->convertToFormat(QImage::Format_ARGB32);
  Changed();
}

// Decodes into a local image so that a failure leaves the current picture intact. A null Format
// lets Qt recognise the data from its content.
void TGraphic::DecoderParQt(std::span<const uint8_t> Octets, const char* Format) {
  QImage Image;
  if (Octets.empty() || !Image.loadFromData(Octets.data(), static_cast<int>(Octets.size()), Format))
    throw EInvalidGraphic("L'image n'est pas valide");
  *FImage = std::move(Image);
}

void TGraphic::Draw(TCanvas& Canevas, const TRect& R) const {
  if (Empty() || R.Vide()) return;
  TCanvas::TPeintre P(Canevas);
  if (!P) return;
  // Scaling picks the nearest pixel, which keeps edges hard and adds no blended colours.
  P->setRenderHint(QPainter::SmoothPixmapTransform, false);
  // The colour is masked before scaling, on the exact stored values. When it is clNone, the
  // image's own alpha decides alone.
  const TColor Cle = CouleurTransparente();
  if (FTransparent && Cle != clNone)
    P->drawImage(RectQt(R), MasquerCouleur(*FImage, Cle));
  else
    P->drawImage(RectQt(R), *FImage);
}

// The base class has already created its QImage, so its address can be bound here. It stays valid
// because later changes assign into that object; replacing the object would leave the canvas with
// a dangling pointer.
TBitmap::TBitmap() : FCanevas(std::make_unique<TCanvas>()) { FCanevas->LierImage(&Image()); }
TBitmap::~TBitmap() = default;

TColor TBitmap::TransparentColor() const {
  if (FMode == tmFixed) return FCouleurTransparente;
  // An empty image has no bottom-left pixel, so it must be excluded before the read.
  if (Empty()) return clNone;
  return CouleurDepuisQt(Image().pixel(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor Couleur) {
  FCouleurTransparente = Couleur;
  // clDefault returns to the automatic mode; any other value, clNone included, becomes the fixed
  // colour.
  FMode = Couleur == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::Assign(const TGraphic* Source) {
  // The test is repeated from the base class because Source is used before the base sees it.
  if (!Source || Source == this) return;
  if (const auto* B = dynamic_cast<const TBitmap*>(Source)) {
    FCouleurTransparente = B->FCouleurTransparente;
    FMode = B->FMode;
  } else if (Source->CouleurTransparente() != clNone) {
    FCouleurTransparente = Source->CouleurTransparente();
    FMode = tmFixed;
  }
  // Comes last because it announces the change: listeners must already find the new transparency
  // settings.
  TGraphic::Assign(Source);
}

void TBitmap::Decoder(std::span<const uint8_t> Octets) { DecoderParQt(Octets, nullptr); }

std::span<uint32_t> TBitmap::Pixels() {
  QImage& I = Image();
  if (Empty()) return {};
  // The length computed below assumes 4 bytes per pixel, so another format is converted first.
  // Asking for writable bits also detaches pixels shared with another QImage; the span is valid
  // until the image is resized, assigned or reloaded.
  if (I.format() != QImage::Format_ARGB32) I = I.convertToFormat(QImage::Format_ARGB32);
  // ARGB32 rows are 4-byte values without padding, so the block is contiguous.
  return {reinterpret_cast<uint32_t*>(I.bits()), static_cast<size_t>(I.width()) * static_cast<size_t>(I.height())};
}

uint32_t* TBitmap::ScanLine(int32_t Y) {
  // An empty bitmap has height 0, so every row is refused and the null block is not offset.
  if (Y < 0 || Y >= Height()) throw EInvalidGraphic("Indice de ligne hors limites");
  return Pixels().data() + static_cast<size_t>(Y) * static_cast<size_t>(Width());
}

TIcon::TIcon() = default;
void TIcon::Decoder(std::span<const uint8_t> Octets) { DecoderParQt(Octets, nullptr); }

TPicture::~TPicture() { kz::Free(FGraphique); }

void TPicture::Changed() {
  if (OnChange) OnChange();
}

void TPicture::SetGraphic(const TGraphic* Source) {
  // Setting the picture's own graphic must do nothing: going on would replace it with a copy and
  // free the caller's pointer.
  if (Source == FGraphique) return;
  TGraphic* Nouveau = nullptr;
  if (Source) {
    // The object is created from Source's runtime class, so an icon stays an icon and a bitmap a
    // bitmap.
    Nouveau = static_cast<TGraphic*>(Source->ClassType().Create());
    Nouveau->Assign(Source);
    // Hooked after Assign so that copying does not notify; the single notification comes at the
    // end, once FGraphique points to the new graphic.
    Nouveau->OnChange = [this] { Changed(); };
  }
  kz::Free(FGraphique);
  FGraphique = Nouveau;
  Changed();
}

// Asking for a bitmap has a side effect: another kind of graphic is discarded with its pixels, and
// pointers obtained from Graphic() become invalid. The replacement itself is not announced; later
// changes to the bitmap are.
TBitmap* TPicture::Bitmap() {
  if (auto* B = dynamic_cast<TBitmap*>(FGraphique)) return B;
  kz::Free(FGraphique);
  auto* B = Create<TBitmap>();
  B->OnChange = [this] { Changed(); };
  FGraphique = B;
  return B;
}

int32_t TPicture::Width() const { return FGraphique ? FGraphique->Width() : 0; }
int32_t TPicture::Height() const { return FGraphique ? FGraphique->Height() : 0; }

void Frame3D(TCanvas& Canevas, TRect& R, TColor Haut, TColor Bas, int32_t Largeur) {
  const TColor Ancienne = Canevas.Brush()->Color();
  const TBrushStyle AncienStyle = Canevas.Brush()->Style();
  // Saved because each brush change below overwrites the background mode through the brush's
  // OnChange.
  const int32_t AncienMode = Canevas.BkMode();
  Canevas.Brush()->SetStyle(bsSolid);
  // Each turn draws one ring and shrinks R by a pixel on each side: a 10 by 10 rectangle with
  // Largeur 2 ends as 6 by 6. A frame too thick stops once R is empty.
  for (; Largeur > 0 && !R.Vide(); --Largeur) {
    // The top-left colour covers the left column and the top row but their far ends; the bottom-right
    // colour covers the right column and the bottom row whole.
    Canevas.Brush()->SetColor(Haut);
    // In a 5 by 4 rectangle, Haut covers rows 0 to 2 on the left and columns 0 to 3 on top, so the
    // top-right and bottom-left corners go to Bas.
    Canevas.FillRect(Bounds(R.Left, R.Top, 1, R.Height() - 1));
    Canevas.FillRect(Bounds(R.Left, R.Top, R.Width() - 1, 1));
    Canevas.Brush()->SetColor(Bas);
    Canevas.FillRect(Bounds(R.Right - 1, R.Top, 1, R.Height()));
    Canevas.FillRect(Bounds(R.Left, R.Bottom - 1, R.Width(), 1));
    InflateRect(R, -1, -1);
  }
  // The order matters: SetColor would turn a clear brush solid, so the style follows it, and both
  // reset the background mode, so that is restored last.
  Canevas.Brush()->SetColor(Ancienne);
  Canevas.Brush()->SetStyle(AncienStyle);
  Canevas.SetBkMode(AncienMode);
}

}  // namespace kz
