#include "minigames/Wiring.h"

namespace DH {

void WireMinigames() {}

}  // namespace DH
