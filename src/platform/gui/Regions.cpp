/*
 * Builds pixel regions from rectangles, rounded shapes and polygons, combines and queries them,
 * shapes windows with them, and paints or clips with them. Curved and polygonal outlines go row by
 * row through TAssembleur, which gathers equal consecutive rows into taller rectangles; the union
 * of these becomes the QRegion inside an HRGN. The caller owns a region it creates until
 * DeleteObject frees it or SetWindowRgn takes it over. Window shapes live in one table, keyed by
 * window handle, that SetWindowRgn, GetWindowRgn and OublierRegionFenetre share.
 */
#include "platform/gui/Regions.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cmath>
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
  // Made on first use; the table owns its regions, so erasing or replacing an entry frees the
  // region.
  static std::map<uintptr_t, std::unique_ptr<TRegion>> Table;
  return Table;
}

// Rows given as [Debut, Fin) pixel extents, gathered into one rectangle per run of equal rows.
class TAssembleur {
 public:
  // Rows must come from top to bottom, since only the last rectangle can grow: rows 4, 5 and 6
  // with the extent [2, 9) become the one rectangle (2, 4, 9, 7).
  void Ligne(int32_t Y, int32_t Debut, int32_t Fin) {
    if (Fin <= Debut) {
      FEnCours = false;
      return;
    }
    if (FEnCours && !FRectangles.empty()) {
      TRect& D = FRectangles.back();
      if (D.Bottom == Y && D.Left == Debut && D.Right == Fin) {
        ++D.Bottom;
        return;
      }
    }
    FRectangles.push_back(Rect(Debut, Y, Fin, Y + 1));
    FEnCours = true;
  }
  // Several spans on one row break the runs.
  void Rompre() { FEnCours = false; }
  // Moves the list out, so it comes after the last row.
  std::vector<TRect> Extraire() { return std::move(FRectangles); }

 private:
  std::vector<TRect> FRectangles;
  bool FEnCours = false;
};

HRGN NouvelleRegion(QRegion R) { return new TRegion{std::move(R)}; }

int32_t GenreRegion(const QRegion& R) {
  if (R.isEmpty()) return NULLREGION;
  return R.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

QRegion RegionDepuisRectangles(const std::vector<TRect>& Rectangles) {
  QRegion R;
  for (const TRect& Rc : Rectangles) R += RectQt(Rc);
  return R;
}

// A pixel is interior when its neighbours up to Largeur columns and Hauteur rows away are all in
// R; the rest is border. A 10 by 10 square with both at 1 keeps an 8 by 8 interior and gives 36
// border pixels.
QRegion BordureRegion(const QRegion& R, int32_t Largeur, int32_t Hauteur) {
  QRegion Interieur = R;
  // Each distance is tested, not just the largest, or a hole narrower than the border could be
  // stepped over.
  for (int32_t K = 1; K <= Largeur; ++K) Interieur &= R.translated(K, 0) & R.translated(-K, 0);
  for (int32_t K = 1; K <= Hauteur; ++K) Interieur &= R.translated(0, K) & R.translated(0, -K);
  return R - Interieur;
}

// ---------------------------------------------------------------------------------------------------
// Shapes

std::vector<TRect> RectanglesRoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t LargeurEllipse,
                                       int32_t HauteurEllipse) {
  const int32_t Gauche = std::min(X1, X2), Haut = std::min(Y1, Y2);
  // The outline spans [Gauche, Droite] x [Haut, Bas] in continuous coordinates; pixel x covers
  // [x, x + 1), so the pixels whose centre lies inside are Gauche to Droite - 1.
  const int32_t L = std::max(X1, X2) - 1 - Gauche, H = std::max(Y1, Y2) - 1 - Haut;
  TAssembleur Lignes;
  if (L <= 0 || H <= 0) return {};
  // The corner ellipse is limited to the shape's own size, so that opposite corners meet at most
  // in the middle.
  const double Rx = std::min(std::abs(LargeurEllipse), L) / 2.0;
  const double Ry = std::min(std::abs(HauteurEllipse), H) / 2.0;
  // Left inset of each row of the top half (centre at I + 0.5 from the top); the bottom half mirrors it.
  std::vector<int32_t> Retraits(static_cast<size_t>(H), 0);
  for (int32_t I = 0; I < (H + 1) / 2; ++I) {
    int32_t Retrait = 0;
    const double Dy = Ry - (I + 0.5);
    // Rows below the corner's curve keep an inset of 0. For L = H = 10 and Rx = Ry = 5, row 0 has
    // Dy = 4.5 and Marge of about 2.82, hence an inset of 3 and the pixels 3 to 6.
    if (Rx > 0 && Ry > 0 && Dy > 0) {
      const double Q = Dy / Ry;
      const double Marge = Rx - Rx * std::sqrt(std::max(0.0, 1.0 - Q * Q));
      // The first column whose centre (K + 0.5) is inside: K + 0.5 >= Marge.
      Retrait = static_cast<int32_t>(std::ceil(Marge - 0.5 - 1e-9));
      Retrait = std::clamp(Retrait, 0, (L + 1) / 2);
    }
    Retraits[static_cast<size_t>(I)] = Retrait;
    Retraits[static_cast<size_t>(H - 1 - I)] = Retrait;
  }
  for (int32_t I = 0; I < H; ++I) {
    const int32_t R = Retraits[static_cast<size_t>(I)];
    Lignes.Ligne(Haut + I, Gauche + R, Gauche + L - R);
  }
  return Lignes.Extraire();
}

