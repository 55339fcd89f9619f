#pragma once
// The outside services that do little on this platform: crash reporting (the only facade the
// boot starts), the publisher's services and a social network's SDK (a manager without a facade).
#include <memory>

#include "platform/events.h"
#include "platform/object.h"
#include "services/BaseSDK.h"
#include "services/ServerDataDelegate.h"

namespace DH::SDK {

class HockeySDK : public BaseSDK {
 public:
  // The crash-report SDK's own object for each platform; only the Android one is made.
  Engine::Template hockeyiOSManager;
  Engine::Template hockeyAndroidManager;
  void Init() override;
};

}  // namespace DH::SDK

class PlexaManager : public DH::SDK::SDKManagerOf<PlexaManager> {
 public:
  PlexaManager();
  std::unique_ptr<ServerDataDelegate> serverDataDelegate;
  static void Init(const Engine::Template& t);
  void InitPlexa();
  void connectWasSuccess();
  void registerUser(const std::string& userId) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Subscription connectSub_, activeSub_;
};

class PlexaSDK : public DH::SDK::BaseSDK {
 public:
  Engine::Template manager;
  void Init() override;
};

class FacebookSDKManager : public DH::SDK::SDKManagerOf<FacebookSDKManager> {
 public:
  static void Init(const Engine::Template& t);
  void InitFacebookSDK();
};

namespace DH {
using SDK::HockeySDK;
}
