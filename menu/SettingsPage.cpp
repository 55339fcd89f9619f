/*
 * Drives the settings page and the switching of the language. Awake hides the page object and
 * leaves a handler on its Page that shows it again; each showing runs OnEnable, which loads the
 * stored options into the switches, hooks the buttons and places the items, and OnDisable undoes
 * the hooks. The language button opens a dialog through the splash registry, and a BtnSwitchLang
 * click sets the language and reloads the first scene.
 */
#include "menu/SettingsPage.h"

#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "menu/MenuLinks.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "services/GameCenterSDK.h"
#include "services/Sdk.h"
#include "services/URLPresets.h"
#include "sync/SyncManager.h"
#include "sync/coupons/CouponsManager.h"
#include "ui/dialogs/SplashController.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "ui/text/TextPresets.h"

namespace DH2 {

namespace {
struct SettingsLive {
  Engine::Event<> UpdateSettingMenu;
};
}  // namespace

Engine::Event<>& Settings::UpdateSettingMenu() { return DH::Ctx<SettingsLive>().UpdateSettingMenu; }

void Settings::Positionin() {
  for (Positioning& p : positionings) p.Positionin();
}

void Settings::RedeemCoupon() {
  DH::UI::TextField* field = couponField.get();
  if (!field || field->value().empty()) return;
  // The code is copied before the field is emptied. Both the coupon button and the field's submit
  // lead here, so a second call for the same entry finds an empty field and returns.
  const std::string code = field->value();
  field->SetValue("");
  field->Blur();
  if (DH::CouponsManager* coupons = DH::CouponsManager::Instance().get())
    coupons->ActivateCoupon(code);
  else
    Engine::Log::Warning("Settings.RedeemCoupon : no coupon service");
}

void Settings::Awake() {
  if (Page* p = page.get()) {
    Engine::Ref<Settings> self(this);
    Engine::Ref<Page> here(p);
    // This replaces any come-in handler the page had. The handler stays on the page, so it tests
    // its reference to the settings object before showing it.
    p->OnComeInStart = [self, here] {
      // The settings page puts the currency bar away and shows the community button.
      if (BarController* bar = BarController::Instance()) bar->gameObject().SetActive(false);
      KTplayButtonController::Show(here.get());
      if (Settings* s = self.get()) s->gameObject().SetActive(true);
    };
  }
  gameObject().SetActive(false);
}

void Settings::OnEnable() {
  if (DH::UI::BtnOnOff* b = soundEffectButton.get()) b->setStateOn(DH::CoreDataOptions::soundEffectActive());
  if (DH::UI::BtnOnOff* b = soundMusicButton.get()) b->setStateOn(DH::CoreDataOptions::soundMusicActive());
  if (DH::UI::BtnOnOff* b = everyplayRecordButton.get()) b->setStateOn(DH::CoreDataOptions::VideoRecordingEnabled());
  subscriptions_ += DH::GlobalTimeCounter::OnApplicationActive().Subscribe([](int) {});
  // The game service may connect while the page is open. The synchronize button, hidden by the
  // check below if the service was not ready, then appears and the items are placed again.
  subscriptions_ += DH::GameCenterSDK::ConnectWasSuccess().Subscribe([this] {
    if (!DH::SyncManager::IsSyncEnabled()) return;
    if (DH::UI::SimpleBtn* b = synchronizeButton.get()) b->gameObject().SetActive(true);
    Positionin();
  });
  if (DH::UI::SimpleBtn* b = synchronizeButton.get())
    b->gameObject().SetActive(DH::MenuLinks::GameServiceReady() && DH::SyncManager::IsSyncEnabled());
  // The switches hear the player's flips only after they show the stored state.
  if (DH::UI::BtnOnOff* b = soundEffectButton.get())
    subscriptions_ += b->OnStateChanged.Subscribe([](bool on) { DH::CoreDataOptions::setSoundEffectActive(on); });
  if (DH::UI::BtnOnOff* b = soundMusicButton.get())
    subscriptions_ += b->OnStateChanged.Subscribe([](bool on) { DH::CoreDataOptions::setSoundMusicActive(on); });
  // Skips a button that is not set, and puts each subscription in the set that OnDisable clears,
  // so reopening the page does not double the handlers.
  auto hook = [this](const Engine::Ref<DH::UI::SimpleBtn>& b, std::function<void()> f) {
    if (DH::UI::SimpleBtn* btn = b.get()) subscriptions_ += btn->OnButtonClick.Subscribe([f](Engine::Object*) { f(); });
  };
  // Returns a click handler for the named dialog. The registry is looked up at the click, not when
  // the page opens, so it need not exist yet.
  auto open = [](DH::SplashController::SplashNames name) {
    return [name] {
      if (DH::SplashController* r = DH::SplashController::Instance()) r->RegisterOpenedSplash(name);
    };
  };
  using N = DH::SplashController::SplashNames;
  hook(languageButton, open(N::SplashSwitchLanguage));
  hook(stopAdsButton, open(N::SplashADSMessage));
  hook(statsButton, [] { DH::MenuLinks::OpenStatistics(); });
  hook(helpButton, open(N::SplashHelp));
  hook(privacyButton, open(N::SplashWithdrawConsent));
  hook(synchronizeButton, [] { DH::MenuLinks::StartForceSync(); });
  hook(gameCenterButton, [] { DH::GameCenterSDK::OpenDefBoard(); });
  hook(achievementsButton, [] { DH::GameCenterSDK::OpenAchievements(); });
  hook(couponButton, [this] { RedeemCoupon(); });
  if (DH::UI::TextField* field = couponField.get())
    subscriptions_ += field->OnSubmit.Subscribe([this](const std::string&) { RedeemCoupon(); });
  // The platform opens only web addresses, and only in the browser.
  hook(discordButton, [] { Engine::ExternalLinks::Open(URLPresets::DiscordSite()); });
  subscriptions_ += UpdateSettingMenu().Subscribe([] {});
  if (DH::UI::SimpleBtn* b = gameCenterButton.get()) b->SetText(::TextPresets::Get("LEADERBOARD"), 0.8f);
  if (DH::UI::SimpleBtn* b = achievementsButton.get()) b->SetText(::TextPresets::Get("ACHIEVEMENTS"), 0.8f);
  if (DH::UI::BtnOnOff* b = everyplayRecordButton.get())
    b->gameObject().SetActive(DH::CoreDataOptions::VideoRecordingSupported());
  // Placing comes after the synchronize and recording buttons have been shown or hidden, so it
  // works from their final state.
  Positionin();
  // The banner is asked for only once the full-screen ad has closed or failed; other states leave
  // it alone.
  ZQ::Sdk::showInter([](ZQ::AdState state) {
    if (state == ZQ::AdState::CLOSE || state == ZQ::AdState::ERROR) ZQ::Sdk::showBanner();
  });
}

void Settings::OnDisable() {
  // An ad requested by OnEnable is put away with the page.
  ZQ::Sdk::hideInter();
  subscriptions_.clear();
}

}  // namespace DH2

