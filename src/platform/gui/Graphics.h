#pragma once
// Colours, fonts, brushes, pens, the canvas and the graphics of the platform, over Qt's painter and
// images. Only what the system's screens use.
//
// TColor keeps the platform's value: 0x00BBGGRR for a plain colour; the high bit set names a system
// colour (clBtnFace...), resolved through one fixed table so every machine draws the same; clNone and
// clDefault are markers, never drawn.
//
// Screen resolution is fixed at 96 pixels per inch: a font of Size 10 points has Height -13 (a
// negative height is the character height in pixels, a positive one the cell height).
//
// A canvas draws into whatever it is bound to: a bitmap's image (always, for a bitmap's canvas) or
// the painter of a control being painted (only during its Paint). With neither, drawing does nothing
// and measuring still works. Text is Windows-1252 like every string of the core.
//
// Main thread only; the Qt gui application must exist before any text is measured or drawn.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "platform/gui/Types.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/System.h"

class QImage;
class QPainter;
class QRegion;

namespace kz {

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The 0x00BBGGRR value of a colour, system colours resolved through the fixed table. A system index
// outside the table gives black; clNone gives white and clDefault black, as the platform did.
uint32_t ColorToRGB(TColor Couleur);

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = uint8_t;  // bit n set: TFontStyle n present
constexpr TFontStyles Styles(std::initializer_list<TFontStyle> Liste) {
  TFontStyles R = 0;
  for (auto S : Liste) R |= static_cast<TFontStyles>(1u << S);
  return R;
}

// Pixels for points and back, at 96 pixels per inch, rounded as the platform's MulDiv.
int32_t HauteurDepuisTaille(int32_t Points);
int32_t TailleDepuisHauteur(int32_t Hauteur);

class TFont : public TObject {
  KZ_CLASSE(TFont, TObject)
 public:
  TFont() = default;

  const std::string& Name() const { return FNom; }
  void SetName(const std::string& Nom);
  int32_t Height() const { return FHauteur; }
  void SetHeight(int32_t Hauteur);
  int32_t Size() const { return TailleDepuisHauteur(FHauteur); }
  void SetSize(int32_t Points) { SetHeight(HauteurDepuisTaille(Points)); }
  TColor Color() const { return FCouleur; }
  void SetColor(TColor Couleur);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Style);
  void Assign(const TFont& Source);

  // Called after every change.
  std::function<void()> OnChange;

 private:
  void Changed();
  std::string FNom = "MS Sans Serif";
  int32_t FHauteur = -11;
  TColor FCouleur = clWindowText;
  TFontStyles FStyle = 0;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };

class TBrush : public TObject {
  KZ_CLASSE(TBrush, TObject)
 public:
  TColor Color() const { return FCouleur; }
  // Also makes a clear brush solid.
  void SetColor(TColor Couleur);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Style);
  std::function<void()> OnChange;

 private:
  TColor FCouleur = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// psDot draws every other pixel of a one-pixel line, starting with the first.
enum TPenStyle : uint8_t { psSolid, psClear, psDot };

class TPen : public TObject {
  KZ_CLASSE(TPen, TObject)
 public:
  TColor Color() const { return FCouleur; }
  void SetColor(TColor Couleur) { FCouleur = Couleur; }
  int32_t Width() const { return FLargeur; }
  void SetWidth(int32_t Largeur) { FLargeur = Largeur < 1 ? 1 : Largeur; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Style) { FStyle = Style; }

 private:
  TColor FCouleur = clBlack;
  int32_t FLargeur = 1;
  TPenStyle FStyle = psSolid;
};

// Background modes of text output.
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;

class TGraphic;

class TCanvas : public TObject {
  KZ_CLASSE(TCanvas, TObject)
 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() { return &FFont; }
  TBrush* Brush() { return &FBrush; }
  TPen* Pen() { return &FPen; }

