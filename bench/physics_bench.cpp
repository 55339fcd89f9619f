// Cost of one fixed physics step with a rover of welded parts on a long ground line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics2d_world.h"
#include "platform/scenes.h"

using namespace Engine;

namespace {

// cabin points at a body made by world, so the two are kept and replaced together.
struct Scene {
  PhysicsWorld2D world;
  PhysicsBody2D* cabin = nullptr;
  float groundEnd = 0;
};

// `parts` boxes on a 0.5 grid (their colliders a little inside their cells) in rows of 12, each welded to its left and lower neighbours, on two
// motor-driven wheels, over ground of `vertices` points with gentle hills.
std::unique_ptr<Scene> BuildScene(int parts, int vertices) {
  auto s = std::make_unique<Scene>();
  PhysicsWorld2D& w = s->world;
  PhysicsBody2D* ground = w.CreateBody(RigidbodyType2D::Static);
  std::vector<Vector2> line;
  line.reserve(static_cast<size_t>(vertices));
  // Points lie 0.5 apart from x = -10, so 2000 of them end at -10 + 1999 * 0.5 = 989.5. At least
  // one is needed, since back() is read below.
  for (int i = 0; i < vertices; ++i) {
    float x = -10.f + i * 0.5f;
    line.push_back({x, 0.6f * std::sin(x * 0.15f) + 0.3f * std::sin(x * 0.41f)});
  }
  s->groundEnd = line.back().x;
  w.CreateChain(ground, line, {}, false, ColliderDef2D{0.9f, 0, 1, false, 0, nullptr});

  const int cols = 12;
  const float size = 0.5f;
  std::vector<PhysicsBody2D*> grid(static_cast<size_t>(parts));
  for (int i = 0; i < parts; ++i) {
    // Cells are numbered row by row: with 12 columns, part 13 is row 1, column 1, and stands at
    // (0.5, 2.5).
    int r = i / cols, c = i % cols;
    PhysicsBody2D* b = w.CreateBody(RigidbodyType2D::Dynamic, {c * size, 2.f + r * size});
    // A side of 0.48 in a 0.5 cell leaves 0.02 between neighbours, so they start without touching.
    w.CreateBox(b, {size * 0.96f, size * 0.96f}, {}, ColliderDef2D{0.4f, 0, 1, false, 11, nullptr});
    b->SetMass(1);
    grid[static_cast<size_t>(i)] = b;
    auto weld = [&](PhysicsBody2D* other) {
      FixedJointDef2D jd;
      jd.body = b;
      jd.connectedBody = other;
      jd.frequency = 40;
      jd.dampingRatio = 1;
      jd.breakForce = 4000;
      w.CreateFixedJoint(jd);
    };
    // Both neighbours have lower indices, so their bodies exist by now. 48 parts fill four rows:
    // 44 welds to the left and 36 downwards, 80 in all.
    if (c > 0) weld(grid[static_cast<size_t>(i - 1)]);
    if (r > 0) weld(grid[static_cast<size_t>(i - cols)]);
  }
  s->cabin = grid[0];
  for (int k = 0; k < 2; ++k) {
    // The wheels go under the two ends of the bottom row; min keeps the second index inside the
    // grid when parts is below 12.
    PhysicsBody2D* housing = grid[static_cast<size_t>(k == 0 ? 0 : std::min(cols, parts) - 1)];
    Vector2 hp = housing->position();
    PhysicsBody2D* wheel = w.CreateBody(RigidbodyType2D::Dynamic, {hp.x, hp.y - 0.7f});
    w.CreateCircle(wheel, 0.45f, {}, ColliderDef2D{1.0f, 0, 1, false, 10, nullptr});
    wheel->SetMass(1);
    WheelJointDef2D jd;
    jd.body = housing;
    jd.connectedBody = wheel;
    jd.anchor = housing->GetPoint(wheel->position());
    jd.suspension = {0.7f, 4.5f, 90};
    jd.useMotor = true;
    jd.motor = {-900, 300};
    w.CreateWheelJoint(jd);
  }
  return s;
}

void RunRover(benchmark::State& state, int parts) {
  std::unique_ptr<Scene> s = BuildScene(parts, 2000);
  int rebuilds = 0;
  for (auto _ : state) {
    s->world.Step(0.02f);
    // The rover starts over before it runs off the line, here past 989.5 - 30 = 959.5, or once it
    // has fallen. Building the new scene stays outside the timed part.
    if (s->cabin->position().x > s->groundEnd - 30 || s->cabin->position().y < -50) {
      state.PauseTiming();
      s = BuildScene(parts, 2000);
      ++rebuilds;
      state.ResumeTiming();
    }
  }
  state.counters["rebuilds"] = rebuilds;
  // Read from the last scene, so after a rebuild x counts from the new start.
  state.counters["joints"] = static_cast<double>(s->world.joints().size());
  state.counters["x"] = s->cabin->position().x;
}

void BM_PhysicsRover48(benchmark::State& state) { RunRover(state, 48); }
void BM_PhysicsRover20(benchmark::State& state) { RunRover(state, 20); }

}  // namespace

BENCHMARK(BM_PhysicsRover48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsRover20)->Unit(benchmark::kMicrosecond);
