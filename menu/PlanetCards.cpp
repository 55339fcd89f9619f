/*
 * Shows a planet's progress or lock on two kinds of card and starts its level when an open card is
 * clicked. Both SetContent methods check the planet table, read the saved record through
 * ReadPlanetRecord and, once the player level suffices, open the planet through
 * UnlockPlanetRecord, which saves and sends it. Reading is not a pure query: it can mark a record
 * complete or unlocked. Both cards keep their open state in isPanelAvalibleCache_, which starting
 * a level depends on. SetContent has to run first, because clicks, the tournament timer and level
 * changes use the planet it stores.
 */
#include "menu/PlanetCards.h"
#include "menu/TournamentsLauncherMenu.h"
#include "menu/PlanetsLeaderboard.h"

#include <cmath>

#include "core/boot/SceneSwitcher.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/state/LevelData.h"
#include "gameplay/modes/GameMode.h"
#include "menu/MainMenuCarousel.h"
#include "menu/MenuLinks.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "progression/experience/ExperienceManager.h"
#include "services/AudioManager.h"
#include "services/GameCenterSDK.h"
#include "sync/SyncManager.h"
#include "ui/presets/AnimationPresets.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

using DH::ColorPresets;
using DH::CoreData;
using ::TextPresets;

namespace {
constexpr const char* kGreen = "^C33FF00FF";
constexpr const char* kWhite = "^CFFFFFFFF";
constexpr Engine::Color kLockedPlanetTint{0.5f, 0.52f, 0.58f, 1};

// Only the first #n# is replaced: "Level #n#" with "7" gives "Level 7". A text without it comes
// back unchanged, and PlanetsPlane::SetContent relies on that to see whether the number found a
// place.
std::string WithNumber(const std::string& key, const std::string& number) {
  std::string text = TextPresets::Get(key);
  const std::string placeholder = "#n#";
  const size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), number);
  return text;
}

// Null for a planet that is missing from the table or has an empty entry. The table keeps
// ownership of the result.
const DH::LevelInfo* InfoOf(DH::Level::LevelName id) {
  auto& table = DH::CoreDataShop::AllLevelsInfo();
  auto it = table.find(id);
  return it != table.end() && it->second ? it->second.get() : nullptr;
}

void SetTextAlpha(Engine::TextMesh* t, float a) {
  if (!t) return;
  Engine::Color c = t->color();
  c.a = a;
  t->SetColor(c);
}
void SetSpriteAlpha(Engine::SpriteRenderer* s, float a) {
  if (!s) return;
  Engine::Color c = s->color();
  c.a = a;
  s->SetColor(c);
}
}  // namespace

// ---- texts ----------------------------------------------------------------------------------------
namespace PlanetCardText {

// Truncates, so 450 of 1200 (37.5) gives 37 and an almost finished level does not read 100. A
// length that is zero, negative or not a number is replaced by the largest float, which brings an
// ordinary record to 0. A record beyond the length is not capped: 1300 of 1200 gives 108.
int Percent(float record, float length) {
  if (!(length > 0)) length = std::numeric_limits<float>::max();
  const double p = static_cast<double>(record) / static_cast<double>(length) * 100.0;
  // A value that is infinite or not a number has no valid conversion to int, so it counts as 0.
  return std::isfinite(p) ? static_cast<int>(std::trunc(p)) : 0;
}

std::string CompleteInfo(double recordTime) {
  return std::string(kGreen) + TextPresets::Get("COMPLETED") + "\n" + kWhite +
         WithNumber("TIME_N", ::TextFormatter::FormatTimeForStopwatcher(recordTime));
}
std::string CompletePercent() { return std::string(kGreen) + "100%"; }
std::string RecordInfo(float record, float length) {
  return TextPresets::Get("Progress") + ": " + std::to_string(Percent(record, length)) + "% (" +
         std::to_string(static_cast<int>(record)) + "m)";
}
std::string RecordPercent(float record, float length) {
  return std::string(kWhite) + std::to_string(Percent(record, length)) + "%";
}
std::string MetresInfo(float record) {
  return TextPresets::Get("Progress") + " (" + std::to_string(static_cast<int>(record)) + "m)";
}
std::string MetresPercent(float record) { return std::to_string(static_cast<int>(record)) + TextFormatter::Metres; }
std::string Locked() { return std::string(kWhite) + TextPresets::Get("LOCKED"); }
std::string UnlockedOn(int level) { return WithNumber("Unlocked_on", std::to_string(level)); }

// A name without an entry in the localization table is shown as it stands.
std::string MenuName(const DH::LevelInfo& info) {
  if (Engine::Localization::HasKey(info.LevelMenuPlaneName)) return TextPresets::Get(info.LevelMenuPlaneName);
  return info.LevelMenuPlaneName;
}

}  // namespace PlanetCardText

