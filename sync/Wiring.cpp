#include "sync/Wiring.h"

namespace DH {

void WireSync() {}

}  // namespace DH
