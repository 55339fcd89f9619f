// The part physics rules one kind at a time: energy timer, control relay, impact damage,
// batteries, generator, turbo, jet, wheels, tracks and the cabin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/parts/PartContent.h"
#include "vehicle/car/CarBlackBox.h"
#include "economy/loot/BatteryIndicationRegion.h"
#include "core/state/LevelParam.h"
#include "content/audio/AudioContent.h"
#include "core/boot/SceneSwitcher.h"
#include "services/AudioManager.h"
#include "tests/support/GameFixture.h"
#include "ui/presets/Presets.h"
#include "vehicle/builder/RoverImpact.h"
#include "content/parts/RoverPartTemplates.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartSPhWheel.h"

using namespace DH;
using namespace DH::CarElement;
using PT = CoreDataShop::PartType;

namespace {

// The step counts below depend on this value: a 0.1 s timer ticks in every seventh step of 0.02 s,
// so 70 steps make 10 ticks. With another step the expected energies and tank levels would no
// longer fit.
constexpr float kPartsStep = 0.02f;

// A kind that counts what reaches it and spends one unit each physics step.
class Probe : public PartSpecialPhysics {
 public:
  // Counts the calls even while the kind is switched off, so a test can tell a control that
  // arrived from one that took effect in ActiveForward.
  int forwardCalls = 0;
  bool spendEachStep = false;
  void ForwardMotionSpecialAction(bool on) override {
    ++forwardCalls;
    PartSpecialPhysics::ForwardMotionSpecialAction(on);
  }

 protected:
  void FixedUpdate() override {
    // The base step runs first, so the probe behaves like an ordinary kind and the spending comes
    // on top of it.
    PartSpecialPhysics::FixedUpdate();
    if (spendEachStep) SpendFuel(1);
  }
};

// Gives each test a fresh game without gravity and with 100 units of energy, plus helpers to build
// parts and step time. Parts come either from the real templates through Make or bare through
// MakeProbe, where nothing but the shared base behaviour is at work.
class PartKinds : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Without gravity a part hangs where it was put, so a change of its velocity comes from the
    // force under test. The contact test at the end turns gravity back on for itself.
    Engine::Physics2D::SetGravity({0, 0});
    // The limits go before the energy because setEnergy cuts its value to the bounds; in the other
    // order the 100 could be cut to an earlier limit.
    Level().setEnergyLimit(100);
    Level().setEnergyRealLimit(100);
    Level().setEnergy(100);
  }
  static LevelParam& Level() { return CoreData::CurrentLevel(); }
  void Run(int frames) { rt().RunFrames(frames, kPartsStep); }
  // Instantiates the template first and moves the object afterwards, so the components may already
  // have woken at the template's own position when the part reaches its place.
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
    // The links run both ways: the physics and the kind each hold the part, and the part holds the
    // kind through SpecialPhysics. They must be complete before EndBuild.
    physics->part = Engine::Ref(part);
    auto* probe = go->AddComponent<Probe>();
    probe->part = Engine::Ref(part);
    part->properties.SpecialPhysics = Engine::Ref(probe);
    rt().EndBuild();
    return {part, probe};
  }
  // A collision with nothing but its relative speed filled in, passed straight to the handlers
  // without the physics world. The struck object stays unset, so a test whose handler looks at it
  // must set gameObject itself.
  static Engine::Collision2D Hit(float speed) {
    Engine::Collision2D c;
    c.relativeVelocity = {0, speed};
    return c;
  }
};

}  // namespace

// SpendFuel(1) is called in each of the 70 steps, yet the cost is charged once per timer tick: 70
// / 7 = 10 units, not 70.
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

// Values outside the range are cut, not refused: 250 becomes the limit of 100 and -5 becomes 0.
// Reaching 0 announces the empty state once, and the limit itself cannot go below 0 either.
TEST_F(PartKinds, EnergyNeverLeavesItsBoundsAndEmptyIsAnnounced) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  int empties = 0;
  subs += Level().energyIsEmpty.Subscribe([&] { ++empties; });
  Level().setEnergy(250);
  EXPECT_FLOAT_EQ(Level().energy(), 100);
  Level().setEnergy(-5);
  EXPECT_FLOAT_EQ(Level().energy(), 0);
  EXPECT_EQ(empties, 1);
  Level().setEnergyLimit(-1);
  EXPECT_FLOAT_EQ(Level().energyLimit(), 0);
}

// The relay passes on changes of a control, not raises. The presses here run true, true, false,
// true, which makes three changes and so three calls, and the kind turns active just on the change
// that comes while it is switched on.
TEST_F(PartKinds, ControlsReachTheKindOnceAndOnlyWhileItListens) {
  auto [part, probe] = MakeProbe();
  CarController::ClickBtnForwardEvent().Raise(true);  // not switched on yet: recorded, not active
  EXPECT_EQ(probe->forwardCalls, 1);
  EXPECT_FALSE(probe->ActiveForward);
  probe->SetPartIsEnable(true);
  CarController::ClickBtnForwardEvent().Raise(true);  // the same value again: nothing
  EXPECT_EQ(probe->forwardCalls, 1);
  EXPECT_FALSE(probe->ActiveForward);  // reacts only to the next change
  // The release and the new press are two changes, taking the count from 1 to 3. The second is the
  // first press the switched-on kind hears, so it sets ActiveForward.
  CarController::ClickBtnForwardEvent().Raise(false);
  CarController::ClickBtnForwardEvent().Raise(true);
  EXPECT_EQ(probe->forwardCalls, 3);
  EXPECT_TRUE(probe->ActiveForward);
  // Switching off drops the active control at once and moves the object to the broken parts'
  // layer. The release and press that follow must not wake it again.
  probe->SetPartIsEnable(false);
  EXPECT_FALSE(probe->ActiveForward);
  EXPECT_EQ(part->gameObject().layer(), LayerPresets::BROKEN_PARTS);
  CarController::ClickBtnForwardEvent().Raise(false);
  CarController::ClickBtnForwardEvent().Raise(true);
  EXPECT_FALSE(probe->ActiveForward);
}

