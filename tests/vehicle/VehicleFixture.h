#pragma once
// A "Game"-like set-up for the vehicle: the part table, the catalogue built from it, the part
// registry with every template and a rover model with its grid cells and the default cabin.
#include "content/parts/PartContent.h"
#include "economy/data/PartData.h"
#include "platform/log.h"
#include "support/GameFixture.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/parts/PartManager.h"

namespace DH::Testing {

using PT = CoreDataShop::PartType;

class VehicleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(PartContent::Load());
    PartContent::FillCatalogue();
    pm = PartContent::CreatePartManager();
  }

  // A model on its own object with all 50 cells and, unless told otherwise, the default cabin.
  RoverDataModel* MakeModel(bool withCabin = true) {
    auto* go = Engine::CreateGameObject("RoverDataModel");
    auto* m = go->AddComponent<RoverDataModel>();
    m->partManager = Engine::Ref(pm);
    m->CreateAllCells();
    if (withCabin) m->SetCabinPosition();
    return m;
  }

  static PT At(RoverDataModel* m, int i, int j) { return m->GetPartSlot(i, j)->CurrentPartType(); }
  static float Rot(RoverDataModel* m, int i, int j) { return m->GetPartSlot(i, j)->GetRotatePosition(); }
  // Puts a part straight into a cell with its sides, as the modes' fill does.
  void Put(RoverDataModel* m, int i, int j, PT type, float rotation = 0, bool count = true) {
    m->GetPartSlot(i, j)->SetType(type, m->GetPartSideConnectors(type), rotation, false);
    if (count) m->UsePart(type);
  }

  PartManager* pm = nullptr;
};

}  // namespace DH::Testing
