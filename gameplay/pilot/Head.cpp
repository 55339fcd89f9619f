#include "gameplay/pilot/Head.h"

#include "core/state/CoreData.h"
#include "economy/data/PartData.h"
#include "gameplay/camera/GlobalCam.h"
#include "gameplay/modes/GameMode.h"
#include "gameplay/track/BangFX.h"
#include "services/AudioManager.h"
#include "ui/presets/Presets.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH {

namespace {
// The rover's own parts lie on these layers: the parts, the wheels and their elements, and the
// cabin with the pilot (the head's own layer). None of them is a hit on the head.
bool IsRoverLayer(int layer, int own) {
  return layer == own || layer == LayerPresets::PARTS || layer == LayerPresets::WHEEL ||
         layer == LayerPresets::WheelElement || layer == LayerPresets::BODY;
}
}  // namespace

// --- Head ------------------------------------------------------------------------------------------
Engine::Transform& Head::headTransform() {
  if (!transCache) transCache = Engine::Ref(&gameObject());
  return transCache->transform();
}

void Head::Update() {
  // 5 world units are 2.5 m ahead of the pilot.
  const Engine::Vector3 p = headTransform().position();
  GlobalCam::setCameraPosition({p.x + 5, p.y});
}

void Head::OnCollisionEnter2D(const Engine::Collision2D& collision) {
  if (::RoofJoint::EnableRoofJoint()) return;
  const int own = gameObject().layer();
  auto ignored = [own](const Engine::Collider2D* other) {
    if (!other) return false;
    return IsRoverLayer(other->gameObject().layer(), own);
  };
  if (collision.contacts.empty() && ignored(collision.collider)) return;
  for (const Engine::ContactPoint2D& p : collision.contacts)
    if (ignored(p.collider ? p.collider : collision.collider)) return;
  hit();
}

void Head::OnTriggerEnter2D(Engine::Collider2D* other) {
  if (::RoofJoint::EnableRoofJoint() || !other || other->isTrigger()) return;
  if (IsRoverLayer(other->gameObject().layer(), gameObject().layer())) return;
  hit();
}

void Head::hit() {
  if (!headHitFxAlreadyPlayed) {
    AudioManager::PlayHitFx(AudioManager::ClipNameID::Part_hithead, -1);
    headHitFxAlreadyPlayed = true;
  }
  CoreData::setGameState(CoreData::GameState::pilotDown);
  if (Engine::GameObject* broken = BrokenHead.get()) broken->SetActive(true);
  if (BangFX* bang = bangFx.get()) bang->Show(Fx::FxConfig::EffectType::HeadKick, headTransform().position());
}

}  // namespace DH
