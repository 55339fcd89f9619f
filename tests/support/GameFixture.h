#pragma once
// A fresh process for every test: the engine, the game's static state and an empty in-memory
// settings store.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "core/context/GameContext.h"
#include "core/boot/Boot.h"
#include "core/boot/SceneSwitcher.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CryptStream.h"
#include "core/profile/RoverDesignText.h"
#include "progression/modes/GameModeChallenges.h"
#include "vehicle/parts/GamePartData.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "content/parts/PartContent.h"
#include "economy/CoreDataShop.h"
#include "gameplay/car/CarBlackBox.h"
#include "gameplay/car/CarController.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/controller/GameController.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/Connector.h"
#include "minigames/lottery/LotteryPoolData.h"
#include "minigames/roulette/Sectors.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "sync/SyncManager.h"
#include "ui/presets/Presets.h"
#include "vehicle/garage/GarageController.h"
#include "economy/currency/CurrencyManager.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "progression/trophies/ActivityManagers.h"
#include "ui/presets/Presets.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/TextPresets.h"

namespace DH::Testing {

inline void ResetGame() {
  Engine::Runtime::Reset();
  // The game's state of the last test goes with its context (after the objects that use it).
  GameContext::Renew();
  Engine::Prefs::OpenInMemory();
  Engine::Clocks::Set(std::make_shared<Engine::ManualClock>());
  CoreData::ResetForTests();
  GlobalTimeCounter::ResetForTests();
  NTP::ResetForTests();
  // No test reaches a public time server: requests go to a closed local port and fail at once.
  NTP::settings().ntpServer = "127.0.0.1";
  NTP::settings().ntpPort = 9;
  NTP::settings().receiveTimeoutMs = 200;
  NTP::settings().firstRetryTimeout = std::chrono::milliseconds(0);
  SceneSwitcher::ResetForTests();
  SequenceInitializer::ResetForTests();
  CoreDataLoader::ResetForTests();
  CoreDataConfigLoader::ResetForTests();  // after the loader: it installs the loader's hooks
  CoreDataShop::AllParts.clear();
  CoreDataShop::ListPurchasedEquipmentId.clear();
  CoreDataShop::ActiveEquipmentPack.clear();
  CoreDataShop::AllTrophies.clear();
  CoreDataShop::AllTrophyTask.clear();
  GamePartData::ResetForTests();
  CoreData::GameModes::Moon().challengeData.ResetForTests();
  ChallengeData::ResetStaticsForTests();
  GameModeChallenges::countOfLevelsCache = -1;
  GameModeTournament::TourneyData.attempts_ = 0;
  GameModeTournament::TourneyData.LivesWasChanged.Clear();
  GameModeSpecialEvent::ResetForTests();
  CryptUtils::ResetServerFileKey();
  RoverDesignText::ResetFootprints();
  GameLoaderController::LoadingConfigWasCompleteState = false;
  GameLoaderController::AllComponentsWasLoadedState = false;
  SplashManager::IsSplashShowingAllowed = true;
  CoreDataSocial::InitTables();
  CoreDataShop::ResetForTests();
  MiniGame::LotteryPoolData::ResetForTests();
  MiniGame::Sectors::ResetForTests();
  ExperienceManager::ResetForTests();
  GarageController::ResetPricesForTests();
  GameModeChallenges::ResetTierTableForTests();
  SyncManager::ResetForTests();
  Engine::Resources::SetContentDir("");
  CarElement::Connector::ResetForTests();
  GameController::ResetForTests();
  PartContent::ResetForTests();
  CarController::ResetForTests();
  CarBlackBox::ResetForTests();
  CheckPoint::ResetForTests();
  CheckpointLevelEnd::ResetForTests();
  CarElement::RoverImpact::ResetForTests();
  CarElement::RoverBuilder::ResetForTests();
  CarElement::ResetPartPhysicsForTests();
  CoreDataShop::LevelConfig = nullptr;
  TextPresets::ResetForTests();
  Engine::Localization::ResetForTests();
  TimerPresets::ResetForTests();
  CurrencyManager::ResetForTests();
  MessageBox::ResetForTests();
  SplashBase::ResetTimeScaleBookkeeping();
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGame(); }
  void TearDown() override {
    Engine::Runtime::Reset();
    Engine::Clocks::Reset();
  }
  static Engine::Runtime& rt() { return Engine::Runtime::Get(); }
  static std::string ActiveScene() {
    auto* s = Engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
};

}  // namespace DH::Testing
