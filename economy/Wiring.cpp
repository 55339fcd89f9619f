#include "economy/Wiring.h"

#include "economy/RaceEntries.h"

namespace DH {

void WireEconomy() {
  RegisterEconomyRaceEntries();
}

}  // namespace DH
