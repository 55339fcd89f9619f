/*
 * Builds two countdown buttons from one template, which differ in component type, name, height and
 * back, and hands them hidden to the race controller, which decides when each is seen.
 */
#include "content/scenes/EventTimerButtons.h"

#include "content/lists/CardLists.h"
#include "content/scenes/Scenes.h"
#include "economy/events/SpecialEventItem.h"
#include "gameplay/controller/GameController.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

namespace {

// One countdown button: its back, the event's icon on the left, the time left beside it.
template <class T>
GameObject* TimerButton(const std::string& name, Transform* parent, Vector3 at, const char* back) {
  SpriteRenderer* sprite = MakeSprite(name, parent, back, at, Color{}, {250, 84});
  GameObject* go = &sprite->gameObject();
  // The touch area is the back's 250 by 84 divided by 50, so the two sizes must change together.
  go->AddComponent<UICollider>()->SetSize({5.0f, 1.68f, 0.1f});
  auto* press = go->AddComponent<UI::PressScaleItem>();
  T* button = go->AddComponent<T>();
  button->btnFirstSpriteInspector = Ref(sprite);
  button->btnUITweenItemInspector = Ref(press);
  // The slightly negative z puts the icon, like the timer text, just in front of the back.
  button->iconEvent = Ref(MenuSprite("Icon", &go->transform(), 465, {-1.6f, 0, -0.05f}));
  button->timerTextMesh = Ref(MakeText("Timer", &go->transform(), "", {0.5f, 0, -0.05f}, 0.7f));
  // On the layer the interface camera draws, as the rest of the build screen.
  const int layer = parent->gameObject().layer();
  go->SetLayer(layer);
  // Icon and text hang directly under the button, so one pass without recursion reaches both.
  for (Transform* child : go->transform().children()) child->gameObject().SetLayer(layer);
  go->SetActive(false);
  return go;
}

}  // namespace

void BuildEventTimerButtons(Transform* buildScreen, GameController* controller) {
  if (!buildScreen || !controller) return;
  // The centres lie 1.8 apart and each button is 1.68 high, which leaves a gap of 0.12.
  GameObject* game = TimerButton<UI::BtnGameEventTimer>("BtnGameEventTimer", buildScreen, {9.0f, 5.3f, -1}, "btn_yellow");
  GameObject* special =
      TimerButton<UI::BtnSpecialEventTimer>("BtnSpecialEventTimer", buildScreen, {9.0f, 3.5f, -1}, "btn_red");
  controller->btnGameEventTimer = Ref(game);
  controller->btnSpecialEventTimer = Ref(special);
}

}  // namespace DH::Content