// ---- the record -----------------------------------------------------------------------------------
PlanetRecordView ReadPlanetRecord(int levelId, bool& unlocked) {
  // Without a record the view keeps its defaults and unlocked stays false. Otherwise it is filled
  // before the repairs below, which is why the repaired flags are copied into it afterwards.
  PlanetRecordView v;
  unlocked = false;
  auto& all = CoreData::AllLevel();
  auto it = all.find(levelId);
  if (it == all.end()) return v;
  DH::LevelData& record = it->second;
  v.hasRecord = true;
  v.purchased = record.Purchased;
  v.unlockedByUserLevel = record.UnlockedByUserLevel;
  v.recordMileage = record.RecordMileage;
  v.maxLength = record.MaxLenght;
  if (record.RecordTimePoint && !record.RecordTimePoint->empty()) v.recordTime = record.RecordTimePoint->back();
  // A record that reached the end of the level counts as complete even when the finish was not
  // counted (it is written with the level's next save). The tutorial's record may run past it.
  if (!record.WasComplete && record.MaxLenght > 0 && record.RecordMileage > 0) {
    // 1199.995 of 1200 leaves 0.005 and counts as complete. 1210 of 1200 leaves -10, which
    // completes the tutorial but no other level.
    const float diff = record.MaxLenght - record.RecordMileage;
    const bool done = levelId == static_cast<int>(DH::Level::LevelName::Tutorial) ? diff < 0.01f
                                                                                    : std::fabs(diff) < 0.01f;
    if (done) record.WasComplete = true;
  }
  v.complete = record.WasComplete;
  unlocked = record.UnlockedByUserLevel;
  if (record.Purchased) {
    // A purchase opens the planet whatever the player level. The missing flag is added and saved
    // once; on the next read it is set and nothing is written.
    if (!record.UnlockedByUserLevel) {
      record.UnlockedByUserLevel = true;
      v.unlockedByUserLevel = true;
      DH::CoreDataSaver::SaveLevelByID(levelId);
      DH::SyncManager::SendDataToSrv();
    }
    unlocked = true;
  }
  return v;
}

// Sets both flags, although ReadPlanetRecord accepts either one as open, and saves locally before
// the sync is asked for. It saves on every call, so callers first make sure that the planet or its
// card is still closed.
void UnlockPlanetRecord(int levelId) {
  // A record the level already has (one from a server profile or an older version may carry
  // neither flag) keeps its progress and is only opened.
  auto& all = CoreData::AllLevel();
  auto it = all.find(levelId);
  if (it == all.end()) {
    all.emplace(levelId, DH::LevelData(levelId, true, true));
  } else {
    it->second.Purchased = true;
    it->second.UnlockedByUserLevel = true;
  }
  DH::CoreDataSaver::SaveLevelByID(levelId);
  DH::SyncManager::SendDataToSrv();
}

void StartPlanetLevel(DH::Level::LevelName id, const std::vector<DH::CoreDataShop::PartType>& excludeParts,
                      Engine::Component* owner) {
  // Mode and current level are set before the switch, so they are in place when the game scene
  // loads.
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  DH2Utill::SetCurrentLevelByMissionId(static_cast<int>(id), excludeParts);
  DH::SceneSwitcher::SwitchToScene(DH::SceneSwitcher::Scene::Game, owner);
}

