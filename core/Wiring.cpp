#include "core/Wiring.h"

namespace DH {

void WireCore() {}

}  // namespace DH
