/*
 * Runs the continue offer from its count-down to the restored race. OnEnable takes the last
 * checkpoint and sets the buttons and the clock, and CountdownAnimation then counts until time
 * runs out or close sets skipCheckpoint. The pause flag holds the clock while a purchase or a
 * video is under way. A completed purchase and a rewarded video both set the state to
 * restartFromCheckpoint and then call ResetAllParams, which copies the checkpoint's snapshot into
 * the current run and raises OnReset last.
 */
#include "gameplay/levelend/CheckpointLevelEnd.h"

#include <cmath>

#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/loot/BaseLoot.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "services/EveryplaySDK.h"
#include "services/KesMediationSDK.h"
#include "services/Sdk.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"
#include "ui/widgets/Bars.h"
#include "ui/widgets/Buttons.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/RaceLink.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH {

namespace {
using GS = CoreData::GameState;
constexpr float kT = CheckpointLevelEnd::TIME_TO_SKIP_CHECKPOINT;

CurrencyItem PriceOf(const CheckPoint& cp) { return CurrencyItem(cp.PriceInCrystalsOfCheckpoint(), CurrencyType::CRYSTALS); }
}  // namespace

// The rover builder hears it, below the race.
Engine::Event<CheckPoint*>& CheckpointLevelEnd::OnCheckpointStartLoading() {
  return RaceSignals::Get().OnCheckpointStartLoading;
}

// Counts the second in progress: 9.999 gives 10, 0.5 gives 1. A value just below 0 truncates to 0
// and still gives 1.
int CheckpointLevelEnd::CountNumber(float secondsLeft) { return static_cast<int>(std::trunc(secondsLeft)) + 1; }

// The ring fills as time runs out: 9.999 seconds left gives 0 degrees, half of that gives 180.
float CheckpointLevelEnd::RingAngle(float secondsLeft) { return (kT - secondsLeft) * 360.f / kT; }

void CheckpointLevelEnd::show(int number, float ringAngle) {
  if (ShadowTextMesh* t = counterText.get()) t->setText(std::to_string(number));
  if (UI::CircleBar* ring = circleBar.get()) ring->SetAngleLength(ringAngle);
}

void CheckpointLevelEnd::setAdEnable(bool value) {
  if (UI::SimpleBtn* video = adButton.get()) {
    video->gameObject().SetActive(value);
    // With the spacing of 5.4 the video button stands at 2.7 and the crystal button at -2.7;
    // without the video the crystal button takes the centre.
    if (value) video->transform().SetLocalPosition({spaceBetweenButtons / 2, 0, video->transform().localPosition().z});
  }
  if (UI::SimpleBtn* pay = crystalsButton.get())
    pay->transform().SetLocalPosition({value ? -spaceBetweenButtons / 2 : 0, 0, pay->transform().localPosition().z});
  // The layout above is applied on each call, but the subscriptions change only when the value
  // does, so enabling twice does not make one click or reward count twice.
  if (value == adEnableCache) return;
  adEnableCache = value;
  ads_.clear();
  if (!value) return;
  ads_ += KesMediationSDK::OnAdRewardedSuccess().Subscribe([this] { onAdRewardedVideoResultSuccess(); });
  ads_ += KesMediationSDK::OnAdVideoFinished().Subscribe([this](int type) { onAdRewardedVideoFinished(type); });
  if (UI::SimpleBtn* video = adButton.get())
    ads_ += video->OnButtonClick.Subscribe([this](Engine::Object* s) { watchVideoBtnClick(s); });
}

