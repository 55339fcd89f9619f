#pragma once
// A fresh process for every test: the engine, the game's static state and an empty in-memory
// settings store.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "core/boot/Boot.h"
#include "core/boot/SceneSwitcher.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataLoader.h"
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
#include "vehicle/parts/GamePartData.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/trophies/ActivityManagers.h"

namespace DH::Testing {

inline void ResetGame() {
  Engine::Runtime::Reset();
  Engine::Prefs::OpenInMemory();
  Engine::Clocks::Set(std::make_shared<Engine::ManualClock>());
  CoreData::ResetForTests();
  GlobalTimeCounter::ResetForTests();
  NTP::ResetForTests();
  SceneSwitcher::ResetForTests();
  SequenceInitializer::ResetForTests();
  CoreDataConfigLoader::ResetForTests();
  CoreDataLoader::ClearAllLoadedPointer();
  GameLoaderController::LoadingConfigWasCompleteState = false;
  GameLoaderController::AllComponentsWasLoadedState = false;
  SplashManager::IsSplashShowingAllowed = true;
  CoreDataSocial::InitTables();
  CoreDataShop::ResetForTests();
  GamePartData::ResetForTests();
  CarElement::Connector::ResetForTests();
  GameController::ResetForTests();
  RoverDataModel::TemplateBodies = nullptr;
  RoverDataModel::TemplateIsWheel = nullptr;
  RoverDataModel::SaveConstructionZone = nullptr;
  PartContent::ResetForTests();
  CarController::ResetForTests();
  CarBlackBox::ResetForTests();
  CheckPoint::ResetForTests();
  CheckpointLevelEnd::ResetForTests();
  CarElement::RoverImpact::ResetForTests();
  CarElement::RoverBuilder::ResetForTests();
  CarElement::ResetPartPhysicsForTests();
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
