#pragma once
// Requests and applies the downloaded configuration.
#include <functional>

#include "platform/events.h"

namespace DH {

class CoreDataConfigLoader {
 public:
  static inline Engine::Event<> LoadingStarted;
  // Raised once per started request, whatever its outcome; true when a configuration was applied.
  static inline Engine::Event<bool> LoadingCompleted;

  // Starts a request, or refuses at once and raises nothing. True when a request started.
  static bool LoadParametrs();
  static bool ConfigWasLoaded() { return configWasLoaded_; }
  static void SetConfigNotLoaded() { configWasLoaded_ = false; }

  // Where requests go; until the download exists a request is refused.
  static inline std::function<bool()> requestStarter;
  static void ResetForTests();

 private:
  friend class CoreDataConfigLoaderTestAccess;
  static inline bool configWasLoaded_ = false;
  static inline bool loading_ = false;
};

}  // namespace DH
