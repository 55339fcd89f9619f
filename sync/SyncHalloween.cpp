// The Halloween event's board requests: the two paths lie under the sync server's "/android/",
// outside the "/v2/" tree of the other requests. Registered with the event's service at start.
#include "sync/SyncHalloween.h"

#include "platform/log.h"
#include "progression/events/HalloweenActivityManager.h"
#include "services/GameCenterSDK.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncManager.h"
#include "sync/SyncRequests.h"

namespace DH {

namespace {

struct Live {
  RequestHandlers handlers;
};

WWWPost* PostHalloween(const std::string& path, const WWWManager::PostFields& fields) {
  const std::string base = SyncManager::ServerAddress();
  WWWManager* manager = WWWManager::Instance();
  if (base.empty() || !manager) {
    Engine::Log::Debug("SyncHalloween : no sync server address; " + path + " is not sent");
    return nullptr;
  }
  return manager->NewPOSTRequest(base + "/android/" + path, fields, WWWPost::SpecialData{});
}

void Fetch() {
  WWWManager::PostFields fields{{"locale", CoreDataSync::service_Country()}};
  if (SDK::GameCenterManager::WasInit()) fields.emplace_back("gc_id", SDK::GameCenterManager::GetUserID());
  WWWPost* post = PostHalloween("halloween_event", fields);
  if (!post) {
    HalloweenActivityManager::DataLoadFailed().Raise();
    return;
  }
  Ctx<Live>().handlers.Watch(
      post,
      [](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
        HalloweenActivityManager::wwwResponseCallbackTournamentData(www.text());
      },
      [](WWWPost*, Engine::WebRequest&, const WWWPost::SpecialData&) { HalloweenActivityManager::DataLoadFailed().Raise(); });
}

void Send(int result) {
  WWWManager::PostFields fields{{"locale", CoreDataSync::service_Country()},
                                {"name", CoreDataSync::service_GCUserName()},
                                {"gc_id", CoreDataSync::service_GCUserID()},
                                {"result", std::to_string(result)}};
  SyncRequests::AddIdentityProof(fields);
  // The answer is not read, and a lost result is not sent again.
  Ctx<Live>().handlers.Watch(PostHalloween("halloween_event_result", fields), nullptr, nullptr);
}

}  // namespace

void RegisterSyncHalloween() { HalloweenActivityManager::RegisterRequests("sync", {&Fetch, &Send}); }

}  // namespace DH
