/*
 * Three signals drive the pointer. Region changes choose the battery that is followed, visibility
 * changes of that battery fade the pointer in or out, and mileage changes move it and rewrite its
 * distance. The handlers share currentBattery and isHidden: the first is empty while there is
 * nothing to follow, the second keeps repeated signals from restarting a fade.
 */
#include "gameplay/hud/BatteryIndicator.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "gameplay/loot/BaseLoot.h"
#include "ui/anim/DOEGroupAnimators.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextFormatter.h"
#include "ui/util/CameraConfig.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/common/RaceMath.h"

namespace DH {

namespace {
// The modes whose races have no battery pointer.
bool ModeShowsPointer() {
  using Id = CoreData::GameModeId;
  GameMode* mode = CoreData::gameMode();
  // Modes are compared as objects, so a null current mode counts as one with a pointer.
  for (Id id : {Id::Tournament, Id::Dailychallenge, Id::Moon})
    if (mode && mode == CoreData::GameModes::get(id)) return false;
  return true;
}
}  // namespace

std::string BatteryIndicator::DistanceText(float metres) {
  // The same unit style as the race's distance ("297 m").
  return TextFormatter::FormatNumber(static_cast<int>(std::trunc(RaceMath::RoundEven(metres, 1)))) + " m";
}

void BatteryIndicator::Awake() {
  transform().SetLocalPosition(transform().localPosition() - CameraConfig::GetDeviceOffset());
}

void BatteryIndicator::Start() {
  // Without subscriptions the pointer keeps its initial hidden state for the whole race.
  if (CoreData::CurrentLevelIsNull() || !ModeShowsPointer()) return;
  listening_ += CarBlackBox::MileageChangeAction().Subscribe([this](float m) { updateIndicator(m); });
  listening_ += BaseLoot::LootVisibilityChanged().Subscribe(
      [this](bool onScreen, bool region, BaseLoot* loot) { changeIndicatorStateFromLoot(onScreen, region, loot); });
  // The two loot signals pass their flags in opposite order: here the region comes first, above
  // the on-screen flag does.
  listening_ += BaseLoot::VisibleRegionAction().Subscribe(
      [this](bool region, bool onScreen, BaseLoot* loot) { changeIndicatorStateFromRegion(region, onScreen, loot); });
}

void BatteryIndicator::OnDestroy() { listening_.clear(); }

void BatteryIndicator::OnEnable() {
  DOEFade* f = fade.get();
  if (!f || !isHidden) return;
  // Straight to the faded-out end.
  f->SetDuration(0);
  f->DOERestart();
  // The normal duration is put back so that later fades are animated again.
  f->SetDuration(ANIMATION_DURATION);
}

void BatteryIndicator::OnDisable() {
  if (DOEFade* f = fade.get(); f && !isHidden) f->DOERewind();
}

void BatteryIndicator::fadeIndicator() {
  if (isHidden) return;
  if (DOEFade* f = fade.get()) f->DOERestart();
  isHidden = true;
}

void BatteryIndicator::unfadeIndicator() {
  if (!isHidden) return;
  if (DOEFade* f = fade.get()) f->DOERewind();
  isHidden = false;
}

// Entering a region makes that battery the followed one, and leaving clears it; the visibility
// handler never changes the choice.
void BatteryIndicator::changeIndicatorStateFromRegion(bool regionIsActive, bool lootOnFocus, BaseLoot* loot) {
  if (!loot || static_cast<int>(loot->lootType()) != indicationLootType) return;
  currentBattery = regionIsActive ? Engine::Ref<BaseLoot>(loot) : Engine::Ref<BaseLoot>();
  if (!currentBattery || lootOnFocus)
    fadeIndicator();
  else
    unfadeIndicator();
}

void BatteryIndicator::changeIndicatorStateFromLoot(bool lootOnFocus, bool regionIsActive, BaseLoot* loot) {
  // Batteries other than the followed one must not fade the pointer.
  if (!loot || static_cast<int>(loot->lootType()) != indicationLootType || loot != currentBattery.get()) return;
  if (!regionIsActive || lootOnFocus)
    fadeIndicator();
  else
    unfadeIndicator();
}

float BatteryIndicator::ScreenHeightOf(Engine::Vector3 world) const {
  Engine::Camera* race = planetCamera.get();
  if (!race) return 0;
  const Engine::Vector3 centre = race->transform().position();
  // The race camera draws the world at a density (and a speed zoom) of its own: its world units
  // are taken to pixels and the pixels to this screen's units.
  const float racePixels = race->basePixelsPerUnit() * race->zoom();
  const float uiPixels = CameraConfig::PixelsPerMeter() * CameraConfig::CameraZoomFactor();
  // Without a usable density the plain world difference is returned, which also avoids dividing by
  // zero.
  if (racePixels <= 0 || uiPixels <= 0) return world.y - centre.y;
  // With 40 race pixels and 100 interface pixels per unit, a battery 3 units above the centre
  // gives 3 * 40 / 100 = 1.2.
  return (world.y - centre.y) * racePixels / uiPixels;
}

void BatteryIndicator::updateIndicator(float) {
  BaseLoot* battery = currentBattery.get();
  if (!battery) return;
  const Engine::Vector3 at = battery->transform().position();
  // Two world units make one metre: a battery at x 700 and a cabin at 106 give 350 - 53 = 297.
  const float dx = at.x / 2 - CarBlackBox::cabinTransformPosition().x / 2;
  if (ShadowTextMesh* t = textMesh.get()) t->setText(DistanceText(dx));
  const float h = CameraConfig::ScreenHeightPerUnits();
  const float lo = bottomOffset - h / 2, hi = h / 2 - topOffset;
  // A view 20 units high gives a band from -3.4 to 7.35 with the default margins. Below 9.25 units
  // the two ends swap, and std::clamp needs them in order, hence the min and max.
  const float y = std::clamp(ScreenHeightOf(at), std::min(lo, hi), std::max(lo, hi));
  setAnimationTween(Engine::DOLocalMoveY(transform(), y, ANIMATION_DURATION));
}

}  // namespace DH
