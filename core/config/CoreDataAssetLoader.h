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
namespace DH {

class CoreDataAssetLoader {
 public:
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
};

}  // namespace DH
