#include "gameplay/pilot/Hero.h"

#include "core/state/CoreData.h"
#include "economy/data/PartData.h"
#include "gameplay/modes/GameMode.h"

namespace DH {

using E = CoreDataShop::EquipmentElementType;
using P = CoreDataShop::EquipmentPackType;

void Hero::fillSlots() {
  if (!allSprites.empty()) return;
  const std::pair<E, Engine::Ref<Engine::SpriteRenderer>*> slots[] = {
      {E::hero_head, &headSprite},         {E::hero_neck, &neckSprite},
      {E::hero_arm, &armSprite},           {E::hero_backarm, &backarmSprite},
      {E::hero_foot, &footSprite},         {E::hero_backfoot, &backfootSprite},
      {E::hero_forearm, &forearmSprite},   {E::hero_backforearm, &backforearmSprite},
      {E::hero_leg, &legSprite},           {E::hero_backleg, &backlegSprite},
      {E::hero_belly, &bellySprite},       {E::hero_ass, &assSprite},
      {E::hero_torso, &torsoSprite},       {E::hero_cockpit, &cockpitSprite},
  };
  for (const auto& [type, field] : slots) allSprites[type] = *field;
}

Engine::SpriteRenderer* Hero::GetSpriteByType(ElementType type) {
  fillSlots();
  auto it = allSprites.find(type);
  return it == allSprites.end() ? nullptr : it->second.get();
}

void Hero::Start() {
  fillSlots();
  if (!notUpdatable) UpdateSprite();
}

bool Hero::resolve(const Skin& skin, PackType pack, int& id) {
  auto it = skin.find(pack);
  if (it == skin.end()) return false;
  id = it->second;
  const auto& catalogue = CoreDataShop::AllEquipComplect();
  if (catalogue.count(id)) return true;
  const auto& worn = CoreDataShop::ActiveEquipmentPack();
  auto w = worn.find(pack);
  if (w == worn.end() || !catalogue.count(w->second)) return false;
  id = w->second;
  return true;
}

void Hero::dressCockpit(const Skin& skin) {
  Engine::SpriteRenderer* cockpit = cockpitSprite.get();
  if (!cockpit) return;
  int id = 0;
  if (resolve(skin, P::cockpit, id)) {
    if (cockpit->collection() && cockpit->collection()->IsValidSpriteId(id)) cockpit->SetSpriteId(id);
  }
  GameMode* mode = CoreData::gameMode();
  // A mode that keeps every rover in the plain cabin shows it whatever is worn.
  if (mode && !mode->CanChangeCockpit() && cockpit->collection() &&
      cockpit->collection()->IsValidSpriteId(static_cast<int>(CoreDataShop::PartType::cabin)))
    cockpit->SetSpriteId(static_cast<int>(CoreDataShop::PartType::cabin));
}

void Hero::UpdateSprite() { UpdateSprite(CoreDataShop::ActiveEquipmentPack(), false); }

void Hero::UpdateSprite(const Skin& skin, bool notUpdatableFlag) {
  fillSlots();
  notUpdatable = notUpdatableFlag;
  dressCockpit(skin);
  const auto& catalogue = CoreDataShop::AllEquipComplect();
  int id = 0;
  if (resolve(skin, P::helmet, id)) {
    Engine::SpriteRenderer* head = headSprite.get();
    if (head && head->collection() && head->collection()->IsValidSpriteId(id)) head->SetSpriteId(id);
  }
  for (P pack : {P::top_part, P::bottom_part}) {
    if (!resolve(skin, pack, id)) continue;
    auto it = catalogue.find(id);
    if (it == catalogue.end() || !it->second) continue;
    for (const auto& [element, spriteId] : it->second->Parts) {
      auto slot = allSprites.find(element);
      if (slot == allSprites.end()) continue;
      // A figure drawn from another sprite table (a miniature, the build screen) keeps its own
      // picture for a piece that table does not have.
      Engine::SpriteRenderer* s = slot->second.get();
      if (s && s->collection() && s->collection()->IsValidSpriteId(spriteId)) s->SetSpriteId(spriteId);
    }
  }
}

void Hero::SetCocpitSprite(Engine::SpriteRenderer* cockpit) {
  fillSlots();
  cockpitSprite = Engine::Ref(cockpit);
  allSprites[E::hero_cockpit] = cockpitSprite;
  dressCockpit(CoreDataShop::ActiveEquipmentPack());
}

}  // namespace DH
