// Trophies and their tasks: each task kind against the events it hears, the trophy's rules
// (states, the claim, the silent purchase), the stored states and their bad values, and the
// trophy content the game ships.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/parts/PartContent.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "vehicle/car/CarBlackBox.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "gameplay/ui/FlipBooble.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"
#include "tests/support/GameFixture.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

using json = nlohmann::json;
using PT = CoreDataShop::PartType;
using TT = CoreDataShop::TrophyTask;
using GS = CoreData::GameState;
using L = Level::LevelName;
using TaskState = BaseTrophyTask::TrophyTaskState;
using State = TrophyData::TrophyState;

// What a run does, as the events the tasks hear.
struct Step {
  // The first four kinds and Speed go through setters on the game state and the car data; the
  // others are raised directly on static events. No car or physics is needed to play a run.
  enum Kind { Build, Checkpoint, Running, Paused, Finish, Added, Broken, Flip, Speed, Mileage } kind;
  // The defaults let a factory fill in just the field its kind uses. Play reads part for Added and
  // Broken, level for Finish, and value for Speed and Mileage, so the rest stay at None or 0.
  PT part = PT::None;
  L level = L::None;
  float value = 0;
};
Step Build() { return {Step::Build}; }
Step Checkpoint() { return {Step::Checkpoint}; }
Step Running() { return {Step::Running}; }
Step Paused() { return {Step::Paused}; }
Step Finish(L l) { return {Step::Finish, PT::None, l}; }
// One step is one part mounted, so a case with four rollers lists this step four times.
Step Added(PT p, int = 1) { return {Step::Added, p}; }
// The part stays PT::None, so the broken-part cases test that a break happened and not which part
// it was.
Step Broken() { return {Step::Broken}; }
Step Flip() { return {Step::Flip}; }
Step Speed(float v) { return {Step::Speed, PT::None, L::None, v}; }
Step Mileage(float v) { return {Step::Mileage, PT::None, L::None, v}; }

// Plays one step synchronously: when it returns, the tasks have heard the event, so a caller can
// read a task's State at once and tell which step completed it.
void Play(const Step& s) {
  switch (s.kind) {
    case Step::Build: CoreData::setGameState(GS::carBuild); break;
    case Step::Checkpoint: CoreData::setGameState(GS::restartFromCheckpoint); break;
    case Step::Running: CoreData::setGameState(GS::gameRuning); break;
    case Step::Paused: CoreData::setGameState(GS::pause); break;
    case Step::Finish: GameModeNormal::FinishLevelAction().Raise(s.level); break;
    case Step::Added: CarElement::RoverImpact::AddedRoverPartAction().Raise(s.part); break;
    case Step::Broken: CarElement::RoverImpact::BrokenPartAction().Raise(s.part); break;
    case Step::Flip: FlipBooble::RoverFlipAction().Raise(); break;
    case Step::Speed: CarBlackBox::setSpeed(s.value); break;
    case Step::Mileage: CarBlackBox::MileageChangeAction().Raise(s.value); break;
  }
}

class TrophyTest : public GameTest {
 protected:
  // The order matters: the base fixture is set up first, then the catalogue is filled, and the
  // loop can walk it to give each part type an inventory count of 0.
  void SetUp() override {
    GameTest::SetUp();
    PartContent::FillCatalogue();
    // Every catalogue kind has an inventory entry, as the profile loader leaves it.
    for (const auto& [type, data] : CoreDataShop::AllParts()) GamePartData::UserParts()[type] = 0;
  }
  // Builds a task through the same template reader the assets use, then opens it by hand, since no
  // stored state is loaded here. A null result is reported with EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value; callers that might get null check it
  // themselves.
  static std::shared_ptr<BaseTrophyTask> Make(const std::string& kind, json fields) {
    // An id in the fields is kept; without one the task gets 13, the id of MAKE_FLIP. The fields
    // must be a JSON object, even an empty one, because value() throws on a null.
    fields["id"] = fields.value("id", 13);
    auto t = BaseTrophyTask::FromTemplate(kind, fields);
    EXPECT_NE(t, nullptr) << kind;
    if (t) t->State = TaskState::NOT_COMPLETE;
    return t;
  }
};

