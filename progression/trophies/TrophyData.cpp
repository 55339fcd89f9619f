/*
 * Builds trophies and their tasks from JSON assets, then carries each task from game events to
 * completion and each trophy from completion to its claimed reward. FromTemplate picks a task
 * class by kind name; after ConnectToEvents, the handlers added by connectOwn test a condition and
 * call completeTask, which saves the task and raises its StateChangeAction. A trophy subscribed
 * through ConnectToTaskEvents answers by rechecking its tasks and completing itself, and
 * GetAllPartsAndEquips later hands out the reward. Tasks are shared with the trophies through
 * CoreDataShop::AllTrophyTask, so that table has to be filled before a trophy connects.
 */
#include "progression/trophies/TrophyData.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/config/ConfigDataPacket.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "vehicle/car/CarBlackBox.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "gameplay/ui/FlipBooble.h"
#include "progression/modes/GameModeChallenges.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

using TT = CoreDataShop::TrophyTask;
using PT = CoreDataShop::PartType;
using json = nlohmann::json;
using TaskState = BaseTrophyTask::TrophyTaskState;

// --- names -----------------------------------------------------------------------------------
namespace {
struct NamedTask {
  TT id;
  const char* name;
};
// Takes the name from the enumerator itself, so an id and its text cannot drift apart.
#define DH_TASK(n) {TT::n, #n}
// AllTrophyTaskIds returns the ids in this order and the header promises value order, so a new
// task goes at the place its value gives it. A task left out cannot be named by a string in an
// asset.
const NamedTask kTasks[] = {
    DH_TASK(none),
    DH_TASK(COMPLETE_MERCURY_PLANET),
    DH_TASK(COMPLETE_5TASK_IN_SOMETIR),
    DH_TASK(SET_SPEED_50_SOMEPLANET),
    DH_TASK(SET_M_350_TITAN),
    DH_TASK(COMPLETE_EARTH_ON_3_DEF_WHEEL),
    DH_TASK(COMPLETE_TIER_5),
    DH_TASK(COMPLETE_CHARON_WITHOUT_TURBINE),
    DH_TASK(SET_M_600_TITAN),
    DH_TASK(COMPLETE_CYBER_PLANET_NOT_BROKEN),
    DH_TASK(COMPLETE_NEPTUNE_WITHOUT_WHEELS),
    DH_TASK(COMPLETE_TIER_6),
    DH_TASK(COMPLETE_MARS_WITH_1_ENERGY),
    DH_TASK(MAKE_FLIP),
    DH_TASK(COMPLETE_TIER_3),
    DH_TASK(COMPLETE_EARTH_WITH_1400_MONEY),
    DH_TASK(COMPLETE_TIER_1),
    DH_TASK(COMPLETE_VENUS_WITH_4_ROLL),
    DH_TASK(BUY_2_EXHAUST_UP_TO_MAX_LVL),
    DH_TASK(COMPLETE_CYBER_WITHOUT_CHECKPOINT),
    DH_TASK(COMPLETE_TIER_9),
};
#undef DH_TASK

// A value of the wrong kind in an asset.
struct Bad {};

// A missing key and an explicit null both give the fallback. A value get cannot convert, such as a
// string where an int is wanted, becomes Bad, which the asset readers turn into a null result. A
// fraction read as int is truncated rather than rejected: 2.7 gives 2.
template <class T>
T field(const json& o, const char* key, T fallback) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    throw Bad{};
  }
}

// A string has to match an entry of kTasks exactly, including case. An integer is cast as it
// stands, without a lookup in that table.
TT taskOf(const json& v) {
  if (v.is_number_integer()) return static_cast<TT>(v.get<int>());
  if (v.is_string())
    if (auto t = TrophyTaskByName(v.get<std::string>())) return *t;
  throw Bad{};
}

// Unlike taskOf, an integer is checked too: TryPartType has to accept it, otherwise the value is
// Bad.
PT partOf(const json& v) {
  PT t{};
  if (v.is_number_integer() && CoreDataShop::TryPartType(v.get<int>(), t)) return t;
  if (v.is_string())
    if (auto p = ConfigNames::PartType(v.get<std::string>())) return *p;
  throw Bad{};
}

