/*
 * Fills the CoreDataShop tables of equipment, parts, trophy tasks, trophies and planets from JSON
 * resources under DataStorage. A record is built in full before it is added, so a refused one
 * leaves no half-read entry. The field readers throw BadRecord for a value they cannot use; the
 * folder loops catch it together with JSON errors, log a warning and go on. Equipment and parts
 * use the strict readers and forEachRecord, which logs the reason, while the others go through
 * loadFolder, which logs only the resource's name. A table is cleared only when its folder lists
 * something.
 */
#include "core/config/CoreDataAssetLoader.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/ConfigDataPacket.h"
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "core/state/LevelInfo.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "progression/trophies/TrophyData.h"

namespace DH {

namespace {

using json = nlohmann::json;

// A record that cannot be used, with the reason.
struct BadRecord {
  // Left empty by the lenient readers, because loadFolder does not print it; forEachRecord puts it
  // in brackets after the resource's name.
  std::string reason;
};

// An absent or null field gives the fallback, but a present one of the wrong kind refuses the
// record instead of quietly falling back. The library converts between numbers, so 2.7 read as an
// int gives 2, whereas the text "2" throws.
template <class T>
T get(const json& obj, const char* key, T fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    // Turned into a BadRecord so that the warning names the field, which the library's own message
    // need not do.
    throw BadRecord{std::string("the field ") + key + " has the wrong kind of value"};
  }
}

// Null counts as missing, as in get. The result refers into obj, so it must not outlive the parsed
// document.
const json& required(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) throw BadRecord{std::string("the field ") + key + " is missing"};
  return *it;
}

// An enumeration member by name, or by its integer value when that is a member.
template <class E>
E memberOf(const json& v, const char* what, std::optional<E> (*byName)(const std::string&), bool (*isMember)(int)) {
  // A text is looked up only as a name: "2" is not tried as the number 2.
  if (v.is_string()) {
    if (auto e = byName(v.get<std::string>())) return *e;
    throw BadRecord{std::string("unknown ") + what + " \"" + v.get<std::string>() + "\""};
  }
  // The membership test comes before the cast, so an integer outside the enumeration never becomes
  // an enumerator. For a currency, 4 is taken and 7 ends in "unknown currency 7". A number written
  // as 2.0 is not an integer to the library and is refused too.
  if (v.is_number_integer() && isMember(v.get<int>())) return static_cast<E>(v.get<int>());
  throw BadRecord{std::string("unknown ") + what + " " + v.dump()};
}

// Only an absent or null field gives the fallback; an unknown name or number still refuses the
// record through the overload above.
template <class E>
E memberOf(const json& obj, const char* key, E fallback, std::optional<E> (*byName)(const std::string&),
           bool (*isMember)(int), const char* what) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  return memberOf<E>(*it, what, byName, isMember);
}

// The lenient forms the planet records are read with: an integer is taken as it is.
template <class E>
E enumOf(const json& obj, const char* key, E fallback, std::optional<E> (*byName)(const std::string&)) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (it->is_string()) {
    if (auto e = byName(it->get<std::string>())) return *e;
    throw BadRecord{};
  }
  // No membership test here, so code that uses the result may meet a value without an enumerator.
  if (it->is_number_integer()) return static_cast<E>(it->get<int>());
  throw BadRecord{};
}

// Looser than priceOf: a missing type means COINS, and a count below -1 is not refused.
CurrencyItem currencyOf(const json& v) {
  if (!v.is_object()) throw BadRecord{};
  return CurrencyItem(get<int>(v, "count", 0), enumOf(v, "type", CurrencyType::COINS, ConfigNames::Currency));
}
// The ranges here and below are written out by hand and apply only to integers in the file. An
// enumerator added outside its range would be refused by number, even where its name is already
// understood.
bool isCurrency(int v) { return v >= 0 && v <= 4; }
bool isPartType(int v) {
  CoreDataShop::PartType t;
  // Only the yes or no is wanted; the converted type in t is dropped.
  return CoreDataShop::TryPartType(v, t);
}
bool isCategory(int v) { return v >= 0 && v <= 5; }
bool isPack(int v) { return v >= 0 && v <= 3; }
// Starts at -1, unlike the other ranges, so -1 is accepted as an event number.
bool isEvent(int v) { return v >= -1 && v <= 6; }
// A number is a member when TypeName has a text for it, so a new property needs its name there
// before records can give it by number.
bool isProperty(int v) { return !PartPropertyInfo::TypeName(static_cast<PartPropertyInfo::PartPropertyInfoType>(v)).empty(); }

