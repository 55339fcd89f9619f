/*
 * Turns screen buttons and keys into the forward, back, turbo and jet events that drive the rover,
 * with their sounds. Fingers and keys meet in the same Down and Up methods, which ignore input
 * while the controls are blocked, except for the jet's release. Update reads the keys and shows or
 * hides the turbo and jet buttons by the parts still active. Each game-state change sets the lock
 * anew, releases what must stop and presses again what is still held. TiltSensor, also here, moves
 * a needle and its text after the black box's tilt.
 */
#include "vehicle/car/CarController.h"

#include <cmath>

#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/common/RaceMath.h"
#include "vehicle/common/RaceRandom.h"
#include "core/state/LevelParam.h"
#include "services/AudioManager.h"
#include "ui/text/ShadowTextMesh.h"
#include "vehicle/builder/RoverImpact.h"

namespace DH {

namespace {
using GS = CoreData::GameState;
using SFX = AudioManager::SpecialAudioEffect;
using PT = CoreDataShop::PartType;
}  // namespace

bool CarController::HasEnergy() { return CoreData::CurrentLevel().energy() > 0; }

// The fuelEmpty test stands beside the lock, so input is refused in that state even if
// lockControls has not been set yet.
bool CarController::blocked() const { return lockControls || CoreData::gameState() == GS::fuelEmpty; }

// A button that is not there counts as hidden, so callers need no null check of their own.
bool CarController::Shown(const Engine::Ref<Engine::UICollider>& button) {
  const Engine::UICollider* b = button.get();
  return b && b->gameObject().activeSelf();
}

void CarController::Show(const Engine::Ref<Engine::UICollider>& button, bool on) {
  if (Engine::UICollider* b = button.get()) b->gameObject().SetActive(on);
}

// A control is held if either its button or its key is down, so letting go of one does not end the
// hold of the other in these tests.
bool CarController::forwardHeld() const { return (BtnForward && BtnForward->pressed()) || keyForward_; }
bool CarController::backHeld() const { return (BtnBack && BtnBack->pressed()) || keyBack_; }
bool CarController::turboHeld() const { return (BtnTurbo && BtnTurbo->pressed()) || keyTurbo_; }
bool CarController::jetHeld() const { return (BtnJet && BtnJet->pressed()) || keyJet_; }

// --- set-up ----------------------------------------------------------------------------------------
void CarController::Start() {
  // Both start hidden; Update shows them once it finds an active turbine or jet.
  Show(BtnTurbo, false);
  Show(BtnJet, false);
  randomDieEffect = DieEffect::None;
  btnJetState() = BtnJetState::Normal;
  // The forward button's touch area reaches up the whole screen above it.
  if (Engine::UICollider* area = btnForwardCollider.get()) {
    const Engine::Vector3 c = area->center(), s = area->size();
    // With a screen height of 800 the centre goes to y = 5 and the height to 16, so the area runs
    // from -3 to 13. Its x and z stay as they were.
    area->SetCenter({c.x, CameraConfig::ScreenHeight() / 200.f + 1, c.z});
    area->SetSize({s.x, CameraConfig::ScreenHeight() / 50.f, s.z});
  }
  // Ties one button to a pair of member functions. The handlers hold this object, which is why
  // OnDestroy clears the subscriptions. A missing button is skipped.
  auto wire = [this](const Engine::Ref<Engine::UICollider>& button, void (CarController::*down)(),
                     void (CarController::*up)()) {
    Engine::UICollider* b = button.get();
    if (!b) return;
    subscriptions_ += b->onDown.Subscribe([this, down](const Engine::TouchInfo&) { (this->*down)(); });
    subscriptions_ += b->onUp.Subscribe([this, up](const Engine::TouchInfo&) { (this->*up)(); });
  };
  wire(BtnForward, &CarController::forwardDown, &CarController::forwardUp);
  wire(BtnBack, &CarController::backDown, &CarController::backUp);
  wire(BtnTurbo, &CarController::turboDown, &CarController::turboUp);
  wire(BtnJet, &CarController::jetDown, &CarController::jetUp);
  subscriptions_ += CoreData::GameStateChanged().Subscribe([this] { onGameStateChanged(); });
}

void CarController::OnDestroy() { subscriptions_.clear(); }

// --- the buttons -----------------------------------------------------------------------------------
void CarController::forwardDown() {
  // Refused presses and releases raise nothing. onGameStateChanged has already sent the releases
  // when it set the lock, and after pilotDown this keeps a lifted finger from ending the control
  // pressed at random.
  if (blocked()) return;
  ClickBtnForwardEvent().Raise(true);
  // The event goes out even without energy; only the sound depends on it.
  if (HasEnergy()) AudioManager::PlaySpecialFx(SFX::MotorFx);
}

void CarController::forwardUp() {
  if (blocked()) return;
  ClickBtnForwardEvent().Raise(false);
  AudioManager::StopSpecialFx(SFX::MotorFx);
}

void CarController::backDown() {
  if (blocked()) return;
  ClickBtnBackEvent().Raise(true);
  if (HasEnergy()) AudioManager::PlaySpecialFx(SFX::MotorFx);
}

void CarController::backUp() {
  if (blocked()) return;
  ClickBtnBackEvent().Raise(false);
  AudioManager::StopSpecialFx(SFX::MotorFx);
}

void CarController::turboDown() {
  if (blocked()) return;
  ClickBtnTurboEvent().Raise(true);
  if (HasEnergy()) AudioManager::PlaySpecialFx(SFX::BoostFx);
}

void CarController::turboUp() {
  if (blocked()) return;
  AudioManager::StopSpecialFx(SFX::BoostFx);
  ClickBtnTurboEvent().Raise(false);
}

void CarController::jetDown() {
  if (blocked()) return;
  // The state travels with the event, so listeners can tell a first press (Normal) from a press
  // after the jet was spent (Drop).
  ClickBtnJetEvent().Raise(true, btnJetState());
  if (btnJetState() == BtnJetState::Normal) CoreData::CurrentLevel().turboIsActivated = true;
}

void CarController::jetUp() {
  // Never blocked: the one-shot jet is spent by its first release whatever the state.
  btnJetState() = BtnJetState::Drop;
  if (Engine::SpriteRenderer* s = BtnJetSprite.get()) s->SetSpriteId(static_cast<int>(BtnJetState::Drop));
  ClickBtnJetEvent().Raise(false, BtnJetState::Drop);
}

// --- each frame ------------------------------------------------------------------------------------
void CarController::Update() {
  // Read first, so the held tests at the end of this frame see the current keys.
  keys();
  using CarElement::RoverImpact;
  const bool turbine = RoverImpact::GetCountOfActivePart(PT::turbine) > 0;
  if (turbine && !Shown(BtnTurbo)) {
    Show(BtnTurbo, true);
  } else if (!turbine && Shown(BtnTurbo)) {
    Show(BtnTurbo, false);
    // The button may vanish under a finger when the last turbine breaks, and a hidden button might
    // report no release. The event is raised directly, so a lock cannot hold it back.
    ClickBtnTurboEvent().Raise(false);
  }
  const bool jet = RoverImpact::GetCountOfActivePart(PT::jet) > 0;
  if (jet) {
    // Set on each frame while a jet is active, so the picture follows btnJetState wherever it was
    // changed.
    if (Engine::SpriteRenderer* s = BtnJetSprite.get()) s->SetSpriteId(static_cast<int>(btnJetState()));
    Show(BtnJet, true);
  } else if (Shown(BtnJet)) {
    Show(BtnJet, false);
    ClickBtnJetEvent().Raise(false, btnJetState());
  }
  // Asks for the sounds again on each frame while a control is held, so they come back when energy
  // returns without a new press.
  if (CoreData::gameState() == GS::gameRuning && HasEnergy()) {
    if (forwardHeld() || backHeld()) AudioManager::PlaySpecialFx(SFX::MotorFx);
    if (turboHeld()) AudioManager::PlaySpecialFx(SFX::BoostFx);
  }
}

// The keys press and release the buttons as a finger would. Space is the turbo button, or the
// jet button while no turbo button is shown.
void CarController::keys() {
  using Engine::Input;
  using Engine::KeyCode;
  // A key counts only while the race runs: on the build screen, in a dialog or after the run
  // ended it presses nothing, and one held when the race stops is let go.
  const bool running = CoreData::gameState() == GS::gameRuning;
  // Acts on changes only: a key held for ten frames calls down once, and its release calls up
  // once. When the race stops, now turns false and the key is let go, though the Up method may
  // still be blocked.
  auto follow = [this, running](bool& held, bool key, void (CarController::*down)(), void (CarController::*up)()) {
    const bool now = running && key;
    if (now == held) return;
    held = now;
    now ? (this->*down)() : (this->*up)();
  };
  follow(keyForward_, Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::Up), &CarController::forwardDown,
         &CarController::forwardUp);
  follow(keyBack_, Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::Down), &CarController::backDown,
         &CarController::backUp);
  const bool space = running && Input::GetKey(KeyCode::Space);
  // A press belongs to the button it started on. If the turbine breaks while space is held,
  // keyTurbo_ stays set and the jet needs a new press. With neither button shown no flag is set,
  // so a held space goes to the first one that appears.
  if (space && !keyTurbo_ && !keyJet_) {
    // A new press goes to whichever button is shown.
    if (Shown(BtnTurbo))
      follow(keyTurbo_, true, &CarController::turboDown, &CarController::turboUp);
    else if (Shown(BtnJet))
      follow(keyJet_, true, &CarController::jetDown, &CarController::jetUp);
  } else if (!space) {
    // Both are let go without asking which was pressed; follow does nothing for the one that was
    // not held.
    follow(keyTurbo_, false, &CarController::turboDown, &CarController::turboUp);
    follow(keyJet_, false, &CarController::jetDown, &CarController::jetUp);
  }
}

