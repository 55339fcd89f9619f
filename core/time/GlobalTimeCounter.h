#pragma once
// The one clock of the game: named alarms that count down by the wall clock and fire, named
// timers that count up towards a target, stopwatches that follow game time, the application's
// uptime and the day alarm that announces each local midnight. Across the application's trips to
// the background everything is stored with the time of leaving and credited with the time away
// on return, by the device clock or by network time as each alarm or timer asks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/object.h"

namespace DH {

class GlobalTimeCounter : public Engine::Component {
 public:
  // The service's alarms, timers, stopwatches and events (defined in GlobalTimeCounter.cpp).
  struct Live;
  enum class TimerType : std::int32_t { OnlyRealtimeTime = 0, LocalTime = 1, ServerTime = 2 };

  class Timer {
   public:
    using Callback = std::function<void(Timer&)>;

    Timer() = default;
    Timer(std::string id, TimerType type, float target, float seconds = 0)
        : Id(std::move(id)), seconds(seconds), target(target), type(type) {}
    // A copy is a new, stopped timer with the same values and callbacks.
    Timer(const Timer& o) : Id(o.Id) { SetAll(o); }
    Timer& operator=(const Timer& o) {
      if (this != &o) {
        Id = o.Id;
        SetAll(o);
      }
      return *this;
    }

    std::string Id;
    float seconds = 0;  // counted so far
    float target = 0;   // due once seconds reach it; 0 or less: never due
    TimerType type = TimerType::OnlyRealtimeTime;
    Callback OnLoadAction;
    Callback OnSaveAction;
    Callback OnTimeHasComeAction;

    // Start unless running. Only the registered timer of an id can run.
    void Run();
    // Unless running: seconds = offset, then start.
    void Run(float offset);
    // Stop; true when it was running.
    bool Disable();
    bool IsActive() const { return active_; }
    bool IsComplete() const { return target > 0 && seconds >= target; }
    bool IsStopwatches() const { return target <= 0; }
    float Remaining() const { return target - seconds > 0 ? target - seconds : 0; }
    // The remaining time as hours, minutes and seconds.
    std::string RemainingToHHMMSS() const;
    float Overtime() const { return seconds - target > 0 ? seconds - target : 0; }
    void SetParameters(const Timer& other) { SetParameters(other.type, other.target, other.seconds); }
    void SetParameters(TimerType t, float newTarget, float newSeconds) {
      type = t;
      target = newTarget;
      seconds = newSeconds;
    }
    // Values and the three callbacks.
    void SetAll(const Timer& other) {
      SetParameters(other);
      OnLoadAction = other.OnLoadAction;
      OnSaveAction = other.OnSaveAction;
      OnTimeHasComeAction = other.OnTimeHasComeAction;
    }

   private:
    friend class GlobalTimeCounter;
    bool active_ = false;  // in the list of running timers
  };

  // The two failure results of the network time away.
  static constexpr double NTP_IS_NOT_OK = -1.0;
  static constexpr double CAN_NOT_PARSE_DATE = -2.0;
  static constexpr const char* kNewDayAlarm = "NewDayAlarm";

  static Engine::Ref<GlobalTimeCounter>& Instance();
  // Makes the service from its template unless it exists.
  static void InitGlobalTimeCounter(const Engine::Template& t);

  static Engine::Event<const std::string&>& AlarmActivate();
  static Engine::Event<const std::string&>& NewAlarmAdded();
  // 0: the application goes to the background; 1: it is active again.
  static Engine::Event<int>& OnApplicationActive();
  static Engine::Event<>& NewDayHasCome();

  // Alarms (seconds). Adding replaces an alarm of the same id.
  static void AddNewAlarm(const std::string& alarmID, float time, bool withValidation);
  // The alarm exists (also when its time has run out and it has not fired yet).
  static bool AlarmIsActive(const std::string& alarmID);
  static bool IsAlarmActive(const std::string& alarmID) { return AlarmIsActive(alarmID); }
  // Remaining seconds, -1 when there is no such alarm.
  static double GetLeftTime(const std::string& alarmID);
  static bool DeleteAlarm(const std::string& alarmID);
  static void ClearAllAlarms();
  static int CountOfAlarms();

  // Stopwatches of game time; the second kind is also credited with the device time away.
  static void AddStopwatch(const std::string& id);
  static bool IsStopwatchEnabled(const std::string& id);
  static double GetTimeOfStopwatch(const std::string& id);
  static bool DeleteStopwatch(const std::string& id);
  static void AddRealStopwatch(const std::string& id);
  static bool IsRealStopwatchEnabled(const std::string& id);
  static double GetTimeOfrealStopwatch(const std::string& id);
  static bool DeleteRealStopwatch(const std::string& id);

  // Timers are registered by id for the whole game, so their owners' callbacks survive every
  // reload.
  static Timer& GetOrCreateTimer(const std::string& id);
  // The registered timer of the given timer's id; a copy of the given one when the id is new.
  static Timer& GetOrAddTimer(const Timer& timer);
  // Registers, takes seconds, target and type from the given timer and starts it.
  static Timer& AddTimer(const Timer& timer);
  // Stops the registered timer; true when it was running.
  static bool DeleteTimerById(const std::string& id);
  // Running timers, in the order they were started or loaded.
  static std::vector<const Timer*> ActiveTimers();

  // Total uptime of the application in whole seconds.
  static std::int64_t GetApplicationUptime();

  // The store forms of one alarm or timer entry.
  static std::string AlarmEntry(const std::string& id, float seconds, bool withValidation);
  static std::string TimerEntry(const Timer& timer);
  // Reads a timer entry (current or older form); nullopt, with an error line, when it is bad.
  static std::optional<Timer> ParseTimer(const std::string& entry);

  static bool PendingNetworkCorrection() { return reloadWithValidationTimeCache(); }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  bool WantsInitialActiveReport() const override { return true; }

 private:
  struct Alarm {
    std::string id;
    float seconds = 0;
    bool withValidation = false;
  };

  void Activate();
  void Deactivate();
  static void LoadAlarms();
  static void LoadTimers();
  static void SaveAlarms();
  static void SaveTimers();
  static void SaveCurrentTime();
  static void SaveGameStopwatch();
  static void StoreUptime();
  static void CheckNewDay();
  static double LocalTimeAway();
  static double NetworkTimeAway();
  static void SetReloadWithValidationTime(bool on);
  static void OnNetworkDate();
  static Alarm* FindAlarm(const std::string& id);
  static bool IsRegistered(const Timer& timer);

  static std::vector<Alarm>& allAlarms();  // in the order they were added
  static std::map<std::string, double>& allStopwatches();
  static std::map<std::string, double>& allRealStopwatches();
  static std::map<std::string, std::unique_ptr<Timer>>& idToTimer();
  static std::vector<Timer*>& activeTimers();
  static bool& canLoad();
  static bool& canSave();
  static Engine::DateTime& oldTime();
  static float& deltatime();
  // When the current active period began; empty while the application is away.
  static std::optional<Engine::DateTime>& showApplicationTime();
  static bool& reloadWithValidationTimeCache();
  static Engine::Subscription& networkDateHandler();
};

}  // namespace DH
