// The run's setters and operations, the planet description's experience, and the modes' shared
// behaviour: attempts data, page pointer, share names, the new-record message.
#include <gtest/gtest.h>

#include <limits>

#include "economy/currency/CurrencyManager.h"
#include "core/state/LevelData.h"
#include "core/state/LevelInfo.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "progression/modes/GameModeChallenges.h"
#include "tests/support/GameFixture.h"
#include "ui/util/DH2Utill.h"

namespace DH::Testing {
namespace {

// These tests call setters on a LevelParam, either a local one or the current run from CoreData,
// and read the result back from the run, the shared AllLevel records or the CurrencyManager
// balances. Game mode, game state and current level are global, and the record and flight-time
// setters depend on them, so a test sets them before the call it checks. The last tests cover
// LevelData, LevelInfo and the GameMode objects without a run.
class LevelRecords : public GameTest {
 protected:
  struct Counts {
    int empty = 0, changed = 0;
  };
  // Counts the energy notifications of a run.
  Engine::SubscriptionSet Listen(LevelParam& run, Counts& c) {
    // The callbacks hold c by reference, so the Counts must outlive the subscriptions; the test
    // declares it before the returned set and so destroys it after.
    Engine::SubscriptionSet s;
    s += run.energyIsEmpty.Subscribe([&c] { ++c.empty; });
    s += run.energyWasChanged.Subscribe([&c] { ++c.changed; });
    return s;
  }
};

TEST_F(LevelRecords, EnergyStaysWithinItsLimitAndAnnouncesEmptiness) {
  struct Row {
    float limit, value, stored;
    int empty;
  };
  // With a limit of 100, 150 is cut to 100 and -5 is raised to 0, which announces emptiness. A
  // limit of 0 or -3 leaves no room, so 25 is stored as 0 and also counts as empty.
  const Row rows[] = {{100, 150, 100, 0}, {100, 40, 40, 0}, {100, -5, 0, 1}, {100, 0, 0, 1}, {0, 25, 0, 1}, {-3, 25, 0, 1}};
  for (const Row& r : rows) {
    LevelParam run;
    run.setEnergyLimit(r.limit);
    Counts c;
    // Listening starts after setEnergyLimit, so the counts belong to setEnergy alone.
    auto subs = Listen(run, c);
    run.setEnergy(r.value);
    EXPECT_FLOAT_EQ(run.energy(), r.stored) << r.limit << " " << r.value;
    EXPECT_EQ(c.empty, r.empty) << r.limit << " " << r.value;
    EXPECT_EQ(c.changed, 1);
  }
}

TEST_F(LevelRecords, TheSettersKeepTheirRanges) {
  LevelParam run;
  run.setProgress(150);
  EXPECT_FLOAT_EQ(run.progress(), 100);
  run.setProgress(-5);
  EXPECT_FLOAT_EQ(run.progress(), 0);
  int lengthChanges = 0;
  auto sub = run.maxLevelLenghtWasChanged.Subscribe([&] { ++lengthChanges; });
  run.setMaxLevelLenght(420);
  // Setting the same length again must stay silent, so the count remains 1.
  run.setMaxLevelLenght(420);
  EXPECT_EQ(lengthChanges, 1);
  run.setMileage(-3);
  EXPECT_FLOAT_EQ(run.mileage(), 0);
  run.setAltitude(-12);
  EXPECT_FLOAT_EQ(run.altitude(), -12) << "negative heights pass";
  run.setExcludeParts({});
  EXPECT_TRUE(run.ExcludeParts().empty());
}

TEST_F(LevelRecords, FlightTimesStandStillOutsideTheAltitudeBand) {
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  DH2Utill::SetCurrentLevelByMissionId(2);
  LevelParam& run = CoreData::CurrentLevel();
  // Both times are stored before the state changes, because at critical altitude the setters
  // ignore new values.
  run.setFlightTime(3);
  run.setRecordFlightTime(4);
  CoreData::setGameState(CoreData::GameState::gameRuning);
  CoreData::setGameState(CoreData::GameState::criticalAltitude);
  int raised = 0;
  auto sub = run.flightTimeWasChanged.Subscribe([&] { ++raised; });
  run.setFlightTime(9);
  // 9 beats the record of 4, so only the altitude state can be what holds it back.
  run.setRecordFlightTime(9);
  EXPECT_FLOAT_EQ(run.flightTime(), 3);
  EXPECT_FLOAT_EQ(run.recordFlightTime(), 4);
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(2).RecordFlightTime, 4);
  EXPECT_EQ(raised, 0);
}

TEST_F(LevelRecords, RecordsWriteThroughOnlyOutsideTheChallengeModes) {
  DH2Utill::SetCurrentLevelByMissionId(6);
  LevelParam& run = CoreData::CurrentLevel();
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  run.setRecordMileage(120);
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(6).RecordMileage, 120);
  for (GameMode* mode : {static_cast<GameMode*>(&CoreData::GameModes::DailyChallenges()),
                         static_cast<GameMode*>(&CoreData::GameModes::Moon())}) {
    CoreData::setGameMode(mode);
    // 300 is more than the stored 120, so an unchanged entry shows that the mode blocked the
    // write, not a comparison of records.
    run.setRecordMileage(300);
    EXPECT_FLOAT_EQ(CoreData::AllLevel().at(6).RecordMileage, 120);
  }
  // A run without a record changes no record.
  LevelParam loose;
  loose.setLevelID(77);
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  loose.setRecordMileage(5);
  // count() looks without inserting, so it shows that the setter created no entry for level 77.
  EXPECT_FALSE(CoreData::AllLevel().count(77));
}

