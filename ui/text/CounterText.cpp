/*
 * Shows an integer and animates its changes through three numbers: the target (newValue_), the
 * last value set (oldValue_) and the number the count has reached (valueForAnimation_). An
 * increase moves the first two at once, while the third catches up later: an optional flying delta
 * lands, Pulse enlarges the text, and Counting then runs up to the target. A decrease sets all
 * three at once, and its flying delta is only decoration. Disabling the counter stops the count
 * and destroys the flights.
 */
#include "ui/text/CounterText.h"

#include <algorithm>
#include <cstdlib>

#include "platform/log.h"
#include "ui/text/TextFormatter.h"

void CounterText::Show(int value) {
  if (textMesh) textMesh->setText(Formatter ? Formatter(value) : std::to_string(value));
}

void CounterText::SetWithoutAnimation(int value) {
  // All three numbers agree, so the next animated change counts from this value.
  newValue_ = oldValue_ = valueForAnimation_ = value;
  Show(value);
  OnValueChanged.Raise(value);
}

void CounterText::SetWithAnimation(int value) {
  newValue_ = value;
  if (value > oldValue_) {
    int d = std::abs(value - oldValue_);
    // -1 stands for "no value yet": the first number appears at once instead of counting up from
    // -1.
    if (oldValue_ == -1) {
      Show(value);
      valueForAnimation_ = value;
      OnValueChanged.Raise(value);
    } else if (d < countOfAnimationIteration) {
      Pulse();
    } else if (Engine::GameObject* flight = flightText ? MakeFlight("+" + TextFormatter::FormatNumber(d), {0, -1, 0})
                                                        : nullptr) {
      Engine::Ref<Engine::GameObject> ref(flight);
      Engine::DOLocalMove(flight->transform(), {0, 0.6f, 0}, 0.8f)
          ->SetRelative()
          ->SetEase(Engine::Ease::InCubic)
          ->OnComplete([self = Engine::Ref<CounterText>(this), ref] {
            if (!self) return;
            self->Pulse();
            self->DropFlight(ref.get());
          });
    } else {
      // Without a flying delta the number still counts up.
      Pulse();
    }
    // Set before the flight lands, so another call in the meantime measures its delta from this
    // value; valueForAnimation_ still holds the number to count from.
    oldValue_ = value;
  } else if (value < oldValue_) {
    int d = std::abs(value - oldValue_);
    Show(value);
    valueForAnimation_ = value;
    // Going back to -1 clears the counter, so no loss flies off.
    if (value != -1) {
      if (Engine::GameObject* flight = MakeFlight("-" + TextFormatter::FormatNumber(d), {0, 0.4f, 0})) {
        Engine::Ref<Engine::GameObject> ref(flight);
        Engine::DOLocalMove(flight->transform(), {0, 1, 0}, 1.f)->SetRelative()->OnComplete(
            [self = Engine::Ref<CounterText>(this), ref] {
              if (self) self->DropFlight(ref.get());
            });
      }
    }
    oldValue_ = value;
    OnValueChanged.Raise(value);
  }
}

void CounterText::Pulse() {
  if (!textMesh) return;
  Engine::Transform& t = textMesh->transform();
  Engine::DOScale(t, Engine::Vector3{0.3f, 0.3f, 0.3f}, 0.15f)
      ->SetRelative()
      ->SetEase(Engine::Ease::Linear)
      ->OnComplete([self = Engine::Ref<CounterText>(this), &t] {
        // The counter may be gone while its text pulses on.
        if (self && self->gameObject().activeInHierarchy()) {
          // Two counts at once would both advance valueForAnimation_.
          if (self->counting_) self->StopCoroutine(self->counting_);
          self->counting_ = self->StartCoroutine(self->Counting());
        }
        Engine::DOScale(t, Engine::Vector3{-0.3f, -0.3f, -0.3f}, 0.15f)->SetRelative()->SetEase(Engine::Ease::Linear);
      });
}

Engine::Routine CounterText::Counting() {
  if (std::abs(newValue_ - valueForAnimation_) < countOfAnimationIteration) {
    Show(newValue_);
    valueForAnimation_ = newValue_;
    co_return;
  }
  // From 100 to 150 with the default 20, the step is 50 / 20 = 2: the loop reaches 140 and the
  // line after it shows 150. The inner max prevents division by zero, the outer one keeps the
  // number moving.
  int step = std::max(1, (newValue_ - valueForAnimation_) / std::max(1, countOfAnimationIteration));
  for (int i = 0; i < 20; ++i) {
    valueForAnimation_ += step;
    Show(valueForAnimation_);
    OnValueChanged.Raise(valueForAnimation_);
    co_await Engine::WaitForSeconds{0.0001f};
  }
  // newValue_ is read again here, so a target changed during the count is the one shown.
  Show(newValue_);
  valueForAnimation_ = newValue_;
}

// Returns null, after logging an error, when there is no template or its root has no
// ShadowTextMesh. SetWithAnimation tests the template itself for increases, so there a missing one
// is not logged.
Engine::GameObject* CounterText::MakeFlight(const std::string& text, Engine::Vector3 localPosition) {
  Engine::GameObject* go = flightText ? Engine::Instantiate(flightText, &transform()) : nullptr;
  ShadowTextMesh* mesh = go ? go->GetComponent<ShadowTextMesh>() : nullptr;
  if (!mesh) {
    Engine::Log::Error("CounterText.MakeFlight : cannot make the flight text of " + gameObject().name());
    if (go) Engine::Destroy(go);
    return nullptr;
  }
  go->transform().SetLocalPosition(localPosition);
  go->transform().SetLocalScale(1.f);
  go->transform().SetRotation(transform().rotation());
  go->SetLayer(gameObject().layer());
  mesh->setText(text);
  allAnimatedObjects_.emplace_back(go);
  return go;
}

void CounterText::DropFlight(Engine::GameObject* go) {
  if (!go) return;
  // The entry goes before the object does, along with entries whose objects are already gone.
  std::erase_if(allAnimatedObjects_, [go](const Engine::Ref<Engine::GameObject>& r) { return r.get() == go || !r; });
  Engine::Destroy(go);
}

int CounterText::liveFlights() const {
  // An object already marked for destruction can still be referenced, so it is left out of the
  // count.
  return static_cast<int>(std::count_if(allAnimatedObjects_.begin(), allAnimatedObjects_.end(),
                                        [](const auto& r) { return r && !r->IsDestroying(); }));
}

void CounterText::OnDisable() {
  if (counting_) StopCoroutine(counting_);
  // Cleared so that a later Pulse does not try to stop a routine that has ended.
  counting_ = {};
  for (auto& r : allAnimatedObjects_)
    if (auto* g = r.get()) Engine::Destroy(g);
  allAnimatedObjects_.clear();
}
