#pragma once
// The names of the analytics events.
class AppEventName {
 public:
  static constexpr const char* EventInstall = "Install";
  static constexpr const char* EventBuyUpgradeItem = "BuyUpgradeItem";
  static constexpr const char* EventStartLevel = "StartLevel";
  static constexpr const char* EventFinishLevel = "FinishLevel";
  static constexpr const char* EventStartChallenge = "StartChallenge";
  static constexpr const char* EventFinishChallenge = "FinishChallenge";
  static constexpr const char* EventStartTournament = "StartTournament";
  static constexpr const char* EventFinishTournament = "FinishTournament";
  static constexpr const char* EventBuyIAP = "BuyIAP";
  static constexpr const char* EventStartWatchAd = "StartWatchAd";
  static constexpr const char* EventFinishWatchAd = "FinishWatchAd";
  static constexpr const char* EventUseSpin = "UseSpin";
  static constexpr const char* EventOpenSomeWindow = "OpenSomeWindow";
  static constexpr const char* EventBuyGarageSlot = "BuyGarageSlot";
  static constexpr const char* EventUseGarage = "UseGarage";
  static constexpr const char* EventUserInfo = "UserInfo";
  static constexpr const char* EventWatchReplay = "WatchReplay";
  static constexpr const char* EventUserChangeProfile = "UserChangeProfile";
  static constexpr const char* EventApplyNewSyncData = "ApplyNewSyncData";
  static constexpr const char* EventAppsFlyer = "AppsFlyer";
  static constexpr const char* EventCheckpointUse = "CheckpointUse";
  static constexpr const char* EventBalanceChange = "BalanceChange";
  static constexpr const char* EventBalanceTokensChange = "BalanceTokensChange";
  static constexpr const char* EventBalanceTicketChange = "BalanceTicketChange";
  static constexpr const char* EventNotification = "Notification";
  static constexpr const char* EventAchievement = "Achievement";
  static constexpr const char* EventBalanceCandies = "BalanceCandies";
  static constexpr const char* EventChestOpen = "ChestOpen";
  static constexpr const char* EventXPChange = "XPChange";
  static constexpr const char* EventUseTiket = "UseTiket";
  static constexpr const char* EventGDPR = "EventGDPR";
};
