// The Box2D anchor of the rover benchmarks (see box2d_mirror.h).
#include "box2d_mirror.h"

#include <algorithm>
#include <map>

#include "vehicle/car/CarBlackBox.h"
#include "platform/frame_loop.h"
#include "platform/physics2d.h"
#include "platform/physics2d_world.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace DH::Bench {
namespace {
using namespace DH::CarElement;
// Seconds per step. StepRaw uses it for the world step and for the motor's speed gain, so both
// must change together.
constexpr float kStep = 0.02f;

b2Vec2 B2(Engine::Vector2 v) { return {v.x, v.y}; }
// Radians per degree: the game's layer keeps angles and spins in degrees, Box2D in radians.
// Multiply on the way in, divide on the way out.
constexpr float kDeg = 3.14159265358979f / 180.f;

}  // namespace

// Works in three passes: bodies with their shapes, then joints, then the cabin. The map from each
// game body to its copy ties the passes together, so the bodies have to come first. The result
// owns the new world, and the joint and body pointers it holds are valid only as long as that
// world lives.
std::unique_ptr<RawRover> MirrorWorld() {
  Engine::PhysicsWorld2D& w = Engine::Physics2D::world();
  auto raw = std::make_unique<RawRover>();
  raw->world = std::make_unique<b2World>(B2(w.gravity()));
  std::map<const Engine::PhysicsBody2D*, b2Body*> bodies;
  for (const Engine::PhysicsBody2D* b : w.bodies()) {
    // A body left out here has no entry in the map, so its joints are left out further down as
    // well.
    if (b->destroyed() || !b->simulated()) continue;
    b2BodyDef bd;
    bd.type = b->bodyType() == Engine::RigidbodyType2D::Dynamic     ? b2_dynamicBody
              : b->bodyType() == Engine::RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                     : b2_staticBody;
    bd.position = B2(b->position());
    bd.angle = b->rotation() * kDeg;
    bd.linearVelocity = B2(b->velocity());
    bd.angularVelocity = b->angularVelocity() * kDeg;
    bd.linearDamping = b->drag();
    bd.angularDamping = b->angularDrag();
    bd.gravityScale = b->gravityScale();
    bd.awake = b->isAwake();
    b2Body* nb = raw->world->CreateBody(&bd);
    for (const Engine::PhysicsCollider2D* c : b->colliders()) {
      if (c->destroyed() || !c->enabled()) continue;
      b2FixtureDef fd;
      fd.friction = c->friction();
      fd.restitution = c->bounciness();
      fd.density = c->density();
      fd.isSensor = c->isTrigger();
      // Box2D's filter has 16 category bits, so the layer is folded onto them: layer 18 takes bit
      // 2, as layer 2 does. The mask is built from the unfolded layer number, asked against layers
      // 0 to 15.
      const int layer = c->layer() & 31;
      fd.filter.categoryBits = static_cast<uint16_t>(1u << (layer % 16));
      fd.filter.maskBits = 0;
      for (int other = 0; other < 16; ++other)
        if (w.LayersCollide(layer, other)) fd.filter.maskBits |= static_cast<uint16_t>(1u << other);
      // The shapes are declared outside the switch because fd.shape only points at one of them. It
      // has to stay alive until CreateFixture, which makes its own copy.
      b2CircleShape circle;
      b2PolygonShape polygon;
      b2ChainShape chain;
      switch (c->shape()) {
        case Engine::ColliderShape2D::Circle:
          circle.m_radius = c->radius();
          circle.m_p = B2(c->offset());
          fd.shape = &circle;
          break;
        case Engine::ColliderShape2D::Box:
          // SetAsBox takes half extents, so a 2 by 1 collider passes 1 and 0.5.
          polygon.SetAsBox(c->size().x * 0.5f, c->size().y * 0.5f, B2(c->offset()), 0);
          fd.shape = &polygon;
          break;
        case Engine::ColliderShape2D::Polygon: {
          std::vector<b2Vec2> pts;
          // Box2D has no separate offset for these points, so it is added to each one.
          for (Engine::Vector2 p : c->points()) pts.push_back(B2(p + c->offset()));
          polygon.Set(pts.data(), static_cast<int32>(pts.size()));
          fd.shape = &polygon;
          break;
        }
        case Engine::ColliderShape2D::Chain: {
          std::vector<b2Vec2> pts;
          for (Engine::Vector2 p : c->points()) pts.push_back(B2(p + c->offset()));
          // Box2D wants a neighbour point beyond each end of an open chain; the end points
          // themselves are given. The collider must have points, since front and back of an empty
          // vector are undefined.
          chain.CreateChain(pts.data(), static_cast<int32>(pts.size()), pts.front(), pts.back());
          fd.shape = &chain;
          break;
        }
        case Engine::ColliderShape2D::None: break;
      }
      // The shape is still null for a collider of kind None, which gets no fixture.
      if (fd.shape) nb->CreateFixture(&fd);
    }
    // This must follow the fixtures, since adding one with a density makes Box2D work out the mass
    // anew and would overwrite these values.
    if (bd.type == b2_dynamicBody) {
      b2MassData md;
      md.mass = b->mass();
      md.center = B2(b->centerOfMass());
      // Box2D takes inertia about the body's origin, so the share of the off-centre mass is added:
      // mass 2 with its centre 3 away adds 2 * 9 = 18.
      md.I = b->inertia() + md.mass * b2Dot(md.center, md.center);
      nb->SetMassData(&md);
    }
    bodies[b] = nb;
  }
  // Which part drives each wheel joint, for its motor and spring values.
  std::map<const Engine::PhysicsJoint2D*, const PartSPhWheel*> drives;
  // Only enabled wheels with a joint, a part record and a background transform are listed, as the
  // joint pass below reads the last two without checking.
  for (auto* wheel : Engine::FrameLoop::FindObjectsOfType<PartSPhWheel>())
    if (wheel->wheelSpring && wheel->wheelSpring->joint() && wheel->PartIsEnable() && wheel->partSPrWheel &&
        wheel->wheelBgTransform)
      drives[wheel->wheelSpring->joint()] = wheel;
  for (const Engine::PhysicsJoint2D* j : w.joints()) {
    if (j->destroyed() || j->broken()) continue;
    auto a = bodies.find(j->body());
    auto b = bodies.find(j->connectedBody());
    // Both ends must have been copied; a joint with no body on one side is dropped.
    if (a == bodies.end() || b == bodies.end()) continue;
    if (j->kind() == Engine::JointKind2D::Fixed) {
      const auto* f = static_cast<const Engine::PhysicsFixedJoint2D*>(j);
      b2WeldJointDef jd;
      jd.bodyA = a->second;
      jd.bodyB = b->second;
      jd.localAnchorA = B2(j->anchor());
      jd.localAnchorB = B2(j->connectedAnchor());
      jd.referenceAngle = f->referenceAngle() * kDeg;
      jd.collideConnected = j->enableCollision();
      // With no frequency, stiffness and damping stay at 0, which Box2D treats as a rigid weld.
      if (f->frequency() > 0) b2AngularStiffness(jd.stiffness, jd.damping, f->frequency(), f->dampingRatio(), jd.bodyA, jd.bodyB);
      raw->world->CreateJoint(&jd);
    } else if (j->kind() == Engine::JointKind2D::Wheel) {
      const auto* wj = static_cast<const Engine::PhysicsWheelJoint2D*>(j);
      b2WheelJointDef jd;
      jd.bodyA = a->second;
      jd.bodyB = b->second;
      jd.localAnchorA = B2(j->anchor());
      jd.localAnchorB = B2(j->connectedAnchor());
      jd.localAxisA = B2(wj->localAxis());
      jd.collideConnected = j->enableCollision();
      const Engine::JointSuspension2D s = wj->suspension();
      auto d = drives.find(j);
      // Turns frequency and damping ratio into Box2D's stiffness and damping. A sprung mass of 2
      // at 1 Hz has omega 6.28, so the stiffness is 2 * 6.28 * 6.28, about 79; a ratio of 0.5
      // gives damping of about 12.6.
      if (s.frequency > 0) {
        const float omega = 2 * 3.14159265f * s.frequency;
        jd.stiffness = wj->sprungMass() * omega * omega;
        jd.damping = 2 * wj->sprungMass() * std::max(s.dampingRatio, 0.f) * omega;
      }
      jd.maxMotorTorque = wj->motor().maxMotorTorque;
      auto* nj = static_cast<b2WheelJoint*>(raw->world->CreateJoint(&jd));
      // A wheel joint without a listed part is still in the world, but StepRaw never drives it or
      // changes its spring.
      if (d != drives.end()) {
        const PartSPrWheel& record = *d->second->partSPrWheel;
        const auto& p = record.properties;
        raw->wheels.push_back({nj, b->second, p.maxRPM, p.acceleration, p.maxTorque, record.suspensionProperties,
                               d->second->wheelBgTransform->localPosition().y, wj->sprungMass()});
      }
    }
  }
  if (auto* cabin = CarBlackBox::roverRigidbody2D().get()) {
    auto it = bodies.find(cabin->body());
    if (it != bodies.end()) raw->cabin = it->second;
  }
  return raw;
}

