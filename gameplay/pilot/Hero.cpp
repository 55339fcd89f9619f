/*
 * Dresses the pilot figure by writing sprite ids into its renderers. Resolve picks the catalogue
 * id for an equipment slot, and the dress methods check that id against the renderer's own
 * collection before writing it. allSprites is a lookup copy of the slot fields, filled once, so
 * the fields must be assigned before the first fill. The cockpit step also drives the cabin's
 * roof, depending on the game mode and state.
 */
#include "gameplay/pilot/Hero.h"

#include "core/state/CoreData.h"
#include "economy/data/PartData.h"
#include "gameplay/modes/GameMode.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH {

void Hero::Awake() { FillSlots(); }

void Hero::Start() {
  // A figure dressed with notUpdatable set before its first frame keeps that skin; otherwise the
  // worn equipment goes on here.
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
  // Null both for a type without a slot and for a slot left empty.
  return it == allSprites.end() ? nullptr : it->second.get();
}

// Passing false also lifts an earlier block on dressing in Start.
void Hero::UpdateSprite() { UpdateSprite(CoreDataShop::ActiveEquipmentPack(), false); }

void Hero::UpdateSprite(const Skin& skin, bool notUpdatableValue) {
  notUpdatable = notUpdatableValue;
  dressCockpit(skin);
  dressHelmet(skin);
  dressParts(PackType::top_part, skin);
  dressParts(PackType::bottom_part, skin);
}

void Hero::SetCocpitSprite(Engine::SpriteRenderer* sprite) {
  // The field and the map entry change together: dressCockpit reads the field, while
  // GetSpriteByType and dressParts read the map.
  cockpitSprite = Engine::Ref(sprite);
  allSprites[ElementType::hero_cockpit] = cockpitSprite;
  dressCockpit(CoreDataShop::ActiveEquipmentPack());
}

// Fails when the skin has no entry for the slot, even if the worn equipment has one; the worn item
// only stands in for an id the catalogue lacks. With 900 in the skin, unknown to the catalogue,
// and a known 12 worn in that slot, id becomes 12. Use id only when the result is true.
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
bool HeroSpriteValid(const Engine::SpriteRenderer* s, int id) {
  return s && s->collection() && s->collection()->IsValidSpriteId(id);
}
}  // namespace

void Hero::dressHelmet(const Skin& skin) {
  const Skin* used = nullptr;
  int id = 0;
  if (!Resolve(PackType::helmet, skin, used, id)) return;
  if (Engine::SpriteRenderer* head = headSprite.get(); HeroSpriteValid(head, id)) head->SetSpriteId(id);
}

void Hero::dressParts(PackType k, const Skin& skin) {
  const Skin* used = nullptr;
  int id = 0;
  if (!Resolve(k, skin, used, id)) return;
  // at() finds its key because Resolve succeeds only with an id the catalogue holds; the record
  // itself may still be null.
  const auto& record = CoreDataShop::AllEquipComplect().at(id);
  if (!record) return;
  FillSlots();
  for (const auto& [element, spriteId] : record->Parts) {
    auto it = allSprites.find(element);
    if (it == allSprites.end()) continue;
    // A figure drawn from another sprite table (a miniature, the build screen) keeps its own
    // picture for a piece that table does not have.
    if (Engine::SpriteRenderer* s = it->second.get(); HeroSpriteValid(s, spriteId)) s->SetSpriteId(spriteId);
  }
}

void Hero::dressCockpit(const Skin& skin) {
  Engine::SpriteRenderer* cockpit = cockpitSprite.get();
  if (!cockpit) return;
  const Skin* used = nullptr;
  int id = 0;
  if (!Resolve(PackType::cockpit, skin, used, id)) return;
  // The skin's own picture goes on first; the branches below may replace it.
  if (HeroSpriteValid(cockpit, id)) cockpit->SetSpriteId(id);
  PartSPrCabin* cabin = cabinProperties.get();
  ::RoofJoint* roof = cabin ? cabin->roofJoint() : nullptr;
  GameMode* mode = CoreData::gameMode();
  if (mode && mode->CanChangeCockpit()) {
    if (!cabin) return;  // the garage's figure and the miniatures touch no roof
    using GS = CoreData::GameState;
    const bool building = CoreData::IsGameStateOneOfThese({GS::mainMenu, GS::carBuild, GS::roverBuilderMenu});
    // Outside the building states picture 556 gives way to 555 and the roof follows
    // EnableRoofJoint(). In those states 556 stays and the roof is switched off, as for other
    // cockpits.
    if (id == BigfootAssembledCabinSpriteID && !building) {
      cockpit->SetSpriteId(BigfootBottomCabinSpriteID);
      if (roof) roof->SwitchRoof(::RoofJoint::EnableRoofJoint());
    } else if (roof) {
      roof->SwitchRoof(false);
    }
    return;
  }
  // Reached without a mode, or when the mode forbids cockpit changes: the plain cabin replaces the
  // skin's picture.
  if (HeroSpriteValid(cockpit, PlainCabinSpriteID)) cockpit->SetSpriteId(PlainCabinSpriteID);
  if (roof) roof->SwitchRoof(false);
}

}  // namespace DH
