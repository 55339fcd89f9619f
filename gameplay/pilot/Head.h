#pragma once
// The pilot. Head rides in the cabin: every frame it publishes the race camera's follow point
// (2.5 m ahead of the pilot), and when it hits anything but the rover's own parts while the roof
// is not closed over it, the run ends with the pilot down. Hero dresses the pilot figure from the
// equipment worn (helmet, top, bottom and cockpit); the garage's figure and the rover miniatures
// are dressed by the same component with a given set of equipment.
#include <map>

#include "economy/CoreDataShop.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/sprites.h"

namespace DH {

class BangFX;
class PartSPrCabin;

class Head : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  Engine::Ref<PartSPrCabin> cabinSpecialProperties;
  Engine::Ref<Engine::GameObject> BrokenHead;
  Engine::Ref<BangFX> bangFx;
  bool headHitFxAlreadyPlayed = false;

  Engine::Transform& headTransform();
  void setHeadTransform(Engine::GameObject* owner) { transCache = Engine::Ref(owner); }

  // The head's enter step, also while the component is disabled (inside a camera zone).
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Update() override;

 private:
  Engine::Ref<Engine::GameObject> transCache;  // the object whose transform is the head's
};

class Hero : public Engine::Component {
 public:
  using ElementType = CoreDataShop::EquipmentElementType;
  using PackType = CoreDataShop::EquipmentPackType;
  using Skin = std::map<PackType, int>;
  static constexpr int BigfootAssembledCabinSpriteID = 556;
  static constexpr int BigfootBottomCabinSpriteID = 555;
  static constexpr int PlainCabinSpriteID = 49;

  std::map<ElementType, Engine::Ref<Engine::SpriteRenderer>> allSprites;
  bool notUpdatable = false;
  Engine::Ref<Engine::SpriteRenderer> headSprite, neckSprite, armSprite, backarmSprite, footSprite, backfootSprite,
      forearmSprite, backforearmSprite, legSprite, backlegSprite, bellySprite, assSprite, torsoSprite, cockpitSprite;
  Engine::Ref<PartSPrCabin> cabinProperties;

  // Dressed in the worn equipment.
  void UpdateSprite();
  void UpdateSprite(const Skin& skin, bool notUpdatable);
  // The figure's cockpit becomes the given sprite, then it is dressed from the worn cockpit.
  void SetCocpitSprite(Engine::SpriteRenderer* sprite);
  Engine::SpriteRenderer* GetSpriteByType(ElementType type);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void FillSlots();
  // The id and skin a slot is dressed from: the skin's, else the worn item's; false when neither.
  static bool Resolve(PackType k, const Skin& skin, const Skin*& used, int& id);
  void dressHelmet(const Skin& skin);
  void dressParts(PackType k, const Skin& skin);
  void dressCockpit(const Skin& skin);
};

}  // namespace DH
