#include "minigames/Wiring.h"

#include "core/state/CoreDataLinks.h"
#include "minigames/MinigamesBoot.h"
#include "minigames/MinigamesConfiguration.h"
#include "minigames/lottery/LotteryPoolData.h"

namespace DH {

void WireMinigames() {
  RegisterMinigamesConfiguration();
  RegisterMinigamesBoot();
  // The lottery's own switch is what the options call the lottery switch.
  CoreDataLinks::LotterySwitch().Set("minigames", []() -> bool& { return MiniGame::LotteryPoolData::LotteryEnabled(); });
}

}  // namespace DH
