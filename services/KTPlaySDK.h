#pragma once
// The community service: the facade (`KTPlaySDK`) and its one manager (`KTPlayManager`), which
// registers the community SDK's callbacks and turns a delivered reward into free spins and
// balances. The facade is switched off in this edition: its queries answer false and its commands
// do nothing; nothing starts it.
#include <string>

#include "platform/events.h"
#include "platform/services.h"
#include "services/BaseSDK.h"
#include "ui/util/CurrencyItem.h"
#include "ui/util/Hook.h"

namespace DH::SDK {

class KTPlayManager : public SDKManagerOf<KTPlayManager> {
 public:
  bool ActivityStatus = false;

  static void Init(const Engine::Template& t);
  // The currency manager, behind a delivered reward's balances (the economy registers it).
  static Hook<void(CurrencyType, int)>& GrantCurrency();

  bool IsEnabled() const;
  void Show();
  void SetNotificationEnabled(bool on);
  // A reward record as the SDK delivers it: "spins" (exactly) adds free spins, a currency name (in
  // any case) adds that balance, anything else is ignored; values are cut towards zero.
  void OnRewards(const Engine::CommunityReward& reward);

 private:
  void InitKTPlay();
  void GamesServiceCheck();
  Engine::Subscription connected_;
};

class KTPlaySDK : public BaseSDK {
 public:
  Engine::Template ktPlayManager;
  void Init() override;

  static Engine::Event<bool>& isEnableEvent();
  static Engine::Event<bool>& isActivityEnableEvent();
  // The game's credentials at the community service: configuration, none built in.
  static std::string& AppKey();
  static std::string& AppSecret();

  static bool IsKTPlayEnabled() { return false; }
  static bool ActivityStatus() { return false; }
  static void Show() {}
  static void SetNotificationEnabled(bool) {}
};

}  // namespace DH::SDK

namespace DH {
using SDK::KTPlaySDK;
}
