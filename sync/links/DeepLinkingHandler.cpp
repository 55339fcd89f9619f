#include "sync/links/DeepLinkingHandler.h"

#include <algorithm>
#include <cstdio>

#include "platform/context.h"
#include "platform/log.h"
#include "sync/coupons/CouponsManager.h"

namespace DH {

namespace {

using Engine::Log;

// A text as a log line may show it: at most 64 bytes, every byte outside printable ASCII as \xNN.
std::string Shown(const std::string& text) {
  std::string out;
  const std::size_t n = std::min<std::size_t>(text.size(), 64);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > n) out += "...";
  return out;
}

std::vector<std::string> SplitAtSlash(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('/', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

DeepLinkingHandler* DeepLinkingHandler::Instance() { return Ctx<Live>().instance.get(); }

std::string DeepLinkingHandler::Refusal(const std::string& url) {
  if (url.size() > kMaxLinkBytes)
    return "Url " + Shown(url) + " is not valid: " + std::to_string(url.size()) + " bytes, more than a link holds";
  for (const char ch : url) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return "Url " + Shown(url) + " is not valid: it holds control characters";
  }
  return {};
}

std::string DeepLinkingHandler::Check(const std::string& url) {
  if (const std::string why = Refusal(url); !why.empty()) return "DeepLinkingHandler.DidGotUrl : " + why;
  // The scheme as written, letter case included.
  if (url.compare(0, std::char_traits<char>::length(protocol), protocol) != 0)
    return "DeepLinkingHandler.DidGotUrl : Url " + url + " is not valid";
  return {};
}

void DeepLinkingHandler::Receive(const std::string& url) {
  if (DeepLinkingHandler* h = Instance()) {
    h->DidGotUrl(url);
    return;
  }
  Ctx<Live>().pending.push_back(url);
}

void DeepLinkingHandler::ReceiveMessage(const std::string& message, bool whole) {
  // One message is one link: an empty one, one cut at the limit, or one holding a line break or
  // another control character (two links, or none) is dropped whole.
  if (!whole || message.empty() || !Refusal(message).empty()) {
    Log::Warning("DeepLinkingHandler.ReceiveMessage : a message of " + std::to_string(message.size()) +
                 (whole ? "" : " or more") + " bytes that is not one link is ignored");
    return;
  }
  Receive(message);
}

void DeepLinkingHandler::Init() {
  if (Instance()) return;
  Engine::GameObject* go = Engine::CreateGameObject("DeepLinkingHandler");
  Engine::DontDestroyOnLoad(go);
  go->AddComponent<DeepLinkingHandler>();
}

void DeepLinkingHandler::Awake() {
  if (Instance() && Instance() != this) {
    Engine::Destroy(&gameObject());
    return;
  }
  Ctx<Live>().instance = Engine::Ref(this);
}

void DeepLinkingHandler::Start() {
  std::vector<std::string> waiting;
  waiting.swap(Ctx<Live>().pending);
  for (const std::string& url : waiting) DidGotUrl(url);
}

void DeepLinkingHandler::OnDestroy() {
  if (Instance() == this) Ctx<Live>().instance.reset();
}

void DeepLinkingHandler::DidGotUrl(const std::string& url) {
  if (const std::string line = Check(url); !line.empty()) {
    Log::Error(line);
    return;
  }
  const std::vector<std::string> parts = SplitAtSlash(url.substr(std::char_traits<char>::length(protocol)));
  if (parts.front() == "coupon") {
    StartCoroutine(sendMessageToCouponsManager(parts.size() > 1 ? parts[1] : std::string(), parts.size() > 1));
    return;
  }
  Log::Warning("DeepLinkingHandler.DidGotUrl : Got unknows start parametrs for deeplinking " + parts.front());
}

Engine::Routine DeepLinkingHandler::sendMessageToCouponsManager(std::string couponID, bool hasId) {
  // A link that opens the game waits for the coupons manager the boot makes.
  while (!CouponsManager::Instance()) co_await Engine::NextFrame{};
  if (!hasId || couponID.empty()) co_return;
  // Query parameters of the link are no part of the id.
  couponID = couponID.substr(0, couponID.find('?'));
  if (couponID.empty()) co_return;
  if (CouponsManager* m = CouponsManager::Instance().get()) m->ActivateCoupon(couponID);
}

}  // namespace DH
