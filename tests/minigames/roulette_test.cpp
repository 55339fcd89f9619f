// The roulette's spin clock and sector table: the counting of scheduled moments between the last
// grant and now (both handed in, so the clock is the test's), the weighted draw on a pinned
// generator, the wheel's set-up from its children's names and the pending prize of a damaged store.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "minigames/MiniRandom.h"
#include "minigames/roulette/RouletteSectors.h"
#include "minigames/roulette/Sectors.h"
#include "minigames/roulette/SpinTime.h"
#include "platform/datetime.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"

namespace DH::Testing {
namespace {

using Engine::DateTime;
using MiniGame::Sectors;
using MiniGame::SpinTime;

// Every moment in the clock table lies in March 2026, so a case is read by its day, hour and
// minute alone.
DateTime At(int day, int hour, int minute = 0) { return DateTime(2026, 3, day, hour, minute, 0, 0, Engine::DateTimeKind::Local); }

// One run of the clock: `expected` is what the count returns for the span from `prev` to `now`,
// and `next` is what nextSpinTime() reports afterwards.
struct ClockCase {
  const char* what;
  std::vector<int> hours;
  int cap;
  DateTime prev, now;
  int expected;
  // An empty schedule leaves it unset as well.
  std::optional<DateTime> next;  // the first scheduled moment after now, none at the cap
};

class SpinClockTable : public GameTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(SpinClockTable, CountsTheScheduledMomentsSinceTheLastGrant) {
  const ClockCase& c = GetParam();
  std::vector<DateTime> schedule;
  // The date of an entry is a fixed day in 2000, long before prev and now; just its hour can
  // matter to the count.
  for (int h : c.hours) schedule.push_back(DateTime(2000, 1, 1, h, 0, 0, 0, Engine::DateTimeKind::Local));
  EXPECT_EQ(SpinTime::countOfDataToGiveSpin(schedule, c.prev, c.now, c.cap), c.expected) << c.what;
  // nextSpinTime() takes no arguments: it answers from the count just made, so it has to be read
  // after countOfDataToGiveSpin and before the next count.
  EXPECT_EQ(SpinTime::nextSpinTime(), c.next) << c.what;
}

// The gaps are uneven, 3, 6, 3 and then 12 hours over midnight, so a count that divides the
// elapsed time by a fixed interval would not pass.
const std::vector<int> kFour{9, 12, 18, 21};

// The span is open at prev and closed at now: from 9:00 to 12:00 on the 10th just 12:00 counts.
// Days 7 to 10 hold four moments each, 16 in all, which reaches the cap of 16 and so leaves no
// next moment. With a cap of 3, the eight moments of days 9 and 10 are cut to 3.
INSTANTIATE_TEST_SUITE_P(
    Schedule, SpinClockTable,
    ::testing::Values(
        ClockCase{"a moment equal to now counts", kFour, 16, At(10, 8), At(10, 9), 1, At(10, 12)},
        ClockCase{"between two moments", kFour, 16, At(10, 8), At(10, 11), 1, At(10, 12)},
        ClockCase{"two moments", kFour, 16, At(10, 8), At(10, 12), 2, At(10, 18)},
        ClockCase{"the whole day", kFour, 16, At(10, 8), At(10, 23), 4, At(11, 9)},
        ClockCase{"prev's own moment is not counted again", kFour, 16, At(10, 9), At(10, 9), 0, At(10, 12)},
        ClockCase{"from prev's moment to the next", kFour, 16, At(10, 9), At(10, 12), 1, At(10, 18)},
        ClockCase{"no moment between", kFour, 16, At(10, 12), At(10, 14), 0, At(10, 18)},
        ClockCase{"one moment after a gap", kFour, 16, At(10, 14), At(10, 18), 1, At(10, 21)},
        ClockCase{"after the last moment of the day", kFour, 16, At(10, 21), At(10, 23), 0, At(11, 9)},
        ClockCase{"three whole days", kFour, 16, At(7, 8), At(10, 23), 16, std::nullopt},
        ClockCase{"the default cap", kFour, 3, At(9, 8), At(10, 23), 3, std::nullopt},
        ClockCase{"a cap of 0", kFour, 0, At(9, 8), At(10, 23), 0, std::nullopt},
        ClockCase{"a negative cap", kFour, -2, At(9, 8), At(10, 23), 0, std::nullopt},
        ClockCase{"default schedule, a minute early", {5}, 3, At(1, 6), At(2, 4, 59), 0, At(2, 5)},
        ClockCase{"default schedule, on the moment", {5}, 3, At(1, 6), At(2, 5), 1, At(3, 5)},
        ClockCase{"two entries of one hour are two spins", {9, 9}, 16, At(10, 8), At(10, 10), 2, At(11, 9)},
        ClockCase{"an empty schedule counts nothing", {}, 3, At(1, 6), At(9, 6), 0, std::nullopt}));

TEST_F(GameTest, AStoredGrantThatDoesNotParseGivesNoGrantMoment) {
  for (const char* stored : {"", "yesterday", "13/45/2026 25:00:00"}) {
    // Each string gets a renewed context, so a grant moment read for the string before cannot
    // answer for this one; the stored text is written after the renewal.
    GameContext::Renew();
    Engine::Prefs::SetString("PrevTimeSpin", stored);
    EXPECT_FALSE(SpinTime::PrevFreeSpinTime()) << stored;
    // With no grant moment there is no span to count over, and the result is 0 rather than a count
    // from some default date.
    EXPECT_EQ(SpinTime::CountOfDateToGiveSpin(), 0) << stored;
  }
}

// ---- the sector table ------------------------------------------------------------------------------
class SectorTable : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The sector values and the equipment that the tests below draw from are loaded data, so this
    // comes before a wheel is built.
    CoreDataLoader::LoadContentFromAsset();
    CoreDataLoader::LoadAllData();
  }
  // A wheel whose children are named as given.
  Engine::Transform* Wheel(const std::vector<std::string>& names) {
    Engine::GameObject* wheel = Engine::CreateGameObject("Wheel");
    // The children are created in the order of the names, which matters when two of them name one
    // sector: the later one wins.
    for (const std::string& n : names) Engine::CreateGameObject(n, &wheel->transform());
    return &wheel->transform();
  }
  Engine::Transform* FullWheel(const char* kind = "Coins") {
    std::vector<std::string> names;
    // Names count sectors from 1 while the tables count from 0, so "Sector_16_Coins" fills index
    // 15.
    for (int i = 1; i <= 16; ++i) names.push_back("Sector_" + std::to_string(i) + "_" + kind);
    return Wheel(names);
  }
};

