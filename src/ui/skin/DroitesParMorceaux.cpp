/*
 * Evaluates a curve made of straight segments between points kept sorted by X. Any change to the
 * points drops the cached segments, which the next evaluation rebuilds, so a reference from
 * Segments must not be kept across one. A single point makes no segment and cannot be evaluated.
 */
#include "ui/skin/DroitesParMorceaux.h"

#include <cmath>

namespace kz {

TPoint2D Difference(const TPoint2D& A, const TPoint2D& B) { return {A.X - B.X, A.Y - B.Y}; }

TDroite2D::TDroite2D(const TPoint2D& A, const TPoint2D& B, bool EnDirection)
    : FOrigine(EnDirection ? B : A), FDirection(EnDirection ? A : Difference(B, A)) {}

bool TDroite2D::Coefficients(double& A, double& B, double& C) const {
  if (FDirection.EstNul()) {
    A = B = C = 0;
    return false;
  }
  A = FDirection.Y;
  B = -FDirection.X;
  // Makes A*X + B*Y + C zero at the origin point. From (0, 10) to (100, 60), A = 50, B = -100 and
  // C = 1000, so X = 40 gives Y = 30.
  C = FOrigine.Y * FDirection.X - FDirection.Y * FOrigine.X;
  return true;
}

bool TDroite2D::OrdonneeEn(double X, double& Y) const {
  double A, B, C;
  if (!Coefficients(A, B, C) || B == 0) return false;
  Y = -(A * X + C) / B;
  return std::isfinite(Y);
}

void TDroitesParMorceaux::AjouterPoint(double X, double Y) {
  auto It = FPoints.begin();
  for (; It != FPoints.end(); ++It) {
    // The first point given for an X wins.
    if (It->X == X) return;
    if (It->X > X) break;
  }
  FPoints.insert(It, TPoint2D(X, Y));
  FSegments.reset();
}

void TDroitesParMorceaux::Vider() {
  FPoints.clear();
  FSegments.reset();
}

const std::vector<TDroite2D>& TDroitesParMorceaux::Segments() const {
  if (!FSegments) {
    FSegments.emplace();
    for (size_t I = 0; I + 1 < FPoints.size(); ++I) FSegments->emplace_back(FPoints[I], FPoints[I + 1], false);
  }
  return *FSegments;
}

bool TDroitesParMorceaux::Evaluer(double X, double& Y) const {
  const std::vector<TDroite2D>& S = Segments();
  if (S.empty()) return false;
  size_t I = 0;
  while (I < S.size() && !(FPoints[I + 1].X > X)) ++I;
  // Past the last point the last segment is extended, as the first is before the first point. An X
  // equal to an inner point uses the segment that starts there.
  if (I == S.size()) I = S.size() - 1;
  return S[I].OrdonneeEn(X, Y);
}

}  // namespace kz
