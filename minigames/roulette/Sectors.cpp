/*
 * Assigns the prize kinds to the wheel's sectors, draws one by weight and keeps the result in the
 * preferences until it is collected. InitSectors fills the slot table and hands the panel to the
 * kinds, so it has to run before FindeNewSector, which walks that table. A new draw and TryLoad
 * both end in the same two caches, the current index and the current kind. Numbers in child names
 * and in LoadConfigParam run from 1, indices elsewhere from 0.
 */
#include "minigames/roulette/Sectors.h"

#include <algorithm>
#include <memory>

#include "minigames/MiniRandom.h"
#include "minigames/roulette/RouletteResult.h"
#include "minigames/roulette/RouletteSectors.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace DH::MiniGame {

struct Sectors::Live {
  // The kinds, made once in this order; one instance serves every sector of its kind.
  std::vector<std::unique_ptr<RouletteSector>> kinds;
  std::vector<std::string> names;
  // Running sums, not weights: sixteen weights of 0.0625 give 0.0625, 0.125 and so on up to 1.
  std::vector<float> distribution = std::vector<float>(NUMBER_OF_SECTORS, 0.f);
  // Borrowed pointers into kinds; null marks a sector the wheel has not named.
  std::vector<RouletteSector*> types = std::vector<RouletteSector*>(NUMBER_OF_SECTORS, nullptr);
  int currentSectorIndexCache = 0;
  RouletteSector* currentSectorTypeCache = nullptr;

  Live() {
    add(std::make_unique<RouletteSector>());
    add(std::make_unique<SectorAttempts>());
    add(std::make_unique<SectorCoins>());
    add(std::make_unique<SectorJackpot>());
    add(std::make_unique<SectorNewPart>());
    add(std::make_unique<SectorUpgradePart>());
    add(std::make_unique<SectorClothes>());
    add(std::make_unique<SectorCrystal>());
  }
  // The name is read before the move, after which the pointer is empty.
  void add(std::unique_ptr<RouletteSector> sampleSector) {
    names.push_back(sampleSector->Name());
    kinds.push_back(std::move(sampleSector));
  }
};

namespace {
Sectors::Live& L() { return Ctx<Sectors::Live>(); }
}  // namespace

std::vector<float>& Sectors::SectorDistribution() { return L().distribution; }
std::vector<RouletteSector*>& Sectors::SectorTypes() { return L().types; }
const std::vector<std::string>& Sectors::AllNamesOfTypes() { return L().names; }

RouletteSector* Sectors::StringToSectorType(const std::string& name) {
  for (auto& k : L().kinds)
    if (k->Name() == name) return k.get();
  return nullptr;
}

// Two digits at most, so stoi cannot overflow; "07" gives 7, while "0" and "17" are refused. On
// failure index is -1.
bool Sectors::TryParseIndex(const std::string& text, int& index) {
  index = -1;
  if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int n = std::stoi(text);
  if (n < 1 || n > NUMBER_OF_SECTORS) return false;
  index = n;
  return true;
}

void Sectors::InitSectors(RouletteResult* splash, Engine::Transform* containerOfSectors) {
  if (!containerOfSectors) return;
  std::string kindsList;
  for (const std::string& n : AllNamesOfTypes()) kindsList += (kindsList.empty() ? "" : ", ") + n;
  // "Sector_05_Coins" splits into three pieces and puts the coins at index 4; pieces after the
  // third are ignored.
  for (Engine::Transform* child : containerOfSectors->children()) {
    const std::string& name = child->gameObject().name();
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
      const std::size_t u = name.find('_', start);
      pieces.push_back(name.substr(start, u == std::string::npos ? std::string::npos : u - start));
      if (u == std::string::npos) break;
      start = u + 1;
    }
    int number = -1;
    const bool numberOk = pieces.size() >= 2 && TryParseIndex(pieces[1], number);
    RouletteSector* kind = pieces.size() >= 3 && numberOk ? StringToSectorType(pieces[2]) : nullptr;
    if (kind) {
      const int index = number - 1;
      RouletteSector*& slot = SectorTypes()[index];
      if (!slot || slot->Name() != kind->Name()) slot = kind;
      kind->Splash = splash;
      kind->UpdateViewOfSector(index, child);
      continue;
    }
    Engine::Log::Warning("Sectors.InitSectors : the sector " + name + " is not named Prefix_Number_Type, with a number 1-16 and a type of " +
                         kindsList);
    // A sector whose number is right but whose kind is unknown gives nothing.
    if (numberOk) {
      // The lookup cannot fail here, since Live registers the base kind, whose name is "None".
      SectorTypes()[number - 1] = StringToSectorType("None");
      SectorTypes()[number - 1]->Splash = splash;
    }
  }
}

