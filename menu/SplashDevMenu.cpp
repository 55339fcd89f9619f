/*
 * Runs the developer dialog with its sections, the key chord that toggles it, and a frame-rate
 * display. The sections are plain objects that get no engine callbacks: the dialog's OnEnable and
 * OnDisable pass the call on to them, and its Update drives the scrollbar's drag. The keypad,
 * spin, notification and time-scale sections bind their buttons when enabled, and each press
 * changes a value and then redraws the text from it. State reached through static accessors, such
 * as the next-spin step and the entry switch, lives in one DevMenuLive taken from the context.
 */
#include "menu/SplashDevMenu.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/context.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/NotificationManager.h"
#include "sync/CoreDataSync.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/DH2Utill.h"

namespace DH::UI {

namespace {

// In both caches -1 stands for "nothing held yet"; a real next-spin step is 0 to 57, so it can't
// be mistaken for that.
struct DevMenuLive {
  int isLogDebugInfoCache = -1;
  int nextSpinCache = -1;
  Engine::Event<> onNextSpinChanged;
  // Empty means either not read yet or no time set, so SpinsTimes looks at the stored text again
  // while this is empty.
  std::optional<Engine::DateTime> spinsTimes;
  bool saveTimeScale = false;
  bool entryEnabled = false;
};
DevMenuLive& DevLive() { return Ctx<DevMenuLive>(); }

void ShowText(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text) {
  if (Engine::TextMesh* t = mesh.get()) {
    t->SetText(text);
    t->Commit();
  }
}

// The subscription goes into the caller's set, which the section clears on disabling; the handlers
// capture a bare `this`, so they must not outlive the section. A button missing from the scene is
// skipped.
void BindClick(Engine::SubscriptionSet& set, const Engine::Ref<SimpleBtn>& button, std::function<void()> f) {
  if (SimpleBtn* b = button.get()) set += b->OnButtonClick.Subscribe([f = std::move(f)](Engine::Object*) { f(); });
}

// The keypad's attempts are those of the Moon mode's challenges alone.
ChallengeData& DevChallengeData() { return CoreData::GameModes::Moon().ChallengeData(); }

}  // namespace

// ---- the keypad -----------------------------------------------------------------------------------
std::string Setter::Label(int type) {
  switch (type) {
    case COINS: return TextPresets::COINS;
    case CRYSTALS: return TextPresets::CRYSTALS;
    case XP: return TextPresets::Get("DEV_XP");
    case LVL: return TextPresets::Get("DEV_LVL");
    case SPIN: return TextPresets::SPIN;
    case ATTEMPTS: return TextPresets::Get("DEV_ATTEMPTS");
  }
  return "";
}

std::string Setter::Text() const { return std::to_string(_value) + Label(_type); }

void Setter::OnEnable() {
  // Cleared first so that enabling twice in a row can't bind a button twice, which would enter
  // each digit double.
  buttons_.clear();
  for (int d = 0; d < 10; ++d) BindClick(buttons_, btn_digits[static_cast<size_t>(d)], [this, d] { Digit(d); });
  BindClick(buttons_, btn_del, [this] { Del(); });
  BindClick(buttons_, btn_minus, [this] { Minus(); });
  BindClick(buttons_, btn_set, [this] { Set(); });
  BindClick(buttons_, btn_plus, [this] { Plus(); });
  BindClick(buttons_, btn_next, [this] { Next(); });
  Refresh();
}

void Setter::OnDisable() { buttons_.clear(); }

void Setter::Digit(int d) {
  // A digit that would carry the number past the largest balance is not taken.
  if (d < 0 || d > 9) return;
  // The limit is checked before multiplying, so the int can't overflow. For d = 7 the largest
  // number taken is 214748364, which gives exactly 2147483647; for d = 8 it is 214748363. The
  // number is never negative either, so Minus can negate it without overflow.
  if (_value <= (INT_MAX - d) / 10) _value = _value * 10 + d;
  Refresh();
}

void Setter::Del() {
  // Integer division drops the last digit: 125, 12, 1, 0, and 0 stays 0.
  _value /= 10;
  Refresh();
}

void Setter::Next() {
  // Wraps from ATTEMPTS back to COINS: (5 + 1) % 6 = 0. The typed number is kept, so it can be
  // applied to several quantities in turn.
  _type = (_type + 1) % NUMBER_OF_TYPS;
  Refresh();
}

// `v` is negative when it comes from Minus. Money and XP take the signed amount as it is, while
// spins and attempts are clamped here.
void Setter::Add(int v) {
  switch (_type) {
    case COINS: CurrencyManager::GetCurrency(CurrencyType::COINS).AddMoney(v); break;
    case CRYSTALS: CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).AddMoney(v); break;
    case XP: ExperienceManager::AddExperience(ExperienceItem(v), ExperienceManager::ReasonName(ExperienceManager::REASON_OF_CHANGE::dev)); break;
    // The level follows the XP alone: setting it changes nothing.
    case LVL: ExperienceManager::setLevel(ExperienceManager::Level() + v); break;
    case SPIN: {
      // Summed in long long because the count plus a large typed number can pass INT_MAX. Taking 8
      // from 5 spins gives -3, which is stored as 0.
      const long long spins = static_cast<long long>(CoreData::SpinsAvailable()) + v;
      CoreData::setSpinsAvailable(static_cast<int>(std::clamp<long long>(spins, 0, INT_MAX)));
      break;
    }
    case ATTEMPTS: {
      ChallengeData& data = DevChallengeData();
      const long long attempts = static_cast<long long>(data.Attempts()) + v;
      data.setAttempts(static_cast<int>(std::clamp<long long>(attempts, 0, INT_MAX)));
      break;
    }
  }
  Refresh();
}

