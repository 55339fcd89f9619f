// The one quarter-turn rule, property lines and the special-property records.
#include <gtest/gtest.h>

#include <limits>

#include "gameplay/modes/GameMode.h"
#include "vehicle/model/PartSlot.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "VehicleFixture.h"

namespace DH::Testing {
namespace {

using Conn = PartProperties::PartConnectors;

// One row drives both the offset check and the side check. The values of a Conn are in the order
// top, bottom, left, right.
struct TurnCase {
  float rotation;
  int x, y;     // offset (1, 2) after the turn
  Conn top;     // a part that offers only its top side, after the turn
};

// A part's extra cells and its connector sides are turned by separate methods. If the two
// disagreed, a turned part would occupy one cell and connect as if it were in another.
TEST(QuarterTurnRule, OffsetsAndSidesTurnTogether) {
  // One quarter turn: (x, y) -> (-y, x); top <- right, right <- bottom, bottom <- left, left <- top.
  const TurnCase cases[] = {
      {0, 1, 2, {true, false, false, false}},
      {90, -2, 1, {false, false, true, false}},
      {180, -1, -2, {false, true, false, false}},
      {270, 2, -1, {false, false, false, true}},
      {360, 1, 2, {true, false, false, false}},
      {89.9f, 1, 2, {true, false, false, false}},  // a fraction counts whole turns only
      {-90, 2, -1, {false, false, false, true}},   // a negative turn is the turn the other way
  };
  // The two offsets differ and neither is 0, so a swapped axis or a wrong sign gives a visibly
  // different cell. The four turns lead through (1, 2), (-2, 1), (-1, -2) and (2, -1).
  const Part::PartMatrixCell cell(1, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    auto turned = cell.GetCellByRotation(c.rotation);
    EXPECT_EQ(turned.Xoffset, c.x);
    EXPECT_EQ(turned.Yoffset, c.y);
    EXPECT_EQ(Conn({true, false, false, false}).Turned(c.rotation), c.top);
  }
  EXPECT_EQ(cell.Xoffset, 1);  // the template's record stays as it was
  // A right-hand offset goes to the cell above.
  EXPECT_EQ(Part::PartMatrixCell(1, 0).GetCellByRotation(90), Part::PartMatrixCell(0, 1));
}

// PartSlot turns a side map by itself, so its flags are compared with Turned for three side
// patterns at four rotations.
TEST(QuarterTurnRule, CellFlagsFollowTheSameRuleAsTheTemplate) {
  // The capture starts before the loop so that the check after it covers all twelve slots.
  Engine::Log::Capture cap;
  const Conn sides[] = {{true, false, false, false}, {false, true, true, false}, {true, false, false, true}};
  for (const Conn& s : sides)
    for (float r : {0.f, 90.f, 180.f, 270.f}) {
      PartSlot slot(0, 0);
      // The map names all four sides, including those that are false. A map that leaves sides out
      // causes the warning tested at the end.
      PartSideMap map{{CoreData::PartSide::top, s.Top},
                      {CoreData::PartSide::bottom, s.Bottom},
                      {CoreData::PartSide::left, s.Left},
                      {CoreData::PartSide::right, s.Right}};
      // The map is passed unturned together with the rotation. Turning it beforehand would apply
      // the turn twice.
      slot.SetType(CoreDataShop::PartType::box_base, map, r, false);
      // For example, bottom and left at 90 degrees become right and bottom, since right takes from
      // bottom and bottom takes from left.
      Conn want = s.Turned(r);
      EXPECT_EQ(Conn({slot.TopConnector, slot.BottomConnector, slot.LeftConnector, slot.RightConnector}), want);
      // A turn moves connectors but never adds or removes one.
      EXPECT_EQ(slot.NumberOfConnection, s.Count());
    }
  // This has to stand before the bad slot below, which logs that very warning into the same
  // capture.
  EXPECT_FALSE(cap.Contains(Engine::LogLevel::Warning, "have not connectors"));

  PartSlot bad(0, 0);
  bad.SetType(CoreDataShop::PartType::box_base, {{CoreData::PartSide::top, true}}, 0, false);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "PartSlot.SetType : Type of part: box_base have not connectors."));
  // The warning does not discard the map: the side that was given is still set.
  EXPECT_TRUE(bad.TopConnector);
}

