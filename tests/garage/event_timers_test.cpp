// The build screen's countdown button of the game event in force, in the real race scene: with a
// schedule that has real entries it shows how long the event lasts and a tap opens the event's
// information; with the built-in schedule (no event can run) there is no button.
#include <gtest/gtest.h>

#include <cstdlib>

#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "platform/datetime.h"
#include "platform/image.h"
#include "tests/garage/BuildScreenFixture.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextFormatter.h"

namespace DH::Testing {
namespace {

using Engine::DateTime;

class EventTimers : public BuildScreenTest {
 protected:
  // Ten in the morning of 10 March by the device's clock.
  void SetClock() {
    Engine::Clocks::Set(std::make_shared<Engine::ManualClock>(
        DateTime(2026, 3, 10, 10, 0, 0, 0, Engine::DateTimeKind::Local).ToUniversalTime().Ticks()));
  }
  static UI::BtnGameEventTimer* Button() {
    GameController* c = GameController::Instance();
    Engine::GameObject* go = c ? c->btnGameEventTimer.get() : nullptr;
    return go ? go->GetComponent<UI::BtnGameEventTimer>() : nullptr;
  }
  // How many pixels around the button's place are of the button's warm yellow.
  int Yellow(const Engine::RgbaImage& img, Engine::Vector2 at) const {
    int n = 0;
    const int cx = static_cast<int>(at.x), cy = 720 - static_cast<int>(at.y);
    for (int y = cy - 30; y < cy + 30; ++y)
      for (int x = cx - 100; x < cx + 100; ++x) {
        const auto p = img.At(x, y);
        n += p.r > 200 && p.g > 140 && p.b < 110;
      }
    return n;
  }
  Engine::RgbaImage Picture(const char* name) {
    Engine::RgbaImage img = renderer()->ReadPixels();
    if (const char* dir = std::getenv("DH_TEST_SHOTS")) Engine::Png::Write(std::string(dir) + "/" + name, img);
    return img;
  }
};

TEST_F(EventTimers, ARunningGameEventShowsItsCountdownOnTheBuildScreen) {
  SetClock();
  // Roulette spins doubled from the 9th for three days; the month's closing entry on the 31st.
  GameEventsData::AllGameEvents() = {
      std::make_shared<GameEvent>(9, Engine::TimeSpan::FromHours(72), "EVENT_NO_DESCRIPTION", 465,
                                  GameEvent::EventType::DoubleCount, GameEvent::EventTarget::Roulette),
      std::make_shared<GameEvent>(31, Engine::TimeSpan::FromHours(0), "EVENT_NO_DESCRIPTION", 0,
                                  GameEvent::EventType::None, GameEvent::EventTarget::None)};
  ASSERT_TRUE(GameEventsData::SomeGameEventIsActive());
  LoadProfile();
  OpenBuildScreen();
  UI::BtnGameEventTimer* button = Button();
  ASSERT_NE(button, nullptr) << "the build screen has the countdown button";
  EXPECT_TRUE(button->gameObject().activeInHierarchy());
  ASSERT_TRUE(button->gameEvent);
  EXPECT_EQ(button->gameEvent->DayActivated(), 9);
  // Until the 12th at midnight: a day and fourteen hours.
  ASSERT_TRUE(button->timerTextMesh);
  EXPECT_EQ(button->timerTextMesh->text(), TextFormatter::FormatTimeHhmmss(Engine::TimeSpan::FromHours(38)));
  const Engine::Vector2 at = Pixel(button->transform().position());
  EXPECT_GT(at.x, 640) << "on the right";
  EXPECT_GT(at.y, 360) << "at the top";
  EXPECT_GT(Yellow(Picture("event_timer.png"), at), 2000) << "the button is drawn";
  // A tap opens the event's information.
  TapAt(at);
  Frames(30);
  SplashController* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  SplashBase* top = registry->GetTopSplash();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->splashName, SplashNames::SplashGameEventInfo);
}

TEST_F(EventTimers, WithTheBuiltInScheduleThereIsNoCountdown) {
  SetClock();
  ASSERT_FALSE(GameEventsData::SomeGameEventIsActive());
  LoadProfile();
  OpenBuildScreen();
  UI::BtnGameEventTimer* button = Button();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->gameObject().activeInHierarchy());
  GameController* c = GameController::Instance();
  ASSERT_TRUE(c->btnSpecialEventTimer);
  EXPECT_FALSE(c->btnSpecialEventTimer->activeInHierarchy()) << "no seasonal event runs either";
  EXPECT_LT(Yellow(Picture("no_event_timer.png"), Pixel(button->transform().position())), 300);
}

}  // namespace
}  // namespace DH::Testing