// A price; -1 marks one that is not for sale, anything below it is refused.
CurrencyItem priceOf(const json& v, const char* what) {
  if (!v.is_object()) throw BadRecord{std::string("the ") + what + " is not a price"};
  // The count may be left out and is then 0, but the type must be given.
  const CurrencyItem item(get<int>(v, "count", 0),
                          memberOf<CurrencyType>(required(v, "type"), "currency", ConfigNames::Currency, isCurrency));
  // With NOT_FOR_SALE at -1, counts of -1, 0 and 50 pass, while -2 is refused with a message that
  // quotes it.
  if (item.Money < CurrencyItem::NOT_FOR_SALE)
    throw BadRecord{std::string(what) + ": the price " + std::to_string(item.Money) +
                    " is negative (only -1, not for sale, stands below 0)"};
  return item;
}

// Keeps the file's order, and one bad price refuses the whole record, so no entry is dropped and
// the later ones never shift to another index. An empty list is accepted.
std::shared_ptr<std::vector<CurrencyItem>> pricesOf(const json& v, const char* what) {
  if (!v.is_array()) throw BadRecord{std::string("the ") + what + " are not a list"};
  auto list = std::make_shared<std::vector<CurrencyItem>>();
  for (const auto& p : v) list->push_back(priceOf(p, what));
  return list;
}

// Reads every resource of the folder and hands each readable one to `take`, which throws
// BadRecord for a record it refuses; a resource of another kind is refused too. Each refused
// resource gets its line naming it; the others are taken.
void forEachRecord(const std::string& folder, const char* loaderName, const char* kind,
                   const std::function<void(const json&)>& take) {
  for (const std::string& name : Engine::Resources::ListFolder(folder)) {
    std::string reason;
    if (auto text = Engine::Resources::LoadText(folder + "/" + name)) {
      try {
        json doc = json::parse(*text);
        if (!doc.is_object()) throw BadRecord{"not a record"};
        // A missing kind reads as an empty text and fails the comparison. A kind that is not a
        // text makes value() throw, which the JSON handler below turns into the reason.
        if (doc.value("kind", std::string()) != kind) throw BadRecord{std::string("not a ") + kind};
        take(doc);
        // Skips the warning at the end of the loop body, which is reached only by resources that
        // failed.
        continue;
      } catch (const json::exception& e) {
        reason = e.what();
      } catch (const BadRecord& b) {
        reason = b.reason;
      }
    } else {
      // LoadText gave no text, so there was nothing to parse.
      reason = "unreadable";
    }
    Engine::Log::Warning(std::string("CoreDataAssetLoader.") + loaderName + " : Problem of loading and converting: " +
                         name + " (" + reason + ")");
  }
}

// Reads every resource of the folder; `take` returns false for a resource of another kind. A
// folder without resources leaves the table alone (`clear` is not called).
void loadFolder(const std::string& folder, const char* loaderName, const std::function<void()>& clear,
                const std::function<bool(const json&)>& take) {
  const auto names = Engine::Resources::ListFolder(folder);
  // Must come before clear(), so that an empty listing keeps the entries already in the table.
  if (names.empty()) return;
  // Runs before any record is read: once the folder lists a name, the old entries go even if every
  // record is then refused.
  clear();
  for (const std::string& name : names) {
    bool ok = false;
    if (auto text = Engine::Resources::LoadText(folder + "/" + name)) {
      try {
        json doc = json::parse(*text);
        // Stays false when take throws, since the assignment is never reached; the empty handlers
        // below therefore still lead to the warning.
        ok = doc.is_object() && take(doc);
      } catch (const json::exception&) {
      } catch (const BadRecord&) {
      }
    }
    if (!ok)
      Engine::Log::Warning(std::string("CoreDataAssetLoader.") + loaderName + " : Problem of loading and converting: " + name);
  }
}

// Throws a JSON exception when kind is present but not a text; loadFolder catches it and logs the
// resource.
bool isKind(const json& doc, const char* kind) { return doc.value("kind", std::string()) == kind; }