// The text form is the start value, then an optional plus sign and the step per level.
TEST(PartPropertyInfoTest, ParsesStartAndStepAndReplacesLines) {
  using T = PartPropertyInfo::PartPropertyInfoType;
  auto a = PartPropertyInfo::ParseFromString(T::Power, "12.5+0.75");
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(a->StartValue, 12.5f);
  EXPECT_FLOAT_EQ(a->UpgradeValue, 0.75f);
  // Without a plus sign the step is 0, so the value stays the same at every level.
  auto b = PartPropertyInfo::ParseFromString(T::Mass, "8");
  ASSERT_TRUE(b);
  EXPECT_FLOAT_EQ(b->StartValue, 8);
  EXPECT_FLOAT_EQ(b->UpgradeValue, 0);
  EXPECT_FALSE(PartPropertyInfo::ParseFromString(T::Mass, ""));
  // Empty text gives no result at all, but unreadable numbers give a line with both values 0.
  // Callers cannot take a present result as proof of valid text.
  auto junk = PartPropertyInfo::ParseFromString(T::Mass, "x+y");
  ASSERT_TRUE(junk);
  EXPECT_EQ(junk->StartValue, 0);
  EXPECT_EQ(junk->UpgradeValue, 0);

  // Value at level L is start + step x L.
  for (int level : {0, 1, 5}) EXPECT_FLOAT_EQ(a->GetValueWithLevel(level), 12.5f + 0.75f * level);

  // Two Mass lines with a Power line between them show that every line of the type is replaced in
  // its place and that the others are kept.
  std::vector<PartPropertyInfo> list{{T::Mass, 1, 0}, {T::Power, 2, 1}, {T::Mass, 3, 0}};
  auto replaced = PartPropertyInfo::SetPropertyInfo(list, PartPropertyInfo(T::Mass, 9, 9));
  ASSERT_EQ(replaced.size(), 3u);
  EXPECT_EQ(replaced[0].StartValue, 9);
  EXPECT_EQ(replaced[1].StartValue, 2);
  EXPECT_EQ(replaced[2].StartValue, 9);
  // list has no Friction line, so the new one goes to the end. The size of 4 also shows that the
  // earlier call left list itself unchanged.
  auto appended = PartPropertyInfo::SetPropertyInfo(list, PartPropertyInfo(T::Friction, 4, 0));
  ASSERT_EQ(appended.size(), 4u);
  EXPECT_EQ(appended[3].PartType, T::Friction);
  EXPECT_EQ(PartPropertyInfo::SetPropertyInfo(list, std::nullopt), list);
}

// These tests add components to bare objects by hand, so they need GameTest only and no part
// manager.
class SpecialPropertiesTest : public GameTest {};

