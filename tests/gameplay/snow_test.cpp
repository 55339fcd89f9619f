// The soft snow of Polaris in the real race scene: the drifts the level file lays are there, each
// a soft outline over firm ground half a metre under its surface, and a body sliding into a
// drift is slowed down more than one sliding on the bare ground.
#include <gtest/gtest.h>

#include "gameplay/level/BackgroundParallax.h"
#include "platform/physics2d.h"
#include "tests/support/RaceFixture.h"
#include "ui/presets/Presets.h"

namespace DH::Testing {
namespace {

class PolarisSnow : public RaceTest {};

TEST_F(PolarisSnow, TheDriftsAreSoftOverFirmGroundAndSlowWhatSlidesIn) {
  GiveStarterParts();
  OpenRace(12, false);
  ASSERT_TRUE(RunUntilState(GS::roverBuilderMenu, 600));
  Run(5);
  std::vector<Snow*> drifts = Engine::FindObjectsOfType<Snow>(false);
  ASSERT_EQ(drifts.size(), 4u) << "the four drifts of the level file";
  for (Snow* s : drifts) {
    auto* soft = s->GetComponent<Engine::PolygonCollider2D>();
    ASSERT_NE(soft, nullptr);
    EXPECT_TRUE(soft->isTrigger()) << "the snow itself is soft";
    Engine::Transform* firm = s->transform().Find("Collision");
    ASSERT_NE(firm, nullptr);
    auto* ground = firm->gameObject().GetComponent<Engine::PolygonCollider2D>();
    ASSERT_NE(ground, nullptr);
    EXPECT_FALSE(ground->isTrigger());
    EXPECT_TRUE(firm->gameObject().CompareTag(TagPresets::Snow)) << "wheels on it run on snow";
    EXPECT_FLOAT_EQ(firm->localPosition().y, -1.0f) << "half a metre under the surface";
  }

  // Two broken-off pieces slide along flat ground at the same speed: one on the bare ground
  // before the start line, one into the drift that lies from 150 m.
  auto crate = [](float metres) {
    Engine::GameObject* go = Engine::CreateGameObject("Crate");
    go->SetLayer(LayerPresets::BROKEN_PARTS);
    go->transform().SetPosition({metres * 2, 1.6f, 0});
    auto* body = go->AddComponent<Engine::Rigidbody2D>();
    go->AddComponent<Engine::BoxCollider2D>()->SetSize({1, 1});
    body->SetMass(1);
    return body;
  };
  Engine::Rigidbody2D* bare = crate(-30);
  Engine::Rigidbody2D* snowy = crate(175);
  Run(40);  // both settle on what holds them
  const float bareStart = bare->position().x, snowStart = snowy->position().x;
  bare->SetVelocity({8, 0});
  snowy->SetVelocity({8, 0});
  Run(25);
  const float bareWay = bare->position().x - bareStart, snowWay = snowy->position().x - snowStart;
  EXPECT_GT(bareWay, 0.5f);
  size_t met = 0;
  for (Snow* s : drifts) met += s->cacheParts.size();
  EXPECT_GE(met, 1u) << "the drift felt the crate";
  EXPECT_LT(snowWay, bareWay * 0.8f) << "the drift holds the crate back";
  // It rests on the firm ground in the snow (the ground there stands 0.65 m high), under the
  // drift's surface.
  EXPECT_GT(snowy->position().y, 0.65f * 2);
  EXPECT_LT(snowy->position().y, (0.65f + 0.5f) * 2);
}

}  // namespace
}  // namespace DH::Testing
