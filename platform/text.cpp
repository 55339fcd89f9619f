/*
 * Turns UTF-8 text with inline colour codes and icon characters into textured quads. LayoutText
 * measures with advances at the font's native size and splits the text into lines and runs;
 * DrawText then rasterizes those runs at the size they have on screen and places them with the
 * same anchor and scale. Font keeps the opened sizes, advances and rendered runs that both steps
 * share. TextMesh holds text and settings, marks itself dirty on changes and lays out again only
 * when the layout is asked for.
 */
#include "platform/text.h"

#include "platform/localization.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/log.h"
#include "platform/sprites.h"

namespace Engine {
namespace {

// Counts cached runs, not bytes; the least recently used run goes first.
constexpr size_t kRunCacheLimit = 4096;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;

// The initializer runs once per process, so a failed start is logged once and Font::Load returns
// null from then on.
bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("Font : cannot start the font library: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// Decodes one UTF-8 character at `i`; a bad byte comes out as U+FFFD and is skipped alone.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  // The lead byte gives the number of continuation bytes. For E2 80 B0, extra is 2 and the mask
  // 0x3F >> 2 keeps 2 from the lead; adding six bits twice gives 0x80, then 0x2030.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra == 0) {
    ++i;
    return c;
  }
  // A stray continuation byte, or a sequence cut off by the end of the text, uses up one byte, so
  // the loop in the caller still moves forward.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Rebuilds run text from code points, so bad input bytes reach the font library as a valid U+FFFD.
// Example: 0xBE becomes C2 BE.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of a colour code at `i` ("^C" + 8 hex digits), or 0.
size_t ColorCodeAt(std::string_view s, size_t i) {
  if (i + 10 > s.size() || s[i] != '^' || (s[i + 1] != 'C' && s[i + 1] != 'c')) return 0;
  for (size_t k = 2; k < 10; ++k)
    if (!IsHex(s[i + k])) return 0;
  return 10;
}

// One character between the layout passes. The advance is in font pixels at the native size; coded
// tells whether an inline code set the colour, which decides at draw time whether the mesh colour
// replaces it.
struct Token {
  uint32_t cp;
  Color color;
  float advance;
  bool coded;
};

SpriteDefinition IconDefinition(TextIcon icon) {
  SpriteDefinition d;
  d.width = d.height = 64;
  switch (icon) {
    case TextIcon::Coin:
      d.shape = SpriteShape::Circle;
      d.color = {1.0f, 0.78f, 0.05f, 1};
      break;
    case TextIcon::Crystal:
      d.shape = SpriteShape::Diamond;
      d.color = {0.1f, 0.9f, 1.0f, 1};
      break;
    case TextIcon::Spin:
      d.shape = SpriteShape::Wheel;
      d.color = {0.95f, 0.5f, 0.1f, 1};
      d.detail = Color{1, 0.95f, 0.8f, 1};
      d.spokes = 6;
      d.thickness = 0.3f;
      break;
    case TextIcon::None:
      break;
  }
  return d;
}

// Guards the name map below. It is not recursive, so nothing that calls Register or Find may run
// while it is held.
std::mutex g_fontsMutex;
std::unordered_map<std::string, std::shared_ptr<Font>>& Fonts() {
  static std::unordered_map<std::string, std::shared_ptr<Font>> f;
  return f;
}

}  // namespace

// These characters are pictures in laid-out text, so the font's own glyphs for them are not shown
// there. Advance, LayoutText and RenderIcon all depend on this mapping; a new icon also needs a
// case in IconDefinition.
TextIcon IconForCodepoint(uint32_t cp) {
  switch (cp) {
    case 0x2030: return TextIcon::Coin;
    case 0x0152: return TextIcon::Crystal;
    case 0x00BE: return TextIcon::Spin;
    default: return TextIcon::None;
  }
}

// ---- font -----------------------------------------------------------------------------------
Font::~Font() {
  // Font handles may not be closed once the font library has shut down, which can come before the
  // last Font is destroyed.
  if (TTF_WasInit()) {
    for (auto& [size, f] : sizes_) TTF_CloseFont(f);
  }
}

std::shared_ptr<Font> Font::Load(const std::string& path, int nativeSize) {
  if (!EnsureTtf()) return nullptr;
  std::shared_ptr<Font> font(new Font());
  font->path_ = path;
  font->nativeSize_ = std::clamp(nativeSize, kMinPixelSize, kMaxPixelSize);
  // Opening the native size right away makes a missing or unreadable file fail here, and supplies
  // the metrics that all layout is based on.
  TTF_Font* f = font->AtSize(font->nativeSize_);
  if (!f) return nullptr;
  font->ascent_ = static_cast<float>(TTF_FontAscent(f));
  // The library reports the descent as a negative number below the baseline; it is stored
  // positive, so -5 becomes 5.
  font->descent_ = static_cast<float>(-TTF_FontDescent(f));
  font->lineSkip_ = static_cast<float>(TTF_FontLineSkip(f));
  return font;
}

std::shared_ptr<Font> Font::Default() {
  // Loaded on first use and kept for the whole run. A failed load is kept as null too and is not
  // tried again.
  static std::shared_ptr<Font> font = [] {
    auto f = Load(kDefaultPath, kDefaultNativeSize);
    if (f) Register("default", f);
    return f;
  }();
  return font;
}

void Font::Register(const std::string& name, const std::shared_ptr<Font>& font) {
  std::lock_guard<std::mutex> lock(g_fontsMutex);
  Fonts()[name] = font;
}

std::shared_ptr<Font> Font::Find(const std::string& name) {
  // Answered before the lock is taken, because the first Default() call registers the font and
  // takes the same mutex.
  if (name == "default") return Default();
  std::lock_guard<std::mutex> lock(g_fontsMutex);
  auto it = Fonts().find(name);
  return it == Fonts().end() ? nullptr : it->second;
}

// Returns a handle that the Font owns and closes in its destructor; callers must not close it.
// Sizes are clamped first, so a request for 2 and one for 4 share a handle.
_TTF_Font* Font::AtSize(int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  auto it = sizes_.find(pixelSize);
  if (it != sizes_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), pixelSize);
  if (!f) {
    Log::Error("Font : cannot open " + path_ + ": " + TTF_GetError());
    return nullptr;
  }
  sizes_[pixelSize] = f;
  return f;
}

