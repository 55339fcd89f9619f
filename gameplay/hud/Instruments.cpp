/*
 * Turns race signals into needle angles, warning lights and texts. The three needle dials share a
 * base that shakes them when a destruction shock is reported, so their OnEnable and OnDisable must
 * also call the base versions. Needles ease towards their target or follow it directly, and
 * tremble at the top of the speed and power scales. The text displays subscribe on their own: most
 * listen while enabled, the driven distance from Awake until it is destroyed, and the record is
 * written once on enabling.
 */
#include "gameplay/hud/Instruments.h"

#include <cmath>

#include "core/state/CoreData.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/common/RaceMath.h"
#include "vehicle/common/RaceRandom.h"
#include "core/state/LevelParam.h"
#include "services/AudioManager.h"
#include "ui/presets/Presets.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace DH {

namespace {
void SetZ(const Engine::Ref<Engine::GameObject>& object, float degrees) {
  if (Engine::GameObject* go = object.get()) go->transform().SetLocalRotation(degrees);
}
}  // namespace

// --- the shake -------------------------------------------------------------------------------------
void BaseCarIndicator::OnEnable() {
  // The place held at enabling is the rest place that each shake returns to, so the dial must
  // already stand where it belongs.
  positionCache = transform().localPosition();
  shock_ = CarElement::Destroible::DestroyShockAbsorption().Subscribe([this](float force) { shockElementFx(force); });
}

void BaseCarIndicator::OnDisable() { shock_.reset(); }

void BaseCarIndicator::shockElementFx(float force) {
  // From() takes the dial's present place as the end of the move, so a running shake is completed
  // first; otherwise a displaced position could become the end.
  if (shockElementTweenerCache && shockElementTweenerCache->IsActive()) shockElementTweenerCache->Complete();
  const float a = RaceRandom::Range(-0.1f, 0.1f);
  const float b = RaceRandom::Range(-0.1f, 0.1f);
  // The sideways throw is up to five times the vertical one: force 100 gives at most 0.2 units
  // across and 0.04 up or down.
  const Engine::Vector3 target = positionCache + Engine::Vector3{force / 50 * a, force / 250 * b, 0};
  Engine::Ref<BaseCarIndicator> self(this);
  // Thrown out to the target and springing back to where the dial stands.
  setShockElementTweener(Engine::DOLocalMove(transform(), target, 0.33f)
                             ->SetEase(Engine::Ease::OutElastic)
                             ->From()
                             ->OnComplete([self] {
                               // The dial may be gone by the time the tween ends, so it is looked
                               // up again through the reference.
                               if (BaseCarIndicator* d = self.get()) d->transform().SetLocalPosition(d->positionCache);
                             }));
}

// --- speedometer -----------------------------------------------------------------------------------
void Speedometr::Awake() {
  if (Engine::GameObject* n = needleTransform.get()) n->transform().SetRotation(needleStartPosition.z);
}

void Speedometr::OnEnable() {
  BaseCarIndicator::OnEnable();
  speed_ = CarBlackBox::exactSpeedWasChanged().Subscribe([this] { updateState(); });
}

void Speedometr::OnDisable() {
  BaseCarIndicator::OnDisable();
  speed_.reset();
}

float Speedometr::TargetAngle(float speed) const {
  const float v = std::fabs(speed);
  // At or above the top speed the needle trembles in a band of 0.7 degrees. This branch also
  // catches a maxSpeed of 0 before the division below.
  if (v >= maxSpeed) return RaceRandom::Range(needleMaxPosition.z - 0.5f, needleMaxPosition.z + 0.2f);
  const double rounded = RaceMath::RoundEven(v, 2);
  // The sign of the speed is dropped, so reversing reads like driving forward. With a start of
  // 120, an end of -120 and a top speed of 100, speed 50 gives 120 - 2.4 * 50 = 0 degrees.
  return static_cast<float>(needleStartPosition.z -
                            std::fabs(needleMaxPosition.z - needleStartPosition.z) / maxSpeed * rounded);
}

