// The developer menu's sections on their own: the keypad adding to and setting each quantity,
// the next-free-spin steps and their stored time, the notification test's index, the time-scale
// steps and the frame-rate display's text and colour. The menu as the developer opens it is
// played through the executable (DevMenuRun.*).
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "menu/SplashDevMenu.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "support/GameFixture.h"

using namespace DH;
using UI::DevRoulette;
using UI::Setter;

namespace {

class DevMenuTest : public Testing::GameTest {};

// These readers take no arguments, so each fits the case table's read field.
int Coins() { return CurrencyManager::GetMoney(CurrencyType::COINS); }
int Crystals() { return CurrencyManager::GetMoney(CurrencyType::CRYSTALS); }
int Attempts() { return CoreData::GameModes::Moon().ChallengeData().Attempts(); }

// Presses keys of the keypad: digits, 'd' del, 'n' next, '+' plus, '-' minus, 's' set.
void Press(Setter& s, const std::string& keys) {
  // The keys act in order on one Setter, so its number and chosen quantity carry over from key to
  // key. A character outside the list is skipped.
  for (char k : keys) {
    if (k >= '0' && k <= '9') s.Digit(k - '0');
    else if (k == 'd') s.Del();
    else if (k == 'n') s.Next();
    else if (k == '+') s.Plus();
    else if (k == '-') s.Minus();
    else if (k == 's') s.Set();
  }
}

// The count of n keys picks the quantity: none is coins, then crystals, XP, level, spins and
// attempts, and a sixth n is coins again.
TEST_F(DevMenuTest, TheKeypadBuildsItsNumberAndAddsOrSetsTheChosenQuantity) {
  struct Case {
    const char* what;
    std::function<void()> before;
    std::string keys;
    // What the keypad itself holds after the keys. This is apart from the game's quantity, which
    // read fetches and expected gives.
    int value, type;
    std::function<int()> read;
    int expected;
  };
  // In the XP row, level 1 takes 100 XP and level 2 takes 150, so adding 250 lands exactly on
  // level 3.
  const std::vector<Case> cases{
      {"digits 1 2 5 give 125 coins to add, and typing alone adds nothing", [] { CurrencyManager::SetMoney(100, CurrencyType::COINS); },
       "125", 125, Setter::COINS, Coins, 100},
      {"del drops the last digit", [] { CurrencyManager::SetMoney(100, CurrencyType::COINS); }, "125d", 12,
       Setter::COINS, Coins, 100},
      {"plus adds the number to the coins", [] { CurrencyManager::SetMoney(40, CurrencyType::COINS); }, "12+", 12,
       Setter::COINS, Coins, 52},
      {"set with 0 empties the coin balance", [] { CurrencyManager::SetMoney(500, CurrencyType::COINS); }, "s", 0,
       Setter::COINS, Coins, 0},
      {"minus never takes the coins below 0", [] { CurrencyManager::SetMoney(5, CurrencyType::COINS); }, "12-", 12,
       Setter::COINS, Coins, 0},
      {"next chooses the crystals, set sets them", [] {}, "n30s", 30, Setter::CRYSTALS, Crystals, 30},
      {"with the spins chosen, minus on 12 leaves 8 of 20", [] { CoreData::setSpinsAvailable(20); }, "nnnn12-", 12,
       Setter::SPIN, CoreData::SpinsAvailable, 8},
      {"spins never go below 0", [] { CoreData::setSpinsAvailable(20); }, "nnnn30-", 30, Setter::SPIN,
       CoreData::SpinsAvailable, 0},
      {"XP added at level 1 reaches level 3", [] {}, "nn250+", 250, Setter::XP, ExperienceManager::Level, 3},
      {"XP set sets the XP within the level", [] {}, "nn40s", 40, Setter::XP, ExperienceManager::Experience, 40},
      {"the level follows the XP alone: setting it changes nothing", [] {}, "nnn9s", 9, Setter::LVL,
       ExperienceManager::Level, 1},
      {"the challenge attempts are set", [] {}, "nnnnn7s", 7, Setter::ATTEMPTS, Attempts, 7},
      {"the challenge attempts never go below 0", [] {}, "nnnnn9-", 9, Setter::ATTEMPTS, Attempts, 0},
      {"next wraps from the attempts back to the coins", [] { CurrencyManager::SetMoney(100, CurrencyType::COINS); },
       "nnnnnn", 0, Setter::COINS, Coins, 100},
  };
  for (const Case& c : cases) {
    // The balances are shared by the whole game, so each row starts from a fresh one. Without this
    // the 52 coins of one row would still be there in the next. It has to come before c.before(),
    // or it would wipe the row's starting amount.
    Testing::ResetGame();
    c.before();
    Setter s;
    Press(s, c.keys);
    EXPECT_EQ(s.value(), c.value) << c.what;
    EXPECT_EQ(s.type(), c.type) << c.what;
    EXPECT_EQ(s.Text(), std::to_string(c.value) + Setter::Label(c.type)) << c.what;
    EXPECT_EQ(c.read(), c.expected) << c.what;
  }
}

TEST_F(DevMenuTest, ADigitThatWouldCarryTheNumberPastTheLargestBalanceIsNotTaken) {
  Setter s;
  // Typing appends digits, so a further 9 would make 21474836479, more than an int holds. The
  // digit is dropped and the number stays usable, as the set that follows shows.
  Press(s, "2147483647");
  EXPECT_EQ(s.value(), INT_MAX);
  Press(s, "9");
  EXPECT_EQ(s.value(), INT_MAX) << "no wrap into a negative number";
  Press(s, "s");
  EXPECT_EQ(Coins(), INT_MAX);
}

TEST_F(DevMenuTest, TheNextSpinStepsStandForMinutesFiveMinutesAndHalfHoursWithinTheirBounds) {
  // Steps up to 5 are a minute each, up to 10 five minutes each, and beyond that half an hour
  // each. Step 30 is thus 30 minutes plus 20 half hours, 630 minutes or 37800 seconds, and the
  // last step, 57, is 1440 minutes, a full day.
  const std::vector<std::pair<int, float>> steps{{0, 0},      {1, 60},     {5, 300},    {6, 600},
                                                 {10, 1800},  {11, 3600},  {30, 37800}, {57, 86400}};
  for (const auto& [step, seconds] : steps) {
    DevRoulette::setNextSpin(step);
    EXPECT_EQ(DevRoulette::nextSpin(), step);
    EXPECT_FLOAT_EQ(DevRoulette::NextSpinSeconds(), seconds) << "step " << step;
    // The default of -1 is no valid step, so a key that was not written fails even for step 0.
    EXPECT_EQ(Engine::Prefs::GetInt(DevRoulette::DevNextSpinKey, -1), step);
  }
  int raised = 0;
  auto sub = DevRoulette::onNextSpinChanged().Subscribe([&] { ++raised; });
  DevRoulette::setNextSpin(58);
  EXPECT_EQ(DevRoulette::nextSpin(), 57) << "stepping up from 57 stays at 57";
  DevRoulette::setNextSpin(-1);
  EXPECT_EQ(DevRoulette::nextSpin(), 0) << "stepping down from 0 stays at 0";
  // The event is raised on each call, even for 58, which left the step at 57 as it was.
  EXPECT_EQ(raised, 2);
  // Read from stored settings on first use in a new run.
  Engine::Prefs::SetInt(DevRoulette::DevNextSpinKey, 11);
  // The step in memory is still 0 here. The restart drops it and keeps the stored settings, so the
  // 11 can come only from the store.
  Testing::RestartGame();
  EXPECT_EQ(DevRoulette::nextSpin(), 11);
  EXPECT_FLOAT_EQ(DevRoulette::NextSpinSeconds(), 3600);
}

TEST_F(DevMenuTest, ApplyStoresTheSpinTimeOrForgetsItAndAnUnreadableStoredTimeIsNone) {
  DevRoulette section;
  DevRoulette::setNextSpin(11);
  // Taken before Apply, so the planned time lies 3600 seconds or slightly more after it. The
  // tolerance of a second covers the time the call takes. The same moment serves after the
  // restart, because what is stored is a point in time and not a remaining duration.
  const Engine::DateTime before = Engine::DateTime::Now();
  section.Apply();
  ASSERT_TRUE(DevRoulette::SpinsTimes());
  EXPECT_NEAR((*DevRoulette::SpinsTimes() - before).TotalSeconds(), 3600, 1);
  const std::string stored = Engine::Prefs::GetString(DevRoulette::spinTimePlayerPrefsKey, "");
  Testing::RestartGame();
  ASSERT_TRUE(DevRoulette::SpinsTimes()) << "read back from '" << stored << "'";
  EXPECT_NEAR((*DevRoulette::SpinsTimes() - before).TotalSeconds(), 3600, 1);

  // Step 0 means no wait, and Apply then removes the key instead of storing the present moment.
  DevRoulette::setNextSpin(0);
  section.Apply();
  EXPECT_FALSE(DevRoulette::SpinsTimes());
  EXPECT_FALSE(Engine::Prefs::HasKey(DevRoulette::spinTimePlayerPrefsKey));

  Engine::Prefs::SetString(DevRoulette::spinTimePlayerPrefsKey, "tomorrow-ish");
  // Makes the next read go to the stored text rather than to the result remembered from the Apply
  // above.
  Testing::RestartGame();
  // The capture has to be open before the first read, since that read logs the error.
  Engine::Log::Capture log;
  EXPECT_FALSE(DevRoulette::SpinsTimes());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "SplashDevMenu.SpinsTimes : ")) << "the unreadable text is named";
}