Level::LevelName levelOf(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return Level::LevelName::None;
  if (it->is_number_integer()) return static_cast<Level::LevelName>(it->get<int>());
  if (it->is_string())
    if (auto l = ConfigNames::LevelName(it->get<std::string>())) return *l;
  throw Bad{};
}

// The names list serves only string values; an integer is cast without consulting it. For a trophy
// state, both "EMPTY" and 4 give TrophyState::EMPTY, while "empty" matches no name and throws Bad.
template <class E>
E enumField(const json& o, const char* key, E fallback, const std::vector<std::pair<E, const char*>>& names) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return fallback;
  if (it->is_number_integer()) return static_cast<E>(it->get<int>());
  if (it->is_string())
    for (const auto& [e, n] : names)
      if (it->get<std::string>() == n) return e;
  throw Bad{};
}

// Decides by the shop's category, so a new wheel type counts for the wheel tasks without a change
// here. A type the shop does not list is not a wheel.
bool IsWheel(PT type) {
  auto it = CoreDataShop::AllParts().find(type);
  return it != CoreDataShop::AllParts().end() && it->second.Category == CoreDataShop::PartCategory::Wheel;
}
}  // namespace

std::string TrophyTaskName(TT task) {
  for (const auto& t : kTasks)
    if (t.id == task) return t.name;
  return "";
}

std::optional<TT> TrophyTaskByName(const std::string& name) {
  for (const auto& t : kTasks)
    if (name == t.name) return t.id;
  return std::nullopt;
}

const std::vector<TT>& AllTrophyTaskIds() {
  // Built on the first call and kept for the life of the program, so callers may hold the returned
  // reference.
  static const std::vector<TT> all = [] {
    std::vector<TT> v;
    for (const auto& t : kTasks) v.push_back(t.id);
    return v;
  }();
  return all;
}

// --- the task base -------------------------------------------------------------------------------
bool BaseTrophyTask::inRun() const { return CoreData::gameState() == CoreData::GameState::gameRuning; }

// States other than these two leave the run flags alone. What a kind gathers while the rover is
// built and driven therefore lasts until the next carBuild, unless the kind also resets itself at
// a checkpoint restart.
void BaseTrophyTask::gameStateChangedReaction() {
  const CoreData::GameState state = CoreData::gameState();
  if (state == CoreData::GameState::carBuild)
    refreshValues();
  else if (state == CoreData::GameState::restartFromCheckpoint)
    refreshValuesCheckpoint();
}

void BaseTrophyTask::LoadTrophyTaskData() { CoreDataLoader::GetTrophyTaskData(static_cast<int>(ID)); }

void BaseTrophyTask::ConnectToEvents() {
  if (connected) return;
  gameState_ = CoreData::GameStateChanged().Subscribe([this] { gameStateChangedReaction(); });
  // Set before connectOwn because a kind may complete its task inside that call; a handler that
  // connects the task again then returns at the guard instead of subscribing twice.
  connected = true;
  connectOwn();
}

// Only the subscriptions go. The run flags and State stay as they are, so a task connected again
// continues from them until the next carBuild.
void BaseTrophyTask::DisconnectEvents() {
  if (!connected) return;
  gameState_.reset();
  connected = false;
  own_.clear();
}

void BaseTrophyTask::completeTask() {
  if (State == TaskState::COMPLETE || State == TaskState::BLOCKED) return;
  // The state has to change before the other two calls: the saver is handed this object, and a
  // trophy reacting to the event reads State again in allTaskIsTrue. The guard above also stops a
  // handler that fires again from saving or raising twice.
  State = TaskState::COMPLETE;
  CoreDataSaver::SetTrophyTaskData(*this);
  StateChangeAction.Raise(ID, TaskState::COMPLETE);
}