// ---- the carousel card ----------------------------------------------------------------------------
void NewMainMenuPlane::SetContent(const DH::LevelInfo& level) {
  // An unknown planet is logged and leaves the card as it was. The table entry supplies the unlock
  // level; the other values come from the level passed in.
  const DH::LevelInfo* info = InfoOf(level.LevelName);
  if (!info) {
    Engine::Log::Error("NewMainMenuPlane.SetContent : no planet " + std::to_string(static_cast<int>(level.LevelName)) +
                       " in the planet table");
    return;
  }
  levelName = level.LevelName;
  levelNameForMenu = level.LevelMenuPlaneName;
  excludeParts = level.ExcludeParts;
  titleColor = level.TextColor;
  titleOutlineColor = level.TextOutlineColor;
  unlockLevel_ = info->UserLevelUnlocked;
  const int id = static_cast<int>(levelName);
  if (Engine::SpriteRenderer* bg = Background()) bg->SetSpriteName("planet_" + std::to_string(id) + "_new");
  const std::string name = PlanetCardText::MenuName(level);
  if (Engine::TextMesh* t = PlanetTitleTextMesh.get()) {
    t->SetText(name);
    t->SetColor(titleColor);
  }
  if (Engine::TextMesh* t = PlanetTitleContourTextMesh.get()) {
    t->SetText(name);
    t->SetColor(titleOutlineColor);
  }
  bool unlocked = false;
  // Read before a possible unlock, so a planet opened just now shows the values it had until then,
  // or the view's defaults without a record.
  const PlanetRecordView r = ReadPlanetRecord(id, unlocked);
  PositionLeaderBoardIconPlanetTitle(false);
  if (!unlocked && DH::MenuLinks::PlayerLevel() >= unlockLevel_) {
    // The unlock is saved at once and the animation is only noted for later, so the planet stays
    // open even if the animation is not played.
    needAnimationUnlocking = true;
    UnlockPlanetRecord(id);
    unlocked = true;
  }
  if (unlocked)
    ShowUnlocked(r.complete, r.recordMileage, r.maxLength, r.recordTime);
  else
    ShowLocked();
}

// A finished planet shows its time, the tournament planet plain metres and any other planet a
// percentage of its length. The available flag set here is what lets ClickHandler start the level.
void NewMainMenuPlane::ShowUnlocked(bool complete, float record, float length, double recordTime) {
  if (Engine::SpriteRenderer* s = lockedIconSprite.get()) s->gameObject().SetActive(false);
  if (DH::UI::SimpleBtn* b = buttonLeaderboard.get()) b->gameObject().SetActive(false);
  bgColor = ColorPresets::NORMAL;
  if (Engine::SpriteRenderer* bg = Background()) bg->SetColor(bgColor);
  isPanelAvalibleCache_ = true;
  if (complete) {
    infoTextValue = PlanetCardText::CompleteInfo(recordTime);
    percentTextValue = PlanetCardText::CompletePercent();
  } else if (static_cast<int>(levelName) == TOURNAMENT_ID) {
    infoTextValue = PlanetCardText::MetresInfo(record);
    percentTextValue = PlanetCardText::MetresPercent(record);
  } else {
    infoTextValue = PlanetCardText::RecordInfo(record, length);
    percentTextValue = PlanetCardText::RecordPercent(record, length);
  }
  if (Engine::TextMesh* t = PlanetPercentTextMesh.get()) t->SetText(percentTextValue);
  // The info line is kept in infoTextValue but not displayed; clearing the mesh also removes the
  // unlock line that ShowLocked wrote there.
  if (Engine::TextMesh* t = PlanetInfoTextMesh.get()) t->SetText("");
}

// The lock message goes into the percent mesh and the needed level into the info mesh. With the
// flag cleared a click can still scroll to the card but not start the level.
void NewMainMenuPlane::ShowLocked() {
  if (Engine::SpriteRenderer* s = lockedIconSprite.get()) s->gameObject().SetActive(true);
  if (DH::UI::SimpleBtn* b = buttonLeaderboard.get()) b->gameObject().SetActive(false);
  bgColor = ColorPresets::TINTED_COLOR;
  if (Engine::SpriteRenderer* bg = Background()) bg->SetColor(bgColor);
  percentTextValue = PlanetCardText::Locked();
  if (Engine::TextMesh* t = PlanetPercentTextMesh.get()) t->SetText(percentTextValue);
  unlockedOnTextValue = PlanetCardText::UnlockedOn(unlockLevel_);
  if (Engine::TextMesh* t = PlanetInfoTextMesh.get()) t->SetText(unlockedOnTextValue);
  isPanelAvalibleCache_ = false;
  unlockedLevelTextValue.clear();
}