// Each kind, told by a run of events: completes or not, and at which step.
TEST_F(TrophyTest, EveryTaskKindCompletesExactlyWhenItsConditionHolds) {
  // One row is a task kind, its template fields and a run. Indices count from 0, so in "four
  // rollers" Build is 0, the rollers are 1 to 4, the box is 5 and the finish that completes the
  // task is 6.
  struct Case {
    const char* name;
    const char* kind;
    json fields;
    std::vector<Step> run;
    int completesAt;  // the index of the step that completes it; -1 for never
  };
  const json venus = {{"levelNameForFinish", "Venus"}};
  const json earth = {{"levelNameForFinish", "Earth"}};
  const json mars = {{"levelNameForFinish", "Mars"}};
  const json cyber = {{"levelNameForFinish", "Cyber931"}};
  // The rows pin the edges of each rule. Five rollers still pass, while four basic wheels fail
  // where three pass. Build and Checkpoint both restart a part count, so two rollers before a
  // checkpoint and two after never make four. A flip or a break may come after the finish of the
  // same run, but a new Build forgets it; rollers added after the finish do not count.
  const std::vector<Case> cases = {
      {"the planet", "TrTskCompletePlanet", {{"levelNameForFinish", "Mercury"}}, {Finish(L::Earth), Finish(L::Mercury)}, 1},
      {"four rollers", "TrTskCompletePlanetWith4Roll", venus,
       {Build(), Added(PT::wheel_roller), Added(PT::wheel_roller), Added(PT::wheel_roller), Added(PT::wheel_roller),
        Added(PT::box_base), Finish(L::Venus)}, 6},
      {"five rollers", "TrTskCompletePlanetWith4Roll", venus,
       {Build(), Added(PT::wheel_roller), Added(PT::wheel_roller), Added(PT::wheel_roller), Added(PT::wheel_roller),
        Added(PT::wheel_roller), Finish(L::Venus)}, 6},
      {"four rollers and a basic wheel", "TrTskCompletePlanetWith4Roll", venus,
       {Build(), Added(PT::wheel_roller), Added(PT::wheel_roller), Added(PT::wheel_roller), Added(PT::wheel_roller),
        Added(PT::wheel_base), Finish(L::Venus)}, -1},
      {"three rollers", "TrTskCompletePlanetWith4Roll", venus,
       {Build(), Added(PT::wheel_roller), Added(PT::wheel_roller), Added(PT::wheel_roller), Finish(L::Venus)}, -1},
      {"rollers added after the finish", "TrTskCompletePlanetWith4Roll", venus,
       {Build(), Finish(L::Venus), Added(PT::wheel_roller), Added(PT::wheel_roller), Added(PT::wheel_roller),
        Added(PT::wheel_roller)}, -1},
      {"a rebuild at a checkpoint counts the rollers again", "TrTskCompletePlanetWith4Roll", venus,
       {Build(), Added(PT::wheel_roller), Added(PT::wheel_roller), Checkpoint(), Added(PT::wheel_roller),
        Added(PT::wheel_roller), Finish(L::Venus)}, -1},
      {"three basic wheels", "TrTskCompletePlanetWith3DefWheel", earth,
       {Build(), Added(PT::wheel_base), Added(PT::wheel_base), Added(PT::wheel_base), Finish(L::Earth)}, 4},
      {"four basic wheels", "TrTskCompletePlanetWith3DefWheel", earth,
       {Build(), Added(PT::wheel_base), Added(PT::wheel_base), Added(PT::wheel_base), Added(PT::wheel_base),
        Finish(L::Earth)}, -1},
      {"no energy part", "TrTskCompletePlanetWith1Accum", mars, {Build(), Added(PT::box_base), Finish(L::Mars)}, 2},
      {"one battery", "TrTskCompletePlanetWith1Accum", mars, {Build(), Added(PT::battery_base), Finish(L::Mars)}, 2},
      {"a battery and an accumulator", "TrTskCompletePlanetWith1Accum", mars,
       {Build(), Added(PT::battery_base), Added(PT::battery_accumulator), Finish(L::Mars)}, -1},
      {"two batteries over two rebuilds", "TrTskCompletePlanetWith1Accum", mars,
       {Build(), Added(PT::battery_base), Checkpoint(), Added(PT::battery_base), Finish(L::Mars)}, 4},
      {"no part broke", "TrTskCompletePlanetNotBroken", cyber, {Build(), Finish(L::Cyber931)}, -1},
      {"a part broke before the finish", "TrTskCompletePlanetNotBroken", cyber,
       {Build(), Broken(), Finish(L::Cyber931)}, 2},
      {"a part broke after the finish", "TrTskCompletePlanetNotBroken", cyber, {Build(), Finish(L::Cyber931), Broken()}, 2},
      {"a break in an earlier run", "TrTskCompletePlanetNotBroken", cyber, {Build(), Broken(), Running(), Build(), Finish(L::Cyber931)}, -1},
      {"a flip, then any finish", "TrTskCompletePlanetWithFlip", json::object(), {Build(), Flip(), Finish(L::Pandora)}, 2},
      {"a finish, then a flip", "TrTskCompletePlanetWithFlip", json::object(), {Build(), Finish(L::Earth), Flip()}, 2},
      {"a flip in an earlier run", "TrTskCompletePlanetWithFlip", json::object(), {Build(), Flip(), Running(), Build(), Finish(L::Earth)}, -1},
      {"a turbine", "TrTskCompletePlanetWithoutTurbine", {{"levelNameForFinish", "Charon"}},
       {Build(), Added(PT::turbine), Finish(L::Charon)}, -1},
      {"no turbine", "TrTskCompletePlanetWithoutTurbine", {{"levelNameForFinish", "Charon"}},
       {Build(), Added(PT::jet), Finish(L::Charon)}, 2},
      {"a wheel", "TrTskCompletePlanetWithoutWheel", {{"levelNameForFinish", "Neptune"}},
       {Build(), Added(PT::wheel_sport), Finish(L::Neptune)}, -1},
      {"no wheel", "TrTskCompletePlanetWithoutWheel", {{"levelNameForFinish", "Neptune"}},
       {Build(), Added(PT::jet), Finish(L::Neptune)}, 2},
      {"speed while running", "TrTskSetSpeed", {{"TargetSpeed", 50}}, {Running(), Speed(49.9f), Speed(50)}, 2},
      {"speed while paused", "TrTskSetSpeed", {{"TargetSpeed", 50}}, {Running(), Paused(), Speed(80)}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset game, so part counts, flips or a game state left by the row
    // before cannot leak in. The catalogue is filled again after the reset, as in SetUp.
    Testing::ResetGame();
    PartContent::FillCatalogue();
    auto task = Make(c.kind, c.fields);
    ASSERT_TRUE(task);
    int completed = 0;
    // Subscribed before the task connects, so a completion during the connect itself would be
    // counted too. The comparison adds 1 for COMPLETE and 0 for any other state.
    auto sub = task->StateChangeAction.Subscribe([&](TT, TaskState s) { completed += s == TaskState::COMPLETE; });
    task->ConnectToEvents();
    int at = -1;
    for (size_t i = 0; i < c.run.size(); ++i) {
      Play(c.run[i]);
      // Keeps the first step at which the task is complete; the test on at stops later steps from
      // overwriting it.
      if (task->State == TaskState::COMPLETE && at < 0) at = static_cast<int>(i);
    }
    // The two checks cover different errors: the index shows a completion at the wrong step, the
    // counter shows a repeated or missing event. A row with -1 must raise no completion at all.
    EXPECT_EQ(at, c.completesAt);
    EXPECT_EQ(completed, c.completesAt < 0 ? 0 : 1) << "completes once";
    // The task lets go of the shared events before the next case plays its own steps on them.
    task->DisconnectEvents();
  }
}

TEST_F(TrophyTest, MoneyCheckpointsAndDistanceReadTheCurrentRun) {
  // No id is given, so this one takes 13 from Make; the other two carry their own ids to stay
  // distinct while all three are connected together.
  auto money = Make("TrTskCompletePlanetWithMoney", {{"levelNameForFinish", "Earth"}, {"countOfCoins", 1400}});
  auto checkpoint = Make("TrTskCompletePlanetWithoutCheckpoint", {{"id", 19}, {"levelNameForFinish", "Cyber931"}});
  auto metres = Make("TrTskSetMeterOnPlanet", {{"id", 4}, {"levelNameForFinish", "Earth"}, {"targetMileage", 350}});
  for (auto& t : {money, checkpoint, metres}) t->ConnectToEvents();
  // The coins are read at the moment of the finish. With 1399 the task misses its 1400 by one and
  // stays open, so the same planet can be finished again; exactly 1400 is enough.
  CoreData::CurrentLevel().CoinAccum = 1399;
  Play(Finish(L::Earth));
  EXPECT_EQ(money->State, TaskState::NOT_COMPLETE);
  CoreData::CurrentLevel().CoinAccum = 1400;
  Play(Finish(L::Earth));
  EXPECT_EQ(money->State, TaskState::COMPLETE);

  // One used checkpoint spoils the finish but not the task: with the count back at 0, the next
  // finish on the same planet completes it.
  CoreData::CurrentLevel().setCountOfUsingCheckpoint(1);
  Play(Finish(L::Cyber931));
  EXPECT_EQ(checkpoint->State, TaskState::NOT_COMPLETE);
  CoreData::CurrentLevel().setCountOfUsingCheckpoint(0);
  Play(Finish(L::Cyber931));
  EXPECT_EQ(checkpoint->State, TaskState::COMPLETE);

  // Distance counts on the task's planet while the race runs, in any mode.
  CoreData::CurrentLevel().setLevelID(static_cast<int>(L::Mars));
  Play(Running());
  // 500 is well past the target of 350, so the planet alone can be what holds the task back here.
  Play(Mileage(500));
  EXPECT_EQ(metres->State, TaskState::NOT_COMPLETE);
  CoreData::CurrentLevel().setLevelID(static_cast<int>(L::Earth));
  // Just under the target while running, then 360 while paused: each reading fails for one reason
  // alone. The last one, exactly 350 while running on Earth, meets both conditions.
  Play(Mileage(349.9f));
  Play(Paused());
  Play(Mileage(360));
  EXPECT_EQ(metres->State, TaskState::NOT_COMPLETE) << "not while paused";
  Play(Running());
  Play(Mileage(350));
  EXPECT_EQ(metres->State, TaskState::COMPLETE);
}

TEST_F(TrophyTest, TierTasksHearTheChallengeRecounts) {
  using S = ChallengeData::ChallengeStatus;
  // Thirty levels make three tiers of ten here. Level indices count from 0 and tiers from 1, so
  // tier 2 is levels 10 to 19 and tier 3 starts at 20.
  GameModeChallenges::countOfLevelsCache() = 30;
  auto tier2 = Make("TrTskCompleteTier", {{"id", 14}, {"targetTier", 2}});
  // Without a targetTier the task accepts its five levels in whichever tier they are completed;
  // the next task names tier 3 and needs seven there.
  auto anyFive = Make("TrTskCompleteLvlInTier", {{"id", 2}, {"targetCompletedLevel", 5}});
  auto thirdSeven = Make("TrTskCompleteLvlInTier", {{"id", 16}, {"targetTier", 3}, {"targetCompletedLevel", 7}});
  for (auto& t : {tier2, anyFive, thirdSeven}) t->ConnectToEvents();
  auto& moon = CoreData::GameModes::Moon().ChallengeData();
  moon.LevelsStatus();
  moon.UnlockLevels(0, 30);
  // Completes levels 20 to 24, five in the third tier: enough for the task without a tier, two
  // short for the one that wants seven.
  for (int i = 20; i < 25; ++i) moon.SetStatusOfLevel(i, S::COMPLETED);
  EXPECT_EQ(anyFive->State, TaskState::COMPLETE) << "any tier with five";
  EXPECT_EQ(thirdSeven->State, TaskState::NOT_COMPLETE);
  // Levels 10 to 18 are nine of tier 2. Level 19 below is the tenth, and its recount completes the
  // tier.
  for (int i = 10; i < 19; ++i) moon.SetStatusOfLevel(i, S::COMPLETED);
  EXPECT_EQ(tier2->State, TaskState::NOT_COMPLETE) << "nine of ten";
  moon.SetStatusOfLevel(19, S::COMPLETED);
  EXPECT_EQ(tier2->State, TaskState::COMPLETE);
}

TEST_F(TrophyTest, TwoExhaustsAtTheTopLevelAreTestedOnConnectAndOnEveryChange) {
  CoreDataShop::PartData exhaust(PT::exhaust, CoreDataShop::PartCategory::Buff, 2);
  // A single upgrade price means a single step up, so level 0 is below the top and level 1 is the
  // top.
  exhaust.UpgradeCurrencyPrices =
      std::make_shared<std::vector<CurrencyItem>>(std::vector<CurrencyItem>{CurrencyItem(200, CurrencyType::COINS)});
  CoreDataShop::AllParts()[PT::exhaust] = exhaust;
  // The count is met from the start, which leaves the level as the one condition that changes
  // during the test.
  GamePartData::UserParts()[PT::exhaust] = 2;
  GamePartData::PartsLevels()[PT::exhaust] = 0;
  auto task = Make("TrTskBuy2ExhaustEndUpgradeMax", {{"id", 18}});
  task->ConnectToEvents();
  EXPECT_EQ(task->State, TaskState::NOT_COMPLETE) << "two, but not at the top level";
  // The level is written straight into the map, so the event raised next is what makes the task
  // look again. The write has to come first, or the task would still read level 0.
  GamePartData::PartsLevels()[PT::exhaust] = 1;
  GamePartData::UserPartsUpgraded().Raise(PT::exhaust);
  EXPECT_EQ(task->State, TaskState::COMPLETE);

  // Already owned when the tasks are connected: it completes at once.
  auto again = Make("TrTskBuy2ExhaustEndUpgradeMax", {{"id", 18}});
  // No event follows this connect, so the completion can come only from the check the connect
  // makes itself.
  again->ConnectToEvents();
  EXPECT_EQ(again->State, TaskState::COMPLETE);
}

TEST_F(TrophyTest, AssetsThatDoNotReadAreRefused) {
  // Each refusal has its own cause: an unknown kind, text where a number belongs, an unknown task
  // name and an unknown planet, then for trophies an unknown part and a task list that is not a
  // list. The reader answers null rather than a half-filled object.
  EXPECT_EQ(BaseTrophyTask::FromTemplate("TrTskNoSuchKind", json::object()), nullptr);
  EXPECT_EQ(BaseTrophyTask::FromTemplate("TrTskSetSpeed", {{"id", 3}, {"TargetSpeed", "fast"}}), nullptr);
  EXPECT_EQ(BaseTrophyTask::FromTemplate("TrTskCompletePlanet", {{"id", "NO_SUCH_TASK"}}), nullptr);
  EXPECT_EQ(BaseTrophyTask::FromTemplate("TrTskCompletePlanet", {{"id", 1}, {"levelNameForFinish", "Atlantis"}}), nullptr);
  EXPECT_EQ(TrophyData::FromAsset({{"id", 1}, {"partsID", {"no_such_part"}}}), nullptr);
  EXPECT_EQ(TrophyData::FromAsset({{"id", 1}, {"taskList", "MAKE_FLIP"}}), nullptr);
  // Ids may be written as names or as numbers, even mixed in one list: 3 reads as
  // SET_SPEED_50_SOMEPLANET and 31 as wheel_steel, in the order given.
  auto t = TrophyData::FromAsset({{"id", 7},
                                  {"taskList", {"MAKE_FLIP", 3}},
                                  {"partsID", {"wheel_sport", 31}},
                                  {"purchaseType", "BIGFOOT_PACK"},
                                  {"position", 4}});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->TaskList, (std::vector<TT>{TT::MAKE_FLIP, TT::SET_SPEED_50_SOMEPLANET}));
  EXPECT_EQ(t->PartsID, (std::vector<PT>{PT::wheel_sport, PT::wheel_steel}));
  EXPECT_EQ(t->PurchaseType, CoreDataShop::PurchaseType::BIGFOOT_PACK);
  EXPECT_EQ(t->Position, 4);
  // The description key is the prefix followed by the task's name, so P_ and MAKE_FLIP give
  // P_MAKE_FLIP.
  auto task = BaseTrophyTask::FromTemplate("TrTskCompletePlanet", {{"id", "MAKE_FLIP"}, {"localizationCodePrefix", "P_"}});
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->LocalizationCodeDescription(), "P_MAKE_FLIP");
  EXPECT_STREQ(task->KindName(), "TrTskCompletePlanet");
}

