/*
 * Starts the support chat and opens its conversation and FAQ screens. HelpshiftSDK::Init makes the
 * manager, which installs the chat with the account fields from its template; until then the
 * facade's calls do nothing. Each conversation is opened with freshly collected metadata about the
 * player and the device.
 */
#include "services/HelpshiftSDK.h"

#include <exception>

#include "core/state/CoreData.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "services/GameCenterSDK.h"

namespace {
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<int, std::function<std::string()>>& DeviceIdSources() {
  // Built on first use, so a source can be registered however early the caller runs.
  static Engine::Registry<int, std::function<std::string()>> sources("support chat device id");
  return sources;
}
}  // namespace

bool HelpshiftManager::SetDeviceIdSource(const std::string& owner, std::function<std::string()> source) {
  return DeviceIdSources().Add(0, owner, std::move(source));
}

void HelpshiftManager::Init(const Engine::Template& t) {
  if (HelpshiftManager* m = MakeInstance(t)) m->InitHelpshift();
}

// The account fields are read here once, so they must already be filled in by the template. The
// flag that opens the facade is set last.
void HelpshiftManager::InitHelpshift() {
  supportObj = Engine::SupportChat::SharedInstance();
  Engine::SupportChat::Install(API_KEY, DOMAIN, APP_ID);
  if (!gameObject().transform().parent()) Engine::DontDestroyOnLoad(&gameObject());
  setInitWasSuccess(true);
}

// MoneyForiAP and DeviceID are present in every result; a signed-out player without a push token
// yields just these two.
std::vector<std::pair<std::string, std::string>> HelpshiftManager::ConversationMetadata() const {
  std::vector<std::pair<std::string, std::string>> meta;
  if (std::string id = DH::GameCenterSDK::GetUserID(); !id.empty()) meta.emplace_back("GameCenterId", id);
  if (std::string name = DH::GameCenterSDK::GetUserName(); !name.empty()) meta.emplace_back("GameCenterName", name);
  meta.emplace_back("MoneyForiAP", std::to_string(DH::CoreData::MainData::MoneyiAP()));
  if (!strDeviceToken.empty()) meta.emplace_back("DeviceToken", strDeviceToken);
  const auto* deviceId = DeviceIdSources().Find(0);
  // Two tests are needed: no source may be registered, and calling an empty std::function would
  // throw.
  meta.emplace_back("DeviceID", deviceId && *deviceId ? (*deviceId)() : std::string());
  return meta;
}

void HelpshiftManager::ShowConversation() { Engine::SupportChat::ShowConversation(ConversationMetadata()); }

void HelpshiftManager::ShowFAQ() {
  // A standard exception from the chat ends as an error line and does not reach the calling
  // screen.
  try {
    Engine::SupportChat::ShowFAQ();
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("HelpshiftManager.ShowFAQ ") + e.what());
  }
}

void HelpshiftManager::ApplicationQuit() { Engine::SupportChat::ApplicationQuit(); }

namespace DH::SDK {

void HelpshiftSDK::Init() {
  if (wasInit || !helpshiftManager) return;
  HelpshiftManager::Init(helpshiftManager);
  // Copies the manager's result, so a start that failed can be tried again.
  setWasInit(HelpshiftManager::WasInit());
}

void HelpshiftSDK::ShowConversation() {
  if (HelpshiftManager::WasInit()) HelpshiftManager::Instance()->ShowConversation();
}
void HelpshiftSDK::ShowFAQ() {
  if (HelpshiftManager::WasInit()) HelpshiftManager::Instance()->ShowFAQ();
}
std::string HelpshiftSDK::GetDeviceToken() {
  return HelpshiftManager::WasInit() ? HelpshiftManager::Instance()->GetDeviceToken() : std::string();
}
void HelpshiftSDK::ApplicationQuit() {
  if (HelpshiftManager::WasInit()) HelpshiftManager::Instance()->ApplicationQuit();
}

}  // namespace DH::SDK