void Speedometr::updateState() {
  Engine::GameObject* needle = needleTransform.get();
  if (!needle) return;
  const float target = TargetAngle(CarBlackBox::exactSpeed());
  const Engine::Quaternion now = RaceMath::FromZ(needle->transform().rotation());
  // Each speed signal closes only a small part of the gap: with a step of 0.02 s, about 2 degrees
  // of a gap of 100.
  const Engine::Quaternion q = RaceMath::Slerp(now, RaceMath::FromZ(target), Engine::Time::fixedDeltaTime());
  needle->transform().SetRotation(RaceMath::ZAngle(q));
  if (Engine::GameObject* shadow = needleShadowTransform.get()) shadow->transform().SetRotation(needle->transform().rotation());
}

// --- energy gauge ----------------------------------------------------------------------------------
void Battarymeter::OnEnable() {
  BaseCarIndicator::OnEnable();
  SetZ(needleTransform, 0);
  if (auto* lamp = lampSprite.get()) lamp->gameObject().SetActive(false);
  if (auto* empty = energyLowSprite.get()) empty->gameObject().SetActive(false);
  energy_ = CoreData::CurrentLevel().energyWasChanged.Subscribe([this] { updateState(); });
  // Draws the present energy at once instead of waiting for the next change.
  updateState();
}

void Battarymeter::OnDisable() {
  BaseCarIndicator::OnDisable();
  energy_.reset();
  // The blink's two halves start each other without end, so the stored tween is dropped when the
  // dial goes off.
  setLampTweenAnimation(nullptr);
}

// Energy falls into three bands: above a fifth of the limit there is no warning, down to a
// fiftieth the lamp blinks, and below that the empty light shows with the long sound. With a limit
// of 100 the borders are 20 and 2, each belonging to the lower band.
void Battarymeter::updateState() {
  Engine::SpriteRenderer* lamp = lampSprite.get();
  Engine::SpriteRenderer* empty = energyLowSprite.get();
  if (!lampAnimationActive) {
    if (lamp) lamp->gameObject().SetActive(false);
    if (empty) empty->gameObject().SetActive(false);
  }
  const LevelParam& run = CoreData::CurrentLevel();
  const float e = std::fabs(run.energy()), L = run.energyLimit();
  // An empty battery or a zero limit leaves the needle at 0, which also avoids dividing by zero.
  // With a maxAngle of 90, energy 50 of 200 gives -22.5 degrees.
  SetZ(needleTransform, e <= 0 || L <= 0 ? 0 : -maxAngle * e / L);
  if (Engine::GameObject* shadow = needleShadowTransform.get())
    if (Engine::GameObject* n = needleTransform.get()) shadow->transform().SetLocalRotation(n->transform().localRotation());
  using Clip = AudioManager::ClipNameID;
  if (e > 0.02f * L && e <= 0.2f * L) {
    // Energy changes arrive during the blink too; going on would restart it each time.
    if (lampAnimationActive) return;
    beginBlinking();
    if (soundFxWasActive || AudioManager::IsFxActive(Clip::Part_energylowlong)) AudioManager::StopFx(Clip::Part_energylowlong);
    soundFxWasActive = false;
  } else if (e <= 0.02f * L) {
    if (lamp) lamp->SetColor(ColorPresets::NORMAL);
    // The flag and the check of the playing clip keep repeated reports from starting the sound
    // again.
    if (AudioManager::controlFxAudioEnabled() && !soundFxWasActive && !AudioManager::IsFxActive(Clip::Part_energylowlong)) {
      AudioManager::PlayFx(Clip::Part_energylowlong);
      soundFxWasActive = true;
    }
    setLampTweenAnimation(nullptr);
    if (empty) empty->gameObject().SetActive(true);
  } else {
    // With the flag cleared, the next call hides both lights at its top.
    lampAnimationActive = false;
    if (soundFxWasActive || AudioManager::IsFxActive(Clip::Part_energylowlong)) AudioManager::StopFx(Clip::Part_energylowlong);
    soundFxWasActive = false;
    setLampTweenAnimation(nullptr);
  }
}

void Battarymeter::beginBlinking() {
  Engine::SpriteRenderer* lamp = lampSprite.get();
  // In this state the lights stay dark and the flag stays unset, so a later report in the same
  // band comes here again.
  if (CoreData::gameState() == CoreData::GameState::fuelEmpty) {
    if (lamp) lamp->gameObject().SetActive(false);
    if (auto* empty = energyLowSprite.get()) empty->gameObject().SetActive(false);
    return;
  }
  if (!lamp) return;
  // The first half of the blink fades in, so the lamp has to start invisible.
  lamp->SetColor(ColorPresets::TRANSPARENT);
  lamp->gameObject().SetActive(true);
  lampAnimationActive = true;
  blinkOn();
}

