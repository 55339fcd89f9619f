#pragma once
// The developer tools' switches.
#include "ui/util/DebugLog.h"

namespace DH {

class SplashDevMenu {
 public:
  // Guards every debug log line; off in a release build.
  static bool& isLogDebugInfo() { return DebugLog::Enabled(); }
};

}  // namespace DH
