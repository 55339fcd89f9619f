/*
 * Carries a challenge from its start to its payout, for the Moon mode and for the daily challenge
 * built on it. StartRun sets the mode, the challenge id and a new level record before the game
 * scene loads; the mission panel then works out the coins and experience that the end window and
 * the experience payout read later. The daily mode borrows the Moon mode's attempts and level
 * list, but has its own reward, finish count and a timer that closes it until midnight. Caches,
 * tables and counters live in context structs rather than in the mode objects.
 */
#include "progression/modes/GameModeChallenges.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/boot/SceneSwitcher.h"
#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "core/time/GlobalTimeCounter.h"
#include "ui/util/CameraConfig.h"
#include "gameplay/level/LevelManager.h"
#include "core/state/LevelParam.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/modes/GameModeManager.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/text.h"
#include "economy/events/GameEventsData.h"
#include "progression/experience/ExperienceManager.h"
#include "services/GameCenterSDK.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"
#include "ui/util/RunSeed.h"

namespace DH {

namespace {
struct ChallengeModeLive {
  std::mt19937 hints{SeedFromClock()};  // which hint a failed challenge shows, new at each start
};

// Replaces the first match only and returns the text unchanged when there is none.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  const auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// Cuts toward zero and does not round: 99.9 gives 99.
int WholeMetres(float mileage) { return static_cast<int>(std::trunc(mileage)); }

// The text is set and committed even with show false, so a hidden mesh does not keep its old line.
void SetMesh(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text, bool show = true) {
  if (Engine::TextMesh* m = mesh.get()) {
    m->gameObject().SetActive(show);
    m->SetText(text);
    m->Commit();
  }
}
}  // namespace

// --- tiers and levels ----------------------------------------------------------------------------
std::vector<int> GameModeChallenges::BuiltInTierTable() {
  // Entry n - 1 holds the player level that opens tier n: tier 1 opens at level 1, tier 2 at 6 and
  // tier 16 at 30.
  return {1, 6, 9, 13, 15, 17, 19, 21, 23, 24, 25, 26, 27, 28, 29, 30};
}

void GameModeChallenges::SetLevelToUnlockTier(int tierNumber, int level) {
  // Tiers count from 1, and lower numbers are ignored. A gap is filled with the same level: with
  // two entries, setting tier 5 to level 20 makes tiers 3, 4 and 5 all open at 20.
  if (tierNumber < 1) return;
  while (static_cast<int>(levelToUnlockTier_().size()) < tierNumber) levelToUnlockTier_().push_back(level);
  levelToUnlockTier_()[static_cast<std::size_t>(tierNumber - 1)] = level;
}

int GameModeChallenges::GetLevelToUnlockTier(int tierNumber) {
  // An empty table (a configuration without tiers) opens every tier from the first level.
  if (levelToUnlockTier_().empty()) return ExperienceManager::MIN_LEVEL;
  // A number outside the table falls through to the last entry: with the built-in 16 tiers, tier
  // 20 needs level 30, and so does tier 0.
  if (tierNumber >= 1 && tierNumber <= static_cast<int>(levelToUnlockTier_().size()))
    return levelToUnlockTier_()[static_cast<std::size_t>(tierNumber - 1)];
  return levelToUnlockTier_().back();
}

int GameModeChallenges::CountOfLevels() {
  // A negative cache means not counted yet, so the loader is asked once and a count of 0 is kept
  // too.
  if (countOfLevelsCache() < 0) countOfLevelsCache() = CoreDataLoader::CountOfChallengeLevels("Day_");
  return countOfLevelsCache();
}

// --- construction ----------------------------------------------------------------------------------
GameModeChallenges::GameModeChallenges() : data_(std::make_unique<DH::ChallengeData>("Moon")) {
  savable = false;
  canAppendPartBtn = true;
  // Built from *data_, so the data has to exist first; the initializer list sees to that.
  attempts_ = std::make_unique<ChallengeAttempts>(*data_);
}

// Makes neither data_ nor attempts_. A mode built this way has to supply both Data and
// ChallengeData itself, as the daily mode does with the Moon mode's.
GameModeChallenges::GameModeChallenges(SharedData) {
  savable = false;
  canAppendPartBtn = true;
}

GameModeChallenges* GameModeChallenges::Self() { return &CoreData::GameModes::Moon(); }

void GameModeChallenges::setChallengeId(int levelNumber) {
  const int n = static_cast<int>(ChallengeData().LevelsStatus().size());
  // With 80 levels, 95 becomes 80 and 0 becomes 1. The upper bound is raised to 1 for an empty
  // list, because std::clamp needs a low bound no greater than the high one.
  challengeId_ = std::clamp(levelNumber, 1, std::max(n, 1));
}

std::string GameModeChallenges::ChallengeName() const { return TextPresets::Challenges; }

void GameModeChallenges::SetUpRun(GameModeChallenges& mode, int challengeId) {
  CoreData::setGameMode(&mode);
  mode.setChallengeId(challengeId);
  // Each run gets a new record with zeroed bests. Its level id is Earth for every challenge;
  // LoadLevel picks the scene by the challenge id.
  auto level = std::make_shared<LevelParam>();
  level->setLevelID(static_cast<int>(Level::LevelName::Earth));
  level->setRecordMileage(0);
  level->setRecordFlightTime(0);
  level->setUserLevel(0);
  CoreData::setCurrentLevel(level);
}

bool GameModeChallenges::StartRun(GameModeChallenges& mode, int levelNumber, Engine::Component* from) {
  const bool daily = mode.Id() == CoreData::GameModeId::Dailychallenge;
  // A spent daily challenge is refused before the current mode or level is touched.
  if (daily && GameModeDailyChallenges::TimerIsActive()) return false;
  // The run is made before the scene is asked for: a scene that loads at once reads it in its
  // set-up (the faded change loads later, so the order makes no difference there).
  SetUpRun(mode, daily ? DH::ChallengeData::GetNextRandomDailyChallenge() : levelNumber);
  if (from)
    SceneSwitcher::SwitchToScene(SceneSwitcher::Scene::Game, from);
  else
    Engine::SceneManager::LoadScene(SceneSwitcher::SceneName(SceneSwitcher::Scene::Game));
  return true;
}

// --- the race flow's questions --------------------------------------------------------------------
std::shared_ptr<Engine::AsyncOperation> GameModeChallenges::LoadLevel() {
  // Challenge 7 loads the scene "Day_7", the same prefix that CountOfLevels counts.
  return LevelManager::LoadLevelScene("Day_" + std::to_string(ChallengeId()));
}

int GameModeChallenges::SetActivePointerOfPage(const std::map<Level::LevelName, int>&, int) {
  // Both arguments are ignored: with two active special events the answer is 2.
  return static_cast<int>(CoreData::ActiveSpecialEvents().size());
}

std::optional<std::map<CoreDataShop::PartType, int>> GameModeChallenges::InitPartBtn() {
  if (GameModeManager* m = Instance())
    if (Engine::GameObject* mass = m->RoverMassIndicator.get()) mass->SetActive(false);
  return std::nullopt;
}

void GameModeChallenges::InitConstructionZone(RoverDataModel& model) {
  CoreDataLoader::LoadDailyMission(ChallengeId());
  initConstructionZoneByRoverZone(model, nullptr);
}

void GameModeChallenges::missionPanel() {
  GameModeManager* m = Instance();
  if (m) {
    m->SwitchObjectsTo(GameModeManager::OBJECT_FOR_DAILY);
    // The premade rover cannot be changed: the lock covers the visible screen.
    if (Engine::GameObject* lock = m->ChallengeMission.LockConstructZoneCollider.get()) {
      const float zoom = CameraConfig::CameraZoomFactor(), ppm = CameraConfig::PixelsPerMeter();
      // Pixels divided by pixels per metre, times the zoom, give world size: 1000 pixels at 100
      // per metre and zoom 1.5 make 15.
      const Engine::Vector3 size{zoom * CameraConfig::ScreenWidth() / ppm, zoom * CameraConfig::ScreenHeight() / ppm, 1};
      if (auto* collider = lock->GetComponent<Engine::UICollider>()) collider->SetSize(size);
    }
    SetMesh(m->ChallengeMission.TaskMesh, TextPresets::Get(TextPresets::COMPLETE_A_COURSE));
  }
  const int id = ChallengeId();
  const auto& levels = ChallengeData().LevelsStatus();
  // The range is tested before the list is read, so an id outside it counts as not completed.
  const bool completed = id >= 1 && id <= static_cast<int>(levels.size()) &&
                         levels[static_cast<std::size_t>(id - 1)] == DH::ChallengeData::ChallengeStatus::COMPLETED;
  if (completed) {
    // A challenge already completed can be played again but pays nothing.
    reward = 0;
    xpReward = 0;
  } else {
    // Ids count from 1, hence the - 1 before and the + 1 after the division. If a tier held 5
    // levels, ids 1 to 5 would give tier 1 and id 6 tier 2.
    reward = ChallengeData().GetRewardOfTier((id - 1) / DH::ChallengeData::LEVELS_IN_TIER + 1);
    // Grows with the id, and the fraction is cut: a coefficient of 2.5 and id 3 give 7.
    xpReward = static_cast<int>(DH::ChallengeData::CHALLANGE_XP_COEF() * static_cast<float>(id));
  }
  // The event doubles the coins and leaves the experience alone. It comes after the completed
  // check, so a replay stays at 0.
  if (auto ev = GameEventsData::ActiveGameEvent();
      ev && ev->CurrentEventTarget() == GameEvent::EventTarget::Daily && ev->CurrentEventType() == GameEvent::EventType::DoubleCount)
    reward *= 2;
  // Both rewards are settled by now even without a manager; what follows just draws them.
  if (m) {
    if (reward != 0)
      SetMesh(m->ChallengeMission.RewardMesh,
              TextPresets::GetFormat("^CFFE702FF{0} " + std::to_string(reward) + "^CFFFFFFFF" + TextPresets::COINS,
                                     TextPresets::REWARD));
    else
      SetMesh(m->ChallengeMission.RewardMesh, "", false);
    SetMesh(m->ChallengeMission.DayMesh, "");
  }
}

void GameModeChallenges::ChallengeMissionOnEnable() {
  missionPanel();
  // The bars may have shown another mode's attempts (the winter event's) last.
  if (GameModeManager* m = Instance()) m->ShowLivesOf(this);
}

void GameModeChallenges::TryRunGame() {
  // Nothing is spent here. The attempt is taken when the run ends, in Finish or while the failure
  // window is built.
  if (Data().Attempts() <= 0) {
    // The no-attempts window offers more; no run starts.
    if (SplashController* registry = SplashController::Instance())
      registry->RegisterOpenedSplash(SplashNames::SplashNoDailyLives);
    return;
  }
  CoreData::setGameState(CoreData::GameState::startGame);
}

void GameModeChallenges::StartGame() {
  auto& tries = DH::ChallengeData::TotalCountOfTry();
  // setChallengeId keeps the id at 1 or more, so the index does not drop below 0.
  const std::size_t at = static_cast<std::size_t>(ChallengeId() - 1);
  // Grows the list to the full level count at once, or further if the id needs it, with new
  // entries at 0: for id 5 of 80 levels it becomes 80 long.
  if (tries.size() <= at) tries.resize(std::max<std::size_t>(at + 1, static_cast<std::size_t>(CountOfLevels())), 0);
  ++tries[at];
  CoreDataSaver::SaveMoonMissionsTotalCountOfTry();
}

void GameModeChallenges::Finish() {
  spendAttempt();
  // The reward was fixed by the mission panel before the run, so marking the level completed now
  // does not cancel this run's pay; it takes effect the next time the panel is filled.
  ChallengeData().SetStatusOfLevel(ChallengeId() - 1, DH::ChallengeData::ChallengeStatus::COMPLETED);
}

std::shared_ptr<LevelEndedConfiguration> GameModeChallenges::SplashLevelEnded_Finish() {
  auto c = std::make_shared<LevelEndedConfiguration>();
  LevelParam& run = CoreData::CurrentLevel();
  c->headerSprite = SplashLevelEnded::HeaderType::challengeComplete;
  if (reward > 0)
    c->hintText = TextPresets::GetFormat("^CFFE702FF{0} " + std::to_string(reward) + "^CFFFFFFFF" + TextPresets::COINS,
                                         TextPresets::BONUS);
  // Added before the coins are read for the window, so the total shown includes the reward. Each
  // call pays again, so this must run once per finish.
  run.addCoin(reward);
  c->coins = run.Coin;
  c->xp = GetExperienceValueByLevel();
  c->distance = WholeMetres(run.mileage());
  c->enableAdButton = false;
  return c;
}

std::shared_ptr<LevelEndedConfiguration> GameModeChallenges::SplashLevelEnded_Failure() {
  auto c = std::make_shared<LevelEndedConfiguration>();
  LevelParam& run = CoreData::CurrentLevel();
  c->headerSprite = SplashLevelEnded::GameStateToHeaderType(CoreData::gameState());
  const auto& hints = TextPresets::HintForEndLevel_DailyChallenge();
  // An empty list has to be skipped: the distribution includes both ends, and size() - 1 of an
  // empty list would wrap to a huge index.
  if (!hints.empty()) {
    std::uniform_int_distribution<std::size_t> pick(0, hints.size() - 1);
    c->hintText = TextPresets::GetFormat("^CFFE702FF{0}", hints[pick(Ctx<ChallengeModeLive>().hints)]);
  }
  c->coins = run.Coin;
  c->xp = GetExperienceValueByLevel();
  c->distance = WholeMetres(run.mileage());
  // Building the window is what costs a failed run its attempt, so it must be built once per
  // failure.
  spendAttempt();
  return c;
}

void GameModeChallenges::SplashLevelEnded_Click() {
  CoreData::setGameState(CoreData::gameState() == CoreData::GameState::finish ? CoreData::GameState::mainMenu
                                                                              : CoreData::GameState::restart);
}

int GameModeChallenges::GetExperienceValueByLevel() {
  // xpReward is set for each run that shows the panel, won or not, so the finish state decides
  // whether it counts.
  return CoreData::gameState() == CoreData::GameState::finish ? xpReward : 0;
}

void GameModeChallenges::AddExperienceByLevel() {
  if (CoreData::gameState() == CoreData::GameState::finish && xpReward > 0)
    ExperienceManager::AddExperience(ExperienceItem(xpReward), "challenge");
}

std::string GameModeChallenges::GetLevelNameForShareVideo(int) {
  return Replace(TextPresets::Get(TextPresets::DAY_N), TextPresets::NUM, std::to_string(ChallengeId()));
}

// --- the tournament's level ------------------------------------------------------------------------

void GameModeTournament::DataOfTournament::setAttempts(int value) {
  // An unchanged value raises no event and saves nothing. Otherwise the value is clamped before
  // the listeners are told, and saved last.
  if (value == attempts_) return;
  attempts_ = std::clamp(value, 0, CoreDataLoader::MAX_TOURNAMENT_LIVES);
  LivesWasChanged.Raise();
  CoreDataSaver::SaveTournamentLives();
}

// --- the daily challenge -----------------------------------------------------------------------------
struct GameModeDailyChallenges::Live {
  int countOfFinish = -1;  // "CountOfFinishOfDaily", read on first use
};

GameModeDailyChallenges::GameModeDailyChallenges() : GameModeChallenges(SharedData{}) {}

// Daily runs and Moon runs draw on one pool of attempts, so spending one here leaves fewer for the
// other.
GameMode::IDataOfGameMode& GameModeDailyChallenges::Data() { return CoreData::GameModes::Moon().Data(); }

DH::ChallengeData& GameModeDailyChallenges::ChallengeData() { return CoreData::GameModes::Moon().ChallengeData(); }

GlobalTimeCounter::Timer& GameModeDailyChallenges::Timer() {
  // Every call also writes the timer's type and, while it is stopped, its target, so even
  // TimerIsActive brings it up to date.
  GlobalTimeCounter::Timer& timer = GlobalTimeCounter::GetOrCreateTimer(PrefsPresets::DailyChallengeTimer);
  timer.type = GlobalTimeCounter::TimerType::ServerTime;
  // A running timer keeps the target it was started with: it counts to the midnight after the
  // finish, not to the one after today.
  if (!timer.IsActive()) timer.target = TimerPresets::RestartNewDailyTime();
  return timer;
}

bool GameModeDailyChallenges::TimerIsActive() { return Timer().IsActive(); }

int GameModeDailyChallenges::CountOfFinish() {
  int& count = Ctx<Live>().countOfFinish;
  // A negative count means not read yet. A negative stored value is raised to 0, so the profile is
  // read just once.
  if (count < 0) count = std::max(0, ProfileText::ReadInt(PrefsPresets::CountOfFinishOfDaily, 0, "GameModeDailyChallenges.CountOfFinish"));
  return count;
}

void GameModeDailyChallenges::ChallengeMissionOnEnable() {
  // Goes first because it writes its own coin line into RewardMesh, or hides the mesh when the
  // coins are 0. The text below then replaces that line and shows the mesh again.
  missionPanel();
  if (GameModeManager* m = Instance()) m->ShowLivesOf(CoreData::GameModes::get(CoreData::GameModeId::Moon));
  if (GameModeManager* m = Instance()) {
    SetMesh(m->ChallengeMission.RewardMesh,
            TextPresets::GetFormat("^CFFE702FF{0} " + std::to_string(DH::ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS()) +
                                       "^CFFFFFFFF" + TextPresets::CRYSTALS + "  ^CFFE702FF" +
                                       std::to_string(DH::ChallengeData::REWARD_DAILY_CHALLENGE_SPIN) + "^CFFFFFFFF" +
                                       TextPresets::SPIN,
                                   TextPresets::REWARD));
    SetMesh(m->ChallengeMission.DayMesh, "");
  }
}

void GameModeDailyChallenges::Finish() {
  // Unlike the base mode, this does not mark the level completed; it counts finishes instead.
  spendAttempt();
  int& count = Ctx<Live>().countOfFinish;
  // count refers to the cached value itself, and CountOfFinish fills that first if needed: with 4
  // stored and nothing read yet, this gives 5 and not 0.
  count = CountOfFinish() + 1;
  Engine::Prefs::SetInt(PrefsPresets::CountOfFinishOfDaily, count);
  // Tested with >=, so each finish past the goal reports the achievement again.
  if (count >= CoreDataSocial::NumberOfCompleteDailyChallenges_ShortMonth)
    GameCenterSDK::SetAchievements(100, CoreDataSocial::Achievements::ShortMonth);
}

std::shared_ptr<LevelEndedConfiguration> GameModeDailyChallenges::SplashLevelEnded_Finish() {
  auto c = std::make_shared<LevelEndedConfiguration>();
  LevelParam& run = CoreData::CurrentLevel();
  c->headerSprite = SplashLevelEnded::HeaderType::challengeComplete;
  c->hintText = TextPresets::GetFormat("^CFFE702FF{0} " + std::to_string(DH::ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS()) +
                                           "^CFFFFFFFF" + TextPresets::CRYSTALS + " ^CFFE702FF" +
                                           std::to_string(DH::ChallengeData::REWARD_DAILY_CHALLENGE_SPIN) + "^CFFFFFFFF" +
                                           TextPresets::SPIN,
                                       TextPresets::BONUS);
  // Crystals go to the run, while spins are added to the core state directly. As in the base mode,
  // a second call would pay twice.
  run.addCrystals(DH::ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS());
  CoreData::setSpinsAvailable(CoreData::SpinsAvailable() + DH::ChallengeData::REWARD_DAILY_CHALLENGE_SPIN);
  c->coins = run.Coin;
  c->xp = GetExperienceValueByLevel();
  c->distance = WholeMetres(run.mileage());
  c->AdForCrystal(DH::ChallengeData::REWARD_AD_DAILY_CHALLENGE_CRYSTALS, KesMediationManager::ADZones::winCrystals);
  // Closed until the next local midnight.
  GlobalTimeCounter::Timer& timer = GlobalTimeCounter::GetOrCreateTimer(PrefsPresets::DailyChallengeTimer);
  // Stopped first and given its target before Run: a finish at 22:00 closes the daily challenge
  // for two hours, to the coming midnight.
  timer.Disable();
  timer.type = GlobalTimeCounter::TimerType::ServerTime;
  timer.target = TimerPresets::RestartNewDailyTime();
  timer.Run(0);
  // The index moves on and the stored pick is dropped only on a finish; a failed daily run reaches
  // neither these lines nor the timer.
  DH::ChallengeData::MoveIndexDailyChallange();
  Engine::Prefs::DeleteKey(PrefsPresets::DailyChallengeRandomIndex);
  return c;
}

int GameModeDailyChallenges::GetExperienceValueByLevel() {
  if (CoreData::gameState() != CoreData::GameState::finish) return 0;
  // Scales with the player's level and not the challenge id, and ignores the xpReward set by the
  // panel. A coefficient of 1.5 at level 7 gives 10.5, cut to 10.
  return static_cast<int>(DH::ChallengeData::DC_XP_COEF() * static_cast<float>(ExperienceManager::Level()));
}

void GameModeDailyChallenges::AddExperienceByLevel() {
  // Computed by the same rule as the end window, so the two agree as long as the player's level
  // has not changed in between.
  const int xp = GetExperienceValueByLevel();
  if (xp > 0) ExperienceManager::AddExperience(ExperienceItem(xp), "daily_challenge");
}

}  // namespace DH

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH {

// These accessors return references into the context structs, so callers assign through them, as
// CountOfLevels and SetLevelToUnlockTier do.
auto GameModeChallenges::countOfLevelsCache() -> int& { return DH::Ctx<Cache>().countOfLevelsCache; }
auto GameModeChallenges::levelToUnlockTier_() -> std::vector<int>& { return DH::Ctx<Tuning>().levelToUnlockTier_; }
auto GameModeTournament::IsEnable() -> bool& { return DH::Ctx<Tuning>().IsEnable; }
auto GameModeTournament::TourneyData() -> DataOfTournament& { return DH::Ctx<Live>().TourneyData; }

}  // namespace DH
