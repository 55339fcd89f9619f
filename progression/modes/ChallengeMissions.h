#pragma once
// The race scene's hand-over to the current mode's mission panel: when enabled the mode sets the
// panel up (the challenge modes show their reward and lock the premade rover), each frame it may
// update it, and when disabled it may take it down.
#include "platform/object.h"

namespace DH {

class ChallengeMissions : public Engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace DH
