#pragma once
// Sprites drawn from shapes and colours. A collection holds sprite definitions by integer id and
// by name (the game supplies them as a data table), rasterizes each shape at the pixel size it is
// drawn at (cached per size step) and draws it as a simple, 9-sliced or clipped sprite.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render.h"
#include "platform/targets.h"

namespace Engine {

enum class SpriteShape { Rect, RoundedRect, Circle, Triangle, Diamond, Ring, Wheel };
// "rect", "roundrect", "circle", "triangle", "diamond", "ring", "wheel" (case-insensitive;
// "rounded_rect" and "roundedrect" are accepted too).
std::optional<SpriteShape> ParseSpriteShape(const std::string& text);
const char* ToString(SpriteShape shape);

struct SpriteDefinition {
  int id = -1;
  std::string name;
  SpriteShape shape = SpriteShape::Rect;
  int width = 64;             // natural size in pixels (pixelsPerUnit of the collection per unit)
  int height = 64;
  Color color;                // the body of the shape
  std::optional<Color> detail;  // spokes and hub of a wheel; a darker body colour when unset
  float radius = -1;          // corner radius of a rounded rect in pixels (-1: a quarter of the short side)
  float thickness = 0.25f;    // ring / wheel rim thickness as a fraction of the radius
  int spokes = 6;             // wheel spokes
  // 9-slice borders in pixels (left, right, top, bottom); -1 takes the corner radius for a
  // rounded rect and a quarter of the short side otherwise.
  int borderLeft = -1, borderRight = -1, borderTop = -1, borderBottom = -1;

  int BorderLeft() const;
  int BorderRight() const;
  int BorderTop() const;
  int BorderBottom() const;
};

// Draws `def` into a width x height RGBA image with anti-aliased edges.
RgbaImage RasterizeShape(const SpriteDefinition& def, int width, int height);

enum class SpriteMode { Simple, Sliced, Clipped };

struct SpriteDrawOptions {
  Color color;                             // multiplies the sprite's colours; alpha fades it
  Vector2 scale{1, 1};                     // the sprite's own scale (before the transform)
  Anchor anchor = Anchor::MiddleCenter;    // which point of the sprite sits on the origin
  SpriteMode mode = SpriteMode::Simple;
  Vector2 dimensions{0, 0};                // sliced: size in pixels (0: the natural size)
  RectF clipRect{0, 0, 1, 1};              // clipped: the part shown, in 0..1 from lower-left
  std::optional<RectF> mask;               // a world rectangle outside which nothing shows
  float z = 0;                             // draw order (larger is further back)
  // Only the arc that starts at arc.x degrees (0 = straight up, clockwise) and spans arc.y
  // degrees shows (simple sprites); the masked picture is kept in `arcCache` when given.
  std::optional<Vector2> arc;
  struct ArcCache {
    const Texture* source = nullptr;
    Vector2 arc{-1, -1};
    TexturePtr masked;
  };
  ArcCache* arcCache = nullptr;
};

// A copy of `source` with everything outside the arc transparent (see SpriteDrawOptions::arc).
TexturePtr MaskToArc(const Texture& source, float beginDegrees, float lengthDegrees);

class SpriteCollection {
 public:
  explicit SpriteCollection(std::string name = "", float pixelsPerUnit = 50);

  // The sprite table: {"name": ..., "pixelsPerUnit": 50, "sprites": [{"id": 1,
  // "name": "btn_green", "shape": "roundrect", "size": [200, 80], "colour": "33FF00FF",
  // "detail": "...", "radius": 20, "thickness": 0.25, "spokes": 6, "border": [l, r, t, b]}]}.
  // A bare array of sprites is accepted too. Colours are "RRGGBB[AA]" texts or [r, g, b(, a)]
  // arrays of 0..1 numbers; "color" is accepted for "colour". Bad entries are skipped with an
  // error line naming them; nothing at all when the text is not a JSON table.
  static std::shared_ptr<SpriteCollection> FromJson(const std::string& jsonText,
                                                    const std::string& fallbackName = "");
  static std::shared_ptr<SpriteCollection> LoadJsonFile(const std::string& path);

  // Collections by name for the current game context (the game registers its content once).
  static void Register(const std::shared_ptr<SpriteCollection>& collection);
  static std::shared_ptr<SpriteCollection> Find(const std::string& name);  // a registered collection
  static void ClearRegistry();

