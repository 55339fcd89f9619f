// Speed of the shop: one frame of the parts page drawn at 1280 x 720 while its row of tiles
// scrolls back and forth, with every part of the catalogue in one category (about 60 tiles).
#include <benchmark/benchmark.h>

#include <memory>

#include "ScrollSweep.h"
#include "content/scenes/Scenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "gameplay/modes/GameMode.h"
#include "economy/data/PartData.h"
#include "economy/shop/ShopPages.h"
#include "platform/context.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/scroll.h"
#include "ui/dialogs/SplashController.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/parts/GamePartData.h"

namespace {

using namespace DH;
using GS = CoreData::GameState;
constexpr float kFrame = 1.f / 60;

// Everything before the timed loop is set-up run through the real game: content is loaded, the
// level scene is brought to the build screen, and the shop is opened there. The loop then times
// just a scroll change and the frame that follows it.
void BM_ShopPageFrame720p(benchmark::State& state) {
  Engine::FrameLoop::Reset();
  GameContext::Renew();
  Engine::Prefs::OpenInMemory();
  Engine::Clocks::Set(std::make_shared<Engine::ManualClock>());
  Engine::Log::SetConsoleEnabled(false);
  Engine::Input::Reset();
  Engine::Input::InstallFrameHook();
  auto renderer = Engine::Renderer::CreateSoftware(1280, 720);
  // Only a raw pointer is handed over; this function keeps ownership, so the pointer is cleared
  // again at the end, before the renderer is destroyed.
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  CoreDataLoader::LoadContentFromAsset();
  CoreDataLoader::LoadAllData();
  CoreDataAssetLoader::loadPlanetConfigAsset();
  Engine::GameObject* time = Engine::CreateGameObject("GlobalTimeCounter");
  time->AddComponent<GlobalTimeCounter>();
  // The counter is created before the scene is loaded and has to outlive that load.
  Engine::DontDestroyOnLoad(time);
  Content::RegisterScenes();
  CoreData::MainData::setTotalRaceCount(1);
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  DH2Utill::SetCurrentLevelByMissionId(1);
  Engine::SceneManager::LoadScene("Game");
  // The limit of 600 steps of 1/60 s gives the game ten seconds of its own time to reach the build
  // screen.
  if (!Engine::FrameLoop::RunUntil([] { return CoreData::gameState() == GS::roverBuilderMenu; }, 600, kFrame)) {
    state.SkipWithError("the build screen did not open");
    return;
  }
  // Every part of the catalogue on the wheels page, none held back by a seasonal event.
  for (auto& [type, record] : CoreDataShop::AllParts()) {
    // The record is a reference, so this changes the shared catalogue itself; it has to happen
    // before the page is opened and sorted by category below.
    record.Category = CoreDataShop::PartCategory::Wheel;
    record.PartOfEvent = CoreDataShop::GameSpecialEvents::None;
  }
  SplashController* registry = SplashController::Instance();
  registry->RegisterOpenedSplash(SplashNames::SplashCategoryShop);
  Engine::FrameLoop::RunFrames(10, kFrame);
  SplashCategoryShop::openPartShop(nullptr);
  auto* page = dynamic_cast<SplashPartsShop*>(registry->GetSplash(SplashNames::SplashPartShop));
  // The cast gives null for a missing splash as well as for one of another type.
  if (!page || !page->scrollableAreaController) {
    state.SkipWithError("the parts page did not open");
    return;
  }
  page->SortShopContentByType(PlaneGetEquipment::PlaneCategory::wheels);
  // Half a second of frames (30 / 60) keeps the work of opening and sorting out of the timing.
  Engine::FrameLoop::RunFrames(30, kFrame);
  // Starts at 0 and moves by 0.01 a frame, so one pass over the row takes about 100 frames.
  Bench::ScrollSweep sweep{0, 0.01f};
  for (auto _ : state) {
    page->scrollableAreaController->SetValue(sweep.Next());
    Engine::FrameLoop::Frame(kFrame);
  }
  int shown = 0;
  // Counted once, after the last timed frame, by each tile's own active flag.
  for (PlaneGetEquipment* t : page->allPlane) shown += t->gameObject().activeSelf() ? 1 : 0;
  state.counters["tiles"] = shown;
  Engine::FrameLoop::Reset();
  Engine::Input::Reset();
  Engine::Renderer::SetCurrent(nullptr);
}
BENCHMARK(BM_ShopPageFrame720p)->Unit(benchmark::kMillisecond);

}  // namespace
