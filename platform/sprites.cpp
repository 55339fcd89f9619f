/*
 * Turns JSON sprite tables into shapes drawn by formula and puts them on screen as textured quads.
 * FromJson fills a collection with definitions; a texture is rasterized when Draw first asks
 * TextureFor for a scale, and the entry then keeps it for that scale step. Draw lays out the
 * plain, sliced, clipped or arc-masked form, and the quads reach the renderer through PushQuad.
 * SpriteRenderer and TextureRenderer add transform, depth and scene clip at each Submit.
 * Definition lengths are sprite pixels, divided by pixelsPerUnit_ for world units; image rows run
 * down while sprite y runs up, so vertical source ranges are flipped.
 */
#include "platform/sprites.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/context.h"
#include "platform/log.h"

namespace Engine {
namespace {

constexpr int kStepsPerOctave = 8;
// Steps are eighths of a doubling, so the limits -32 and 24 stand for scales of 1/16 and 8.
constexpr int kMinStep = -4 * kStepsPerOctave;
constexpr int kMaxStep = 3 * kStepsPerOctave;
constexpr float kMaxTextureSide = 2048;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

std::string Lower(std::string s) {
  // The cast to unsigned char is required: std::tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Signed distance (pixels, negative inside) to a box of half size (hx, hy) with round corners.
float BoxDistance(float px, float py, float hx, float hy, float r) {
  // Measures against the box shrunk by r, then takes r off again, which rounds the corners. With
  // hx = hy = 10 and r = 4, the point (9, 9) has qx = qy = 3, so the result is 4.24 - 4 = 0.24,
  // just outside.
  float qx = std::fabs(px) - (hx - r), qy = std::fabs(py) - (hy - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Approximate signed distance to an ellipse (exact for circles).
float EllipseDistance(float px, float py, float rx, float ry) {
  // A flat ellipse counts as far away, so it gets no coverage and the divisions below stay
  // defined.
  if (rx <= 0 || ry <= 0) return 1e9f;
  // k is 1 on the edge and grows in proportion from the centre. Scaling by the shorter radius
  // underestimates along the longer one: radii 20 and 10 with the point (40, 0) give k = 2 and a
  // distance of 10, where the edge is 20 away.
  float k = std::sqrt((px * px) / (rx * rx) + (py * py) / (ry * ry));
  return (k - 1.0f) * std::min(rx, ry);
}

// Signed distance to a convex polygon given clockwise-or-not vertices (max of edge distances).
float ConvexDistance(float px, float py, const float* xs, const float* ys, int n) {
  // Orientation from the signed area so that "inside" is negative either way.
  float area = 0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    area += xs[i] * ys[j] - xs[j] * ys[i];
  }
  float sign = area > 0 ? 1.0f : -1.0f;
  float d = -1e9f;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    float ex = xs[j] - xs[i], ey = ys[j] - ys[i];
    float len = std::sqrt(ex * ex + ey * ey);
    // Repeated vertices make an edge without a direction; skipping it avoids a division by zero.
    if (len <= 0) continue;
    // Outward normal for a counter-clockwise polygon (in these coordinates) is (ey, -ex).
    float nx = sign * ey / len, ny = -sign * ex / len;
    // The largest edge distance decides, so a point is inside only when it lies behind every edge.
    // Past a corner this is less than the true distance.
    d = std::max(d, (px - xs[i]) * nx + (py - ys[i]) * ny);
  }
  return d;
}

// Turns a distance from the pixel centre into an antialiased edge one pixel wide: -0.5 or less is
// full, 0 is half, 0.5 or more is none.
float Coverage(float d) { return Clamp01(0.5f - d); }

Color Darker(Color c) { return {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a}; }

// Source-over of a coloured coverage onto a straight-alpha pixel.
void Blend(float* dst, Color c, float cov) {
  // Stored colour is not multiplied by alpha, so each side is weighted by its own alpha and the
  // sum divided by the result's. Half-transparent red over opaque blue gives (0.5, 0, 0.5, 1); on
  // an empty pixel the colour stays as it is and only alpha carries the coverage.
  float sa = c.a * cov;
  if (sa <= 0) return;
  float da = dst[3];
  float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  dst[0] = (c.r * sa + dst[0] * da * (1 - sa)) / oa;
  dst[1] = (c.g * sa + dst[1] * da * (1 - sa)) / oa;
  dst[2] = (c.b * sa + dst[2] * da * (1 - sa)) / oa;
  dst[3] = oa;
}

// Accepts a string for ParseHexColor or a list of three or four numbers, alpha being 1 when left
// out. One entry that is not a number rejects the whole colour. Ranges are not checked here;
// RasterizeShape clamps what it writes.
std::optional<Color> ColorFromJson(const nlohmann::json& v) {
  if (v.is_string()) return ParseHexColor(v.get<std::string>());
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return std::nullopt;
      c[i] = v[i].get<float>();
    }
    return Color{c[0], c[1], c[2], c[3]};
  }
  return std::nullopt;
}

// The collections by name belong to the game they were read for: a new game context reads its
// tables afresh, with their own warnings.
struct SpriteRegistry {
  std::unordered_map<std::string, std::shared_ptr<SpriteCollection>> byName;
};
std::unordered_map<std::string, std::shared_ptr<SpriteCollection>>& Registry() { return DH::Ctx<SpriteRegistry>().byName; }

}  // namespace