float Font::Advance(uint32_t cp) {
  if (IconForCodepoint(cp) != TextIcon::None) return IconSize() * 1.3f;  // a little air on both sides of the picture
  auto it = advances_.find(cp);
  if (it != advances_.end()) return it->second;
  float adv = 0;
  TTF_Font* f = AtSize(nativeSize_);
  int minx, maxx, miny, maxy, a = 0;
  // If the font or the metrics are not available the advance stays 0, and that 0 is cached like a
  // real value.
  if (f && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &a) == 0) adv = static_cast<float>(a);
  advances_[cp] = adv;
  return adv;
}

// Sums plain advances at the native size. Colour codes are measured as ordinary characters here,
// so strip them first if they should not count.
float Font::MeasureRun(std::string_view utf8) {
  float w = 0;
  for (size_t i = 0; i < utf8.size();) w += Advance(NextCodepoint(utf8, i));
  return w;
}

// Renders in white, because DrawText tints the quad; one cached texture therefore serves every
// colour of the same text and size.
TexturePtr Font::RenderRun(const std::string& utf8, int pixelSize) {
  if (utf8.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  std::string key = std::to_string(pixelSize);
  // The separator keeps size and text apart: without it, size 12 with "34" and size 123 with "4"
  // would both give "1234".
  key += '\x1f';
  key += utf8;
  auto it = runCache_.find(key);
  if (it != runCache_.end()) {
    // Splicing moves the list node without invalidating the iterator stored in the cache entry.
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.texture;
  }
  TTF_Font* f = AtSize(pixelSize);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  RgbaImage image(s->w, s->h);
  // Surface rows may be padded, so the source uses its own pitch while the image is packed at four
  // bytes per pixel.
  SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                    image.data(), s->w * 4);
  SDL_FreeSurface(s);
  TexturePtr tex = Texture::FromImage(std::move(image));
  lru_.push_front(key);
  runCache_[key] = CachedRun{tex, lru_.begin()};
  while (runCache_.size() > kRunCacheLimit) {
    // The map entry goes first, since its key is read from the list node that is removed next. Map
    // and list must always hold the same keys.
    runCache_.erase(lru_.back());
    lru_.pop_back();
  }
  return tex;
}

