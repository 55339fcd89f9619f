// The level's hazards and action objects: the lava in a real race (each part handled once, the
// loose parts thrown up, the cabin's end ends the run), its splash pool, the bomb's push that
// reaches only the 3D props near it, the UFO's catch and release with the gravity, the elevator's
// legs and eases, and the trigger zones that answer the pilot's head only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gameplay/camera/GlobalCam.h"
#include "gameplay/pilot/Head.h"
#include "gameplay/track/ActionObjects.h"
#include "gameplay/track/Hazards.h"
#include "platform/frame_loop.h"
#include "platform/physics3d.h"
#include "tests/support/RaceFixture.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/Part.h"

namespace DH::Testing {
namespace {

using Engine::Vector3;

class Hazards : public RaceTest {
 protected:
  static std::vector<Part*> PartsOf() {
    std::vector<Part*> out;
    for (const auto& p : CarElement::RoverImpact::AllRoverParts())
      if (Part* part = p.get()) out.push_back(part);
    return out;
  }
  void StartTutorial() {
    GiveStarterParts();
    OpenRace(19, true);
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  }
  // A zone of the race's 2D world covering a box around the point.
  template <class T>
  T* Zone(const char* name, Engine::Vector2 at, Engine::Vector2 size) {
    Engine::GameObject* go = Engine::CreateGameObject(name);
    go->transform().SetPosition({at.x, at.y, 0});
    auto* box = go->AddComponent<Engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go->AddComponent<T>();
  }
  static Engine::Rigidbody3D* Prop(Vector3 at, float mass = 2) {
    Engine::GameObject* go = Engine::CreateGameObject("Prop");
    go->transform().SetPosition(at);
    auto* body = go->AddComponent<Engine::Rigidbody3D>();
    body->mass = mass;
    go->AddComponent<Engine::SphereCollider3D>()->radius = 0.5f;
    return body;
  }
};

TEST_F(Hazards, LavaTakesEveryPartOnceThrowsTheLooseOnesUpAndTheCabinEndsTheRun) {
  StartTutorial();
  ASSERT_NE(Cabin(), nullptr);
  const Engine::Vector2 c = Cabin()->position();
  // The first rover: the cabin, the box, the battery and two wheels.
  const long parts = 5;
  const Part* cabinPart = nullptr;
  for (Part* p : PartsOf())
    if (p && p->info.IsCabin()) cabinPart = p;
  ASSERT_NE(cabinPart, nullptr);
  Lava* lava = Zone<Lava>("Lava", c, {40, 30});
  lava->delayBeforePartDestruction = 0.5f;
  Run(2);
  int thrown = 0;
  for (Part* p : PartsOf())
    if (p && !p->info.IsCabin())
      if (auto* body = p->gameObject().GetComponent<Engine::Rigidbody2D>()) thrown += body->velocity().y > 1;
  EXPECT_GE(thrown, 3) << "the loose parts fly up out of the lava";
  // The parts it took, and the broken pieces that fell in after them.
  auto partsTaken = [&] {
    return std::count_if(lava->destroedParts.begin(), lava->destroedParts.end(),
                         [](const Engine::Object* o) { return dynamic_cast<const Part*>(o) != nullptr; });
  };
  ASSERT_TRUE(RunUntilState(GS::pilotDown, 200)) << "the destroyed cabin ends the run";
  EXPECT_EQ(partsTaken(), parts) << "each part of the rover";
  EXPECT_NE(std::find(lava->destroedParts.begin(), lava->destroedParts.end(), cabinPart), lava->destroedParts.end());
  Run(50);
  EXPECT_EQ(partsTaken(), parts) << "still inside: no part is handled twice";
  std::vector<const Engine::Object*> sorted = lava->destroedParts;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(Hazards, TheSplashPoolGrowsToItsLimitAndSkipsWhenFull) {
  Engine::GameObject* go = Engine::CreateGameObject("Lava");
  auto* lava = go->AddComponent<Lava>();
  auto* first = Engine::CreateGameObject("Splash", &go->transform())->AddComponent<Engine::ParticleSystem>();
  first->playOnAwake = false;
  first->looping = false;
  first->bursts = {{0, 20}};
  first->rateOverTime = 0;
  first->startLifetime = 1.f;
  first->Stop(true);  // the template waits stopped
  lava->collideParticles = {Engine::Ref(first)};
  Run(1);
  int played = 0;
  for (int i = 0; i < 8; ++i) played += lava->PlaySplash({static_cast<float>(i), 0, 0});
  EXPECT_EQ(played, 7);
  EXPECT_EQ(lava->collideParticles.size(), 7u);
  Run(100);  // two seconds: every splash has ended
  EXPECT_TRUE(lava->PlaySplash({0, 0, 0})) << "an ended splash is used again";
  EXPECT_EQ(lava->collideParticles.size(), 7u);
}

TEST_F(Hazards, TheBombPushesOnlyThe3DPropsNearIt) {
  Engine::Rigidbody3D* near = Prop({3, 2, 0});
  Engine::Rigidbody3D* far = Prop({12, 2, 0});
  Engine::GameObject* go = Engine::CreateGameObject("Bomb");
  go->SetActive(false);
  auto* bomb = go->AddComponent<Bomb>();
  go->SetActive(true);
  Run(55);  // the rise of 1 s, then 0.2 s to the blast
  EXPECT_NEAR(go->transform().position().y, 2, 1e-3);
  EXPECT_NEAR(go->transform().localScale().x, 1.2f, 1e-3);
  Run(30);
  EXPECT_GT(near->velocity.x, 0) << "away from the bomb";
  EXPECT_FLOAT_EQ(far->velocity.x, 0);
  (void)bomb;
}

TEST_F(Hazards, TheUFOCarriesOneCatchUntilItIsFarFromTheStartAndPutsTheGravityBack) {
  Engine::Physics2D::SetGravity({0, -9.81f});
  Engine::GameObject* go = Engine::CreateGameObject("UFO");
  go->transform().SetPosition({0, 10, 0});
  auto* ufo = go->AddComponent<UFOobject>();
  auto* trigger = go->AddComponent<Engine::BoxCollider3D>();
  trigger->isTrigger = true;
  trigger->size = {4, 30, 4};
  ufo->followDistance = 20;
  Engine::Rigidbody3D* catchOne = Prop({0, 2, 0});
  Engine::Rigidbody3D* second = Prop({1, 3, 0});
  Run(2);
  ASSERT_EQ(ufo->followObjectTransform.get(), &catchOne->gameObject());
  EXPECT_FLOAT_EQ(Engine::Physics2D::gravity().y, -4);
  catchOne->transform().SetPosition({15, 2, 0});
  Run(1);
  EXPECT_NEAR(go->transform().position().x, 15, 1e-4) << "the UFO keeps over its catch";
  EXPECT_NEAR(go->transform().position().y, 10, 1e-4);
  catchOne->transform().SetPosition({25, 2, 0});
  Run(1);
  EXPECT_EQ(ufo->followObjectTransform.get(), nullptr);
  EXPECT_FLOAT_EQ(Engine::Physics2D::gravity().y, -9.81f);
  (void)second;
}

// A catch that goes while it is carried (the rover rebuilt at a checkpoint) is let go at once,
// and so is one whose UFO goes: the level never keeps the carrying gravity.
TEST_F(Hazards, TheUFOLetsGoOfACatchThatIsGoneAndGivesTheGravityBackWhenItGoesItself) {
  for (bool ufoGoes : {false, true}) {
    Engine::Physics2D::SetGravity({0, -7});
    Engine::GameObject* go = Engine::CreateGameObject("UFO");
    go->transform().SetPosition({0, 10, 0});
    auto* ufo = go->AddComponent<UFOobject>();
    auto* trigger = go->AddComponent<Engine::BoxCollider3D>();
    trigger->isTrigger = true;
    trigger->size = {4, 30, 4};
    Engine::Rigidbody3D* caught = Prop({0, 2, 0});
    Run(2);
    ASSERT_TRUE(ufo->carrying());
    ASSERT_FLOAT_EQ(Engine::Physics2D::gravity().y, -4);
    Engine::Destroy(ufoGoes ? go : &caught->gameObject());
    Run(2);
    EXPECT_FLOAT_EQ(Engine::Physics2D::gravity().y, -7) << (ufoGoes ? "the UFO went" : "the catch went");
    if (!ufoGoes) {
      EXPECT_FALSE(ufo->carrying());
      Engine::Destroy(go);
    } else {
      Engine::Destroy(&caught->gameObject());
    }
    Run(1);
  }
}

// The level's floor in the 3D world: a prop that falls onto the ground line comes to rest on it;
// over a hole it falls on, and one already under the line is not lifted back through it.
TEST_F(Hazards, PropsLandOnTheFloorAndFallThroughItsHoles) {
  Engine::Physics3D::SetGravity({0, -19.6f, 0});
  Engine::GameObject* floorObject = Engine::CreateGameObject("Floor");
  auto* floor = floorObject->AddComponent<Engine::Ground3D>();
  floor->pieces = {{{-20, 0}, {0, 0}, {10, 4}}, {{20, 1}, {40, 1}}};
  struct Case {
    Vector3 from;
    float restsAt;  // NAN: falls on
    const char* what;
  };
  std::vector<std::pair<Engine::Rigidbody3D*, Case>> props;
  for (const Case& c : {Case{{-10, 5, 0}, 0.5f, "flat ground"}, Case{{5, 8, 0}, 2.5f, "on the slope, half way up"},
                        Case{{15, 5, 0}, NAN, "over the hole"}, Case{{30, -3, 0}, NAN, "under the far piece"}}) {
    Engine::Rigidbody3D* p = Prop(c.from);
    p->useGravity = true;
    props.push_back({p, c});
  }
  Run(300);
  for (auto& [p, c] : props) {
    const float y = p->transform().position().y;
    if (std::isnan(c.restsAt)) {
      EXPECT_LT(y, -20) << c.what;
    } else {
      EXPECT_NEAR(y, c.restsAt, 0.05f) << c.what;
      EXPECT_NEAR(p->velocity.y, 0, 0.5f) << c.what << ": at rest";
    }
  }
  EXPECT_FALSE(floor->HeightAt(15)) << "no floor over the hole";
  EXPECT_FLOAT_EQ(*floor->HeightAt(5), 2);
  // The floor is no collider: the bomb's query and the triggers never see it.
  EXPECT_TRUE(Engine::Physics3D::OverlapSphere({-10, 0, 0}, 3).size() == 1u) << "only the prop resting there";
  Engine::Physics3D::SetGravity({0, -9.81f, 0});
}

// In a race the floor is the level's own ground line, and the stones a boulder scatters land
// on it instead of falling for ever.
TEST_F(Hazards, TheRaceGroundIsTheFloorOfThe3DProps) {
  GiveStarterParts();
  OpenRace(1, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  ASSERT_EQ(Engine::Physics3D::Floors().size(), 1u);
  const Engine::Ground3D* floor = Engine::Physics3D::Floors().front();
  ASSERT_TRUE(floor->HeightAt(0));
  EXPECT_NEAR(*floor->HeightAt(0), 0, 1e-3) << "Earth starts on flat ground";
  // The stones by Earth's boulder rest on the ground there.
  EXPECT_FALSE(Engine::FrameLoop::FindObjectsOfType<Engine::Rigidbody3D>().empty());
  Run(200);
  for (Engine::Rigidbody3D* b : Engine::FrameLoop::FindObjectsOfType<Engine::Rigidbody3D>()) {
    const Vector3 p = b->transform().position();
    EXPECT_NEAR(p.y, *floor->HeightAt(p.x) + 0.3f, 0.1f) << b->gameObject().name() << " at " << p.x;
  }
}

// Cyber931's UFO: its beam over the roofs before the second wide gap reaches the ground; a rover
// that drives under a beam is taken, the pull drops to the carrying gravity while the saucer keeps
// over the rover, and 50 m past the UFO's spot it lets go and the planet's pull comes back.
TEST_F(Hazards, TheUFOOfCyber931TakesTheRoverCarriesItAndLetsGo) {
  GiveStarterParts();
  OpenRace(5, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  auto ufos = Engine::FrameLoop::FindObjectsOfType<UFOobject>();
  ASSERT_EQ(ufos.size(), 1u);
  UFOobject* ufo = ufos.front();
  Engine::Transform& saucer = ufo->objectTransform->transform();
  EXPECT_NEAR(saucer.position().x, 2 * 262.f, 1e-3);
  EXPECT_FLOAT_EQ(ufo->startMovePosition, 2 * 262.f);
  Vector3 lo, hi;
  ufo->objectCollider->Bounds(lo, hi);
  const Engine::Ground3D* floor = Engine::Physics3D::Floors().front();
  EXPECT_LE(lo.y, *floor->HeightAt(2 * 262.f) + 0.5f) << "the beam reaches the ground";
  const float planet = Engine::Physics2D::gravity().y;
  EXPECT_FLOAT_EQ(planet, -7);

  // The same UFO, moved over the start's flat ground a little ahead of this rover, with a
  // shorter carry that ends before the first step.
  const float start = Cabin()->position().x + 16;
  ufo->followDistance = 30;
  saucer.SetPosition({start, saucer.position().y - 2 * *floor->HeightAt(2 * 262.f) + 2 * *floor->HeightAt(start / 2),
                      saucer.position().z});
  ufo->startMovePosition = start;
  HoldForward(true);
  ASSERT_TRUE(rt().RunUntil([&] { return ufo->carrying(); }, 900, kStep)) << "at " << Cabin()->position().x;
  EXPECT_FLOAT_EQ(Engine::Physics2D::gravity().y, UFOobject::kCarryGravity);
  float worstGap = 0;
  for (int frame = 0; frame < 6000 && ufo->carrying() && CoreData::gameState() == GS::gameRuning; ++frame) {
    Run(1);
    if (ufo->carrying()) worstGap = std::max(worstGap, std::fabs(saucer.position().x - Cabin()->position().x));
  }
  EXPECT_FALSE(ufo->carrying());
  EXPECT_LT(worstGap, 3) << "the saucer keeps over the rover";
  EXPECT_FLOAT_EQ(Engine::Physics2D::gravity().y, planet);
  EXPECT_GT(std::fabs(Cabin()->position().x - start), ufo->followDistance - 3) << "let go past the carry's end";
}

TEST_F(Hazards, TheElevatorGoesBackAndForthAndRestartsWhenItsPointsMove) {
  using LE = ActionObjects::LoopElevator;
  EXPECT_EQ(LE::EaseOf(static_cast<LE::AnimationType>(11)), Engine::Ease::Linear);
  EXPECT_EQ(LE::EaseOf(static_cast<LE::AnimationType>(-1)), Engine::Ease::Linear);
  EXPECT_EQ(LE::EaseOf(LE::AnimationType::EaseInOutBounce), Engine::Ease::InOutBounce);
  Engine::GameObject* a = Engine::CreateGameObject("Start");
  Engine::GameObject* b = Engine::CreateGameObject("End");
  b->transform().SetPosition({10, 0, 0});
  Engine::GameObject* platform = Engine::CreateGameObject("Platform");
  platform->transform().SetPosition({-5, -5, 0});
  Engine::GameObject* go = Engine::CreateGameObject("Elevator");
  go->SetActive(false);
  auto* e = go->AddComponent<LE>();
  e->serviceObjects.StartPoint = Engine::Ref(a);
  e->serviceObjects.EndPoint = Engine::Ref(b);
  e->serviceObjects.ElevatingObject = Engine::Ref(platform);
  e->animationSpeed = 1;
  go->SetActive(true);
  EXPECT_EQ(platform->transform().position().x, 0) << "placed at the start";
  Run(25);
  EXPECT_NEAR(platform->transform().position().x, 5, 0.3f) << "halfway, linearly";
  Run(25);
  EXPECT_NEAR(platform->transform().position().x, 10, 0.3f);
  Run(50);
  EXPECT_NEAR(platform->transform().position().x, 0, 0.3f) << "and back";
  b->transform().SetPosition({0, 8, 0});
  Run(1);
  EXPECT_EQ(e->endPosition, (Vector3{0, 8, 0}));
  EXPECT_NEAR(platform->transform().position().x, 0, 1e-3);
  Run(50);
  EXPECT_NEAR(platform->transform().position().y, 8, 0.3f) << "the new leg goes to the moved point";
}

TEST_F(Hazards, TriggerZonesAnswerTheHeadOnlyAndPushOnce) {
  StartTutorial();
  Head* head = Engine::FrameLoop::FindObjectOfType<Head>();
  ASSERT_NE(head, nullptr);
  const Engine::Vector3 h = head->transform().position();
  // A zone the wheels cross but the head passes over, and one ahead at the head's height.
  int low = 0, entered = 0, left = 0;
  auto* wheelsOnly = Zone<TriggerArea>("Low", {h.x + 12, h.y - 4.5f}, {2, 1});
  auto lowSub = wheelsOnly->onTriggerEnter.Subscribe([&] { ++low; });
  auto* zone = Zone<TriggerArea>("CameraZone", {h.x + 24, h.y}, {6, 6});
  auto* cam = zone->gameObject().AddComponent<TriggerAreaCameraAction>();
  auto* push = zone->gameObject().AddComponent<TriggerAreaRigibody2DActions>();
  auto* body = zone->gameObject().AddComponent<Engine::Rigidbody2D>();
  body->SetBodyType(Engine::RigidbodyType2D::Kinematic);
  push->rigibody2D = Engine::Ref(body);
  zone->actions = {Engine::Ref<TriggerAreaAction>(cam), Engine::Ref<TriggerAreaAction>(push)};
  auto in = zone->onTriggerEnter.Subscribe([&] { ++entered; });
  auto out = zone->onTriggerExit.Subscribe([&] { ++left; });
  HoldForward(true);
  ASSERT_TRUE(rt().RunUntil([&] { return entered > 0; }, 1500, kStep)) << "the head reaches the zone";
  EXPECT_FALSE(head->enabled()) << "the head stops publishing while the camera looks at the zone";
  EXPECT_TRUE(push->isDone);
  EXPECT_EQ(low, 0) << "wheels do not count";
  ASSERT_TRUE(rt().RunUntil([&] { return left > 0; }, 1500, kStep));
  EXPECT_TRUE(head->enabled());
  EXPECT_EQ(entered, 1);
}

}  // namespace
}  // namespace DH::Testing