// Ignores case and accepts several spellings per shape. An unknown word gives nullopt, so the
// caller decides what to do rather than getting a default shape.
std::optional<SpriteShape> ParseSpriteShape(const std::string& text) {
  std::string s = Lower(text);
  if (s == "rect" || s == "rectangle" || s == "box") return SpriteShape::Rect;
  if (s == "roundrect" || s == "rounded_rect" || s == "roundedrect") return SpriteShape::RoundedRect;
  if (s == "circle" || s == "ellipse") return SpriteShape::Circle;
  if (s == "triangle") return SpriteShape::Triangle;
  if (s == "diamond") return SpriteShape::Diamond;
  if (s == "ring") return SpriteShape::Ring;
  if (s == "wheel") return SpriteShape::Wheel;
  return std::nullopt;
}

// Each name returned here is one that ParseSpriteShape accepts, so a shape survives being written
// and read back. Keep the two in step when adding a shape.
const char* ToString(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Rect: return "rect";
    case SpriteShape::RoundedRect: return "roundrect";
    case SpriteShape::Circle: return "circle";
    case SpriteShape::Triangle: return "triangle";
    case SpriteShape::Diamond: return "diamond";
    case SpriteShape::Ring: return "ring";
    case SpriteShape::Wheel: return "wheel";
  }
  // Reached only for a value outside the enumeration.
  return "rect";
}

namespace {
// A negative radius means unset and becomes a quarter of the short side. The cap at half the short
// side keeps opposite corners from overlapping: a 40 by 20 sprite defaults to 5 and can reach 10
// at most.
float CornerRadius(const SpriteDefinition& d) {
  float shortSide = static_cast<float>(std::min(d.width, d.height));
  float r = d.radius >= 0 ? d.radius : shortSide / 4;
  return std::min(r, shortSide / 2);
}
int DefaultBorder(const SpriteDefinition& d) {
  // Rounding up keeps the whole corner curve inside the border, so slicing does not stretch part
  // of it.
  if (d.shape == SpriteShape::RoundedRect) return static_cast<int>(std::ceil(CornerRadius(d)));
  return std::min(d.width, d.height) / 4;
}
}  // namespace

// Zero is a real border here; only a negative value asks for the default.
int SpriteDefinition::BorderLeft() const { return borderLeft >= 0 ? borderLeft : DefaultBorder(*this); }
int SpriteDefinition::BorderRight() const { return borderRight >= 0 ? borderRight : DefaultBorder(*this); }
int SpriteDefinition::BorderTop() const { return borderTop >= 0 ? borderTop : DefaultBorder(*this); }
int SpriteDefinition::BorderBottom() const { return borderBottom >= 0 ? borderBottom : DefaultBorder(*this); }

