#pragma once
// Drawing: one renderer over either a memory surface (headless runs and tests, no display at
// all) or a desktop window. Both draw with the same rasterizer into memory; the window only
// shows the finished frame, so headless pictures match what a player sees. Draws are submitted through an orthographic camera in world units,
// collected per camera pass, sorted by z (larger z is further back; equal z keeps submission
// order) and issued when the pass ends. Render targets can be read back as RGBA pixels, and
// screenshots are encoded to PNG on a writer thread.
//
// Screen points are in pixels from the LOWER-left corner of the target, y up (as touches are).
// Pixel read-backs are images whose rows run from the top down.
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/material.h"

#include "platform/object.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace Engine {

struct RectF {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
  bool Contains(Vector2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

// The overlap of two rectangles (zero size when they do not meet).
RectF Intersect(const RectF& a, const RectF& b);

// An axis-aligned box by centre and full size.
struct Bounds2D {
  Vector2 center;
  Vector2 size;
  Vector2 min() const { return {center.x - size.x / 2, center.y - size.y / 2}; }
  Vector2 max() const { return {center.x + size.x / 2, center.y + size.y / 2}; }
};

// The nine anchors of sprites and texts, in the numbering the interface code uses.
enum class Anchor {
  LowerLeft = 0, LowerCenter = 1, LowerRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  UpperLeft = 6, UpperCenter = 7, UpperRight = 8,
};
// Where the anchor point sits inside a box, as fractions from its lower-left corner:
// LowerLeft (0, 0), MiddleCenter (0.5, 0.5), UpperRight (1, 1).
Vector2 AnchorPivot(Anchor anchor);

// A 2D affine map from local to world: world = (a*x + c*y + tx, b*x + d*y + ty).

// An orthographic camera as the renderer sees it. The game's screen metrics speak of pixels per
// world unit (50) times a zoom factor; the orthographic size (half the view height in world
// units) follows from those and the target height.
struct CameraView {
  Vector2 position;                // world point at the centre of the view
  float zoom = 1;                  // zoom factor: larger shows less of the world
  float basePixelsPerUnit = 50;    // pixels per world unit at zoom 1
  // Horizontal pixels per unit over vertical ones: 1, unless a projection matrix gives the view
  // a width of its own.
  float aspectX = 1;
  int pixelWidth = 0;              // target size in pixels; 0 takes the target's size
  int pixelHeight = 0;
  std::optional<Color> clearColor; // cleared before the pass when set

  float PixelsPerUnit() const { return basePixelsPerUnit * zoom; }
  float PixelsPerUnitX() const { return PixelsPerUnit() * aspectX; }
  float OrthographicSize() const;                 // half the view height in world units
  void SetOrthographicSize(float halfHeight);     // changes zoom to match
  Vector2 WorldToScreen(Vector2 world) const;     // pixels from the lower-left corner, y up
  Vector2 ScreenToWorld(Vector2 screen) const;
  RectF WorldRect() const;                        // the visible part of the world
};

class Renderer;
class RenderTexture;

// Pixels kept in memory and uploaded to the renderer on first draw (again after a renderer
// change). Shared by sprites, glyph caches and the game. A texture may also be a live view of a
// render texture: drawing it shows what that target holds at that moment.
class Texture {
 public:
  explicit Texture(RgbaImage image);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  static std::shared_ptr<Texture> FromImage(RgbaImage image);
  // The live view of a render texture (one per render texture, made on first use).
  static std::shared_ptr<Texture> Of(const std::shared_ptr<RenderTexture>& target);
  int width() const;
  int height() const;
  // The pixels of an image texture (empty for a live view: read the target back instead).
  const RgbaImage& image() const { return image_; }
  const std::shared_ptr<RenderTexture>& liveTarget() const { return live_; }

  // Per texture row, the longest run of opaque pixels and, inside it, the longest run of one
  // opaque colour: where a quad samples only those, it is copied or filled instead of blended.
  // Outside the first and last pixel that is not fully transparent nothing is drawn at all.
  struct RowRuns {
    int32_t visibleLo = 0, visibleHi = -1;
    int32_t opaqueLo = 0, opaqueHi = -1;
    int32_t uniformLo = 0, uniformHi = -1;
    uint32_t uniform = 0;  // premultiplied ARGB
  };

 private:
  friend class Renderer;
  const std::vector<uint32_t>& Premultiplied();  // the rasterizer's copy, made once
  RgbaImage image_;
  std::vector<uint32_t> premultiplied_;
  std::vector<RowRuns> rows_;
  std::shared_ptr<RenderTexture> live_;
};
using TexturePtr = std::shared_ptr<Texture>;

// An off-screen target: draw into it with Renderer::SetTarget, then read its pixels back.
class RenderTexture {
 public:
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  friend class Renderer;
  friend class Texture;
  RenderTexture() = default;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> soft_;  // premultiplied ARGB, rows top first
  std::weak_ptr<Texture> view_;
};
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// One textured (or plain) quad in world units. Corners run lower-left, lower-right,
// upper-right, upper-left. `source` is a pixel rectangle of the texture measured from its
// top-left corner; a zero size means the whole texture.
struct QuadDraw {
  TexturePtr texture;              // none: a filled quad in `color`
  RectF source;
  Vector2 corners[4];
  Color color;                     // multiplies the texture
  float z = 0;                     // larger is further back
  std::optional<RectF> worldClip;  // a mask: only what lies inside this world rectangle shows
};

struct RendererStats {
  int64_t frames = 0;
  int64_t drawsLastFrame = 0;
};

enum class RenderBackend { Software, Window };

struct RendererOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Dunehopper";
  bool resizable = true;
  bool vsync = true;
};

class Renderer {
 public:
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // A software surface drawn by our own rasterizer: needs no display, no video driver and no
  // event loop.
  static std::unique_ptr<Renderer> CreateSoftware(int width, int height);
  // A desktop window (1280 x 720 by default, resizable); nothing, with a warning, when no
  // display can be opened.
  static std::unique_ptr<Renderer> CreateWindow(const RendererOptions& options = {});