void NewMainMenuPlane::PositionLeaderBoardIconPlanetTitle(bool) {
  if (Engine::TextMesh* t = PlanetTitleTextMesh.get()) {
    const Engine::Vector3 p = t->transform().localPosition();
    t->transform().SetLocalPosition({0, p.y, p.z});
  }
}

void NewMainMenuPlane::SetSelected(bool selected) {
  // A repeated call returns here; otherwise selecting twice would start the pulse again.
  if (selected == isPanelSelected_) return;
  Engine::Transform* target = pulseTarget.get();
  if (selected) {
    // Without presets a plain tween takes over: up to 1.08 and back, half a second each way,
    // without end, tied to the life of the card.
    if (DH::AnimationPresets* presets = DH::AnimationPresets::instanceCache(); presets && target)
      pulse_ = presets->Pulse(*target, pulse_, nullptr);
    else if (target)
      pulse_ = Engine::DOScale(*target, 1.08f, 0.5f)->SetLoops(-1, Engine::LoopType::Yoyo)->SetLink(this);
  } else {
    // The tween is stopped before the scale is set, so it cannot overwrite the 1 written
    // afterwards.
    if (pulse_) pulse_->Kill(true);
    pulse_.reset();
    if (target) target->SetLocalScale({1, 1, 1});
  }
  isPanelSelected_ = selected;
}

void NewMainMenuPlane::SetScrollingPercentage(float p) {
  const float a = 1 - std::min(std::fabs(2.8f * p), 1.0f);
  SetTextAlpha(PlanetTitleTextMesh.get(), a);
  SetTextAlpha(PlanetTitleContourTextMesh.get(), a);
  SetTextAlpha(PlanetInfoTextMesh.get(), a);
  SetTextAlpha(PlanetPercentTextMesh.get(), a);
  if (DH::UI::SimpleBtn* b = buttonLeaderboard.get()) SetSpriteAlpha(b->GetComponent<Engine::SpriteRenderer>(), a);
  SetTextAlpha(tournamentTimerTextmesh.get(), a);
  SetSpriteAlpha(tournamentIconSprite.get(), a);
  const float s = minScale + (1 - std::fabs(p)) * (maxScale - minScale);
  if (Engine::SpriteRenderer* bg = Background()) bg->transform().SetLocalScale({s, s, s});
}

// The lock icon's sprite and those of its parts (shackle, keyhole): they fade as one.
static std::vector<Engine::SpriteRenderer*> LockSprites(Engine::SpriteRenderer* lock) {
  if (!lock) return {};
  return lock->gameObject().GetComponentsInChildren<Engine::SpriteRenderer>(true);
}

// Gives the card its locked look again although the record is already open. Scale and colour of
// the lock are restored because an earlier run leaves it enlarged and transparent.
void NewMainMenuPlane::PrepareAnimationState() {
  if (Engine::SpriteRenderer* s = lockedIconSprite.get()) {
    s->gameObject().SetActive(true);
    s->transform().SetLocalScale({1, 1, 1});
    for (Engine::SpriteRenderer* part : LockSprites(s)) part->SetColor(ColorPresets::NORMAL);
  }
  if (DH::UI::SimpleBtn* b = buttonLeaderboard.get()) b->gameObject().SetActive(false);
  bgColor = ColorPresets::TINTED_COLOR;
  if (Engine::SpriteRenderer* bg = Background()) bg->SetColor(bgColor);
  if (CoreData::AllLevel().count(static_cast<int>(levelName))) {
    unlockedOnTextValue = PlanetCardText::UnlockedOn(unlockLevel_);
    unlockedLevelTextValue.clear();
  }
  // Blocks starting the level until the sequence ends and ShowUnlocked sets the flag again.
  isPanelAvalibleCache_ = false;
}

