// The configuration's values that the core keeps itself: advertising settings, the game-wide
// coefficients and switches of the core state, the starting balance and the attempts' spawn time.
#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigSections.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "ui/presets/Presets.h"

namespace DH {

void RegisterCoreConfigSections() {
  using S = ConfigSections::Section;
  using P = ConfigDataPacket;
  constexpr const char* owner = "core";
  // Advertising; the networks by their numbers 1 to 3.
  ConfigSections::Register(S::Advertising, 1, owner, [](const P& p) {
    const auto& a = p.Advertising;
    ConfigSections::Keep(CoreDataSocial::AdBeforeStartsIteration(), a.ad_before_starts);
    ConfigSections::Keep(CoreDataSocial::AdBeforeHours(), a.ad_before_hours);
    ConfigSections::Keep(CoreDataSocial::AdTimer(), a.ad_timer);
    ConfigSections::Keep(CoreDataSocial::AdWarmup(), a.ad_warmup);
    ConfigSections::Keep(CoreDataSocial::AdNetworkEnabled()[1], a.ad_net1_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkEnabled()[2], a.ad_net2_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkEnabled()[3], a.ad_net3_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkInterstitialEnabled()[1], a.ad_net1_interstitial_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkInterstitialEnabled()[2], a.ad_net2_interstitial_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkInterstitialEnabled()[3], a.ad_net3_interstitial_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkRewardedEnabled()[1], a.ad_net1_rewarded_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkRewardedEnabled()[2], a.ad_net2_rewarded_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkRewardedEnabled()[3], a.ad_net3_rewarded_enabled);
    ConfigSections::Keep(CoreDataSocial::AdNetworkWeight()[1], a.ad_mediate_net1_ratio);
    ConfigSections::Keep(CoreDataSocial::AdNetworkWeight()[2], a.ad_mediate_net2_ratio);
    ConfigSections::Keep(CoreDataSocial::AdNetworkWeight()[3], a.ad_mediate_net3_ratio);
    ConfigSections::Keep(CoreDataSocial::AdOfferWhen(), a.ad_offer_when);
  });
  // In-game coefficients: the core's among them, at their places in the section's order.
  ConfigSections::Register(S::IngameCoeff, 1, owner, [](const P& p) {
    ConfigSections::Keep(CoreDataSocial::GameCoinsRewardvideoCoef(), p.IngameCoeff.game_coins_rewardvideo_coef);
  });
  ConfigSections::Register(S::IngameCoeff, 3, owner, [](const P& p) {
    const auto& c = p.IngameCoeff;
    ConfigSections::Keep(CoreData::GAME_COINS_FOR_VIDEO(), c.game_coins_for_video);
    ConfigSections::Keep(CoreData::GAME_COINS_FOR_VIDEO_ADD(), c.game_coins_for_videoadd);
    ConfigSections::Keep(CoreData::GAME_COINS_FOR_VIDEO_CAP(), c.game_coins_for_videocap);
  });
  ConfigSections::Register(S::IngameCoeff, 7, owner, [](const P& p) {
    const auto& c = p.IngameCoeff;
    ConfigSections::Keep(CoreDataLoader::coinsStartingBalance(), c.game_coins_starting_balance);
    ConfigSections::Keep(CoreData::COINS_XP_COEF(), c.game_coins_xp_coef);
    ConfigSections::Keep(CoreData::REFUEL_COEF(), c.game_refuel_coef);
    ConfigSections::Keep(CoreData::CRYSTAL_COINS_COEF(), c.game_crystal_coins_coef);
  });
  ConfigSections::Register(S::IngameCoeff, 12, owner, [](const P& p) {
    ConfigSections::Keep(CoreData::RATE_ME_COUNT(), p.IngameCoeff.game_runs_before_rateme_dialog);
  });
  // In-game switches; the recording switch stays off whatever the file says.
  ConfigSections::Register(S::IngameParam, 1, owner, [](const P& p) {
    const auto& s = p.IngameParam;
    if (s.lottery_enabled) CoreDataOptions::setLotteryEnabled(*s.lottery_enabled);
    CoreDataOptions::setVideoRecordingFlag(false);
    if (s.noads_text_enabled) CoreDataOptions::setNoADSTextEnabled(*s.noads_text_enabled);
  });
  // Daily challenge: the time an attempt takes to come back, after the challenge data's values.
  ConfigSections::Register(S::DailyChallange, 6, owner, [](const P& p) {
    ConfigSections::Keep(TimerPresets::Life_spawntime(), p.DailyChallange.dc_life_spawntime_seconds);
  });
}

}  // namespace DH
