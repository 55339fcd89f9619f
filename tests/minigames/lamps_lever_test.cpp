// The roulette's lamp rings and lever on the frame clock: each pattern as the ring shows it step by
// step (a ring of 16 lamps, the brightness of each lamp one digit, 0 unlit), the lamps standing
// still while the game time does, and the lever's pull and idle bob by the second.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "minigames/MiniRandom.h"
#include "minigames/roulette/LampsAndLever.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/time.h"
#include "tests/support/GameFixture.h"

namespace DH::Testing {
namespace {

using MiniGame::LampsContainer;
using MiniGame::Lever;

class LampHost : public Engine::Component {};

// Frames of 0.05 s; a lamp step of 0.1 s, so each step is read halfway to the next one.
constexpr float kFrame = 0.05f;
constexpr float kStep = 0.1f;
constexpr int kBase = 100;  // sprite ids 100 (unlit) to 100 + S - 1 (brightest)

class LampRing : public GameTest {
 protected:
  // A ring of `count` lamps with `brightness` sprite ids, every lamp unlit.
  LampsContainer& Make(int count, int brightness) {
    Engine::GameObject* go = Engine::CreateGameObject("Roulette");
    host = go->AddComponent<LampHost>();
    Engine::GameObject* ring = Engine::CreateGameObject("Lamps", &go->transform());
    for (int i = 0; i < count; ++i) {
      Engine::GameObject* lamp = Engine::CreateGameObject("Lamp" + std::to_string(i), &ring->transform());
      lamp->AddComponent<Engine::SpriteRenderer>()->SetSpriteId(kBase);
    }
    // A child without a sprite holds no lamp.
    Engine::CreateGameObject("Label", &ring->transform());
    lamps.container = Engine::Ref(&ring->transform());
    for (int b = 0; b < brightness; ++b) lamps.spriteIds.push_back(kBase + b);
    lamps.Init(host);
    return lamps;
  }
  // What the ring shows: one digit a lamp.
  std::string Shown() const {
    std::string s;
    for (const auto& l : lamps.lamps) s += static_cast<char>('0' + (l.get() ? l->spriteId() - kBase : 9));
    return s;
  }
  void Frames(int n) { rt().RunFrames(n, kFrame); }