// --- trophies ----------------------------------------------------------------------------------
class TrophyRulesTest : public TrophyTest {
 protected:
  // The tasks are plain base objects that the tests complete by hand, so the trophy's rules are
  // tested apart from the conditions of the task kinds.
  void SetUp() override {
    TrophyTest::SetUp();
    for (TT id : {TT::MAKE_FLIP, TT::SET_SPEED_50_SOMEPLANET, TT::COMPLETE_TIER_1}) {
      auto t = std::make_shared<BaseTrophyTask>();
      t->ID = id;
      t->State = TaskState::NOT_COMPLETE;
      CoreDataShop::AllTrophyTask()[id] = t;
    }
    trophy = std::make_shared<TrophyData>();
    trophy->ID = 559;
    trophy->TaskList = {TT::MAKE_FLIP, TT::SET_SPEED_50_SOMEPLANET, TT::COMPLETE_TIER_3};  // the last one is missing
    trophy->PartsID = {PT::wheel_monster, PT::wheel_monster, PT::wheel_monster};      // two copies for sale
    // An equipment id the game does not know, for the claim to meet and report.
    trophy->EquipsID = {999};
    trophy->SetState(State::NOT_COMPLETE);
    CoreDataShop::AllTrophies()[559] = trophy;
    // Subscribed after the starting state is set, so raised holds just the changes a test causes.
    events = trophy->StateChangeAction.Subscribe([this](int, State s) { raised.push_back(s); });
  }
  // at() throws on an id that is not in the catalogue, where operator[] would insert a null task
  // and then call through it.
  static void Complete(TT id) { CoreDataShop::AllTrophyTask().at(id)->completeTask(); }
  std::shared_ptr<TrophyData> trophy;
  std::vector<State> raised;
  // Declared after raised and therefore destroyed before it: the subscription ends while the
  // vector its callback writes to still exists.
  Engine::Subscription events;
};

