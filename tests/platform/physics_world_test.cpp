/*
 * Exercises PhysicsWorld2D directly, with no game objects or frame loop. The tests create bodies,
 * then colliders and joints on them, set handlers where events matter, advance the world in fixed
 * steps, and compare poses, speeds and events with values worked out from simple mechanics.
 * WorldRecorder bundles a world with handlers that store its events and note whether the world was
 * locked while calling them. MakeRover builds the two-wheel vehicle shared by the motor, sprung
 * mass and repeatability tests. Bodies, colliders and joints are plain pointers obtained from the
 * world and released through it, so they are used only while that world exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/log.h"
#include "platform/physics2d_world.h"

using namespace Engine;

namespace {

// In seconds, so 50 steps make one second; the step counts below are chosen from fall and travel
// times on that basis.
constexpr float kDt = 0.02f;

// A world with a handler that records every event it hands out.
struct WorldRecorder {
  PhysicsWorld2D world;
  std::vector<ContactEvent2D> contacts;
  std::vector<JointBreakEvent2D> breaks;
  // Sticky: one event delivered while the world is locked leaves it true until the test reads it.
  bool lockedDuringEvent = false;

  // Both handlers capture this, so a recorder has to stay where it was built. A copy would carry
  // handlers that still write to the original.
  WorldRecorder() {
    world.SetContactHandler([this](const ContactEvent2D& e) {
      lockedDuringEvent |= world.locked();
      contacts.push_back(e);
    });
    world.SetJointBreakHandler([this](const JointBreakEvent2D& e) {
      lockedDuringEvent |= world.locked();
      breaks.push_back(e);
    });
  }
  void Run(int steps) {
    for (int i = 0; i < steps; ++i) world.Step(kDt);
  }
  // Solid contacts and triggers are counted apart, and leaving out the second argument counts
  // solid ones only. Each comparison adds 0 or 1 to the sum.
  int Count(ContactPhase2D phase, bool trigger = false) const {
    int n = 0;
    for (const auto& e : contacts) n += (e.phase == phase && e.isTrigger == trigger);
    return n;
  }
  // The box is 1 thick and centred half a unit below top, so its upper face lies exactly at top:
  // for top = 0 the centre is at y = -0.5. It reaches from x = -100 to 100, wide enough that
  // nothing here runs off it.
  PhysicsBody2D* Ground(float top = 0, int layer = 0) {
    PhysicsBody2D* g = world.CreateBody(RigidbodyType2D::Static, {0, top - 0.5f});
    ColliderDef2D d;
    d.layer = layer;
    world.CreateBox(g, {200, 1}, {}, d);
    return g;
  }
};

// Spaces count points evenly with both ends included, which is why the divisor is count - 1 and
// count must be at least 2. For (-20, 20, 400) the gap is 40 / 399, about 0.1.
std::vector<Vector2> FlatLine(float x0, float x1, int count) {
  std::vector<Vector2> p;
  for (int i = 0; i < count; ++i) p.push_back({x0 + (x1 - x0) * i / (count - 1), 0});
  return p;
}

}  // namespace

TEST(PhysicsWorld, BoxFallsOntoGroundAndRestsWithOneBeginAtImpactSpeed) {
  WorldRecorder r;
  PhysicsBody2D* ground = r.Ground();
  PhysicsBody2D* box = r.world.CreateBody(RigidbodyType2D::Dynamic, {0, 5.5f});
  PhysicsCollider2D* boxCol = r.world.CreateBox(box, {1, 1});
  r.Run(200);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->velocity().Magnitude(), 0, 1e-3f);
  EXPECT_NEAR(box->rotation(), 0, 0.5f);
  // Fatal on failure, because the code below takes the front of the list, which must not be empty.
  ASSERT_EQ(r.Count(ContactPhase2D::Begin), 1);
  EXPECT_EQ(r.Count(ContactPhase2D::End), 0);
  // The 5 unit drop lasts about 1.01 s, or 50 steps, leaving some 150 of the 200 steps at rest.
  // More than 100 stays shows they keep coming while the box lies still.
  EXPECT_GT(r.Count(ContactPhase2D::Stay), 100);
  EXPECT_FALSE(r.lockedDuringEvent);
  const ContactEvent2D& hit = r.contacts.front();
  // The order of the two colliders in an event is not fixed, so either place is accepted here and
  // the expected sign of the normal is chosen from it below.
  EXPECT_TRUE(hit.colliderA == boxCol || hit.colliderB == boxCol);
  EXPECT_TRUE(hit.colliderA->body() == ground || hit.colliderB->body() == ground);
  // Falling 5 units under 9.81: about 9.9 units per second at the impact.
  EXPECT_NEAR(hit.relativeVelocity.Magnitude(), std::sqrt(2 * 9.81f * 5), 0.6f);
  ASSERT_GE(hit.pointCount, 1);
  // The normal points from A to B: from the ground up when the ground is A.
  float up = hit.colliderA->body() == ground ? 1.f : -1.f;
  EXPECT_NEAR(hit.normal.y, up, 1e-3f);
  EXPECT_NEAR(hit.points[0].point.y, 0, 0.05f);
}

TEST(PhysicsWorld, GravityIsSettable) {
  PhysicsWorld2D w;
  w.SetGravity({0, -1.62f});
  PhysicsBody2D* b = w.CreateBody(RigidbodyType2D::Dynamic, {0, 10});
  w.CreateCircle(b, 0.5f);
  for (int i = 0; i < 50; ++i) w.Step(kDt);
  // After 50 steps, one second, the speed equals the gravity value itself: 1.62 * 1.
  EXPECT_NEAR(b->velocity().y, -1.62f, 0.01f);
  EXPECT_FLOAT_EQ(w.gravity().y, -1.62f);
}

TEST(PhysicsWorld, ChainHoldsABodyWhicheverWayItIsListed) {
  struct Case {
    const char* name;
    bool leftToRight;
    bool loop;
  };
  for (Case c : {Case{"left to right", true, false}, Case{"right to left", false, false},
                 Case{"loop clockwise", true, true}, Case{"loop counter-clockwise", false, true}}) {
    SCOPED_TRACE(c.name);
    PhysicsWorld2D w;
    PhysicsBody2D* g = w.CreateBody(RigidbodyType2D::Static);
    std::vector<Vector2> pts;
    if (c.loop) {
      // A block of ground 40 wide whose top is y = 0.
      pts = {{-20, 0}, {20, 0}, {20, -5}, {-20, -5}};  // clockwise
      // The same four corners from the same start, walked the other way round, so only the winding
      // differs between the two loop cases.
      if (!c.leftToRight) pts = {{-20, 0}, {-20, -5}, {20, -5}, {20, 0}};
    } else {
      pts = FlatLine(-20, 20, 400);
      if (!c.leftToRight) std::reverse(pts.begin(), pts.end());
    }
    w.CreateChain(g, pts, {}, c.loop);
    PhysicsBody2D* ball = w.CreateBody(RigidbodyType2D::Dynamic, {0.3f, 4});
    w.CreateCircle(ball, 0.5f);
    for (int i = 0; i < 200; ++i) w.Step(kDt);
    // The centre rests one radius above y = 0, which needs a top that is solid from above in all
    // four listings. In four seconds of falling a ball that met nothing would be some 78 units
    // down.
    EXPECT_NEAR(ball->position().y, 0.5f, 0.03f);
  }
}

TEST(PhysicsWorld, ChainDropsVerticesTooCloseTogether) {
  PhysicsWorld2D w;
  // Has to exist before the chains are made, since the warning checked at the end is logged during
  // creation.
  Log::Capture cap;
  PhysicsBody2D* g = w.CreateBody(RigidbodyType2D::Static);
  // Three points go: the one 0.001 after x = 0, the one about 0.004 after x = 1, and the exact
  // repeat of x = 2.
  std::vector<Vector2> pts = {{0, 0}, {0.001f, 0}, {1, 0}, {1.004f, 0.001f}, {2, 0}, {2, 0}, {3, 0}};
  PhysicsCollider2D* c = w.CreateChain(g, pts);
  ASSERT_EQ(c->points().size(), 4u);  // 0, 1, 2, 3 (reversed so it is solid from above)
  EXPECT_FLOAT_EQ(c->points().front().x, 3);
  EXPECT_FLOAT_EQ(c->points().back().x, 0);
  // All points in one spot make no chain, and say so, rather than abort.
  PhysicsCollider2D* none = w.CreateChain(g, {{5, 5}, {5.001f, 5}, {5.002f, 5}});
  // A refused shape still yields a collider object, with no pieces in it. Callers therefore detect
  // the refusal by pieceCount, not by a null pointer.
  EXPECT_EQ(none->pieceCount(), 0);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "edge collider needs at least 2 points"));
}

TEST(PhysicsWorld, ConcavePolygonIsSplitAndHoldsABallInItsCup) {
  PhysicsWorld2D w;
  PhysicsBody2D* g = w.CreateBody(RigidbodyType2D::Static);
  // A U-shaped cup with a round bottom: 14 corners, concave.
  std::vector<Vector2> pts = {{-3, 3}, {-3, -1}};
  // Angles from pi to 2 pi trace the lower half of an ellipse from left to right: (-2, -1), down
  // to (0, -2), up to (2, -1).
  for (int i = 0; i <= 8; ++i) {
    float a = 3.14159265f * (1 + i / 8.f);
    pts.push_back({2.f * std::cos(a), -1 + 1.f * std::sin(a)});
  }
  pts.insert(pts.end(), {{3, -1}, {3, 3}, {2, 3}});
  std::vector<Vector2> inner;
  // The inside of the cup runs backwards, right to left, so that the outline continues from the
  // right rim and closes without crossing itself. Its lowest point, at i = 4, is (0, -1).
  for (int i = 8; i >= 0; --i) {
    float a = 3.14159265f * (1 + i / 8.f);
    inner.push_back({1.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
  }
  pts.insert(pts.end(), inner.begin(), inner.end());
  pts.push_back({-2, 3});
  PhysicsCollider2D* cup = w.CreatePolygon(g, pts);
  EXPECT_GT(cup->pieceCount(), 1);
  PhysicsBody2D* ball = w.CreateBody(RigidbodyType2D::Dynamic, {0, 4});
  w.CreateCircle(ball, 0.3f);
  for (int i = 0; i < 300; ++i) w.Step(kDt);
  EXPECT_NEAR(ball->position().x, 0, 0.2f);
  // The inner floor is at y = -1 and the ball's radius is 0.3, so it rests at -0.7. A hull drawn
  // around the whole outline would fill the cup and hold the ball near the rim at y = 3.
  EXPECT_NEAR(ball->position().y, -1 + 0.3f, 0.1f);
}

TEST(PhysicsWorld, LayerMatrixDecidesWhoCollides) {
  struct Case {
    int a, b;
    bool collide;
  };
  // No case sets up the matrix, so these pairs pin down what a newly made world starts with.
  // Changing those defaults means changing this list.
  for (Case c : {Case{10, 10, false}, Case{0, 0, true}, Case{10, 11, true}, Case{13, 0, true},
                 Case{13, 11, false}, Case{13, 10, false}, Case{13, 13, true}, Case{13, 19, false},
                 Case{13, 14, true}}) {
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
    WorldRecorder r;
    PhysicsBody2D* lower = r.world.CreateBody(RigidbodyType2D::Static, {0, 0});
    ColliderDef2D da;
    da.layer = c.a;
    r.world.CreateCircle(lower, 0.5f, {}, da);
    PhysicsBody2D* upper = r.world.CreateBody(RigidbodyType2D::Dynamic, {0, 2});
    ColliderDef2D db;
    db.layer = c.b;
    r.world.CreateCircle(upper, 0.5f, {}, db);
    r.Run(100);
    EXPECT_EQ(r.Count(ContactPhase2D::Begin) > 0, c.collide);
    // Two circles of radius 0.5 touch with their centres 1 apart, so a held one stays near y = 1.
    // One that passes through is far below zero after two seconds, and 0.5 separates the two
    // outcomes.
    EXPECT_EQ(upper->position().y > 0.5f, c.collide);
  }
}

TEST(PhysicsWorld, IgnoringALayerPairLetsBodiesAlreadyTouchingPartAndReportsTheEnd) {
  WorldRecorder r;
  r.Ground(0, 0);
  PhysicsBody2D* box = r.world.CreateBody(RigidbodyType2D::Dynamic, {0, 0.5f});
  ColliderDef2D d;
  d.layer = 11;
  r.world.CreateBox(box, {1, 1}, {}, d);
  r.Run(10);
  ASSERT_EQ(r.Count(ContactPhase2D::Begin), 1);
  r.world.IgnoreLayerCollision(0, 11);
  // Asked with the layers swapped, to show that the setting belongs to the pair and not to an
  // order.
  EXPECT_TRUE(r.world.GetIgnoreLayerCollision(11, 0));
  r.Run(30);
  EXPECT_EQ(r.Count(ContactPhase2D::End), 1);
  // Thirty steps are 0.6 s, a fall of about 1.8 from y = 0.5 to roughly -1.3. The margin is small,
  // so the contact has to let go almost at once after the layers are ignored.
  EXPECT_LT(box->position().y, -1);
}

TEST(PhysicsWorld, WeldBreaksUnderLoadAndTheCallbackComesAfterTheStep) {
  WorldRecorder r;
  PhysicsBody2D* anchor = r.world.CreateBody(RigidbodyType2D::Static, {0, 10});
  r.world.CreateBox(anchor, {1, 1});
  auto hang = [&](float x, float breakForce) {
    PhysicsBody2D* b = r.world.CreateBody(RigidbodyType2D::Dynamic, {x, 9});
    r.world.CreateBox(b, {1, 1});
    // Set after the box is added and independent of its density, so the weld carries 10 * 9.81 =
    // 98.1.
    b->SetMass(10);
    FixedJointDef2D jd;
    jd.body = b;
    jd.connectedBody = anchor;
    jd.frequency = 40;
    jd.dampingRatio = 1;
    jd.breakForce = breakForce;
    return r.world.CreateFixedJoint(jd);
  };
  PhysicsFixedJoint2D* weak = hang(0, 50);     // carries about 98
  PhysicsFixedJoint2D* strong = hang(3, 500);  // holds
  // Fetched while the joint is still whole, so later checks can reach the body without going
  // through a broken joint.
  PhysicsBody2D* weakBody = weak->body();
  int breakStep = -1;
  // Takes the place of the recorder's own handler, so it has to repeat the lock check and the
  // storing of the event.
  r.world.SetJointBreakHandler([&](const JointBreakEvent2D& e) {
    r.lockedDuringEvent |= r.world.locked();
    r.breaks.push_back(e);
    breakStep = static_cast<int>(r.world.stepCount());
    EXPECT_TRUE(e.joint->destroyed());
    EXPECT_TRUE(e.joint->broken());
    // By the time the handler runs the joint is already off its body's list, and the load that
    // broke it is read from the event.
    EXPECT_TRUE(weakBody->joints().empty());
    EXPECT_GT(e.reactionForce.Magnitude(), 50);
  });
  r.Run(60);
  ASSERT_EQ(r.breaks.size(), 1u);
  EXPECT_EQ(r.breaks[0].joint, weak);
  EXPECT_EQ(breakStep, 1);  // handed out after the first step completed
  EXPECT_FALSE(r.lockedDuringEvent);
  EXPECT_FALSE(strong->destroyed());
  EXPECT_NEAR(strong->reactionForce().Magnitude(), 98.1f, 2);
  EXPECT_LT(weakBody->position().y, 5);  // fell away
}

TEST(PhysicsWorld, WeldsSharingALoadBreakInTheSameStep) {
  WorldRecorder r;
  PhysicsBody2D* anchor = r.world.CreateBody(RigidbodyType2D::Static, {0, 10});
  PhysicsBody2D* load = r.world.CreateBody(RigidbodyType2D::Dynamic, {0, 9});
  r.world.CreateBox(load, {2, 1});
  load->SetMass(100);
  for (float x : {-0.5f, 0.5f}) {
    FixedJointDef2D jd;
    jd.body = load;
    jd.connectedBody = anchor;
    jd.anchor = {x, 0};
    // The load weighs 100 * 9.81 = 981, and the welds sit symmetrically about its centre, so each
    // carries about 490, well above 300.
    jd.breakForce = 300;
    r.world.CreateFixedJoint(jd);
  }
  r.Run(5);
  EXPECT_EQ(r.breaks.size(), 2u);
}

namespace {
struct Rover {
  PhysicsBody2D* chassis;
  PhysicsWheelJoint2D* wheels[2];
};
// Puts the chassis at (x, y) and the wheels 0.6 below it, 1.2 to either side. With a wheel radius
// of 0.4 the rover touches flat ground when y is 1, so callers pass a little more. The masses are
// set outright, as the tests calculate with 20 for the chassis.
Rover MakeRover(PhysicsWorld2D& w, float x, float y) {
  Rover r{};
  r.chassis = w.CreateBody(RigidbodyType2D::Dynamic, {x, y});
  w.CreateBox(r.chassis, {3, 0.5f}, {}, ColliderDef2D{0.4f, 0, 1, false, 11, nullptr});
  r.chassis->SetMass(20);
  for (int i = 0; i < 2; ++i) {
    float wx = x + (i == 0 ? -1.2f : 1.2f);
    PhysicsBody2D* wheel = w.CreateBody(RigidbodyType2D::Dynamic, {wx, y - 0.6f});
    w.CreateCircle(wheel, 0.4f, {}, ColliderDef2D{1.0f, 0, 1, false, 10, nullptr});
    wheel->SetMass(1);
    WheelJointDef2D jd;
    jd.body = r.chassis;
    jd.connectedBody = wheel;
    // Turns the wheel's world position into the chassis's own axes, so the wheel body must be
    // placed first. With the chassis at (0, 1.1) and the left wheel at (-1.2, 0.5) the anchor is
    // (-1.2, -0.6).
    jd.anchor = r.chassis->GetPoint(wheel->position());
    jd.suspension.frequency = 4;
    jd.suspension.dampingRatio = 0.7f;
    r.wheels[i] = w.CreateWheelJoint(jd);
  }
  return r;
}
}  // namespace

TEST(PhysicsWorld, WheelMotorDrivesATwoWheelBodyAlongFlatGround) {
  WorldRecorder r;
  r.Ground();
  Rover rover = MakeRover(r.world, 0, 1.1f);
  // Each wheel carries half of the chassis.
  EXPECT_FLOAT_EQ(rover.wheels[0]->sprungMass(), 10);
  // Lets the rover drop the last 0.1 and the springs settle; otherwise restY would be taken in
  // mid-bounce.
  r.Run(50);
  float restY = rover.chassis->position().y;
  // The springs hold the chassis up: at 4 Hz on 10 kg the wheel sinks 9.81 / (2 pi 4)^2 = 0.016.
  EXPECT_NEAR(rover.wheels[0]->jointTranslation(), 0.016f, 0.01f);
  for (auto* j : rover.wheels) {
    j->SetMotor({-720, 200});
    j->SetUseMotor(true);
  }
  r.Run(100);
  // 720 degrees per second is about 12.6 rad/s, which at radius 0.4 rolls at 5 units per second.
  // Two seconds could give at most about 10, so 3 leaves room for speeding up and some slip.
  EXPECT_GT(rover.chassis->position().x, 3);  // forward is towards positive x
  EXPECT_NEAR(rover.wheels[0]->jointSpeed(), -720, 40);
  EXPECT_NEAR(rover.chassis->position().y, restY, 0.1f);
  for (auto* j : rover.wheels) j->SetUseMotor(false);
}

TEST(PhysicsWorld, SprungMassFollowsWhatTheWheelCarries) {
  PhysicsWorld2D w;
  Rover rover = MakeRover(w, 0, 5);
  PhysicsBody2D* cargo = w.CreateBody(RigidbodyType2D::Dynamic, {0, 6});
  w.CreateBox(cargo, {1, 1});
  cargo->SetMass(30);
  FixedJointDef2D jd;
  jd.body = cargo;
  jd.connectedBody = rover.chassis;
  PhysicsFixedJoint2D* weld = w.CreateFixedJoint(jd);
  w.Step(kDt);
  // The wheels' own mass of 1 each is not part of the share, and the welded cargo counts as if it
  // were chassis. The value is read after a step, both here and once the weld is gone.
  EXPECT_FLOAT_EQ(rover.wheels[1]->sprungMass(), 25);  // (20 + 30) / 2
  w.DestroyJoint(weld);
  w.Step(kDt);
  EXPECT_FLOAT_EQ(rover.wheels[1]->sprungMass(), 10);
}

TEST(PhysicsWorld, HingeRespectsItsLimitsGivenEitherWayRound) {
  for (JointAngleLimits2D lim : {JointAngleLimits2D{-30, 30}, JointAngleLimits2D{30, -30}}) {
    PhysicsWorld2D w;
    PhysicsBody2D* base = w.CreateBody(RigidbodyType2D::Static, {0, 0});
    PhysicsBody2D* arm = w.CreateBody(RigidbodyType2D::Dynamic, {1, 0});
    w.CreateBox(arm, {2, 0.2f});
    HingeJointDef2D jd;
    jd.body = base;
    jd.connectedBody = arm;
    // The arm is 2 long and centred at x = 1, so this hinge sits at its left end.
    jd.anchor = {0, 0};
    jd.useLimits = true;
    jd.limits = lim;
    PhysicsHingeJoint2D* h = w.CreateHingeJoint(jd);
    for (int i = 0; i < 150; ++i) w.Step(kDt);
    // The arm swings down (clockwise) and stops at -30 degrees.
    EXPECT_NEAR(h->jointAngle(), -30, 1);
    EXPECT_NEAR(arm->rotation(), -30, 1);
    // A motor drives it up to the other limit.
    h->SetMotor({90, 1000});
    h->SetUseMotor(true);
    // At 90 degrees per second the 60 degrees between the limits take about 0.67 s, or 33 steps.
    // The rest of the 150 show that the arm stays at the limit with the motor still pushing.
    for (int i = 0; i < 150; ++i) w.Step(kDt);
    EXPECT_NEAR(h->jointAngle(), 30, 1);
    // Narrow limits set at run time, the larger first, pull it into their range.
    h->SetLimits({10, 6});
    for (int i = 0; i < 50; ++i) w.Step(kDt);
    // The arm starts at 30, outside the new range, and the motor is still driving it upwards. Half
    // a degree of overshoot is allowed at each end.
    EXPECT_GE(h->jointAngle(), 5.5f);
    EXPECT_LE(h->jointAngle(), 10.5f);
  }
}

TEST(PhysicsWorld, TriggerReportsEnterStayAndExitAndDoesNotStopTheBody) {
  WorldRecorder r;
  PhysicsBody2D* zone = r.world.CreateBody(RigidbodyType2D::Static, {0, 0});
  ColliderDef2D d;
  d.isTrigger = true;
  d.layer = 12;
  PhysicsCollider2D* zoneCol = r.world.CreateBox(zone, {4, 1}, {}, d);
  PhysicsBody2D* ball = r.world.CreateBody(RigidbodyType2D::Dynamic, {0, 3});
  r.world.CreateCircle(ball, 0.25f);
  r.Run(100);
  EXPECT_EQ(r.Count(ContactPhase2D::Begin, true), 1);
  EXPECT_EQ(r.Count(ContactPhase2D::End, true), 1);
  // The ball overlaps the zone while its centre is between y = 0.75 and -0.75. It crosses that in
  // about 0.2 s, some ten steps, so there is time for stays between enter and exit.
  EXPECT_GT(r.Count(ContactPhase2D::Stay, true), 0);
  EXPECT_EQ(r.Count(ContactPhase2D::Begin, false), 0);
  EXPECT_LT(ball->position().y, -3);
  EXPECT_TRUE(r.contacts.front().colliderA == zoneCol || r.contacts.front().colliderB == zoneCol);
  // Begin, stays, end in that order.
  EXPECT_EQ(r.contacts.front().phase, ContactPhase2D::Begin);
  EXPECT_EQ(r.contacts.back().phase, ContactPhase2D::End);
}

TEST(PhysicsWorld, OverlapCircleFiltersByLayerAndDistance) {
  PhysicsWorld2D w;
  auto make = [&](Vector2 p, int layer, bool trigger) {
    PhysicsBody2D* b = w.CreateBody(RigidbodyType2D::Dynamic, p);
    ColliderDef2D d;
    d.layer = layer;
    d.isTrigger = trigger;
    return w.CreateCircle(b, 0.5f, {}, d);
  };
  PhysicsCollider2D* a = make({0, 0}, 0, false);
  PhysicsCollider2D* b = make({3, 0}, 11, false);
  PhysicsCollider2D* c = make({-3, 0}, 12, true);
  make({20, 0}, 11, false);  // too far
  // The side circles have their near edges 2.5 from the centre: a query of radius 3 reaches them
  // and one of 2.4 does not. No step has run yet, so queries already see colliders made just now.
  // The trigger is among the three.
  EXPECT_EQ(w.OverlapCircleAll({0, 0}, 3).size(), 3u);
  EXPECT_EQ(w.OverlapCircleAll({0, 0}, 2.4f).size(), 1u);
  // The mask has one bit for each layer, so 1u << 11 selects layer 11 alone.
  auto only11 = w.OverlapCircleAll({0, 0}, 7, 1u << 11);
  ASSERT_EQ(only11.size(), 1u);
  EXPECT_EQ(only11[0], b);
  EXPECT_EQ(w.OverlapCircle({0, 0}, 7, (1u << 12) | (1u << 0)), a);
  // The last argument leaves triggers out, and the only collider on layer 12 is one.
  EXPECT_EQ(w.OverlapCircleAll({0, 0}, 7, 1u << 12, false).size(), 0u);
  EXPECT_EQ(w.OverlapCircle({-3, 0}, 0.1f, kAllLayers), c);
}

TEST(PhysicsWorld, MassCanBeFixedAndTheCentreMoved) {
  PhysicsWorld2D w;
  PhysicsBody2D* b = w.CreateBody(RigidbodyType2D::Dynamic);
  // The third value is the density: 2 on an area of 1 gives the mass of 2 checked next.
  w.CreateBox(b, {1, 1}, {}, ColliderDef2D{0.4f, 0, 2, false, 0, nullptr});
  EXPECT_FLOAT_EQ(b->mass(), 2);  // from the density
  b->SetMass(6);
  EXPECT_FLOAT_EQ(b->mass(), 6);
  EXPECT_NEAR(b->inertia(), 1, 1e-4f);  // 6 * (1 + 1) / 12
  b->SetCenterOfMass({0.5f, 0});
  EXPECT_NEAR(b->worldCenterOfMass().x, 0.5f, 1e-5f);
  // Adding a collider keeps the fixed mass.
  w.CreateCircle(b, 1, {2, 0});
  EXPECT_FLOAT_EQ(b->mass(), 6);
  b->SetUseAutoMass(true);
  // Back to automatic, the mass is summed from all shapes by density times area: 2 * 1 for the box
  // and 1 * pi for the circle of radius 1.
  EXPECT_NEAR(b->mass(), 2 + 3.14159f, 1e-3f);
}

TEST(PhysicsWorld, ForcesInOwnAxesAtPointsAndTorqueInDegrees) {
  PhysicsWorld2D w;
  // With no gravity and no steps taken, each velocity read below comes from the impulse just
  // given. Impulses act on the velocity at once, and the resets in between keep one check out of
  // the next.
  w.SetGravity({0, 0});
  PhysicsBody2D* b = w.CreateBody(RigidbodyType2D::Dynamic, {0, 0}, 90);
  w.CreateBox(b, {1, 1});
  b->SetMass(1);
  b->AddRelativeForce({1, 0}, ForceMode2D::Impulse);  // own x is world y
  EXPECT_NEAR(b->velocity().x, 0, 1e-5f);
  EXPECT_NEAR(b->velocity().y, 1, 1e-5f);
  b->SetVelocity({});
  // An impulse of inertia * pi divided by the inertia leaves pi radians per second, which the body
  // reports as 180 degrees.
  b->AddTorque(b->inertia() * 3.14159265f, ForceMode2D::Impulse);  // pi rad/s
  EXPECT_NEAR(b->angularVelocity(), 180, 0.01f);
  b->SetAngularVelocity(0);
  // The lever (0.5, 0) and the push (0, 1) give a turning impulse of +0.5. On an inertia of 1/6
  // that is 3 rad/s, and positive means counter-clockwise.
  b->AddForceAtPosition({0, 1}, {0.5f, 0}, ForceMode2D::Impulse);
  EXPECT_GT(b->angularVelocity(), 0);  // counter-clockwise
}

namespace {
// Mixes a rough chain, driven wheels and falling boxes so that many parts of the solver take part.
// Each starting value follows from a loop index, with no random source. The result holds x, y and
// rotation for each of the 14 bodies and then the event count: 43 floats.
std::vector<float> RunScene() {
  PhysicsWorld2D w;
  PhysicsBody2D* g = w.CreateBody(RigidbodyType2D::Static);
  std::vector<Vector2> ground;
  for (int i = 0; i < 300; ++i) ground.push_back({-20.f + i * 0.3f, 0.5f * std::sin(i * 0.2f)});
  w.CreateChain(g, ground);
  Rover rover = MakeRover(w, -15, 3);
  for (auto* j : rover.wheels) {
    j->SetMotor({-600, 150});
    j->SetUseMotor(true);
  }
  std::vector<PhysicsBody2D*> boxes;
  for (int i = 0; i < 10; ++i) {
    PhysicsBody2D* b = w.CreateBody(RigidbodyType2D::Dynamic, {-5.f + i * 0.7f, 4.f + i});
    w.CreateBox(b, {0.5f, 0.5f});
    boxes.push_back(b);
  }
  int events = 0;
  w.SetContactHandler([&](const ContactEvent2D&) { ++events; });
  for (int i = 0; i < 300; ++i) w.Step(kDt);
  std::vector<float> out;
  for (PhysicsBody2D* b : w.bodies()) {
    out.push_back(b->position().x);
    out.push_back(b->position().y);
    out.push_back(b->rotation());
  }
  // Added so that runs that end in the same poses but report a different number of contacts still
  // differ.
  out.push_back(static_cast<float>(events));
  return out;
}
}  // namespace

TEST(PhysicsWorld, TwoIdenticalRunsAreBitIdentical) {
  std::vector<float> a = RunScene();
  std::vector<float> b = RunScene();
  ASSERT_EQ(a.size(), b.size());
  // Compares the raw bytes, which is stricter than comparing floats: 0 and -0 would count as a
  // difference.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(PhysicsWorld, DestroyingBodiesInsideCallbacksIsSafe) {
  WorldRecorder r;
  PhysicsBody2D* ground = r.Ground();
  std::vector<PhysicsBody2D*> balls;
  for (int i = 0; i < 5; ++i) {
    PhysicsBody2D* b = r.world.CreateBody(RigidbodyType2D::Dynamic, {i * 0.1f, 1.f + i * 0.2f});
    r.world.CreateCircle(b, 0.3f);
    balls.push_back(b);
  }
  int begins = 0, ends = 0;
  bool groundGone = false;
  // Replaces the recorder's handler, so nothing is added to r.contacts in this test and the
  // counters are used instead.
  r.world.SetContactHandler([&](const ContactEvent2D& e) {
    if (e.phase == ContactPhase2D::Begin) {
      ++begins;
      // The first ball to land takes the ground with it; every body it touches goes too.
      PhysicsBody2D* other = e.colliderA->body() == ground ? e.colliderB->body() : e.colliderA->body();
      r.world.DestroyBody(other);
      // Guards against destroying the ground a second time when further contacts begin.
      if (!groundGone) {
        r.world.DestroyBody(ground);
        groundGone = true;
      }
    } else if (e.phase == ContactPhase2D::End) {
      ++ends;
      // Both collider pointers can still be read in an End event, even though at least one is
      // already marked as destroyed.
      EXPECT_TRUE(e.colliderA->destroyed() || e.colliderB->destroyed());
    }
  });
  r.Run(100);
  EXPECT_GE(begins, 1);
  EXPECT_GE(ends, 1);
  EXPECT_TRUE(groundGone);
  // The world goes on and the survivors fall freely.
  EXPECT_EQ(r.world.bodies().size(), balls.size() - static_cast<size_t>(begins));
}

TEST(PhysicsWorld, DestroyingABodyTellsAboutItsJointsAndColliders) {
  PhysicsWorld2D w;
  PhysicsBody2D* a = w.CreateBody(RigidbodyType2D::Dynamic);
  PhysicsBody2D* b = w.CreateBody(RigidbodyType2D::Dynamic, {1, 0});
  w.CreateBox(a, {1, 1});
  w.CreateBox(b, {1, 1});
  FixedJointDef2D jd;
  jd.body = a;
  jd.connectedBody = b;
  PhysicsFixedJoint2D* j = w.CreateFixedJoint(jd);
  std::vector<PhysicsJoint2D*> goneJoints;
  int goneColliders = 0;
  w.SetJointGoneHandler([&](PhysicsJoint2D* x) { goneJoints.push_back(x); });
  w.SetColliderGoneHandler([&](PhysicsCollider2D*) { ++goneColliders; });
  // The gone handlers run inside this call: they and the joint list of the surviving body are
  // checked before any step. The world's own joint list is checked only after one.
  w.DestroyBody(b);
  ASSERT_EQ(goneJoints.size(), 1u);
  EXPECT_EQ(goneJoints[0], j);
  // Only the collider of b is reported; a keeps its own.
  EXPECT_EQ(goneColliders, 1);
  EXPECT_TRUE(a->joints().empty());
  w.Step(kDt);
  EXPECT_EQ(w.joints().size(), 0u);
}

// The simulation library aborts the process on bad geometry or numbers; none may reach it.
TEST(PhysicsWorld, DegenerateShapesAndNumbersAreRefusedNotFatal) {
  Log::Capture cap;
  PhysicsWorld2D w;
  PhysicsBody2D* b = w.CreateBody(RigidbodyType2D::Dynamic, {0, 5});
  EXPECT_EQ(w.CreateCircle(b, 0)->pieceCount(), 0);
  EXPECT_EQ(w.CreateBox(b, {0, 0})->pieceCount(), 1);  // kept as a sliver
  EXPECT_EQ(w.CreatePolygon(b, {{0, 0}, {1, 0}, {2, 0}})->pieceCount(), 0);  // in one line
  EXPECT_EQ(w.CreatePolygon(b, {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}})->pieceCount(), 0);
  // The repeated corner (1, 1) is dropped, which leaves an ordinary square in one piece.
  EXPECT_EQ(w.CreatePolygon(b, {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}})->pieceCount(), 1);
  // A bow tie crosses itself; whatever pieces come out are valid ones.
  w.CreatePolygon(b, {{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  b->SetCenterOfMass({1e4f, 0});
  float nan = std::numeric_limits<float>::quiet_NaN();
  b->SetPosition({nan, 0});
  b->SetVelocity({0, std::numeric_limits<float>::infinity()});
  b->AddForce({nan, nan});
  b->SetRotation(nan);
  // The bad values are followed by real steps because one that got through would do its damage
  // when the world integrates. A NaN position would also stay NaN, so the finite check afterwards
  // would catch it.
  for (int i = 0; i < 10; ++i) w.Step(kDt);
  EXPECT_TRUE(std::isfinite(b->position().x));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "not a finite number"));
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "polygon collider has no area"));
}
