#pragma once
// The pickups of the track as an editor would have made them: an icon (its sprite id is the
// kind), a glow behind it that turns while it is on screen, the count text of opened boxes, a
// trigger on the pickup layer that the rover's colliders enter, and for a battery its indication
// region reaching back along the track.
#include <memory>
#include <string>

#include "gameplay/loot/BaseLoot.h"
#include "platform/object.h"
#include "platform/sprites.h"

namespace DH::Content {

// The indication region of a battery, in metres: how far back along the track and how far above
// and below it the battery pointer shows the battery.
constexpr float kBatteryIndicationBack = 60.f;
constexpr float kBatteryIndicationUp = 15.f;
constexpr float kBatteryIndicationDown = 15.f;

// The loot sprite table "Art/loot_sprites", read once and registered.
std::shared_ptr<Engine::SpriteCollection> LootSprites();
// A pickup of the kind under `parent` at a local position (its depth is the pickups' own).
BaseLoot* BuildLoot(Engine::Transform* parent, BaseLootType kind, Engine::Vector2 localPosition, const std::string& id);

}  // namespace DH::Content
