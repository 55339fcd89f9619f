#include "sync/SyncBoot.h"

#include "core/boot/Boot.h"
#include "core/boot/BootSteps.h"
#include "core/state/CoreData.h"
#include "platform/prefs.h"
#include "services/HelpshiftSDK.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncManager.h"
#include "sync/coupons/CouponsManager.h"
#include "sync/links/DeepLinkingHandler.h"
#include "ui/util/DebugLog.h"

namespace DH {

void RegisterSyncBoot() {
  constexpr const char* owner = "sync";
  BootSteps::RegisterService(6, owner, [](const GameSystemInitializer& init) { SyncManager::Init(init.syncManager); });
  BootSteps::RegisterService(7, owner, [](const GameSystemInitializer& init) { CouponsManager::Init(init.couponsManager); });
  // Links that opened the game, or that a second start handed over, wait for this handler.
  BootSteps::RegisterService(11, owner, [](const GameSystemInitializer&) { DeepLinkingHandler::Init(); });
  // Profiles of older versions keep their sync id only once they carry the version stamp.
  BootSteps::RegisterStep(BootSteps::Point::ControllerCreated, 1, owner, [](Engine::Component&) {
    if (CoreDataSync::service_lastSyncID() != 0 && !Engine::Prefs::HasKey("AndroidIntVer")) {
      CoreDataSync::setService_lastSyncID(1);
      Engine::Prefs::SetInt("AndroidIntVer", CoreData::ANDR_INT_APP_VERSION);
      LogDebug("GameLoaderController.Awake : stored sync id migrated");
    }
  });
  HelpshiftManager::SetDeviceIdSource(owner, &CoreDataSync::service_DeviceID);
}

}  // namespace DH
