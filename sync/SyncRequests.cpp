/*
 * Builds and sends form posts to the sync server and ties each one to a reply handler and a
 * failure handler. A requester fills its fields, gives them to Post, and passes the resulting
 * request to Watch, which subscribes to both of the request's events. Whichever event comes first
 * goes through finish, which drops the pair by its id and then runs the handler.
 */
#include "sync/SyncRequests.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "economy/CoreDataShop.h"
#include "platform/log.h"
#include "services/GameCenterSDK.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncManager.h"

namespace DH {

void RequestHandlers::Watch(WWWPost* request, Handler onReply, Handler onError) {
  if (!request) return;
  Pending& p = pending_.emplace_back();
  p.id = nextId_++;
  // The lambdas keep the id, not a reference to the list entry, because finish erases that entry
  // while one of them is still being called.
  const std::uint64_t id = p.id;
  p.reply = request->WWWResponse.Subscribe(
      [this, id, onReply = std::move(onReply)](WWWPost* post, Engine::WebRequest& www, const WWWPost::SpecialData& d) {
        finish(id, onReply, post, www, d);
      });
  p.error = request->WWWResponseWithError.Subscribe(
      [this, id, onError = std::move(onError)](WWWPost* post, Engine::WebRequest& www, const WWWPost::SpecialData& d) {
        finish(id, onError, post, www, d);
      });
}

void RequestHandlers::finish(std::uint64_t id, const Handler& handler, WWWPost* post, Engine::WebRequest& www,
                             const WWWPost::SpecialData& data) {
  // A copy: ending the subscriptions must not end the handler that is running.
  const Handler run = handler;
  // The pair leaves the list before the handler runs, so InFlight no longer counts this request
  // inside the handler. An empty handler only ends the pair.
  pending_.remove_if([id](const Pending& p) { return p.id == id; });
  if (run) run(post, www, data);
}

namespace SyncRequests {

WWWPost* Post(const std::string& endpoint, const WWWManager::PostFields& fields, const WWWPost::SpecialData& specialData) {
  const std::string base = SyncManager::SYNC_SERVER();
  if (base.empty()) {
    Engine::Log::Debug("SyncRequests.Post : no sync server address; " + endpoint + " is not sent");
    return nullptr;
  }
  WWWManager* manager = WWWManager::Instance();
  return manager ? manager->NewPOSTRequest(base + endpoint, fields, specialData) : nullptr;
}

void AddIdentityProof(WWWManager::PostFields& fields) {
  // The renewal has to come before the getters below, so that the four proof fields belong to one
  // signature.
  SDK::GameCenterSDK::RenewIdentityProof();
  fields.emplace_back("user_id", CoreDataSync::service_GCUserID());
  fields.emplace_back("public_key_url", SDK::GameCenterSDK::PublicKeyUrl());
  fields.emplace_back("signature_base_64", SDK::GameCenterSDK::SignatureBase64());
  fields.emplace_back("salt_base_64", SDK::GameCenterSDK::SaltBase64());
  fields.emplace_back("timestamp", std::to_string(SDK::GameCenterSDK::Timestamp()));
}

std::string SkinText() {
  nlohmann::ordered_json skin = nlohmann::ordered_json::object();
  for (const auto& [pack, id] : CoreDataShop::ActiveEquipmentPack()) skin[CoreDataShop::EquipmentPackTypeName(pack)] = id;
  return skin.dump();
}

}  // namespace SyncRequests

}  // namespace DH
