// A rover on tracks in the real race scene: the belt is drawn round the track's wheels and its
// treads run as the wheels turn, never faster than the belt's own limit a frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/image.h"
#include "platform/spline.h"
#include "tests/garage/BuildScreenFixture.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/physics/LineRendererController.h"

namespace DH::Testing {
namespace {

class TrackBelt : public BuildScreenTest {};

TEST_F(TrackBelt, TheBeltIsDrawnRoundTheWheelsAndRunsWithThem) {
  LoadProfile();
  // A garage design on a track: the cabin over it, the battery beside the cabin, a box over the
  // track's far end.
  GamePartData::UserParts() = {{PT::battery_base, 1}, {PT::box_base, 1}, {PT::wheel_track_snowmobile, 1}};
  for (PT t : {PT::battery_base, PT::box_base, PT::wheel_track_snowmobile}) GamePartData::PartsLevels().emplace(t, 0);
  auto& zone = CoreData::CarConstructor::ConstructionZone();
  zone = {};
  zone[2][4] = CoreData::CarConstructor::PartShortInfo{PT::cabin, 0};
  zone[2][3] = CoreData::CarConstructor::PartShortInfo{PT::battery_base, 0};
  zone[2][6] = CoreData::CarConstructor::PartShortInfo{PT::box_base, 0};
  zone[1][4] = CoreData::CarConstructor::PartShortInfo{PT::wheel_track_snowmobile, 0};
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
  OpenBuildScreen();
  ASSERT_EQ(TypeAt(1, 4), PT::wheel_track_snowmobile);
  GameController::Instance()->playBtnClick(nullptr);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  Frames(60);
  std::vector<LineRendererController*> belts = rt().FindObjectsOfType<LineRendererController>(false);
  ASSERT_EQ(belts.size(), 1u) << "the track has its belt";
  LineRendererController* belt = belts.front();
  ASSERT_TRUE(belt->myRageSpline);
  Engine::SplineShape* line = belt->myRageSpline.get();
  EXPECT_TRUE(line->closed) << "the belt runs round";
  EXPECT_EQ(line->PointCount(), 4u);
  EXPECT_GT(belt->totalLineLength, 4.0f);

  // Forward: the wheels turn and the treads run, at most the limit a frame.
  const float start = line->textureOffset().x;
  HoldForward(true);
  float last = start, largest = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    const float now = line->textureOffset().x;
    if (std::fabs(now) < 90) largest = std::max(largest, std::fabs(now - last));
    last = now;
  }
  EXPECT_GT(std::fabs(last - start), 1.0f) << "the treads ran";
  EXPECT_LE(largest, belt->MaxTextureOffsetPerFrame + 1e-4f);

  // On the screen: the belt's dark treads along the bottom of the rover.
  Engine::RgbaImage img = renderer()->ReadPixels();
  if (const char* dir = std::getenv("DH_TEST_SHOTS")) Engine::Png::Write(std::string(dir) + "/track_belt.png", img);
  Engine::Camera* cam = Engine::Camera::main();
  (void)cam;
  int treads = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const auto p = img.At(x, y);
      treads += (std::abs(p.r - 0x2B) < 5 && std::abs(p.g - 0x2B) < 5 && std::abs(p.b - 0x30) < 5) ||
                (std::abs(p.r - 0x55) < 5 && std::abs(p.g - 0x56) < 5 && std::abs(p.b - 0x5E) < 5);
    }
  EXPECT_GT(treads, 400) << "the belt is drawn";
}

}  // namespace
}  // namespace DH::Testing