// Needs no clamp of its own: Digit and Del keep the number between 0 and INT_MAX.
void Setter::Set() {
  switch (_type) {
    case COINS: CurrencyManager::GetCurrency(CurrencyType::COINS).SetBalance(_value); break;
    case CRYSTALS: CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).SetBalance(_value); break;
    case XP: ExperienceManager::SetExperience(ExperienceItem(_value)); break;
    case LVL: ExperienceManager::setLevel(_value); break;
    case SPIN: CoreData::setSpinsAvailable(_value); break;
    case ATTEMPTS: DevChallengeData().setAttempts(_value); break;
  }
  Refresh();
}

void Setter::Refresh() { ShowText(valueText, Text()); }

// ---- the next free spin -------------------------------------------------------------------------
int DevRoulette::nextSpin() {
  DevMenuLive& l = DevLive();
  // Clamping the stored step also keeps the cache from staying negative: a stored -3 becomes 0 and
  // 80 becomes 57, and later calls don't read the preference again.
  if (l.nextSpinCache < 0) l.nextSpinCache = std::clamp(Engine::Prefs::GetInt(DevNextSpinKey, 0), 0, MAX_NEXT_SPIN);
  return l.nextSpinCache;
}

void DevRoulette::setNextSpin(int step) {
  DevMenuLive& l = DevLive();
  // The clamp lets the down and up buttons pass step - 1 and step + 1 unchecked. The cache is
  // renewed before the event is raised, because listeners redraw from nextSpin().
  l.nextSpinCache = std::clamp(step, 0, MAX_NEXT_SPIN);
  Engine::Prefs::SetInt(DevNextSpinKey, l.nextSpinCache);
  l.onNextSpinChanged.Raise();
}

Engine::Event<>& DevRoulette::onNextSpinChanged() { return DevLive().onNextSpinChanged; }

// Three ranges that join without a gap. Steps 1 to 5 are 1 to 5 minutes; steps 6 to 10 are 10 to
// 30 minutes, as (6 - 4) * 300 = 600 seconds; steps 11 to 57 are 1 to 24 hours, as (11 - 9) * 1800
// = 3600 and (57 - 9) * 1800 = 86400. The offsets 4 and 9 depend on the range sizes and must
// change with them.
float DevRoulette::SecondsOfStep(int step) {
  if (step <= 0) return 0;
  if (step <= fiveMinut_by_minut) return static_cast<float>(step * sec_per_minut);
  if (step <= 2 * fiveMinut_by_minut) return static_cast<float>((step - 4) * sec_per_fiveMinut);
  return static_cast<float>((std::min(step, MAX_NEXT_SPIN) - 9) * sec_per_halfHour);
}

