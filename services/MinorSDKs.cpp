/*
 * Brings up the crash reporter's object and two service managers. A facade's Init guards itself
 * with a flag, while a manager's static Init makes the instance from a template and finishes the
 * set-up only if one comes back.
 */
#include "services/MinorSDKs.h"

#include "core/time/GlobalTimeCounter.h"
#include "services/GameCenterSDK.h"

namespace DH::SDK {

void HockeySDK::Init() {
  if (wasInit) return;
  if (hockeyAndroidManager) {
    if (Engine::GameObject* go = Engine::Instantiate(hockeyAndroidManager)) Engine::DontDestroyOnLoad(go);
  }
  // Set even when the template is empty, so a later call does not try again.
  setWasInit(true);
}

}  // namespace DH::SDK

PlexaManager::PlexaManager() : serverDataDelegate(std::make_unique<ServerDataDelegate>()) {}

void PlexaManager::Init(const Engine::Template& t) {
  if (PlexaManager* m = MakeInstance(t)) m->InitPlexa();
}

void PlexaManager::InitPlexa() {
  // The games-service user id is the one the sync document carries.
  if (DH::GameCenterSDK::GetUserID().empty())
    connectSub_ = DH::GameCenterSDK::ConnectWasSuccess().Subscribe([this] { connectWasSuccess(); });
  // Only a parentless object is kept across scene loads here; a child is left to its parent.
  if (!gameObject().transform().parent()) Engine::DontDestroyOnLoad(&gameObject());
  setInitWasSuccess(true);
}

void PlexaManager::connectWasSuccess() { (void)DH::GameCenterSDK::GetUserID(); }

void PlexaManager::OnEnable() { activeSub_ = DH::GlobalTimeCounter::OnApplicationActive().Subscribe([](int) {}); }
void PlexaManager::OnDisable() { activeSub_.reset(); }

void PlexaSDK::Init() {
  // An empty template leaves the flag unset, so a later call can still start the manager.
  if (wasInit || !manager || PlexaManager::WasInit()) return;
  PlexaManager::Init(manager);
  setWasInit(true);
}

void FacebookSDKManager::Init(const Engine::Template& t) {
  if (FacebookSDKManager* m = MakeInstance(t)) m->InitFacebookSDK();
}

void FacebookSDKManager::InitFacebookSDK() {
  if (!gameObject().transform().parent()) Engine::DontDestroyOnLoad(&gameObject());
  setInitWasSuccess(true);
}
