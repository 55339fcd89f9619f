#include "progression/Wiring.h"

namespace DH {

void WireProgression() {}

}  // namespace DH
