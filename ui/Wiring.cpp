#include "ui/Wiring.h"

namespace DH {

void WireUi() {}

}  // namespace DH
