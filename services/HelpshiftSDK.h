#pragma once
// The customer-support chat: the facade the screens ask (the help and rate-me dialogs, the menu's
// quit) and its one manager, the only code that talks to the chat SDK. No start-up step starts
// the facade, so until some owner calls Init every request does nothing.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "services/BaseSDK.h"

class HelpshiftManager : public DH::SDK::SDKManagerOf<HelpshiftManager> {
 public:
  // The game's account at the support service, set by the manager's template from the
  // configuration (none is built in).
  std::string API_KEY, DOMAIN, APP_ID;
  // The SDK's push token; nothing sets it.
  std::string strDeviceToken;
  // The SDK's shared instance, kept after installation.
  void* supportObj = nullptr;

  // Makes the manager from its template once and installs the SDK.
  static void Init(const Engine::Template& t);
  void ShowConversation();
  void ShowFAQ();
  std::string GetDeviceToken() const { return strDeviceToken; }
  void ApplicationQuit();
  // What the support team sees with a conversation, in this order; empty values are left out
  // where they may be missing.
  std::vector<std::pair<std::string, std::string>> ConversationMetadata() const;
  // The device id the conversation carries is the sync's, which registers its source at start so
  // that the support chat needs no sync; a second source is refused with an error line naming
  // both owners. Without one the id is empty.
  static bool SetDeviceIdSource(const std::string& owner, std::function<std::string()> source);

 private:
  void InitHelpshift();
};

namespace DH::SDK {

class HelpshiftSDK : public BaseSDK {
 public:
  Engine::Template helpshiftManager;
  void Init() override;

  static void ShowConversation();
  static void ShowFAQ();
  static std::string GetDeviceToken();
  static void ApplicationQuit();
};

}  // namespace DH::SDK
