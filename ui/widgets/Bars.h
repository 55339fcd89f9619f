#pragma once
// Bars that screens are assembled from: a value bar with a label and an overflow state, a
// circular bar drawn by a material, and the scroll indicator of a scrollable list.
#include <map>
#include <string>

#include "platform/events.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/tween.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH::UI {

class UIProgressBar : public Engine::Component {
 public:
  enum class ProgressBarState : int { Normal = 0, Overflow = 1 };
  enum class ProgressBarIcon : int { Mass = 230 };

  Engine::Ref<Engine::SpriteRenderer> progressIndicator;  // the fill (a clipped sprite)
  Engine::Ref<Engine::Transform> labelTransform;
  Engine::Ref<ShadowTextMesh> labelTextMesh;
  Engine::Ref<Engine::SpriteRenderer> labelIcon;
  Engine::Ref<Engine::SpriteRenderer> pointerSprite;  // its sprite shows the state
  float tweenDuration = 1;
  Engine::Ease tweenEasyType = Engine::Ease::InQuart;
  Engine::Color normalColor{0, 1, 0, 1};
  Engine::Color overflowColor{1, 0, 0, 1};
  float MaxValue = 100;
  int roundDecimals = 0;
  ProgressBarIcon barIcon = ProgressBarIcon::Mass;
  Engine::TweenPtr progressTweener;
  Engine::TweenPtr pointerTweener;
  std::map<ProgressBarState, int> stateSprites{{ProgressBarState::Normal, 232}, {ProgressBarState::Overflow, 231}};
  std::map<ProgressBarState, Engine::Color> stateColors;

  float CurrentValue() const { return currentValue; }
  ProgressBarState BarState() const { return state; }
  void SetBarState(ProgressBarState value);

  void SetValue(float value, float duration, Engine::Ease easyType);
  void SetValue(float value) { SetValue(value, tweenDuration, tweenEasyType); }
  void SetValueImmediately(float value) { SetValue(value, 0, Engine::Ease::Linear); }
  void SetMaxValue(float maxValue);
  // A pulse of the label while none runs.
  void IndicateOverflow();

  // `value` rounded to `decimals` decimals (halves to even), invariant form without trailing zeros.
  static std::string FormatValue(float value, int decimals);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void UpdateBar();
  void ApplyState();
  float currentValue = 0;
  ProgressBarState state = ProgressBarState::Normal;
};

// A ring drawn only within an arc: the renderer's material is a "Custom/CircleBar" one whose
// "_AngleBegin" and "_AngleLength" follow the two angles (each held in 0..360).
class CircleBar : public Engine::Component {
 public:
  float angleBegin = 0;
  float angleLength = 360;
  Engine::MaterialPtr circleBarMaterial;

  float AngleBegin() const { return angleBegin; }
  void SetAngleBegin(float value);
  float AngleLength() const { return angleLength; }
  void SetAngleLength(float value);

 protected:
  void Start() override { UpdateMaterial(); }

 private:
  void UpdateMaterial();
};

// The scroll indicator of a scrollable list: its length shows how much of the content is in
// view, its place where the view is; it fades in while the content is pressed and out after.
class SlicedScrollBar : public Engine::Component {
 public:
  static constexpr float EPSILON = 0.01f;
  static constexpr float PADDING = 0.3f;

  Engine::Ref<Engine::ScrollableArea> scrollableArea;
  Engine::Ref<Engine::UICollider> scrollingContentUIItem;
  Engine::Ref<Engine::SpriteRenderer> slicedBaloon;
  Engine::Ref<Engine::UICollider> scrollBoxCollider;
  float originalBaloonWidth = 0;
  float minBaloonSize = 0;
  float leftBorder = 0, rightBorder = 0;

  Engine::Transform* slicedBaloonTransform();
  float scrollAreaSize() const { return scrollAreaSizeCache; }
  // The indicator's width in world units.
  float slicedBaloonWidth() const;
  void setSlicedBaloonWidth(float value);
  const Engine::TweenPtr& hotWeenBarOffAnimation() const { return hotWeenBarOffAnimationCache; }
  void setHotWeenBarOffAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(hotWeenBarOffAnimationCache, std::move(t)); }
  const Engine::TweenPtr& hotWeenBarOnAnimation() const { return hotWeenBarOnAnimationCache; }
  void setHotWeenBarOnAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(hotWeenBarOnAnimationCache, std::move(t)); }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnScroll(Engine::ScrollableArea& area);
  void Resize(float contentLength);
  void Place();
  void Fade(bool in);
  bool Thin() const;
  void Borders();

  Engine::Ref<Engine::Transform> slicedBaloonTransformCache;
  float scrollAreaSizeCache = 0;
  Engine::TweenPtr hotWeenBarOffAnimationCache;
  Engine::TweenPtr hotWeenBarOnAnimationCache;
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH::UI

namespace DH {
using UI::CircleBar;
using UI::SlicedScrollBar;
using UI::UIProgressBar;
}  // namespace DH
