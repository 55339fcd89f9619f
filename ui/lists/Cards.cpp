#include "ui/lists/Cards.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"
#include "ui/anim/DOEAnimation.h"
#include "ui/widgets/ClickSound.h"

namespace DH2 {

// ---- the usual card -------------------------------------------------------------------------------
Engine::UICollider* DH2StandartPlane::Item() const {
  if (Engine::UICollider* c = item.get()) return c;
  return GetComponent<Engine::UICollider>();
}

void DH2StandartPlane::OnEnter() {
  // A card that enters the visible window is shown and hears taps again, whatever its face's
  // animation lives on: a list keeps the cards outside its window switched off.
  outside_ = false;
  closed_.reset();
  gameObject().SetActive(true);
  if (DOE::DOEOpeningClosing* a = openCloseAnimation.get()) a->Open();
}

void DH2StandartPlane::OnExit() {
  // Once its face has closed the card is switched off whole, so that a long list costs nothing
  // for the cards outside its window: no drawing, no touch tests, no animations.
  outside_ = true;
  DOE::DOEOpeningClosing* a = openCloseAnimation.get();
  if (!a || !a->gameObject().activeInHierarchy() || !a->HasOnClose) {
    if (a) a->Close();
    if (outside_) gameObject().SetActive(false);
    return;
  }
  closed_ = a->OnComplete.Subscribe([this] {
    if (!outside_) return;
    // The face goes off as its close would have it, then the card.
    if (DOE::DOEOpeningClosing* face = openCloseAnimation.get()) face->gameObject().SetActive(false);
    gameObject().SetActive(false);
  });
  a->Close();
}

void DH2StandartPlane::OnEnable() {
  Engine::UICollider* c = Item();
  if (!c) return;
  subscriptions_ += c->onDown.Subscribe([this](const Engine::TouchInfo&) { onDown.Invoke(); });
  subscriptions_ += c->onUp.Subscribe([this](const Engine::TouchInfo&) { onUp.Invoke(); });
  subscriptions_ += c->onClick.Subscribe([this](const Engine::TouchInfo&) { DH::UI::ClickSound::Play(clickType); });
}

void DH2StandartPlane::OnDisable() { subscriptions_.clear(); }

// ---- card animations ------------------------------------------------------------------------------
void PlaneAnimation::Awake() {
  DOE::DOEExecutorComponent::Awake();
  for (int i = 0; i < OnReadyToBeUnlocked.GetPersistentEventCount(); ++i) {
    auto* a = dynamic_cast<DOE::DOEAnimation*>(OnReadyToBeUnlocked.GetPersistentTarget(i));
    if (!a) continue;
    const float d = a->loopType == Engine::LoopType::Yoyo ? a->duration * 2 : a->duration;
    periodOfReadyAnimation = std::max(periodOfReadyAnimation, d);
  }
}

void PlaneAnimation::ReadySync() {
  if (readySync_) StopCoroutine(readySync_);
  const float period = periodOfReadyAnimation;
  const float wait = period > 0 ? period - static_cast<float>(std::fmod(Engine::Time::time(), period)) : 0.0f;
  Engine::Ref<PlaneAnimation> self(this);
  readySync_ = StartCoroutine([](Engine::Ref<PlaneAnimation> me, float seconds) -> Engine::Routine {
    co_await Engine::WaitForSeconds{seconds};
    if (PlaneAnimation* p = me.get()) p->Ready();
  }(self, wait));
}

void PlaneAnimation::Reset() {
  OnComplete.Clear();
  OnReset.Invoke();
}

// ---- stacked group --------------------------------------------------------------------------------
void Positioning::Positionin() {
  Engine::Vector3 at{0, 0, 0};
  for (const Engine::Ref<Engine::Transform>& ref : transforms) {
    Engine::Transform* t = ref.get();
    if (!t || !t->gameObject().activeSelf()) continue;
    if (Engine::Transform* c = containers.get()) t->SetParent(c, false);
    t->SetLocalPosition(at);
    at = {at.x + vectorDisplacement.x, at.y + vectorDisplacement.y, at.z + vectorDisplacement.z};
  }
}

}  // namespace DH2