// One fixed step of the copy with forward held: each wheel's spring stiffens with its travel
// past the free zone (the progressive suspension), and each wheel slower than its top speed gets
// the motor for this step at its present spin pushed by one step of acceleration.
void StepRaw(RawRover& r) {
  for (RawRover::Drive& d : r.wheels) {
    const WheelSuspensionValues& v = d.suspension;
    // The wheel's height in the housing's own axes, less its rest height, so the rover's tilt does
    // not count as travel.
    const float travel = d.joint->GetBodyA()->GetLocalPoint(d.wheel->GetPosition()).y - d.restY;
    float t = 0;
    // t runs from 0 at the edge of the free zone to 1 at the stop. With the free zone ending at
    // 0.1 and the stop at 0.3, a travel of 0.2 gives 0.5. Below the zone both differences are
    // negative, so t is again positive.
    if (travel > v.free_wheel_zone_top) {
      t = std::clamp((travel - v.free_wheel_zone_top) / (v.top_wheel_position - v.free_wheel_zone_top), 0.f, 1.f);
    } else if (travel < v.free_wheel_zone_bottom) {
      t = std::clamp((travel - v.free_wheel_zone_bottom) / (v.bottom_wheel_position - v.free_wheel_zone_bottom), 0.f, 1.f);
    }
    // Inside the free zone t is 0 and the joint keeps the stiffness and damping it last had.
    // Elsewhere stiffness grows with the square of t and damping in proportion: half of t gives a
    // quarter of the stiffness and half the damping.
    if (t * v.max_spring != 0) {
      const float omega = 2 * 3.14159265f * t * v.max_spring;
      d.joint->SetStiffness(d.sprungMass * omega * omega);
      d.joint->SetDamping(2 * d.sprungMass * std::max(v.max_damper, 0.f) * omega);
    }
  }
  for (RawRover::Drive& d : r.wheels) {
    const float spin = d.wheel->GetAngularVelocity() / kDeg;
    // Forward is negative spin. With a maxRPM of 1000, a wheel at -900 is pushed and one at -1000
    // rolls free.
    const bool push = spin > -d.maxRPM;
    d.joint->EnableMotor(push);
    if (push) {
      d.joint->SetMaxMotorTorque(d.maxTorque);
      // The target is just one step ahead of the present spin: if acceleration times the
      // coefficient is 500, a wheel at -100 aims for -110.
      d.joint->SetMotorSpeed((spin - d.acceleration * PartSPhWheel::ACCELERATION_COEFF * kStep) * kDeg);
    }
  }
  r.world->Step(kStep, Engine::PhysicsWorld2D::kVelocityIterations, Engine::PhysicsWorld2D::kPositionIterations);
  // The motors are on only during the step they were set for.
  for (RawRover::Drive& d : r.wheels) d.joint->EnableMotor(false);
}

}  // namespace DH::Bench