// Each name needs a maker under the same key in FromTemplate, otherwise that kind yields a null
// task.
const std::vector<std::string>& BaseTrophyTask::KindNames() {
  static const std::vector<std::string> names = {
      "TrTskCompletePlanet",
      "TrTskCompletePlanetWithMoney",
      "TrTskCompletePlanetWithoutCheckpoint",
      "TrTskCompletePlanetWithFlip",
      "TrTskCompletePlanetNotBroken",
      "TrTskCompletePlanetWithoutTurbine",
      "TrTskCompletePlanetWithoutWheel",
      "TrTskCompletePlanetWith1Accum",
      "TrTskCompletePlanetWith3DefWheel",
      "TrTskCompletePlanetWith4Roll",
      "TrTskSetSpeed",
      "TrTskSetMeterOnPlanet",
      "TrTskCompleteTier",
      "TrTskCompleteLvlInTier",
      "TrTskBuy2ExhaustEndUpgradeMax",
      "BaseTrophyTask",
  };
  return names;
}

std::shared_ptr<BaseTrophyTask> BaseTrophyTask::FromTemplate(const std::string& kind, const json& c) {
  // The table is built once, but each maker creates a new task per call, so two assets of one kind
  // do not share run flags or subscriptions.
  static const std::map<std::string, std::function<std::shared_ptr<BaseTrophyTask>()>> makers = {
      {"TrTskCompletePlanet", [] { return std::make_shared<TrTskCompletePlanet>(); }},
      {"TrTskCompletePlanetWithMoney", [] { return std::make_shared<TrTskCompletePlanetWithMoney>(); }},
      {"TrTskCompletePlanetWithoutCheckpoint", [] { return std::make_shared<TrTskCompletePlanetWithoutCheckpoint>(); }},
      {"TrTskCompletePlanetWithFlip", [] { return std::make_shared<TrTskCompletePlanetWithFlip>(); }},
      {"TrTskCompletePlanetNotBroken", [] { return std::make_shared<TrTskCompletePlanetNotBroken>(); }},
      {"TrTskCompletePlanetWithoutTurbine", [] { return std::make_shared<TrTskCompletePlanetWithoutTurbine>(); }},
      {"TrTskCompletePlanetWithoutWheel", [] { return std::make_shared<TrTskCompletePlanetWithoutWheel>(); }},
      {"TrTskCompletePlanetWith1Accum", [] { return std::make_shared<TrTskCompletePlanetWith1Accum>(); }},
      {"TrTskCompletePlanetWith3DefWheel", [] { return std::make_shared<TrTskCompletePlanetWith3DefWheel>(); }},
      {"TrTskCompletePlanetWith4Roll", [] { return std::make_shared<TrTskCompletePlanetWith4Roll>(); }},
      {"TrTskSetSpeed", [] { return std::make_shared<TrTskSetSpeed>(); }},
      {"TrTskSetMeterOnPlanet", [] { return std::make_shared<TrTskSetMeterOnPlanet>(); }},
      {"TrTskCompleteTier", [] { return std::make_shared<TrTskCompleteTier>(); }},
      {"TrTskCompleteLvlInTier", [] { return std::make_shared<TrTskCompleteLvlInTier>(); }},
      {"TrTskBuy2ExhaustEndUpgradeMax", [] { return std::make_shared<TrTskBuy2ExhaustEndUpgradeMax>(); }},
      {"BaseTrophyTask", [] { return std::make_shared<BaseTrophyTask>(); }},
  };
  auto maker = makers.find(kind);
  if (maker == makers.end() || !c.is_object()) return nullptr;
  std::shared_ptr<BaseTrophyTask> task = maker->second();
  try {
    // A missing id gives TT::none, but an id that is present and null reaches taskOf, throws Bad
    // and rejects the whole task.
    auto id = c.find("id");
    task->ID = id == c.end() ? TT::none : taskOf(*id);
    task->LocalizationCodePrefix = field<std::string>(c, "localizationCodePrefix", "");
    task->experience = field<int>(c, "experience", 0);
    // Written straight to the field, so a task whose asset says COMPLETE starts that way without
    // being saved or raising its event.
    task->State = enumField<TaskState>(c, "state", TaskState::none,
                                       {{TaskState::none, "none"}, {TaskState::NOT_COMPLETE, "NOT_COMPLETE"},
                                        {TaskState::COMPLETE, "COMPLETE"}, {TaskState::BLOCKED, "BLOCKED"}});
    task->SubWin = static_cast<SplashNames>(field<int>(c, "subWin", static_cast<int>(SplashNames::Null)));
    // Runs last and is virtual, so each kind adds its own values. A Bad thrown inside it is caught
    // below like one from the common fields, and the half-filled task is dropped.
    if (!task->readFields(c)) return nullptr;
  } catch (const Bad&) {
    return nullptr;
  }
  return task;
}

