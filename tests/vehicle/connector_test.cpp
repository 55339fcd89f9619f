// The joint bookkeeping of built parts, with joints that stand in for the physics layer's.
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "vehicle/parts/Connector.h"

namespace DH::Testing {
namespace {

using CarElement::Connector;
using Side = Connector::Side;

struct FakeJoint : CarElement::FixedJointHandle {
  Engine::Rigidbody2D* body = nullptr;
  Engine::Rigidbody2D* connected = nullptr;
  CarElement::FixedJointSettings settings;
  bool alive = true;
  int destroyed = 0;
  bool Exists() const override { return alive; }
  Engine::Rigidbody2D* Body() const override { return body; }
  Engine::Rigidbody2D* ConnectedBody() const override { return connected; }
  void Destroy() override {
    alive = false;
    ++destroyed;
  }
};

class ConnectorTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Connector::MakeFixedJoint() = [this](Part& owner, const CarElement::FixedJointSettings& s) {
      auto j = std::make_shared<FakeJoint>();
      j->body = owner.Connector().partRigidbody.get();
      j->connected = s.connectedBody.get();
      j->settings = s;
      joints.push_back(j);
      return j;
    };
    for (auto* body : {&bodyA, &bodyB, &bodyC}) *body = Engine::CreateGameObject("body")->AddComponent<Engine::Rigidbody2D>();
  }
  Part* MakePart(Engine::Rigidbody2D* body, PartProperties::PartConnectors sides) {
    auto* p = Engine::CreateGameObject("part")->AddComponent<Part>();
    p->Connector().partRigidbody = Engine::Ref(body);
    p->properties.connectors = sides;
    return p;
  }
  // Only which body a part has matters to the connector; the bodies are never simulated.
  Engine::Rigidbody2D* bodyA = nullptr;
  Engine::Rigidbody2D* bodyB = nullptr;
  Engine::Rigidbody2D* bodyC = nullptr;
  std::vector<std::shared_ptr<FakeJoint>> joints;
  const PartProperties::PartConnectors all{true, true, true, true};
};

TEST_F(ConnectorTest, AJointJoinsTwoPartsWithTheirForces) {
  Part* a = MakePart(bodyA, all);
  Part* b = MakePart(bodyB, all);
  EXPECT_FLOAT_EQ(Connector::JointStiffness(), 0) << "welds are rigid unless the scene's builder says otherwise";
  Connector::JointStiffness() = 40;  // a scene's builder that asks for a spring
  a->Connector().ConnectPart(*a, *b);
  ASSERT_EQ(joints.size(), 1u);
  EXPECT_FLOAT_EQ(joints[0]->settings.breakForce, 4000);  // (20 + 20) x 100
  EXPECT_FLOAT_EQ(joints[0]->settings.frequency, 40);
  EXPECT_FLOAT_EQ(joints[0]->settings.dampingRatio, 1);
  EXPECT_TRUE(joints[0]->settings.autoConfigureConnectedAnchor);
  EXPECT_EQ(joints[0]->connected, bodyB);
  EXPECT_EQ(a->Connector().PartJoints().size(), 1u);
  EXPECT_EQ(b->Connector().PartJoints().size(), 1u);  // listed by both ends
  b->Connector().AddJoint(joints[0]);
  EXPECT_EQ(b->Connector().PartJoints().size(), 1u);
}

TEST_F(ConnectorTest, JoinedPartsCannotBeJoinedAgainUntilTheJointBreaks) {
  Part* a = MakePart(bodyA, all);
  Part* b = MakePart(bodyB, all);
  for (Side s : {Side::Left, Side::Bottom, Side::Right, Side::Top})
    EXPECT_TRUE(a->Connector().CanConnectParts(*a, *b, static_cast<int>(s)));
  a->Connector().ConnectPart(*a, *b);
  for (Side s : {Side::Left, Side::Bottom, Side::Right, Side::Top}) {
    EXPECT_FALSE(a->Connector().CanConnectParts(*a, *b, static_cast<int>(s)));
    EXPECT_FALSE(b->Connector().CanConnectParts(*b, *a, static_cast<int>(s)));  // seen from the other end
  }
  EXPECT_TRUE(a->Connector().IsNearParts(*a, *b));
  EXPECT_TRUE(b->Connector().IsNearParts(*b, *a));
  joints[0]->alive = false;  // broken
  EXPECT_TRUE(a->Connector().CanConnectParts(*a, *b, static_cast<int>(Side::Right)));
  EXPECT_FALSE(a->Connector().IsNearParts(*a, *b));
}

