#include "progression/modes/GameModeChallenges.h"

#include "core/time/GlobalTimeCounter.h"

namespace DH {

bool GameModeDailyChallenges::TimerIsActive() {
  return GlobalTimeCounter::GetOrCreateTimer("DailyChallengeTimer").IsActive();
}

}  // namespace DH
