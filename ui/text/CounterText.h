#pragma once
// An animated number: increases pulse and count up (with a flying "+N" for large steps),
// decreases show at once with a flying "-N".
#include <functional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "ui/text/ShadowTextMesh.h"

class CounterText : public Engine::Component {
 public:
  Engine::Ref<ShadowTextMesh> textMesh;  // shows the value
  Engine::Template flightText;         // the flying delta text (its root carries a ShadowTextMesh)
  int countOfAnimationIteration = 20;
  std::function<std::string(int)> Formatter;  // none: the plain decimal number
  Engine::Event<int> OnValueChanged;

  void SetWithAnimation(int value);
  void SetWithoutAnimation(int value);
  int NewValue() const { return newValue_; }
  void SetNewValue(int value) { SetWithAnimation(value); }
  int OldValue() const { return oldValue_; }
  int valueForAnimation() const { return valueForAnimation_; }
  int liveFlights() const;

 protected:
  void OnDisable() override;

 private:
  void Show(int value);
  void Pulse();
  Engine::Routine Counting();
  Engine::GameObject* MakeFlight(const std::string& text, Engine::Vector3 localPosition);
  void DropFlight(Engine::GameObject* go);

  int valueForAnimation_ = -1;
  int newValue_ = -1;
  int oldValue_ = -1;
  std::vector<Engine::Ref<Engine::GameObject>> allAnimatedObjects_;
  Engine::RoutineId counting_;
};