TEST_F(LevelRecords, CoinsOfTheRunNeverGoBelowZeroWhileTheBalanceTakesTheChange) {
  CurrencyManager::SetMoney(200, CurrencyType::COINS);
  LevelParam run;
  run.addCoin(30);
  // The run goes from 30 to 0 instead of -20, while the balance takes the full change: 200 + 30 -
  // 50 = 180.
  run.addCoin(-50);
  EXPECT_EQ(run.Coin, 0);
  EXPECT_EQ(run.CoinAccum, 0);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 180);
  run.addCurrency(CurrencyItem(7, CurrencyType::CRYSTALS));
  EXPECT_EQ(run.Coin, 0) << "crystals are not the run's coins";
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::CRYSTALS), 7);
}

TEST_F(LevelRecords, ClearingTheRunKeepsTheRecordsAndEmptiesTheRunsOwnValues) {
  LevelParam run;
  run.setLevelID(4);
  run.setCountOfTry(3);
  run.setRecordMileage(88);
  run.setEnergyLimit(100);
  run.setEnergy(60);
  run.setMileage(40);
  run.setProgress(30);
  // Written directly, not through addCoin, so the player's balance isn't involved.
  run.Coin = 12;
  run.turboIsActivated = true;
  run.RealTimePointList() = {0, 5};
  run.RecordTimePoint->push_back(9);
  // The address is kept to show that clearing reuses the same list, so references to it stay
  // valid.
  auto* realList = &run.RealTimePointList();
  run.clearLevel();
  EXPECT_EQ(run.levelID(), 4);
  EXPECT_EQ(run.countOfTry(), 3);
  EXPECT_FLOAT_EQ(run.recordMileage(), 88);
  EXPECT_FLOAT_EQ(run.energy(), 0);
  // The limit is cleared too, so a new run must set it before its energy, or the energy is clamped
  // to 0.
  EXPECT_FLOAT_EQ(run.energyLimit(), 0);
  EXPECT_FLOAT_EQ(run.mileage(), 0);
  EXPECT_FLOAT_EQ(run.progress(), 0);
  EXPECT_EQ(run.Coin, 0);
  EXPECT_FALSE(run.turboIsActivated);
  EXPECT_TRUE(run.RealTimePoint()->empty());
  EXPECT_EQ(&run.RealTimePointList(), realList) << "emptied in place";
  EXPECT_EQ(run.RecordTimePoint->size(), 1u);
}

