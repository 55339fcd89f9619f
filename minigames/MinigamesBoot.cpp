#include "minigames/MinigamesBoot.h"

#include <cmath>

#include "core/state/CoreData.h"
#include "core/time/NTP.h"
#include "minigames/roulette/Sectors.h"
#include "minigames/roulette/SpinTime.h"
#include "platform/context.h"
#include "platform/datetime.h"
#include "platform/events.h"
#include "services/NotificationManager.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {

// The spins notification that waits for network time.
struct SpinsNotificationPlanning {
  Engine::Subscription waitForNetworkTime;
};

// The next free spin, measured by network time.
void planSpinsNotification() {
  using SDK::NotificationManager;
  NotificationManager::CancelNotificationBuId("SpinsRemains");
  if (CoreData::SpinsAvailable() >= MiniGame::MiniGames::MaxCountOfSpins()) return;
  auto next = SpinTime::GetNextSpinTime();
  if (!next || !NTP::IsOk()) return;
  const Engine::DateTime now = Engine::DateTime(NTP::DateNowTicks()) + SpinTime::PrevFreeSpinTimeOffset();
  NotificationManager::SetOnesNotification("SpinsRemains", TextPresets::Get(TextPresets::Free_roulette_spin_is_available),
                                           std::fabs((*next - now).TotalSeconds()));
}

}  // namespace

void RegisterMinigamesBoot() {
  // Network time may still be on its way: then the spin is planned at its first change.
  SDK::NotificationManager::RegisterPlanner(9, "minigames", [](Engine::DateTime) {
    if (NTP::IsOk()) {
      planSpinsNotification();
      return;
    }
    auto& wait = Ctx<SpinsNotificationPlanning>().waitForNetworkTime;
    wait = NTP::DateChanged().Subscribe([](Engine::DateTime) {
      Ctx<SpinsNotificationPlanning>().waitForNetworkTime.reset();
      planSpinsNotification();
    });
  });
}

}  // namespace DH
