// The economy's part of the configuration and of the built-in content: the equipment and part
// tables read from "DataStorage/Equipment" and "DataStorage/Parts", and the configuration's parts,
// equipment, crystal offers and the coin values of the catalogue.
#include "economy/EconomyConfiguration.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/AssetRecords.h"
#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigSections.h"
#include "core/config/CoreDataAssetLoader.h"
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "economy/shop/PurchaseInfo.h"
#include "platform/resources.h"
#include "ui/util/DebugLog.h"

namespace DH {

// The readers of the catalogue's records; a namespace of their own, since the folder's files
// share one unit.
namespace CatalogueRecords {

using namespace AssetRecords;

// Asks only whether the number maps to a part type; the converted value in t is thrown away.
bool isCataloguePartType(int v) {
  CoreDataShop::PartType t;
  return CoreDataShop::TryPartType(v, t);
}
bool isCategory(int v) { return v >= 0 && v <= 5; }
bool isPack(int v) { return v >= 0 && v <= 3; }
// Unlike the two checks above, this range starts below zero: -1 and 6 pass, -2 and 7 do not.
bool isEvent(int v) { return v >= -1 && v <= 6; }

// Builds one equipment item from a record. The id, packType and currencyPrice fields must be
// there; the other fields fall back to defaults. A malformed record ends in a BadRecord exception,
// and since the item is a new object that is returned only at the end, a record that fails halfway
// leaves nothing behind in the table.
std::shared_ptr<DataItem::EquipmentData> equipmentOf(const json& d) {
  auto item = std::make_shared<DataItem::EquipmentData>();
  const json& id = required(d, "id");
  // The type is tested by hand because converting to int would quietly accept a number such as 3.7
  // and cut it to 3.
  if (!id.is_number_integer()) throw BadRecord{"the id is not an integer"};
  item->ID = id.get<int>();
  item->Name = get<std::string>(d, "name", "");
  item->Style = get<std::string>(d, "style", "");
  item->PackType = memberOf<CoreDataShop::EquipmentPackType>(required(d, "packType"), "slot",
                                                           CoreDataShop::EquipmentPackTypeByName, isPack);
  // Figure sprites are optional: a missing or null table leaves Parts as it was constructed, while
  // a value of another shape rejects the record.
  if (auto it = d.find("parts"); it != d.end() && !it->is_null()) {
    if (!it->is_object()) throw BadRecord{"the figure sprites are not a table"};
    for (const auto& [slot, sprite] : it->items()) {
      const auto element = CoreDataShop::EquipmentElementTypeByName(slot);
      // One unknown slot name rejects the whole record rather than only that sprite, so a misspelt
      // slot cannot yield a half-dressed figure.
      if (!element) throw BadRecord{"unknown figure slot \"" + slot + "\""};
      if (!sprite.is_number_integer()) throw BadRecord{"the sprite of " + slot + " is not an integer"};
      (item->Parts)[*element] = sprite.get<int>();
    }
  }
  item->CurrencyPrice = priceOf(required(d, "currencyPrice"), "price");
  item->LocalizationCodeName = get<std::string>(d, "localizationCodeName", "");
  item->LocalizationCodeAnnotation = get<std::string>(d, "localizationCodeAnnotation", "");
  item->InVersion = get<int>(d, "inVersion", 0);
  item->SubWin = get<int>(d, "subWin", DataItem::PartData::SUB_WIN_NULL);
  item->MassLimit = get<float>(d, "massLimit", 0);
  item->EquipmentOfEvent = memberOf(d, "equipmentOfEvent", CoreDataShop::GameSpecialEvents::None,
                                  CoreDataShop::GameSpecialEventsByName, isEvent, "event");
  // The fallback here is 0.05 and not zero, so a record that omits the coefficient still has one.
  item->CoinsXpCoef = get<float>(d, "coinsXpCoef", 0.05f);
  item->InShopPosition = get<float>(d, "inShopPosition", 0);
  return item;
}

// Builds one part from a record, in the same manner as equipmentOf: partType, category and both
// price lists are required, the rest have defaults. The part type is read first because the
// default id depends on it.
CoreDataShop::PartData partOf(const json& d) {
  CoreDataShop::PartData part;
  part.PartType = memberOf<CoreDataShop::PartType>(required(d, "partType"), "part type", CoreDataShop::PartTypeByName,
                                                 isCataloguePartType);
  // None and Locked are refused here whatever the check above accepts, so neither can become a key
  // of the part table.
  if (part.PartType == CoreDataShop::PartType::None || part.PartType == CoreDataShop::PartType::Locked)
    throw BadRecord{"the part type " + CoreDataShop::PartTypeName(part.PartType) + " is no part"};
  // A record without an id takes the number of its part type.
  part.ID = get<int>(d, "id", static_cast<int>(part.PartType));
  part.iconForMenuID = get<int>(d, "iconForMenuID", -1);
  part.Name = get<std::string>(d, "name", "");
  part.Style = get<std::string>(d, "style", "");
  part.Category = memberOf<CoreDataShop::PartCategory>(required(d, "category"), "category",
                                                     CoreDataShop::PartCategoryByName, isCategory);
  part.CurrencyPrices = pricesOf(required(d, "currencyPrices"), "copy prices");
  part.UpgradeCurrencyPrices = pricesOf(required(d, "upgradeCurrencyPrices"), "upgrade prices");
  if (auto it = d.find("properties"); it != d.end() && !it->is_null()) {
    if (!it->is_array()) throw BadRecord{"the properties are not a list"};
    for (const auto& p : *it) {
      if (!p.is_object()) throw BadRecord{"a property is not a record"};
      // Appends in the order of the record. A missing StartValue or UpgradeValue counts as 0, but
      // the property's type is required. The list itself must already exist in a
      // default-constructed PartData.
      part.AllPartsPropertiesInfo->emplace_back(
          memberOf<PartPropertyInfo::PartPropertyInfoType>(required(p, "PartType"), "property", ConfigNames::PropertyType,
                                                         isProperty),
          get<float>(p, "StartValue", 0), get<float>(p, "UpgradeValue", 0));
    }
  }
  // Remembers the first copy price that is not zero: 0, 0, 500 gives 500. Only zero is passed
  // over, so with 0, -1, 500 the result is -1. If the prices are all zero, the field keeps its
  // initial value.
  for (const CurrencyItem& price : *part.CurrencyPrices)
    if (price.Money != 0) {
      part.FirstNotNullCurrencyPrice = price;
      break;
    }
  part.LocalizationCodeName = get<std::string>(d, "localizationCodeName", "");
  part.LocalizationCodeAnnotation = get<std::string>(d, "localizationCodeAnnotation", "");
  part.LocalizationCodeFullAnnotation = get<std::string>(d, "localizationCodeFullAnnotation", "");
  part.InVersion = get<int>(d, "inVersion", 0);
  part.SubWin = get<int>(d, "subWin", CoreDataShop::PartData::SUB_WIN_NULL);
  part.PartOfEvent =
      memberOf(d, "partOfEvent", CoreDataShop::GameSpecialEvents::None, CoreDataShop::GameSpecialEventsByName, isEvent, "event");
  part.InShopPosition = get<float>(d, "inShopPosition", 0);
  return part;
}

constexpr const char* kPartsFolder = "DataStorage/Parts";
constexpr const char* kEquipmentFolder = "DataStorage/Equipment";

// Replaces the equipment table with the records of the folder. The folder is tested before the
// table is cleared, so with an empty listing the present entries stay; clearing first would leave
// the game without equipment.
void loadEquipmentTable() {
  if (Engine::Resources::ListFolder(kEquipmentFolder).empty()) return;
  CoreDataShop::AllEquipComplect().clear();
  forEachRecord(kEquipmentFolder, "loadEquiomentAsset", "EquipmentData", [](const json& d) {
    auto item = equipmentOf(d);
    CoreDataShop::AllEquipComplect().emplace(item->ID, item);  // the first record of an id wins
  });
}

// Adds records without clearing. Since emplace does not overwrite an existing key, a part that is
// already in the table wins over its record and only absent kinds are filled in.
void addMissingParts() {
  forEachRecord(kPartsFolder, "loadPartsAsset", "PartData", [](const json& d) {
    CoreDataShop::PartData part = partOf(d);
    CoreDataShop::AllParts().emplace(part.PartType, std::move(part));  // the first record of a kind wins
  });
}

// Full reload of the parts. It keeps the present table when the folder lists nothing; otherwise it
// clears the table first, so that addMissingParts finds each kind absent and takes it from the
// records.
void loadPartsTable() {
  if (Engine::Resources::ListFolder(kPartsFolder).empty()) return;
  CoreDataShop::AllParts().clear();
  addMissingParts();
}

// Makes a new list in the same order, so the index of a copy or an upgrade level still finds its
// price and the part shares no list with the packet.
std::shared_ptr<std::vector<CurrencyItem>> convertedPrices(const std::vector<ConfigDataPacket::CurrencyConfigItem>& items) {
  auto list = std::make_shared<std::vector<CurrencyItem>>();
  list->reserve(items.size());
  for (const auto& i : items) list->push_back(i.ToCurrencyItem());
  return list;
}

using Offer = CoreDataShop::PurchaseType;
// The order is a contract with the MoneyIAP step below, which pairs these offers by index with
// crystals1 to crystals5. Moving an entry, or adding one without a matching amount, would break
// that pairing.
constexpr Offer kCrystalOffers[] = {Offer::CRYSTAL_PACK, Offer::CRYSTAL_SACK, Offer::CRYSTAL_BAG, Offer::CRYSTAL_TRUCK,
                                    Offer::CRYSTAL_MOUNTAIN};

}  // namespace CatalogueRecords

void RegisterEconomyConfiguration() {
  using S = ConfigSections::Section;
  using P = ConfigDataPacket;
  using CatalogueRecords::Offer;
  using CatalogueRecords::kCrystalOffers;
  constexpr const char* owner = "economy";
  CoreDataAssetLoader::RegisterTable(CoreDataAssetLoader::Table::Equipment, owner, CatalogueRecords::loadEquipmentTable);
  CoreDataAssetLoader::RegisterTable(CoreDataAssetLoader::Table::Parts, owner, CatalogueRecords::loadPartsTable);
  // The parts folder serves two tables: Parts replaces what is there, MissingParts only fills the
  // gaps.
  CoreDataAssetLoader::RegisterTable(CoreDataAssetLoader::Table::MissingParts, owner, CatalogueRecords::addMissingParts);

  // Overlays configured values on parts that are already in the table and never adds one, so the
  // part table has to be filled before this step runs. An entry for an unknown part is logged and
  // skipped, and the entries after it still apply.
  ConfigSections::Register(S::Parts, 1, owner, [](const P& p) {
    for (const auto& c : p.Parts) {
      auto it = CoreDataShop::AllParts().find(c.partType);
      if (it == CoreDataShop::AllParts().end()) {
        LogDebug("CoreDataConfigLoader.applyPartsConfig : no part " + CoreDataShop::PartTypeName(c.partType));
        continue;
      }
      CoreDataShop::PartData& part = it->second;
      // Without configured properties the part keeps its own. Otherwise the whole list is
      // replaced, not merged, by a copy that later changes to the packet cannot reach.
      if (c.properties) part.AllPartsPropertiesInfo = std::make_shared<std::vector<PartPropertyInfo>>(*c.properties);
      ConfigSections::Keep(part.InShopPosition, c.inShopPosition);
      ConfigSections::Keep(part.PartOfEvent, c.partOfEvent);
      // Prices are replaced on each pass, and both lists must be present in the entry because they
      // are dereferenced directly.
      part.CurrencyPrices = CatalogueRecords::convertedPrices(*c.currencyPrices);
      part.UpgradeCurrencyPrices = CatalogueRecords::convertedPrices(*c.upgradeCurrencyPrices);
    }
  });
  ConfigSections::Register(S::Equipments, 1, owner, [](const P& p) {
    for (const auto& c : p.Equipments) {
      auto it = CoreDataShop::AllEquipComplect().find(c.id);
      // The table holds pointers, so an id with a null item is treated like an unknown id.
      if (it == CoreDataShop::AllEquipComplect().end() || !it->second) {
        LogDebug("CoreDataConfigLoader.applyEquipmentConfig : no equipment " + c.equipmentName);
        continue;
      }
      // The item is changed through its shared pointer, so other holders of the same item see the
      // new price as well. The configured price must be present.
      it->second->CurrencyPrice = c.currencyPrice->ToCurrencyItem();
      ConfigSections::Keep(it->second->EquipmentOfEvent, c.equipmentOfEvent);
      ConfigSections::Keep(it->second->InShopPosition, c.inShopPosition);
    }
  });
  // The crystal offers need their five shop entries.
  ConfigSections::RegisterCheck(S::MoneyIAP, owner, [](const P& p) -> std::optional<std::string> {
    // An empty result means no objection. A packet without this section passes, and the apply step
    // below returns early for the same case.
    if (!p.MoneyIAP) return std::nullopt;
    // Stops at the first offer whose shop entry is missing or null and names it by its number.
    for (Offer t : kCrystalOffers) {
      auto it = CoreDataShop::Purchases().find(t);
      if (it == CoreDataShop::Purchases().end() || !it->second)
        return "the shop has no entry " + std::to_string(static_cast<int>(t));
    }
    return std::nullopt;
  });
  ConfigSections::Register(S::MoneyIAP, 1, owner, [](const P& p) {
    if (!p.MoneyIAP) return;
    const auto& m = *p.MoneyIAP;
    // Pointers avoid copying the five optionals. Their order matches kCrystalOffers, and each must
    // hold a value, since the loop below reads them without a test.
    const std::optional<ConfigDataPacket::CurrencyConfigItem>* amounts[] = {&m.crystals1, &m.crystals2, &m.crystals3,
                                                                             &m.crystals4, &m.crystals5};
    // The offer configuration's bonus stays on top of the configured amounts.
    for (std::size_t i = 0; i < std::size(kCrystalOffers); ++i)
      CoreDataShop::SetConfiguredGameCurrency(kCrystalOffers[i], (*amounts[i])->ToCurrencyItem());
    // The configured number is an offset from purchase type 35: 0 selects 35 and 2 selects 37.
    // Without it the current choice stays.
    if (m.mostPopularIAP) CoreDataShop::MostPopularCointPack() = static_cast<Offer>(*m.mostPopularIAP + 35);
  });
  // In-game coefficients of the catalogue, at their places in the section's order.
  ConfigSections::Register(S::IngameCoeff, 2, owner, [](const P& p) {
    ConfigSections::Keep(CoreDataShop::CountOfCoinsPerTime(), p.IngameCoeff.game_airtime_bonus);
  });
  // Registered apart from the airtime step because each has its own place in the order; steps
  // numbered 3 to 5 can come between them.
  ConfigSections::Register(S::IngameCoeff, 6, owner, [](const P& p) {
    ConfigSections::Keep(CoreDataShop::CoinsInDropBox(), p.IngameCoeff.game_coins_in_box);
  });
}

}  // namespace DH
