#pragma once
// The garage: the coin prices of its three extra design slots.
#include "core/context/GameContext.h"

namespace DH {

class GarageController {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  static int& GarageSlot1Price();
  static int& GarageSlot2Price();
  static int& GarageSlot3Price();
};

struct GarageController::Tuning {
  int GarageSlot1Price = 1500;
  int GarageSlot2Price = 4000;
  int GarageSlot3Price = 10000;
};

inline auto GarageController::GarageSlot1Price() -> int& { return DH::Ctx<Tuning>().GarageSlot1Price; }
inline auto GarageController::GarageSlot2Price() -> int& { return DH::Ctx<Tuning>().GarageSlot2Price; }
inline auto GarageController::GarageSlot3Price() -> int& { return DH::Ctx<Tuning>().GarageSlot3Price; }

}  // namespace DH
