#include "core/config/CoreDataAssetLoader.h"
#include "content/parts/PartContent.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/ConfigDataPacket.h"
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "gameplay/level/LevelInfo.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "progression/trophies/TrophyData.h"

namespace DH {

namespace {

using json = nlohmann::json;

// A record field of the wrong kind makes the whole resource unusable.
struct BadRecord {};

template <class T>
T get(const json& obj, const char* key, T fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    throw BadRecord{};
  }
}

template <class E>
E enumOf(const json& obj, const char* key, E fallback, std::optional<E> (*byName)(const std::string&)) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (it->is_string()) {
    if (auto e = byName(it->get<std::string>())) return *e;
    throw BadRecord{};
  }
  if (it->is_number_integer()) return static_cast<E>(it->get<int>());
  throw BadRecord{};
}

CurrencyItem currencyOf(const json& v) {
  if (!v.is_object()) throw BadRecord{};
  return CurrencyItem(get<int>(v, "count", 0), enumOf(v, "type", CurrencyType::COINS, ConfigNames::Currency));
}

std::shared_ptr<std::vector<CurrencyItem>> pricesOf(const json& obj, const char* key) {
  auto list = std::make_shared<std::vector<CurrencyItem>>();
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return list;
  if (!it->is_array()) throw BadRecord{};
  for (const auto& v : *it) list->push_back(currencyOf(v));
  return list;
}

// Reads every resource of the folder; `take` returns false for a resource of another kind. A
// folder without resources leaves the table alone (`clear` is not called).
void loadFolder(const std::string& folder, const char* loaderName, const std::function<void()>& clear,
                const std::function<bool(const json&)>& take) {
  const auto names = Engine::Resources::ListFolder(folder);
  if (names.empty()) return;
  clear();
  for (const std::string& name : names) {
    bool ok = false;
    if (auto text = Engine::Resources::LoadText(folder + "/" + name)) {
      try {
        json doc = json::parse(*text);
        ok = doc.is_object() && take(doc);
      } catch (const json::exception&) {
      } catch (const BadRecord&) {
      }
    }
    if (!ok)
      Engine::Log::Warning(std::string("CoreDataAssetLoader.") + loaderName + " : Problem of loading and converting: " + name);
  }
}

bool isKind(const json& doc, const char* kind) { return doc.value("kind", std::string()) == kind; }

}  // namespace

void CoreDataAssetLoader::loadEquipmentAsset() {
  loadFolder(
      "DataStorage/Equipment", "loadEquiomentAsset", [] { CoreDataShop::AllEquipComplect().clear(); },
      [](const json& d) {
        if (!isKind(d, "EquipmentData")) return false;
        auto item = std::make_shared<DataItem::EquipmentData>();
        item->ID = get<int>(d, "id", 0);
        item->Name = get<std::string>(d, "name", "");
        item->InShopPosition = get<float>(d, "inShopPosition", 0);
        item->EquipmentOfEvent =
            enumOf(d, "equipmentOfEvent", CoreDataShop::GameSpecialEvents::None, ConfigNames::SpecialEvent);
        if (d.contains("currencyPrice")) item->CurrencyPrice = currencyOf(d["currencyPrice"]);
        item->CoinsXpCoef = get<float>(d, "coinsXpCoef", 0.05f);
        CoreDataShop::AllEquipComplect().emplace(item->ID, item);
        return true;
      });
}