TEST_F(SpecialPropertiesTest, UpgradesAndBuffs) {
  PartSPrWheel::WheelSpecialProperties w(100, 2, 0.5f, 30);  // consumption before torque
  EXPECT_FLOAT_EQ(w.maxTorque, 30);
  EXPECT_FLOAT_EQ(w.consumption, 0.5f);
  // The operators work member by member: 100 + 200 = 300 and 0.5 + 1 = 1.5.
  auto sum = w + w * 2;
  EXPECT_FLOAT_EQ(sum.maxRPM, 300);
  EXPECT_FLOAT_EQ(sum.consumption, 1.5f);

  auto* go = Engine::CreateGameObject("w");
  auto* wheel = go->AddComponent<PartSPrWheel>();
  wheel->properties = w;
  wheel->upgradeCoeff = PartSPrWheel::WheelSpecialProperties(10, 1, 0.1f, 5);
  // An upgrade adds coefficient x level to each member: 100 + 10 x 3 = 130, 30 + 5 x 3 = 45 and
  // 0.5 + 0.1 x 3 = 0.8.
  wheel->UpgradeSpecialProperties(3);
  EXPECT_FLOAT_EQ(wheel->Properties().MaxRPM(), 130);
  EXPECT_FLOAT_EQ(wheel->Properties().MaxTorque(), 45);
  EXPECT_NEAR(wheel->Properties().Consumption(), 0.8f, 1e-6);
  // The buff works on the values already upgraded, so the order of the two calls matters.
  // Acceleration goes 2 + 1 x 3 = 5, then 10. Consumption is left out of the buff.
  wheel->BuffForSpecialProperties(10);  // doubles speed, acceleration and torque
  EXPECT_FLOAT_EQ(wheel->Properties().MaxRPM(), 260);
  EXPECT_FLOAT_EQ(wheel->Properties().Acceleration(), 10);
  EXPECT_FLOAT_EQ(wheel->Properties().MaxTorque(), 90);
  EXPECT_NEAR(wheel->Properties().Consumption(), 0.8f, 1e-6);

  auto* tank = go->AddComponent<PartSPrTank>();
  tank->properties = PartSPrTank::TankSpecialProperties(155);
  // Unlike the wheel, the tank takes the argument as a per cent: 15.5 is cut to 15, and 155 + 15 =
  // 170.
  tank->BuffForSpecialProperties(10);  // 10 % of 155, truncated
  EXPECT_EQ(tank->Properties().Capacity(), 170);

  auto* gyro = go->AddComponent<PartSPrGyro>();
  gyro->properties = {99, 50};
  gyro->upgradeCoeff = {10, 3};
  // Max becomes 99 + 10 x 2 = 119 and Power 50 + 3 x 2 = 56. The buff then adds 5 % of each, and
  // 2.8 is cut to 2 for Power.
  gyro->UpgradeSpecialProperties(2);
  gyro->BuffForSpecialProperties(5);
  EXPECT_EQ(gyro->Properties().Max(), 119 + 5);  // 5 % of 119 is 5.95, truncated
  EXPECT_EQ(gyro->Properties().Power(), 56 + 2);

  auto* cabin = go->AddComponent<PartSPrCabin>();
  cabin->properties = PartSPrCabin::CabinSpecialProperties(1);
  cabin->upgradeCoeff = PartSPrCabin::CabinSpecialProperties(0.5f);
  cabin->gyroProperties = {60, 15};
  // The level raises the consumption, 1 + 0.5 x 2 = 2, but leaves the cabin's built-in gyro as it
  // was.
  cabin->UpgradeSpecialProperties(2);
  EXPECT_FLOAT_EQ(cabin->Properties().Consumption(), 2);
  EXPECT_EQ(cabin->GyroProperties().Max(), 60);

  auto* box = go->AddComponent<PartSPrBox>();
  box->properties = PartSPrBox::BoxSpecialProperties(false);
  // A flag cannot grow with the level, so the true given here must have no effect on Destroyable.
  box->upgradeCoeff = PartSPrBox::BoxSpecialProperties(true);
  box->UpgradeSpecialProperties(4);
  EXPECT_FALSE(box->Properties().Destroyable());

  auto* buff = go->AddComponent<PartSPrBuff>();
  buff->properties = {{CoreDataShop::PartCategory::Wheel}, 2};
  // The categories here differ from those in properties on purpose. Only the effect is upgraded, 2
  // + 0.5 x 2 = 3.
  buff->upgradeCoeff = {{CoreDataShop::PartCategory::Box, CoreDataShop::PartCategory::Energy}, 0.5f};
  buff->UpgradeSpecialProperties(2);
  EXPECT_FLOAT_EQ(buff->Properties().BuffEffect(), 3);
  EXPECT_EQ(buff->Properties().PartCategories().size(), 1u);  // the list stays that of properties
  EXPECT_EQ(buff->ToString(), "BuffSpecialProperties (PartCategories: [Wheel]BuffEffect: 3)");
  // The text shows the current values after upgrade and buff, not those first assigned.
  EXPECT_EQ(wheel->ToString(), "WheelSpecialProperties (MaxRPM: 260 Acceleration: 10Consumption: 0.8MaxTorque: 90)");
  EXPECT_EQ(tank->ToString(), "TankSpecialProperties (Capacity: 170)");
}

