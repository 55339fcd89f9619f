#pragma once
// Changes a balance behind the game's back, as a memory editor would.
#include "economy/currency/CurrencyManager.h"

namespace DH {
struct CurrencyTestAccess {
  static void Poke(Currency& c, int value) { c.balance_ = value; }
};
}  // namespace DH