float DevRoulette::NextSpinSeconds() { return SecondsOfStep(nextSpin()); }

std::string DevRoulette::StepText(int step) {
  const float seconds = SecondsOfStep(step);
  return seconds <= 0 ? TextPresets::Get("DEV_OFF") : TextFormatter::FormatTimeHhmmss(seconds);
}

std::optional<Engine::DateTime> DevRoulette::SpinsTimes() {
  DevMenuLive& l = DevLive();
  if (!l.spinsTimes) {
    const std::string stored = Engine::Prefs::GetString(spinTimePlayerPrefsKey, "");
    if (!stored.empty()) {
      l.spinsTimes = Engine::DateTime::Parse(stored);
      if (!l.spinsTimes) Engine::Log::Error("SplashDevMenu.SpinsTimes : '" + stored + "' is no date and time");
    }
  }
  return l.spinsTimes;
}

// Changes only the held value; Apply writes or deletes the preference beside it.
void DevRoulette::setSpinsTimes(std::optional<Engine::DateTime> value) { DevLive().spinsTimes = value; }

void DevRoulette::OnEnable() {
  buttons_.clear();
  BindClick(buttons_, nextSpinDownBtn, [] { setNextSpin(nextSpin() - 1); });
  BindClick(buttons_, nextSpinUpBtn, [] { setNextSpin(nextSpin() + 1); });
  BindClick(buttons_, applyBtn, [this] { Apply(); });
  // The two step buttons don't redraw by themselves: setNextSpin raises this event, so a step set
  // from elsewhere shows up as well.
  buttons_ += onNextSpinChanged().Subscribe([this] { Refresh(); });
  Refresh();
}

void DevRoulette::OnDisable() { buttons_.clear(); }

void DevRoulette::Apply() {
  const float seconds = NextSpinSeconds();
  if (seconds > 0) {
    // The time counts from the press of apply, not from the choice of the step: step 7 gives (7 -
    // 4) * 300 = 900 seconds, a quarter of an hour from now.
    const Engine::DateTime at = Engine::DateTime::Now().AddSeconds(seconds);
    setSpinsTimes(at);
    Engine::Prefs::SetString(spinTimePlayerPrefsKey, at.ToString());
  } else {
    // Both the held value and the key have to go: with the key left, the next SpinsTimes would
    // find the value empty and parse the old time back in.
    setSpinsTimes(std::nullopt);
    Engine::Prefs::DeleteKey(spinTimePlayerPrefsKey);
  }
}

void DevRoulette::Refresh() { ShowText(nextSpinText, StepText(nextSpin())); }

// ---- the notification test ----------------------------------------------------------------------
void Notification::testNotification(const std::string& id, int seconds) {
  SDK::NotificationManager::SetOnesNotification(id, id, seconds);
}

void Notification::OnEnable() {
  buttons_.clear();
  BindClick(buttons_, idPrevButton, [this] { Prev(); });
  BindClick(buttons_, idNextButton, [this] { Next(); });
  BindClick(buttons_, test, [this] { Test(); });
  BindClick(buttons_, cancellNotificationBtn, [this] { Cancel(); });
  BindClick(buttons_, cancellAllNotificationBtn, [this] { CancelAll(); });
  Refresh();
}

void Notification::OnDisable() { buttons_.clear(); }

void Notification::Step(int by) {
  const int n = static_cast<int>(alarmTimes.size());
  // C++ keeps the sign of the remainder, hence the second addition: from 0 a step of -1 gives (-1
  // + 4) % 4 = 3, and from 3 a step of +1 gives 0.
  currentIndex = ((currentIndex + by) % n + n) % n;
  Refresh();
}

// The id comes from currentIndex, so each of the four delays has its own, such as "Test2" for 30
// seconds, and Cancel reaches only that of the delay now chosen. `index` counts the tests and
// plays no part in the id.
void Notification::Test() {
  testNotification(Id(), currentAlarmTime);
  ++index;
}

void Notification::Cancel() { SDK::NotificationManager::CancelNotificationBuId(Id()); }