TexturePtr Font::RenderIcon(TextIcon icon, int pixelSize) {
  if (icon == TextIcon::None) return nullptr;
  // Icons may go down to 2 pixels, below the limit for glyphs. They are cached per kind and size,
  // outside the run limit, until ClearCache.
  pixelSize = std::clamp(pixelSize, 2, kMaxPixelSize);
  auto key = std::make_pair(static_cast<int>(icon), pixelSize);
  auto it = icons_.find(key);
  if (it != icons_.end()) return it->second;
  TexturePtr tex = Texture::FromImage(RasterizeShape(IconDefinition(icon), pixelSize, pixelSize));
  icons_[key] = tex;
  return tex;
}

// Drops textures only; open font sizes and advances stay, so existing layouts remain valid. The
// run map and its list must be cleared together because the entries point into the list.
void Font::ClearCache() {
  runCache_.clear();
  lru_.clear();
  icons_.clear();
}

// ---- layout ---------------------------------------------------------------------------------
std::string StripColorCodes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = ColorCodeAt(text, i);
    if (n) {
      i += n;
      continue;
    }
    out += text[i++];
  }
  return out;
}

// Works in three passes: decode to tokens, break into lines, merge into runs. Positions and widths
// are in font pixels at the native size; only the bounds are in local units with scale and anchor
// applied.
TextLayout LayoutText(Font& font, std::string_view text, const TextSettings& settings) {
  TextLayout layout;
  // 1. Characters with their colours, codes taken out, cut at the limit.
  std::vector<Token> tokens;
  Color color = settings.color;
  bool coded = false;
  int shown = 0;
  const int limit = std::max(0, settings.maxChars);
  for (size_t i = 0; i < text.size() && shown < limit;) {
    if (settings.inlineStyling) {
      size_t n = ColorCodeAt(text, i);
      if (n) {
        // For "^CFF0000FFHi" the eight digits after "^C" are parsed and all ten characters
        // skipped, so only "Hi" is laid out. The colour holds until the next code, across line
        // breaks too.
        if (auto c = ParseHexColor(std::string(text.substr(i + 2, 8)))) {
          color = *c;
          coded = true;
        }
        i += n;
        continue;
      }
    }
    uint32_t cp = NextCodepoint(text, i);
    // Dropped so that "\r\n" breaks a line once.
    if (cp == '\r') continue;
    // Breaks and colour codes do not use up the limit; an icon counts as one character. "a\nb"
    // with a limit of 2 shows both letters.
    if (cp != '\n') ++shown;
    tokens.push_back({cp, color, cp == '\n' ? 0.0f : font.Advance(cp), coded});
  }
  layout.characters = shown;

  // 2. Lines: hard breaks, then word wrap.
  const bool wrap = settings.formatting && settings.wordWrapWidth > 0;
  std::vector<std::vector<Token>> lines(1);
  std::vector<float> widths(1, 0.0f);
  for (const Token& t : tokens) {
    if (t.cp == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      continue;
    }
    std::vector<Token>& line = lines.back();
    // A blank never starts a break, so it may hang past the width and is trimmed later. With
    // advances of 10 and a width of 50, "ab cdef" overflows at "e": "ab" stays, "cd" moves down,
    // and "ef" follows it.
    if (wrap && t.cp != ' ' && widths.back() + t.advance > settings.wordWrapWidth && !line.empty()) {
      // Break at the last blank of the line; the word after it moves down.
      size_t blank = line.size();
      for (size_t k = line.size(); k-- > 0;) {
        if (line[k].cp == ' ') {
          blank = k;
          break;
        }
      }
      // A line without a blank is not split, so a single long word runs past the wrap width. If
      // the blank is the last character, the moved part is empty and the current character opens
      // the new line.
      if (blank < line.size()) {
        std::vector<Token> moved(line.begin() + static_cast<long>(blank) + 1, line.end());
        line.erase(line.begin() + static_cast<long>(blank), line.end());
        float w = 0;
        for (const Token& k : line) w += k.advance;
        widths.back() = w;
        float mw = 0;
        for (const Token& k : moved) mw += k.advance;
        lines.push_back(std::move(moved));
        widths.push_back(mw);
      }
    }
    // Looked up again because the push_back above may have moved the vectors, which leaves the
    // reference taken before it dangling.
    lines.back().push_back(t);
    widths.back() += t.advance;
  }
  // Trailing blanks do not count towards a line's width.
  for (size_t l = 0; l < lines.size(); ++l) {
    while (!lines[l].empty() && lines[l].back().cp == ' ') {
      widths[l] -= lines[l].back().advance;
      lines[l].pop_back();
    }
  }

  // 3. Runs of one colour; icons on their own.
  bool any = false;
  for (size_t l = 0; l < lines.size(); ++l) {
    TextLine out;
    float x = 0;
    for (const Token& t : lines[l]) {
      TextIcon icon = IconForCodepoint(t.cp);
      // The coded flag is compared besides the colour: a code that happens to equal the base
      // colour must stay a separate run, since uncoded runs follow later changes of the mesh
      // colour.
      bool startNew = out.runs.empty() || icon != TextIcon::None ||
                      out.runs.back().icon != TextIcon::None || out.runs.back().coded != t.coded ||
                      !(out.runs.back().color == t.color);
      if (startNew) {
        TextRun r;
        r.icon = icon;
        r.color = t.color;
        r.coded = t.coded;
        r.x = x;
        out.runs.push_back(r);
      }
      TextRun& r = out.runs.back();
      if (icon == TextIcon::None) AppendUtf8(r.text, t.cp);
      r.width += t.advance;
      x += t.advance;
    }
    // Subtracting the trailing blanks can leave a tiny negative rounding rest.
    out.width = std::max(0.0f, widths[l]);
    if (!lines[l].empty()) any = true;
    layout.width = std::max(layout.width, out.width);
    layout.lines.push_back(std::move(out));
  }
  // Line spacing is given in units and converted to font pixels. With a height of 40, a line skip
  // of 42, a spacing of 0.1 and 50 pixels per unit, the step is 47 and three lines are 40 + 2 * 47
  // = 134 high.
  const float step = font.lineSkip() + settings.lineSpacing * font.pixelsPerUnit();
  layout.height = any || layout.lines.size() > 1
                      ? font.height() + static_cast<float>(layout.lines.size() - 1) * step
                      : 0.0f;
  // Text without visible characters gets no lines at all, which DrawText and Submit take as
  // nothing to draw. A text of line breaks alone keeps its lines and height.
  if (!any && layout.lines.size() <= 1) layout.lines.clear();

  const float ppu = font.pixelsPerUnit();
  const float w = layout.width / ppu * settings.scale.x;
  const float h = layout.height / ppu * settings.scale.y;
  Vector2 p = AnchorPivot(settings.anchor);
  // The pivot lands on the origin: for a width of 4, a pivot of 0 puts the centre at 2 and a pivot
  // of 0.5 puts it at 0. The centre keeps the sign of a mirrored scale while the size is made
  // positive.
  layout.bounds.center = {-p.x * w + w / 2, -p.y * h + h / 2};
  layout.bounds.size = {std::fabs(w), std::fabs(h)};
  return layout;
}

