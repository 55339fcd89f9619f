#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/physics2d.h"

using namespace Engine;

namespace {

constexpr float kPhysicsStep = 0.02f;  // one fixed step per frame

// Records what the physics tells its object.
class Probe : public Component, public PhysicsListener2D {
 public:
  std::vector<Collision2D> enters, exits;
  int stays = 0;
  std::vector<Collider2D*> triggerEnters, triggerExits;
  int triggerStays = 0;
  std::vector<Joint2D*> breaks;
  int64_t breakStep = -1;
  bool brokenWhenHeard = false;
  std::function<void(const Collision2D&)> onEnter;

  void OnCollisionEnter2D(const Collision2D& c) override {
    enters.push_back(c);
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay2D(const Collision2D&) override { ++stays; }
  void OnCollisionExit2D(const Collision2D& c) override { exits.push_back(c); }
  void OnTriggerEnter2D(Collider2D* o) override { triggerEnters.push_back(o); }
  void OnTriggerStay2D(Collider2D*) override { ++triggerStays; }
  void OnTriggerExit2D(Collider2D* o) override { triggerExits.push_back(o); }
  void OnJointBreak2D(Joint2D* j) override {
    breaks.push_back(j);
    brokenWhenHeard = j->broken() && j->joint() == nullptr;
    breakStep = Physics2D::world().stepCount();
  }
};

class Physics2DComponents : public ::testing::Test {
 protected:
  void SetUp() override { FrameLoop::Reset(); }
  void TearDown() override { FrameLoop::Reset(); }
  void Run(int frames) { FrameLoop::RunFrames(frames, kPhysicsStep); }

  GameObject* Ground(float top = 0, int layer = 0) {
    GameObject* g = CreateGameObject("ground");
    g->SetLayer(layer);
    g->transform().SetPosition({0, top - 0.5f, 0});
    g->AddComponent<BoxCollider2D>()->SetSize({200, 1});
    return g;
  }
  GameObject* Box(const std::string& name, Vector3 pos, int layer = 0) {
    GameObject* b = CreateGameObject(name);
    b->SetLayer(layer);
    b->transform().SetPosition(pos);
    b->AddComponent<Rigidbody2D>();
    b->AddComponent<BoxCollider2D>();
    return b;
  }
  // A box of 10 kg, 1 m under a static body at (0, 10), for the test to join to it.
  struct Hanging {
    GameObject* anchor;
    GameObject* load;
  };
  Hanging LoadUnderAnchor() {
    GameObject* anchor = CreateGameObject("anchor");
    anchor->transform().SetPosition({0, 10, 0});
    anchor->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    GameObject* load = Box("load", {0, 9, 0});
    load->GetComponent<Rigidbody2D>()->SetMass(10);
    return {anchor, load};
  }
};

}  // namespace

TEST_F(Physics2DComponents, FallingBoxMovesItsTransformAndHearsTheImpactFromItsSide) {
  EXPECT_TRUE(Physics2D::world().bodies().empty());  // every engine run starts a fresh world
  GameObject* ground = Ground();
  GameObject* box = Box("box", {0, 5.5f, 3});
  Probe* probe = box->AddComponent<Probe>();
  Probe* groundProbe = ground->AddComponent<Probe>();
  Run(150);
  Vector3 p = box->transform().position();
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(p.z, 3);  // draw order kept
  ASSERT_EQ(probe->enters.size(), 1u);
  ASSERT_EQ(groundProbe->enters.size(), 1u);
  const Collision2D& c = probe->enters[0];
  EXPECT_EQ(c.collider, ground->GetComponent<Collider2D>());
  EXPECT_EQ(c.ownCollider, box->GetComponent<Collider2D>());
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.ownRigidbody, box->GetComponent<Rigidbody2D>());
  EXPECT_NEAR(c.relativeVelocity.Magnitude(), std::sqrt(2 * 9.81f * 5), 0.6f);
  EXPECT_GT(c.relativeVelocity.y, 0);  // the ground comes up at the box
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // from the ground towards the box
  EXPECT_NEAR(groundProbe->enters[0].contacts[0].normal.y, -1, 1e-3f);
  EXPECT_LT(groundProbe->enters[0].relativeVelocity.y, 0);
  EXPECT_GT(probe->stays, 90);
}

