#include "progression/modes/NoDailyLivesMessage.h"

#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/context.h"
#include "progression/modes/ChallengeData.h"
#include "services/KesMediationSDK.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

namespace {
struct NoDailyLivesLive {
  Engine::Ref<NoDailyLivesMessage> instance;
};
constexpr KesMediationManager::ADZones kLivesZone = KesMediationManager::ADZones::challengeLives;
}  // namespace

NoDailyLivesMessage* NoDailyLivesMessage::instance() { return Ctx<NoDailyLivesLive>().instance.get(); }

void NoDailyLivesMessage::ShowMessage() {
  if (SplashController* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(SplashController::SplashNames::SplashNoDailyLives);
}

void NoDailyLivesMessage::Awake() {
  if (!Ctx<NoDailyLivesLive>().instance) Ctx<NoDailyLivesLive>().instance = Engine::Ref(this);
  OfferWindow::Awake();
}

void NoDailyLivesMessage::OnDestroy() {
  // A video's reward that never came is not owed to a window of another scene.
  dropVideo();
  OfferWindow::OnDestroy();
}

void NoDailyLivesMessage::OnEnable() {
  OfferWindow::OnEnable();
  GameMode* mode = CoreData::gameMode();
  data_ = mode ? &mode->Data() : nullptr;
  // A window opened anew owes nothing for a video of its last opening.
  dropVideo();
  HookButton(btnPay, "BUY", [this] { pay(); });
  HookButton(btnWatchVideo, "WATCH_VIDEO", [this] { watchVideo(); });
  newDay_ = GlobalTimeCounter::NewDayHasCome().Subscribe([this] { updateView(); });
  if (!KesMediationSDK::IsRewardedVideoAvalible(kLivesZone)) {
    if (UI::SimpleBtn* v = btnWatchVideo.get()) v->gameObject().SetActive(false);
    if (UI::SimpleBtn* p = btnPay.get()) {
      const Engine::Vector3 at = p->transform().localPosition();
      p->transform().SetLocalPosition({0, at.y, at.z});
    }
  }
  updateView();
}

void NoDailyLivesMessage::OnDisable() {
  OfferWindow::OnDisable();
  newDay_.reset();
  // Closing the window ends its wait for a video unless one is on screen now: that one's reward
  // still comes (or its end without reward lets go), but no later video of another screen pays
  // attempts through a window that is gone.
  if (!videoShown_) dropVideo();
}

void NoDailyLivesMessage::updateView() {
  if (!data_) return;
  if (Engine::SpriteRenderer* icon = iconOfAttempts.get()) icon->SetSpriteId(data_->AttemptsBigIcon());
  SetMeshText(currencyTextMesh, data_->AttemptsPrice().FormattedValue());
  SetMeshText(countLifeMesh, "+" + std::to_string(ChallengeData::LIFE_BUY_COUNT()));
}

void NoDailyLivesMessage::pay() {
  if (!data_) return;
  Engine::Ref<NoDailyLivesMessage> self(this);
  CurrencyManager::TryBuy(data_->AttemptsPrice(), REASON_OF_CHANGE::buy_daily_lives, {},
                          [self](std::any) {
                            if (NoDailyLivesMessage* w = self.get()) w->purchased();
                          },
                          nullptr);
}

void NoDailyLivesMessage::purchased() {
  if (data_) data_->OnBuyAttempts();
  if (GameMode* mode = CoreData::gameMode()) mode->Data().setAttempts(mode->Data().Attempts() + ChallengeData::LIFE_BUY_COUNT());
  CloseSplash();
  CoreData::setGameState(CoreData::GameState::startGame);
}

void NoDailyLivesMessage::watchVideo() {
  if (!KesMediationSDK::IsRewardedVideoAvalible(kLivesZone)) return;
  dropVideo();
  videoStarted_ = KesMediationSDK::OnAdVideoStarted().Subscribe([this] {
    videoShown_ = true;
    videoStarted_.reset();
    CloseSplash();
  });
  videoSuccess_ = KesMediationSDK::OnAdRewardedSuccess().Subscribe([this] {
    GameMode::IDataOfGameMode* data = data_;
    dropVideo();
    if (data) data->setAttempts(data->Attempts() + ChallengeData::LIFE_BUY_COUNT());
    CoreData::setGameState(CoreData::GameState::startGame);
  });
  // A video that ends without its reward gives nothing, and the window no longer waits for it.
  videoFinished_ = KesMediationSDK::OnAdVideoFinished().Subscribe([this](int) {
    if (videoShown_) dropVideo();
  });
  KesMediationSDK::ShowRewardedVideo(kLivesZone, SplashController::NameOf(SplashController::SplashNames::SplashNoDailyLives));
}

void NoDailyLivesMessage::dropVideo() {
  videoStarted_.reset();
  videoSuccess_.reset();
  videoFinished_.reset();
  videoShown_ = false;
}

}  // namespace DH
