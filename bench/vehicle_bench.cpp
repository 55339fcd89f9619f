// Speed of the driving rover: one fixed step of the starter rover on the test track.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "core/context/GameContext.h"
#include "content/parts/PartContent.h"
#include "content/scenes/TestTrack.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "gameplay/car/CarBlackBox.h"
#include "gameplay/car/CarController.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/level/LevelParam.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/physics2d_world.h"
#include "platform/prefs.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace {

using namespace DH;
using namespace DH::CarElement;

constexpr float kStep = 0.02f;

void ResetRace() {
  Engine::Runtime::Reset();
  Engine::Prefs::OpenInMemory();
  GameContext::Renew();
}

// The starter rover on the test track with forward held, as the rover tests drive it.
void StartDriving() {
  ResetRace();
  Content::TestTrack::Register();
  Engine::SceneManager::LoadScene(Content::TestTrack::kSceneName);
  auto& rt = Engine::Runtime::Get();
  rt.RunFrames(1, kStep);
  auto* model = rt.FindObjectOfType<RoverDataModel>();
  model->CreateAllCells();
  model->SetCabinPosition();
  model->PlaceFirstRover();
  GameController::GameIsRunning().Raise();
  rt.RunFrames(30, kStep);
  CarController::ClickBtnForwardEvent().Raise(true);
}

void BM_RoverStep(benchmark::State& state) {
  StartDriving();
  auto& rt = Engine::Runtime::Get();
  int steps = 0;
  for (auto _ : state) {
    rt.Frame(kStep);  // one fixed step and the frame around it
    if (++steps == 600) {  // far along the plateau: start again from the line
      state.PauseTiming();
      StartDriving();
      steps = 0;
      state.ResumeTiming();
    }
  }
  ResetRace();
}
BENCHMARK(BM_RoverStep);

// --- a rover of 48 parts on a ground chain of 2,000 vertices --------------------------------

using PT = CoreDataShop::PartType;

// The whole grid around the cabin: four wheels on the bottom row, batteries at the ends of rows
// 1 and 3, boxes everywhere else. 46 parts and the cabin, listed twice: 48 rover entries.
void PlaceFullRover(RoverDataModel& model) {
  auto put = [&](int i, int j, PT type) { model.GetPartSlot(i, j)->SetType(type, model.GetPartSideConnectors(type), 0, false); };
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) {
      if ((i == 2 || i == 3) && (j == 4 || j == 5)) continue;  // the cabin
      PT type = PT::box_base;
      if (i == 0 && j % 3 == 0) type = PT::wheel_base;
      if ((i == 1 || i == 3) && (j == 0 || j == 9)) type = PT::battery_base;
      put(i, j, type);
    }
}

// Gentle hills, a point every half unit.
void LayLongGround() {
  auto& rt = Engine::Runtime::Get();
  auto edges = rt.FindObjectsOfType<Engine::EdgeCollider2D>();
  std::vector<Engine::Vector2> line;
  line.reserve(2000);
  for (int k = 0; k < 2000; ++k) {
    const float x = -60.f + k * 0.5f;
    line.push_back({x, 0.6f * std::sin(x * 0.05f) + 0.15f * std::sin(x * 0.21f) - 1.f});
  }
  edges.front()->SetPoints(line);
}

void StartDriving48() {
  ResetRace();
  Content::TestTrack::Register();
  Engine::SceneManager::LoadScene(Content::TestTrack::kSceneName);
  auto& rt = Engine::Runtime::Get();
  rt.RunFrames(1, kStep);
  LayLongGround();
  auto* model = rt.FindObjectOfType<RoverDataModel>();
  model->CreateAllCells();
  model->SetCabinPosition();
  PlaceFullRover(*model);
  GameController::GameIsRunning().Raise();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  CoreData::CurrentLevel().setEnergyLimit(1e6f);
  CoreData::CurrentLevel().setEnergyRealLimit(1e6f);
  CoreData::CurrentLevel().setEnergy(1e6f);
  rt.RunFrames(30, kStep);
  CarController::ClickBtnForwardEvent().Raise(true);
  rt.RunFrames(1, kStep);
}

// Mean and 99th percentile of the measured step times, in milliseconds.
void ReportTimes(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  double sum = 0;
  for (double v : ms) sum += v;
  std::sort(ms.begin(), ms.end());
  const size_t k = std::min(ms.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(ms.size()))) - 1);
  state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
  state.counters["p99_ms"] = ms[k];
}

