// The part physics rules one kind at a time: energy timer, control relay, impact damage,
// batteries, generator, turbo, jet, wheels, tracks and the cabin.
#include <gtest/gtest.h>

#include <cmath>

#include "content/parts/PartContent.h"
#include "gameplay/car/CarBlackBox.h"
#include "gameplay/level/BatteryIndicationRegion.h"
#include "gameplay/level/LevelParam.h"
#include "tests/support/GameFixture.h"
#include "ui/presets/Presets.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/builder/RoverPartTemplates.h"
#include "vehicle/physics/PartSPhKinds.h"

using namespace DH;
using namespace DH::CarElement;
using PT = CoreDataShop::PartType;

namespace {

constexpr float kPartsStep = 0.02f;

// A kind that counts what reaches it and spends one unit each physics step.
class Probe : public PartSpecialPhysics {
 public:
  int forwardCalls = 0;
  bool spendEachStep = false;
  void ForwardMotionSpecialAction(bool on) override {
    ++forwardCalls;
    PartSpecialPhysics::ForwardMotionSpecialAction(on);
  }

 protected:
  void FixedUpdate() override {
    PartSpecialPhysics::FixedUpdate();
    if (spendEachStep) SpendFuel(1);
  }
};

class PartKinds : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Engine::Physics2D::SetGravity({0, 0});
    Level().setEnergyLimit(100);
    Level().setEnergyRealLimit(100);
    Level().setEnergy(100);
  }
  static LevelParam& Level() { return CoreData::CurrentLevel(); }
  void Run(int frames) { rt().RunFrames(frames, kPartsStep); }
  static Part* Make(PT type, Engine::Vector3 at = {}) {
    Engine::Template t = RoverPartTemplates::Make(type);
    EXPECT_TRUE(static_cast<bool>(t)) << CoreDataShop::PartTypeName(type);
    Engine::GameObject* go = Engine::Instantiate(t);
    go->transform().SetPosition(at);
    return go->GetComponent<Part>();
  }
  // A bare part with a counting kind.
  static std::pair<Part*, Probe*> MakeProbe() {
    rt().BeginBuild();  // fields are set before the components wake, as in a template
    Engine::GameObject* go = Engine::CreateGameObject("probe");
    go->AddComponent<Engine::Rigidbody2D>();
    auto* part = go->AddComponent<Part>();
    auto* physics = go->AddComponent<PartPhysics>();
    physics->part = part;
    auto* probe = go->AddComponent<Probe>();
    probe->part = part;
    part->properties.SpecialPhysics = probe;
    rt().EndBuild();
    return {part, probe};
  }
  static Engine::Collision2D Hit(float speed) {
    Engine::Collision2D c;
    c.relativeVelocity = {0, speed};
    return c;
  }
};

}  // namespace

TEST_F(PartKinds, SpendFuelSpendsInEverySeventhPhysicsStep) {
  auto [part, probe] = MakeProbe();
  probe->SetPartIsEnable(true);
  probe->spendEachStep = true;
  Run(1);  // first frame: the kind starts
  const float before = Level().energy();
  Run(70);
  // 0.02 s steps: after five steps the timer reads 0.099999994, so the sixth adds time and the
  // seventh spends without adding any.
  EXPECT_FLOAT_EQ(before - Level().energy(), 10);
}

TEST_F(PartKinds, EnergyNeverLeavesItsBoundsAndEmptyIsAnnounced) {
  int empties = 0;
  Level().energyIsEmpty.Add([&] { ++empties; });
  Level().setEnergy(250);
  EXPECT_FLOAT_EQ(Level().energy(), 100);
  Level().setEnergy(-5);
  EXPECT_FLOAT_EQ(Level().energy(), 0);
  EXPECT_EQ(empties, 1);
  Level().setEnergyLimit(-1);
  EXPECT_FLOAT_EQ(Level().energyLimit(), 0);
}

