#pragma once
// The data of one planet. The remote configuration overrides some of its fields.
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "economy/CurrencyItem.h"
#include "gameplay/level/Level.h"

namespace DH {

class LevelInfo {
 public:
  std::string LevelMenuPlaneName;
  Level::LevelName LevelName = Level::LevelName::None;
  int LevelPositionInMenu = 0;
  Level::LevelType LevelType = Level::LevelType::None;
  float GravityForce = 0;
  CurrencyItem AwardForFirstComplete;
  CurrencyItem AwardForComplete;
  float ExpCoeff = 0;
  int UserLevelUnlocked = 0;
  std::vector<CoreDataShop::PartType> ExcludeParts;
};

}  // namespace DH