TEST_F(DevMenuTest, TheNotificationTestWrapsItsIndexAndPlansAndCancelsItsId) {
  UI::Notification n;
  n.Prev();
  EXPECT_EQ(n.currentIndex, 3) << "back from 0 gives the last";
  EXPECT_EQ(n.currentAlarmTime, 60);
  n.Next();
  EXPECT_EQ(n.currentIndex, 0);
  EXPECT_EQ(n.currentAlarmTime, 5);
  n.Next();
  n.Next();
  // Two steps on from index 0 is index 2, the 30 second choice.
  EXPECT_EQ(n.currentAlarmTime, 30);
  n.Test();
  // This index is separate from currentIndex, which is 2 at this point.
  EXPECT_EQ(n.index, 1);
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("NotificationIds"), std::vector<std::string>{"Test2"});
  n.CancelAll();
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("NotificationIds"), std::vector<std::string>{"Test2"})
      << "cancel all does nothing";
  n.Cancel();
  EXPECT_TRUE(Engine::PrefsArray::GetStringArray("NotificationIds").empty());
}

TEST_F(DevMenuTest, TheTimeScaleStepsByATenthAndNeverDownToZero) {
  struct Case {
    float start;
    bool up;
    float expected;
  };
  // A step down is refused when it would leave too little: 0.16 may go to 0.06, but 0.15 stays
  // because 0.05 is not accepted. Going up, 5.0 still rises to 5.1.
  const std::vector<Case> cases{{0.2f, false, 0.1f}, {0.1f, false, 0.1f}, {0.16f, false, 0.06f},
                                {0.15f, false, 0.15f}, {1.0f, true, 1.1f}, {5.0f, true, 5.1f}};
  for (const Case& c : cases) {
    CoreDataOptions::setGameTimeScale(c.start);
    UI::TimeScale t;
    c.up ? t.Up() : t.Down();
    EXPECT_NEAR(CoreDataOptions::GameTimeScale(), c.expected, 1e-5) << c.start << (c.up ? " up" : " down");
  }
  CoreDataOptions::setGameTimeScale(0.2f);
  EXPECT_EQ(UI::TimeScale::Text(), "0.20");
  // The scale is shared state, so it is put back to normal speed.
  CoreDataOptions::setGameTimeScale(1.f);
}

