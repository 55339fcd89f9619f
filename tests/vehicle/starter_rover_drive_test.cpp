// The starter rover, put together from its templates the simple way (welds between meeting
// connectors, a sprung motor joint per wheel), lands, holds together and drives forward: the
// content's masses, joint forces and wheel values suit each other.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics2d.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "VehicleFixture.h"

namespace DH::Testing {
namespace {

class StarterRoverDriveTest : public VehicleTest {
 protected:
  Part* Place(PT type, int row, int column, float lift) {
    Engine::GameObject* go = Engine::Instantiate(PartContent::TemplateOf(type));
    go->transform().SetPosition({column * Part::PartSize, row * Part::PartSize + lift, 0});
    return go->GetComponent<Part>();
  }
  void Weld(Part* a, Part* b, CarElement::Connector::Side side) {
    ASSERT_TRUE(a->Connector().CanConnectParts(*a, *b, static_cast<int>(side)));
    a->Connector().ConnectPart(*a, *b);
  }
  Engine::WheelJoint2D* Axle(Part* wheelPart) {
    auto* spr = wheelPart->GetComponent<PartSPrWheel>();
    auto* joint = wheelPart->gameObject().AddComponent<Engine::WheelJoint2D>();
    joint->SetConnectedBody(spr->WheelTransform()->gameObject().GetComponent<Engine::Rigidbody2D>());
    joint->SetAnchor(spr->AnchorWheelTransform()->localPosition());
    joint->SetSuspension({spr->suspensionProperties.MAX_DAMPER() * 0.7f, spr->suspensionProperties.MAX_SPRING(), 90});
    return joint;
  }
};

TEST_F(StarterRoverDriveTest, LandsHoldsTogetherAndDrivesForward) {
  Engine::Physics2D::SetGravity({0, -9.81f * 2});  // 2 world units are 1 metre
  Engine::GameObject* ground = Engine::CreateGameObject("ground");
  ground->transform().SetPosition({20, -1, 0});
  ground->AddComponent<Engine::BoxCollider2D>()->SetSize({400, 2});

  const float lift = 2.0f - Part::PartSize;  // wheel centres 2 units up, a short drop
  Part* cabin = Place(PT::cabin, 2, 4, lift);
  Part* battery = Place(PT::battery_base, 2, 3, lift);
  Part* box = Place(PT::box_base, 2, 6, lift);
  Part* rear = Place(PT::wheel_base, 1, 3, lift);
  Part* front = Place(PT::wheel_base, 1, 6, lift);
  using S = CarElement::Connector::Side;
  Weld(battery, cabin, S::Right);
  Weld(box, cabin, S::Left);
  Weld(rear, battery, S::Top);
  Weld(front, box, S::Top);
  std::vector<Engine::WheelJoint2D*> axles{Axle(rear), Axle(front)};

  rt().RunFrames(90, 0.02f);  // land and settle
  auto* cabinBody = cabin->GetComponent<Engine::Rigidbody2D>();
  float startX = cabinBody->position().x;
  for (Part* p : {cabin, battery, box, rear, front})
    for (const auto& j : p->Connector().PartJoints()) EXPECT_TRUE(j->Exists()) << "a weld broke on landing";

  const auto wheel = rear->GetComponent<PartSPrWheel>()->Properties();
  for (auto* a : axles) {
    a->SetUseMotor(true);
    a->SetMotor({-wheel.MaxRPM(), wheel.MaxTorque()});  // clockwise rolls forward
  }
  rt().RunFrames(150, 0.02f);  // three seconds at full throttle
  float travelled = cabinBody->position().x - startX;
  EXPECT_GT(travelled, 10) << "the rover barely moved";
  EXPECT_LT(std::fabs(std::remainder(cabinBody->rotation(), 360.f)), 45) << "the rover tipped over";
  EXPECT_GT(cabinBody->position().y, 0);
  for (Part* p : {cabin, battery, box, rear, front})
    for (const auto& j : p->Connector().PartJoints()) EXPECT_TRUE(j->Exists()) << "a weld broke while driving";
}

}  // namespace
}  // namespace DH::Testing
