#include "services/Sdk.h"

#include <thread>

#include "platform/inbox.h"
#include "platform/services.h"

namespace ZQ {

namespace {

// A show request: to the host with a fresh proxy, or else answered at once with `absent`.
void Show(const char* method, Sdk::Callback callback, AdState absent) {
  auto host = Engine::Channel::Host();
  if (!host) {
    if (callback) callback(absent);
    return;
  }
  auto proxy = std::make_shared<NativeCallback>(std::move(callback));
  host->Call(method, [proxy](int state) { proxy->onResult(state); });
}

void Plain(const char* method) {
  if (auto host = Engine::Channel::Host()) host->Call(method, nullptr);
}

}  // namespace

void Sdk::showBanner() { showBanner(Callback{}); }
void Sdk::showBanner(Callback callback) { Show("showBanner", std::move(callback), AdState::ERROR); }
void Sdk::hideBanner() { Plain("hideBanner"); }
void Sdk::showInter() { showInter(Callback{}); }
void Sdk::showInter(Callback callback) { Show("showInter", std::move(callback), AdState::ERROR); }
void Sdk::hideInter() { Plain("hideInter"); }
void Sdk::showInterVideo() { showInterVideo(Callback{}); }
void Sdk::showInterVideo(Callback callback) { Show("showInterVideo", std::move(callback), AdState::ERROR); }
// Without a host no video was watched, so none is rewarded: the shop and the dialogs grant
// nothing on this platform unless a host says the video ran to its end.
void Sdk::showVideo(Callback callback) { Show("showVideo", std::move(callback), AdState::ERROR); }
void Sdk::showPrivacy() { Plain("showPrivacy"); }
void Sdk::showMoreGame() { Plain("jumpLeisureSubject"); }

Channel Sdk::getChannel() {
  auto host = Engine::Channel::Host();
  if (!host) return Channel::NO;
  const int c = host->CallInt("getChannel");
  return c >= 1 && c <= 3 ? static_cast<Channel>(c) : Channel::NO;
}

std::string Sdk::getServiceEmail() {
  auto host = Engine::Channel::Host();
  if (!host) return "";
  return host->CallString("getServiceEmail").value_or("");
}

Sdk::Callback Sdk::BannerAfterInter() {
  return [](AdState state) {
    if (state == AdState::CLOSE || state == AdState::ERROR) showBanner();
  };
}

}  // namespace ZQ

NativeCallback::NativeCallback(ZQ::Sdk::Callback callback)
    : callbackAction(std::move(callback)), mainThread_(std::this_thread::get_id()) {}

void NativeCallback::setListener(ZQ::Sdk::Callback callback) { callbackAction = std::move(callback); }

void NativeCallback::onResult(int state) {
  if (!callbackAction || state < 0 || state > 4) return;
  const auto result = static_cast<ZQ::AdState>(state);
  // The screens' callbacks start routines and call the engine: they run on the main thread.
  // The host answers on a thread of its own, which may not read the game's state (not even the
  // queue's handle), so the hand-over goes through the engine's inbox directly.
  if (std::this_thread::get_id() == mainThread_) {
    callbackAction(result);
    return;
  }
  auto action = callbackAction;
  Engine::Inbox::Post([action, result] { action(result); });
}

void SdkUIManager::Start() {
  if (auto* t = kefuTxt.get()) {
    t->SetText(ZQ::Sdk::getServiceEmail());
    t->Commit();
  }
  if (auto* m = moreGame.get()) m->SetActive(ZQ::Sdk::getChannel() == ZQ::Channel::OPPO);
}

void SdkUIManager::showPrivacy() { ZQ::Sdk::showPrivacy(); }
void SdkUIManager::showMoreGame() { ZQ::Sdk::showMoreGame(); }
