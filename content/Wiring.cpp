#include "content/Wiring.h"

#include "content/RaceEntries.h"

namespace DH {

void WireContent() {
  RegisterContentRaceEntries();
}

}  // namespace DH