// Draws the shape afresh at the requested size instead of scaling a finished picture, so edges
// stay one pixel soft at any scale. Each pixel starts transparent and is sampled at its centre.
RgbaImage RasterizeShape(const SpriteDefinition& def, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  RgbaImage image(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float sx = w / static_cast<float>(std::max(1, def.width));
  const float sy = h / static_cast<float>(std::max(1, def.height));
  const float cx = w / 2, cy = h / 2;
  const Color body = def.color;
  const Color detail = def.detail ? *def.detail : Darker(def.color);
  // Ring and wheel take the shorter half side and so stay round in an oblong image, while the
  // circle shape fills both sides as an ellipse.
  const float rOuter = std::min(w, h) / 2;
  const float thick = std::clamp(def.thickness, 0.02f, 1.0f);
  // The radius is in definition pixels, so it grows with the image: 5 becomes 10 at double size.
  // The smaller axis scale is used when the two differ.
  const float corner = CornerRadius(def) * std::min(sx, sy);
  // Row 0 is the top of the image, so this triangle stands on the bottom edge with its tip at the
  // top.
  const float triX[3] = {0, w, w / 2}, triY[3] = {h, h, 0};
  const float diaX[4] = {w / 2, w, w / 2, 0}, diaY[4] = {0, h / 2, h, h / 2};
  const int spokes = std::max(0, def.spokes);
  const float hubR = rOuter * 0.22f, spokeHalf = std::max(0.75f, rOuter * 0.07f);
  // Thickness is a share of the outer radius: 0.25 of 40 leaves a hole of radius 30, and 1 leaves
  // none.
  const float rimInner = rOuter * (1 - thick);
  std::vector<float> px(4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float dx = fx - cx, dy = fy - cy;
      float p[4] = {0, 0, 0, 0};
      switch (def.shape) {
        case SpriteShape::Rect:
          Blend(p, body, Coverage(BoxDistance(dx, dy, w / 2, h / 2, 0)));
          break;
        case SpriteShape::RoundedRect:
          Blend(p, body, Coverage(BoxDistance(dx, dy, w / 2, h / 2, corner)));
          break;
        case SpriteShape::Circle:
          Blend(p, body, Coverage(EllipseDistance(dx, dy, w / 2, h / 2)));
          break;
        case SpriteShape::Triangle:
          Blend(p, body, Coverage(ConvexDistance(fx, fy, triX, triY, 3)));
          break;
        case SpriteShape::Diamond:
          Blend(p, body, Coverage(ConvexDistance(fx, fy, diaX, diaY, 4)));
          break;
        case SpriteShape::Ring: {
          float d = std::sqrt(dx * dx + dy * dy);
          // The larger of the two distances is the overlap of "inside the outer circle" and
          // "outside the hole".
          Blend(p, body, Coverage(std::max(d - rOuter, rimInner - d)));
          break;
        }
        case SpriteShape::Wheel: {
          float d = std::sqrt(dx * dx + dy * dy);
          Blend(p, body, Coverage(std::max(d - rOuter, rimInner - d)));
          // Hub and spokes stay at full strength up to the rim's inner edge and fade out over the
          // next pixel. Ending them earlier would leave a faint seam where the rim's own edge is
          // soft.
          float inner = Coverage(d - (rimInner + 0.5f));
          if (inner > 0) {
            // Hub and spokes are merged by taking the greatest coverage and blended once; blending
            // them one by one would darken the soft edges where they overlap.
            float best = Coverage(d - hubR);
            for (int s = 0; s < spokes; ++s) {
              float a = static_cast<float>(s) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(spokes);
              float ux = std::cos(a), uy = std::sin(a);
              float along = dx * ux + dy * uy;
              float across = std::fabs(-dx * uy + dy * ux);
              // A spoke is a half line from the centre. Without this test each one would also
              // appear on the opposite side, and three spokes would look like six.
              if (along > 0) best = std::max(best, Coverage(across - spokeHalf));
            }
            Blend(p, detail, best * inner);
          }
          break;
        }
      }
      // Clamping comes before the narrowing cast because a table colour above 1 would otherwise
      // wrap round in eight bits. Rounding makes 0.5 come out as 128.
      image.Set(x, y, Rgba8{static_cast<uint8_t>(std::lround(Clamp01(p[0]) * 255)),
                            static_cast<uint8_t>(std::lround(Clamp01(p[1]) * 255)),
                            static_cast<uint8_t>(std::lround(Clamp01(p[2]) * 255)),
                            static_cast<uint8_t>(std::lround(Clamp01(p[3]) * 255))});
    }
  }
  return image;
}

// ---- collection -----------------------------------------------------------------------------
SpriteCollection::SpriteCollection(std::string name, float pixelsPerUnit)
    : name_(std::move(name)), pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 50) {}

