// Draws the game's application icon: a rover built of grid boxes hopping over a dune crest at
// sunset, on a rounded tile. Every pixel is the average of a grid of samples of the shapes below,
// so each size comes out smooth from the same drawing, small ones included.
//   dunehopper_icon OUTPUT_DIR SIZE...   writes OUTPUT_DIR/SIZExSIZE/apps/dunehopper.png
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Colour {
  float r, g, b, a;
};

Colour Hex(unsigned rgb, float alpha = 1.f) {
  return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
}

Colour Mix(Colour a, Colour b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `top` over `under` (straight alpha).
Colour Over(Colour under, Colour top) {
  const float a = top.a + under.a * (1.f - top.a);
  if (a <= 0.f) return {0, 0, 0, 0};
  auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1.f - top.a)) / a; };
  return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// Signed distances (negative inside), in units of the icon's width.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(x - cx) - hw + r;
  const float qy = std::fabs(y - cy) - hh + r;
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// The dunes: heights (y grows downwards) of the front crest and the dune behind it.
float FrontDune(float x) { return 0.80f - 0.20f * std::exp(-std::pow((x - 0.44f) / 0.30f, 2.f)); }
float BackDune(float x) { return 0.66f - 0.07f * std::sin(x * 5.2f + 0.9f) - 0.03f * std::sin(x * 11.f); }

// The rover stands on the crest, nose up the way it is hopping; its frame is measured in rover
// units from the middle of its chassis, turned by `kTilt`.
constexpr float kTilt = -0.16f;  // radians; negative lifts the nose (to the right)
constexpr float kRoverX = 0.45f;
constexpr float kRoverY = 0.505f;

Colour Sky(float y) {
  // Deep dusk above, a warm glow at the horizon.
  const Colour top = Hex(0x2c1d52), mid = Hex(0x8a3f6e), low = Hex(0xf39a4c);
  return y < 0.45f ? Mix(top, mid, y / 0.45f) : Mix(mid, low, (y - 0.45f) / 0.25f);
}

Colour Rover(float x, float y, Colour under) {
  // Into the rover's own frame.
  const float dx = x - kRoverX, dy = y - kRoverY;
  const float c = std::cos(-kTilt), s = std::sin(-kTilt);
  const float rx = dx * c - dy * s, ry = dx * s + dy * c;
  Colour out = under;
  const Colour outline = Hex(0x1d1a2b);

  // The antenna with its flag, behind the cabin.
  if (std::fabs(rx + 0.17f) < 0.008f && ry > -0.215f && ry < -0.06f) out = Over(out, outline);
  if (rx > -0.17f && rx < -0.10f && ry > -0.215f && ry < -0.175f + (rx + 0.17f) * 0.2f) out = Over(out, Hex(0xe8433b));

  // The cabin on the rear of the chassis: the pilot in a white helmet with a dark visor looking
  // ahead, shoulders in an orange suit, behind the cabin's glass.
  if (RoundedBox(rx, ry, -0.10f, -0.085f, 0.085f, 0.065f, 0.025f) < 0.f) out = Over(out, outline);
  if (RoundedBox(rx, ry, -0.10f, -0.085f, 0.068f, 0.048f, 0.016f) < 0.f) out = Over(out, Hex(0x8fd8ea));
  if (RoundedBox(rx, ry, -0.10f, -0.045f, 0.040f, 0.020f, 0.012f) < 0.f) out = Over(out, Hex(0xe8733b));
  if (Circle(rx, ry, -0.10f, -0.088f, 0.034f) < 0.f) out = Over(out, Hex(0xf4f1ea));
  if (RoundedBox(rx, ry, -0.082f, -0.092f, 0.024f, 0.014f, 0.012f) < 0.f) {
    out = Over(out, Hex(0x24325a));
    if (RoundedBox(rx, ry, -0.076f, -0.097f, 0.010f, 0.003f, 0.003f) < 0.f) out = Over(out, Hex(0xbfe6ff, 0.8f));
  }

  // The chassis: a row of four frame boxes of the build grid.
  if (RoundedBox(rx, ry, 0.f, 0.f, 0.205f, 0.042f, 0.012f) < 0.f) out = Over(out, outline);
  for (int i = 0; i < 4; ++i) {
    const float cx = -0.153f + i * 0.102f;
    if (RoundedBox(rx, ry, cx, 0.f, 0.043f, 0.030f, 0.008f) < 0.f) {
      const Colour face = (i % 2 == 0) ? Hex(0xf2c53d) : Hex(0xe2a72e);
      // A lit upper half gives the boxes some depth.
      out = Over(out, ry < -0.004f ? Mix(face, Hex(0xfff3c4), 0.35f) : face);
    }
  }

  // Two big wheels under the ends of the chassis: tyre, rim and hub.
  for (float wx : {-0.15f, 0.15f}) {
    const float d = Circle(rx, ry, wx, 0.062f, 0.078f);
    if (d < 0.f) out = Over(out, outline);
    if (Circle(rx, ry, wx, 0.062f, 0.066f) < 0.f) out = Over(out, Hex(0x34323f));
    if (Circle(rx, ry, wx, 0.062f, 0.036f) < 0.f) out = Over(out, Hex(0xa7b0bb));
    if (Circle(rx, ry, wx, 0.062f, 0.014f) < 0.f) out = Over(out, Hex(0xe6e9ec));
  }
  return out;
}

