// The race screen as the player reads it, in the real race scene: the dials and texts show what
// the telemetry and the run say (a table of cases each), the flip and air-time rewards pay once
// and show their amounts, the exhaust's gas and the helmet's fire burn when they should, and
// every text of the race screens has its German form.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "content/dialogs/Dialogs.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/loot/BaseLoot.h"
#include "vehicle/car/CarController.h"
#include "vehicle/common/RaceMath.h"
#include "ui/util/CameraConfig.h"
#include "gameplay/camera/GlobalCam.h"
#include "gameplay/hud/Instruments.h"
#include "gameplay/level/RaceDecoration.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "gameplay/modes/GameModeManager.h"
#include "gameplay/levelend/SplashStatistics.h"
#include "gameplay/pilot/Head.h"
#include "gameplay/ui/FlipBooble.h"
#include "gameplay/ui/MessageBooble.h"
#include "platform/image.h"
#include "services/AudioManager.h"
#include "platform/inbox.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/RaceFixture.h"
#include "tests/support/RoverTrackFixture.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/Presets.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace DH::Testing {
namespace {

float Gap(float a, float b) { return std::fabs(Engine::Mathf::DeltaAngle(a, b)); }
bool SameColour(Engine::Color a, Engine::Color b) {
  return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f &&
         std::fabs(a.a - b.a) < 1e-3f;
}
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RaceHud : public RaceTest {
 protected:
  void StartTutorial() {
    GiveStarterParts();
    OpenRace(19, true);
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  }
  // The instruments hear only what the test says: the cabin's recorder stops measuring.
  void QuietTelemetry() {
    auto* box = rt().FindObjectOfType<CarBlackBox>();
    ASSERT_NE(box, nullptr);
    box->SetEnabled(false);
  }
  template <class T>
  static T* Find() {
    return Engine::FrameLoop::FindObjectOfType<T>();
  }
  static float NeedleZ(const Engine::Ref<Engine::GameObject>& n) { return n ? n->transform().localRotation() : NAN; }

  // Every rover body: moved up by `lift` world units and set spinning at `spin` degrees a second
  // about the cabin, as one rigid piece.
  static void Throw(float lift, float upSpeed, float spin) {
    Engine::Rigidbody2D* cabin = Cabin();
    ASSERT_NE(cabin, nullptr);
    const Engine::Vector2 c = cabin->position();
    const float w = spin * 3.14159265f / 180;
    for (auto* body : Engine::FrameLoop::FindObjectsOfType<Engine::Rigidbody2D>()) {
      if (body->bodyType() != Engine::RigidbodyType2D::Dynamic) continue;
      if (!IsRoverBody(*body)) continue;
      const Engine::Vector2 p = body->position();
      body->SetPosition({p.x, p.y + lift});
      body->SetVelocity({-w * (p.y - c.y), upSpeed + w * (p.x - c.x)});
      body->SetAngularVelocity(spin);
    }
  }
  static bool IsRoverBody(const Engine::Rigidbody2D& body) {
    for (const Engine::Transform* t = &body.transform(); t; t = t->parent())
      if (t->gameObject().name() == "CarContainer") return true;
    return false;
  }
  static int Coins() { return CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(); }
};

// --- the dials --------------------------------------------------------------------------------
TEST_F(RaceHud, TheSpeedometerAimsByTheSpeedEitherWayAndTremblesAtItsStop) {
  StartTutorial();
  QuietTelemetry();
  Speedometr* dial = Find<Speedometr>();
  ASSERT_NE(dial, nullptr);
  struct Case {
    float kmh, angle;
  };
  for (const Case& c : {Case{0, -225}, Case{60, -360}, Case{-60, -360}, Case{40.004f, -315.0f}, Case{119.99f, -494.98f}}) {
    EXPECT_NEAR(dial->TargetAngle(c.kmh), c.angle, 0.005f) << c.kmh << " km/h";
  }
  for (float v : {120.f, 180.f, -500.f})
    for (int i = 0; i < 20; ++i) {
      const float a = dial->TargetAngle(v);
      EXPECT_GE(a, -495.5f) << v;
      EXPECT_LE(a, -494.8f) << v;
    }
  // The needle closes a fiftieth of the gap per physics step, and its shadow follows it.
  Engine::GameObject* needle = dial->needleTransform.get();
  ASSERT_NE(needle, nullptr);
  needle->transform().SetRotation(-225);
  CarBlackBox::setExactSpeed(-60);
  EXPECT_NEAR(Gap(needle->transform().rotation(), -225 - 135 * 0.02f), 0, 0.05f);
  for (int i = 0; i < 400; ++i) CarBlackBox::setExactSpeed(-60);
  EXPECT_LT(Gap(needle->transform().rotation(), -360), 0.1f) << "at rest on the reading after a while";
  EXPECT_FLOAT_EQ(dial->needleShadowTransform->transform().rotation(), needle->transform().rotation());
}

TEST_F(RaceHud, TheEnergyGaugeMovesThroughNormalLowAndEmpty) {
  StartTutorial();
  QuietTelemetry();
  Battarymeter* gauge = Find<Battarymeter>();
  ASSERT_NE(gauge, nullptr);
  Engine::GameObject& lamp = gauge->lampSprite->gameObject();
  Engine::GameObject& empty = gauge->energyLowSprite->gameObject();
  LevelParam& run = Level();
  run.setEnergyLimit(200);
  struct Case {
    float energy;
    float needle;
    bool blinking, lampShown, emptyShown;
  };
  // Down from a full tank through the blinking band to the steady empty lamp, and back up.
  const Case road[] = {{200, -105, false, false, false}, {100, -52.5f, false, false, false},
                       {30, -15.75f, true, true, false},  {3, -1.575f, true, true, true},
                       {100, -52.5f, false, true, true},  {120, -63, false, false, false}};
  for (const Case& c : road) {
    run.setEnergy(c.energy);
    EXPECT_NEAR(NeedleZ(gauge->needleTransform), c.needle, 1e-3f) << c.energy;
    EXPECT_FLOAT_EQ(NeedleZ(gauge->needleShadowTransform), NeedleZ(gauge->needleTransform));
    EXPECT_EQ(gauge->lampAnimationActive, c.blinking) << c.energy;
    EXPECT_EQ(lamp.activeSelf(), c.lampShown) << c.energy;
    EXPECT_EQ(empty.activeSelf(), c.emptyShown) << c.energy;
  }
  // While blinking, the lamp goes on and off with the game's frames.
  run.setEnergy(30);
  std::vector<float> alphas;
  for (int i = 0; i < 12; ++i) {
    Run(1);
    run.setEnergy(30);
    alphas.push_back(gauge->lampSprite->color().a);
  }
  EXPECT_GT(*std::max_element(alphas.begin(), alphas.end()), 0.6f);
  EXPECT_LT(*std::min_element(alphas.begin(), alphas.end()), 0.4f);
  // Straight from half to 1 %: the empty sign without the lamp.
  run.setEnergy(100);
  run.setEnergy(120);
  run.setEnergy(2);
  EXPECT_TRUE(empty.activeSelf());
  EXPECT_FALSE(lamp.activeSelf());
  // No limit: the needle rests at 0.
  run.setEnergyLimit(0);
  run.setEnergy(5);
  EXPECT_FLOAT_EQ(NeedleZ(gauge->needleTransform), 0);
}

TEST_F(RaceHud, ThePowerDialSmoothsTheReportsAndKeepsItsScale) {
  StartTutorial();
  QuietTelemetry();
  Voltmeter* dial = Find<Voltmeter>();
  ASSERT_NE(dial, nullptr);
  dial->setPower(0);
  auto& report = CarElement::PartSPhWheel::WheelPowerActive();
  // One report moves the power a hundredth of the way (0.02 s step x 0.5) to the parts' sum.
  report.Raise(7, 80);
  EXPECT_NEAR(dial->power(), 0.8f, 1e-4f);
  EXPECT_NEAR(NeedleZ(dial->needleTransform), -250 - 220.f / 150 * 0.8f, 1e-3f);
  report.Raise(8, 40);
  EXPECT_NEAR(dial->power(), 0.8f + (120 - 0.8f) * 0.01f, 1e-4f) << "two parts add up";
  // A NaN changes nothing; a near-zero report drops the part from the sum.
  const float before = dial->power();
  report.Raise(7, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(dial->power(), before);
  report.Raise(7, 0.005f);
  EXPECT_EQ(dial->objectIDperForce.count(7), 0u);
  EXPECT_EQ(dial->objectIDperForce.count(8), 1u);
  // The setter keeps the scale: at the stop the needle trembles just around its end.
  dial->setPower(900);
  EXPECT_FLOAT_EQ(dial->power(), 150);
  dial->setPower(-3);
  EXPECT_FLOAT_EQ(dial->power(), 0);
  dial->setPower(150);
  for (int i = 0; i < 20; ++i) {
    dial->updateState();
    EXPECT_GE(NeedleZ(dial->needleTransform), -477);
    EXPECT_LE(NeedleZ(dial->needleTransform), -468);
  }
  dial->setPower(0);
  dial->updateState();
  EXPECT_FLOAT_EQ(NeedleZ(dial->needleTransform), -250);
}

TEST_F(RaceHud, ThePartHitShakesEveryDialAndItComesBackToRest) {
  StartTutorial();
  QuietTelemetry();
  std::vector<BaseCarIndicator*> dials = {Find<Speedometr>(), Find<Battarymeter>(), Find<Voltmeter>()};
  std::vector<Engine::Vector3> rest;
  for (BaseCarIndicator* d : dials) {
    ASSERT_NE(d, nullptr);
    rest.push_back(d->transform().localPosition());
  }
  CarElement::Destroible::DestroyShockAbsorption().Raise(50);
  Run(3);
  bool moved = false;
  for (size_t i = 0; i < dials.size(); ++i) {
    const Engine::Vector3 p = dials[i]->transform().localPosition();
    moved |= std::fabs(p.x - rest[i].x) > 1e-4f || std::fabs(p.y - rest[i].y) > 1e-4f;
    EXPECT_LE(std::fabs(p.x - rest[i].x), 0.11f) << "a force of 50 throws at most 0.1 sideways";
    EXPECT_LE(std::fabs(p.y - rest[i].y), 0.03f) << "and 0.02 up or down";
  }
  EXPECT_TRUE(moved);
  Run(30);
  for (size_t i = 0; i < dials.size(); ++i) {
    const Engine::Vector3 p = dials[i]->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, rest[i].x);
    EXPECT_FLOAT_EQ(p.y, rest[i].y);
  }
}

// --- the texts -----------------------------------------------------------------------------------
TEST_F(RaceHud, TheAltitudeTiltAndDistanceTexts) {
  StartTutorial();
  QuietTelemetry();
  Altimeter* alt = Find<Altimeter>();
  OdometrReal* odo = Find<OdometrReal>();
  TiltSensor* tilt = Find<TiltSensor>();
  ASSERT_TRUE(alt && odo && tilt);
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c : {Case{0.96f, "1"}, Case{1.04f, "1"}, Case{0.26f, "0.3"}, Case{-0.26f, "-0.3"}, Case{0.4f, "0.4"},
                        Case{-3.7f, "-3"}, Case{12.9f, "12"}, Case{0, "0"}}) {
    CarBlackBox::setAltitude(c.value);
    EXPECT_EQ(alt->altitudeMesh->text(), c.text) << "altitude " << c.value;
  }
  for (const Case& c : {Case{12.96f, "13"}, Case{12.94f, "12"}, Case{0, "0"}, Case{1234.5f, "1 234"}, Case{98765.4f, "98 765"}}) {
    Level().setMileage(c.value);
    EXPECT_EQ(odo->textMesh->text(), c.text) << "distance " << c.value;
  }
  // The tilt needle closes a fiftieth of the way per step; the text is the needle's angle.
  tilt->needleTransform->transform().SetLocalRotation(0);
  CarBlackBox::setTilt(RaceMath::FromZ(-40));
  EXPECT_NEAR(Gap(tilt->needleTransform->transform().localRotation(), -0.8f), 0, 0.02f);
  EXPECT_EQ(tilt->tiltMesh->text(), "0.8\xC2\xB0");
  for (int i = 0; i < 500; ++i) CarBlackBox::setTilt(RaceMath::FromZ(-40));
  EXPECT_EQ(tilt->tiltMesh->text(), "39\xC2\xB0") << "cut to whole degrees above one";
}