// One blink is 0.06 s of fading in and 0.1 s of fading out, with the warning sound at the start of
// each.
void Battarymeter::blinkOn() {
  Engine::SpriteRenderer* lamp = lampSprite.get();
  if (!lamp) return;
  if (AudioManager::controlFxAudioEnabled()) AudioManager::PlayFx(AudioManager::ClipNameID::Part_energylow);
  Engine::Ref<Battarymeter> self(this);
  setLampTweenAnimation(Engine::DOColor(*lamp, ColorPresets::NORMAL, 0.06f)->SetEase(Engine::Ease::Linear)->OnComplete([self] {
    if (Battarymeter* b = self.get()) b->blinkOff();
  }));
}

void Battarymeter::blinkOff() {
  Engine::SpriteRenderer* lamp = lampSprite.get();
  if (!lamp) return;
  Engine::Ref<Battarymeter> self(this);
  setLampTweenAnimation(Engine::DOColor(*lamp, ColorPresets::TRANSPARENT, 0.1f)->SetEase(Engine::Ease::OutCubic)->OnComplete([self] {
    if (Battarymeter* b = self.get()) b->blinkOn();
  }));
}

// --- power dial ------------------------------------------------------------------------------------
void Voltmeter::Awake() { SetZ(needleTransform, needleStartRotation.z); }

void Voltmeter::OnEnable() {
  BaseCarIndicator::OnEnable();
  SetZ(needleTransform, needleStartRotation.z);
  // Wheels, turbos and jets report through one handler into one map, so an id must be unique
  // across the three kinds.
  auto report = [this](int id, float p) { partIsActive(id, p); };
  reports_ += CarElement::PartSPhWheel::WheelPowerActive().Subscribe(report);
  reports_ += CarElement::PartSPhTurbo::TurboPowerActive().Subscribe(report);
  reports_ += CarElement::PartSPhJet::JetPowerActive().Subscribe(report);
}

void Voltmeter::OnDisable() {
  BaseCarIndicator::OnDisable();
  reports_.clear();
}

void Voltmeter::setPower(float value) {
  // Each new power is worked out from the stored one, so a single NaN let in here would stay for
  // good.
  if (std::isnan(value)) return;
  powerCahce = Engine::Mathf::Clamp(value, 0.f, maxVoltage);
}

float Voltmeter::TargetPower() const {
  float sum = 0;
  for (const auto& [id, p] : objectIDperForce) sum += p;
  return sum;
}

// Keeps the latest power of each part and takes one smoothing step towards their sum. A part at
// 0.01 or less leaves the map. The step is taken per report, so the dial settles faster when more
// parts report.
void Voltmeter::partIsActive(int instanceID, float p) {
  if (std::isnan(p)) return;
  if (p <= 0.01f)
    objectIDperForce.erase(instanceID);
  else
    objectIDperForce[instanceID] = p;
  const float dt = Engine::Time::fixedDeltaTime();
  // With a step of 0.02 and a coefficient of 5, a tenth of the gap is closed: from 0 towards 50
  // gives 5. Clamp01 keeps a large step from overshooting.
  setPower(powerCahce + (TargetPower() - powerCahce) * Engine::Mathf::Clamp01(dt * SmoothCoefficient));
  updateState();
}

void Voltmeter::updateState() {
  // CurrentVoltage trails the smoothed power; the needle's angle below comes from powerCahce
  // itself.
  CurrentVoltage += (powerCahce - CurrentVoltage) * Engine::Mathf::Clamp01(Engine::Time::fixedDeltaTime());
  float angle;
  // At full power the needle trembles in a band of 9 degrees around its end mark.
  if (powerCahce >= maxVoltage) {
    angle = RaceRandom::Range(needleMaxRotation.z - 7, needleMaxRotation.z + 2);
  } else if (powerCahce <= 0) {
    angle = needleStartRotation.z;
  } else {
    // With a start of 45, an end of -45 and a maxVoltage of 90, power 30 gives 45 - 1 * 30 = 15
    // degrees.
    angle = static_cast<float>(needleStartRotation.z - std::fabs(needleMaxRotation.z - needleStartRotation.z) / maxVoltage *
                                                          RaceMath::RoundEven(powerCahce, 2));
    CurrentAngle = angle;
  }
  SetZ(needleTransform, angle);
}

