// The tournament's races: the generated track of the day's seed, the planet mode's race with the
// tournament's objects, results posted on a failed run, and experience only for the distance a
// run adds to the player's best in the current tournament.
#include <cmath>
#include <map>

#include "core/state/CoreData.h"
#include "core/state/LevelInfo.h"
#include "core/state/LevelParam.h"
#include "economy/CoreDataShop.h"
#include "gameplay/RaceHooks.h"
#include "gameplay/level/LevelConstructor.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/modes/GameModeManager.h"
#include "platform/device.h"
#include "platform/log.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/GameCenterSDK.h"

namespace DH {

namespace {

LevelParam& Run() { return CoreData::CurrentLevel(); }

int WholeMetres(float mileage) { return static_cast<int>(std::trunc(mileage)); }

std::shared_ptr<LevelInfo> InfoOfCurrentLevel() {
  if (CoreData::CurrentLevelIsNull()) return nullptr;
  auto it = CoreDataShop::AllLevelsInfo().find(static_cast<Level::LevelName>(Run().levelID()));
  return it == CoreDataShop::AllLevelsInfo().end() ? nullptr : it->second;
}

// The seed of the tournament held now, or none before a reply brought one.
std::optional<std::int32_t> CurrentSeed() { return RaceHooks::TournamentSeed()(); }

bool SameTournamentAsStored() {
  const std::optional<std::int32_t> seed = CurrentSeed();
  return seed && *seed == CoreDataSocial::Tournament::OldSeed();
}

// Posts the run's distance to the tournament; a run that got nowhere posts nothing.
void TournamenLevelEnd() {
  const int metres = WholeMetres(Run().mileage());
  if (metres <= 0) return;
  const std::string design = CoreData::CarConstructor::GetRoveZoneString();
  if (GameCenterManager::WasInit() && !GameCenterManager::GetUserID().empty())
    RaceHooks::SendTournamentData()(GameCenterManager::GetUserName(), GameCenterManager::GetUserID(), metres, design);
  else
    RaceHooks::SendTournamentData()(std::string("No name"), Engine::Device::UniqueIdentifier(), metres, design);
}

}  // namespace

std::shared_ptr<Engine::AsyncOperation> GameModeTournament::LoadLevel() {
  // Copied at every load, not once: the mode object outlives many tournaments, and a track laid
  // by an older seed would not be the one the other players drive.
  if (const std::optional<std::int32_t> seed = CurrentSeed()) LevelConstructor::seed() = *seed;
  return LevelManager::LoadLevelScene("Tourney_1");
}

void GameModeTournament::ChallengeMissionOnEnable() {
  if (GameModeManager* m = Instance()) m->SwitchObjectsTo(GameModeManager::OBJECT_FOR_TOURNAMENT);
  oldRecord = CoreDataSocial::Tournament::OldRecord();
}

std::shared_ptr<LevelEndedConfiguration> GameModeTournament::SplashLevelEnded_Finish() {
  std::shared_ptr<LevelEndedConfiguration> c = GameModeNormal::SplashLevelEnded_Finish();
  if (c) c->enableAdButton = false;
  return c;
}

std::shared_ptr<LevelEndedConfiguration> GameModeTournament::SplashLevelEnded_Failure() {
  LevelParam& run = Run();
  if (!run.RecordTimePoint->empty())
    GameCenterSDK::SetBoardValue(run.RecordTimePoint->back(), static_cast<Level::LevelName>(run.levelID()));
  if (run.mileage() > CoreDataSocial::TargetMileage_Hercules)
    GameCenterSDK::SetAchievements(100, CoreDataSocial::Achievements::Hercules);
  std::shared_ptr<LevelEndedConfiguration> c = GameModeNormal::SplashLevelEnded_Failure();
  if (c) c->enableAdButton = false;
  TournamenLevelEnd();
  return c;
}

void GameModeTournament::SplashPause_SpecialCloseReaction() {
  LevelParam& run = Run();
  if (run.flightTime() > run.recordFlightTime()) run.setRecordFlightTime(run.flightTime());
}

int GameModeTournament::GetExperienceValueByLevel() {
  const std::shared_ptr<LevelInfo> info = InfoOfCurrentLevel();
  if (!info) return 0;
  const int metres = WholeMetres(Run().mileage());
  if (SameTournamentAsStored()) {
    if (oldRecord >= metres) return 0;
    return info->getExpByMeters(static_cast<float>(metres - oldRecord));
  }
  return info->getExpByMeters(static_cast<float>(metres));
}

void GameModeTournament::AddExperienceByLevel() {
  const std::shared_ptr<LevelInfo> info = InfoOfCurrentLevel();
  if (!info) return;
  const int metres = WholeMetres(Run().mileage());
  if (SameTournamentAsStored()) {
    const int stored = CoreDataSocial::Tournament::OldRecord();
    if (stored >= metres) return;
    ExperienceManager::AddExperience(ExperienceItem(info->getExpByMeters(static_cast<float>(metres - stored))), "tournament");
  } else {
    ExperienceManager::AddExperience(ExperienceItem(info->getExpByMeters(static_cast<float>(metres))), "tournament");
    // Without a tournament held there is no seed to count the record against.
    if (const std::optional<std::int32_t> seed = CurrentSeed()) CoreDataSocial::Tournament::setOldSeed(*seed);
  }
  CoreDataSocial::Tournament::setOldRecord(metres);
}

}  // namespace DH
