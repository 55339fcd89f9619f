#include "core/profile/CoreDataLoader.h"

#include "core/config/CoreDataConfigLoader.h"
#include "core/state/CoreData.h"
#include "platform/prefs.h"

namespace DH {

void CoreDataLoader::LoadContentFromAsset() {
  if (contentLoaded_) return;
  contentLoaded_ = true;
  AllAssetWasLoadedAction.Raise();
}

void CoreDataLoader::LoadAllData() {
  Engine::Prefs::SetString("GVer", CoreData::APP_VERSION);
  // The last downloaded configuration holds until a new one arrives, offline too.
  CoreDataConfigLoader::ApplyStoredConfig();
  if (!countersLoaded_) {
    countersLoaded_ = true;
    using MD = CoreData::MainData;
    MD::counters.CountOfRacing = Engine::Prefs::GetInt("countOfRacing", 0);
    MD::counters.CountOfClosingRateMeSplash = Engine::Prefs::GetInt("countOfClosingRateMeSplash", 0);
    MD::counters.TotalRaceCount = Engine::Prefs::GetInt("totalCountOfRace", 0);
    MD::counters.CountOfStartingGame = Engine::Prefs::GetInt("countOfStartingGame", 0);
    MD::counters.SeqLocationFinish = Engine::Prefs::GetInt("seqLocationFinish", 0);
    MD::counters.SeqiAP = Engine::Prefs::GetInt("SeqiAP", 0);
    MD::counters.MoneyiAP = Engine::Prefs::GetInt("MoneyiAP", 0);
    CoreData::InstallDataTicks();
  }
}

void CoreDataLoader::ClearAllLoadedPointer() {
  contentLoaded_ = false;
  countersLoaded_ = false;
}

}  // namespace DH