// The threshold is the health itself, inclusive: with health 100 a speed of 99.9 leaves the part
// whole and 100 destroys it. Destruction switches off both the object and its kind and reports the
// part once.
TEST_F(PartKinds, AnImpactOfTheHealthDestroysThePartAndLessDoesNot) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  std::vector<float> shocks;
  subs += Destroible::DestroyShockAbsorption().Subscribe([&](float m) { shocks.push_back(m); });
  struct Case {
    float speed;
    bool destroyed;
  };
  for (Case c : {Case{100.f * 2 / 3, false}, Case{99.9f, false}, Case{100, true}}) {
    auto [part, probe] = MakeProbe();
    part->properties.health = 100;
    probe->SetPartIsEnable(true);
    int broken = 0;
    // Counts reports of this round's part alone, so a report naming another part would not pass
    // for it.
    subs += Connector::PartWasBroken().Subscribe([&](Part* p) { broken += p == part; });
    auto* physics = part->GetComponent<PartPhysics>();
    physics->OnCollisionEnter2D(Hit(c.speed));
    EXPECT_EQ(physics->partWasDestroyed, c.destroyed) << c.speed;
    EXPECT_EQ(part->gameObject().activeSelf(), !c.destroyed);
    EXPECT_EQ(broken, c.destroyed ? 1 : 0);
    EXPECT_EQ(probe->PartIsEnable(), !c.destroyed);
    // The handler captures broken and part, which end with this round. It has to be gone before
    // the next round raises the event, or it would write to variables that no longer exist.
    Connector::PartWasBroken().Clear();
  }
  // One shock per impact: the two that destroyed nothing are reported as well.
  EXPECT_EQ(shocks.size(), 3u);
}

// A part already switched off has left the rover, so its destruction marks partWasDestroyed but
// sends no PartWasBroken.
TEST_F(PartKinds, ASwitchedOffPartIsDestroyedWithoutABrokenPartReport) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  auto [part, probe] = MakeProbe();
  probe->SetPartIsEnable(true);
  probe->SetPartIsEnable(false);
  int broken = 0;
  subs += Connector::PartWasBroken().Subscribe([&](Part*) { ++broken; });
  // Raises the destruction directly instead of through an impact, so health and speed play no role
  // here.
  part->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  EXPECT_TRUE(part->GetComponent<PartPhysics>()->partWasDestroyed);
  EXPECT_EQ(broken, 0);
}

// Lava works in two stages: the joints break at once while the object stays active and can fall,
// and the destruction follows after the delay. A collision in between brings the destruction
// forward, and the report must still come once.
TEST_F(PartKinds, LavaLetsThePartFallAwayAndDestroysItOnceAfterTheDelay) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Part* a = Make(PT::box_base);
  // One part size to the right makes b the direct neighbour of a, so that ConnectPart joins the
  // two with a single joint.
  Part* b = Make(PT::box_base, {Part::PartSize, 0, 0});
  a->connector.ConnectPart(*a, *b);
  a->properties.SpecialPhysics->SetPartIsEnable(true);
  Run(1);
  ASSERT_EQ(a->connector.partJoints.size(), 1u);
  ASSERT_TRUE(a->connector.partJoints[0]->Exists());
  int broken = 0;
  subs += Connector::PartWasBroken().Subscribe([&](Part*) { ++broken; });
  // Half a second is 25 steps. The delay is a shared static value, so it is set here before the
  // lava is raised.
  PartPhysics::DELAY_BEFORE_DESTRUCTION() = 0.5f;
  a->OnPartDestroy.Raise(Part::DestroyReason::Lava);
  EXPECT_FALSE(a->connector.partJoints[0]->Exists());
  EXPECT_TRUE(a->gameObject().activeSelf());
  // An impact meanwhile destroys it at once; the delayed step then does nothing.
  a->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  EXPECT_FALSE(a->gameObject().activeSelf());
  // 40 steps are 0.8 s, past the 0.5 s delay, so the delayed destruction has had its turn and
  // broken would read 2 if it reported again.
  Run(40);
  EXPECT_EQ(broken, 1);
}

// Follows three values that move differently. Switching on adds the capacity to energy, limit and
// real limit; switching off takes a share of the energy and the capacity from the real limit,
// while energyLimit keeps its size.
TEST_F(PartKinds, BatteriesAddTheirCapacityAndTakeTheirShareWhenSwitchedOff) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  // Everything starts at 0, so the totals of 200 come from the two batteries of 100 and nothing
  // else.
  Level().setEnergyLimit(0);
  Level().setEnergyRealLimit(0);
  Level().setEnergy(0);
  Part* first = Make(PT::battery_base);
  Part* second = Make(PT::battery_base, {Part::PartSize, 0, 0});
  for (Part* p : {first, second}) p->GetComponent<PartSPrTank>()->properties.capacity = 100;
  // The count is set by hand because no rover was built to count its parts. It is the divisor for
  // the share a battery takes with it.
  RoverImpact::countOfActivePart()[PT::battery_base] = 2;
  first->properties.SpecialPhysics->SetPartIsEnable(true);
  second->properties.SpecialPhysics->SetPartIsEnable(true);
  EXPECT_FLOAT_EQ(Level().energyLimit(), 200);
  EXPECT_FLOAT_EQ(Level().energyRealLimit(), 200);
  EXPECT_FLOAT_EQ(Level().energy(), 200);
  Level().setEnergy(150);
  // With two batteries counted the share is half: 150 - 150 / 2 = 75. The real limit loses the
  // whole capacity, 200 - 100 = 100.
  first->properties.SpecialPhysics->SetPartIsEnable(false);  // still counted, as when destroyed
  EXPECT_FLOAT_EQ(Level().energy(), 75);
  EXPECT_FLOAT_EQ(Level().energyRealLimit(), 100);
  EXPECT_FLOAT_EQ(Level().energyLimit(), 200);
  // The last one, with no battery counted any more, takes everything.
  int empties = 0;
  subs += Level().energyIsEmpty.Subscribe([&] { ++empties; });
  RoverImpact::DeleteActivePart(PT::battery_base);
  RoverImpact::DeleteActivePart(PT::battery_base);
  RoverImpact::DeleteActivePart(PT::battery_base);  // never below 0
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::battery_base), 0);
  // The count is 0 by now, so there is no share to work out: the remaining 75 go entirely and the
  // level announces that it is empty.
  second->properties.SpecialPhysics->SetPartIsEnable(false);
  EXPECT_FLOAT_EQ(Level().energy(), 0);
  EXPECT_GE(empties, 1);
  // Switched off twice, a battery takes its capacity once.
  first->GetComponent<PartSPrTank>()->wasCalculate = false;
  Level().setEnergyRealLimit(50);
  // Switched on and off again, the battery must leave the real limit where it was put, at 50.
  first->properties.SpecialPhysics->SetPartIsEnable(true);
  first->properties.SpecialPhysics->SetPartIsEnable(false);
  EXPECT_FLOAT_EQ(Level().energyRealLimit(), 50);
}

