#include "progression/Wiring.h"

#include "progression/ProgressionBoot.h"
#include "progression/ProgressionConfiguration.h"

namespace DH {

void WireProgression() {
  RegisterProgressionConfiguration();
  RegisterProgressionBoot();
}

}  // namespace DH
