/*
 * Shows the online leaderboard of one planet: the leading places, the player's own place with its
 * neighbours, and the winner with a rover, plus a button that starts the planet's level. The
 * chosen planet and the live panel sit in a shared context, so a planet can be chosen before a
 * panel exists. FillLeaderboard picks the planet, and from there SetStatus drives everything as a
 * state machine: entering Wait subscribes to the load events and requests the board, the answer
 * leads to Available or Unavailable, and the play button leads through TryPlay to Play. The lines
 * are filled only on the step from Wait to Available.
 */
#include "menu/PlanetsLeaderboard.h"

#include <algorithm>

#include "gameplay/modes/GameMode.h"

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "core/time/GlobalTimeCounter.h"
#include "gameplay/garage/ViewOfRover.h"
#include "menu/PlanetCards.h"
#include "menu/SystemOverlays.h"
#include "platform/context.h"
#include "platform/log.h"
#include "services/GameCenterSDK.h"
#include "sync/SyncManager.h"
#include "sync/SyncTypes.h"
#include "ui/pages/PageController.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"

namespace DH2 {

using DH::Level;
using Status = PlanetsLeaderboard::TournamentsStatus;

namespace {

const char* StatusName(Status s) {
  switch (s) {
    case Status::Start: return "Start";
    case Status::Wait: return "Wait";
    case Status::Unavailable: return "Unavailable";
    case Status::Available: return "Available";
    case Status::TryPlay: return "TryPlay";
    case Status::Play: return "Play";
  }
  return "?";
}

// Measures the text currently set, so a new text has to be assigned before the call. Only the
// object's own x scale is applied, not that of its parents; a missing text counts as width 0.
float WidthOf(Engine::TextMesh* t) {
  if (!t) return 0;
  return t->GetEstimatedMeshBoundsForString(t->text()).size.x * t->transform().localScale().x;
}

void SetActive(Engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

}  // namespace

// ---- one line -------------------------------------------------------------------------------------
PlanetsLeaderboard::Line& PlanetsLeaderboard::Line::SetText(int position, const std::string& nameText,
                                                            const std::string& valueText) {
  // All three texts are set before any measuring, because the layout below depends on their
  // widths.
  if (Engine::TextMesh* t = place.get()) t->SetText(std::to_string(position) + ".");
  if (Engine::TextMesh* t = name.get()) t->SetText(nameText);
  if (Engine::TextMesh* t = value.get()) t->SetText(valueText);
  // The place at the line's start, the name after it, the value ending at the line's right edge;
  // a name that does not fit between them is cut with an ellipsis.
  const float placeWidth = WidthOf(place.get());
  if (Engine::TextMesh* t = place.get()) t->transform().SetLocalPosition({0, 0, t->transform().localPosition().z});
  if (Engine::TextMesh* t = name.get()) {
    t->transform().SetLocalPosition({placeWidth + 0.1f, 0, t->transform().localPosition().z});
    // The room left after the value, the place, the name and gaps of 0.1 and 0.2. With width 5,
    // value 1, place 0.3 and name 3.5 it is 5 - 1 - 3.9 - 0.2 = -0.1, so the name is 0.1 too wide
    // and that overflow is passed on as a positive number.
    const float free = width - WidthOf(value.get()) - (placeWidth + 0.1f + WidthOf(t)) - 0.2f;
    if (free < 0) DH2Utill::SetTextAndPastEllipsis(t, -free, nameText);
  }
  if (Engine::TextMesh* t = value.get()) t->transform().SetLocalPosition({width, 0, t->transform().localPosition().z});
  return *this;
}

PlanetsLeaderboard::Line& PlanetsLeaderboard::Line::SetColor(Engine::Color c) {
  for (Engine::TextMesh* t : {place.get(), name.get(), value.get()})
    if (t) t->SetColor(c);
  return *this;
}

// The offset is a distance downwards, hence the minus sign; x and z stay as they were. Placing a
// line also makes it visible.
PlanetsLeaderboard::Line& PlanetsLeaderboard::Line::SetPosition(float offset) {
  if (Engine::GameObject* g = root.get()) {
    g->SetActive(true);
    g->transform().SetLocalPosition({g->transform().localPosition().x, -offset, g->transform().localPosition().z});
  }
  return *this;
}

void PlanetsLeaderboard::Line::Hide() {
  if (Engine::GameObject* g = root.get()) g->SetActive(false);
}

// ---- the panel ------------------------------------------------------------------------------------
PlanetsLeaderboard* PlanetsLeaderboard::Instance() { return DH::Ctx<Live>().instance.get(); }
Level::LevelName& PlanetsLeaderboard::levelName() { return DH::Ctx<Live>().levelName; }

std::string PlanetsLeaderboard::PlanetMemberName(Level::LevelName planet) {
  // The level's member name; an id without one shows as its number.
  const std::string name = planet == Level::LevelName::None ? "" : DH::LevelNameText(static_cast<int>(planet));
  return name.empty() ? std::to_string(static_cast<int>(planet)) : name;
}

// A negative time marks a result measured by distance; zero still counts as a time. So (-1, 250)
// gives the formatted 250 followed by "m".
std::string PlanetsLeaderboard::getCompetitorResult(double resultTime, int resultMileage) {
  if (resultTime >= 0) return ::TextFormatter::FormatTimeForStopwatcher(resultTime);
  return ::TextFormatter::FormatNumber(resultMileage) + "m";
}

void PlanetsLeaderboard::FillLeaderboard(Level::LevelName planet) {
  levelName() = planet;
  PlanetsLeaderboard* p = Instance();
  if (!p) return;
  // The panel comes with its page: enabling it shows the planet and fetches its board.
  if (!p->gameObject().activeSelf()) {
    p->gameObject().SetActive(true);
    return;
  }
  // showPlanet goes first because it fills the texts of the unavailable screen, which SetStatus
  // may open at once when there is no login.
  p->showPlanet();
  p->SetStatus(Status::Wait);
}

void PlanetsLeaderboard::Awake() {
  DH::Ctx<Live>().instance = Engine::Ref(this);
  SetActive(notInTopText.get(), false);
  SetActive(getBetterResultText.get(), false);
  if (Page* p = page.get()) {
    Engine::Ref<Page> self(p);
    p->OnComeInStart = [self] {
      if (DH2::BarController* b = DH2::BarController::Instance()) b->gameObject().SetActive(false);
      DH2::KTplayButtonController::Show(self.get());
    };
    // The unavailable screen is opened from SetStatus, so it has to be closed separately when the
    // page leaves.
    p->OnGoOutStart = [] { DH::UnavailableScreen::Close(); };
  }
  hideInformation();
}

void PlanetsLeaderboard::OnEnable() {
  showPlanet();
  subscriptions_ += DH::GameCenterSDK::ConnectWasSuccess().Subscribe([this] { GCWasConnectedAction(); });
  subscriptions_ += DH::GlobalTimeCounter::OnApplicationActive().Subscribe([this](int stat) { onApplicationActive(stat); });
  if (DH::UI::SimpleBtn* b = playButton.get())
    subscriptions_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { playButtonClick(); });
  // A panel in Wait needs no restart here: OnDisable leaves waitSubscriptions_ alone, so the
  // pending answer still arrives.
  if (statusCache_ == Status::Start || statusCache_ == Status::Unavailable) SetStatus(Status::Wait);
}

void PlanetsLeaderboard::showPlanet() {
  const Level::LevelName planet = levelName();
  if (Engine::TextMesh* t = planetName.get()) t->SetText(PlanetMemberName(planet));
  if (Engine::SpriteRenderer* s = planetBackground.get()) {
    const std::string sprite = "planet_" + std::to_string(static_cast<int>(planet));
    // The picture is looked up by level id, so id 4 asks for "planet_4"; an id whose sprite is not
    // in the collection falls back to "planet_1".
    const bool known = s->collection() && s->collection()->GetSpriteIdByName(sprite) >= 0;
    s->SetSpriteName(known ? sprite : "planet_1");
  }
  DH::UnavailableScreen::FillText("SPLASH_TOURNAMENT_NETWORK_UNAVAILABLE", "SPLASH_LEADERBOARD_need_login");
  SetActive(notInTopText.get(), false);
  SetActive(getBetterResultText.get(), false);
}

void PlanetsLeaderboard::OnDisable() { subscriptions_.clear(); }

void PlanetsLeaderboard::OnDestroy() {
  waitSubscriptions_.clear();
  subscriptions_.clear();
  // The check keeps a newer panel registered if one has already replaced this one in Awake.
  if (Instance() == this) DH::Ctx<Live>().instance.reset();
}

// Works in two steps: the first switches the visible parts for the pair of old and new status, the
// second starts what the new status needs. The second step may call SetStatus again, so one call
// can pass through several statuses. Setting the current status again does nothing.
void PlanetsLeaderboard::SetStatus(TournamentsStatus n) {
  const TournamentsStatus o = statusCache_;
  if (o == n) return;
  // Once Wait is left, later load events no longer reach this panel.
  if (o == Status::Wait) waitSubscriptions_.clear();
  // Stored before the rest runs, since a nested call below must see this status as its old one.
  statusCache_ = n;
  auto from = [o](std::initializer_list<TournamentsStatus> list) { return std::find(list.begin(), list.end(), o) != list.end(); };
  if (n == Status::Wait && from({Status::Start, Status::Unavailable, Status::Available})) {
    SetActive(playButton.get(), false);
    DH::UnavailableScreen::Close();
    SetActive(pleasWaitText.get(), true);
    hideInformation();
  } else if (n == Status::Unavailable && from({Status::Wait, Status::TryPlay})) {
    // An answer can arrive while the panel is disabled, so the screen opens only over a visible
    // panel.
    if (gameObject().activeInHierarchy()) DH::UnavailableScreen::Open(this);
    SetActive(pleasWaitText.get(), false);
    hideInformation();
    OnUnavailable();
  } else if (n == Status::Available && o == Status::Wait) {
    SetActive(pleasWaitText.get(), false);
    SetActive(playButton.get(), true);
    showInformation();
    OnAvailable();
  } else if (n == Status::TryPlay && o == Status::Available) {
    SetActive(playButton.get(), false);
    SetActive(pleasWaitText.get(), true);
  } else if (n == Status::Play && o == Status::TryPlay) {
  } else {
    Engine::Log::Warning(std::string("PlanetsLeaderboard.Status : unexpected change from ") + StatusName(o) + " to " +
                         StatusName(n));
    return;
  }
  // What arriving in the status starts.
  if (n == Status::Wait) {
    // Subscribing comes before the request, so that an answer delivered during the request itself
    // is not missed. Without a login the nested change to Unavailable drops both handlers again.
    waitSubscriptions_ += DH::SyncManager::PlanetLeaderboardDataLoaded().Subscribe([this](int id) { WaitAction(id); });
    waitSubscriptions_ += DH::SyncManager::PlanetLeaderboardLoadFailed().Subscribe([this](int id) { WaitFailedAction(id); });
    if (DH::SDK::GameCenterManager::WasInit())
      DH::SyncManager::GetPlanetsBoardData(static_cast<int>(levelName()));
    else
      SetStatus(Status::Unavailable);
  } else if (n == Status::TryPlay) {
    // The board already shown is enough: the run starts without a second fetch.
    SetStatus(Status::Play);
  } else if (n == Status::Play) {
    StartPlanetLevel(levelName(), {}, this);
  }
}

// The current planet is looked up among the loaded boards; the id carried by the event is not
// used.
void PlanetsLeaderboard::WaitAction(int) {
  const auto& boards = DH::CoreDataSocial::PlanetsLeaderboard::AllPlanetsBoard();
  SetStatus(boards.count(levelName()) ? Status::Available : Status::Unavailable);
}

void PlanetsLeaderboard::WaitFailedAction(int) { SetStatus(Status::Unavailable); }

void PlanetsLeaderboard::GCWasConnectedAction() {
  if (statusCache_ == Status::Unavailable && DH::SDK::GameCenterManager::WasInit()) SetStatus(Status::Wait);
}

// No login check is needed here: Wait does it and falls back to Unavailable.
void PlanetsLeaderboard::onApplicationActive(int stat) {
  if (stat > 0 && statusCache_ == Status::Unavailable) SetStatus(Status::Wait);
}

// TryPlay moves on to Play within the same call, so the level is started before this returns.
void PlanetsLeaderboard::playButtonClick() { SetStatus(Status::TryPlay); }

void PlanetsLeaderboard::hideInformation() {
  for (Line& l : lines) l.Hide();
  SetActive(firstPlaceNameText.get(), false);
  SetActive(firstPlaceResultText.get(), false);
  if (DH::ViewOfRover* v = rover.get()) v->gameObject().SetActive(false);
}

// Fills the next free line and returns it, or null when there is no name, the place is already
// shown among the leaders, or the lines are used up. With 10 leaders and the player at 11,
// neighbour 10 is skipped while 11 and 12 get lines.
PlanetsLeaderboard::Line* PlanetsLeaderboard::addBorderLine(int place, const std::string* name, const std::string& result) {
  if (!name || place <= countOfLeaders || countOfUsedLines >= kLines) return nullptr;
  Line& l = lines[static_cast<std::size_t>(countOfUsedLines)];
  l.SetText(place, *name, result);
  if (Engine::GameObject* g = l.root.get()) g->SetActive(true);
  ++countOfUsedLines;
  return &l;
}

// Only switches on what it fills, relying on hideInformation having run on entry to Wait. The
// colours are reset because the lines are reused and one may still be highlighted from the
// previous board.
void PlanetsLeaderboard::showInformation() {
  const auto& boards = DH::CoreDataSocial::PlanetsLeaderboard::AllPlanetsBoard();
  auto it = boards.find(levelName());
  if (it == boards.end() || !it->second) return;
  const DH::LeaderboardData& board = *it->second;
  countOfLeaders = countOfUsedLines = 0;
  // The leaders.
  for (Line& l : lines) l.SetColor(DH::ColorPresets::NORMAL);
  const int n = std::min<int>(static_cast<int>(board.Leaders.size()), DEFAULT_COUNT_OF_LEADERS);
  // Lines after the leaders start at index n, where addBorderLine continues counting.
  countOfLeaders = countOfUsedLines = n;
  for (int i = 0; i < n; ++i) {
    const auto& e = board.Leaders[static_cast<std::size_t>(i)];
    lines[static_cast<std::size_t>(i)].SetText(i + 1, e.Name, getCompetitorResult(e.ResultTime, e.ResultMileage));
    if (Engine::GameObject* g = lines[static_cast<std::size_t>(i)].root.get()) g->SetActive(true);
  }
  // The player's place between the neighbours.
  if (DH::SDK::GameCenterManager::WasInit()) {
    int p = -1;
    Line* mine = nullptr;
    bool notRanked = false;
    if (board.Position_My) {
      p = board.Position_My->Position;
      // Position_Down is the neighbour with the smaller place number and Position_Up the one with
      // the larger, so this order keeps the places ascending.
      if (const auto& d = board.Position_Down)
        addBorderLine(p - 1, &d->Name, getCompetitorResult(d->ResultTime, d->ResultMileage));
      mine = addBorderLine(p, &board.Position_My->Name,
                           getCompetitorResult(board.Position_My->ResultTime, board.Position_My->ResultMileage));
      if (const auto& u = board.Position_Up)
        addBorderLine(p + 1, &u->Name, getCompetitorResult(u->ResultTime, u->ResultMileage));
    } else {
      const auto& levels = DH::CoreData::AllLevel();
      auto rec = levels.find(static_cast<int>(levelName()));
      // The hints appear only for a player who has tried this level but has no place on the board.
      if (rec != levels.end() && rec->second.CountOfTry > 0) {
        notRanked = true;
        if (Engine::TextMesh* t = notInTopText.get()) {
          t->SetText(::TextPresets::Get("You_are_not_in_top"));
          t->gameObject().SetActive(true);
        }
        if (Engine::TextMesh* t = getBetterResultText.get()) {
          t->SetText(::TextPresets::Get("Get_better_result"));
          t->gameObject().SetActive(true);
        }
      }
    }
    if (!notRanked) {
      // A player among the leaders got no line of their own, so the existing one is highlighted:
      // place 3 is lines[2].
      if (!mine && p > 0 && p <= countOfLeaders) mine = &lines[static_cast<std::size_t>(p - 1)];
      if (mine) mine->SetColor(DH::ColorPresets::LIGHT_GREEN);
    }
  }
  // The first place with its rover.
  if (const auto& w = board.Winner) {
    if (DH::SDK::GameCenterManager::WasInit() && !w->Name.empty()) {
      Engine::TextMesh* nameText = firstPlaceNameText.get();
      Engine::TextMesh* resultText = firstPlaceResultText.get();
      if (nameText) {
        nameText->SetText(w->Name);
        nameText->gameObject().SetActive(true);
      }
      if (resultText) {
        resultText->SetText(getCompetitorResult(w->ResultTime, w->ResultMileage));
        resultText->gameObject().SetActive(true);
      }
      if (const auto grid = w->GetRoverParts())
        if (DH::ViewOfRover* v = rover.get()) {
          v->gameObject().SetActive(true);
          v->BuildView(*grid);
        }
      // Name and result share one width, and only the name is shortened. With 6 available, a
      // result of 2 and a name of 4.5 leave -0.5, so 0.5 has to go.
      const float excess = firstPlaceLineWidth - WidthOf(resultText) - WidthOf(nameText);
      if (excess < 0 && nameText) DH2Utill::SetTextAndPastEllipsis(nameText, -excess, w->Name);
    }
  }
  placeLines();
}

void PlanetsLeaderboard::placeLines() {
  for (int i = 0; i < countOfUsedLines; ++i) {
    // Lines after the leaders sit one row lower, leaving an empty row as a separator: with 10
    // leaders, index 9 is in row 9 and index 10 in row 11.
    const float row = i < countOfLeaders ? static_cast<float>(i) : static_cast<float>(i + 1);
    lines[static_cast<std::size_t>(i)].SetPosition(row * spaceBetweenLines);
  }
}

}  // namespace DH2