TEST_F(PartKinds, ControlsReachTheKindOnceAndOnlyWhileItListens) {
  auto [part, probe] = MakeProbe();
  CarController::ClickBtnForwardEvent().Raise(true);  // not switched on yet: recorded, not active
  EXPECT_EQ(probe->forwardCalls, 1);
  EXPECT_FALSE(probe->ActiveForward);
  probe->SetPartIsEnable(true);
  CarController::ClickBtnForwardEvent().Raise(true);  // the same value again: nothing
  EXPECT_EQ(probe->forwardCalls, 1);
  EXPECT_FALSE(probe->ActiveForward);  // reacts only to the next change
  CarController::ClickBtnForwardEvent().Raise(false);
  CarController::ClickBtnForwardEvent().Raise(true);
  EXPECT_EQ(probe->forwardCalls, 3);
  EXPECT_TRUE(probe->ActiveForward);
  probe->SetPartIsEnable(false);
  EXPECT_FALSE(probe->ActiveForward);
  EXPECT_EQ(part->gameObject().layer(), LayerPresets::BROKEN_PARTS);
  CarController::ClickBtnForwardEvent().Raise(false);
  CarController::ClickBtnForwardEvent().Raise(true);
  EXPECT_FALSE(probe->ActiveForward);
}

TEST_F(PartKinds, AnImpactOfTheHealthDestroysThePartAndLessDoesNot) {
  std::vector<float> shocks;
  Destroible::DestroyShockAbsorption().Add([&](float m) { shocks.push_back(m); });
  struct Case {
    float speed;
    bool destroyed;
  };
  for (Case c : {Case{100.f * 2 / 3, false}, Case{99.9f, false}, Case{100, true}}) {
    auto [part, probe] = MakeProbe();
    part->properties.health = 100;
    probe->SetPartIsEnable(true);
    int broken = 0;
    Connector::PartWasBroken().Add([&](Part* p) { broken += p == part; });
    auto* physics = part->GetComponent<PartPhysics>();
    physics->OnCollisionEnter2D(Hit(c.speed));
    EXPECT_EQ(physics->partWasDestroyed, c.destroyed) << c.speed;
    EXPECT_EQ(part->gameObject().activeSelf(), !c.destroyed);
    EXPECT_EQ(broken, c.destroyed ? 1 : 0);
    EXPECT_EQ(probe->PartIsEnable(), !c.destroyed);
    Connector::PartWasBroken().Clear();
  }
  EXPECT_EQ(shocks.size(), 3u);
}

TEST_F(PartKinds, ASwitchedOffPartIsDestroyedWithoutABrokenPartReport) {
  auto [part, probe] = MakeProbe();
  probe->SetPartIsEnable(true);
  probe->SetPartIsEnable(false);
  int broken = 0;
  Connector::PartWasBroken().Add([&](Part*) { ++broken; });
  part->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  EXPECT_TRUE(part->GetComponent<PartPhysics>()->partWasDestroyed);
  EXPECT_EQ(broken, 0);
}

TEST_F(PartKinds, LavaLetsThePartFallAwayAndDestroysItOnceAfterTheDelay) {
  Part* a = Make(PT::box_base);
  Part* b = Make(PT::box_base, {Part::PartSize, 0, 0});
  a->connector.ConnectPart(*a, *b);
  a->properties.SpecialPhysics->SetPartIsEnable(true);
  Run(1);
  ASSERT_EQ(a->connector.partJoints.size(), 1u);
  ASSERT_TRUE(a->connector.partJoints[0]->Exists());
  int broken = 0;
  Connector::PartWasBroken().Add([&](Part*) { ++broken; });
  PartPhysics::DELAY_BEFORE_DESTRUCTION() = 0.5f;
  a->OnPartDestroy.Raise(Part::DestroyReason::Lava);
  EXPECT_FALSE(a->connector.partJoints[0]->Exists());
  EXPECT_TRUE(a->gameObject().activeSelf());
  // An impact meanwhile destroys it at once; the delayed step then does nothing.
  a->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  EXPECT_FALSE(a->gameObject().activeSelf());
  Run(40);
  EXPECT_EQ(broken, 1);
}