namespace {

// A generator on its own, its dynamo spun by hand before each physics step. Without angular drag
// on the dynamo, only the generator's brake turns it down.
struct Dynamo {
  PartSPhGenerator* gen = nullptr;
  Engine::Rigidbody2D* wheel = nullptr;
  // The torque the last step applied to the dynamo, from the change of its spin.
  float TorqueOf(float before) const {
    // Torque is inertia times the change of spin in radians over the step. With an inertia of 1, a
    // spin falling by 0.286 degrees per second is 0.005 radians per second less, and over 0.02 s
    // that gives -0.25. It counts everything that slowed the wheel, so drag must be 0 for it to
    // show the brake alone.
    return (wheel->angularVelocity() - before) * (3.14159265f / 180.f) * wheel->inertia() / kPartsStep;
  }
  // Keeps the order of the generator's list, since the expected pattern is compared with it entry
  // by entry.
  std::vector<bool> Lamps() const {
    std::vector<bool> on;
    for (Engine::GameObject* l : Engine::Live(gen->levelsOfRechargeTransform)) on.push_back(l->activeSelf());
    return on;
  }
};

}  // namespace

// Checks the brake first, then the charge. Both depend on the spin, so the test sets it again
// before each step; otherwise the brake would change the input of the next one.
TEST_F(PartKinds, ASpinningDynamoChargesByItsLawAndIsBrakedUpToAQuarter) {
  Part* g = Make(PT::wheel_carbon_generator);
  Dynamo d{dynamic_cast<PartSPhGenerator*>(g->properties.SpecialPhysics.get()), nullptr};
  ASSERT_NE(d.gen, nullptr);
  d.wheel = d.gen->thisRigidbody.get();
  ASSERT_NE(d.wheel, nullptr);
  d.wheel->SetAngularDrag(0);
  // Reconsumption 0.5 and a capacity of 1000: the charges measured here reach 5 at most, so the
  // tank never fills and the generator stays in its charging phase.
  d.gen->partSProperties->properties = PartSPrGenerator::DynamoSpecialProperties(0.5f, 1000);
  d.gen->SetPartIsEnable(true);
  Run(1);
  // The brake: -0.05 x spin up to 5 degrees per second, a quarter against the spin above it.
  struct Brake {
    float spin, torque;
  };
  // Small spins follow the line: 4 x -0.05 = -0.2 and -3 x -0.05 = 0.15. At 5 the line reaches the
  // quarter, and 200 or 720 brake no harder than that. The sign is against the spin in both
  // directions.
  for (Brake b : {Brake{4, -0.2f}, Brake{-3, 0.15f}, Brake{5, -0.25f}, Brake{200, -0.25f}, Brake{-200, 0.25f},
                  Brake{720, -0.25f}}) {
    d.wheel->SetAngularVelocity(b.spin);
    Run(1);
    EXPECT_NEAR(d.TorqueOf(b.spin), b.torque, 2e-3f) << "at " << b.spin << " degrees per second";
  }
  // At 4 degrees per second nothing is charged; above 5 each tick of the 0.1 s timer (every
  // seventh step at 0.02 s) adds (1 - e^(-1.5 x spin)) x Reconsumption.
  d.gen->SetTank(0);
  // Clearing the timer with the tank makes the count start at a whole tick, so 70 steps hold
  // exactly 10 ticks and 7 steps hold one.
  d.gen->RechargeFuelTimer = 0;
  for (int k = 0; k < 70; ++k) {
    d.wheel->SetAngularVelocity(4);
    Run(1);
  }
  EXPECT_FLOAT_EQ(d.gen->Tank(), 0);
  d.gen->RechargeFuelTimer = 0;
  for (int k = 0; k < 70; ++k) {
    d.wheel->SetAngularVelocity(720);
    Run(1);
  }
  // At 720 the exponential term vanishes in a float, so each tick adds the full 0.5 and ten ticks
  // add 5.
  EXPECT_FLOAT_EQ(d.gen->Tank(), 10 * 0.5f);
  d.gen->SetTank(0);
  d.gen->RechargeFuelTimer = 0;
  for (int k = 0; k < 7; ++k) {
    // This is about -22.6 degrees per second. The tick still adds 0.5, so the law takes the size
    // of the spin; with the sign kept, the exponent would be positive and the charge negative.
    d.wheel->SetAngularVelocity(-0.5f * 180 / 3.14159265f + 6);  // a slow spin backwards still charges
    Run(1);
  }
  EXPECT_FLOAT_EQ(d.gen->Tank(), 0.5f);
  d.gen->SetTank(0);
  d.gen->RechargeFuelTimer = 0;
  for (int k = 0; k < 7; ++k) {
    d.wheel->SetAngularVelocity(5.2f);
    Run(1);
  }
  // Just above the threshold the law is already close to its ceiling: e^(-7.8) is about 0.0004, so
  // the tick adds about 0.4998 instead of 0.5.
  EXPECT_FLOAT_EQ(d.gen->Tank(), (1 - std::exp(-1.5f * 5.2f)) * 0.5f);
}

