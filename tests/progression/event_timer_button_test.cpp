// The countdown buttons of the running events: the time left shown each frame, the button gone
// when its event is over, and a tap (not a slide) answering as the event's button.
#include <gtest/gtest.h>

#include <memory>

#include "content/scenes/Scenes.h"
#include "platform/datetime.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/time.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "ui/text/TextFormatter.h"

namespace DH {
namespace {

using Engine::DateTime;
using Engine::TimeSpan;

// Puts a single countdown button on a headless screen and drives it with a hand-moved clock and
// scripted touches. Each test builds a button, gives it an event through SetContent, then moves
// the clock or pushes touches and runs frames before it looks at the text, the click count or the
// active flag. The clock and the touches act on the button only once a frame has run, so every
// check follows a Frames call.
class EventTimerButton : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Noon on the 10th leaves exactly 12 hours of that day, which the game event test counts down.
    clock = std::make_shared<Engine::ManualClock>(
        DateTime(2026, 3, 10, 12, 0, 0, 0, Engine::DateTimeKind::Utc).Ticks());
    Engine::Clocks::Set(clock);
    renderer = Testing::OpenHeadlessScreen();
    Testing::StartScriptedInput();
    // Centre goes through Camera::main(), so a camera must exist before any touch is aimed.
    Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
  }
  // The renderer is released last, so it still exists while the base class tears the game down.
  void TearDown() override {
    Testing::CloseHeadlessScreen();
    Testing::StopScriptedInput();
    GameTest::TearDown();
    renderer.reset();
  }
  // A countdown button made as the screen builders make a button: its sprite, its touch item
  // and, here, its timer text.
  template <class T>
  T* Build() {
    // The sprite and the timer text are assigned before EndBuild, so the button is fully wired
    // when the build closes.
    rt().BeginBuild();
    Engine::SpriteRenderer* sprite = Content::MakeSprite("BtnEventTimer", nullptr, "btn_yellow", {0, 0, 5});
    sprite->gameObject().AddComponent<Engine::UICollider>();
    T* b = sprite->gameObject().AddComponent<T>();
    b->btnFirstSpriteInspector = Engine::Ref(sprite);
    b->timerTextMesh = Engine::Ref(Content::MakeText("Timer", &b->transform(), "", {0, 0, -0.1f}, 0.6f));
    rt().EndBuild();
    return b;
  }
  // Frames do not move the manual clock; the exact countdown texts rely on AdvanceSeconds being
  // the only thing that does.
  void Frames(int n) { rt().RunFrames(n, 1.f / 60); }
  static Engine::Vector2 Centre(Engine::Component* c) {
    const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint(c->transform().position());
    return {s.x, s.y};
  }
  // Down, move and up each get a frame of their own, so the button sees a finger travelling 30
  // pixels and not a press and release in one spot.
  void Slide(Engine::Component* c) {
    const Engine::Vector2 at = Centre(c);
    Engine::Input::PushTouchDown(at);
    Frames(1);
    Engine::Input::PushTouchMove({at.x + 30, at.y});
    Frames(1);
    Engine::Input::PushTouchUp({at.x + 30, at.y});
    Frames(2);
  }
  static std::string Hhmmss(double seconds) { return TextFormatter::FormatTimeHhmmss(TimeSpan::FromSeconds(seconds)); }

  std::shared_ptr<Engine::ManualClock> clock;
  std::unique_ptr<Engine::Renderer> renderer;
};

TEST_F(EventTimerButton, ASeasonalEventCountsDownAnswersATapAndGoesAtItsEnd) {
  // The event began 60 seconds ago and has 90 left, so it is already running when the button
  // receives it.
  auto item = std::make_shared<SpecialEventItem>("Xmas2016", 0, clock->UtcTicks() - TimeSpan::TicksPerSecond * 60,
                                                 clock->UtcTicks() + TimeSpan::TicksPerSecond * 90);
  int taps = 0;
  item->OnSpecialEventTimerButtonClick = [&](SpecialEventItem&) { ++taps; };
  auto* button = Build<UI::BtnSpecialEventTimer>();
  button->SetContent(item);
  Frames(2);
  EXPECT_EQ(button->timerTextMesh->text(), Hhmmss(90));
  clock->AdvanceSeconds(30);
  Frames(1);
  EXPECT_EQ(button->timerTextMesh->text(), Hhmmss(60)) << "the time left follows the clock";

  Engine::Input::Tap(Centre(button));
  Frames(3);
  EXPECT_EQ(taps, 1);
  Slide(button);
  EXPECT_EQ(taps, 1) << "a slide across the button is no tap";

  // 30 + 61 = 91 seconds have passed, one more than the event had left.
  clock->AdvanceSeconds(61);
  Frames(1);
  EXPECT_FALSE(button->gameObject().activeSelf()) << "the event is over";
}

TEST_F(EventTimerButton, AGameEventCountsDownToTheEndOfItsDayAndGoes) {
  // Day 10 for 24 hours: from noon, 12 x 3600 = 43200 seconds remain.
  auto event = std::make_shared<GameEvent>(10, TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0,
                                           GameEvent::EventType::DoubleCount, GameEvent::EventTarget::Daily);
  auto* button = Build<UI::BtnGameEventTimer>();
  int clicks = 0;
  Engine::SubscriptionSet subs;
  subs += button->OnButtonClick.Subscribe([&](Engine::Object*) { ++clicks; });
  button->SetContent(event);
  Frames(2);
  EXPECT_EQ(button->timerTextMesh->text(), Hhmmss(12 * 3600)) << "the event's day ends at midnight";
  Engine::Input::Tap(Centre(button));
  Frames(3);
  EXPECT_EQ(clicks, 1) << "without a dialog registry the tap is still heard";
  Slide(button);
  EXPECT_EQ(clicks, 1);

  // One second past midnight, so the check does not depend on how the exact boundary is treated.
  clock->AdvanceSeconds(12 * 3600 + 1);
  Frames(1);
  EXPECT_FALSE(button->gameObject().activeSelf());
}

}  // namespace
}  // namespace DH
