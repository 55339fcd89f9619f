/*
 * Runs a challenge level on the moon mode's data while replacing the parts stock, the storing of
 * the grid and the level-end reaction. Start gives the shared mode object its level and then loads
 * the race scene, whose build screen gets its stock and rover from the overrides here.
 */
#include "progression/modes/GameModeDev.h"

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "gameplay/modes/GameModeManager.h"
#include "platform/context.h"
#include "platform/scenes.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

// The SharedData constructor makes no challenge data, so ChallengeData and Data must both be
// overridden to reach the moon mode's objects.
GameModeDev::GameModeDev() : GameModeChallenges(SharedData{}) { savable = false; }

namespace {
// The mode object lives with the game's other state: a fresh game makes a fresh one.
struct DevModeHolder {
  std::unique_ptr<GameModeDev> mode;
};
}  // namespace

GameModeDev& GameModeDev::Instance() {
  auto& holder = Ctx<DevModeHolder>();
  if (!holder.mode) holder.mode = std::make_unique<GameModeDev>();
  return *holder.mode;
}

// The moon challenges' data and attempts serve as this mode's own.
DH::ChallengeData& GameModeDev::ChallengeData() { return CoreData::GameModes::Moon().ChallengeData(); }

GameMode::IDataOfGameMode& GameModeDev::Data() { return CoreData::GameModes::Moon().Data(); }

std::optional<std::map<CoreDataShop::PartType, int>> GameModeDev::InitPartBtn() {
  if (GameModeManager* m = GameMode::Instance())
    if (Engine::GameObject* mass = m->RoverMassIndicator.get()) mass->SetActive(false);
  std::map<CoreDataShop::PartType, int> stock;
  // Assigning rather than adding keeps a type listed under two categories at 100.
  for (const auto& [category, types] : GamePartData::AllParts())
    for (CoreDataShop::PartType t : types) stock[t] = 100;
  return stock;
}

void GameModeDev::InitConstructionZone(RoverDataModel& model) {
  GameModeChallenges::InitConstructionZone(model);
  SaveConstructionZone(model, nullptr);
}

void GameModeDev::SplashLevelEnded_Click() { CoreData::setGameState(CoreData::GameState::restart); }

void GameModeDev::Start(int challengeId) {
  GameModeDev& mode = Instance();
  // SetUpRun leaves the scene alone, so mode and level are in place before the load is requested.
  SetUpRun(mode, challengeId);
  Engine::SceneManager::LoadScene(SceneSwitcher::SceneName(SceneSwitcher::Scene::Game));
}

}  // namespace DH
