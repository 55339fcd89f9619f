#pragma once
// What the sync server's requesters share: the handlers of their requests in flight, the post
// itself, and the fields that several requests carry (the player's identity proof, the worn
// equipment).
//
// RequestHandlers: the handlers of a caller's requests in flight. Each request gets a reply handler (optional: a
// post whose answer is not read has none) and a failure handler; whichever of the two runs first
// ends both, so a pooled request object that is used again never calls an old handler. The
// handlers end with their owner too.
#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "platform/events.h"
#include "platform/web.h"
#include "sync/www_manager.h"
#include "sync/www_post.h"

namespace DH {

class RequestHandlers {
 public:
  using Handler = std::function<void(WWWPost*, Engine::WebRequest&, const WWWPost::SpecialData&)>;

  // Watches a request the layer just made; a null request (no layer) is ignored.
  void Watch(WWWPost* request, Handler onReply, Handler onError);
  // Requests whose handlers have not run yet.
  std::size_t InFlight() const { return pending_.size(); }

 private:
  struct Pending {
    std::uint64_t id = 0;
    Engine::Subscription reply, error;
  };
  // Ends the pair and runs the handler.
  void finish(std::uint64_t id, const Handler& handler, WWWPost* post, Engine::WebRequest& www,
              const WWWPost::SpecialData& data);

  std::list<Pending> pending_;
  std::uint64_t nextId_ = 1;
};

namespace SyncRequests {

// A form posted to the sync server's endpoint ("tournament", ...). Null, with a debug line, while
// no server address is set (the sync is off) or without a request layer.
WWWPost* Post(const std::string& endpoint, const WWWManager::PostFields& fields,
              const WWWPost::SpecialData& specialData = {});
// Appends "user_id" and the identity proof ("public_key_url", "signature_base_64", "salt_base_64",
// "timestamp"), signed anew first: the server takes each proof once.
void AddIdentityProof(WWWManager::PostFields& fields);
// The worn equipment as the JSON object the server keeps with a result ({"helmet": 120, ...}).
std::string SkinText();

}  // namespace SyncRequests

}  // namespace DH
