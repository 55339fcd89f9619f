/*
 * Shows the day's event levels as buttons with their rewards and starts the chosen one.
 * XmasEvenetMenu takes the first level index from the special-event mode and hands consecutive
 * indices to its XmasLevel buttons, which look up id and completion themselves. A press writes the
 * level into the shared mode object, prepares a run and switches the scene. While enabled, the
 * page redraws when the mode reports new levels, and it refreshes the countdown on each update.
 */
#include "progression/events/XmasEvenetMenu.h"

#include <memory>
#include <iterator>
#include <string>

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "core/state/Level.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "progression/modes/ChallengeData.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

using DH::GameModeSpecialEvent;

namespace {
void SetMeshText(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text) {
  // The comparison skips the commit for unchanged text, which matters because the countdown calls
  // this on every update.
  if (Engine::TextMesh* m = mesh.get(); m && m->text() != text) {
    m->SetText(text);
    m->Commit();
  }
}
}  // namespace

// --- a level button --------------------------------------------------------------------------------
void XmasLevel::SetContent(int newReward, int index) {
  reward = newReward;
  levelIndex = index;
  const auto& ids = GameModeSpecialEvent::LEVELS_ID();
  // An index outside the level list gives a used button with no level, so it cannot start a run.
  if (index < 0 || index >= static_cast<int>(ids.size())) {
    isUsed = true;
    levelId = -1;
  } else {
    levelId = ids[static_cast<std::size_t>(index)];
    const auto& states = GameModeSpecialEvent::LevelsStatus();
    // A status list shorter than the level list is allowed: a level without an entry counts as not
    // completed.
    isUsed = index < static_cast<int>(states.size()) &&
             states[static_cast<std::size_t>(index)] == DH::ChallengeData::ChallengeStatus::COMPLETED;
  }
  if (Engine::GameObject* done = completeIcon.get()) done->SetActive(isUsed);
  SetMeshText(text, "+" + std::to_string(reward));
  if (DH::UI::SimpleBtn* b = item.get())
    if (Engine::SpriteRenderer* s = b->firstSprite())
      s->SetColor(isUsed ? Engine::Color{0.55f, 0.6f, 0.65f, 1} : Engine::Color{1, 1, 1, 1});
  // A button inside a hidden page does not subscribe here; its OnEnable does so when the page
  // shows.
  setButtonEnable(gameObject().activeInHierarchy() && !isUsed && levelId >= 0);
}

void XmasLevel::setButtonEnable(bool value) {
  // Without this check a redraw would subscribe again each time, although nothing had changed.
  if (value == buttonEnableCache_) return;
  buttonEnableCache_ = value;
  DH::UI::SimpleBtn* b = item.get();
  if (value && b)
    click_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { click(); });
  else
    click_.reset();
}

void XmasLevel::click() {
  GameModeSpecialEvent& mode = DH::CoreData::GameModes::SpecialEvent();
  mode.levelId = levelId;
  mode.levelIndex = levelIndex;
  mode.levelReward = reward;
  DH::CoreData::setGameMode(&mode);
  // The run is made before the scene is asked for, as every race starter does.
  auto run = std::make_shared<DH::LevelParam>();
  run->setLevelID(static_cast<int>(DH::Level::LevelName::Earth));
  run->setRecordMileage(0);
  run->setRecordFlightTime(0);
  run->setUserLevel(0);
  DH::CoreData::setCurrentLevel(run);
  DH::SceneSwitcher::SwitchToScene(DH::SceneSwitcher::Scene::Game, this);
}

// --- the page --------------------------------------------------------------------------------------
void XmasEvenetMenu::Awake() {
  DH::CoreData::GameModes::SpecialEvent().Timer();
  gameObject().SetActive(false);
}

void XmasEvenetMenu::OnEnable() {
  SetMeshText(completeToGetText, ::TextPresets::Get(::TextPresets::COMPLETE_TO_GET));
  DH2::DH2Utill::PositionIconAndText(completeToGetIcon.get(), completeToGetText.get(), DH2::DH2Utill::Anchor::Middle,
                                     0.1f, true, false);
  GameModeSpecialEvent& mode = DH::CoreData::GameModes::SpecialEvent();
  // Subscribed before UpdateTimer, so a day change found by that call is not missed.
  lastLevelsChanged_ = mode.OnLastLevelsChanged.Subscribe([this] { Redraw(); });
  mode.UpdateTimer();
  Redraw();
  updateTimerText();
}

void XmasEvenetMenu::OnDisable() { lastLevelsChanged_.reset(); }

void XmasEvenetMenu::Update() { updateTimerText(); }

void XmasEvenetMenu::updateTimerText() {
  GameModeSpecialEvent& mode = DH::CoreData::GameModes::SpecialEvent();
  const DH::GlobalTimeCounter::Timer& timer = mode.Timer();
  if (timer.IsActive())
    SetMeshText(timerText, ::TextPresets::Get("WillChangeIn") + ": " + ::TextFormatter::FormatTimeHhmmss(timer.Remaining()));
  else
    SetMeshText(timerText, ::TextPresets::Get(::TextPresets::SPLASH_TOURNAMENT_NETWORK_UNAVAILABLE));
}

void XmasEvenetMenu::Redraw() {
  // A negative first index means there are no levels to show, and the buttons all get -1.
  const int first = DH::CoreData::GameModes::SpecialEvent().LastLevels();
  for (std::size_t i = 0; i < lvlBtn.size(); ++i) {
    XmasLevel* b = lvlBtn[i].get();
    if (!b) continue;
    const int n = static_cast<int>(i);
    b->gameObject().SetName("Level" + std::to_string(n + 1));
    // Three columns centred on x 0, with rows going down. For n = 4 the column is 1 and the row 1,
    // so the button sits at (0, -2.2); with first = 12 it gets level index 16 and a reward of 10.
    b->transform().SetLocalPosition({(static_cast<float>(n % 3) - 1) * kButtonPitch,
                                     -static_cast<float>(n / 3) * kButtonPitch, b->transform().localPosition().z});
    b->SetContent(i < std::size(kRewards) ? kRewards[i] : 0, first < 0 ? -1 : first + n);
  }
}
