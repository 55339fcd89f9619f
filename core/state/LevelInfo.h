#pragma once
// The fixed description of one planet: gravity, awards, experience per metre, the player level
// that opens it, the parts it forbids and its menu colours. The planet templates of
// "DataStorage/Planets" carry it; the remote configuration overrides some of its fields.
#include <cmath>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"
#include "ui/util/CurrencyItem.h"
#include "core/state/Level.h"
#include "platform/math.h"

namespace DH {

class LevelInfo {
 public:
  std::string LevelMenuPlaneName;
  Level::LevelName LevelName = Level::LevelName::None;
  int LevelPositionInMenu = 0;
  Level::LevelType LevelType = Level::LevelType::None;
  float GravityForce = 0;
  // Read as a copy, so a caller never changes the planet's own award.
  CurrencyItem AwardForFirstComplete;
  CurrencyItem AwardForComplete;
  float ExpCoeff = 0;
  int UserLevelUnlocked = 0;
  std::vector<PartType> ExcludeParts;
  Engine::Color TextColor{1, 1, 1, 1};
  Engine::Color TextOutlineColor{0, 0, 0, 0};

  // Experience for that many metres, truncated towards zero.
  int getExpByMeters(float meters) const { return static_cast<int>(std::trunc(ExpCoeff * meters)); }
};

}  // namespace DH
