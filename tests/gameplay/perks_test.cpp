// The equipment's perks in the real race scene: each cockpit and the helmet that carries a perk,
// worn by the player, gives it to the rover the race builds, again to the rover rebuilt at a
// checkpoint continue, and what outlasts the rover is taken back when the race ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/profile/CoreDataLoader.h"
#include "economy/CoreDataShop.h"
#include "gameplay/car/PerkController.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/levelend/CheckpointLevelEnd.h"
#include "gameplay/loot/BaseLoot.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/AudioManager.h"
#include "tests/support/RaceFixture.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/Part.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH::Testing {
namespace {

using PT = CoreDataShop::PartType;
using EP = CoreDataShop::EquipmentPackType;

// What a built rover shows of the perks.
struct Seen {
  bool gyro = false;         // the cabin's gyroscope
  bool roof = false;         // the roof closed over the pilot
  bool headFire = false;     // the helmet's fire
  bool darkGas = false;      // the exhaust's gas in the perk's colours
  float exhaustBuff = 0;     // the exhaust's buff effect
  int batteryCapacity = 0;   // the battery's
  float energyLimit = 0;     // the run's
  float coinFactor = 0;      // what a coin counts
  bool flightSound = false;  // the flight sound plays anyway
};

template <class T>
T* Special(PT kind) {
  for (Part* p : Engine::Live(CarElement::RoverImpact::AllRoverParts()))
    if (p && p->IsAlive() && p->info.type == kind)
      if (auto* s = dynamic_cast<T*>(p->properties.SpecialProperties.get())) return s;
  return nullptr;
}

class Perks : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    CoreDataAssetLoader::loadEquipmentAsset();
    CoreDataLoader::LoadDefaultEquipment();
    GamePartData::UserParts() = {{PT::box_base, 1}, {PT::battery_base, 1}, {PT::wheel_base, 2}, {PT::exhaust, 1}};
  }

  // A race on the tutorial's ground in the planet mode wearing `id` in `slot`: the first rover
  // with an exhaust behind its battery, started from the build screen as the play button does.
  void StartRace(EP slot, int id) {
    CoreDataShop::ActiveEquipmentPack()[slot] = id;
    OpenRace(19, false);
    ASSERT_TRUE(rt().RunUntil([] { return CoreData::gameState() == GS::roverBuilderMenu; }, 300, kStep));
    auto* model = rt().FindObjectOfType<RoverDataModel>();
    ASSERT_NE(model, nullptr);
    model->GetPartSlot(2, 2)->SetType(PT::exhaust, model->GetPartSideConnectors(PT::exhaust), 0, false);
    ASSERT_NE(GameController::Instance(), nullptr);
    GameController::Instance()->playBtnClick();
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300)) << ToString(CoreData::gameState());
    Run(2);  // the pilot takes his seat and dresses the cabin
  }

  // Takes the level's first checkpoint and continues from it, as the continue panel does.
  void ContinueFromCheckpoint() {
    CheckPoint* cp = nullptr;
    for (CheckPoint* c : Engine::FindObjectsOfType<CheckPoint>())
      if (!cp || c->transform().position().x < cp->transform().position().x) cp = c;
    ASSERT_NE(cp, nullptr);
    cp->TryTake();
    ASSERT_EQ(CheckPoint::LastTakenCheckpoint().get(), cp);
    CheckpointLevelEnd::OnCheckpointStartLoading().Raise(cp);
    Run(2);
  }

  void EndRace() {
    Engine::SceneManager::LoadScene("MenuNew");
    Run(2);
  }

  static Seen Look() {
    Seen s;
    if (auto* cabin = Special<PartSPrCabin>(PT::cabin)) {
      s.gyro = cabin->EnableSPhGiro;
      if (Engine::GameObject* fire = cabin->HeadFireParticles()) s.headFire = fire->activeSelf();
    }
    s.roof = ::RoofJoint::EnableRoofJoint();
    if (auto* exhaust = Special<PartSPrBuff>(PT::exhaust)) {
      s.exhaustBuff = exhaust->properties.buffEffect;
      if (Engine::ParticleSystem* gas = exhaust->GasParticle()) {
        PerkController* perks = Engine::FindObjectOfType<PerkController>();
        s.darkGas = perks && gas->colorOverLifetime.Evaluate(0.5f) == perks->gradient.Evaluate(0.5f) &&
                    gas->startColor == Engine::Color{1, 1, 1, 1};
      }
    }
    if (auto* battery = Special<PartSPrTank>(PT::battery_base)) s.batteryCapacity = battery->properties.capacity;
    s.energyLimit = CoreData::CurrentLevel().energyLimit();
    s.coinFactor = BaseLoot::CoeffCoins();
    s.flightSound = AudioManager::playAnywayFlightFx();
    return s;
  }
};

