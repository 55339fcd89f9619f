#pragma once
// The part kinds, records, connector, registry and grid that the part physics and the builder use.
#include "vehicle/builder/PartStandIns.h"