// --- texts -----------------------------------------------------------------------------------------
std::string Altimeter::AltitudeText(float metres) { return RaceMath::SmallOrWhole(metres); }

// Nothing is written on enabling, so the old text stands until the altitude next changes.
void Altimeter::OnEnable() { altitude_ = CarBlackBox::altitudeWasChanged().Subscribe([this] { updateState(); }); }
void Altimeter::OnDisable() { altitude_.reset(); }

void Altimeter::updateState() {
  if (ShadowTextMesh* t = altitudeMesh.get()) t->setText(AltitudeText(CarBlackBox::altitude()));
}

std::string OdometrReal::DistanceText(float metres) {
  // Rounded to a tenth and then cut: 1.96 gives 2, 1.94 gives 1.
  return TextFormatter::FormatNumber(static_cast<int>(std::trunc(RaceMath::RoundEven(metres, 1))));
}

void OdometrReal::Awake() {
  if (!CoreData::CurrentLevelIsNull())
    mileage_ = CoreData::CurrentLevel().mileageWasChanged.Subscribe([this] { updateMesh(); });
  updateMesh();
}

// The subscription is held until here, not until disabling, so the distance stays current while
// the object is inactive.
void OdometrReal::OnDestroy() { mileage_.reset(); }

void OdometrReal::updateMesh() {
  if (ShadowTextMesh* t = textMesh.get()) t->setText(DistanceText(CoreData::CurrentLevel().mileage()));
}

void OdometrRecord::OnEnable() {
  if (CoreData::CurrentLevelIsNull()) return;
  const LevelParam& run = CoreData::CurrentLevel();
  // Once the mission is complete the record line switches its own object off.
  if (run.missionWasComplete()) {
    gameObject().SetActive(false);
    return;
  }
  if (ShadowTextMesh* t = textMesh.get())
    // The same unit style as the distance beside it ("297 m").
    t->setText(TextPresets::Get(TextPresets::BEST) +
               TextFormatter::FormatNumber(static_cast<int>(std::trunc(run.recordMileage()))) + " m");
}

void StopwatchReal::OnEnable() {
  LevelParam& run = CoreData::CurrentLevel();
  // Before the mission is complete the text is blank, and updateMesh leaves it so.
  if (!run.missionWasComplete())
    if (ShadowTextMesh* t = textMesh.get()) t->setText("");
  points_ = run.RealTimePointWasChanged.Subscribe([this] { updateMesh(); });
}

void StopwatchReal::OnDisable() { points_.reset(); }

// Compares the newest time point with the record's point at the same index. Without a record the
// plain time is shown.
void StopwatchReal::updateMesh() {
  const LevelParam& run = CoreData::CurrentLevel();
  if (!run.missionWasComplete()) return;
  ShadowTextMesh* t = textMesh.get();
  const std::vector<double>& points = *run.RealTimePoint();
  if (!t || points.empty()) return;
  const size_t i = points.size() - 1;
  const double time = points[i];
  const std::vector<double>& record = *run.RecordTimePoint;
  if (record.empty()) {
    t->setText(TextFormatter::FormatTimeForStopwatcher(time), ColorPresets::NORMAL);
  } else if (record.size() < points.size()) {
    // The record has no point at this index to subtract, so the whole time is shown in the colour
    // of a lead.
    t->setText("-" + TextFormatter::FormatTimeForStopwatcher(time), ColorPresets::LIGHT_GREEN);
  } else {
    // Positive means faster than the record: 42.5 against 40 gives 2.5, shown with a minus in
    // green. A slower time gets a plus in magenta.
    const double d = record[i] - time;
    if (d > 0)
      t->setText("-" + TextFormatter::FormatTimeForStopwatcher(d), ColorPresets::LIGHT_GREEN);
    else if (d < 0)
      t->setText("+" + TextFormatter::FormatTimeForStopwatcher(-d), ColorPresets::MAGENTA);
    else
      t->setText(TextFormatter::FormatTimeForStopwatcher(0), ColorPresets::NORMAL);
  }
}

}  // namespace DH