TEST_F(TrophyRulesTest, StateRulesAndTheTasksItCounts) {
  trophy->ConnectToTaskEvents();
  EXPECT_EQ(trophy->currentTasks.size(), 2u) << "a task missing from the catalogue is skipped";
  EXPECT_EQ(trophy->GetCountCompletedTask(), 0);
  Complete(TT::MAKE_FLIP);
  EXPECT_EQ(trophy->GetCountCompletedTask(), 1);
  EXPECT_EQ(trophy->State(), State::NOT_COMPLETE);
  Complete(TT::SET_SPEED_50_SOMEPLANET);
  EXPECT_EQ(trophy->State(), State::COMPLETE) << "the last task completes it";
  EXPECT_EQ(raised, std::vector<State>{State::COMPLETE});
  // Completing also stores the state at once, under a key made of Trophy_ and the ID. The entry
  // reads 1=2 here and 1=4 once the trophy is EMPTY, as the claim test shows.
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("Trophy_559"), std::vector<std::string>{"1=2"});
  // A complete trophy takes only EMPTY; an empty one takes nothing.
  trophy->setState(State::NOT_COMPLETE);
  EXPECT_EQ(trophy->State(), State::COMPLETE);
  trophy->setState(State::EMPTY);
  trophy->setState(State::NOT_COMPLETE);
  EXPECT_EQ(trophy->State(), State::EMPTY);
  trophy->SetState(State::NOT_COMPLETE);
  EXPECT_EQ(trophy->State(), State::NOT_COMPLETE) << "the reader's setter has no rule";
  // A reconnect does not subscribe twice: the trophy completes once more, once.
  trophy->DisconnectTaskEvents();
  trophy->ConnectToTaskEvents();
  trophy->ConnectToTaskEvents();
  raised.clear();
  // One task is reopened and the other stays complete, so completing this one is again the last
  // step the trophy waits for.
  CoreDataShop::AllTrophyTask().at(TT::MAKE_FLIP)->State = TaskState::NOT_COMPLETE;
  Complete(TT::MAKE_FLIP);
  EXPECT_EQ(raised, std::vector<State>{State::COMPLETE});

  // No tasks at all: complete at its first check; a blocked one never.
  auto empty = std::make_shared<TrophyData>();
  empty->SetState(State::NOT_COMPLETE);
  empty->CheckState();
  EXPECT_EQ(empty->State(), State::COMPLETE);
  auto blocked = std::make_shared<TrophyData>();
  blocked->SetState(State::BLOCKED);
  blocked->CheckState();
  // Neither the check nor a claim moves a blocked trophy, even though this one has no tasks left
  // to wait for.
  blocked->GetAllPartsAndEquips();
  EXPECT_EQ(blocked->State(), State::BLOCKED);
}

