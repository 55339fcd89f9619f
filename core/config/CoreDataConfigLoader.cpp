#include "core/config/CoreDataConfigLoader.h"

#include "platform/log.h"

namespace DH {

bool CoreDataConfigLoader::LoadParametrs() {
  if (!requestStarter) {
    Engine::Log::Warning("CoreDataConfigLoader.LoadParametrs : no configuration source; the stored copy stays");
    return false;
  }
  if (!requestStarter()) return false;
  LoadingStarted.Raise();
  return true;
}

void CoreDataConfigLoader::ResetForTests() {
  configWasLoaded_ = false;
  loading_ = false;
  requestStarter = nullptr;
  LoadingStarted.Clear();
  LoadingCompleted.Clear();
}

}  // namespace DH
