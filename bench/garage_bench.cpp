// Speed of the build screen and the garage: one frame of the build screen with a full grid and a
// part being dragged, drawn at 1280 x 720; and drawing one garage miniature into its texture.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/scenes/Scenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/modes/GameMode.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "ui/dialogs/SplashController.h"
#include "ui/util/DH2Utill.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "gameplay/garage/GarageController.h"
#include "gameplay/garage/ViewOfRover.h"
#include "vehicle/parts/GamePartData.h"

namespace {

using namespace DH;
using PT = CoreDataShop::PartType;
using GS = CoreData::GameState;
constexpr float kFrame = 1.f / 60;

// Every cell of the grid holds a part: wheels along the bottom row, batteries at the row ends,
// boxes everywhere else, the cabin in the middle.
void FullDesign() {
  using PS = CoreData::CarConstructor::PartShortInfo;
  // A reference to the live zone, so the cells are written in place.
  auto& zone = CoreData::CarConstructor::ConstructionZone();
  std::map<PT, int> used;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) {
      PT type = PT::box_base;
      // The cabin covers columns 4 and 5 of rows 2 and 3: row 2 holds cabin, row 3 Locked. The
      // wheel test comes before the battery test, so the ends of row 0 are wheels. In total that
      // is 4 wheels at columns 0, 3, 6 and 9, 8 batteries, 34 boxes and 4 cabin cells.
      if ((i == 2 || i == 3) && (j == 4 || j == 5)) type = i == 2 ? PT::cabin : PT::Locked;
      else if (i == 0 && j % 3 == 0) type = PT::wheel_base;
      else if (j == 0 || j == 9) type = PT::battery_base;
      zone[static_cast<size_t>(i)][static_cast<size_t>(j)] = PS(type, 0);
      // Cabin and Locked cells are not counted, so they get no stock below.
      if (type != PT::cabin && type != PT::Locked) ++used[type];
    }
  for (auto [type, n] : used) {
    // The stock is overwritten: 34 boxes on the grid make 35 owned.
    GamePartData::UserParts()[type] = n + 1;  // one more of each on the strip
    // Unlike the stock, a level already present is kept, as emplace does not replace it.
    GamePartData::PartsLevels().emplace(type, 0);
  }
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
  Engine::Prefs::SetInt("FirstRover", 1);
}

// A player who has raced, on the build screen of the tutorial level with the full grid, drawn by
// a 1280 x 720 renderer.
struct BuildScreenScene {
  std::unique_ptr<Engine::Renderer> renderer;
  bool ready = false;

  // The order matters. Old objects go before the context is renewed, the renderer is current
  // before a scene is loaded, and the design is written after the stored data is loaded but before
  // the "Game" scene opens.
  BuildScreenScene() {
    Engine::FrameLoop::Reset();
    GameContext::Renew();
    Engine::Prefs::OpenInMemory();
    Engine::Clocks::Set(std::make_shared<Engine::ManualClock>());
    Engine::Log::SetConsoleEnabled(false);
    Engine::Input::Reset();
    Engine::Input::InstallFrameHook();
    renderer = Engine::Renderer::CreateSoftware(1280, 720);
    Engine::Renderer::SetCurrent(renderer.get());
    Engine::SceneRenderer::Install();
    CoreDataLoader::LoadContentFromAsset();
    CoreDataLoader::LoadAllData();
    CoreDataAssetLoader::loadPlanetConfigAsset();
    Engine::GameObject* time = Engine::CreateGameObject("GlobalTimeCounter");
    time->AddComponent<GlobalTimeCounter>();
    // Keeps the time counter alive through the LoadScene below.
    Engine::DontDestroyOnLoad(time);
    Content::RegisterScenes();
    FullDesign();
    CoreData::MainData::setTotalRaceCount(1);
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    DH2Utill::SetCurrentLevelByMissionId(19);
    Engine::SceneManager::LoadScene("Game");
    // Stays false if the builder state is not reached within the limit; both benchmarks then skip
    // with an error.
    ready = Engine::FrameLoop::RunUntil([] { return CoreData::gameState() == GS::roverBuilderMenu; }, 600,
                                            kFrame);
    // Half a second of game time more, so that the first frames of the screen are not measured.
    Engine::FrameLoop::RunFrames(30, kFrame);
  }
  // The current renderer is cleared here because the member that owns it is destroyed right after
  // this body, which would leave a dangling pointer.
  ~BuildScreenScene() {
    Engine::FrameLoop::Reset();
    Engine::Input::Reset();
    Engine::Renderer::SetCurrent(nullptr);
  }
  // Null while there is no controller or it has no build view; the caller does not own the result.
  static BuildAreaUIView* Screen() {
    GameController* c = GameController::Instance();
    return c ? c->buildAreaUIView.get() : nullptr;
  }
  // Turns a world position into the screen position that the touch calls take, dropping the depth.
  // Needs a main camera.
  static Engine::Vector2 Pixel(Engine::Vector3 w) {
    const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint(w);
    return {s.x, s.y};
  }
};

