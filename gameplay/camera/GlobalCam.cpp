/*
 * Moves and zooms the race camera, and renders sets of cameras into pictures. A published camera
 * position raises an event that makes the rig step its planet camera towards that point, while
 * speed events renew a zoom tween. A flight to a chosen point holds the follow back while its
 * tween is active, and may switch the zoom by speed off or on. Picture requests wait on a shared
 * stack, which coroutines of the enabled shot component empty from the newest down.
 */
#include "gameplay/camera/GlobalCam.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/context.h"
#include "ui/util/CameraConfig.h"
#include "vehicle/car/CarBlackBox.h"
#include "ui/util/DH2Utill.h"

namespace DH {

namespace {
struct GlobalCamLive {
  Engine::Ref<GlobalCam> instance;
  Engine::Vector2 position{};
  Engine::Event<Engine::Vector2> changed;
};
GlobalCamLive& Live() { return Ctx<GlobalCamLive>(); }
}  // namespace

GlobalCam* GlobalCam::instance() { return DH2Utill::GetInstance(Live().instance); }
Engine::Vector2 GlobalCam::CameraPosition() { return Live().position; }
void GlobalCam::setCameraPosition(Engine::Vector2 p) {
  // The point is stored before the event goes out, so a handler that reads CameraPosition sees the
  // new value.
  Live().position = p;
  Live().changed.Raise(p);
}
Engine::Event<Engine::Vector2>& GlobalCam::ChangeCameraPostion() { return Live().changed; }

void GlobalCam::OnEnable() {
  follow_ = ChangeCameraPostion().Subscribe([this](Engine::Vector2 p) { Follow(p); });
  setZoomBySpeedEnable(true);
  if (auto* own = GetComponent<Engine::Camera>()) own->SetOrthographicSize(7);
  transform().SetPosition({0, 1, -30});
}

void GlobalCam::OnDisable() {
  setZoomBySpeedEnable(false);
  follow_.reset();
}

void GlobalCam::setZoomBySpeedEnable(bool on) {
  // Without this check a repeated true would subscribe anew. Switching off ends only the
  // subscription; a zoom tween under way keeps running until it ends or is replaced.
  if (on == zoomBySpeedEnable_) return;
  zoomBySpeedEnable_ = on;
  if (on)
    zoom_ = CarBlackBox::speedWasChanged().Subscribe([this] { ZoomBySpeed(); });
  else
    zoom_.reset();
}

float GlobalCam::ZoomTarget(float currentZoom, float speed) const {
  // At a camera zoom under 0.4 the speed is ignored and the target is 0.41, just over the minimum.
  if (currentZoom < MIN_ZOOM_FACTOR) return MIN_ZOOM_FACTOR + 0.01f;
  // Speed lowers the zoom in proportion, whatever its sign, up to maxSpeed. With the default
  // fields and a zoom factor of 1, 25 km/h gives 1 - 0.5 * 0.6 = 0.7, and 50 km/h or more gives
  // 0.4.
  return CameraConfig::CameraZoomFactor() - std::min(std::fabs(speed) / maxSpeed, 1.f) * maxZoomDecrement;
}

void GlobalCam::ZoomBySpeed() {
  Engine::Camera* cam = planetCamera.get();
  if (!cam) return;
  const float target = ZoomTarget(cam->zoom(), CarBlackBox::speed());
  Engine::Ref<Engine::Camera> ref(cam);
  // A half-second chase, renewed every physics step.
  setZoomCameraTweenAnimation(Engine::Tweens::To([ref] { return ref ? ref->zoom() : 1.f; },
                                                 [ref](float z) {
                                                   if (ref) ref->SetZoom(z);
                                                 },
                                                 target, 0.5f)
                                  ->SetEase(Engine::Ease::Linear)
                                  ->SetLink(cam));
}

void GlobalCam::Follow(Engine::Vector2 target) {
  // A flight owns the position while its tween is active, so points published meanwhile do not
  // move the camera.
  if (positionTween_ && positionTween_->IsActive()) return;
  Engine::Camera* cam = planetCamera.get();
  if (!cam) return;
  Engine::Transform& t = cam->transform();
  const Engine::Vector3 p = t.position();
  // Each call covers 90 % of the gap that is left and keeps the depth: from x 0 towards 10 the
  // camera goes to 9, then to 9.9.
  t.SetPosition({p.x + (target.x - p.x) * 0.9f, p.y + (target.y - p.y) * 0.9f, p.z});
}

void GlobalCam::Fly(std::function<Engine::Vector2()> target, float zoom, float duration, Engine::Ease ease) {
  Engine::Camera* cam = planetCamera.get();
  if (!cam) return;
  const Engine::Vector3 start = cam->transform().position();
  // The tween runs a plain progress towards 1, shared by its getter and setter, so that the target
  // can be asked again at each step.
  auto t = std::make_shared<float>(0.f);
  Engine::Ref<Engine::Camera> ref(cam);
  Engine::Ref<GlobalCam> self(this);
  setPositionCameraTweenAnimation(
      Engine::Tweens::To([t] { return *t; },
                         [t, ref, start, target](float v) {
                           *t = v;
                           if (!ref) return;
                           const Engine::Vector2 to = target();
                           const float z = ref->transform().position().z;
                           ref->transform().SetPosition(Engine::Vector3::Lerp(start, {to.x, to.y, z}, v));
                         },
                         1.f, duration)
          ->SetEase(ease)
          ->SetLink(cam)
          ->OnComplete([self] {
            if (GlobalCam* g = self.get()) g->positionTween_.reset();
          }));
  // The zoom is touched only when the mode changes: a positive value counts while the zoom by
  // speed is on, a negative one while it is off, and 0 leaves it alone.
  if (zoomBySpeedEnable_ && zoom > 0) {
    // Unsubscribing comes first, or the next speed event would replace the tween set below with
    // its own chase.
    setZoomBySpeedEnable(false);
    setZoomCameraTweenAnimation(Engine::Tweens::To([ref] { return ref ? ref->zoom() : 1.f; },
                                                   [ref](float z) {
                                                     if (ref) ref->SetZoom(z);
                                                   },
                                                   zoom, duration)
                                    ->SetEase(ease)
                                    ->SetLink(cam));
  } else if (!zoomBySpeedEnable_ && zoom < 0) {
    setZoomBySpeedEnable(true);
  }
}

void GlobalCam::SetCameraPositionWithAnimation(float x, float y, float zoom, float duration, Engine::Ease ease) {
  if (GlobalCam* g = instance()) g->Fly([x, y] { return Engine::Vector2{x, y}; }, zoom, duration, ease);
}

void GlobalCam::SetCameraPositionWithAnimation(std::function<Engine::Vector2()> getPosition, float zoom,
                                               float duration, Engine::Ease ease) {
  // An empty function would throw once the flight called it.
  if (!getPosition) return;
  if (GlobalCam* g = instance()) g->Fly(std::move(getPosition), zoom, duration, ease);
}

// --- CameraShot ------------------------------------------------------------------------------------
struct CameraShot::Live {
  Engine::Ref<CameraShot> instance;
  std::vector<Parameters> parameters;  // the back is the newest
};

namespace {
CameraShot::Live& Shots() { return Ctx<CameraShot::Live>(); }
}  // namespace

CameraShot* CameraShot::Instance() { return DH2Utill::GetInstance(Shots().instance); }

size_t CameraShot::PendingCount() { return Shots().parameters.size(); }

void CameraShot::Awake() { Shots().instance = Engine::Ref(this); }

void CameraShot::OnEnable() {
  if (!Shots().parameters.empty()) StartCoroutine(Work());
}

void CameraShot::OnDisable() {
  // Requests that were waiting are dropped; their callbacks never run.
  Shots().parameters.clear();
}

void CameraShot::MakeShot(Parameters parameters) {
  Shots().parameters.push_back(std::move(parameters));
  CameraShot* shot = Instance();
  // With no enabled component the request stays queued until OnEnable. Several routines may share
  // the queue; each takes a request off before rendering it, so none is rendered twice.
  if (shot && shot->isActiveAndEnabled()) shot->StartCoroutine(shot->Work());
}

void CameraShot::MakeShot(std::vector<Engine::Ref<Engine::Camera>> cameras, int width, int height,
                          int renderTextureFormat, int readerDepth, int textureFormat,
                          std::function<void(Engine::TexturePtr)> onDone) {
  Parameters p;
  p.cameras = std::move(cameras);
  p.width = width;
  p.height = height;
  p.renderTextureFormat = renderTextureFormat;
  p.readerDepth = readerDepth;
  p.textureFormat = textureFormat;
  p.onDone = std::move(onDone);
  MakeShot(std::move(p));
}

Engine::TexturePtr CameraShot::Render(const Parameters& p) {
  Engine::Renderer* renderer = Engine::Renderer::Current();
  // The callback still runs in this case and gets a null picture.
  if (!renderer || p.width <= 0 || p.height <= 0) return nullptr;
  Engine::RenderTexturePtr target = renderer->CreateRenderTexture(p.width, p.height);
  const Engine::RenderTexturePtr previous = renderer->target();
  for (const auto& ref : p.cameras) {
    Engine::Camera* cam = ref.get();
    if (!cam) continue;
    // The camera's own target is put back after the drawing, so that its normal frames do not land
    // in the picture.
    Engine::RenderTexturePtr own = cam->targetTexture();
    cam->SetTargetTexture(target);
    cam->RenderWith(*renderer);
    cam->SetTargetTexture(own);
  }
  renderer->SetTarget(target);
  Engine::RgbaImage pixels = renderer->ReadPixels();
  renderer->SetTarget(previous);
  if (p.textureFormat == 24)
    for (size_t i = 3; i < pixels.pixels().size(); i += 4) pixels.pixels()[i] = 255;  // a picture without alpha
  return Engine::Texture::FromImage(std::move(pixels));
}

Engine::Routine CameraShot::Work() {
  while (!Shots().parameters.empty()) {
    // The request is moved out before the wait, because OnDisable or another routine may change
    // the stack meanwhile.
    Parameters p = std::move(Shots().parameters.back());
    Shots().parameters.pop_back();
    Engine::TexturePtr picture = Render(p);
    co_await Engine::WaitForFixedUpdate{};
    if (p.onDone) p.onDone(picture);
  }
}

}  // namespace DH
