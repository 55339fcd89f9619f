#include "platform/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include "platform/log.h"

namespace Engine {
namespace {
Renderer* g_current = nullptr;
uint64_t g_nextRendererId = 1;
std::unordered_set<uint64_t>& LiveRenderers() {
  static std::unordered_set<uint64_t> live;
  return live;
}
bool IsLive(uint64_t id) { return id != 0 && LiveRenderers().count(id) != 0; }

uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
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

Affine2D Affine2D::TRS(Vector2 position, float rotationDeg, Vector2 scale) {
  Affine2D m;
  float r = rotationDeg * static_cast<float>(M_PI) / 180.0f;
  float cs = std::cos(r), sn = std::sin(r);
  if (rotationDeg == 0) {
    cs = 1;
    sn = 0;
  }
  m.a = cs * scale.x;
  m.b = sn * scale.x;
  m.c = -sn * scale.y;
  m.d = cs * scale.y;
  m.tx = position.x;
  m.ty = position.y;
  return m;
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
  Affine2D m;
  m.a = a * o.a + c * o.b;
  m.b = b * o.a + d * o.b;
  m.c = a * o.c + c * o.d;
  m.d = b * o.c + d * o.d;
  m.tx = a * o.tx + c * o.ty + tx;
  m.ty = b * o.tx + d * o.ty + ty;
  return m;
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
  float ppu = PixelsPerUnit();
  return {(w.x - position.x) * ppu + 0.5f * static_cast<float>(pixelWidth),
          (w.y - position.y) * ppu + 0.5f * static_cast<float>(pixelHeight)};
}

Vector2 CameraView::ScreenToWorld(Vector2 s) const {
  float ppu = PixelsPerUnit();
  if (ppu <= 0) return position;
  return {(s.x - 0.5f * static_cast<float>(pixelWidth)) / ppu + position.x,
          (s.y - 0.5f * static_cast<float>(pixelHeight)) / ppu + position.y};
}

RectF CameraView::WorldRect() const {
  float ppu = PixelsPerUnit();
  if (ppu <= 0) return {position.x, position.y, 0, 0};
  float w = static_cast<float>(pixelWidth) / ppu, h = static_cast<float>(pixelHeight) / ppu;
  return {position.x - w / 2, position.y - h / 2, w, h};
}

// ---- textures -------------------------------------------------------------------------------
Texture::Texture(RgbaImage image) : image_(std::move(image)) {}

Texture::~Texture() {
  if (sdl_ && IsLive(rendererId_)) SDL_DestroyTexture(sdl_);
}

std::shared_ptr<Texture> Texture::FromImage(RgbaImage image) {
  return std::make_shared<Texture>(std::move(image));
}

RenderTexture::~RenderTexture() {
  if (sdl_ && IsLive(rendererId_)) SDL_DestroyTexture(sdl_);
}

// ---- renderer -------------------------------------------------------------------------------
Renderer::~Renderer() {
  if (g_current == this) g_current = nullptr;
  LiveRenderers().erase(id_);
  if (sdl_) SDL_DestroyRenderer(sdl_);  // also frees every texture made on it
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  std::unique_ptr<Renderer> r(new Renderer());
  r->backend_ = RenderBackend::Software;
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!r->surface_) {
    Log::Error(std::string("Renderer.CreateSoftware : cannot make a surface: ") + SDL_GetError());
    return nullptr;
  }
  r->sdl_ = SDL_CreateSoftwareRenderer(r->surface_);
  if (!r->sdl_) {
    Log::Error(std::string("Renderer.CreateSoftware : cannot make a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r->sdl_, SDL_BLENDMODE_BLEND);
  r->id_ = g_nextRendererId++;
  LiveRenderers().insert(r->id_);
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
  Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                  (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, rflags);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl) {
    Log::Warning(std::string("Renderer.CreateWindow : no renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  r->backend_ = RenderBackend::Window;
  r->window_ = window;
  r->sdl_ = sdl;
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  r->id_ = g_nextRendererId++;
  LiveRenderers().insert(r->id_);
  g_current = r.get();
  return r;
}

Renderer* Renderer::Current() { return g_current; }
void Renderer::SetCurrent(Renderer* renderer) { g_current = renderer; }

int Renderer::outputWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  return w;
}
int Renderer::outputHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  return h;
}
int Renderer::width() const { return target_ ? target_->width_ : outputWidth(); }
int Renderer::height() const { return target_ ? target_->height_ : outputHeight(); }

void Renderer::Clear(Color color) {
  SDL_Color c = ToSdl(color);
  SDL_RenderSetClipRect(sdl_, nullptr);
  clipOn_ = false;
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(sdl_);
}

void Renderer::BeginFrame(Color clear) {
  if (inPass_) EndCamera();
  stats_.drawsLastFrame = drawsThisFrame_;
  drawsThisFrame_ = 0;
  ++stats_.frames;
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
  inPass_ = false;
  order_.resize(pending_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  // Back to front: larger z first; equal z in submission order.
  std::stable_sort(order_.begin(), order_.end(),
                   [this](uint32_t l, uint32_t r) { return pending_[l].z > pending_[r].z; });
  for (uint32_t i : order_) Execute(pending_[i]);
  drawsThisFrame_ += static_cast<int64_t>(pending_.size());
  pending_.clear();
  if (clipOn_) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    clipOn_ = false;
  }
}

void Renderer::Present() {
  if (inPass_) EndCamera();
  if (backend_ == RenderBackend::Window && !target_) {
    SDL_RenderPresent(sdl_);
  } else {
    SDL_RenderFlush(sdl_);
  }
}

void Renderer::Flush() {
  if (inPass_) EndCamera();
  SDL_RenderFlush(sdl_);
}

SDL_Texture* Renderer::Upload(Texture& texture) {
  if (texture.sdl_ && texture.rendererId_ == id_) return texture.sdl_;
  if (texture.sdl_ && IsLive(texture.rendererId_)) SDL_DestroyTexture(texture.sdl_);
  texture.sdl_ = nullptr;
  const RgbaImage& img = texture.image_;
  if (img.empty()) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     img.width(), img.height());
  if (!t) {
    Log::Error(std::string("Renderer.Upload : cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  std::vector<uint8_t> argb(static_cast<size_t>(img.width()) * img.height() * 4);
  SDL_ConvertPixels(img.width(), img.height(), SDL_PIXELFORMAT_RGBA32, img.data(), img.width() * 4,
                    SDL_PIXELFORMAT_ARGB8888, argb.data(), img.width() * 4);
  SDL_UpdateTexture(t, nullptr, argb.data(), img.width() * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  if (backend_ == RenderBackend::Window) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  texture.sdl_ = t;
  texture.rendererId_ = id_;
  ++stats_.textureUploads;
  return t;
}

void Renderer::ApplyClip(const std::optional<RectF>& worldClip) {
  if (!worldClip) {
    if (clipOn_) {
      SDL_RenderSetClipRect(sdl_, nullptr);
      clipOn_ = false;
    }
    return;
  }
  const float th = static_cast<float>(height());
  Vector2 lo = camera_.WorldToScreen({worldClip->x, worldClip->y});
  Vector2 hi = camera_.WorldToScreen({worldClip->x + worldClip->width, worldClip->y + worldClip->height});
  int x0 = static_cast<int>(std::lround(std::min(lo.x, hi.x)));
  int x1 = static_cast<int>(std::lround(std::max(lo.x, hi.x)));
  int y0 = static_cast<int>(std::lround(th - std::max(lo.y, hi.y)));
  int y1 = static_cast<int>(std::lround(th - std::min(lo.y, hi.y)));
  int want[4] = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (clipOn_ && std::memcmp(want, clip_, sizeof(want)) == 0) return;
  std::memcpy(clip_, want, sizeof(want));
  clipOn_ = true;
  // An empty rectangle would switch clipping off in SDL; a 1-pixel rectangle outside the
  // target hides everything instead.
  SDL_Rect r{want[0], want[1], want[2], want[3]};
  if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};
  SDL_RenderSetClipRect(sdl_, &r);
}

void Renderer::Execute(const QuadDraw& q) {
  ApplyClip(q.worldClip);
  const float th = static_cast<float>(height());
  SDL_FPoint p[4];
  for (int i = 0; i < 4; ++i) {
    Vector2 s = camera_.WorldToScreen(q.corners[i]);
    p[i] = {s.x, th - s.y};
  }
  SDL_Color col = ToSdl(q.color);
  if (col.a == 0) return;
  SDL_Texture* tex = q.texture ? Upload(*q.texture) : nullptr;
  if (q.texture && !tex) return;
  SDL_Rect src{0, 0, 0, 0};
  if (q.texture) {
    if (q.source.width > 0 && q.source.height > 0) {
      src = {static_cast<int>(std::lround(q.source.x)), static_cast<int>(std::lround(q.source.y)),
             static_cast<int>(std::lround(q.source.width)), static_cast<int>(std::lround(q.source.height))};
    } else {
      src = {0, 0, q.texture->width(), q.texture->height()};
    }
    if (src.w <= 0 || src.h <= 0) return;
  }
  // Upright, unflipped rectangles take the blitter; anything else goes through triangles.
  bool upright = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x &&
                 p[1].x > p[0].x && p[0].y > p[3].y;
  if (upright) {
    SDL_FRect dst{p[3].x, p[3].y, p[1].x - p[0].x, p[0].y - p[3].y};
    if (tex) {
      SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(tex, col.a);
      SDL_RenderCopyF(sdl_, tex, &src, &dst);
    } else {
      SDL_SetRenderDrawColor(sdl_, col.r, col.g, col.b, col.a);
      SDL_RenderFillRectF(sdl_, &dst);
    }
    return;
  }
  SDL_Vertex v[4];
  float tw = q.texture ? static_cast<float>(q.texture->width()) : 1.0f;
  float thx = q.texture ? static_cast<float>(q.texture->height()) : 1.0f;
  float u0 = src.x / tw, u1 = (src.x + src.w) / tw;
  float v0 = src.y / thx, v1 = (src.y + src.h) / thx;
  // Corner order is lower-left, lower-right, upper-right, upper-left; texture rows run down.
  const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = p[i];
    v[i].color = col;
    v[i].tex_coord = tex ? uv[i] : SDL_FPoint{0, 0};
  }
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl_, tex, v, 4, kIndices, 6);
}

RenderTexturePtr Renderer::CreateRenderTexture(int width, int height) {
  SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     std::max(1, width), std::max(1, height));
  if (!t) {
    Log::Error(std::string("Renderer.CreateRenderTexture : ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  RenderTexturePtr rt(new RenderTexture());
  rt->width_ = std::max(1, width);
  rt->height_ = std::max(1, height);
  rt->sdl_ = t;
  rt->rendererId_ = id_;
  return rt;
}

void Renderer::SetTarget(const RenderTexturePtr& target) {
  if (inPass_) EndCamera();
  if (target && target->rendererId_ != id_) {
    Log::Error("Renderer.SetTarget : the render texture belongs to another renderer");
    return;
  }
  SDL_RenderFlush(sdl_);
  SDL_SetRenderTarget(sdl_, target ? target->sdl_ : nullptr);
  target_ = target;
  clipOn_ = false;
  SDL_RenderSetClipRect(sdl_, nullptr);
}

RgbaImage Renderer::ReadPixels() {
  if (inPass_) EndCamera();
  RgbaImage image(width(), height());
  if (image.empty()) return image;
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, image.data(), image.width() * 4) != 0) {
    Log::Error(std::string("Renderer.ReadPixels : ") + SDL_GetError());
    return RgbaImage();
  }
  return image;
}

std::shared_future<bool> Renderer::SaveScreenshot(const std::string& path) {
  RgbaImage image = ReadPixels();
  if (image.empty()) {
    std::promise<bool> failed;
    failed.set_value(false);
    return failed.get_future().share();
  }
  return ImageWriter::Shared().Enqueue(path, std::move(image));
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
int g_drawHook = 0;
Color g_background{0, 0, 0, 1};
}  // namespace

bool Renderable::VisibleTo(uint32_t cullingMask) const {
  int layer = gameObject().layer();
  if (layer < 0 || layer > 31) return false;
  return (cullingMask >> layer) & 1u;
}

Affine2D WorldMatrix(const Transform& transform) {
  Vector3 p = transform.position();
  Vector3 s = transform.lossyScale();
  return Affine2D::TRS({p.x, p.y}, transform.rotation(), {s.x, s.y});
}

RectF ClipMask::WorldRect() const {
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

std::optional<RectF> ClipMask::For(const GameObject& object) {
  std::optional<RectF> out;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (ClipMask* m : t->gameObject().GetComponents<ClipMask>()) {
      if (!m->enabled()) continue;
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
}
void Camera::SetBasePixelsPerUnit(float ppu) {
  if (ppu > 0) basePixelsPerUnit_ = ppu;
}
float Camera::orthographicSize() const { return View().OrthographicSize(); }
void Camera::SetOrthographicSize(float halfHeight) {
  CameraView v = View();
  v.SetOrthographicSize(halfHeight);
  zoom_ = v.zoom;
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
  return v;
}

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
  renderer.BeginCamera(View());
  for (Renderable* d : Runtime::Get().FindObjectsOfType<Renderable>()) {
    if (!d->enabled() || !d->VisibleTo(cullingMask_)) continue;
    d->Submit(renderer);
  }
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
  std::vector<Camera*> cams;
  for (Camera* c : Runtime::Get().FindObjectsOfType<Camera>())
    if (c->enabled()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return cams;
}

void Camera::SetDefaultPixelSize(int width, int height) {
  g_defaultWidth = std::max(1, width);
  g_defaultHeight = std::max(1, height);
}

void SceneRenderer::Install() {
  if (g_drawHook) return;
  g_drawHook = FrameHooks::Add(FramePhase::Draw, [] {
    if (Renderer* r = Renderer::Current()) DrawFrame(*r);
  });
}

void SceneRenderer::Uninstall() {
  if (!g_drawHook) return;
  FrameHooks::Remove(g_drawHook);
  g_drawHook = 0;
}

bool SceneRenderer::installed() { return g_drawHook != 0; }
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
