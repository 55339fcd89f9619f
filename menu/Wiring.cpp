#include "menu/Wiring.h"

namespace DH {

void WireMenu() {}

}  // namespace DH
