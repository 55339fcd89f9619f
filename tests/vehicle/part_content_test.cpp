// The part table and the templates built from it: every kind the game places has a template,
// a catalogue record and art, and the registry files them.
#include <gtest/gtest.h>

#include <cmath>

#include "VehicleFixture.h"
#include "platform/context.h"
#include "platform/physics2d.h"
#include "platform/sprites.h"
#include "ui/presets/Presets.h"
#include "vehicle/parts/PartSpecialProperties.h"

namespace DH::Testing {
namespace {

// Adds nothing to VehicleTest. The bodies use the inherited pm at once and build no templates
// first, so they rely on the fixture having filled the table, the catalogue and the part manager.
class PartContentTest : public VehicleTest {};

// The loop walks the catalogue's list of types, not the part table, so a kind whose table row was
// forgotten fails here instead of going unnoticed.
TEST_F(PartContentTest, EveryPlaceableKindHasATemplateRecordAndArt) {
  auto sprites = Engine::SpriteCollection::Find("parts");
  ASSERT_TRUE(sprites);
  int kinds = 0;
  for (PT t : CoreDataShop::AllPartTypes()) {
    // These three values of the enum are not placeable parts. TemplatesCarryTheirKindsComponent
    // checks that L0_TEST yields no template.
    if (t == PT::None || t == PT::Locked || t == PT::L0_TEST) continue;
    // The loop runs the same checks for each kind, so the trace is what tells the reader which
    // kind failed.
    SCOPED_TRACE(CoreDataShop::PartTypeName(t));
    ++kinds;
    Part* templ = pm->GetPartPref(t);
    // An ASSERT ends the whole test at the first kind without a template, because the lines below
    // dereference it.
    ASSERT_TRUE(templ);
    EXPECT_EQ(templ->Info().Type(), t);
    EXPECT_EQ(templ->Info().IsCabin(), t == PT::cabin);
    ASSERT_TRUE(templ->Properties().SpecialProperties);
    EXPECT_GT(templ->Properties().Connectors().Count(), 0);
    EXPECT_TRUE(sprites->Get(templ->Properties().Icon())) << "no sprite";
    EXPECT_TRUE(templ->gameObject().transform().childCount() > 0);
    const PartKindData* k = PartContent::Find(t);
    ASSERT_TRUE(k);
    EXPECT_GT(k->mass, 0);
    // The cabin has passed the template and table checks and is already counted in kinds. It must
    // leave the loop here, since the ASSERT on the catalogue record below would fail for it.
    if (t == PT::cabin) {
      EXPECT_FALSE(CoreDataShop::FindPart(t));  // the cabin is never bought or counted
      continue;
    }
    const CoreDataShop::PartData* d = CoreDataShop::FindPart(t);
    ASSERT_TRUE(d);
    EXPECT_GT(d->CountOfParts(), 0);
    // Each copy has its own price, so a kind that can be owned three times needs exactly three
    // entries. The cap and the price list must be changed together.
    EXPECT_EQ(d->CountOfParts(), static_cast<int>(d->CurrencyPrices->size()));
    EXPECT_NE(d->Category, CoreDataShop::PartCategory::None);
    // This mass comes from the catalogue record, while k->mass above comes from the table row.
    // Both need a positive value, as GetPartMass gives 0 when it finds no record.
    EXPECT_GT(CoreDataShop::GetPartMass(t), 0);
    // at() throws on an absent key, so this also proves that the kind has an entry. Reading with
    // [] would create the entry and hide the gap.
    EXPECT_EQ(GamePartData::UserParts().at(t), 0);
    auto& list = GamePartData::AllParts()[d->Category];
    // Exactly 1 rules out both a kind that was never filed and one that was filed twice.
    EXPECT_EQ(std::count(list.begin(), list.end(), t), 1);
  }
  // The total includes the cabin and guards against a loop that skips kinds silently. It has to be
  // raised when a placeable kind is added.
  EXPECT_EQ(kinds, 59);
  // The cabin left the loop before the list check, so its absence is checked here across all
  // categories.
  for (auto& [cat, list] : GamePartData::AllParts())
    EXPECT_EQ(std::count(list.begin(), list.end(), PT::cabin), 0);
}

// Each dynamic_cast gives null when the component has another class, so these checks fail if a
// row's special kind is mapped to the wrong component.
TEST_F(PartContentTest, TemplatesCarryTheirKindsComponent) {
  // Dereferences the manager's answer without a check, so it may only be called for kinds that
  // have a template. GetPartProperties returns null for others.
  auto special = [&](PT t) { return pm->GetPartProperties(t)->SpecialProperties; };
  EXPECT_TRUE(dynamic_cast<PartSPrWheel*>(special(PT::wheel_base).get()));
  EXPECT_TRUE(dynamic_cast<PartSPrGenerator*>(special(PT::wheel_carbon_generator).get()));
  EXPECT_TRUE(dynamic_cast<PartSPrTank*>(special(PT::battery_base).get()));
  // Batteries and fuel tanks share one component class, so a change to PartSPrTank affects both.
  EXPECT_TRUE(dynamic_cast<PartSPrTank*>(special(PT::tank_bigfoot).get()));
  EXPECT_TRUE(dynamic_cast<PartSPrTurbo*>(special(PT::jet).get()));
  EXPECT_TRUE(dynamic_cast<PartSPrGyro*>(special(PT::gyroscope).get()));
  EXPECT_TRUE(dynamic_cast<PartSPrSpoiler*>(special(PT::spoiler_carbon).get()));
  EXPECT_TRUE(dynamic_cast<PartSPrBox*>(special(PT::corner_base).get()));
  auto* buff = dynamic_cast<PartSPrBuff*>(special(PT::exhaust).get());
  ASSERT_TRUE(buff);
  EXPECT_EQ(buff->Properties().PartCategories(), std::vector<CoreDataShop::PartCategory>{CoreDataShop::PartCategory::Wheel});
  auto* cabin = dynamic_cast<PartSPrCabin*>(special(PT::cabin).get());
  ASSERT_TRUE(cabin);
  EXPECT_TRUE(cabin->EnableSPhGiro);
  EXPECT_GT(cabin->GyroProperties().Power(), 0);

  auto* wheel = dynamic_cast<PartSPrWheel*>(special(PT::wheel_base).get());
  // All four transforms are required before going on, because the wheel transform is dereferenced
  // here and again in the layer checks.
  ASSERT_TRUE(wheel->WheelTransform() && wheel->AnchorWheelTransform() && wheel->EngineTransform() && wheel->BgTransform());
  EXPECT_EQ(wheel->WheelTransform()->parent(), wheel->AnchorWheelTransform());
  EXPECT_FLOAT_EQ(wheel->suspensionProperties.MAX_SPRING(), 4.5f);

  // Bodies and layers: parts on PARTS, the wheel's own body on WHEEL, debris on BROKEN_PARTS.
  Part* boxT = pm->GetPartPref(PT::box_hardy);
  auto* boxBody = boxT->GetComponent<Engine::Rigidbody2D>();
  ASSERT_TRUE(boxBody);
  // The body's mass is taken from the table row, so tuning the row changes the physics without
  // touching this test.
  EXPECT_FLOAT_EQ(boxBody->mass(), PartContent::Find(PT::box_hardy)->mass);
  EXPECT_TRUE(boxT->GetComponent<Engine::BoxCollider2D>());
  EXPECT_EQ(boxT->gameObject().layer(), LayerPresets::PARTS);
  EXPECT_EQ(boxT->Properties().PartRigidbody(), boxBody);
  EXPECT_TRUE(pm->GetPartPref(PT::corner_base)->GetComponent<Engine::PolygonCollider2D>());
  // The wheel is a child object with its own layer and circle collider, so these checks go through
  // its transform and not through the part's root object.
  auto& wheelObject = wheel->WheelTransform()->gameObject();
  EXPECT_EQ(wheelObject.layer(), LayerPresets::WHEEL);
  ASSERT_TRUE(wheelObject.GetComponent<Engine::CircleCollider2D>());
  EXPECT_NEAR(wheelObject.GetComponent<Engine::CircleCollider2D>()->radius(), 1.12f, 1e-4);
  auto* tank = pm->GetPartPref(PT::tank_bigfoot)->GetComponent<Engine::BoxCollider2D>();
  ASSERT_TRUE(tank);
  EXPECT_GT(tank->size().x, Part::PartSize * 1.5f);  // two cells wide
  // The part's origin is the centre of its first cell. A box over that cell and its right-hand
  // neighbour is centred midway between them, half a cell to the right.
  EXPECT_NEAR(tank->offset().x, Part::PartSize * 0.5f, 1e-4);

  // Debris waits hidden inside the template.
  Part* box = pm->GetPartPref(PT::box_base);
  int hidden = 0;
  for (int i = 0; i < box->transform().childCount(); ++i) {
    auto& child = box->transform().GetChild(i)->gameObject();
    // Only direct children are scanned, and they are recognised by name. rfind with position 0
    // tests for a prefix, so renaming these objects would leave hidden at 0.
    if (child.name() == "BrokenObject" || child.name().rfind("Debris_", 0) == 0) {
      EXPECT_FALSE(child.activeSelf());
      EXPECT_EQ(child.layer(), LayerPresets::BROKEN_PARTS);
      ++hidden;
    }
  }
  // BrokenObject counts towards the row's debris number just like the Debris_ children.
  EXPECT_EQ(hidden, PartContent::Find(PT::box_base)->debris);

  // A template makes fresh copies; the kind without a row makes nothing.
  Engine::Template t = PartContent::TemplateOf(PT::turbine);
  ASSERT_TRUE(t);
  Engine::GameObject* copy = Engine::Instantiate(t);
  ASSERT_TRUE(copy && copy->GetComponent<Part>());
  // The copy must be a separate object, otherwise changes to a placed part would reach the
  // registry's template.
  EXPECT_NE(copy->GetComponent<Part>(), pm->GetPartPref(PT::turbine));
  EXPECT_FALSE(PartContent::TemplateOf(PT::L0_TEST));
}

// The kinds are compared with each other and not with fixed numbers, so the table can be retuned
// as long as the order between them holds.
TEST_F(PartContentTest, HeavierAndStrongerKindsDiffer) {
  // The cast is not checked, so pass only kinds that carry a PartSPrWheel.
  auto wheel = [&](PT t) { return dynamic_cast<PartSPrWheel*>(pm->GetPartProperties(t)->SpecialProperties.get())->Properties(); };
  EXPECT_GT(wheel(PT::wheel_steel).MaxTorque(), wheel(PT::wheel_base).MaxTorque());
  EXPECT_LT(wheel(PT::wheel_steel).MaxRPM(), wheel(PT::wheel_base).MaxRPM());
  EXPECT_GT(wheel(PT::wheel_sport).MaxRPM(), wheel(PT::wheel_base).MaxRPM());
  EXPECT_GT(wheel(PT::wheel_monster).MaxTorque(), wheel(PT::wheel_steel).MaxTorque());
  EXPECT_GT(pm->GetPartProperties(PT::box_hardy)->Health(), pm->GetPartProperties(PT::box_base)->Health());
  EXPECT_GT(pm->GetPartProperties(PT::box_hardy)->BreakForce(), pm->GetPartProperties(PT::box_base)->BreakForce());
  EXPECT_GT(PartContent::Find(PT::box_hardy)->mass, PartContent::Find(PT::box_base)->mass);

  // The starter rover climbs a 25 degree slope and drives over a minute on its battery.
  const float g = 9.81f * 2;  // world units per second squared
  float mass = 0;
  // wheel_base is listed twice because the rover has two wheels and each adds its mass.
  for (PT t : {PT::cabin, PT::box_base, PT::battery_base, PT::wheel_base, PT::wheel_base}) mass += PartContent::Find(t)->mass;
  auto sprites = PartContent::Sprites();
  // Turns the sprite's width into a radius in world units: a width of 112 gives 112 / 50 / 2 =
  // 1.12.
  float radius = sprites->Get(PartContent::Find(PT::wheel_base)->spriteId)->width / 50.f / 2;
  // Torque divided by radius is the force at the rim, taken for two wheels.
  float push = 2 * wheel(PT::wheel_base).MaxTorque() / radius;
  // The part of the weight that pulls down the slope is mass x g x sin(angle). The angle is
  // converted to radians first, and sin 25 degrees is about 0.42.
  EXPECT_GT(push, mass * g * std::sin(25 * 3.14159f / 180));
  auto cap = dynamic_cast<PartSPrTank*>(pm->GetPartProperties(PT::battery_base)->SpecialProperties.get())->Properties().Capacity();
  auto cabinUse = dynamic_cast<PartSPrCabin*>(pm->GetPartProperties(PT::cabin)->SpecialProperties.get())->Properties().Consumption();
  float perTenth = 2 * wheel(PT::wheel_base).Consumption() + cabinUse;  // spent at most once per 0.1 s
  // Capacity over use gives the number of tenths of a second, and x 0.1 turns that into seconds. A
  // capacity of 300 at 0.4 per tenth would last 750 tenths, or 75 seconds.
  EXPECT_GT(cap / perTenth * 0.1f, 60);
}

// Uses a second manager with a hand-made list, so that duplicates and absent kinds can be set up
// without disturbing pm.
TEST_F(PartContentTest, TheRegistryFilesTheFirstTemplateOfAKind) {
  auto* go = Engine::CreateGameObject("pm2");
  auto* other = go->AddComponent<PartManager>();
  Part* first = PartContent::BuildPart(*PartContent::Find(PT::gyroscope));
  Part* second = PartContent::BuildPart(*PartContent::Find(PT::gyroscope));
  Part* box = PartContent::BuildPart(*PartContent::Find(PT::box_base));
  // The order matters: first stands before second, and the lookup below must return first.
  other->parts = Engine::Refs({first, second, box});
  // The category lists are shared and not owned by a manager. Without clearing them, the exact
  // comparisons below would also see the kinds filed for pm.
  GamePartData::AllParts().clear();
  other->loadData();
  EXPECT_EQ(other->GetPartPref(PT::gyroscope), first);
  EXPECT_EQ(other->GetPartPref(PT::jet), nullptr);
  EXPECT_EQ(other->GetPartProperties(PT::jet), nullptr);
  // Two gyroscope templates still file the kind once.
  EXPECT_EQ(GamePartData::AllParts()[CoreDataShop::PartCategory::Special], std::vector<PT>{PT::gyroscope});
  other->loadData();  // again: nothing twice
  EXPECT_EQ(GamePartData::AllParts()[CoreDataShop::PartCategory::Box], std::vector<PT>{PT::box_base});

  EXPECT_EQ(other->UserCockpitMassLimit(), 0);
  // The limit is found in two steps: the active cockpit entry gives an id, and the record under
  // that id gives MassLimit. Without an active cockpit the limit is 0.
  CoreDataShop::AllEquipComplect()[12] = std::make_shared<DataItem::EquipmentData>();
  CoreDataShop::AllEquipComplect()[12]->MassLimit = 9.5f;
  CoreDataShop::ActiveEquipmentPack()[CoreDataShop::EquipmentPackType::cockpit] = 12;
  EXPECT_FLOAT_EQ(other->UserCockpitMassLimit(), 9.5f);
}

TEST_F(PartContentTest, BadRowsAreSkipped) {
  Engine::Log::Capture cap;
  // Drops the rows loaded earlier, so that Kinds() shows only what the text below adds.
  GameContext::Current().Reset<PartContent::Cache>();
  // A bad row is logged and left out while the load as a whole still succeeds. Three of these four
  // rows are refused and the result is still true.
  ASSERT_TRUE(PartContent::LoadFromText(R"({"parts": [
      {"type": "box_base", "category": "Box", "connectors": "TBLR", "special": {"kind": "box"}, "copies": "COINS 5"},
      {"type": "no_such_part", "category": "Box", "special": {"kind": "box"}},
      {"type": "jet", "category": "Box", "connectors": "Q", "special": {"kind": "turbo"}},
      {"type": "box_base", "category": "Box", "connectors": "T", "special": {"kind": "box"}}]})"));
  ASSERT_EQ(PartContent::Kinds().size(), 1u);
  // Four sides prove that the first box_base row was kept, as the duplicate offers only its top.
  EXPECT_EQ(PartContent::Kinds()[0].connectors.Count(), 4);
  // The row names no health, so this is the default.
  EXPECT_FLOAT_EQ(PartContent::Kinds()[0].health, 100);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "unknown part type no_such_part"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "jet: unknown connector side"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "part box_base is listed twice"));
  // Only text that cannot be parsed at all makes the load fail.
  EXPECT_FALSE(PartContent::LoadFromText("not json"));
}

}  // namespace
}  // namespace DH::Testing
