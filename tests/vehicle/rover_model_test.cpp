// The rover model's grid: cabin rules, drops of single- and multi-cell parts, turning, the parts
// in use and their mass, clearing, the centre of mass and the cabin search.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/controller/GameController.h"
#include "gameplay/modes/GameMode.h"
#include "platform/physics2d.h"
#include "content/parts/RoverPartTemplates.h"
#include "vehicle/physics/PartSPhWheel.h"
#include "VehicleFixture.h"

namespace DH::Testing {
namespace {

class RoverModelTest : public VehicleTest {};

TEST_F(RoverModelTest, ClearingLeavesOnlyTheDefaultCabinAndGivesEverythingBack) {
  auto* m = MakeModel();
  Put(m, 2, 6, PT::box_base);
  Put(m, 1, 6, PT::wheel_base);
  ASSERT_TRUE(m->PastePartToSlot(0, 0, PT::tank_bigfoot, 0) == false);
  m->UsePart(PT::tank_bigfoot);
  EXPECT_GT(m->RoverMass(), 0);
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);

  GameController::ClearConstructorZone().Raise();
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) {
      PT want = PT::None;
      if (i == 2 && (j == 4 || j == 5)) want = PT::cabin;
      if (i == 3 && (j == 4 || j == 5)) want = PT::Locked;
      EXPECT_EQ(At(m, i, j), want) << i << "," << j;
    }
  EXPECT_EQ(m->RoverMass(), 0);
  for (PT t : {PT::box_base, PT::wheel_base, PT::tank_bigfoot}) EXPECT_EQ(m->GetCountOfUsedPart(t), 0);
  EXPECT_TRUE(CoreData::CarConstructor::PreloadedRoverZoneIsClear());
  EXPECT_TRUE(m->GetPartSlot(0, 0)->allChildSlots.empty());
}

TEST_F(RoverModelTest, CabinPlaces) {
  auto* m = MakeModel();
  EXPECT_EQ(m->GetCabinPosition(), (Engine::Vector2{2, 4}));  // x is the row
  EXPECT_TRUE(m->GetPartSlot(2, 5)->ImageHidden());
  EXPECT_FALSE(m->GetPartSlot(2, 4)->ImageHidden());
  EXPECT_FALSE(m->checkCabinPosition(4, 0));  // no room above row 4
  EXPECT_FALSE(m->checkCabinPosition(0, 9));  // nor right of column 9
  EXPECT_FALSE(m->checkCabinPosition(-1, 0));
  EXPECT_TRUE(m->checkCabinPosition(3, 8));
  m->SetCabinPosition(4, 0);
  EXPECT_EQ(At(m, 2, 4), PT::cabin);
  EXPECT_EQ(m->GetCabinPosition(), (Engine::Vector2{2, 4}));

  // Dragging the cabin onto placed parts gives them back.
  Put(m, 0, 1, PT::box_base);
  m->ClearSlot(2, 4);
  EXPECT_EQ(At(m, 2, 4), PT::None);
  EXPECT_EQ(At(m, 3, 5), PT::None);
  EXPECT_FALSE(m->PastePartToSlot(0, 0, PT::cabin, 0));
  EXPECT_EQ(m->GetCountOfUsedPart(PT::box_base), 0);
  EXPECT_EQ(At(m, 0, 0), PT::cabin);
  EXPECT_EQ(At(m, 0, 1), PT::cabin);
  EXPECT_EQ(At(m, 1, 0), PT::Locked);
  EXPECT_EQ(At(m, 1, 1), PT::Locked);

  // It cannot cover a covered cell of a multi-cell part, but it may take the anchor, which
  // clears the part's other cells.
  m->UsePart(PT::tank_bigfoot);
  m->PastePartToSlot(0, 6, PT::tank_bigfoot, 0);
  EXPECT_EQ(At(m, 0, 7), PT::Locked);
  EXPECT_FALSE(m->CanPastePartToSlot(0, 7, PT::cabin, 0));
  m->ClearSlot(0, 0);
  ASSERT_TRUE(m->CanPastePartToSlot(0, 5, PT::cabin, 0));
  m->PastePartToSlot(0, 5, PT::cabin, 0);
  EXPECT_EQ(At(m, 0, 6), PT::cabin);
  EXPECT_EQ(At(m, 0, 7), PT::None);
  EXPECT_EQ(m->GetCountOfUsedPart(PT::tank_bigfoot), 0);
  // A later drop on the tank's former anchor clears nothing outside its own cell.
  Put(m, 0, 8, PT::box_base);
  m->PastePartToSlot(1, 7, PT::box_base, 0);
  EXPECT_EQ(At(m, 0, 8), PT::box_base);
}

