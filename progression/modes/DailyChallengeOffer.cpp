/*
 * Offers the daily challenge in a window that shows either a play button or a lock with the time
 * left. The daily timer decides which, read on opening and then about once a second; a tap on play
 * hands over to the shared start of a run.
 */
#include "progression/modes/DailyChallengeOffer.h"

#include "core/state/CoreData.h"
#include "platform/time.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/Sdk.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH {

// ---- daily challenge offer ----------------------------------------------------------------------
void DailyChallengeOffer::OnEnable() {
  BaseWindow::OnEnable();
  HookButton(btn_play, "Play", [this] { play(); });
  SetMeshText(headerTextMesh, TextPresets::Get("Complete_daily_challenge_and_get_rewards"));
  realTimer = 0;
  updateTimerButtonState();
  ZQ::Sdk::showBanner();
}

void DailyChallengeOffer::OnDisable() {
  BaseWindow::OnDisable();
  ZQ::Sdk::hideInter();
}

void DailyChallengeOffer::Update() {
  if (realTimer >= UPDATE_TIME) {
    realTimer = 0;
    updateTimerButtonState();
  }
  realTimer += Engine::Time::deltaTime();
}

void DailyChallengeOffer::updateTimerButtonState() {
  const bool spent = GameModeDailyChallenges::TimerIsActive();
  if (Engine::SpriteRenderer* s = lockedBackground.get()) s->gameObject().SetActive(spent);
  if (UI::SimpleBtn* b = btn_play.get()) b->gameObject().SetActive(!spent);
  if (!spent) return;
  SetMeshText(timerTextMesh, GameModeDailyChallenges::Timer().RemainingToHHMMSS());
  DH2::DH2Utill::PositionIconAndText(timerSprite.get(), timerTextMesh.get(), DH2::DH2Utill::Anchor::Middle, 0.1f, false, false);
}

void DailyChallengeOffer::play() {
  // The button can lag behind the timer by about a second, so the timer is asked again at the tap.
  if (GameModeDailyChallenges::TimerIsActive()) return;
  // The 0 is a filler: for the daily mode StartRun picks the level itself.
  GameModeChallenges::StartRun(CoreData::GameModes::DailyChallenges(), 0, this);
}

}  // namespace DH
