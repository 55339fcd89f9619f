#pragma once
// The winter event's page: today's six event levels as buttons (two rows of three, 5, 5, 5, 10,
// 10 and 15 tokens for a finish), the time until the day changes and the hint what a finish pays.
// A level button starts its level in the event's mode; a level finished already shows as done.
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/pages/PageController.h"
#include "ui/widgets/Buttons.h"

namespace DH {
class GameModeSpecialEvent;
}

// One level button of the event page.
class XmasLevel : public Engine::Component {
 public:
  Engine::Ref<DH::UI::SimpleBtn> item;
  Engine::Ref<Engine::GameObject> completeIcon;
  Engine::Ref<Engine::TextMesh> text;
  bool isUsed = false;
  int levelId = -1;
  int levelIndex = -1;
  int reward = 0;

  // A negative index marks the button used, with no level; otherwise it is used when that level
  // is completed. Then the view: the done mark, "+" and the reward, and the click only while the
  // button is not used and has a level.
  void SetContent(int reward, int levelIndex);
  bool buttonEnable() const { return buttonEnableCache_; }

 protected:
  void OnDisable() override { setButtonEnable(false); }
  void OnEnable() override { setButtonEnable(!isUsed && levelId >= 0); }

 private:
  void setButtonEnable(bool value);
  void click();
  bool buttonEnableCache_ = false;
  Engine::Subscription click_;
};

class XmasEvenetMenu : public Engine::Component {
 public:
  static constexpr int kRewards[6] = {5, 5, 5, 10, 10, 15};
  static constexpr float kButtonPitch = 2.2f;

  Engine::Ref<DH2::Page> page;
  Engine::Ref<Engine::TextMesh> timerText;
  Engine::Ref<Engine::TextMesh> completeToGetText;
  Engine::Ref<Engine::SpriteRenderer> completeToGetIcon;
  // The six level buttons, made by the content with the page.
  std::vector<Engine::Ref<XmasLevel>> lvlBtn;

  // Lays today's levels on the buttons.
  void Redraw();

 protected:
  // Takes the mode's day timer (which wires it and brings the day up to date) and hides itself
  // until its page comes in.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void updateTimerText();
  Engine::Subscription lastLevelsChanged_;
};
