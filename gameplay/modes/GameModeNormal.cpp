// The planet campaign's mode: the start checks, the level stopwatch, the finish bookkeeping, the
// records, the experience for new distance, the award and the level-end configurations.
#include <cmath>
#include <random>

#include "platform/context.h"
#include "core/profile/CoreDataSaver.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/CoreDataShop.h"
#include "economy/events/GameEventsData.h"
#include "core/state/LevelData.h"
#include "core/state/LevelInfo.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "gameplay/garage/BuildScreenParts.h"
#include "gameplay/level/LevelManager.h"
#include "core/state/LevelParam.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/modes/GameMode.h"
#include "gameplay/modes/GameModeManager.h"
#include "gameplay/ui/MessageBooble.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "gameplay/RaceHooks.h"
#include "services/GameCenterSDK.h"
#include "ui/text/TextPresets.h"
#include "ui/util/RunSeed.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

namespace {
using PT = CoreDataShop::PartType;
// StartGame, Finish, Restart and ToMainMenu all find the run's stopwatch by this key, so they must
// keep using the same one.
constexpr const char* kLevelStopwatch = "LevelStopwatch";

struct PlanetModeLive {
  Engine::Event<Level::LevelName> finishLevelAction;
  std::mt19937 hints{SeedFromClock()};  // which hint a level-end shows, new at each start
};
PlanetModeLive& Live() { return Ctx<PlanetModeLive>(); }

// Hands out the current level by reference, so setters called through it change the level itself.
// It makes no check of its own; SetActivePointerOfPage tests CurrentLevelIsNull first.
LevelParam& Run() { return CoreData::CurrentLevel(); }

// Null means the catalogue has no such level. GetExperienceValueByLevel then gives 0 and
// SplashLevelEnded_Finish keeps its default award.
std::shared_ptr<LevelInfo> InfoOf(int levelId) {
  auto it = CoreDataShop::AllLevelsInfo().find(static_cast<Level::LevelName>(levelId));
  return it == CoreDataShop::AllLevelsInfo().end() ? nullptr : it->second;
}

// Searches the scene only when there is no manager or its reference is empty. The result can still
// be null, which TryRunGame checks.
RoverDataModel* Model() {
  if (GameModeManager* m = GameMode::Instance())
    if (RoverDataModel* model = m->RoverDataModel.get()) return model;
  return Engine::FindObjectOfType<RoverDataModel>(true);
}

BuildAreaUIView* BuildArea() {
  if (GameModeManager* m = GameMode::Instance())
    if (BuildAreaUIView* view = m->BuildAreaUIView.get()) return view;
  return Engine::FindObjectOfType<BuildAreaUIView>(true);
}

// There is no scene search to fall back on. On null the callers drop only the message; the part or
// the start is refused all the same.
MessageBooble* ConstructorMessage() {
  GameModeManager* m = GameMode::Instance();
  return m ? m->ContructorMessageBooble.get() : nullptr;
}

std::string PartName(PT type) {
  auto it = CoreDataShop::AllParts().find(type);
  if (it != CoreDataShop::AllParts().end() && !it->second.LocalizationCodeName.empty())
    return TextPresets::Get(it->second.LocalizationCodeName);
  return CoreDataShop::PartTypeName(type);
}

// Changes the first occurrence only. A text without the placeholder comes back as it was.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::string RandomHint(const std::vector<std::string>& keys) {
  // Without this return, keys.size() - 1 would wrap round to the largest size_t on an empty list
  // and the pick would index outside it.
  if (keys.empty()) return "";
  std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
  return keys[pick(Live().hints)];
}

// Cuts toward zero, so 150.9 counts as 150. The record checks, the experience, the dialogs and the
// board share this rounding.
int WholeMetres(float mileage) { return static_cast<int>(std::trunc(mileage)); }

// What the skull frames that came through whole earn at the finish: the bonus for the level's
// length for each of them, doubled while a level-end event doubles the skull frame's count.
int SkullFrameBonus(float levelLength) {
  const int frames = CarElement::RoverImpact::GetCountOfActivePart(PT::box_skul);
  if (frames <= 0) return 0;
  int bonus = CoreDataShop::GetBonusForSkulFrame(levelLength) * frames;
  // Each test here must hold, or the plain bonus stands. Three frames at 50 each give 150, and 300
  // under such an event.
  if (GameEventsData::SomeGameEventIsActive()) {
    const std::shared_ptr<GameEvent> event = GameEventsData::ActiveGameEvent();
    if (event && event->CurrentEventTarget() == GameEvent::EventTarget::LevelEnd && event->HasPart(PT::box_skul) &&
        event->CurrentEventType() == GameEvent::EventType::DoubleCount)
      bonus *= 2;
  }
  return bonus;
}
}  // namespace

