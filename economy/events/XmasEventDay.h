#pragma once
// The winter event's day step: while the Christmas record is found running, the event's game mode
// recomputes its day, its levels and its day timer. The race layer, which owns that mode, fills
// the hook at start; without it the record's activation does nothing more.
#include "ui/util/Hook.h"

namespace DH {

Hook<void()>& XmasEventDayHook();

}  // namespace DH