TEST_F(RaceHud, TheRecordTextShowsTheBestDistanceUntilTheLevelIsFinished) {
  StartTutorial();
  OdometrRecord* best = Find<OdometrRecord>();
  ASSERT_NE(best, nullptr);
  Engine::GameObject& go = best->gameObject();
  Level().setRecordMileage(347.9f);
  go.SetActive(false);
  go.SetActive(true);
  // Written in the unit style of the distance beside it ("297 m").
  EXPECT_EQ(best->textMesh->text(), TextPresets::Get(TextPresets::BEST) + "347 m");
  Level().setMissionWasComplete(true);
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_FALSE(go.activeSelf()) << "a finished level shows its time instead";
}

TEST_F(RaceHud, TheStopwatchComparesEachMarkWithTheRecord) {
  StartTutorial();
  QuietTelemetry();
  StopwatchReal* watch = Find<StopwatchReal>();
  ASSERT_NE(watch, nullptr);
  LevelParam& run = Level();
  auto mark = [&](std::vector<double> points) { run.setRealTimePoint(std::make_shared<std::vector<double>>(points)); };
  // Not finished yet: nothing shows.
  run.setRecordTimePoint(std::make_shared<std::vector<double>>(std::vector<double>{0, 10, 20}));
  mark({0, 12});
  EXPECT_EQ(watch->textMesh->text(), "");
  run.setMissionWasComplete(true);
  const std::string t12 = TextFormatter::FormatTimeForStopwatcher(12);
  struct Case {
    std::vector<double> record, run;
    std::string text;
    Engine::Color colour;
  };
  const Case cases[] = {
      {{}, {0, 12}, t12, ColorPresets::NORMAL},
      {{0, 10}, {0, 10, 12}, "-" + t12, ColorPresets::LIGHT_GREEN},
      {{0, 10, 20, 30, 40, 52.3}, {0, 10, 20, 30, 40, 50}, "-" + TextFormatter::FormatTimeForStopwatcher(2.3),
       ColorPresets::LIGHT_GREEN},
      {{0, 10, 20}, {0, 10, 24.5}, "+" + TextFormatter::FormatTimeForStopwatcher(4.5), ColorPresets::MAGENTA},
      {{0, 10, 20}, {0, 10, 20}, TextFormatter::FormatTimeForStopwatcher(0), ColorPresets::NORMAL},
  };
  for (const Case& c : cases) {
    run.setRecordTimePoint(std::make_shared<std::vector<double>>(c.record));
    mark(c.run);
    EXPECT_EQ(watch->textMesh->text(), c.text) << c.run.size() << " marks against " << c.record.size();
    EXPECT_TRUE(SameColour(watch->textMesh->mainMesh->color(), c.colour)) << c.text;
  }
}

