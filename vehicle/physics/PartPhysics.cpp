/*
 * Carries a part from its first control press to its wreck. Control events are passed on to the
 * special physics, and impacts are weighed against the part's health. A hit that is too hard
 * raises the part's own destroy event, which comes back through the subscription made in OnEnable
 * and ends in FinalDestruction. Joint breaks are handled apart from that: the bodies saved when
 * the rover is built tell which parts to report later. The roof and the pilot's joint follow below
 * with small break rules of their own.
 */
#include "vehicle/physics/PartPhysics.h"

#include "core/state/CoreData.h"
#include "vehicle/car/CarBlackBox.h"
#include "services/AudioManager.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/physics/RoverRandom.h"

namespace DH::CarElement {

using Engine::Collision2D;
using Engine::GameObject;
using Engine::Rigidbody2D;
using Clip = AudioManager::ClipNameID;

void PartPhysics::Awake() {
  // Debris templates must stay hidden until FinalDestruction places and shows them.
  if (destroible.brokenObjectPref) destroible.brokenObjectPref->SetActive(false);
  for (GameObject* g : Engine::Live(destroible.brokenObjectsPref)) {
    if (g) g->SetActive(false);
  }
}

void PartPhysics::OnEnable() {
  if (!part) part = Engine::Ref(GetComponent<Part>());
  WhileEnabled(CarController::ClickBtnForwardEvent().Subscribe([this](bool a) { forwardMotion(a); }));
  WhileEnabled(CarController::ClickBtnBackEvent().Subscribe([this](bool a) { backMotion(a); }));
  WhileEnabled(CarController::ClickBtnTurboEvent().Subscribe([this](bool a) { turboMotion(a); }));
  WhileEnabled(CarController::ClickBtnJetEvent().Subscribe([this](bool a, CarController::BtnJetState s) { jetMotion(a, s); }));
  if (part) WhileEnabled(part->OnPartDestroy.Subscribe([this](Part::DestroyReason r) { destroyPartWithFx(r); }));
  WhileEnabled(RoverBuilder::OnRoverIsBuilded().Subscribe([this] { SavePartJoints(); }));
  // Enabling the part again makes it breakable again, since FinalDestruction refuses to run while
  // this flag is set.
  partWasDestroyed = false;
}
void PartPhysics::forwardMotion(bool isActive) {
  // Repeated events with the same state stop here, so the special physics hears only the press and
  // the release. The other three controls work the same way.
  if (forwardMotionisActive == isActive) return;
  forwardMotionisActive = isActive;
  if (auto* s = special()) s->ForwardMotionSpecialAction(isActive);
}

void PartPhysics::backMotion(bool isActive) {
  if (backMotionisActive == isActive) return;
  backMotionisActive = isActive;
  if (auto* s = special()) s->BackMotionSpecialAction(isActive);
}

void PartPhysics::turboMotion(bool isActive) {
  if (turboMotionisActive == isActive) return;
  turboMotionisActive = isActive;
  if (auto* s = special()) s->TurboMotionSpecialAction(isActive);
}

void PartPhysics::jetMotion(bool isActive, CarController::BtnJetState state) {
  if (jetMotionisActive == isActive) return;
  jetMotionisActive = isActive;
  if (auto* s = special()) s->JetMotionSpecialAction(isActive, state);
}

void PartPhysics::OnCollisionEnter2D(const Collision2D& collision) {
  if (!part) return;
  PartSpecialPhysics* s = special();
  if (s && s->PartIsEnable()) CarBlackBox::UpdateCollision(collision, part->id);
  // Contacts of a switched-on part are recorded above even when it is already destroyed; damage
  // and sound are not.
  if (partWasDestroyed) return;
  const float m = collision.relativeVelocity.Magnitude();
  Destroible::DestroyShockAbsorption().Raise(m);
  const float health = part->properties.health;
  // With a health of 90, an impact of 60 is silent, 61 is heard, and 90 is heard and also destroys
  // the part.
  if (m > health * 2.f / 3.f) AudioManager::PlayHitFx(Clip::Part_otherHitGround, 10.f * m);
  if (m >= health) part->OnPartDestroy.Raise(Part::DestroyReason::Collision);
}

bool PartPhysics::HearsStays() const {
  const PartSpecialPhysics* s = special();
  return part && s && s->PartIsEnable();
}

void PartPhysics::OnCollisionStay2D(const Collision2D& collision) {
  PartSpecialPhysics* s = special();
  if (part && s && s->PartIsEnable()) CarBlackBox::UpdateCollision(collision, part->id);
}

void PartPhysics::OnCollisionExit2D(const Collision2D&) {
  PartSpecialPhysics* s = special();
  if (part && s && s->PartIsEnable()) CarBlackBox::DeleteCollision(part->id);
}

// Remembers both bodies of each existing joint, because CheckBrokenJoints has to name the parts at
// its two ends after the joint itself is gone. The two lists are filled in step, so one index fits
// both.
void PartPhysics::SavePartJoints() {
  Rigidbody2DCache.clear();
  ConnectedbodyCache.clear();
  if (!part) return;
  for (const auto& j : part->connector.partJoints) {
    if (!j || !j->Exists()) continue;
    Rigidbody2DCache.emplace_back(j->Body());
    ConnectedbodyCache.emplace_back(j->ConnectedBody());
  }
}

void PartPhysics::OnJointBreak2D(Engine::Joint2D*) {
  // An inactive object can't run the routine, and a part that was just switched off by its
  // destruction has no break left to report.
  if (!gameObject().activeInHierarchy()) return;
  StartCoroutine(CheckBrokenJoints());
}

namespace {
bool JointGone(const Part* part, size_t i) {
  // A list that has become shorter than the cache counts as broken joints, which also keeps the
  // index in range.
  if (i >= part->connector.partJoints.size()) return true;
  const auto& j = part->connector.partJoints[i];
  return !j || !j->Exists();
}
void ReportEnd(const Engine::Ref<Rigidbody2D>& body) {
  Rigidbody2D* rb = body.get();
  if (!rb || !rb->gameObject().activeInHierarchy()) return;
  if (Part* p = rb->GetComponent<Part>()) {
    Connector::JointWasBroken().Raise(p);
    AudioManager::PlayHitFx(Clip::Part_crash, -1);
  }
}
}  // namespace

Engine::Routine PartPhysics::CheckBrokenJoints() {
  // Waiting a frame lets the break take effect before the joints are asked whether they still
  // exist.
  co_await Engine::NextFrame{};
  for (size_t i = 0; i < Rigidbody2DCache.size(); ++i) {
    if (!JointGone(part.get(), i)) continue;
    ReportEnd(Rigidbody2DCache[i]);
    ReportEnd(ConnectedbodyCache[i]);
  }
  // The impact word of a gap has no picture in this build.
}

// Lava cuts the part loose at once and lets it lie for the delay, 1 second by default, before it
// is wrecked; the other reasons wreck it immediately. The part must be set, which holds for calls
// through the event because OnEnable subscribes only when there is one.
void PartPhysics::destroyPartWithFx(Part::DestroyReason destroyReason) {
  if (auto* s = special()) s->BeforePartDestruction(destroyReason);
  // The impact word of a broken part has no picture in this build.
  if (destroyReason == Part::DestroyReason::Lava) {
    part->connector.DestroyAllJoints();
    StartCoroutine(DelayedLavaDestruction());
  } else {
    FinalDestruction(destroyReason);
  }
}

Engine::Routine PartPhysics::DelayedLavaDestruction() {
  co_await Engine::WaitForSeconds{DELAY_BEFORE_DESTRUCTION()};
  // Something else may have destroyed the part during the wait.
  if (!partWasDestroyed) FinalDestruction(Part::DestroyReason::Lava);
}

void PartPhysics::FinalDestruction(Part::DestroyReason destroyReason) {
  if (partWasDestroyed || !part) return;
  // Set before anything else happens, so a callback that leads back here returns at the check
  // above.
  partWasDestroyed = true;
  PartSpecialPhysics* s = special();
  // Read now because the part is switched off further down, and both the cleanup and the
  // PartWasBroken event depend on the earlier state.
  const bool wasEnabled = s && s->PartIsEnable();
  Engine::Transform& pt = part->transform();
  Engine::Transform* parent = pt.parent();
  auto place = [&](GameObject* g) {
    if (!g) return;
    g->SetActive(true);
    // The debris moves up to the part's parent; left as a child of the part it would vanish when
    // the part is deactivated.
    g->transform().SetParent(parent, true);
    g->transform().SetRotation(pt.rotation());
    g->transform().SetPosition(pt.position());
  };
  place(destroible.brokenObjectPref.get());
  for (GameObject* g : Engine::Live(destroible.brokenObjectsPref)) place(g);

  if (part->info.isCabin && destroible.brokenObjectPref) {
    CoreData::setGameState(CoreData::GameState::pilotDown);
    if (Engine::Transform* torso = destroible.brokenObjectPref->transform().Find("torso")) {
      if (auto* rb = torso->gameObject().GetComponent<Rigidbody2D>()) {
        const float r = RoverRandom::Range(1.f, 5.f);
        Engine::Vector2 up = torso->TransformDirection({0, 1});
        // With the torso upright, r = 3 and a speed of (8, 0), the kick is (0, 1) + (0, 3) + (4,
        // 0) = (4, 4), an impulse of (40, 40).
        Engine::Vector2 kick = up + Engine::Vector2{0, r} +
                               Engine::Vector2{CarBlackBox::speedVector().x, CarBlackBox::speedVector().y} / 2.f;
        rb->AddForce(kick * 10.f, Engine::ForceMode2D::Impulse);
      }
    }
  }
  if (wasEnabled) {
    s->SetPartIsEnable(false);
    CarBlackBox::DeleteCollision(part->id);
  }
  Part* p = part.get();
  // Deactivated before its joints are cut, so OnJointBreak2D ignores a break message that the
  // cutting might send to this part.
  gameObject().SetActive(false);
  p->connector.DestroyAllJoints();
  if (wasEnabled) Connector::PartWasBroken().Raise(p);
  if (s) s->AfterPartDestruction(destroyReason);
}

}  // namespace DH::CarElement