// Follows one whole cycle frame by frame: charge to the capacity, pay it into the level, blink,
// drain to empty, charge again. The brake and the charging belong to the first phase alone.
TEST_F(PartKinds, AFullDynamoPaysItsCapacityOnceBlinksFiveTicksAndDrainsWithoutCharging) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  // Starting at 10 leaves room under the limit of 100 for the payment of 40. Started full, the
  // level would cut the payment and hide it.
  Level().setEnergy(10);
  Part* g = Make(PT::wheel_carbon_generator);
  Dynamo d{dynamic_cast<PartSPhGenerator*>(g->properties.SpecialPhysics.get()), nullptr};
  ASSERT_NE(d.gen, nullptr);
  d.wheel = d.gen->thisRigidbody.get();
  d.wheel->SetAngularDrag(0);
  const int n = static_cast<int>(d.gen->levelsOfRechargeTransform.size());
  ASSERT_EQ(n, 4) << "the template's charge lamps";
  // With 1 unit a tick the tank needs 40 ticks, about 280 steps, to fill, which leaves room for
  // the blinking and draining within the 600 frames of the loop.
  constexpr int kCap = 40;
  constexpr float kRe = 1;
  d.gen->partSProperties->properties = PartSPrGenerator::DynamoSpecialProperties(kRe, kCap);
  d.gen->SetPartIsEnable(true);
  Run(1);

  enum class Phase { Charging, Blinking, Draining };
  std::vector<Phase> phases;
  std::vector<float> drained;
  int blinkTicks = 0, payments = 0;
  float lastEnergy = Level().energy();
  subs += Level().energyWasChanged.Subscribe([&] {
    // Counts rises alone, so a payment split over several ticks would show up as more than one.
    if (Level().energy() > lastEnergy) ++payments;
    lastEnergy = Level().energy();
  });
  for (int frame = 0; frame < 600 && phases.size() < 3000; ++frame) {
    // The phase is taken before the step because the step itself may change it; what the step did
    // is judged by the phase it began in.
    const bool wasCharging = d.gen->isRecharge;
    const int blinkBefore = d.gen->blink;
    const float tankBefore = d.gen->Tank();
    d.wheel->SetAngularVelocity(720);
    Run(1);
    if (!wasCharging) {
      EXPECT_NEAR(d.wheel->angularVelocity(), 720, 1e-3f) << "no brake while it blinks or drains";
      EXPECT_LE(d.gen->Tank(), tankBefore) << "no charging while it blinks or drains";
      if (d.gen->blink != blinkBefore) ++blinkTicks;
      if (d.gen->Tank() != tankBefore) drained.push_back(tankBefore - d.gen->Tank());
    }
    // The lamps, every frame: lit from the bottom while charging, the top one blinking, then
    // the top ones going out as the tank drains.
    const float tank = d.gen->Tank();
    // The expected pattern is worked out from the state after the step, since the lamps are read
    // at that moment too.
    std::vector<bool> want(static_cast<size_t>(n));
    if (d.gen->isRecharge) {
      // The scale is the lamps less one: with four lamps and a capacity of 40, tank 13 gives
      // 0.975, so none, and tank 14 gives 1.05, so one. Even a full tank lights just three, which
      // keeps the last lamp for the blinking.
      const int k = static_cast<int>(tank * (n - 1) / kCap);
      for (int i = 0; i < n; ++i) want[static_cast<size_t>(i)] = i < k;
      phases.push_back(Phase::Charging);
    } else if (d.gen->blink >= 0) {
      for (int i = 0; i < n - 1; ++i) want[static_cast<size_t>(i)] = true;
      // An even count lights the last lamp and an odd one darkens it, so from 4 down to 0 it goes
      // on, off, on, off, on.
      want[static_cast<size_t>(n - 1)] = d.gen->blink % 2 == 0;
      phases.push_back(Phase::Blinking);
    } else {
      // Here the scale is all four lamps, and the lit ones are counted from the end of the list:
      // at tank 30, k is 3 and entries 1 to 3 are lit, so entry 0 goes out first.
      const int k = static_cast<int>(tank * n / kCap);
      for (int i = 0; i < n; ++i) want[static_cast<size_t>(i)] = i >= n - k;
      phases.push_back(Phase::Draining);
    }
    ASSERT_EQ(d.Lamps(), want) << "frame " << frame << ", tank " << tank << ", blink " << d.gen->blink;
    // The last frame of draining is the one in which charging resumes, and it has been checked by
    // now, so the loop ends with the cycle complete and the tank empty.
    if (wasCharging == false && d.gen->isRecharge) break;  // one whole cycle
  }
  EXPECT_EQ(payments, 1);
  EXPECT_FLOAT_EQ(Level().energy(), 10 + kCap) << "the whole capacity, at once";
  // The step that fills the tank began while charging and is not counted, so the five changes are
  // 4 to 3, 2, 1, 0 and -1.
  EXPECT_EQ(blinkTicks, 5) << "blink 4 down to -1";
  EXPECT_EQ(drained, (std::vector<float>{10, 10, 10, 10})) << "Reconsumption x 10 a tick, down to empty";
  EXPECT_TRUE(d.gen->isRecharge);
  EXPECT_FLOAT_EQ(d.gen->Tank(), 0);
  EXPECT_NE(std::find(phases.begin(), phases.end(), Phase::Blinking), phases.end());
  EXPECT_NE(std::find(phases.begin(), phases.end(), Phase::Draining), phases.end());
  // Charging again brakes again.
  d.wheel->SetAngularVelocity(720);
  Run(1);
  EXPECT_NEAR(d.TorqueOf(720), -0.25f, 2e-3f);
}

// The push falls with speed as at constant power: twice the speed gives half the push. Below 2 the
// speed is taken as 2, which keeps the push finite near standstill.
TEST_F(PartKinds, TurboPushesAsAtTwoKilometresAnHourBelowThat) {
  auto push = [&](float speed) {
    // Each speed gets its own game, so no velocity or spent energy carries over. The reset comes
    // before the gravity and energy settings, which have to be made again after it.
    Testing::ResetGame();
    Engine::Physics2D::SetGravity({0, 0});
    Level().setEnergyLimit(100);
    Level().setEnergy(100);
    Part* t = Make(PT::turbine);
    t->properties.SpecialPhysics->SetPartIsEnable(true);
    Run(1);
    CarController::ClickBtnTurboEvent().Raise(true);
    // Set right before the measured step, so that this step works with the given speed. The part
    // starts from rest, and its velocity after one step is proportional to the push.
    CarBlackBox::setSpeed(speed);
    Run(1);
    return t->properties.partRigidbody->velocity().x;
  };
  const float at1 = push(1), at2 = push(2), at4 = push(4);
  EXPECT_GT(at2, 0);
  EXPECT_FLOAT_EQ(at1, at2);
  EXPECT_NEAR(at4, at2 / 2, at2 * 1e-3f);
}

// The button lights the jet and does not hold it: release leaves activeOnce set, and the next
// press, raised with Drop, throws the part off, which counts as its destruction.
TEST_F(PartKinds, ALitJetBurnsOnAfterReleaseAndTheNextPressDropsIt) {
  Part* j = Make(PT::jet);
  j->properties.SpecialPhysics->SetPartIsEnable(true);
  Run(1);
  auto* jet = dynamic_cast<PartSPhJet*>(j->properties.SpecialPhysics.get());
  ASSERT_NE(jet, nullptr);
  CarController::ClickBtnJetEvent().Raise(true, CarController::BtnJetState::Normal);
  Run(1);
  EXPECT_TRUE(jet->activeOnce);
  CarController::ClickBtnJetEvent().Raise(false, CarController::BtnJetState::Drop);
  // Read after the release, so the gain over the next five steps can come just from a jet that
  // still burns.
  const float v = j->properties.partRigidbody->velocity().x;
  Run(5);
  EXPECT_GT(j->properties.partRigidbody->velocity().x, v);  // still burning
  CarController::ClickBtnJetEvent().Raise(true, CarController::BtnJetState::Drop);
  Run(1);
  EXPECT_FALSE(jet->activeOnce);
  EXPECT_TRUE(j->GetComponent<PartPhysics>()->partWasDestroyed);
}