void NewMainMenuPlane::AnimateUnlocking() {
  PrepareAnimationState();
  if (unlock_) unlock_->Kill();
  unlock_ = Engine::Sequence::Make();
  unlock_->AppendInterval(0.5f);
  if (Engine::SpriteRenderer* lock = lockedIconSprite.get()) {
    // The steps follow one another: 0.5 seconds of rest, 0.3 for the lock to double, 0.5 to fade
    // and 0.3 for the background to brighten, 1.6 in total.
    unlock_->Append(Engine::DOScale(lock->transform(), 2.0f, 0.3f));
    bool first = true;
    for (Engine::SpriteRenderer* part : LockSprites(lock)) {
      // The first part is appended and the others joined to it, so the pieces of the lock fade
      // together rather than in turn.
      Engine::TweenPtr fade = Engine::DOColor(*part, Engine::Color{0, 0, 0, 0}, 0.5f);
      if (first)
        unlock_->Append(fade);
      else
        unlock_->Join(fade);
      first = false;
    }
  }
  if (Engine::SpriteRenderer* bg = Background()) unlock_->Append(Engine::DOColor(*bg, ColorPresets::NORMAL, 0.3f));
  Engine::Ref<NewMainMenuPlane> self(this);
  unlock_->SetLink(this);
  unlock_->OnComplete([self] {
    NewMainMenuPlane* me = self.get();
    if (!me) return;
    // The record is looked up again at the end of the animation. Without one, 0 over the largest
    // float reads as 0 percent.
    float record = 0, length = std::numeric_limits<float>::max();
    auto& all = CoreData::AllLevel();
    if (auto it = all.find(static_cast<int>(me->levelName)); it != all.end()) {
      record = it->second.RecordMileage;
      length = it->second.MaxLenght;
    }
    me->ShowUnlocked(false, record, length, 0);
    me->PositionLeaderBoardIconPlanetTitle(false);
  });
}

// Brings the card to rest: the background gets back the opacity of its open or locked colour, and
// the open or close animation is completed at once.
void NewMainMenuPlane::Reset() {
  if (Engine::SpriteRenderer* bg = Background()) SetSpriteAlpha(bg, bgColor.a);
  if (DOE::DOEOpeningClosing* a = openCloseAnimation.get()) a->Complete();
}

void NewMainMenuPlane::OnEnter() { DH2StandartPlane::OnEnter(); }
void NewMainMenuPlane::OnExit() { DH2StandartPlane::OnExit(); }

// Refreshes the countdown on the tournament card and leaves other planets alone. Time is cut to
// whole seconds, so less than one second left counts as none.
void NewMainMenuPlane::TournamentTimer() {
  if (static_cast<int>(levelName) != TOURNAMENT_ID) return;
  const int left = static_cast<int>(DH::GlobalTimeCounter::GetLeftTime("TournamentLeftTime"));
  if (DH::MenuLinks::GameServiceReady() && left > 0) {
    if (!isPanelAvalibleCache_) return;
    if (Engine::TextMesh* t = tournamentTimerTextmesh.get()) {
      t->gameObject().SetActive(true);
      t->SetText(::TextFormatter::FormatTimeHhmmss(static_cast<float>(left)));
    }
    if (Engine::SpriteRenderer* s = tournamentIconSprite.get()) s->gameObject().SetActive(true);
    DH2Utill::PositionIconAndText(tournamentIconSprite.get(), tournamentTimerTextmesh.get(), DH2Utill::Anchor::Middle,
                                  0.1f, false, true);
    return;
  }
  // No time to show: the launcher's state says why. Not yet asked: nothing more; unavailable: no
  // timer; otherwise the launcher fetches the next tournament and the card waits for it.
  if (Engine::SpriteRenderer* s = tournamentIconSprite.get()) s->gameObject().SetActive(false);
  using LauncherStatus = TournamentsLauncherMenu::TournamentsStatus;
  TournamentsLauncherMenu* launcher = TournamentsLauncherMenu::Instance();
  // Without a launcher the status is taken as Start, which returns below; past that point launcher
  // is not null.
  const LauncherStatus status = launcher ? launcher->Status() : LauncherStatus::Start;
  if (status == LauncherStatus::Start) return;
  if (status == LauncherStatus::Unavailable) {
    if (Engine::TextMesh* t = tournamentTimerTextmesh.get()) t->gameObject().SetActive(false);
    return;
  }
  launcher->UpdateContent();
  if (Engine::TextMesh* t = tournamentTimerTextmesh.get()) {
    t->gameObject().SetActive(true);
    t->SetText(TextPresets::Get("PLEASE_WAIT"));
    // The icon is hidden now, so the text goes back to the middle from its place beside the icon.
    t->transform().SetLocalPosition({0, 0, t->transform().localPosition().z});
  }
}

