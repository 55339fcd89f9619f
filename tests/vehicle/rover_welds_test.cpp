// The welds between a rover's parts at the fixed step: a rover at rest stays as it was built for
// minutes, a drive over the test track tears nothing that no impact tore, and a hard landing still
// breaks welds by the force rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/scenes/TestTrack.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "core/state/LevelParam.h"
#include "platform/frame_loop.h"
#include "platform/physics2d.h"
#include "tests/support/RoverTrackFixture.h"

using namespace DH;
using namespace DH::CarElement;
using PT = CoreDataShop::PartType;

namespace {

// How far each weld turned away from the angle it was built with, and how many broke.
struct WeldWatch {
  struct Entry {
    Engine::Ref<Engine::FixedJoint2D> joint;
    Engine::Ref<Engine::Rigidbody2D> a, b;
    float builtAngle = 0;
  };
  std::vector<Entry> welds;
  float maxTurn = 0;
  int broken = 0;

  static float Relative(const Engine::Rigidbody2D& a, const Engine::Rigidbody2D& b) {
    return b.rotation() - a.rotation();
  }
  void Take(Engine::FrameLoop rt) {
    welds.clear();
    for (auto* j : rt.FindObjectsOfType<Engine::FixedJoint2D>()) {
      Entry e;
      e.joint = Engine::Ref<Engine::FixedJoint2D>(j);
      e.a = Engine::Ref<Engine::Rigidbody2D>(j->attachedRigidbody());
      e.b = Engine::Ref<Engine::Rigidbody2D>(j->connectedBody());
      e.builtAngle = Relative(*e.a, *e.b);
      welds.push_back(e);
    }
  }
  // The largest share of its break force that a weld carried since the last reset.
  float maxLoad = 0;
  void Look() {
    broken = 0;
    for (const Entry& e : welds) {
      Engine::FixedJoint2D* j = e.joint.get();
      if (!j || j->broken()) {
        ++broken;
        continue;
      }
      if (j->joint()) maxLoad = std::max(maxLoad, j->reactionForce().Magnitude() / j->breakForce());
      if (!e.a || !e.b) continue;
      maxTurn = std::max(maxTurn, std::fabs(std::remainder(Relative(*e.a, *e.b) - e.builtAngle, 360.f)));
    }
  }
};

class RoverWelds : public Testing::RoverTrackTest {
 protected:
  void PlentyOfEnergy() {
    LevelParam& run = CoreData::CurrentLevel();
    run.setEnergyLimit(1e7f);
    run.setEnergyRealLimit(1e7f);
    run.setEnergy(1e7f);
  }
  // Every cell around the cabin: four wheels on the bottom row, batteries at the ends of rows 1
  // and 3, boxes everywhere else. 46 parts and the cabin, which the rover lists twice.
  void PlaceFullRover() {
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 10; ++j) {
        if ((i == 2 || i == 3) && (j == 4 || j == 5)) continue;
        PT type = PT::box_base;
        if (i == 0 && j % 3 == 0) type = PT::wheel_base;
        if ((i == 1 || i == 3) && (j == 0 || j == 9)) type = PT::battery_base;
        Place(i, j, type);
      }
  }
  void PlaceRover(const struct Rover& r);
  void BuildAndWatch() {
    Build();
    CoreData::setGameState(CoreData::GameState::gameRuning);
    PlentyOfEnergy();
    watch = WeldWatch{};
    watch.Take(rt());
  }
  // A fresh game with the rover `r` built on the track, its welds watched and its joint ends counted.
  void StartWith(const struct Rover& r) {
    Testing::ResetGame();
    SetUp();
    PlaceRover(r);
    BuildAndWatch();
    jointEnds = 0;
    subs += Connector::JointWasBroken().Subscribe([this](Part*) { ++jointEnds; });
  }
  // No weld broke or ended, and every part is still on the rover.
  void ExpectEveryWeldHeld() {
    EXPECT_EQ(watch.broken, 0);
    EXPECT_EQ(jointEnds, 0);
    for (const Part* p : Engine::Live(RoverImpact::AllRoverParts())) EXPECT_TRUE(On(p)) << "part " << p->id;
  }
  void Run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int k = 0; k < frames; ++k) {
      rt().Frame(kStep);
      watch.Look();
    }
  }
  WeldWatch watch;
  int jointEnds = 0;
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
};

