#include "services/Wiring.h"

#include "services/ServicesBoot.h"

namespace DH {

void WireServices() {
  RegisterServicesBoot();
}

}  // namespace DH
