#pragma once
// The channel publisher's bridge. Off the host platform there is no channel: the banner and the
// hide calls do nothing, and an interstitial reports ERROR at once.
#include <functional>

namespace ZQ {

// A bridge callback's result; other values are ignored.
enum class AdState : int { ERROR = 0, SUCC = 1, SHOW = 2, CLOSE = 3, CLICK = 4 };
enum class Channel : int { NO = 0, MI = 1, OPPO = 2, VIVO = 3 };

class Sdk {
 public:
  static void showBanner() {}
  static void hideBanner() {}
  static void showInter(const std::function<void(AdState)>& callback) {
    if (callback) callback(AdState::ERROR);
  }
  static void showInterVideo(const std::function<void(AdState)>& callback) {
    if (callback) callback(AdState::ERROR);
  }
  static void hideInter() {}
  static Channel getChannel() { return Channel::NO; }
};

}  // namespace ZQ