TEST_F(PartKinds, BatteriesAddTheirCapacityAndTakeTheirShareWhenSwitchedOff) {
  Level().setEnergyLimit(0);
  Level().setEnergyRealLimit(0);
  Level().setEnergy(0);
  Part* first = Make(PT::battery_base);
  Part* second = Make(PT::battery_base, {Part::PartSize, 0, 0});
  for (Part* p : {first, second}) p->GetComponent<PartSPrTank>()->properties.capacity = 100;
  RoverImpact::countOfActivePart()[PT::battery_base] = 2;
  first->properties.SpecialPhysics->SetPartIsEnable(true);
  second->properties.SpecialPhysics->SetPartIsEnable(true);
  EXPECT_FLOAT_EQ(Level().energyLimit(), 200);
  EXPECT_FLOAT_EQ(Level().energyRealLimit(), 200);
  EXPECT_FLOAT_EQ(Level().energy(), 200);
  Level().setEnergy(150);
  first->properties.SpecialPhysics->SetPartIsEnable(false);  // still counted, as when destroyed
  EXPECT_FLOAT_EQ(Level().energy(), 75);
  EXPECT_FLOAT_EQ(Level().energyRealLimit(), 100);
  EXPECT_FLOAT_EQ(Level().energyLimit(), 200);
  // The last one, with no battery counted any more, takes everything.
  int empties = 0;
  Level().energyIsEmpty.Add([&] { ++empties; });
  RoverImpact::DeleteActivePart(PT::battery_base);
  RoverImpact::DeleteActivePart(PT::battery_base);
  RoverImpact::DeleteActivePart(PT::battery_base);  // never below 0
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::battery_base), 0);
  second->properties.SpecialPhysics->SetPartIsEnable(false);
  EXPECT_FLOAT_EQ(Level().energy(), 0);
  EXPECT_GE(empties, 1);
  // Switched off twice, a battery takes its capacity once.
  first->GetComponent<PartSPrTank>()->wasCalculate = false;
  Level().setEnergyRealLimit(50);
  first->properties.SpecialPhysics->SetPartIsEnable(true);
  first->properties.SpecialPhysics->SetPartIsEnable(false);
  EXPECT_FLOAT_EQ(Level().energyRealLimit(), 50);
}

TEST_F(PartKinds, AFullGeneratorPaysItsCapacityBlinksAndDrains) {
  Level().setEnergy(10);
  Part* g = Make(PT::wheel_carbon_generator);
  auto* gen = dynamic_cast<PartSPhGenerator*>(g->properties.SpecialPhysics);
  ASSERT_NE(gen, nullptr);
  gen->partSProperties->properties.capacity = 50;
  gen->SetTank(50);
  EXPECT_FLOAT_EQ(Level().energy(), 60);
  EXPECT_FALSE(gen->isRecharge);
  EXPECT_EQ(gen->blink, 4);
  // Blink ticks first, then the internal tank drains to empty and charging resumes.
  for (int tick = 0; tick < 200 && !gen->isRecharge; ++tick) {
    gen->Discharge(10);
    gen->Discharge(10);  // the 0.1 s timer: every second call outside a frame ticks or adds time
    Run(1);
  }
  EXPECT_TRUE(gen->isRecharge);
  EXPECT_FLOAT_EQ(gen->Tank(), 0);
  EXPECT_FLOAT_EQ(Level().energy(), 60 - 0);  // draining never touches the rover's energy
}

TEST_F(PartKinds, TurboPushesAsAtTwoKilometresAnHourBelowThat) {
  auto push = [&](float speed) {
    Testing::ResetGame();
    Engine::Physics2D::SetGravity({0, 0});
    Level().setEnergyLimit(100);
    Level().setEnergy(100);
    Part* t = Make(PT::turbine);
    t->properties.SpecialPhysics->SetPartIsEnable(true);
    Run(1);
    CarController::ClickBtnTurboEvent().Raise(true);
    CarBlackBox::speed() = speed;
    Run(1);
    return t->properties.partRigidbody->velocity().x;
  };
  const float at1 = push(1), at2 = push(2), at4 = push(4);
  EXPECT_GT(at2, 0);
  EXPECT_FLOAT_EQ(at1, at2);
  EXPECT_NEAR(at4, at2 / 2, at2 * 1e-3f);
}

TEST_F(PartKinds, ALitJetBurnsOnAfterReleaseAndTheNextPressDropsIt) {
  Part* j = Make(PT::jet);
  j->properties.SpecialPhysics->SetPartIsEnable(true);
  Run(1);
  auto* jet = dynamic_cast<PartSPhJet*>(j->properties.SpecialPhysics);
  ASSERT_NE(jet, nullptr);
  CarController::ClickBtnJetEvent().Raise(true, CarController::BtnJetState::Normal);
  Run(1);
  EXPECT_TRUE(jet->activeOnce);
  CarController::ClickBtnJetEvent().Raise(false, CarController::BtnJetState::Drop);
  const float v = j->properties.partRigidbody->velocity().x;
  Run(5);
  EXPECT_GT(j->properties.partRigidbody->velocity().x, v);  // still burning
  CarController::ClickBtnJetEvent().Raise(true, CarController::BtnJetState::Drop);
  Run(1);
  EXPECT_FALSE(jet->activeOnce);
  EXPECT_TRUE(j->GetComponent<PartPhysics>()->partWasDestroyed);
}