// Starts a real drag through touch input, then times whole frames while the finger keeps moving.
// Setting up the scene, picking up the part and letting it go are outside the timing.
void BM_BuildScreenFrame(benchmark::State& state) {
  BuildScreenScene scene;
  BuildAreaUIView* screen = scene.Screen();
  if (!scene.ready || !screen) {
    state.SkipWithError("the build screen did not open");
    return;
  }
  // A box lifted off the grid and held over it.
  const Engine::Vector2 from = scene.Pixel(screen->SlotButton(1, 1)->transform().position());
  const Engine::Vector2 over = scene.Pixel(screen->SlotButton(4, 8)->transform().position());
  Engine::Input::PushTouchDown(from);
  // The touch gets a frame of its own before it moves, so that press and move are not handled in
  // the same frame.
  Engine::FrameLoop::RunFrames(1, kFrame);
  Engine::Input::PushTouchMove(over);
  Engine::FrameLoop::RunFrames(2, kFrame);
  // Without this check the loop would time a screen with nothing being dragged.
  if (!screen->dnd) {
    state.SkipWithError("no drag started");
    return;
  }
  int k = 0;
  for (auto _ : state) {
    // Moves the finger a little on each frame, up to 39 pixels in x and 24 in y, so no two frames
    // in a row have the same position. The pattern repeats after 200 frames.
    Engine::Input::PushTouchMove({over.x + static_cast<float>(k % 40), over.y - static_cast<float>(k % 25)});
    ++k;
    Engine::FrameLoop::Frame(kFrame);
  }
  // Ends the drag and lets the screen handle it before the scene is torn down.
  Engine::Input::PushTouchUp(over);
  Engine::FrameLoop::RunFrames(2, kFrame);
}
BENCHMARK(BM_BuildScreenFrame)->Unit(benchmark::kMillisecond);

// Opens the garage through its button handler, then builds and draws the first slot's miniature
// over and over without running frames in between.
void BM_Miniature(benchmark::State& state) {
  BuildScreenScene scene;
  if (!scene.ready) {
    state.SkipWithError("the build screen did not open");
    return;
  }
  GameController::Instance()->garageBtnClick(nullptr);
  Engine::FrameLoop::RunFrames(40, kFrame);
  GarageController* garage = GarageController::Instance();
  // The garage or its first slot may be missing; either case ends in the skip below.
  ViewOfRover* view = garage && garage->slot1 ? garage->slot1->view.get() : nullptr;
  if (!view) {
    state.SkipWithError("no garage miniature");
    return;
  }
  // A copy, so each pass builds the same design apart from the live zone.
  const auto design = CoreData::CarConstructor::ConstructionZone();
  for (auto _ : state) {
    // Building and drawing are timed together.
    view->BuildView(design);
    view->RenderNow();
  }
  // Read after the last pass. The texture size is its pixel count, or 0 if there is none.
  state.counters["sprites"] = view->SpritesInUse();
  state.counters["texture_px"] = view->texture() ? view->texture()->width() * view->texture()->height() : 0;
}
BENCHMARK(BM_Miniature)->Unit(benchmark::kMillisecond);

}  // namespace