// One table: each piece of equipment with a perk, worn in the planet mode. Its perk shows on the
// rover the race builds and again on the rover rebuilt at the checkpoint; after the race the coin
// factor, the flight sound and the roof are back to what a race without it has.
TEST_F(Perks, EachPerkIsAppliedAtEveryBuildAndUndoneAfterTheRace) {
  // The plain outfit first: the values every perk is measured against.
  const auto outfit = CoreDataShop::ActiveEquipmentPack();
  ASSERT_NO_FATAL_FAILURE(StartRace(EP::cockpit, outfit.at(EP::cockpit)));
  const Seen plain = Look();
  ASSERT_GT(plain.batteryCapacity, 0);
  ASSERT_GT(plain.exhaustBuff, 0) << "the rover has its exhaust";
  // (The cabin's own gyroscope is switched on in the part table, so the starter cockpits' perk
  // keeps it on rather than turning it on.)
  EXPECT_FALSE(plain.roof);
  EXPECT_FALSE(plain.headFire);
  EXPECT_FALSE(plain.darkGas);
  EXPECT_FALSE(plain.flightSound);

  EXPECT_FLOAT_EQ(plain.coinFactor, 1);
  EndRace();

  struct Row {
    const char* name;
    EP slot;
    int id;
    std::function<void(const Seen&)> applied;
  };
  const float darker = plain.exhaustBuff * 1.1f;
  const int bigger = plain.batteryCapacity + static_cast<int>(plain.batteryCapacity * 0.1f);
  const std::vector<Row> rows = {
      {"black cockpit", EP::cockpit, 200, [&](const Seen& s) {
         EXPECT_TRUE(s.darkGas);
         EXPECT_NEAR(s.exhaustBuff, darker, 1e-4f);
       }},
      {"Halloween cockpit", EP::cockpit, CoreDataShop::HALLOWEEN2016_EQUIP_HERO_CABIN, [&](const Seen& s) {
         EXPECT_TRUE(s.darkGas);
         EXPECT_NEAR(s.exhaustBuff, darker, 1e-4f);
       }},
      {"starter cockpit", EP::cockpit, 262, [](const Seen& s) { EXPECT_TRUE(s.gyro); }},
      {"second starter cockpit", EP::cockpit, 645, [](const Seen& s) { EXPECT_TRUE(s.gyro); }},
      {"carbon cockpit", EP::cockpit, 242, [](const Seen& s) { EXPECT_FLOAT_EQ(s.coinFactor, 2); }},
      {"hi-tech cockpit", EP::cockpit, 181, [&](const Seen& s) { EXPECT_EQ(s.batteryCapacity, bigger); }},
      {"Santa cockpit", EP::cockpit, CoreDataShop::XMAS2015_XMAS1_CABIN, [](const Seen& s) { EXPECT_TRUE(s.flightSound); }},
      {"bigfoot cockpit", EP::cockpit, 556, [](const Seen& s) { EXPECT_TRUE(s.roof); }},
      {"Halloween helmet", EP::helmet, CoreDataShop::HALLOWEEN2016_EQUIP_HERO_HEAD, [](const Seen& s) { EXPECT_TRUE(s.headFire); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CoreDataShop::ActiveEquipmentPack() = outfit;
    ASSERT_NO_FATAL_FAILURE(StartRace(row.slot, row.id));
    {
      SCOPED_TRACE("the race's build");
      const Seen s = Look();
      row.applied(s);
      if (row.id == 181) {
        EXPECT_GE(s.energyLimit, plain.energyLimit * 1.1f - 0.01f) << "the run's energy raised too";
      }
    }
    ASSERT_NO_FATAL_FAILURE(ContinueFromCheckpoint());
    {
      SCOPED_TRACE("the rebuild at the checkpoint");
      row.applied(Look());
    }
    EndRace();
    EXPECT_FLOAT_EQ(BaseLoot::CoeffCoins(), 1) << "coins count once after the race";
    EXPECT_FALSE(AudioManager::playAnywayFlightFx());
    EXPECT_FALSE(::RoofJoint::EnableRoofJoint());
  }
}

}  // namespace
}  // namespace DH::Testing

namespace DH::Testing {
namespace {

// In a challenge the cockpits' perks stay off, the helmet's fire burns all the same, and the end
// of the race still takes the double coins back.
TEST_F(Perks, InAChallengeOnlyTheHelmetsPerkRunsAndTheEndPerksStillRun) {
  CoreDataShop::ActiveEquipmentPack()[EP::cockpit] = 242;
  CoreDataShop::ActiveEquipmentPack()[EP::helmet] = CoreDataShop::HALLOWEEN2016_EQUIP_HERO_HEAD;
  GameModeChallenges::SetUpRun(CoreData::GameModes::Moon(), 1);
  Engine::SceneManager::LoadScene("Game");
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 600)) << ToString(CoreData::gameState());
  Run(2);
  const Seen s = Look();
  EXPECT_TRUE(s.headFire) << "the helmet's perk runs in every mode";
  EXPECT_FLOAT_EQ(s.coinFactor, 1) << "the carbon cockpit's start perk is the planets' and the tournament's only";
  BaseLoot::CoeffCoins() = 2;  // as a planet race before would have left it
  EndRace();
  EXPECT_FLOAT_EQ(BaseLoot::CoeffCoins(), 1) << "its end perk runs in every mode";
}

}  // namespace
}  // namespace DH::Testing