// --- the rewards -----------------------------------------------------------------------------------
TEST_F(RaceHud, AFlightPaysItsAirTimeOnceAndAFullTurnOneFlip) {
  StartTutorial();
  BaseLoot::EnableLoot() = false;  // only the rewards change the balance
  CoreDataShop::CountOfCoinsForFlip() = 150;
  Run(60);  // on the ground: the rover has touched it
  FlipBooble* flip = Find<FlipBooble>();
  FlightTimeBooble* air = Find<FlightTimeBooble>();
  ASSERT_TRUE(flip && air);
  int flips = 0;
  float lastFlight = 0;
  std::string airText;
  Engine::SubscriptionSet subs;
  subs += FlipBooble::RoverFlipAction().Subscribe([&] { ++flips; });
  subs += CarBlackBox::flightTimeWasChanged().Subscribe([&] {
    lastFlight = CarBlackBox::flightTime();
    airText = air->textMesh->text();
  });
  const int start = Coins();

  // A short hop stays under the reward's delay: nothing shows, nothing is paid.
  const float g = std::fabs(Engine::Physics2D::gravity().y);
  Throw(0.04f * g, 0, 0);
  Run(60);
  EXPECT_EQ(lastFlight, 0);
  EXPECT_EQ(Coins(), start);
  EXPECT_LT(air->textMesh->color().a, 0.01f);

  // A long flight turning clockwise nearly twice: one front flip, shown with its amount.
  Throw(12.0f, 0.5f * g, -330);
  std::string flipText;
  ASSERT_TRUE(rt().RunUntil(
      [&] {
        if (flips && flipText.empty()) flipText = flip->textMesh->text();
        return lastFlight > 0 && !CarBlackBox::noCollisions();
      },
      600, kStep));
  Run(90);
  ASSERT_GE(lastFlight, 0.5f);
  const int airCoins = CoreDataShop::CountOfCoinsPerTime() * static_cast<int>(std::floor(lastFlight / CarBlackBox::FlyRewardDelay()));
  EXPECT_EQ(flips, 1) << "the second full turn of the same flight is not paid";
  EXPECT_TRUE(Contains(flipText, "150")) << flipText;
  EXPECT_TRUE(Contains(airText, std::to_string(airCoins))) << airText;
  EXPECT_EQ(Coins(), start + airCoins + 150);
  EXPECT_EQ(Level().Coin, airCoins + 150);
  EXPECT_EQ(air->countOfCoins, 0);
  // Nothing more arrives once the pop-ups have faded.
  Run(120);
  EXPECT_EQ(Coins(), start + airCoins + 150);
  EXPECT_LT(flip->textMesh->color().a, 0.01f);
  EXPECT_LT(air->textMesh->color().a, 0.01f);
}