  // Fills with the brush (nothing with a clear brush).
  void FillRect(const TRect& R);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& R);
  // Outline with the pen, inside filled with the brush.
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void MoveTo(int32_t X, int32_t Y) { FPosition = {X, Y}; }
  // A line with the pen up to, but not including, (X, Y).
  void LineTo(int32_t X, int32_t Y);
  TPoint PenPos() const { return FPosition; }
  // The ellipse, rounded rectangle and polygon of the platform: inside filled with the brush, outline
  // with the pen (pen width pixels, inside the shape); the figure covers X1 to X2 - 1 and Y1 to Y2 - 1,
  // rasterised as the regions are (platform/gui/Regions.h), so it is symmetric to the pixel.
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t LargeurEllipse, int32_t HauteurEllipse);
  // The polygon is filled by the even-odd rule (the platform's default fill mode) and its closed
  // outline drawn with the pen through every point.
  void Polygon(std::span<const TPoint> Points);
  // The focus rectangle: a dotted one-pixel frame of R, every other pixel from the top-left corner,
  // in the pen colour. It is drawn, not inverted: a control draws it from its focus state in Paint.
  void DrawFocusRect(const TRect& R);

  // Text with its top-left corner at (X, Y), its cell filled with the brush in the opaque mode.
  void TextOut(int32_t X, int32_t Y, const std::string& Texte);
  TSize TextExtent(const std::string& Texte) const;
  int32_t TextWidth(const std::string& Texte) const { return TextExtent(Texte).cx; }
  int32_t TextHeight(const std::string& Texte) const { return TextExtent(Texte).cy; }

  void Draw(int32_t X, int32_t Y, const TGraphic* Graphique);
  void StretchDraw(const TRect& R, const TGraphic* Graphique);

  // Reads and writes one pixel of a bitmap's canvas (clNone when not bound to an image or outside).
  TColor Pixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TColor Couleur);

  // TRANSPARENT or OPAQUE; a change of brush sets it (opaque for a solid brush), as the platform did.
  int32_t BkMode() const { return FModeFond; }
  int32_t SetBkMode(int32_t Mode);  // answers the previous mode

  // For the GUI layer: where drawing goes, and the clipping region (SelectClipRgn; null: none).
  void DefinirDecoupe(const QRegion* Region);
  void LierPeintre(QPainter* Peintre) { FPeintre = Peintre; }
  void LierImage(QImage* Image) { FImage = Image; }
  bool Lie() const { return FPeintre || FImage; }
  // A painter on the target, set up with no antialiasing for shapes; null when unbound. Valid until
  // the next call or the end of the current drawing operation.
  class TPeintre;

 private:
  friend class TPeintre;
  TFont FFont;
  TBrush FBrush;
  TPen FPen;
  TPoint FPosition;
  int32_t FModeFond = OPAQUE;
  QPainter* FPeintre = nullptr;
  QImage* FImage = nullptr;
  std::unique_ptr<QRegion> FDecoupe;
};

KZ_EXCEPTION(EInvalidGraphic, Exception)

// A picture. Every kind holds its pixels as a 32-bit image with alpha; the kinds differ in what they
// decode and in how they are drawn transparent.
class TGraphic : public TObject {
  KZ_CLASSE(TGraphic, TObject)
 public:
  TGraphic();
  ~TGraphic() override;

  int32_t Width() const;
  int32_t Height() const;
  // New pixels are opaque black; the pixels kept keep their place.
  void SetWidth(int32_t Largeur) { SetSize(Largeur, Height()); }
  void SetHeight(int32_t Hauteur) { SetSize(Width(), Hauteur); }
  virtual void SetSize(int32_t Largeur, int32_t Hauteur);
  bool Empty() const;

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Valeur);
  // The colour left out when drawn transparent; clNone when only the alpha channel counts.
  virtual TColor CouleurTransparente() const { return clNone; }

  // Copies the pixels and the transparency of another graphic (of any kind).
  virtual void Assign(const TGraphic* Source);
  // Decodes the whole stream from its position; EInvalidGraphic when the data is not understood.
  void LoadFromStream(TStream& Flux);
  void ChargerOctets(std::span<const uint8_t> Octets);
  // Draws into R, scaled to it, leaving out the transparent colour when Transparent.
  virtual void Draw(TCanvas& Canevas, const TRect& R) const;

  // For the GUI layer: the pixels.
  QImage& Image() { return *FImage; }
  const QImage& Image() const { return *FImage; }
  void Changed();

  std::function<void()> OnChange;

 protected:
  // Decodes one picture of this kind; EInvalidGraphic on failure.
  virtual void Decoder(std::span<const uint8_t> Octets) = 0;
  void DecoderParQt(std::span<const uint8_t> Octets, const char* Format);

 private:
  std::unique_ptr<QImage> FImage;
  bool FTransparent = false;
};

