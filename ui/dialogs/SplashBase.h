#pragma once
// The base of every dialog, and BaseWindow, the dialog with a close button. A dialog opens and
// closes through the scene's registry, with the open and close animation of its object when it
// has one, and tells its opener through OnClose that it has closed.
#include <functional>
#include <string>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/dialogs/SplashController.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class SplashBase : public Engine::Component {
 public:
  static constexpr float MDL_FADE_SPRITE_WIDTH = 267.5f;

  Engine::Ref<Engine::SpriteRenderer> fadeSlicedSprite;     // the dimming backdrop
  Engine::Ref<Engine::SpriteRenderer> mdlfadeSlicedSprite;  // a vertical fade strip
  Engine::Ref<Engine::UICollider> menuCollider;             // the touch-catching backdrop
  Engine::Ref<Engine::UICollider> menuUIItem;               // its touch item: a tap calls menuUIItemClick
  SplashNames splashName = SplashNames::Null;
  bool hidePrevious = true;
  bool canBeClosedByBackButton = true;
  Engine::Vector3 positionOnScene;
  // Set by the opener to hear that the dialog has closed.
  std::function<void()> OnClose = NoClose();
  float tmpTimeScale = 1;
  bool wasAnimationCheck = false;
  Engine::Ref<DOE::DOEOpeningClosing> tweenManagerCache;

  static const std::function<void()>& NoClose();

  DOE::DOEOpeningClosing* tweenManager();
  void setTweenManager(DOE::DOEOpeningClosing* value);

  virtual void ToggleSplash();
  virtual void CloseSplash();
  virtual void OpenSplash();
  virtual bool AndroindBackButtonPress();
  virtual void menuUIItemClick();
  virtual void tweenManagerOnCompleteAction();

  // Used by the registry (and by Open/CloseSplash without one). A dialog hidden because another
  // one covers it (`closing` false) stays open for its opener: OnClose waits for the real close.
  void show_thisIsServiceMethod();
  void hide_thisIsServiceMethod(bool closing = true);
  void moveSplashToDefPosition();
  void resizeBgFade();
  void resizeBgCollider();

  std::string NameText() const { return SplashController::NameOf(splashName); }

  // How many dialogs hold the game time scale at 0 now; tests reset the count.
  static int CountOfPausingSplashes();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  Engine::SubscriptionSet screenFit_;
  void UnsubscribeCloseEnd();
  void InvokeOnClose();
  bool pausing_ = false;
  // The end of the closing animation, heard while a close waits for it.
  Engine::Subscription closeEnd_;
};

class BaseWindow : public SplashBase {
 public:
  Engine::Ref<UI::SimpleBtn> btn_x;
  virtual void closeWindowAction(Engine::Object* sender);

 protected:
  void Awake() override;
  // These do not run the base dialog's: a window leaves the game time scale alone.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace DH
