#include "content/Wiring.h"

namespace DH {

void WireContent() {}

}  // namespace DH
