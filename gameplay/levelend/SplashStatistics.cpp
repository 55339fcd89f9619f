/*
 * Builds a scrolling list of statistics, made of titled sections with label and value rows.
 * OpenAndSetContent gets the dialog and hands it the planets; SetContent then retires the old
 * rows, selects the levels and creates the sections from top to bottom, with contentLength as the
 * running position. titles and lines run in parallel, one vector of rows for each title, and
 * retired entries wait on stacks for reuse. A dictionary built last lets Update rewrite the play
 * time without rebuilding the list.
 */
#include "gameplay/levelend/SplashStatistics.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "platform/localization.h"
#include "economy/CoreDataShop.h"
#include "ui/util/CameraConfig.h"
#include "platform/render.h"
#include "core/state/Level.h"
#include "gameplay/modes/GameMode.h"
#include "gameplay/RaceHooks.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

namespace {
// These two keys both create the play-time row and find it again in Update, so the same constants
// must serve both places.
constexpr const char* StatkGame = "Statistics_Game";
constexpr const char* StatkPlayTime = "Statistics_Total_gametime";

// Looks at direct children only. The first child with the name decides, and the result is null if
// it has no text mesh.
Engine::TextMesh* StatChildText(Engine::GameObject* go, const char* name) {
  for (int i = 0; i < go->transform().childCount(); ++i) {
    Engine::GameObject* c = &go->transform().GetChild(i)->gameObject();
    if (c->name() == name) return c->GetComponent<Engine::TextMesh>();
  }
  return nullptr;
}
Engine::SpriteRenderer* StatChildSprite(Engine::GameObject* go, const char* name) {
  for (int i = 0; i < go->transform().childCount(); ++i) {
    Engine::GameObject* c = &go->transform().GetChild(i)->gameObject();
    if (c->name() == name) return c->GetComponent<Engine::SpriteRenderer>();
  }
  return nullptr;
}
double StatPlayTimeSeconds() { return CoreData::MainData::TotalGameTimeSeconds(); }
}  // namespace

// Floats are rounded down, so 12.9 reads "12". The last line expects a string and std::get throws
// on anything else, so a new alternative of Value needs its own branch above it.
std::string SplashStatistics::valueToString(const Value& value) {
  if (const auto* span = std::get_if<Engine::TimeSpan>(&value)) return TextFormatter::FormatTimeHhmmss(*span);
  if (const auto* f = std::get_if<float>(&value)) return std::to_string(static_cast<long long>(std::floor(*f)));
  if (const auto* i = std::get_if<int>(&value)) return std::to_string(*i);
  return std::get<std::string>(value);
}

void SplashStatistics::Awake() {
  SplashBase::Awake();
  // These prefixes colour the text inline; createTitle and createLine put them in front of what
  // they write.
  titleHex = "^C" + TextFormatter::FormatColorToHex(titleColor);
  labelHex = "^C" + TextFormatter::FormatColorToHex(labelColor);
  valueHex = "^C" + TextFormatter::FormatColorToHex(valueColor);
}

void SplashStatistics::Start() {
  SplashBase::Start();
  Fit();
  resized_ = Engine::Screen::resized().Subscribe([this] { Fit(); });
}

// Called at start and again on each resize, so everything is computed from the present screen
// height and nothing accumulates.
void SplashStatistics::Fit() {
  const float h = CameraConfig::ScreenHeightPerUnits();
  // The list runs from the top of the screen to its bottom at the present size: its top edge is
  // the screen's, and the panel behind it is as tall as the screen.
  if (Engine::ScrollableArea* area = scrollableArea.get()) {
    area->SetVisibleAreaLength(h);
    const Engine::Vector3 at = area->transform().localPosition();
    area->transform().SetLocalPosition({at.x, h / 2, at.z});
    // Rows scrolled past the panel's rounded ends are cut at its edge, not drawn beyond it.
    if (Engine::ClipMask* mask = rowsMask.get()) {
      // Cut from both ends: a height of 10 leaves a mask 9.4 high, centred at -5. The limit of 0
      // keeps the size from going negative on a very low screen.
      const float inset = 0.3f;
      mask->SetCenter({mask->center().x, -h / 2});
      mask->SetSize({mask->size().x, std::max(0.0f, h - 2 * inset)});
    }
  }
  if (background) {
    const Engine::Vector2 d = background->dimensions();
    background->SetDimensions({d.x, CameraConfig::ScreenHeight() / CameraConfig::CameraZoomFactor()});
    const Engine::Vector3 at = background->transform().localPosition();
    background->transform().SetLocalPosition({at.x, -h / 2, at.z});
    if (Engine::UICollider* c = backgroundCollider.get()) {
      // Sprite dimensions are in pixels and collider sizes in world units, hence the division of
      // the width; the height is in units already.
      c->SetSize({d.x / CameraConfig::PixelsPerMeter(), h, c->size().z});
      c->SetCenter({c->center().x, -h / 2, c->center().z});
    }
  }
}

