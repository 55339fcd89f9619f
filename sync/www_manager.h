#pragma once
// The game's only web request layer: hands out request objects, keeps at most
// COUNT_PARALLEL_SESSION of them in flight and lets each retry a failed transfer.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/context.h"
#include "platform/object.h"
#include "sync/www_post.h"

namespace DH {

class WWWManager : public Engine::Component {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;  // what changes while the game runs
  // Form fields in the order the caller added them.
  using PostFields = std::vector<std::pair<std::string, std::string>>;

  static int& COUNT_PARALLEL_SESSION();
  static int& SessionCounter();

  // Every request object made so far, in order of creation.
  std::vector<Engine::Ref<WWWPost>> poolOfPostObjects;

  // The manager of the loaded scenes (it registers itself while enabled) or, when there is
  // none, one made on a persistent object "DD_WWWManager".
  static WWWManager* Instance();

  // No fields: the body is empty and the request is a GET.
  WWWPost* NewPOSTRequest(const std::string& url);
  // A form-encoded POST of the fields (a GET when there are none).
  WWWPost* NewPOSTRequest(const std::string& url, const PostFields& post,
                          const WWWPost::SpecialData& specialData);
  // A POST of an encoded body (a GET when it is empty).
  WWWPost* NewPOSTRequest(const std::string& url, const std::vector<std::uint8_t>& rawData,
                          const WWWPost::SpecialData& specialData);

  // The first finished request object, or a new one.
  WWWPost* getVacantPostObj();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

struct WWWManager::Tuning {
  int COUNT_PARALLEL_SESSION = 5;
};

struct WWWManager::Live {
  int SessionCounter = 0;
};

inline auto WWWManager::COUNT_PARALLEL_SESSION() -> int& { return DH::Ctx<Tuning>().COUNT_PARALLEL_SESSION; }
inline auto WWWManager::SessionCounter() -> int& { return DH::Ctx<Live>().SessionCounter; }

}  // namespace DH