TEST_F(RoverModelTest, DropsAreRefusedOnLockedCabinAndOutsideTheGrid) {
  auto* m = MakeModel();
  EXPECT_FALSE(m->CanPastePartToSlot(3, 4, PT::box_base, 0));  // the cabin's upper cell
  EXPECT_FALSE(m->CanPastePartToSlot(2, 5, PT::box_base, 0));  // a cabin cell
  EXPECT_FALSE(m->CanPastePartToSlot(5, 0, PT::box_base, 0));
  EXPECT_FALSE(m->CanPastePartToSlot(0, 9, PT::tank_bigfoot, 0));  // its second cell would be column 10
  EXPECT_TRUE(m->CanPastePartToSlot(0, 9, PT::tank_bigfoot, 180));  // turned, it points left
  EXPECT_FALSE(m->CanPastePartToSlot(2, 3, PT::tank_bigfoot, 0));   // would cover the cabin
  EXPECT_FALSE(m->CanPastePartToSlot(4, 0, PT::wheel_monster, 0));  // 2 x 2 above the top row
  EXPECT_TRUE(m->CanPastePartToSlot(1, 0, PT::wheel_monster, 0));
  // A refused drop changes nothing.
  EXPECT_FALSE(m->PastePartToSlot(0, 9, PT::tank_bigfoot, 0));
  EXPECT_EQ(At(m, 0, 9), PT::None);
}

TEST_F(RoverModelTest, DropOnAPartKeepsItCountedAndMultiCellDropsGiveCoveredPartsBack) {
  auto* m = MakeModel();
  Put(m, 0, 0, PT::box_base);
  m->UsePart(PT::wheel_base);
  EXPECT_TRUE(m->PastePartToSlot(0, 0, PT::wheel_base, 0));
  EXPECT_EQ(At(m, 0, 0), PT::wheel_base);
  EXPECT_EQ(m->GetCountOfUsedPart(PT::box_base), 1);  // the drag image carries it back
  m->ReturnPart(PT::box_base);
  EXPECT_EQ(m->GetCountOfUsedPart(PT::box_base), 0);

  Put(m, 0, 7, PT::box_base);
  m->UsePart(PT::tank_bigfoot);
  EXPECT_FALSE(m->PastePartToSlot(0, 6, PT::tank_bigfoot, 0));
  EXPECT_EQ(m->GetCountOfUsedPart(PT::box_base), 0);
  PartSlot* covered = m->GetPartSlot(0, 7);
  EXPECT_EQ(covered->CurrentPartType(), PT::Locked);
  EXPECT_TRUE(covered->TopConnector && covered->BottomConnector && covered->LeftConnector && covered->RightConnector);
  ASSERT_EQ(m->GetPartSlot(0, 6)->allChildSlots.size(), 1u);
  EXPECT_EQ(m->GetPartSlot(0, 6)->allChildSlots[0], covered);

  // Lifting a multi-cell part frees its cells; the count stays with the drag image.
  EXPECT_TRUE(m->CanDndThisSlot(0, 6));
  EXPECT_FALSE(m->CanDndThisSlot(0, 7));
  m->ClearSlot(0, 6);
  EXPECT_EQ(At(m, 0, 6), PT::None);
  EXPECT_EQ(At(m, 0, 7), PT::None);
  EXPECT_EQ(m->GetCountOfUsedPart(PT::tank_bigfoot), 1);
}

