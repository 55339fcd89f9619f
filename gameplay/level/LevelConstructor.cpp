/*
 * Lays an endless track from region templates and moves a window of active regions along with the
 * cabin. Awake numbers the templates, draws the sequence and creates the first stretch in index
 * order, since each region is attached to the last one made. From then on FixedUpdate compares the
 * cabin with the current region's edges and steps the index by one; the index setter raises an
 * event, and its handler UpdateWindow switches regions on and off, creating those still lacking.
 * When the draw fails, built_ stays false and these steps return at once.
 */
#include "gameplay/level/LevelConstructor.h"

#include <stdexcept>
#include <string>

#include "core/state/CoreData.h"
#include "platform/context.h"
#include "platform/log.h"
#include "vehicle/car/CarBlackBox.h"

namespace DH {

namespace {
struct LevelConstructorTuning {
  std::int32_t seed = 1235;
};
}  // namespace

std::int32_t& LevelConstructor::seed() { return Ctx<LevelConstructorTuning>().seed; }

LevelConstructor::Sequence LevelConstructor::Sequence::Draw(std::int32_t seed, int E, int M, int H, int countEasy,
                                                            int countMedium, int countHard) {
  // Redraws take their values from the second generator, so the first advances once per entry
  // whether or not a repeat turns up. Negative counts give empty lists.
  Sequence s{SeededRandom(seed), SeededRandom(SeededRandom::Twice(seed)), {}, {}, {}, {}, countHard};
  s.noiseValuesEasy.assign(static_cast<size_t>(std::max(0, countEasy)), 0);
  s.noiseValuesMedium.assign(static_cast<size_t>(std::max(0, countMedium)), 0);
  s.noiseValuesHard.assign(static_cast<size_t>(std::max(0, countHard)), 0);
  // Easy: template 0 is the start and never drawn; a repeat of the last entry is redrawn once
  // from entry 2 on (entries 0 and 1 may be equal).
  for (size_t n = 0; n < s.noiseValuesEasy.size(); ++n) {
    int v = s.rnd.Range(1, E);
    // The lower bound of 2 less one gives 1 at the least, so a redraw cannot yield the start
    // template 0 either.
    if (n >= 2 && v == s.noiseValuesEasy[n - 1]) v = s.rnd2.Range(2, E) - 1;
    s.noiseValuesEasy[n] = v;
    s.noiseValues.push_back(v);
  }
  // Medium and hard: a repeat is redrawn once from entry 1 on; the redraw is one lower, so it
  // can fall on the last template of the set before.
  for (size_t n = 0; n < s.noiseValuesMedium.size(); ++n) {
    // Medium numbers follow the easy ones, as in allRegions: with E = 5 and M = 4 the medium
    // templates are 5 to 8.
    int v = s.rnd.Range(E, E + M);
    if (n >= 1 && v == s.noiseValuesMedium[n - 1]) v = s.rnd2.Range(E, E + M) - 1;
    s.noiseValuesMedium[n] = v;
    s.noiseValues.push_back(v);
  }
  for (size_t n = 0; n < s.noiseValuesHard.size(); ++n) {
    int v = s.rnd.Range(E + M, E + M + H);
    if (n >= 1 && v == s.noiseValuesHard[n - 1]) v = s.rnd2.Range(E + M, E + M + H) - 1;
    s.noiseValuesHard[n] = v;
    s.noiseValues.push_back(v);
  }
  return s;
}

int LevelConstructor::Sequence::TemplateOfNewRegion(int i) {
  // With 3 regions of each kind the list has 9 entries, so regions 1 to 8 read it and region 9 is
  // the first endless one.
  if (i >= 0 && static_cast<size_t>(i) < noiseValues.size()) return noiseValues[static_cast<size_t>(i)];
  if (noiseValuesHard.empty()) throw std::invalid_argument("the track has no hard regions to go on with");
  // Picks among the hard entries already drawn, not among all hard templates, so a template the
  // draw missed does not turn up later.
  return noiseValuesHard[static_cast<size_t>(rnd.Range(0, CountOfHardRegions))];
}

void LevelConstructor::setCurrentRegionIndex(int value) {
  currentRegionIndex_ = value;
  CurrentRegionIndexChanged.Raise();
}

void LevelConstructor::Awake() {
  lastRegion = currentRegion;
  autoIncrementId = 0;
  allRegions.clear();
  for (auto* set : {&easyRegions, &mediumRegions, &hardRegions})
    for (const Engine::Ref<PartOfLevel>& t : *set) {
      // An unset slot uses up a number too, which keeps Id equal to the position in allRegions
      // that the drawn numbers index.
      const int id = autoIncrementId++;
      if (t) t->Id = id;
      allRegions.push_back(t);
    }
  try {
    sequence = Sequence::Draw(seed(), static_cast<int>(easyRegions.size()), static_cast<int>(mediumRegions.size()),
                              static_cast<int>(hardRegions.size()), CountOfEasyRegions, CountOfMediumRegions,
                              CountOfHardRegions);
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("LevelConstructor.Awake : the track is not built: ") + e.what());
    return;
  }
  if (allRegions.empty() || !allRegions[0]) {
    Engine::Log::Error("LevelConstructor.Awake : the track is not built: the level has no region templates");
    return;
  }
  built_ = true;
  // Region 0 is the start template itself and not a copy. Region 1 is placed against lastRegion,
  // which at this point is the scene's currentRegion.
  usedRegions[0] = allRegions[0];
  ForLife(CurrentRegionIndexChanged.Subscribe([this] { UpdateWindow(); }));
  // These all start switched on; UpdateWindow in Start then turns off those beyond the window.
  for (int i = 1; i <= StartPreloadedObjects; ++i) CreateOrRevive(i, true);
}

