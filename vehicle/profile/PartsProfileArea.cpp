/*
 * Restores the part inventory from saved preferences into the GamePartData maps, one catalogue
 * kind at a time, and writes upgrade levels back. Each stored number has companion check data; an
 * entry that fails the check counts as zero and its key is deleted. Starter parts are added once
 * the saved counts are in place, and only then is loading announced.
 */
#include "vehicle/profile/PartsProfileArea.h"

#include <string>
#include <utility>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "economy/CoreDataShop.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

void PartsArea::Load() {
  using Engine::Prefs;
  using PT = CoreDataShop::PartType;
  namespace P = PrefsPresets;
  auto text = [](int v) { return std::to_string(v); };
  auto error = [](const std::string& line) { Engine::Log::Error(line); };
  for (const auto& [type, data] : CoreDataShop::AllParts()) {
    const std::string t = text(static_cast<int>(type));
    const std::string name = CoreDataShop::PartTypeName(type);
    // A kind already in memory keeps its count and new mark when Load runs again; its level below
    // is read afresh each time.
    if (!GamePartData::UserParts().count(type)) {
      const std::string key = P::PartPrefix + t;
      int count = ProfileText::ReadInt(key, 0, "CoreDataLoader.loadUserPrefs : Error loading of " + name + " part. Error");
      if (count < 0) {
        error("CoreDataLoader.loadUserPrefs : Error loading of " + name + " part. Error: negative count " + text(count));
        count = 0;
      }
      // The check takes the number as stored, not the corrected count, because a negative value
      // has already become 0 in count.
      if (!CoreDataProtection::CheckData(key, text(Prefs::GetInt(key, 0)))) {
        count = 0;
        Prefs::DeleteKey(key);
      }
      GamePartData::UserParts()[type] = count;
      GamePartData::NewParts()[type] =
          ProfileText::ReadInt(P::IsPartViewedPrefix + t, 0, "CoreDataLoader.loadUserPrefs") == 0;
    }
    const std::string pkey = P::PropPartPrefix + t;
    int level = ProfileText::ReadInt(pkey, 0, "CoreDataLoader.loadUserPrefs : Error loading of " + name + " upgrade. Error");
    if (level < 0) {
      error("CoreDataLoader.loadUserPrefs : Error loading of " + name + " upgrade. Error: negative level " + text(level));
      level = 0;
    }
    if (!CoreDataProtection::CheckData(pkey, text(Prefs::GetInt(pkey, 0)))) {
      level = 0;
      Prefs::DeleteKey(pkey);
    }
    GamePartData::PartsLevels()[type] = level;
    // SaveProperty reads the level from PartsLevels, so the assignment must come first. A rejected
    // level is thereby stored again as 0 with matching check data.
    SaveProperty(static_cast<int>(type));
  }
  const std::pair<PT, int> defaults[] = {{PT::box_base, 1}, {PT::battery_base, 1}, {PT::wheel_base, 2}};
  // Each kind is tested separately: with a box and a battery but no wheels, just two wheels are
  // added.
  for (auto [type, n] : defaults)
    if (GamePartData::GetCountOfPart(type) == 0)
      for (int i = 0; i < n; ++i) GamePartData::AddNewPart(type);
  // Set before the event, so a handler that tests the flag finds loading done.
  CoreDataLoader::partsLoaded() = true;
  GamePartData::UserPartsWasLoaded().Raise();
}

void PartsArea::SaveProperty(int typeOfObject) {
  const auto type = static_cast<CoreDataShop::PartType>(typeOfObject);
  // Uses find because indexing would insert a missing kind at level 0, which would then overwrite
  // its saved level.
  auto it = GamePartData::PartsLevels().find(type);
  if (it == GamePartData::PartsLevels().end()) {
    std::string name = CoreDataShop::PartTypeName(type);
    if (name.empty()) name = std::to_string(typeOfObject);
    Engine::Log::Error("CoreDataSaver.SaveProperty : Can't save property about " + name +
                       " because PartsLevels haven't info about this part.");
    return;
  }
  const std::string key = PrefsPresets::PropPartPrefix + std::to_string(typeOfObject);
  Engine::Prefs::SetInt(key, it->second);
  CoreDataProtection::WriteCheckData(key, std::to_string(it->second));
}

}  // namespace DH