// Times each step apart; starts again every 400 steps, before the rover runs off the chain, and
// reports how far the cabin got in a whole run on average (the rover drove, in one piece).
template <class StepFn, class StartFn, class XFn>
void TimeSteps(benchmark::State& state, StartFn start, StepFn step, XFn cabinX) {
  start();
  std::vector<double> ms;
  ms.reserve(4096);
  int steps = 0, runs = 0;
  double travelled = 0;
  float startX = cabinX();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (++steps == 400) {
      state.PauseTiming();
      travelled += cabinX() - startX;
      ++runs;
      start();
      startX = cabinX();
      steps = 0;
      state.ResumeTiming();
    }
  }
  ReportTimes(state, ms);
  if (runs > 0) state.counters["run_dx"] = travelled / runs;
}

float GameCabinX() {
  auto* cabin = CarBlackBox::roverRigidbody2D().get();
  return cabin ? cabin->position().x : 0.f;
}

// One fixed step of the game: part physics, the world step and the frame around it.
void BM_RoverStep48(benchmark::State& state) {
  TimeSteps(state, StartDriving48, [] { Engine::Runtime::Get().Frame(kStep); }, GameCabinX);
  state.counters["parts"] = static_cast<double>(RoverImpact::AllRoverParts().size());
  auto& rt = Engine::Runtime::Get();
  state.counters["bodies"] = static_cast<double>(rt.FindObjectsOfType<Engine::Rigidbody2D>().size());
  // Welds still holding at the end of the last run.
  state.counters["welds"] = static_cast<double>(rt.FindObjectsOfType<Engine::FixedJoint2D>().size());
  ResetRace();
}
BENCHMARK(BM_RoverStep48)->Unit(benchmark::kMillisecond);

// --- the anchor: the same bodies and joints in Box2D alone --------------------------------
//
// A copy of the game's physics world, made once the 48-part rover is built and on its wheels:
// every body with its pose, velocity, mass, damping and shapes, every weld and wheel joint with
// its anchors, axis, spring and break force, the collision layers as filter bits. Nothing of the
// game or of its physics layer runs while it steps: no contact bookkeeping, no events, no break
// checks. Only the wheels' motors are set each step by the game's motor law (the part physics'
// own arithmetic, a few multiplications per wheel), so the rover drives as in the game.
struct RawRover {
  std::unique_ptr<b2World> world;
  struct Drive {
    b2WheelJoint* joint;
    b2Body* wheel;
    float maxRPM, acceleration, maxTorque;  // degrees per second, as the part's record gives them
    WheelSuspensionValues suspension;       // the progressive spring's values
    float restY;                            // the wheel's rest height in the housing's axes
    float sprungMass;
  };
  std::vector<Drive> wheels;
  b2Body* cabin = nullptr;
};

b2Vec2 B2(Engine::Vector2 v) { return {v.x, v.y}; }
constexpr float kDeg = 3.14159265358979f / 180.f;

