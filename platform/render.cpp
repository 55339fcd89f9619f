#include "platform/render.h"
#include "platform/window_watch.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/inbox.h"
#include "platform/log.h"

namespace Engine {
namespace {
Renderer* g_current = nullptr;
uint64_t g_nextRendererId = 1;

uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

RectF Intersect(const RectF& a, const RectF& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vector2 AnchorPivot(Anchor anchor) {
  int i = static_cast<int>(anchor);
  if (i < 0 || i > 8) i = 4;
  return {0.5f * static_cast<float>(i % 3), 0.5f * static_cast<float>(i / 3)};
}

// ---- camera ---------------------------------------------------------------------------------
float CameraView::OrthographicSize() const {
  float ppu = PixelsPerUnit();
  return ppu > 0 ? static_cast<float>(pixelHeight) / (2.0f * ppu) : 0.0f;
}

void CameraView::SetOrthographicSize(float halfHeight) {
  if (halfHeight <= 0 || basePixelsPerUnit <= 0 || pixelHeight <= 0) return;
  zoom = static_cast<float>(pixelHeight) / (2.0f * halfHeight * basePixelsPerUnit);
}

Vector2 CameraView::WorldToScreen(Vector2 w) const {
  float ppu = PixelsPerUnit(), ppuX = PixelsPerUnitX();
  return {(w.x - position.x) * ppuX + 0.5f * static_cast<float>(pixelWidth),
          (w.y - position.y) * ppu + 0.5f * static_cast<float>(pixelHeight)};
}

Vector2 CameraView::ScreenToWorld(Vector2 s) const {
  float ppu = PixelsPerUnit(), ppuX = PixelsPerUnitX();
  if (ppu <= 0 || ppuX <= 0) return position;
  return {(s.x - 0.5f * static_cast<float>(pixelWidth)) / ppuX + position.x,
          (s.y - 0.5f * static_cast<float>(pixelHeight)) / ppu + position.y};
}

RectF CameraView::WorldRect() const {
  float ppu = PixelsPerUnit(), ppuX = PixelsPerUnitX();
  if (ppu <= 0 || ppuX <= 0) return {position.x, position.y, 0, 0};
  float w = static_cast<float>(pixelWidth) / ppuX, h = static_cast<float>(pixelHeight) / ppu;
  return {position.x - w / 2, position.y - h / 2, w, h};
}

// ---- textures -------------------------------------------------------------------------------
Texture::Texture(RgbaImage image) : image_(std::move(image)) {}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::FromImage(RgbaImage image) {
  return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> Texture::Of(const std::shared_ptr<RenderTexture>& target) {
  if (!target) return nullptr;
  if (auto view = target->view_.lock()) return view;
  auto view = std::make_shared<Texture>(RgbaImage());
  view->live_ = target;
  target->view_ = view;
  return view;
}

int Texture::width() const { return live_ ? live_->width() : image_.width(); }
int Texture::height() const { return live_ ? live_->height() : image_.height(); }

RenderTexture::~RenderTexture() = default;

// ---- software rasterizer ------------------------------------------------------------------------
// Pixels are premultiplied ARGB words. Quads are parallelograms (affine images of rectangles);
// each row's span is solved exactly, then sampled nearest with 16.16 fixed-point steps.
namespace soft {

inline uint32_t Premultiply(const uint8_t* rgba) {
  uint32_t a = rgba[3];
  uint32_t r = (rgba[0] * a + 127) / 255, g = (rgba[1] * a + 127) / 255, b = (rgba[2] * a + 127) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Multiplies all four channels of a word by f / 256 (f in 0..256).
inline uint32_t Scale(uint32_t p, uint32_t f) {
  uint32_t rb = ((p & 0x00FF00FFu) * f >> 8) & 0x00FF00FFu;
  uint32_t ag = (((p >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

inline uint32_t Over(uint32_t src, uint32_t dst) {
  uint32_t a = src >> 24;
  return src + Scale(dst, 256 - a - (a >> 7));
}

struct Tint {
  uint32_t r, g, b, a;  // 0..256
  bool white;
};

// Pixel range [lo, hi] of a row where lo <= f(x) < 1 and f(x) >= 0, for f(x) = f0 + k * (x - x0).
inline int FastCeil(float v) {
  int i = static_cast<int>(v);
  return static_cast<float>(i) < v ? i + 1 : i;
}

// `invK` is 1 / k, or 0 when k is 0.
inline bool SolveSpan(float f0, float invK, int x0, int& lo, int& hi) {
  if (invK == 0) {
    return f0 >= 0 && f0 < 1;
  }
  float t1 = -f0 * invK, t2 = (1 - f0) * invK;
  if (t1 > t2) std::swap(t1, t2);
  // Pixels whose centres give 0 <= f < 1 (ties on the far edge go to the next quad).
  t1 = std::max(t1, -1e6f);
  t2 = std::min(t2, 1e6f);
  int a = x0 + FastCeil(t1 - 1e-4f);
  int b = x0 + FastCeil(t2 - 1e-4f) - 1;
  lo = std::max(lo, a);
  hi = std::min(hi, b);
  return lo <= hi;
}

struct Target {
  uint32_t* px;
  int w, h;
};

// The hot loops: on x86-64 with GCC built twice (AVX2 and plain) and picked at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DH_HOT_LOOP __attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#else
#define DH_HOT_LOOP
#endif

// Eight pixels at once. Each channel times a factor of at most 256 fits 16 bits, so the products
// are taken on 16-bit lanes (two channels of a word side by side), which vector units multiply
// far faster than 32-bit ones; the result is Over's, bit for bit.
typedef uint32_t U32x8 __attribute__((vector_size(32)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));

// d[0..7] = Over(src, d[0..7]). (Vectors pass by reference: a by-value vector argument would
// depend on the instruction set the caller was built for.)
__attribute__((always_inline)) inline void Over8(const U32x8& src, uint32_t* d) {
  U32x8 dst;
  std::memcpy(&dst, d, sizeof dst);
  const U32x8 a = src >> 24;
  const U32x8 f = 256 - a - (a >> 7);
  const U16x16 f2 = reinterpret_cast<U16x16>(f | (f << 16));
  const U16x16 rb = reinterpret_cast<U16x16>(dst & 0x00FF00FFu);
  const U16x16 ag = reinterpret_cast<U16x16>((dst >> 8) & 0x00FF00FFu);
  const U16x16 rbScaled = (rb * f2) >> 8;
  const U16x16 agScaled = (ag * f2) & 0xFF00;
  const U32x8 out = src + (reinterpret_cast<U32x8>(rbScaled) | reinterpret_cast<U32x8>(agScaled));
  std::memcpy(d, &out, sizeof out);
}

DH_HOT_LOOP void BlendRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    U32x8 src;
    std::memcpy(&src, s + i, sizeof src);
    Over8(src, d + i);
  }
  for (; i < n; ++i) d[i] = Over(s[i], d[i]);
}

DH_HOT_LOOP void BlendRowTinted(uint32_t* __restrict d, const uint32_t* __restrict s, int n, uint32_t tr,
                                uint32_t tg, uint32_t tb, uint32_t ta) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = s[i];
    const uint32_t a = (p >> 24) * ta >> 8;
    const uint32_t r = ((p >> 16) & 0xFF) * tr >> 8;
    const uint32_t g = ((p >> 8) & 0xFF) * tg >> 8;
    const uint32_t b = (p & 0xFF) * tb >> 8;
    d[i] = Over((a << 24) | (r << 16) | (g << 8) | b, d[i]);
  }
}

// A turned or mirrored quad: every pixel steps through the texture on both axes.
DH_HOT_LOOP void BlendRowStepped(uint32_t* __restrict d, const uint32_t* __restrict tex, int tw, int32_t U,
                                 int32_t V, int32_t dU, int32_t dV, int n, const int* src, uint32_t tr,
                                 uint32_t tg, uint32_t tb, uint32_t ta) {
  const int sx0 = src[0], sy0 = src[1], sx1 = src[0] + src[2] - 1, sy1 = src[1] + src[3] - 1;
  for (int i = 0; i < n; ++i) {
    const int sx = std::min(std::max((U + dU * i) >> 16, sx0), sx1);
    const int sy = std::min(std::max((V + dV * i) >> 16, sy0), sy1);
    const uint32_t p = tex[sy * tw + sx];
    const uint32_t a = (p >> 24) * ta >> 8;
    const uint32_t r = ((p >> 16) & 0xFF) * tr >> 8;
    const uint32_t g = ((p >> 8) & 0xFF) * tg >> 8;
    const uint32_t b = (p & 0xFF) * tb >> 8;
    d[i] = Over((a << 24) | (r << 16) | (g << 8) | b, d[i]);
  }
}

// The same without a tint, the usual case: no channel products per pixel.
DH_HOT_LOOP void BlendRowSteppedWhite(uint32_t* __restrict d, const uint32_t* __restrict tex, int tw, int32_t U,
                                      int32_t V, int32_t dU, int32_t dV, int n, const int* src) {
  const int sx0 = src[0], sy0 = src[1], sx1 = src[0] + src[2] - 1, sy1 = src[1] + src[3] - 1;
  for (int i = 0; i < n; ++i) {
    const int sx = std::min(std::max((U + dU * i) >> 16, sx0), sx1);
    const int sy = std::min(std::max((V + dV * i) >> 16, sy0), sy1);
    d[i] = Over(tex[sy * tw + sx], d[i]);
  }
}

// An upright quad drawn larger or smaller than its texture: one texture row, stepped across.
DH_HOT_LOOP void BlendRowScaled(uint32_t* __restrict d, const uint32_t* __restrict srow, int32_t U, int32_t dU,
                                int n, int sx0, int sx1, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
  for (int i = 0; i < n; ++i) {
    const int sx = std::min(std::max((U + dU * i) >> 16, sx0), sx1);
    const uint32_t p = srow[sx];
    const uint32_t a = (p >> 24) * ta >> 8;
    const uint32_t r = ((p >> 16) & 0xFF) * tr >> 8;
    const uint32_t g = ((p >> 8) & 0xFF) * tg >> 8;
    const uint32_t b = (p & 0xFF) * tb >> 8;
    d[i] = Over((a << 24) | (r << 16) | (g << 8) | b, d[i]);
  }
}

DH_HOT_LOOP void BlendRowScaledWhite(uint32_t* __restrict d, const uint32_t* __restrict srow, int32_t U,
                                     int32_t dU, int n, int sx0, int sx1) {
  for (int i = 0; i < n; ++i) d[i] = Over(srow[std::min(std::max((U + dU * i) >> 16, sx0), sx1)], d[i]);
}

DH_HOT_LOOP void BlendSolidRow(uint32_t* __restrict d, uint32_t c, int n) {
  const U32x8 src = {c, c, c, c, c, c, c, c};
  int i = 0;
  for (; i + 8 <= n; i += 8) Over8(src, d + i);
  for (; i < n; ++i) d[i] = Over(c, d[i]);
}

// Plain stores, vectorized: clears, opaque fills and the copies of opaque texture parts.
DH_HOT_LOOP void FillRow(uint32_t* __restrict d, uint32_t c, size_t n) {
  for (size_t i = 0; i < n; ++i) d[i] = c;
}

inline uint32_t TintPixel(uint32_t p, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
  const uint32_t a = (p >> 24) * ta >> 8;
  const uint32_t r = ((p >> 16) & 0xFF) * tr >> 8;
  const uint32_t g = ((p >> 8) & 0xFF) * tg >> 8;
  const uint32_t b = (p & 0xFF) * tb >> 8;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

DH_HOT_LOOP void TintRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n, uint32_t tr, uint32_t tg,
                         uint32_t tb, uint32_t ta) {
  for (int i = 0; i < n; ++i) d[i] = TintPixel(s[i], tr, tg, tb, ta);
}

DH_HOT_LOOP void CopyRowScaled(uint32_t* __restrict d, const uint32_t* __restrict srow, int32_t U, int32_t dU,
                               int n, int sx0, int sx1) {
  for (int i = 0; i < n; ++i) d[i] = srow[std::min(std::max((U + dU * i) >> 16, sx0), sx1)];
}

DH_HOT_LOOP void TintRowScaled(uint32_t* __restrict d, const uint32_t* __restrict srow, int32_t U, int32_t dU,
                               int n, int sx0, int sx1, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
  for (int i = 0; i < n; ++i)
    d[i] = TintPixel(srow[std::min(std::max((U + dU * i) >> 16, sx0), sx1)], tr, tg, tb, ta);
}

// Premultiplied ARGB words to straight RGBA bytes (opaque pixels, the usual case, just move).
void UnpremultiplyRow(const uint32_t* __restrict s, uint8_t* __restrict out, size_t n) {
  static const auto kReciprocal = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t a = 1; a < 256; ++a) t[a] = (255u * 65536u + a / 2) / a;
    return t;
  }();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t v = s[i];
    const uint32_t a = v >> 24;
    uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    if (a != 255 && a != 0) {
      const uint32_t k = kReciprocal[a];
      r = std::min(255u, (r * k + 32768) >> 16);
      g = std::min(255u, (g * k + 32768) >> 16);
      b = std::min(255u, (b * k + 32768) >> 16);
    }
    out[i * 4] = static_cast<uint8_t>(r);
    out[i * 4 + 1] = static_cast<uint8_t>(g);
    out[i * 4 + 2] = static_cast<uint8_t>(b);
    out[i * 4 + 3] = static_cast<uint8_t>(a);
  }
}

// The step of a row, with its reciprocal: a row asks up to six of the index questions below,
// and an integer division for each costs more than the rest of a short row.
struct Step {
  int32_t dU;
  double inv;  // 1 / dU
  explicit Step(int32_t d) : dU(d), inv(d != 0 ? 1.0 / d : 0.0) {}
  // floor(num / dU) for num >= 0 and dU > 0: the quotient estimated in double, then corrected,
  // so it is the exact integer one.
  int64_t Div(int64_t num) const {
    int64_t q = static_cast<int64_t>(static_cast<double>(num) * inv);
    while (q > 0 && q * dU > num) --q;
    while ((q + 1) * dU <= num) ++q;
    return q;
  }
};

// The first i >= 0 whose sample (U + dU * i) >> 16 reaches texture column x (dU > 0).
inline int64_t FirstIndexAt(int32_t U, const Step& s, int x) {
  const int64_t want = static_cast<int64_t>(x) << 16;
  if (U >= want) return 0;
  return s.Div(want - U + s.dU - 1);
}
// The last i whose sample is at most texture column x (dU > 0); -1 when none.
inline int64_t LastIndexAt(int32_t U, const Step& s, int x) {
  const int64_t limit = (static_cast<int64_t>(x) << 16) + 65535 - U;
  return limit < 0 ? -1 : s.Div(limit);
}

// How many pixels from here on keep to one run of the texture: with the sample position's
// fraction `frac` (0..65535) and its drift per pixel `e`, the k-th pixel stays on the run while
// 0 <= frac + k * e < 65536. For columns the drift is the step less one whole pixel (the run
// samples consecutive columns); for rows it is the row step (the run stays on one row).
inline int RunLength(int32_t frac, int32_t e, int limit) {
  if (e == 0) return limit;
  const int32_t k = e < 0 ? frac / -e : (65535 - frac) / e;
  return std::min(limit, k + 1);
}

// A run splits a row into contiguous copies of texture pixels, which blend with plain vector
// loads instead of one gathered load per pixel; worth it while runs average 16 pixels or more:
// a picture drawn within 1/16 of its own size, turned by less than about 3.5 degrees.
constexpr int32_t kMaxDrift = 65536 / 16;

// A row drawn at least this many times wider than its texture (dU at most 65536 / it): every
// texture pixel covers a run of screen pixels, which blends as one colour.
constexpr int32_t kMinMagnification = 8;

// A magnified row (samples (U + dU * i) >> 16, clamped to sx0..sx1, 0 < dU): each run of screen
// pixels that sample one colour is filled or blended with that colour (a dimming backdrop, a
// panel stretched from a small picture), instead of one gathered load per pixel.
void BlendMagnified(uint32_t* d, const uint32_t* srow, int32_t U, int32_t dU, int n, int sx0, int sx1, bool white,
                    const Tint& f) {
  // The last pixel whose sample is at most texture column x (clamping included).
  auto lastAt = [&](int x) -> int64_t {
    if (x >= sx1) return n - 1;
    const int64_t limit = (static_cast<int64_t>(x) << 16) + 65535 - U;
    return limit < 0 ? -1 : limit / dU;
  };
  for (int64_t i = 0; i < n;) {
    const int sx = std::clamp((U + dU * static_cast<int32_t>(i)) >> 16, sx0, sx1);
    const uint32_t p = srow[sx];
    int x = sx;
    while (x < sx1 && srow[x + 1] == p) ++x;  // neighbours of the same colour join the run
    const int64_t end = std::min<int64_t>(lastAt(x), n - 1) + 1;
    const uint32_t c = white ? p : TintPixel(p, f.r, f.g, f.b, f.a);
    const size_t len = static_cast<size_t>(end - i);
    if ((c >> 24) == 255) FillRow(d + i, c, len);
    else if (c != 0) BlendSolidRow(d + i, c, static_cast<int>(len));  // a zero word leaves the pixel as it is
    i = end;
  }
}

// A stretched row (samples (U + dU * i) >> 16, clamped to sx0..sx1) blended run by run.
// `shortcut` false (a live view of a render target): every pixel is blended on its own.
void BlendScaled(uint32_t* d, const uint32_t* srow, int32_t U, int32_t dU, int n, int sx0, int sx1, bool white,
                 const Tint& f, bool shortcut) {
  if (shortcut && dU > 0 && dU <= 65536 / kMinMagnification) {
    BlendMagnified(d, srow, U, dU, n, sx0, sx1, white, f);
    return;
  }
  auto gathered = [&](int i0, int len) {
    if (white) BlendRowScaledWhite(d + i0, srow, U + dU * i0, dU, len, sx0, sx1);
    else BlendRowScaled(d + i0, srow, U + dU * i0, dU, len, sx0, sx1, f.r, f.g, f.b, f.a);
  };
  const int32_t e = dU - 65536;
  if (e < -kMaxDrift || e > kMaxDrift) {
    gathered(0, n);
    return;
  }
  for (int i = 0; i < n;) {
    const int32_t u = U + dU * i;
    const int sx = u >> 16;
    const int len = RunLength(u & 0xFFFF, e, n - i);
    if (sx < sx0 || sx + len - 1 > sx1) gathered(i, len);  // clamped at an edge of the source
    else if (white) BlendRow(d + i, srow + sx, len);
    else BlendRowTinted(d + i, srow + sx, len, f.r, f.g, f.b, f.a);
    i += len;
  }
}

// A turned row: samples ((U + dU * i) >> 16, (V + dV * i) >> 16), clamped to the source
// rectangle `src`; blended run by run where the turn is slight.
void BlendTurned(uint32_t* d, const uint32_t* tex, int tw, int32_t U, int32_t V, int32_t dU, int32_t dV, int n,
                 const int* src, bool white, const Tint& f) {
  auto gathered = [&](int i0, int len) {
    if (white) BlendRowSteppedWhite(d + i0, tex, tw, U + dU * i0, V + dV * i0, dU, dV, len, src);
    else BlendRowStepped(d + i0, tex, tw, U + dU * i0, V + dV * i0, dU, dV, len, src, f.r, f.g, f.b, f.a);
  };
  const int32_t e = dU - 65536;
  if (e < -kMaxDrift || e > kMaxDrift || dV < -kMaxDrift || dV > kMaxDrift) {
    gathered(0, n);
    return;
  }
  const int sx0 = src[0], sy0 = src[1], sx1 = src[0] + src[2] - 1, sy1 = src[1] + src[3] - 1;
  for (int i = 0; i < n;) {
    const int32_t u = U + dU * i, v = V + dV * i;
    const int sx = u >> 16, sy = v >> 16;
    const int len = std::min(RunLength(u & 0xFFFF, e, n - i), RunLength(v & 0xFFFF, dV, n - i));
    if (sx < sx0 || sx + len - 1 > sx1 || sy < sy0 || sy > sy1) {
      gathered(i, len);
    } else {
      const uint32_t* sp = tex + static_cast<size_t>(sy) * tw + sx;
      if (white) BlendRow(d + i, sp, len);
      else BlendRowTinted(d + i, sp, len, f.r, f.g, f.b, f.a);
    }
    i += len;
  }
}

// One screen row of an upright quad: pixel i samples texture column (U + dU * i) >> 16 of
// `srow`. Where the samples fall on the row's opaque run and the tint keeps them opaque, they
// are copied (or filled, on a run of one colour) instead of blended.
void UprightRow(uint32_t* d, const uint32_t* srow, int32_t U, const Step& step, int n, int sx0, int sx1,
                const Texture::RowRuns* runs, bool white, const Tint& f) {
  const int32_t dU = step.dU;
  if (runs && dU > 0) {
    // Transparent samples leave the target as it is (a zero word, tinted or not, blends to the
    // pixel under it), so the row is cut to the samples that can show. Samples are clamped to
    // the source rectangle, so a cut only applies where the visible part starts inside it.
    if (runs->visibleHi < runs->visibleLo) return;
    int64_t begin = 0, end = n;
    if (runs->visibleLo > sx0) begin = FirstIndexAt(U, step, runs->visibleLo);
    if (runs->visibleHi < sx1) end = LastIndexAt(U, step, runs->visibleHi) + 1;
    begin = std::clamp<int64_t>(begin, 0, n);
    end = std::clamp<int64_t>(end, begin, n);
    if (end == begin) return;
    d += begin;
    U += static_cast<int32_t>(dU * begin);
    n = static_cast<int>(end - begin);
  }
  const bool direct = dU == 65536 && (U >> 16) >= sx0 && ((U + dU * (n - 1)) >> 16) <= sx1;
  auto blend = [&](int i0, int i1) {
    if (i1 <= i0) return;
    if (direct) {
      const uint32_t* sp = srow + (U >> 16) + i0;
      if (white) BlendRow(d + i0, sp, i1 - i0);
      else BlendRowTinted(d + i0, sp, i1 - i0, f.r, f.g, f.b, f.a);
    } else {
      BlendScaled(d + i0, srow, U + dU * i0, dU, i1 - i0, sx0, sx1, white, f, runs != nullptr);
    }
  };
  auto copy = [&](int i0, int i1) {
    if (i1 <= i0) return;
    if (direct) {
      const uint32_t* sp = srow + (U >> 16) + i0;
      if (white) std::memcpy(d + i0, sp, static_cast<size_t>(i1 - i0) * 4);
      else TintRow(d + i0, sp, i1 - i0, f.r, f.g, f.b, f.a);
    } else if (white) {
      CopyRowScaled(d + i0, srow, U + dU * i0, dU, i1 - i0, sx0, sx1);
    } else {
      TintRowScaled(d + i0, srow, U + dU * i0, dU, i1 - i0, sx0, sx1, f.r, f.g, f.b, f.a);
    }
  };
  // Splitting a row costs a few calls: only worth it where the opaque part covers many pixels
  // (backgrounds, panels), not on small sprites, whose rows one vector blend handles well.
  constexpr int64_t kMinSplitPixels = 96;
  if (!runs || f.a < 256 || dU <= 0 || n < kMinSplitPixels ||
      (static_cast<int64_t>(runs->opaqueHi - runs->opaqueLo + 1) << 16) < kMinSplitPixels * dU) {
    blend(0, n);
    return;
  }
  auto span = [&](int lo, int hi, int& a, int& b) {
    if (direct) {
      const int first = U >> 16;
      a = std::clamp(lo - first, 0, n);
      b = std::clamp(hi - first + 1, a, n);
      return;
    }
    a = static_cast<int>(std::clamp<int64_t>(FirstIndexAt(U, step, lo), 0, n));
    b = static_cast<int>(std::clamp<int64_t>(LastIndexAt(U, step, hi) + 1, a, n));
  };
  int oa, ob;
  span(runs->opaqueLo, runs->opaqueHi, oa, ob);
  int ua = ob, ub = ob;
  if (runs->uniformHi >= runs->uniformLo) {
    span(runs->uniformLo, runs->uniformHi, ua, ub);
    ua = std::clamp(ua, oa, ob);
    ub = std::clamp(ub, ua, ob);
  }
  blend(0, oa);
  copy(oa, ua);
  if (ub > ua) {
    const uint32_t c = white ? runs->uniform : TintPixel(runs->uniform, f.r, f.g, f.b, f.a);
    FillRow(d + ua, c, static_cast<size_t>(ub - ua));
  }
  copy(ub, ob);
  blend(ob, n);
}

// Which pixels of the target a run of quads writes, one bit each, rows top first.
struct CoverMask {
  std::vector<uint64_t>& bits;
  int words;  // per row
  void Add(int y, int lo, int hi) {
    uint64_t* row = bits.data() + static_cast<size_t>(y) * words;
    for (int x = lo; x <= hi;) {
      const int bit = x & 63, n = std::min(64 - bit, hi - x + 1);
      row[x >> 6] |= (n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << bit);
      x += n;
    }
  }
};

// `cover` set: nothing is drawn; the pixels the quad would write are marked instead.
void DrawQuad(Target t, const int clip[4], const float (&p)[4][2], const uint32_t* tex, int tw,
              const int src[4], Color color, const Texture::RowRuns* rows = nullptr, CoverMask* cover = nullptr) {
  const Tint tint{static_cast<uint32_t>(std::lround(std::clamp(color.r, 0.0f, 1.0f) * 256)),
                  static_cast<uint32_t>(std::lround(std::clamp(color.g, 0.0f, 1.0f) * 256)),
                  static_cast<uint32_t>(std::lround(std::clamp(color.b, 0.0f, 1.0f) * 256)),
                  static_cast<uint32_t>(std::lround(std::clamp(color.a, 0.0f, 1.0f) * 256)), false};
  const bool white = tint.r >= 256 && tint.g >= 256 && tint.b >= 256 && tint.a >= 256;
  const Tint folded{tint.r * tint.a >> 8, tint.g * tint.a >> 8, tint.b * tint.a >> 8, tint.a, white};
  const float e1x = p[1][0] - p[0][0], e1y = p[1][1] - p[0][1];
  const float e2x = p[3][0] - p[0][0], e2y = p[3][1] - p[0][1];
  const float det = e1x * e2y - e1y * e2x;
  if (std::fabs(det) < 1e-9f) return;
  float minx = p[0][0], maxx = p[0][0], miny = p[0][1], maxy = p[0][1];
  for (int i = 1; i < 4; ++i) {
    minx = std::min(minx, p[i][0]);
    maxx = std::max(maxx, p[i][0]);
    miny = std::min(miny, p[i][1]);
    maxy = std::max(maxy, p[i][1]);
  }
  int x0 = std::max(clip[0], static_cast<int>(std::floor(minx)));
  int x1 = std::min(clip[2] - 1, static_cast<int>(std::ceil(maxx)));
  int y0 = std::max(clip[1], static_cast<int>(std::floor(miny)));
  int y1 = std::min(clip[3] - 1, static_cast<int>(std::ceil(maxy)));
  if (x0 > x1 || y0 > y1) return;
  // (a, b): position inside the quad along e1 and e2, both 0..1.
  const float dadx = e2y / det, dbdx = -e1y / det;
  uint32_t solid = 0;
  if (!tex) {
    uint8_t rgba[4] = {static_cast<uint8_t>(std::min(255u, tint.r * 255 / 256)),
                       static_cast<uint8_t>(std::min(255u, tint.g * 255 / 256)),
                       static_cast<uint8_t>(std::min(255u, tint.b * 255 / 256)),
                       static_cast<uint8_t>(std::min(255u, tint.a * 255 / 256))};
    solid = Premultiply(rgba);
    if ((solid >> 24) == 0) return;
  }
  const float sw = static_cast<float>(src[2]), sh = static_cast<float>(src[3]);
  const int sxMax = src[0] + src[2] - 1, syMax = src[1] + src[3] - 1;
  const float invDet = 1.0f / det;
  const float invA = std::fabs(dadx) < 1e-12f ? 0.0f : 1.0f / dadx;
  const float invB = std::fabs(dbdx) < 1e-12f ? 0.0f : 1.0f / dbdx;
  const int32_t dU = static_cast<int32_t>(std::lround(dadx * sw * 65536.0f));
  const int32_t dV = static_cast<int32_t>(std::lround(-dbdx * sh * 65536.0f));
  const float dx0 = static_cast<float>(x0) + 0.5f - p[0][0];
  const Step step(dU);
  // An upright quad (edges along the axes): a depends on x alone, so every row has the same
  // span across, worked out on the first row only.
  const bool upright = e1y == 0 && e2x == 0;
  bool acrossKnown = false;
  int acrossLo = x0, acrossHi = x1;
  for (int y = y0; y <= y1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - p[0][1];
    const float a0 = (dx0 * e2y - dy * e2x) * invDet;
    const float b0 = (e1x * dy - e1y * dx0) * invDet;
    int lo = x0, hi = x1;
    if (!upright) {
      if (!SolveSpan(a0, invA, x0, lo, hi)) continue;
    } else {
      if (!acrossKnown) {
        acrossKnown = true;
        if (!SolveSpan(a0, invA, x0, acrossLo, acrossHi)) return;  // no column of the quad is on screen
      }
      lo = acrossLo;
      hi = acrossHi;
    }
    if (!SolveSpan(b0, invB, x0, lo, hi)) continue;
    if (cover) {
      cover->Add(y, lo, hi);
      continue;
    }
    uint32_t* row = t.px + static_cast<size_t>(y) * t.w;
    if (!tex) {
      if ((solid >> 24) == 255) {
        FillRow(row + lo, solid, static_cast<size_t>(hi - lo + 1));
      } else {
        BlendSolidRow(row + lo, solid, hi - lo + 1);
      }
      continue;
    }
    const float off = static_cast<float>(lo - x0);
    const float a = a0 + dadx * off, b = b0 + dbdx * off;
    // Texture rows run top down while b runs up from the lower edge.
    int32_t U = static_cast<int32_t>((static_cast<float>(src[0]) + a * sw) * 65536.0f);
    int32_t V = static_cast<int32_t>((static_cast<float>(src[1]) + (1 - b) * sh) * 65536.0f);
    if (dV == 0) {
      // Upright: one texture row per screen row.
      const int sy = std::clamp(V >> 16, src[1], syMax);
      const uint32_t* srow = tex + static_cast<size_t>(sy) * tw;
      UprightRow(row + lo, srow, U, step, hi - lo + 1, src[0], sxMax, rows ? rows + sy : nullptr, white, folded);
      continue;
    }
    BlendTurned(row + lo, tex, tw, U, V, dU, dV, hi - lo + 1, src, white, folded);
  }
}

}  // namespace soft

const std::vector<uint32_t>& Texture::Premultiplied() {
  if (live_) return live_->soft_;  // already premultiplied; no opaque runs: it changes
  if (premultiplied_.empty() && !image_.empty()) {
    const size_t n = static_cast<size_t>(image_.width()) * image_.height();
    premultiplied_.resize(n);
    const uint8_t* px = image_.data();
    for (size_t i = 0; i < n; ++i) premultiplied_[i] = soft::Premultiply(px + i * 4);
    const int w = image_.width();
    rows_.assign(static_cast<size_t>(image_.height()), RowRuns{});
    for (int y = 0; y < image_.height(); ++y) {
      const uint32_t* r = premultiplied_.data() + static_cast<size_t>(y) * w;
      RowRuns& runs = rows_[static_cast<size_t>(y)];
      // A fully transparent pixel is the zero word, whatever its straight colour was.
      int first = 0, last = w - 1;
      while (first < w && r[first] == 0) ++first;
      while (last >= first && r[last] == 0) --last;
      runs.visibleLo = first;
      runs.visibleHi = last;
      for (int x = 0; x < w;) {
        if ((r[x] >> 24) != 255) {
          ++x;
          continue;
        }
        int e = x;
        while (e + 1 < w && (r[e + 1] >> 24) == 255) ++e;
        if (e - x > runs.opaqueHi - runs.opaqueLo) {
          runs.opaqueLo = x;
          runs.opaqueHi = e;
        }
        x = e + 1;
      }
      for (int x = runs.opaqueLo; x <= runs.opaqueHi;) {
        int e = x;
        while (e + 1 <= runs.opaqueHi && r[e + 1] == r[x]) ++e;
        if (e - x > runs.uniformHi - runs.uniformLo) {
          runs.uniformLo = x;
          runs.uniformHi = e;
          runs.uniform = r[x];
        }
        x = e + 1;
      }
    }
  }
  return premultiplied_;
}

// ---- renderer -------------------------------------------------------------------------------
namespace {

// What a window last showed. The upload and the present of a frame cost far more than drawing
// it (the window system's copy), so a frame the same as the last one shown is not presented
// again, except every kRepresentFrames frames, which mends a window the desktop has drawn over.
struct ShownFrame {
  std::vector<uint32_t> pixels;
  int unchanged = 0;
};
constexpr int kRepresentFrames = 30;
std::unordered_map<uint64_t, ShownFrame>& ShownFrames() {
  static auto* m = new std::unordered_map<uint64_t, ShownFrame>();  // window renderers only
  return *m;
}

}  // namespace

Renderer::~Renderer() {
  if (sdl_) ShownFrames().erase(id_);
  if (g_current == this) g_current = nullptr;
  // A window taken away from outside is not taken down again: the display library would wait
  // for the answers of a window or a display that is gone, for ever. The process ends next.
  if (window_ && WindowWatch::Lost()) return;
  if (present_) SDL_DestroyTexture(present_);
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) {
    WindowWatch::Forget(window_);
    SDL_DestroyWindow(window_);
  }
}

void Renderer::ResizeScreen(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == screenWidth_ && height == screenHeight_ && !screen_.empty()) return;
  // What was kept belongs to the old size: a read between now and the next frame sees it.
  DrawKeptScreen();
  screenWidth_ = width;
  screenHeight_ = height;
  screen_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  if (present_) {
    SDL_DestroyTexture(present_);
    present_ = nullptr;
  }
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(int width, int height) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->backend_ = RenderBackend::Software;
  r->ResizeScreen(width, height);
  r->id_ = g_nextRendererId++;
  g_current = r.get();
  return r;
}

