/*
 * Registers one boot service named economy, whose callback passes the initializer's couponsManager
 * to CouponsManager::Init.
 */
#include "economy/EconomyBoot.h"

#include "core/boot/Boot.h"
#include "core/boot/BootSteps.h"
#include "economy/coupons/CouponsManager.h"

namespace DH {

void RegisterEconomyBoot() {
  BootSteps::RegisterService(7, "economy",
                             [](const GameSystemInitializer& init) { CouponsManager::Init(init.couponsManager); });
}

}  // namespace DH
