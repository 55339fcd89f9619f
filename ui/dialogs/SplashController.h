#pragma once
// The dialog registry of a scene and the stack of open dialogs.
#include <vector>

#include "platform/engine.h"

namespace DH {

class SplashController : public Engine::Component {
 public:
  enum class SplashNames : int { SplashUpdateScreen = 47 };
  static SplashController* Instance();
  void OpenSplash(SplashNames name);
  void CloseSplash(SplashNames name);
  bool IsOpen(SplashNames name) const;

 protected:
  void OnDestroy() override;

 private:
  std::vector<SplashNames> open_;
  static inline Engine::Ref<SplashController> cached_;
};

}  // namespace DH