// A child's name is read as a prefix, a sector number and a kind, parted by underscores. The
// prefix does not matter: "S", "Wheel" and "Sector" all serve in these tests.
TEST_F(SectorTable, TheWheelIsSetUpFromItsChildrensNames) {
  std::vector<std::string> names;
  for (int i = 1; i <= 16; ++i) names.push_back("S_" + std::to_string(i) + "_Coins");
  names[2] = "Wheel_3_Gold";         // no such kind: sector 3 gives nothing
  names[4] = "Wheel_17_Crystal";     // no such sector: sector 5 keeps no kind
  names.push_back("Wheel_6_Jackpot");  // a later child of another kind takes sector 6
  Sectors::InitSectors(nullptr, Wheel(names));
  // An unknown kind still gets a type object, named "None", while a sector that no child names
  // keeps a null pointer. Code that reads the table has to tell the two apart.
  ASSERT_NE(Sectors::SectorTypes()[2], nullptr);
  EXPECT_EQ(Sectors::SectorTypes()[2]->Name(), "None");
  EXPECT_EQ(Sectors::SectorTypes()[4], nullptr);
  EXPECT_EQ(Sectors::SectorTypes()[5]->Name(), "Jackpot");
  EXPECT_EQ(Sectors::SectorTypes()[0]->Name(), "Coins");
  // A sector that no child names is never drawn.
  MiniGame::SetRandom(7);
  // Were index 4 drawn one time in sixteen, 200 draws would miss it with a chance of only about 3
  // in a million.
  for (int i = 0; i < 200; ++i) {
    Sectors::FindeNewSector();
    EXPECT_NE(Sectors::CurrentSectorIndex(), 4);
  }
}

TEST_F(SectorTable, TheDrawFollowsTheWeights) {
  Sectors::InitSectors(nullptr, FullWheel());
  struct Case {
    const char* what;
    std::vector<float> weights;
    // The indices that may come up; an empty set means that this case does not check them, and
    // leaves the work to the check on index 0.
    std::set<int> drawable;
  };
  std::vector<float> none(16, 0.f);
  std::vector<float> two(16, 0.f);
  two[3] = 1;
  two[9] = 3;
  std::vector<float> firstZero(16, 1.f);
  firstZero[0] = 0;
  for (const Case& c : {Case{"all weights 0 draw sector 16", none, {15}}, Case{"only the weighted sectors", two, {3, 9}},
                        Case{"a first sector of weight 0 is never drawn", firstZero, {}}}) {
    // The weights are replaced after InitSectors, and the generator is pinned anew for each case,
    // so no case depends on the draws of another.
    Sectors::SectorProbabilities() = c.weights;
    MiniGame::SetRandom(11);
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) {
      Sectors::FindeNewSector();
      ++seen[Sectors::CurrentSectorIndex()];
      // The drawn prize is pending from the draw on.
      EXPECT_EQ(Engine::Prefs::GetInt("RouletteCurrentSectorIndex", -1), Sectors::CurrentSectorIndex());
    }
    if (!c.drawable.empty()) {
      for (const auto& [index, n] : seen) EXPECT_TRUE(c.drawable.count(index)) << c.what << ": " << index;
    }
    // All three weight tables begin with 0, so index 0 must stay unseen in each, even where all
    // weights are 0 and the draw falls to index 15.
    EXPECT_EQ(seen.count(0), c.weights[0] > 0 ? seen.count(0) : 0u) << c.what;
    // Weights 1 and 3 share the 400 draws at about 100 to 300, a gap wide enough to compare
    // without exact counts.
    if (c.weights == two) {
      EXPECT_GT(seen[9], seen[3]) << c.what;
    }
  }
}