TEST_F(PartKinds, AWheelAboveItsTopSpeedGetsNoPushButStillSpendsAndReports) {
  Part* w = Make(PT::wheel_base);
  auto* wheel = dynamic_cast<PartSPhWheel*>(w->properties.SpecialPhysics);
  ASSERT_NE(wheel, nullptr);
  wheel->SetPartIsEnable(true);
  Run(1);
  int reports = 0;
  PartSPhWheel::WheelPowerActive().Add([&](int, float) { ++reports; });
  CarController::ClickBtnForwardEvent().Raise(true);
  const float maxRpm = wheel->partSPrWheel->properties.maxRPM;
  wheel->CachedRigidbody2D->SetAngularVelocity(-(maxRpm + 400));
  Run(3);
  EXPECT_FLOAT_EQ(wheel->wheelSpring->motor().motorSpeed, 0);  // never pushed
  EXPECT_NEAR(wheel->SpendFuelTimer, 3 * kPartsStep, 1e-5f);       // but spending
  EXPECT_EQ(reports, 3);
  // Slower than the top speed, each step pushes the present spin by one step of acceleration.
  wheel->CachedRigidbody2D->SetAngularVelocity(-100);
  Run(1);
  const float push = wheel->partSPrWheel->properties.acceleration * 1000 * kPartsStep;
  EXPECT_NEAR(wheel->wheelSpring->motor().motorSpeed, -100 - push, 5);
  EXPECT_FALSE(wheel->wheelSpring->useMotor());  // off again after the simulated step
}

TEST_F(PartKinds, TrackIdlersSpinAtTheDrivenSumOverCountLessOne) {
  Part* t = Make(PT::wheel_track_snowmobile);
  auto* track = dynamic_cast<PartSPhTrack*>(t->properties.SpecialPhysics);
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->allWheelJoints.size(), 2u);
  ASSERT_EQ(track->nonDrivenWheels.size(), 1u);
  Run(1);
  for (auto* j : track->allWheelJoints) j->connectedBody()->SetAngularVelocity(-300);
  EXPECT_FLOAT_EQ(track->avgWheelAngularVelocity(), -600);
}

