#pragma once
// The facade of an outside service. The desktop build has no such services; their facades
// behave as a service that is not there.
#include "platform/engine.h"

namespace DH {

class BaseSDK : public Engine::Component {
 public:
  virtual void Init() {}
};

// The crash-reporting facade, initialised first at boot.
class CrashReportingSDK : public BaseSDK {
 public:
  void Init() override {}
};

}  // namespace DH
