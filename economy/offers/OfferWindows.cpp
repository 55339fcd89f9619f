#include "economy/offers/OfferWindows.h"

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/CoreDataShop.h"
#include "menu/SettingsPage.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"
#include "progression/trophies/TrophyDialogs.h"
#include "services/KesMediationSDK.h"
#include "services/Sdk.h"
#include "ui/pages/PageController.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH {

namespace {
// A label shrinks to fit its button, up to this scale.
constexpr float kOfferLabelScale = 0.65f;
void SetMeshText(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text) {
  if (Engine::TextMesh* m = mesh.get()) {
    m->SetText(text);
    m->Commit();
  }
}
}  // namespace

void OfferWindow::Awake() {
  BaseWindow::Awake();
  gameObject().SetActive(false);
}

void OfferWindow::HookButton(const Engine::Ref<UI::SimpleBtn>& button, const char* labelKey, std::function<void()> action) {
  UI::SimpleBtn* b = button.get();
  if (!b) return;
  b->SetText(TextPresets::Get(labelKey), kOfferLabelScale);
  WhileEnabled(b->OnButtonClick.Subscribe([action = std::move(action)](Engine::Object*) { action(); }));
}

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

// ---- bigfoot offer ------------------------------------------------------------------------------
void BigfootOffer::OnEnable() {
  BaseWindow::OnEnable();
  HookButton(btn_open, "Open", [this] { open(); });
  SetMeshText(headerTextMesh, TextPresets::Get("Get_it_by_competing_game_tasks"));
  int done = 0, all = 0;
  auto& trophies = CoreDataShop::AllTrophies();
  if (auto it = trophies.find(BIGFOOT_TROPHY_ID); it != trophies.end() && it->second) {
    done = it->second->GetCountCompletedTask();
    all = static_cast<int>(it->second->TaskList.size());
  }
  if (ShadowTextMesh* t = progressTextMesh.get())
    t->setText(TextPresets::Get("Progress") + ": " + std::to_string(done) + "/" + std::to_string(all));
}

void BigfootOffer::open() {
  CloseSplash();
  if (DH2::Pages* pages = DH2::Pages::Instance()) DH2::PageController::MoveToPageFunc(pages->TrophyMenu.get());
  auto& trophies = CoreDataShop::AllTrophies();
  auto it = trophies.find(BIGFOOT_TROPHY_ID);
  SplashController* registry = SplashController::Instance();
  if (it == trophies.end() || !it->second || !registry) return;
  using State = TrophyData::TrophyState;
  if (it->second->State() == State::EMPTY) {
    if (SplashTrophiesComplete* d = registry->splashTrophiesComplete.get()) {
      d->SetContent(BIGFOOT_TROPHY_ID);
      d->OpenSplash();
    }
  } else if (it->second->State() == State::NOT_COMPLETE) {
    if (SplashTrophies* d = registry->splashTrophies.get()) {
      d->SetContent(BIGFOOT_TROPHY_ID);
      d->OpenSplash();
    }
  }
}

// ---- daily challenge offer ----------------------------------------------------------------------
void DailyChallengeOffer::OnEnable() {
  BaseWindow::OnEnable();
  HookButton(btn_play, "Play", [this] { play(); });
  SetMeshText(headerTextMesh, TextPresets::Get("Complete_daily_challenge_and_get_rewards"));
  realTimer = 0;
  updateTimerButtonState();
  ZQ::Sdk::showBanner();
}

void DailyChallengeOffer::OnDisable() {
  BaseWindow::OnDisable();
  ZQ::Sdk::hideInter();
}

void DailyChallengeOffer::Update() {
  if (realTimer >= UPDATE_TIME) {
    realTimer = 0;
    updateTimerButtonState();
  }
  realTimer += Engine::Time::deltaTime();
}

void DailyChallengeOffer::updateTimerButtonState() {
  const bool spent = GameModeDailyChallenges::TimerIsActive();
  if (Engine::SpriteRenderer* s = lockedBackground.get()) s->gameObject().SetActive(spent);
  if (UI::SimpleBtn* b = btn_play.get()) b->gameObject().SetActive(!spent);
  if (!spent) return;
  SetMeshText(timerTextMesh, GameModeDailyChallenges::Timer().RemainingToHHMMSS());
  DH2::DH2Utill::PositionIconAndText(timerSprite.get(), timerTextMesh.get(), DH2::DH2Utill::Anchor::Middle, 0.1f, false, false);
}

void DailyChallengeOffer::play() {
  if (GameModeDailyChallenges::TimerIsActive()) return;
  GameModeChallenges::StartRun(CoreData::GameModes::DailyChallenges(), 0, this);
}

// ---- Christmas event offer ----------------------------------------------------------------------
bool XmasEventOffer::ShowXmasEventOffer() {
  if (DH2::PageController::CurrentPage() != DH2::Pages::Id::MainMenu) return false;
  if (!CoreData::EventActive(CoreDataShop::Xmas2016)) return false;
  if (Engine::Prefs::HasKey(PrefsPresets::Xmas2016EventOffer)) return false;
  SplashController* registry = SplashController::Instance();
  if (!registry || !registry->xmasEventOffer) return false;
  Engine::Prefs::SetInt(PrefsPresets::Xmas2016EventOffer, 1);
  registry->RegisterOpenedSplash(SplashNames::XmasEventOffer);
  return true;
}

void XmasEventOffer::setShowOpenButton(bool show) {
  if (UI::SimpleBtn* b = btn_open.get()) b->gameObject().SetActive(show);
}

void XmasEventOffer::OnEnable() {
  BaseWindow::OnEnable();
  HookButton(btn_open, "Open", [this] {
    CloseSplash();
    if (DH2::Pages* pages = DH2::Pages::Instance()) DH2::PageController::MoveToPageFunc(pages->XmasEvent.get());
  });
}

}  // namespace DH
