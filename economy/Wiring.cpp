#include "economy/Wiring.h"

#include "economy/EconomyBoot.h"
#include "economy/EconomyConfiguration.h"

namespace DH {

void WireEconomy() {
  RegisterEconomyConfiguration();
  RegisterEconomyBoot();
}

}  // namespace DH