// The layout must come from the same font, anchor, scale and line spacing as passed here, because
// positions are worked out again from them. Only the colour may differ from the one used for the
// layout.
void DrawText(Renderer& renderer, Font& font, const TextLayout& layout, const TextSettings& settings,
              const Affine2D& world, float z, const std::optional<RectF>& mask) {
  if (layout.lines.empty() || settings.color.a <= 0) return;
  const float ppu = font.pixelsPerUnit();
  const float native = static_cast<float>(font.nativeSize());
  const float camPpu = renderer.inCameraPass() ? renderer.currentCamera().PixelsPerUnit() : 50.0f;
  const float sy = std::hypot(world.c, world.d) * std::fabs(settings.scale.y);
  // Screen pixels per native font pixel, taken from the vertical scale. With scale 1, a camera at
  // 100 pixels per unit and a font at 50, it is 2, so a native size of 32 is rasterized at 64.
  const float pixelsPerFontPixel = sy * camPpu / ppu;
  // Written as a negation so that NaN is turned away as well as zero; the value is a divisor
  // further down.
  if (!(pixelsPerFontPixel > 0)) return;
  const int pixelSize = std::clamp(static_cast<int>(std::lround(native * pixelsPerFontPixel)), kMinPixelSize,
                                   kMaxPixelSize);
  // Font pixels of the block to local units, y up, anchored.
  const Vector2 p = AnchorPivot(settings.anchor);
  const float kx = settings.scale.x / ppu, ky = settings.scale.y / ppu;
  const float x0 = -p.x * layout.width * kx;
  const float top = (1 - p.y) * layout.height * ky;
  // The negative vertical factor flips the y axis. With a pivot of 0.5, a height of 100 and ky of
  // 0.02, top is 1, so font row 0 lands at 1 and row 100 at -1.
  Affine2D m = world * Affine2D{kx, 0, 0, -ky, x0, top};  // font pixels (y down) to world
  const float step = font.lineSkip() + settings.lineSpacing * ppu;
  const float iconSize = font.IconSize();
  for (size_t l = 0; l < layout.lines.size(); ++l) {
    const TextLine& line = layout.lines[l];
    const float lineTop = static_cast<float>(l) * step;
    const float left = (layout.width - line.width) * p.x;
    // A run drawn at another pixel size can come out a little wider than its advances at the
    // native size said; what follows it moves along, so an icon never covers the last letter.
    float shift = 0;
    for (const TextRun& run : line.runs) {
      QuadDraw q;
      q.z = z;
      q.worldClip = mask;
      // Uncoded runs take the mesh colour as it is now, so a colour change needs no new layout.
      q.color = run.coded ? run.color : settings.color;
      // The mesh alpha multiplies the coded one, so fading the mesh fades coloured parts too.
      if (run.coded) q.color.a = run.color.a * settings.color.a;
      float rx0, ry0, rx1, ry1;
      if (run.icon != TextIcon::None) {
        int iconPx = std::max(2, static_cast<int>(std::lround(iconSize * pixelsPerFontPixel)));
        q.texture = font.RenderIcon(run.icon, iconPx);
        // Icons carry their own colours and take only the alpha of the mesh.
        q.color = {1, 1, 1, settings.color.a};
        // An icon's advance is 1.3 times its size, so 0.15 on each side centres it.
        rx0 = left + run.x + shift + iconSize * 0.15f;
        rx1 = rx0 + iconSize;
        ry1 = lineTop + font.ascent() + font.descent() * 0.15f;  // bottom edge (y down)
        ry0 = ry1 - iconSize;
      } else {
        q.texture = font.RenderRun(run.text, pixelSize);
        if (!q.texture) continue;
        // One texture pixel per screen pixel, so the run is copied, not resampled; a size
        // past the limits is stretched to its place instead.
        const float exact = native * pixelsPerFontPixel;
        // Font pixels per texture pixel. A difference of at most half a pixel is mere rounding.
        // With a native size of 32 and a factor of 10, the exact size is 320 but the texture is
        // made at 256, so each of its pixels covers 32 / 256 = 0.125 font pixels, or 1.25 on
        // screen.
        const float back = std::fabs(static_cast<float>(pixelSize) - exact) <= 0.5f
                               ? 1.0f / pixelsPerFontPixel
                               : native / static_cast<float>(pixelSize);
        rx0 = left + run.x + shift;
        rx1 = rx0 + static_cast<float>(q.texture->width()) * back;
        // Holds the largest overrun so far in this line: a run measured at 100 but drawn 103 wide
        // moves the following runs by 3. It never shrinks, so runs are not pulled back.
        shift = std::max(shift, rx1 - (left + run.x + run.width));
        ry0 = lineTop;
        ry1 = ry0 + static_cast<float>(q.texture->height()) * back;
      }
      if (!q.texture) continue;
      q.source = {0, 0, static_cast<float>(q.texture->width()), static_cast<float>(q.texture->height())};
      // Corners go from bottom left to bottom right, top right and top left; ry1 is the bottom
      // edge because font rows count downwards.
      q.corners[0] = m.Apply({rx0, ry1});
      q.corners[1] = m.Apply({rx1, ry1});
      q.corners[2] = m.Apply({rx1, ry0});
      q.corners[3] = m.Apply({rx0, ry0});
      renderer.Draw(std::move(q));
    }
  }
}