TEST_F(RaceHud, OneFrontAndOneBackFlipArePaidPerRace) {
  StartTutorial();
  BaseLoot::EnableLoot() = false;
  FlipBooble* flip = Find<FlipBooble>();
  ASSERT_NE(flip, nullptr);
  // The flip reward counts its own turn: in the air (no part touches anything), the telemetry's
  // tilt is turned by hand.
  QuietTelemetry();
  for (const auto& [id, contact] : std::map<int, CarBlackBox::ContactRecord>(CarBlackBox::collisionsOfParts()))
    CarBlackBox::DeleteCollision(id);
  rt().FindObjectOfType<CarBlackBox>()->Measure();
  ASSERT_TRUE(CarBlackBox::noCollisions());
  int flips = 0;
  auto sub = FlipBooble::RoverFlipAction().Subscribe([&] { ++flips; });
  float angle = RaceMath::ZAngle(CarBlackBox::tilt());
  auto turn = [&angle](float by) {
    const int n = static_cast<int>(std::fabs(by) / 10);
    for (int i = 0; i < n; ++i) {
      angle += by > 0 ? 10 : -10;
      CarBlackBox::setTilt(RaceMath::FromZ(angle));
    }
  };
  const int start = Coins();
  CarBlackBox::flightTimeWasChanged().Raise();
  // 300 degrees is not yet a flip, and a landing starts the count again.
  turn(-300);
  EXPECT_EQ(flips, 0);
  CarBlackBox::NewCollizionStarted().Raise();
  EXPECT_FLOAT_EQ(flip->sumDegress, 0);
  turn(-330);  // clockwise: a front flip
  EXPECT_EQ(flips, 1);
  EXPECT_TRUE(Contains(flip->textMesh->text(), std::to_string(CoreDataShop::CountOfCoinsForFlip())));
  CarBlackBox::NewCollizionStarted().Raise();
  turn(700);  // anticlockwise, about twice round: one back flip
  EXPECT_EQ(flips, 2);
  CarBlackBox::NewCollizionStarted().Raise();
  turn(-700);
  turn(700);
  EXPECT_EQ(flips, 2) << "both allowances are used up";
  EXPECT_EQ(Coins(), start + 2 * CoreDataShop::CountOfCoinsForFlip());
  // Outside the running race a flip is used up without being shown or paid.
  flip->gameObject().SetActive(false);
  flip->gameObject().SetActive(true);
  CoreData::setGameState(GS::pause);
  turn(-330);
  EXPECT_EQ(flip->possibleCountFronFlips, 0);
  EXPECT_EQ(flips, 2);
  EXPECT_EQ(Coins(), start + 2 * CoreDataShop::CountOfCoinsForFlip());
}

