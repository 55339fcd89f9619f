#pragma once
// The developer tools' switches.
#include <string_view>

#include "platform/log.h"

namespace DH {

class SplashDevMenu {
 public:
  // Guards every debug log line; off in a release build.
  static inline bool isLogDebugInfo = false;
};

// Writes a debug line when the developer switch is on.
inline void LogDebug(std::string_view text) {
  if (SplashDevMenu::isLogDebugInfo) Engine::Log::DebugUnfiltered(text);
}

}  // namespace DH
