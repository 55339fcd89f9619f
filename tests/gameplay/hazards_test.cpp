// The level's hazards and action objects: the lava in a real race (each part handled once, the
// loose parts thrown up, the cabin's end ends the run), its splash pool, the bomb's push that
// reaches only the 3D props near it, the UFO's catch and release with the gravity, the elevator's
// legs and eases, and the trigger zones that answer the pilot's head only.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/camera/GlobalCam.h"
#include "gameplay/pilot/Head.h"
#include "gameplay/track/ActionObjects.h"
#include "gameplay/track/Hazards.h"
#include "platform/engine.h"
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
  Head* head = Engine::Runtime::Get().FindObjectOfType<Head>();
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
