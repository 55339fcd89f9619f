/*
 * Counts alarms down and timers up while the application is active, and credits them with the time
 * it was away. Activate loads the stored entries and adds that time, LateUpdate advances them by
 * the wall clock each frame, and Deactivate stores them again. The canLoad and canSave flags
 * alternate, so a pause and a focus loss that arrive together store only once. The state lives in
 * one Live object per game context, and the engine callbacks act on it only for the component held
 * in Instance. If network time cannot be measured at load, that part of the correction waits for
 * NTP::DateChanged.
 */
#include "core/time/GlobalTimeCounter.h"

#include <algorithm>
#include <cmath>

#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "core/time/NTP.h"
#include "ui/text/TextFormatter.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/time.h"

namespace DH {

using Engine::DateTime;
using Engine::Log;
using Engine::TimeSpan;
namespace Invariant = Engine::Invariant;

struct GlobalTimeCounter::Live {
  Engine::Ref<GlobalTimeCounter> Instance;
  Engine::Event<const std::string&> AlarmActivate;
  Engine::Event<const std::string&> NewAlarmAdded;
  Engine::Event<int> OnApplicationActive;
  Engine::Event<> NewDayHasCome;
  std::vector<Alarm> allAlarms;
  std::map<std::string, double> allStopwatches;
  std::map<std::string, double> allRealStopwatches;
  std::map<std::string, std::unique_ptr<Timer>> idToTimer;
  // These pointers do not own: the objects belong to idToTimer. Stopping a timer takes it out of
  // this list but leaves the object registered, so references handed out earlier still point to
  // it.
  std::vector<Timer*> activeTimers;
  // Awake sets canLoad alone, and from then on Activate and Deactivate swap the pair. canSave also
  // tells LateUpdate whether alarms and timers are to be counted.
  bool canLoad = false;
  bool canSave = false;
  DateTime oldTime;
  float deltatime = 0;
  // Start of the current active period, empty once StoreUptime has stored that period. It gives
  // the uptime not yet in the store and the share of network time that was already counted frame
  // by frame.
  std::optional<DateTime> showApplicationTime;
  bool reloadWithValidationTime = false;
  Engine::Subscription networkDateHandler;
};

namespace {
GlobalTimeCounter::Live& State() { return Ctx<GlobalTimeCounter::Live>(); }
}  // namespace

Engine::Ref<GlobalTimeCounter>& GlobalTimeCounter::Instance() { return State().Instance; }
Engine::Event<const std::string&>& GlobalTimeCounter::AlarmActivate() { return State().AlarmActivate; }
Engine::Event<const std::string&>& GlobalTimeCounter::NewAlarmAdded() { return State().NewAlarmAdded; }
Engine::Event<int>& GlobalTimeCounter::OnApplicationActive() { return State().OnApplicationActive; }
Engine::Event<>& GlobalTimeCounter::NewDayHasCome() { return State().NewDayHasCome; }
std::vector<GlobalTimeCounter::Alarm>& GlobalTimeCounter::allAlarms() { return State().allAlarms; }
std::map<std::string, double>& GlobalTimeCounter::allStopwatches() { return State().allStopwatches; }
std::map<std::string, double>& GlobalTimeCounter::allRealStopwatches() { return State().allRealStopwatches; }
std::map<std::string, std::unique_ptr<GlobalTimeCounter::Timer>>& GlobalTimeCounter::idToTimer() { return State().idToTimer; }
std::vector<GlobalTimeCounter::Timer*>& GlobalTimeCounter::activeTimers() { return State().activeTimers; }
bool& GlobalTimeCounter::canLoad() { return State().canLoad; }
bool& GlobalTimeCounter::canSave() { return State().canSave; }
DateTime& GlobalTimeCounter::oldTime() { return State().oldTime; }
float& GlobalTimeCounter::deltatime() { return State().deltatime; }
std::optional<DateTime>& GlobalTimeCounter::showApplicationTime() { return State().showApplicationTime; }
bool& GlobalTimeCounter::reloadWithValidationTimeCache() { return State().reloadWithValidationTime; }
Engine::Subscription& GlobalTimeCounter::networkDateHandler() { return State().networkDateHandler; }

namespace {

std::string FloatText(float v) { return Invariant::FormatFloatG(v, 7); }

// A stored date as UTC: texts with an offset read as local time, texts without a zone as UTC.
std::optional<DateTime> ReadDate(const std::string& text) {
  auto parsed = DateTime::Parse(text);
  if (!parsed) return std::nullopt;
  if (parsed->Kind() == Engine::DateTimeKind::Local) return parsed->ToUniversalTime();
  return DateTime::SpecifyKind(*parsed, Engine::DateTimeKind::Utc);
}

const char* TypeName(GlobalTimeCounter::TimerType t) {
  switch (t) {
    case GlobalTimeCounter::TimerType::OnlyRealtimeTime: return "OnlyRealtimeTime";
    case GlobalTimeCounter::TimerType::LocalTime: return "LocalTime";
    case GlobalTimeCounter::TimerType::ServerTime: return "ServerTime";
  }
  return "?";
}

}  // namespace

// --- timers ------------------------------------------------------------------------------------
bool GlobalTimeCounter::IsRegistered(const Timer& timer) {
  auto it = idToTimer().find(timer.Id);
  // The address is compared, since a copy carries the same Id.
  return it != idToTimer().end() && it->second.get() == &timer;
}

void GlobalTimeCounter::Timer::Run() {
  if (active_) return;
  if (!IsRegistered(*this)) {
    // A loose copy would never be stored or counted; only the registered object runs.
    Log::Error("GlobalTimeCounter.Timer.Run : the timer " + Id + " is not the registered one");
    return;
  }
  active_ = true;
  activeTimers().push_back(this);
}

void GlobalTimeCounter::Timer::Run(float offset) {
  if (active_) return;
  // Only a stopped timer takes the offset; a running one keeps its seconds.
  seconds = offset;
  Run();
}

bool GlobalTimeCounter::Timer::Disable() {
  if (!active_) return false;
  active_ = false;
  // This changes activeTimers, so code that runs timer callbacks must not be walking that list at
  // the time: SaveTimers walks a copy, and LateUpdate collects the due timers first.
  activeTimers().erase(std::remove(activeTimers().begin(), activeTimers().end(), this), activeTimers().end());
  return true;
}

GlobalTimeCounter::Timer& GlobalTimeCounter::GetOrCreateTimer(const std::string& id) {
  // The lookup inserts an empty slot for a new id, which is filled at once so that no null pointer
  // stays in the map.
  auto& slot = idToTimer()[id];
  if (!slot) {
    slot = std::make_unique<Timer>();
    slot->Id = id;
  }
  return *slot;
}

GlobalTimeCounter::Timer& GlobalTimeCounter::GetOrAddTimer(const Timer& timer) {
  auto& slot = idToTimer()[timer.Id];
  // The argument is copied only for a new id. A known id keeps its object unchanged, which is why
  // AddTimer and LoadTimers call SetParameters afterwards.
  if (!slot) slot = std::make_unique<Timer>(timer);
  return *slot;
}

GlobalTimeCounter::Timer& GlobalTimeCounter::AddTimer(const Timer& timer) {
  Timer& registered = GetOrAddTimer(timer);
  registered.SetParameters(timer);
  // Does nothing for a timer that is already active, so adding a known id updates it without
  // listing it twice.
  registered.Run();
  return registered;
}

bool GlobalTimeCounter::DeleteTimerById(const std::string& id) {
  auto it = idToTimer().find(id);
  // Stops the timer but keeps its object, which a later AddTimer with the same id uses again. The
  // result is false for an unknown id and for a timer that was not running.
  return it != idToTimer().end() && it->second->Disable();
}

std::vector<const GlobalTimeCounter::Timer*> GlobalTimeCounter::ActiveTimers() {
  return {activeTimers().begin(), activeTimers().end()};
}

// --- alarms ------------------------------------------------------------------------------------
GlobalTimeCounter::Alarm* GlobalTimeCounter::FindAlarm(const std::string& id) {
  // The result points into the vector, so it holds only until an alarm is added or removed.
  for (auto& a : allAlarms())
    if (a.id == id) return &a;
  return nullptr;
}

void GlobalTimeCounter::AddNewAlarm(const std::string& alarmID, float time, bool withValidation) {
  // Raised before the change, so a listener that asks for this alarm still gets the old time or
  // none. The lookup follows the event, because a listener may itself change the list and leave an
  // earlier pointer dangling.
  NewAlarmAdded().Raise(alarmID);
  if (Alarm* a = FindAlarm(alarmID)) {
    a->seconds = time;
    a->withValidation = withValidation;
  } else {
    allAlarms().push_back({alarmID, time, withValidation});
  }
}

bool GlobalTimeCounter::AlarmIsActive(const std::string& alarmID) { return FindAlarm(alarmID) != nullptr; }

double GlobalTimeCounter::GetLeftTime(const std::string& alarmID) {
  const Alarm* a = FindAlarm(alarmID);
  // -1 means that there is no such alarm, but an alarm that ran out while away can also be
  // negative until the next counted frame; AlarmIsActive tells the two apart.
  return a ? a->seconds : -1.0;
}

bool GlobalTimeCounter::DeleteAlarm(const std::string& alarmID) {
  auto it = std::find_if(allAlarms().begin(), allAlarms().end(), [&](const Alarm& a) { return a.id == alarmID; });
  if (it == allAlarms().end()) return false;
  allAlarms().erase(it);
  return true;
}

void GlobalTimeCounter::ClearAllAlarms() { allAlarms().clear(); }
int GlobalTimeCounter::CountOfAlarms() { return static_cast<int>(allAlarms().size()); }

// --- stopwatches -------------------------------------------------------------------------------
void GlobalTimeCounter::AddStopwatch(const std::string& id) { allStopwatches()[id] = 0; }
bool GlobalTimeCounter::IsStopwatchEnabled(const std::string& id) { return allStopwatches().count(id) > 0; }
double GlobalTimeCounter::GetTimeOfStopwatch(const std::string& id) {
  auto it = allStopwatches().find(id);
  // A stopwatch just added also reads 0; IsStopwatchEnabled tells whether the id exists.
  return it == allStopwatches().end() ? 0 : it->second;
}
bool GlobalTimeCounter::DeleteStopwatch(const std::string& id) { return allStopwatches().erase(id) > 0; }

// Real stopwatches differ from the plain ones in that LoadAlarms adds the local time away to them.
// Adding an existing id starts it again from 0.
void GlobalTimeCounter::AddRealStopwatch(const std::string& id) { allRealStopwatches()[id] = 0; }
bool GlobalTimeCounter::IsRealStopwatchEnabled(const std::string& id) { return allRealStopwatches().count(id) > 0; }
double GlobalTimeCounter::GetTimeOfrealStopwatch(const std::string& id) {
  auto it = allRealStopwatches().find(id);
  return it == allRealStopwatches().end() ? 0 : it->second;
}
bool GlobalTimeCounter::DeleteRealStopwatch(const std::string& id) { return allRealStopwatches().erase(id) > 0; }

// --- uptime ------------------------------------------------------------------------------------
namespace {
std::int64_t StoredUptimeTicks() {
  if (!Engine::Prefs::HasKey(PrefsPresets::ApplicationUptime)) return 0;
  auto v = Invariant::ParseInt64(Engine::Prefs::GetString(PrefsPresets::ApplicationUptime));
  // Unreadable text counts as 0, so the next StoreUptime replaces it with a total that starts from
  // the current period.
  if (!v) {
    Log::Error("GlobalTimeCounter.GetApplicationUptime : problem of parsing key: (Globaltime.ApplicationUptime)");
    return 0;
  }
  return *v;
}
}  // namespace

std::int64_t GlobalTimeCounter::GetApplicationUptime() {
  std::int64_t ticks = StoredUptimeTicks();
  // Adds the running period to the stored total; a clock set back since the return adds 0 instead
  // of reducing it. With 90 seconds stored and 30.5 running, the result is 120, as the division
  // below drops the fraction.
  if (showApplicationTime()) ticks += std::max<std::int64_t>(0, (DateTime::UtcNow() - *showApplicationTime()).Ticks());
  return ticks / Engine::kTicksPerSecond;
}

void GlobalTimeCounter::StoreUptime() {
  std::int64_t period = 0;
  if (showApplicationTime()) period = std::max<std::int64_t>(0, (DateTime::UtcNow() - *showApplicationTime()).Ticks());
  Engine::Prefs::SetString(PrefsPresets::ApplicationUptime, std::to_string(StoredUptimeTicks() + period));
  // The period is in the store now; counting it again would add it twice.
  showApplicationTime().reset();
}

// --- the stored clock and play time --------------------------------------------------------------
void GlobalTimeCounter::SaveCurrentTime() { CoreDataSaver::SaveCurrentTime(); }
void GlobalTimeCounter::SaveGameStopwatch() { CoreDataSaver::SaveGameStopwatch(); }

double GlobalTimeCounter::LocalTimeAway() {
  const DateTime now = DateTime::UtcNow();
  // A stored time that does not read counts as no time away.
  const DateTime stored = ReadDate(CoreDataLoader::GetSaveTime()).value_or(now);
  if (stored > now) Log::Warning("You time traveler");
  // The difference is taken without its sign, so a stored time one hour ahead of the clock also
  // gives 3600 seconds.
  return std::fabs((now - stored).TotalSeconds());
}

double GlobalTimeCounter::NetworkTimeAway() {
  // Failures come back as codes in place of seconds. The load methods treat any negative result as
  // not measurable, which includes a stored date ahead of the network time, while OnNetworkDate
  // compares with the exact codes.
  if (!NTP::IsOk()) return NTP_IS_NOT_OK;
  if (!Engine::Prefs::HasKey(PrefsPresets::LocalTimeWasValid)) return CAN_NOT_PARSE_DATE;
  const auto stored = ReadDate(Engine::Prefs::GetString(PrefsPresets::LocalTimeWasValid));
  if (!stored) return CAN_NOT_PARSE_DATE;
  return (NTP::Instance()->DateNow() - *stored).TotalSeconds();
}

// --- the pending network-time correction ---------------------------------------------------------
void GlobalTimeCounter::SetReloadWithValidationTime(bool on) {
  // LoadAlarms and LoadTimers may both ask for the correction during one activation; the second
  // request ends here and does not subscribe again.
  if (on == reloadWithValidationTimeCache()) return;
  reloadWithValidationTimeCache() = on;
  if (on) {
    networkDateHandler() = NTP::DateChanged().Subscribe([](Engine::DateTime) { OnNetworkDate(); });
  } else {
    networkDateHandler().reset();
  }
}

void GlobalTimeCounter::OnNetworkDate() {
  double away = NetworkTimeAway();
  if (away == CAN_NOT_PARSE_DATE) return;  // nothing stored to measure from: wait for a later answer
  // Ending the wait before the credit means that a later network answer cannot credit the same
  // absence again.
  SetReloadWithValidationTime(false);
  if (away == NTP_IS_NOT_OK) return;
  // The network time now also holds the time since the return, which the alarms and timers have
  // already counted frame by frame; only the time away is credited here.
  if (showApplicationTime()) away -= std::max(0.0, (DateTime::UtcNow() - *showApplicationTime()).TotalSeconds());
  // Alarms count down and timers count up, hence the opposite signs. If 600 seconds have passed
  // since the stored date and 20 since the return, 580 are credited: a validated alarm at 1000
  // drops to 420, and a ServerTime timer at 100 rises to 680.
  for (auto& a : allAlarms())
    if (a.withValidation) a.seconds -= static_cast<float>(away);
  for (Timer* t : activeTimers())
    if (t->type == TimerType::ServerTime) t->seconds += static_cast<float>(away);
}

// --- loading -------------------------------------------------------------------------------------
void GlobalTimeCounter::LoadAlarms() {
  // Alarms still in memory from before the absence are dropped, or their stored entries would be
  // rejected below as duplicates.
  allAlarms().clear();
  const double local = LocalTimeAway();
  double network = NetworkTimeAway();
  // Validated alarms then load with nothing deducted, and OnNetworkDate subtracts the time away
  // when an answer arrives.
  if (network < 0) {
    SetReloadWithValidationTime(true);
    network = 0;
  }
  for (auto& [id, s] : allRealStopwatches()) s += local;

  std::string failure;
  auto entries = Engine::PrefsArray::TryGetStringArray(PrefsPresets::AllAlarms, &failure);
  if (!entries) {
    Log::Error("GlobalTimeCounter.LoadAlarms : " + failure);
    entries.emplace();
  }
  for (const std::string& entry : *entries) {
    const auto fields = Engine::PrefsArray::Split(entry, '/');
    // Entries with two fields carry no flag and count as not validated, so the local time away
    // applies to them. AlarmEntry writes the form with three.
    if (fields.size() != 2 && fields.size() != 3) {
      Log::Warning("Problem of loading alarm item");
      continue;
    }
    // A bad entry is dropped alone: the alarms after it still load.
    bool flag = false;
    if (fields.size() == 3) {
      auto b = Invariant::ParseBool(fields[2]);
      if (!b) {
        Log::Error("GlobalTimeCounter.LoadAlarms : wrong flag, entry: " + entry);
        continue;
      }
      flag = *b;
    }
    auto seconds = Invariant::ParseFloat(fields[1]);
    if (!seconds) {
      Log::Error("GlobalTimeCounter.LoadAlarms : wrong seconds, entry: " + entry);
      continue;
    }
    if (FindAlarm(fields[0])) {
      Log::Error("GlobalTimeCounter.LoadAlarms : an alarm with the same id has already been added, entry: " + entry);
      continue;
    }
    // The result may be negative: 300 stored seconds less 500 away give -200. The alarm is added
    // all the same and fires in the next counted frame. Loaded alarms raise NewAlarmAdded like new
    // ones.
    AddNewAlarm(fields[0], *seconds - static_cast<float>(flag ? network : local), flag);
  }
  // Must follow the loop, so that a stored day alarm is found and the same day is not announced
  // twice. If that alarm ran out while away, LateUpdate fires it and announces the new day.
  CheckNewDay();
}

std::optional<GlobalTimeCounter::Timer> GlobalTimeCounter::ParseTimer(const std::string& entry) {
  const auto f = Engine::PrefsArray::Split(entry, '/');
  auto fail = [&](const char* message) {
    Log::Error(std::string(message) + entry);
    return std::optional<Timer>{};
  };
  Timer t;
  // The number of fields selects the layout. Four are id, seconds, target and type, as TimerEntry
  // writes them; three are id, target and a flag that picks ServerTime or LocalTime; two are id
  // and target, taken as LocalTime. The shorter forms start at 0 seconds.
  if (f.size() == 4) {
    if (f[0].empty()) return fail("(2ab584-4-1) Wrong ID, strs.Length:4, str:");
    auto seconds = Invariant::ParseFloat(f[1]);
    if (!seconds) return fail("(2ab584-4-2) Wrong seconds, strs.Length:4, str:");
    auto target = Invariant::ParseFloat(f[2]);
    if (!target) return fail("(2ab584-4-3) Wrong target, strs.Length:4, str:");
    auto type = Invariant::ParseInt(f[3]);
    if (!type) return fail("(2ab584-4-4) Wrong type, strs.Length:4, str:");
    // Checked before the cast, so a stored number outside 0 to 2 does not become a TimerType.
    if (*type < 0 || *type > 2) return fail("(2ab584-4-5) Wrong ID, strs.Length:4, str:");
    t = Timer(f[0], static_cast<TimerType>(*type), *target, *seconds);
  } else if (f.size() == 3) {
    if (f[0].empty()) return fail("(2ab584-3-1) Wrong ID, strs.Length:3, str:");
    auto target = Invariant::ParseFloat(f[1]);
    if (!target) return fail("(2ab584-3-2) Wrong target, strs.Length:3, str:");
    auto flag = Invariant::ParseBool(f[2]);
    if (!flag) return fail("(2ab584-3-3) Wrong type, strs.Length:3, str:");
    t = Timer(f[0], *flag ? TimerType::ServerTime : TimerType::LocalTime, *target, 0);
  } else if (f.size() == 2) {
    if (f[0].empty()) return fail("(2ab584-2-1) Wrong ID, strs.Length:2, str:");
    auto target = Invariant::ParseFloat(f[1]);
    if (!target) return fail("(2ab584-2-2) Wrong target, strs.Length:2, str:");
    t = Timer(f[0], TimerType::LocalTime, *target, 0);
  } else {
    return fail("(2ab584-0-0) Wrong Length, str:");
  }
  Log::Info("(2ab584-0-1) Create new Timer. id:" + t.Id + ", seconds:" + FloatText(t.seconds) +
            ", target:" + FloatText(t.target) + ", type:" + TypeName(t.type));
  return t;
}

void GlobalTimeCounter::LoadTimers() {
  // With the flags cleared, active_ can mark below which ids this pass has already loaded. The
  // timer objects themselves stay registered.
  for (Timer* t : activeTimers()) t->active_ = false;
  activeTimers().clear();
  const double local = LocalTimeAway();
  double network = NetworkTimeAway();
  if (network < 0) {
    SetReloadWithValidationTime(true);
    network = 0;
  }
  std::string failure;
  auto entries = Engine::PrefsArray::TryGetStringArray(PrefsPresets::AllTimers, &failure);
  if (!entries) {
    Log::Error("GlobalTimeCounter.LoadTimers : " + failure);
    entries.emplace();
  }
  for (const std::string& entry : *entries) {
    auto parsed = ParseTimer(entry);
    if (!parsed) continue;
    Timer& timer = GetOrAddTimer(*parsed);
    if (timer.active_) {
      // A bad entry is dropped alone: the timers after it still load.
      Log::Error("GlobalTimeCounter.LoadTimers : a timer with the same id has already been loaded, entry: " + entry);
      continue;
    }
    timer.SetParameters(*parsed);
    // LocalTime timers get the time away by the device clock, ServerTime timers by the network,
    // and OnlyRealtimeTime timers get none. A LocalTime timer stored at 40 seconds resumes at 140
    // after 100 away; with a target of 120 it comes due in the next counted frame.
    if (timer.type == TimerType::LocalTime) timer.seconds += static_cast<float>(local);
    if (timer.type == TimerType::ServerTime) timer.seconds += static_cast<float>(network);
    timer.active_ = true;
    activeTimers().push_back(&timer);
    // The loop walks the stored entries and not activeTimers, so this callback may stop its timer.
    if (timer.OnLoadAction) timer.OnLoadAction(timer);
  }
}

void GlobalTimeCounter::CheckNewDay() {
  // While this alarm exists, the current day has already been announced.
  if (AlarmIsActive(kNewDayAlarm)) return;
  const std::int64_t localNow = Engine::Clocks::LocalNowTicks();
  const std::int64_t day = TimeSpan::TicksPerDay;
  // The integer division drops the part of the day already gone: at 18:00 local time the next
  // midnight is 6 hours off, so the alarm gets 21600 seconds. Exactly at midnight it gets a full
  // day.
  const std::int64_t midnight = (localNow / day + 1) * day;
  AddNewAlarm(kNewDayAlarm, static_cast<float>(static_cast<double>(midnight - localNow) / Engine::kTicksPerSecond),
              false);
  // The alarm is already in place, so a listener that leads back to this method returns at its
  // first line.
  NewDayHasCome().Raise();
}

// --- storing -------------------------------------------------------------------------------------
std::string GlobalTimeCounter::AlarmEntry(const std::string& id, float seconds, bool withValidation) {
  return id + "/" + FloatText(seconds) + "/" + Invariant::FormatBool(withValidation);
}

std::string GlobalTimeCounter::TimerEntry(const Timer& timer) {
  // The field order must match the branch for four fields in ParseTimer.
  return timer.Id + "/" + FloatText(timer.seconds) + "/" + FloatText(timer.target) + "/" +
         std::to_string(static_cast<int>(timer.type));
}

namespace {
// An id that would read back as other fields or as two entries is kept out of the store, alone.
bool StorableId(const std::string& id, const char* where) {
  if (id.find('/') == std::string::npos && id.find('\n') == std::string::npos) return true;
  Log::Error(std::string(where) + " : the id cannot be stored: " + id);
  return false;
}
}  // namespace

void GlobalTimeCounter::SaveAlarms() {
  std::vector<std::string> entries;
  for (const auto& a : allAlarms())
    if (StorableId(a.id, "GlobalTimeCounter.SaveAlarms")) entries.push_back(AlarmEntry(a.id, a.seconds, a.withValidation));
  if (!Engine::PrefsArray::SetStringArray(PrefsPresets::AllAlarms, entries))
    Log::Error("GlobalTimeCounter.SaveAlarms : the alarms were not stored");
}

void GlobalTimeCounter::SaveTimers() {
  std::vector<std::string> entries;
  const std::vector<Timer*> running = activeTimers();  // a save callback may stop its timer
  for (Timer* t : running) {
    // Runs before the entry is built, so what the callback changes in the timer is what gets
    // stored.
    if (t->OnSaveAction) t->OnSaveAction(*t);
    if (StorableId(t->Id, "GlobalTimeCounter.SaveTimers")) entries.push_back(TimerEntry(*t));
  }
  if (!Engine::PrefsArray::SetStringArray(PrefsPresets::AllTimers, entries))
    Log::Error("GlobalTimeCounter.SaveTimers : the timers were not stored");
}

// --- the service ---------------------------------------------------------------------------------
void GlobalTimeCounter::InitGlobalTimeCounter(const Engine::Template& t) {
  // Instance is not set here but by Awake of the created component, which is why one existing
  // instance makes further calls do nothing.
  if (Instance() || !t) return;
  Engine::GameObject* go = Engine::Instantiate(t);
  if (!go) return;
  if (!go->GetComponent<GlobalTimeCounter>()) {
    Log::Error("GlobalTimeCounter.InitGlobalTimeCounter : the template has no GlobalTimeCounter");
    return;
  }
  Engine::DontDestroyOnLoad(go);
}

void GlobalTimeCounter::Awake() {
  // A second copy destroys its own game object and leaves the first in charge. The callbacks below
  // compare with Instance, so the departing copy neither stores anything nor clears the reference.
  if (Instance() && Instance().get() != this) {
    Engine::Destroy(&gameObject());
    return;
  }
  Instance() = Engine::Ref(this);
  Log::Warning("StartTimer init");
  oldTime() = DateTime::UtcNow();
  canLoad() = true;
  // Nothing has been loaded yet, so a quit before the first Activate must not write the empty
  // lists over the stored ones.
  canSave() = false;
}

void GlobalTimeCounter::OnDestroy() {
  if (Instance().get() == this) Instance().reset();
}

void GlobalTimeCounter::OnApplicationPause(bool paused) {
  if (Instance().get() != this) return;
  if (paused) Deactivate();
  else Activate();
}

void GlobalTimeCounter::OnApplicationFocus(bool focused) {
  if (Instance().get() != this) return;
  if (focused) Activate();
  else Deactivate();
}

void GlobalTimeCounter::OnApplicationQuit() {
  if (Instance().get() == this) Deactivate();
}

void GlobalTimeCounter::OnDisable() {
  if (Instance().get() == this) Deactivate();
}

void GlobalTimeCounter::Activate() {
  if (!canLoad()) return;
  canLoad() = false;
  canSave() = true;
  // Moves the frame clock to now; otherwise the next LateUpdate would count the absence that the
  // two loads below already credit.
  oldTime() = DateTime::UtcNow();
  NTP::RequestDate();
  LoadAlarms();
  LoadTimers();
  showApplicationTime() = DateTime::UtcNow();
  // Raised last, so listeners find the alarms and timers loaded.
  OnApplicationActive().Raise(1);
}

void GlobalTimeCounter::Deactivate() {
  if (!canSave()) return;
  canSave() = false;
  canLoad() = true;
  oldTime() = DateTime::UtcNow();
  // The remaining seconds written next are true only for this moment, so the time has to be stored
  // along with them.
  SaveCurrentTime();
  SaveAlarms();
  SaveTimers();
  OnApplicationActive().Raise(0);
  StoreUptime();
  SaveGameStopwatch();
  // One transaction for all of it, listeners' writes included: a crash keeps the state before
  // the deactivation or the whole of it.
  Engine::Prefs::Save();
}

void GlobalTimeCounter::LateUpdate() {
  if (Instance().get() != this) return;
  const DateTime now = DateTime::UtcNow();
  // Taken without its sign, so a clock set back between two frames never makes the step negative.
  deltatime() = static_cast<float>(std::fabs((oldTime() - now).TotalSeconds()));
  oldTime() = now;

  // While away the alarms and timers live in the store and get the time away on return; counting
  // them here too (a desktop window keeps drawing when it loses focus) would count it twice.
  // Stopwatches follow game time whatever the focus. The order is alarms, stopwatches, timers.
  const bool counting = canSave();
  if (counting) {
    // Handlers of AlarmActivate may add or delete alarms, which would break a walk over the vector
    // itself. The ids are therefore copied and each is looked up again; an alarm that a handler
    // adds under a new id waits for the next frame.
    std::vector<std::string> snapshot;
    snapshot.reserve(allAlarms().size());
    for (auto& a : allAlarms()) {
      a.seconds -= deltatime();
      snapshot.push_back(a.id);
    }
    for (const std::string& id : snapshot) {
      const Alarm* a = FindAlarm(id);
      if (!a || a->seconds > 0) continue;
      // Deleted before the event, so a handler may add the same id again and keep the new alarm.
      DeleteAlarm(id);
      AlarmActivate().Raise(id);
      // With the day alarm gone, this sets one for the next midnight and raises NewDayHasCome.
      if (id == kNewDayAlarm) CheckNewDay();
    }
  }

  // Stopwatches use the engine's frame time, unlike the wall-clock step that alarms and timers
  // get.
  const float gameDelta = Engine::Time::deltaTime();
  for (auto& [id, s] : allStopwatches()) s += gameDelta;
  for (auto& [id, s] : allRealStopwatches()) s += gameDelta;

  if (!counting) return;
  if (deltatime() > 60) Log::Warning("deltatime:" + FloatText(deltatime()));
  std::vector<Timer*> due;
  for (auto it = activeTimers().begin(); it != activeTimers().end();) {
    Timer* t = *it;
    t->seconds += deltatime();
    // A target of 0 or less means no end, and such a timer counts until it is stopped. Reaching
    // the target exactly counts as due.
    if (t->target > 0 && t->target <= t->seconds) {
      t->active_ = false;
      due.push_back(t);
      it = activeTimers().erase(it);
    } else {
      ++it;
    }
  }
  // Callbacks wait until the walk is over, because they may start or stop timers and so change
  // activeTimers. Their timer is already inactive by then, so a callback can Run it again.
  for (Timer* t : due)
    if (t->OnTimeHasComeAction) t->OnTimeHasComeAction(*t);
}

std::string GlobalTimeCounter::Timer::RemainingToHHMMSS() const { return TextFormatter::FormatTimeHhmmss(Remaining()); }

}  // namespace DH
