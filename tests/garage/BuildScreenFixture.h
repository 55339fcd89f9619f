#pragma once
// The build screen in the real race scene: a planet run on the tutorial level loaded the way the
// menu loads it, past the first race (so the race waits for the player), and the screen driven by
// touches at the pixels where its buttons are drawn.
#include <memory>

#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "gameplay/controller/GameController.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/render.h"
#include "tests/support/RaceFixture.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "gameplay/garage/BuildScreenParts.h"
#include "vehicle/model/RoverDataModel.h"

namespace DH::Testing {

class BuildScreenTest : public RaceTest {
 protected:
  using PT = CoreDataShop::PartType;
  static constexpr float kFrame = 1.f / 60;

  void SetUp() override {
    RaceTest::SetUp();
    renderer_ = Engine::Renderer::CreateSoftware(1280, 720);
    renderer_->SetDrawScreenOnlyWhenRead(true);  // as the game's headless run draws
    Engine::Renderer::SetCurrent(renderer_.get());
    Engine::SceneRenderer::Install();
  }
  void TearDown() override {
    Engine::FrameLoop::Reset();
    Engine::Renderer::SetCurrent(nullptr);
    renderer_.reset();
    RaceTest::TearDown();
  }

  // The stored profile read as the boot reads it (a new player's on an empty store).
  static void LoadProfile() {
    CoreDataLoader::LoadContentFromAsset();
    CoreDataLoader::LoadAllData();
  }

  // The race scene up to the build screen, with the first rover on the grid.
  void OpenBuildScreen(int levelId = 19) {
    OpenRace(levelId, false);
    ASSERT_TRUE(RunUntilState(GS::roverBuilderMenu, 600));
    Frames(5);
    ASSERT_NE(Screen(), nullptr);
  }

  void Frames(int n) { rt().RunFrames(n, kFrame); }

  static BuildAreaUIView* Screen() {
    GameController* c = GameController::Instance();
    return c ? c->buildAreaUIView.get() : nullptr;
  }
  static RoverDataModel* Model() {
    GameController* c = GameController::Instance();
    return c ? c->roverDataModel.get() : nullptr;
  }
  static PT TypeAt(int i, int j) {
    const PartSlot* s = Model() ? Model()->GetPartSlot(i, j) : nullptr;
    return s ? s->CurrentPartType() : PT::None;
  }
  static float RotationAt(int i, int j) {
    const PartSlot* s = Model() ? Model()->GetPartSlot(i, j) : nullptr;
    return s ? s->GetRotatePosition() : 0;
  }
  static int StripCount(PT type) {
    BtnPart* b = Screen() ? Screen()->PartButton(type) : nullptr;
    return b ? b->countOfParts() : -1;
  }

  // Where a world point is drawn on the screen, in pixels from the bottom-left corner.
  static Engine::Vector2 Pixel(Engine::Vector3 world) {
    Engine::Camera* cam = Engine::Camera::main();
    const Engine::Vector3 s = cam ? cam->WorldToScreenPoint(world) : world;
    return {s.x, s.y};
  }
  static Engine::Vector2 CellPixel(int i, int j) {
    return Pixel(Screen()->SlotButton(i, j)->transform().position());
  }
  static Engine::Vector2 StripPixel(PT type) { return Pixel(Screen()->PartButton(type)->transform().position()); }

  // A finger put down at `from`, moved evenly to `to` over `frames` frames and lifted there; then
  // the return flight has time to land.
  void Drag(Engine::Vector2 from, Engine::Vector2 to, int frames = 12, bool lift = true) {
    Engine::Input::PushTouchDown(from);
    Frames(1);
    for (int k = 1; k <= frames; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(frames);
      Engine::Input::PushTouchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      Frames(1);
    }
    if (!lift) return;
    Engine::Input::PushTouchUp(to);
    Frames(30);
  }
  void TapAt(Engine::Vector2 p) {
    Engine::Input::Tap(p);
    Frames(3);
  }

  Engine::Renderer* renderer() const { return renderer_.get(); }

 private:
  std::unique_ptr<Engine::Renderer> renderer_;
};

}  // namespace DH::Testing
