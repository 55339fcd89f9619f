// Preset values, the daily-restart and free-spin times, and the standard animations.
#include <gtest/gtest.h>

#include "platform/tween.h"
#include "support/GameFixture.h"
#include "ui/presets/AnimationPresets.h"
#include "ui/presets/Presets.h"

using DH::AnimationPresets;
using DH::ColorPresets;
using DH::TimerPresets;
using Engine::DateTime;

namespace {

// Compares fixed preset values, clock-based timers and animations with literal expected results.
// The timer tests pin the local time through SetNow before asking for seconds or dates. The
// animation tests start a tween through the service, or a routine on a host component, then step
// frames with rt().RunFrames and read scale, position, alpha and active state. The tween returned
// by Show, Hide or Pulse is handed to the next call on the same element, which lets that call take
// over from it.
class PresetsTest : public DH::Testing::GameTest {
 protected:
  // Sets the local time (UTC offset 0).
  static void SetNow(DateTime local) {
    // With a zero offset the same ticks serve as local time and as UTC, so the expected values do
    // not depend on the machine's time zone.
    Engine::Clocks::Set(std::make_shared<Engine::ManualClock>(local.Ticks(), 0));
  }
  AnimationPresets* MakeService() {
    Engine::GameObject* go = Engine::CreateGameObject("AnimationPresets");
    return go->AddComponent<AnimationPresets>();
  }
  static void ExpectScale(const Engine::Transform& t, float s) {
    EXPECT_NEAR(t.localScale().x, s, 1e-4f);
    EXPECT_NEAR(t.localScale().y, s, 1e-4f);
    EXPECT_NEAR(t.localScale().z, s, 1e-4f);
  }
};

// An empty component, needed because the static routines are started with StartCoroutine on some
// live component.
struct Host : Engine::Component {};

}  // namespace

TEST_F(PresetsTest, ColoursAndConstants) {
  EXPECT_EQ(ColorPresets::HexColor(0xFFE702), ColorPresets::GOLD);
  EXPECT_EQ(ColorPresets::HexColor(0x7AFFE702), ColorPresets::GOLD);  // bits above 23 ignored
  EXPECT_EQ(ColorPresets::NormalizeColor(255, 45, 85), ColorPresets::MAGENTA);
  EXPECT_EQ(Engine::Color::FromRGBA(0x0000004C), ColorPresets::TEXT_SHADOW_COLOR);
  EXPECT_EQ(Engine::Color::FromRGBA(0x646464C8), ColorPresets::TINTED_COLOR);
  EXPECT_EQ(Engine::Color::FromRGBA(0x2C93D0FF), ColorPresets::SCHEDULE_CELL_FONT_COLOR);
  EXPECT_FLOAT_EQ(ColorPresets::TRANSPARENT_0_35.a, 0.35f);
  // The text form carries the same FFE702 as GOLD with FF appended, so the two have to change
  // together.
  EXPECT_STREQ(ColorPresets::GOLD_TEXT, "^CFFE702FF");
  EXPECT_EQ(DH::ScalePresets::ZOOM_1_95, (Engine::Vector3{1.95f, 1.95f, 1.95f}));
  EXPECT_EQ(DH::LayerPresets::BROKEN_PARTS, 13);
  EXPECT_EQ(DH::LayerPresets::WheelElement, 19);
  EXPECT_STREQ(DH::TagPresets::SoundFree, "SoundFree");
  EXPECT_FLOAT_EQ(DH::SizePresets::TEXT_OF_BUTTON, 0.65f);
  EXPECT_FLOAT_EQ(TimerPresets::Starter_pack_alarm_time, 172800);
  EXPECT_FLOAT_EQ(TimerPresets::Life_spawntime(), 600);
  EXPECT_FLOAT_EQ(TimerPresets::Block_ad_time, 10800);
  // This has to be an ASSERT: the next line indexes element 3, which a shorter list would not
  // have.
  ASSERT_EQ(TimerPresets::notificationList().size(), 4u);
  EXPECT_EQ(TimerPresets::notificationList()[3], DateTime(2014, 12, 25, 16, 0, 0));
}