// Too fast a wheel loses the push alone. Fuel and the power report go on, since they depend on the
// control being held and not on the motor working.
TEST_F(PartKinds, AWheelAboveItsTopSpeedGetsNoPushButStillSpendsAndReports) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Part* w = Make(PT::wheel_base);
  auto* wheel = dynamic_cast<PartSPhWheel*>(w->properties.SpecialPhysics.get());
  ASSERT_NE(wheel, nullptr);
  wheel->SetPartIsEnable(true);
  Run(1);
  int reports = 0;
  subs += PartSPhWheel::WheelPowerActive().Subscribe([&](int, float) { ++reports; });
  CarController::ClickBtnForwardEvent().Raise(true);
  const float maxRpm = wheel->partSPrWheel->properties.maxRPM;
  // Driving forward is a negative spin. The extra 400 keeps the wheel above its top speed for all
  // three steps.
  wheel->CachedRigidbody2D->SetAngularVelocity(-(maxRpm + 400));
  Run(3);
  // The motor speed still has its starting value of 0, which shows that no step wrote one.
  EXPECT_FLOAT_EQ(wheel->wheelSpring->motor().motorSpeed, 0);  // never pushed
  // Three steps put 0.06 s on the spending timer. That is short of the 0.1 s tick, so the time
  // itself is checked and not the energy.
  EXPECT_NEAR(wheel->SpendFuelTimer, 3 * kPartsStep, 1e-5f);       // but spending
  EXPECT_EQ(reports, 3);
  // Slower than the top speed, each step pushes the present spin by one step of acceleration.
  wheel->CachedRigidbody2D->SetAngularVelocity(-100);
  Run(1);
  // The speed one step adds: with an acceleration of 1 it would be 1000 x 0.02 = 20. Forward
  // subtracts it from the present spin.
  const float push = wheel->partSPrWheel->properties.acceleration * 1000 * kPartsStep;
  EXPECT_NEAR(wheel->wheelSpring->motor().motorSpeed, -100 - push, 5);
  EXPECT_FALSE(wheel->wheelSpring->useMotor());  // off again after the simulated step
}

TEST_F(PartKinds, TrackIdlersSpinAtTheDrivenSumOverCountLessOneEveryStep) {
  Part* t = Make(PT::wheel_track_snowmobile);
  auto* track = dynamic_cast<PartSPhTrack*>(t->properties.SpecialPhysics.get());
  ASSERT_NE(track, nullptr);
  // The template brings two driven wheels and one idler. A third driven wheel is added because two
  // would make the divisor 1, and the idler would simply get the sum.
  ASSERT_EQ(track->allWheelJoints.size(), 2u);
  ASSERT_EQ(track->nonDrivenWheels.size(), 1u);
  // A third driven road wheel, hung like the others.
  Engine::GameObject* third = Engine::CreateGameObject("RoadWheel", &t->transform());
  third->transform().SetLocalPosition(track->allWheelJoints[0]->connectedBody()->transform().localPosition() +
                                      Engine::Vector3{Part::PartSize, 0, 0});
  third->SetLayer(LayerPresets::WHEEL);
  auto* thirdBody = third->AddComponent<Engine::Rigidbody2D>();
  third->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.5f);
  // The joint sits on the track's own object and holds the wheel as its connected body, with the
  // anchor at the wheel's place so that it starts unstretched.
  auto* thirdJoint = t->gameObject().AddComponent<Engine::WheelJoint2D>();
  thirdJoint->SetConnectedBody(thirdBody);
  thirdJoint->SetAnchor({third->transform().localPosition().x, third->transform().localPosition().y});
  track->allWheelJoints.push_back(Engine::Ref(thirdJoint));
  std::vector<Engine::Rigidbody2D*> driven;
  for (auto* j : Engine::Live(track->allWheelJoints)) driven.push_back(j->connectedBody());
  // Without drag the spins set by hand last through the step, and the idler can be compared to a
  // thousandth.
  for (auto* b : driven) b->SetAngularDrag(0);
  for (auto* idler : Engine::Live(track->nonDrivenWheels)) idler->SetAngularDrag(0);
  track->SetPartIsEnable(true);
  Run(1);
  // Three driven wheels at -300 degrees per second: the idler spins at -900 / 2.
  for (int k = 0; k < 5; ++k) {
    for (auto* b : driven) b->SetAngularVelocity(-300);
    Run(1);
    for (auto* idler : Engine::Live(track->nonDrivenWheels)) EXPECT_NEAR(idler->angularVelocity(), -450, 1e-3f) << "step " << k;
  }
  // Held forward, a new walk starts each step: it drives road wheel 0 in that step and wheel k
  // in the k-th step after, switching each on after the step before it.
  CarController::ClickBtnForwardEvent().Raise(true);
  const float push = track->partSPrWheel->properties.acceleration * 1000 * kPartsStep;
  // Walk A, from step 0, leaves wheel 1 on. In step 1 it drives wheel 1 and leaves wheel 2 on,
  // while walk B does what A did the step before; from then on the picture repeats. Wheel 0 reads
  // off each time because its motor is switched off after its step.
  const std::vector<std::vector<bool>> onAfterStep{{false, true, false}, {false, true, true}, {false, true, true}};
  for (size_t k = 0; k < onAfterStep.size(); ++k) {
    for (auto* b : driven) b->SetAngularVelocity(-300);
    Run(1);
    EXPECT_NEAR(track->allWheelJoints[0]->motor().motorSpeed, -300 - push, 0.5f) << "step " << k;
    std::vector<bool> on;
    for (auto* j : Engine::Live(track->allWheelJoints)) on.push_back(j->useMotor());
    EXPECT_EQ(on, onAfterStep[k]) << "step " << k;
  }
  // Released, the walks still under way drive nothing: every motor is off in each step.
  CarController::ClickBtnForwardEvent().Raise(false);
  for (int k = 0; k < 3; ++k) {
    for (auto* b : driven) b->SetAngularVelocity(-300);
    Run(1);
    for (auto* b : driven) EXPECT_NEAR(b->angularVelocity(), -300, 1e-3f) << "step " << k;
  }
  for (auto* j : Engine::Live(track->allWheelJoints)) EXPECT_FALSE(j->useMotor());
}