// --- the effects -----------------------------------------------------------------------------------
class ExhaustGas : public RoverTrackTest {};

TEST_F(ExhaustGas, AWorkingExhaustPuffsEveryFrameAndStopsWhenItBreaksOff) {
  using PT = CoreDataShop::PartType;
  // A cabin on wheels with a battery and an exhaust behind it.
  Place(1, 4, PT::wheel_base);
  Place(1, 5, PT::wheel_base);
  Place(2, 3, PT::battery_base);
  Place(2, 2, PT::exhaust);
  Build();
  rt().RunFrames(2, kStep);
  Part* exhaust = At(2, 2);
  ASSERT_TRUE(On(exhaust));
  auto* buff = dynamic_cast<PartSPrBuff*>(exhaust->properties.SpecialProperties.get());
  ASSERT_NE(buff, nullptr);
  Engine::ParticleSystem* gas = buff->GasParticle();
  ASSERT_NE(gas, nullptr);
  rt().RunFrames(20, kStep);
  EXPECT_GE(gas->particleCount(), 18) << "one puff a frame";
  // Puffs leave the nozzle backwards and drift off.
  const Engine::Vector3 nozzle = gas->transform().position();
  float furthest = 0;
  for (const auto& p : gas->particles()) furthest = std::max(furthest, nozzle.x - p.position.x);
  EXPECT_GT(furthest, 0.5f);
  // While the game time stands still no puff is born.
  const int standing = gas->particleCount();
  Engine::Time::SetTimeScale(0);
  rt().RunFrames(10, kStep);
  EXPECT_EQ(gas->particleCount(), standing);
  Engine::Time::SetTimeScale(1);
  // Broken off, it puffs no more and its gas thins out.
  exhaust->properties.SpecialPhysics->SetPartIsEnable(false);
  rt().RunFrames(100, kStep);
  EXPECT_EQ(gas->particleCount(), 0);
}

TEST_F(RaceHud, TheHelmetFireBurnsOnThePilotsHeadOnlyWhenTheHelmetIsWorn) {
  for (bool worn : {false, true}) {
    SCOPED_TRACE(worn ? "the fire helmet" : "another helmet");
    ResetGame();
    SetUp();
    CoreDataShop::ActiveEquipmentPack()[CoreDataShop::EquipmentPackType::helmet] =
        worn ? CoreDataShop::HALLOWEEN2016_EQUIP_HERO_HEAD : 301;
    StartTutorial();
    Run(30);
    PartSPrCabin* cabin = Find<PartSPrCabin>();
    ASSERT_NE(cabin, nullptr);
    Engine::GameObject* fire = cabin->HeadFireParticles();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->activeInHierarchy(), worn);
    auto* flames = fire->GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(flames, nullptr);
    if (!worn) {
      EXPECT_EQ(flames->particleCount(), 0);
      continue;
    }
    EXPECT_TRUE(flames->isEmitting());
    EXPECT_GT(flames->particleCount(), 5);
    Head* head = Find<Head>();
    ASSERT_NE(head, nullptr);
    const Engine::Vector3 h = head->transform().position(), f = fire->transform().position();
    EXPECT_LT(std::hypot(h.x - f.x, h.y - f.y), 0.8f) << "on the helmet";
    // The flames rise.
    float above = 0;
    for (const auto& p : flames->particles()) above = std::max(above, p.position.y - f.y);
    EXPECT_GT(above, 0.3f);
  }
}

// The cockpits' perks in the planet mode: each acts on the rover it is built with, and the ones
// that need undoing are taken back when the race scene ends.
TEST_F(RaceHud, EachCockpitPerkActsOnTheRaceAndTheUndoneOnesEndWithTheScene) {
  float plainLimit = 0;
  for (int cockpit : {0, 242, 95, 262, 181}) {
    SCOPED_TRACE(cockpit);
    ResetGame();
    SetUp();
    if (cockpit) CoreDataShop::ActiveEquipmentPack()[CoreDataShop::EquipmentPackType::cockpit] = cockpit;
    StartTutorial();
    PartSPrCabin* cabin = Find<PartSPrCabin>();
    ASSERT_NE(cabin, nullptr);
    EXPECT_EQ(BaseLoot::CoeffCoins(), cockpit == 242 ? 2 : 1) << "carbon: double coins";
    EXPECT_EQ(AudioManager::playAnywayFlightFx(), cockpit == 95) << "santa: the flight sound always";
    if (cockpit == 262) {
      EXPECT_TRUE(cabin->EnableSPhGiro) << "starter: the cabin's gyroscope";
    }
    if (cockpit == 0) plainLimit = Level().energyLimit();
    if (cockpit == 181) {
      EXPECT_GE(Level().energyLimit(), plainLimit + std::floor(plainLimit * 0.1f)) << "hi-tech: +10 %";
    }
    Engine::SceneManager::LoadScene("MenuNew");
    Run(3);
    EXPECT_EQ(BaseLoot::CoeffCoins(), 1);
    EXPECT_FALSE(AudioManager::playAnywayFlightFx());
  }
  EXPECT_GT(plainLimit, 0);
}

