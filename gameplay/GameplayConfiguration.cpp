// The race's part of the configuration and of the built-in content: the planet records read from
// "DataStorage/Planets", the configuration's planet values and the garage's slot prices.
#include "gameplay/GameplayConfiguration.h"

#include <memory>
#include <string>

#include "core/config/AssetRecords.h"
#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigSections.h"
#include "core/config/CoreDataAssetLoader.h"
#include "economy/CoreDataShop.h"
#include "gameplay/garage/GarageController.h"
#include "core/state/LevelInfo.h"
#include "platform/render.h"

namespace DH {

// The reader of the planet records; a namespace of its own, since the folder's files share one
// unit.
namespace PlanetRecords {

using namespace AssetRecords;

// Hands loadFolder two callbacks: one empties the planet table, the other reads one JSON record
// into it. The reader returns false for a record of another kind and true for a planet template,
// even one without a LevelInfo object, which adds nothing.
void loadPlanetTable() {
  loadFolder(
      "DataStorage/Planets", "loadPlanetConfigAsset", [] { CoreDataShop::AllLevelsInfo().clear(); },
      [](const json& d) {
        if (!isKind(d, "Template")) return false;
        auto it = d.find("LevelInfo");
        if (it == d.end() || !it->is_object()) return true;
        const json& l = *it;
        auto info = std::make_shared<LevelInfo>();
        info->LevelMenuPlaneName = get<std::string>(l, "levelMenuPlaneName", "");
        // A missing field takes the default given as the last argument. The level name goes
        // through the ConfigNames table, while the level type is stored as a plain number.
        info->LevelName = enumOf(l, "levelName", Level::LevelName::None, ConfigNames::LevelName);
        info->LevelPositionInMenu = get<int>(l, "levelPositionInMenu", 0);
        info->LevelType = static_cast<Level::LevelType>(get<int>(l, "levelType", 0));
        info->GravityForce = get<float>(l, "gravityForce", 0);
        // Without the key, the award keeps the value a new LevelInfo starts with.
        if (l.contains("awardForFirstComplete")) info->AwardForFirstComplete = currencyOf(l["awardForFirstComplete"]);
        if (l.contains("awardForComplete")) info->AwardForComplete = currencyOf(l["awardForComplete"]);
        info->ExpCoeff = get<float>(l, "expCoeff", 0);
        info->UserLevelUnlocked = get<int>(l, "userLevelUnlocked", 0);
        if (auto e = l.find("excludeParts"); e != l.end() && e->is_array())
          for (const auto& p : *e) {
            // enumOf reads a named field of an object, so each bare array element is wrapped in a
            // small one under the key "t".
            json holder = {{"t", p}};
            info->ExcludeParts.push_back(enumOf(holder, "t", CoreDataShop::PartType::None, ConfigNames::PartType));
          }
        // The menu card's colours, as "RRGGBBAA" texts.
        auto colourOf = [&](const char* key, Engine::Color fallback) {
          // An absent or empty colour keeps the default of LevelInfo. A text that can't be parsed
          // throws before the emplace below, so that planet never enters the table half read.
          const std::string text = get<std::string>(l, key, "");
          if (text.empty()) return fallback;
          auto c = Engine::ParseHexColor(text);
          if (!c) throw BadRecord{};
          return *c;
        };
        info->TextColor = colourOf("textColor", info->TextColor);
        info->TextOutlineColor = colourOf("textOutlineColor", info->TextOutlineColor);
        // emplace doesn't overwrite: if two records carry the same level name, the first one read
        // stays.
        CoreDataShop::AllLevelsInfo().emplace(info->LevelName, info);
        return true;
      });
}

}  // namespace PlanetRecords

// Only registers: the table loader and the two section steps run later, when the configuration
// code calls them.
void RegisterGameplayConfiguration() {
  using S = ConfigSections::Section;
  constexpr const char* owner = "gameplay";
  CoreDataAssetLoader::RegisterTable(CoreDataAssetLoader::Table::Planets, owner, PlanetRecords::loadPlanetTable);
  // Garage slots 1 to 3; another id is skipped.
  ConfigSections::Register(S::Garage, 1, owner, [](const ConfigDataPacket& p) {
    // Only the count of the price is taken; its currency is not looked at here. A slot absent from
    // the packet keeps its present price.
    for (const auto& g : p.Garage) {
      if (g.id == 1) GarageController::GarageSlot1Price() = g.currencyPrice->count;
      else if (g.id == 2) GarageController::GarageSlot2Price() = g.currencyPrice->count;
      else if (g.id == 3) GarageController::GarageSlot3Price() = g.currencyPrice->count;
    }
  });
  // Lays the downloaded values over the planet records, so the table must be loaded first. A
  // planet unknown to the table is skipped, not created. The LevelInfo is changed in place, so
  // code already holding its shared pointer sees the new values.
  ConfigSections::Register(S::Planets, 1, owner, [](const ConfigDataPacket& p) {
    for (const auto& c : p.Planets) {
      auto it = CoreDataShop::AllLevelsInfo().find(c.levelName);
      if (it == CoreDataShop::AllLevelsInfo().end() || !it->second) continue;
      LevelInfo& info = *it->second;
      // Both awards are replaced outright for each planet found, while the fields below go through
      // Keep.
      info.AwardForFirstComplete = c.awardFirstComplete->ToCurrencyItem();
      info.AwardForComplete = c.awardOtherComplete->ToCurrencyItem();
      ConfigSections::Keep(info.ExcludeParts, c.excludeParts);
      ConfigSections::Keep(info.ExpCoeff, c.expCoeff);
      ConfigSections::Keep(info.GravityForce, c.gravity);
      ConfigSections::Keep(info.LevelPositionInMenu, c.position);
      ConfigSections::Keep(info.UserLevelUnlocked, c.userLevelUnlocked);
    }
  });
}

}  // namespace DH