// The stiffness grows from the edge of the free zone to the end of the travel and stays at the
// maximum beyond it. Inside the zone the frequency is left alone, while damping and angle are
// still written.
TEST_F(PartKinds, TheProgressiveSuspensionStiffensPastTheFreeZone) {
  struct Case {
    float travel;     // wheel above its housing, world units
    float frequency;  // expected; -1: the previous frequency stays
  };
  // Upwards, 0.3 gives (0.3 - 0.1) / (0.5 - 0.1) = 0.5 of the spring of 4.5. Downwards the travel
  // is shorter, so -0.2 is already halfway: (0.2 - 0.1) / (0.3 - 0.1) = 0.5. Past 0.5 or -0.3 the
  // share stays at 1.
  const Case cases[] = {{0.05f, -1}, {-0.05f, -1}, {0.09f, -1}, {-0.09f, -1}, {0.3f, 0.5f * 4.5f}, {0.5f, 4.5f}, {0.9f, 4.5f},
                        {-0.2f, 0.5f * 4.5f}, {-0.3f, 4.5f}, {-0.6f, 4.5f}};
  for (PT type : {PT::wheel_base, PT::wheel_carbon_generator}) {
    SCOPED_TRACE(CoreDataShop::PartTypeName(type));
    // The second kind starts from a fresh game, and SetUp puts the fixture's gravity and energy
    // back after the reset.
    Testing::ResetGame();
    SetUp();
    Part* p = Make(type);
    Engine::Transform* wheel = nullptr;
    Engine::Transform* housing = nullptr;
    Engine::WheelJoint2D* joint = nullptr;
    WheelSuspensionValues* values = nullptr;
    // The wheel and the generator keep their suspension under different names. From here on both
    // are reached through the same four pointers, so one table serves them both.
    if (auto* w = dynamic_cast<PartSPhWheel*>(p->properties.SpecialPhysics.get())) {
      wheel = w->wheelTransform.get();
      housing = w->wheelBgTransform.get();
      joint = w->wheelSpring.get();
      values = &w->partSPrWheel->suspensionProperties;
    } else if (auto* g = dynamic_cast<PartSPhGenerator*>(p->properties.SpecialPhysics.get())) {
      wheel = g->dynamoTransform.get();
      housing = g->dynamoBgTransform.get();
      joint = g->dynamoSpring.get();
      values = &g->partSProperties->suspensionProperties;
    }
    ASSERT_TRUE(wheel && housing && joint && values);
    *values = WheelSuspensionValues{};  // top 0.5, bottom -0.3, free zone +-0.1, spring 4.5, damper 1
    p->properties.SpecialPhysics->SetPartIsEnable(true);
    Run(1);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.travel);
      // 7 lies above the maximum of 4.5, so finding it after the step proves that the frequency
      // was not written. The odd damping of 0.3 likewise shows that damping is.
      joint->SetSuspension({0.3f, 7.f, 90});  // a stiffness the law would never give
      Engine::Vector3 at = wheel->localPosition();
      // The travel is measured from the housing's height, not from the part's origin.
      at.y = housing->localPosition().y + c.travel;
      wheel->SetLocalPosition(at);
      Run(1);
      const Engine::JointSuspension2D s = joint->suspension();
      EXPECT_NEAR(s.frequency, c.frequency < 0 ? 7.f : c.frequency, 1e-4f);
      EXPECT_FLOAT_EQ(s.dampingRatio, 1);
      EXPECT_FLOAT_EQ(s.angle, 90);
    }
    // A negative damper counts as none.
    values->max_damper = -2;
    Run(1);
    EXPECT_FLOAT_EQ(joint->suspension().dampingRatio, 0);
  }
}

// The big-foot shares the drive rules of the plain wheel, from push to top speed to spending, but
// has a fixed spring and reports on an event of its own.
TEST_F(PartKinds, TheBigFootWheelKeepsItsSpringAndDrivesLikeAWheel) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Part* w = Make(PT::wheel_bigfoot_front);
  auto* big = dynamic_cast<PartSPhBigfootWheel*>(w->properties.SpecialPhysics.get());
  ASSERT_NE(big, nullptr);
  ASSERT_TRUE(big->wheelSpring && big->CachedRigidbody2D && big->partSPrWheel);
  // The frequency is the maximum spring as it stands, whatever the travel of the wheel.
  big->partSPrWheel->suspensionProperties.max_spring = 3.3f;
  big->partSPrWheel->suspensionProperties.max_damper = 0.2f;  // the big-foot keeps its damping of 1
  big->SetPartIsEnable(true);
  // Listening to both events shows that a report goes to the right one and does not appear on the
  // other.
  std::vector<float> reported, plainReported;
  subs += PartSPhBigfootWheel::WheelPowerActive().Subscribe([&](int id, float power) {
    EXPECT_EQ(id, big->instanceID());
    reported.push_back(power);
  });
  subs += PartSPhWheel::WheelPowerActive().Subscribe([&](int, float p) { plainReported.push_back(p); });
  Run(1);
  EXPECT_FLOAT_EQ(big->wheelSpring->suspension().frequency, 3.3f);
  EXPECT_FLOAT_EQ(big->wheelSpring->suspension().dampingRatio, 1);
  EXPECT_FLOAT_EQ(big->wheelSpring->suspension().angle, 90);
  EXPECT_EQ(reported, std::vector<float>{0}) << "idle: a report of 0";
  EXPECT_TRUE(plainReported.empty()) << "the big-foot reports on its own event";
  // A spring of (nearly) nothing leaves the frequency as it was.
  big->partSPrWheel->suspensionProperties.max_spring = 0.005f;
  Run(1);
  EXPECT_FLOAT_EQ(big->wheelSpring->suspension().frequency, 3.3f);

  reported.clear();
  const float energy = Level().energy();
  CarController::ClickBtnForwardEvent().Raise(true);
  // A copy, taken once, serves as the reference for push, torque, top speed and consumption in the
  // checks below.
  const auto props = big->partSPrWheel->properties;
  const float push = props.acceleration * 1000 * kPartsStep;
  // Seven steps are one tick of the spending timer, so the consumption is charged once although
  // the wheel pushes and reports in each step.
  for (int k = 0; k < 7; ++k) {
    big->CachedRigidbody2D->SetAngularVelocity(-100);
    Run(1);
    EXPECT_NEAR(big->wheelSpring->motor().motorSpeed, -100 - push, 1);
    EXPECT_FLOAT_EQ(big->wheelSpring->motor().maxMotorTorque, props.maxTorque);
    EXPECT_FALSE(big->wheelSpring->useMotor()) << "off again after the simulated step";
  }
  EXPECT_EQ(reported.size(), 7u);
  EXPECT_FLOAT_EQ(Level().energy(), energy - props.consumption) << "one spend in seven steps";
  // Faster than its top speed forward: no push, still spending and reporting.
  big->wheelSpring->SetMotor({0, props.maxTorque});
  // The motor speed was set to 0 just before, so a push in this step would show as another value.
  big->CachedRigidbody2D->SetAngularVelocity(-(props.maxRPM + 300));
  Run(1);
  EXPECT_FLOAT_EQ(big->wheelSpring->motor().motorSpeed, 0);
  EXPECT_EQ(reported.size(), 8u);
  // Back is the mirror image.
  CarController::ClickBtnForwardEvent().Raise(false);
  CarController::ClickBtnBackEvent().Raise(true);
  big->CachedRigidbody2D->SetAngularVelocity(100);
  Run(1);
  // Going back is a positive spin, so the push is added to 100 where going forward subtracted it
  // from -100.
  EXPECT_NEAR(big->wheelSpring->motor().motorSpeed, 100 + push, 1);
  CarController::ClickBtnBackEvent().Raise(false);
  reported.clear();
  Run(1);
  EXPECT_EQ(reported, std::vector<float>{0});
  EXPECT_FALSE(big->wheelSpring->useMotor());
}