// Scans each row at its centre line and fills between sorted edge crossings. In the triangle
// (0,0), (4,0), (0,4), row 0 is crossed at 0 and 3.5 and gives the pixels 0 to 2. Fewer than three
// points give nothing.
std::vector<TRect> RectanglesPolygone(std::span<const TPoint> Points, int32_t ModeRemplissage) {
  if (Points.size() < 3) return {};
  int32_t Haut = Points[0].Y, Bas = Points[0].Y;
  for (const TPoint& P : Points) {
    Haut = std::min(Haut, P.Y);
    Bas = std::max(Bas, P.Y);
  }
  TAssembleur Lignes;
  struct TCroisement {
    double X;
    int Sens;
  };
  std::vector<TCroisement> Croisements;
  for (int32_t Y = Haut; Y < Bas; ++Y) {
    const double Yc = Y + 0.5;
    Croisements.clear();
    for (size_t I = 0; I < Points.size(); ++I) {
      // The last point is joined to the first, so the caller need not repeat it.
      const TPoint A = Points[I], B = Points[(I + 1) % Points.size()];
      // A horizontal edge never crosses a centre line, and would divide by zero below.
      if (A.Y == B.Y) continue;
      const bool Descend = A.Y < B.Y;
      const double Ymin = Descend ? A.Y : B.Y, Ymax = Descend ? B.Y : A.Y;
      if (Yc < Ymin || Yc >= Ymax) continue;
      const double X = A.X + (Yc - A.Y) * (B.X - A.X) / static_cast<double>(B.Y - A.Y);
      Croisements.push_back({X, Descend ? 1 : -1});
    }
    std::sort(Croisements.begin(), Croisements.end(),
              [](const TCroisement& A, const TCroisement& B) { return A.X < B.X; });
    // Spans between crossings where the rule says "inside"; pixel X is in when X + 0.5 lies in [Xa, Xb).
    std::vector<std::pair<int32_t, int32_t>> Segments;
    int Enroulement = 0;
    for (size_t I = 0; I + 1 < Croisements.size(); ++I) {
      Enroulement += Croisements[I].Sens;
      // WINDING fills wherever the edge directions do not cancel out; another mode fills every
      // second gap, so a doubly enclosed area stays empty.
      const bool Dedans = ModeRemplissage == WINDING ? Enroulement != 0 : (I % 2) == 0;
      if (!Dedans) continue;
      const auto Debut = static_cast<int32_t>(std::ceil(Croisements[I].X - 0.5));
      const auto Fin = static_cast<int32_t>(std::ceil(Croisements[I + 1].X - 0.5));
      if (Fin <= Debut) continue;
      // Touching spans are joined: under WINDING, crossings at 0, 2 and 5 may give [0, 2) and [2,
      // 5), which must be the single span [0, 5) for the row to extend a run.
      if (!Segments.empty() && Segments.back().second >= Debut)
        Segments.back().second = std::max(Segments.back().second, Fin);
      else
        Segments.emplace_back(Debut, Fin);
    }
    if (Segments.size() == 1) {
      Lignes.Ligne(Y, Segments[0].first, Segments[0].second);
    } else {
      // With several spans, each becomes a rectangle one row high; a row without spans just ends
      // the run.
      Lignes.Rompre();
      for (const auto& [Debut, Fin] : Segments) {
        Lignes.Ligne(Y, Debut, Fin);
        Lignes.Rompre();
      }
    }
  }
  return Lignes.Extraire();
}

// ---------------------------------------------------------------------------------------------------
// Regions

HRGN CreateRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // The corners may come in either order. Corners (0, 0) and (10, 10) give 10 by 10 pixels here,
  // but at most 9 by 9 in CreateRoundRectRgn, which leaves out one more column and row.
  return NouvelleRegion(QRegion(RectQt(Rect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)))));
}

HRGN CreateRoundRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t LargeurEllipse,
                        int32_t HauteurEllipse) {
  return NouvelleRegion(RegionDepuisRectangles(RectanglesRoundRect(X1, Y1, X2, Y2, LargeurEllipse, HauteurEllipse)));
}

