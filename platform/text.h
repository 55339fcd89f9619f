#pragma once
// Text: a TrueType font laid out in "font pixels" (50 font pixels are one local unit at scale 1,
// matching the game's 50 pixels per world unit), with word wrap, nine anchors, line spacing, a
// character limit and inline colour codes: "^C" and eight hex digits RRGGBBAA switch the colour
// of the characters after it. The characters U+2030, U+0152 and U+00BE are drawn as the coin
// (gold circle), crystal (cyan diamond) and spin (wheel) icons instead of font glyphs.
// Rendered lines are cached as textures per pixel size.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render.h"
#include "platform/targets.h"

struct _TTF_Font;

namespace Engine {

enum class TextIcon { None, Coin, Crystal, Spin };
// The icon a code point stands for (None for ordinary characters).
TextIcon IconForCodepoint(uint32_t cp);

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr int kDefaultNativeSize = 32;

  // A font at `nativeSize` font pixels (its layout size); nothing, with an error, when the file
  // cannot be opened.
  static std::shared_ptr<Font> Load(const std::string& path, int nativeSize = kDefaultNativeSize);
  // DejaVu Sans at 32 font pixels, loaded once.
  static std::shared_ptr<Font> Default();
  // Fonts by name for scene code ("default" is always there while the file exists).
  static void Register(const std::string& name, const std::shared_ptr<Font>& font);
  static std::shared_ptr<Font> Find(const std::string& name);

  const std::string& path() const { return path_; }
  int nativeSize() const { return nativeSize_; }
  float pixelsPerUnit() const { return 50; }
  // Metrics in font pixels.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }     // positive, below the baseline
  float height() const { return ascent_ + descent_; }
  float lineSkip() const { return lineSkip_; }
  float Advance(uint32_t codepoint);              // one character (an icon's width for icons)
  float MeasureRun(std::string_view utf8);        // sum of advances
  float IconSize() const { return ascent_ * 0.9f; }

  // White text of one run rendered at `pixelSize` (cached); nothing for an empty run.
  TexturePtr RenderRun(const std::string& utf8, int pixelSize);
  // The icon as a square texture of `pixelSize` pixels (cached).
  TexturePtr RenderIcon(TextIcon icon, int pixelSize);
  int CachedRunCount() const { return static_cast<int>(runCache_.size()); }
  void ClearCache();

 private:
  Font() = default;
  _TTF_Font* AtSize(int pixelSize);

  std::string path_;
  int nativeSize_ = kDefaultNativeSize;
  float ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  std::map<int, _TTF_Font*> sizes_;
  std::unordered_map<uint32_t, float> advances_;
  struct CachedRun {
    TexturePtr texture;
    std::list<std::string>::iterator lru;
  };
  std::unordered_map<std::string, CachedRun> runCache_;
  std::list<std::string> lru_;
  std::map<std::pair<int, int>, TexturePtr> icons_;
};
using FontPtr = std::shared_ptr<Font>;

struct TextSettings {
  Vector2 scale{1, 1};
  Anchor anchor = Anchor::LowerLeft;
  int maxChars = 256;            // characters shown at most (colour codes do not count)
  float wordWrapWidth = 0;       // in font pixels; 0 turns wrapping off
  bool formatting = true;        // wrapping happens only with formatting on
  bool inlineStyling = true;     // colour codes act (else they show as typed)
  float lineSpacing = 0;         // extra space between lines, local units
  Color color;                   // the colour before any code; its alpha fades everything
};

struct TextRun {
  std::string text;              // UTF-8; empty for an icon
  TextIcon icon = TextIcon::None;
  Color color;                   // the colour in force (before the mesh alpha)
  bool coded = false;            // set by a colour code (else the mesh colour applies when drawn)
  float x = 0;                   // font pixels from the line's left edge
  float width = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;               // font pixels
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0, height = 0;   // font pixels, unscaled
  int characters = 0;            // characters laid out (after the limit)
  Bounds2D bounds;               // local units: scale and anchor applied
};

// Lays `text` out. Lines break at '\n' and, with wrapping, before the word that would pass the
// wrap width (a single longer word keeps its line).
TextLayout LayoutText(Font& font, std::string_view text, const TextSettings& settings);

