#pragma once
// The player's part inventory: how many parts of each kind are owned, the upgrade level of each
// kind, the cost and experience of upgrades and new parts, and the grant of part packs. Counts
// and levels are stored through CoreDataSaver ("Part_"<type>, "PropPart_"<type>) and read back by
// CoreDataLoader::loadUserParts.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/context.h"
#include "economy/CoreDataShop.h"
#include "ui/util/CurrencyItem.h"
#include "platform/events.h"

namespace DH {

class GamePartData {
 public:
  struct Live;  // what changes while the game runs
  struct Cache;  // what can be read again
  static std::map<CoreDataShop::PartCategory, std::vector<CoreDataShop::PartType>>& AllParts();
  static std::map<CoreDataShop::PartType, int>& PartsLevels();
  static std::map<CoreDataShop::PartType, int>& UserParts();
  static std::map<CoreDataShop::PartType, bool>& NewParts();
  static constexpr int AUTO_UPGRADE_COST = -1;

  static Engine::Event<CoreDataShop::PartType>& UserPartsChanged();
  static Engine::Event<CoreDataShop::PartType>& UserPartsUpgraded();
  static Engine::Event<>& UserPartsWasLoaded();
  static Engine::Event<>& StarterPackContentProvided();

  static int GetCountOfPart(CoreDataShop::PartType type);
  static void AddNewPart(CoreDataShop::PartType type);
  static int GetPartLevel(CoreDataShop::PartType type);
  static int GetPartLevel(int typeID) { return GetPartLevel(static_cast<CoreDataShop::PartType>(typeID)); }
  static int GetPartMaxLvlUpdate(CoreDataShop::PartType partType);
  static int GetPartMaxLvlUpdate(int typeID) { return GetPartMaxLvlUpdate(static_cast<CoreDataShop::PartType>(typeID)); }
  static CurrencyItem CostOfUpgrade(int typeForUpgrade);
  static CurrencyItem CostOfUpgrade(CoreDataShop::PartType type) { return CostOfUpgrade(static_cast<int>(type)); }
  static void UpgradePart(CoreDataShop::PartType type);
  static void ProvidePartsPack(const std::vector<CoreDataShop::PartType>& partsPack, const std::vector<int>& equipmentsPack,
                               bool upgradeToMax);
  // The same, then the offer dialog of that id (a pack dialog) marks its tiles as owned.
  static void ProvidePartsPack(int splashNames, const std::vector<CoreDataShop::PartType>& partsPack,
                               const std::vector<int>& equipmentsPack, bool upgradeToMax);
  static void ProvideStarterPack(CoreDataShop::PurchaseType purchaseType, bool upgradeToMax);
  static int CountOfUserParts();
  static int CountOfUpgradeParts();

  // The dialog hooks of the packs, set once at start by the race that owns the dialogs: close the
  // starter pack's dialog when open, mark its tiles owned, and let a pack dialog's tiles go.
  static std::function<void()>& StarterPackDialogProvide();
  static std::function<void()>& StarterPackDialogResetSubWin();
  static std::function<void(int splashNames)>& PackDialogResetSubWin();
};

struct GamePartData::Live {
  std::map<CoreDataShop::PartType, int> PartsLevels{};
  std::map<CoreDataShop::PartType, int> UserParts{};
  std::map<CoreDataShop::PartType, bool> NewParts{};
  Engine::Event<CoreDataShop::PartType> UserPartsChanged{};
  Engine::Event<CoreDataShop::PartType> UserPartsUpgraded{};
  Engine::Event<> UserPartsWasLoaded{};
  Engine::Event<> StarterPackContentProvided{};
};

struct GamePartData::Cache {
  std::map<CoreDataShop::PartCategory, std::vector<CoreDataShop::PartType>> AllParts{};
};

}  // namespace DH
