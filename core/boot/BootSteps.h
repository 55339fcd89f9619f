#pragma once
// What the subsystems above the core hand the boot at start, so that the boot runs their parts in
// its fixed order without knowing them: their persistent services, their boot steps and the
// local notifications the launch routing reads.
//
// The boot's order stays its own: a service is keyed by its place in the service creator's order,
// a step by the point of the boot it belongs to and its order there, and each runs in key order
// whoever registered first. A key taken twice is refused with an error line naming both owners.
// Whatever nobody registered is skipped, as a service without a template is.
//
// Registrations belong to the program: they are made once, before the first frame, and kept for
// the process.
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace DH {

class GameSystemInitializer;

class BootSteps {
 public:
  // The persistent services above the core, by their place in the service creator's order
  // (`GameSystemInitializer` creates places 1 to 4, the core's own, itself): each creates its
  // service from its template of the creator, once.
  using Service = std::function<void(const GameSystemInitializer&)>;
  static bool RegisterService(int place, const std::string& owner, Service create);
  // Creates every registered service in place order.
  static void CreateServices(const GameSystemInitializer& initializer);

  // The points of the boot where steps of other subsystems run; `host` is the component running
  // the boot there.
  enum class Point : int {
    // `GameLoaderController` at creation, before the logger: the outside-service facades start.
    ControllerCreating = 1,
    // `GameLoaderController` at creation, after the main-thread queue: one-time migrations of
    // stored settings.
    ControllerCreated = 2,
    // `GameLoader`'s launch routing met a daily-challenge notification, before the stored ids are
    // cleared.
    LaunchFromDailyChallenge = 3,
    // `Loader.startLoadMenu`, after the start is counted and before the offers of this run are
    // forgotten.
    MenuLoadStarting = 4,
    // `Loader`'s routine found a player who has never raced: the first scene is the race.
    NewPlayerFirstRace = 5,
  };
  using Step = std::function<void(Engine::Component& host)>;
  static bool RegisterStep(Point point, int order, const std::string& owner, Step step);
  // Runs the steps of `point` in order.
  static void Run(Point point, Engine::Component& host);

  // The local notifications the launch routing and the return from the background use; the
  // notification manager registers them. Without them there are no ids and nothing to plan.
  struct Notifications {
    std::function<std::vector<std::string>()> receivedIds;
    std::function<void()> clearReceived;
    std::function<void()> planAgain;
  };
  static bool SetNotifications(const std::string& owner, Notifications notifications);
  static std::vector<std::string> ReceivedNotificationIds();
  static void ClearReceivedNotifications();
  static void PlanNotificationsAgain();
};

}  // namespace DH
