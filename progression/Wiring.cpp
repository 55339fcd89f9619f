#include "progression/Wiring.h"

#include "progression/RaceEntries.h"

namespace DH {

void WireProgression() {
  RegisterProgressionRaceEntries();
}

}  // namespace DH