// The effects as the player sees them: the black cockpit's dark exhaust smoke behind the rover
// and the flames on the fire helmet, drawn over the race.
TEST_F(RaceHud, TheSmokeAndTheHelmetFireAreDrawnOverTheRace) {
  using PT = CoreDataShop::PartType;
  auto renderer = Engine::Renderer::CreateSoftware(1280, 720);
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  GamePartData::UserParts() = {{PT::box_base, 1}, {PT::battery_base, 1}, {PT::wheel_base, 2}, {PT::exhaust, 1}};
  CoreDataShop::ActiveEquipmentPack()[CoreDataShop::EquipmentPackType::helmet] = CoreDataShop::HALLOWEEN2016_EQUIP_HERO_HEAD;
  CoreDataShop::ActiveEquipmentPack()[CoreDataShop::EquipmentPackType::cockpit] = 200;
  OpenRace(19, false);
  ASSERT_TRUE(RunUntilState(GS::roverBuilderMenu, 300));
  auto* model = Find<RoverDataModel>();
  ASSERT_NE(model, nullptr);
  // The first rover with an exhaust behind its battery.
  const Engine::Vector2 cabinCell = model->GetCabinPosition();
  const int ci = static_cast<int>(cabinCell.x), cj = static_cast<int>(cabinCell.y);
  ASSERT_NE(model->GetPartSlot(ci, cj - 2), nullptr);
  model->GetPartSlot(ci, cj - 2)->SetType(PT::exhaust, model->GetPartSideConnectors(PT::exhaust), 0, false);
  model->UsePart(PT::exhaust);
  auto* play = dynamic_cast<UI::SimpleBtn*>(GameController::Instance()->BtnPlay.get());
  ASSERT_NE(play, nullptr);
  play->OnButtonClick.Raise(play);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300)) << Find<GameModeManager>()->ContructorMessageBooble->shownText();
  HoldForward(true);
  Run(45);
  auto* exhaust = dynamic_cast<PartSPrBuff*>(Find<CarElement::PartSPhBuff>()->partSPrBuff.get());
  ASSERT_NE(exhaust, nullptr);
  ASSERT_GT(exhaust->GasParticle()->particleCount(), 20);
  const Engine::Color dark = exhaust->GasParticle()->colorOverLifetime.Evaluate(0);
  EXPECT_LT(dark.r + dark.g + dark.b, 1.2f) << "the black cockpit's smoke is dark";
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "race_effects.png").string();
  auto shot = DH::Testing::WriteAndReadScreenshot(*renderer, path);
  ASSERT_TRUE(shot.has_value());
  // Flame colours (strong red, some green, little blue) above the screen's middle, where the
  // camera holds the pilot's head.
  int flame = 0;
  for (int y = 120; y < 420; ++y)
    for (int x = 380; x < 900; ++x) {
      const Engine::Rgba8 p = shot->At(x, y);
      flame += p.r > 200 && p.g > 90 && p.g < 220 && p.b < 90;
    }
  EXPECT_GT(flame, 30) << path;
  Engine::SceneRenderer::Uninstall();
  Engine::Renderer::SetCurrent(nullptr);
}

// --- the level's decoration -----------------------------------------------------------------------
TEST_F(RaceHud, TheSnowThickensWithSpeedAndStaysAtTheTopOfTheView) {
  GiveStarterParts();
  OpenRace(12, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  auto* snow = Find<ActionObjects::Snowfall>();
  ASSERT_NE(snow, nullptr);
  Engine::ParticleSystem* flakes = snow->snowfallSystem.get();
  ASSERT_NE(flakes, nullptr);
  const float lo = snow->minEmissionRate, hi = snow->maxEmissionRate;
  ASSERT_LT(lo, hi);
  QuietTelemetry();
  struct Case {
    float kmh, rate;
  };
  for (const Case& c : {Case{0, lo}, Case{120, hi}, Case{-120, hi}, Case{60, (lo + hi) / 2}, Case{240, 2 * hi - lo}}) {
    CarBlackBox::setExactSpeed(c.kmh);
    CarBlackBox::setSpeed(c.kmh);
    EXPECT_NEAR(flakes->rateOverTime, c.rate, 1e-3f) << c.kmh << " km/h";
  }
  GlobalCam::setCameraPosition({40, 6});
  const Engine::Vector3 at = snow->transform().position();
  EXPECT_FLOAT_EQ(at.x, 40);
  EXPECT_NEAR(at.y, 6 + CameraConfig::CameraZoomFactor() * CameraConfig::ScreenHeight() / 50 * 0.5f, 1e-3f);
  Run(60);
  EXPECT_GT(flakes->particleCount(), 10) << "snow falls";
}

TEST_F(RaceHud, LightningFlashesAtRandomPlacesWithinItsPauses) {
  GiveStarterParts();
  OpenRace(8, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  auto* flash = Find<Flash>();
  ASSERT_NE(flash, nullptr);
  Engine::GameObject* at = flash->flashTransform.get();
  ASSERT_NE(at, nullptr);
  auto* bolt = at->transform().Find("Bolt")->gameObject().GetComponent<Engine::SpriteRenderer>();
  ASSERT_NE(bolt, nullptr);
  // Count the flashes (the bolt lighting up) over a minute of racing.
  std::vector<float> times;
  std::vector<Engine::Vector3> places;
  float previous = bolt->color().a, clock = 0;
  for (int i = 0; i < 3000; ++i) {
    Run(1);
    clock += kStep;
    const float a = bolt->color().a;
    if (a > previous + 0.5f) {
      times.push_back(clock);
      places.push_back(at->transform().localPosition());
    }
    previous = a;
  }
  ASSERT_GE(times.size(), 8u);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], flash->t.x - 0.05f);
    EXPECT_LE(times[i] - times[i - 1], flash->t.y + 0.05f);
    EXPECT_GE(places[i].x, flash->x.x);
    EXPECT_LE(places[i].x, flash->x.y);
    EXPECT_GE(places[i].y, flash->y.x);
    EXPECT_LE(places[i].y, flash->y.y);
  }
  EXPECT_NE(places[1].x, places[2].x) << "each flash somewhere else";
  // Switched off, it flashes no more.
  flash->SetEnabled(false);
  Run(400);
  EXPECT_LT(bolt->color().a, 0.01f);
}