// Takes either a bare list of sprites or an object with a "sprites" list and optional name and
// scale. A document of the wrong form gives null, while a bad entry is logged and skipped so that
// the others still load. When two entries share an id, the later one replaces the earlier. The
// result is not registered here.
std::shared_ptr<SpriteCollection> SpriteCollection::FromJson(const std::string& jsonText,
                                                             const std::string& fallbackName) {
  // The last argument turns parse exceptions off; broken text comes back as a discarded value,
  // tested next.
  nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !(doc.is_object() || doc.is_array())) {
    Log::Error("SpriteCollection.FromJson : not a sprite table (" + fallbackName + ")");
    return nullptr;
  }
  std::string name = fallbackName;
  float ppu = 50;
  // Points into doc rather than copying it, so doc has to outlive the loop.
  const nlohmann::json* list = &doc;
  if (doc.is_object()) {
    if (doc.contains("name") && doc["name"].is_string()) name = doc["name"].get<std::string>();
    if (doc.contains("pixelsPerUnit") && doc["pixelsPerUnit"].is_number())
      ppu = doc["pixelsPerUnit"].get<float>();
    if (!doc.contains("sprites") || !doc["sprites"].is_array()) {
      Log::Error("SpriteCollection.FromJson : no \"sprites\" list in " + name);
      return nullptr;
    }
    list = &doc["sprites"];
  }
  auto collection = std::make_shared<SpriteCollection>(name, ppu);
  int index = 0;
  for (const auto& e : *list) {
    // The index advances for skipped entries too, so the logged number is the zero-based position
    // in the list.
    const std::string where = name + " entry " + std::to_string(index++);
    if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) {
      Log::Error("SpriteCollection.FromJson : " + where + " has no integer id, skipped");
      continue;
    }
    SpriteDefinition def;
    def.id = e["id"].get<int>();
    if (e.contains("name") && e["name"].is_string()) def.name = e["name"].get<std::string>();
    if (e.contains("shape")) {
      auto shape = e["shape"].is_string() ? ParseSpriteShape(e["shape"].get<std::string>()) : std::nullopt;
      if (!shape) {
        Log::Error("SpriteCollection.FromJson : " + where + " has an unknown shape, skipped");
        continue;
      }
      def.shape = *shape;
    }
    if (e.contains("size")) {
      const auto& s = e["size"];
      if (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number()) {
        // Sizes become whole pixels and at least 1, because Draw divides by them: 33.4 becomes 33
        // and 0 becomes 1.
        def.width = std::max(1, static_cast<int>(std::lround(s[0].get<double>())));
        def.height = std::max(1, static_cast<int>(std::lround(s[1].get<double>())));
      } else if (s.is_number()) {
        def.width = def.height = std::max(1, static_cast<int>(std::lround(s.get<double>())));
      } else {
        Log::Error("SpriteCollection.FromJson : " + where + " has a bad size, skipped");
        continue;
      }
    }
    // Both spellings are read; "colour" wins when an entry has both.
    const char* colourKey = e.contains("colour") ? "colour" : (e.contains("color") ? "color" : nullptr);
    if (colourKey) {
      auto c = ColorFromJson(e[colourKey]);
      if (!c) {
        Log::Error("SpriteCollection.FromJson : " + where + " has a bad colour, skipped");
        continue;
      }
      def.color = *c;
    }
    // An unreadable detail colour does not cost the entry: it stays unset, and RasterizeShape uses
    // the darkened body colour.
    if (e.contains("detail")) def.detail = ColorFromJson(e["detail"]);
    if (e.contains("radius") && e["radius"].is_number()) def.radius = e["radius"].get<float>();
    if (e.contains("thickness") && e["thickness"].is_number()) def.thickness = e["thickness"].get<float>();
    if (e.contains("spokes") && e["spokes"].is_number_integer()) def.spokes = e["spokes"].get<int>();
    if (e.contains("border")) {
      const auto& b = e["border"];
      if (b.is_number_integer()) {
        // A negative number here brings back the default border, since the Border methods treat it
        // as unset.
        def.borderLeft = def.borderRight = def.borderTop = def.borderBottom = b.get<int>();
      } else if (b.is_array() && b.size() == 4) {
        def.borderLeft = b[0].get<int>();
        def.borderRight = b[1].get<int>();
        def.borderTop = b[2].get<int>();
        def.borderBottom = b[3].get<int>();
      }
    }
    collection->Add(def);
  }
  return collection;
}

std::shared_ptr<SpriteCollection> SpriteCollection::LoadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("SpriteCollection.LoadJsonFile : cannot read " + path);
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The file's stem is the fallback name: "art/buttons.json" gives "buttons", unless the table
  // carries its own name.
  std::string stem = path;
  auto slash = stem.find_last_of('/');
  if (slash != std::string::npos) stem = stem.substr(slash + 1);
  auto dot = stem.find_last_of('.');
  if (dot != std::string::npos) stem = stem.substr(0, dot);
  return FromJson(ss.str(), stem);
}

// A collection registered under a name already in use takes its place. Holders of the earlier one
// keep it alive through their own shared pointers, but Find no longer returns it.
void SpriteCollection::Register(const std::shared_ptr<SpriteCollection>& collection) {
  if (!collection) return;
  Registry()[collection->name()] = collection;
}

