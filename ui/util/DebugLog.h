#pragma once
// The developer's debug lines: written only while the developer switch is on (off in a release
// build). Every layer of the game writes them, so the switch lives down here; the developer tools
// (`SplashDevMenu::isLogDebugInfo`) turn it on and off.
#include <string_view>

#include "platform/context.h"
#include "platform/log.h"

namespace DH {

class DebugLog {
 public:
  struct Tuning {
    bool enabled = false;
  };
  static bool& Enabled() { return Ctx<Tuning>().enabled; }
};

// Writes a debug line when the developer switch is on.
inline void LogDebug(std::string_view text) {
  if (DebugLog::Enabled()) Engine::Log::DebugUnfiltered(text);
}

}  // namespace DH
