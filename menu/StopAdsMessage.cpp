/*
 * Offers a rewarded video in return for a spell without advertising. A press of the button, if a
 * video is ready, subscribes to the reward event and then shows the video. The reward sets the
 * ad-block alarm, closes the dialog and raises the settings page's event. The reward subscription
 * is kept only until the reward or until the dialog is disabled.
 */
#include "menu/StopAdsMessage.h"

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "menu/SettingsPage.h"
#include "services/KesMediationSDK.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"

namespace DH {

// ---- stop-ads video ---------------------------------------------------------------------------
void SplashADSMessage::OnEnable() {
  BaseWindow::OnEnable();
  SetMeshText(titleText, TextPresets::Get("Stop_ADS"));
  SetMeshText(messageText, CoreDataOptions::noADSTextEnabled() ? TextPresets::Get("Ads_are_completely_removed") : " ");
  SetMeshText(btnText, TextPresets::Get("Watch_AD"));
  if (UI::SimpleBtn* b = btnWatchVideo.get())
    WhileEnabled(b->OnButtonClick.Subscribe([this](Engine::Object*) { watchVideo(); }));
}

void SplashADSMessage::OnDisable() {
  BaseWindow::OnDisable();
  // The reward event carries no zone, so a subscription left behind would let another video's
  // reward block the ads.
  reward_.reset();
}

// Without a ready video the dialog stays as it is: nothing is blocked without a watched video.
void SplashADSMessage::watchVideo() {
  using Zone = KesMediationManager::ADZones;
  if (!KesMediationSDK::IsRewardedVideoAvalible(Zone::stopADS)) return;
  reward_ = KesMediationSDK::OnAdRewardedSuccess().Subscribe([this] { rewarded(); });
  KesMediationSDK::ShowRewardedVideo(Zone::stopADS, SplashController::NameOf(SplashNames::SplashADSMessage));
}

void SplashADSMessage::rewarded() {
  GlobalTimeCounter::AddNewAlarm(PrefsPresets::BlockAd, TimerPresets::Block_ad_time, false);
  CloseSplash();
  reward_.reset();
  DH2::Settings::UpdateSettingMenu().Raise();
}

}  // namespace DH
