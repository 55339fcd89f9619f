#include "core/time/GlobalTimeCounter.h"

#include <vector>

#include "platform/log.h"
#include "platform/time.h"

namespace DH {

void GlobalTimeCounter::Timer::Run(double offset) {
  seconds = offset;
  running_ = true;
}
void GlobalTimeCounter::Timer::Disable() { running_ = false; }

void GlobalTimeCounter::InitGlobalTimeCounter(const Engine::Template& t) {
  if (Instance || !t) return;
  Engine::GameObject* go = Engine::Instantiate(t);
  if (!go) return;
  Engine::DontDestroyOnLoad(go);
}

void GlobalTimeCounter::Awake() {
  if (Instance && Instance.get() != this) {
    Engine::Destroy(&gameObject());
    return;
  }
  Instance = this;
  lastTicks_ = Engine::Clocks::UtcNowTicks();
}

void GlobalTimeCounter::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void GlobalTimeCounter::LateUpdate() {
  std::int64_t now = Engine::Clocks::UtcNowTicks();
  double wall = static_cast<double>(now - lastTicks_) / Engine::kTicksPerSecond;
  lastTicks_ = now;
  if (wall < 0) wall = 0;
  std::vector<std::string> due;
  for (auto& [id, left] : alarms_) {
    left -= wall;
    if (left <= 0) due.push_back(id);
  }
  for (auto& id : due) {
    alarms_.erase(id);
    AlarmActivate.Raise(id);
  }
  for (auto& [id, t] : timers_) {
    if (!t->running_) continue;
    t->seconds += wall;
    if (t->target > 0 && t->seconds >= t->target) {
      t->running_ = false;
      if (t->dueAction) t->dueAction();
    }
  }
  for (auto& [id, s] : stopwatches_) s += Engine::Time::deltaTime();
}

void GlobalTimeCounter::AddNewAlarm(const std::string& id, double seconds, bool) { alarms_[id] = seconds; }

double GlobalTimeCounter::GetLeftTime(const std::string& id) {
  auto it = alarms_.find(id);
  if (it == alarms_.end()) return -1;
  return it->second;
}

void GlobalTimeCounter::AddStopwatch(const std::string& id) { stopwatches_[id] = 0; }
bool GlobalTimeCounter::DeleteStopwatch(const std::string& id) { return stopwatches_.erase(id) > 0; }
bool GlobalTimeCounter::IsStopwatchEnabled(const std::string& id) { return stopwatches_.count(id) > 0; }
double GlobalTimeCounter::GetTimeOfStopwatch(const std::string& id) {
  auto it = stopwatches_.find(id);
  return it == stopwatches_.end() ? 0 : it->second;
}

GlobalTimeCounter::Timer& GlobalTimeCounter::GetOrCreateTimer(const std::string& id) {
  auto& slot = timers_[id];
  if (!slot) {
    slot = std::make_unique<Timer>();
    slot->id = id;
  }
  return *slot;
}

void GlobalTimeCounter::ResetForTests() {
  alarms_.clear();
  stopwatches_.clear();
  timers_.clear();
}

}  // namespace DH
