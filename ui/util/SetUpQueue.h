#pragma once
// The menu's one-time queue of set-up steps as the framework's lists and particle bursts use it.
// The queue itself is the boot's (`SequenceInitializer`, whose `Priority` is this enumeration);
// it registers how a step is queued at start, so that the framework queues its steps without
// knowing it. Without it a step is not queued and never runs.
#include <functional>
#include <string>

namespace DH2 {

// When a step runs: `first` 1, `second` 2, `last` 3 (`SequenceInitializer::Priority`).
enum class SetUpPriority : int { first = 1, second = 2, last = 3 };

class SetUpQueue {
 public:
  using Add = void(SetUpPriority priority, std::string logMessage, std::function<void()> action);
  static bool Register(const std::string& owner, Add* add);
  static void AddInitialization(SetUpPriority priority, std::string logMessage, std::function<void()> action);
};

}  // namespace DH2
