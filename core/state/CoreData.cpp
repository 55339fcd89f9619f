/*
 * Keeps the game-wide state in the game context and reaches it through static accessors, while the
 * setters add the transition rules, the stored copy and the change events. A change of run state
 * goes through setGameState, which filters it before raising GameStateChanged; spins, special
 * events and mode objects are filled on first use. Modes, seasonal events, run coins and the
 * lottery belong to other subsystems and are reached through CoreDataLinks, where an absent link
 * counts as empty, zero or off. The accessors that return references bypass events and storing, so
 * a change that others must notice belongs in a setter.
 */
#include "core/state/CoreData.h"

#include "platform/context.h"
#include "core/state/CoreDataState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "platform/prefs_array.h"
#include "core/state/CoreDataLinks.h"
#include "ui/util/CurrencyItem.h"
#include "core/state/Level.h"
#include "core/state/LevelParam.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "platform/object.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace DH {

using GS = CoreData::GameState;

// --- the class-wide names, into the game context ---------------------------------------------
namespace {
// These helpers look the object up in the context on every call and keep no pointer to it between
// calls.
CoreData::Tuning& CoreTuning() { return Ctx<CoreData::Tuning>(); }
CoreData::Live& CoreLive() { return Ctx<CoreData::Live>(); }
CoreData::Cache& CoreCache() { return Ctx<CoreData::Cache>(); }
CoreDataSocial::Tuning& SocialTuning() { return Ctx<CoreDataSocial::Tuning>(); }
CoreDataSocial::Live& SocialLive() { return Ctx<CoreDataSocial::Live>(); }
CoreDataOptions::Live& Options() { return Ctx<CoreDataOptions::Live>(); }
}  // namespace

int& CoreData::RATE_ME_COUNT() { return CoreTuning().RATE_ME_COUNT; }
int& CoreData::REFUEL_COEF() { return CoreTuning().REFUEL_COEF; }
int& CoreData::CRYSTAL_COINS_COEF() { return CoreTuning().CRYSTAL_COINS_COEF; }
int& CoreData::GAME_COINS_FOR_VIDEO_ROUNDER() { return CoreTuning().GAME_COINS_FOR_VIDEO_ROUNDER; }
int& CoreData::GAME_COINS_FOR_VIDEO() { return CoreTuning().GAME_COINS_FOR_VIDEO; }
int& CoreData::GAME_COINS_FOR_VIDEO_ADD() { return CoreTuning().GAME_COINS_FOR_VIDEO_ADD; }
int& CoreData::GAME_COINS_FOR_VIDEO_CAP() { return CoreTuning().GAME_COINS_FOR_VIDEO_CAP; }
int& CoreData::GAME_CRYSTALS_FOR_VIDEO_MIN() { return CoreTuning().GAME_CRYSTALS_FOR_VIDEO_MIN; }
int& CoreData::COINS_TO_CRYSTAL_COEF() { return CoreTuning().COINS_TO_CRYSTAL_COEF; }
float& CoreData::COINS_XP_COEF() { return CoreTuning().COINS_XP_COEF; }
std::vector<std::string>& CoreData::CompletedSpecialEvents() { return CoreLive().CompletedSpecialEvents; }
std::map<int, LevelData>& CoreData::AllLevel() { return CoreLive().AllLevel; }
Engine::Event<>& CoreData::OnSpinsAvailableChanged() { return CoreLive().OnSpinsAvailableChanged; }
Engine::Event<>& CoreData::GameStateChanged() { return CoreLive().GameStateChanged; }
// Writing through this reference skips the transition rules and GameStateChanged; a real change of
// state goes through setGameState.
CoreData::GameState& CoreData::gameStateCache() { return CoreLive().gameState; }
CoreData::GameState& CoreData::lastGameStateCache() { return CoreLive().lastGameState; }
GameMode*& CoreData::gameModeCache() { return CoreLive().gameMode; }
std::shared_ptr<LevelParam>& CoreData::currentLevel() { return CoreLive().currentLevel; }
// The current run, made empty on first read.
LevelParam& CoreData::CurrentLevel() {
  // The pointer is checked on each read, so emptying currentLevel() is enough to make the next
  // read start a fresh LevelParam.
  if (!currentLevel()) currentLevel() = std::make_shared<LevelParam>();
  return *currentLevel();
}
int& CoreData::spinsAvailableCache() { return CoreCache().spinsAvailable; }
std::unique_ptr<std::vector<std::string>>& CoreData::activeSpecialEventsCache() { return CoreCache().activeSpecialEvents; }
std::vector<std::string>& CoreData::MainData::constructedRoverHashes() { return CoreLive().constructedRoverHashes; }
int& CoreData::MainData::CountOfRaceInCurrentSession() { return CoreLive().CountOfRaceInCurrentSession; }
CoreData::MainData::Counters& CoreData::MainData::counters() { return CoreLive().counters; }
CoreData::CarConstructor::Zone& CoreData::CarConstructor::ConstructionZone() { return CoreLive().ConstructionZone; }
CoreData::CarConstructor::Zone& CoreData::CarConstructor::PreloadedRoverZone() { return CoreLive().PreloadedRoverZone; }
bool& CoreData::CarConstructor::preloadedRoverZoneIsClearCache() { return CoreLive().preloadedRoverZoneIsClear; }
bool& CoreData::CarConstructor::dailyRoverZoneIsClearCache() { return CoreLive().dailyRoverZoneIsClear; }

