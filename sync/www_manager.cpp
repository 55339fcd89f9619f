/*
 * Hands out POST requests from a growing pool of WWWPost objects. The overloads all end in the
 * raw-byte one, which takes an idle object and starts it. The manager itself is a runtime service
 * that Instance makes when none is registered.
 */
#include "sync/www_manager.h"

#include "platform/engine.h"
#include "platform/web.h"

namespace DH {

WWWManager* WWWManager::Instance() {
  if (WWWManager* registered = Engine::Runtime::Get().Service<WWWManager>()) return registered;
  Engine::GameObject* go = Engine::CreateGameObject("DD_WWWManager");
  WWWManager* made = go->AddComponent<WWWManager>();
  Engine::DontDestroyOnLoad(go);
  // At once, also when made while a scene is being built (its OnEnable comes later then).
  Engine::Runtime::Get().RegisterService(made);
  return made;
}

void WWWManager::OnEnable() { Engine::Runtime::Get().RegisterService(this); }
void WWWManager::OnDisable() { Engine::Runtime::Get().UnregisterService(this); }

WWWPost* WWWManager::NewPOSTRequest(const std::string& url) {
  return NewPOSTRequest(url, PostFields{}, WWWPost::SpecialData{});
}

WWWPost* WWWManager::NewPOSTRequest(const std::string& url, const PostFields& post,
                                    const WWWPost::SpecialData& specialData) {
  Engine::WebForm form;
  for (const auto& [name, value] : post) form.AddField(name, value);
  std::string body = form.Encode();
  return NewPOSTRequest(url, std::vector<std::uint8_t>(body.begin(), body.end()), specialData);
}

WWWPost* WWWManager::NewPOSTRequest(const std::string& url,
                                    const std::vector<std::uint8_t>& rawData,
                                    const WWWPost::SpecialData& specialData) {
  WWWPost* post = getVacantPostObj();
  post->StartRequest(url, rawData, specialData);
  return post;
}

WWWPost* WWWManager::getVacantPostObj() {
  for (const auto& ref : poolOfPostObjects) {
    WWWPost* post = ref.get();
    // Only a completed object is reused, so a pointer from NewPOSTRequest stands for its request
    // only until that completes. Three requests at once make three objects; a fourth, sent after
    // one has ended, reuses that one.
    if (post && post->State == WWWPost::PostState::completed) return post;
  }
  // Made as a child of the manager, so it outlives scene changes together with it.
  Engine::GameObject* go = Engine::CreateGameObject("www_Post", &transform());
  WWWPost* post = go->AddComponent<WWWPost>();
  poolOfPostObjects.emplace_back(post);
  return post;
}


}  // namespace DH
