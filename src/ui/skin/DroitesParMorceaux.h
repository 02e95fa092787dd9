#pragma once
// Points, lines and piecewise lines of the plane: the recolouring curves of TBitmapChangeColor.
//
// A piecewise line keeps its points sorted by strictly increasing X (the first point given for an X
// wins) and evaluates by the segment between consecutive points: the first whose right end lies
// beyond X, or the last one, so that values outside the points are extrapolated from the end
// segments. Plain values: copying a line copies its points.
#include <array>
#include <optional>
#include <vector>

namespace kz {

struct TPoint2D {
  double X = 0;
  double Y = 0;

  TPoint2D() = default;
  TPoint2D(double Ax, double Ay) : X(Ax), Y(Ay) {}
  void Assigner(const TPoint2D& Point) { *this = Point; }
  // X by 0, Y by 1.
  double Coordonnee(int Index) const { return Index == 0 ? X : Y; }
  void SetCoordonnee(int Index, double Valeur) { (Index == 0 ? X : Y) = Valeur; }
  void Annuler() { X = Y = 0; }
  bool EstNul() const { return X == 0 && Y == 0; }
};

// A - B.
TPoint2D Difference(const TPoint2D& A, const TPoint2D& B);

// A line given by an origin and a direction.
class TDroite2D {
 public:
  TDroite2D() = default;
  // EnDirection False: the line through A and B (direction B - A, origin A); True: direction A, origin B.
  TDroite2D(const TPoint2D& A, const TPoint2D& B, bool EnDirection);

  const TPoint2D& Origine() const { return FOrigine; }
  const TPoint2D& Direction() const { return FDirection; }
  // A x + B y + C = 0: A = dy, B = -dx, C = py dx - dy px; all 0 and False for a null direction.
  bool Coefficients(double& A, double& B, double& C) const;
  // The Y of the line at X; False for a null direction or a vertical line.
  bool OrdonneeEn(double X, double& Y) const;

 private:
  TPoint2D FOrigine;
  TPoint2D FDirection;
};

class TDroitesParMorceaux {
 public:
  // Inserts the point before the first point with a greater X; nothing when a point has that X.
  void AjouterPoint(double X, double Y);
  // False with fewer than two points or when the segment cannot give a Y.
  bool Evaluer(double X, double& Y) const;
  int NombrePoints() const { return static_cast<int>(FPoints.size()); }
  const TPoint2D& Point(int Index) const { return FPoints[static_cast<size_t>(Index)]; }
  void Vider();

 private:
  // The segments between consecutive points, built on demand and dropped when a point is added.
  const std::vector<TDroite2D>& Segments() const;
  std::vector<TPoint2D> FPoints;
  mutable std::optional<std::vector<TDroite2D>> FSegments;
};

}  // namespace kz