std::shared_ptr<SpriteCollection> SpriteCollection::Find(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

void SpriteCollection::ClearRegistry() {
  Registry().clear();
}

// Adds a sprite or replaces the one with the same id. The old name is removed before the
// definition is overwritten, as it can't be found afterwards, and the cached textures are dropped
// because they show the old shape. When two sprites share a name, the last one added answers to
// it.
void SpriteCollection::Add(const SpriteDefinition& def) {
  auto old = byId_.find(def.id);
  if (old != byId_.end() && !old->second.def.name.empty()) byName_.erase(old->second.def.name);
  Entry& e = byId_[def.id];
  e.def = def;
  e.bySizeStep.clear();
  if (!def.name.empty()) byName_[def.name] = def.id;
}

// Returns a pointer into the collection, not a copy: adding the same id again changes what it
// points to.
const SpriteDefinition* SpriteCollection::Get(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &it->second.def;
}

const SpriteDefinition* SpriteCollection::GetByName(const std::string& spriteName) const {
  auto it = byName_.find(spriteName);
  return it == byName_.end() ? nullptr : Get(it->second);
}

// Unknown names give -1, and SetSpriteName takes any negative id as a failure, so sprites chosen
// by name need ids of 0 or more.
int SpriteCollection::GetSpriteIdByName(const std::string& spriteName) const {
  auto it = byName_.find(spriteName);
  return it == byName_.end() ? -1 : it->second;
}

std::vector<int> SpriteCollection::Ids() const {
  std::vector<int> ids;
  for (const auto& [id, e] : byId_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Size in world units before any scaling: 100 pixels at 50 pixels per unit is 2. An unknown id has
// no size.
Vector2 SpriteCollection::NaturalSize(int id) const {
  const SpriteDefinition* d = Get(id);
  if (!d) return {0, 0};
  return {static_cast<float>(d->width) / pixelsPerUnit_, static_cast<float>(d->height) / pixelsPerUnit_};
}

// Works out, in the sprite's local space, the box that Draw fills, and has to follow the same
// rules for mode, scale and pivot. Sliced dimensions are pixels, and an axis at 0 or below keeps
// its natural size.
Bounds2D SpriteCollection::GetBounds(int id, const SpriteDrawOptions& o) const {
  Vector2 n = NaturalSize(id);
  float w = n.x, h = n.y;
  if (o.mode == SpriteMode::Sliced) {
    if (o.dimensions.x > 0) w = o.dimensions.x / pixelsPerUnit_;
    if (o.dimensions.y > 0) h = o.dimensions.y / pixelsPerUnit_;
  }
  w *= o.scale.x;
  h *= o.scale.y;
  Vector2 pivot = AnchorPivot(o.anchor);
  float x0 = -pivot.x * w, y0 = -pivot.y * h;
  if (o.mode == SpriteMode::Clipped) {
    RectF c = o.clipRect;
    // The clip rectangle is in fractions of the sprite. For a centred sprite 2 units wide, x 0.25
    // and width 0.5 keep the part from -0.5 to 0.5.
    float cx0 = Clamp01(c.x), cy0 = Clamp01(c.y);
    float cx1 = Clamp01(c.x + c.width), cy1 = Clamp01(c.y + c.height);
    float bx0 = x0 + cx0 * w, bx1 = x0 + cx1 * w, by0 = y0 + cy0 * h, by1 = y0 + cy1 * h;
    return {{(bx0 + bx1) / 2, (by0 + by1) / 2}, {std::fabs(bx1 - bx0), std::fabs(by1 - by0)}};
  }
  // A negative scale makes w or h negative: the centre lands on the mirrored side, and only the
  // size is made positive.
  return {{x0 + w / 2, y0 + h / 2}, {std::fabs(w), std::fabs(h)}};
}

TexturePtr SpriteCollection::TextureFor(int id, float pixelScale) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return nullptr;
  // Written as a negation so that NaN is caught along with zero and negative scales.
  if (!(pixelScale > 0)) pixelScale = 1;
  // Rounds to the nearest step so that nearby zoom levels share a texture: scale 1.5 gives 4.68,
  // hence step 5, and a 100 pixel side is drawn with 154 pixels.
  int step = static_cast<int>(std::lround(std::log2(pixelScale) * kStepsPerOctave));
  step = std::clamp(step, kMinStep, kMaxStep);
  Entry& e = it->second;
  // Very large sprites (full-screen backdrops) are rasterized at most 2048 pixels across and
  // stretched beyond that.
  const int longSide = std::max(e.def.width, e.def.height);
  while (step > kMinStep && longSide * std::exp2(static_cast<float>(step) / kStepsPerOctave) > kMaxTextureSide) --step;
  // The lookup follows the size limit, so all scales above it share one entry. A 1000 pixel sprite
  // asked for at 8 times goes from step 24 down to 8, which is 2000 pixels.
  auto found = e.bySizeStep.find(step);
  if (found != e.bySizeStep.end()) return found->second;
  float f = std::exp2(static_cast<float>(step) / kStepsPerOctave);
  int w = std::max(1, static_cast<int>(std::lround(e.def.width * f)));
  int h = std::max(1, static_cast<int>(std::lround(e.def.height * f)));
  TexturePtr tex = Texture::FromImage(RasterizeShape(e.def, w, h));
  // Kept until Add replaces the definition, so a smooth zoom adds at most one texture per step.
  e.bySizeStep[step] = tex;
  return tex;
}

int SpriteCollection::CachedTextureCount() const {
  int n = 0;
  for (const auto& [id, e] : byId_) n += static_cast<int>(e.bySizeStep.size());
  return n;
}

namespace {
void PushQuad(Renderer& r, const TexturePtr& tex, RectF src, const Affine2D& m, float x0, float y0,
              float x1, float y1, const SpriteDrawOptions& o) {
  // Only an empty quad is dropped. Reversed edges pass, since a negative scale mirrors the sprite
  // that way.
  if (x1 == x0 || y1 == y0) return;
  QuadDraw q;
  q.texture = tex;
  q.source = src;
  // Corners run lower left, lower right, upper right, upper left in local space. Each is
  // transformed by itself, so rotation and shear need no special case.
  q.corners[0] = m.Apply({x0, y0});
  q.corners[1] = m.Apply({x1, y0});
  q.corners[2] = m.Apply({x1, y1});
  q.corners[3] = m.Apply({x0, y1});
  q.color = o.color;
  q.z = o.z;
  q.worldClip = o.mask;
  r.Draw(std::move(q));
}
}  // namespace

void SpriteCollection::DrawMissing(Renderer& renderer, int id, const Affine2D& world,
                                   const SpriteDrawOptions& o) {
  // The insert succeeds only the first time, which limits the warning to one per id and collection
  // instead of one per frame.
  if (warnedMissing_.insert(id).second) {
    Log::Warning("SpriteCollection.Draw : no sprite with id " + std::to_string(id) + " in \"" + name_ + "\"");
  }
  const float s = 32.0f / pixelsPerUnit_;
  Vector2 pivot = AnchorPivot(o.anchor);
  float w = s * o.scale.x, h = s * o.scale.y;
  SpriteDrawOptions magenta = o;
  // The placeholder is an untextured magenta square that keeps the caller's alpha, depth and mask.
  magenta.color = {1, 0, 1, o.color.a};
  PushQuad(renderer, nullptr, {}, world, -pivot.x * w, -pivot.y * h, (1 - pivot.x) * w, (1 - pivot.y) * h,
           magenta);
}

void SpriteCollection::Draw(Renderer& renderer, int id, const Affine2D& world, const SpriteDrawOptions& o) {
  const SpriteDefinition* def = Get(id);
  if (!def) {
    DrawMissing(renderer, id, world, o);
    return;
  }
  if (o.color.a <= 0) return;
  // Pixel scale: how many screen pixels one sprite pixel covers.
  float ax = std::hypot(world.a, world.b) * std::fabs(o.scale.x);
  // The length of a matrix column is the scale along that axis, whatever the rotation.
  float ay = std::hypot(world.c, world.d) * std::fabs(o.scale.y);
  float camPpu = renderer.inCameraPass() ? renderer.currentCamera().PixelsPerUnit() : 50.0f;
  // The larger axis chooses the resolution, so neither axis is short of pixels. An unscaled sprite
  // at 50 pixels per unit under a camera at 100 gives 2.
  float pixelScale = std::max(ax, ay) * camPpu / pixelsPerUnit_;
  // Catches a sprite scaled to nothing and NaN before TextureFor would treat them as scale 1.
  if (!(pixelScale > 0)) return;
  TexturePtr tex = TextureFor(id, pixelScale);
  if (!tex) return;
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  const float ppu = pixelsPerUnit_;
  const Vector2 pivot = AnchorPivot(o.anchor);

  if (o.mode == SpriteMode::Sliced) {
    float pxW = o.dimensions.x > 0 ? o.dimensions.x : static_cast<float>(def->width);
    float pxH = o.dimensions.y > 0 ? o.dimensions.y : static_cast<float>(def->height);
    float W = pxW / ppu, H = pxH / ppu;
    float L = static_cast<float>(def->BorderLeft()), R = static_cast<float>(def->BorderRight());
    float T = static_cast<float>(def->BorderTop()), B = static_cast<float>(def->BorderBottom());
    // Borders keep their pixel size; a box smaller than its borders squeezes them.
    float kx = (L + R) > pxW && (L + R) > 0 ? pxW / (L + R) : 1.0f;
    // Each axis is squeezed by itself. Borders of 20 and 20 in a box 30 wide get a factor of 0.75
    // and become 15 each; the middle column is then empty and PushQuad drops it.
    float ky = (T + B) > pxH && (T + B) > 0 ? pxH / (T + B) : 1.0f;
    // Texture pixels per definition pixel; the source cuts must follow the texture's actual size,
    // which changes with zoom.
    float fx = tw / static_cast<float>(def->width), fy = th / static_cast<float>(def->height);
    const float xs[4] = {0, L * kx / ppu, W - R * kx / ppu, W};
    const float ys[4] = {0, B * ky / ppu, H - T * ky / ppu, H};
    // Source borders are not squeezed: a tight box shows the whole border picture made smaller,
    // not cut off.
    const float us[4] = {0, L * fx, tw - R * fx, tw};
    const float vs[4] = {th, th - B * fy, T * fy, 0};  // texture rows, bottom row first
    // Pivot and scale go into the matrix, so the grid above stays in unscaled units and o.scale
    // enlarges the borders along with the middle.
    Affine2D local = world * Affine2D{o.scale.x, 0, 0, o.scale.y, -pivot.x * W * o.scale.x, -pivot.y * H * o.scale.y};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        // vs falls from bottom to top, so the row's upper edge, vs[row + 1], is where its source
        // rectangle starts.
        RectF src{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
        // When the borders take up the whole texture there is no middle to stretch, and those
        // cells stay undrawn.
        if (src.width <= 0 || src.height <= 0) continue;
        PushQuad(renderer, tex, src, local, xs[col], ys[row], xs[col + 1], ys[row + 1], o);
      }
    }
    return;
  }

  const float W = static_cast<float>(def->width) / ppu * o.scale.x;
  const float H = static_cast<float>(def->height) / ppu * o.scale.y;
  const float x0 = -pivot.x * W, y0 = -pivot.y * H;
  if (o.mode == SpriteMode::Clipped) {
    float cx0 = Clamp01(o.clipRect.x), cy0 = Clamp01(o.clipRect.y);
    float cx1 = Clamp01(o.clipRect.x + o.clipRect.width), cy1 = Clamp01(o.clipRect.y + o.clipRect.height);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    // The clip counts from the bottom and texture rows from the top. The lowest quarter of a 100
    // row texture starts at row 75 and is 25 high.
    RectF src{cx0 * tw, (1 - cy1) * th, (cx1 - cx0) * tw, (cy1 - cy0) * th};
    PushQuad(renderer, tex, src, world, x0 + cx0 * W, y0 + cy0 * H, x0 + cx1 * W, y0 + cy1 * H, o);
    return;
  }
  // Only the plain mode gets here; sliced and clipped sprites have returned already, so they
  // ignore the arc.
  if (o.arc) {
    SpriteDrawOptions::ArcCache local;
    SpriteDrawOptions::ArcCache& cache = o.arcCache ? *o.arcCache : local;
    // Masking copies and walks the whole image, so the result is reused until the angles change or
    // zooming selects another texture. Without a caller's cache it is redone on every draw.
    if (cache.source != tex.get() || !(cache.arc.x == o.arc->x && cache.arc.y == o.arc->y) || !cache.masked) {
      cache.source = tex.get();
      cache.arc = *o.arc;
      cache.masked = MaskToArc(*tex, o.arc->x, o.arc->y);
    }
    if (!cache.masked) return;
    // The masked copy has the source's size, so tw and th still hold below.
    tex = cache.masked;
  }
  PushQuad(renderer, tex, {0, 0, tw, th}, world, x0, y0, x0 + W, y0 + H, o);
}

// Returns a new texture in which pixels outside the arc have alpha 0; the source is left alone, as
// other sprites may share it. An empty image gives null, and a length of 360 or more keeps
// everything.
TexturePtr MaskToArc(const Texture& source, float beginDegrees, float lengthDegrees) {
  const RgbaImage& src = source.image();
  if (src.empty()) return nullptr;
  RgbaImage out = src;
  if (lengthDegrees >= 360) return Texture::FromImage(std::move(out));
  // The second fmod brings negative angles into range: -90 becomes 270.
  const float begin = std::fmod(std::fmod(beginDegrees, 360.0f) + 360.0f, 360.0f);
  const float cx = src.width() / 2.0f, cy = src.height() / 2.0f;
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      // Degrees clockwise from straight up (image rows run down).
      const float dx = x + 0.5f - cx, dy = cy - (y + 0.5f);
      float a = std::atan2(dx, dy) * 180.0f / 3.14159265f;
      if (a < 0) a += 360;
      // How far the pixel lies clockwise past the start, wrapped over the top. With begin 270 and
      // length 180, a pixel at 45 gives 135 and stays, while one at 180 gives 270 and is cleared.
      float from = a - begin;
      if (from < 0) from += 360;
      // A zero, negative or NaN length clears every pixel, which is how an empty bar looks.
      if (!(lengthDegrees > 0) || from >= lengthDegrees) {
        Rgba8 p = out.At(x, y);
        p.a = 0;
        out.Set(x, y, p);
      }
    }
  }
  return Texture::FromImage(std::move(out));
}

