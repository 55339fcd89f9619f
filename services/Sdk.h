#pragma once
// The channel publisher's bridge: banners, interstitials, interstitial and rewarded videos, the
// privacy view, more games, the store channel and the service e-mail of the channel's host
// application. Each call goes to a static method of the host's bridge class
// ("com.zq.mini_game.JSBridge"); results come back through a proxy of its callback interface
// ("com.zq.Interface.NativeCallback"). Without a host (this platform) no advertising runs:
// every show request, a rewarded video too,
// reports an error (nothing was watched, so nothing is rewarded), and the rest does nothing.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/object.h"
#include "platform/text.h"

namespace ZQ {

enum class AdState : int { ERROR = 0, SUCC = 1, SHOW = 2, CLOSE = 3, CLICK = 4 };
enum class Channel : int { NO = 0, MI = 1, OPPO = 2, VIVO = 3 };

class Sdk {
 public:
  using Callback = std::function<void(AdState)>;
  static void showBanner();
  static void showBanner(Callback callback);
  static void hideBanner();
  static void showInter();
  static void showInter(Callback callback);
  static void hideInter();
  static void showInterVideo();
  static void showInterVideo(Callback callback);
  static void showVideo(Callback callback);
  static void showPrivacy();
  static void showMoreGame();
  static Channel getChannel();
  static std::string getServiceEmail();
  // The callback of the screens' "interstitial on opening" pattern: a banner once the
  // interstitial has closed or failed.
  static Callback BannerAfterInter();
};

}  // namespace ZQ

// The proxy that the host calls with each result of one request. Results reach the callback on
// the game's main thread, whatever thread the host reports on.
class NativeCallback {
 public:
  explicit NativeCallback(ZQ::Sdk::Callback callback = {});
  ZQ::Sdk::Callback callbackAction;
  void setListener(ZQ::Sdk::Callback callback);
  // 0 to 4 are the states of `ZQ::AdState`; any other number is ignored.
  // Made on the main thread; a result from any other thread waits for the next frame.
  void onResult(int state);

 private:
  std::thread::id mainThread_;
};

// Shows the channel's service e-mail and, on one channel, the more-games button.
class SdkUIManager : public Engine::Component {
 public:
  Engine::Ref<Engine::TextMesh> kefuTxt;
  Engine::Ref<Engine::GameObject> moreGame;
  void showPrivacy();
  void showMoreGame();

 protected:
  void Start() override;
};
