#pragma once
// The generic base of a card-list screen: it makes the cards from one template through a pool,
// places them one card pitch apart on the toolkit's scrollable area and hands the scroll
// arithmetic to a ScrollManager. A screen derives from it for its card type and fills in the
// steps before and after generation and the content of a card. The generation runs once, with
// the menu's set-up queue.
#include <memory>
#include <string>

#include "ui/util/SetUpQueue.h"
#include "ui/util/CameraConfig.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scroll.h"
#include "ui/lists/ScrollDots.h"
#include "ui/lists/ScrollManager.h"
#include "ui/util/Pool.h"

namespace DH2 {

template <class T>
class PlaneGenerator : public Engine::Component {
 public:
  bool snapping = false;
  float snappingThreshold = 1;
  float sensitivity = 0.25f;
  bool enterAndExitAnimation = false;
  float enterAndExitLines = 0.5f;
  Engine::Ref<Engine::Transform> container;
  Engine::Ref<Engine::ScrollableArea> scroll;
  Engine::Ref<Engine::UICollider> uiItemOfScroll;
  Engine::Ref<T> planePref;
  // How a copy of the card template is made (the engine copies objects through their templates).
  Engine::Template planeTemplate;
  Engine::Ref<Engine::Transform> contentOffset;
  ScrollDots scrollDots;
  SetUpPriority priorityOfInitialization = SetUpPriority::second;  // SequenceInitializer::Priority

  // ---- through the generation data
  int numberOfPlanes() const { return data_ ? data_->NumberOfPlanes() : 0; }
  void setNumberOfPlanes(int value) {
    if (data_) data_->SetNumberOfPlanes(value);
  }
  float visibleAreaLength() const { return data_ ? data_->VisibleAreaLength() : 0.0f; }
  void setVisibleAreaLength(float value) {
    if (data_) data_->SetVisibleAreaLength(value);
  }
  int numberOfDotPage() const { return scrollDots.NumberOfDotPage(); }
  void setNumberOfDotPage(int value) { scrollDots.SetNumberOfDotPage(value); }
  void saveScrollPosition(float scrollPosition, std::function<void(float)> setter) {
    if (data_) data_->SaveScrollPosition(scrollPosition, std::move(setter));
  }

  Pool<T>* planes() const {
    if (!planes_) Warn();
    return planes_.get();
  }
  ScrollManager<T>* scrollManager() const {
    if (!scrollManager_) Warn();
    return scrollManager_.get();
  }
  bool preGenerationComplate() const { return preGenerationComplate_; }
  bool postGenerationComplate() const { return postGenerationComplate_; }

  // For lists whose cards must all fit the screen: as many whole cards as the screen is wide
  // (at most the card count) make the visible length, centred by the content offset.
  void calculateMaximumVisibleArea() {
    const float P = PitchOfTemplate();
    if (!(P > 0)) return;
    const int b = std::min(static_cast<int>(DH::CameraConfig::ScreenWidthPerUnits() / P), numberOfPlanes());
    setVisibleAreaLength(P * static_cast<float>(b) - P);
    if (Engine::Transform* offset = contentOffset.get()) {
      const Engine::Vector3 at = offset->localPosition();
      offset->SetLocalPosition({-P * (static_cast<float>(b) / 2 - 0.5f), 0, at.z});
    }
  }

  // Fills and places every active card (whenever the pool's count changes).
  void updatePlanes(Pool<T>& pool) {
    pool.ForEach([this](T* card, int i) {
      setContentOfPlane(card, i);
      setPositiontOfPlane(card, i);
    });
  }

 protected:
  void Awake() override {
    Engine::Ref<PlaneGenerator> self(this);
    SetUpQueue::AddInitialization(priorityOfInitialization, gameObject().name() + " initialization",
                                               [self] {
                                                 if (PlaneGenerator* g = self.get()) g->initialization();
                                               });
    // Inactive until the screen that owns the list shows it.
    gameObject().SetActive(false);
  }
  void OnEnable() override {
    if (Engine::ScrollableArea* area = scroll.get())
      subscriptions_ += area->OnScroll.Subscribe([this](Engine::ScrollableArea& a) { onScroll(a); });
    if (Engine::UICollider* item = uiItemOfScroll.get()) {
      subscriptions_ += item->onUp.Subscribe([this](const Engine::TouchInfo&) { onUp(); });
      subscriptions_ += item->onDown.Subscribe([this](const Engine::TouchInfo&) { onDown(); });
    }
  }
  void OnDisable() override { subscriptions_.clear(); }

  virtual void preGenerationInitialize() {}
  virtual void postGenerationInitialize() {}
  virtual void setContentOfPlane(T* plane, int index) {}
  virtual void setPositiontOfPlane(T* plane, int index) {
    if (!plane) return;
    if (Engine::Transform* c = container.get()) plane->transform().SetParent(c, false);
    const float pitch = scrollManager_ ? scrollManager_->TotalSizeOfPlane() : PitchOfTemplate();
    plane->transform().SetLocalPosition({pitch * static_cast<float>(index), 0, 0});
    plane->gameObject().SetActive(true);
  }
  virtual void onScroll(Engine::ScrollableArea& area) {
    if (!scrollManager_) return;
    scrollManager_->UpdateVisiblePlanes(enterAndExitAnimation, sensitivity, snapping, snappingThreshold);
    scrollDots.UpdateScrollDots(area.Value());
  }
  virtual void onDown() {
    if (scrollManager_) scrollManager_->OnDown();
  }
  virtual void onUp() {
    if (scrollManager_) scrollManager_->OnUp(sensitivity, snapping, snappingThreshold);
  }

 private:
  float PitchOfTemplate() const {
    T* pref = planePref.get();
    if (!pref) return 0;
    Engine::ScrollableArea* area = scroll.get();
    return area && area->scrollAxes == Engine::ScrollAxes::YAxis ? pref->TotalHeight() : pref->TotalWidth();
  }
  static void Warn() {
    Engine::Log::Warning(
        "PlaneGenerator.initialization : PlaneGenerator.planes and PlaneGenerator.scrollManager can only be used "
        "after planes are generated");
  }
  void initialization() {
    Engine::ScrollableArea* area = scroll.get();
    auto pre = std::make_unique<PreGenerationInfo>();
    pre->visibleAreaLength = area ? area->VisibleAreaLength() : 0.0f;
    PreGenerationInfo* info = pre.get();
    data_ = pre.get();
    preInfo_ = std::move(pre);
    preGenerationComplate_ = true;
    preGenerationInitialize();
    scrollDots.UpdateScrollDots(area ? area->Value() : 0.0f);
    planes_ = std::make_unique<Pool<T>>(planePref.get(), true, planeTemplate);
    poolHandler_ = planes_->OnCountChanged.Subscribe([this](Pool<T>& p) { updatePlanes(p); });
    scrollManager_ = std::make_unique<ScrollManager<T>>();
    scrollManager_->initialize(area, planes_.get(), [this] { return enterAndExitLines; }, info->numberOfPlanes,
                               info->visibleAreaLength, info->scrollPosition, info->setter);
    data_ = scrollManager_.get();
    postGenerationInitialize();
    postGenerationComplate_ = true;
  }

  // One of the two records below, both owned here: not a scene object.
  GenerationData* data_ = nullptr;
  std::unique_ptr<PreGenerationInfo> preInfo_;
  std::unique_ptr<Pool<T>> planes_;
  std::unique_ptr<ScrollManager<T>> scrollManager_;
  bool preGenerationComplate_ = false;
  bool postGenerationComplate_ = false;
  Engine::Subscription poolHandler_;
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH2
