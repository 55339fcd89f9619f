// How the rover and the race reach the layers above them: each hook is registered once at start
// by the layer that answers it, a second registration is refused with a line naming both, and a
// hook nobody registered answers neutrally instead of failing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "core/state/LevelParam.h"
#include "gameplay/RaceHooks.h"
#include "platform/log.h"
#include "vehicle/RaceLink.h"
#include "ui/util/Hook.h"

namespace DH::Testing {

namespace {
// The hooks differ in signature, so they cannot share one vector. Two closures per row hide the
// hook's type and leave strings and bools that a single loop can compare.
struct HookRow {
  std::string name;
  std::string owner;
  // Asks the hook at call time instead of keeping a copy, so the same row can be read before and
  // after the refused attempt.
  std::function<std::string()> registeredBy;
  std::function<bool()> registerAgain;
};

// H is deduced from the argument. Both closures hold the hook by reference, so a hook must outlive
// its row. The second registration brings an empty function, since only its refusal matters.
template <class H>
HookRow Row(H& hook, const char* owner) {
  return HookRow{hook.Name(), owner, [&hook] { return hook.Owner(); },
                 [&hook] { return hook.Register("a second layer", {}); }};
}
}  // namespace

TEST(RaceLink, EveryHookIsRegisteredOnceByTheLayerThatAnswersIt) {
  // Wiring has to come before the loop below, because that is where each row asks its hook for an
  // owner.
  App::WireSubsystems();
  // The right-hand names are compared exactly and also form part of the expected log line, so
  // moving a hook to another layer means changing its row here.
  const std::vector<HookRow> rows = {
      Row(RoverHooks::PartLevel(), "gameplay"),
      Row(RoverHooks::InitConstructionZone(), "gameplay"),
      Row(RoverHooks::SaveConstructionZone(), "gameplay"),
      Row(RoverHooks::ScenePartManager(), "gameplay"),
      Row(RoverHooks::BuildScreenSetUp(), "gameplay"),
      Row(RoverHooks::ShownCellPositions(), "gameplay"),
      Row(RoverHooks::CheckpointTaken(), "gameplay"),
      Row(RoverHooks::CheckpointReloaded(), "gameplay"),
      Row(RoverHooks::CheckpointStartPosition(), "gameplay"),
      Row(RoverHooks::MileageRunsPastFinish(), "progression"),
      Row(RoverHooks::DrivingCopy(), "content"),
      Row(RoverHooks::CarriesWheelPhysics(), "content"),
      Row(RoverHooks::PartExperience(), "progression"),
      Row(RaceHooks::AddExperience(), "progression"),
      Row(RaceHooks::LevelUpSplash(), "progression"),
      Row(RaceHooks::LevelUpCanOpenSplash(), "progression"),
      Row(RaceHooks::TrophyNotificationCanOpen(), "progression"),
      Row(RaceHooks::OpenTrophyNotification(), "progression"),
      Row(RaceHooks::SpecialEventOutOfDates(), "progression"),
      Row(RaceHooks::ChallengeStatistics(), "progression"),
      Row(RaceHooks::DefaultAttemptsCoins(), "progression"),
      Row(RaceHooks::UpgradeDiscount25(), "progression"),
      Row(RaceHooks::StartForceSync(), "sync"),
      Row(RaceHooks::SendPlanetBoardData(), "sync"),
      Row(RaceHooks::TournamentGravity(), "sync"),
  };
  for (const HookRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.registeredBy(), row.owner);
    // Opened before the second attempt so that the refusal is logged while the capture listens.
    // Each row gets a capture of its own.
    Engine::Log::Capture log;
    EXPECT_FALSE(row.registerAgain());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "hook " + row.name + " is registered by " + row.owner + " and again by a second layer"));
    // The refused one never replaced the first.
    EXPECT_EQ(row.registeredBy(), row.owner);
  }

  // The run's own two: the economy credits what it earns, the challenge modes keep it out of the records.
  Engine::Log::Capture log;
  // These two are registered through static functions of LevelParam, so they do not fit a row. No
  // owner is read back here; the log line alone shows who came first.
  EXPECT_FALSE(LevelParam::RegisterCredit("a second layer", {}));
  EXPECT_FALSE(LevelParam::RegisterKeepsOutOfRecords("a second layer", {}));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                           "run hook LevelParam.Credit is registered by economy and again by a second layer"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                           "run hook LevelParam.KeepsOutOfRecords is registered by progression and again by a second layer"));
}

// Both hooks are local with made-up names, so this test needs no wiring and leaves the game's own
// hooks alone.
TEST(RaceLink, AHookNobodyRegisteredAnswersNeutrallyAndTheFirstRegistrationStays) {
  Hook<int(int)> doubled("Test.Doubled");
  Hook<void(int&)> count("Test.Count");
  EXPECT_FALSE(doubled.Registered());
  // With no function behind it, a hook that returns int gives 0, not 42.
  EXPECT_EQ(doubled(21), 0);
  int calls = 0;
  count(calls);  // nothing runs
  EXPECT_EQ(calls, 0);

  EXPECT_TRUE(doubled.Register("gameplay", [](int v) { return v * 2; }));
  EXPECT_TRUE(count.Register("gameplay", [](int& n) { ++n; }));
  Engine::Log::Capture log;
  // Tripling would turn 21 into 63, so the 42 below shows that the refused function did not take
  // over.
  EXPECT_FALSE(doubled.Register("progression", [](int v) { return v * 3; }));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "hook Test.Doubled is registered by gameplay and again by progression"));
  EXPECT_EQ(doubled(21), 42);
  EXPECT_EQ(doubled.Owner(), "gameplay");
  count(calls);
  // One call, not two: the call made before registration was dropped and is not replayed once a
  // function arrives.
  EXPECT_EQ(calls, 1);
}

}  // namespace DH::Testing