std::unique_ptr<RawRover> MirrorWorld() {
  Engine::PhysicsWorld2D& w = Engine::Physics2D::world();
  auto raw = std::make_unique<RawRover>();
  raw->world = std::make_unique<b2World>(B2(w.gravity()));
  std::map<const Engine::PhysicsBody2D*, b2Body*> bodies;
  for (const Engine::PhysicsBody2D* b : w.bodies()) {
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
      const int layer = c->layer() & 31;
      fd.filter.categoryBits = static_cast<uint16_t>(1u << (layer % 16));
      fd.filter.maskBits = 0;
      for (int other = 0; other < 16; ++other)
        if (w.LayersCollide(layer, other)) fd.filter.maskBits |= static_cast<uint16_t>(1u << other);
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
          polygon.SetAsBox(c->size().x * 0.5f, c->size().y * 0.5f, B2(c->offset()), 0);
          fd.shape = &polygon;
          break;
        case Engine::ColliderShape2D::Polygon: {
          std::vector<b2Vec2> pts;
          for (Engine::Vector2 p : c->points()) pts.push_back(B2(p + c->offset()));
          polygon.Set(pts.data(), static_cast<int32>(pts.size()));
          fd.shape = &polygon;
          break;
        }
        case Engine::ColliderShape2D::Chain: {
          std::vector<b2Vec2> pts;
          for (Engine::Vector2 p : c->points()) pts.push_back(B2(p + c->offset()));
          chain.CreateChain(pts.data(), static_cast<int32>(pts.size()), pts.front(), pts.back());
          fd.shape = &chain;
          break;
        }
        case Engine::ColliderShape2D::None: break;
      }
      if (fd.shape) nb->CreateFixture(&fd);
    }
    if (bd.type == b2_dynamicBody) {
      b2MassData md;
      md.mass = b->mass();
      md.center = B2(b->centerOfMass());
      md.I = b->inertia() + md.mass * b2Dot(md.center, md.center);
      nb->SetMassData(&md);
    }
    bodies[b] = nb;
  }
  // Which part drives each wheel joint, for its motor and spring values.
  std::map<const Engine::PhysicsJoint2D*, const PartSPhWheel*> drives;
  for (auto* wheel : Engine::Runtime::Get().FindObjectsOfType<PartSPhWheel>())
    if (wheel->wheelSpring && wheel->wheelSpring->joint() && wheel->PartIsEnable() && wheel->partSPrWheel &&
        wheel->wheelBgTransform)
      drives[wheel->wheelSpring->joint()] = wheel;
  for (const Engine::PhysicsJoint2D* j : w.joints()) {
    if (j->destroyed() || j->broken()) continue;
    auto a = bodies.find(j->body());
    auto b = bodies.find(j->connectedBody());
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
      if (s.frequency > 0) {
        const float omega = 2 * 3.14159265f * s.frequency;
        jd.stiffness = wj->sprungMass() * omega * omega;
        jd.damping = 2 * wj->sprungMass() * std::max(s.dampingRatio, 0.f) * omega;
      }
      jd.maxMotorTorque = wj->motor().maxMotorTorque;
      auto* nj = static_cast<b2WheelJoint*>(raw->world->CreateJoint(&jd));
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
    const float travel = d.joint->GetBodyA()->GetLocalPoint(d.wheel->GetPosition()).y - d.restY;
    float t = 0;
    if (travel > v.free_wheel_zone_top) {
      t = std::clamp((travel - v.free_wheel_zone_top) / (v.top_wheel_position - v.free_wheel_zone_top), 0.f, 1.f);
    } else if (travel < v.free_wheel_zone_bottom) {
      t = std::clamp((travel - v.free_wheel_zone_bottom) / (v.bottom_wheel_position - v.free_wheel_zone_bottom), 0.f, 1.f);
    }
    if (t * v.max_spring != 0) {
      const float omega = 2 * 3.14159265f * t * v.max_spring;
      d.joint->SetStiffness(d.sprungMass * omega * omega);
      d.joint->SetDamping(2 * d.sprungMass * std::max(v.max_damper, 0.f) * omega);
    }
  }
  for (RawRover::Drive& d : r.wheels) {
    const float spin = d.wheel->GetAngularVelocity() / kDeg;
    const bool push = spin > -d.maxRPM;
    d.joint->EnableMotor(push);
    if (push) {
      d.joint->SetMaxMotorTorque(d.maxTorque);
      d.joint->SetMotorSpeed((spin - d.acceleration * PartSPhWheel::ACCELERATION_COEFF * kStep) * kDeg);
    }
  }
  r.world->Step(kStep, Engine::PhysicsWorld2D::kVelocityIterations, Engine::PhysicsWorld2D::kPositionIterations);
  for (RawRover::Drive& d : r.wheels) d.joint->EnableMotor(false);
}

std::unique_ptr<RawRover> g_raw;

void StartBox2DOnly48() {
  StartDriving48();
  g_raw = MirrorWorld();
  ResetRace();  // the game is gone: only the copy steps
}

void BM_Box2DStep48(benchmark::State& state) {
  TimeSteps(state, StartBox2DOnly48, [] { StepRaw(*g_raw); },
            [] { return g_raw && g_raw->cabin ? g_raw->cabin->GetPosition().x : 0.f; });
  state.counters["wheels"] = static_cast<double>(g_raw->wheels.size());
  state.counters["bodies"] = static_cast<double>(g_raw->world->GetBodyCount());
  state.counters["welds"] = static_cast<double>(g_raw->world->GetJointCount()) - static_cast<double>(g_raw->wheels.size());
  g_raw.reset();
}
BENCHMARK(BM_Box2DStep48)->Unit(benchmark::kMillisecond);

}  // namespace