TEST_F(PartKinds, TheCabinLeansWithTurboOverForwardAndSensesARegionOnce) {
  Part* c = Make(PT::cabin);
  auto* cabin = dynamic_cast<PartSPhCabin*>(c->properties.SpecialPhysics);
  ASSERT_NE(cabin, nullptr);
  auto* rudder = c->gameObject().AddComponent<Engine::HingeJoint2D>();
  cabin->partSPrCabin->rudderHingtJoint = rudder;
  cabin->SetPartIsEnable(true);
  Run(1);
  CarController::ClickBtnForwardEvent().Raise(true);
  CarController::ClickBtnTurboEvent().Raise(true);
  Run(1);
  EXPECT_FLOAT_EQ(rudder->limits().min, -12);
  EXPECT_FLOAT_EQ(rudder->limits().max, -16);
  CarController::ClickBtnForwardEvent().Raise(false);
  CarController::ClickBtnTurboEvent().Raise(false);
  Run(2);
  EXPECT_FLOAT_EQ(rudder->limits().min, 0);
  EXPECT_FLOAT_EQ(rudder->limits().max, 0);

  Engine::GameObject* pickup = Engine::CreateGameObject("battery region");
  pickup->SetLayer(LayerPresets::ITEM);
  auto* trigger = pickup->AddComponent<Engine::CircleCollider2D>();
  trigger->SetIsTrigger(true);
  auto* region = pickup->AddComponent<BatteryIndicationRegion>();
  std::vector<bool> seen;
  region->RegionTriggered.Add([&](bool on) { seen.push_back(on); });
  cabin->OnTriggerEnter2D(trigger);
  cabin->OnTriggerEnter2D(trigger);
  EXPECT_EQ(seen, std::vector<bool>{true});
  c->gameObject().SetActive(false);  // leaving with the cabin switched off
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(PartKinds, TheGyroscopeTurnsTheRoverBodyUpToItsMaximumSpin) {
  Part* g = Make(PT::gyroscope);
  Part* body = Make(PT::box_base, {5, 0, 0});
  CarBlackBox::roverRigidbody2D() = Engine::Ref(body->properties.partRigidbody);
  auto* gyro = dynamic_cast<PartSPhGyro*>(g->properties.SpecialPhysics);
  ASSERT_NE(gyro, nullptr);
  gyro->SetPartIsEnable(true);
  Run(1);
  CarController::ClickBtnForwardEvent().Raise(true);
  Run(20);
  const float spin = body->properties.partRigidbody->angularVelocity();
  EXPECT_GT(spin, 0);  // counter-clockwise: the front lifts
  EXPECT_LT(spin, gyro->partSPrGyro->properties.max + 60);
  CoreData::setGameState(CoreData::GameState::pilotDown);
  body->properties.partRigidbody->SetAngularVelocity(0);
  Run(5);
  EXPECT_NEAR(body->properties.partRigidbody->angularVelocity(), 0, 1e-3f);
}

TEST_F(PartKinds, TwoHardRoofImpactsCrackTheRoofOnceAfterItsDelay) {
  Part* c = Make(PT::cabin);
  auto* roof = c->gameObject().GetComponentInChildren<::RoofJoint>();
  ASSERT_NE(roof, nullptr);
  std::vector<bool> states;
  ::RoofJoint::OnRoofStateChanged().Add([&](bool on) { states.push_back(on); });
  Run(1);
  roof->OnCollisionEnter2D(Hit(roof->RoofHealth - 1));
  Run(10);
  EXPECT_TRUE(::RoofJoint::EnableRoofJoint());
  roof->OnCollisionEnter2D(Hit(roof->RoofHealth));
  Run(2);
  roof->OnCollisionEnter2D(Hit(roof->RoofHealth + 50));
  EXPECT_TRUE(roof->gameObject().activeSelf());  // the crack takes its delay
  Run(10);
  EXPECT_FALSE(roof->gameObject().activeSelf());
  EXPECT_FALSE(::RoofJoint::EnableRoofJoint());
  EXPECT_EQ(states, std::vector<bool>{false});
  // The race set-up puts it back without telling anyone.
  roof->SwitchRoof(true);
  EXPECT_TRUE(::RoofJoint::EnableRoofJoint());
  EXPECT_TRUE(roof->gameObject().activeSelf());
  EXPECT_EQ(states.size(), 1u);
}

TEST_F(PartKinds, TheSpoilerPressesDownInLevelFlightOnly) {
  Part* s = Make(PT::spoiler_carbon);
  auto* rb = s->properties.partRigidbody;
  Run(1);
  rb->SetVelocity({20, 0});
  Run(1);
  EXPECT_LT(rb->velocity().y, -0.01f);  // horizontal: the full lift coefficient, downwards
  rb->SetVelocity({0, 20});
  rb->SetAngularVelocity(0);
  Run(1);
  EXPECT_NEAR(rb->velocity().x, 0, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 20, 1e-3f);  // vertical: nothing
}

TEST_F(PartKinds, ABuffRaisesTheValuesOfTheRoversPartsOfItsCategories) {
  PartContent::FillCatalogue();
  Part* wheel = Make(PT::wheel_base);
  Part* box = Make(PT::box_base, {3, 0, 0});
  RoverImpact::AllRoverParts() = {wheel, box};
  auto* record = wheel->GetComponent<PartSPrWheel>();
  const auto before = record->properties;
  Part* exhaust = Make(PT::exhaust, {6, 0, 0});
  auto* buff = exhaust->GetComponent<PartSPrBuff>();
  buff->properties.partCategories = {CoreDataShop::PartCategory::Wheel};
  buff->properties.buffEffect = 10;
  Run(1);  // the buff's first frame
  EXPECT_FLOAT_EQ(record->properties.maxRPM, before.maxRPM * 2);
  EXPECT_FLOAT_EQ(record->properties.maxTorque, before.maxTorque * 2);
  EXPECT_FLOAT_EQ(record->properties.consumption, before.consumption);
}

TEST_F(PartKinds, ThePilotLeavesHisSeatWhenHeIsDown) {
  Engine::GameObject* seat = Engine::CreateGameObject("seat");
  seat->AddComponent<Engine::Rigidbody2D>();
  Engine::Ref hinge(seat->AddComponent<Engine::HingeJoint2D>());
  seat->AddComponent<PlayerDeadBreakJoint>();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  Run(1);
  EXPECT_TRUE(hinge->IsAlive());
  CoreData::setGameState(CoreData::GameState::pilotDown);
  Run(1);
  EXPECT_TRUE(hinge.dead());
}
