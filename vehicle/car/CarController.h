#pragma once
// The race screen's driving buttons: forward, back, turbo and jet. Their presses and releases
// become four class-wide notifications that every physics part of the rover hears. The turbo and
// jet buttons show only while the rover still has a working turbine or jet; the jet fires once
// per race scene. When the run stops every control is released and locked; when it runs again
// the buttons still held act at once. When the pilot goes down, one random control is pressed
// for effect. The keyboard presses the same buttons: right or up is forward, left or down is
// back, space is the turbo button (the jet button while no turbo button is shown).
//
// TiltSensor: the small tilt instrument, a needle that follows the cabin's tilt and the angle in
// degrees.
#include "platform/context.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"

class ShadowTextMesh;

namespace DH {

namespace CarElement {
class RoverImpact;
}

class CarController : public Engine::Component {
 public:
  struct Live;  // what changes while the game runs
  enum class BtnJetState : int { Normal = 2, Used = 3, Drop = 13 };
  enum class DieEffect : int { None = 0, ClickBtnForwardEvent = 1, ClickBtnBackEvent = 2, ClickBtnTurboEvent = 3, ClickBtnJetEvent = 4 };

  // --- scene references ---
  Engine::Ref<Engine::UICollider> BtnForward, BtnBack, BtnTurbo, BtnJet;
  Engine::Ref<Engine::SpriteRenderer> BtnJetSprite;
  Engine::Ref<Engine::UICollider> btnForwardCollider;
  Engine::Ref<CarElement::RoverImpact> roverImpact;

  // --- run-time fields ---
  DieEffect randomDieEffect = DieEffect::None;
  bool lockControls = false;

  static Engine::Event<bool>& ClickBtnForwardEvent();
  static Engine::Event<bool>& ClickBtnBackEvent();
  static Engine::Event<bool>& ClickBtnTurboEvent();
  static Engine::Event<bool, BtnJetState>& ClickBtnJetEvent();
  // The one-shot jet's state; its value is also the sprite number on the jet button.
  static BtnJetState& btnJetState();
  // The same value under the name the vehicle's tests use.
  static BtnJetState& jetState() { return btnJetState(); }

  // The button handlers (the touch items' down and up, and the keys).
  void forwardDown();
  void forwardUp();
  void backDown();
  void backUp();
  void turboDown();
  void turboUp();
  void jetDown();
  void jetUp();

  // Whether a button is held now, by a finger or by its key.
  bool forwardHeld() const;
  bool backHeld() const;
  bool turboHeld() const;
  bool jetHeld() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool blocked() const;
  static bool HasEnergy();
  static bool Shown(const Engine::Ref<Engine::UICollider>& button);
  static void Show(const Engine::Ref<Engine::UICollider>& button, bool on);
  void releaseAll();
  void onGameStateChanged();
  void keys();

  Engine::SubscriptionSet subscriptions_;
  bool keyForward_ = false, keyBack_ = false, keyTurbo_ = false, keyJet_ = false;
};

struct CarController::Live {
  Engine::Event<bool> ClickBtnForwardEvent{};
  Engine::Event<bool> ClickBtnBackEvent{};
  Engine::Event<bool> ClickBtnTurboEvent{};
  Engine::Event<bool, BtnJetState> ClickBtnJetEvent{};
  BtnJetState btnJetState = BtnJetState::Normal;
};

// The tilt needle and its angle text.
class TiltSensor : public Engine::Component {
 public:
  Engine::Ref<ShadowTextMesh> tiltMesh;
  Engine::Ref<Engine::GameObject> needleTransform;
  // The text for a needle angle in degrees (0 to 180): one decimal (ties to even) up to 1
  // degree, the whole degrees above.
  static std::string AngleText(float degrees);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void onTilt();
  Engine::Subscription tilt_;
};

}  // namespace DH
