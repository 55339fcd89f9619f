#include "services/Wiring.h"

namespace DH {

void WireServices() {}

}  // namespace DH
