#include "gameplay/modes/LivesBar.h"

#include "platform/time.h"
#include "ui/text/TextFormatter.h"

namespace DH {

void LivesBar::OnEnable() { SetDateOfGameMode(CoreData::GameModes::get(gameModeId)); }

void LivesBar::OnDisable() { changed_.reset(); }

void LivesBar::SetDateOfGameMode(GameMode* mode) {
  if (!mode) return;
  changed_.reset();
  data_ = &mode->Data();
  gameModeId = mode->Id();
  updateTimer();
  if (Engine::SpriteRenderer* icon = iconOfAttempts.get()) icon->SetSpriteId(data_->AttemptsSmallIcon());
  if (!clockContainer)
    if (ShadowTextMesh* t = nextLiveInText.get()) clockContainer = Engine::Ref(&t->gameObject());
  changed_ = data_->LivesWasChanged().Subscribe([this] {
    UpdateMesh();
    // The clock comes back as soon as an attempt is spent, not only at the next second's refresh.
    updateTimer();
  });
  UpdateMesh();
}

void LivesBar::UpdateMesh() {
  if (!data_) return;
  if (ShadowTextMesh* t = textMesh.get()) t->setText(TextFormatter::FormatNumber(data_->Attempts()));
}

void LivesBar::Update() {
  if (accumulator_ >= UPDATE_TIMER_LIMIT) {
    accumulator_ = 0;
    updateTimer();
  } else {
    accumulator_ += Engine::Time::deltaTime();
  }
}

void LivesBar::updateTimer() {
  ShadowTextMesh* text = nextLiveInText.get();
  if (!text) return;
  Engine::GameObject* clock = clockContainer ? clockContainer.get() : &text->gameObject();
  const bool refilling = data_ && data_->DoesAttemptsExists() && data_->Attempts() < data_->MaxAttempts();
  // Shown again whenever the attempts drop below the maximum, however often it was hidden.
  if (clock && clock->activeSelf() != refilling) clock->SetActive(refilling);
  if (refilling) text->setText(TextFormatter::FormatTimeHhmmss(data_->NextAttemptsIn()));
}

}  // namespace DH