// --- the kinds ---------------------------------------------------------------------------------
bool PlanetTask::readFields(const json& c) {
  levelNameForFinish = levelOf(c, "levelNameForFinish");
  return true;
}

void TrTskCompletePlanet::connectOwn() {
  // The handler goes through the virtual finishLevelReaction, so the money and checkpoint kinds
  // replace only the test and share this one subscription.
  own_ += GameModeNormal::FinishLevelAction().Subscribe([this](Level::LevelName l) { finishLevelReaction(l); });
}

void TrTskCompletePlanet::finishLevelReaction(Level::LevelName level) {
  if (level == levelNameForFinish) completeTask();
}

bool TrTskCompletePlanetWithMoney::readFields(const json& c) {
  // Reads the planet first; without this call levelNameForFinish would stay None and the finish
  // would not be matched to the planet in the asset.
  PlanetTask::readFields(c);
  countOfCoins = field<int>(c, "countOfCoins", 0);
  return true;
}

void TrTskCompletePlanetWithMoney::finishLevelReaction(Level::LevelName level) {
  // The null check has to come before CurrentLevel() is used below.
  if (level != levelNameForFinish || CoreData::CurrentLevelIsNull()) return;
  // The exact amount is enough: with countOfCoins at 1400, 1399 does not complete the task and
  // 1400 does.
  if (CoreData::CurrentLevel().CoinAccum >= countOfCoins) completeTask();
}

void TrTskCompletePlanetWithoutCheckpoint::finishLevelReaction(Level::LevelName level) {
  if (level != levelNameForFinish || CoreData::CurrentLevelIsNull()) return;
  if (CoreData::CurrentLevel().CountOfUsingCheckpoint() <= 0) completeTask();
}

// The planet of the base class is not consulted. Both flags are cleared at carBuild but not at a
// checkpoint restart, so a flip made before the restart still counts towards the finish after it.
void TrTskCompletePlanetWithFlip::connectOwn() {
  // A finish of any level and a flip, in either order.
  own_ += GameModeNormal::FinishLevelAction().Subscribe([this](Level::LevelName) {
    levelFinish = true;
    if (roverFlipped) completeTask();
  });
  own_ += FlipBooble::RoverFlipAction().Subscribe([this] {
    roverFlipped = true;
    if (levelFinish) completeTask();
  });
}

void TrTskCompletePlanetNotBroken::connectOwn() {
  own_ += GameModeNormal::FinishLevelAction().Subscribe([this](Level::LevelName l) {
    if (l != levelNameForFinish) return;
    levelFinish = true;
    if (partBrokenFinish) completeTask();
  });
  own_ += CarElement::RoverImpact::BrokenPartAction().Subscribe([this](PT) {
    partBrokenFinish = true;
    if (levelFinish) completeTask();
  });
}

// Parts are only recorded as they are reported; passes() is asked once, at the finish of the named
// planet. A part reported after that finish does not cause a new check.
void RoverPartsTask::connectOwn() {
  own_ += GameModeNormal::FinishLevelAction().Subscribe([this](Level::LevelName l) {
    if (l != levelNameForFinish) return;
    levelFinish = true;
    if (passes()) completeTask();
  });
  own_ += CarElement::RoverImpact::AddedRoverPartAction().Subscribe([this](PT type) { addedRoverPartAction(type); });
}

// The flag is cleared only at carBuild, so a turbine reported before a checkpoint restart still
// rules out the run after it.
void TrTskCompletePlanetWithoutTurbine::addedRoverPartAction(PT type) {
  if (type == PT::turbine) turbineAdded = true;
}

void TrTskCompletePlanetWithoutWheel::addedRoverPartAction(PT type) {
  if (IsWheel(type)) withoutWheel = false;
}

