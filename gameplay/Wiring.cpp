#include "gameplay/Wiring.h"

namespace DH {

void WireGameplay() {}

}  // namespace DH