TEST_F(TrophyRulesTest, TheClaimGivesWhatTheInventoryTakesOnceAndEndsEmpty) {
  trophy->ConnectToTaskEvents();
  Engine::Log::Capture cap;
  // The trophy goes from NOT_COMPLETE straight to EMPTY: raised holds a single EMPTY and no
  // COMPLETE before it.
  trophy->GetAllPartsAndEquips();  // an open trophy is claimed as well
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_monster), 2) << "the third copy is beyond the part's count";
  // The unknown equipment is logged and passed over; it does not stop the claim, which still gives
  // the wheels and ends EMPTY.
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "Incorrect equipmentID: 999"));
  EXPECT_EQ(trophy->State(), State::EMPTY);
  EXPECT_EQ(raised, std::vector<State>{State::EMPTY});
  trophy->GetAllPartsAndEquips();
  EXPECT_EQ(raised.size(), 1u) << "an empty trophy gives nothing again";
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("Trophy_559"), std::vector<std::string>{"1=4"});
}

TEST_F(TrophyRulesTest, ABoughtTrophyCompletesItsTasksSilently) {
  trophy->ConnectToTaskEvents();
  int taskEvents = 0;
  auto sub = CoreDataShop::AllTrophyTask().at(TT::MAKE_FLIP)->StateChangeAction.Subscribe([&](TT, TaskState) { ++taskEvents; });
  // The trophy is found by its ID in the catalogue, where SetUp put it. This one call completes
  // the listed tasks, gives the parts and leaves the trophy EMPTY; the task missing from the
  // catalogue does not stop it.
  CoreDataShop::TrophyProvide(559);
  CoreDataShop::TrophyProvide(12345);  // no such trophy: nothing
  EXPECT_EQ(trophy->State(), State::EMPTY);
  EXPECT_EQ(CoreDataShop::AllTrophyTask().at(TT::MAKE_FLIP)->State, TaskState::COMPLETE);
  EXPECT_EQ(CoreDataShop::AllTrophyTask().at(TT::SET_SPEED_50_SOMEPLANET)->State, TaskState::COMPLETE);
  EXPECT_EQ(taskEvents, 0);
  // Silent means without events, not without a save: the completed task is in the prefs and will
  // be read back as complete.
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("TrophyTask_13"), std::vector<std::string>{"1=2"});
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_monster), 2);
}

