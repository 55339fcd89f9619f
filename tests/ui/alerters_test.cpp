// The alerters pass engine notices on as events: a renderer coming into and leaving a camera's
// view, and the 3D collisions of an object, each raised only while someone listens; a missing
// renderer or collider is named once on the first frame and the alerter keeps working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "tests/support/GameFixture.h"
#include "ui/widgets/Alerters.h"

namespace DH::Testing {
namespace {

class Alerters : public GameTest {};

TEST_F(Alerters, AVisibleAlerterTellsWhenItsRendererComesIntoViewAndLeavesIt) {
  auto* camObject = Engine::CreateGameObject("Camera");
  camObject->transform().SetPosition({0, 0, -10});
  camObject->AddComponent<Engine::Camera>();  // 1280 x 720 at 50 px a unit: 25.6 x 14.4 units
  auto* go = Engine::CreateGameObject("Tile");
  auto* tile = go->AddComponent<Engine::TextureRenderer>();
  tile->SetTexture(Engine::Texture::FromImage(Engine::RgbaImage(10, 10, {255, 255, 255, 255})));
  tile->SetSize({1, 1});
  go->transform().SetPosition({40, 0, 0});
  auto* alerter = go->AddComponent<VisibleAlerter>();
  std::vector<std::string> heard;
  Engine::SubscriptionSet subs;
  subs += alerter->OnObjectVisible.Subscribe([&] { heard.push_back("visible"); });
  subs += alerter->OnObjectInvisible.Subscribe([&] { heard.push_back("invisible"); });
  rt().RunFrames(2, 0.02f);
  EXPECT_TRUE(heard.empty()) << "out of view from the start";
  struct Step {
    Engine::Vector3 at;
    std::vector<std::string> expect;
  };
  const Step steps[] = {
      {{12.6f, 0, 0}, {"visible"}},               // its edge just inside the right border
      {{5, 3, 0}, {"visible"}},                   // moving inside the view says nothing new
      {{0, 7.9f, 0}, {"visible", "invisible"}},   // above the top border
      {{0, 0, 0}, {"visible", "invisible", "visible"}},
  };
  for (const Step& s : steps) {
    go->transform().SetPosition(s.at);
    rt().RunFrames(1, 0.02f);
    EXPECT_EQ(heard, s.expect) << s.at.x << ", " << s.at.y;
  }
  go->SetActive(false);
  EXPECT_EQ(heard.back(), "invisible") << "a switched-off object is out of every view";
}

TEST_F(Alerters, AlertersWithoutTheirRendererOrColliderNameTheObjectAndGoOn) {
  Engine::Log::Capture cap;
  Engine::CreateGameObject("Bare")->AddComponent<VisibleAlerter>();
  Engine::CreateGameObject("Lone")->AddComponent<CollisionAlerter>();
  rt().RunFrames(3, 0.02f);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error, "GameObject Bare dosn't contain any renderer fot VisibleAlerter!"), 1);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error, "GameObject Lone dosn't contain any collider fot CollisionAlerter!"), 1);
}

// A light body falls through a solid box: the box's alerter hears it come in, stay and go; a
// trigger box in the same place hears none of these (triggers have their own notices).
TEST_F(Alerters, ACollisionAlerterHearsABodyComeStayAndGo) {
  auto* boxObject = Engine::CreateGameObject("Box");
  auto* box = boxObject->AddComponent<Engine::BoxCollider3D>();
  box->size = {2, 2, 2};
  auto* alerter = boxObject->AddComponent<CollisionAlerter>();
  auto* triggerObject = Engine::CreateGameObject("Trigger");
  auto* trigger = triggerObject->AddComponent<Engine::BoxCollider3D>();
  trigger->size = {2, 2, 2};
  trigger->isTrigger = true;
  auto* triggerAlerter = triggerObject->AddComponent<CollisionAlerter>();

  auto* ball = Engine::CreateGameObject("Ball");
  ball->transform().SetPosition({0, 3, 0});
  auto* body = ball->AddComponent<Engine::Rigidbody3D>();
  body->velocity = {0, -10, 0};
  ball->AddComponent<Engine::SphereCollider3D>()->radius = 0.5f;

  int enter = 0, stay = 0, exit = 0, triggerHeard = 0;
  Engine::GameObject* other = nullptr;
  Engine::SubscriptionSet subs;
  subs += alerter->OnObjectCollisionEnter.Subscribe([&](const Engine::Collision3D& c) {
    ++enter;
    other = c.gameObject;
  });
  subs += alerter->OnObjectCollisionStay.Subscribe([&](const Engine::Collision3D&) { ++stay; });
  subs += alerter->OnObjectCollisionExit.Subscribe([&](const Engine::Collision3D&) { ++exit; });
  for (auto* e : {&triggerAlerter->OnObjectCollisionEnter, &triggerAlerter->OnObjectCollisionStay,
                  &triggerAlerter->OnObjectCollisionExit})
    subs += e->Subscribe([&](const Engine::Collision3D&) { ++triggerHeard; });
  rt().RunFrames(60, 0.02f);  // 10 units a second: through the box in about a third of a second
  EXPECT_EQ(enter, 1);
  EXPECT_EQ(other, ball);
  EXPECT_GT(stay, 3);
  EXPECT_EQ(exit, 1);
  EXPECT_EQ(triggerHeard, 0);
}

}  // namespace
}  // namespace DH::Testing
