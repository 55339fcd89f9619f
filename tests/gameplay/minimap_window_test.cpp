// The minimap's window in the real race scene when the rover leaves the picture: high above the
// level its point turns into an arrow at the top edge pointing up, far behind the start the
// window stays at the picture's left end with the arrow pointing left, far beyond the finish the
// window stops at the right end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gameplay/hud/Minimap.h"
#include "progression/modes/GameModeChallenges.h"
#include "tests/support/RaceFixture.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/Part.h"

namespace DH::Testing {
namespace {

class MinimapWindow : public RaceTest {
 protected:
  // Moves every body of the rover by `by` (world units), as if it had driven there.
  static void MoveRover(Engine::Vector2 by) {
    std::vector<Engine::Rigidbody2D*> bodies;
    std::function<void(Engine::Transform&)> walk = [&](Engine::Transform& t) {
      if (auto* b = t.gameObject().GetComponent<Engine::Rigidbody2D>())
        if (std::find(bodies.begin(), bodies.end(), b) == bodies.end()) bodies.push_back(b);
      for (Engine::Transform* c : t.children()) walk(*c);
    };
    for (Part* p : Engine::Live(CarElement::RoverImpact::AllRoverParts()))
      if (p) walk(p->transform());
    for (Engine::Rigidbody2D* b : bodies) {
      b->SetPosition(b->position() + by);
      b->SetVelocity({0, 0});
    }
  }
};

TEST_F(MinimapWindow, TheRoversArrowAndTheWindowsEndsWhenTheRoverLeavesThePicture) {
  GiveStarterParts();
  OpenRace(19, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  Run(2);
  Minimap* minimap = rt().FindObjectOfType<Minimap>();
  ASSERT_NE(minimap, nullptr);
  ASSERT_GT(minimap->widthTexture, 0) << "the picture's geometry is laid at the start";
  Engine::SpriteRenderer* icon = minimap->roverIcon.get();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->gameObject().activeSelf());
  EXPECT_EQ(icon->spriteId(), Minimap::SPRITE_ID_GUI_POINT_USER) << "inside the window: the point";
  EXPECT_NEAR(minimap->region.x, 0, 1e-5f) << "at the start the window stands at the picture's left end";

  struct Step {
    const char* what;
    Engine::Vector2 by;
    float rotation;  // of the arrow
  };
  const Step steps[] = {
      {"high above the level", {0, 400}, 0},
      {"back down and far behind the start", {-300, -400}, 90},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    MoveRover(s.by);
    Run(1);  // the telemetry reads the cabin's place in the physics step
    EXPECT_TRUE(icon->gameObject().activeSelf());
    EXPECT_EQ(icon->spriteId(), Minimap::SPRITE_ID_MINIMAP_ARROW);
    EXPECT_FLOAT_EQ(icon->transform().localRotation(), s.rotation);
    const float half = (minimap->widthMinimap - icon->GetBounds().size.x) / 2;
    EXPECT_LE(std::fabs(icon->transform().localPosition().x), half + 1e-4f) << "kept inside the minimap";
  }
  EXPECT_NEAR(minimap->region.x, 0, 1e-5f);
  // Far beyond the finish the window stops at the right end.
  MoveRover({minimap->widthCamera + 600, 0});
  Run(1);
  EXPECT_NEAR(minimap->region.x + minimap->region.z, 1, 1e-4f);
  EXPECT_FLOAT_EQ(icon->transform().localRotation(), 270) << "the arrow points right, towards the rover";
}

}  // namespace
}  // namespace DH::Testing
