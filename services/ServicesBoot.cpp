/*
 * Registers the services' share of the boot: callbacks that receive the loader's data when their
 * step runs, and the notification functions. Nothing is started here except the registrations
 * themselves, so this has to run before the boot reaches those steps.
 */
#include "services/ServicesBoot.h"

#include <exception>

#include "core/boot/Boot.h"
#include "core/boot/BootSteps.h"
#include "platform/log.h"
#include "platform/services.h"
#include "services/AudioManager.h"
#include "services/BaseSDK.h"
#include "services/NotificationManager.h"

namespace DH {

void RegisterServicesBoot() {
  constexpr const char* owner = "services";
  BootSteps::RegisterService(5, owner, [](const GameSystemInitializer& init) { AudioManager::InitAudio(init.audioManager); });

  // The crash-reporting facade; a failure of it is written down and the boot goes on.
  BootSteps::RegisterStep(BootSteps::Point::ControllerCreating, 1, owner, [](Engine::Component& host) {
    // The cast is unchecked: this step may only be run with a GameLoaderController as its host.
    auto& controller = static_cast<GameLoaderController&>(host);
    if (auto* sdk = controller.crashReporting.get()) {
      try {
        sdk->Init();
      } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
      } catch (...) {
        // Catches what does not derive from std::exception, which would otherwise leave the step.
        Engine::Log::Error("unknown error");
      }
    }
  });
  // The games-service facade, only for a local player.
  BootSteps::RegisterStep(BootSteps::Point::ControllerCreating, 2, owner, [](Engine::Component& host) {
    auto& controller = static_cast<GameLoaderController&>(host);
    if (auto* games = controller.gameCenter.get();
        games && Engine::GamesService::mode() == Engine::GamesService::Mode::LocalPlayer)
      games->Init();
  });

  BootSteps::SetNotifications(owner, BootSteps::Notifications{
                                         &NotificationManager::GetAllReceivedNotifiactionID,
                                         &NotificationManager::ClearReceivedLocalNotifications,
                                         &NotificationManager::UpdateLocalNotifications,
                                     });
  // Takes planning steps 2 and 6. A second registration of either is refused with an error line,
  // so call this function once.
  NotificationManager::RegisterOwnPlanners();
}

}  // namespace DH
