#include "gameplay/Wiring.h"

#include "gameplay/GameplayBoot.h"
#include "gameplay/GameplayConfiguration.h"

namespace DH {

void WireGameplay() {
  RegisterGameplayConfiguration();
  RegisterGameplayBoot();
}

}  // namespace DH