TEST_F(SectorTable, EveryCandidateOfAnItemKindCanBeWon) {
  Sectors::InitSectors(nullptr, FullWheel());
  auto* kind = dynamic_cast<MiniGame::SectorEquipment*>(Sectors::StringToSectorType("Clothes"));
  ASSERT_NE(kind, nullptr);
  const std::vector<int> candidates = kind->targets();
  // With a single candidate the first and the last would be the same, and the check on the last
  // would prove nothing.
  ASSERT_GE(candidates.size(), 2u) << "the catalogue's equipment";
  MiniGame::SetRandom(3);
  std::set<int> won;
  // The number of draws grows with the table: at 40 per candidate, an even draw leaves a given one
  // out with a chance of about e to the power of -40.
  for (int i = 0; i < 40 * static_cast<int>(candidates.size()); ++i) {
    kind->Generate(0);
    won.insert(kind->target);
  }
  // Equal sets check both directions: no candidate is left out, and nothing outside the table is
  // won.
  EXPECT_EQ(won, std::set<int>(candidates.begin(), candidates.end()));
  EXPECT_TRUE(won.count(candidates.back())) << "the last of the table as well";
}

TEST_F(SectorTable, APendingPrizeSurvivesARestartAndADamagedOneIsCleared) {
  Sectors::InitSectors(nullptr, FullWheel("Crystal"));
  // The index is set first, because CurrentSectorType() looks up the kind of the current sector;
  // Generate then stores the amount.
  Sectors::setCurrentSectorIndex(4);
  Sectors::CurrentSectorType()->Generate(4);
  ASSERT_EQ(Engine::Prefs::GetInt("RouletteCrystal", 0), Sectors::SectorValues()[4]);
  RestartGame();
  // The amount stored at the draw holds, whatever the table says since.
  Sectors::SectorValues()[4] = 999;
  ASSERT_TRUE(Sectors::TryLoad());
  EXPECT_EQ(Sectors::CurrentSectorIndex(), 4);
  auto* crystal = dynamic_cast<MiniGame::SectorCrystal*>(Sectors::CurrentSectorType());
  ASSERT_NE(crystal, nullptr);
  // 500 is what the table held at the draw; 999 would show that the amount had been read from the
  // table again.
  EXPECT_EQ(crystal->crystal, 500);

  // An item the catalogue has not reads as no prize, and is cleared; one it has stays pending.
  for (const auto& [kind, target, pending] : {std::tuple{"Clothes", 999999, false}, std::tuple{"NewPart", 31337, false},
                                              std::tuple{"UpgradePart", -5, false}, std::tuple{"NewPart", 0, true}}) {
    // All three keys are written anew each round, as a refused load has removed the index. The
    // last round shows that target 0 is a real id, not a sign of a missing one.
    Engine::Prefs::SetInt("RouletteCurrentSectorIndex", 3);
    Engine::Prefs::SetString("RouletteCurrentSectorType", kind);
    Engine::Prefs::SetInt("RouletteTarget", target);
    EXPECT_EQ(Sectors::TryLoad(), pending) << kind << " " << target;
    // A successful load leaves the key in place: reading a pending prize does not use it up.
    EXPECT_EQ(Engine::Prefs::HasKey("RouletteCurrentSectorIndex"), pending) << kind << " " << target;
  }
  // Kind names match by exact case, so "coins" is refused although "Coins" is a kind.
  for (const char* stored : {"Gold", "", "coins"}) {
    Engine::Prefs::SetInt("RouletteCurrentSectorIndex", 2);
    Engine::Prefs::SetString("RouletteCurrentSectorType", stored);
    EXPECT_FALSE(Sectors::TryLoad()) << stored;
    // Index and kind are cleared together, so no half of a pending prize stays behind.
    EXPECT_FALSE(Engine::Prefs::HasKey("RouletteCurrentSectorIndex")) << stored;
    EXPECT_FALSE(Engine::Prefs::HasKey("RouletteCurrentSectorType")) << stored;
  }
}

}  // namespace
}  // namespace DH::Testing