// ---------------------------------------------------------------------------------------------
void RoofJoint::OnCollisionEnter2D(const Engine::Collision2D& collision) {
  if (collision.relativeVelocity.Magnitude() >= RoofHealth) StartCoroutine(Crack());
}

Engine::Routine RoofJoint::Crack() {
  co_await Engine::WaitForSeconds{CrackDelay};
  if (brokenObjects) {
    brokenObjects->transform().SetPosition(transform().position());
    brokenObjects->SetActive(true);
  }
  if (!DH::AudioManager::IsFxActive(DH::AudioManager::ClipNameID::Part_crash)) DH::AudioManager::PlayHitFx(DH::AudioManager::ClipNameID::Part_crash, -1);
  // Goes through the setter that raises OnRoofStateChanged, unlike SwitchRoof, which changes the
  // flag without telling the listeners.
  SetEnableRoofJoint(false);
  // Last: deactivating the roof ends this routine and any other crack still waiting.
  gameObject().SetActive(false);
}

void RoofJoint::SwitchRoof(bool state) {
  enableRoofJoint() = state;
  if (brokenObjects) {
    brokenObjects->transform().SetPosition(transform().position());
    brokenObjects->SetActive(false);
  }
  gameObject().SetActive(state);
}


namespace DH {

void PlayerDeadBreakJoint::OnEnable() {
  WhileEnabled(CoreData::GameStateChanged().Subscribe([this] {
    if (CoreData::gameState() != CoreData::GameState::pilotDown) return;
    // Without an assigned joint the hinge on this same object is taken; if there is none either,
    // nothing happens.
    Engine::Joint2D* j = jointToBrake ? jointToBrake.get() : GetComponent<Engine::HingeJoint2D>();
    if (j) Engine::Destroy(j);
  }));
}

}  // namespace DH
