#pragma once
// Backgrounds that slide against the rover's motion at different rates (near layers faster than
// far ones), and three small components that draw or shape parts of a level:
// - BackgroundParallax: the race background's tiled layers, driven by the telemetry.
// - MenuParallax: the main menu's layered background, following a moving object of the menu.
// - Parallax: an inert layer marker that only carries values.
// - LineRendererController: a line along a chain of points, drawn by a spline shape, whose
//   texture scrolls (the belt of the tracks).
// - Snow: a soft snow surface; rover parts sink into it by a fixed depth, are slowed down while
//   inside and throw snow up behind them.
// - ShotLine: an empty marker on the shot-line objects of a level.
#include <map>
#include <vector>

#include "core/config/LevelConfigurations.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/sprites.h"
#include "platform/spline.h"
#include "vehicle/physics/LineRendererController.h"

namespace DH {

class Part;

class BackgroundParallax : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::SpriteRenderer>> TiledSprites;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> SlicedSprites;  // the last one is the full-width sky
  std::vector<Engine::Ref<Engine::GameObject>> layersTransform;
  std::vector<float> layersSpeedCoeff;
  std::vector<float> layersAltitudeCoeff;
  std::vector<std::vector<Engine::Ref<Engine::GameObject>>> parallaxTiles;
  std::vector<Engine::Vector3> defaultPositionBg;

  // Sets the background up once the level's sprites are in their slots: the sky to the screen's
  // width, a row of nine tiles for each tiled sprite, the layers' rest positions.
  void InstanseBackgroundSprites();
  // Stretches every sliced sprite to the screen's width.
  void setDimentionsForBg();
  // The sky to the screen as it is now: its width, and at least its height (a 4:3 window sees
  // more sky above the ground than a wide one). Done at the set-up and on every resize.
  void FitSky();
  int timesInstanced() const { return instanced_; }

  // One step of each motion (the telemetry's handlers).
  void MoveBySpeed(float exactSpeed);
  void MoveByAltitude(float altitude);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::SubscriptionSet subscriptions_;
  int instanced_ = 0;
  float skyHeight_ = -1;  // the sky's own height, before any fit
};

class Parallax : public Engine::Component {
 public:
  float speed = 1;
  float offsetY = 1;
  float offset = 3;
  Engine::Transform& transformLayer() { return transform(); }
};

class ShotLine : public Engine::Component {};

class MenuParallax : public Engine::Component {
 public:
  struct Layer {
    Engine::Ref<Engine::GameObject> LayerTransform;
    Engine::Ref<Engine::SpriteRenderer> Sprite;
    Engine::Vector2 SpeedCoeff{};
    Engine::Vector3 DefaultPosition{};
    int numberOfSprites = 0;
  };
  Engine::Ref<Engine::GameObject> MotionObjectTransform;
  Engine::Vector3 positionOnScene{0, 0, 20};
  std::vector<Layer> layers;
  Engine::Vector2 lastMotionObjectPozition{};

  // How many tiles a row of tiles `w` wide needs on a view `viewWidth` wide.
  static int TilesFor(float viewWidth, float w);
  // A layer's offset for the driving object's position (a wrapped layer stays within half a tile).
  static Engine::Vector2 OffsetFor(const Layer& layer, Engine::Vector2 motion, float halfTile);

 protected:
  void Start() override;
  void Update() override;

 private:
  void move(Engine::Vector2 motion);
  bool moved_ = false;
};

class Snow : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  float resistanceMultiplierX = 10;
  float resistanceMultiplierY = 15;
  Engine::Ref<Engine::ParticleSystem> snowEmit;
  Engine::Vector2 colliderOffset{0, -1};
  std::map<const Engine::Collider2D*, Engine::Ref<Part>> cacheParts;
  float ParticlesVelocityMultiplier = 1;
  float ParticlesCountMultiplier = 10;

  Engine::Transform* snowEmitTransform() { return snowEmit ? &snowEmit->transform() : nullptr; }
  // Builds the solid ground under the snow; false without a polygon collider.
  bool CreatePhysics(Engine::Vector2 offset);
  // The braking force of a part's body (with its factors) and of a plain body, for a velocity.
  Engine::Vector2 PartForce(Engine::Vector2 velocity, Engine::Vector2 factors, float dt) const;
  static Engine::Vector2 PlainForce(Engine::Vector2 velocity, float dt);

  // Each physics step, for each collider inside the soft snow.
  void OnTriggerStay2D(Engine::Collider2D* other) override;

 protected:
  void Start() override;

 private:
  DH::Part* partOf(Engine::Collider2D* collider);
  void emitFrom(Engine::Rigidbody2D& body);
};

}  // namespace DH