TEST_F(Physics2DComponents, CodeMovingATransformMovesItsBody) {
  Ground();
  GameObject* box = Box("box", {0, 0.5f, 0});
  Run(10);
  box->transform().SetPosition({10, 3, 0});
  box->transform().SetRotation(30);
  Run(1);
  Rigidbody2D* rb = box->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(rb->position().x, 10, 1e-3f);
  EXPECT_NEAR(rb->position().y, 3, 0.05f);
  Run(150);
  EXPECT_NEAR(box->transform().position().x, 10, 0.5f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

// The physics reads a transform again only when it or a parent was written since the last step:
// a write anywhere up the chain (a grandparent moved, turned or scaled, a new parent) still moves
// the body and the static collider below it, while the bodies nothing touched keep their pose.
TEST_F(Physics2DComponents, WritesAnywhereAboveAnObjectMoveItsBodyAtTheNextStep) {
  GameObject* rig = CreateGameObject("rig");
  GameObject* arm = CreateGameObject("arm", &rig->transform());
  GameObject* body = CreateGameObject("body", &arm->transform());
  body->transform().SetLocalPosition({1, 0, 0});
  auto* rb = body->AddComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  body->AddComponent<BoxCollider2D>();
  GameObject* post = CreateGameObject("post", &arm->transform());
  post->transform().SetLocalPosition({0, 5, 0});
  post->AddComponent<BoxCollider2D>();  // static: the collider's own body
  GameObject* other = CreateGameObject("other");
  other->transform().SetPosition({-20, 0, 0});
  auto* still = other->AddComponent<Rigidbody2D>();
  still->SetBodyType(RigidbodyType2D::Kinematic);
  other->AddComponent<BoxCollider2D>();
  Run(2);
  auto postAt = [](Vector2 p) {
    for (Collider2D* c : Physics2D::OverlapCircleAll(p, 0.1f))
      if (c->gameObject().name() == "post") return true;
    return false;
  };
  EXPECT_TRUE(postAt({0, 5}));

  struct Case {
    const char* what;
    std::function<void()> write;
    Vector2 body;
  } cases[] = {
      {"the grandparent moves", [&] { rig->transform().SetPosition({10, 0, 0}); }, {11, 0}},
      {"the parent turns", [&] { arm->transform().SetLocalRotation(90); }, {10, 1}},
      {"the grandparent grows", [&] { rig->transform().SetLocalScale(2); }, {10, 2}},
      {"a parent no more", [&] { body->transform().SetParent(nullptr); }, {10, 2}},
      {"the object itself", [&] { body->transform().SetLocalPosition({3, 4, 0}); }, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    Run(1);
    EXPECT_NEAR(rb->position().x, c.body.x, 1e-3f);
    EXPECT_NEAR(rb->position().y, c.body.y, 1e-3f);
    // The post (a child of the arm) stands where its transform says, wherever that went.
    const Vector3 postWorld = post->transform().position();
    EXPECT_TRUE(postAt({postWorld.x, postWorld.y})) << postWorld.x << ", " << postWorld.y;
    EXPECT_NEAR(still->position().x, -20, 1e-6f) << "nothing wrote it";
  }
}

TEST_F(Physics2DComponents, ColliderOnAChildRidesOnTheParentsBody) {
  Ground();
  GameObject* parent = CreateGameObject("parent");
  parent->transform().SetPosition({0, 4, 0});
  auto* rb = parent->AddComponent<Rigidbody2D>();
  GameObject* child = CreateGameObject("foot", &parent->transform());
  child->transform().SetLocalPosition({0, -1, 0});
  child->transform().SetLocalScale(2);
  child->AddComponent<BoxCollider2D>()->SetSize({1, 0.5f});  // 2 x 1 after scaling
  Run(150);
  EXPECT_EQ(child->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  EXPECT_EQ(Physics2D::world().bodies().size(), 2u);  // the ground and the parent
  EXPECT_NEAR(parent->transform().position().y, 1.5f, 0.03f);
  EXPECT_NEAR(child->transform().position().y, 0.5f, 0.03f);
}

TEST_F(Physics2DComponents, LayersComeFromTheObjectAndAreReadAgainEachStep) {
  Ground();
  GameObject* wheelA = Box("wheelA", {0, 0.5f, 0}, 10);
  GameObject* wheelB = Box("wheelB", {0, 3, 0}, 10);
  GameObject* lower = Box("lower", {5, 0.5f, 0}, 11);
  GameObject* upper = Box("upper", {5, 1.5f, 0}, 11);
  Run(100);
  EXPECT_NEAR(wheelA->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(wheelB->transform().position().y, 0.5f, 0.02f);  // fell through the other wheel
  EXPECT_NEAR(upper->transform().position().y, 1.5f, 0.04f);  // rests on the part below
  // Switched off, it drops through the rover's parts onto the ground.
  upper->SetLayer(13);
  Run(100);
  EXPECT_NEAR(upper->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(lower->transform().position().y, 0.5f, 0.02f);
}

TEST_F(Physics2DComponents, FixedJointAddedAtRunTimeBreaksAfterTheStepAndGoesAway) {
  auto [anchor, load] = LoadUnderAnchor();
  Probe* probe = load->AddComponent<Probe>();
  // Joined the way the rover builder joins parts: add, then set the fields.
  auto* joint = load->AddComponent<FixedJoint2D>();
  joint->SetConnectedBody(anchor->GetComponent<Rigidbody2D>());
  joint->SetFrequency(40);
  joint->SetDampingRatio(1);
  joint->SetBreakForce(50);  // the load weighs about 98
  Ref<FixedJoint2D> ref(joint);
  Run(1);
  ASSERT_EQ(probe->breaks.size(), 1u);
  EXPECT_EQ(probe->breaks[0], joint);
  EXPECT_EQ(probe->breakStep, 1);  // heard after the first step had finished
  EXPECT_TRUE(probe->brokenWhenHeard);
  EXPECT_EQ(ref.get(), nullptr);  // destroyed at the end of that frame
  Run(20);
  EXPECT_LT(load->transform().position().y, 8.5f);
}

TEST_F(Physics2DComponents, StrongWeldsHoldAndReadTheirReaction) {
  auto [anchor, load] = LoadUnderAnchor();
  auto* joint = load->AddComponent<FixedJoint2D>();
  joint->SetConnectedBody(anchor->GetComponent<Rigidbody2D>());
  joint->SetBreakForce(500);
  Run(30);
  EXPECT_FALSE(joint->broken());
  EXPECT_NEAR(joint->reactionForce().Magnitude(), 98.1f, 2);
  EXPECT_NEAR(load->transform().position().y, 9, 0.01f);
  EXPECT_NEAR(joint->connectedAnchor().y, -1, 1e-4f);  // the load's origin in the anchor's axes
}

namespace {
// Holds the wheel motors on for the test, as a drive part does in each physics step.
class Driver : public Component {
 public:
  std::vector<WheelJoint2D*> joints;
  float speed = 0;

 protected:
  void FixedUpdate() override {
    for (WheelJoint2D* j : joints) {
      j->SetMotor({speed, 300});
      j->SetUseMotor(speed != 0);
    }
  }
};
}  // namespace

TEST_F(Physics2DComponents, WheelJointMotorsDriveATwoWheelRover) {
  Ground();
  GameObject* chassis = CreateGameObject("chassis");
  chassis->SetLayer(11);
  chassis->transform().SetPosition({0, 1.2f, 0});
  chassis->AddComponent<Rigidbody2D>()->SetMass(20);
  chassis->AddComponent<BoxCollider2D>()->SetSize({3, 0.5f});
  Driver* driver = chassis->AddComponent<Driver>();
  for (float x : {-1.2f, 1.2f}) {
    GameObject* wheel = CreateGameObject("wheel");
    wheel->SetLayer(10);
    wheel->transform().SetPosition({x, 0.5f, 0});
    wheel->AddComponent<Rigidbody2D>();
    auto* circle = wheel->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.5f);
    circle->SetFriction(1);
    auto* j = chassis->AddComponent<WheelJoint2D>();
    j->SetConnectedBody(wheel->GetComponent<Rigidbody2D>());
    j->SetAnchor({x, -0.7f});
    j->SetSuspension({0.7f, 4, 90});
    driver->joints.push_back(j);
  }
  Run(25);
  float startX = chassis->transform().position().x;
  driver->speed = -720;  // clockwise rolls forward
  Run(100);
  EXPECT_GT(chassis->transform().position().x - startX, 4);
  EXPECT_NEAR(driver->joints[0]->jointSpeed(), -720, 40);
  EXPECT_FLOAT_EQ(static_cast<PhysicsWheelJoint2D*>(driver->joints[0]->joint())->sprungMass(), 10);
}

TEST_F(Physics2DComponents, HingeJointKeepsItsLimits) {
  GameObject* base = CreateGameObject("base");
  base->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  GameObject* arm = CreateGameObject("arm");
  arm->transform().SetPosition({1, 0, 0});
  arm->AddComponent<Rigidbody2D>();
  arm->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
  auto* hinge = base->AddComponent<HingeJoint2D>();
  hinge->SetConnectedBody(arm->GetComponent<Rigidbody2D>());
  hinge->SetUseLimits(true);
  hinge->SetLimits({-20, 20});
  Run(100);
  EXPECT_NEAR(hinge->jointAngle(), -20, 1);
  EXPECT_NEAR(arm->transform().rotation(), -20, 1);
}

TEST_F(Physics2DComponents, TriggerEnterStayAndExitReachBothObjects) {
  GameObject* zone = CreateGameObject("zone");
  zone->SetLayer(12);
  auto* zoneCol = zone->AddComponent<BoxCollider2D>();
  zoneCol->SetSize({4, 1});
  zoneCol->SetIsTrigger(true);
  Probe* zoneProbe = zone->AddComponent<Probe>();
  GameObject* ball = CreateGameObject("ball");
  ball->transform().SetPosition({0, 3, 0});
  ball->AddComponent<Rigidbody2D>();
  auto* ballCol = ball->AddComponent<CircleCollider2D>();
  ballCol->SetRadius(0.25f);
  Probe* ballProbe = ball->AddComponent<Probe>();
  Run(100);
  ASSERT_EQ(zoneProbe->triggerEnters.size(), 1u);
  EXPECT_EQ(zoneProbe->triggerEnters[0], ballCol);
  ASSERT_EQ(zoneProbe->triggerExits.size(), 1u);
  EXPECT_GT(zoneProbe->triggerStays, 0);
  ASSERT_EQ(ballProbe->triggerEnters.size(), 1u);
  EXPECT_EQ(ballProbe->triggerEnters[0], zoneCol);
  EXPECT_TRUE(zoneProbe->enters.empty());
  EXPECT_LT(ball->transform().position().y, -3);
}

TEST_F(Physics2DComponents, OverlapCircleFindsActiveCollidersByLayer) {
  auto make = [](const char* name, Vector3 p, int layer) {
    GameObject* g = CreateGameObject(name);
    g->SetLayer(layer);
    g->transform().SetPosition(p);
    g->AddComponent<CircleCollider2D>();
    return g;
  };
  GameObject* a = make("a", {0, 0, 0}, 0);
  GameObject* b = make("b", {2, 0, 0}, 11);
  GameObject* c = make("c", {-2, 0, 0}, 11);
  make("far", {30, 0, 0}, 11);
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 7).size(), 3u);
  auto parts = Physics2D::OverlapCircleAll({0, 0}, 7, 1u << 11);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(&parts[0]->gameObject(), b);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.2f), a->GetComponent<Collider2D>());
  c->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 7, 1u << 11).size(), 1u);
  // A layer change made just now counts.
  b->SetLayer(13);
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 7, 1u << 11).empty());
}

