#pragma once
// The battery pointer of the race screen: while the cabin is in a battery's indication region and
// the battery is not yet in view, it stands at the screen's right edge at the battery's height
// (kept within a band under the dials and above the driving buttons) and says how far ahead the
// battery is. It fades in and out as the battery's region and visibility change. The tournament
// and the two challenge modes have no pointer.
#include <string>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/tween.h"

class ShadowTextMesh;
class DOEFade;

namespace DH {

class BaseLoot;

class BatteryIndicator : public Engine::Component {
 public:
  static constexpr float ANIMATION_DURATION = 0.5f;  // seconds of the fade and of each move
  static constexpr int indicationLootType = 69;      // the battery's loot kind

  Engine::Ref<ShadowTextMesh> textMesh;
  // The race camera whose view the battery's height is measured in.
  Engine::Ref<Engine::Camera> planetCamera;
  Engine::Ref<Engine::SpriteRenderer> indicator;
  Engine::Ref<DOEFade> fade;
  // Margins from the top and bottom edges of the view, in interface units.
  float topOffset = 2.65f;
  float bottomOffset = 6.6f;
  bool isHidden = true;
  Engine::Ref<BaseLoot> currentBattery;

  const Engine::TweenPtr& animationTween() const { return animationTweenCache; }
  void setAnimationTween(Engine::TweenPtr t) { Engine::ReplaceTween(animationTweenCache, std::move(t)); }

  // The distance text for metres ahead: rounded to a tenth, cut to whole metres, then the unit.
  static std::string DistanceText(float metres);

  void updateIndicator(float realMileage);
  void changeIndicatorStateFromRegion(bool regionIsActive, bool lootOnFocus, BaseLoot* loot);
  void changeIndicatorStateFromLoot(bool lootOnFocus, bool regionIsActive, BaseLoot* loot);
  void fadeIndicator();
  void unfadeIndicator();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The battery's height on screen, in this pointer's units, from the centre of the view.
  float ScreenHeightOf(Engine::Vector3 world) const;
  Engine::TweenPtr animationTweenCache;
  Engine::SubscriptionSet listening_;
};

}  // namespace DH
