#pragma once
// Loot on the track: coins in three sizes, drop boxes full of coins, energy batteries, event
// pumpkins and tokens, and the Halloween boxes. Each pickup is a component on its own scene object
// of the level; the rover collects it by driving into its trigger. The pickup credits its reward at
// once (coins go straight to the balance through the current run's addCoin), plays its sound,
// floats 2.5 world units up while fading out over 0.85 s and then switches its object off.
//
// Class-wide: the coin multiplier that a perk sets, the switch that the pause and level-end
// dialogs turn off, the pickups collected since the level's set-up, and the restore of collected
// pickups of one kind (the batteries, after a checkpoint continue).
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/context.h"
#include "economy/loot/LootType.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/util/RunSeed.h"

namespace DH {

class BatteryIndicationRegion;
class SpecialLoot;

// What the last full test of one sprite against the view found. A level holds hundreds of loot
// and the view shows a few: a sprite whose bounds lay well clear of the view is not worked out
// again while the view has not moved by that clearance, for at most kLootRecheckFrames frames
// (loot stands still off screen; it only moves through its own pick-up, on screen).
struct LootSight {
  std::int64_t frame = -1;  // the frame of the last full test; -1: none
  float viewX = 0, viewY = 0, halfWidth = 0, halfHeight = 0;  // the view then
  float clearance = 0;  // how far the sprite's bounds lay outside that view (0: inside or near)
};
inline constexpr std::int64_t kLootRecheckFrames = 30;

class BaseLoot : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  using LootType = BaseLootType;
  struct Live {
    float CoeffCoins = 1;
    std::vector<Engine::Ref<BaseLoot>> allCollectedLootsList;
    bool EnableLoot = true;
    // (region active, on screen, pickup) and (on screen, region active, pickup).
    Engine::Event<bool, bool, BaseLoot*> VisibleRegionAction;
    Engine::Event<bool, bool, BaseLoot*> LootVisibilityChanged;
    std::mt19937 random{SeedFromClock()};  // the Halloween boxes' draws, new at each start
  };
  static constexpr float lootAnimationTime = 0.85f;  // seconds of the pickup animation
  static constexpr float ozDefPosition = 1.0f;       // local depth of a pickup
  static constexpr float riseOnPickup = 2.5f;        // world units

  static float& CoeffCoins() { return Ctx<Live>().CoeffCoins; }
  static std::vector<Engine::Ref<BaseLoot>>& allCollectedLootsList() { return Ctx<Live>().allCollectedLootsList; }
  static bool& EnableLoot() { return Ctx<Live>().EnableLoot; }
  static Engine::Event<bool, bool, BaseLoot*>& VisibleRegionAction() { return Ctx<Live>().VisibleRegionAction; }
  static Engine::Event<bool, bool, BaseLoot*>& LootVisibilityChanged() { return Ctx<Live>().LootVisibilityChanged; }
  // A uniform whole number from lo to hi, both included, from the loot's generator.
  static int RandomRange(int lo, int hi);
  static void SeedRandom(std::uint32_t seed) { Ctx<Live>().random.seed(seed); }

  // Pickups are possible: the switch is on and the game is neither in the menu nor restarting.
  static bool canGetLoot();
  // Puts every collected pickup of the kind back in its place, collectable again.
  static void ActivateLootsOfType(LootType lootType);

  // The pickup's identity in the event-loot records.
  std::string id;
  LootType lootTypeCash = LootType::Money01;
  Engine::Ref<Engine::SpriteRenderer> icon;
  Engine::Ref<Engine::SpriteRenderer> glow;
  // The count shown above an opened box or a found event item; hidden at set-up.
  Engine::Ref<Engine::TextMesh> coinsCoutMesh;
  // The battery's indication region, in metres.
  float indicationDistanceX = 0, indicationDistanceMaxY = 0, indicationDistanceMinY = 0;
  Engine::Ref<BatteryIndicationRegion> region;
  bool isEmpty = false;
  Engine::Vector3 startPos{};
  Engine::Color iconStartColor, glowStartColor;
  // The kind's reward reaction, chosen at set-up.
  std::function<void()> gotLoot;
  // A second notice of the pickup, for the kinds that react on their own.
  Engine::Event<> LootWasActivated;