bool& CoreDataOptions::noADSTextEnabledCache() { return Options().noADSTextEnabled; }
Engine::Event<>& CoreDataOptions::lotteryEnabledWasChanged() { return Options().lotteryEnabledWasChanged; }
Engine::Event<>& CoreDataOptions::soundMusicActiveWasChanged() { return Options().soundMusicActiveWasChanged; }
Engine::Event<>& CoreDataOptions::soundEffectActiveCacheWasChanged() { return Options().soundEffectActiveCacheWasChanged; }
bool& CoreDataOptions::soundMusicActiveCache() { return Options().soundMusicActive; }
bool& CoreDataOptions::soundEffectActiveCache() { return Options().soundEffectActive; }
bool& CoreDataOptions::lockTimeScaleByAD() { return Options().lockTimeScaleByAD; }
bool CoreDataOptions::videoRecordingFlag() { return Options().videoRecordingFlag; }
// Raises the event on every call, even when the flag already has this value, so a listener cannot
// take it as proof of a change.
void CoreDataOptions::setVideoRecordingFlag(bool on) {
  Options().videoRecordingFlag = on;
  videoRecordingFlagWasChanged().Raise();
}
Engine::Event<>& CoreDataOptions::videoRecordingFlagWasChanged() { return Options().videoRecordingFlagWasChanged; }

std::map<Level::LevelName, std::string>& CoreDataSocial::GameCenterLeaderboards() { return SocialTuning().GameCenterLeaderboards; }
std::map<CoreDataSocial::Achievements, std::string>& CoreDataSocial::GameCenterAchievements() {
  return SocialTuning().GameCenterAchievements;
}
std::vector<Level::LevelName>& CoreDataSocial::Levels_VisitToNeighbors() { return SocialTuning().Levels_VisitToNeighbors; }
int& CoreDataSocial::AdBeforeStartsIteration() { return SocialTuning().AdBeforeStartsIteration; }
int& CoreDataSocial::AdBeforeHours() { return SocialTuning().AdBeforeHours; }
int& CoreDataSocial::AdTimer() { return SocialTuning().AdTimer; }
int& CoreDataSocial::AdWarmup() { return SocialTuning().AdWarmup; }
float& CoreDataSocial::GameCoinsRewardvideoCoef() { return SocialTuning().GameCoinsRewardvideoCoef; }
std::array<bool, 4>& CoreDataSocial::AdNetworkEnabled() { return SocialTuning().AdNetworkEnabled; }
std::array<bool, 4>& CoreDataSocial::AdNetworkInterstitialEnabled() { return SocialTuning().AdNetworkInterstitialEnabled; }
std::array<bool, 4>& CoreDataSocial::AdNetworkRewardedEnabled() { return SocialTuning().AdNetworkRewardedEnabled; }
std::array<int, 4>& CoreDataSocial::AdNetworkWeight() { return SocialTuning().AdNetworkWeight; }
int& CoreDataSocial::AdOfferWhen() { return SocialTuning().AdOfferWhen; }
std::string& CoreDataSocial::TickerData() { return SocialLive().TickerData; }
std::map<Level::LevelName, std::shared_ptr<LeaderboardData>>& CoreDataSocial::PlanetsLeaderboard::AllPlanetsBoard() {
  return SocialLive().AllPlanetsBoard;
}

