#include "core/time/NTP.h"

#include "platform/time.h"

namespace DH {

std::int64_t NTP::DateNowTicks() {
  if (!isOk_) return Engine::Clocks::UtcNowTicks();
  double aged = Engine::Time::realtimeSinceStartup() - receivedAt_;
  return receivedTicks_ + static_cast<std::int64_t>(aged * Engine::kTicksPerSecond);
}

void NTP::Awake() {
  // One network-time service per process: a second copy removes itself.
  if (Instance && Instance.get() != this) {
    Engine::Destroy(&gameObject());
    return;
  }
  Instance = this;
  Engine::DontDestroyOnLoad(&gameObject());
}

void NTP::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void NTP::ResetForTests() {
  isOk_ = false;
  receivedTicks_ = 0;
  receivedAt_ = 0;
}

}  // namespace DH
