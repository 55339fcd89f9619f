/*
 * Holds the registered queue function in a hook built at first use, so registering works from
 * another file's static initialisation too; queuing then hands the step to that function.
 */
#include "ui/util/SetUpQueue.h"

#include <utility>

#include "ui/util/Hook.h"

namespace DH2 {

namespace {
DH::UI::Hook<SetUpQueue::Add>& SetUpQueueHook() {
  static DH::UI::Hook<SetUpQueue::Add> hook("menu set-up queue");
  return hook;
}
}  // namespace

bool SetUpQueue::Register(const std::string& owner, Add* add) { return SetUpQueueHook().Set(owner, add); }

void SetUpQueue::AddInitialization(SetUpPriority priority, std::string logMessage, std::function<void()> action) {
  if (Add* add = SetUpQueueHook().get()) add(priority, std::move(logMessage), std::move(action));
}

}  // namespace DH2
