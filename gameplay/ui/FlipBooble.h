#pragma once
// The flip pop-up of the race screen. What other subsystems use of it: the notice of each
// completed flip (320 degrees of turn summed), which the trophy tasks hear.
#include "core/context/GameContext.h"
#include "platform/events.h"

namespace DH {

class FlipBooble {
 public:
  struct Live {
    Engine::Event<> RoverFlipAction;
  };
  static Engine::Event<>& RoverFlipAction() { return Ctx<Live>().RoverFlipAction; }
};

}  // namespace DH