// The first listed part raises the count to 1 and changes nothing; the second makes it 2 and
// clears oneAccum until the next reset. A rover with none of them passes as well. The count
// restarts at a checkpoint because the rebuilt rover reports its parts again, and one battery
// would otherwise be counted twice.
void TrTskCompletePlanetWith1Accum::addedRoverPartAction(PT type) {
  switch (type) {
    case PT::battery_starterpack:
    case PT::battery_base:
    case PT::battery_accumulator:
    // Counts together with the battery types in spite of its wheel prefix.
    case PT::wheel_carbon_generator:
    case PT::battery_carbon:
      if (++countOfParts > 1) oneAccum = false;
      break;
    default:
      break;
  }
}

void TrTskCompletePlanetWith3DefWheel::addedRoverPartAction(PT type) {
  if (type != PT::wheel_base) return;
  ++countOfParts;
  // Assigned on each report rather than only set, so the number has to be exactly three: the third
  // wheel_base makes it true and a fourth makes it false again. Parts of other types are not
  // looked at.
  partsAdded = countOfParts == 3;
}

// Four or more rollers are needed: the third gives 3 > 3, which is false, and the fourth gives 4 >
// 3. One wheel of another type fails the run however many rollers there are, because passes() asks
// for both conditions.
void TrTskCompletePlanetWith4Roll::addedRoverPartAction(PT type) {
  if (type == PT::wheel_roller) {
    if (++countOfParts > 3) partsAdded = true;
  } else if (IsWheel(type)) {
    hasOtherWheel = true;
  }
}

bool TrTskSetSpeed::readFields(const json& c) {
  TargetSpeed = field<float>(c, "TargetSpeed", 0);
  return true;
}

void TrTskSetSpeed::connectOwn() {
  own_ += CarBlackBox::speedWasChanged().Subscribe([this] {
    // The run state is tested first, so speed changes reported outside a run are ignored. Reaching
    // the target exactly is enough.
    if (inRun() && CarBlackBox::speed() >= TargetSpeed) completeTask();
  });
}

bool TrTskSetMeterOnPlanet::readFields(const json& c) {
  PlanetTask::readFields(c);
  targetMileage = field<float>(c, "targetMileage", 0);
  return true;
}

void TrTskSetMeterOnPlanet::connectOwn() {
  own_ += CarBlackBox::MileageChangeAction().Subscribe([this](float metres) {
    if (!inRun() || CoreData::CurrentLevelIsNull()) return;
    // levelID() is compared as an integer, hence the cast. Distance on another planet does not
    // count, however large it is.
    if (CoreData::CurrentLevel().levelID() == static_cast<int>(levelNameForFinish) && metres >= targetMileage) completeTask();
  });
}

bool TrTskCompleteTier::readFields(const json& c) {
  targetTier = field<int>(c, "targetTier", 0);
  return true;
}

void TrTskCompleteTier::connectOwn() {
  own_ += CoreData::GameModes::Moon().ChallengeData().ChallengeTierStatusChangedAction.Subscribe(
      [this](int tier, ChallengeData::ChallengeStatus status) {
        if (tier == targetTier && status == ChallengeData::ChallengeStatus::COMPLETED) completeTask();
      });
}

bool TrTskCompleteLvlInTier::readFields(const json& c) {
  // The fallback is -1 here, not 0 as in TrTskCompleteTier, because -1 stands for any tier in the
  // handler below.
  targetTier = field<int>(c, "targetTier", -1);
  targetCompletedLevel = field<int>(c, "targetCompletedLevel", 0);
  return true;
}

void TrTskCompleteLvlInTier::connectOwn() {
  own_ += CoreData::GameModes::Moon().ChallengeData().CountOfCompletedLevelChangedAction.Subscribe([this](int tier, int count) {
    // Counts of different tiers are not added up. With targetTier -1 and targetCompletedLevel 5,
    // tiers at 3 and 4 do not complete the task; one tier at 5 does.
    if ((tier == targetTier || targetTier == -1) && count >= targetCompletedLevel) completeTask();
  });
}