// A part sounds by its share of health and a wheel by the bare speed. Both limits lie well below
// destruction, so a sound does not mean that something broke.
TEST_F(PartKinds, HardHitsSoundAboveTwoThirdsOfTheHealthAndWheelsAboveTen) {
  SceneSwitcher::CrossFadeActive() = false;  // the race scene is in view
  AudioManager::InitAudio(Content::AudioManagerTemplate());
  using Clip = AudioManager::ClipNameID;
  struct Case {
    float speed;
    bool sounds;
  };
  auto [part, probe] = MakeProbe();
  part->properties.health = 150;
  probe->SetPartIsEnable(true);
  auto* physics = part->GetComponent<PartPhysics>();
  // Two thirds of 150 is 100, and the limit itself stays silent: 100 makes no sound and 100.1
  // does. All speeds stay under the health of 150, so the part survives and can be hit again.
  for (Case c : {Case{150.f * 2 / 3, false}, Case{99.9f, false}, Case{100.1f, true}, Case{149, true}}) {
    Run(1);
    physics->OnCollisionEnter2D(Hit(c.speed));
    EXPECT_EQ(AudioManager::IsFxActive(Clip::Part_otherHitGround), c.sounds) << c.speed;
    EXPECT_FALSE(physics->partWasDestroyed);
  }
  // A wheel on the ground sounds by the plain impact, silent below 10.
  Part* w = Make(PT::wheel_base);
  w->properties.SpecialPhysics->SetPartIsEnable(true);
  auto* wheel = w->GetComponentInChildren<Wheel>();
  ASSERT_NE(wheel, nullptr);
  Engine::GameObject* ground = Engine::CreateGameObject("ground");
  for (Case c : {Case{9.5f, false}, Case{10.5f, true}, Case{30, true}}) {
    Run(1);
    Engine::Collision2D hit = Hit(c.speed);
    // The wheel decides by the object it struck, so the made-up collision has to name one.
    hit.gameObject = ground;
    wheel->OnCollisionEnter2D(hit);
    EXPECT_EQ(AudioManager::IsFxActive(Clip::Part_wheelgroundHit), c.sounds) << c.speed;
  }
  // Another wheel is never heard.
  for (int i = 0; i < 60 && AudioManager::IsFxActive(Clip::Part_wheelgroundHit); ++i) Run(1);  // the last bump ends
  Engine::GameObject* otherWheel = Engine::CreateGameObject("other wheel");
  otherWheel->SetLayer(LayerPresets::WHEEL);
  Engine::Collision2D hit = Hit(50);
  // A speed of 50 is far above the wheel's limit of 10, so the silence comes from the other
  // object's layer.
  hit.gameObject = otherWheel;
  wheel->OnCollisionEnter2D(hit);
  EXPECT_FALSE(AudioManager::IsFxActive(Clip::Part_wheelgroundHit));
}

TEST_F(PartKinds, TheCabinLeansWithTurboOverForwardAndSensesARegionOnce) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Part* c = Make(PT::cabin);
  auto* cabin = dynamic_cast<PartSPhCabin*>(c->properties.SpecialPhysics.get());
  ASSERT_NE(cabin, nullptr);
  // The test supplies the rudder joint itself and links it before the cabin is switched on, so
  // that the lean can be read from the joint's limits.
  auto* rudder = c->gameObject().AddComponent<Engine::HingeJoint2D>();
  cabin->partSPrCabin->rudderHingtJoint = Engine::Ref(rudder);
  cabin->SetPartIsEnable(true);
  Run(1);
  CarController::ClickBtnForwardEvent().Raise(true);
  // Both controls are held together, so the limits show which of them wins; once both are let go,
  // the limits return to 0.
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
  subs += region->RegionTriggered.Subscribe([&](bool on) { seen.push_back(on); });
  cabin->OnTriggerEnter2D(trigger);
  // Entering a region the cabin is already in must not trigger it again, so seen holds a single
  // true.
  cabin->OnTriggerEnter2D(trigger);
  EXPECT_EQ(seen, std::vector<bool>{true});
  // No exit event is sent here. Switching the cabin off has to release the region by itself, or
  // the region would stay triggered.
  c->gameObject().SetActive(false);  // leaving with the cabin switched off
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(PartKinds, TheGyroscopeTurnsTheRoverBodyUpToItsMaximumSpin) {
  Part* g = Make(PT::gyroscope);
  Part* body = Make(PT::box_base, {5, 0, 0});
  // The gyroscope turns the body named here and not its own part, so the spin is measured on a
  // separate box.
  CarBlackBox::roverRigidbody2D() = Engine::Ref(body->properties.partRigidbody);
  auto* gyro = dynamic_cast<PartSPhGyro*>(g->properties.SpecialPhysics.get());
  ASSERT_NE(gyro, nullptr);
  gyro->SetPartIsEnable(true);
  Run(1);
  CarController::ClickBtnForwardEvent().Raise(true);
  Run(20);
  const float spin = body->properties.partRigidbody->angularVelocity();
  EXPECT_GT(spin, 0);  // counter-clockwise: the front lifts
  // The push stops once the maximum is passed, but the last step may carry the spin over it; 60 is
  // the room left for that.
  EXPECT_LT(spin, gyro->partSPrGyro->properties.max + 60);
  // Forward is still held, so the spin staying at 0 over the next five steps is due to the game
  // state alone.
  CoreData::setGameState(CoreData::GameState::pilotDown);
  body->properties.partRigidbody->SetAngularVelocity(0);
  Run(5);
  EXPECT_NEAR(body->properties.partRigidbody->angularVelocity(), 0, 1e-3f);
}

