#pragma once
// A region as an ASCII picture for golden comparisons: one line per row of L x H pixels from (0, 0),
// '#' where the region holds the pixel, '.' elsewhere.
#include <cstdint>
#include <string>

#include "platform/gui/Regions.h"

namespace kz {

inline std::string MasqueRegion(HRGN Region, int32_t L, int32_t H) {
  std::string S;
  for (int32_t Y = 0; Y < H; ++Y) {
    for (int32_t X = 0; X < L; ++X) S += PtInRegion(Region, X, Y) ? '#' : '.';
    S += '\n';
  }
  return S;
}

}  // namespace kz