// ---- component ---------------------------------------------------------------------------------
std::string SpriteRenderer::spriteName() const {
  if (!collection_) return "";
  const SpriteDefinition* d = collection_->Get(spriteId_);
  return d ? d->name : "";
}

// On failure the current sprite stays selected. Having no collection is handled as an unknown
// name.
bool SpriteRenderer::SetSpriteName(const std::string& name) {
  int id = collection_ ? collection_->GetSpriteIdByName(name) : -1;
  if (id < 0) {
    Log::Warning("SpriteRenderer.SetSpriteName : no sprite \"" + name + "\" in \"" +
                 (collection_ ? collection_->name() : std::string("(none)")) + "\" (" + gameObject().name() + ")");
    return false;
  }
  spriteId_ = id;
  return true;
}

// Answers in pixels. Once either axis is set the stored pair is returned as it is, so the other
// axis may still read 0.
Vector2 SpriteRenderer::dimensions() const {
  if (options_.dimensions.x > 0 || options_.dimensions.y > 0) return options_.dimensions;
  const SpriteDefinition* d = collection_ ? collection_->Get(spriteId_) : nullptr;
  return d ? Vector2{static_cast<float>(d->width), static_cast<float>(d->height)} : Vector2{0, 0};
}

// Also switches to sliced drawing, the mode that uses these dimensions. A sprite has one mode at a
// time, so this ends clipping, and SetClipRect ends slicing.
void SpriteRenderer::SetDimensions(Vector2 pixels) {
  options_.dimensions = pixels;
  options_.mode = SpriteMode::Sliced;
}