// Sweeps whole per cents because a share computed through an inexact factor such as b x 0.01 can
// land just under a whole number and lose 1 when truncated.
TEST_F(SpecialPropertiesTest, IntegerBuffsAddTheirExactShareTruncated) {
  auto* go = Engine::CreateGameObject("parts");
  auto* tank = go->AddComponent<PartSPrTank>();
  auto* gyro = go->AddComponent<PartSPrGyro>();
  int checked = 0;
  for (int b = 1; b <= 100; ++b) {
    for (int value : {1, 7, 10, 20, 25, 50, 60, 100, 150, 155, 200, 250, 300, 1000, 2500}) {
      // The largest product is 100 x 2500 = 250000, which fits an int easily.
      const int want = value + b * value / 100;  // integer arithmetic truncates toward zero
      // A buff changes the properties in place, so they are set afresh on each pass. Otherwise the
      // buffs would pile up.
      tank->properties = PartSPrTank::TankSpecialProperties(value);
      tank->BuffForSpecialProperties(static_cast<float>(b));
      gyro->properties = {value, value};
      gyro->BuffForSpecialProperties(static_cast<float>(b));
      ASSERT_EQ(tank->Properties().Capacity(), want) << b << " % of " << value;
      ASSERT_EQ(gyro->Properties().Max(), want) << b << " % of " << value;
      ASSERT_EQ(gyro->Properties().Power(), want) << b << " % of " << value;
      ++checked;
    }
  }
  // 100 per cents x 15 values, which proves that the loops ran in full.
  EXPECT_EQ(checked, 1500);
  // Fractions of a per cent and negative buffs truncate toward zero too.
  tank->properties = PartSPrTank::TankSpecialProperties(100);
  // 12.5 is cut to 12, giving 112.
  tank->BuffForSpecialProperties(12.5f);
  EXPECT_EQ(tank->Properties().Capacity(), 112);
  tank->properties = PartSPrTank::TankSpecialProperties(155);
  tank->BuffForSpecialProperties(-10);
  EXPECT_EQ(tank->Properties().Capacity(), 140);  // -15.5 truncates to -15
  // A buff that would leave the int's range holds at its bound.
  tank->properties = PartSPrTank::TankSpecialProperties(2000000000);
  // The exact result would be 3000000000, above the int maximum of 2147483647.
  tank->BuffForSpecialProperties(50);
  EXPECT_EQ(tank->Properties().Capacity(), std::numeric_limits<int>::max());
  tank->properties = PartSPrTank::TankSpecialProperties(100);
  // Converting NaN to an int is undefined in C++, so it has to be caught before the cast. The
  // value then stays as it was.
  tank->BuffForSpecialProperties(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(tank->Properties().Capacity(), 100);
}

class BuiltPartTest : public VehicleTest {};

// SetProperty places a built part and applies the level that the game mode supplies. The test
// builds one wheel in each of two modes and then checks that the template is untouched.
TEST_F(BuiltPartTest, LevelComesFromTheModeAndTheTemplateKeepsItsValues) {
  Part* templ = pm->GetPartPref(PT::wheel_base);
  ASSERT_TRUE(templ);
  auto* wheelT = dynamic_cast<PartSPrWheel*>(templ->Properties().SpecialProperties.get());
  ASSERT_TRUE(wheelT);
  // Remembered before anything is built, as the reference for both the upgraded wheel and the
  // template at the end.
  float baseRpm = wheelT->Properties().MaxRPM();

  // The base mode builds at level 0: nothing changes, connectors turn with the part.
  Part* built = PartContent::BuildPart(*PartContent::Find(PT::wheel_base));
  // The arguments used here are position, rotation and, last, the type.
  built->Properties().SetProperty({5, 6, 0}, 90, nullptr, PT::wheel_base);
  EXPECT_FLOAT_EQ(built->Properties().Health(), 100);
  EXPECT_FLOAT_EQ(built->Properties().BreakForce(), 20);
  EXPECT_FLOAT_EQ(built->transform().rotation(), 90);
  EXPECT_FLOAT_EQ(built->transform().position().x, 5);
  EXPECT_TRUE(built->Properties().Connectors().Left);  // top turned to left
  EXPECT_FALSE(built->Properties().Connectors().Top);

  // The planet mode builds at the player's level: health 100 + 2L, joint force 20 + 1.5L.
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  // The level must be in place before SetProperty, which reads it while applying the upgrades.
  GamePartData::PartsLevels()[PT::wheel_base] = 3;
  Part* upgraded = PartContent::BuildPart(*PartContent::Find(PT::wheel_base));
  upgraded->Properties().SetProperty({}, 0, nullptr, PT::wheel_base);
  // At level 3 the health is 100 + 2 x 3 = 106, and the joint force below is 20 + 1.5 x 3 = 24.5.
  EXPECT_FLOAT_EQ(upgraded->Properties().Health(), 106);
  EXPECT_FLOAT_EQ(upgraded->Properties().BreakForce(), 24.5f);
  auto* w = dynamic_cast<PartSPrWheel*>(upgraded->Properties().SpecialProperties.get());
  EXPECT_FLOAT_EQ(w->Properties().MaxRPM(), baseRpm + 3 * wheelT->upgradeCoeff.MaxRPM());
  // If an upgrade reached the template, each later wheel would start from raised values and the
  // levels would add up from part to part.
  EXPECT_FLOAT_EQ(wheelT->Properties().MaxRPM(), baseRpm);
  EXPECT_FLOAT_EQ(templ->Properties().Health(), 100);
}

}  // namespace
}  // namespace DH::Testing
