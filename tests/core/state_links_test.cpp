// What the core's profile store and state learn from the subsystems above them at start: each
// profile area and mode object is registered by the subsystem that owns it, and a place, a mode id
// or a hook taken twice is refused with a line naming both, the first staying in effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/Wiring.h"
#include "core/profile/ProfileAreas.h"
#include "core/state/CoreData.h"
#include "core/state/CoreDataLinks.h"
#include "core/time/AlarmListner.h"
#include "gameplay/modes/GameMode.h"
#include "platform/log.h"
#include "progression/modes/GameModeChallenges.h"
#include "tests/support/GameFixture.h"

namespace DH {
namespace {

using Engine::LogLevel;
using Place = ProfileAreaPlace;
using Id = CoreData::GameModeId;

TEST(StateLinks, EachProfileAreaAboveTheCoreIsRegisteredByItsOwner) {
  App::WireSubsystems();
  const std::pair<Place, const char*> owners[] = {
      {Place::Coins, "economy"},           {Place::Parts, "vehicle"},          {Place::Equipment, "economy"},
      {Place::MoonMission, "progression"}, {Place::Xmas2016Mission, "gameplay"}, {Place::Tournament, "progression"},
      {Place::Trophies, "progression"},
  };
  for (const auto& [place, owner] : owners) {
    SCOPED_TRACE(static_cast<int>(place));
    EXPECT_EQ(ProfileAreas::OwnerOf(place), owner);
    EXPECT_NE(ProfileAreas::Find(place), nullptr);
  }
  // The operations beyond loading come with the areas that have them.
  EXPECT_NE(ProfileAreas::Find<EquipmentProfileArea>(Place::Equipment), nullptr);
  EXPECT_NE(ProfileAreas::Find<MoonMissionProfileArea>(Place::MoonMission), nullptr);
  EXPECT_NE(ProfileAreas::Find<ChallengeLevelsProfileArea>(Place::Xmas2016Mission), nullptr);
  EXPECT_EQ(ProfileAreas::Find<MoonMissionProfileArea>(Place::Xmas2016Mission), nullptr);
  EXPECT_EQ(ProfileAreas::CurrentRunRecord().Owner(), "gameplay");
  EXPECT_EQ(ProfileAreas::BuiltInCatalogue().Owner(), "content");
}

TEST(StateLinks, AProfileAreaPlaceTakenTwiceIsRefusedAndTheFirstStays) {
  App::WireSubsystems();
  ProfileArea* const coins = ProfileAreas::Find(Place::Coins);
  Engine::Log::Capture log;
  EXPECT_FALSE(ProfileAreas::Register(Place::Coins, "a second bank", std::make_shared<ProfileArea>()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "profile area 4 is registered by economy and again by a second bank"))
      << (log.Lines().empty() ? "" : log.Lines().back().text);
  EXPECT_EQ(ProfileAreas::Find(Place::Coins), coins);
  EXPECT_EQ(ProfileAreas::OwnerOf(Place::Coins), "economy");
}

TEST(StateLinks, AHookTakenTwiceIsRefusedAndTheFirstStays) {
  App::WireSubsystems();
  Engine::Log::Capture log;
  static bool other = true;
  EXPECT_FALSE(CoreDataLinks::LotterySwitch().Set("a second lottery", []() -> bool& { return other; }));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "hook CoreDataOptions.lotteryEnabled is registered by minigames and again by a second lottery"));
  EXPECT_EQ(CoreDataLinks::LotterySwitch().Owner(), "minigames");
  EXPECT_FALSE(AlarmListner::RegisterNewDayStep("ChallengeData.TodayLiveBoughtCount", "a second reset", [] {}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "new-day step ChallengeData.TodayLiveBoughtCount is registered by "
                                            "progression and again by a second reset"));
}

class StateLinksGame : public Testing::GameTest {};

// Every mode id with an object is made by the subsystem of its mode, one object per game; an id
// taken twice is refused, and the game still gets the first one's object.
TEST_F(StateLinksGame, EachModeObjectIsMadeByTheSubsystemOfItsMode) {
  const std::pair<Id, const char*> owners[] = {
      {Id::None, "gameplay"},   {Id::Normal, "gameplay"}, {Id::SpecialEvent, "gameplay"},
      {Id::Tournament, "progression"}, {Id::Moon, "progression"}, {Id::Dailychallenge, "progression"},
  };
  for (const auto& [id, owner] : owners) {
    SCOPED_TRACE(static_cast<int>(id));
    EXPECT_EQ(CoreDataLinks::GameModeOwner(id), owner);
    ASSERT_NE(CoreData::GameModes::get(id), nullptr);
    EXPECT_EQ(CoreData::GameModes::get(id)->Id(), id);
  }
  EXPECT_EQ(CoreData::GameModes::get(Id::Dev), nullptr);
  EXPECT_EQ(CoreData::GameModes::get(Id::GTournament), nullptr);
  EXPECT_EQ(&CoreData::GameModes::Moon(), CoreData::GameModes::get(Id::Moon));
  EXPECT_EQ(&CoreData::GameModes::Normal(), CoreData::GameModes::get(Id::Normal));

  Engine::Log::Capture log;
  EXPECT_FALSE(CoreDataLinks::RegisterGameMode(Id::Moon, "another challenge", [] { return std::make_shared<GameMode>(); }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "game mode 6 is registered by progression and again by another challenge"));
  Testing::ResetGame();
  EXPECT_NE(dynamic_cast<GameModeChallenges*>(CoreData::GameModes::get(Id::Moon)), nullptr);
}

}  // namespace
}  // namespace DH
