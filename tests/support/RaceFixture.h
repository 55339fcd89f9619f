#pragma once
// A planet race in the real race scene: the game's scenes and content, the time service that boot
// makes, the planet mode with a run on a level, and the race scene loaded the way the boot screen
// and the menu load it. Frames are physics steps (0.02 s).
#include <cmath>
#include <vector>

#include "content/parts/PartContent.h"
#include "content/scenes/Scenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "gameplay/level/LevelInitial.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "platform/input.h"
#include "platform/physics2d.h"
#include "platform/scenes.h"
#include "tests/support/GameFixture.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {

class RaceTest : public GameTest {
 protected:
  using GS = CoreData::GameState;
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    GameTest::SetUp();
    StartRaceServices();
  }

  // What the boot has in place before a race scene loads, made again after every restart of the
  // game: the input step, the scenes, the planet configuration and the time service.
  static void StartRaceServices() {
    Engine::Input::Reset();
    Engine::Input::InstallFrameHook();
    Content::RegisterScenes();
    CoreDataAssetLoader::loadPlanetConfigAsset();
    Engine::GameObject* time = Engine::CreateGameObject("GlobalTimeCounter");
    time->AddComponent<GlobalTimeCounter>();
    Engine::DontDestroyOnLoad(time);
  }

  // What a new player owns: the parts of the first rover.
  static void GiveStarterParts() {
    using PT = CoreDataShop::PartType;
    GamePartData::UserParts() = {{PT::box_base, 1}, {PT::battery_base, 1}, {PT::wheel_base, 2}};
  }

  // A planet run on `levelId`, as the boot screen or the menu starts one, and the race scene.
  // With `firstRace` the race starts by itself, as a new player's does.
  void OpenRace(int levelId = 19, bool firstRace = true) {
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    DH2Utill::SetCurrentLevelByMissionId(levelId);
    if (!firstRace) CoreData::MainData::setTotalRaceCount(1);
    states_ = CoreData::GameStateChanged().Subscribe([this] { states.push_back(CoreData::gameState()); });
    Engine::SceneManager::LoadScene("Game");
  }

  bool RunUntilState(GS state, int frames) {
    return rt().RunUntil([state] { return CoreData::gameState() == state; }, frames, kStep);
  }
  void Run(int frames) { rt().RunFrames(frames, kStep); }
  void HoldForward(bool on) { CarController::ClickBtnForwardEvent().Raise(on); }
  static LevelParam& Level() { return CoreData::CurrentLevel(); }
  static Engine::Rigidbody2D* Cabin() { return CarBlackBox::roverRigidbody2D().get(); }
  int Count(GS state) const {
    int n = 0;
    for (GS s : states) n += s == state;
    return n;
  }
  bool Saw(std::vector<GS> order) const {
    size_t at = 0;
    for (GS s : states)
      if (at < order.size() && s == order[at]) ++at;
    return at == order.size();
  }

  std::vector<GS> states;

 private:
  Engine::Subscription states_;
};

}  // namespace DH::Testing