GameModeNormal::GameModeNormal() = default;

GameModeNormal* GameModeNormal::Self() { return &CoreData::GameModes::Normal(); }

Engine::Event<Level::LevelName>& GameModeNormal::FinishLevelAction() { return Live().finishLevelAction; }

std::shared_ptr<Engine::AsyncOperation> GameModeNormal::LoadLevel() {
  return LevelManager::LoadLevelScene("Lvl_" + std::to_string(Run().levelID()));
}

std::string GameModeNormal::GetLocationName() { return LevelNameText(Run().levelID()); }

// Position 0 is the answer both when no level is chosen and when the level has no place in the
// map.
int GameModeNormal::SetActivePointerOfPage(const std::map<Level::LevelName, int>& nameLevelPerPosition, int) {
  if (CoreData::CurrentLevelIsNull()) return 0;
  auto it = nameLevelPerPosition.find(static_cast<Level::LevelName>(Run().levelID()));
  return it == nameLevelPerPosition.end() ? 0 : it->second;
}

void GameModeNormal::levelCompleteFirstTime(Level::LevelName levelName) {
  const auto& neighbours = CoreDataSocial::Levels_VisitToNeighbors();
  if (std::find(neighbours.begin(), neighbours.end(), levelName) != neighbours.end()) CheckLevelsForAchievements();
}

// The achievement is reached only if the loop gets through the whole list; the first level that is
// missing or unfinished ends the method.
void GameModeNormal::CheckLevelsForAchievements() {
  for (Level::LevelName id : CoreDataSocial::Levels_VisitToNeighbors()) {
    auto it = CoreData::AllLevel().find(static_cast<int>(id));
    if (it == CoreData::AllLevel().end()) return;
    LevelData& d = it->second;
    if (!d.WasComplete) {
      // A level without the flag still passes when its record lies within 0.01 of its length, and
      // the flag is then set. With a length of 500, a record of 499.995 passes and 499.5 does not.
      // The tests against 0 keep an entry with both values at 0 from passing.
      if (std::fabs(d.MaxLenght - d.RecordMileage) < 0.01f && d.MaxLenght > 0 && d.RecordMileage > 0)
        d.WasComplete = true;
      else
        return;
    }
  }
  GameCenterSDK::SetAchievements(100, CoreDataSocial::Achievements::VisitToNeighbors);
}

std::optional<std::map<CoreDataShop::PartType, int>> GameModeNormal::InitPartBtn() { return GamePartData::UserParts(); }

// Decides by the part's type alone. TryRunGame tests the whole design against the same list before
// a start.
bool GameModeNormal::CanDndDrop(BtnPartSlot*, PartDnd* dndObject) {
  if (!dndObject) return true;
  const PT type = dndObject->CurrntPartType();
  const std::vector<PT>& excluded = Run().ExcludeParts();
  if (std::find(excluded.begin(), excluded.end(), type) == excluded.end()) return true;
  if (MessageBooble* b = ConstructorMessage())
    b->showBooble(Replace(TextPresets::Get("You_use_wrong_parts"), TextPresets::TEXT, PartName(type)), 2);
  return false;
}

void GameModeNormal::ChallengeMissionOnEnable() {
  if (GameModeManager* m = Instance()) m->SwitchObjectsTo(GameModeManager::OBJECT_FOR_TURN_OFF);
}