TEST_F(PresetsTest, RestartNewDailyTime) {
  // One hour and one second before midnight the result is simply the time left, 3601 s. With
  // exactly one hour left, as in the next case, that midnight is passed over for the following
  // one: 3600 + 86400 = 90000.
  SetNow(DateTime(2026, 3, 10, 22, 59, 59));
  EXPECT_FLOAT_EQ(TimerPresets::RestartNewDailyTime(), 3601);
  SetNow(DateTime(2026, 3, 10, 23, 0, 0));
  EXPECT_FLOAT_EQ(TimerPresets::RestartNewDailyTime(), 90000);
  // Midnight itself counts as the start of a new day, so a full day is left rather than 0.
  SetNow(DateTime(2026, 3, 10, 0, 0, 0));
  EXPECT_FLOAT_EQ(TimerPresets::RestartNewDailyTime(), 86400);
}

TEST_F(PresetsTest, TimeToGiveSpin) {
  // The result depends on the argument, not on this clock: for 20:00 on the 9th the answer is
  // 05:00 on the 10th, which is already past at noon.
  SetNow(DateTime(2026, 3, 10, 12, 0, 0));
  EXPECT_EQ(TimerPresets::TimeToGiveSpin(DateTime(2026, 3, 9, 20, 0, 0)), DateTime(2026, 3, 10, 5, 0, 0));
  EXPECT_EQ(TimerPresets::TimeToGiveSpin(DateTime(2026, 3, 10, 4, 0, 0)), DateTime(2026, 3, 10, 5, 0, 0));
  EXPECT_EQ(TimerPresets::TimeToGiveSpin(DateTime(2026, 3, 10, 6, 0, 0)), DateTime(2026, 3, 11, 5, 0, 0));
  // SpinsTimes gives a reference to the list that TimeToGiveSpin reads, so assigning to it changes
  // later results. Only the hours of the entries matter, not their year 2000 dates. They are given
  // out of order on purpose: after 06:00 the next one is 12:00 on the same day.
  TimerPresets::SpinsTimes() = {DateTime(2000, 1, 1, 12, 0, 0), DateTime(2000, 1, 1, 5, 0, 0)};
  EXPECT_EQ(TimerPresets::TimeToGiveSpin(DateTime(2026, 3, 10, 6, 0, 0)), DateTime(2026, 3, 10, 12, 0, 0));
  EXPECT_EQ(TimerPresets::SpinsTimes().front(), DateTime(2000, 1, 1, 5, 0, 0));  // sorted in place
  TimerPresets::SpinsTimes().clear();  // a configuration without spin hours keeps the built-in one
  EXPECT_EQ(TimerPresets::TimeToGiveSpin(DateTime(2026, 3, 10, 6, 0, 0)), DateTime(2026, 3, 11, 5, 0, 0));
}

TEST_F(PresetsTest, ServiceKeepsOneInstance) {
  AnimationPresets* first = MakeService();
  EXPECT_EQ(AnimationPresets::Instance().get(), first);
  Engine::Ref<AnimationPresets> second(MakeService());
  rt().RunFrames(1);
  EXPECT_EQ(AnimationPresets::Instance().get(), first);
  // After one frame the duplicate may be gone or only marked for destruction, and the Ref allows
  // for both.
  EXPECT_TRUE(!second || second->IsDestroying());
}

TEST_F(PresetsTest, ShowHideAndPulse) {
  AnimationPresets* ap = MakeService();
  Engine::GameObject* el = Engine::CreateGameObject("element");
  el->transform().SetLocalScale(2.f);
  el->SetActive(false);
  int shown = 0, hidden = 0, pulsed = 0;
  // Show activates the element and sets its scale to 0 within the call, so both are checked before
  // a frame runs.
  Engine::TweenPtr tween = ap->Show(el->transform(), nullptr, [&] { ++shown; });
  EXPECT_TRUE(el->activeSelf());
  ExpectScale(el->transform(), 0);
  rt().RunFrames(40);
  EXPECT_EQ(shown, 1);
  ExpectScale(el->transform(), 1);  // exactly 1, not the earlier 2

  tween = ap->Hide(el->transform(), tween, [&] { ++hidden; });
  rt().RunFrames(40);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(el->activeSelf());
  ExpectScale(el->transform(), 0);

  // Hide left the element inactive at scale 0. It is activated by hand here, while Pulse itself
  // puts the scale back to 1 at once.
  el->SetActive(true);
  tween = ap->Pulse(el->transform(), tween, [&] { ++pulsed; });
  ExpectScale(el->transform(), 1);
  rt().RunFrames(300);  // five seconds of endless pulses
  // An endless loop never completes, so its callback must stay silent while the tween remains
  // active.
  EXPECT_EQ(pulsed, 0);
  EXPECT_TRUE(tween->IsActive());
  EXPECT_LE(el->transform().localScale().x, 1.1f + 1e-4f);

  // Giving Show the running pulse stops it where it is.
  Engine::TweenPtr pulse = tween;
  tween = ap->Show(el->transform(), tween, nullptr);
  EXPECT_FALSE(pulse->IsActive());
}