void CheckpointLevelEnd::OnEnable() {
  setAdEnable(true);
  skipCheckpoint = false;
  if (UI::SimpleBtn* pay = crystalsButton.get())
    controls_ += pay->OnButtonClick.Subscribe([this](Engine::Object* s) { checkPointButtonCrystalsClick(s); });
  if (Engine::UICollider* skip = item.get())
    controls_ += skip->onClick.Subscribe([this](const Engine::TouchInfo&) { close(); });
  checkPoint = CheckPoint::LastTakenCheckpoint();
  CheckPoint* cp = checkPoint.get();
  // With no checkpoint there is nothing to sell: skipCheckpoint is set at once, so the loop in
  // CountdownAnimation does not run a single step.
  if (!cp) {
    pause = false;
    skipCheckpoint = true;
    secondsToEnd = 0;
    if (ShadowTextMesh* t = counterText.get()) t->setText("0");
    if (UI::CircleBar* ring = circleBar.get()) ring->SetAngleLength(360);
    return;
  }
  const CurrencyItem price = PriceOf(*cp);
  if (UI::SimpleBtn* pay = crystalsButton.get())
    pay->SetText(price.Money == 0 ? TextPresets::Get(TextPresets::FREE) : std::to_string(price.Money) + TextPresets::CRYSTALS,
                 0.65f);
  if (ShadowTextMesh* label = adButtonText.get()) {
    label->setText(TextPresets::Get(TextPresets::WATCH_VIDEO));
    DH2Utill::PositionIconAndText(adButtonTextIcon.get(), label->MainMesh(), DH2Utill::Anchor::Middle, 0.1f, true, true);
  }
  int shown;
  // The pause flag outlives OnDisable, and that is how a return from the shop is told from a fresh
  // opening. A fresh opening, or a return with enough crystals, gets the full time again.
  if (CurrencyManager::CanBuyItem(price) || !pause) {
    secondsToEnd = kT;
    shown = 10;
  } else {
    // Back from the crystal shop still short of crystals: the count goes on from where it stood.
    shown = CountNumber(secondsToEnd);
  }
  // Cleared only after the test above has used it; from here the clock may run.
  pause = false;
  show(shown, RingAngle(secondsToEnd));
}

void CheckpointLevelEnd::OnDisable() {
  checkPoint.reset();
  setAdEnable(false);
  // OnEnable subscribes anew each time, so handlers left here would answer one click several
  // times.
  controls_.clear();
}

Engine::Routine CheckpointLevelEnd::CountdownAnimation() {
  // While paused the loop keeps turning and redrawing without taking time off, so the count
  // resumes from the same value. A skip is noticed at the next fixed step.
  while (!skipCheckpoint && secondsToEnd >= 0) {
    show(CountNumber(secondsToEnd), RingAngle(secondsToEnd));
    co_await Engine::WaitForFixedUpdate{};
    if (!pause) secondsToEnd -= Engine::Time::fixedDeltaTime();
  }
  pause = false;
  show(CountNumber(secondsToEnd), 360);
}

void CheckpointLevelEnd::close() { skipCheckpoint = true; }

void CheckpointLevelEnd::checkPointButtonCrystalsClick(Engine::Object*) {
  CheckPoint* cp = checkPoint.get();
  if (!cp) return;
  const CurrencyItem price = PriceOf(*cp);
  // Set before TryBuy because both callbacks clear it; set afterwards, it would undo a callback
  // that ran inside the call and leave the clock standing.
  if (!CurrencyManager::CanBuyItem(price)) pause = true;
  // The callbacks hold a Ref and test it, so an answer that comes after the panel is gone does
  // nothing.
  Engine::Ref<CheckpointLevelEnd> self(this);
  CurrencyManager::TryBuy(
      price, CurrencyManager::REASON_OF_CHANGE::none, {},
      [self](std::any) {
        if (CheckpointLevelEnd* p = self.get()) p->buyCheckPoint();
      },
      [self](std::any) {
        if (CheckpointLevelEnd* p = self.get()) p->onDiscard();
      });
}

void CheckpointLevelEnd::buyCheckPoint() {
  pause = false;
  CoreData::setGameState(GS::restartFromCheckpoint);
  ResetAllParams();
}

void CheckpointLevelEnd::onDiscard() { pause = false; }

void CheckpointLevelEnd::watchVideoBtnClick(Engine::Object*) {
  pause = true;
  Engine::Ref<CheckpointLevelEnd> self(this);
  ZQ::Sdk::showVideo([self](ZQ::AdState state) {
    // The answer can come when the panel is already closed, so the coroutine is started only on a
    // live, enabled panel.
    if (CheckpointLevelEnd* p = self.get(); p && p->isActiveAndEnabled())
      p->StartCoroutine(p->onPressedRetryButton_WithW(state == ZQ::AdState::SUCC));
  });
}

Engine::Routine CheckpointLevelEnd::onPressedRetryButton_WithW(bool succ) {
  co_await Engine::WaitForSecondsRealtime{0.1f};
  if (succ) KesMediationSDK::ShowRewardedVideo(KesMediationManager::ADZones::failCheckpoint, "SplashLevelEnded");
}

