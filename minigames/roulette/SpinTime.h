#pragma once
// The clock of the roulette's free spins. Spins fall due at the schedule's times of day
// (`TimerPresets.SpinsTimes`); the clock remembers the last grant and measures "now" as network
// time plus the offset of the device clock stored at that grant, so moving the device clock
// neither makes nor takes spins.
#include <optional>
#include <vector>

#include "platform/datetime.h"

namespace DH::MiniGame {

class SpinTime {
 public:
  // The last grant (local-clock frame), loaded from "PrevTimeSpin" on first use; none when
  // nothing readable is stored (the next read tries again).
  static std::optional<Engine::DateTime> PrevFreeSpinTime();
  // Local clock minus network time at the last grant; zero when unknown.
  static Engine::TimeSpan PrevFreeSpinTimeOffset();
  // Records a grant now.
  static void SaveSpinTime();
  // The free spins due now (0 without network time or a grant).
  static int CountOfDateToGiveSpin();
  // The scheduled moments t with prev < t <= now, capped at maxCountOfSpins; also sets the next
  // moment after now (none once the cap is reached).
  static int countOfDataToGiveSpin(const std::vector<Engine::DateTime>& schedule, Engine::DateTime prevTime,
                                   Engine::DateTime nowTime, int maxCountOfSpins);
  // The next scheduled moment, in the frame of network time plus the stored offset.
  static std::optional<Engine::DateTime> GetNextSpinTime();
  static std::optional<Engine::DateTime> GetNextSpinTime(Engine::DateTime prevTime, Engine::TimeSpan offset);
  static bool loadPrevSpinTime();
  // The first scheduled moment after now that the last count found; none at the cap.
  static std::optional<Engine::DateTime> nextSpinTime();
};

}  // namespace DH::MiniGame

namespace DH {
using MiniGame::SpinTime;
}
