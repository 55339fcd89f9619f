#include "sync/CoreDataSync.h"

#include <algorithm>

#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/level/LevelData.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

std::string CoreDataSync::service_DeviceID() { return Engine::Device::UniqueIdentifier(); }

void CoreDataSync::ClearSyncData() {
  using Engine::Prefs;
  // What a record of a new player empties in memory; the loader fills it again below.
  CoreData::AllLevel().clear();
  CoreData::CompletedSpecialEvents().clear();
  GamePartData::UserParts().clear();
  GamePartData::PartsLevels().clear();
  GamePartData::NewParts().clear();
  CoreDataShop::ListPurchasedEquipmentId().clear();
  for (const std::string& key : Prefs::Keys("Currency_")) Prefs::DeleteKey(key);

  Prefs::DeleteKey("ConstructionZone");
  Prefs::DeleteKey("FirstRover");
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(true);
  for (const char* key :
       {"AllLevels", "DailyIndex", "MoonChallengeLevelsStatus", "GarageSlotState1", "GarageSlotState2",
        "GarageSlotState3", "SeqiAP", "MoneyiAP", "countOfStartingGame", "totalCountOfRace", "DailyTotalCountOfTry",
        "ConstructedRovers", "SpecialEvents", "PurchasedEquipment", "WereGivenSpin", "OldTournamentRecord",
        "ExperienceCalculated", "Level", "Experience", "ExperienceTotal", "SplashLevelUpPrevLevel"})
    Prefs::DeleteKey(key);
  for (const auto& [type, data] : CoreDataShop::AllParts()) {
    const std::string t = std::to_string(static_cast<int>(type));
    Prefs::DeleteKey("Part_" + t);
    Prefs::DeleteKey("IsPartViewed_" + t);
    Prefs::DeleteKey("PropPart_" + t);
  }
  for (const auto& [id, trophy] : CoreDataShop::AllTrophies()) Prefs::DeleteKey("Trophy_" + std::to_string(id));
  for (const std::string& key : Prefs::Keys("TrophyTask_")) Prefs::DeleteKey(key);
  CurrencyManager::ClearAllCurrency();
  CoreDataLoader::ClearAllLoadedPointer();
  CoreDataLoader::LoadAllData();
}

std::uint64_t CoreDataSync::service_lastSyncID() {
  const std::string text = Engine::Prefs::GetString("lastSyncID", "0");
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  try {
    return std::stoull(text);
  } catch (...) {
    return 0;
  }
}

void CoreDataSync::setService_lastSyncID(std::uint64_t v) { Engine::Prefs::SetString("lastSyncID", std::to_string(v)); }

}  // namespace DH