TEST_F(DevMenuTest, TheFrameRateShowsTwoDecimalsInRedYellowOrGreen) {
  const Engine::Color red{1, 0, 0, 1}, yellow{1, 0.92f, 0.016f, 1}, green{0, 1, 0, 1};
  struct Case {
    float fps;
    const char* text;
    Engine::Color colour;
  };
  // The colour follows the exact rate and the text the rounded one, so 9.999 reads 10.00 yet is
  // still red. Yellow starts at exactly 10 and green at exactly 30.
  const std::vector<Case> cases{{9.5f, "9.50 FPS", red},     {9.999f, "10.00 FPS", red}, {10, "10.00 FPS", yellow},
                                {29, "29.00 FPS", yellow},   {30, "30.00 FPS", green},   {59.94f, "59.94 FPS", green}};
  for (const Case& c : cases) {
    EXPECT_EQ(FPSCounter::Text(c.fps), c.text);
    const Engine::Color got = FPSCounter::ColorOf(c.fps);
    EXPECT_TRUE(got.r == c.colour.r && got.g == c.colour.g && got.b == c.colour.b) << c.fps;
  }
}

TEST_F(DevMenuTest, TheFrameRateIsAveragedOverHalfASecondAndFramesOfNoGameTimeAreLeftOut) {
  FPSCounter counter;
  // The countdown is set by hand to begin a full interval.
  counter.timeleft = counter.updateInterval;
  int renewed = 0;
  // 20 frames at 40 frames a second make half a second; paused frames in between count nothing.
  for (int i = 0; i < 20; ++i) {
    if (std::optional<float> fps = counter.Step(1.f / 40, 1)) {
      ++renewed;
      EXPECT_FLOAT_EQ(*fps, 40);
    }
    // After the last round this paused step follows the renewal, so the frame count of 0 checked
    // below also shows that it was not counted.
    EXPECT_FALSE(counter.Step(0, 0)) << "a frame while the game stands still";
  }
  EXPECT_EQ(renewed, 1);
  EXPECT_EQ(counter.frames, 0);
  EXPECT_FLOAT_EQ(counter.timeleft, counter.updateInterval);
  // At half speed a frame of 1/60 s real time lasts 1/120 s of game time: still 60 frames a second.
  FPSCounter slow;
  // Only one frame's game time is left, so the single step ends the interval and gives a rate.
  // Without the scale the result would be 120; times 0.5 it is 60.
  slow.timeleft = 1.f / 120;
  std::optional<float> fps = slow.Step(1.f / 120, 0.5f);
  ASSERT_TRUE(fps);
  EXPECT_FLOAT_EQ(*fps, 60);
}

}  // namespace
