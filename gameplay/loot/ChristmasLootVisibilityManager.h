#pragma once
// The Christmas tokens of a level: each day only as many of them show as the day's token record
// asks for (none after the device clock was set back), the same ones all day long. Tokens already
// found today hide themselves besides.
#include "economy/loot/VisibilityManager.h"

namespace DH {

class ChristmasLootVisibilityManager : public VisibilityManager {
 protected:
  void Awake() override;
};

}  // namespace DH
