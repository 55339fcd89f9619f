/*
 * Lights up checkpoints and ends the race at the finish. Trigger contacts call TryTake or
 * TryFinish both on entering and on staying, so a flag on each object lets one accepted contact
 * count. The price methods turn the distance between rover and checkpoint into coins and crystals.
 * TryFinish sets the finish state and plays the flag's animation, whose coroutines lead through
 * the level-up and trophy dialogs to the level-end dialog.
 */
#include "gameplay/checkpoint/CheckPoint.h"

#include <cmath>

#include "platform/context.h"
#include "core/state/CoreData.h"
#include "gameplay/controller/GameController.h"
#include "core/state/LevelParam.h"
#include "gameplay/RaceHooks.h"
#include "gameplay/modes/GameMode.h"
#include "services/AudioManager.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/Presets.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/RaceLink.h"

namespace DH {

namespace {
struct CheckpointLive {
  Engine::Ref<CheckPoint> lastTaken;
  Engine::Ref<Trigger::FinishFlag> finishFlag;
};
CheckpointLive& Live() { return Ctx<CheckpointLive>(); }

using GS = CoreData::GameState;

// Keeps a scene object of a level at the depth the level's objects share.
void KeepDepth(Engine::Transform& t, float z) {
  const Engine::Vector3 p = t.localPosition();
  if (p.z != z) t.SetLocalPosition({p.x, p.y, z});
}
}  // namespace

CheckpointSettings::CheckpointSettings()
    : ownLevelParam(std::make_shared<LevelParam>()), levelParam(ownLevelParam.get()) {}

Engine::Ref<CheckPoint>& CheckPoint::LastTakenCheckpoint() { return Live().lastTaken; }
// The rover's damage hears it, below the race.
Engine::Event<CheckPoint*>& CheckPoint::OnCheckpointCompleted() { return RaceSignals::Get().OnCheckpointCompleted; }


Engine::Vector3 CheckPoint::RoverStartPosition() const {
  Engine::GameObject* centre = checkpointSettings.gizmoCenter.get();
  const Engine::Vector3 c = centre ? centre->transform().position() : transform().position();
  return {c.x, c.y - yPosCoeff, c.z};
}

// Two world units make one metre. Without a rover the distance runs from x 0, and a checkpoint
// behind the rover gives a negative one.
float CheckPoint::CheckPointDistance() const {
  const Engine::Transform* car = GameController::carContainerTransform();
  const float carX = car ? car->position().x : 0;
  return (RoverStartPosition().x - carX) * 0.5f;
}

// Each begun stretch of 50 metres costs 50, times countOfTry: 120 metres give 2.4, rounded up to
// 3, so 150, or 300 when countOfTry is 2.
int CheckPoint::priceOfCheckpoint() const {
  return countOfTry * static_cast<int>(std::ceil(CheckPointDistance() / 50.f)) * 50;
}

// Rounds up only when the remainder is above half the rate: at a rate of 40, 150 coins give 3 with
// 30 left over, so 4 crystals. Outside the tutorial, even a zero or negative coin price costs
// minCrystalsCount.
int CheckPoint::PriceInCrystalsOfCheckpoint() const {
  if (CoreData::CurrentLevel().levelID() == static_cast<int>(Level::LevelName::Tutorial)) return 0;
  const int p = priceOfCheckpoint();
  const int c = CoreData::COINS_TO_CRYSTAL_COEF();
  int crystals = p / c;
  if (p % c > c / 2) ++crystals;
  return std::max(crystals, minCrystalsCount);
}

// The reset keeps a newly started level from holding on to a checkpoint taken before it.
void CheckPoint::Start() {
  LastTakenCheckpoint().reset();
  if (auto* caption = ckeckPointTextMesh.get()) caption->SetColor(ColorPresets::TRANSPARENT);
  KeepDepth(transform(), ozDefPosition);
}

void CheckPoint::TryTake() {
  const GS state = CoreData::gameState();
  if (wasTriggered || state == GS::finish || (state != GS::gameRuning && state != GS::returnToGame)) return;
  // Set before the event is raised, so a listener that leads back here cannot take the checkpoint
  // twice.
  wasTriggered = true;
  OnCheckpointCompleted().Raise(this);
  if (auto* caption = ckeckPointTextMesh.get()) {
    caption->SetColor(ColorPresets::NORMAL);
    StartCoroutine(captionAnimation());
  }
  if (auto* lamp = checkPointLamp.get()) lamp->gameObject().SetActive(true);
  AudioManager::PlayFx(AudioManager::ClipNameID::Loot_checkpoint);
}

Engine::Routine CheckPoint::captionAnimation() {
  Engine::TextMesh* caption = ckeckPointTextMesh.get();
  if (!caption) co_return;
  Engine::Transform& t = caption->transform();
  const Engine::Vector3 from = t.localPosition();
  float elapsed = 0;
  while (elapsed < textAnimationTime) {
    co_await Engine::NextFrame{};
    caption = ckeckPointTextMesh.get();
    if (!caption) co_return;
    elapsed += Engine::Time::deltaTime();
    // The cap makes the last step fully transparent and exactly 2.5 units up. After 0.75 of the
    // 1.5 seconds k is 0.5 and the caption has risen 1.25.
    const float k = std::min(elapsed / textAnimationTime, 1.f);
    caption->SetColor(Engine::Color::Lerp(ColorPresets::NORMAL, ColorPresets::TRANSPARENT, k));
    caption->transform().SetLocalPosition({from.x, from.y + 2.5f * k, from.z});
  }
}

// --- the finish ----------------------------------------------------------------------------------
void PointerFinishAnimationController::Play() {
  for (auto* o : {screenAppSpriteAnimator.get(), lightLampSpriteAnimator.get()})
    if (o) o->SetActive(true);
  StartCoroutine(playClip());
}

Engine::Routine PointerFinishAnimationController::playClip() {
  // The finish screen's clip, then the screen's play clip and the routine that leads on.
  co_await Engine::WaitForSeconds{screenClipSeconds};
  StartCoroutine(afterClip());
}

Engine::Routine PointerFinishAnimationController::afterClip() {
  AudioManager::StopControlFxAudio();
  co_await Engine::WaitForSeconds{0.5f};
  if (GameMode* mode = CoreData::gameMode()) mode->AddExperienceByLevel();
  dialogStep();
}

// Opens one dialog at a time. Closing it calls this method again and the checks start from the
// top, until neither of the first two can open and the level end follows. The Ref makes a late
// callback harmless once this component is gone.
void PointerFinishAnimationController::dialogStep() {
  if (GameController::LevelUpCanOpen()) {
    GameController::OpenLevelUp([ref = Engine::Ref<PointerFinishAnimationController>(this)] {
      if (auto* self = ref.get()) self->dialogStep();
    });
    return;
  }
  if (RaceHooks::TrophyNotificationCanOpen()()) {
    RaceHooks::OpenTrophyNotification()([ref = Engine::Ref<PointerFinishAnimationController>(this)] {
      if (auto* self = ref.get()) self->dialogStep();
    });
    return;
  }
  if (SplashController* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(SplashNames::SplashLevelEnded);
}

namespace Trigger {

FinishFlag* FinishFlag::Instance() { return DH2Utill::GetInstance(Live().finishFlag); }

void FinishFlag::Awake() { Live().finishFlag = Engine::Ref(this); }

void FinishFlag::Start() {
  KeepDepth(transform(), ozDefPosition);
  // A flag at local x 1000 makes the level 500 metres long.
  if (!CoreData::CurrentLevelIsNull()) CoreData::CurrentLevel().setMaxLevelLenght(transform().localPosition().x * 0.5f);
  if (GameMode* mode = CoreData::gameMode()) mode->OnFinishFlag();
}

void FinishFlag::TryFinish() {
  if (wasTriggered) return;
  if (CoreData::gameState() != GS::gameRuning) {
    // A rover that rolls over the line with empty energy still finishes.
    SplashController* registry = SplashController::Instance();
    // Going through returnToGame lets the state check below pass. With a dialog already open the
    // run counts as over and the contact is ignored.
    if (CoreData::gameState() == GS::fuelEmpty && !(registry && registry->HasOpenedSplases()))
      CoreData::setGameState(GS::returnToGame);
    else
      return;
  }
  const GS now = CoreData::gameState();
  if (now == GS::finish || (now != GS::gameRuning && now != GS::returnToGame)) return;
  CoreData::setGameState(GS::finish);
  wasTriggered = true;
  if (auto* anim = pointerFinishAnimationController.get()) anim->Play();
}

}  // namespace Trigger

}  // namespace DH