void CheckpointLevelEnd::onAdRewardedVideoResultSuccess() {
  // OnDisable resets the checkpoint, so a reward reported after that changes neither the game
  // state nor the run.
  if (!checkPoint) return;
  pause = false;
  CoreData::setGameState(GS::restartFromCheckpoint);
  ResetAllParams();
}

void CheckpointLevelEnd::onAdRewardedVideoFinished(int) { pause = false; }

void CheckpointLevelEnd::ResetAllParams() { ResetAllParams(checkPoint.get()); }

void CheckpointLevelEnd::ResetAllParams(CheckPoint* cp) {
  if (!cp) return;
  ZQ::Sdk::showBanner();
  // Listeners get the checkpoint before any run value is restored, so they must read the snapshot
  // from it and not from the current run.
  OnCheckpointStartLoading().Raise(cp);
  const CheckpointSettings& snap = cp->checkpointSettings;
  LevelParam& run = CoreData::CurrentLevel();
  // Limits first: the energy setter clamps to the limit in force, and the failed run's limit
  // (parts lost) can be lower than the checkpoint's, which would cut the restored energy.
  run.setEnergyRealLimit(snap.energyRealLimit);
  run.setEnergyLimit(snap.energyLimit);
  run.setEnergy(snap.energy);
  run.turboIsActivated = snap.turboIsActivated;
  run.anyPartWasBroken = snap.anyPartWasBroken;
  ::RoofJoint::SetEnableRoofJoint(snap.cabinRoofIsAlive);
  for (const auto& ref : CarElement::RoverImpact::AllRoverParts()) {
    // The list holds references that may have gone empty, so each is tested. The first cabin found
    // gets its roof switched and ends the search.
    Part* part = ref.get();
    if (!part || part->info.type != CoreDataShop::PartType::cabin) continue;
    auto* cabin = dynamic_cast<PartSPrCabin*>(part->properties.SpecialProperties.get());
    if (::RoofJoint* roof = cabin ? cabin->roofJoint() : nullptr) roof->SwitchRoof(snap.cabinRoofIsAlive);
    break;
  }
  run.setFlightTime(0);
  run.Coin = 0;
  CarBlackBox::ClearAllStats();
  CarBlackBox::ResetPrevCabinPosition();
  // The batteries taken since the checkpoint lie in their places again; coins stay taken.
  BaseLoot::ActivateLootsOfType(BaseLoot::LootType::Battary);
  run.setMileage(snap.mileage);
  run.setProgress(snap.progress);
  run.setTotalDistanceTravelled(snap.totalDistanceTravelled);
  const std::vector<double>& all = run.RealTimePointList();
  // Every 100 m time taken before the checkpoint stays, with the time it was taken at; the rebuilt
  // cabin goes on from the marks the run holds (the telemetry), so none is taken twice.
  const size_t keep = snap.lastTimePointIndex < 0 ? 0 : static_cast<size_t>(snap.lastTimePointIndex) + 1;
  // The stored value is an index, so the count is one more: index 4 keeps five times, a negative
  // index keeps none, and min stops the copy at the list's end. The copy is finished before the
  // run's list is replaced.
  run.setRealTimePoint(std::make_shared<std::vector<double>>(all.begin(), all.begin() + std::min(keep, all.size())));
  CarElement::RoverImpact::countOfActivePart() = CarElement::RoverImpact::checkPointSavedcountOfActivePart();
  // The jet button becomes ready again only if a turbine is present and the jet was still unused
  // at the checkpoint.
  if (CarElement::RoverImpact::GetCountOfActivePart(CoreDataShop::PartType::turbine) > 0 && !snap.turboIsActivated)
    CarController::btnJetState() = CarController::BtnJetState::Normal;
  if (GameMode* mode = CoreData::gameMode()) mode->ReturnToGame();
  run.setCountOfUsingCheckpoint(run.CountOfUsingCheckpoint() + 1);
  // Raised after the run values and the mode are back, so listeners see the restored race.
  OnReset().Raise();
  // A recording still in progress from the failed run is ended first, so the continued run starts
  // its own.
  if (EveryplaySDK::VideoBufferIsActive()) EveryplaySDK::StopRecording();
  EveryplaySDK::StartRecording();
}

}  // namespace DH
