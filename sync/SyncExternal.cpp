#include "sync/SyncExternal.h"

#include <nlohmann/json.hpp>

#include "core/state/CoreData.h"
#include "platform/log.h"

namespace DH {

bool SyncExternal::wwwResponseCallbackTickerData(const std::string& reply) {
  const auto doc = nlohmann::json::parse(reply, nullptr, false);
  if (doc.is_discarded()) Engine::Log::Error("SyncExternal.wwwResponseCallbackTickerData : the reply is not JSON");
  if (!doc.is_discarded() && doc.is_object()) {
    auto it = doc.find("ticker");
    if (it != doc.end() && it->is_string()) {
      CoreDataSocial::TickerData() = it->get<std::string>();
      return true;
    }
  }
  Engine::Log::Warning("SyncExternal.wwwResponseCallbackTickerData : the reply holds no ticker");
  return false;
}

}  // namespace DH
