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
    const int layer = other->gameObject().layer();
    return layer == LayerPresets::PARTS || layer == own;
  };
  if (collision.contacts.empty() && ignored(collision.collider)) return;
  for (const Engine::ContactPoint2D& p : collision.contacts)
    if (ignored(p.collider ? p.collider : collision.collider)) return;
  if (!headHitFxAlreadyPlayed) {
    AudioManager::PlayHitFx(AudioManager::ClipNameID::Part_hithead, -1);
    headHitFxAlreadyPlayed = true;
  }
  CoreData::setGameState(CoreData::GameState::pilotDown);
  if (Engine::GameObject* broken = BrokenHead.get()) broken->SetActive(true);
  if (BangFX* bang = bangFx.get()) bang->Show(Fx::FxConfig::EffectType::HeadKick, headTransform().position());
}

// --- Hero ------------------------------------------------------------------------------------------
void Hero::Awake() { FillSlots(); }

void Hero::Start() {
  if (!notUpdatable) UpdateSprite();
}

void Hero::FillSlots() {
  if (!allSprites.empty()) return;
  using E = ElementType;
  const std::pair<E, Engine::Ref<Engine::SpriteRenderer>*> slots[] = {
      {E::hero_head, &headSprite},         {E::hero_neck, &neckSprite},
      {E::hero_arm, &armSprite},           {E::hero_backarm, &backarmSprite},
      {E::hero_foot, &footSprite},         {E::hero_backfoot, &backfootSprite},
      {E::hero_forearm, &forearmSprite},   {E::hero_backforearm, &backforearmSprite},
      {E::hero_leg, &legSprite},           {E::hero_backleg, &backlegSprite},
      {E::hero_belly, &bellySprite},       {E::hero_ass, &assSprite},
      {E::hero_torso, &torsoSprite},       {E::hero_cockpit, &cockpitSprite}};
  for (const auto& [type, field] : slots) allSprites[type] = *field;
}

Engine::SpriteRenderer* Hero::GetSpriteByType(ElementType type) {
  FillSlots();
  auto it = allSprites.find(type);
  return it == allSprites.end() ? nullptr : it->second.get();
}

void Hero::UpdateSprite() { UpdateSprite(CoreDataShop::ActiveEquipmentPack(), false); }

void Hero::UpdateSprite(const Skin& skin, bool notUpdatableValue) {
  notUpdatable = notUpdatableValue;
  dressCockpit(skin);
  dressHelmet(skin);
  dressParts(PackType::top_part, skin);
  dressParts(PackType::bottom_part, skin);
}

void Hero::SetCocpitSprite(Engine::SpriteRenderer* sprite) {
  cockpitSprite = Engine::Ref(sprite);
  allSprites[ElementType::hero_cockpit] = cockpitSprite;
  dressCockpit(CoreDataShop::ActiveEquipmentPack());
}

bool Hero::Resolve(PackType k, const Skin& skin, const Skin*& used, int& id) {
  auto entry = skin.find(k);
  if (entry == skin.end()) return false;
  const auto& records = CoreDataShop::AllEquipComplect();
  used = &skin;
  id = entry->second;
  if (records.count(id)) return true;
  // An id the catalogue lacks: the worn item of the same slot, when that one is known.
  const Skin& worn = CoreDataShop::ActiveEquipmentPack();
  auto w = worn.find(k);
  if (w == worn.end() || !records.count(w->second)) return false;
  used = &worn;
  id = w->second;
  return true;
}

namespace {
bool Valid(const Engine::SpriteRenderer* s, int id) {
  return s && s->collection() && s->collection()->IsValidSpriteId(id);
}
}  // namespace

void Hero::dressHelmet(const Skin& skin) {
  const Skin* used = nullptr;
  int id = 0;
  if (!Resolve(PackType::helmet, skin, used, id)) return;
  if (Engine::SpriteRenderer* head = headSprite.get(); Valid(head, id)) head->SetSpriteId(id);
}

void Hero::dressParts(PackType k, const Skin& skin) {
  const Skin* used = nullptr;
  int id = 0;
  if (!Resolve(k, skin, used, id)) return;
  const auto& record = CoreDataShop::AllEquipComplect().at(id);
  if (!record) return;
  FillSlots();
  for (const auto& [element, spriteId] : record->Parts) {
    auto it = allSprites.find(element);
    if (it == allSprites.end()) continue;
    if (Engine::SpriteRenderer* s = it->second.get()) s->SetSpriteId(spriteId);
  }
}

void Hero::dressCockpit(const Skin& skin) {
  Engine::SpriteRenderer* cockpit = cockpitSprite.get();
  if (!cockpit) return;
  const Skin* used = nullptr;
  int id = 0;
  if (!Resolve(PackType::cockpit, skin, used, id)) return;
  if (Valid(cockpit, id)) cockpit->SetSpriteId(id);
  PartSPrCabin* cabin = cabinProperties.get();
  ::RoofJoint* roof = cabin ? cabin->roofJoint() : nullptr;
  GameMode* mode = CoreData::gameMode();
  if (mode && mode->CanChangeCockpit()) {
    if (!cabin) return;  // the garage's figure and the miniatures touch no roof
    using GS = CoreData::GameState;
    const bool building = CoreData::IsGameStateOneOfThese({GS::mainMenu, GS::carBuild, GS::roverBuilderMenu});
    if (id == BigfootAssembledCabinSpriteID && !building) {
      cockpit->SetSpriteId(BigfootBottomCabinSpriteID);
      if (roof) roof->SwitchRoof(::RoofJoint::EnableRoofJoint());
    } else if (roof) {
      roof->SwitchRoof(false);
    }
    return;
  }
  cockpit->SetSpriteId(PlainCabinSpriteID);
  if (roof) roof->SwitchRoof(false);
}

}  // namespace DH