  LampHost* host = nullptr;
  LampsContainer lamps;
};

struct PatternCase {
  const char* what;
  int start;                                    // the head's lamp before the pattern starts
  std::function<void(LampsContainer&)> begin;   // starts the pattern
  std::vector<std::string> steps;               // the ring after each step, the first at once
  bool endsAfterSteps;                          // the routine is over after the last step
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.what; }

class LampPatterns : public LampRing, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(LampPatterns, StepByStep) {
  const PatternCase& c = GetParam();
  Make(16, 4);
  ASSERT_EQ(lamps.lamps.size(), 16u);
  lamps.SetDuration(16 * kStep);
  lamps.current = c.start;
  c.begin(lamps);
  for (std::size_t k = 0; k < c.steps.size(); ++k) {
    // Step 1 comes at once; step k + 1 one step later, read halfway to the one after.
    Frames(k == 0 ? 1 : 2);
    EXPECT_EQ(Shown(), c.steps[k]) << c.what << ", step " << k + 1;
  }
  if (c.endsAfterSteps) {
    EXPECT_FALSE(lamps.running()) << c.what;
    const std::string last = Shown();
    Frames(20);
    EXPECT_EQ(Shown(), last) << c.what << ": nothing moves once it is over";
  } else {
    EXPECT_TRUE(lamps.running()) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roulette, LampPatterns,
    ::testing::Values(
        // From lamp 0 the trail grows one lamp a step until it is four long, its last lamp unlit,
        // and runs on round the ring.
        PatternCase{"running light from lamp 0", 0, [](LampsContainer& l) { l.StartLoopAnimation(); },
                    {"3000000000000000", "2300000000000000", "1230000000000000", "0123000000000000",
                     "0012300000000000", "0001230000000000", "0000123000000000", "0000012300000000",
                     "0000001230000000", "0000000123000000", "0000000012300000", "0000000001230000",
                     "0000000000123000", "0000000000012300", "0000000000001230", "0000000000000123",
                     "3000000000000012", "2300000000000001", "1230000000000000"},
                    false},
        // Started elsewhere the trail is whole at once.
        PatternCase{"running light from lamp 5", 5, [](LampsContainer& l) { l.StartLoopAnimation(); },
                    {"0001230000000000", "0000123000000000"}, false},
        // The run-out from lamp 14: the head moves on to the ring's last lamp, the trail fades there
        // in three steps, and two steps later the routine ends.
        PatternCase{"run-out from lamp 14", 14, [](LampsContainer& l) { l.FinishLoopAnimation(); },
                    {"0000000000001230", "0000000000000123", "0000000000000012", "0000000000000001",
                     "0000000000000000", "0000000000000000", "0000000000000000"},
                    true},
        // A ring that never ran and stands at lamp 0 goes dark at once, with no routine.
        PatternCase{"run-out of a ring that never ran", 0, [](LampsContainer& l) { l.SetAllByIndexOfSprite(3); l.FinishLoopAnimation(); },
                    {"0000000000000000"}, true},
        // All lamps step through the brightnesses together, one a step.
        PatternCase{"blink", 0, [](LampsContainer& l) { l.SetDuration(kStep); l.StartBlinkAnimation(); },
                    {"0000000000000000", "1111111111111111", "2222222222222222", "3333333333333333",
                     "0000000000000000", "1111111111111111"},
                    false}),
    [](const ::testing::TestParamInfo<PatternCase>& i) {
      std::string n;
      for (const char* p = i.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

TEST_F(LampRing, TheLampsStandStillWhileTheGameTimeDoes) {
  Make(16, 4);
  lamps.SetDuration(16 * kStep);
  lamps.StartLoopAnimation();
  Frames(5);
  const std::string before = Shown();
  Engine::Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(Shown(), before);
  Engine::Time::SetTimeScale(1);
  Frames(2);
  EXPECT_NE(Shown(), before);
}

TEST_F(LampRing, ANewPatternTakesThePlaceOfTheRunningOneAndAStopEndsIt) {
  Make(16, 4);
  lamps.SetDuration(16 * kStep);
  lamps.StartLoopAnimation();
  Frames(5);
  lamps.SetDuration(kStep).StartBlinkAnimation();
  Frames(1);
  EXPECT_EQ(Shown(), "0000000000000000") << "the running light no longer draws over the blink";
  Frames(2);
  EXPECT_EQ(Shown(), "1111111111111111");
  lamps.KillAnimation();
  Frames(10);
  EXPECT_EQ(Shown(), "1111111111111111");
  EXPECT_FALSE(lamps.looping);
}

TEST_F(LampRing, TheSparkleLightsUpToFourLampsAStepAndEveryLampItsTurn) {
  MiniGame::SetRandom(20261228);
  Make(16, 4);
  lamps.SetDuration(kStep).StartRandomAnimation();
  std::set<int> sparkled;
  for (int step = 0; step < 60; ++step) {
    Frames(step == 0 ? 1 : 2);
    const std::string s = Shown();
    int lit = 0;
    for (int i = 0; i < 16; ++i) {
      ASSERT_TRUE(s[i] == '0' || s[i] == '1') << s;
      if (s[i] == '1') {
        ++lit;
        sparkled.insert(i);
      }
    }
    EXPECT_GE(lit, 1) << s;
    EXPECT_LE(lit, 4) << s;
  }
  EXPECT_EQ(sparkled.size(), 16u) << "the ring's last lamp sparkles as well";
}

// ---- the lever -------------------------------------------------------------------------------------
class LeverTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Engine::GameObject* go = Engine::CreateGameObject("Lever");
    Engine::GameObject* handle = Engine::CreateGameObject("Handle", &go->transform());
    item = handle->AddComponent<Engine::UICollider>();
    lever.lever = Engine::Ref(&handle->transform());
    lever.leverUIItems = Engine::Ref(item);
    lever.OnUp = [this] { ++ups; };
    lever.OnPull = [this] { ++pulls; };
  }
  float Y() const { return lever.lever.get()->localPosition().y; }
  // Runs the frame clock on to `t` seconds after the start of the test's timeline.
  void RunTo(float t) {
    while (clock + kFrame / 2 < t) {
      rt().RunFrames(1, kFrame);
      clock += kFrame;
    }
  }
  void Release() { item->onClick.Raise(Engine::TouchInfo{}); }

  struct Moment {
    float t;
    float yLow, yHigh;  // where the handle stands
    int ups, pulls;     // the callbacks raised so far
  };
  void Check(const std::vector<Moment>& timeline, const char* what) {
    for (const Moment& m : timeline) {
      RunTo(m.t);
      EXPECT_GE(Y(), m.yLow) << what << " at " << m.t << " s";
      EXPECT_LE(Y(), m.yHigh) << what << " at " << m.t << " s";
      EXPECT_EQ(ups, m.ups) << what << " at " << m.t << " s";
      EXPECT_EQ(pulls, m.pulls) << what << " at " << m.t << " s";
    }
  }

  Lever lever;
  Engine::UICollider* item = nullptr;
  int ups = 0, pulls = 0;
  float clock = 0;
};

TEST_F(LeverTest, AReleaseGivesOnePullDownInOneSecondAndBackInTheNext) {
  lever.SetEnable(true);
  Release();
  EXPECT_EQ(ups, 1) << "the release starts the pull at once";
  EXPECT_FALSE(lever.enable);
  // A second release while the handle moves is no second pull.
  Release();
  Check({{0.5f, -2.99f, -0.01f, 1, 0},
         {0.95f, -3.f, -2.5f, 1, 0},
         {1.05f, -3.f, -2.5f, 1, 1},  // at the bottom: the spin starts
         {1.5f, -2.99f, -0.01f, 1, 1},
         {2.05f, -0.001f, 0.001f, 1, 1},
         {4.0f, -0.001f, 0.001f, 1, 1}},
        "the pull");
  // Not enabled again, a release does nothing.
  Release();
  RunTo(5.0f);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(pulls, 1);
}

TEST_F(LeverTest, TheIdleBobRepeatsUntilDisabledAndThenEndsItsCycle) {
  lever.SetEnable(true);
  lever.SetEnable(true);  // unchanged: the bob is not started again
  // Linear, 0.25 deep, 2 s a bob, each from the start again.
  Check({{1.0f, -0.14f, -0.11f, 0, 0}, {1.9f, -0.25f, -0.22f, 0, 0}, {2.1f, -0.02f, 0.f, 0, 0}, {3.0f, -0.14f, -0.11f, 0, 0}},
        "the bob");
  lever.SetEnable(false);
  Check({{3.9f, -0.25f, -0.22f, 0, 0}, {4.1f, -0.251f, -0.249f, 0, 0}, {6.0f, -0.251f, -0.249f, 0, 0}},
        "the last bob after disabling");
  Release();
  RunTo(7.0f);
  EXPECT_EQ(ups, 0) << "a disabled lever takes no pull";
  // Enabled again (the player back on the page), it bobs from its rest once more.
  lever.SetEnable(true);
  Check({{8.0f, -0.14f, -0.11f, 0, 0}, {8.9f, -0.25f, -0.22f, 0, 0}}, "the bob after enabling again");
}

TEST_F(LeverTest, APullStopsTheBobAtOnce) {
  lever.SetEnable(true);
  RunTo(1.0f);
  Release();
  // Straight down from where the bob stood: never back up towards the bob's start on the way.
  float last = Y();
  for (float t = 1.1f; t < 2.0f; t += 0.1f) {
    RunTo(t);
    EXPECT_LE(Y(), last + 1e-4f) << t;
    last = Y();
  }
  Check({{2.05f, -3.f, -2.5f, 1, 1}, {3.05f, -0.001f, 0.001f, 1, 1}, {5.0f, -0.001f, 0.001f, 1, 1}}, "the pull from the bob");
}

}  // namespace
}  // namespace DH::Testing
