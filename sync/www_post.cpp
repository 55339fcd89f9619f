#include "sync/www_post.h"

#include <exception>
#include <utility>

#include "platform/log.h"
#include "sync/www_manager.h"

namespace DH {

void WWWPost::StartRequest(const std::string& url, const std::vector<std::uint8_t>& rawData,
                           const SpecialData& specialData) {
  gameObject().SetName("www_Post_" + url);
  this->url = url;
  this->rawData = rawData;
  this->specialData = specialData;
  countOfTry = 0;
  State = PostState::active;
  // Nothing is sent before the next frame, so handlers subscribed right after this call
  // never miss the result.
  gameObject().SetActive(true);
}

void WWWPost::Update() {
  if (WWWManager::SessionCounter() < WWWManager::COUNT_PARALLEL_SESSION() &&
      State == PostState::active) {
    ++WWWManager::SessionCounter();
    State = PostState::inprogress;
    StartCoroutine(waitForRequest(url, rawData, specialData));
  }
}

void WWWPost::OnDisable() {
  // Switched off while in flight: the transfer stops, the slot goes back (or the layer would be
  // one slot short for the rest of the run), and the request reports once, as aborted, so its
  // caller is not left waiting for an answer that never comes.
  if (State != PostState::inprogress) return;
  StopAllCoroutines();  // a component switched off alone would go on waiting otherwise
  if (request_) request_->Abort();
  request_.reset();
  --WWWManager::SessionCounter();
  State = PostState::completed;
  if (IsDestroying()) return;  // the object goes with its owner: nobody waits any more
  auto aborted = Engine::Web::Failed(url, "Request aborted", !rawData.empty());
  Engine::Log::Warning("WWWPOST.waitForRequest : Request ERROR " + aborted->error() + " " + url);
  RaiseGuarded(WWWResponseWithError, *aborted, specialData);
  WWWResponse.Clear();
}

void WWWPost::RaiseGuarded(WWWPostEvent& event, Engine::WebRequest& www, const SpecialData& data) {
  // A handler that throws must not keep the slot: the bookkeeping after it always runs.
  try {
    event.Raise(this, www, data);
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("WWWPOST.waitForRequest : handler raised ") + e.what() + " " +
                       www.url());
  } catch (...) {
    Engine::Log::Error("WWWPOST.waitForRequest : handler raised an unknown exception " + www.url());
  }
}

Engine::Routine WWWPost::waitForRequest(std::string url, std::vector<std::uint8_t> rawData,
                                        SpecialData specialData) {
  co_await Engine::WaitForEndOfFrame{};
  std::shared_ptr<Engine::WebRequest> www;
  if (!rawData.empty()) {
    www = Engine::Web::PostBody(url, std::string(rawData.begin(), rawData.end()));
  } else {
    www = Engine::Web::Get(url);
  }
  request_ = www;
  // A named wait: g++ 12 destroys a temporary inside a co_await operand twice.
  Engine::WebRequest* pending = www.get();
  Engine::WaitUntil transferDone{[pending] { return pending->isDone(); }};
  co_await std::move(transferDone);
  request_.reset();

  if (www->error().empty()) {
    RaiseGuarded(WWWResponse, *www, specialData);
    WWWResponseWithError.Clear();
    --WWWManager::SessionCounter();
    countOfTry = 0;
  } else {
    Engine::Log::Warning("WWWPOST.waitForRequest : Request ERROR " + www->error() + " " +
                         www->url());
    if (countOfTry < MAX_COUNT_OF_TRY) {
      ++countOfTry;
      --WWWManager::SessionCounter();
      State = PostState::active;  // the per-frame check queues the same request again
      co_return;
    }
    RaiseGuarded(WWWResponseWithError, *www, specialData);
    WWWResponse.Clear();
    --WWWManager::SessionCounter();
  }
  State = PostState::completed;
  gameObject().SetActive(false);
}

}  // namespace DH
