#include "core/Wiring.h"

#include "core/config/ConfigSections.h"
#include <functional>
#include <string>
#include <utility>

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "ui/util/GameTimeScale.h"
#include "ui/util/SetUpQueue.h"

namespace DH {

void WireCore() {
  RegisterCoreConfigSections();
  // The dialogs stop and restore game time through the core's options (the advertising lock),
  // and the framework's lists queue their set-up steps in the menu's queue.
  static const UI::GameTimeScale timeScale{&CoreDataOptions::GameTimeScale, &CoreDataOptions::setGameTimeScale};
  UI::GameTimeScale::Register("core", &timeScale);
  DH2::SetUpQueue::Register("core", [](DH2::SetUpPriority priority, std::string message, std::function<void()> step) {
    SequenceInitializer::AddInitialization(priority, std::move(message), std::move(step));
  });
}

}  // namespace DH
