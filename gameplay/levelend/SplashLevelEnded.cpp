#include "gameplay/levelend/SplashLevelEnded.h"

#include <cmath>

#include "core/profile/CoreDataSaver.h"
#include "economy/loot/BaseLoot.h"
#include "gameplay/level/LevelParam.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/modes/GameMode.h"
#include "services/AudioManager.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"

namespace DH {

SplashLevelEnded::HeaderType SplashLevelEnded::GameStateToHeaderType(CoreData::GameState state) {
  using GS = CoreData::GameState;
  switch (state) {
    case GS::fuelEmpty: return HeaderType::outOfEnergy;
    case GS::timeIsOwer: return HeaderType::timeIsUp;
    default: return HeaderType::pilotDown;
  }
}

void SplashLevelEnded::OnEnable() {
  // The base dialog's step is not run: the game time goes on behind this dialog.
  spashGameState = CoreData::gameState();
  GameMode* mode = CoreData::gameMode();
  configuration.reset();
  if (mode)
    configuration = spashGameState == CoreData::GameState::finish ? mode->SplashLevelEnded_Finish()
                                                                   : mode->SplashLevelEnded_Failure();
  resizeBgFade();
  buttonIsActive = false;
  BaseLoot::EnableLoot() = false;  // the run has ended: nothing more is picked up behind the dialog
  // The longest flight of the run becomes the record (not after leaving the altitude bounds).
  LevelParam& run = CoreData::CurrentLevel();
  if (run.flightTime() > run.recordFlightTime() && spashGameState != CoreData::GameState::criticalAltitude)
    run.setRecordFlightTime(run.flightTime());
  // Stored after the mode's hook, so the records and the completion it wrote are kept.
  CoreDataSaver::SaveCurrentLevel();
  if (!configuration) {
    CloseSplash();
    return;
  }
  updateView();
  StartCoroutine(showContent());
  if (spashGameState == CoreData::GameState::finish) AudioManager::PlayFx(AudioManager::ClipNameID::UI_LevelEndFinish);
}

void SplashLevelEnded::OnDisable() {
  buttonIsActive = false;
  BaseLoot::EnableLoot() = true;
}

void SplashLevelEnded::updateView() {
  const LevelEndedConfiguration& c = *configuration;
  auto set = [](const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text) {
    if (auto* m = mesh.get()) {
      m->SetText(text);
      m->Commit();
    }
  };
  std::string header;
  switch (c.headerSprite) {
    case HeaderType::levelComplete: header = TextPresets::Get(TextPresets::LEVEL_COMPLETE); break;
    case HeaderType::outOfEnergy: header = TextPresets::Get("OUT_OF_ENERGY"); break;
    case HeaderType::timeIsUp: header = TextPresets::Get("TIME_IS_UP"); break;
    case HeaderType::challengeComplete: header = TextPresets::Get(TextPresets::LEVEL_COMPLETE); break;
    case HeaderType::pilotDown: header = TextPresets::Get("PILOT_DOWN"); break;
  }
  set(headerText, header);
  set(hintText, c.hintText);
  std::string result;
  if (c.time < 0) {
    result = TextFormatter::FormatNumber(c.distance) + "m";
  } else {
    result = TextFormatter::FormatTimeForStopwatcher(c.time);
    if (c.deltaTime > 0) result += "  +" + TextFormatter::FormatTimeForStopwatcher(c.deltaTime);
    if (c.deltaTime < 0) result += "  -" + TextFormatter::FormatTimeForStopwatcher(std::fabs(c.deltaTime));
  }
  set(resultText, result);
  std::string reward;
  const std::string n = TextFormatter::FormatNumber(c.coins), x = TextFormatter::FormatNumber(c.xp);
  if (c.coins > 0 && c.xp > 0)
    reward = "+" + n + TextPresets::COINS + "\n+" + x + "xp";
  else if (c.coins > 0)
    reward = "+" + n + TextPresets::COINS;
  else if (c.xp > 0)
    reward = "+" + x + "xp";
  set(rewardText, reward);
}

Engine::Routine SplashLevelEnded::showContent() {
  co_await Engine::NextFrame{};
  co_await Engine::WaitForSecondsRealtime{0.5f};
  buttonIsActive = true;
}

bool SplashLevelEnded::tryClose() {
  if (!buttonIsActive) return true;
  buttonIsActive = false;
  if (GameMode* mode = CoreData::gameMode()) mode->SplashLevelEnded_Click();
  CloseSplash();
  return true;
}

}  // namespace DH