void NewMainMenuPlane::OnEnable() {
  subscriptions_ += OnPlanetClickAction.Subscribe([this] { ClickHandler(); });
  if (Engine::UICollider* c = Item()) {
    // The flag is tested when the touch arrives, so the subscriptions can stay through locking and
    // unlocking. The click is passed on without the test, because a locked card may still be
    // scrolled to.
    subscriptions_ += c->onDown.Subscribe([this](const Engine::TouchInfo&) {
      if (isPanelAvalibleCache_) onDown.Invoke();
    });
    subscriptions_ += c->onUp.Subscribe([this](const Engine::TouchInfo&) {
      if (isPanelAvalibleCache_) onUp.Invoke();
    });
    subscriptions_ += c->onClick.Subscribe([this](const Engine::TouchInfo&) { ClickHandler(); });
  }
  subscriptions_ += DH::GameCenterSDK::ConnectWasSuccess().Subscribe([this] { TournamentTimer(); });
  TournamentTimer();
  if (DH::UI::SimpleBtn* b = buttonLeaderboard.get()) {
    subscriptions_ += b->OnButtonClick.Subscribe([this](Engine::Object*) {
      // On the tournament card the button acts like a click on the card itself, by way of the same
      // action.
      if (static_cast<int>(levelName) == TOURNAMENT_ID) OnPlanetClickAction.Raise();
      // The planet leaderboard needs the games service, which is not signed in here.
    });
  }
}

void NewMainMenuPlane::OnDisable() { subscriptions_.clear(); }

void NewMainMenuPlane::OnDestroy() {
  if (pulse_) pulse_->Kill();
  if (unlock_) unlock_->Kill();
}

void NewMainMenuPlane::Update() {
  if (realTime >= 1) {
    TournamentTimer();
    realTime -= 1;
  } else {
    realTime += Engine::Time::deltaTime();
  }
  Engine::SpriteRenderer* bg = Background();
  Engine::Camera* cam = Engine::Camera::main();
  if (!bg || !cam) return;
  const int w = cam->pixelWidth();
  if (w <= 0) return;
  // The position as a share of the screen width, 0 at the left edge and 1 at the right. With a
  // range of 0 to 1, a card at 0.75 is mapped to 0.5.
  const float x = cam->WorldToScreenPoint(bg->transform().position()).x / static_cast<float>(w);
  screenPosition = DH2Utill::RemapValue(x, minRange, maxRange, -1, 1);
  SetScrollingPercentage(screenPosition);
}

// A click on a card that is not selected scrolls to it; a click on the selected one starts the
// level, or opens the launcher page for the tournament. A selected card that is locked gives just
// the click sound. While the carousel refuses scrolling, clicks are ignored altogether.
void NewMainMenuPlane::ClickHandler() {
  NewMainMenuPlaneGenerator* carousel = NewMainMenuPlaneGenerator::Instance();
  if (carousel && !carousel->scrollAllowed()) return;
  DH::AudioManager::PlayFx(DH::AudioManager::ClipNameID::Click_base);
  if (isPanelSelected_) {
    if (!isPanelAvalibleCache_) return;
    if (static_cast<int>(levelName) == TOURNAMENT_ID) {
      PageController::MoveToPageFunc(Pages::Get(Pages::Id::TournamentsLauncher));
      return;
    }
    StartPlanetLevel(levelName, excludeParts, carousel ? static_cast<Engine::Component*>(carousel) : this);
    return;
  }
  if (carousel) carousel->ScrollToPlanet(this);
}

