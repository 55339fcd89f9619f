/*
 * Prepares the physics and the shared race data when a level scene comes alive. Awake publishes
 * itself as the live instance, hands out the backdrop record and critical altitudes, settles on a
 * gravity, and only then raises the event, so subscribers find all of this in place. The live
 * instance and event sit in the context, shared by the static accessors, and Forget withdraws the
 * instance.
 */
#include "gameplay/level/LevelInitial.h"

#include <cmath>
#include <string>

#include "core/boot/SceneSwitcher.h"
#include "core/config/LevelConfigurations.h"
#include "platform/context.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/level/LevelConfig.h"
#include "core/state/LevelInfo.h"
#include "core/state/LevelParam.h"
#include "platform/log.h"
#include "gameplay/RaceHooks.h"
#include "platform/physics2d.h"

namespace DH {

namespace {
struct LevelInitialLive {
  Engine::Event<LevelInitial*> levelMapWasInit;
  Engine::Ref<LevelInitial> instance;
};
LevelInitialLive& Live() { return Ctx<LevelInitialLive>(); }
}  // namespace

Engine::Event<LevelInitial*>& LevelInitial::LevelMapWasInit() { return Live().levelMapWasInit; }
LevelInitial* LevelInitial::Instance() { return Live().instance.get(); }
bool LevelInitial::WasInit() {
  LevelInitial* i = Instance();
  return i && i->wasInit;
}

void LevelInitial::Awake() {
  Live().instance = Engine::Ref(this);
  // A level scene without its configuration component has no backdrop record: the background
  // keeps the sprites the scene has.
  CoreDataShop::LevelConfig() = config ? std::make_shared<LevelConfigurations>(*this) : nullptr;
  if (LevelConfig* c = config.get()) {
    CarBlackBox::TopCriticalAltitude() = c->LevelTopPosition;
    CarBlackBox::BottomCriticalAltitude() = c->LevelBottomPosition;
  }
  float gravity = DEFAULT_GRAVITATION;
  const int levelId = CoreData::CurrentLevel().levelID();
  auto it = CoreDataShop::AllLevelsInfo().find(static_cast<Level::LevelName>(levelId));
  // The planet's record replaces the default, and for the tournament level a value from the hook
  // in turn replaces the record's.
  if (it != CoreDataShop::AllLevelsInfo().end() && it->second) gravity = it->second->GravityForce;
  if (levelId == static_cast<int>(Level::LevelName::Tournament))
    if (const std::optional<float> pull = RaceHooks::TournamentGravity()()) gravity = *pull;
  // A planet record or tournament that gives no usable pull (none, zero, upward) falls back to
  // the default rather than letting the rover float off.
  if (!std::isfinite(gravity) || gravity <= 0) {
    Engine::Log::Warning("LevelInitial.Awake : no usable gravity " + std::to_string(gravity) + " for level " +
                         std::to_string(levelId) + ", " + std::to_string(DEFAULT_GRAVITATION) + " is used");
    gravity = DEFAULT_GRAVITATION;
  }
  // The pull is kept as a positive number and y points up, so 9.8 becomes (0, -9.8).
  Engine::Physics2D::SetGravity({0, -gravity});
  LevelMapWasInit().Raise(this);
  // Set after the event, so a subscriber that asks WasInit() while it is being raised still gets
  // false.
  wasInit = true;
  if (CoreData::MainData::TotalRaceCount() == 1)
    SceneSwitcher::TurnOffCrossFadeElement();
  else
    SceneSwitcher::StartFadeInAnimation();
}

void LevelInitial::Forget() {
  wasInit = false;
  // Cleared only while it still points here, so that a level scene whose Awake has already taken
  // the slot keeps it. This also lets OnDisable and OnDestroy both call Forget.
  if (Live().instance.get() == this) Live().instance.reset();
}

void LevelInitial::OnDisable() { Forget(); }
void LevelInitial::OnDestroy() { Forget(); }

}  // namespace DH