TEST_F(Physics2DComponents, DestroyingObjectsFromCollisionCallbacksIsSafe) {
  GameObject* ground = Ground();
  Probe* groundProbe = ground->AddComponent<Probe>();
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 4; ++i) {
    GameObject* b = Box("box" + std::to_string(i), {i * 0.3f, 1.f + i * 1.2f, 0});
    Probe* p = b->AddComponent<Probe>();
    p->onEnter = [b](const Collision2D&) { Destroy(b); };
    boxes.push_back(b);
  }
  // The ground also destroys whatever lands on it, the same step.
  groundProbe->onEnter = [](const Collision2D& c) {
    if (c.gameObject) Destroy(c.gameObject);
  };
  Run(200);
  for (GameObject* b : boxes) (void)b;
  EXPECT_GE(groundProbe->enters.size(), 1u);
  EXPECT_EQ(Physics2D::world().bodies().size(), 1u);  // only the ground's own body is left
}

TEST_F(Physics2DComponents, GravityChangesAllBodies) {
  Physics2D::SetGravity({0, -3});
  GameObject* box = Box("box", {0, 10, 0});
  Run(50);
  EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->velocity().y, -3, 0.05f);
  EXPECT_FLOAT_EQ(Physics2D::gravity().y, -3);
}

TEST_F(Physics2DComponents, SwitchingOffOrDestroyingTheOtherSideEndsTheContact) {
  // A ball sitting in a trigger zone hears the zone leave when the zone is switched off.
  GameObject* zone = CreateGameObject("zone");
  auto* zoneCol = zone->AddComponent<BoxCollider2D>();
  zoneCol->SetSize({4, 4});
  zoneCol->SetIsTrigger(true);
  GameObject* ground = Ground(-1);
  GameObject* ball = CreateGameObject("ball");
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>();
  Probe* probe = ball->AddComponent<Probe>();
  Run(30);
  ASSERT_EQ(probe->triggerEnters.size(), 1u);
  ASSERT_EQ(probe->enters.size(), 1u);
  zone->SetActive(false);
  Run(1);
  ASSERT_EQ(probe->triggerExits.size(), 1u);
  EXPECT_EQ(probe->triggerExits[0], zoneCol);
  // The ground destroyed under it: the exit comes, without a collider to name.
  Destroy(ground);
  Run(2);
  ASSERT_EQ(probe->exits.size(), 1u);
  EXPECT_EQ(probe->exits[0].collider, nullptr);
  EXPECT_EQ(probe->exits[0].ownCollider, ball->GetComponent<Collider2D>());
  Run(20);
  EXPECT_LT(ball->transform().position().y, -1);
}