TEST_F(RoverModelTest, TappingTurnsParts) {
  auto* m = MakeModel();
  // A box with four connectors turns exactly once, alone or beside another box.
  Put(m, 0, 0, PT::box_base);
  m->RotateSlot(0, 0);
  EXPECT_EQ(Rot(m, 0, 0), 90);
  Put(m, 0, 1, PT::box_base);
  m->RotateSlot(0, 1);
  EXPECT_EQ(Rot(m, 0, 1), 90);

  // A wheel hanging on its only connector keeps its place.
  Put(m, 1, 8, PT::box_base);
  Put(m, 0, 8, PT::wheel_base);
  m->RotateSlot(0, 8);
  EXPECT_EQ(Rot(m, 0, 8), 0);

  // A part without connectors beside a connector turns five times and ends a quarter on.
  Put(m, 4, 1, PT::box_base);
  Put(m, 4, 0, PT::L0_TEST, 0, false);  // a kind without a template has no connectors
  m->RotateSlot(4, 0);
  EXPECT_EQ(Rot(m, 4, 0), 90);

  // Cabin, covered and empty cells do not turn.
  m->RotateSlot(2, 4);
  m->RotateSlot(3, 4);
  m->RotateSlot(0, 5);
  EXPECT_EQ(Rot(m, 2, 4), 0);
  EXPECT_EQ(Rot(m, 3, 4), 0);
  EXPECT_EQ(Rot(m, 0, 5), 0);
}

TEST_F(RoverModelTest, TurningAMultiCellPart) {
  auto* m = MakeModel();
  m->UsePart(PT::tank_bigfoot);
  m->PastePartToSlot(0, 0, PT::tank_bigfoot, 0);
  Put(m, 1, 0, PT::box_base);
  m->RotateSlot(0, 0);  // (1, 0) turns to (0, 1): over the box
  EXPECT_EQ(Rot(m, 0, 0), 90);
  EXPECT_EQ(At(m, 1, 0), PT::Locked);
  EXPECT_EQ(At(m, 0, 1), PT::None);
  EXPECT_EQ(m->GetCountOfUsedPart(PT::box_base), 0);
  EXPECT_EQ(m->GetPartSlot(0, 0)->allChildSlots, std::vector<PartSlot*>{m->GetPartSlot(1, 0)});

  // A turn that would cover the cabin is refused.
  m->UsePart(PT::tank_bigfoot);
  m->PastePartToSlot(1, 4, PT::tank_bigfoot, 0);
  m->RotateSlot(1, 4);
  EXPECT_EQ(Rot(m, 1, 4), 0);
  EXPECT_EQ(At(m, 2, 4), PT::cabin);
  // ... and one that would leave the grid.
  m->UsePart(PT::tank_bigfoot);
  m->PastePartToSlot(4, 8, PT::tank_bigfoot, 0);
  m->RotateSlot(4, 8);
  EXPECT_EQ(Rot(m, 4, 8), 0);
}

TEST_F(RoverModelTest, DropTurnsThePartAndItsNeighboursTowardsConnectors) {
  auto* m = MakeModel();
  Put(m, 1, 1, PT::box_base);
  m->UsePart(PT::wheel_base);
  m->PastePartToSlot(0, 1, PT::wheel_base, 180);  // dropped upside down under a box
  EXPECT_EQ(Rot(m, 0, 1), 0);
  EXPECT_TRUE(m->canConnect(*m->GetPartSlot(0, 1)));

  // An empty neighbour facing a connector turns five times: its rotation ends a quarter on.
  m->UsePart(PT::box_base);
  m->PastePartToSlot(0, 7, PT::box_base, 0);
  EXPECT_EQ(Rot(m, 1, 7), 90);
  EXPECT_EQ(Rot(m, 0, 8), 90);
  EXPECT_EQ(At(m, 1, 7), PT::None);
}

TEST_F(RoverModelTest, AutomaticTurnsNeverPushAShapeOutOfTheGrid) {
  auto* m = MakeModel();
  m->UsePart(PT::bumper_bigfoot);
  m->PastePartToSlot(3, 0, PT::bumper_bigfoot, 0);  // two cells tall at the left edge, meets on its left
  ASSERT_EQ(At(m, 4, 0), PT::Locked);
  // The box's left connector faces the bumper, which offers none back; a quarter turn would put
  // the bumper's upper cell left of column 0, so the bumper stays as it is.
  m->UsePart(PT::box_base);
  m->PastePartToSlot(3, 1, PT::box_base, 0);
  EXPECT_EQ(Rot(m, 3, 0), 0);
  EXPECT_EQ(m->GetPartSlot(3, 0)->allChildSlots, std::vector<PartSlot*>{m->GetPartSlot(4, 0)});
  EXPECT_EQ(At(m, 4, 0), PT::Locked);
  EXPECT_EQ(At(m, 3, 1), PT::box_base);
}