  LootType lootType() const { return lootTypeCash; }
  // Also sets the icon's sprite when there is an icon.
  void setLootType(LootType type);
  bool regionIsActive() const { return regionIsActiveCache_; }
  void setRegionIsActive(bool value);
  bool lootOnFocus() const { return lootOnFocusCache_; }
  void setLootOnFocus(bool value);

  virtual void destroyObject();
  void updateType();
  void setDefaultOzPosition();
  void regionAction(bool isActive);

  // The reward reactions.
  void addCoinsForMoneyLoot();
  void dropBoxReaction();
  void battaryReaction();
  void pumpkinReaction();
  void tokenReaction();
  void addCandy();

  // The coin amount of a base amount: the multiplier, doubled during a loot game event.
  static int CoinAmount(int baseAmount);
  // Collects the pickup as a contact does.
  void Collect();

 protected:
  void Start() override { SetUpLoot(); }
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnTriggerEnter2D(Engine::Collider2D* other) override;
  bool HearsStays() const override { return false; }
  // The first-frame set-up step.
  virtual void SetUpLoot();
  // The icon came into or went out of the race camera's view.
  virtual void OnBecameVisible() { setLootOnFocus(true); }
  virtual void OnBecameInvisible() { setLootOnFocus(false); }
  // The running event's record that a found pickup is kept in (pumpkins), or the Christmas one.
  SpecialLoot* EventLoot() const;
  SpecialLoot* TokenLoot() const;
  void ShowCount(const std::string& text);

 private:
  void StartPickupAnimation();
  bool regionIsActiveCache_ = false;
  bool lootOnFocusCache_ = false;
  bool visible_ = false;
  LootSight sight_;
  bool setUp_ = false;
  Engine::TweenPtr iconFade_, glowFade_, rise_;
  Engine::Subscription regionSubscription_;
};

class Loot : public BaseLoot {};

// A Halloween box: on its activation notice it draws a pumpkin, a bomb, coins or a piece of the
// Halloween equipment from its weight table.
class HalloweenLoot : public BaseLoot {
 public:
  enum class TypeOfHalloweenBox : int { None = 0, Pumpkin = 1, Bomb = 2, Coins1 = 3, Coins2 = 4, Cloth = 5 };
  static constexpr int FAKE_PUMKIN_ICON = 324;
  using WeightTable = std::vector<std::pair<TypeOfHalloweenBox, int>>;  // in insertion order

  Engine::Ref<Engine::Transform> bombContainer;
  WeightTable halloweenBox1{{TypeOfHalloweenBox::Pumpkin, 5}, {TypeOfHalloweenBox::Bomb, 2},
                            {TypeOfHalloweenBox::Coins1, 5}, {TypeOfHalloweenBox::Coins2, 0},
                            {TypeOfHalloweenBox::Cloth, 2}};
  WeightTable halloweenBox2{{TypeOfHalloweenBox::Pumpkin, 5}, {TypeOfHalloweenBox::Bomb, 2},
                            {TypeOfHalloweenBox::Coins1, 0}, {TypeOfHalloweenBox::Coins2, 5},
                            {TypeOfHalloweenBox::Cloth, 8}};

  void LootWasActivatedAction();
  TypeOfHalloweenBox GetLootType(WeightTable& table);
  void FakePumkin();
  void TurnOnBomb();
  void AddCoins(int countOfCoins);
  void AddEquipment();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Subscription activated_;
};

// The rotating glow of a pickup: a slow turn while its sprite is in the race camera's view.
class GlowLoot : public Engine::Component {
 public:
  Engine::Ref<Engine::SpriteRenderer> glow;
  const Engine::TweenPtr& rotateAnimation() const { return rotateAnimationCache; }
  void setRotateAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(rotateAnimationCache, std::move(t)); }
  Engine::Transform* glowTransform() { return glow ? &glow->transform() : &transform(); }
  void startRotateAgain();

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Engine::TweenPtr rotateAnimationCache;
  bool visible_ = false;
  LootSight sight_;
};


// Whether a sprite lies (partly) inside the race camera's view: the race's follow camera when the
// race scene has one, else the main camera. The view's rectangle is worked out once a frame.
bool LootOnScreen(Engine::SpriteRenderer* sprite);
bool LootOnScreen(Engine::SpriteRenderer* sprite, LootSight& sight);

}  // namespace DH
