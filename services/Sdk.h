#pragma once
// The channel publisher's bridge. Off the host platform there is no channel: the hide calls do
// nothing.
namespace ZQ {

class Sdk {
 public:
  static void hideInter() {}
  static void hideBanner() {}
};

}  // namespace ZQ