// ---- the planets-page card ------------------------------------------------------------------------
void PlanetsPlane::SetContent(const DH::LevelInfo& level) {
  const DH::LevelInfo* info = InfoOf(level.LevelName);
  if (!info) {
    Engine::Log::Error("PlanetsPlane.SetContent : no planet " + std::to_string(static_cast<int>(level.LevelName)) +
                       " in the planet table");
    return;
  }
  levelName = level.LevelName;
  excludeParts = level.ExcludeParts;
  unlockLevel_ = level.UserLevelUnlocked;
  const int id = static_cast<int>(levelName);
  // The planet's name on the card, locked or not, in the planet's own title colour.
  if (::ShadowTextMesh* t = titleText.get()) {
    t->setText(PlanetCardText::MenuName(level));
    if (Engine::TextMesh* m = t->MainMesh()) m->SetColor(level.TextColor);
  }
  if (Engine::SpriteRenderer* bg = backgroundSprite.get()) {
    // Without a background for this planet both pictures fall back to those of planet 1. The icon
    // follows the background's test, so the two name the same planet.
    const bool known = bg->collection() && bg->collection()->GetSpriteIdByName("background_" + std::to_string(id)) >= 0;
    const int shown = known ? id : 1;
    bg->SetSpriteName("background_" + std::to_string(shown));
    if (Engine::SpriteRenderer* icon = iconSprite.get()) icon->SetSpriteName("planet_" + std::to_string(shown));
  }
  bool unlocked = false;
  const PlanetRecordView r = ReadPlanetRecord(id, unlocked);
  if (!unlocked && DH::MenuLinks::PlayerLevel() >= unlockLevel_) {
    UnlockPlanetRecord(id);
    unlocked = true;
  }
  if (unlocked) {
    if (Engine::SpriteRenderer* s = lockedIconSprite.get()) s->gameObject().SetActive(false);
    // An unlocked planet's board is one tap away (a card without the button leaves nothing to
    // lead there).
    if (DH::UI::SimpleBtn* b = buttonLeaderboard.get()) b->gameObject().SetActive(true);
    bgColor = ColorPresets::NORMAL;
    if (Engine::SpriteRenderer* bg = backgroundSprite.get()) bg->SetColor(bgColor);
    if (Engine::SpriteRenderer* icon = iconSprite.get()) icon->SetColor(ColorPresets::NORMAL);
    setIsPanelAvalible(true);
    if (::ShadowTextMesh* t = infoText.get())
      t->setText(r.complete ? PlanetCardText::CompleteInfo(r.recordTime)
                            : PlanetCardText::RecordInfo(r.recordMileage, r.maxLength));
  } else {
    if (Engine::SpriteRenderer* s = lockedIconSprite.get()) s->gameObject().SetActive(true);
    if (DH::UI::SimpleBtn* b = buttonLeaderboard.get()) b->gameObject().SetActive(false);
    bgColor = ColorPresets::TRANSPARENT_0_7;
    if (Engine::SpriteRenderer* bg = backgroundSprite.get()) bg->SetColor(bgColor);
    // The planet dims behind its lock, so the lock reads on light planets too.
    if (Engine::SpriteRenderer* icon = iconSprite.get()) icon->SetColor(kLockedPlanetTint);
    // The unlock text carries its own place for the level in these sheets: the level goes in
    // there, and the separate level line is left out rather than saying it twice.
    const std::string number = ::TextFormatter::FormatNumber(unlockLevel_);
    const std::string unlockedOn = WithNumber("Unlocked_on", number);
    // Comparing with the raw text shows whether #n# was there. "From level #n#" with 7 differs, so
    // the separate level line is emptied; a text without #n# is equal, and the separate line
    // stays.
    const bool numbered = unlockedOn != TextPresets::Get("Unlocked_on");
    if (::ShadowTextMesh* t = unlockedOnText.get()) t->setText(unlockedOn);
    if (::ShadowTextMesh* t = unlockedLevelText.get()) {
      t->setText(TextPresets::Get("Plane_new_part_Level") + " " + number);
      if (numbered) t->setText("");
    }
    setIsPanelAvalible(false);
  }
  // The lock texts show only on a locked card.
  if (::ShadowTextMesh* t = unlockedOnText.get()) t->gameObject().SetActive(!unlocked);
  if (::ShadowTextMesh* t = unlockedLevelText.get()) t->gameObject().SetActive(!unlocked);
}

void PlanetsPlane::setIsPanelAvalible(bool value) {
  if (::ShadowTextMesh* t = infoText.get()) t->gameObject().SetActive(value);
  isPanelAvalibleCache_ = value;
  setIsClickEnable(value);
}