TEST_F(RoverModelTest, UsedPartsAndMass) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  auto* m = MakeModel();
  std::vector<PT> events;
  std::vector<float> masses;
  subs += m->PartWasUsed.Subscribe([&](PT t) { events.push_back(t); });
  subs += m->RoverMassChanged.Subscribe([&](float v) { masses.push_back(v); });
  m->UsePart(PT::box_hardy);
  m->UsePart(PT::box_hardy);
  EXPECT_EQ(m->GetCountOfUsedPart(PT::box_hardy), 2);
  EXPECT_FLOAT_EQ(m->RoverMass(), 3.6f);
  m->returnPart(PT::cabin);          // never counted
  m->returnPart(PT::wheel_monster);  // no entry: no event
  EXPECT_EQ(events.size(), 2u);
  m->returnPart(PT::box_hardy);
  m->returnPart(PT::box_hardy);
  m->returnPart(PT::box_hardy);  // already 0: the event still comes, nothing goes below 0
  EXPECT_EQ(events.size(), 5u);
  EXPECT_EQ(m->GetCountOfUsedPart(PT::box_hardy), 0);
  EXPECT_EQ(m->RoverMass(), 0);
  m->SetRoverMass(-5);
  EXPECT_EQ(m->RoverMass(), 0);
  EXPECT_EQ(masses.size(), 4u);  // only changes are reported
  // Heavier parts weigh more.
  EXPECT_GT(CoreDataShop::GetPartMass(PT::box_hardy), CoreDataShop::GetPartMass(PT::box_base));
  EXPECT_LT(CoreDataShop::GetPartMass(PT::box_carbon), CoreDataShop::GetPartMass(PT::box_base));
}

TEST_F(RoverModelTest, CentreOfMass) {
  auto* m = MakeModel();
  const float w = Part::PartSize, h = Part::PartSize;
  // Only the cabin: its two lower cells with half the body each, plus the body's own centre.
  Engine::Vector3 c = m->UpdateCenterOfMass(w, h);
  EXPECT_FLOAT_EQ(c.x, 4.5f * w + Part::PartSize * 0.5f);
  EXPECT_FLOAT_EQ(c.y, 2 * h + Part::PartSize * 0.5f);
  // A heavy box far right pulls it right.
  Put(m, 2, 9, PT::box_hardy);
  EXPECT_GT(m->UpdateCenterOfMass(w, h).x, c.x);
  // A wheel counts every body of its template (housing, wheel, hidden debris); a box its own.
  auto* pair = MakeModel(false);
  Put(pair, 0, 0, PT::wheel_base);
  Put(pair, 0, 1, PT::box_base);
  float wheelMass = 0;
  auto bodies = pm->GetPartPref(PT::wheel_base)->gameObject().GetComponentsInChildren<Engine::Rigidbody2D>(true);
  for (auto* b : bodies) wheelMass += b->mass();
  EXPECT_GE(bodies.size(), 2u);
  float boxMass = pm->GetPartPref(PT::box_base)->GetComponent<Engine::Rigidbody2D>()->mass();
  EXPECT_NEAR(pair->UpdateCenterOfMass(w, h).x, boxMass * w / (boxMass + wheelMass), 1e-4);
  EXPECT_EQ(MakeModel(false)->UpdateCenterOfMass(w, h), Engine::Vector3{});
}