TEST_F(PresetsTest, HideInterruptedByShowNeverDeactivates) {
  AnimationPresets* ap = MakeService();
  Engine::GameObject* el = Engine::CreateGameObject("element");
  int hidden = 0;
  Engine::TweenPtr tween = ap->Hide(el->transform(), nullptr, [&] { ++hidden; });
  // Five frames leave Hide unfinished. Its callback and the deactivation both belong to its
  // completion, so replacing the tween must drop both, even after the 40 frames that follow.
  rt().RunFrames(5);
  tween = ap->Show(el->transform(), tween, nullptr);
  rt().RunFrames(40);
  EXPECT_EQ(hidden, 0);
  EXPECT_TRUE(el->activeSelf());
  ExpectScale(el->transform(), 1);
}

TEST_F(PresetsTest, TimedRoutines) {
  Engine::GameObject* hostGo = Engine::CreateGameObject("dialog");
  auto* host = hostGo->AddComponent<Host>();
  Engine::GameObject* el = Engine::CreateGameObject("panel");
  // A scale other than 1 tells these routines apart from Show: they return to the size they found,
  // 0.8, where Show ends at 1.
  el->transform().SetLocalScale(0.8f);
  el->transform().SetLocalPosition({3, 1, 0});
  el->SetActive(false);

  host->StartCoroutine(AnimationPresets::ShowWithZoom(&el->transform(), 0.2f));
  EXPECT_TRUE(el->activeSelf());
  rt().RunFrames(30);
  ExpectScale(el->transform(), 0.8f);

  // The panel starts to the right of its place and slides back, so x is above 3 after one frame
  // and 3 again at the end.
  host->StartCoroutine(AnimationPresets::ShowMoveX(&el->transform(), 8.f, 0.3f));
  rt().RunFrames(1);
  EXPECT_GT(el->transform().localPosition().x, 3.f);
  rt().RunFrames(40);
  EXPECT_NEAR(el->transform().localPosition().x, 3.f, 1e-4f);

  bool done = false;
  // The coroutine reads its captures through the closure object, so the lambda needs a name that
  // outlives the run; a temporary would be gone after the first suspension.
  auto chain = [&]() -> Engine::Routine {
    co_await AnimationPresets::HideWithZoom(&el->transform(), 0.2f);
    done = true;
  };
  host->StartCoroutine(chain());
  // Six frames are 0.1 s, half of the 0.2 s zoom: the panel is already smaller, but the awaiting
  // routine has not resumed.
  rt().RunFrames(6);
  EXPECT_FALSE(done);
  EXPECT_LT(el->transform().localScale().x, 0.8f);
  rt().RunFrames(30);
  EXPECT_TRUE(done);
  EXPECT_FALSE(el->activeSelf());
  ExpectScale(el->transform(), 0.8f);  // hidden at its old size

  Engine::GameObject* textGo = Engine::CreateGameObject("caption");
  auto* text = textGo->AddComponent<Engine::TextMesh>();
  // Starting from 0.5 shows that the fade ends at the alpha it found, not at full opacity.
  text->SetAlpha(0.5f);
  host->StartCoroutine(AnimationPresets::ShowWithFade(text, 0.2f));
  rt().RunFrames(2);
  EXPECT_LT(text->alpha(), 0.5f);
  rt().RunFrames(30);
  EXPECT_NEAR(text->alpha(), 0.5f, 1e-4f);
}
