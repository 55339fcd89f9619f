/*
 * Runs the event's races on a limited number of attempts and picks the day's group of levels from
 * network time. Attempts, group and last refill date are kept in the preferences with a cached
 * copy beside them. UpdateTimer ties them together: it sets the group, can refill the attempts and
 * aims the timer at the next midnight, when the step runs again. A race takes one attempt at its
 * start, and its finish first marks the level completed and then pays the reward as the end screen
 * is built. Failures borrow the planet mode's screen.
 */
#include <cmath>
#include <string>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/PrefsPresets.h"
#include "core/time/NTP.h"
#include "core/state/LevelParam.h"
#include "economy/CoreDataShop.h"
#include "economy/events/SpecialEventItem.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/modes/GameMode.h"
#include "gameplay/modes/GameModeManager.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/prefs.h"
#include "platform/text.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/DH2Utill.h"

namespace DH {

namespace {
using P = GameModeSpecialEvent;

// A reference that is not set is skipped. The object is switched on here, but
// ChallengeMissionOnEnable switches the groups afterwards, and that decides for an object that
// belongs to one.
void SetMesh(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text) {
  if (Engine::TextMesh* m = mesh.get()) {
    m->gameObject().SetActive(true);
    m->SetText(text);
    m->Commit();
  }
}
}  // namespace

GameModeSpecialEvent::~GameModeSpecialEvent() = default;

GameModeSpecialEvent* GameModeSpecialEvent::Self() { return &CoreData::GameModes::SpecialEvent(); }

// --- stored values -------------------------------------------------------------------------------
int GameModeSpecialEvent::LastLevels() {
  // A value below 0 means not loaded. The default is -1 too, so with nothing stored each call asks
  // the store again until setLastLevels supplies an index.
  if (lastLevelsCache_ < 0) lastLevelsCache_ = Engine::Prefs::GetInt(PrefsPresets::Xmas2016LastLevels, -1);
  return lastLevelsCache_;
}

void GameModeSpecialEvent::setLastLevels(int value) {
  // The cache is set first and the event raised last, so a listener calling LastLevels gets the
  // new value.
  lastLevelsCache_ = value;
  Engine::Prefs::SetInt(PrefsPresets::Xmas2016LastLevels, value);
  OnLastLevelsChanged.Raise();
}

int GameModeSpecialEvent::Attempts() const {
  // With nothing stored, the player starts with the full MAX_ATTEMPTS.
  if (attempts_ < 0) attempts_ = Engine::Prefs::GetInt(PrefsPresets::Xmas2016Attempts, MAX_ATTEMPTS);
  return attempts_;
}

void GameModeSpecialEvent::setAttempts(int value) {
  // A negative count would be read again from the store on every look; none left is 0.
  attempts_ = value < 0 ? 0 : value;
  Engine::Prefs::SetInt(PrefsPresets::Xmas2016Attempts, attempts_);
  // Comes after the new count is in place, because LivesBar reads Attempts() again in its handler.
  livesWasChanged_.Raise();
}

Engine::DateTime GameModeSpecialEvent::LastFreeTokens() {
  std::optional<Engine::DateTime>& cached = Ctx<Live>().lastFreeTokens;
  if (!cached) {
    const std::string text = Engine::Prefs::GetString(PrefsPresets::Xmas2016LastFreeTokens, "");
    // Text that does not parse becomes MinValue and is cached like a real date, so the store is
    // not asked again.
    cached = Engine::DateTime::Parse(text).value_or(Engine::DateTime::MinValue());
  }
  return *cached;
}

void GameModeSpecialEvent::setLastFreeTokens(Engine::DateTime value) {
  Ctx<Live>().lastFreeTokens = value;
  Engine::Prefs::SetString(PrefsPresets::Xmas2016LastFreeTokens, value.ToString());
}

void GameModeSpecialEvent::setStatusOfLevel(int index, ChallengeStatus status) {
  std::vector<ChallengeStatus> states = LevelsStatus();
  // Tested while still signed: cast to size_t, a negative index would become a huge one.
  if (index < 0 || index >= static_cast<int>(states.size())) {
    Engine::Log::Warning("GameModeSpecialEvent.setStatusOfLevel : no event level at index " + std::to_string(index));
    return;
  }
  states[static_cast<std::size_t>(index)] = status;
  setLevelsStatus(std::move(states));
}

// --- the day timer ---------------------------------------------------------------------------------
GlobalTimeCounter::Timer& GameModeSpecialEvent::Timer() {
  if (!timerCache_) {
    GlobalTimeCounter::Timer& timer = GlobalTimeCounter::GetOrCreateTimer(TimerId);
    auto update = [](GlobalTimeCounter::Timer&) { Self()->UpdateTimer(); };
    timer.OnLoadAction = update;
    timer.OnTimeHasComeAction = update;
    timer.type = GlobalTimeCounter::TimerType::OnlyRealtimeTime;
    // Set before UpdateTimer runs, so that its own call to Timer() returns this pointer instead of
    // setting the timer up a second time.
    timerCache_ = &timer;
    UpdateTimer();
  }
  return *timerCache_;
}

void GameModeSpecialEvent::setUpdateTimerAfterNtpContect(bool value) {
  // Asking again for the same state changes nothing, so repeated waits keep a single subscription.
  if (value == updateTimerAfterNtpContectCache_) return;
  updateTimerAfterNtpContectCache_ = value;
  if (value)
    ntpSubscription_ = NTP::DateChanged().Subscribe([this](Engine::DateTime) { UpdateTimer(); });
  else
    ntpSubscription_.reset();
}

void GameModeSpecialEvent::UpdateTimer() {
  // Reading the timer the first time runs this step itself, and the season scan below may call
  // it again through the event's activation callback.
  if (updatingTimer_) return;
  updatingTimer_ = true;
  GlobalTimeCounter::Timer& timer = Timer();
  CoreData::FindSpecialEvent();
  const std::shared_ptr<SpecialEventItem>& item = CoreDataShop::Xmas2016EventItem();
  // The test of the item also protects the read of its StartTime further down.
  if (!CoreData::EventActive(CoreDataShop::Xmas2016) || !item) {
    timer.Disable();
    setUpdateTimerAfterNtpContect(false);
  } else if (NTP::IsOk()) {
    setUpdateTimerAfterNtpContect(false);
    const Engine::DateTime now(NTP::DateNowTicks());
    const Engine::DateTime nextMidnight = now.Date().AddDays(1);
    // At 21:00 this gives 10800 seconds.
    const double toMidnight = (nextMidnight - now).TotalSeconds();
    const Engine::DateTime start(item->StartTime);
    const int day = static_cast<int>(std::trunc((now - start).TotalDays()));
    const int days = static_cast<int>(LEVELS_ID().size()) / CHALLENGES_PER_DAYS;
    // In C++ the remainder keeps the sign of the day, so days is added before the second
    // remainder. With 5 groups, day 7 gives 2 and day -1 gives 4. The test for days above 0 avoids
    // a division by zero when the levels do not fill one group.
    int group = days > 0 ? ((day % days) + days) % days : 0;
    Engine::Log::Info("GameModeSpecialEvent.UpdateTimer (76d04e-2) day:" + std::to_string(day) +
                      ", newLastLevels:" + std::to_string(group));
    if (group <= 13) {
      group = (group + LEVELS_ID_OFFSET) % LEVELS_ID_LENGTH1;
      Engine::Log::Info("GameModeSpecialEvent.UpdateTimer (76d04e-3) day:" + std::to_string(day) +
                        ", newLastLevels:" + std::to_string(group));
    }
    Engine::Log::Info("GameModeSpecialEvent.UpdateTimer (76d04e-4) now:" + now.ToString() + ", nextMidnight:" +
                      nextMidnight.ToString() + ", lastFreeTokens:" + LastFreeTokens().ToString() +
                      ", target:" + std::to_string(static_cast<long long>(toMidnight)) +
                      ", LastLevels:" + std::to_string(LastLevels()));
    if (now.Day() != LastFreeTokens().Day()) {
      CoreDataShop::setHasFreeTokens(true);
      setLastFreeTokens(now.Date());
      setAttempts(MAX_ATTEMPTS);
    }
    // The target counts from now: a timer that was already running starts its count again, so
    // it falls due at this midnight and its remaining time reads true.
    timer.Disable();
    timer.target = static_cast<float>(toMidnight);
    // Stores the index of the group's first level, not the group's number: with 3 challenges a
    // day, group 4 gives 12.
    setLastLevels(group * CHALLENGES_PER_DAYS);
    timer.Run(0.f);
  } else {
    // Without network time the day is unknown, so attempts and group stay as they are. The next
    // NTP date runs this step again, and a pass with good time ends the subscription.
    timer.Disable();
    setUpdateTimerAfterNtpContect(true);
  }
  updatingTimer_ = false;
}

// --- the race flow ---------------------------------------------------------------------------------
std::shared_ptr<Engine::AsyncOperation> GameModeSpecialEvent::LoadLevel() {
  return LevelManager::LoadLevelScene("Day_" + std::to_string(levelId));
}

void GameModeSpecialEvent::InitConstructionZone(RoverDataModel& model) {
  // Uses the same levelId as LoadLevel's scene name, so it must not change between the two calls.
  // The mission is loaded before the zone is built.
  CoreDataLoader::LoadDailyMission(levelId);
  initConstructionZoneByRoverZone(model, nullptr);
}

void GameModeSpecialEvent::ChallengeMissionOnEnable() {
  GameModeManager* m = Instance();
  if (!m) return;
  SetMesh(m->ChallengeMission.TaskMesh, TextPresets::Get(TextPresets::COMPLETE_A_COURSE));
  SetMesh(m->ChallengeMission.RewardMesh, TextPresets::GetFormat("{0} " + std::to_string(levelReward), TextPresets::REWARD));
  SetMesh(m->ChallengeMission.DayMesh, "");
  m->SwitchObjectsTo(GameModeManager::OBJECT_FOR_SPECIAL_EVENT);
  m->ShowLivesOf(this);
  // The premade rover cannot be changed: the lock covers the visible screen.
  if (Engine::GameObject* lock = m->ChallengeMission.LockConstructZoneCollider.get()) {
    // Pixels over pixels per metre, times the zoom, give the size in the world: 1000 pixels at 100
    // per metre and zoom 2 make 20.
    const float zoom = CameraConfig::CameraZoomFactor(), ppm = CameraConfig::PixelsPerMeter();
    const Engine::Vector3 size{zoom * CameraConfig::ScreenWidth() / ppm, zoom * CameraConfig::ScreenHeight() / ppm, 1};
    if (auto* collider = lock->GetComponent<Engine::UICollider>()) collider->SetSize(size);
  }
  DH2::DH2Utill::PositionIconAndText(m->ChallengeMission.RewardIcon.get(), m->ChallengeMission.RewardMesh.get(),
                                     DH2::DH2Utill::Anchor::Middle, 0.1f, true, false);
}

void GameModeSpecialEvent::TryRunGame() {
  if (Attempts() <= 0) {
    // The no-attempts window sells more; no run starts.
    if (SplashController* registry = SplashController::Instance())
      registry->RegisterOpenedSplash(SplashNames::SplashNoDailyLives);
    return;
  }
  // The attempt is spent at the start, however the run ends, and the lives bars hear of it before
  // the state changes.
  setAttempts(Attempts() - 1);
  CoreData::setGameState(CoreData::GameState::startGame);
}

void GameModeSpecialEvent::Finish() {
  // The guard looks at levelId, while the status list is addressed by levelIndex, which
  // setStatusOfLevel checks itself. The reward is not paid here but in SplashLevelEnded_Finish.
  if (levelId >= 0)
    setStatusOfLevel(levelIndex, ChallengeStatus::COMPLETED);
  else
    Engine::Log::Warning("GameModeSpecialEvent.Finish (6a3e15) Error, levelId:" + std::to_string(levelId));
}

std::shared_ptr<LevelEndedConfiguration> GameModeSpecialEvent::SplashLevelEnded_Finish() {
  // Building the screen pays the tokens, so build it once per finish.
  if (levelReward > 0) CurrencyManager::GetCurrency(CurrencyType::TOKENS).AddMoney(levelReward);
  auto c = std::make_shared<LevelEndedConfiguration>();
  c->headerSprite = SplashLevelEnded::HeaderType::challengeComplete;
  c->hintText = TextPresets::GetFormat("^CFFE702FF{0} " + std::to_string(levelReward), TextPresets::REWARD);
  c->enableAdButton = false;
  // The dialog shows the distance of the run as after every finish.
  if (!CoreData::CurrentLevelIsNull()) c->distance = static_cast<int>(std::trunc(CoreData::CurrentLevel().mileage()));
  return c;
}

std::shared_ptr<LevelEndedConfiguration> GameModeSpecialEvent::SplashLevelEnded_Failure() {
  // While this mode is the current one, the planets' NormalLevelEnd returns early, so the borrowed
  // screen sends no board entry.
  if (GameModeNormal* planets = GameModeNormal::Self()) return planets->SplashLevelEnded_Failure();
  return std::make_shared<LevelEndedConfiguration>();
}

void GameModeSpecialEvent::SplashLevelEnded_Click() {
  CoreData::setGameState(CoreData::gameState() == CoreData::GameState::finish ? CoreData::GameState::mainMenu
                                                                              : CoreData::GameState::restart);
}

std::string GameModeSpecialEvent::GetLevelNameForShareVideo(int id) {
  const std::string name = "Xmas " + std::to_string(id);
  Engine::Log::Warning(name);
  return name;
}

}  // namespace DH
