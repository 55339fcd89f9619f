#pragma once
// Loads the built-in content tables from the resource folders under "DataStorage": equipment,
// parts, trophy tasks, trophies and planets. The configuration later changes some of their fields.
//
// Each resource is one JSON record. Data records name their kind ("kind": "EquipmentData",
// "PartData", "TrophyData"); templates ("kind": "Template") carry their components by name
// ("BaseTrophyTask", "LevelInfo"). A folder without resources leaves its table as it was;
// otherwise the table is emptied and filled, the first resource of a key winning.
//
// A part record needs "partType", "category", "currencyPrices" and "upgradeCurrencyPrices"; an
// equipment record "id", "packType" and "currencyPrice". A record that lacks one of them, names a
// kind, category, slot, event, currency or property that does not exist, or carries a price
// below -1 (the not-for-sale price) is refused with a warning naming it and the reason; the rest
// of the folder loads.
//
// Each table belongs to the subsystem whose records it holds, which registers its loader at start
// (core/config/AssetRecords.h reads the records); a table whose loader nobody registered keeps
// what it holds.
#include <functional>
#include <string>

namespace DH {

class CoreDataAssetLoader {
 public:
  // The loaders by the order `LoadAll` runs them; `MissingParts` is AddMissingParts.
  enum class Table : int { Equipment = 1, Parts = 2, TrophyTask = 3, TrophyPack = 4, Planets = 5, MissingParts = 6 };
  // Registers the loader of `table` for `owner`; a table registered twice is refused with an
  // error line naming both owners.
  static bool RegisterTable(Table table, const std::string& owner, std::function<void()> load);

  static void loadEquipmentAsset();
  static void loadPartsAsset();
  static void loadTrophyTaskAsset();
  static void loadTrophyPackAsset();
  static void loadPlanetConfigAsset();
  // Adds the records of "DataStorage/Parts" whose kind the catalogue lacks (the catalogue that
  // scenes built without the boot use).
  static void AddMissingParts();
  // All five, in that order.
  static void LoadAll();

 private:
  static void run(Table table);
};

}  // namespace DH