// ---- component ---------------------------------------------------------------------------------
namespace {
// Empty until set, in which case RefreshKey falls back to Localization::Get.
std::function<std::string(std::string_view)>& KeyResolver() {
  static std::function<std::string(std::string_view)> resolver;
  return resolver;
}
}  // namespace

void TextMesh::SetKeyResolver(std::function<std::string(std::string_view)> resolver) {
  KeyResolver() = std::move(resolver);
}

namespace {
TextMesh::DrawObserver& Observer() {
  static TextMesh::DrawObserver observer;
  return observer;
}
}  // namespace

void TextMesh::SetDrawObserver(DrawObserver observer) { Observer() = std::move(observer); }

// Fetches the keyed text again when the localization revision has changed. It is const because
// readers such as text() call it, so language changes are picked up lazily. Installing another key
// resolver does not refresh texts already fetched at the current revision.
void TextMesh::RefreshKey() const {
  if (key_.empty()) return;
  const std::uint64_t revision = Localization::Revision();
  if (keyRevision_ == revision && revision != 0) return;
  std::string t = KeyResolver() ? KeyResolver()(key_) : Localization::Get(key_);
  keyRevision_ = Localization::Revision();  // a first fetch may have loaded the language
  if (t != text_) {
    text_ = std::move(t);
    dirty_ = true;
  }
}

