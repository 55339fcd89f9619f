#include "ui/dialogs/SplashBase.h"

#include <cmath>

#include "platform/context.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/DebugLog.h"
#include "ui/util/GameTimeScale.h"
#include "platform/log.h"

namespace DH {

namespace {
// Dialogs that stop game time count themselves here, so that the game runs again only when the
// last of them has gone, at the scale saved by the first.
struct SplashBaseLive {
  int pausingDialogs = 0;
  float scaleBeforePause = 1;
};
SplashBaseLive& Pausing() { return Ctx<SplashBaseLive>(); }
}  // namespace

int SplashBase::CountOfPausingSplashes() { return Pausing().pausingDialogs; }

const std::function<void()>& SplashBase::NoClose() {
  static const std::function<void()> none = [] {};
  return none;
}

DOE::DOEOpeningClosing* SplashBase::tweenManager() {
  if (!wasAnimationCheck) {
    tweenManagerCache = Engine::Ref(GetComponent<DOE::DOEOpeningClosing>());
    wasAnimationCheck = true;
  }
  return tweenManagerCache.get();
}

void SplashBase::setTweenManager(DOE::DOEOpeningClosing* value) {
  tweenManagerCache = Engine::Ref(value);
  wasAnimationCheck = true;
}

// ---- lifecycle --------------------------------------------------------------------------------
void SplashBase::Awake() {
  tmpTimeScale = UI::GameTimeScale::Get();
  tweenManager();
  moveSplashToDefPosition();
  resizeBgFade();
  resizeBgCollider();
  // A resized window or a new zoom: the backdrop and its touch area cover the screen again.
  auto refit = [this] {
    resizeBgFade();
    resizeBgCollider();
  };
  screenFit_ += Engine::Screen::resized().Subscribe(refit);
  screenFit_ += CameraConfig::OnCameraZoomFactorChanged().Subscribe(refit);
}

void SplashBase::OnEnable() {
  tmpTimeScale = UI::GameTimeScale::Get();
  auto& p = Pausing();
  if (p.pausingDialogs == 0) p.scaleBeforePause = tmpTimeScale;
  if (!pausing_) {
    pausing_ = true;
    ++p.pausingDialogs;
  }
  UI::GameTimeScale::Set(0);
}

void SplashBase::OnDisable() {
  auto& p = Pausing();
  if (pausing_) {
    pausing_ = false;
    if (p.pausingDialogs > 0) --p.pausingDialogs;
    if (p.pausingDialogs > 0) return;  // another dialog still holds the game
    tmpTimeScale = p.scaleBeforePause;
  } else if (p.pausingDialogs > 0) {
    return;
  }
  if (tmpTimeScale < 1) tmpTimeScale = 1;
  UI::GameTimeScale::Set(tmpTimeScale);
}

void SplashBase::Start() {
  if (menuUIItem) ForLife(menuUIItem->onClick.Subscribe([this](const Engine::TouchInfo&) { menuUIItemClick(); }));
}

// ---- open and close ---------------------------------------------------------------------------
void SplashBase::ToggleSplash() {
  if (gameObject().activeSelf())
    CloseSplash();
  else
    OpenSplash();
}

void SplashBase::OpenSplash() {
  if (gameObject().activeSelf()) {
    Engine::Log::Warning("SplashBase.OpenSplash : You try to open almost opened splash " + NameText());
    return;
  }
  if (auto* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(splashName);
  else
    show_thisIsServiceMethod();
}

void SplashBase::CloseSplash() {
  if (!gameObject().activeSelf()) {
    LogDebug("SplashBase.CloseSplash : already closed " + NameText());
    return;
  }
  if (auto* registry = SplashController::Instance())
    registry->CloseSplash(splashName);
  else
    hide_thisIsServiceMethod();
}

bool SplashBase::AndroindBackButtonPress() {
  CloseSplash();
  return true;
}

void SplashBase::menuUIItemClick() { CloseSplash(); }

void SplashBase::show_thisIsServiceMethod() {
  Engine::Log::Info("SplashBase.show_thisIsServiceMethod : splashName : " + NameText());
  // A close that is cut short by opening again must not report the dialog as closed later.
  UnsubscribeCloseEnd();
  if (auto* tm = tweenManager())
    tm->Open();
  else
    gameObject().SetActive(true);
}

void SplashBase::hide_thisIsServiceMethod(bool closing) {
  Engine::Log::Info("SplashBase.hide_thisIsServiceMethod : splashName : " + NameText());
  if (!gameObject().activeSelf()) {
    // Already hidden (covered by a later dialog): nothing to animate, the close is complete.
    if (closing) InvokeOnClose();
    return;
  }
  DOE::DOEOpeningClosing* tm = tweenManager();
  bool animated = tm && tm->HasOnClose && tm->OnClose.GetPersistentEventCount() > 0;
  if (animated) {
    if (closing && !closeEnd_.active()) closeEnd_ = tm->OnComplete.Subscribe([this] { tweenManagerOnCompleteAction(); });
    tm->Close();
    return;
  }
  // Without closing animations the dialog is gone at once, and so is its opener's wait.
  if (tm)
    tm->Close();
  else
    gameObject().SetActive(false);
  if (gameObject().activeSelf()) gameObject().SetActive(false);
  if (closing) InvokeOnClose();
}

void SplashBase::tweenManagerOnCompleteAction() {
  UnsubscribeCloseEnd();
  InvokeOnClose();
}

void SplashBase::UnsubscribeCloseEnd() { closeEnd_.reset(); }

void SplashBase::InvokeOnClose() {
  // Taken before it runs, so it runs once per close; a callback may set a new one for the next.
  std::function<void()> callback = std::move(OnClose);
  OnClose = nullptr;
  if (callback) callback();
}

// ---- placement --------------------------------------------------------------------------------
void SplashBase::moveSplashToDefPosition() { transform().SetLocalPosition(positionOnScene); }

void SplashBase::resizeBgFade() {
  float zoom = CameraConfig::CameraZoomFactor();
  float h = 2 * std::ceil(CameraConfig::ScreenHeight() / zoom);
  if (fadeSlicedSprite) fadeSlicedSprite->SetDimensions({2 * std::ceil(CameraConfig::ScreenWidth() / zoom), h});
  if (mdlfadeSlicedSprite) mdlfadeSlicedSprite->SetDimensions({MDL_FADE_SPRITE_WIDTH, h});
}

void SplashBase::resizeBgCollider() {
  if (!menuCollider) return;
  float k = CameraConfig::PixelsPerMeter() * CameraConfig::CameraZoomFactor();
  menuCollider->SetSize({2 * CameraConfig::ScreenWidth() / k, 2 * CameraConfig::ScreenHeight() / k, 0.05f});
}

// ---- BaseWindow -------------------------------------------------------------------------------
void BaseWindow::Awake() {
  SplashBase::Awake();
  float zoom = CameraConfig::CameraZoomFactor();
  float k = zoom * CameraConfig::PixelsPerMeter();
  if (menuCollider) menuCollider->SetSize({2 * CameraConfig::ScreenWidth() / k, 2 * CameraConfig::ScreenHeight() / k, 0.1f});
  if (fadeSlicedSprite) fadeSlicedSprite->SetDimensions({2 * CameraConfig::ScreenWidth() / zoom, 2 * CameraConfig::ScreenHeight() / zoom});
}

void BaseWindow::OnEnable() {
  if (!btn_x) return;
  WhileEnabled(btn_x->OnButtonClick.Subscribe([this](Engine::Object* sender) { closeWindowAction(sender); }));
}

void BaseWindow::OnDisable() {}

void BaseWindow::closeWindowAction(Engine::Object*) { CloseSplash(); }

}  // namespace DH
