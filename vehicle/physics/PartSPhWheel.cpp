/*
 * Turns the drive controls into motor pushes that last one physics step each. A control action
 * calls Drive, which starts a coroutine to set the joint motor, wait for the step and switch it
 * off, then spends fuel and raises the power event. Holding a control therefore means calling the
 * action again and again. FixedUpdate handles suspension and, when neither direction is active,
 * reports zero power and stops the motors. The contact components pass collisions to CarBlackBox
 * under the part's id while the part is enabled, and the late updates move the drawn pieces after
 * the bodies.
 */
#include "vehicle/physics/PartSPhWheel.h"

#include <cmath>

#include "vehicle/car/CarBlackBox.h"
#include "services/AudioManager.h"
#include "ui/presets/Presets.h"

namespace DH::CarElement {

using Engine::Ref;
using Engine::Rigidbody2D;
using Engine::WheelJoint2D;

void ApplyProgressiveSuspension(WheelSuspensionState& st, const WheelSuspensionValues& v,
                                Engine::Transform* wheel, Engine::Transform* housing, WheelJoint2D* joint) {
  // Copied before the null check, so the state follows the properties even when a transform or the
  // joint is missing.
  st.TOP_WHEEL_POSITION = v.top_wheel_position;
  st.BOTTOM_WHEEL_POSITION = v.bottom_wheel_position;
  st.FREE_WHEEL_ZONE_TOP = v.free_wheel_zone_top;
  st.FREE_WHEEL_ZONE_BOTTOM = v.free_wheel_zone_bottom;
  st.MAX_SPRING = v.max_spring;
  st.MAX_DAMPER = v.max_damper;
  if (!wheel || !housing || !joint) return;
  // Compares local heights, so both transforms need the same parent for d to mean wheel travel.
  // With a free zone top of 0.1, a top position of 0.5 and d = 0.3, t is 0.5; a MAX_SPRING of 4.5
  // then gives a frequency of 2.25.
  const float d = wheel->localPosition().y - housing->localPosition().y;
  float t = 0;
  if (d > st.FREE_WHEEL_ZONE_TOP) {
    t = Engine::Mathf::InverseLerp(st.FREE_WHEEL_ZONE_TOP, st.TOP_WHEEL_POSITION, d);
  } else if (d < st.FREE_WHEEL_ZONE_BOTTOM) {
    // Both bounds lie below the housing here: from -0.1 to -0.3, d = -0.2 again gives t = 0.5, so
    // stiffness grows in either direction.
    t = Engine::Mathf::InverseLerp(st.FREE_WHEEL_ZONE_BOTTOM, st.BOTTOM_WHEEL_POSITION, d);
  }
  // This is a copy: the joint changes only when SetSuspension hands it back. Starting from the
  // present values is what lets the old frequency survive in the free zone.
  Engine::JointSuspension2D s = joint->suspension();
  // Never set to 0: inside the free zone the spring keeps the stiffness it last had.
  if (t * st.MAX_SPRING != 0) s.frequency = t * st.MAX_SPRING;
  // A negative damper setting counts as no damping.
  s.dampingRatio = st.MAX_DAMPER < 0 ? 0 : st.MAX_DAMPER;
  s.angle = 90;
  joint->SetSuspension(s);
}

// The references and properties are taken by value because they must outlive the caller across the
// wait.
Engine::Routine WheelMotorStep(Ref<WheelJoint2D> joint, Ref<Rigidbody2D> wheel,
                               PartSPrWheel::WheelSpecialProperties props, float direction) {
  WheelJoint2D* j = joint.get();
  Rigidbody2D* rb = wheel.get();
  if (j && rb) {
    const float w = rb->angularVelocity();
    // maxRPM is compared with the body's angular velocity without conversion, so it counts in that
    // unit. Forward spin is negative, hence the mirrored test.
    const bool below = direction < 0 ? w > -props.maxRPM : w < props.maxRPM;
    if (below) {
      Engine::JointMotor2D m;
      m.maxMotorTorque = props.maxTorque;
      // The target starts from the present spin, not from the last target, so a wheel slowed by
      // the ground is pushed on from its real speed. At w = -300, direction -1, acceleration 2 and
      // a step of 0.02, it is -300 - 2 * 1000 * 0.02 = -340.
      m.motorSpeed = w + direction * props.acceleration * PartSPhWheel::ACCELERATION_COEFF *
                             Engine::Time::fixedDeltaTime();
      j->SetMotor(m);
      j->SetUseMotor(true);
    }
  }
  co_await Engine::WaitForFixedUpdate{};
  // The joint is looked up again because it may have been destroyed during the wait; j must not be
  // used past that point.
  if (WheelJoint2D* after = joint.get()) after->SetUseMotor(false);
}

namespace {
int CachedWheelId(int& cache, const Engine::Component& c) {
  // -1 means not fetched yet, so the object is asked for its id on first use and the stored number
  // serves later calls.
  if (cache == -1) cache = static_cast<int>(c.gameObject().InstanceId());
  return cache;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
int PartSPhWheel::instanceID() { return CachedWheelId(instanceIDCache, *this); }

void PartSPhWheel::Awake() {
  PartSpecialPhysics::Awake();
  // The property object's wheel wins over the part's own. If neither yields a body, WheelMotorStep
  // finds none and sets no motor.
  if (partSPrWheel && partSPrWheel->wheelTransform) {
    CachedRigidbody2D = Engine::Ref(partSPrWheel->wheelTransform->gameObject().GetComponent<Rigidbody2D>());
  } else if (wheelTransform) {
    CachedRigidbody2D = Engine::Ref(wheelTransform->gameObject().GetComponent<Rigidbody2D>());
  }
}

namespace {
// One press of a driving wheel: a motor step on its joint, the energy it spends, and the power
// it reports to the instruments. Plain and bigfoot wheels drive alike.
template <class W>
void DriveOneWheel(W& w, float direction) {
  // W is used by member name alone, so both wheel classes must keep these names in step.
  if (!w.partSPrWheel) return;
  const auto props = w.partSPrWheel->properties;
  // A wheel with practically no top speed counts as undriven: it gets no push, spends no fuel and
  // reports no power.
  if (std::fabs(props.maxRPM) < W::EPSILON) return;
  w.StartCoroutine(WheelMotorStep(Engine::Ref(w.wheelSpring), Engine::Ref(w.CachedRigidbody2D), props, direction));
  // Charged per call, whether or not the motor step finds the wheel already at its maximum spin.
  w.SpendFuel(props.consumption);
  w.CurrentWheelPower = w.wheelSpring ? std::fabs(w.wheelSpring->jointSpeed()) : 0;
  // The report scales with the rover's speed, so it is zero at a standstill. Joint speed 500,
  // consumption 0.2 and rover speed 10 give 500 * 0.2 * 10 * 0.01 = 10.
  W::WheelPowerActive().Raise(w.instanceID(), w.CurrentWheelPower * props.consumption *
                                                std::fabs(CarBlackBox::exactSpeed()) * W::POWER_COEFF);
}
}  // namespace

void PartSPhWheel::Drive(float direction) { DriveOneWheel(*this, direction); }

// Negative spin is clockwise in 2D physics, which rolls a wheel to the right.
void PartSPhWheel::SpecialForwardAction() { Drive(-1); }
void PartSPhWheel::SpecialBackAction() { Drive(+1); }

void PartSPhWheel::FixedUpdate() {
  PartSpecialPhysics::FixedUpdate();
  if (partSPrWheel) {
    ApplyProgressiveSuspension(suspension, partSPrWheel->suspensionProperties, wheelTransform.get(), wheelBgTransform.get(),
                               wheelSpring.get());
  }
  // Zero is raised on each idle step so listeners do not keep the last driving value. Stopping the
  // motor here also ends a push whose coroutine is still waiting.
  if (!ActiveForward && !ActiveBack) {
    WheelPowerActive().Raise(instanceID(), 0.f);
    if (wheelSpring) {
      CurrentWheelPower = wheelSpring->jointSpeed();
      wheelSpring->SetUseMotor(false);
    }
  }
}

void PartSPhWheel::LateUpdate() {
  if (!partSPrWheel) return;
  if (Engine::Transform* anchor = partSPrWheel->anchorWheelTransform.get(); anchor && wheelTransform) {
    Engine::Vector3 w = wheelTransform->position();
    // Only x and y are copied, so the anchor keeps its own depth; zero rotation stops what hangs
    // on it from spinning with the wheel.
    anchor->SetPosition({w.x, w.y, anchor->position().z});
    anchor->SetRotation(0);
  }
  // The motor picture follows the housing; its shake is only a look and is left out.
  if (Engine::Transform* engine = partSPrWheel->engineTransform.get(); engine && wheelBgTransform) {
    Engine::Vector3 h = wheelBgTransform->position();
    engine->SetRotation(wheelBgTransform->rotation());
    engine->SetPosition({h.x, h.y, engine->position().z});
  }
}

// ---------------------------------------------------------------------------------------------
int PartSPhBigfootWheel::instanceID() { return CachedWheelId(instanceIDCache, *this); }

void PartSPhBigfootWheel::Awake() {
  PartSpecialPhysics::Awake();
  Engine::Transform* w = partSPrWheel && partSPrWheel->wheelTransform ? partSPrWheel->wheelTransform.get() : wheelTransform.get();
  if (w) CachedRigidbody2D = Engine::Ref(w->gameObject().GetComponent<Rigidbody2D>());
  // The gap to the wheel is measured once, at Awake, and LateUpdate restores it. Moving either
  // piece before Awake changes the gap that is kept.
  if (bigfootFrontwheelData.bigfootWheelAttachTranform && wheelTransform) {
    bigfootFrontwheelData.bigfootWheelAttachTranformDeltaPos =
        bigfootFrontwheelData.bigfootWheelAttachTranform->position() - wheelTransform->position();
  }
}

void PartSPhBigfootWheel::Drive(float direction) { DriveOneWheel(*this, direction); }

void PartSPhBigfootWheel::SpecialForwardAction() { Drive(-1); }
void PartSPhBigfootWheel::SpecialBackAction() { Drive(+1); }

void PartSPhBigfootWheel::FixedUpdate() {
  PartSpecialPhysics::FixedUpdate();
  // Re-read each step, so a changed property takes effect on the next one.
  if (partSPrWheel) MAX_SPRING = partSPrWheel->suspensionProperties.max_spring;
  if (wheelTransform && wheelBgTransform && wheelSpring) {
    Engine::JointSuspension2D s = wheelSpring->suspension();
    // Unlike the plain wheel, stiffness does not depend on travel. A setting near zero leaves the
    // joint's own frequency alone.
    if (std::fabs(MAX_SPRING) > EPSILON) s.frequency = MAX_SPRING;
    // A ratio of 1 is critical damping: the spring settles without bouncing.
    s.dampingRatio = 1;
    s.angle = 90;
    wheelSpring->SetSuspension(s);
  }
  if (!ActiveForward && !ActiveBack) {
    WheelPowerActive().Raise(instanceID(), 0.f);
    if (wheelSpring) {
      CurrentWheelPower = wheelSpring->jointSpeed();
      wheelSpring->SetUseMotor(false);
    }
  }
}

void PartSPhBigfootWheel::LateUpdate() {
  if (partSPrWheel && wheelTransform) {
    if (Engine::Transform* anchor = partSPrWheel->anchorWheelTransform.get()) {
      Engine::Vector3 w = wheelTransform->position();
      anchor->SetPosition({w.x, w.y, anchor->position().z});
      anchor->SetRotation(0);
    }
  }
  if (partSPrWheel && wheelBgTransform) {
    if (Engine::Transform* engine = partSPrWheel->engineTransform.get()) {
      Engine::Vector3 h = wheelBgTransform->position();
      engine->SetRotation(wheelBgTransform->rotation());
      engine->SetPosition({h.x, h.y, engine->position().z});
    }
  }
  // The offset is in world axes and does not turn with the rover. An offset of (0.5, 0.5) and a
  // wheel at (10, 3) put the piece at (10.5, 3.5).
  if (bigfootFrontwheelData.bigfootWheelAttachTranform && wheelTransform) {
    bigfootFrontwheelData.bigfootWheelAttachTranform->SetPosition(
        wheelTransform->position() + bigfootFrontwheelData.bigfootWheelAttachTranformDeltaPos);
  }
}

// ---------------------------------------------------------------------------------------------
int PartSPhTrack::instanceID() { return CachedWheelId(instanceIDCache, *this); }

float PartSPhTrack::avgWheelAngularVelocity() const {
  float sum = 0;
  for (WheelJoint2D* j : Engine::Live(allWheelJoints)) {
    if (j && j->connectedBody()) sum += j->connectedBody()->angularVelocity();
  }
  // The size is cast before the subtraction, so an empty list gives -1 rather than a huge unsigned
  // number. With no joints the result is 0, and with one it is that wheel's spin undivided.
  const int n = static_cast<int>(allWheelJoints.size()) - 1;
  return n > 0 ? sum / static_cast<float>(n) : sum;
}

// Sets only the axis, to vertical; stiffness and damping stay as the joints were built.
void PartSPhTrack::Start() {
  PartSpecialPhysics::Start();
  for (WheelJoint2D* j : Engine::Live(allWheelJoints)) {
    if (!j) continue;
    Engine::JointSuspension2D s = j->suspension();
    s.angle = 90;
    j->SetSuspension(s);
  }
}

// Pushes the wheels one after another: each awaited step lasts one physics step, so four joints
// take four. Drive starts a new walk per call, so while a control is held several walks overlap at
// different wheels. The properties are copied once, so a walk ends with the values it began with.
Engine::Routine PartSPhTrack::Walk(float direction) {
  const auto props = partSPrWheel->properties;
  for (size_t k = 0; k < allWheelJoints.size(); ++k) {
    Ref<WheelJoint2D> joint(allWheelJoints[k]);
    // A missing joint gives empty references; its turn still waits one step, which keeps the pace
    // of the walk.
    Ref<Rigidbody2D> wheel(allWheelJoints[k] ? allWheelJoints[k]->connectedBody() : nullptr);
    co_await WheelMotorStep(joint, wheel, props, direction);
  }
}

void PartSPhTrack::Drive(float direction) {
  if (!partSPrWheel) return;
  const auto props = partSPrWheel->properties;
  if (std::fabs(props.maxRPM) < EPSILON) return;
  StartCoroutine(Walk(direction));
  // Fuel is charged once per call, not per wheel, and the first joint's speed stands for the whole
  // track.
  SpendFuel(props.consumption);
  WheelJoint2D* first = allWheelJoints.empty() ? nullptr : allWheelJoints.front().get();
  CurrentWheelPower = first ? std::fabs(first->jointSpeed()) : 0;
  WheelPowerActive().Raise(instanceID(),
                         CurrentWheelPower * props.consumption * std::fabs(CarBlackBox::exactSpeed()) * POWER_COEFF);
}

void PartSPhTrack::SpecialForwardAction() { Drive(-1); }
void PartSPhTrack::SpecialBackAction() { Drive(+1); }

void PartSPhTrack::FixedUpdate() {
  PartSpecialPhysics::FixedUpdate();
  if (!ActiveForward && !ActiveBack) {
    WheelPowerActive().Raise(instanceID(), 0.f);
    if (!allWheelJoints.empty() && allWheelJoints.front()) CurrentWheelPower = allWheelJoints.front()->jointSpeed();
    for (WheelJoint2D* j : Engine::Live(allWheelJoints)) {
      if (j) j->SetUseMotor(false);
    }
  }
  // Runs whether or not the track is driven, so the idlers also match the wheels while coasting.
  const float avg = avgWheelAngularVelocity();
  for (Rigidbody2D* idler : Engine::Live(nonDrivenWheels)) {
    if (idler) idler->SetAngularVelocity(avg);
  }
}

// The belt offset is the average spin scaled down: a spin of 500 with tweakCoeff 1 passes 0.5.
void PartSPhTrack::Update() {
  PartSpecialPhysics::Update();
  // The belt runs with the wheels.
  if (LineRendererController* belt = trackRenderer.get()) belt->OffsetTexture(avgWheelAngularVelocity() * tweakCoeff * 0.001f);
}

// ---------------------------------------------------------------------------------------------
namespace {
bool PartOn(const Part* part) {
  return part && part->properties.SpecialPhysics && part->properties.SpecialPhysics->PartIsEnable();
}
}  // namespace

// A true result also proves that part is set, which lets the collision handlers read part->id
// unchecked. Contacts with objects on the wheel layer are ignored; a contact without an object
// still counts.
bool Wheel::Listening(const Engine::Collision2D& c) const {
  if (!PartOn(part.get())) return false;
  return !(c.gameObject && c.gameObject->layer() == LayerPresets::WHEEL);
}

void Wheel::OnCollisionEnter2D(const Engine::Collision2D& c) {
  if (!Listening(c)) return;
  CarBlackBox::UpdateCollision(c, part->id);
  AudioManager::PlayHitFx(AudioManager::ClipNameID::Part_wheelgroundHit, c.relativeVelocity.Magnitude());
}

// There is no collision to inspect here, so the wheel-layer test waits until OnCollisionStay2D.
bool Wheel::HearsStays() const { return PartOn(part.get()); }
bool WheelBackground::HearsStays() const { return PartOn(part.get()); }

void Wheel::OnCollisionStay2D(const Engine::Collision2D& c) {
  if (!Listening(c)) return;
  CarBlackBox::UpdateCollision(c, part->id);
  Dirt(c);
}

void Wheel::OnCollisionExit2D(const Engine::Collision2D& c) {
  if (!Listening(c)) return;
  CarBlackBox::DeleteCollision(part->id);
}

void Wheel::Dirt(const Engine::Collision2D& c) {
  Engine::ParticleSystem* emit = dirtEmit.get();
  // Without contact points the emitter keeps its last place and colour, but the strength below is
  // still worked out.
  if (emit && !c.contacts.empty()) {
    const Engine::Vector2 at = c.contacts.front().point;
    emit->transform().SetPosition({at.x, at.y, emit->transform().position().z});
    const bool snow = c.gameObject && c.gameObject->CompareTag(TagPresets::Snow);
    const TypeOfMaterial want = snow ? TypeOfMaterial::Snow : TypeOfMaterial::Dirt;
    // The colour is written only when the kind of ground changes, not on each contact.
    if (want != activeMaterial) {
      activeMaterial = want;
      emit->startColor = snow ? snowMaterial : dirtMaterial;
    }
  }
  const float r = sphereCollider ? sphereCollider->radius() : 0.5f;
  Rigidbody2D* rb = wheelRigidbody ? wheelRigidbody.get() : GetComponent<Rigidbody2D>();
  if (!rb) return;
  const Engine::Vector2 v = rb->velocity();
  // Adds both velocity components and the rim's share in turns per second times radius. Velocity
  // (9, 1), spin 720 and radius 0.5 give 9 + 1 + 2 * 0.5 = 11, just enough to emit; with x at 8 it
  // is 10 and nothing flies.
  strong = static_cast<int>(std::floor(v.x + v.y + (rb->angularVelocity() / 360.f) * r));
  // After a puff tik is 2; the next call lowers it to 1 and the one after to 0, so a fast wheel
  // emits on every second call at most.
  if (tik >= 1) --tik;
  if (strong < 0) strong = 0;
  if (strong >= 11 && tik == 0) {
    if (emit) {
      // Thrown up behind the wheel, the faster the harder.
      const float s = static_cast<float>(strong);
      // Strength 12 gives a start speed between 2 and 3.
      emit->startSpeed = Engine::RandomRange(s / 6.f, s * 0.25f);
      // Degrees counted anticlockwise from the right: 135 points up and left for a wheel moving
      // right, 45 up and right for the opposite.
      emit->direction = v.x >= 0 ? 135.f : 45.f;
      emit->Emit(1);
    }
    tik = 2;
  }
}

// Unlike the wheel, the housing has no layer filter, so touching a wheel is reported too. PartOn
// must come first because it guards part->id.
void WheelBackground::OnCollisionEnter2D(const Engine::Collision2D& c) {
  if (PartOn(part.get())) CarBlackBox::UpdateCollision(c, part->id);
}
void WheelBackground::OnCollisionStay2D(const Engine::Collision2D& c) {
  if (PartOn(part.get())) CarBlackBox::UpdateCollision(c, part->id);
}
void WheelBackground::OnCollisionExit2D(const Engine::Collision2D&) {
  if (PartOn(part.get())) CarBlackBox::DeleteCollision(part->id);
}

void TrackRoller::LateUpdate() {
  // Copies the whole position, depth included, and leaves the rotation alone.
  if (cachedTransform && wheelTransform) cachedTransform->SetPosition(wheelTransform->position());
}

}  // namespace DH::CarElement

void SpecialWheelsSuspensionElement::Awake() {
  // thisTransform stays empty unless both ends are set at Awake, and Update then does nothing,
  // even if the points are assigned later.
  if (point1 && point2) thisTransform = Engine::Ref(&transform());
}

void SpecialWheelsSuspensionElement::Update() {
  if (!point1 || !point2 || !thisTransform) return;
  pos1 = point1->position();
  pos2 = point2->position();
  Engine::Vector3 mid{(pos1.x + pos2.x) / 2, (pos1.y + pos2.y) / 2, thisTransform->position().z};
  thisTransform->SetPosition(mid);
  // Up from point1 towards point2, about the axis out of the screen.
  const float deg = std::atan2(pos2.y - pos1.y, pos2.x - pos1.x) * 57.29578f - 90.f;
  // The 90 degrees taken off mean the strut's length runs along its local y axis. With point2
  // straight above point1 the angle is 90 - 90 = 0; with point2 to the right it is -90.
  thisTransform->SetRotation(deg);
}