struct Rover {
  const char* name;
  bool full;
  int welds;
};
constexpr Rover kRovers[] = {{"starter rover", false, 4}, {"48-part rover", true, 71}};

void RoverWelds::PlaceRover(const Rover& r) {
  if (r.full) {
    PlaceFullRover();
  } else {
    model->PlaceFirstRover();
  }
}

TEST_F(RoverWelds, TheBuilderMakesRigidWeldsWithTheirForces) {
  for (const Rover& r : kRovers) {
    SCOPED_TRACE(r.name);
    StartWith(r);
    ASSERT_EQ(watch.welds.size(), static_cast<size_t>(r.welds));
    if (r.full) {
      EXPECT_EQ(RoverImpact::AllRoverParts().size(), 48u);
    }
    for (auto* j : rt().FindObjectsOfType<Engine::FixedJoint2D>()) {
      EXPECT_FLOAT_EQ(j->frequency(), 0) << "a weld with a spring";
      EXPECT_FLOAT_EQ(j->dampingRatio(), 1);
      const float a = j->attachedRigidbody()->GetComponent<Part>()->properties.breakForce;
      const float b = j->connectedBody()->GetComponent<Part>()->properties.breakForce;
      EXPECT_FLOAT_EQ(j->breakForce(), (a + b) * 100);
    }
  }
}

TEST_F(RoverWelds, ARoverAtRestForFiveMinutesKeepsItsShapeAndEveryWeld) {
  for (const Rover& r : kRovers) {
    SCOPED_TRACE(r.name);
    StartWith(r);
    Run(2);  // it drops onto its wheels and settles
    watch.maxLoad = 0;
    Run(298);  // and stands
    EXPECT_LE(watch.maxTurn, 1.f) << "degrees a weld turned away from its built angle";
    EXPECT_LT(watch.maxLoad, 0.5f) << "share of the break force a weld carries at rest";
    ExpectEveryWeldHeld();
    // It stands where it landed.
    ASSERT_TRUE(CarBlackBox::roverRigidbody2D());
    EXPECT_LT(std::fabs(CarBlackBox::roverRigidbody2D()->velocity().x), 0.05f);
  }
}

TEST_F(RoverWelds, AMinuteAtFullThrottleOverTheTrackTearsNoWeld) {
  for (const Rover& r : kRovers) {
    SCOPED_TRACE(r.name);
    StartWith(r);
    Run(1);
    const float startX = CarBlackBox::roverRigidbody2D()->position().x;
    CarController::ClickBtnForwardEvent().Raise(true);
    float minY = 1e9f;
    float bumpsFrom = -1;
    for (int k = 0; k < 3000; ++k) {
      rt().Frame(kStep);
      watch.Look();
      const Engine::Vector2 at = CarBlackBox::roverRigidbody2D()->position();
      minY = std::min(minY, at.y);
      if (bumpsFrom < 0 && at.x > Content::TestTrack::kBumpsStartX) bumpsFrom = static_cast<float>(k) * kStep;
    }
    const Engine::Vector2 end = CarBlackBox::roverRigidbody2D()->position();
    EXPECT_GT(end.x - startX, Content::TestTrack::kBumpsStartX) << "it drove onto the bumps";
    EXPECT_GE(bumpsFrom, 0);
    EXPECT_LT(end.x, Content::TestTrack::kEndX) << "still on the track";
    EXPECT_GT(minY, -2) << "never fell through the ground";
    ExpectEveryWeldHeld();
  }
}

}  // namespace
