#include "economy/Wiring.h"

namespace DH {

void WireEconomy() {}

}  // namespace DH
