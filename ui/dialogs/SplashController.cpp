#include "ui/dialogs/SplashController.h"

#include <algorithm>

#include "platform/log.h"

namespace DH {

SplashController* SplashController::Instance() {
  if (!cached_) cached_ = Engine::Runtime::Get().FindObjectOfType<SplashController>();
  return cached_.get();
}

void SplashController::OpenSplash(SplashNames name) {
  if (IsOpen(name)) return;
  open_.push_back(name);
  Engine::Log::Info("SplashController.OpenSplash : " + std::to_string(static_cast<int>(name)));
}

void SplashController::CloseSplash(SplashNames name) {
  open_.erase(std::remove(open_.begin(), open_.end(), name), open_.end());
}

bool SplashController::IsOpen(SplashNames name) const {
  return std::find(open_.begin(), open_.end(), name) != open_.end();
}

void SplashController::OnDestroy() {
  if (cached_.get() == this) cached_.reset();
}

}  // namespace DH
