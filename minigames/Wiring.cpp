#include "minigames/Wiring.h"

#include "minigames/MinigamesBoot.h"
#include "minigames/MinigamesConfiguration.h"

namespace DH {

void WireMinigames() {
  RegisterMinigamesConfiguration();
  RegisterMinigamesBoot();
}

}  // namespace DH