void TrTskBuy2ExhaustEndUpgradeMax::connectOwn() {
  own_ += GamePartData::UserPartsWasLoaded().Subscribe([this] { test(); });
  own_ += GamePartData::UserPartsChanged().Subscribe([this](PT) { test(); });
  own_ += GamePartData::UserPartsUpgraded().Subscribe([this](PT) { test(); });
  // The parts may already meet the condition when the task connects, and then no event would
  // follow. The task can thus complete during ConnectToEvents, and a trophy that subscribes later
  // has missed the event and needs CheckState to notice it.
  test();
}

void TrTskBuy2ExhaustEndUpgradeMax::test() {
  // Level and maximum are asked for the part type, not for each copy, so the upgrade test is a
  // single comparison however many exhausts are owned.
  if (GamePartData::GetCountOfPart(PT::exhaust) >= 2 &&
      GamePartData::GetPartLevel(PT::exhaust) == GamePartData::GetPartMaxLvlUpdate(PT::exhaust))
    completeTask();
}

// --- trophies ------------------------------------------------------------------------------------
void TrophyData::setState(TrophyState state) {
  if (state_ == TrophyState::EMPTY) return;
  if (state_ == TrophyState::COMPLETE && state != TrophyState::EMPTY) return;
  state_ = state;
}

// Looks the tasks up in the shop rather than in currentTasks, so it works before
// ConnectToTaskEvents. An id listed twice in TaskList is counted twice; an id the shop does not
// have is skipped.
int TrophyData::GetCountCompletedTask() const {
  int n = 0;
  for (TT id : TaskList) {
    auto it = CoreDataShop::AllTrophyTask().find(id);
    if (it != CoreDataShop::AllTrophyTask().end() && it->second && it->second->State == TaskState::COMPLETE) ++n;
  }
  return n;
}

void TrophyData::LoadTrophyData() { CoreDataLoader::GetTrophyData(ID); }

// May be called again: tasks already held and subscriptions still active are kept. An id without a
// task in the shop is left out of currentTasks, so allTaskIsTrue does not wait for it.
void TrophyData::ConnectToTaskEvents() {
  for (TT id : TaskList) {
    auto it = CoreDataShop::AllTrophyTask().find(id);
    if (it == CoreDataShop::AllTrophyTask().end() || !it->second) continue;
    currentTasks.emplace(id, it->second);
    auto& sub = taskSubscriptions_[id];
    if (sub.active()) continue;  // never two subscriptions to one task
    sub = it->second->StateChangeAction.Subscribe([this](TT task, TaskState state) { taskStateChangeReaction(task, state); });
  }
}

// currentTasks stays filled, so CheckState and MakeAllTaskComplate still work on a disconnected
// trophy.
void TrophyData::DisconnectTaskEvents() { taskSubscriptions_.clear(); }

// An empty currentTasks gives true, so this is meaningful only after ConnectToTaskEvents has
// filled the map.
bool TrophyData::allTaskIsTrue() const {
  for (const auto& [id, task] : currentTasks)
    if (!task || task->State != TaskState::COMPLETE) return false;
  return true;
}

// Catches up on tasks that were complete before the trophy subscribed, for instance from their
// stored states, since those raise no event any more. Call it after ConnectToTaskEvents.
void TrophyData::CheckState() {
  if (allTaskIsTrue()) completeTrophy();
}

// The id is not needed because all tasks are checked again. The task that raised the event already
// counts, since completeTask sets State first.
void TrophyData::taskStateChangeReaction(TT, TaskState state) {
  if (state == TaskState::COMPLETE && allTaskIsTrue()) completeTrophy();
}

void TrophyData::completeTrophy() {
  // Only none and NOT_COMPLETE go on, so a trophy that is already claimed does not become
  // claimable again when its tasks report.
  if (state_ == TrophyState::COMPLETE || state_ == TrophyState::BLOCKED || state_ == TrophyState::EMPTY) return;
  state_ = TrophyState::COMPLETE;
  CoreDataSaver::SetTrophyData(*this);
  StateChangeAction.Raise(ID, TrophyState::COMPLETE);
}