Colour Sample(float x, float y) {
  // The tile: everything is drawn inside a rounded square with a small margin.
  const float tile = RoundedBox(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.16f);
  if (tile > 0.f) return {0, 0, 0, 0};

  Colour out = Sky(y);
  // The low sun with a soft glow around it.
  const float sun = Circle(x, y, 0.70f, 0.44f, 0.14f);
  if (sun < 0.f) out = Over(out, Hex(0xffd772));
  else out = Over(out, Hex(0xffc061, 0.45f * std::exp(-sun * 18.f)));

  if (y > BackDune(x)) out = Over(out, Mix(Hex(0xc7743c), Hex(0xa85a30), (y - BackDune(x)) * 6.f));
  const float front = FrontDune(x);
  if (y > front) {
    // Sand lit from the sun, a bright band along the crest.
    Colour sand = Mix(Hex(0xf0b565), Hex(0xd48a45), (y - front) * 5.f);
    if (y < front + 0.018f) sand = Mix(sand, Hex(0xfde0a0), 0.7f);
    out = Over(out, sand);
  }

  // Sand thrown up behind the rear wheel as it hops.
  for (auto [cx, cy, r] : {std::array<float, 3>{0.20f, 0.60f, 0.045f}, std::array<float, 3>{0.14f, 0.565f, 0.032f},
                           std::array<float, 3>{0.25f, 0.645f, 0.035f}})
    if (Circle(x, y, cx, cy, r) < 0.f) out = Over(out, Hex(0xfbe3b4, 0.75f));

  out = Rover(x, y, out);

  // A thin darker rim keeps the tile apart from light backgrounds.
  if (tile > -0.012f) out = Over(out, Hex(0x1d1a2b, 0.35f));
  return out;
}

std::vector<unsigned char> Draw(int size) {
  // Small icons take more samples a pixel so their few pixels average the details fairly.
  const int n = size <= 64 ? 8 : 4;
  std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int pxl = 0; pxl < size; ++pxl) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const float x = (pxl + (sx + 0.5f) / n) / size;
          const float y = (py + (sy + 0.5f) / n) / size;
          const Colour c = Sample(x, y);
          // Averaged with premultiplied alpha, so transparent samples add no colour.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      const float count = static_cast<float>(n * n);
      unsigned char* p = &px[(static_cast<size_t>(py) * size + pxl) * 4];
      auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
      p[0] = a > 0 ? byte(r / a) : 0;
      p[1] = a > 0 ? byte(g / a) : 0;
      p[2] = a > 0 ? byte(b / a) : 0;
      p[3] = byte(a / count);
    }
  }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: dunehopper_icon OUTPUT_DIR SIZE...\n", stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (!end || *end != '\0' || size < 16 || size > 1024) {
      std::fprintf(stderr, "dunehopper_icon: '%s' is no size from 16 to 1024\n", argv[i]);
      return 2;
    }
    const std::string s = std::to_string(size);
    const fs::path folder = fs::path(argv[1]) / (s + "x" + s) / "apps";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string file = (folder / "dunehopper.png").string();
    const auto pixels = Draw(static_cast<int>(size));
    if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), static_cast<int>(size) * 4)) {
      std::fprintf(stderr, "dunehopper_icon: %s could not be written\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