  // Gives a memory surface a new size, as a resized window would (a window follows its own size
  // and ignores this). Sizes below 1 pixel count as 1.
  void ResizeOutput(int width, int height);
  // A window takes its current size now (the input step calls it on a resize report).
  void FollowWindowSize();
  // Asks for a new output size as a player resizing the window would: a memory surface takes it
  // at once, a window is resized and its frame follows the size the window gets.
  void RequestOutputSize(int width, int height);

  // The renderer the scene components draw with (the most recently made one unless set).
  static Renderer* Current();
  static void SetCurrent(Renderer* renderer);

  RenderBackend backend() const { return backend_; }
  int width() const;   // size of the current target in pixels (a window may be resized)
  int height() const;
  int outputWidth() const;
  int outputHeight() const;

  // Frame: BeginFrame clears the output (and follows a resized window); passes draw through
  // cameras; Present finishes all drawing and, for a window, shows the frame. Drawing happens
  // when a pass ends, so timing or reading back after EndCamera/Flush/Present sees it all.
  void BeginFrame(Color clear = {0, 0, 0, 1});
  void Clear(Color color);  // the whole current target
  void BeginCamera(const CameraView& camera);
  void Draw(const QuadDraw& quad);
  void Draw(QuadDraw&& quad);
  void EndCamera();  // sorts this pass by z and draws it
  void Present();
  void Flush();      // ends an open pass (draws it) without presenting

  const CameraView& currentCamera() const { return camera_; }
  bool inCameraPass() const { return inPass_; }

  // Off-screen targets. Draws go to `target` until SetTarget(nullptr).
  RenderTexturePtr CreateRenderTexture(int width, int height);
  void SetTarget(const RenderTexturePtr& target);
  const RenderTexturePtr& target() const { return target_; }

  // Pixels of the current target (rows top first).
  RgbaImage ReadPixels();
  // Reads the current target now and writes it to `path` as a PNG on the writer thread;
  // `done` (optional) gets whether it was written, on the main thread through the inbox.
  void SaveScreenshot(const std::string& path, std::function<void(bool)> done = {});
  // Waits until every queued screenshot is written (call before exit); their outcomes then
  // wait in the inbox for its next drain.
  static void WaitForScreenshots();

  // A memory surface whose frames are read only now and then (a headless run: screenshots and
  // pixel checks) may keep each frame's screen passes and rasterize them only when the screen
  // is read. What a read sees is the same as if every frame had been drawn; a frame that
  // nobody reads costs no pixel work. Passes into render textures are drawn at once.
  void SetDrawScreenOnlyWhenRead(bool on);
  bool drawsScreenOnlyWhenRead() const { return deferScreen_; }

  const RendererStats& stats() const { return stats_; }
  uint64_t id() const { return id_; }
  SDL_Window* window() const { return window_; }