TEST_F(PartKinds, TwoHardRoofImpactsCrackTheRoofOnceAfterItsDelay) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Part* c = Make(PT::cabin);
  auto* roof = c->gameObject().GetComponentInChildren<::RoofJoint>();
  ASSERT_NE(roof, nullptr);
  std::vector<bool> states;
  subs += ::RoofJoint::OnRoofStateChanged().Subscribe([&](bool on) { states.push_back(on); });
  Run(1);
  // One below the roof's health is not enough, even after ten steps. From the health itself
  // upwards an impact starts the crack.
  roof->OnCollisionEnter2D(Hit(roof->RoofHealth - 1));
  Run(10);
  EXPECT_TRUE(::RoofJoint::EnableRoofJoint());
  roof->OnCollisionEnter2D(Hit(roof->RoofHealth));
  Run(2);
  // Strikes while the crack is already under way. It must not start a second one, which would show
  // as another entry in states.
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

// The force depends on the direction of flight. There is no gravity, so any downward speed in the
// horizontal case comes from the spoiler.
TEST_F(PartKinds, TheSpoilerPressesDownInLevelFlightOnly) {
  Part* s = Make(PT::spoiler_carbon);
  auto* rb = s->properties.partRigidbody.get();
  Run(1);
  rb->SetVelocity({20, 0});
  Run(1);
  EXPECT_LT(rb->velocity().y, -0.01f);  // horizontal: the full lift coefficient, downwards
  rb->SetVelocity({0, 20});
  // A spin left over from the first case would turn the spoiler during the step and change its
  // angle to the flight.
  rb->SetAngularVelocity(0);
  Run(1);
  EXPECT_NEAR(rb->velocity().x, 0, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 20, 1e-3f);  // vertical: nothing
}

TEST_F(PartKinds, ABuffRaisesTheValuesOfTheRoversPartsOfItsCategories) {
  PartContent::FillCatalogue();
  Part* wheel = Make(PT::wheel_base);
  Part* box = Make(PT::box_base, {3, 0, 0});
  // The buff looks for its targets in this list, so the parts are entered by hand. The box is
  // there as a part outside the chosen category.
  RoverImpact::AllRoverParts() = Engine::Refs({wheel, box});
  auto* record = wheel->GetComponent<PartSPrWheel>();
  // Has to be a copy: the buff writes into the same record, and a reference would change along
  // with it.
  const auto before = record->properties;
  Part* exhaust = Make(PT::exhaust, {6, 0, 0});
  auto* buff = exhaust->GetComponent<PartSPrBuff>();
  buff->properties.partCategories = {CoreDataShop::PartCategory::Wheel};
  // Category and effect are set before the first frame, because that is when the buff is applied.
  buff->properties.buffEffect = 10;
  Run(1);  // the buff's first frame
  EXPECT_FLOAT_EQ(record->properties.maxRPM, before.maxRPM * 2);
  EXPECT_FLOAT_EQ(record->properties.maxTorque, before.maxTorque * 2);
  EXPECT_FLOAT_EQ(record->properties.consumption, before.consumption);
}

TEST_F(PartKinds, ThePilotLeavesHisSeatWhenHeIsDown) {
  Engine::GameObject* seat = Engine::CreateGameObject("seat");
  seat->AddComponent<Engine::Rigidbody2D>();
  // Held as a reference that can tell when its target is gone; a plain pointer could not be asked
  // after the joint is destroyed.
  Engine::Ref hinge(seat->AddComponent<Engine::HingeJoint2D>());
  seat->AddComponent<PlayerDeadBreakJoint>();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  Run(1);
  EXPECT_TRUE(hinge->IsAlive());
  CoreData::setGameState(CoreData::GameState::pilotDown);
  Run(1);
  EXPECT_TRUE(hinge.dead());
}

TEST_F(PartKinds, OnlySwitchedOnPartsHaveTheirContactsReportedEveryStep) {
  Engine::Physics2D::SetGravity({0, -20});
  Engine::GameObject* ground = Engine::CreateGameObject("ground");
  // The ground is 2 high and centred at -1, so its surface lies at 0, and its width of 200 reaches
  // under both boxes.
  ground->transform().SetPosition({0, -1, 0});
  ground->AddComponent<Engine::BoxCollider2D>()->SetSize({200, 2});
  Part* on = Make(PT::box_base, {0, 1.3f, 0});
  Part* off = Make(PT::box_base, {10, 1.3f, 0});
  on->properties.SpecialPhysics->SetPartIsEnable(true);
  off->properties.SpecialPhysics->SetPartIsEnable(true);
  off->properties.SpecialPhysics->SetPartIsEnable(false);  // cut off: a loose box
  Run(60);  // both land and lie still
  Engine::PhysicsWorld2D& w = Engine::Physics2D::world();
  // Counting starts after both boxes lie still, so landing and bouncing do not disturb the number.
  // One pair in 50 steps gives 50 events; if the loose box were heard too, it would be 100.
  const int64_t before = w.stayEventCount();
  Run(50);
  EXPECT_EQ(w.stayEventCount() - before, 50) << "one touching pair is heard: the switched-on box's";
  // Switched off as well, the last one falls silent too.
  on->properties.SpecialPhysics->SetPartIsEnable(false);
  const int64_t silent = w.stayEventCount();
  Run(20);
  EXPECT_EQ(w.stayEventCount(), silent);
}