// Returns at the first check that fails, so the counters, the save and the state change are
// reached only by a design that passed them all.
void GameModeNormal::TryRunGame() {
  RoverDataModel* model = Model();
  if (!model) {
    Engine::Log::Warning("GameModeNormal.TryRunGame : no rover model in the scene");
    return;
  }
  LevelParam& run = Run();
  // 1. Parts the level forbids.
  std::string wrong;
  // Collects the forbidden types before reporting, so that one message names them together, such
  // as "A, B".
  for (PT type : run.ExcludeParts()) {
    if (model->GetCountOfUsedPart(type) <= 0) continue;
    if (!wrong.empty()) wrong += ", ";
    wrong += PartName(type);
  }
  if (!wrong.empty()) {
    if (MessageBooble* b = ConstructorMessage())
      b->showBooble(Replace(TextPresets::Get("You_use_wrong_parts"), TextPresets::TEXT, wrong), 2);
    return;
  }
  // 2. The design uses no more than the inventory and the catalogue hold.
  for (const auto& [type, owned] : GamePartData::UserParts()) {
    const int used = model->GetCountOfUsedPart(type);
    // Using 3 of a type with 2 owned stops the start here. This test and the catalogue test below
    // report to the log only.
    if (used > owned) {
      Engine::Log::Warning("GameModeNormal.TryRunGame (406c8f-0) : countOfUsed > partItem.Value");
      return;
    }
    auto it = CoreDataShop::AllParts().find(type);
    if (it != CoreDataShop::AllParts().end() && it->second.CountOfParts() < used) {
      Engine::Log::Warning(
          "GameModeNormal.TryRunGame (406c8f-1) : AllParts.ContainsKey(partItem.Key) && "
          "(AllParts[partItem.Key].Prices.Count < countOfUsed)");
      return;
    }
  }
  // 3. An energy part.
  static constexpr PT kEnergy[] = {PT::battery_base,      PT::battery_accumulator, PT::battery_starterpack,
                                   PT::tank_bigfoot,      PT::battery_halloween,   PT::battery_carbon,
                                   PT::battery_snowmobile, PT::battery_spXmas};
  // One part of any listed type is enough. A new energy part must be added to kEnergy too, or a
  // rover carrying only that part cannot start.
  bool energy = false;
  for (PT t : kEnergy) energy = energy || model->GetCountOfUsedPart(t) > 0;
  if (!energy) {
    if (BuildAreaUIView* view = BuildArea()) view->SetArrowToPartButton(PT::battery_base);
    if (MessageBooble* b = ConstructorMessage()) b->showBooble(TextPresets::Get("Need_attach_energy_module"), 1);
    return;
  }
  // Counted only after the checks, so a refused start is not a try, and saved before the state
  // change begins the run.
  run.setCountOfTry(run.countOfTry() + 1);
  run.setTotalRaceStarts(run.totalRaceStarts() + 1);
  CoreDataSaver::SaveCurrentLevel();
  CoreData::setGameState(CoreData::GameState::startGame);
}

// Skips the checks of TryRunGame, and neither countOfTry nor totalRaceStarts grows.
void GameModeNormal::TryRestartFromCheckPoint() { CoreData::setGameState(CoreData::GameState::startGame); }

void GameModeNormal::StartGame() { GlobalTimeCounter::AddStopwatch(kLevelStopwatch); }

// Removing the stopwatch keeps the abandoned run's time out of the next one; StartGame adds it
// again.
void GameModeNormal::Restart() {
  GameMode::Restart();
  GlobalTimeCounter::DeleteStopwatch(kLevelStopwatch);
}

void GameModeNormal::ToMainMenu() { GlobalTimeCounter::DeleteStopwatch(kLevelStopwatch); }

// Must run before SplashLevelEnded_Finish, which takes the last time point as this run's time.
void GameModeNormal::Finish() {
  LevelParam& run = Run();
  run.RealTimePointList().push_back(GlobalTimeCounter::GetTimeOfStopwatch(kLevelStopwatch));
  // On a first finish the flag is still false, because SplashLevelEnded_Finish sets it later.
  // Replays leave this counter alone.
  if (!run.missionWasComplete()) CoreData::MainData::setSeqLocationFinish(CoreData::MainData::SeqLocationFinish() + 1);
  run.setTotalFinishLevelCount(run.totalFinishLevelCount() + 1);
  run.setTotalDeliveredSkullFrame(run.totalDeliveredSkullFrame() +
                                  CarElement::RoverImpact::GetCountOfActivePart(PT::box_skul));
  // Raised last, so listeners find the time point and the totals of this finish in place.
  FinishLevelAction().Raise(static_cast<Level::LevelName>(run.levelID()));
}

