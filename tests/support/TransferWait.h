#pragma once
// Between the frames of a test whose transfers are real: wait for a transfer to finish only while
// one is in flight, and never longer than `maxMs`, so the frames go on at once when nothing is
// outstanding (a timer counting down by frames, a retry not yet due).
#include "platform/web.h"

namespace DH::Testing {

inline void WaitForATransferInFlight(int maxMs) {
  if (Engine::Web::PendingCount() > 0) Engine::Web::WaitForCompleted(maxMs);
}

}  // namespace DH::Testing