TEST_F(LevelRecords, ANewRecordIsOfUnknownLengthWithItsOwnTimePoints) {
  LevelData a(3, true, true), b(3, true, true);
  EXPECT_EQ(a.MaxLenght, std::numeric_limits<float>::max());
  EXPECT_TRUE(a.RecordTimePoint->empty());
  // Each record needs its own list; with a shared one, points added to one level would appear in
  // another.
  EXPECT_NE(a.RecordTimePoint.get(), b.RecordTimePoint.get());
  LevelInfo info;
  info.ExpCoeff = 1;
  // The fraction is dropped, not rounded: 10.9 metres at a coefficient of 1 give 10.
  EXPECT_EQ(info.getExpByMeters(10.9f), 10);
  info.ExpCoeff = 0.55f;
  EXPECT_EQ(info.getExpByMeters(100), 55);
}

TEST_F(LevelRecords, TheDefaultAttemptsData) {
  GameMode::DefaultDataOfGameMode d;
  EXPECT_EQ(d.MaxAttempts(), 3);
  d.attempts = 2;
  int raised = 0;
  auto sub = d.LivesWasChanged().Subscribe([&] { ++raised; });
  // Lowering the maximum cuts the attempts from 2 to 1 without raising LivesWasChanged.
  d.setMaxAttempts(1);
  EXPECT_EQ(d.Attempts(), 1);
  EXPECT_EQ(raised, 0);
  d.setAttempts(2);
  // A negative count is stored as 0, and setting 0 again afterwards raises nothing.
  d.setAttempts(-4);
  EXPECT_EQ(d.Attempts(), 0);
  EXPECT_EQ(raised, 2);
  d.setAttempts(0);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(d.AttemptsBigIcon(), 91);
  EXPECT_EQ(d.AttemptsSmallIcon(), 3);
  EXPECT_FALSE(d.DoesAttemptsExists());
}

TEST_F(LevelRecords, TheModesAnswerTheMenuAndTheSharing) {
  GameMode& none = CoreData::GameModes::None();
  CoreData::ActiveSpecialEvents();  // none are running here
  // With no page for the current level, the result is the given 4 moved on by the number of active
  // events.
  EXPECT_EQ(none.SetActivePointerOfPage({}, 4), 4 + static_cast<int>(CoreData::ActiveSpecialEvents().size()));
  DH2Utill::SetCurrentLevelByMissionId(8);
  EXPECT_EQ(none.SetActivePointerOfPage({{Level::LevelName::Venus, 11}}, 4), 11);
  // Venus is current but only Mars has a page; here Normal answers 0 and not the given 4.
  EXPECT_EQ(CoreData::GameModes::Normal().SetActivePointerOfPage({{Level::LevelName::Mars, 3}}, 4), 0);
  EXPECT_EQ(CoreData::GameModes::Normal().GetLocationName(), "Venus");
  EXPECT_EQ(none.GetLevelNameForShareVideo(16), "Comet");
  // A level without a share name falls back to its number as text.
  EXPECT_EQ(none.GetLevelNameForShareVideo(14), "14");
  // An id can have no mode object, so callers of get must expect null.
  EXPECT_EQ(CoreData::GameModes::get(CoreData::GameModeId::Dev), nullptr);
  EXPECT_EQ(CoreData::GameModes::get(CoreData::GameModeId::Normal), &CoreData::GameModes::Normal());
  EXPECT_TRUE(CoreData::GameModes::Normal().Savable());
  EXPECT_TRUE(CoreData::GameModes::None().Savable());
  EXPECT_FALSE(CoreData::GameModes::Moon().Savable());
  EXPECT_FALSE(CoreData::GameModes::SpecialEvent().Savable());
}

}  // namespace
}  // namespace DH::Testing
