#pragma once
// Loads the built-in content tables from the resource folders under "DataStorage": equipment,
// parts, trophy tasks, trophies and planets. The configuration later changes some of their fields.
//
// Each resource is one JSON record. Data records name their kind ("kind": "EquipmentData",
// "PartData", "TrophyData"); templates ("kind": "Template") carry their components by name
// ("BaseTrophyTask", "LevelInfo"). A folder without resources leaves its table as it was;
// otherwise the table is emptied and filled, the first resource of a key winning.
namespace DH {

class CoreDataAssetLoader {
 public:
  static void loadEquipmentAsset();
  static void loadPartsAsset();
  static void loadTrophyTaskAsset();
  static void loadTrophyPackAsset();
  static void loadPlanetConfigAsset();
  // All five, in that order.
  static void LoadAll();
};

}  // namespace DH