HRGN CreateEllipticRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // With corner ellipses as large as the box, no straight side is left between them.
  return CreateRoundRectRgn(X1, Y1, X2, Y2, std::abs(X2 - X1), std::abs(Y2 - Y1));
}

HRGN CreatePolygonRgn(std::span<const TPoint> Points, int32_t ModeRemplissage) {
  return NouvelleRegion(RegionDepuisRectangles(RectanglesPolygone(Points, ModeRemplissage)));
}

bool CombineRgn(HRGN Destination, HRGN Source1, HRGN Source2, int32_t Mode) {
  // Destination must already exist, and only RGN_COPY does without Source2. Destination may also
  // be a source, as each result is computed before it is assigned; on false it is unchanged.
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

// Two null handles do not count as equal.
bool EqualRgn(HRGN A, HRGN B) { return A && B && A->Region == B->Region; }

void OffsetRgn(HRGN Region, int32_t Dx, int32_t Dy) {
  if (Region) Region->Region.translate(Dx, Dy);
}

TRect RegionBox(HRGN Region) { return Region ? RectDepuisQt(Region->Region.boundingRect()) : TRect{}; }

int32_t GetRgnBox(HRGN Region, TRect& Boite) {
  // Boite is left untouched for a null region; an empty region sets it and returns NULLREGION.
  if (!Region) return ERROR;
  Boite = RegionBox(Region);
  return GenreRegion(Region->Region);
}

std::vector<TRect> RectanglesRegion(HRGN Region) {
  std::vector<TRect> R;
  if (Region)
    for (const QRect& Rc : Region->Region) R.push_back(RectDepuisQt(Rc));
  return R;
}

void DeleteObject(HRGN Region) { delete Region; }

// ---------------------------------------------------------------------------------------------------
// Window shapes

void SetWindowRgn(TWinControl* Fenetre, HRGN Region, bool Redessiner) {
  // The region is taken over in each case, even without a window, so the caller must not free it
  // afterwards.
  if (!Fenetre) {
    delete Region;
    return;
  }
  QWidget* W = Fenetre->Widget();
  // The offscreen platform has no window shapes: it would only complain.
  const bool SansForme = W->isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen");
  if (!SansForme) {
    if (Region)
      W->setMask(Region->Region);
    else
      W->clearMask();
  }
  // Recorded even when no mask was set, so that GetWindowRgn answers alike on the offscreen
  // platform. Replacing an entry frees the window's former region.
  auto& Table = RegionsFenetres();
  if (Region)
    Table[Fenetre->Handle()].reset(Region);
  else
    Table.erase(Fenetre->Handle());
  if (Redessiner) W->update();
}

int32_t GetWindowRgn(TWinControl* Fenetre, HRGN Region) {
  if (!Fenetre || !Region) return ERROR;
  const auto It = RegionsFenetres().find(Fenetre->Handle());
  if (It == RegionsFenetres().end()) return ERROR;
  // The shape is copied into the caller's own region; the window's stays in the table.
  Region->Region = It->second->Region;
  return GenreRegion(Region->Region);
}

// An entry left behind would be taken for the shape of a later window with the same handle.
void OublierRegionFenetre(uintptr_t Handle) { RegionsFenetres().erase(Handle); }
size_t NombreRegionsFenetres() { return RegionsFenetres().size(); }

// ---------------------------------------------------------------------------------------------------
// Painting

void FillRgn(TCanvas& Canevas, HRGN Region, const TBrush& Brosse) {
  // Apart from bsClear, which paints nothing, only the brush's colour counts.
  if (!Region || Brosse.Style() == bsClear) return;
  TCanvas::TPeintre P(Canevas);
  if (!P) return;
  const QColor C = CouleurQt(Brosse.Color());
  for (const QRect& R : Region->Region) P->fillRect(R, C);
}

void FrameRgn(TCanvas& Canevas, HRGN Region, const TBrush& Brosse, int32_t Largeur, int32_t Hauteur) {
  // Both thicknesses must be positive: BordureRegion alone would still give a border along one
  // axis if the other were 0.
  if (!Region || Largeur <= 0 || Hauteur <= 0) return;
  TCanvas::TPeintre P(Canevas);
  if (!P) return;
  const QColor C = CouleurQt(Brosse.Color());
  for (const QRect& R : BordureRegion(Region->Region, Largeur, Hauteur)) P->fillRect(R, C);
}

int32_t SelectClipRgn(TCanvas& Canevas, HRGN Region) {
  // A null region lifts the clip rather than clipping everything away; an empty region is passed
  // on as a clip and returns NULLREGION.
  if (!Region) {
    Canevas.DefinirDecoupe(nullptr);
    return SIMPLEREGION;
  }
  Canevas.DefinirDecoupe(&Region->Region);
  return GenreRegion(Region->Region);
}

}  // namespace kz