std::unique_ptr<Renderer> Renderer::CreateWindow(const RendererOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Warning(std::string("Renderer.CreateWindow : no video: ") + SDL_GetError());
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if (name.empty() || name == "dummy" || name == "offscreen") {
    Log::Warning("Renderer.CreateWindow : no display (video driver \"" + name + "\")");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, std::max(1, options.width),
                                        std::max(1, options.height), flags);
  if (!window) {
    Log::Warning(std::string("Renderer.CreateWindow : cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  // The window only shows frames: drawing is the same rasterizer as headless runs, so a
  // screenshot looks the same with or without a display. The frames reach the window by the
  // display library's own image copy, not through OpenGL: the software OpenGL of a display without
  // a graphics card draws on worker threads that crash when another program destroys the window
  // in the middle of a frame, and a finished picture gains nothing from OpenGL. The frame loop
  // paces itself.
  SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!sdl) {
    Log::Warning(std::string("Renderer.CreateWindow : no renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  r->backend_ = RenderBackend::Window;
  r->window_ = window;
  WindowWatch::Watch(window);
  r->sdl_ = sdl;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl, &w, &h);
  r->ResizeScreen(w, h);
  r->id_ = g_nextRendererId++;
  g_current = r.get();
  return r;
}

Renderer* Renderer::Current() { return g_current; }
void Renderer::SetCurrent(Renderer* renderer) { g_current = renderer; }

int Renderer::outputWidth() const { return screenWidth_; }
int Renderer::outputHeight() const { return screenHeight_; }
int Renderer::width() const { return target_ ? target_->width_ : screenWidth_; }
int Renderer::height() const { return target_ ? target_->height_ : screenHeight_; }

uint32_t* Renderer::SoftPixels() { return target_ ? target_->soft_.data() : screen_.data(); }

void Renderer::Clear(Color color) {
  clipOn_ = false;
  Rgba8 c = ToRgba8(color);
  const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
  // A later clear before anything is drawn replaces this one.
  pendingClear_ = soft::Premultiply(rgba);
}

void Renderer::ResolveClear() {
  if (!pendingClear_) return;
  if (KeepingScreen()) {
    KeptPass pass;
    pass.clear = pendingClear_;
    pendingClear_.reset();
    kept_.push_back(std::move(pass));
    return;
  }
  const uint32_t v = *pendingClear_;
  pendingClear_.reset();
  soft::FillRow(SoftPixels(), v, static_cast<size_t>(width()) * height());
}

void Renderer::ResizeOutput(int width, int height) {
  if (sdl_) return;
  if (inPass_) EndCamera();
  ResizeScreen(width, height);
}

void Renderer::RequestOutputSize(int width, int height) {
  if (!window_) {
    ResizeOutput(width, height);
    return;
  }
  SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
  FollowWindowSize();
}

void Renderer::FollowWindowSize() {
  if (!sdl_ || (window_ && WindowWatch::Lost())) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  if (w == screenWidth_ && h == screenHeight_) return;
  if (inPass_) EndCamera();
  ResizeScreen(w, h);
}

void Renderer::BeginFrame(Color clear) {
  if (inPass_) EndCamera();
  // Follow the window's size (it may have been resized since the last frame).
  if (!target_) FollowWindowSize();
  stats_.drawsLastFrame = drawsThisFrame_;
  drawsThisFrame_ = 0;
  ++stats_.frames;
  // A new frame clears the whole screen: the last one's kept passes were never read and never
  // will be.
  if (KeepingScreen()) kept_.clear();
  Clear(clear);
}

void Renderer::BeginCamera(const CameraView& camera) {
  if (inPass_) EndCamera();
  camera_ = camera;
  if (camera_.pixelWidth <= 0) camera_.pixelWidth = width();
  if (camera_.pixelHeight <= 0) camera_.pixelHeight = height();
  if (camera_.clearColor) Clear(*camera_.clearColor);
  inPass_ = true;
  pending_.clear();
}

void Renderer::Draw(const QuadDraw& quad) { Draw(QuadDraw(quad)); }

void Renderer::Draw(QuadDraw&& quad) {
  if (!inPass_) {
    // Draws outside a pass go through a default camera centred on the world origin.
    CameraView fallback;
    BeginCamera(fallback);
  }
  pending_.push_back(std::move(quad));
}

void Renderer::EndCamera() {
  if (!inPass_) return;
  if (KeepingScreen()) {
    inPass_ = false;
    KeptPass pass;
    pass.clear = pendingClear_;
    pendingClear_.reset();
    pass.camera = camera_;
    drawsThisFrame_ += static_cast<int64_t>(pending_.size());
    pass.quads = std::move(pending_);
    pending_.clear();
    kept_.push_back(std::move(pass));
    clipOn_ = false;
    return;
  }
  inPass_ = false;
  order_.resize(pending_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  // Back to front: larger z first; equal z in submission order.
  std::stable_sort(order_.begin(), order_.end(),
                   [this](uint32_t l, uint32_t r) { return pending_[l].z > pending_[r].z; });
  if (!order_.empty()) {
    // A clear that the pass's first quads overwrite entirely is not worth filling (a sky).
    if (pendingClear_ && CoveredFirst()) pendingClear_.reset();
    ResolveClear();
  }
  for (uint32_t i : order_) Execute(pending_[i]);
  drawsThisFrame_ += static_cast<int64_t>(pending_.size());
  pending_.clear();
  clipOn_ = false;
}

void Renderer::Present() {
  if (inPass_) EndCamera();
  ResolveClear();
  if (!sdl_) return;
  // A window taken away from outside gets nothing more: the display library's drawing thread
  // would draw into what is gone.
  if (window_ && WindowWatch::Lost()) return;
  if (!present_) {
    present_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screenWidth_,
                                 screenHeight_);
    if (!present_) {
      Log::Error(std::string("Renderer.Present : ") + SDL_GetError());
      return;
    }
    SDL_SetTextureBlendMode(present_, SDL_BLENDMODE_NONE);
  }
  ShownFrame& shown = ShownFrames()[id_];
  const bool same = shown.pixels.size() == screen_.size() &&
                    std::memcmp(shown.pixels.data(), screen_.data(), screen_.size() * sizeof(uint32_t)) == 0;
  if (same && ++shown.unchanged < kRepresentFrames) return;
  shown.unchanged = 0;
  if (!same) shown.pixels = screen_;
  SDL_UpdateTexture(present_, nullptr, screen_.data(), screenWidth_ * 4);
  SDL_RenderCopy(sdl_, present_, nullptr, nullptr);
  SDL_RenderPresent(sdl_);
}

void Renderer::Flush() {
  if (inPass_) EndCamera();
  ResolveClear();
}

void Renderer::ApplyClip(const std::optional<RectF>& worldClip) {
  const int tw = width(), th = height();
  if (!worldClip) {
    clipOn_ = false;
    clip_[0] = 0;
    clip_[1] = 0;
    clip_[2] = tw;
    clip_[3] = th;
    return;
  }
  Vector2 lo = camera_.WorldToScreen({worldClip->x, worldClip->y});
  Vector2 hi = camera_.WorldToScreen({worldClip->x + worldClip->width, worldClip->y + worldClip->height});
  const float fh = static_cast<float>(th);
  int x0 = static_cast<int>(std::lround(std::min(lo.x, hi.x)));
  int x1 = static_cast<int>(std::lround(std::max(lo.x, hi.x)));
  int y0 = static_cast<int>(std::lround(fh - std::max(lo.y, hi.y)));
  int y1 = static_cast<int>(std::lround(fh - std::min(lo.y, hi.y)));
  // Kept as x0, y0, x1, y1 (exclusive), inside the target.
  clip_[0] = std::clamp(x0, 0, tw);
  clip_[1] = std::clamp(y0, 0, th);
  clip_[2] = std::clamp(x1, 0, tw);
  clip_[3] = std::clamp(y1, 0, th);
  clipOn_ = true;
}

namespace {
// The source rectangle of a quad in whole texture pixels; false when it is empty.
bool SourceRect(const QuadDraw& q, int out[4]) {
  if (q.source.width > 0 && q.source.height > 0) {
    int x0 = static_cast<int>(std::lround(q.source.x)), y0 = static_cast<int>(std::lround(q.source.y));
    int x1 = static_cast<int>(std::lround(q.source.x + q.source.width));
    int y1 = static_cast<int>(std::lround(q.source.y + q.source.height));
    x0 = std::clamp(x0, 0, q.texture->width());
    x1 = std::clamp(x1, 0, q.texture->width());
    y0 = std::clamp(y0, 0, q.texture->height());
    y1 = std::clamp(y1, 0, q.texture->height());
    out[0] = x0;
    out[1] = y0;
    out[2] = x1 - x0;
    out[3] = y1 - y0;
  } else {
    out[0] = out[1] = 0;
    out[2] = q.texture->width();
    out[3] = q.texture->height();
  }
  return out[2] > 0 && out[3] > 0;
}
}  // namespace

bool Renderer::OpaqueAt(const QuadDraw& q, int src[4]) {
  if (!(q.color.a >= 1)) return false;  // the tint keeps opaque texels opaque only at full alpha
  if (!q.texture) return true;
  if (q.texture->liveTarget() || !SourceRect(q, src)) return false;
  const std::vector<uint32_t>& px = q.texture->Premultiplied();
  if (px.empty() || q.texture->rows_.empty()) return false;
  // Samples are clamped to the source rectangle: it must be opaque throughout.
  for (int y = src[1]; y < src[1] + src[3]; ++y) {
    const Texture::RowRuns& r = q.texture->rows_[static_cast<size_t>(y)];
    if (r.opaqueLo > src[0] || r.opaqueHi < src[0] + src[2] - 1) return false;
  }
  return true;
}

bool Renderer::CoveredFirst() {
  // Only a pass that starts with opaque quads can hide the clear: each of its pixels is then
  // written, before anything else draws, with a value that does not depend on what lay under it.
  constexpr size_t kMaxQuads = 32;
  const int w = width(), h = height();
  if (order_.empty() || w <= 0 || h <= 0) return false;
  int src[4];
  if (!OpaqueAt(pending_[order_[0]], src)) return false;
  const int words = (w + 63) / 64;
  coverBits_.assign(static_cast<size_t>(words) * h, 0);
  soft::CoverMask mask{coverBits_, words};
  const float th = static_cast<float>(h);
  soft::Target t{nullptr, w, h};
  const uint64_t lastWord = (w & 63) ? (uint64_t{1} << (w & 63)) - 1 : ~uint64_t{0};
  for (size_t k = 0; k < order_.size() && k < kMaxQuads; ++k) {
    const QuadDraw& q = pending_[order_[k]];
    if (!OpaqueAt(q, src)) break;
    ApplyClip(q.worldClip);
    if (clip_[2] <= clip_[0] || clip_[3] <= clip_[1]) continue;
    float p[4][2];
    for (int i = 0; i < 4; ++i) {
      Vector2 sp = camera_.WorldToScreen(q.corners[i]);
      p[i][0] = sp.x;
      p[i][1] = th - sp.y;
    }
    if (!q.texture) {
      const int none[4] = {0, 0, 1, 1};
      soft::DrawQuad(t, clip_, p, nullptr, 1, none, q.color, nullptr, &mask);
    } else {
      const Texture::RowRuns* rows = q.texture->rows_.data();
      soft::DrawQuad(t, clip_, p, q.texture->Premultiplied().data(), q.texture->width(), src, q.color, rows, &mask);
    }
  }
  for (int y = 0; y < h; ++y) {
    const uint64_t* row = coverBits_.data() + static_cast<size_t>(y) * words;
    for (int i = 0; i + 1 < words; ++i)
      if (row[i] != ~uint64_t{0}) return false;
    if ((row[words - 1] & lastWord) != lastWord) return false;
  }
  return true;
}

void Renderer::Execute(const QuadDraw& q) {
  if (q.color.a <= 0) return;
  ApplyClip(q.worldClip);
  if (clip_[2] <= clip_[0] || clip_[3] <= clip_[1]) return;
  const float th = static_cast<float>(height());
  float p[4][2];
  for (int i = 0; i < 4; ++i) {
    Vector2 s = camera_.WorldToScreen(q.corners[i]);
    p[i][0] = s.x;
    p[i][1] = th - s.y;
  }
  soft::Target t{SoftPixels(), width(), height()};
  if (!q.texture) {
    const int none[4] = {0, 0, 1, 1};
    soft::DrawQuad(t, clip_, p, nullptr, 1, none, q.color);
    return;
  }
  // A target cannot be drawn into itself.
  if (q.texture->liveTarget() && q.texture->liveTarget() == target_) return;
  int src[4];
  if (!SourceRect(q, src)) return;
  const std::vector<uint32_t>& px = q.texture->Premultiplied();
  if (px.empty()) return;
  const Texture::RowRuns* rows = q.texture->rows_.empty() ? nullptr : q.texture->rows_.data();
  soft::DrawQuad(t, clip_, p, px.data(), q.texture->width(), src, q.color, rows);
}

RenderTexturePtr Renderer::CreateRenderTexture(int width, int height) {
  RenderTexturePtr rt(new RenderTexture());
  rt->width_ = std::max(1, width);
  rt->height_ = std::max(1, height);
  rt->soft_.assign(static_cast<size_t>(rt->width_) * rt->height_, 0u);
  return rt;
}

void Renderer::SetTarget(const RenderTexturePtr& target) {
  if (inPass_) EndCamera();
  ResolveClear();
  target_ = target;
  clipOn_ = false;
}

void Renderer::SetDrawScreenOnlyWhenRead(bool on) {
  if (sdl_) on = false;  // a window shows every frame
  if (deferScreen_ == on) return;
  if (inPass_ && !target_) EndCamera();
  if (!target_) ResolveClear();
  DrawKeptScreen();
  deferScreen_ = on;
}

void Renderer::DrawKeptScreen() {
  if (kept_.empty()) return;
  std::vector<KeptPass> passes = std::move(kept_);
  kept_.clear();
  // Drawn as the frame would have drawn them, into the screen, whatever the target is now.
  const RenderTexturePtr target = std::move(target_);
  target_.reset();
  const CameraView camera = camera_;
  const bool inPass = inPass_;
  std::vector<QuadDraw> open = std::move(pending_);
  std::optional<uint32_t> openClear = pendingClear_;
  const int64_t draws = drawsThisFrame_;
  replaying_ = true;
  for (KeptPass& pass : passes) {
    pendingClear_ = pass.clear;
    if (pass.quads.empty()) {
      ResolveClear();
      continue;
    }
    camera_ = pass.camera;
    pending_ = std::move(pass.quads);
    inPass_ = true;
    EndCamera();
  }
  replaying_ = false;
  drawsThisFrame_ = draws;
  pendingClear_ = openClear;
  pending_ = std::move(open);
  inPass_ = inPass;
  camera_ = camera;
  target_ = target;
  clipOn_ = false;
}

RgbaImage Renderer::ReadPixels() {
  if (inPass_) EndCamera();
  ResolveClear();
  if (!target_) DrawKeptScreen();
  RgbaImage image(width(), height());
  if (image.empty()) return image;
  soft::UnpremultiplyRow(SoftPixels(), image.data(), static_cast<size_t>(image.width()) * image.height());
  return image;
}

void Renderer::SaveScreenshot(const std::string& path, std::function<void(bool)> done) {
  RgbaImage image = ReadPixels();
  if (image.empty()) {
    // Reported the same way as a write, so the caller has one path for both.
    Inbox::Post([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  ImageWriter::Shared().Enqueue(path, std::move(image), std::move(done));
}

void Renderer::WaitForScreenshots() { ImageWriter::Shared().Flush(); }

// ---- colours --------------------------------------------------------------------------------
Color ColorFromRgba8(Rgba8 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
Rgba8 ToRgba8(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

std::optional<Color> ParseHexColor(const std::string& text) {
  std::string s = text;
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size(); i += 2) {
    int byte = 0;
    for (size_t k = 0; k < 2; ++k) {
      char ch = s[i + k];
      int d = (ch >= '0' && ch <= '9') ? ch - '0'
              : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
              : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                         : -1;
      if (d < 0) return std::nullopt;
      byte = byte * 16 + d;
    }
    v[i / 2] = static_cast<uint8_t>(byte);
  }
  return ColorFromRgba8({v[0], v[1], v[2], v[3]});
}

// ---- scene components ------------------------------------------------------------------------
namespace {
int g_defaultWidth = 1280, g_defaultHeight = 720;
FrameHook& DrawHook() {
  static auto* hook = new FrameHook();  // never destroyed: the hook table outlives statics
  return *hook;
}
Color g_background{0, 0, 0, 1};
}  // namespace

namespace {
// Drawables and cameras join these when enabled and leave when disabled, so drawing walks
// what is enabled instead of searching the scene per camera per frame.
EnabledRegistry<Renderable>& Renderables() {
  static auto* r = new EnabledRegistry<Renderable>();
  return *r;
}
EnabledRegistry<Camera>& Cameras() {
  static auto* r = new EnabledRegistry<Camera>();
  return *r;
}
}  // namespace

void Renderable::EngineEnabled() { Renderables().Add(this); }
void Renderable::EngineDisabled() { Renderables().Remove(this); }
std::vector<Renderable*> Renderable::Enabled() { return Renderables().Live(); }
void Camera::EngineEnabled() { Cameras().Add(this); }
void Camera::EngineDisabled() { Cameras().Remove(this); }

bool Renderable::VisibleTo(uint32_t cullingMask) const {
  int layer = gameObject().layer();
  if (layer < 0 || layer > 31) return false;
  return (cullingMask >> layer) & 1u;
}

namespace {
uint64_t g_passId = 0;       // the camera pass being drawn (0: none)
uint64_t g_passCount = 0;    // passes drawn so far: every pass has an id of its own
// Objects that carry a clip mask, so the masks above a renderable are found without looking at
// every component of every parent.
std::unordered_map<const GameObject*, std::vector<ClipMask*>>& MaskOwners() {
  static std::unordered_map<const GameObject*, std::vector<ClipMask*>> owners;
  return owners;
}
bool Overlaps(const RectF& a, const RectF& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}
}  // namespace

const MaterialPtr& Renderable::material() {
  if (!own_) own_ = std::make_shared<Material>(*shared_);
  return own_;
}

std::optional<RectF> Renderable::SceneClip() const {
  if (passId_ != 0 && passId_ == g_passId) return passClip_;
  return ClipMask::For(gameObject());
}

RectF WorldRectOf(const Transform& transform, const Bounds2D& local) {
  const Affine2D m = WorldMatrix(transform);
  const Vector2 lo = local.min(), hi = local.max();
  const Vector2 pts[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
  float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (const Vector2& p : pts) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

ClipMask::ClipMask() = default;
ClipMask::~ClipMask() {
  if (!registered_) return;
  auto& owners = MaskOwners();
  auto it = owners.find(registered_);
  if (it == owners.end()) return;
  std::erase(it->second, this);
  if (it->second.empty()) owners.erase(it);
}

Affine2D WorldMatrix(const Transform& transform) {
  Vector3 p = transform.position();
  Vector3 s = transform.lossyScale();
  return Affine2D::TRS({p.x, p.y}, transform.rotation(), {s.x, s.y});
}

RectF ClipMask::WorldRect() const {
  // Asked for by every renderable below the mask: worked out once per camera pass.
  if (g_passId != 0 && rectPass_ == g_passId) return rect_;
  rectPass_ = g_passId;
  rect_ = ComputeWorldRect();
  return rect_;
}

RectF ClipMask::ComputeWorldRect() const {
  Affine2D m = WorldMatrix(transform());
  float xs[4], ys[4];
  const Vector2 h{size_.x / 2, size_.y / 2};
  const Vector2 pts[4] = {{center_.x - h.x, center_.y - h.y}, {center_.x + h.x, center_.y - h.y},
                          {center_.x + h.x, center_.y + h.y}, {center_.x - h.x, center_.y + h.y}};
  for (int i = 0; i < 4; ++i) {
    Vector2 w = m.Apply(pts[i]);
    xs[i] = w.x;
    ys[i] = w.y;
  }
  float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  return {x0, y0, x1 - x0, y1 - y0};
}

void ClipMask::Awake() {
  registered_ = &gameObject();
  MaskOwners()[registered_].push_back(this);
}

std::optional<RectF> ClipMask::For(const GameObject& object) {
  std::optional<RectF> out;
  const auto& owners = MaskOwners();
  if (owners.empty()) return out;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    auto found = owners.find(&t->gameObject());
    if (found == owners.end()) continue;
    for (ClipMask* m : found->second) {
      if (!m->enabled() || m->IsDestroying()) continue;
      RectF r = m->WorldRect();
      if (!out) {
        out = r;
        continue;
      }
      out = Intersect(*out, r);
    }
  }
  return out;
}

void Camera::SetZoom(float zoom) {
  if (zoom > 0) zoom_ = zoom;
  projectedWidth_.reset();  // a zoom keeps the target's aspect again
}
void Camera::SetBasePixelsPerUnit(float ppu) {
  if (ppu > 0) basePixelsPerUnit_ = ppu;
}
float Camera::orthographicSize() const { return View().OrthographicSize(); }
void Camera::SetOrthographicSize(float halfHeight) {
  CameraView v = View();
  v.SetOrthographicSize(halfHeight);
  zoom_ = v.zoom;
  projectedWidth_.reset();
}

int Camera::pixelWidth() const {
  if (target_) return target_->width();
  if (Renderer* r = Renderer::Current()) return r->outputWidth();
  return g_defaultWidth;
}
int Camera::pixelHeight() const {
  if (target_) return target_->height();
  if (Renderer* r = Renderer::Current()) return r->outputHeight();
  return g_defaultHeight;
}

CameraView Camera::View() const {
  CameraView v;
  Vector3 p = transform().position();
  v.position = {p.x, p.y};
  v.zoom = zoom_;
  v.basePixelsPerUnit = basePixelsPerUnit_;
  v.pixelWidth = pixelWidth();
  v.pixelHeight = pixelHeight();
  v.clearColor = clearColor_;
  if (projectedWidth_ && *projectedWidth_ > 0 && v.PixelsPerUnit() > 0)
    v.aspectX = static_cast<float>(v.pixelWidth) / (*projectedWidth_ * v.PixelsPerUnit());
  return v;
}

Camera::Matrix4 Camera::projectionMatrix() const {
  const RectF r = View().WorldRect();
  Matrix4 m{};
  m[0] = r.width > 0 ? 2.f / r.width : 0.f;
  m[5] = r.height > 0 ? 2.f / r.height : 0.f;
  const float depth = far_ - near_;
  m[10] = depth != 0 ? -2.f / depth : 0.f;
  m[11] = depth != 0 ? -(far_ + near_) / depth : 0.f;
  m[15] = 1;
  return m;
}

bool Camera::SetProjectionMatrix(const Matrix4& m) {
  if (!std::isfinite(m[0]) || !std::isfinite(m[5]) || m[0] == 0 || m[5] == 0) return false;
  SetOrthographicSize(1.f / std::fabs(m[5]));  // half of the height 2 / m[5]
  projectedWidth_ = 2.f / std::fabs(m[0]);
  if (std::isfinite(m[10]) && m[10] != 0 && std::isfinite(m[11])) {
    // m10 = -2/(far-near), m11 = -(far+near)/(far-near)
    const float depth = -2.f / m[10];
    const float sum = -m[11] * depth;
    near_ = (sum - depth) / 2;
    far_ = (sum + depth) / 2;
  }
  return true;
}

void Camera::ResetProjectionMatrix() { projectedWidth_.reset(); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector2 s = View().WorldToScreen({world.x, world.y});
  return {s.x, s.y, world.z};
}
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 w = View().ScreenToWorld({screen.x, screen.y});
  return {w.x, w.y, screen.z};
}

void Camera::Render() {
  if (Renderer* r = Renderer::Current()) RenderWith(*r);
}

void Camera::RenderWith(Renderer& renderer) {
  RenderTexturePtr previous = renderer.target();
  if (target_ != previous) renderer.SetTarget(target_);
  const CameraView view = View();
  renderer.BeginCamera(view);
  const RectF sees = view.WorldRect();
  const uint64_t pass = g_passId = ++g_passCount;
  for (Renderable* d : Renderables().Live()) {
    if (!d->VisibleTo(cullingMask_)) continue;
    RectF box;
    const bool bounded = d->WorldBounds(box);
    // Out of view: nothing more to work out for it.
    if (bounded && !Overlaps(box, sees)) continue;
    d->passClip_ = ClipMask::For(d->gameObject());
    d->passId_ = pass;
    if (bounded && d->passClip_ && !Overlaps(box, *d->passClip_)) continue;
    d->Submit(renderer);
  }
  g_passId = 0;
  renderer.EndCamera();
  if (target_ != previous) renderer.SetTarget(previous);
}

Camera* Camera::main() {
  auto cams = allCameras();
  for (Camera* c : cams)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return cams.empty() ? nullptr : cams.front();
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cams = Cameras().Live();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return cams;
}

void Camera::SetDefaultPixelSize(int width, int height) {
  g_defaultWidth = std::max(1, width);
  g_defaultHeight = std::max(1, height);
}

namespace {
struct ScreenState {
  int lastWidth = 0, lastHeight = 0;
  uint64_t renderer = 0;  // a new renderer is a new screen, not a resized one
  Event<> resized;
};
ScreenState& SS() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() {
  if (Renderer* r = Renderer::Current()) return r->outputWidth();
  return g_defaultWidth;
}
int Screen::height() {
  if (Renderer* r = Renderer::Current()) return r->outputHeight();
  return g_defaultHeight;
}
Event<>& Screen::resized() { return SS().resized; }

void Screen::Poll() {
  ScreenState& s = SS();
  const int w = width(), h = height();
  const uint64_t id = Renderer::Current() ? Renderer::Current()->id() : 0;
  if (s.lastWidth == 0 || id != s.renderer) {
    s.renderer = id;
    s.lastWidth = w;
    s.lastHeight = h;
    return;
  }
  if (w == s.lastWidth && h == s.lastHeight) return;
  s.lastWidth = w;
  s.lastHeight = h;
  s.resized.Raise();
}

void Screen::Reset() {
  SS().lastWidth = 0;
  SS().lastHeight = 0;
}

void SceneRenderer::Install() {
  if (DrawHook().active()) return;
  DrawHook() = FrameHooks::Add(FramePhase::Draw, HookOrder::SceneDraw, [] {
    if (Renderer* r = Renderer::Current()) DrawFrame(*r);
  });
}

void SceneRenderer::Uninstall() { DrawHook().reset(); }

bool SceneRenderer::installed() { return DrawHook().active(); }
Color SceneRenderer::backgroundColor() { return g_background; }
void SceneRenderer::SetBackgroundColor(Color c) { g_background = c; }

void SceneRenderer::DrawFrame(Renderer& renderer) {
  renderer.SetTarget(nullptr);
  renderer.BeginFrame(g_background);
  auto cams = Camera::allCameras();
  for (Camera* c : cams)
    if (c->targetTexture()) c->RenderWith(renderer);
  for (Camera* c : cams)
    if (!c->targetTexture()) c->RenderWith(renderer);
  renderer.Present();
}

}  // namespace Engine