void Notification::Refresh() {
  // The delay that Test uses is derived here, so a change of currentIndex has to be followed by
  // Refresh, as Step does.
  currentAlarmTime = alarmTimes[static_cast<size_t>(currentIndex)];
  ShowText(text, TextFormatter::FormatTimeHhmmss(static_cast<float>(currentAlarmTime)));
}

// ---- the scrollbar ------------------------------------------------------------------------------
void DHScrollbar::OnEnable(Engine::Component* host) {
  devMenu = host;
  events_.clear();
  // The thumb keeps the height and depth it was laid out at; only its x follows the area.
  if (Engine::Transform* thumb = thumbTransform.get()) thumbPosition = thumb->localPosition();
  if (Engine::UICollider* bar = scrollBar.get()) {
    // Press and release only flip the flag; the moving is done frame by frame in DragStep.
    events_ += bar->onDown.Subscribe([this](const Engine::TouchInfo&) { dragging_ = true; });
    events_ += bar->onUp.Subscribe([this](const Engine::TouchInfo&) { dragging_ = false; });
  }
  if (Engine::ScrollableArea* area = scrollableArea.get()) {
    events_ += area->OnScroll.Subscribe([this](Engine::ScrollableArea&) { UpdateThumb(); });
    // The visible length is set first because the content length is built from it.
    area->SetVisibleAreaLength(CameraConfig::ScreenWidthPerUnits());
    area->SetContentLength(pagesLength + area->VisibleAreaLength());
  }
  UpdateThumb();
}

void DHScrollbar::OnDisable() {
  events_.clear();
  // With the events cleared a release would go unheard, and the drag would carry on when the menu
  // opens again.
  dragging_ = false;
  if (areaAnimation) areaAnimation->Kill();
  areaAnimation = nullptr;
}

// Places the thumb by the area's value, not by the touch, so during a drag it trails the finger
// along with the eased scrolling.
void DHScrollbar::UpdateThumb() {
  Engine::Transform* thumb = thumbTransform.get();
  Engine::ScrollableArea* area = scrollableArea.get();
  if (!thumb || !area) return;
  thumb->SetLocalPosition({ThumbX(area->Value()), thumbPosition.y, thumbPosition.z});
}

// The inverse of ThumbX within the bar. At a length of 13.5, x = -3.375 gives -0.25 + 0.5 = 0.25,
// and anything beyond 6.75 gives 1. The length must not be 0.
float DHScrollbar::AreaValueAt(float x) const {
  const float half = scrollBarLength / 2;
  return std::clamp(x, -half, half) / scrollBarLength + 0.5f;
}

void DHScrollbar::DragStep() {
  if (!dragging_ || !devMenu) return;
  // The thumb moves along its bar: x is counted from the bar's middle.
  Engine::Transform* thumb = scrollBar ? &scrollBar->transform() : nullptr;
  // Positions are measured in the parent's space, or from the collider itself when it has no
  // parent.
  Engine::Transform* bar = thumb && thumb->parent() ? thumb->parent() : thumb;
  if (!bar) return;
  const float ppm = CameraConfig::PixelsPerMeter() * CameraConfig::CameraZoomFactor();
  const float touchX =
      Engine::Input::touchCount() > 0 ? Engine::Input::GetTouch(0).position.x : Engine::Input::pointerPosition().x;
  // Turns pixels from the screen's middle into world units, then shifts from the menu's position
  // to the bar's. On a screen 1920 wide at 100 pixels a unit, a touch at 1260 is 3 units right of
  // the middle; with the menu at x = 50 and the bar at 49, x is 4.
  const float x = (touchX - CameraConfig::ScreenWidth() / 2) / ppm + devMenu->transform().position().x - bar->position().x;
  TweenArea(AreaValueAt(x));
}

void DHScrollbar::TweenArea(float target) {
  Engine::ScrollableArea* area = scrollableArea.get();
  if (!area) return;
  target = std::clamp(target, 0.f, 1.f);
  // DragStep comes here every frame of a drag, so the running tween is ended before a new one
  // starts from the area's current value; otherwise several would write to the same area.
  if (areaAnimation) areaAnimation->Kill();
  Engine::Ref<Engine::ScrollableArea> ref(area);
  // The area is looked up through the Ref on each call, so a tween that outlasts it reads 0 and
  // writes nothing.
  areaAnimation = Engine::Tweens::To([ref] { return ref.get() ? ref.get()->Value() : 0.f; },
                                     [ref](float v) {
                                       if (Engine::ScrollableArea* a = ref.get()) a->SetValue(v);
                                     },
                                     target, duration);
  // The menu works while the game stands still too.
  if (areaAnimation) areaAnimation->SetUpdate(true)->SetLink(&area->gameObject());
}

// ---- the time scale -----------------------------------------------------------------------------
bool& TimeScale::SaveTimeScale() { return DevLive().saveTimeScale; }

std::string TimeScale::Text() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", CoreDataOptions::GameTimeScale());
  return buf;
}

void TimeScale::OnEnable() {
  buttons_.clear();
  BindClick(buttons_, TimeScaleDown, [this] { Down(); });
  BindClick(buttons_, TimeScaleUp, [this] { Up(); });
  Refresh();
}

void TimeScale::OnDisable() { buttons_.clear(); }

void TimeScale::Down() {
  const float scale = CoreDataOptions::GameTimeScale();
  // The margin absorbs float drift: a scale of 0.1000001 is above 0.1, yet stepping down would
  // leave almost 0. With the limit at 0.15, 0.2 still steps to 0.1 and 0.1 stays.
  if (scale > DELTA_TIME_SCALE + INACCURACY) CoreDataOptions::setGameTimeScale(scale - DELTA_TIME_SCALE);
  Refresh();
}

void TimeScale::Up() {
  // No upper limit is applied here.
  CoreDataOptions::setGameTimeScale(CoreDataOptions::GameTimeScale() + DELTA_TIME_SCALE);
  Refresh();
}

void TimeScale::Refresh() { ShowText(TimeScaleText, Text()); }

// ---- the dialog ---------------------------------------------------------------------------------
int& SplashDevMenu::isLogDebugInfoCache() { return DevLive().isLogDebugInfoCache; }

void SplashDevMenu::setIsLogDebugInfo(bool value) {
  isLogDebugInfoCache() = DH2Utill::SetBool("LogDebugInfo", value);
}

// Fills the texts once from the current values; they don't follow later changes until it is called
// again.
void SplashDevMenu::updateUserInfo() {
  ShowText(gameVersionText, CoreDataSync::service_GVer());
  ShowText(userIdText, CoreDataSync::service_GCUserID());
  ShowText(userNameText, CoreDataSync::service_GCUserName());
  ShowText(lastTrnSeedText, Engine::Prefs::GetString("TournamentTodaySeed", "NULL"));
  ShowText(lastUserIdText, CoreDataSync::service_OldGCUserID());
  ShowText(lastSyncIdText, std::to_string(CoreDataSync::service_lastSyncID()));
  ShowText(deviceIdText, CoreDataSync::service_DeviceID());
}

void SplashDevMenu::Awake() {
  SplashBase::Awake();
  TimeScale::LoadTimeScale();
  // The menu starts hidden; DevMenuEntry shows it later through ToggleSplash.
  gameObject().SetActive(false);
}

void SplashDevMenu::OnEnable() {
  auto set = [](const Engine::Ref<BtnOnOff>& toggle, bool on) {
    if (BtnOnOff* t = toggle.get()) t->setStateOn(on);
  };
  // The starting states are set before the handlers below are subscribed, so they don't pass
  // through them.
  for (const auto* t : {&ntpTimeCheat, &enableShortDailyTime, &saveTimeScale, &godMode, &undestructMode, &unlimitedFuel})
    set(*t, false);
  set(logDebugInfo, true);
  set(usRegionEnable, true);
  set(logDebugInfo, false);
  // None of these may stay on: switched on, each goes straight back off.
  toggles_.clear();
  // usRegionEnable is left out of this list, so it can stay on.
  for (const auto* t : {&ntpTimeCheat, &enableShortDailyTime, &saveTimeScale, &godMode, &undestructMode, &unlimitedFuel,
                        &flatTitan, &logDebugInfo})
    if (BtnOnOff* toggle = t->get())
      toggles_ += toggle->OnStateChanged.Subscribe([toggle](bool on) {
        // Only "on" is answered, so the switch back to off can't start another round.
        if (on) toggle->setStateOn(false);
      });
  if (SimpleBtn* close = closeBtn.get())
    toggles_ += close->OnButtonClick.Subscribe([this](Engine::Object*) { CloseSplash(); });
  // The developer's entry opens the sections with the menu.
  setter.OnEnable();
  roulette.OnEnable();
  notification.OnEnable();
  timeScale.OnEnable();
  trophyProvider.OnEnable();
  // The scrollbar needs the dialog itself, whose world position DragStep uses to place the touch.
  scrollBar.OnEnable(this);
  if (Engine::GameObject* fps = fpsCounter.get()) fps->SetActive(true);
}

// Mirrors OnEnable section by section, so a section added there needs its call here too. The
// frame-rate counter is not switched off.
void SplashDevMenu::OnDisable() {
  toggles_.clear();
  setter.OnDisable();
  roulette.OnDisable();
  notification.OnDisable();
  timeScale.OnDisable();
  trophyProvider.OnDisable();
  scrollBar.OnDisable();
}

void SplashDevMenu::Update() { scrollBar.DragStep(); }

// ---- the developer's entry ----------------------------------------------------------------------
bool& DevMenuEntry::Enabled() { return DevLive().entryEnabled; }

bool DevMenuEntry::ChordPressed() {
  using K = Engine::KeyCode;
  // GetKeyDown holds only in the frame D goes down, so keeping the chord pressed toggles the menu
  // once. Ctrl and Shift may have been held for longer.
  return Engine::Input::GetKeyDown(K::D) && Engine::Input::GetKey(K::Control) && Engine::Input::GetKey(K::Shift);
}

void DevMenuEntry::Update() {
  if (!Enabled() || !ChordPressed()) return;
  SplashController* registry = SplashController::Instance();
  SplashBase* menu = registry ? registry->GetSplash(SplashNames::SplashDevMenu) : nullptr;
  if (!menu) return;
  // Logged before the toggle, while activeSelf still tells the old state.
  Engine::Log::Info("DevMenuEntry : the developer menu " + std::string(menu->gameObject().activeSelf() ? "closes" : "opens"));
  menu->ToggleSplash();
}

}  // namespace DH::UI

// ---- the frame rate -----------------------------------------------------------------------------
std::string FPSCounter::Text(float fps) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f FPS", fps);
  return buf;
}

// The limits belong to the better colour: exactly 10 is yellow and exactly 30 is green.
Engine::Color FPSCounter::ColorOf(float fps) {
  if (fps < 10) return Engine::Color{1, 0, 0, 1};
  if (fps < 30) return Engine::Color{1, 0.92f, 0.016f, 1};
  return Engine::Color{0, 1, 0, 1};
}

void FPSCounter::Start() {
  gameObject().SetActive(false);
  timeleft = updateInterval;
}

std::optional<float> FPSCounter::Step(float deltaTime, float timeScale) {
  // A frame of no game time (the game stands still) tells nothing of the frame rate.
  if (deltaTime <= 0) return std::nullopt;
  timeleft -= deltaTime;
  // Dividing the scale by the game time gives the real rate: at half speed a frame of 1/60 second
  // lasts 1/120 of game time, and 0.5 / (1/120) = 60. The interval itself runs on game time, so at
  // half speed the text is renewed once a real second.
  accum += timeScale / deltaTime;
  ++frames;
  if (timeleft > 0) return std::nullopt;
  // The mean of the frames' own rates, not frames over time: frames of 0.01 and 0.03 seconds give
  // about 66.7, not 50. `frames` is at least 1 here.
  const float fps = accum / static_cast<float>(frames);
  if (Engine::TextMesh* t = txt.get()) {
    t->SetText(Text(fps));
    t->SetColor(ColorOf(fps));
    t->Commit();
  }
  accum = 0;
  frames = 0;
  // Starts a full interval again; what the last frame ran over is not carried on.
  timeleft = updateInterval;
  return fps;
}

void FPSCounter::Update() { Step(Engine::Time::deltaTime(), Engine::Time::timeScale()); }