 private:
  Renderer() = default;
  void Execute(const QuadDraw& quad);
  // Whether the quad writes only opaque pixels (its source rectangle is opaque throughout and
  // its tint keeps it so); `src` gets its source rectangle.
  bool OpaqueAt(const QuadDraw& quad, int src[4]);
  // Whether the first quads of the sorted pass write every pixel of the target opaquely.
  bool CoveredFirst();
  void ResizeScreen(int width, int height);
  // Clears are kept until something draws, so a frame cleared by BeginFrame and again by its
  // first camera fills the screen once.
  void ResolveClear();
  uint32_t* SoftPixels();  // the current target's pixels
  void ApplyClip(const std::optional<RectF>& worldClip);
  // Whether a pass or a clear of the screen is kept for a later read instead of drawn now.
  bool KeepingScreen() const { return deferScreen_ && !target_ && !replaying_; }
  // Draws the kept passes and clears onto the screen, in their order, and forgets them.
  void DrawKeptScreen();

  RenderBackend backend_ = RenderBackend::Software;
  SDL_Window* window_ = nullptr;
  std::vector<uint32_t> screen_;  // premultiplied ARGB, rows top first
  int screenWidth_ = 0, screenHeight_ = 0;
  SDL_Renderer* sdl_ = nullptr;     // window back end: shows the finished frame
  SDL_Texture* present_ = nullptr;  // window back end: the frame's upload texture
  uint64_t id_ = 0;
  CameraView camera_;
  bool inPass_ = false;
  std::vector<QuadDraw> pending_;
  std::vector<uint32_t> order_;
  bool clipOn_ = false;
  int clip_[4] = {0, 0, 0, 0};
  RenderTexturePtr target_;
  std::optional<uint32_t> pendingClear_;
  std::vector<uint64_t> coverBits_;  // CoveredFirst's pixel mask, kept between frames
  RendererStats stats_;
  int64_t drawsThisFrame_ = 0;
  // A screen pass (or a clear alone) kept until the screen is read.
  struct KeptPass {
    std::optional<uint32_t> clear;
    CameraView camera;
    std::vector<QuadDraw> quads;
  };
  bool deferScreen_ = false;
  bool replaying_ = false;
  std::vector<KeptPass> kept_;
};

// The size of the screen the game draws to, in pixels: the current renderer's output (a window
// follows its resizes), else the size cameras assume without a renderer (1280 x 720). A change
// is announced once, early in the frame that first sees it, before any component updates, so
// screens lay themselves out again before that frame is drawn.
class Screen {
 public:
  static int width();
  static int height();
  static Event<>& resized();
  // Raises `resized` when the size differs from the one last seen (the input hook calls it at
  // the start of every frame; the first call only takes note).
  static void Poll();
  // Forgets the size last seen (tests).
  static void Reset();
};

// Colour helpers shared by sprites and texts.
Color ColorFromRgba8(Rgba8 c);
Rgba8 ToRgba8(Color c);
// "RRGGBB" or "RRGGBBAA", with or without a leading '#'.
std::optional<Color> ParseHexColor(const std::string& text);

// ---- scene components ------------------------------------------------------------------------

// Anything a camera draws each frame. `Submit` is called inside the camera's pass, unless the
// renderable tells its world box and that box misses the camera's view or the masks above it:
// then it is skipped without any work (the cards of a long list that are scrolled away).
class Renderable : public Component {
 public:
  virtual void Submit(Renderer& renderer) = 0;
  // The material drawn with: shared (the default one until set) or this renderer's own, made as
  // a copy of the shared one the first time `material()` is asked for.
  const MaterialPtr& sharedMaterial() const { return own_ ? own_ : shared_; }
  void SetSharedMaterial(MaterialPtr m) {
    shared_ = m ? std::move(m) : Material::Default();
    own_.reset();
  }
  const MaterialPtr& material();
  void SetMaterial(MaterialPtr m) { own_ = std::move(m); }
  // The world box this renderable draws into, when it can tell; false: always submitted.
  virtual bool WorldBounds(RectF& out) { return false; }
  // Layer test against a camera's culling mask (bit n for layer n).
  bool VisibleTo(uint32_t cullingMask) const;
  // The enabled renderables on active objects, in the order they are drawn at equal depth.
  static std::vector<Renderable*> Enabled();

 protected:
  void EngineEnabled() override;
  void EngineDisabled() override;
  // The masks above this object (ClipMask::For), looked up once per camera pass.
  std::optional<RectF> SceneClip() const;