// ---------------------------------------------------------------------------------------------

const char* ToString(CoreData::GameState s) {
  // There is no default case, so a compiler that checks enum switches can point out a state added
  // without a name. A value outside the list, such as several states combined into one, ends at
  // "?".
  switch (s) {
    case GS::none: return "none";
    case GS::mainMenu: return "mainMenu";
    case GS::carBuild: return "carBuild";
    case GS::startGame: return "startGame";
    case GS::gameRuning: return "gameRuning";
    case GS::pause: return "pause";
    case GS::pilotDown: return "pilotDown";
    case GS::fuelEmpty: return "fuelEmpty";
    case GS::restart: return "restart";
    case GS::restartFromCheckpoint: return "restartFromCheckpoint";
    case GS::criticalAltitude: return "criticalAltitude";
    case GS::finish: return "finish";
    case GS::returnToGame: return "returnToGame";
    case GS::timeIsOwer: return "timeIsOwer";
    case GS::startLoadingMenu: return "startLoadingMenu";
    case GS::roverBuilderMenu: return "roverBuilderMenu";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------
void CoreData::setGameState(GameState v) {
  // The rules below are tested against this one reading of the state. A refused change returns
  // without touching either cache or raising the event, so a caller that needs to know the outcome
  // must read the state afterwards.
  const GameState c = gameStateCache();
  auto in = [](GameState x, std::initializer_list<GameState> set) {
    return std::find(set.begin(), set.end(), x) != set.end();
  };
  if (v == c) return;
  // A run already in pilotDown or criticalAltitude keeps that outcome when the fuel runs out
  // later. The reverse order is accepted: fuelEmpty followed by pilotDown ends as pilotDown.
  if (v == GS::fuelEmpty && in(c, {GS::pilotDown, GS::criticalAltitude})) return;
  // A finished run cannot turn into a failed one, for example when the fuel runs out just after
  // the finish.
  if (c == GS::finish && in(v, {GS::pilotDown, GS::fuelEmpty, GS::criticalAltitude})) return;
  // A failed run can be neither paused nor, by the next rule, finished; it first has to leave the
  // failure through another state such as restart.
  if (v == GS::pause && in(c, {GS::fuelEmpty, GS::criticalAltitude, GS::pilotDown})) return;
  if (v == GS::finish && in(c, {GS::fuelEmpty, GS::criticalAltitude, GS::pilotDown})) return;
  // A failure reported while the state is restart would otherwise replace it.
  if (c == GS::restart && in(v, {GS::pilotDown, GS::fuelEmpty, GS::criticalAltitude})) return;
  // Both caches are set before the event, so a listener sees the new state together with the one
  // it came from. The last state moves only with accepted changes.
  lastGameStateCache() = c;
  gameStateCache() = v;
  GameStateChanged().Raise();
}

bool CoreData::IsGameStateOneOfThese(std::initializer_list<GameState> states) {
  // The states are joined as bits, so the int overload can test the whole set at once; an empty
  // list gives mask 0.
  int mask = 0;
  for (GameState s : states) mask |= static_cast<int>(s);
  return IsGameStateOneOfThese(mask);
}

GameMode* CoreData::gameMode() {
  // Resolved on read, so a context in which no mode was chosen reads as None. If no None mode was
  // registered the result stays null and is looked up again next time.
  if (!gameModeCache()) gameModeCache() = GameModes::get(GameModeId::None);
  return gameModeCache();
}

// The pointer is borrowed; the objects from GameModes::get belong to ModeObjects. Null clears the
// choice without running the activation hook, and the next gameMode() call puts None back. The
// cache is set first, so the hook already reads the new mode.
void CoreData::setGameMode(GameMode* mode) {
  gameModeCache() = mode;
  if (!mode) return;
  if (const auto* activate = CoreDataLinks::ActivateGameMode().Get()) (*activate)(*mode);
}

// ---------------------------------------------------------------------------------------------
// The mode objects belong to the subsystems of their modes, which register how each is made
// (CoreDataLinks); the typed accessors of CoreData::GameModes are defined beside the modes.
namespace {
// The order the mode objects are made in, together on first use; they go in the reverse order.
constexpr std::array<CoreData::GameModeId, 6> kModeMakingOrder = {
    CoreData::GameModeId::None,         CoreData::GameModeId::Normal,     CoreData::GameModeId::Moon,
    CoreData::GameModeId::SpecialEvent, CoreData::GameModeId::Tournament, CoreData::GameModeId::Dailychallenge,
};
// One of each mode per game context.
struct ModeObjects {
  // A mode whose maker is not registered at this moment leaves its slot null, and nothing fills it
  // later. The subsystems must therefore register before the first mode lookup in the context.
  ModeObjects() {
    for (std::size_t i = 0; i < kModeMakingOrder.size(); ++i)
      if (const auto* make = CoreDataLinks::FindGameMode(kModeMakingOrder[i])) modes[i] = (*make)();
  }
  ~ModeObjects() {
    // The test comes before the decrement, so the unsigned index runs from 5 down to 0 without
    // wrapping. A mode that is also held by another shared_ptr outlives its reset.
    for (std::size_t i = modes.size(); i-- > 0;) modes[i].reset();
  }
  ModeObjects(const ModeObjects&) = delete;
  ModeObjects& operator=(const ModeObjects&) = delete;
  std::array<std::shared_ptr<GameMode>, kModeMakingOrder.size()> modes;
};
ModeObjects& Modes() { return Ctx<ModeObjects>(); }
}  // namespace

GameMode* CoreData::GameModes::get(GameModeId id) {
  // The position in kModeMakingOrder is also the slot in modes, so Tournament, fifth in the list,
  // is modes[4]. The returned pointer does not own the mode and must not outlive the context's
  // ModeObjects.
  for (std::size_t i = 0; i < kModeMakingOrder.size(); ++i)
    if (kModeMakingOrder[i] == id) return Modes().modes[i].get();
  return nullptr;  // Dev, GTournament: no mode object
}

// ---------------------------------------------------------------------------------------------
int CoreData::SpinsAvailable() {
  // The first read loads the stored count and raises the event although no spin was won or used.
  // The cache is filled before the event, so a listener that calls SpinsAvailable gets the value
  // instead of loading and raising again.
  if (spinsAvailableCache() == SPINS_AVAILABLE_IS_NOT_INIT) {
    spinsAvailableCache() = Engine::Prefs::GetInt("SpinsRemains", 0);
    OnSpinsAvailableChanged().Raise();
  }
  return spinsAvailableCache();
}

void CoreData::setSpinsAvailable(int value) {
  // Negative counts are held at 0, so taking a spin when none is left stores 0. The event comes
  // last, when the cache and the stored value already agree.
  spinsAvailableCache() = value < 0 ? 0 : value;
  Engine::Prefs::SetInt("SpinsRemains", spinsAvailableCache());
  Engine::Prefs::RequestSave();
  OnSpinsAvailableChanged().Raise();
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& CoreData::ActiveSpecialEvents() {
  // The list has to exist before the search, because event callbacks run inside FindSpecialEvent
  // and could read it. They then get what has been collected so far instead of starting another
  // search.
  if (!activeSpecialEventsCache()) {
    activeSpecialEventsCache() = std::make_unique<std::vector<std::string>>();
    FindSpecialEvent();
  }
  return *activeSpecialEventsCache();
}

// Rebuilds the active list and tells the catalogue's events where they stand. When NTP::IsOk()
// holds, the dates decide and the result is stored; otherwise the names stored by the last such
// pass decide, so an unconfirmed time neither starts nor ends an event.
void CoreData::FindSpecialEvent() {
  const std::int64_t now = NTP::DateNowTicks();
  if (!activeSpecialEventsCache()) activeSpecialEventsCache() = std::make_unique<std::vector<std::string>>();
  auto& active = *activeSpecialEventsCache();
  active.clear();
  std::vector<std::string> found;
  // Read before the new names are stored below, because wasActive tells the callbacks whether the
  // event was already running at the last stored pass.
  const std::vector<std::string> previous = Engine::PrefsArray::GetStringArray("ActiveSpecialEventNames");
  auto has = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  // The catalogue's seasonal events, as the progression that owns them hands them over.
  const auto* catalogue = CoreDataLinks::SeasonalEvents().Get();
  const std::vector<SeasonalEventLink> events = catalogue ? (*catalogue)() : std::vector<SeasonalEventLink>{};
  if (NTP::IsOk()) {
    for (const auto& item : events) {
      const bool wasActive = has(previous, item.EventName);
      // Completion is checked before the dates, so a completed event counts as passed even inside
      // its period.
      if (has(CompletedSpecialEvents(), item.EventName)) {
        item.EventHasAlreadyPassed();
      } else if (now < item.StartTime) {
        item.EventIsNotEvenStarted();
      } else if (now > item.EndTime) {
        // Runs on every pass after the end, not just the first. The argument marks the real
        // change: it is true while the stored names still hold the event and false on the next
        // pass, since found leaves it out.
        item.EventJustEnded(wasActive);
        item.EventHasAlreadyPassed();
      } else {
        // Both ends of the period count as active. A second running entry with the same name is
        // skipped without a callback, so a name is added once.
        if (has(active, item.EventName)) continue;
        active.push_back(item.EventName);
        found.push_back(item.EventName);
        item.EventIsActive(wasActive);
      }
    }
    // The logged names are those of the previous pass, not the ones just found.
    std::string joined;
    for (size_t i = 0; i < previous.size(); ++i) joined += (i ? "," : "") + previous[i];
    Engine::Log::Info("(88a44-3) CoreData.FindSpecialEvent : activeSpecialEventNames : [" + joined + "]");
    // Stored even when nothing was found; otherwise ended events would come back from the old
    // names in the branch below.
    Engine::PrefsArray::SetStringArray("ActiveSpecialEventNames", found);
  } else {
    // Walking the catalogue drops stored names that it no longer contains. Dates and completion
    // are not looked at here, and the stored names stay as they are.
    for (const auto& item : events) {
      if (!has(previous, item.EventName)) continue;
      active.push_back(item.EventName);
      item.EventIsActive(true);
    }
  }
}

bool CoreData::EventActive(const std::string& name) {
  const auto& a = ActiveSpecialEvents();
  // Completion is tested again because an event can be completed after the list was built, and the
  // list keeps its name until the next search.
  return std::find(a.begin(), a.end(), name) != a.end() && !EventCompleted(name);
}

bool CoreData::EventCompleted(const std::string& name) {
  return std::find(CompletedSpecialEvents().begin(), CompletedSpecialEvents().end(), name) != CompletedSpecialEvents().end();
}

// ---------------------------------------------------------------------------------------------
std::uint64_t CoreData::InstallDataTicks() {
  // The time is taken by the first call that finds no stored value, not at installation itself, so
  // a late first call gives a late install time.
  if (!Engine::Prefs::HasKey("InstallDataTime"))
    Engine::Prefs::SetString("InstallDataTime", std::to_string(Engine::Clocks::UtcNowTicks()));
  const std::string text = Engine::Prefs::GetString("InstallDataTime", "");
  // A stored text that is not a tick count is written again with the current time, so the
  // install time stays a real date instead of the minimum date.
  std::uint64_t ticks = 0;
  // On its own std::stoull would accept signs, leading blanks and trailing text, reading "12ab" as
  // 12. The empty text is tested apart because all_of is true for it.
  bool ok = !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (ok) {
    // Digits alone can still exceed 64 bits; stoull then throws, and the text is handled as
    // unreadable.
    try {
      ticks = std::stoull(text);
    } catch (...) {
      ok = false;
    }
  }
  if (!ok) {
    Engine::Log::Error("CoreData.InstallData : stored install time is not a number: " + text);
    ticks = static_cast<std::uint64_t>(Engine::Clocks::UtcNowTicks());
    Engine::Prefs::SetString("InstallDataTime", std::to_string(ticks));
  }
  return ticks;
}

double CoreData::TimeAfterInstallSeconds() {
  const std::int64_t install = static_cast<std::int64_t>(InstallDataTicks());
  const std::int64_t now = Engine::Clocks::UtcNowTicks();
  // The absolute distance is used, so a device clock set back to before the install time still
  // gives a positive age.
  return static_cast<double>(std::llabs(now - install)) / Engine::kTicksPerSecond;
}

// ---------------------------------------------------------------------------------------------
int CoreData::GetVideoViewBonus(CurrencyType currency) {
  const float k = CoreDataSocial::GameCoinsRewardvideoCoef();
  const auto* runCoins = CoreDataLinks::CurrentRunCoins().Get();
  // Without a link to the run's coins the count is 0, which leaves the configured minimum to
  // decide the reward.
  const int n = runCoins ? (*runCoins)() : 0;
  int r = 0;
  if (currency == CurrencyType::COINS) {
    const float f = std::max(k * static_cast<float>(n), static_cast<float>(GAME_COINS_FOR_VIDEO()));
    r = static_cast<int>(f);
    const int rounder = GAME_COINS_FOR_VIDEO_ROUNDER();
    // A reward above the minimum moves to the next multiple of the rounder, an exact multiple
    // included: with a rounder of 50, 1234 gives (24 + 1) * 50 = 1250 and 1250 gives 1300. The
    // minimum itself takes the other branch and keeps its value when it is already a multiple.
    if (f != static_cast<float>(GAME_COINS_FOR_VIDEO())) {
      r = (r / rounder + 1) * rounder;
    } else if (rounder != 0 && std::fmod(f, static_cast<float>(rounder)) != 0) {
      r = (r / rounder + 1) * rounder;
    }
  } else if (currency == CurrencyType::CRYSTALS) {
    const float b = k * static_cast<float>(n);
    const int coef = COINS_TO_CRYSTAL_COEF();
    // Whole crystals, plus one when the remainder is more than half the coefficient. With a
    // coefficient of 100, 250 gives 2 because 50 is not above 50, while 251 gives 3. The minimum
    // is applied after this rounding.
    r = static_cast<int>(b) / coef;
    if (std::fmod(b, static_cast<float>(coef)) > static_cast<float>(coef / 2)) r += 1;
    r = std::max(r, GAME_CRYSTALS_FOR_VIDEO_MIN());
  } else {
    return 0;
  }
  // Doubling comes last, after rounding and the minimum, so a minimum of 5 crystals pays 10.
  const auto* doubled = CoreDataLinks::AdvertisingRewardDoubled().Get();
  if (doubled && (*doubled)()) r *= 2;
  return r;
}

// ---------------------------------------------------------------------------------------------
namespace {
// Keeps a counter in memory and its stored copy equal. The value is written even when unchanged,
// and no save is requested here, unlike in setSpinsAvailable.
void WriteInt(const char* key, int& cache, int v) {
  cache = v;
  Engine::Prefs::SetInt(key, v);
}
}  // namespace

double CoreData::MainData::TotalGameTimeSeconds() {
  // The sum is made on each read, so storedGameTime alone is not the total.
  return counters().storedGameTime + GlobalTimeCounter::GetTimeOfStopwatch("GameStopwatch");
}
void CoreData::MainData::setTotalGameTimeSeconds(double seconds) {
  // The stopwatch is added here because the getter counts its time on top of the base set on the
  // next line. This setter writes nothing to the settings.
  GlobalTimeCounter::AddStopwatch("GameStopwatch");
  counters().storedGameTime = seconds;
}
int CoreData::MainData::CountOfStartingGame() { return counters().CountOfStartingGame; }
void CoreData::MainData::setCountOfStartingGame(int v) { WriteInt("countOfStartingGame", counters().CountOfStartingGame, v); }
int CoreData::MainData::CountOfRacing() { return counters().CountOfRacing; }
void CoreData::MainData::setCountOfRacing(int v) { WriteInt("countOfRacing", counters().CountOfRacing, v); }
int CoreData::MainData::CountOfClosingRateMeSplash() { return counters().CountOfClosingRateMeSplash; }
void CoreData::MainData::setCountOfClosingRateMeSplash(int v) {
  WriteInt("countOfClosingRateMeSplash", counters().CountOfClosingRateMeSplash, v);
}
int CoreData::MainData::TotalRaceCount() { return counters().TotalRaceCount; }
// The stored key differs from the counter's name. Renaming a key would leave the values players
// already have unread.
void CoreData::MainData::setTotalRaceCount(int v) { WriteInt("totalCountOfRace", counters().TotalRaceCount, v); }
Engine::DateTime CoreData::MainData::FirstLaunchDate() { return counters().FirstLaunchDate; }
void CoreData::MainData::setFirstLaunchDate(Engine::DateTime date) {
  // The same date again returns early and spares the write.
  if (counters().FirstLaunchDate == date) return;
  counters().FirstLaunchDate = date;
  Engine::Prefs::SetString("FirstLaunchDate", date.ToString());
}
int CoreData::MainData::SeqLocationFinish() { return counters().SeqLocationFinish; }
void CoreData::MainData::setSeqLocationFinish(int v) { WriteInt("seqLocationFinish", counters().SeqLocationFinish, v); }
int CoreData::MainData::SeqiAP() { return counters().SeqiAP; }
void CoreData::MainData::setSeqiAP(int v) { WriteInt("SeqiAP", counters().SeqiAP, v); }
int CoreData::MainData::MoneyiAP() { return counters().MoneyiAP; }
void CoreData::MainData::setMoneyiAP(int v) { WriteInt("MoneyiAP", counters().MoneyiAP, v); }

void CoreData::AddUniqueRover(const CarConstructor::Zone& zone) {
  // Designs are compared by hash, so a layout built twice counts once, and the list keeps the
  // order in which the designs were first added.
  std::string hash = CarConstructor::GetConstructionZoneHash(zone);
  auto& list = MainData::constructedRoverHashes();
  if (std::find(list.begin(), list.end(), hash) == list.end()) list.push_back(hash);
}

void CoreData::CarConstructor::setPreloadedRoverZoneIsClear(bool v) {
  // True empties the construction zone; false changes just the flag and leaves the cells in place.
  if (v) ConstructionZone() = Zone{};
  preloadedRoverZoneIsClearCache() = v;
}
void CoreData::CarConstructor::setDailyRoverZoneIsClear(bool v) {
  // The zone emptied here is the preloaded one; the construction zone is not touched.
  if (v) PreloadedRoverZone() = Zone{};
  dailyRoverZoneIsClearCache() = v;
}

// ---------------------------------------------------------------------------------------------
// A switch is stored when it changes: the write goes to the settings file at the end of the
// frame, in the one transaction of everything else that frame wrote, so a run that is killed or
// loses its power afterwards still starts with the player's choice.
namespace {
void StoreSwitch(const char* key, bool on) {
  const std::int32_t value = on ? 1 : 0;
  // A key that is absent or stored as another type counts as changed. This has to be worked out
  // before SetInt, after which the stored value would match the new one.
  const bool changed = Engine::Prefs::TypeOf(key) != Engine::PrefsType::Int || Engine::Prefs::GetInt(key, -1) != value;
  Engine::Prefs::SetInt(key, value);
  if (changed) Engine::Prefs::RequestSave();
}
}  // namespace

void CoreDataOptions::setSoundEffectActive(bool on) {
  // Memory and settings are updated before the event, so a listener that reads the switch gets the
  // new value. The music switch below keeps the same order.
  soundEffectActiveCache() = on;
  StoreSwitch("SoundEffect", on);
  soundEffectActiveCacheWasChanged().Raise();
}
void CoreDataOptions::setSoundMusicActive(bool on) {
  soundMusicActiveCache() = on;
  StoreSwitch("SoundMusic", on);
  soundMusicActiveWasChanged().Raise();
}
// The switch is the lottery's own; without a lottery it reads off.
bool CoreDataOptions::lotteryEnabled() {
  const auto* lottery = CoreDataLinks::LotterySwitch().Get();
  return lottery && (*lottery)();
}
void CoreDataOptions::setLotteryEnabled(bool on) {
  // The assignment goes straight to the lottery's own switch, with no copy kept here. Without a
  // lottery nothing changes, yet the event is still raised.
  if (const auto* lottery = CoreDataLinks::LotterySwitch().Get()) (*lottery)() = on;
  lotteryEnabledWasChanged().Raise();
}
float CoreDataOptions::GameTimeScale() { return Engine::Time::timeScale(); }
void CoreDataOptions::setGameTimeScale(float scale) {
  // A scale set while the lock is on is dropped, not remembered, so the caller has to set it again
  // once the lock is lifted.
  if (lockTimeScaleByAD()) return;
  Engine::Time::SetTimeScale(scale);
}

// ---------------------------------------------------------------------------------------------
int CoreDataSocial::AdOfferWhenIterator() { return Engine::Prefs::GetInt("AdOfferWhenIterator", 0); }
// The values in this group have no copy in memory: each read goes to the settings, where an absent
// key reads as 0, and each setter writes there without requesting a save.
void CoreDataSocial::setAdOfferWhenIterator(int v) { Engine::Prefs::SetInt("AdOfferWhenIterator", v); }
int CoreDataSocial::BigFootOfferIterator() { return Engine::Prefs::GetInt("BigFootOfferIterator", 0); }
void CoreDataSocial::setBigFootOfferIterator(int v) { Engine::Prefs::SetInt("BigFootOfferIterator", v); }
int CoreDataSocial::Tournament::OldSeed() { return Engine::Prefs::GetInt("OldTournamentSeed", 0); }
void CoreDataSocial::Tournament::setOldSeed(int v) { Engine::Prefs::SetInt("OldTournamentSeed", v); }
int CoreDataSocial::Tournament::OldRecord() { return Engine::Prefs::GetInt("OldTournamentRecord", 0); }
void CoreDataSocial::Tournament::setOldRecord(int v) { Engine::Prefs::SetInt("OldTournamentRecord", v); }

CoreDataSocial::Tuning::Tuning() {
  using L = Level::LevelName;
  // Ids of our own games-service project.
  const std::pair<L, const char*> boards[] = {
      {L::Earth, "dh_board_earth"},         {L::Mars, "dh_board_mars"},       {L::PSO318, "dh_board_pso318"},
      {L::Charon, "dh_board_charon"},       {L::Cyber931, "dh_board_cyber931"}, {L::Mercury, "dh_board_mercury"},
      {L::Pandora, "dh_board_pandora"},     {L::Venus, "dh_board_venus"},     {L::Uranus, "dh_board_uranus"},
      {L::Neptune, "dh_board_neptune"},     {L::Polaris, "dh_board_polaris"}, {L::Steamcraft, "dh_board_steamcraft"},
      {L::Enceladus, "dh_board_enceladus"}, {L::Comet, "dh_board_comet"},     {L::Tutorial, "dh_board_tutorial"},
  };
  // A level missing from the table gets no entry here. Look ids up with find, since operator[] on
  // the map would add an empty id for such a level.
  for (auto& [l, id] : boards) GameCenterLeaderboards[l] = id;
  using A = CoreDataSocial::Achievements;
  GameCenterAchievements = {{A::ViewFromAbove, "dh_ach_view_from_above"},
                            {A::ShortMonth, "dh_ach_short_month"},
                            {A::VisitToNeighbors, "dh_ach_visit_to_neighbors"},
                            {A::CoinRain, "dh_ach_coin_rain"},
                            {A::Hercules, "dh_ach_hercules"}};
}

}  // namespace DH
