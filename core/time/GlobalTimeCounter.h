#pragma once
// The time service: named alarms that count down by the wall clock, timers that count up
// towards a target, stopwatches that count game time, and the application's active reports.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace DH {

class GlobalTimeCounter : public Engine::Component {
 public:
  enum class TimerType : int { OnlyRealtimeTime = 0, LocalTime = 1, ServerTime = 2 };

  class Timer {
   public:
    std::string id;
    float target = 0;
    double seconds = 0;
    TimerType type = TimerType::OnlyRealtimeTime;
    std::function<void()> loadAction;
    std::function<void()> dueAction;
    void Run(double offset);
    void Disable();
    bool IsActive() const { return running_; }

   private:
    friend class GlobalTimeCounter;
    bool running_ = false;
  };

  static inline Engine::Ref<GlobalTimeCounter> Instance;
  static void InitGlobalTimeCounter(const Engine::Template& t);

  static inline Engine::Event<const std::string&> AlarmActivate;
  static inline Engine::Event<> NewDayHasCome;
  static inline Engine::Event<int> OnApplicationActive;

  static void AddNewAlarm(const std::string& id, double seconds, bool withValidation);
  // Seconds left of the alarm, or -1 when there is no such alarm.
  static double GetLeftTime(const std::string& id);
  static bool IsAlarmActive(const std::string& id) { return GetLeftTime(id) > 0; }

  static void AddStopwatch(const std::string& id);
  static bool DeleteStopwatch(const std::string& id);
  static bool IsStopwatchEnabled(const std::string& id);
  static double GetTimeOfStopwatch(const std::string& id);

  static Timer& GetOrCreateTimer(const std::string& id);

  static void ResetForTests();

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  static inline std::map<std::string, double> alarms_;  // id -> seconds left
  static inline std::map<std::string, double> stopwatches_;
  static inline std::map<std::string, std::unique_ptr<Timer>> timers_;
  std::int64_t lastTicks_ = 0;
};

}  // namespace DH