void LevelConstructor::Start() {
  if (built_) UpdateWindow();
}

void LevelConstructor::CreateOrRevive(int i, bool on) {
  if (!built_) return;
  if (i < 0) i = 0;
  if (static_cast<size_t>(i) < usedRegions.size()) {
    auto found = usedRegions.find(i);
    if (found != usedRegions.end() && found->second) {
      // A region already made is switched on whatever `on` says; the flag counts only for new
      // copies.
      found->second->gameObject().SetActive(true);
      return;
    }
  }
  PartOfLevel* model = nullptr;
  Engine::Transform* parent = nullptr;
  try {
    const bool beyond = static_cast<size_t>(i) >= sequence.noiseValues.size();
    const int number = sequence.TemplateOfNewRegion(i);
    if (number < 0 || static_cast<size_t>(number) >= allRegions.size() || !allRegions[static_cast<size_t>(number)])
      throw std::invalid_argument("no region template " + std::to_string(number));
    model = allRegions[static_cast<size_t>(number)].get();
    // The endless continuation goes under the start region's parent, the drawn regions under
    // their own template's.
    parent = beyond && allRegions[0] ? allRegions[0]->transform().parent() : model->transform().parent();
  } catch (const std::exception& e) {
    Engine::Log::Error("LevelConstructor.CreateOrRevive : region " + std::to_string(i) + " is not made: " + e.what());
    return;
  }
  if (!model->copy) {
    Engine::Log::Error("LevelConstructor.CreateOrRevive : the region template " + std::to_string(model->Id) +
                       " cannot be copied");
    return;
  }
  Engine::GameObject* go = Engine::Instantiate(model->copy, parent);
  PartOfLevel* made = go ? go->GetComponent<PartOfLevel>() : nullptr;
  if (!made) {
    Engine::Log::Error("LevelConstructor.CreateOrRevive : the copy of region template " + std::to_string(model->Id) +
                       " is no region");
    return;
  }
  made->Id = model->Id;
  made->Length = model->Length;
  made->levelDifficult = model->levelDifficult;
  made->copy = model->copy;
  // Placed after the last region made, edge to edge; switched on or off only once it stands
  // there, so what it builds on being switched on sees its place.
  if (PartOfLevel* last = lastRegion.get()) {
    const Engine::Vector3 at = last->transform().position();
    // Positions are centres, hence the two halves: after a region at x = 100 of length 40, one of
    // length 60 goes to 100 + 20 + 30 = 150. Height and depth are carried on from the last region.
    made->transform().SetPosition({at.x + last->Length / 2 + made->Length / 2, at.y, at.z});
  }
  go->SetActive(on);
  lastRegion = Engine::Ref(made);
  usedRegions[i] = Engine::Ref(made);
}

