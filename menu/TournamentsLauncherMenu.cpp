/*
 * Fetches the daily tournament, decides whether the reply can be played, and shows it on the
 * launcher page, while a card on another page counts down the same end time. SetStatus is the
 * centre: entering Wait or TryPlay starts a fetch, the reply handlers turn the result into the
 * next status, and each accepted change switches the texts, the button and the unavailable panel.
 * Timers, reconnection, the play button and the card do not load anything themselves but ask
 * SetStatus for a change. Launcher and card read the same end time, and the card reaches the
 * launcher through Instance(). Awake must run before the page comes in, since it registers the
 * instance and the page handlers.
 */
#include "menu/TournamentsLauncherMenu.h"

#include <algorithm>
#include <cmath>

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "gameplay/garage/ViewOfRover.h"
#include "gameplay/modes/GameMode.h"
#include "progression/modes/GameModeChallenges.h"
#include "menu/SystemOverlays.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/time.h"
#include "services/GameCenterSDK.h"
#include "sync/SyncManager.h"
#include "sync/SyncTypes.h"
#include "ui/pages/PageController.h"
#include "ui/presets/Presets.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/SetUpQueue.h"
#include "platform/render.h"

namespace DH2 {

using LStatus = TournamentsLauncherMenu::TournamentsStatus;

namespace {

constexpr int kTournamentLevel = 8000;

// Measures the current string in the parent's units by scaling the mesh bounds with the text's own
// x scale. A missing text counts as width 0, so sums over several texts still work.
float WidthOf(Engine::TextMesh* t) {
  if (!t) return 0;
  return t->GetEstimatedMeshBoundsForString(t->text()).size.x * t->transform().localScale().x;
}

void SetActive(Engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

bool GameServiceReady() { return DH::SDK::GameCenterManager::WasInit(); }

// Gives null when no record is held, so callers test it before reading; Unplayable turns that case
// into a refusal.
DH::TournamentData* Record() { return DH::CoreDataSocial::Tournament::tournamentData().get(); }

// Zero or less means the tournament has run out; both the launcher and the card rely on that sign.
double LeftSeconds() { return DH::GlobalTimeCounter::GetLeftTime(DH::CoreDataSocial::Tournament::LeftTime); }

}  // namespace

const char* TournamentsLauncherMenu::StatusName(LStatus s) {
  switch (s) {
    case LStatus::Start: return "Start";
    case LStatus::Wait: return "Wait";
    case LStatus::Unavailable: return "Unavailable";
    case LStatus::Available: return "Available";
    case LStatus::TryPlay: return "TryPlay";
    case LStatus::Play: return "Play";
  }
  return "?";
}

TournamentsLauncherMenu* TournamentsLauncherMenu::Instance() { return DH::Ctx<Live>().instance.get(); }

// Prepares the page while it is still hidden: registers the instance, hooks the page's coming and
// going, and queues the first fetch. It ends by switching the object off, and the page's come-in
// handler switches it on again.
void TournamentsLauncherMenu::Awake() {
  // The overlay's backgrounds cover the screen (the second keeps its own height).
  const float zoom = std::max(0.0001f, DH::CameraConfig::CameraZoomFactor());
  // The screen size in pixels is divided by the zoom to get world units and rounded up so that no
  // edge stays uncovered: 1920 pixels at zoom 100 give 19.2, hence 20. The floor on the zoom keeps
  // a zero from dividing.
  const float w = std::ceil(Engine::Screen::width() / zoom), h = std::ceil(Engine::Screen::height() / zoom);
  if (Engine::SpriteRenderer* s = fadeUnavalibleSlicedSprite.get()) s->SetDimensions({w, h});
  if (Engine::SpriteRenderer* s = mdlfadeUnavalibleSlicedSprite.get()) s->SetDimensions({w, s->dimensions().y});
  SetActive(notInTopText.get(), false);
  SetActive(getBetterResultText.get(), false);
  DH::Ctx<Live>().instance = Engine::Ref(this);
  if (Page* p = page.get()) {
    Engine::Ref<Page> self(p);
    Engine::Ref<TournamentsLauncherMenu> me(this);
    // The page's content comes with it: enabling the launcher shows what it holds or fetches.
    p->OnComeInStart = [self, me] {
      if (BarController* b = BarController::Instance()) b->gameObject().SetActive(false);
      KTplayButtonController::Show(self.get());
      if (TournamentsLauncherMenu* m = me.get()) m->gameObject().SetActive(true);
    };
    // The panel is placed inside this page when it opens, so it is closed as the page leaves.
    p->OnGoOutStart = [] { DH::UnavailableScreen::Close(); };
  }
  hideInformation();
  Engine::Ref<TournamentsLauncherMenu> me(this);
  // The menu's set-up makes the lines first and fetches the tournament last, before the page is
  // ever shown.
  SetUpQueue::AddInitialization(SetUpPriority::first, "TournamentsLauncherMenu.Awake() creatLines", [me] {
    // Stacks the lines downwards and keeps each depth: with a spacing of 0.8 the third line (j =
    // 2) lies at y = -1.6. Lines without a root are passed over.
    if (TournamentsLauncherMenu* m = me.get())
      for (int j = 0; j < kLines; ++j)
        if (Engine::GameObject* g = m->lines[static_cast<std::size_t>(j)].root.get())
          g->transform().SetLocalPosition({0, -static_cast<float>(j) * m->spaceBetweenLines, g->transform().localPosition().z});
  });
  SetUpQueue::AddInitialization(SetUpPriority::last, "TournamentsLauncherMenu.Awake() UpdateContent", [me] {
    if (TournamentsLauncherMenu* m = me.get()) m->UpdateContent();
  });
  gameObject().SetActive(false);
}

// Connects the handlers that matter only while the page is shown, then brings the state up to
// date. A page left in Wait, Available, TryPlay or Play keeps its status; only Start and
// Unavailable lead to a new fetch here.
void TournamentsLauncherMenu::OnEnable() {
  DH::UnavailableScreen::FillText(::TextPresets::SPLASH_TOURNAMENT_NETWORK_UNAVAILABLE, ::TextPresets::SPLASH_TOURNAMENT_need_login);
  subscriptions_ += DH::GameCenterSDK::ConnectWasSuccess().Subscribe([this] { GCWasConnectedAction(); });
  if (DH::UI::SimpleBtn* b = playButton.get())
    subscriptions_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { playButtonClick(); });
  subscriptions_ += DH::GlobalTimeCounter::OnApplicationActive().Subscribe([this](int stat) { onApplicationActive(stat); });
  if (statusCache_ == LStatus::Start || statusCache_ == LStatus::Unavailable) SetStatus(LStatus::Wait);
  // The countdown text stood still while the object was off, so it is refreshed at once instead of
  // at the next second.
  if (updateTimer) updateRealTimeLeft();
}

// The reply handlers in statusSubscriptions_ stay connected, so a fetch that is under way when the
// page is hidden still ends in the right status.
void TournamentsLauncherMenu::OnDisable() { subscriptions_.clear(); }

void TournamentsLauncherMenu::OnDestroy() {
  statusSubscriptions_.clear();
  subscriptions_.clear();
  // Another launcher may have registered itself since, and its entry must not be cleared.
  if (Instance() == this) DH::Ctx<Live>().instance.reset();
}

// Runs one step of the status machine: drops the old reply handlers, stores the new status,
// adjusts what is shown for the permitted pairs, then does the entry work of the new status. Calls
// can nest, as when a fetch cannot start and Wait turns into Unavailable inside the same call.
void TournamentsLauncherMenu::SetStatus(LStatus n) {
  const LStatus o = statusCache_;
  // Asking again for the current status does nothing, so the card can ask for Wait every second
  // without starting a second fetch.
  if (n == o) return;
  // The handlers of the status left go, whatever comes next.
  if (o == LStatus::Wait || o == LStatus::TryPlay) statusSubscriptions_.clear();
  // Stored before the display work because showInformation reads it back, and its countdown may
  // already move the status on to Wait.
  statusCache_ = n;
  auto from = [o](std::initializer_list<LStatus> list) { return std::find(list.begin(), list.end(), o) != list.end(); };
  // A tournament that runs out while the play button's fetch is on its way is fetched afresh:
  // the page would otherwise wait in vain for a reply to a request nobody made.
  if (n == LStatus::Wait && from({LStatus::Start, LStatus::Unavailable, LStatus::Available, LStatus::TryPlay})) {
    SetActive(playButton.get(), false);
    DH::UnavailableScreen::Close();
    SetActive(pleasWaitText.get(), true);
    hideInformation();
  } else if (n == LStatus::Unavailable && from({LStatus::Wait, LStatus::TryPlay})) {
    // The set-up fetch can fail while the page is still hidden; the panel is then not raised, and
    // OnEnable tries again when the page is shown.
    if (gameObject().activeInHierarchy()) DH::UnavailableScreen::Open(this);
    SetActive(pleasWaitText.get(), false);
    hideInformation();
  } else if (n == LStatus::Available && o == LStatus::Wait) {
    SetActive(pleasWaitText.get(), false);
    SetActive(playButton.get(), true);
    showInformation();
  } else if (n == LStatus::TryPlay && o == LStatus::Available) {
    // The information stays visible during the second fetch, and its countdown goes on; only the
    // button gives way to the waiting text.
    SetActive(playButton.get(), false);
    SetActive(pleasWaitText.get(), true);
  } else if (n == LStatus::Play && o == LStatus::TryPlay) {
  } else {
    Engine::Log::Warning(std::string("TournamentsLauncherMenu.Status : unexpected change from ") + StatusName(o) + " to " +
                         StatusName(n));
    return;
  }
  switch (n) {
    case LStatus::Wait:
    case LStatus::TryPlay: {
      const bool wait = n == LStatus::Wait;
      // Both handlers are connected before the request goes out, so a reply that comes at once is
      // not missed. The captured flag remembers which status asked, because the same two events
      // serve both.
      statusSubscriptions_ += DH::SyncManager::TournamentDataLoaded().Subscribe([this, wait] {
        if (wait) WaitAction();
        else TryPlayAction();
      });
      statusSubscriptions_ += DH::SyncManager::TournamentDataLoadFailed().Subscribe([this, wait] {
        if (wait) WaitFailedAction();
        else TryPlayFailedAction();
      });
      if (GameServiceReady())
        DH::SyncManager::GetTournamentData();
      else
        SetStatus(LStatus::Unavailable);
      break;
    }
    case LStatus::Unavailable: OnUnavailable(); break;
    case LStatus::Available: OnAvailable(); break;
    case LStatus::Play:
      // The mode is set before the switch to the game scene is asked for.
      DH::CoreData::setGameMode(&DH::CoreData::GameModes::Tournament());
      DH::SceneSwitcher::SwitchToScene(DH::SceneSwitcher::Scene::Game, this);
      DH2Utill::SetCurrentLevelByMissionId(kTournamentLevel);
      break;
    case LStatus::Start: break;
  }
}

// Returns the reason as text for the log and for refusal(), with an empty string meaning playable.
// The null test must come first, as the later ones read the record.
std::string TournamentsLauncherMenu::Unplayable(const DH::TournamentData* record) {
  if (!record) return "there is no tournament record";
  // No tournament deals the seed -1: a run on it could post no result the server counts.
  if (record->Seed == DH::TournamentData::kNoSeed) return "the reply carries no seed";
  // Both times come from the record, so the device clock plays no part. An end equal to the
  // current time counts as ended: end 100 at current time 100 is refused.
  if (record->EndTournamentTime <= record->CurrentTime)
    return "the tournament of the reply has already ended (its end " + std::to_string(record->EndTournamentTime) +
           " is not after its current time " + std::to_string(record->CurrentTime) + ")";
  return "";
}

// Judges the record now held and keeps the retry pause in step. It changes no status itself; the
// caller picks the next one from the result.
bool TournamentsLauncherMenu::acceptReply(const char* handler) {
  refusal_ = Unplayable(Record());
  if (refusal_.empty()) {
    nextRetry_ = kFirstRetrySeconds;
    retryIn_ = 0;
    return true;
  }
  // Refused whole: nothing of it is shown, and the page asks again only after a pause that grows
  // while the server keeps answering so.
  retryIn_ = nextRetry_;
  // Refusals in a row wait 5, 10, 20, 40, 80 and then 80 seconds each time. A playable reply puts
  // the next pause back to 5.
  nextRetry_ = std::min(nextRetry_ * 2, kLastRetrySeconds);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", retryIn_);
  Engine::Log::Warning(std::string("TournamentsLauncherMenu.") + handler + " : the tournament is refused: " + refusal_ +
                       "; asking again in " + buf + " s");
  return false;
}

void TournamentsLauncherMenu::WaitAction() { SetStatus(acceptReply("WaitAction") ? LStatus::Available : LStatus::Unavailable); }

// A failed load sets no retry pause, unlike a refused reply. The page asks again on a new
// connection, on the application becoming active, or when it is next enabled.
void TournamentsLauncherMenu::WaitFailedAction() { SetStatus(LStatus::Unavailable); }

// The record is judged again although it was good when shown, because this second fetch may have
// brought another one or the tournament may have ended meanwhile.
void TournamentsLauncherMenu::TryPlayAction() { SetStatus(acceptReply("TryPlayAction") ? LStatus::Play : LStatus::Unavailable); }

void TournamentsLauncherMenu::TryPlayFailedAction() { SetStatus(LStatus::Unavailable); }

void TournamentsLauncherMenu::GCWasConnectedAction() {
  if (statusCache_ == LStatus::Unavailable && GameServiceReady()) SetStatus(LStatus::Wait);
}

void TournamentsLauncherMenu::onApplicationActive(int stat) {
  if (stat > 0 && statusCache_ == LStatus::Unavailable) SetStatus(LStatus::Wait);
}

void TournamentsLauncherMenu::playButtonClick() { SetStatus(LStatus::TryPlay); }

void TournamentsLauncherMenu::Update() {
  // A refused reply is asked for again once its pause is over (on the real clock: a dialog does
  // not hold it up).
  if (retryIn_ > 0) {
    retryIn_ -= Engine::Time::unscaledDeltaTime();
    if (retryIn_ <= 0) {
      retryIn_ = 0;
      // The pause may run out after something else has already started a fetch; then there is
      // nothing to ask for.
      if (statusCache_ == LStatus::Unavailable) SetStatus(LStatus::Wait);
    }
  }
  if (!updateTimer) return;
  if (realTime >= 1) {
    updateRealTimeLeft();
    // Taking off one second rather than setting zero keeps the part of a frame that went over:
    // 1.02 leaves 0.02. The time shown is worked out afresh each time, so small delays do not add
    // up.
    realTime -= 1;
  } else {
    realTime += Engine::Time::deltaTime();
  }
}

void TournamentsLauncherMenu::updateRealTimeLeft() {
  const double t = LeftSeconds();
  if (t <= 0) {
    // Going to Wait hides the information and clears updateTimer, so this step does not repeat
    // itself while the new record is on its way.
    SetStatus(LStatus::Wait);
    return;
  }
  if (Engine::TextMesh* text = timerValueText.get()) text->SetText(::TextFormatter::FormatTimeHhmmss(static_cast<float>(t)));
  DH2Utill::PositionIconAndText(timerIcon.get(), timerValueText.get(), DH2Utill::Anchor::Rigth, 0.1f, false, true);
}

void TournamentsLauncherMenu::hideInformation() {
  for (LeaderboardLine& l : lines) l.Hide();
  SetActive(lastWinnerNameText.get(), false);
  SetActive(lastWinnerResultText.get(), false);
  SetActive(lastWinnerLabelText.get(), false);
  SetActive(notInTopText.get(), false);
  SetActive(getBetterResultText.get(), false);
  if (DH::ViewOfRover* v = view.get()) v->gameObject().SetActive(false);
  SetActive(gravityLabelText.get(), false);
  SetActive(gravityValueText.get(), false);
  SetActive(timerIcon.get(), false);
  SetActive(timerValueText.get(), false);
  // Update and OnEnable leave the countdown alone from here on until showInformation turns it on
  // again.
  updateTimer = false;
}

// Takes the next free line for a place below the leaders and returns it, or null when nothing was
// added. Places up to countOfLeaders are refused because the leaders already show them. With three
// leaders and the player fourth, the neighbour at 3 is refused, the player gets lines[3] and the
// one at 5 gets lines[4].
LeaderboardLine* TournamentsLauncherMenu::addBorderLine(int place, const std::string* name, int result) {
  if (!name || place <= countOfLeaders || countOfUsedLines >= kLines) return nullptr;
  LeaderboardLine& l = lines[static_cast<std::size_t>(countOfUsedLines)];
  l.SetText(place, *name, std::to_string(result) + "M");
  if (Engine::GameObject* g = l.root.get()) g->SetActive(true);
  ++countOfUsedLines;
  return &l;
}

// Fills the page from the accepted record. It expects hideInformation to have run since the last
// display, because parts with no data are simply left hidden.
void TournamentsLauncherMenu::showInformation() {
  DH::TournamentData* record = Record();
  SetActive(gravityLabelText.get(), true);
  SetActive(gravityValueText.get(), true);
  SetActive(timerIcon.get(), true);
  SetActive(timerValueText.get(), true);
  updateTimer = true;
  realTime = 0;
  updateRealTimeLeft();
  // The countdown may have found the tournament over and gone back to waiting.
  if (statusCache_ != LStatus::Available || !record) return;
  if (Engine::TextMesh* t = gravityLabelText.get()) t->SetText(::TextPresets::Get(::TextPresets::GRAVITY) + ":");
  if (Engine::TextMesh* t = gravityValueText.get()) t->SetText(record->GravityForce());
  DH2Utill::PositionTextAndText(gravityLabelText.get(), gravityValueText.get(), DH2Utill::Anchor::Left, 0.1f, true);

  // The leaders; a colour left from an earlier display goes back to normal.
  for (LeaderboardLine& l : lines) l.SetColor(DH::ColorPresets::NORMAL);
  const int n = std::min<int>(static_cast<int>(record->Leaders.size()), DEFAULT_COUNT_OF_LEADERS);
  // Both counts start at the number of leaders, so addBorderLine continues right after them; it
  // also reads countOfLeaders to tell which places are taken.
  countOfLeaders = countOfUsedLines = n;
  for (int i = 0; i < n; ++i) {
    const auto& e = record->Leaders[static_cast<std::size_t>(i)];
    lines[static_cast<std::size_t>(i)].SetText(i + 1, e.Name, std::to_string(e.Result) + "M");
    if (Engine::GameObject* g = lines[static_cast<std::size_t>(i)].root.get()) g->SetActive(true);
  }
  // The player's place between the neighbours.
  if (GameServiceReady()) {
    int p = -1;
    LeaderboardLine* mine = nullptr;
    bool notRanked = false;
    if (const auto& my = record->Position_My) {
      SetActive(notInTopText.get(), false);
      SetActive(getBetterResultText.get(), false);
      p = my->Position;
      // The three calls go in order of place, smallest first, because each takes the next free
      // line.
      if (const auto& d = record->Position_Down) addBorderLine(p - 1, &d->Name, d->Result);
      mine = addBorderLine(p, &my->Name, my->Result);
      if (const auto& u = record->Position_Up) addBorderLine(p + 1, &u->Name, u->Result);
    } else if (record->Seed == DH::CoreDataSocial::Tournament::OldSeed()) {
      notRanked = true;
      if (Engine::TextMesh* t = notInTopText.get()) {
        t->SetText(::TextPresets::Get(::TextPresets::SPLASH_LEADERBOARD_you_are_not_in_top));
        t->gameObject().SetActive(true);
      }
      if (Engine::TextMesh* t = getBetterResultText.get()) {
        t->SetText(::TextPresets::Get(::TextPresets::SPLASH_LEADERBOARD_get_betterr_result));
        t->gameObject().SetActive(true);
      }
    }
    if (!notRanked) {
      // A player among the leaders got no line of their own, so the leader's line is coloured
      // instead: place 2 is lines[1].
      if (!mine && p > 0 && p <= countOfLeaders) mine = &lines[static_cast<std::size_t>(p - 1)];
      if (mine) mine->SetColor(DH::ColorPresets::LIGHT_GREEN);
    }
  }
  // Yesterday's winner with the rover.
  if (const auto& w = record->YesterdayWinner) {
    Engine::TextMesh* nameText = lastWinnerNameText.get();
    Engine::TextMesh* resultText = lastWinnerResultText.get();
    std::string name;
    if (GameServiceReady() && !w->Name.empty()) {
      name = w->Name;
      // A rover text that does not read leaves the miniature out; the names still show.
      if (const auto grid = w->GetRoverParts())
        if (DH::ViewOfRover* v = view.get()) {
          v->gameObject().SetActive(true);
          v->BuildView(*grid, w->GetSkin());
        }
    } else if (!GameServiceReady()) {
      name = "No name";
    }
    if (!name.empty()) {
      SetActive(lastWinnerLabelText.get(), true);
      if (nameText) {
        nameText->SetText(name);
        nameText->gameObject().SetActive(true);
      }
      if (resultText) {
        resultText->SetText(std::to_string(w->Result) + "m");
        resultText->gameObject().SetActive(true);
      }
      // What is left of the line after both texts; below zero it is the overhang. A width of 6
      // with a result of 1.5 and a name of 5 gives -0.5, so the name is shortened for an overhang
      // of 0.5 while the result stays whole.
      const float excess = lastWinnerLineWidth - WidthOf(resultText) - WidthOf(nameText);
      if (excess < 0 && nameText) DH2Utill::SetTextAndPastEllipsis(nameText, -excess, name);
    }
  }
  placeLines();
}

void TournamentsLauncherMenu::placeLines() {
  for (int i = 0; i < countOfUsedLines; ++i) {
    const float row = i < countOfLeaders ? static_cast<float>(i) : static_cast<float>(i + 1);
    lines[static_cast<std::size_t>(i)].SetPosition(row * spaceBetweenLines);
  }
}

// ---- the card -------------------------------------------------------------------------------------
void TournamentTypePlane::OnEnable() {
  DH2StandartPlane::OnEnable();
  // Shows the time at once; Update would bring it only after a second.
  UpdateTime();
  if (Engine::UICollider* c = Item())
    cardSubscriptions_ += c->onClick.Subscribe(
        [](const Engine::TouchInfo&) { PageController::MoveToPageFunc(Pages::Get(Pages::Id::TournamentsLauncher)); });
  cardSubscriptions_ += DH::GameCenterSDK::ConnectWasSuccess().Subscribe([this] { UpdateTime(); });
}

void TournamentTypePlane::OnDisable() {
  DH2StandartPlane::OnDisable();
  cardSubscriptions_.clear();
}

void TournamentTypePlane::Update() {
  if (realTime >= 1) {
    UpdateTime();
    realTime -= 1;
  } else {
    realTime += Engine::Time::deltaTime();
  }
}

// Shows the time left, or else uses the launcher's status to decide between leaving the timer as
// it is, hiding it and showing the waiting text. It may also start a fetch through the launcher.
void TournamentTypePlane::UpdateTime() {
  const double t = LeftSeconds();
  ::ShadowTextMesh* text = timer.get();
  Engine::TextMesh* mesh = text ? text->MainMesh() : nullptr;
  if (GameServiceReady() && t > 0) {
    if (text) {
      text->gameObject().SetActive(true);
      text->setText(::TextFormatter::FormatTimeHhmmss(static_cast<float>(t)));
    }
    SetActive(icon.get(), true);
    DH2Utill::PositionIconAndText(icon.get(), mesh, DH2Utill::Anchor::Middle, 0.1f, false, true);
    return;
  }
  SetActive(icon.get(), false);
  TournamentsLauncherMenu* launcher = TournamentsLauncherMenu::Instance();
  const LStatus s = launcher ? launcher->Status() : LStatus::Start;
  // A missing launcher counts as Start, so this return also guards the use of the pointer further
  // down.
  if (s == LStatus::Start) return;
  // The card does not ask again here; leaving Unavailable is up to the launcher's own retries.
  if (s == LStatus::Unavailable) {
    if (text) text->gameObject().SetActive(false);
    return;
  }
  // From Available or TryPlay this fetches the next tournament once the time is over; in Wait it
  // changes nothing.
  launcher->SetStatus(LStatus::Wait);
  if (text) {
    text->gameObject().SetActive(true);
    text->setText(::TextPresets::Get(::TextPresets::PLEASE_WAIT));
    // The icon is hidden now, so the text goes back to the middle from the place it had beside the
    // icon.
    text->transform().SetLocalPosition({0, 0, text->transform().localPosition().z});
  }
}

// ---- the card page --------------------------------------------------------------------------------
void TournamentsTypePlaneGenerator::Start() {
  Engine::Ref<TournamentsTypePlaneGenerator> me(this);
  if (Page* p = page.get()) {
    Engine::Ref<Page> self(p);
    p->OnComeInStart = [self, me] {
      if (BarController* b = BarController::Instance()) b->gameObject().SetActive(false);
      KTplayButtonController::Show(self.get());
      if (TournamentsTypePlaneGenerator* g = me.get())
        if (TournamentTypePlane* card = g->plane.get()) card->OnEnter();
    };
    p->OnGoOutStart = [me] {
      if (TournamentsTypePlaneGenerator* g = me.get())
        if (TournamentTypePlane* card = g->plane.get()) card->OnExit();
    };
  }
  gameObject().SetActive(false);
}

}  // namespace DH2