void SpriteRenderer::SetClipRect(RectF r) {
  options_.clipRect = r;
  options_.mode = SpriteMode::Clipped;
}

Bounds2D SpriteRenderer::GetBounds() const {
  if (!collection_) return {};
  return collection_->GetBounds(spriteId_, options_);
}

bool SpriteRenderer::WorldBounds(RectF& out) {
  // A missing sprite draws its placeholder: never skipped.
  if (!collection_ || !collection_->IsValidSpriteId(spriteId_)) return false;
  out = WorldRectOf(transform(), GetBounds());
  return true;
}

// Uses the scale alone: rotation does not widen the result, and mirroring does not make it
// negative.
Vector2 SpriteRenderer::WorldSize() const {
  Bounds2D b = GetBounds();
  Vector3 s = transform().lossyScale();
  return {b.size.x * std::fabs(s.x), b.size.y * std::fabs(s.y)};
}

void SpriteRenderer::Submit(Renderer& renderer) {
  if (!collection_) return;
  // Works on a copy, so that this frame's depth, arc and scene clip do not stay in the component's
  // options.
  SpriteDrawOptions o = options_;
  o.z = transform().position().z + zOffset_;
  // A circle-bar material shows the arc its angles give.
  if (const MaterialPtr& m = sharedMaterial(); m && m->HasShader("Custom/CircleBar")) {
    o.arc = Vector2{m->GetFloat("_AngleBegin"), m->GetFloat("_AngleLength")};
    o.arcCache = &arcCache_;
  }
  if (auto m = SceneClip()) {
    // With a mask of its own as well, the sprite shows only where both overlap.
    o.mask = o.mask ? Intersect(*o.mask, *m) : *m;
  }
  collection_->Draw(renderer, spriteId_, WorldMatrix(transform()), o);
}

