/*
 * Checks how found loot ids are stored, counted against a need and built from positions, first for
 * the plain record and then for the one that renews each day. Both tests compare the object's
 * answers with the string array stored in prefs under "SpecialEvent_" plus the event's name. The
 * daily test moves a manual clock between updates, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/loot/SpecialLoot.h"
#include "platform/prefs_array.h"
#include "platform/time.h"
#include "support/GameFixture.h"

using namespace DH;

namespace {

class SpecialLootTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A fixed mid-morning start means one-hour offsets from it stay on the same date.
    clock = std::make_shared<Engine::ManualClock>(Engine::DateTime(2016, 12, 20, 10, 0, 0).Ticks());
    Engine::Clocks::Set(clock);
  }
  void NextDay(int days = 1) { clock->AdvanceSeconds(days * 86400.0); }
  std::shared_ptr<Engine::ManualClock> clock;
};

}  // namespace

TEST_F(SpecialLootTest, FoundItemsAreKeptOnceAndCountedUpToTheNeed) {
  SpecialLoot loot("HalloweenLoot", 10);
  int found = 0;
  loot.LootFoundedAction = [&] { ++found; };
  EXPECT_FALSE(loot.WasFounded("a"));
  loot.SetLootFounded("a");
  loot.SetLootFounded("a");
  EXPECT_EQ(found, 2) << "the action runs again";
  EXPECT_TRUE(loot.WasFounded("a"));
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("SpecialEvent_HalloweenLoot"), (std::vector<std::string>{"a"}));
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back("id" + std::to_string(i));
  // Twelve ids are written past the object, so the update has to read them from prefs; the count
  // then stops at the need of 10.
  Engine::PrefsArray::SetStringArray("SpecialEvent_HalloweenLoot", twelve);
  loot.UpdateSpecialLoot();
  EXPECT_EQ(loot.SpecialLootsFounded(), 10);
  // Both coordinates round up, not to the nearest: 12.3 gives 13 and -4.7 gives -4.
  EXPECT_EQ(loot.getLootID({12.3f, -4.7f, 0}), "13/-4/0");
  loot.prefexOfId = [](Engine::Vector3) { return std::string("lvl5_"); };
  EXPECT_EQ(loot.getLootID({1, 2, 3}), "lvl5_1/2/3");
}

TEST_F(SpecialLootTest, TheDailyRecordStartsEmptyEachDayAndDistrustsAClockSetBack) {
  DailySpecialLoot loot("Xmas2016Loot", 10);
  loot.SetLootFounded("t1");
  loot.SetLootFounded("t2");
  EXPECT_EQ(loot.SpecialLootsFounded(), 2);
  loot.UpdateSpecialLoot();  // the same day: the stored ids
  EXPECT_EQ(loot.SpecialLootsFounded(), 2);
  EXPECT_TRUE(loot.WasFounded("t1"));

  NextDay();
  loot.UpdateSpecialLoot();
  EXPECT_EQ(loot.SpecialLootsFounded(), 0);
  EXPECT_FALSE(loot.WasFounded("t1")) << "shown again on a new day";
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("SpecialEvent_Xmas2016Loot").size(), 2u) << "until the first find";
  loot.SetLootFounded("t3");
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("SpecialEvent_Xmas2016Loot"), (std::vector<std::string>{"t3"}));

  // The device date one day back: nothing needed, nothing found, the stored date stays.
  NextDay(-1);
  loot.UpdateSpecialLoot();
  EXPECT_TRUE(loot.timeTravelDetected);
  EXPECT_EQ(loot.SpecialLootNeeded(), 0);
  EXPECT_EQ(loot.SpecialLootsFounded(), 0);
  // Back on December 21, the day "t3" was stored, so that one id counts again.
  NextDay();
  loot.UpdateSpecialLoot();
  EXPECT_FALSE(loot.timeTravelDetected);
  EXPECT_EQ(loot.SpecialLootNeeded(), 10);
  EXPECT_EQ(loot.SpecialLootsFounded(), 1);

  // A period of its own changes the need while it lasts.
  const Engine::DateTime now = Engine::DateTime::Now();
  // The range runs from an hour before now to an hour after, so its 4 replaces the usual 10.
  loot.AvailableLootAtPeriod.emplace_back(DateRange(now.AddHours(-1), now.AddHours(1)), 4);
  EXPECT_EQ(loot.SpecialLootNeeded(), 4);
}