// Reads the record and the completion flag as they stand, so it must be asked before either is
// updated; afterwards the same run gives 0. AddExperienceByLevel depends on the same order.
int GameModeNormal::GetExperienceValueByLevel() {
  LevelParam& run = Run();
  std::shared_ptr<LevelInfo> info = InfoOf(run.levelID());
  if (!info || run.missionWasComplete()) return 0;
  // With a record of 120, a run of 150.7 passes 30 metres to getExpByMeters, while 120.9 is cut to
  // 120 and earns nothing.
  const int metres = WholeMetres(run.mileage());
  if (static_cast<float>(metres) <= run.recordMileage()) return 0;
  return info->getExpByMeters(std::fabs(static_cast<float>(metres) - run.recordMileage()));
}

void GameModeNormal::AddExperienceByLevel() {
  const int xp = GetExperienceValueByLevel();
  if (xp > 0) RaceHooks::AddExperience()(xp, "planet");
}

void GameModeNormal::KeepRecordsOnLeaving() {
  LevelParam& run = Run();
  if (run.flightTime() > run.recordFlightTime()) run.setRecordFlightTime(run.flightTime());
  // Against a record of 150, a mileage of 150.7 is no new record and causes no save.
  const int metres = WholeMetres(run.mileage());
  if (static_cast<float>(metres) > run.recordMileage()) {
    run.setRecordMileage(static_cast<float>(metres));
    CoreDataSaver::SaveCurrentLevel();
  }
}

// Besides filling the screen, this raises the distance record and sends the board entry.
// GameModeSpecialEvent uses it for its own failures.
std::shared_ptr<LevelEndedConfiguration> GameModeNormal::SplashLevelEnded_Failure() {
  auto c = std::make_shared<LevelEndedConfiguration>();
  const CoreData::GameState state = CoreData::gameState();
  c->headerSprite = SplashLevelEnded::GameStateToHeaderType(state);
  std::string hintKey;
  using GS = CoreData::GameState;
  if (state == GS::pilotDown || state == GS::criticalAltitude) {
    hintKey = RandomHint(TextPresets::HintForEndLevel_Pilotdown());
    c->adButtonText = TextPresets::Get(TextPresets::GET_FREE_COINS) + "\n" +
                      std::to_string(CoreData::GetVideoViewBonus(CurrencyType::COINS)) + TextPresets::COINS;
  } else if (state == GS::fuelEmpty) {
    hintKey = RandomHint(TextPresets::HintForEndLevel_Fuel());
    c->adButtonText = TextPresets::Get(TextPresets::REFUEL_THE_ROVER);
  }
  // Placed after the choice by state because it overrides it: at a count of 1 or less the
  // first-session hint replaces the pilot or fuel one.
  if (CoreData::MainData::CountOfStartingGame() <= 1) hintKey = RandomHint(TextPresets::HintForEndLevel_FirstSession());
  if (!hintKey.empty()) c->hintText = TextPresets::GetFormat("^CFFE702FF{0}", hintKey);
  LevelParam& run = Run();
  c->coins = run.Coin;
  c->distance = WholeMetres(run.mileage());
  // Taken before the record is raised below; after that the run would have no new metres and the
  // screen would show 0.
  c->xp = GetExperienceValueByLevel();
  if (run.recordMileage() < static_cast<float>(c->distance)) {
    c->isDistanceBest = true;
    run.setRecordMileage(static_cast<float>(c->distance));
  }
  c->AdsForRefuelOrCoins(state, CoreData::GetVideoViewBonus(CurrencyType::COINS));
  NormalLevelEnd(false);
  return c;
}