TEST_F(TrophyRulesTest, StoredStatesAreReadAndBadOnesDropped) {
  auto flip = CoreDataShop::AllTrophyTask().at(TT::MAKE_FLIP);
  flip->State = TaskState::COMPLETE;
  CoreDataSaver::SetTrophyTaskData(*flip);
  trophy->SetState(State::COMPLETE);
  CoreDataSaver::SetTrophyData(*trophy);
  // The states in memory are wiped after the save, so COMPLETE can come back only from what was
  // stored.
  flip->State = TaskState::none;
  trophy->SetState(State::none);
  flip->LoadTrophyTaskData();
  trophy->LoadTrophyData();
  EXPECT_EQ(flip->State, TaskState::COMPLETE);
  EXPECT_EQ(trophy->State(), State::COMPLETE);
  // A key without one: NOT_COMPLETE.
  auto speed = CoreDataShop::AllTrophyTask().at(TT::SET_SPEED_50_SOMEPLANET);
  speed->LoadTrophyTaskData();
  EXPECT_EQ(speed->State, TaskState::NOT_COMPLETE);
  // A tampered value fails its integrity test: the key goes and the state stays.
  Engine::PrefsArray::SetStringArray("Trophy_559", {"1=4"});
  // The entry is well formed and would mean EMPTY, but it was written past CoreDataSaver. It is
  // refused whole, and the trophy keeps COMPLETE from the load before.
  trophy->LoadTrophyData();
  EXPECT_EQ(trophy->State(), State::COMPLETE);
  EXPECT_FALSE(Engine::Prefs::HasKey("Trophy_559"));
  // Text that does not even have the array form must not disturb the state either: the task stays
  // complete.
  Engine::Prefs::SetString("TrophyTask_13", "not an array at all \x01");
  flip->LoadTrophyTaskData();
  EXPECT_EQ(flip->State, TaskState::COMPLETE);
}

