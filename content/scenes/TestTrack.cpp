/*
 * Builds a drivable test level in code. Register hands Build to the scene manager under the
 * scene's name. Build lays the ground as one edge collider, then assembles the rig, whose builder
 * and data model share one part manager through the references set here.
 */
#include "content/scenes/TestTrack.h"

#include <cmath>
#include <vector>

#include "content/parts/PartContent.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "platform/physics2d.h"
#include "platform/scenes.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"

namespace DH::Content {

using namespace Engine;

void TestTrack::Build() {
  // Earth's pull with 2 world units to the metre.
  Physics2D::SetGravity({0, -9.81f * 2});
  GameObject* ground = CreateGameObject("Ground");
  auto* edge = ground->AddComponent<EdgeCollider2D>();
  std::vector<Vector2> line{{kStartX, 0}};
  constexpr int kHillSegments = 16;
  // Half a cosine wave has no slope at either end, so the rise meets the flat ground without a
  // kink: k = 0 gives (60, 0), k = 8 gives (80, 4), k = 16 gives (100, 8).
  for (int k = 0; k <= kHillSegments; ++k) {
    const float t = static_cast<float>(k) / kHillSegments;
    line.push_back({kHillStartX + t * (kHillEndX - kHillStartX), kHillTopY * 0.5f * (1 - std::cos(t * 3.14159265f))});
  }
  // Points lie 2 units apart, eight to a bump: x = 400 is at height 8, x = 408 at the crest of
  // 8.8, and x = 1600 is back at 8.
  for (float x = kBumpsStartX; x <= kBumpsEndX; x += kBumpLength / 8) {
    const float phase = (x - kBumpsStartX) / kBumpLength * 2 * 3.14159265f;
    line.push_back({x, kHillTopY + kBumpHeight * 0.5f * (1 - std::cos(phase))});
  }
  line.push_back({kEndX, kHillTopY});
  edge->SetPoints(line);
  edge->SetFriction(0.9f);

  GameObject* rig = CreateGameObject("Race");
  rig->AddComponent<CarController>();
  PartContent::FillCatalogue();
  PartManager* parts = PartContent::CreatePartManager(&rig->transform());
  auto* model = CreateGameObject("RoverDataModel", &rig->transform())->AddComponent<RoverDataModel>();
  model->partManager = Engine::Ref(parts);
  auto* impact = CreateGameObject("RoverImpact", &rig->transform())->AddComponent<CarElement::RoverImpact>();
  // Made without a parent, unlike the model, impact and builder objects, so it does not move with
  // the rig.
  GameObject* container = CreateGameObject("CarContainer");
  auto* builder = CreateGameObject("RoverBuilder", &rig->transform())->AddComponent<CarElement::RoverBuilder>();
  builder->carContainerTr = Engine::Ref(&container->transform());
  builder->roverImpact = Engine::Ref(impact);
  builder->partManager = Engine::Ref(parts);
  builder->roverDataModel = Engine::Ref(model);
  builder->gridOrigin = {kGridOriginX, kGridOriginY, 0};
}

void TestTrack::Register() { SceneManager::Register(kSceneName, -1, Build); }

}  // namespace DH::Content
