#pragma once
// How much of a screenshot of a menu page is more than the page's plain backdrop.
#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/image.h"

namespace DH::Testing {

// Of every 4th pixel of the screen's middle (under the header strip, left of the community
// button), the share that differs from the region's most common colour: a page's plain backdrop
// is that colour, so a page that holds nothing but its header and back button scores near 0.
inline float ContentShare(const Engine::RgbaImage& img) {
  const int x0 = 40, x1 = 1080, y0 = 150, y1 = 640;
  std::map<uint32_t, int> counts;
  for (int y = y0; y < y1; y += 4)
    for (int x = x0; x < x1; x += 4) {
      const Engine::Rgba8 p = img.At(x, y);
      ++counts[(uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b];
    }
  uint32_t common = 0;
  int best = -1, total = 0;
  for (const auto& [c, n] : counts) {
    total += n;
    if (n > best) best = n, common = c;
  }
  const int cr = int(common >> 16), cg = int((common >> 8) & 0xFF), cb = int(common & 0xFF);
  int differing = 0;
  for (int y = y0; y < y1; y += 4)
    for (int x = x0; x < x1; x += 4) {
      const Engine::Rgba8 p = img.At(x, y);
      if (std::abs(int(p.r) - cr) + std::abs(int(p.g) - cg) + std::abs(int(p.b) - cb) > 40) ++differing;
    }
  return total ? static_cast<float>(differing) / static_cast<float>(total) : 0.f;
}

}  // namespace DH::Testing