TEST_F(RoverModelTest, OnlyPartsWithTheWheelPhysicsCountAllTheirBodiesInTheCentreOfMass) {
  const float w = Part::PartSize, h = Part::PartSize;
  const Part* boxT = pm->GetPartPref(PT::box_base);
  const auto* boxBody = boxT->GetComponent<Engine::Rigidbody2D>();
  std::vector<PT> wheels;
  for (const PartKindData& k : PartContent::Kinds()) {
    if (k.type == PT::cabin) continue;
    SCOPED_TRACE(CoreDataShop::PartTypeName(k.type));
    // What the part carries when it drives.
    Engine::GameObject* driving = Engine::Instantiate(CarElement::RoverPartTemplates::Make(k.type));
    ASSERT_TRUE(driving);
    const bool wheel = driving->GetComponent<CarElement::PartSPhWheel>() != nullptr;
    Engine::Destroy(driving);
    if (wheel) wheels.push_back(k.type);

    const Part* templ = pm->GetPartPref(k.type);
    ASSERT_TRUE(templ);
    std::vector<Engine::Rigidbody2D*> bodies;
    if (wheel) {
      bodies = templ->gameObject().GetComponentsInChildren<Engine::Rigidbody2D>(true);
    } else {
      bodies.push_back(templ->GetComponent<Engine::Rigidbody2D>());
    }
    float mass = boxBody->mass(), sumX = boxBody->mass() * (w + boxBody->centerOfMass().x);
    for (const auto* b : bodies) {
      mass += b->mass();
      sumX += b->mass() * b->centerOfMass().x;
    }
    auto* m = MakeModel(false);
    Put(m, 0, 0, k.type);
    Put(m, 0, 1, PT::box_base);
    EXPECT_NEAR(m->UpdateCenterOfMass(w, h).x, sumX / mass, 1e-4);
    Engine::Destroy(&m->gameObject());
  }
  rt().RunFrames(1);
  // The ordinary wheels; big-foot wheels, tracks and generators drive by physics of their own.
  EXPECT_FALSE(wheels.empty());
  for (PT t : {PT::wheel_bigfoot_front, PT::wheel_bigfoot_back, PT::wheel_track_snowmobile, PT::wheel_carbon_generator})
    EXPECT_EQ(std::count(wheels.begin(), wheels.end(), t), 0) << CoreDataShop::PartTypeName(t);
  EXPECT_EQ(std::count(wheels.begin(), wheels.end(), PT::wheel_base), 1);
}

TEST_F(RoverModelTest, CabinSearchFollowsMeetingConnectors) {
  auto* m = MakeModel();
  Put(m, 2, 6, PT::box_base);
  Put(m, 1, 6, PT::wheel_base);
  Put(m, 2, 7, PT::corner_base);   // meets the box with its left side
  Put(m, 2, 8, PT::box_base);      // the corner offers no right side
  Put(m, 0, 0, PT::box_base);
  EXPECT_TRUE(m->FindCabin(m->GetPartSlot(1, 6)));
  EXPECT_TRUE(m->FindCabin(m->GetPartSlot(2, 7)));
  EXPECT_FALSE(m->FindCabin(m->GetPartSlot(2, 8)));
  EXPECT_FALSE(m->FindCabin(m->GetPartSlot(0, 0)));
  EXPECT_FALSE(m->FindCabin(m->GetPartSlot(0, 5)));  // empty
  EXPECT_FALSE(m->GetPartSlot(1, 6)->IsCovered);     // marks are taken off again
  EXPECT_EQ(m->GetNumberOfConnections(*m->GetPartSlot(2, 6)), 3);  // cabin, wheel, corner
}

TEST_F(RoverModelTest, EveryCellChangeReachesTheListenersAndTheMode) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  auto* m = MakeModel();
  int updates = 0;
  subs += m->PartSlotWasUpdated.Subscribe([&](PartSlot*) { ++updates; });
  m->UsePart(PT::box_base);
  m->PastePartToSlot(0, 0, PT::box_base, 0);
  EXPECT_GT(updates, 0);
  const auto& stored = CoreData::CarConstructor::ConstructionZone()[0][0];
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ObjectType, PT::box_base);
  EXPECT_FALSE(CoreData::CarConstructor::PreloadedRoverZoneIsClear());

  // Forgetting the grid detaches the model from every cell.
  PartSlot* kept = m->GetPartSlot(0, 0);
  auto holder = m->constructionZoneGM[0][0];
  m->NullConstructionZone();
  EXPECT_EQ(m->GetPartSlot(0, 0), nullptr);
  int before = updates;
  kept->ClearType();
  EXPECT_EQ(updates, before);
}

}  // namespace
}  // namespace DH::Testing