// --- game-state changes ----------------------------------------------------------------------------
void CarController::releaseAll() {
  // Sent for all four controls whether pressed or not, so listeners must accept a release without
  // a press. The jet keeps its present state and is not spent by this.
  ClickBtnBackEvent().Raise(false);
  ClickBtnForwardEvent().Raise(false);
  ClickBtnTurboEvent().Raise(false);
  ClickBtnJetEvent().Raise(false, btnJetState());
}

void CarController::onGameStateChanged() {
  const GS state = CoreData::gameState();
  // Cleared on every change and set again just below for the ending states, so leaving such a
  // state unlocks the controls.
  lockControls = false;
  if (state == GS::finish || state == GS::fuelEmpty || state == GS::pilotDown || state == GS::timeIsOwer) {
    releaseAll();
    lockControls = true;
  }
  // The first pilotDown after Start presses one control at random, right after everything was
  // released. randomDieEffect then keeps its value, so a second pilotDown takes the branch below
  // and only releases.
  if (state == GS::pilotDown && randomDieEffect == DieEffect::None) {
    const bool turbo = Shown(BtnTurbo), jet = Shown(BtnJet);
    // The draw widens with the buttons shown: 4 with turbo and jet, 3 with turbo but no jet,
    // otherwise 2.
    const int count = turbo && jet ? 4 : (turbo ? 3 : 2);
    randomDieEffect = static_cast<DieEffect>(RaceRandom::RangeInt(1, count + 1));
    switch (randomDieEffect) {
      case DieEffect::ClickBtnForwardEvent: ClickBtnForwardEvent().Raise(true); break;
      case DieEffect::ClickBtnBackEvent: ClickBtnBackEvent().Raise(true); break;
      case DieEffect::ClickBtnTurboEvent: ClickBtnTurboEvent().Raise(true); break;
      case DieEffect::ClickBtnJetEvent: ClickBtnJetEvent().Raise(true, btnJetState()); break;
      case DieEffect::None: break;
    }
  } else if (randomDieEffect != DieEffect::None) {
    // After the pilot-down effect every change lets go of everything.
    releaseAll();
  }
  // What follows presses controls again, which makes sense only in a running race.
  if (state != GS::gameRuning) return;
  // Buttons held through a pause, a refuel or a continue act at once.
  if (forwardHeld()) {
    ClickBtnForwardEvent().Raise(true);
    if (HasEnergy()) AudioManager::PlaySpecialFx(SFX::MotorFx);
  }
  if (backHeld()) {
    ClickBtnBackEvent().Raise(true);
    if (HasEnergy()) AudioManager::PlaySpecialFx(SFX::MotorFx);
  }
  if (turboHeld()) {
    ClickBtnTurboEvent().Raise(true);
    if (HasEnergy()) AudioManager::PlaySpecialFx(SFX::BoostFx);
  }
  // Raised directly rather than through jetDown, so turboIsActivated is not set here.
  if (jetHeld()) ClickBtnJetEvent().Raise(true, btnJetState());
}