void SplashStatistics::OnEnable() {
  // The game time goes on: the base dialog's step that stops it is not run.
  if (Engine::ScrollableArea* area = scrollableArea.get()) area->SetValue(0);
}

// Left empty on purpose of pairing with OnEnable: since the base step is not run there, its
// counterpart is not run here either.
void SplashStatistics::OnDisable() {}

// Runs every frame; before any content is set the dictionary is empty, and updateValue just
// returns false.
void SplashStatistics::Update() {
  updateValue(StatkGame, StatkPlayTime, Engine::TimeSpan::FromSeconds(StatPlayTimeSeconds()));
}

// The dialog is registered as opened first and then looked up. Without a controller nothing
// happens, and a dialog of another type gets no content.
void SplashStatistics::OpenAndSetContent() {
  SplashController* registry = SplashController::Instance();
  if (!registry) return;
  registry->RegisterOpenedSplash(SplashNames::SplashStatistics);
  std::vector<std::shared_ptr<LevelInfo>> planets;
  for (const auto& [name, info] : CoreDataShop::AllLevelsInfo())
    if (info) planets.push_back(info);
  if (auto* dialog = dynamic_cast<SplashStatistics*>(registry->GetSplash(SplashNames::SplashStatistics)))
    dialog->SetContent(planets);
}

// The order matters: removeText resets contentLength, the sections read levelDatas, and the
// dictionary can only be built once all rows exist.
void SplashStatistics::SetContent(const std::vector<std::shared_ptr<LevelInfo>>& levels) {
  removeText();
  fillLevelDatas(levels);
  createGameStatisticsText();
  createLevelsStatisticsText();
  createRoverStatisticsText();
  createDailyStatisticsText();
  createLineDictionary();
  if (Engine::ScrollableArea* area = scrollableArea.get()) area->SetContentLength(contentLength + 1);
}

// Empties titles and lines in step from the back, which works because createTitle adds exactly one
// row vector per title. Objects are hidden and kept for reuse, not destroyed.
void SplashStatistics::removeText() {
  while (!titles.empty()) {
    for (Line& l : lines.back()) {
      if (l.gameObject) l.gameObject->SetActive(false);
      unusedLines.push(std::move(l));
    }
    lines.pop_back();
    if (titles.back().gameObject) titles.back().gameObject->SetActive(false);
    unusedTitles.push(std::move(titles.back()));
    titles.pop_back();
  }
  contentLength = 0;
}

void SplashStatistics::fillLevelDatas(const std::vector<std::shared_ptr<LevelInfo>>& levels) {
  std::vector<std::shared_ptr<LevelInfo>> sorted;
  for (const auto& l : levels)
    if (l) sorted.push_back(l);
  // Stable, so planets with the same menu position keep the order in which they were passed.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a->LevelPositionInMenu < b->LevelPositionInMenu; });
  levelDatas.clear();
  const auto& all = CoreData::AllLevel();
  for (const auto& info : sorted) {
    if (info->LevelType != Level::LevelType::Simple) continue;
    auto it = all.find(static_cast<int>(info->LevelName));
    // Only bought planets with at least one start are kept: one with 0 starts gets no section and
    // adds nothing to the overall totals.
    if (it == all.end() || !it->second.Purchased || it->second.TotalRaceStarts <= 0) continue;
    levelDatas.push_back(it->second);
  }
}