TEST_F(RaceHud, TheAirshipDriftsBackAsTheRoverDrivesOnAndSinksAsItClimbs) {
  auto renderer = Engine::Renderer::CreateSoftware(1280, 720);
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  GiveStarterParts();
  OpenRace(1, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  auto* ship = Find<Airship>();
  ASSERT_NE(ship, nullptr);
  Run(150);  // the scene's cover has faded
  // In the sky of the view: its grey body shows in the upper half of the screen.
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "airship.png").string();
  auto shot = DH::Testing::WriteAndReadScreenshot(*renderer, path);
  Engine::SceneRenderer::Uninstall();
  Engine::Renderer::SetCurrent(nullptr);
  ASSERT_TRUE(shot.has_value());
  int grey = 0;
  for (int y = 0; y < 360; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      const Engine::Rgba8 p = shot->At(x, y);
      grey += std::abs(p.r - 0xC9) < 8 && std::abs(p.g - 0xCE) < 8 && std::abs(p.b - 0xD8) < 8;
    }
  EXPECT_GT(grey, 200) << path;
  QuietTelemetry();
  Engine::Transform& t = ship->airShipTransform->transform();
  const Engine::Vector3 start = t.localPosition();
  for (int i = 0; i < 100; ++i) CarBlackBox::setExactSpeed(50);
  EXPECT_NEAR(t.localPosition().x, start.x - 100 * ship->speedCoeff * 50 / 100, 1e-3f);
  for (int i = 0; i < 10; ++i) CarBlackBox::setExactSpeed(-50);
  EXPECT_NEAR(t.localPosition().x, start.x - 90 * ship->speedCoeff * 50 / 100, 1e-3f) << "backing up brings it back";
  CarBlackBox::setAltitude(30);
  EXPECT_NEAR(t.localPosition().y, ship->startPos.y - ship->altitudeCoeff * 30 / 100, 1e-4f);
  EXPECT_FLOAT_EQ(t.localPosition().z, ship->startPos.z);
}

// Snow and a flash of lightning over the ice giant, as the player sees them.
TEST_F(RaceHud, SnowAndLightningAreDrawnOverTheRace) {
  auto renderer = Engine::Renderer::CreateSoftware(1280, 720);
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  GiveStarterParts();
  OpenRace(10, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  auto* flash = Find<Flash>();
  ASSERT_NE(flash, nullptr);
  auto* bolt = flash->flashTransform->transform().Find("Bolt")->gameObject().GetComponent<Engine::SpriteRenderer>();
  Run(200);
  ASSERT_TRUE(rt().RunUntil([&] { return bolt->color().a > 0.85f; }, 600, kStep));
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "snow_lightning.png").string();
  auto shot = DH::Testing::WriteAndReadScreenshot(*renderer, path);
  ASSERT_TRUE(shot.has_value());
  int light = 0;
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      const Engine::Rgba8 p = shot->At(x, y);
      light += p.r > 235 && p.g > 230 && p.b > 170;
    }
  EXPECT_GT(light, 60) << "flakes and the bolt: " << path;
  Engine::SceneRenderer::Uninstall();
  Engine::Renderer::SetCurrent(nullptr);
}

// --- the texts in both languages ---------------------------------------------------------------------
// Without the English sheet to fall back on, a text the German sheet lacks shows as "#KEY#".
void GermanOnly() {
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::DE));
  ASSERT_TRUE(Engine::Localization::LoadSheet(Engine::LanguageCode::EN, R"({"language": "EN", "texts": {}})"));
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::DE));
}

// Every text on screen now that lacks its German form.
std::vector<std::string> Untranslated(const std::string& where) {
  std::vector<std::string> bad;
  for (auto* t : Engine::FrameLoop::FindObjectsOfType<Engine::TextMesh>())
    if (Contains(t->text(), "#")) bad.push_back(where + " " + t->gameObject().name() + ": " + t->text());
  return bad;
}