namespace DH::UI {

void SplashSwitchLanguage::Awake() {
  BaseWindow::Awake();
  gameObject().SetActive(false);
}

// Without a registry the dialog still closes, by hiding its own object.
void SplashSwitchLanguage::CloseSplash() {
  if (SplashController* r = SplashController::Instance())
    r->CloseSplash(splashName);
  else
    gameObject().SetActive(false);
}

}  // namespace DH::UI

namespace DH {

namespace {
struct LanguageButtonLive {
  Engine::Event<> OnLanguageSwitched;
};
}  // namespace

Engine::Event<>& BtnSwitchLang::OnLanguageSwitched() { return Ctx<LanguageButtonLive>().OnLanguageSwitched; }

void BtnSwitchLang::onBtnClick(const Engine::TouchInfo& item) {
  UI::SimpleBtn::onBtnClick(item);
  // The base click handling has already run by now. If the language is not accepted, nothing else
  // happens: no event, no closed dialog and no reload.
  if (!Engine::Localization::SetLanguage(langCode)) return;
  // Listeners are told while the current scene still stands, with the new language already set.
  OnLanguageSwitched().Raise();
  if (SplashController* r = SplashController::Instance()) r->CloseSplash(SplashController::SplashNames::SplashSwitchLanguage);
  // The game mode is set to None before the reload, so the first scene does not start with the
  // mode that was active.
  CoreData::setGameMode(&CoreData::GameModes::None());
  // The whole game starts again in the new language, at once.
  Engine::SceneManager::LoadScene(0);
}

}  // namespace DH
