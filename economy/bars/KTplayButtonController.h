#pragma once
// The floating community button: one button that every menu page moves onto itself when it comes
// into view (KTplayButtonController::Show), leaving a ghost of itself at the old place for half a
// second while the pages slide. A tap opens the game's social page.
#include "platform/events.h"
#include "platform/object.h"
#include "ui/util/Hook.h"
#include "ui/widgets/Buttons.h"

namespace DH2 {

class KTplayButtonController : public Engine::Component {
 public:
  Engine::Ref<DH::UI::SimpleBtn> ktButton;
  Engine::Ref<Engine::Transform> doubler;                // the ghost at the old place
  Engine::Ref<Engine::Transform> activityAvailableFlag;  // the news marker; kept hidden

  // Set at creation; else the first button in the loaded scenes.
  static KTplayButtonController* Instance();
  // Moves the button onto `owner`'s object and shows it; nothing without a button.
  static void Show(Engine::Component* owner);
  // Hides the button (the pages that do not show it).
  static void Hide();
  // Whether a tap may open the page now (the menu says no during the carousel's unlock).
  static DH::Hook<bool()>& TapAllowed();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnClick();
  Engine::Subscription click_;
  Engine::RoutineId ghost_;
};

}  // namespace DH2