// --- the tilt instrument ---------------------------------------------------------------------------
std::string TiltSensor::AngleText(float degrees) {
  // Small angles keep one decimal; above 1 the fraction is cut, not rounded, so 12.9 shows as
  // "12".
  if (degrees <= 1) return RaceMath::Plain(RaceMath::RoundEven(degrees, 1));
  return std::to_string(static_cast<int>(std::trunc(degrees)));
}

// The handler is tied to being enabled, so a disabled instrument stops moving and does not catch
// up until the next tilt event.
void TiltSensor::OnEnable() { tilt_ = CarBlackBox::tiltWasChanged().Subscribe([this] { onTilt(); }); }

void TiltSensor::OnDisable() { tilt_.reset(); }

void TiltSensor::onTilt() {
  Engine::GameObject* needle = needleTransform.get();
  Engine::Quaternion current = RaceMath::FromZ(needle ? needle->transform().localRotation() : 0);
  // The needle's own rotation is the starting point, so it carries the smoothing from one event to
  // the next. With a step of 0.02 it goes about 2% of the way to the measured tilt each time.
  // Without a needle each event starts from 0.
  const Engine::Quaternion q = RaceMath::Nlerp(current, CarBlackBox::tilt(), Engine::Time::fixedDeltaTime());
  if (needle) needle->transform().SetLocalRotation(RaceMath::ZAngle(q));
  // The text shows the smoothed angle, the same one the needle has. The two bytes at the end are
  // the degree sign in UTF-8.
  if (ShadowTextMesh* text = tiltMesh.get()) text->setText(AngleText(RaceMath::AngleFromIdentity(q)) + "\xC2\xB0");
}

}  // namespace DH

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH {

// All five accessors return references into one shared Live, so a subscriber needs no controller
// object, and writing through btnJetState changes the state for every reader.
auto CarController::ClickBtnForwardEvent() -> Engine::Event<bool>& { return DH::Ctx<Live>().ClickBtnForwardEvent; }
auto CarController::ClickBtnBackEvent() -> Engine::Event<bool>& { return DH::Ctx<Live>().ClickBtnBackEvent; }
auto CarController::ClickBtnTurboEvent() -> Engine::Event<bool>& { return DH::Ctx<Live>().ClickBtnTurboEvent; }
auto CarController::ClickBtnJetEvent() -> Engine::Event<bool, BtnJetState>& { return DH::Ctx<Live>().ClickBtnJetEvent; }
auto CarController::btnJetState() -> BtnJetState& { return DH::Ctx<Live>().btnJetState; }

}  // namespace DH