using TGraphicClass = const TClass*;

enum TTransparentMode : uint8_t { tmAuto, tmFixed };
enum TPixelFormat : uint8_t { pfDevice, pf24bit, pf32bit };

class TBitmap : public TGraphic {
  KZ_CLASSE(TBitmap, TGraphic)
 public:
  TBitmap();
  ~TBitmap() override;

  // Draws on the bitmap's pixels.
  TCanvas* Canvas() { return FCanevas.get(); }

  // tmAuto: the bottom-left pixel's colour; tmFixed: the one set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Couleur);
  TTransparentMode TransparentMode() const { return FMode; }
  void SetTransparentMode(TTransparentMode Mode) { FMode = Mode; }
  TColor CouleurTransparente() const override { return TransparentColor(); }
  void Assign(const TGraphic* Source) override;

  // Every bitmap keeps 32 bits per pixel: the format is always pf32bit and setting one changes nothing.
  TPixelFormat PixelFormat() const { return pf32bit; }
  void SetPixelFormat(TPixelFormat) {}
  // The pixel block: Height() rows of Width() values 0xAARRGGBB, top row first, one row right after
  // the other (ScanLine(Y) is Pixels() + Y * Width()). The top byte is the alpha channel, which the
  // platform's bitmaps did not have: code that changes colours in place keeps it. Call Changed() after
  // writing. ScanLine raises EInvalidGraphic for a row outside the bitmap.
  uint32_t* ScanLine(int32_t Y);
  std::span<uint32_t> Pixels();

 protected:
  // A bitmap resource or file: BMP or PNG data.
  void Decoder(std::span<const uint8_t> Octets) override;

 private:
  std::unique_ptr<TCanvas> FCanevas;
  TColor FCouleurTransparente = clNone;
  TTransparentMode FMode = tmAuto;
};

class TIcon : public TGraphic {
  KZ_CLASSE(TIcon, TGraphic)
 public:
  TIcon();

 protected:
  // An icon resource: PNG or ICO data.
  void Decoder(std::span<const uint8_t> Octets) override;
};

// A picture of any kind, owned.
class TPicture : public TObject {
  KZ_CLASSE(TPicture, TObject)
 public:
  TPicture() = default;
  ~TPicture() override;

  TGraphic* Graphic() const { return FGraphique; }
  // A copy of Source, of the same kind; null empties the picture.
  void SetGraphic(const TGraphic* Source);
  // The picture as a bitmap: one replaces any other kind, empty.
  TBitmap* Bitmap();
  int32_t Width() const;
  int32_t Height() const;
  std::function<void()> OnChange;

 private:
  void Changed();
  TGraphic* FGraphique = nullptr;
};

// The platform's gradient fill of rectangles: each mesh joins two vertices (the rectangle between
// them) and blends their colours from left to right (GRADIENT_FILL_RECT_H) or top to bottom
// (GRADIENT_FILL_RECT_V); column or row k of n gets c0 + (c1 - c0) * k / n. Colour components are
// 16-bit, of which the high byte is drawn. Answers False for a mesh naming a missing vertex or an
// unknown mode.
struct TTriVertex {
  int32_t X = 0;
  int32_t Y = 0;
  uint16_t Red = 0;
  uint16_t Green = 0;
  uint16_t Blue = 0;
  uint16_t Alpha = 0;
};
struct TGradientRect {
  uint32_t UpperLeft = 0;
  uint32_t LowerRight = 0;
};
constexpr uint32_t GRADIENT_FILL_RECT_H = 0;
constexpr uint32_t GRADIENT_FILL_RECT_V = 1;
bool GradientFill(TCanvas& Canevas, std::span<const TTriVertex> Sommets, std::span<const TGradientRect> Rectangles,
                  uint32_t Mode);

// The platform's Frame3D: draws a frame Largeur pixels wide inside R, Haut on the top and left edges
// and Bas on the bottom and right ones, and shrinks R by it.
void Frame3D(TCanvas& Canevas, TRect& R, TColor Haut, TColor Bas, int32_t Largeur);

}  // namespace kz