  const std::string& name() const { return name_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

  // Adds or replaces a definition (by id; its name then also finds it).
  void Add(const SpriteDefinition& def);
  const SpriteDefinition* Get(int id) const;
  const SpriteDefinition* GetByName(const std::string& spriteName) const;
  int GetSpriteIdByName(const std::string& spriteName) const;        // -1 when missing
  bool IsValidSpriteId(int id) const { return Get(id) != nullptr; }
  int Count() const { return static_cast<int>(byId_.size()); }
  std::vector<int> Ids() const;

  // World size of a sprite at scale 1 (natural pixels / pixels per unit); zero when missing.
  Vector2 NaturalSize(int id) const;
  // Local bounds of a sprite drawn with `options` (scale, anchor, slicing and clipping applied).
  Bounds2D GetBounds(int id, const SpriteDrawOptions& options) const;

  // Draws sprite `id` through `world` (local to world) with the renderer's current camera.
  // A missing id draws a magenta square and warns once per id.
  void Draw(Renderer& renderer, int id, const Affine2D& world, const SpriteDrawOptions& options);

  // The shape rasterized at its natural size times `pixelScale` (rounded to a cache step).
  TexturePtr TextureFor(int id, float pixelScale);
  int CachedTextureCount() const;

 private:
  struct Entry {
    SpriteDefinition def;
    std::map<int, TexturePtr> bySizeStep;
  };
  void DrawMissing(Renderer& renderer, int id, const Affine2D& world, const SpriteDrawOptions& options);

  std::string name_;
  float pixelsPerUnit_ = 50;
  std::unordered_map<int, Entry> byId_;
  std::unordered_map<std::string, int> byName_;
  std::set<int> warnedMissing_;
};

using SpriteCollectionPtr = std::shared_ptr<SpriteCollection>;

// A sprite of a collection on a scene object. Its z (draw order) is the object's world z.
// Sizes in pixels (sliced dimensions) use the collection's pixels per unit (50).
class SpriteRenderer : public Renderable, public IColorTarget {
 public:
  const SpriteCollectionPtr& collection() const { return collection_; }
  void SetCollection(SpriteCollectionPtr c) { collection_ = std::move(c); }
  int spriteId() const { return spriteId_; }
  void SetSpriteId(int id) { spriteId_ = id; }
  // The current sprite's name ("" when it has none or is missing).
  std::string spriteName() const;
  // Switches to the sprite of that name; false (and a warning) when the collection lacks it.
  bool SetSpriteName(const std::string& name);
  void SetSprite(const SpriteCollectionPtr& c, int id) {
    collection_ = c;
    spriteId_ = id;
  }

  Color color() const { return options_.color; }
  void SetColor(Color c) override { options_.color = c; }
  Color GetColor() const override { return options_.color; }
  float alpha() const { return options_.color.a; }
  void SetAlpha(float a) { options_.color.a = a; }
  Vector3 scale() const { return {options_.scale.x, options_.scale.y, 1}; }
  void SetScale(Vector3 s) { options_.scale = {s.x, s.y}; }
  Anchor anchor() const { return options_.anchor; }
  void SetAnchor(Anchor a) { options_.anchor = a; }
  SpriteMode mode() const { return options_.mode; }
  void SetMode(SpriteMode m) { options_.mode = m; }
  // Sliced sprites: the size in pixels (switches the sprite to sliced).
  Vector2 dimensions() const;
  void SetDimensions(Vector2 pixels);
  // Clipped sprites: the shown part in 0..1 from the lower-left (switches to clipped).
  RectF clipRect() const { return options_.clipRect; }
  void SetClipRect(RectF r);
  // An extra world-space mask besides any ClipMask above the object.
  std::optional<RectF> mask() const { return options_.mask; }
  void SetMask(std::optional<RectF> worldRect) { options_.mask = worldRect; }
  // Added to the object's z when sorting (negative draws in front).
  float zOffset() const { return zOffset_; }
  void SetZOffset(float dz) { zOffset_ = dz; }

  // Local bounds (the sprite's own scale, anchor, slicing and clipping; not the transform's).
  Bounds2D GetBounds() const;
  // The bounds' size times the object's lossy scale.
  Vector2 WorldSize() const;
  const SpriteDrawOptions& options() const { return options_; }

  void Submit(Renderer& renderer) override;
  bool WorldBounds(RectF& out) override;

 private:
  SpriteCollectionPtr collection_;
  int spriteId_ = -1;
  SpriteDrawOptions options_;
  float zOffset_ = 0;
  SpriteDrawOptions::ArcCache arcCache_;
};

// A texture drawn as a sprite: an image, or the live view of a render texture (a camera that
// draws into a render texture shows up on this quad the same frame, since off-screen cameras
// draw first). The texture offset scrolls the picture with wrap-around, as a material's main
// texture offset does, in fractions of the texture.
class TextureRenderer : public Renderable, public IColorTarget, public ITextureOffsetTarget {
 public:
  const TexturePtr& texture() const { return texture_; }
  void SetTexture(TexturePtr t) { texture_ = std::move(t); }
  void SetRenderTexture(const RenderTexturePtr& target) { texture_ = Texture::Of(target); }
  // World size of the quad; zero takes the texture's pixels at 50 per unit.
  Vector2 size() const { return size_; }
  void SetSize(Vector2 worldSize) { size_ = worldSize; }
  Anchor anchor() const { return anchor_; }
  void SetAnchor(Anchor a) { anchor_ = a; }
  Color GetColor() const override { return color_; }
  void SetColor(Color c) override { color_ = c; }
  // The offset of its material (its own material is made when it is set).
  Vector2 GetTextureOffset() const override { return sharedMaterial()->mainTextureOffset; }
  void SetTextureOffset(Vector2 offset) override { material()->mainTextureOffset = offset; }
  float zOffset() const { return zOffset_; }
  void SetZOffset(float dz) { zOffset_ = dz; }

  Bounds2D GetBounds() const;
  void Submit(Renderer& renderer) override;
  bool WorldBounds(RectF& out) override;

 private:
  TexturePtr texture_;
  Vector2 size_{0, 0};
  Anchor anchor_ = Anchor::MiddleCenter;
  Color color_;
  float zOffset_ = 0;
};

}  // namespace Engine
