/*
 * Photographs the level once into a strip picture, then moves a window and a few icons over it on
 * each update. Build frames the camera from before the start to beyond the finish flag and
 * requests the shot; Delivered takes the picture and puts the camera back. isUpdating stays set
 * between the two, so Update starts no second build meanwhile. UpdateWindow relies on the geometry
 * Build leaves behind, and object positions are kept relative to cameraPosition, so they have to
 * be worked out after it.
 */
#include "gameplay/hud/Minimap.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "gameplay/camera/GlobalCam.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/level/LevelConfig.h"
#include "gameplay/level/LevelInitial.h"
#include "gameplay/modes/GameMode.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/car/CarBlackBox.h"

namespace DH {

namespace {
// The level's critical altitudes are metres; the picture is framed in world units.
constexpr float kUnitsPerMetre = 2;

int Sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The rover's callbacks run on every window update, so the sprite is set only when it really
// changes.
void SetSpriteIfOther(Engine::SpriteRenderer& s, int id) {
  if (s.spriteId() != id) s.SetSpriteId(id);
}

void Hide(const Engine::Ref<Engine::SpriteRenderer>& icon) {
  if (Engine::SpriteRenderer* i = icon.get()) i->gameObject().SetActive(false);
}
}  // namespace

// The lookup is repeated for as long as no flag is held, so a flag that appears after the first
// call is still found.
Trigger::FinishFlag* Minimap::flag() {
  if (!flag_.get())
    if (Trigger::FinishFlag* f = Trigger::FinishFlag::Instance()) flag_ = Engine::Ref(f);
  return flag_.get();
}

void Minimap::Awake() {
  roverMiniObj.Icon = roverIcon;
  roverMiniObj.Positing = ObjectInMinimap::PositingEnum::XY;
  roverMiniObj.Claming = true;
  roverMiniObj.IsInside = [](ObjectInMinimap& o) {
    Engine::SpriteRenderer* i = o.Icon.get();
    if (!i) return;
    i->gameObject().SetActive(true);
    SetSpriteIfOther(*i, SPRITE_ID_GUI_POINT_USER);
    i->transform().SetLocalRotation(0);
  };
  // Below wins over the sides, and the sides win over above: dx 1 with dy -1 gives 180, dx 1 with
  // dy 1 gives 270. Only a rover that is purely above gets 0.
  roverMiniObj.IsOutside = [](ObjectInMinimap& o, int dx, int dy) {
    Engine::SpriteRenderer* i = o.Icon.get();
    if (!i) return;
    i->gameObject().SetActive(true);
    SetSpriteIfOther(*i, SPRITE_ID_MINIMAP_ARROW);
    // The arrow's art points up.
    const float angle = dy < 0 ? 180.0f : dx < 0 ? 90.0f : dx > 0 ? 270.0f : 0.0f;
    i->transform().SetLocalRotation(angle);
  };
  finishMiniObj.Icon = finishIcon;
  // With only x tracked, Place leaves y at 0 and the icon stays on the strip's middle line.
  finishMiniObj.Positing = ObjectInMinimap::PositingEnum::X;
  Hide(roverIcon);
  Hide(checkPointIcon);
  Hide(finishIcon);
}

void Minimap::OnEnable() {
  const GameMode* mode = CoreData::gameMode();
  if (mode && !mode->NeedMinimap()) {
    PrepareMesh(nullptr);
    Hide(roverIcon);
    SetEnabled(false);
    return;
  }
  if (Engine::SpriteRenderer* i = roverIcon.get()) i->gameObject().SetActive(true);
  // Build frames the picture with the level's heights, so it runs at once only if the level is
  // already set up, and otherwise waits for the event.
  if (LevelInitial::WasInit()) {
    TakeLevelHeights(LevelInitial::Instance());
    Build();
    return;
  }
  waiting_ = true;
  levelReady_ = LevelInitial::LevelMapWasInit().Subscribe([this](LevelInitial* level) {
    levelReady_.reset();
    waiting_ = false;
    TakeLevelHeights(level);
    Build();
  });
}

void Minimap::OnDisable() {
  levelReady_.reset();
  waiting_ = false;
}

// Adds 5 world units of margin at both ends: altitudes of 10 m and -5 m become 25 and -15, a
// picture 40 units high. Without a level or a configuration the previous heights stay.
void Minimap::TakeLevelHeights(LevelInitial* level) {
  if (!level) return;
  if (LevelConfig* c = level->Config()) {
    topCamera = c->LevelTopPosition * kUnitsPerMetre + 5;
    bottomCamera = c->LevelBottomPosition * kUnitsPerMetre - 5;
  }
}

void Minimap::Build() {
  isUpdating = true;
  Engine::Camera* cam = cameraMinimap.get();
  Trigger::FinishFlag* finish = flag();
  if (!cam || !container.get() || !finish) {
    isUpdating = false;
    return;
  }
  heightCamera = topCamera - bottomCamera;
  // k is minimap units per world unit. With heights 30 and -20 and a minimap 2 high, k is 2 / 50 =
  // 0.04, so an xOffset of 1 is 25 world units. A finish at x = 1000 then gives a = -25, b = 1025,
  // widthCamera 1050 and widthTexture 42.
  const float k = heightMinimap / heightCamera;
  const float a = -xOffset / k;
  const float b = finish->transform().position().x + xOffset / k;
  widthCamera = b - a;
  widthTexture = k * widthCamera;
  cameraPosition = {(a + b) / 2, (topCamera + bottomCamera) / 2, zOffsetOfCamera};
  region.z = widthMinimap / widthTexture;
  region.w = heightMinimap / heightTexture;
  const int shotWidth = static_cast<int>(widthTexture * static_cast<float>(pixelsPerUnit));
  const int shotHeight = static_cast<int>(heightTexture * static_cast<float>(pixelsPerUnit));
  // The projection is worked out for the camera's target as it stands: the picture's own size,
  // not the screen's. The target also keeps the camera off the screen while it is on.
  if (Engine::Renderer* r = Engine::Renderer::Current(); r && shotWidth > 0 && shotHeight > 0)
    cam->SetTargetTexture(r->CreateRenderTexture(shotWidth, shotHeight));
  DH2Utill::SetOrthoMatrix(cam, widthCamera, heightCamera);

  Engine::Transform& ct = cam->transform();
  // The parent is remembered for Delivered. Detached, the camera takes its position and unit scale
  // without any influence from a parent's transform.
  cameraParent_ = ct.parent() ? Engine::Ref(ct.parent()) : Engine::Ref<Engine::Transform>();
  ct.SetParent(nullptr);
  cam->gameObject().SetActive(true);
  ct.SetPosition(cameraPosition);
  ct.SetLocalScale({1, 1, 1});
  CameraShot::Parameters shot;
  shot.cameras = {Engine::Ref(cam)};
  shot.width = shotWidth;
  shot.height = shotHeight;
  shot.renderTextureFormat = 32;
  shot.readerDepth = 0;
  shot.textureFormat = 32;
  // The callback goes through a Ref and does nothing if the minimap is gone when the shot
  // finishes.
  Engine::Ref<Minimap> self(this);
  shot.onDone = [self](Engine::TexturePtr picture) {
    if (Minimap* m = self.get()) m->Delivered(std::move(picture));
  };
  CameraShot::MakeShot(std::move(shot));

  allCheckPointsInMinimap.clear();
  // The entries share one icon, which is why UpdateWindow places at most one of them.
  for (CheckPoint* c : Engine::FindObjectsOfType<CheckPoint>()) {
    ObjectInMinimap e;
    e.Positing = ObjectInMinimap::PositingEnum::X;
    e.Icon = checkPointIcon;
    e.PositionInCamera = c->transform().position() - cameraPosition;
    allCheckPointsInMinimap.push_back(std::move(e));
  }
  finishMiniObj.PositionInCamera = finish->transform().position() - cameraPosition;
  // Entries less than a world unit apart count as equal.
  std::stable_sort(allCheckPointsInMinimap.begin(), allCheckPointsInMinimap.end(),
                   [](const ObjectInMinimap& l, const ObjectInMinimap& r) {
                     return static_cast<int>(l.PositionInCamera.x - r.PositionInCamera.x) < 0;
                   });
}

void Minimap::Delivered(Engine::TexturePtr picture) {
  picture_ = std::move(picture);
  // This has to come before the reparenting below, because it creates the renderer when there is
  // none yet.
  PrepareMesh(picture_);
  if (Engine::MeshRenderer* r = rendererMinimap.get())
    if (Engine::GameObject* c = container.get()) {
      r->transform().SetParent(&c->transform(), false);
      r->gameObject().SetLayer(c->layer());
      r->transform().SetLocalPosition({0, 0, 0});
    }
  // Undoes what Build did to the camera: off the target, inactive and back under its old parent.
  if (Engine::Camera* cam = cameraMinimap.get()) {
    cam->SetTargetTexture(nullptr);
    cam->gameObject().SetActive(false);
    cam->transform().SetParent(cameraParent_.get());
  }
  isUpdating = false;
  needUpdaet = false;
}

void Minimap::PrepareMesh(const Engine::TexturePtr& picture) {
  if (!rendererMinimap.get()) {
    Engine::GameObject* go = Engine::CreateGameObject("renderMinimap", &transform());
    rendererMinimap = Engine::Ref(go->AddComponent<Engine::MeshRenderer>());
  }
  rendererMinimap->transform().SetLocalScale({widthMinimap, heightMinimap, 1});
  UpdateMaterial(true, picture);
}

// A full update also sends the picture, texel sizes, colour and line count; otherwise only the
// visible region changes. A newly created material forces a full one. If the shader is not found
// nothing is set, and the next call tries again.
void Minimap::UpdateMaterial(bool full, const Engine::TexturePtr& picture) {
  Engine::MeshRenderer* r = rendererMinimap.get();
  if (!r) return;
  if (!materialMinimap) {
    const Engine::Shader* shader = Engine::Shader::Find("Custom/Minimap");
    if (!shader) return;
    materialMinimap = std::make_shared<Engine::Material>(shader);
    r->SetMaterial(materialMinimap);
    full = true;
  }
  if (full) {
    if (picture) materialMinimap->SetTexture("_MainTex", picture);
    materialMinimap->SetFloat("_TexelWidth", 1 / (widthTexture * static_cast<float>(pixelsPerUnit)));
    materialMinimap->SetFloat("_TexelHeight", 1 / (heightTexture * static_cast<float>(pixelsPerUnit)));
    materialMinimap->color = color;
    materialMinimap->SetFloat("_numberOfLines", numberOfLines);
  }
  materialMinimap->SetVector("_regionOfVisibleMap", region);
}

void Minimap::Update() {
  if (needUpdaet && !isUpdating) {
    needUpdaet = false;
    Build();
    return;
  }
  UpdateWindow();
}

// Turns a camera-relative position into minimap coordinates: its share of the picture, less the
// window centre, divided by the window's share. With widthCamera 1050, u = 4 / 42 and the window
// at fx = 0.5, an object 50 units right of the camera lands at px = 2, exactly the edge, which
// still counts as inside.
void Minimap::Place(ObjectInMinimap& entry, float fx, float fy, float u, float v) {
  Engine::SpriteRenderer* icon = entry.Icon.get();
  if (!icon) return;
  const Engine::Vector2 size = icon->GetBounds().size;
  float px = 0, py = 0;
  int dx = 0, dy = 0;
  if (entry.IsPositing(ObjectInMinimap::PositingEnum::X)) {
    px = widthMinimap * (entry.PositionInCamera.x / widthCamera + 0.5f - fx) / u;
    // The side is decided before clamping, since a clamped value could no longer exceed half the
    // width.
    dx = std::fabs(px) > widthMinimap / 2 ? Sign(px) : 0;
    if (entry.Claming) {
      // Half the icon's size is taken off so that the whole icon stays visible. The icon must not
      // be wider than the minimap, or the bounds given to std::clamp would be reversed.
      const float lim = (widthMinimap - size.x) / 2;
      px = std::clamp(px, -lim, lim);
    }
  }
  if (entry.IsPositing(ObjectInMinimap::PositingEnum::Y)) {
    py = heightMinimap * (entry.PositionInCamera.y / heightCamera + 0.5f - fy) / v;
    dy = std::fabs(py) > heightMinimap / 2 ? Sign(py) : 0;
    if (entry.Claming) {
      const float lim = (heightMinimap - size.y) / 2;
      py = std::clamp(py, -lim, lim);
    }
  }
  icon->transform().SetLocalPosition({px, py, zOffsetOfMiniObject});
  if (dx != 0 || dy != 0)
    entry.IsOutside(entry, dx, dy);
  else
    entry.IsInside(entry);
}

void Minimap::UpdateWindow() {
  // Without a picture (no finish flag in the level) there is no geometry to show.
  if (widthTexture <= 0 || widthCamera <= 0 || heightCamera <= 0) return;
  const Engine::Vector3 r = CarBlackBox::cabinTransformPosition() - cameraPosition;
  roverMiniObj.PositionInCamera = r;
  // u and v are the shares of the picture that the window covers; a larger scaleMinimap shrinks
  // them and so zooms in.
  const float u = widthMinimap / scaleMinimap.x / widthTexture;
  const float v = heightMinimap / scaleMinimap.y / heightTexture;
  const float cy = std::clamp(r.y / heightCamera, -0.5f, 0.5f);
  // These limits keep the window inside the picture. The xOffset term makes the window lead the
  // rover; in the example of Build, a rover at x = 0 gives -0.476 + 0.024 = -0.452, which is
  // exactly lo. If the picture is narrower than the window, lo exceeds hi and the window is
  // centred.
  const float lo = u / 2 - 0.5f, hi = 0.5f - u / 2;
  const float cx = lo <= hi ? std::clamp(r.x / widthCamera + xOffset / widthTexture, lo, hi) : 0.0f;
  ObjectInMinimap* checkpoint = nullptr;
  if (currMiniObjIndex >= 0 && currMiniObjIndex < static_cast<int>(allCheckPointsInMinimap.size())) {
    checkpoint = &allCheckPointsInMinimap[currMiniObjIndex];
  } else {
    // Without a valid currMiniObjIndex, the first entry in x order within one window width of the
    // rover is taken, even if a later one is closer.
    for (ObjectInMinimap& e : allCheckPointsInMinimap)
      if (std::fabs(e.PositionInCamera.x - r.x) <= u * widthCamera) {
        checkpoint = &e;
        break;
      }
  }
  const float ox = cx * widthCamera;
  // (1 - v) / 2 is the furthest the window can shift without leaving the picture. With v = 0.5 and
  // a factor of 1, a rover above the middle gives fy = 0.75, a window from 0.5 to 1.
  const float oy = (1 - v) * 0.5f * heightCamera * static_cast<float>(Sign(2 * cy)) * yOffsetOfMinimap(std::fabs(2 * cy));
  const float fx = std::clamp(ox / widthCamera, -0.5f, 0.5f) + 0.5f;
  const float fy = std::clamp(oy / heightCamera, -0.5f, 0.5f) + 0.5f;
  region = {fx - u / 2, fy - v / 2, u, v};
  Place(roverMiniObj, fx, fy, u, v);
  if (checkpoint) Place(*checkpoint, fx, fy, u, v);
  Place(finishMiniObj, fx, fy, u, v);
  UpdateMaterial(false);
}

}  // namespace DH
