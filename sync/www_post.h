#pragma once
// One web request of the game's request layer, on its own scene object under the manager.
// It waits in `active` until a slot is free, then runs its transfer, retrying a failed one,
// and raises exactly one of its two events per request.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/web.h"

namespace DH {

class WWWPost : public Engine::Component {
 public:
  enum class PostState { none = 0, active = 1, inprogress = 2, completed = 3 };
  using SpecialData = std::map<std::string, std::string>;
  // (the request object, the finished web request, the caller's special data)
  using WWWPostEvent = Engine::Event<WWWPost*, Engine::WebRequest&, const SpecialData&>;
  using WWWPostDelegate = WWWPostEvent::Handler;

  PostState State = PostState::none;
  int MAX_COUNT_OF_TRY = 3;
  int countOfTry = 0;
  std::string url;
  std::vector<std::uint8_t> rawData;
  SpecialData specialData;

  // Raised once when the request succeeds.
  WWWPostEvent WWWResponse;
  // Raised once when the last attempt fails.
  WWWPostEvent WWWResponseWithError;

  void StartRequest(const std::string& url, const std::vector<std::uint8_t>& rawData,
                    const SpecialData& specialData);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  Engine::Routine waitForRequest(std::string url, std::vector<std::uint8_t> rawData,
                                 SpecialData specialData);
  void RaiseGuarded(WWWPostEvent& event, Engine::WebRequest& www, const SpecialData& data);

  std::shared_ptr<Engine::WebRequest> request_;  // the attempt in flight
};

}  // namespace DH