namespace {
std::vector<float> RunComponentScene(int frames) {
  FrameLoop::Reset();
  GameObject* ground = CreateGameObject("ground");
  std::vector<Vector2> line;
  for (int i = 0; i < 200; ++i) line.push_back({-10.f + i * 0.25f, 0.3f * std::sin(i * 0.3f)});
  ground->AddComponent<EdgeCollider2D>()->SetPoints(line);
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 12; ++i) {
    GameObject* b = CreateGameObject("box");
    b->transform().SetPosition({-5.f + i * 0.8f, 2.f + (i % 3), 0});
    b->transform().SetRotation(i * 17.f);
    b->AddComponent<Rigidbody2D>()->SetAngularVelocity(i * 30.f);
    b->AddComponent<BoxCollider2D>()->SetSize({0.6f, 0.4f});
    if (i > 0 && i % 2 == 0) {
      auto* j = b->AddComponent<FixedJoint2D>();
      j->SetConnectedBody(boxes.back()->GetComponent<Rigidbody2D>());
      j->SetBreakForce(30);
    }
    boxes.push_back(b);
  }
  FrameLoop::RunFrames(frames, kPhysicsStep);
  std::vector<float> out;
  for (GameObject* b : boxes) {
    Vector3 p = b->transform().position();
    out.insert(out.end(), {p.x, p.y, b->transform().rotation()});
  }
  return out;
}
}  // namespace

