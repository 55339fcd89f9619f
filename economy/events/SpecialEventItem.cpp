/*
 * Moves a seasonal event through its states and shows the time left of seasonal and game events.
 * Each state operation sets the active flag, then calls the attached callback, if there is one;
 * the just-ended one stores the completion in between. On the screen side, SetContent hands a
 * shared record to a button or the dialog, and updateTimer then turns the record's end into
 * seconds and text on each Update. A tap opens the dialog directly for a game event, while a
 * seasonal event answers through its own click callback.
 */
#include "economy/events/SpecialEventItem.h"

#include <cmath>

#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "economy/CoreDataShop.h"
#include "economy/events/Gift.h"
#include "platform/prefs.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"

namespace DH {

// --- the item ----------------------------------------------------------------------------------
void SpecialEventItem::EventIsNotEvenStarted() {
  // The flag changes before the callback runs, so a callback that asks IsActive() already gets the
  // new state.
  isActive_ = false;
  if (OnEventIsNotEvenStarted) OnEventIsNotEvenStarted(*this);
}

void SpecialEventItem::EventIsActive(bool wasActive) {
  isActive_ = true;
  if (OnEventIsActive) OnEventIsActive(*this, wasActive);
}

void SpecialEventItem::EventJustEnded(bool wasActive) {
  isActive_ = false;
  setEventCompleted();
  if (OnEventJustEnded) OnEventJustEnded(*this, wasActive);
}

void SpecialEventItem::EventHasAlreadyPassed() {
  isActive_ = false;
  if (OnEventHasAlreadyPassed) OnEventHasAlreadyPassed(*this);
}

void SpecialEventItem::setEventCompleted() {
  // The deleted key is built from EventName, so it matches the found-loot record only when the
  // loot carries the same name. The save is requested last, after both changes.
  Engine::Prefs::DeleteKey(std::string(PrefsPresets::SpecialEventPrefix) + EventName);
  CoreDataSaver::SetCompletedEvent(EventName);
  Engine::Prefs::RequestSave();
}

void SpecialEventItem::giveEventGift() {
  // An event with a gift grants it once; every event is completed, with a gift or without.
  if (std::shared_ptr<Gift> gift = EventGift()) gift->GiveGift();
  setEventCompleted();
}

SpecialEventItem::Callback SpecialEventItem::SetInformationWnd(const InformationWindow& window) {
  return [window](SpecialEventItem& item) {
    SplashController* registry = SplashController::Instance();
    if (!registry) return;
    UI::SplashSpecialEventInfo* dialog = registry->splashSpecialEventInfo.get();
    registry->RegisterOpenedSplash(SplashNames::SplashSpecialEventInfo);
    if (!dialog) return;
    // The dialog holds the catalogue's own record.
    std::shared_ptr<SpecialEventItem> held;
    // The callback receives a plain reference while the dialog keeps a shared pointer, so the
    // owner is looked up by address. A copy of a catalogue record does not match.
    for (const auto& e : CoreDataShop::SpecialEvents())
      if (e.get() == &item) held = e;
    // An item outside the catalogue is shown through a new record with its name, icon and dates;
    // loot, texts and callbacks are not carried over.
    if (!held) held = std::make_shared<SpecialEventItem>(item.EventName, item.IconID, item.StartTime, item.EndTime);
    dialog->SetContent(held, window.BackgroundSpriteID, window.HeadText, window.AnnotationText);
  };
}

namespace UI {

double SecondsLeft(const SpecialEventItem& item) {
  // The tick difference becomes a double before the division, so fractions survive: 15,000,000
  // ticks left give 1.5 seconds. After the end the result is negative.
  return static_cast<double>(item.EndTime - Engine::DateTime::Now().Ticks()) / Engine::TimeSpan::TicksPerSecond;
}

double SecondsLeft(const GameEvent& event) {
  const Engine::DateTime now = Engine::DateTime::Now();
  return (event.EndIn(now) - now).TotalSeconds();
}

namespace {
// Writes the text only when it changes.
void ShowTime(const Engine::Ref<Engine::TextMesh>& mesh, double seconds) {
  Engine::TextMesh* t = mesh.get();
  if (!t) return;
  // Whole seconds are shown, rounded down: 59.9 becomes 59. The text therefore stays equal over
  // many frames, and the early return below skips the mesh work.
  const std::string text = TextFormatter::FormatTimeHhmmss(Engine::TimeSpan::FromSeconds(std::floor(seconds)));
  if (t->text() == text) return;
  t->SetText(text);
  t->Commit();
}

// Either axis alone decides: from (100, 100), a release at (109, 91) is still a tap, one at (110,
// 100) is a slide.
bool Moved(Engine::Vector2 from, Engine::Vector2 to) {
  return std::fabs(to.x - from.x) >= 10 || std::fabs(to.y - from.y) >= 10;
}
}  // namespace

// --- the information dialog -------------------------------------------------------------------------
void SplashSpecialEventInfo::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

void SplashSpecialEventInfo::OnEnable() {
  SplashBase::OnEnable();
  moveSplashToDefPosition();
  if (SimpleBtn* b = closeButton.get()) close_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { CloseSplash(); });
}

void SplashSpecialEventInfo::OnDisable() {
  SplashBase::OnDisable();
  close_.reset();
}

void SplashSpecialEventInfo::SetContent(std::shared_ptr<SpecialEventItem> item, int backgroundSpriteID,
                                        const std::string& titleKey, const std::string& descriptionKey) {
  specialEventItem = std::move(item);
  gameEvent.reset();
  if (Engine::SpriteRenderer* bg = backgroundSprite.get()) bg->SetSprite(bg->collection(), backgroundSpriteID);
  if (Engine::TextMesh* t = labelTextMesh.get()) {
    t->SetText(TextPresets::Get(titleKey));
    t->Commit();
  }
  if (Engine::TextMesh* t = annotationTextMesh.get()) {
    t->SetText(TextPresets::Get(descriptionKey));
    t->Commit();
  }
  updateTimer();
}

void SplashSpecialEventInfo::SetContent(std::shared_ptr<GameEvent> event) {
  // The seasonal record must go, because updateTimer looks at it first and would keep counting
  // down the old event.
  specialEventItem.reset();
  gameEvent = std::move(event);
  if (Engine::TextMesh* t = labelTextMesh.get()) {
    t->SetText(TextPresets::Get(TextPresets::Event));
    t->Commit();
  }
  if (Engine::TextMesh* t = annotationTextMesh.get()) {
    t->SetText(gameEvent ? TextPresets::Get(gameEvent->DescriptionCode()) : std::string());
    t->Commit();
  }
  updateTimer();
}

void SplashSpecialEventInfo::Update() { updateTimer(); }

void SplashSpecialEventInfo::updateTimer() {
  double left = 0;
  if (specialEventItem)
    left = SecondsLeft(*specialEventItem);
  else if (gameEvent)
    left = SecondsLeft(*gameEvent);
  else
    return;
  if (left > 0) {
    ShowTime(timerTextMesh, left);
  } else if (gameObject().activeInHierarchy()) {
    // SetContent can get here while the dialog is still hidden, so it closes only when shown; an
    // ended event is then closed by a later Update.
    CloseSplash();
  }
}

// --- the countdown buttons ----------------------------------------------------------------------------
void BtnEventTimer::Update() { updateTimer(); }

void BtnEventTimer::updateTimer() {
  // No event and an ended event differ: without one the button stays as it is, at zero or less it
  // hides.
  const std::optional<double> left = secondsLeft();
  if (!left) return;
  if (*left > 0)
    ShowTime(timerTextMesh, *left);
  else
    gameObject().SetActive(false);
}

void BtnEventTimer::onBtnDown(const Engine::TouchInfo& item) {
  BaseButton::onBtnDown(item);
  startClickPosition = item.screenPosition;
  isClicked = true;
}

void BtnEventTimer::onBtnUp(const Engine::TouchInfo& item) {
  BaseButton::onBtnUp(item);
  const bool click = isClicked && !Moved(startClickPosition, item.screenPosition);
  // Cleared on each release, so one press gives at most one click and a release without a press
  // gives none.
  isClicked = false;
  if (!click) return;
  sendOnButtonClickEvent(this);
  onTimerClick();
}

void BtnGameEventTimer::SetContent(std::shared_ptr<GameEvent> event) {
  gameEvent = std::move(event);
  if (Engine::SpriteRenderer* icon = iconEvent.get(); icon && gameEvent) icon->SetSprite(icon->collection(), gameEvent->SpriteBannerID());
  updateTimer();
}

std::optional<double> BtnGameEventTimer::secondsLeft() const {
  if (!gameEvent) return std::nullopt;
  return SecondsLeft(*gameEvent);
}

void BtnGameEventTimer::onTimerClick() {
  SplashController* registry = SplashController::Instance();
  if (!registry) return;
  SplashSpecialEventInfo* dialog = registry->splashGameEventInfo.get();
  registry->RegisterOpenedSplash(SplashNames::SplashGameEventInfo);
  if (dialog) dialog->SetContent(gameEvent);
}

void BtnSpecialEventTimer::SetContent(std::shared_ptr<SpecialEventItem> item) {
  specialEventItem = std::move(item);
  // A null item is stored but leaves the icon and text untouched; secondsLeft then reports
  // nothing, so the countdown stands still.
  if (!specialEventItem) return;
  if (Engine::SpriteRenderer* icon = iconEvent.get()) icon->SetSprite(icon->collection(), specialEventItem->IconID);
  updateTimer();
}

std::optional<double> BtnSpecialEventTimer::secondsLeft() const {
  if (!specialEventItem) return std::nullopt;
  return SecondsLeft(*specialEventItem);
}

void BtnSpecialEventTimer::onTimerClick() {
  if (specialEventItem && specialEventItem->OnSpecialEventTimerButtonClick)
    specialEventItem->OnSpecialEventTimerButtonClick(*specialEventItem);
}

}  // namespace UI
}  // namespace DH