void PlanetsPlane::setIsClickEnable(bool value) {
  // The comparison prevents a second set of subscriptions. Here the handlers exist only while the
  // card is open, whereas the carousel card keeps them and tests the flag.
  if (value == isClickEnableCache_) return;
  isClickEnableCache_ = value;
  if (!value) {
    clickSubscriptions_.clear();
    return;
  }
  Engine::UICollider* c = Item();
  if (!c) return;
  clickSubscriptions_ += c->onDown.Subscribe([this](const Engine::TouchInfo&) { onDown.Invoke(); });
  clickSubscriptions_ += c->onUp.Subscribe([this](const Engine::TouchInfo&) { onUp.Invoke(); });
  clickSubscriptions_ += c->onClick.Subscribe([this](const Engine::TouchInfo&) { ClickHandler(); });
}

void PlanetsPlane::Reset() {
  if (Engine::SpriteRenderer* bg = backgroundSprite.get()) SetSpriteAlpha(bg, bgColor.a);
  if (DOE::DOEOpeningClosing* a = openCloseAnimation.get()) a->Complete();
}

// Opens a locked card in place once the player level reaches it. A card that is already open
// returns at once, so both the level event and OnEnable can call this.
void PlanetsPlane::PlayerLevelChanged() {
  const DH::LevelInfo* info = InfoOf(levelName);
  if (isPanelAvalibleCache_ || !info || DH::MenuLinks::PlayerLevel() < unlockLevel_) return;
  setIsPanelAvalible(true);
  if (Engine::SpriteRenderer* s = lockedIconSprite.get()) s->gameObject().SetActive(false);
  if (DH::UI::SimpleBtn* b = buttonLeaderboard.get()) b->gameObject().SetActive(true);
  if (Engine::SpriteRenderer* bg = backgroundSprite.get()) bg->SetColor(ColorPresets::NORMAL);
  if (Engine::SpriteRenderer* icon = iconSprite.get()) icon->SetColor(ColorPresets::NORMAL);
  bgColor = ColorPresets::NORMAL;
  const int id = static_cast<int>(levelName);
  // Asked before UnlockPlanetRecord, which creates a record where there is none. A new planet then
  // shows RecordInfo(0, 1), that is 0% (0m).
  const bool hadRecord = CoreData::AllLevel().count(id) != 0;
  UnlockPlanetRecord(id);
  bool unlocked = false;
  const PlanetRecordView r = ReadPlanetRecord(id, unlocked);
  if (::ShadowTextMesh* t = infoText.get())
    t->setText(!hadRecord  ? PlanetCardText::RecordInfo(0, 1)
               : r.complete ? PlanetCardText::CompleteInfo(r.recordTime)
                            : PlanetCardText::RecordInfo(r.recordMileage, r.maxLength));
  if (::ShadowTextMesh* t = unlockedOnText.get()) t->gameObject().SetActive(false);
  if (::ShadowTextMesh* t = unlockedLevelText.get()) t->gameObject().SetActive(false);
}

void PlanetsPlane::OnEnter() { DH2StandartPlane::OnEnter(); }
void PlanetsPlane::OnExit() { DH2StandartPlane::OnExit(); }

void PlanetsPlane::OnEnable() {
  if (isPanelAvalibleCache_) {
    // The click subscriptions went with the disable; make them again.
    isClickEnableCache_ = false;
    // The cached value is cleared beforehand, since setIsClickEnable returns at once for an
    // unchanged one.
    setIsClickEnable(true);
  }
  subscriptions_ += DH::ExperienceManager::OnLevelChanged().Subscribe([this] { PlayerLevelChanged(); });
  if (DH::UI::SimpleBtn* b = buttonLeaderboard.get())
    subscriptions_ += b->OnButtonClick.Subscribe([this](Engine::Object*) {
      PlanetsLeaderboard::FillLeaderboard(levelName);
      if (Pages* pages = Pages::Instance()) PageController::MoveToPageFunc(pages->PlanetLeaderboard.get());
    });
  // A level gained while the card was away (the page not shown yet) opens it now.
  PlayerLevelChanged();
}

void PlanetsPlane::OnDisable() {
  // isPanelAvalibleCache_ stays set while the clicks are dropped; OnEnable sees from it that they
  // have to be made again.
  if (isPanelAvalibleCache_) setIsClickEnable(false);
  subscriptions_.clear();
}

// Needs no lock test, because the subscription that leads here exists only on an open card.
void PlanetsPlane::ClickHandler() {
  DH::AudioManager::PlayFx(DH::AudioManager::ClipNameID::Click_base);
  StartPlanetLevel(levelName, excludeParts, this);
}

}  // namespace DH2