void TrophyData::GetAllPartsAndEquips() {
  // COMPLETE is not required: none and NOT_COMPLETE pass too, and MakeAllTaskComplate relies on
  // that. A caller offering the normal claim has to check for COMPLETE itself.
  if (state_ == TrophyState::BLOCKED || state_ == TrophyState::EMPTY) return;
  // Marked empty first, so the reward is never given twice, even by a handler that claims again
  // while the parts are being added.
  state_ = TrophyState::EMPTY;
  for (PT part : PartsID) GamePartData::AddNewPart(part);
  for (int equip : EquipsID) CoreDataShop::PurchaseEquipment(equip);
  // Saved only after both loops, so the stored state turns EMPTY once the whole reward has been
  // handed over.
  CoreDataSaver::SetTrophyData(*this);
  StateChangeAction.Raise(ID, TrophyState::EMPTY);
}

// Writes State directly instead of calling completeTask, which keeps the tasks' events silent and
// also completes blocked tasks. It covers only the tasks in currentTasks, so the trophy has to be
// connected first. The trophy passes straight to EMPTY without a COMPLETE event.
void TrophyData::MakeAllTaskComplate() {
  for (const auto& [id, task] : currentTasks) {
    if (!task) continue;
    task->State = TaskState::COMPLETE;
    CoreDataSaver::SetTrophyTaskData(*task);
  }
  if (state_ != TrophyState::BLOCKED && state_ != TrophyState::EMPTY) GetAllPartsAndEquips();
}

std::vector<int> TrophyData::IdsInPageOrder() {
  std::vector<std::shared_ptr<TrophyData>> all;
  for (const auto& [id, t] : CoreDataShop::AllTrophies())
    if (t) all.push_back(t);
  // Stability matters for equal positions, which keep the order in which the shop lists them. Ids
  // 1, 2, 3 listed in that order with positions 20, 10, 10 come out as 2, 3, 1.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->Position < b->Position; });
  std::vector<int> ids;
  for (const auto& t : all) ids.push_back(t->ID);
  return ids;
}

std::shared_ptr<TrophyData> TrophyData::FromAsset(const json& d) {
  if (!d.is_object()) return nullptr;
  auto t = std::make_shared<TrophyData>();
  try {
    t->ID = field<int>(d, "id", 0);
    t->Name = field<std::string>(d, "name", "");
    t->LocalizationCodeName = field<std::string>(d, "localizationCodeName", "");
    t->LocalizationCodeAnnotation = field<std::string>(d, "localizationCodeAnnotation", "");
    // A missing or null list stays empty, while a value that is not an array rejects the whole
    // trophy. The same holds for the two lists below.
    if (auto it = d.find("taskList"); it != d.end() && !it->is_null()) {
      if (!it->is_array()) return nullptr;
      for (const json& v : *it) t->TaskList.push_back(taskOf(v));
    }
    if (auto it = d.find("equipsID"); it != d.end() && !it->is_null()) {
      if (!it->is_array()) return nullptr;
      for (const json& v : *it) {
        // Stricter than field<int>: a fraction such as 2.5 rejects the trophy here instead of
        // being truncated.
        if (!v.is_number_integer()) return nullptr;
        t->EquipsID.push_back(v.get<int>());
      }
    }
    if (auto it = d.find("partsID"); it != d.end() && !it->is_null()) {
      if (!it->is_array()) return nullptr;
      for (const json& v : *it) t->PartsID.push_back(partOf(v));
    }
    t->SetState(enumField<TrophyState>(d, "state", TrophyState::none,
                                       {{TrophyState::none, "none"}, {TrophyState::NOT_COMPLETE, "NOT_COMPLETE"},
                                        {TrophyState::COMPLETE, "COMPLETE"}, {TrophyState::BLOCKED, "BLOCKED"},
                                        {TrophyState::EMPTY, "EMPTY"}}));
    t->SubWin = static_cast<SplashNames>(field<int>(d, "subWin", static_cast<int>(SplashNames::Null)));
    t->Position = field<int>(d, "position", 0);
    using P = CoreDataShop::PurchaseType;
    t->PurchaseType = enumField<P>(d, "purchaseType", P::NONE, {{P::NONE, "NONE"}, {P::BIGFOOT_PACK, "BIGFOOT_PACK"}});
    t->LocalizationCodePurchaseAnnotation = field<std::string>(d, "localizationCodePurchaseAnnotation", "");
  } catch (const Bad&) {
    return nullptr;
  }
  return t;
}

}  // namespace DH
