#include "sync/SyncConfiguration.h"

#include <memory>
#include <utility>

#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigSections.h"
#include "core/config/CoreDataConfigLoader.h"
#include "sync/SyncManager.h"
#include "sync/www_manager.h"

namespace DH {

void RegisterSyncConfiguration() {
  constexpr const char* owner = "sync";
  // The configuration file comes as a plain request of the web layer, asked again on failure.
  CoreDataConfigLoader::SetDownloader(
      owner, [](const std::string& url, std::function<void(const std::vector<std::uint8_t>&)> reply,
                std::function<void(const std::string&)> error) {
        WWWManager* manager = WWWManager::Instance();
        WWWPost* post = manager ? manager->NewPOSTRequest(url) : nullptr;
        if (!post) return false;
        // The download's two handlers end together once either has fired, so a request object
        // that is used again later never calls into this download; they end with the request
        // object too.
        struct Download {
          Engine::Subscription reply, error;
          void End() {
            reply.reset();
            error.reset();
          }
        };
        auto d = std::make_shared<Download>();
        d->reply = post->WWWResponse.Subscribe(
            [d, reply = std::move(reply)](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
              d->End();
              reply(www.bytes());
            });
        d->error = post->WWWResponseWithError.Subscribe(
            [d, error = std::move(error)](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
              d->End();
              error(www.error());
            });
        return true;
      });
  ConfigSections::Register(ConfigSections::Section::IngameParam, 4, owner, [](const ConfigDataPacket& p) {
    if (p.IngameParam.sync_enabled_android) SyncManager::setIsSyncEnabled(*p.IngameParam.sync_enabled_android);
  });
}

}  // namespace DH