// Weights 1, 0 and 3, with the rest 0, give the sums 1, 1 and 4. A random 0.25 makes the threshold
// 1, and the first sum above it is the third. The strict comparison keeps a weightless sector from
// being found, as its sum equals the one before it.
void Sectors::FindeNewSector() {
  auto& dist = SectorDistribution();
  float sum = 0;
  for (int i = 0; i < NUMBER_OF_SECTORS; ++i) {
    RouletteSector* kind = SectorTypes()[i];
    // A sector no child named is not drawn.
    sum += kind ? std::max(0.f, kind->BuildDistribution(i)) : 0.f;
    dist[i] = sum;
  }
  const float threshold = sum * Random().Value01();
  // Stands when no sum exceeds the threshold: all weights 0, or a random value of 1.
  int drawn = NUMBER_OF_SECTORS - 1;
  for (int i = 0; i < NUMBER_OF_SECTORS; ++i)
    if (dist[i] > threshold) {
      drawn = i;
      break;
    }
  // Comes before Generate, which reads the index back from Sectors.
  setCurrentSectorIndex(drawn);
  if (RouletteSector* kind = CurrentSectorType()) kind->Generate(drawn);
  // On disk before the wheel turns: a prize drawn is never lost, whatever stops the game.
  Engine::Prefs::RequestSave();
}

int Sectors::CurrentSectorIndex() { return L().currentSectorIndexCache; }

void Sectors::setCurrentSectorIndex(int index) {
  // A stored index outside the wheel is pulled to its nearest end, so the slot lookup stays in
  // range.
  index = std::clamp(index, 0, NUMBER_OF_SECTORS - 1);
  L().currentSectorIndexCache = index;
  L().currentSectorTypeCache = SectorTypes()[index];
}

RouletteSector* Sectors::CurrentSectorType() { return L().currentSectorTypeCache; }

int Sectors::CurrentSectorValue() {
  const auto& v = SectorValues();
  const int i = CurrentSectorIndex();
  return i < static_cast<int>(v.size()) ? v[i] : 0;
}

// Sixteen sectors are 22.5 degrees apart, so index 4 stands at 90.
float Sectors::CurrentSectorAngle() { return CurrentSectorIndex() * 360.f / NUMBER_OF_SECTORS; }

bool Sectors::TryLoad() {
  if (!Engine::Prefs::HasKey("RouletteCurrentSectorIndex")) return false;
  // Also sets the kind from the slot table, so the stored kind has to be put in its place
  // afterwards.
  setCurrentSectorIndex(Engine::Prefs::GetInt("RouletteCurrentSectorIndex", 0));
  RouletteSector* kind = StringToSectorType(Engine::Prefs::GetString("RouletteCurrentSectorType", "None"));
  // A stored kind of no name the wheel knows (only a damaged store holds one) is no prize: the
  // keys are cleared and nothing is pending.
  if (!kind) {
    Engine::Log::Warning("Sectors.TryLoad : the stored sector type \"" +
                         Engine::Prefs::GetString("RouletteCurrentSectorType", "") + "\" is no kind; the prize is cleared");
    ClearPlayerPrefsOfSector();
    L().currentSectorTypeCache = nullptr;
    return false;
  }
  L().currentSectorTypeCache = kind;
  kind->Load(CurrentSectorIndex());
  // A stored item the catalogue has not (a damaged store, or content since changed) is no prize.
  if (!kind->Known()) {
    Engine::Log::Warning("Sectors.TryLoad : the stored " + kind->Name() + " prize " +
                         std::to_string(Engine::Prefs::GetInt("RouletteTarget", 0)) + " is in no table; the prize is cleared");
    ClearPlayerPrefsOfSector();
    // ClearPlayerPrefsOfSector leaves the target key alone, so it is removed here.
    Engine::Prefs::DeleteKey("RouletteTarget");
    L().currentSectorTypeCache = nullptr;
    return false;
  }
  return true;
}

// Without the index key TryLoad reports nothing pending. Amount and target keys are left to the
// kinds' click handlers.
void Sectors::ClearPlayerPrefsOfSector() {
  Engine::Prefs::DeleteKey("RouletteCurrentSectorType");
  Engine::Prefs::DeleteKey("RouletteCurrentSectorIndex");
  Engine::Prefs::RequestSave();
}

void Sectors::LoadConfigParam(int number, int value, float probability) {
  if (number < 1 || number > NUMBER_OF_SECTORS) return;
  auto& v = SectorValues();
  auto& p = SectorProbabilities();
  // Brings both tables to 16 entries first, so the writes below are in range; added sectors get
  // amount 0 and weight 0.
  v.resize(NUMBER_OF_SECTORS, 0);
  p.resize(NUMBER_OF_SECTORS, 0.f);
  v[number - 1] = value;
  p[number - 1] = probability;
}

}  // namespace DH::MiniGame
