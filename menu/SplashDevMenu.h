#pragma once
// The developer tools' switches.
#include <string_view>

#include "core/context/GameContext.h"
#include "platform/log.h"

namespace DH {

class SplashDevMenu {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  // Guards every debug log line; off in a release build.
  static bool& isLogDebugInfo();
};

struct SplashDevMenu::Tuning {
  bool isLogDebugInfo = false;
};

inline auto SplashDevMenu::isLogDebugInfo() -> bool& { return DH::Ctx<Tuning>().isLogDebugInfo; }

// Writes a debug line when the developer switch is on.
inline void LogDebug(std::string_view text) {
  if (SplashDevMenu::isLogDebugInfo()) Engine::Log::DebugUnfiltered(text);
}

}  // namespace DH