// Must come before the createLine calls of its section, because those append to the row vector
// added here.
void SplashStatistics::createTitle(const std::string& text, bool translate) {
  Title t;
  if (!unusedTitles.empty()) {
    t = std::move(unusedTitles.top());
    unusedTitles.pop();
  }
  // A reused title still has its object, so nothing new is instantiated. With no template the
  // title is recorded without an object, which keeps titles and lines the same length.
  if (!t.gameObject && titleTemplate) {
    Engine::GameObject* go = Engine::Instantiate(titleTemplate, textRoot ? &textRoot->transform() : &transform());
    t.gameObject = Engine::Ref(go);
    if (Engine::TextMesh* m = StatChildText(go, "Text")) {
      // White as the base colour leaves the visible colour to the inline prefix.
      m->SetColor({1, 1, 1, 1});
      m->SetInlineStyling(true);
      t.textMesh = Engine::Ref(m);
    }
  }
  // The key is the untranslated text, so lookups do not depend on the language.
  t.key = text;
  if (Engine::TextMesh* m = t.textMesh.get()) {
    m->SetText(titleHex + (translate ? TextPresets::Get(text) : text));
    m->Commit();
  }
  if (Engine::GameObject* go = t.gameObject.get()) {
    // The list grows downwards: with a contentLength of 3 the title stands at y -4.
    go->transform().SetLocalPosition({0, -(contentLength + 1), 0});
    go->SetActive(true);
  }
  contentLength += TITLE_SIZE;
  titles.push_back(std::move(t));
  lines.emplace_back();
}

void SplashStatistics::createLine(const std::string& key, const Value& value, const std::string& valueCounter) {
  Line l;
  if (!unusedLines.empty()) {
    l = std::move(unusedLines.top());
    unusedLines.pop();
  }
  // Only a line without an object is built from the template; a reused one keeps its child
  // references and is just given new text below.
  if (!l.gameObject && lineTemplate) {
    Engine::GameObject* go = Engine::Instantiate(lineTemplate, textRoot ? &textRoot->transform() : &transform());
    l.gameObject = Engine::Ref(go);
    for (auto [name, field] : {std::pair{"Label", &l.labelTextMesh}, std::pair{"Value", &l.valueTextMesh}})
      if (Engine::TextMesh* m = StatChildText(go, name)) {
        m->SetColor({1, 1, 1, 1});
        m->SetInlineStyling(true);
        *field = Engine::Ref(m);
      }
    if (Engine::SpriteRenderer* s = StatChildSprite(go, "Lighting")) {
      s->SetDimensions({s->dimensions().x, LINE_SIZE * CameraConfig::PixelsPerMeter()});
      l.lighting = Engine::Ref(s);
    }
  }
  l.key = key;
  if (Engine::TextMesh* m = l.labelTextMesh.get()) {
    m->SetText(labelHex + TextPresets::Get(key));
    m->Commit();
  }
  if (Engine::TextMesh* m = l.valueTextMesh.get()) {
    m->SetText(valueHex + valueToString(value) + valueCounter);
    m->Commit();
  }
  std::vector<Line>& rows = lines.back();
  // Rows 0, 2, 4 and so on are lit, counted anew in each section. The size is read before this row
  // is added, so it equals the row's own index.
  if (Engine::SpriteRenderer* s = l.lighting.get()) s->gameObject().SetActive(rows.size() % 2 == 0);
  if (Engine::GameObject* go = l.gameObject.get()) {
    go->transform().SetLocalPosition({0, -(contentLength + 0.4f), 0});
    go->SetActive(true);
  }
  contentLength += LINE_SIZE;
  rows.push_back(std::move(l));
}

// Changes the text in place and returns false when the section or the row is not in the list.
bool SplashStatistics::updateValue(const std::string& titleKey, const std::string& labelKey, const Value& value,
                                   const std::string& valueCounter) {
  auto t = lineDictionary.find(titleKey);
  if (t == lineDictionary.end()) return false;
  auto l = t->second.find(labelKey);
  if (l == t->second.end()) return false;
  // The dictionary holds a copy of the line, but its reference leads to the same mesh that is on
  // screen.
  if (Engine::TextMesh* m = l->second.valueTextMesh.get()) {
    m->SetText(valueHex + valueToString(value) + valueCounter);
    m->Commit();
  }
  return true;
}