void LevelConstructor::UpdateWindow() {
  if (!built_) return;
  const int c = currentRegionIndex_, p = PreloadedObjects;
  // With c = 5 and p = 2 this switches on regions 4 to 6, the next loop switches off 0 to 3 and
  // the last one 7 and up. With p = 1 the second loop would reach c - 1 and switch region 4 off
  // again, which is why the window needs at least 2.
  for (int j = c <= 0 ? c : c - 1; j <= c + p - 1; ++j) CreateOrRevive(j, true);
  for (int j = 0; j <= c - p; ++j)
    if (auto it = usedRegions.find(j); it != usedRegions.end() && it->second) it->second->gameObject().SetActive(false);
  const int last = usedRegions.empty() ? -1 : usedRegions.rbegin()->first;
  for (int j = c + p; j <= last; ++j)
    if (auto it = usedRegions.find(j); it != usedRegions.end() && it->second) it->second->gameObject().SetActive(false);
}

void LevelConstructor::FixedUpdate() {
  if (!built_) return;
  using GS = CoreData::GameState;
  const GS state = CoreData::gameState();
  // In the two building states the cabin counts as standing at x = 0, wherever it really is.
  cockpitPosition = state == GS::carBuild || state == GS::roverBuilderMenu ? 0.f : CarBlackBox::cabinTransformPosition().x;
  PartOfLevel* here = currentRegion.get();
  if (!here) return;
  const float x = here->transform().position().x, half = here->Length * 0.5f;
  if (cockpitPosition > x + half) {
    if (usedRegions.size() <= static_cast<size_t>(currentRegionIndex_)) {
      CreateOrRevive(currentRegionIndex_, true);
      return;
    }
    // The window has always made the region ahead; made here should it ever lack.
    if (!usedRegions.count(currentRegionIndex_ + 1)) CreateOrRevive(currentRegionIndex_ + 1, true);
    auto ahead = usedRegions.find(currentRegionIndex_ + 1);
    if (ahead == usedRegions.end() || !ahead->second) return;
    // Set before the index, because the setter raises the event at once and its subscribers should
    // find region and index in agreement.
    currentRegion = ahead->second;
    setCurrentRegionIndex(currentRegionIndex_ + 1);
  } else if (cockpitPosition < x - half && currentRegionIndex_ > 0) {
    auto behind = usedRegions.find(currentRegionIndex_ - 1);
    if (behind == usedRegions.end() || !behind->second) return;
    currentRegion = behind->second;
    setCurrentRegionIndex(currentRegionIndex_ - 1);
  }
}

// --- the register of templates ------------------------------------------------------------------------
PartOfLevel* LevelConstructorManager::GetRegion(int id) const {
  auto it = allRegions.find(id);
  return it == allRegions.end() ? nullptr : it->second.get();
}

void LevelConstructorManager::Awake() {
  autoIncrementId = 0;
  for (auto* set : {&easyRegions, &mediumRegions, &hardRegions})
    for (const Engine::Ref<PartOfLevel>& t : *set) {
      if (!t) continue;
      // Unset slots take no number here, unlike in LevelConstructor::Awake. With the second easy
      // slot unset, the third template gets 1 here and 2 there.
      const int id = autoIncrementId++;
      t->Id = id;
      allRegions.emplace(id, t);  // an id already present stays
    }
}

}  // namespace DH
