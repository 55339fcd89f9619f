#pragma once
// Network time: the last answer of a network-time server, aged by the frame clock.
#include <cstdint>

#include "platform/engine.h"

namespace DH {

class NTP : public Engine::Component {
 public:
  static inline Engine::Ref<NTP> Instance;
  static inline Engine::Event<std::int64_t> DateChanged;
  // True once a network time has been received.
  static bool IsOk() { return isOk_; }
  // The network time now (UTC ticks); the device clock until a network time arrived.
  static std::int64_t DateNowTicks();
  static void ResetForTests();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline bool isOk_ = false;
  static inline std::int64_t receivedTicks_ = 0;
  static inline double receivedAt_ = 0;
};

}  // namespace DH