TEST_F(ConnectorTest, SideTests) {
  Part* wheel = MakePart(bodyA, {true, false, false, false});   // top only
  Part* box = MakePart(bodyB, all);
  Part* corner = MakePart(bodyC, {false, true, true, false});   // bottom and left
  EXPECT_TRUE(Connector::SidesMeet(*wheel, *box, static_cast<int>(Side::Top)));
  EXPECT_FALSE(Connector::SidesMeet(*wheel, *box, static_cast<int>(Side::Bottom)));
  EXPECT_TRUE(Connector::SidesMeet(*corner, *box, static_cast<int>(Side::Left)));
  EXPECT_FALSE(Connector::SidesMeet(*corner, *box, static_cast<int>(Side::Right)));
  // The flags alone decide: these two need not be neighbours on that side.
  EXPECT_TRUE(wheel->Connector().IsNearSideParts(*wheel, *corner));  // wheel top, corner bottom
  EXPECT_FALSE(wheel->Connector().IsNearParts(*wheel, *corner));     // no joint joins them
  Part* lone = MakePart(bodyC, {true, false, false, false});
  EXPECT_FALSE(wheel->Connector().IsNearSideParts(*wheel, *lone));
}

TEST_F(ConnectorTest, DestroyingJointsLeavesThoseWhoseNeighbourIsGone) {
  Part* a = MakePart(bodyA, all);
  Part* b = MakePart(bodyB, all);
  Part* c = MakePart(bodyC, all);
  a->Connector().ConnectPart(*a, *b);
  c->Connector().ConnectPart(*c, *a);  // listed by a as made by its neighbour
  joints[0]->connected = nullptr;      // b's body is already gone
  a->Connector().DestroyAllJoints();
  EXPECT_EQ(joints[0]->destroyed, 0);
  EXPECT_EQ(joints[1]->destroyed, 1);
  EXPECT_EQ(a->Connector().PartJoints().size(), 2u);  // the list is never emptied
  a->Connector().DestroyAllJoints();
  EXPECT_EQ(joints[1]->destroyed, 1);  // a destroyed joint counts as missing

  // Without the physics layer no joint is made.
  Connector::MakeFixedJoint() = nullptr;
  a->Connector().ConnectPart(*a, *c);
  EXPECT_EQ(a->Connector().PartJoints().size(), 2u);
}

}  // namespace
}  // namespace DH::Testing

// The same rules on the physics engine's fixed joints.
#include "platform/physics2d.h"

namespace DH::Testing {
namespace {

class PhysicsConnectorTest : public GameTest {
 protected:
  Part* MakeBodyPart(const char* name, Engine::Vector3 at) {
    auto* go = Engine::CreateGameObject(name);
    go->transform().SetPosition(at);
    auto* body = go->AddComponent<Engine::Rigidbody2D>();
    body->SetMass(1);
    auto* box = go->AddComponent<Engine::BoxCollider2D>();
    (void)box;
    auto* p = go->AddComponent<Part>();
    p->properties.connectors = {true, true, true, true};
    return p;
  }
};

TEST_F(PhysicsConnectorTest, ConnectMakesAFixedJointThatTheRulesSee) {
  Part* a = MakeBodyPart("a", {0, 0, 0});
  Part* b = MakeBodyPart("b", {Part::PartSize, 0, 0});
  a->Connector().ConnectPart(*a, *b);
  auto* joint = a->gameObject().GetComponent<Engine::FixedJoint2D>();
  ASSERT_TRUE(joint);
  EXPECT_FLOAT_EQ(joint->breakForce(), 4000);
  EXPECT_FLOAT_EQ(joint->frequency(), 0);  // rigid
  EXPECT_FLOAT_EQ(joint->dampingRatio(), 1);
  EXPECT_TRUE(joint->autoConfigureConnectedAnchor());
  EXPECT_EQ(joint->connectedBody(), b->gameObject().GetComponent<Engine::Rigidbody2D>());
  EXPECT_EQ(a->Connector().PartRigidbody(), a->gameObject().GetComponent<Engine::Rigidbody2D>());
  EXPECT_FALSE(b->Connector().CanConnectParts(*b, *a, static_cast<int>(Side::Left)));
  EXPECT_TRUE(a->Connector().IsNearParts(*a, *b));
  rt().RunFrames(3);  // the joint holds the two together while they fall
  EXPECT_TRUE(a->Connector().IsNearParts(*a, *b));

  b->Connector().DestroyAllJoints();  // listed by b too
  rt().RunFrames(1);
  EXPECT_FALSE(a->gameObject().GetComponent<Engine::FixedJoint2D>());
  EXPECT_TRUE(a->Connector().CanConnectParts(*a, *b, static_cast<int>(Side::Right)));

  // A joint whose other body is gone is left alone.
  Part* c = MakeBodyPart("c", {0, Part::PartSize, 0});
  c->Connector().ConnectPart(*c, *a);
  Engine::Destroy(a->gameObject().GetComponent<Engine::Rigidbody2D>());
  rt().RunFrames(1);
  c->Connector().DestroyAllJoints();
  auto* left = c->gameObject().GetComponent<Engine::FixedJoint2D>();
  ASSERT_TRUE(left);
  EXPECT_FALSE(left->IsDestroying());
}

}  // namespace
}  // namespace DH::Testing
