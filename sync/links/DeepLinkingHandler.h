#pragma once
// Links of the game's own scheme, "dunehopper://". The only one it understands is a coupon link,
// "dunehopper://coupon/ID", which redeems the coupon through the coupons manager as a code typed on
// the settings page would. A link reaches the game as the argument it was started with, or from a
// second start through the local socket of the data folder; either way it is outside input: a
// link that is too long, holds control characters or has another scheme does nothing but write
// one log line.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routines.h"

namespace DH {

class DeepLinkingHandler : public Engine::Component {
 public:
  static constexpr const char* protocol = "dunehopper://";
  // No link of the game is longer.
  static constexpr std::size_t kMaxLinkBytes = 2048;

  struct Live {
    Engine::Ref<DeepLinkingHandler> instance;
    // Links that came before the handler was made (the one the game was started with).
    std::vector<std::string> pending;
  };
  static DeepLinkingHandler* Instance();

  // Why a text is no link the game may look at (too long, a control character); empty when it
  // may be. The reason names the text only in a short, printable form.
  static std::string Refusal(const std::string& url);
  // The error line a link is refused with (Refusal, or a scheme other than ours); empty for a
  // link of our scheme, which the handler then reads.
  static std::string Check(const std::string& url);

  // A link from outside (the start's argument, the local socket): handled by the handler now, or
  // once the boot has made it.
  static void Receive(const std::string& url);
  // A message of the local socket: one link, or ignored with a warning.
  static void ReceiveMessage(const std::string& message, bool whole);
  // Makes the handler (once per game) and hands it the links that waited for it.
  static void Init();

  // Handles one link: a coupon link starts the routine that redeems its id.
  void DidGotUrl(const std::string& url);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine sendMessageToCouponsManager(std::string couponID, bool hasId);
};

}  // namespace DH

// The receiver of server data the publisher's services hand over; it does nothing with it.
class ServerDataDelegate {
 public:
  virtual ~ServerDataDelegate() = default;
  virtual void loadServerDataDidFinished(const std::string& jsonString) { (void)jsonString; }
};
