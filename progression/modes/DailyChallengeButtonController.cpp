/*
 * Switches a menu button between a countdown and a title, depending on whether the daily
 * challenge's timer runs. Refresh works everything out anew from that timer, on enabling and then
 * about once a second, so an extra call does no harm.
 */
#include "progression/modes/DailyChallengeButtonController.h"

#include "platform/context.h"
#include "platform/time.h"
#include "progression/modes/GameModeChallenges.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

namespace {
struct DailyButtonLive {
  Engine::Ref<DailyChallengeButtonController> instance;
};
}  // namespace

DailyChallengeButtonController* DailyChallengeButtonController::Instance() {
  return DH::DH2Utill::GetInstance(DH::Ctx<DailyButtonLive>().instance);
}

void DailyChallengeButtonController::Awake() { DH::Ctx<DailyButtonLive>().instance = Engine::Ref(this); }

void DailyChallengeButtonController::OnEnable() { Refresh(); }

void DailyChallengeButtonController::Update() {
  // The frame's time is added after the check and the surplus is dropped. With frames of 0.4 s the
  // sum is 1.2 after three updates, and the fourth refreshes.
  if (accumulator_ >= UPDATE_TIME) {
    accumulator_ = 0;
    Refresh();
  }
  accumulator_ += Engine::Time::deltaTime();
}

void DailyChallengeButtonController::Refresh() {
  DH::UI::SimpleBtn* button = dailyChallengeButton.get();
  Engine::TextMesh* label = dailyChallengeText.get();
  std::string text;
  if (DH::GameModeDailyChallenges::TimerIsActive()) {
    if (button && button->btnFirstSpriteID() != DAILY_CHALLENGE_SPRITE_TIMER)
      button->setBtnFirstSpriteID(DAILY_CHALLENGE_SPRITE_TIMER);
    text = ::TextFormatter::FormatTimeHhmmss(DH::GameModeDailyChallenges::Timer().Remaining());
  } else {
    if (button) button->setBtnFirstSpriteID(DAILY_CHALLENGE_SPRITE_DONE);
    text = ::TextPresets::Get("Daily_challenge");
  }
  if (label) {
    // The label is set and committed just when its text differs, so a title that stays the same
    // costs no further commits.
    if (label->text() != text) {
      label->SetText(text);
      label->Commit();
    }
  } else if (button && button->btnTextMesh() && button->btnTextMesh()->text() != text) {
    // The button's own label is fitted to the button in every language.
    button->SetText(text, labelMaxScale);
  }
}

}  // namespace DH2
