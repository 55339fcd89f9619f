// Unscrambling, reading, checking and applying the full sample configuration.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/config/ConfigDataPacket.h"
#include "core/config/CoreDataConfigLoader.h"
#include "economy/data/PartData.h"
#include "core/state/LevelInfo.h"
#include "platform/prefs.h"
#include "platform/resources.h"

namespace {

// Puts bare entries into the shop's tables: one for each part type, five pieces of equipment and
// levels 1 to 19. Entries are assigned by key, so a second call replaces them with fresh ones and
// adds no duplicates.
void SeedCatalogue() {
  using PT = DH::CoreDataShop::PartType;
  for (PT t : DH::CoreDataShop::AllPartTypes()) {
    DH::CoreDataShop::AllParts()[t] = DH::CoreDataShop::PartData{t, DH::CoreDataShop::PartCategory::None, 0};
  }
  for (int id : {120, 164, 431, 632, 262}) {
    auto item = std::make_shared<DH::DataItem::EquipmentData>();
    item->ID = id;
    DH::CoreDataShop::AllEquipComplect()[id] = item;
  }
  for (int l = 1; l <= 19; ++l) {
    auto info = std::make_shared<DH::LevelInfo>();
    info->LevelName = static_cast<DH::Level::LevelName>(l);
    DH::CoreDataShop::AllLevelsInfo()[info->LevelName] = info;
  }
}

// Times the whole path from scrambled bytes to applied settings. Loading and scrambling the sample
// happen once, before the loop, and are not counted.
void BM_ConfigApplyFull(benchmark::State& state) {
  Engine::Prefs::OpenInMemory();
  SeedCatalogue();
  const std::string text = Engine::Resources::LoadText("Config/dunehopper_v2").value_or("");
  // The same key must be used here and in the loop to get the text back.
  const auto bytes = DH::CoreDataConfigLoader::Scramble(text, DH::CoreDataConfigLoader::DEFAULT_XOR_KEY);
  bool applied = false;
  for (auto _ : state) {
    const std::string json = DH::CoreDataConfigLoader::Unscramble(bytes, DH::CoreDataConfigLoader::DEFAULT_XOR_KEY);
    applied = DH::CoreDataConfigLoader::StartParsingConfig(json, true);
    benchmark::DoNotOptimize(applied);
  }
  // Holds the result of the last pass only.
  if (!applied) state.SkipWithError("the sample did not apply");
  // The rate counts scrambled bytes, the input of each pass.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ConfigApplyFull)->Unit(benchmark::kMicrosecond);

}  // namespace
namespace {

// The stages on their own: 0 unscramble, 1 read the JSON, 2 read, check and apply, 3 store the text.
void BM_ConfigStage(benchmark::State& state) {
  // The preparation is the same for the four stages and stays outside the timing.
  Engine::Prefs::OpenInMemory();
  SeedCatalogue();
  const std::string text = Engine::Resources::LoadText("Config/dunehopper_v2").value_or("");
  const auto bytes = DH::CoreDataConfigLoader::Scramble(text, DH::CoreDataConfigLoader::DEFAULT_XOR_KEY);
  const auto key = DH::CoreDataConfigLoader::DEFAULT_XOR_KEY;
  // Indexed by the benchmark's argument, so the order must match the cases below and the range
  // must stay 0 to 3.
  const char* labels[] = {"unscramble", "read", "read+check+apply", "store"};
  state.SetLabel(labels[state.range(0)]);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: benchmark::DoNotOptimize(DH::CoreDataConfigLoader::Unscramble(bytes, key)); break;
      // Reads the plain text directly, so unscrambling is not part of this time.
      case 1: benchmark::DoNotOptimize(DH::ConfigDataPacket::Parse(text)); break;
      case 2: {
        // A new packet is read on each pass, so this stage includes the cost of stage 1; the
        // difference between them is roughly checking and applying.
        auto packet = DH::ConfigDataPacket::Parse(text);
        packet->Validate();
        DH::CoreDataConfigLoader::ApplyPacket(*packet);
        break;
      }
      // Stage 3.
      default: DH::CoreDataConfigLoader::SaveKestranoParam(text); break;
    }
  }
}
BENCHMARK(BM_ConfigStage)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
