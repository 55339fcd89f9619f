#pragma once
// The swipe areas between the roulette and the lottery page are gestures, not lists: an area let
// go short of its middle goes back to where it rests (the roulette's at its start, the lottery's
// at its end), so two short drags never add up to a page turn.
#include "platform/scroll.h"

namespace DH::MiniGame {

inline void RestSwipeArea(Engine::ScrollableArea* area, float rest) {
  if (area && !area->IsDragging() && !area->IsMoving() && area->Value() != rest) area->SetValue(rest);
}

}  // namespace DH::MiniGame