const std::string& TextMesh::text() const {
  RefreshKey();
  return text_;
}

void TextMesh::SetText(std::string text) {
  // The key goes even when the text is equal; otherwise the next language change would overwrite a
  // text set by hand.
  key_.clear();
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void TextMesh::SetTextKey(std::string key) {
  if (key.empty()) {
    SetText("");
    return;
  }
  if (key == key_) return;
  key_ = std::move(key);
  // Zero never counts as up to date, so the refresh below fetches at once.
  keyRevision_ = 0;
  RefreshKey();
}

void TextMesh::SetFont(FontPtr font) {
  font_ = std::move(font);
  dirty_ = true;
}

void TextMesh::SetAnchor(Anchor a) {
  settings_.anchor = a;
  dirty_ = true;
}

void TextMesh::SetMaxChars(int n) {
  settings_.maxChars = std::max(0, n);
  dirty_ = true;
}

void TextMesh::SetWordWrapWidth(float pixels) {
  // The width is in font pixels at the native size, before scaling; 0 turns wrapping off.
  settings_.wordWrapWidth = std::max(0.0f, pixels);
  dirty_ = true;
}

// Controls word wrap only; hard line breaks work either way.
void TextMesh::SetFormatting(bool on) {
  settings_.formatting = on;
  dirty_ = true;
}

// When off, colour codes are laid out as ordinary characters and count towards the character
// limit.
void TextMesh::SetInlineStyling(bool on) {
  settings_.inlineStyling = on;
  dirty_ = true;
}

void TextMesh::SetScale(Vector3 s) {
  settings_.scale = {s.x, s.y};
  scaleZ_ = s.z;
  dirty_ = true;
}

void TextMesh::SetLineSpacing(float units) {
  settings_.lineSpacing = units;
  dirty_ = true;
}

Font* TextMesh::UsedFont() const {
  // The default font is adopted on first use. The result is null if that font could not be loaded,
  // so callers must check it.
  if (!font_) font_ = Font::Default();
  return font_.get();
}

void TextMesh::SetFitWidth(float units) {
  fitWidth_ = std::max(0.0f, units);
  dirty_ = true;
}

// Settings with the fit shrink applied. Layout and drawing must both use this scale, while
// settings_ keeps the scale the caller set.
TextSettings TextMesh::Drawn() const {
  TextSettings s = settings_;
  s.scale = {s.scale.x * fitFactor_, s.scale.y * fitFactor_};
  return s;
}

void TextMesh::Commit() {
  RefreshKey();
  Font* f = UsedFont();
  // Reset first, so a shorter text grows back to its set scale. A text 4 units wide with a fit
  // width of 3 gets the factor 0.75 and is laid out again; wrapping is measured before scaling, so
  // the line breaks stay the same.
  fitFactor_ = 1;
  layout_ = f ? LayoutText(*f, text_, settings_) : TextLayout{};
  if (f && fitWidth_ > 0 && layout_.bounds.size.x > fitWidth_) {
    fitFactor_ = fitWidth_ / layout_.bounds.size.x;
    layout_ = LayoutText(*f, text_, Drawn());
  }
  dirty_ = false;
}

// Measures with the mesh's settings but leaves its own layout untouched and does not apply the fit
// width.
Bounds2D TextMesh::GetEstimatedMeshBoundsForString(const std::string& text) const {
  Font* f = UsedFont();
  return f ? LayoutText(*f, text, settings_).bounds : Bounds2D{};
}

Bounds2D TextMesh::GetMeshBounds() { return layout().bounds; }

const TextLayout& TextMesh::layout() {
  // Must come before the dirty check, as a changed translation sets the flag.
  RefreshKey();
  if (dirty_) Commit();
  return layout_;
}

bool TextMesh::WorldBounds(RectF& out) {
  Font* f = UsedFont();
  if (!f) return false;
  RefreshKey();
  Bounds2D b;
  if (!dirty_) {
    b = layout_.bounds;
  } else {
    // Not laid out yet: a box no glyph can leave (every character at most one line height
    // wide, every break a line), so a text scrolled out of view is never laid out.
    size_t lines = 1, longest = 0, run = 0;
    for (char ch : text_) {
      if (ch == '\n') {
        ++lines;
        run = 0;
        continue;
      }
      // Continuation bytes are skipped, so a two-byte letter such as C3 A9 counts once.
      if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) longest = std::max(longest, ++run);
    }
    float w = static_cast<float>(longest) * f->lineSkip();
    if (settings_.formatting && settings_.wordWrapWidth > 0 && w > settings_.wordWrapWidth) {
      lines += static_cast<size_t>(w / settings_.wordWrapWidth) + 1;
      w = settings_.wordWrapWidth;
    }
    const float ppu = f->pixelsPerUnit();
    const float h = (static_cast<float>(lines) * (f->lineSkip() + settings_.lineSpacing * ppu)) / ppu * std::fabs(settings_.scale.y);
    const float wu = w / ppu * std::fabs(settings_.scale.x);
    const Vector2 p = AnchorPivot(settings_.anchor);
    b.center = {-p.x * wu + wu / 2, -p.y * h + h / 2};
    b.size = {wu, h};
  }
  // Icons and descenders may reach a little past the laid-out box.
  b.size = {b.size.x * 1.1f + 0.1f, b.size.y * 1.1f + 0.1f};
  out = WorldRectOf(transform(), b);
  return true;
}

void TextMesh::Submit(Renderer& renderer) {
  Font* f = UsedFont();
  if (!f) return;
  // Must run before Drawn() is read below, because Commit sets the fit factor.
  const TextLayout& l = layout();
  std::optional<RectF> mask = mask_;
  // With both a mask of its own and a scene clip, only their overlap shows.
  if (auto m = SceneClip()) mask = mask ? Intersect(*mask, *m) : *m;
  DrawText(renderer, *f, l, Drawn(), WorldMatrix(transform()), transform().position().z + zOffset_, mask);
  if (Observer() && !l.lines.empty() && settings_.color.a > 0) {
    const RectF drawn = WorldRectOf(transform(), l.bounds);
    // A text its mask hides whole is not seen.
    if (mask) {
      const RectF seen = Intersect(drawn, *mask);
      if (seen.width <= 0 || seen.height <= 0) return;
    }
    // The observer gets the full rectangle of the text, not the part left by the mask.
    Observer()(*this, drawn);
  }
}

}  // namespace Engine
