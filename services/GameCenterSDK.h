#pragma once
// The platform games service (sign-in, leaderboards, achievements). The desktop build has none:
// no player is signed in and reports go nowhere.
#include <string>

#include "core/state/CoreData.h"
#include "gameplay/level/Level.h"

namespace DH {

class GameCenterManager {
 public:
  static bool WasInit() { return false; }
  static std::string GetUserID() { return ""; }
  static std::string GetUserName() { return ""; }
};

class GameCenterSDK {
 public:
  static void SetBoardValue(double time, Level::LevelName level) {}
  static void SetAchievements(float value, CoreDataSocial::Achievements achievement) {}
};

}  // namespace DH