TEST_F(Physics2DComponents, TwoIdenticalRunsAreBitIdentical) {
  std::vector<float> a = RunComponentScene(200);
  std::vector<float> b = RunComponentScene(200);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

namespace {

// Hears the first contact only.
class EnterOnly : public Component, public PhysicsListener2D {
 public:
  int enters = 0;
  void OnCollisionEnter2D(const Collision2D&) override { ++enters; }
};

// Hears stays while it says so.
class Switchable : public Component, public PhysicsListener2D {
 public:
  bool on = true;
  int stays = 0;
  void OnCollisionStay2D(const Collision2D&) override { ++stays; }
  bool HearsStays() const override { return on; }
};

}  // namespace

TEST_F(Physics2DComponents, StaysAreBuiltEachStepOnlyWhileSomeListenerHearsThem) {
  PhysicsWorld2D& w = Physics2D::world();
  GameObject* ground = Ground();
  GameObject* box = Box("box", {0, 0.5f, 0});  // resting on the ground from the start
  Run(5);
  const int64_t unheard = w.stayEventCount();
  EXPECT_EQ(unheard, 0) << "nobody listens to the pair at all";

  // A listener of first contacts only: it is handed at most one stay, and then none are built.
  auto* enter = ground->AddComponent<EnterOnly>();
  Run(20);
  EXPECT_LE(w.stayEventCount() - unheard, 1);
  const int64_t afterEnterOnly = w.stayEventCount();
  Run(20);
  EXPECT_EQ(w.stayEventCount(), afterEnterOnly);
  (void)enter;

  // A stay listener on the box: a stay every step, each one delivered.
  auto* stays = box->AddComponent<Switchable>();
  Run(20);
  EXPECT_EQ(stays->stays, 20);
  EXPECT_EQ(w.stayEventCount() - afterEnterOnly, 20);
  // Switched off, it is no longer handed stays and none are built; on again, they come back.
  stays->on = false;
  Run(20);
  EXPECT_EQ(stays->stays, 20);
  EXPECT_EQ(w.stayEventCount() - afterEnterOnly, 20);
  stays->on = true;
  Run(5);
  EXPECT_EQ(stays->stays, 25);
  // A listener on the body's object hears the stays of a collider on a child object.
  stays->on = false;
  GameObject* child = CreateGameObject("child", &box->transform());
  child->transform().SetLocalPosition({3, -0.02f, 0});
  child->AddComponent<BoxCollider2D>();
  auto* childProbe = child->AddComponent<EnterOnly>();
  box->GetComponent<Rigidbody2D>()->WakeUp();  // a body at rest would not notice its new shape
  Run(30);  // settles on both boxes
  ASSERT_EQ(childProbe->enters, 1);
  // The child's first-contact listener was handed the one stay that showed it ignores them,
  // and every listener of the pair hears a stay that is built.
  EXPECT_EQ(stays->stays, 26);
  stays->on = true;
  Run(5);
  EXPECT_EQ(stays->stays, 26 + 10) << "two touching colliders of the body, each step";
  // Destroyed, the listener is gone from the pair.
  Destroy(stays);
  Run(2);
  const int64_t afterDestroy = w.stayEventCount();
  Run(10);
  EXPECT_EQ(w.stayEventCount(), afterDestroy);
}

TEST_F(Physics2DComponents, JointsThatCannotBreakAreLeftOutOfTheBreakTestButTellTheirReaction) {
  auto [anchor, load] = LoadUnderAnchor();
  auto* joint = load->AddComponent<FixedJoint2D>();
  joint->SetConnectedBody(anchor->GetComponent<Rigidbody2D>());
  Run(30);
  ASSERT_TRUE(joint->joint());
  EXPECT_FALSE(joint->joint()->CanBreak());
  EXPECT_NEAR(joint->reactionForce().Magnitude(), 98.1f, 2) << "read from the last step when asked";
  EXPECT_FALSE(joint->broken());
  // Given a break force below its load, it is tested again and breaks (and is gone).
  joint->SetBreakForce(50);
  EXPECT_TRUE(joint->joint()->CanBreak());
  Ref<FixedJoint2D> handle(joint);
  Run(2);
  EXPECT_TRUE(handle.dead());
}
