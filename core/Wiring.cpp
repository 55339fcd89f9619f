#include "core/Wiring.h"

#include "core/config/ConfigSections.h"

namespace DH {

void WireCore() {
  RegisterCoreConfigSections();
}

}  // namespace DH