// No key of the given family was asked for without a text.
void NoMissingKeys(const Engine::Log::Capture& log, const std::string& family = "") {
  for (const auto& line : log.Lines())
    if (Contains(line.text, "no text for the key \"" + family)) ADD_FAILURE() << line.text;
}

class GermanRace : public RaceHud {
 protected:
  void TearDown() override {
    Engine::Localization::ResetForTests();
    RaceHud::TearDown();
  }
};

TEST_F(GermanRace, EveryRaceScreenTextHasItsGermanForm) {
  GermanOnly();
  Engine::Log::Capture log;
  StartTutorial();
  HoldForward(true);
  Run(60);
  std::vector<std::string> bad = Untranslated("race");
  CoreData::setGameState(GS::pause);
  Run(40);
  for (auto& b : Untranslated("pause")) bad.push_back(b);
  CoreData::setGameState(GS::gameRuning);
  Run(10);
  CoreData::setGameState(GS::pilotDown);
  std::vector<std::string> before;
  ASSERT_TRUE(rt().RunUntil(
      [&] {
        SplashController* r = SplashController::Instance();
        SplashBase* top = r ? r->GetTopSplash() : nullptr;
        auto* end = dynamic_cast<SplashLevelEnded*>(top);
        // The notifications the run earned come first: each is read, then tapped away.
        if (top && !end && top->gameObject().activeSelf()) {
          DOE::DOEOpeningClosing* a = top->tweenManager();
          if (!a || !a->IsOpening()) {
            for (auto& b : Untranslated(top->gameObject().name())) bad.push_back(b);
            top->menuUIItemClick();
          }
        }
        return end && end->buttonIsActive;
      },
      900, kStep));
  for (auto& b : Untranslated("level end")) bad.push_back(b);
  EXPECT_EQ(rt().FindObjectOfType<SplashLevelEnded>()->headerText->text(), "Pilot gestürzt!");
  EXPECT_TRUE(bad.empty()) << ::testing::PrintToString(bad);
  NoMissingKeys(log);
}

class GermanStatistics : public GameTest {
 protected:
  void TearDown() override {
    Engine::Localization::ResetForTests();
    GameTest::TearDown();
  }
};

TEST_F(GermanStatistics, EveryRowOfTheListHasItsGermanForm) {
  auto renderer = Engine::Renderer::CreateSoftware(1280, 720);
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  GermanOnly();
  Engine::Log::Capture log;
  Content::RegisterScenes();
  CoreDataAssetLoader::loadPlanetConfigAsset();
  Engine::SceneManager::LoadScene("MenuNew");
  rt().RunFrames(3, 0.02f);
  LevelData d;
  d.LevelId = 1;
  d.Purchased = true;
  d.TotalRaceStarts = 3;
  CoreData::AllLevel()[1] = d;
  SplashStatistics::OpenAndSetContent();
  rt().RunFrames(5, 0.02f);
  auto* r = SplashController::Instance();
  auto* list = r ? dynamic_cast<SplashStatistics*>(r->GetTopSplash()) : nullptr;
  ASSERT_NE(list, nullptr);
  size_t rows = 0;
  for (const auto& section : list->lines) rows += section.size();
  EXPECT_GE(rows, 20u);
  const std::vector<std::string> bad = Untranslated("statistics");
  EXPECT_TRUE(bad.empty()) << ::testing::PrintToString(bad);
  EXPECT_TRUE(Contains(list->lineDictionary.at("Statistics_Game").at("Statistics_Races_started").labelTextMesh->text(),
                       "Gestartete Rennen"));
  // The planet's section keeps its member name as the key and reads as the card names it.
  ASSERT_TRUE(list->lineDictionary.count("Earth"));
  bool earth = false;
  for (const auto& title : list->titles)
    if (title.key == "Earth" && title.textMesh) earth = Contains(title.textMesh->text(), "Erde");
  EXPECT_TRUE(earth) << "the Earth section is titled in German";
  NoMissingKeys(log, "Statistics_");
  rt().RunFrames(30, 0.02f);
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "statistics_de.png").string();
  EXPECT_TRUE(DH::Testing::WriteAndReadScreenshot(*renderer, path).has_value());
  Engine::SceneRenderer::Uninstall();
  Engine::Renderer::SetCurrent(nullptr);
}

// The menu scene builds all its pages at once (the settings' switches too, also the one the
// device never shows): none of their texts lacks its German form.
TEST_F(GermanStatistics, EveryTextOfTheMenuPagesHasItsGermanForm) {
  GermanOnly();
  Engine::Log::Capture log;
  Content::RegisterScenes();
  CoreDataAssetLoader::loadPlanetConfigAsset();
  Engine::SceneManager::LoadScene("MenuNew");
  rt().RunFrames(20, 0.02f);
  std::vector<std::string> bad;
  size_t texts = 0;
  for (auto* t : rt().FindObjectsOfType<Engine::TextMesh>(true)) {
    ++texts;
    if (Contains(t->text(), "#")) bad.push_back(t->gameObject().name() + ": " + t->text());
  }
  EXPECT_GE(texts, 20u) << "the pages must be there for the check to mean anything";
  EXPECT_TRUE(bad.empty()) << ::testing::PrintToString(bad);
  NoMissingKeys(log);
}

}  // namespace
}  // namespace DH::Testing
