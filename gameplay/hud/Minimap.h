#pragma once
// The minimap of the race screen: a strip-shaped picture of the whole level, from a little before
// the start to a little beyond the finish flag, rendered once when the level is ready through a
// camera of its own, of which a window around the rover is shown. Icons mark the rover, the
// nearest checkpoint and the finish; an icon whose object lies outside the window is hidden,
// except the rover's, which turns into an arrow at the edge pointing towards it.
#include <functional>
#include <vector>

#include "platform/material.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"

namespace DH {

class LevelInitial;
namespace Trigger {
class FinishFlag;
}

class Minimap : public Engine::Component {
 public:
  class ObjectInMinimap {
   public:
    enum class PositingEnum { X = 1, Y = 2, XY = 3 };
    PositingEnum Positing = PositingEnum::XY;
    Engine::Vector3 PositionInCamera{};
    Engine::Ref<Engine::SpriteRenderer> Icon;
    bool Claming = false;
    std::function<void(ObjectInMinimap&)> IsInside = [](ObjectInMinimap& o) {
      if (Engine::SpriteRenderer* i = o.Icon.get()) i->gameObject().SetActive(true);
    };
    std::function<void(ObjectInMinimap&, int, int)> IsOutside = [](ObjectInMinimap& o, int, int) {
      if (Engine::SpriteRenderer* i = o.Icon.get()) i->gameObject().SetActive(false);
    };
    bool IsPositing(PositingEnum p) const { return (static_cast<int>(Positing) & static_cast<int>(p)) != 0; }
  };

  static constexpr int SPRITE_ID_MINIMAP_ARROW = 124;
  static constexpr int SPRITE_ID_GUI_POINT_USER = 123;

  Engine::Ref<Engine::Camera> cameraMinimap;
  Engine::Ref<Engine::GameObject> container;
  Engine::Ref<Engine::SpriteRenderer> roverIcon, checkPointIcon, finishIcon;
  float zOffsetOfMiniObject = -0.01f;
  float zOffsetOfCamera = -43;
  int pixelsPerUnit = 50;
  float widthMinimap = 4, heightMinimap = 2;
  float heightTexture = 4;
  float xOffset = 1;
  // Vertical follow of the window: maps |2 x relative height| to a factor (flat 0 by default).
  std::function<float(float)> yOffsetOfMinimap = [](float) { return 0.0f; };
  Engine::Vector2 scaleMinimap{1, 1};
  Engine::Ref<Engine::MeshRenderer> rendererMinimap;
  Engine::Color color{0, 0.75f, 0, 1};
  float numberOfLines = 200;
  bool needUpdaet = false;
  Engine::MaterialPtr materialMinimap;
  Engine::Vector3 cameraPosition{};
  float widthCamera = 300, heightCamera = 50;
  float topCamera = 30, bottomCamera = -20;
  float widthTexture = 0;
  Engine::Vector4 region{0, 0, 1, 1};
  bool isUpdating = false;
  int currMiniObjIndex = -1;
  std::vector<ObjectInMinimap> allCheckPointsInMinimap;
  ObjectInMinimap finishMiniObj, roverMiniObj;

  Trigger::FinishFlag* flag();
  // The picture delivered by the last build (none before it).
  const Engine::TexturePtr& picture() const { return picture_; }
  // One window update (the frame step without the rebuild check).
  void UpdateWindow();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void TakeLevelHeights(LevelInitial* level);
  void Build();
  void Delivered(Engine::TexturePtr picture);
  void PrepareMesh(const Engine::TexturePtr& picture);
  void UpdateMaterial(bool full, const Engine::TexturePtr& picture = nullptr);
  void Place(ObjectInMinimap& entry, float fx, float fy, float u, float v);
  Engine::Ref<Trigger::FinishFlag> flag_;
  Engine::Ref<Engine::Transform> cameraParent_;
  Engine::TexturePtr picture_;
  Engine::Subscription levelReady_;
  bool waiting_ = false;
};

}  // namespace DH