void CoreDataAssetLoader::loadPartsAsset() {
  if (Engine::Resources::ListFolder("DataStorage/Parts").empty()) {
    // Without part records the built-in catalogue comes from the part table; without that every
    // kind is in the catalogue with no prices.
    if (CoreDataShop::AllParts().empty()) PartContent::FillCatalogue();
    if (CoreDataShop::AllParts().empty())
      for (auto t : CoreDataShop::AllPartTypes()) {
        if (t == CoreDataShop::PartType::Locked || t == CoreDataShop::PartType::None) continue;
        CoreDataShop::AllParts()[t] = CoreDataShop::PartData{t, CoreDataShop::PartCategory::None, 10};
      }
    return;
  }
  loadFolder(
      "DataStorage/Parts", "loadPartsAsset", [] { CoreDataShop::AllParts().clear(); },
      [](const json& d) {
        if (!isKind(d, "PartData")) return false;
        CoreDataShop::PartData part;
        part.PartType = enumOf(d, "partType", CoreDataShop::PartType::None, ConfigNames::PartType);
        part.Category = static_cast<CoreDataShop::PartCategory>(get<int>(d, "category", 0));
        part.Name = get<std::string>(d, "name", "");
        part.InShopPosition = get<float>(d, "inShopPosition", 0);
        part.PartOfEvent = enumOf(d, "partOfEvent", CoreDataShop::GameSpecialEvents::None, ConfigNames::SpecialEvent);
        part.CurrencyPrices = pricesOf(d, "currencyPrices");
        part.UpgradeCurrencyPrices = pricesOf(d, "upgradeCurrencyPrices");
        if (auto it = d.find("properties"); it != d.end() && it->is_array())
          for (const auto& p : *it) {
            if (!p.is_object()) throw BadRecord{};
            part.AllPartsPropertiesInfo->emplace_back(
                enumOf(p, "PartType", PartPropertyInfo::PartPropertyInfoType::Durability, ConfigNames::PropertyType),
                get<float>(p, "StartValue", 0), get<float>(p, "UpgradeValue", 0));
          }
        CoreDataShop::AllParts().emplace(part.PartType, part);
        return true;
      });
}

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
          if (!task) return false;
          CoreDataShop::AllTrophyTask().emplace(task->ID, task);
          return true;
        }
        return true;
      });
}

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

void CoreDataAssetLoader::loadPlanetConfigAsset() {
  loadFolder(
      "DataStorage/Planets", "loadPlanetConfigAsset", [] { CoreDataShop::AllLevelsInfo().clear(); },
      [](const json& d) {
        if (!isKind(d, "Template")) return false;
        auto it = d.find("LevelInfo");
        if (it == d.end() || !it->is_object()) return true;
        const json& l = *it;
        auto info = std::make_shared<LevelInfo>();
        info->LevelMenuPlaneName = get<std::string>(l, "levelMenuPlaneName", "");
        info->LevelName = enumOf(l, "levelName", Level::LevelName::None, ConfigNames::LevelName);
        info->LevelPositionInMenu = get<int>(l, "levelPositionInMenu", 0);
        info->LevelType = static_cast<Level::LevelType>(get<int>(l, "levelType", 0));
        info->GravityForce = get<float>(l, "gravityForce", 0);
        if (l.contains("awardForFirstComplete")) info->AwardForFirstComplete = currencyOf(l["awardForFirstComplete"]);
        if (l.contains("awardForComplete")) info->AwardForComplete = currencyOf(l["awardForComplete"]);
        info->ExpCoeff = get<float>(l, "expCoeff", 0);
        info->UserLevelUnlocked = get<int>(l, "userLevelUnlocked", 0);
        if (auto e = l.find("excludeParts"); e != l.end() && e->is_array())
          for (const auto& p : *e) {
            json holder = {{"t", p}};
            info->ExcludeParts.push_back(enumOf(holder, "t", CoreDataShop::PartType::None, ConfigNames::PartType));
          }
        // The menu card's colours, as "RRGGBBAA" texts.
        auto colourOf = [&](const char* key, Engine::Color fallback) {
          const std::string text = get<std::string>(l, key, "");
          if (text.empty()) return fallback;
          auto c = Engine::ParseHexColor(text);
          if (!c) throw BadRecord{};
          return *c;
        };
        info->TextColor = colourOf("textColor", info->TextColor);
        info->TextOutlineColor = colourOf("textOutlineColor", info->TextOutlineColor);
        CoreDataShop::AllLevelsInfo().emplace(info->LevelName, info);
        return true;
      });
}

void CoreDataAssetLoader::LoadAll() {
  loadEquipmentAsset();
  loadPartsAsset();
  loadTrophyTaskAsset();
  loadTrophyPackAsset();
  loadPlanetConfigAsset();
}

}  // namespace DH
