#pragma once
// Points, sizes and rectangles as the platform gave them. A rectangle's Right and Bottom lie just
// outside it: Rect(0, 0, 10, 5) covers 10 x 5 pixels.
#include <algorithm>
#include <cstdint>

namespace kz {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr bool Vide() const { return Right <= Left || Bottom <= Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }
constexpr TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }
constexpr TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return {Left, Top, Left + Width, Top + Height};
}

// Moves the edges in by Dx and Dy (out when negative), as the platform's InflateRect with -Dx, -Dy.
constexpr void InflateRect(TRect& R, int32_t Dx, int32_t Dy) {
  R.Left -= Dx;
  R.Top -= Dy;
  R.Right += Dx;
  R.Bottom += Dy;
}
constexpr void OffsetRect(TRect& R, int32_t Dx, int32_t Dy) {
  R.Left += Dx;
  R.Right += Dx;
  R.Top += Dy;
  R.Bottom += Dy;
}
constexpr bool PtInRect(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// The common part; empty (all zero) when they do not meet.
constexpr TRect IntersectRect(const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return R.Vide() ? TRect{} : R;
}

// The platform's MulDiv: A * B / C on 64 bits, rounded half away from zero; -1 when C is 0.
constexpr int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  if (C == 0) return -1;
  const int64_t P = static_cast<int64_t>(A) * B;
  const int64_t D = C < 0 ? -static_cast<int64_t>(C) : C;
  const int64_t Q = P >= 0 ? (P + D / 2) / D : -((-P + D / 2) / D);
  return static_cast<int32_t>(C < 0 ? -Q : Q);
}

}  // namespace kz