// --- the content --------------------------------------------------------------------------------
TEST(TrophyContent, EveryTaskHasATrophyAndEveryShownTextItsKeys) {
  // This test uses no fixture, so it resets the game itself, then fills the part catalogue and
  // loads the shipped content.
  Testing::ResetGame();
  PartContent::FillCatalogue();
  CoreDataAssetLoader::LoadAll();
  // The task count is exact, so adding or removing a task in the content means changing this
  // number; the trophy count is a lower bound, and three ids must be present.
  ASSERT_EQ(CoreDataShop::AllTrophyTask().size(), 20u);
  ASSERT_GE(CoreDataShop::AllTrophies().size(), 3u);
  for (int id : {559, 560, 561}) EXPECT_TRUE(CoreDataShop::AllTrophies().count(id)) << id;
  for (TT id : AllTrophyTaskIds()) {
    // The id list includes none, which stands for no task and has no entry to look for.
    if (id == TT::none) continue;
    ASSERT_TRUE(CoreDataShop::AllTrophyTask().count(id)) << TrophyTaskName(id);
    // The trophy service finds the trophy through the task when it opens a notification; a
    // completed task without one would be dropped from the queue with an error.
    EXPECT_NE(CoreDataShop::GetTrophyDataGyTask(id), nullptr) << TrophyTaskName(id) << " belongs to no trophy";
    EXPECT_GT(CoreDataShop::AllTrophyTask().at(id)->experience, 0) << TrophyTaskName(id);
  }
  // The keys are collected once from trophies, tasks and the level-up dialog, then looked up in
  // both languages, so a text missing in just one of them is found.
  std::vector<std::string> keys;
  for (const auto& [id, t] : CoreDataShop::AllTrophies()) {
    keys.push_back(t->LocalizationCodeName);
    keys.push_back(t->LocalizationCodeAnnotation);
    // A trophy that is not for sale shows no purchase text, so it may leave that key unset.
    if (t->PurchaseType != CoreDataShop::PurchaseType::NONE) keys.push_back(t->LocalizationCodePurchaseAnnotation);
    for (PT p : t->PartsID) EXPECT_NE(CoreDataShop::FindPart(p), nullptr) << "trophy " << id << " gives an unknown part";
  }
  for (const auto& [id, t] : CoreDataShop::AllTrophyTask()) keys.push_back(t->LocalizationCodeDescription());
  for (const char* k : {"LEVEL_UP_TITLE", "LEVEL_UP_CAPTION", "TAP_TO_CONTINUE"}) keys.push_back(k);
  for (Engine::LanguageCode lang : {Engine::LanguageCode::EN, Engine::LanguageCode::DE}) {
    // The switch has to succeed, or the lookups below would be made in the wrong language.
    ASSERT_TRUE(Engine::Localization::SetLanguage(lang));
    for (const std::string& k : keys) EXPECT_TRUE(Engine::Localization::HasKey(k)) << k;
  }
}

}  // namespace
}  // namespace DH::Testing
