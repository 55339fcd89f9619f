#include "content/scenes/TestTrack.h"

#include "gameplay/car/CarBlackBox.h"
#include "gameplay/car/CarController.h"
#include "platform/physics2d.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/builder/RoverPartTemplates.h"

namespace DH::Content {

using namespace Engine;

void TestTrack::Build() {
  GameObject* ground = CreateGameObject("Ground");
  auto* edge = ground->AddComponent<EdgeCollider2D>();
  edge->SetPoints({{kStartX, 0}, {kHillStartX, 0}, {kHillEndX, kHillTopY}, {kEndX, kHillTopY}});
  edge->SetFriction(0.9f);

  GameObject* rig = CreateGameObject("Race");
  rig->AddComponent<CarController>();
  rig->AddComponent<CarBlackBox>();
  auto* parts = CreateGameObject("PartManager", &rig->transform())->AddComponent<PartManager>();
  CarElement::RoverPartTemplates::FillRegistry(*parts);
  auto* model = CreateGameObject("RoverDataModel", &rig->transform())->AddComponent<RoverDataModel>();
  auto* impact = CreateGameObject("RoverImpact", &rig->transform())->AddComponent<CarElement::RoverImpact>();
  GameObject* container = CreateGameObject("CarContainer");
  auto* builder = CreateGameObject("RoverBuilder", &rig->transform())->AddComponent<CarElement::RoverBuilder>();
  builder->carContainerTr = &container->transform();
  builder->roverImpact = impact;
  builder->partManager = parts;
  builder->roverDataModel = model;
  builder->gridOrigin = {kGridOriginX, kGridOriginY, 0};
}

void TestTrack::Register() { SceneManager::Register(kSceneName, -1, Build); }

}  // namespace DH::Content
