/*
 * Keeps three process-wide tables, for services, boot steps and notification hooks, and runs what
 * is registered in them. The Register calls and `SetNotifications` fill the tables, and the
 * running methods walk or look them up later, skipping empty functions and absent hooks.
 */
#include "core/boot/BootSteps.h"

#include <compare>
#include <ostream>
#include <utility>

#include "platform/registry.h"

namespace DH {

namespace {

struct StepKey {
  BootSteps::Point point = BootSteps::Point::ControllerCreating;
  int order = 0;
  // Compares the members in the order they are declared, point first and then order, so 1.9 comes
  // before 2.0. Swapping the two fields would change the boot order.
  auto operator<=>(const StepKey&) const = default;
};
std::ostream& operator<<(std::ostream& out, const StepKey& key) {
  // The cast is needed because a scoped enumeration has no stream output of its own; point 3 with
  // order 10 prints as 3.10.
  return out << static_cast<int>(key.point) << "." << key.order;
}

// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<int, BootSteps::Service>& BootServiceTable() {
  static Engine::Registry<int, BootSteps::Service> services("persistent service");
  return services;
}
Engine::Registry<StepKey, BootSteps::Step>& BootStepTable() {
  static Engine::Registry<StepKey, BootSteps::Step> steps("boot step");
  return steps;
}
Engine::Registry<int, BootSteps::Notifications>& NotificationHooks() {
  static Engine::Registry<int, BootSteps::Notifications> hooks("boot notifications");
  return hooks;
}
// The hooks use a single slot, key 0, so a second `SetNotifications` meets a taken key. Null until
// the first one.
const BootSteps::Notifications* notifications() { return NotificationHooks().Find(0); }

}  // namespace

bool BootSteps::RegisterService(int place, const std::string& owner, Service create) {
  return BootServiceTable().Add(place, owner, std::move(create));
}

void BootSteps::CreateServices(const GameSystemInitializer& initializer) {
  for (const auto& [place, entry] : BootServiceTable())
    if (entry.value) entry.value(initializer);
}

bool BootSteps::RegisterStep(Point point, int order, const std::string& owner, Step step) {
  return BootStepTable().Add(StepKey{point, order}, owner, std::move(step));
}

void BootSteps::Run(Point point, Engine::Component& host) {
  for (const auto& [key, entry] : BootStepTable())
    if (key.point == point && entry.value) entry.value(host);
}

bool BootSteps::SetNotifications(const std::string& owner, Notifications hooks) {
  return NotificationHooks().Add(0, owner, std::move(hooks));
}

std::vector<std::string> BootSteps::ReceivedNotificationIds() {
  const Notifications* n = notifications();
  // Both the registration and this one function may be absent; either way the caller gets an empty
  // list.
  return n && n->receivedIds ? n->receivedIds() : std::vector<std::string>{};
}

void BootSteps::ClearReceivedNotifications() {
  if (const Notifications* n = notifications(); n && n->clearReceived) n->clearReceived();
}

void BootSteps::PlanNotificationsAgain() {
  if (const Notifications* n = notifications(); n && n->planAgain) n->planAgain();
}

}  // namespace DH
