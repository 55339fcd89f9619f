/*
 * Gives each kind of part its own effect on the rover and on the run's energy. Tanks change the
 * energy limits as they are switched on and off, dynamos turn wheel spin into energy, and turbos
 * and jets spend it for thrust. Gyros, spoilers and the cabin act on bodies and joints, and buffs
 * are applied once at the start. The overrides call the base class first where it has a step of
 * its own to do, and then add theirs. Much of the state is shared through the current level and
 * CarBlackBox, so the parts affect one another without holding references.
 */
#include "vehicle/physics/PartSPhKinds.h"

#include <cmath>

#include "core/state/CoreData.h"
#include "platform/particles.h"
#include "vehicle/car/CarBlackBox.h"
#include "economy/loot/BatteryIndicationRegion.h"
#include "core/state/LevelParam.h"
#include "services/AudioManager.h"
#include "ui/presets/Presets.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH::CarElement {

using Engine::Rigidbody2D;
using Engine::Vector2;
using PT = CoreDataShop::PartType;

namespace {
LevelParam& Run() { return CoreData::CurrentLevel(); }
int CachedId(int& cache, const Engine::Component& c) {
  // -1 marks an id not yet looked up; later calls return the stored one.
  if (cache == -1) cache = static_cast<int>(c.gameObject().InstanceId());
  return cache;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
void PartSPhTank::MakePartEnable() {
  PartSpecialPhysics::MakePartEnable();
  if (!partSPrTank) return;
  const float c = static_cast<float>(partSPrTank->properties.capacity);
  LevelParam& run = Run();
  run.setEnergyLimit(run.energyLimit() + c);
  run.setEnergyRealLimit(run.energyRealLimit() + c);
  run.setEnergy(run.energy() + c);
  // Tells MakePartDisable that this capacity was really added and may be taken out again.
  partSPrTank->wasCalculate = true;
}

void PartSPhTank::MakePartDisable() {
  PartSpecialPhysics::MakePartDisable();
  // The flag is cleared at the end, so switching a tank off twice removes its capacity only once.
  if (!partSPrTank || !partSPrTank->wasCalculate) return;
  const float c = static_cast<float>(partSPrTank->properties.capacity);
  const int batteries = RoverImpact::GetCountOfActivePart(PT::battery_base) +
                        RoverImpact::GetCountOfActivePart(PT::battery_accumulator) +
                        RoverImpact::GetCountOfActivePart(PT::battery_starterpack) +
                        RoverImpact::GetCountOfActivePart(PT::battery_carbon);
  LevelParam& run = Run();
  if (batteries > 0) {
    // The tank takes its share of what is left: with 60 energy, a real limit of 100 and a capacity
    // of 25 it removes 60 * 0.25 = 15 and leaves 45. This must come before the real limit is
    // lowered, or the share would be too large.
    run.setEnergy(run.energy() - run.energy() * (c / run.energyRealLimit()));
  } else {
    // With no active battery counted there is nothing to hold the energy.
    run.setEnergy(0);
  }
  run.setEnergyRealLimit(run.energyRealLimit() - c);
  // Keeps the energy within the lowered real limit; energyLimit itself is left as it was.
  run.setEnergy(std::min(run.energy(), run.energyRealLimit()));
  partSPrTank->wasCalculate = false;
}

// ---------------------------------------------------------------------------------------------
void PartSPhGenerator::Awake() {
  PartSpecialPhysics::Awake();
  if (partSProperties && partSProperties->wheelTransform) {
    // The body measured and braked here is the wheel's, not the one of the part's own object.
    thisRigidbody = Engine::Ref(partSProperties->wheelTransform->gameObject().GetComponent<Rigidbody2D>());
  }
}

// Holds the dynamo's two-phase cycle. Reaching capacity pays the whole capacity into the run's
// energy in one go and starts the discharge phase; reaching zero starts charging again. The
// discharge therefore only empties the display and makes the player wait for the next payment, as
// it adds no energy.
void PartSPhGenerator::SetTank(float v) {
  tankCashe = v;
  const float cap = partSProperties ? static_cast<float>(partSProperties->properties.capacity) : 0;
  if (v >= cap) {
    tankCashe = cap;
    LevelParam& run = Run();
    run.setEnergy(run.energy() + cap);
    blink = 4;
    isRecharge = false;
  } else if (tankCashe <= 0) {
    tankCashe = 0;
    isRecharge = true;
  }
}

void PartSPhGenerator::RechargeFuel(float reconsumption) {
  if (TickFuelTimer(RechargeFuelTimer)) SetTank(Tank() + reconsumption);
}

void PartSPhGenerator::Discharge(float consumption) {
  // Charging and discharging share one timer, which is enough because only one of them runs in a
  // step.
  if (!TickFuelTimer(RechargeFuelTimer)) return;
  // From 4 the counter needs five ticks to get to -1, and only then does the tank begin to drain.
  if (blink >= 0) {
    --blink;
  } else {
    SetTank(Tank() - consumption);
  }
}

void PartSPhGenerator::FixedUpdate() {
  PartSpecialPhysics::FixedUpdate();
  if (!partSProperties) return;
  if (dynamoTransform && dynamoBgTransform && dynamoSpring) {
    ApplyProgressiveSuspension(suspension, partSProperties->suspensionProperties, dynamoTransform.get(), dynamoBgTransform.get(),
                               dynamoSpring.get());
  }
  // A dynamo cut off from the rover is a loose wheel: it no longer charges or brakes.
  if (!thisRigidbody || !PartIsEnable()) return;
  const float reconsumption = partSProperties->properties.reconsumption;
  const float w = thisRigidbody->angularVelocity();
  if (isRecharge) {
    if (std::fabs(w) > MIN_ANGULAR_VELOCITY) {
      // The gain levels off with speed: where LAMBDA * |w| is 1 it is about 0.63 of reconsumption,
      // and it never exceeds reconsumption however fast the wheel spins.
      RechargeFuel(std::max(0.f, 1.f - std::exp(-LAMBDA * std::fabs(w))) * reconsumption);
      // Charging brakes the wheel with a constant torque against its spin. Below the threshold the
      // torque shrinks with w instead; the two formulas agree at MIN_ANGULAR_VELOCITY, so the
      // brake doesn't jump there.
      thisRigidbody->AddTorque(-ANGULAR_FRICTION_COEFFICIENT * MIN_ANGULAR_VELOCITY * (w > 0 ? 1.f : -1.f));
    } else {
      thisRigidbody->AddTorque(-ANGULAR_FRICTION_COEFFICIENT * w);
    }
  } else {
    // Draining is ten times as fast as the best charging: at a reconsumption of 1, a tank of 100
    // empties in 10 ticks after the blinking.
    Discharge(reconsumption * 10);
  }
}

void PartSPhGenerator::Update() {
  PartSpecialPhysics::Update();
  const int n = static_cast<int>(levelsOfRechargeTransform.size());
  if (n == 0 || !partSProperties) return;
  const float cap = static_cast<float>(partSProperties->properties.capacity);
  if (cap <= 0) return;
  auto show = [&](int i, bool on) {
    if (levelsOfRechargeTransform[i]) levelsOfRechargeTransform[i]->SetActive(on);
  };
  if (isRecharge) {
    // While charging, lamps light from the first one up and the last is held back for the full
    // tank. With 5 lamps and a tank at half, k is 0.5 * 4 = 2, so lamps 0 and 1 are lit.
    const int k = static_cast<int>(Tank() * static_cast<float>(n - 1) / cap);
    for (int i = 0; i < n; ++i) show(i, i < k);
  } else if (blink >= 0) {
    for (int i = 0; i < n - 1; ++i) show(i, true);
    // The last lamp is lit at 4, 2 and 0 and dark at 3 and 1.
    show(n - 1, blink % 2 == 0);
  } else {
    // While draining, lamps go out from the first one up: 5 lamps at half give k = 2, the fraction
    // being cut off, so lamps 3 and 4 stay lit.
    const int k = static_cast<int>(Tank() * static_cast<float>(n) / cap);
    for (int i = 0; i < n; ++i) show(i, i >= n - k);
  }
}

// Runs after the Updates of the frame, so the anchor and engine pictures follow where the wheel
// and the background ended up. Each keeps its own z, which preserves the drawing depth.
void PartSPhGenerator::LateUpdate() {
  if (!partSProperties) return;
  if (Engine::Transform* anchor = partSProperties->anchorWheelTransform.get(); anchor && partSProperties->wheelTransform) {
    Engine::Vector3 w = partSProperties->wheelTransform->position();
    anchor->SetPosition({w.x, w.y, anchor->position().z});
    anchor->SetRotation(0);
  }
  if (Engine::Transform* engine = partSProperties->engineTransform.get(); engine && partSProperties->bgTransform) {
    Engine::Vector3 h = partSProperties->bgTransform->position();
    engine->SetRotation(partSProperties->bgTransform->rotation());
    engine->SetPosition({h.x, h.y, engine->position().z});
  }
}

namespace {
// One particle of a pushing part's flame, when the part has one.
void EmitFlame(Engine::GameObject* fire) {
  if (auto* p = fire ? fire->GetComponent<Engine::ParticleSystem>() : nullptr) p->Emit(1);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
int PartSPhTurbo::instanceID() { return CachedId(instanceIDCache, *this); }

void PartSPhTurbo::SpecialTurboAction() {
  if (!partSPrTurbo) return;
  const auto& p = partSPrTurbo->properties;
  if (Run().energy() > MIN_ENERGY) {
    EmitFlame(partSPrTurbo->FireParticle());
    float s = std::fabs(CarBlackBox::speed());
    // The force is divided by the speed, so this floor keeps it finite at a standstill. Above the
    // floor, doubling the speed halves the push.
    if (s < MIN_FORCE_SPEED) s = MIN_FORCE_SPEED;
    if (auto* rb = GetComponent<Rigidbody2D>()) {
      rb->AddRelativeForce(Vector2{1, 0} * (60.f * p.power * Engine::Time::fixedDeltaTime() / (s / 5.f)));
    }
  }
  // Fuel is asked for and the power reported even when the energy was too low to push.
  SpendFuel(p.consumption);
  TurboPowerActive().Raise(instanceID(), p.consumption * 50.f);
}

void PartSPhTurbo::FixedUpdate() {
  PartSpecialPhysics::FixedUpdate();
  // Reports zero in each physics step without turbo, which takes back the last value sent by
  // SpecialTurboAction.
  if (!ActiveTurbo) TurboPowerActive().Raise(instanceID(), 0.f);
}

// ---------------------------------------------------------------------------------------------
int PartSPhJet::instanceID() { return CachedId(instanceIDCache, *this); }

// Handles a jet that keeps burning after one press. Normal fires it and sets activeOnce, which
// makes FixedUpdate call back here every step. Drop throws the part off, another state only ends
// the burning, and so does running low on energy.
void PartSPhJet::SpecialJetAction(CarController::BtnJetState state) {
  using S = CarController::BtnJetState;
  if (state == S::Drop) {
    // Cleared before the destroy event, so the jet can't fire again from FixedUpdate.
    activeOnce = false;
    if (part) part->OnPartDestroy.Raise(Part::DestroyReason::Collision);
    AudioManager::StopSpecialFx(AudioManager::SpecialAudioEffect::BoostFx);
    AudioManager::PlayFx(AudioManager::ClipNameID::Part_crash);
    return;
  }
  if (state != S::Normal) {
    activeOnce = false;
    return;
  }
  if (!partSPrTurbo) return;
  const auto& p = partSPrTurbo->properties;
  if (Run().energy() > MIN_ENERGY) {
    EmitFlame(partSPrTurbo->FireParticle());
    // The sign is kept here, unlike in the turbo: a rover rolling backwards falls to the floor
    // value and gets the strongest push. Dividing by s / 10 instead of s / 5 gives twice the
    // turbo's force at equal power and speed.
    float s = CarBlackBox::speed();
    if (s < MIN_FORCE_SPEED) s = MIN_FORCE_SPEED;
    if (auto* rb = GetComponent<Rigidbody2D>()) {
      Vector2 right = rb->GetRelativeVector({1, 0});
      rb->AddForce(right * (60.f * p.power * Engine::Time::fixedDeltaTime() / (s / 10.f)));
    }
    activeOnce = true;
    if (Run().energy() > MIN_ENERGY) AudioManager::PlaySpecialFx(AudioManager::SpecialAudioEffect::BoostFx);
  } else {
    activeOnce = false;
    AudioManager::StopSpecialFx(AudioManager::SpecialAudioEffect::BoostFx);
  }
  SpendFuel(p.consumption);
  JetPowerActive().Raise(instanceID(), p.consumption * 200.f);
}

void PartSPhJet::FixedUpdate() {
  PartSpecialPhysics::FixedUpdate();
  if (!ActiveJet) JetPowerActive().Raise(instanceID(), 0.f);
  if (activeOnce) SpecialJetAction(CarController::BtnJetState::Normal);
}

// ---------------------------------------------------------------------------------------------
void GyroTorque(Rigidbody2D* body, const PartSPrGyro::GyroSpecialProperties& p, bool forward) {
  if (!body) return;
  const float w = body->angularVelocity();
  if (forward) {
    if (w < static_cast<float>(p.max)) body->AddTorque(static_cast<float>(p.power));
  } else {
    if (w > -static_cast<float>(p.max)) body->AddTorque(-static_cast<float>(p.power));
  }
}

void PartSPhGyro::SpecialForwardAction() {
  if (CoreData::gameState() == CoreData::GameState::pilotDown || !partSPrGyro) return;
  // Turns the body of the rover that CarBlackBox holds, while the cabin's built-in gyro turns the
  // cabin's own body.
  GyroTorque(CarBlackBox::roverRigidbody2D().get(), partSPrGyro->properties, true);
}

void PartSPhGyro::SpecialBackAction() {
  if (CoreData::gameState() == CoreData::GameState::pilotDown || !partSPrGyro) return;
  GyroTorque(CarBlackBox::roverRigidbody2D().get(), partSPrGyro->properties, false);
}

// ---------------------------------------------------------------------------------------------
void PartSPhSpoiler::Start() {
  PartSpecialPhysics::Start();
  thisRigidbody = Engine::Ref(GetComponent<Rigidbody2D>());
}

void PartSPhSpoiler::FixedUpdate() {
  PartSpecialPhysics::FixedUpdate();
  if (!thisRigidbody || !properties) return;
  const Vector2 v = thisRigidbody->velocity();
  float a = 0;  // degrees between world up and the velocity; 0 for a body at rest
  if (v.Magnitude() > 1e-5f) {
    // Rounding could push the ratio just past 1, where acos gives no number.
    const float c = Engine::Mathf::Clamp(v.y / v.Magnitude(), -1.f, 1.f);
    a = std::acos(c) * 57.29578f;
  }
  // Strongest when the motion is level and gone when it is vertical: 90 degrees gives 1, 45 gives
  // 0.5, and 0 or 180 gives 0. A body at rest thus gets no force, and the speed itself plays no
  // part.
  const float f = 1.f - 2.f * std::fabs(a / 180.f - 0.5f);
  const Vector2 up = thisRigidbody->GetRelativeVector({0, 1});
  thisRigidbody->AddRelativeForce(-up * (f * properties->properties.liftCoefficient));
}

// ---------------------------------------------------------------------------------------------
void PartSPhCabin::Awake() {
  PartSpecialPhysics::Awake();
  rigidbody2d = Engine::Ref(GetComponent<Rigidbody2D>());
}

void PartSPhCabin::SetRudder(float min, float max) {
  if (!partSPrCabin || !partSPrCabin->rudderHingtJoint) return;
  Engine::JointAngleLimits2D l;
  l.min = min;
  l.max = max;
  partSPrCabin->rudderHingtJoint->SetLimits(l);
}

void PartSPhCabin::Update() {
  PartSpecialPhysics::Update();
  if (partSPrCabin) SpendFuel(partSPrCabin->properties.consumption);
  // The control actions mark stateCom between two Updates. If none did, the rudder goes back to
  // its normal limits; the mark is then cleared, so an action has to be repeated to hold its
  // position.
  if (stateCom == CarCompState::None) SetRudder(STATE_COM_NORMAL_MIN, STATE_COM_NORMAL_MAX);
  stateCom = CarCompState::None;
}

void PartSPhCabin::SpecialForwardAction() {
  // Turbo wins over forward and back whichever comes first in the frame, as SpecialTurboAction
  // sets its state without looking. The gyro below still works during turbo.
  if (stateCom != CarCompState::Turbo) {
    stateCom = CarCompState::Forvard;
    SetRudder(STATE_COM_FORVARD_MIN, STATE_COM_FORVARD_MAX);
  }
  if (partSPrCabin && partSPrCabin->EnableSPhGiro && CoreData::gameState() != CoreData::GameState::pilotDown) {
    GyroTorque(rigidbody2d.get(), partSPrCabin->gyroProperties, true);
  }
}

void PartSPhCabin::SpecialBackAction() {
  if (stateCom != CarCompState::Turbo) {
    stateCom = CarCompState::Back;
    SetRudder(STATE_COM_BACK_MIN, STATE_COM_BACK_MAX);
  }
  if (partSPrCabin && partSPrCabin->EnableSPhGiro && CoreData::gameState() != CoreData::GameState::pilotDown) {
    GyroTorque(rigidbody2d.get(), partSPrCabin->gyroProperties, false);
  }
}

void PartSPhCabin::SpecialTurboAction() {
  stateCom = CarCompState::Turbo;
  SetRudder(STATE_COM_TURBO_MIN, STATE_COM_TURBO_MAX);
}

void PartSPhCabin::OnTriggerEnter2D(Engine::Collider2D* other) {
  if (!other || other->gameObject().layer() != LayerPresets::ITEM) return;
  auto* region = other->gameObject().GetComponent<BatteryIndicationRegion>();
  if (!region) return;
  const auto key = region->InstanceId();
  // A region already entered is not entered again, for example when a second collider of it
  // touches the cabin.
  if (triggeredLoots.count(key)) return;
  triggeredLoots[key] = Engine::Ref(region);
  region->CustomTriggerEnter();
}

void PartSPhCabin::OnTriggerExit2D(Engine::Collider2D* other) {
  if (!other || other->gameObject().layer() != LayerPresets::ITEM) return;
  auto* region = other->gameObject().GetComponent<BatteryIndicationRegion>();
  if (!region) return;
  triggeredLoots.erase(region->InstanceId());
  region->CustomTriggerExit();
}

// Closes the regions the cabin was still inside when it went away. The map is emptied before the
// callbacks run, so they can change it without upsetting the loop, and the second call, from
// OnDestroy after OnDisable, finds nothing left to close.
void PartSPhCabin::LeaveAllRegions() {
  auto regions = std::move(triggeredLoots);
  triggeredLoots.clear();
  for (auto& [key, region] : regions) {
    // A region may have been destroyed while the cabin was in it.
    if (BatteryIndicationRegion* r = region.get()) r->CustomTriggerExit();
  }
}

void PartSPhCabin::OnDisable() {
  PartSpecialPhysics::OnDisable();
  LeaveAllRegions();
}

void PartSPhCabin::OnDestroy() {
  PartSpecialPhysics::OnDestroy();
  LeaveAllRegions();
}

// ---------------------------------------------------------------------------------------------
void PartSPhBuff::Start() {
  PartSpecialPhysics::Start();
  RoverImpact::Boost(partSPrBuff.get());
}

void PartSPhBuff::SpecialBuffAction() {
  PartSpecialPhysics::SpecialBuffAction();
  // One puff a frame of running game time: a paused race would otherwise pile its puffs up at
  // the nozzle and let them all go at once on resume.
  if (Engine::Time::deltaTime() <= 0) return;
  if (Engine::ParticleSystem* gas = partSPrBuff ? partSPrBuff->GasParticle() : nullptr) gas->Emit(GAS_PARTICLE_EMIT);
}

}  // namespace DH::CarElement