 private:
  friend class Camera;
  std::optional<RectF> passClip_;
  uint64_t passId_ = 0;
  MaterialPtr shared_ = Material::Default();
  MaterialPtr own_;
};

// The world box that a local box covers through a transform (its four corners' extent).
RectF WorldRectOf(const Transform& transform, const Bounds2D& local);

// Clips every renderable below it in the hierarchy to a box in its own local space (centre and
// size in local units) — the mask of scrollable areas.
class ClipMask : public Component {
 public:
  ClipMask();
  ~ClipMask() override;
  Vector2 center() const { return center_; }
  void SetCenter(Vector2 c) { center_ = c; }
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s) { size_ = s; }
  RectF WorldRect() const;  // the box's axis-aligned extent in the world
  // The world clip rectangle for an object: the intersection of the enabled masks above it.
  static std::optional<RectF> For(const GameObject& object);

 protected:
  void Awake() override;

 private:
  RectF ComputeWorldRect() const;
  const GameObject* registered_ = nullptr;
  mutable RectF rect_;
  mutable uint64_t rectPass_ = 0;
  Vector2 center_{0, 0};
  Vector2 size_{1, 1};
};

// The world transform of an object as a 2D map (position, rotation, lossy scale).
Affine2D WorldMatrix(const Transform& transform);

// An orthographic camera: its transform's x and y are the centre of the view, it sees the
// layers of its culling mask and draws in ascending depth order. The view is pixelsPerUnit
// (50) x zoom pixels per world unit; orthographicSize is the matching half height.
class Camera : public Component {
 public:
  float zoom() const { return zoom_; }
  void SetZoom(float zoom);
  float basePixelsPerUnit() const { return basePixelsPerUnit_; }
  void SetBasePixelsPerUnit(float ppu);
  float orthographicSize() const;
  void SetOrthographicSize(float halfHeight);
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // The clip planes along the view axis (world units in front of the camera).
  float nearClipPlane() const { return near_; }
  float farClipPlane() const { return far_; }
  void SetClipPlanes(float nearPlane, float farPlane) {
    near_ = nearPlane;
    far_ = farPlane;
  }
  // The orthographic projection, rows first: (2/w, 0, 0, 0), (0, 2/h, 0, 0),
  // (0, 0, -2/(far-near), -(far+near)/(far-near)), (0, 0, 0, 1) for a view w x h units wide.
  // Without a matrix of its own the view's width follows the target's aspect.
  using Matrix4 = std::array<float, 16>;
  Matrix4 projectionMatrix() const;
  // A matrix of this form sets the view's height (2 / m[5]) and width (2 / m[0]); a matrix with
  // a zero or non-finite scale is refused.
  bool SetProjectionMatrix(const Matrix4& m);
  void ResetProjectionMatrix();
  uint32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  // Cleared to this colour before drawing when set; otherwise it draws over what is there.
  std::optional<Color> clearColor() const { return clearColor_; }
  void SetClearColor(std::optional<Color> c) { clearColor_ = c; }
  // Draws into this texture instead of the screen when set.
  const RenderTexturePtr& targetTexture() const { return target_; }
  void SetTargetTexture(RenderTexturePtr t) { target_ = std::move(t); }

  int pixelWidth() const;   // the target's size (the screen's, or the default without one)
  int pixelHeight() const;
  CameraView View() const;
  Vector3 WorldToScreenPoint(Vector3 world) const;  // z carries over
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  // Draws what this camera sees into its target now.
  void Render();
  void RenderWith(Renderer& renderer);

  // The camera tagged "MainCamera", else the first enabled camera; nullptr when none.
  static Camera* main();
  // Enabled cameras on active objects, in ascending depth (equal depths in creation order).
  static std::vector<Camera*> allCameras();
  // The screen size cameras assume while no renderer exists (tests, servers): 1280 x 720.
  static void SetDefaultPixelSize(int width, int height);

 protected:
  void EngineEnabled() override;
  void EngineDisabled() override;

 private:
  float zoom_ = 1;
  float basePixelsPerUnit_ = 50;
  float depth_ = 0;
  float near_ = 0.3f, far_ = 1000.f;
  std::optional<float> projectedWidth_;  // world units across, from a projection matrix
  uint32_t cullingMask_ = 0xFFFFFFFFu;
  std::optional<Color> clearColor_;
  RenderTexturePtr target_;
};

// Draws the scene each frame: registered in the runtime's Draw phase, it renders every camera
// (off-screen ones first) with the current renderer and presents the frame.
class SceneRenderer {
 public:
  static void Install();    // once; later calls do nothing
  static void Uninstall();
  static bool installed();
  static void DrawFrame(Renderer& renderer);
  static Color backgroundColor();
  static void SetBackgroundColor(Color c);
};

}  // namespace Engine
