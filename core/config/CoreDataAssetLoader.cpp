#include "core/config/CoreDataAssetLoader.h"

#include "platform/registry.h"

namespace DH {

namespace {
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<CoreDataAssetLoader::Table, std::function<void()>>& Tables() {
  static Engine::Registry<CoreDataAssetLoader::Table, std::function<void()>> tables("content table");
  return tables;
}
}  // namespace

bool CoreDataAssetLoader::RegisterTable(Table table, const std::string& owner, std::function<void()> load) {
  return Tables().Add(table, owner, std::move(load));
}

void CoreDataAssetLoader::run(Table table) {
  if (const auto* load = Tables().Find(table); load && *load) (*load)();
}

void CoreDataAssetLoader::loadEquipmentAsset() { run(Table::Equipment); }
void CoreDataAssetLoader::loadPartsAsset() { run(Table::Parts); }
void CoreDataAssetLoader::loadTrophyTaskAsset() { run(Table::TrophyTask); }
void CoreDataAssetLoader::loadTrophyPackAsset() { run(Table::TrophyPack); }
void CoreDataAssetLoader::loadPlanetConfigAsset() { run(Table::Planets); }
void CoreDataAssetLoader::AddMissingParts() { run(Table::MissingParts); }

void CoreDataAssetLoader::LoadAll() {
  loadEquipmentAsset();
  loadPartsAsset();
  loadTrophyTaskAsset();
  loadTrophyPackAsset();
  loadPlanetConfigAsset();
}

}  // namespace DH
