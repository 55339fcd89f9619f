#include "gameplay/level/LevelManager.h"

#include <stdexcept>

#include "platform/context.h"
#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/tween.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {
struct LevelManagerLive {
  bool loadFailed = false;
};

// Content's check of level scenes: set once at start-up with the scene registrations.
LevelManager::SceneCheck& Check() {
  static LevelManager::SceneCheck check;
  return check;
}
}  // namespace

void LevelManager::SetSceneCheck(SceneCheck check) { Check() = std::move(check); }
bool LevelManager::LoadFailed() { return Ctx<LevelManagerLive>().loadFailed; }

std::shared_ptr<Engine::AsyncOperation> LevelManager::LoadLevelScene(const std::string& sceneName) {
  if (!Engine::SceneManager::SceneExists(sceneName)) throw std::runtime_error("there is no level scene " + sceneName);
  std::string error;
  if (Check() && !Check()(sceneName, error)) throw std::runtime_error(error);
  auto op = Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive);
  if (!op) throw std::runtime_error("the level scene " + sceneName + " could not be loaded");
  return op;
}

void LevelManager::Start() {
  if (!LoadFailed()) return;
  // Closing the message goes back to the menu; without a message box the menu comes at once.
  MessageBox* box = MessageBox::instance();
  if (box && SplashController::Instance()) {
    box->OnClose = [] { CoreData::setGameState(CoreData::GameState::mainMenu); };
    box->showMessageBox(TextPresets::Get("LEVEL_FILE_BROKEN"));
  } else {
    MessageBox::setMessage(TextPresets::Get("LEVEL_FILE_BROKEN"));
    CoreData::setGameState(CoreData::GameState::mainMenu);
  }
}

void LevelManager::Awake() {
  Ctx<LevelManagerLive>().loadFailed = false;
  if (bgLoader) StartCoroutine(loadLevelContent());
}

Engine::Routine LevelManager::loadLevelContent() {
  CoreDataShop::LevelConfig() = nullptr;
  std::shared_ptr<Engine::AsyncOperation> op;
  try {
    if (GameMode* mode = CoreData::gameMode()) op = mode->LoadLevel();
  } catch (const std::exception& e) {
    const LevelParam& run = CoreData::CurrentLevel();
    Engine::Log::Error("LevelManager.loadLevelContent : Cant load level by ID: " + std::to_string(run.levelID()) +
                       " and name: " + run.levelName + " " + e.what());
    // The race does not start on a level without a track; the player is told at the first frame.
    Ctx<LevelManagerLive>().loadFailed = true;
  }
  if (op) {
    while (!op->isDone()) co_await Engine::NextFrame{};
  } else {
    co_await Engine::NextFrame{};
  }
  Engine::Tweens::Init();
}

}  // namespace DH