// ---- textures drawn as sprites ------------------------------------------------------------------
Bounds2D TextureRenderer::GetBounds() const {
  Vector2 sz = size_;
  // If either side is unset, both come from the texture at 50 pixels per unit: 100 by 200 pixels
  // gives 2 by 4.
  if ((sz.x <= 0 || sz.y <= 0) && texture_) {
    sz = {static_cast<float>(texture_->width()) / 50.0f, static_cast<float>(texture_->height()) / 50.0f};
  }
  const Vector2 pivot = AnchorPivot(anchor_);
  // The centre moves against the pivot: a pivot of (0, 0) puts it half a size right and up.
  return {{(0.5f - pivot.x) * sz.x, (0.5f - pivot.y) * sz.y}, sz};
}

bool TextureRenderer::WorldBounds(RectF& out) {
  if (!texture_) return false;
  out = WorldRectOf(transform(), GetBounds());
  return true;
}

void TextureRenderer::Submit(Renderer& renderer) {
  if (!texture_ || color_.a <= 0) return;
  const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
  if (tw <= 0 || th <= 0) return;
  const Bounds2D b = GetBounds();
  const Vector2 lo = b.min(), hi = b.max();
  const Affine2D m = WorldMatrix(transform());
  SpriteDrawOptions o;
  o.color = color_;
  o.z = transform().position().z + zOffset_;
  o.mask = SceneClip();
  // The offset wraps: the picture is cut where its edge comes round, into at most four pieces.
  auto frac = [](float v) { return v - std::floor(v); };
  const Vector2 offset = GetTextureOffset();
  // Only the fraction matters, and floor keeps it positive: -0.25 scrolls like 0.75.
  const float ox = frac(offset.x), oy = frac(offset.y);
  // With an offset of 0.25 the first piece covers 0 to 0.75 and shows u from 0.25 to 1; the second
  // covers the rest and shows u from 0 to 0.25.
  const float xs[3] = {0, 1 - ox, 1};  // quad fractions where the texture restarts
  const float ys[3] = {0, 1 - oy, 1};
  for (int i = 0; i < 2; ++i) {
    // With no offset the second piece is empty, so an unscrolled texture takes one quad.
    if (xs[i + 1] <= xs[i]) continue;
    for (int k = 0; k < 2; ++k) {
      if (ys[k + 1] <= ys[k]) continue;
      // Texture u of this piece's left edge, v (from the bottom) of its lower edge.
      const float u0 = i == 0 ? ox : 0, v0 = k == 0 ? oy : 0;
      const float du = xs[i + 1] - xs[i], dv = ys[k + 1] - ys[k];
      // v counts from the bottom and rows from the top. With oy 0.25 the lower piece has v0 0.25
      // and dv 0.75, so it starts at row 0.
      RectF src{u0 * tw, (1 - v0 - dv) * th, du * tw, dv * th};
      const float x0 = lo.x + (hi.x - lo.x) * xs[i], x1 = lo.x + (hi.x - lo.x) * xs[i + 1];
      const float y0 = lo.y + (hi.y - lo.y) * ys[k], y1 = lo.y + (hi.y - lo.y) * ys[k + 1];
      PushQuad(renderer, texture_, src, m, x0, y0, x1, y1, o);
    }
  }
}

}  // namespace Engine