// Call it once per finish: it pays the award and marks the mission complete, so a second call
// would pay again at the replay rate.
std::shared_ptr<LevelEndedConfiguration> GameModeNormal::SplashLevelEnded_Finish() {
  auto c = std::make_shared<LevelEndedConfiguration>();
  LevelParam& run = Run();
  c->headerSprite = SplashLevelEnded::HeaderType::levelComplete;
  c->distance = WholeMetres(run.mileage());
  // Must come before setMissionWasComplete below, which would turn a first finish's value into 0.
  c->xp = GetExperienceValueByLevel();
  c->deltaTime = 0;
  // Stands only when the level has no LevelInfo; otherwise the replay or first-finish award
  // replaces it.
  int award = 1000;
  std::shared_ptr<LevelInfo> info = InfoOf(run.levelID());
  const std::vector<double>& realPoints = *run.RealTimePoint();
  const double finishTime = realPoints.empty() ? 0 : realPoints.back();
  if (run.missionWasComplete()) {
    if (!run.RecordTimePoint->empty()) {
      const double old = run.RecordTimePoint->back();
      c->time = finishTime;
      // As a double, 0.1f is slightly more than 0.1, so a record that came from the same float
      // still counts as a tenth or less.
      const double tenth = static_cast<double>(0.1f);
      // A record of a tenth or less does not count as a time to beat: a longer time replaces it
      // and deltaTime stays 0.
      if (old <= tenth && c->time >= tenth) {
        *run.RecordTimePoint = realPoints;
      } else {
        // Negative means faster. A time of 60.5 against 62 gives -1.5 and becomes the record; 64
        // gives 2 and leaves it.
        c->deltaTime = c->time - old;
        if (c->deltaTime < 0) *run.RecordTimePoint = realPoints;
      }
    } else {
      *run.RecordTimePoint = realPoints;
      c->time = 0;
    }
    if (info) award = info->AwardForComplete.Money;
  } else {
    run.setMissionWasComplete(true);
    *run.RecordTimePoint = realPoints;
    // A finish is recorded as the level's full length, whatever mileage was measured.
    run.setRecordMileage(run.maxLevelLenght());
    c->time = finishTime;
    levelCompleteFirstTime(static_cast<Level::LevelName>(run.levelID()));
    if (info) award = info->AwardForFirstComplete.Money;
  }
  // The record is settled by now, so a slower replay sends the old best time and not its own.
  if (!run.RecordTimePoint->empty())
    GameCenterSDK::SetBoardValue(run.RecordTimePoint->back(), static_cast<Level::LevelName>(run.levelID()));
  award += SkullFrameBonus(run.maxLevelLenght());
  c->hintText = TextPresets::GetFormat("^CFFE702FF{0} " + std::to_string(award) + "^CFFFFFFFF" + TextPresets::COINS,
                                       TextPresets::BONUS);
  c->AdForCrystalOrCoins(CoreData::GetVideoViewBonus(CurrencyType::CRYSTALS), KesMediationManager::ADZones::winCrystals,
                         CoreData::GetVideoViewBonus(CurrencyType::COINS), KesMediationManager::ADZones::winCoins);
  // Added before run.Coin is copied, so the coins shown include the award named in the hint.
  run.addCoin(award);
  c->coins = run.Coin;
  NormalLevelEnd(true);
  return c;
}

void GameModeNormal::SplashLevelEnded_Click() {
  CoreData::setGameState(CoreData::gameState() == CoreData::GameState::finish ? CoreData::GameState::mainMenu
                                                                              : CoreData::GameState::restart);
}

void GameModeNormal::OnFinishFlag() { CoreDataSaver::SaveCurrentLevel(); }

void GameModeNormal::NormalLevelEnd(bool finish) {
  // The event's runs borrow the planets' failure screen, but they are no planet's board entry.
  if (GameMode* mode = CoreData::gameMode(); mode && mode->Id() == CoreData::GameModeId::SpecialEvent) return;
  LevelParam& run = Run();
  const int metres = WholeMetres(run.mileage());
  if (metres <= 0) return;
  // A failure goes out with time 0 and withTime false. A first finish does carry its time, because
  // SplashLevelEnded_Finish sets missionWasComplete before calling this.
  const bool withTime = run.missionWasComplete() && finish && !run.RealTimePoint()->empty();
  const double time = withTime ? run.RealTimePoint()->back() : 0;
  const std::string design = CoreData::CarConstructor::GetRoveZoneString();
  // Without a signed-in user id the result is still sent, under "No name" and the device
  // identifier.
  if (GameCenterManager::WasInit() && !GameCenterManager::GetUserID().empty())
    RaceHooks::SendPlanetBoardData()(GameCenterManager::GetUserName(), GameCenterManager::GetUserID(), run.levelID(),
                                     metres, withTime, time, design);
  else
    RaceHooks::SendPlanetBoardData()(std::string("No name"), Engine::Device::UniqueIdentifier(), run.levelID(), metres,
                                     withTime, time, design);
}

}  // namespace DH