// Serves both the overall section and a single planet, so the two show the same rows in the same
// order; an empty list gives zeros.
void SplashStatistics::createTotals(const std::vector<const LevelData*>& levels) {
  int starts = 0, finishes = 0, energy = 0, pilot = 0, breaks = 0, coins = 0, cans = 0;
  float fly = 0;
  for (const LevelData* d : levels) {
    starts += d->TotalRaceStarts;
    finishes += d->TotalFinishLevelCount;
    energy += d->TotalDeathsByGazoline;
    pilot += d->TotalDeathsByPilotDown;
    breaks += d->TotalPartsWereBrake;
    coins += d->TotalCoinsCollected;
    cans += d->TotalJerrycansCollected;
    fly += d->TotalFlyTime;
  }
  createLine("Statistics_Races_started", starts);
  createLine("Statistics_Races_completed", finishes);
  createLine("Statistics_End_of_energy_fails", energy);
  createLine("Statistics_Pilot_Down_fails", pilot);
  createLine("Statistics_Rover_breakdown_fails", breaks);
  // Switches the inline colour to white after the number, so what follows is not tinted with the
  // value colour.
  createLine("Statistics_Coins_collected", coins, std::string("^CFFFFFFFF ") + TextPresets::COINS);
  createLine("Statistics_Energy_collected", cans);
  createLine("Statistics_Total_airtime", Engine::TimeSpan::FromSeconds(fly));
}

void SplashStatistics::createGameStatisticsText() {
  createTitle(StatkGame, true);
  createLine(StatkPlayTime, Engine::TimeSpan::FromSeconds(StatPlayTimeSeconds()));
  // Points into levelDatas, which must not change until createTotals has finished.
  std::vector<const LevelData*> all;
  long long distance = 0;
  int skulls = 0;
  for (const LevelData& d : levelDatas) {
    all.push_back(&d);
    // Rounded down per planet before adding: 10.7 and 5.6 give 15, not 16, which matches the sum
    // of the rounded figures in the planet sections.
    distance += static_cast<long long>(std::floor(d.TotalDistanceTravelled));
    skulls += d.TotalDeliveredSkullFrame;
  }
  createTotals(all);
  // Passed as text because valueToString has no branch for a long long.
  createLine("Statistics_Total_distance", std::to_string(distance), " M");
  createLine("Statistics_SkullFrames_delivered", skulls);
}

void SplashStatistics::createLevelsStatisticsText() {
  for (const LevelData& d : levelDatas) {
    createTitle(LevelNameText(d.LevelId), false);
    // The section keeps the planet's member name as its key; a German player reads the name
    // in German, as the cards show it.
    if (!titles.empty())
      if (Engine::TextMesh* m = titles.back().textMesh.get()) {
        // Without a localized entry the plain name written by createTitle stays; the title's key
        // is the plain name in either case.
        const std::string key = "Planet_" + LevelNameText(d.LevelId);
        if (Engine::Localization::HasKey(key)) {
          m->SetText(titleHex + TextPresets::Get(key));
          m->Commit();
        }
      }
    // The braces make a list of one level, so these totals are that planet's own figures.
    createTotals({&d});
    createLine("Statistics_Total_distance", d.TotalDistanceTravelled, " M");
  }
}

void SplashStatistics::createRoverStatisticsText() {
  createTitle("Statistics_Rover", true);
  createLine("Statistics_Different_rovers_built", CoreData::GetCountOfDifferentRovers());
  createLine("Statistics_Parts_bought", GamePartData::CountOfUserParts());
  createLine("Statistics_Upgrades_done", GamePartData::CountOfUpgradeParts());
  createLine("Statistics_Clothes_obtained", CoreDataShop::GetCountOfClothes());
  createLine("Statistics_Cockpits_obtained", CoreDataShop::GetCountOfCocpits());
}

void SplashStatistics::createDailyStatisticsText() {
  createTitle("Challenges", true);
  // The first call returns the hook and the second runs it, giving all the figures at once.
  const RaceHooks::ChallengeFigures figures = RaceHooks::ChallengeStatistics()();
  const int completed = figures.completed;
  createLine("Statistics_Completed", completed);
  createLine("Statistics_Fails", figures.fails);
  // With nothing completed there is no hardest challenge to name, so the row is left out.
  if (completed > 0) createLine("Statistics_The_hardest_challenge", figures.hardest);
}

// Two levels are needed because row keys such as the total distance occur in many sections. Within
// one section a repeated key would keep only its last row.
void SplashStatistics::createLineDictionary() {
  lineDictionary.clear();
  for (size_t i = 0; i < titles.size(); ++i) {
    auto& rows = lineDictionary[titles[i].key];
    for (const Line& l : lines[i]) rows[l.key] = l;
  }
}

}  // namespace DH