// Needs id, packType and currencyPrice; the other fields have defaults. The id is checked by hand
// because get<int> would also accept a fraction and cut it, and the id is the table's key.
std::shared_ptr<DataItem::EquipmentData> equipmentOf(const json& d) {
  auto item = std::make_shared<DataItem::EquipmentData>();
  const json& id = required(d, "id");
  if (!id.is_number_integer()) throw BadRecord{"the id is not an integer"};
  item->ID = id.get<int>();
  item->Name = get<std::string>(d, "name", "");
  item->Style = get<std::string>(d, "style", "");
  item->PackType = memberOf<CoreDataShop::EquipmentPackType>(required(d, "packType"), "slot",
                                                           CoreDataShop::EquipmentPackTypeByName, isPack);
  // Absent or null leaves Parts as the new item has it. Once the table is given, one unknown slot
  // or non-integer sprite refuses the whole item, not just that slot.
  if (auto it = d.find("parts"); it != d.end() && !it->is_null()) {
    if (!it->is_object()) throw BadRecord{"the figure sprites are not a table"};
    for (const auto& [slot, sprite] : it->items()) {
      const auto element = CoreDataShop::EquipmentElementTypeByName(slot);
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
  // Absent means None, but an event that is given and not recognised refuses the item.
  item->EquipmentOfEvent = memberOf(d, "equipmentOfEvent", CoreDataShop::GameSpecialEvents::None,
                                  CoreDataShop::GameSpecialEventsByName, isEvent, "event");
  item->CoinsXpCoef = get<float>(d, "coinsXpCoef", 0.05f);
  item->InShopPosition = get<float>(d, "inShopPosition", 0);
  return item;
}

// Needs partType, category and both price lists. The type is read first because it also supplies
// the default id and later serves as the table's key.
CoreDataShop::PartData partOf(const json& d) {
  CoreDataShop::PartData part;
  part.PartType = memberOf<CoreDataShop::PartType>(required(d, "partType"), "part type", CoreDataShop::PartTypeByName,
                                                 isPartType);
  // Both are enumerators, so they are ruled out separately from the membership test.
  if (part.PartType == CoreDataShop::PartType::None || part.PartType == CoreDataShop::PartType::Locked)
    throw BadRecord{"the part type " + CoreDataShop::PartTypeName(part.PartType) + " is no part"};
  // Without an id the part takes its type's number, so a type numbered 12 gives the id 12.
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
    // A property must name its type, while its start and upgrade values default to 0. One bad
    // property refuses the part.
    for (const auto& p : *it) {
      if (!p.is_object()) throw BadRecord{"a property is not a record"};
      part.AllPartsPropertiesInfo->emplace_back(
          memberOf<PartPropertyInfo::PartPropertyInfoType>(required(p, "PartType"), "property", ConfigNames::PropertyType,
                                                         isProperty),
          get<float>(p, "StartValue", 0), get<float>(p, "UpgradeValue", 0));
    }
  }
  // Takes the first copy price whose amount is not 0: for 0, 0, 500, 800 that is 500. A -1 counts
  // as well, so 0, -1, 500 gives the not-for-sale price. When all are 0 or the list is empty, the
  // field keeps its initial value.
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

}  // namespace

// The folder is listed here and again in forEachRecord; this first look only decides whether the
// table may be cleared.
void CoreDataAssetLoader::loadEquipmentAsset() {
  if (Engine::Resources::ListFolder(kEquipmentFolder).empty()) return;
  CoreDataShop::AllEquipComplect().clear();
  forEachRecord(kEquipmentFolder, "loadEquiomentAsset", "EquipmentData", [](const json& d) {
    auto item = equipmentOf(d);
    CoreDataShop::AllEquipComplect().emplace(item->ID, item);  // the first record of an id wins
  });
}

// A full reload: the table is emptied first because AddMissingParts does not replace a part that
// is already there.
void CoreDataAssetLoader::loadPartsAsset() {
  if (Engine::Resources::ListFolder(kPartsFolder).empty()) return;
  CoreDataShop::AllParts().clear();
  AddMissingParts();
}

// Called on its own, it fills gaps without touching the parts in the table, as emplace leaves an
// existing key alone. Every record is still read and checked, so a bad one is logged even if its
// type is already present.
void CoreDataAssetLoader::AddMissingParts() {
  forEachRecord(kPartsFolder, "loadPartsAsset", "PartData", [](const json& d) {
    CoreDataShop::PartData part = partOf(d);
    CoreDataShop::AllParts().emplace(part.PartType, std::move(part));  // the first record of a kind wins
  });
}

// The kinds are tried in the order KindNames gives and the first one found in the template
// decides, so a template yields at most one task.
void CoreDataAssetLoader::loadTrophyTaskAsset() {
  loadFolder(
      "DataStorage/Trophy/Task", "loadTrophyTaskAsset", [] { CoreDataShop::AllTrophyTask().clear(); },
      [](const json& d) {
        if (!isKind(d, "Template")) return false;
        // The task is the template's component of a task kind; a template without one is skipped.
        for (const std::string& kind : BaseTrophyTask::KindNames()) {
          auto it = d.find(kind);
          if (it == d.end()) continue;
          auto task = BaseTrophyTask::FromTemplate(kind, *it);
          // A component that gives no task counts as a failure and is logged.
          if (!task) return false;
          CoreDataShop::AllTrophyTask().emplace(task->ID, task);
          return true;
        }
        // Returning true keeps a template without a task component out of the warnings, though
        // nothing is added.
        return true;
      });
}

// TrophyData does its own reading; a null result or a JSON exception from it refuses the resource
// with a warning.
void CoreDataAssetLoader::loadTrophyPackAsset() {
  loadFolder(
      "DataStorage/Trophy/Pack", "loadTrophyPackAsset", [] { CoreDataShop::AllTrophies().clear(); },
      [](const json& d) {
        if (!isKind(d, "TrophyData")) return false;
        auto trophy = TrophyData::FromAsset(d);
        if (!trophy) return false;
        CoreDataShop::AllTrophies().emplace(trophy->ID, trophy);
        return true;
      });
}

// Uses the lenient readers: nearly every field may be absent, and integers for the level name and
// excluded parts are not checked for membership.
void CoreDataAssetLoader::loadPlanetConfigAsset() {
  loadFolder(
      "DataStorage/Planets", "loadPlanetConfigAsset", [] { CoreDataShop::AllLevelsInfo().clear(); },
      [](const json& d) {
        if (!isKind(d, "Template")) return false;
        auto it = d.find("LevelInfo");
        // A template without a LevelInfo object is passed over silently, since true means no
        // warning.
        if (it == d.end() || !it->is_object()) return true;
        const json& l = *it;
        auto info = std::make_shared<LevelInfo>();
        info->LevelMenuPlaneName = get<std::string>(l, "levelMenuPlaneName", "");
        info->LevelName = enumOf(l, "levelName", Level::LevelName::None, ConfigNames::LevelName);
        info->LevelPositionInMenu = get<int>(l, "levelPositionInMenu", 0);
        info->LevelType = static_cast<Level::LevelType>(get<int>(l, "levelType", 0));
        info->GravityForce = get<float>(l, "gravityForce", 0);
        // An award may be left out, but one that is present must be an object; null is not taken
        // as absent here and refuses the planet.
        if (l.contains("awardForFirstComplete")) info->AwardForFirstComplete = currencyOf(l["awardForFirstComplete"]);
        if (l.contains("awardForComplete")) info->AwardForComplete = currencyOf(l["awardForComplete"]);
        info->ExpCoeff = get<float>(l, "expCoeff", 0);
        info->UserLevelUnlocked = get<int>(l, "userLevelUnlocked", 0);
        if (auto e = l.find("excludeParts"); e != l.end() && e->is_array())
          for (const auto& p : *e) {
            // enumOf looks its value up by key, so each list entry is wrapped in a small object
            // under "t". A null entry therefore gives None, and an unknown name refuses the
            // planet.
            json holder = {{"t", p}};
            info->ExcludeParts.push_back(enumOf(holder, "t", CoreDataShop::PartType::None, ConfigNames::PartType));
          }
        // The menu card's colours, as "RRGGBBAA" texts.
        auto colourOf = [&](const char* key, Engine::Color fallback) {
          // An absent or empty text keeps the colour the new LevelInfo starts with, while one that
          // does not parse refuses the planet.
          const std::string text = get<std::string>(l, key, "");
          if (text.empty()) return fallback;
          auto c = Engine::ParseHexColor(text);
          if (!c) throw BadRecord{};
          return *c;
        };
        info->TextColor = colourOf("textColor", info->TextColor);
        info->TextOutlineColor = colourOf("textOutlineColor", info->TextOutlineColor);
        // Added last, after every field has been read. A record without a levelName is filed under
        // None.
        CoreDataShop::AllLevelsInfo().emplace(info->LevelName, info);
        return true;
      });
}

// A refused record or an empty folder does not stop the loaders that follow, because each one logs
// its failures and returns normally.
void CoreDataAssetLoader::LoadAll() {
  loadEquipmentAsset();
  loadPartsAsset();
  loadTrophyTaskAsset();
  loadTrophyPackAsset();
  loadPlanetConfigAsset();
}

}  // namespace DH
