#pragma once
// The older horizontal pager of full-screen pages (one page per planet level) with a row of page
// dots: a pan drags the row of pages, a flick pages on, and when the finger lifts the row slides
// to the nearest page, or several pages on for a fast flick.
#include <map>
#include <vector>

#include "core/state/Level.h"
#include "platform/events.h"
#include "platform/gestures.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/tween.h"

namespace DH {

class PageViewController : public Engine::Component {
 public:
  static constexpr int PAGE_DOT_ENABLE = 7;
  static constexpr int PAGE_DOT_DISABLE = 9;

  Engine::Ref<Engine::UICollider> pagesAreaBoxCollider;
  Engine::Ref<Engine::Transform> pagesAreaTransform;
  Engine::Ref<Engine::Transform> pagesButtonsTransform;
  Engine::Ref<Engine::ClipMask> rightMask, leftMask;
  Engine::Ref<Engine::SpriteRenderer> pageDotPref;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> pageDots;
  std::vector<Engine::Ref<Engine::Transform>> pagesAreaObjects;
  std::map<Level::LevelName, int> nameLevelPerPosition;
  Engine::Vector3 prevPagesAreaPosition;

  void SetPagesAreaContent(const std::vector<Engine::Ref<Engine::Transform>>& pages,
                           const std::map<Level::LevelName, int>& levelPerPosition);
  void UpdatePagesAreaContent(const std::vector<Engine::Ref<Engine::Transform>>& pages);
  void btnNextPageClick();
  void btnPrevPageClick();
  void OpenPage();
  void ClosePage();
  void defaultPagePositionLeft();
  void defaultPagePositionRight();

  int pagesAreaObjectsPointer() const { return pagesAreaObjectsPointerCache; }
  void setPagesAreaObjectsPointer(int value);
  const Engine::TweenPtr& pagesMoveAnimation() const { return pagesMoveAnimationCache; }
  void setPagesMoveAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(pagesMoveAnimationCache, std::move(t)); }
  Engine::PanGesture* panGesture();
  Engine::FlickGesture* flickGesture();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int PageCount() const { return static_cast<int>(pagesAreaObjects.size()); }
  float PageX(int k) const;
  bool Sliding() const;
  void SlideToCurrent();
  void OnPan(Engine::Gesture& g);
  void OnFlick(Engine::Gesture& g);
  void Settle();
  static float ScreenWidthUnits();

  int pagesAreaObjectsPointerCache = 0;
  Engine::TweenPtr pagesMoveAnimationCache;
  Engine::Ref<Engine::PanGesture> panGestureCache;
  Engine::Ref<Engine::FlickGesture> flickGestureCache;
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH
