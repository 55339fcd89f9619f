#pragma once
// The developer tools: a dialog with a keypad that adds to or sets the balances, the XP, the
// free spins and the challenge attempts; a next-free-spin setting; a test of local
// notifications; the game time scale; switches that cannot stay on; and a frame-rate display.
// No player road leads to it: only the developer's entry (`DevMenuEntry`, a key chord that works
// only in a developer's start of the program) opens it.
#include <array>
#include <optional>
#include <string>

#include "platform/datetime.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/scroll.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "progression/trophies/TrophyDialogs.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/util/DebugLog.h"
#include "ui/widgets/Buttons.h"

namespace DH::UI {

// The keypad: digits build a number, next picks the quantity, plus and minus add it, set sets it.
class Setter {
 public:
  static constexpr int COINS = 0, CRYSTALS = 1, XP = 2, LVL = 3, SPIN = 4, ATTEMPTS = 5;
  static constexpr int NUMBER_OF_TYPS = 6;

  Engine::Ref<Engine::TextMesh> valueText;
  std::array<Engine::Ref<SimpleBtn>, 10> btn_digits;  // btn_0 .. btn_9
  Engine::Ref<SimpleBtn> btn_del, btn_minus, btn_set, btn_plus, btn_next;

  void OnEnable();
  void OnDisable();

  void Digit(int d);
  void Del();
  void Next();
  void Plus() { Add(_value); }
  void Minus() { Add(-_value); }
  void Set();

  int value() const { return _value; }
  int type() const { return _type; }
  // `_value` followed by the label of `_type` ("125XP").
  std::string Text() const;
  static std::string Label(int type);

 private:
  void Add(int v);
  void Refresh();
  int _value = 0;
  int _type = 0;
  Engine::SubscriptionSet buttons_;
};

// The next free spin: a step of 0-57 that stands for off, minutes, five minutes or half hours.
class DevRoulette {
 public:
  static constexpr const char* DevNextSpinKey = "DevNextSpinKey";
  static constexpr const char* spinTimePlayerPrefsKey = "spinTimePlayerPrefsKey";
  static constexpr int sec_per_minut = 60, sec_per_fiveMinut = 300, sec_per_halfHour = 1800, sec_per_day = 86400;
  static constexpr int day_by_halfHour = 48, halfHour_by_fiveMinuts = 6, fiveMinut_by_minut = 5;
  static constexpr int MAX_NEXT_SPIN = 57;

  Engine::Ref<SimpleBtn> nextSpinDownBtn, nextSpinUpBtn, applyBtn;
  Engine::Ref<Engine::TextMesh> nextSpinText;

  // Read from "DevNextSpinKey" on first use; setting clamps to 0-57, stores and raises the event.
  static int nextSpin();
  static void setNextSpin(int step);
  static Engine::Event<>& onNextSpinChanged();
  static float NextSpinSeconds();
  static float SecondsOfStep(int step);
  // "off" for 0 seconds, else the seconds in two units.
  static std::string StepText(int step);
  // Parsed from "spinTimePlayerPrefsKey" on first read; nothing else in the game reads it.
  static std::optional<Engine::DateTime> SpinsTimes();
  static void setSpinsTimes(std::optional<Engine::DateTime> value);

  void OnEnable();
  void OnDisable();
  void Apply();

 private:
  void Refresh();
  Engine::SubscriptionSet buttons_;
};

// Tries a local notification after 5, 10, 30 or 60 seconds.
class Notification {
 public:
  static constexpr std::array<int, 4> alarmTimes{5, 10, 30, 60};

  Engine::Ref<SimpleBtn> idPrevButton, idNextButton, test, cancellNotificationBtn, cancellAllNotificationBtn;
  Engine::Ref<Engine::TextMesh> text;
  int index = 0;
  int currentAlarmTime = alarmTimes[0];
  int currentIndex = 0;

  void OnEnable();
  void OnDisable();
  void Prev() { Step(-1); }
  void Next() { Step(+1); }
  void Test();
  void Cancel();
  void CancelAll() {}
  std::string Id() const { return "Test" + std::to_string(currentIndex); }
  // Registers a one-time notification whose id and text are `id`, due after `seconds`.
  static void testNotification(const std::string& id, int seconds);

 private:
  void Step(int by);
  void Refresh();
  Engine::SubscriptionSet buttons_;
};

// The horizontal scrollbar of the menu: its thumb follows the area, and dragging it moves the area.
class DHScrollbar {
 public:
  Engine::Ref<Engine::ScrollableArea> scrollableArea;
  Engine::Ref<Engine::UICollider> scrollBar;
  float scrollBarLength = 13.5f;
  Engine::Ref<Engine::Transform> thumbTransform;
  Engine::Component* devMenu = nullptr;
  float duration = 0.3f;
  Engine::TweenPtr areaAnimation;
  Engine::Vector3 thumbPosition;
  // From the first page's middle to the last one's: the area's end shows the last page whole.
  float pagesLength = 0;

  void OnEnable(Engine::Component* host);
  void OnDisable();
  void UpdateThumb();
  // One step of the drag while the touch lasts.
  void DragStep();
  void TweenArea(float target);
  // The thumb's local x for an area value.
  float ThumbX(float areaValue) const { return (areaValue - 0.5f) * scrollBarLength; }
  // The area value a thumb at local x asks for (x clamped to the bar).
  float AreaValueAt(float x) const;
  bool dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  Engine::SubscriptionSet events_;
};

// The game time scale, in steps of 0.1 and never down to 0 or below.
class TimeScale {
 public:
  static constexpr float INACCURACY = 0.05f;
  static constexpr float DELTA_TIME_SCALE = 0.1f;

  Engine::Ref<SimpleBtn> TimeScaleDown, TimeScaleUp;
  Engine::Ref<Engine::TextMesh> TimeScaleText;
  // The owner may set it; nothing in the game reads it.
  static bool& SaveTimeScale();

  static void LoadTimeScale() {}
  void OnEnable();
  void OnDisable();
  void Down();
  void Up();
  static std::string Text();

 private:
  void Refresh();
  Engine::SubscriptionSet buttons_;
};

class BoolSector {};

class DevRect : public Engine::Component {};

class KeyboardController : public Engine::Component {
 protected:
  void Update() override {}
};

class SplashDevMenu : public SplashBase {
 public:
  DHScrollbar scrollBar;
  Setter setter;
  Engine::Ref<SimpleBtn> goToFinish, clearPrefs, reopenScene, unlockTier;
  Engine::Ref<BtnOnOff> logDebugInfo, godMode, undestructMode, unlimitedFuel, flatTitan;
  Engine::Ref<SimpleBtn> getAllParts, getAllEquips;
  TrophyProvider trophyProvider;
  DevRoulette roulette;
  Notification notification;
  BoolSector boolSector;
  Engine::Ref<SimpleBtn> forceLoginGCPS;
  Engine::Ref<Engine::TextMesh> gameVersionText, userIdText, userNameText, lastTrnSeedText, lastUserIdText,
      lastSyncIdText, deviceIdText;
  TimeScale timeScale;
  Engine::Ref<BtnOnOff> saveTimeScale, ntpTimeCheat, enableShortDailyTime;
  Engine::Ref<SimpleBtn> makeZeroCrash, makeForceAppCrash, makeOutOfRangeCrash, makeCustomExceptionCrash,
      makeCustomCourutineCrash, makeHandledNullPointerCrash, makeCrash, makeFeedbackCrash, startInterstitialAD,
      startRewardedAD;
  Engine::Ref<Engine::TextMesh> activeAd;
  Engine::Ref<BtnOnOff> usRegionEnable;
  // The panel's close button, and what the menu shows when it opens (the scene's frame-rate counter).
  Engine::Ref<SimpleBtn> closeBtn;
  Engine::Ref<Engine::GameObject> fpsCounter;

  // Guards every debug line of the game. It reads the developer's `--log-debug` switch, which is
  // off in a player's start; setting it stores "LogDebugInfo" as 1 or 0 and keeps the cache, and
  // the read consults neither.
  static bool& isLogDebugInfo() { return DebugLog::Enabled(); }
  static void setIsLogDebugInfo(bool value);
  static int& isLogDebugInfoCache();

  void updateUserInfo();

 protected:
  void Awake() override;
  // These replace the base dialog's: the menu leaves the game time scale as it is.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Engine::SubscriptionSet toggles_;
};

// The developer's entry: while the program runs as a developer's start (`--developer`),
// Ctrl+Shift+D opens the developer menu of the scene, and again closes it. In a player's start
// the chord does nothing.
class DevMenuEntry : public Engine::Component {
 public:
  static bool& Enabled();
  // Whether this frame's keys make the chord: D pressed while Ctrl and Shift are held.
  static bool ChordPressed();

 protected:
  void Update() override;
};

}  // namespace DH::UI

namespace DH {
using UI::SplashDevMenu;
}  // namespace DH

// The frame rate over each half second, in red below 10, yellow below 30, green otherwise.
// It hides its own object on its first frame; the developer menu shows it.
class FPSCounter : public Engine::Component {
 public:
  Engine::Ref<Engine::TextMesh> txt;
  float updateInterval = 0.5f;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;

  // "{0:F2} FPS" and its colour.
  static std::string Text(float fps);
  static Engine::Color ColorOf(float fps);
  // One frame of `deltaTime` game seconds at `timeScale`; the frame rate when the text was renewed.
  std::optional<float> Step(float deltaTime, float timeScale);

 protected:
  void Start() override;
  void Update() override;
};