// Draws a laid-out text through `world` with the renderer's current camera.
void DrawText(Renderer& renderer, Font& font, const TextLayout& layout, const TextSettings& settings,
              const Affine2D& world, float z, const std::optional<RectF>& mask = std::nullopt);

// Splits off inline colour codes: the text without them (characters kept as typed when
// `inlineStyling` is off).
std::string StripColorCodes(std::string_view text);

// A text on a scene object. Setters mark the mesh for rebuilding; Commit() rebuilds at once
// (drawing commits a pending change by itself). Its z (draw order) is the object's world z.
class TextMesh : public Renderable, public IColorTarget {
 public:
  // The text shown (the current language's text of the key, when the text comes from a key).
  const std::string& text() const;
  // Sets a plain text; a key set before is dropped.
  void SetText(std::string text);
  // Shows the text of a localization key and follows every later language switch, also while
  // the mesh is inactive (it fetches again when it is next laid out or read).
  void SetTextKey(std::string key);
  const std::string& textKey() const { return key_; }
  // How keys become texts (the game adds its font markers); the localization's own text when
  // none is set.
  static void SetKeyResolver(std::function<std::string(std::string_view)> resolver);
  // Told of every text drawn in a camera pass, with the world rectangle its laid-out lines
  // cover (the run report checks texts against their boxes with it); none by default.
  using DrawObserver = std::function<void(TextMesh&, const RectF&)>;
  static void SetDrawObserver(DrawObserver observer);
  const FontPtr& font() const { return font_; }  // the default font when none was set
  void SetFont(FontPtr font);
  Anchor anchor() const { return settings_.anchor; }
  void SetAnchor(Anchor a);
  Color color() const { return settings_.color; }
  void SetColor(Color c) override { settings_.color = c; }  // no re-layout needed
  Color GetColor() const override { return settings_.color; }
  float alpha() const { return settings_.color.a; }
  void SetAlpha(float a) { settings_.color.a = a; }
  int maxChars() const { return settings_.maxChars; }
  void SetMaxChars(int n);
  float wordWrapWidth() const { return settings_.wordWrapWidth; }  // font pixels (50 per unit)
  void SetWordWrapWidth(float pixels);
  bool formatting() const { return settings_.formatting; }
  void SetFormatting(bool on);
  bool inlineStyling() const { return settings_.inlineStyling; }
  void SetInlineStyling(bool on);
  Vector3 scale() const { return {settings_.scale.x, settings_.scale.y, scaleZ_}; }
  void SetScale(Vector3 s);
  float lineSpacing() const { return settings_.lineSpacing; }
  void SetLineSpacing(float units);
  float zOffset() const { return zOffset_; }
  void SetZOffset(float dz) { zOffset_ = dz; }
  std::optional<RectF> mask() const { return mask_; }
  void SetMask(std::optional<RectF> worldRect) { mask_ = worldRect; }
  // The widest the text may be drawn, in the object's local units (0: no limit, the default): a
  // longer text is drawn smaller as a whole, keeping its anchor, so a label stays on its button
  // in every language.
  float fitWidth() const { return fitWidth_; }
  void SetFitWidth(float units);

  // Rebuilds the layout now from the current settings.
  void Commit();
  bool needsCommit() const {
    RefreshKey();
    return dirty_;
  }
  // The bounds `text` would have with this mesh's settings (local units, scale and anchor
  // applied), without changing the mesh.
  Bounds2D GetEstimatedMeshBoundsForString(const std::string& text) const;
  // The bounds of the committed text.
  Bounds2D GetMeshBounds();
  const TextLayout& layout();
  const TextSettings& settings() const { return settings_; }

  void Submit(Renderer& renderer) override;
  bool WorldBounds(RectF& out) override;

 private:
  Font* UsedFont() const;
  void RefreshKey() const;
  // The settings the text is drawn with: the scale shrunk to the fit width.
  TextSettings Drawn() const;
  mutable std::string text_;
  std::string key_;
  mutable std::uint64_t keyRevision_ = 0;
  mutable FontPtr font_;
  TextSettings settings_;
  float scaleZ_ = 1;
  float zOffset_ = 0;
  std::optional<RectF> mask_;
  float fitWidth_ = 0;
  float fitFactor_ = 1;
  TextLayout layout_;
  mutable bool dirty_ = true;
};

}  // namespace Engine
