/*
 * Fills the game's in-memory profile from the key-value store, one area at a time, and reads
 * mission designs from built-in XML. LoadAllData drives it: it handles the stored version, applies
 * the stored configuration, then runs each area whose loaded flag is unset. Those flags live in
 * the Live context object and are what the steps share. Areas held by other subsystems are reached
 * through ProfileAreas, so this code works when none is registered. The level and trophy lists
 * pass through CoreDataProtection::CheckData before use, and a list or record that fails is
 * deleted from the store.
 */
#include "core/profile/CoreDataLoader.h"

#include <algorithm>
#include <pugixml.hpp>

#include "core/config/CoreDataAssetLoader.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileAreas.h"
#include "core/profile/ProfileText.h"
#include "core/profile/RoverDesignText.h"
#include "core/state/CoreData.h"
#include "core/state/PartTypes.h"
#include "core/state/LevelData.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/resources.h"
#include "platform/scenes.h"

namespace DH {

namespace P = PrefsPresets;
using Engine::Prefs;
using Engine::PrefsArray;
using Status = ChallengeStatus;
using ProfileText::IntArrayOr;
using ProfileText::StringArrayOr;
inline void Error(const std::string& text) { Engine::Log::Error(text); }

namespace {

std::string Str(int v) { return std::to_string(v); }

// --- level records -------------------------------------------------------------------------
struct FieldError {
  std::string message;
};

// Like its siblings below, turns a failed parse into a throw, so one bad field abandons the record
// before it reaches AllLevel.
int IntOf(const std::string& v) {
  auto n = Engine::Invariant::ParseInt(v);
  if (!n) throw FieldError{"Input string was not in a correct format: \"" + v + "\""};
  return *n;
}
bool BoolOf(const std::string& v) {
  auto b = Engine::Invariant::ParseBool(v);
  if (!b) throw FieldError{"String was not recognized as a valid Boolean: \"" + v + "\""};
  return *b;
}
// Goes through ProfileText's converter where FloatOf uses the invariant parser. SetField picks
// this one for codes 3 to 5 and FloatOf for 17 and 18, so the two are not interchangeable.
float LooseFloatOf(const std::string& v) {
  auto f = ProfileText::ConvertStringToFloat(v);
  if (!f) throw FieldError{"Input string was not in a correct format: \"" + v + "\""};
  return *f;
}
float FloatOf(const std::string& v) {
  auto f = Engine::Invariant::ParseFloat(v);
  if (!f) throw FieldError{"Input string was not in a correct format: \"" + v + "\""};
  return *f;
}

// The codes are part of the stored format: an entry "7=12" puts 12 in CountOfTry. Renumbering a
// case would make existing profiles load into the wrong fields. A code without a case is ignored
// and its value is not parsed, so it cannot fail the record.
void SetField(LevelData& d, int code, const std::string& v) {
  switch (code) {
    case 1: d.LevelId = IntOf(v); break;
    case 2: d.Purchased = BoolOf(v); break;
    case 3: d.RecordMileage = LooseFloatOf(v); break;
    case 4: d.RecordFlightTime = LooseFloatOf(v); break;
    case 5: d.MaxLenght = LooseFloatOf(v); break;
    case 6: d.UserLevel = IntOf(v); break;
    case 7: d.CountOfTry = IntOf(v); break;
    case 8: d.WasComplete = BoolOf(v); break;
    case 10: d.TotalRaceStarts = IntOf(v); break;
    case 11: d.TotalDeathsByGazoline = IntOf(v); break;
    case 12: d.TotalDeathsByPilotDown = IntOf(v); break;
    case 13: d.TotalPartsWereBrake = IntOf(v); break;
    case 14: d.TotalFinishLevelCount = IntOf(v); break;
    case 15: d.TotalCoinsCollected = IntOf(v); break;
    case 16: d.TotalJerrycansCollected = IntOf(v); break;
    case 17: d.TotalFlyTime = FloatOf(v); break;
    case 18: d.TotalDistanceTravelled = FloatOf(v); break;
    case 19: d.TotalDeliveredSkullFrame = IntOf(v); break;
    case 20: d.UnlockedByUserLevel = BoolOf(v); break;
    default: break;  // no field (9, or a newer code)
  }
}

// The positional form of older records: position -> code.
constexpr int kPositionCode[8] = {1, 3, 4, 6, 2, 5, 7, 8};

// Joins the raw entries before any parsing, so in coded records the "code=" part belongs to the
// text too. In the positional form these are the level id, record mileage, record flight time,
// purchased and completed values. The order must match the text hashed when the record was saved,
// and the caller must supply at least eight entries.
std::string IntegrityTextOfEntries(const std::vector<std::string>& e) {
  return e[0] + e[1] + e[2] + e[4] + e[7];
}

// --- mission files -------------------------------------------------------------------------
pugi::xml_document LoadXDoc(const std::string& fileName, bool& ok) {
  pugi::xml_document doc;
  ok = false;
  std::optional<std::string> text;
  try {
    text = Engine::Resources::LoadText("Data/" + fileName);
  } catch (const std::exception& ex) {
    Engine::Log::Warning(std::string("CoreDataLoader.loadXDoc : ") + ex.what());
    // An empty string still counts as a value, so this path goes on to the parser, which rejects a
    // text without a root element and ends in the failure branch there.
    text = std::string();
  }
  if (!text) {
    Engine::Log::Warning("CoreDataLoader.loadXDoc : Can`t load config");
    return doc;
  }
  const auto result = doc.load_string(text->c_str());
  if (!result) {
    Engine::Log::Warning(std::string("CoreDataLoader.loadXDoc : ") + result.description());
    // pugixml keeps the nodes it read before an error; the reset drops them so that no mission is
    // taken from half a file.
    doc.reset();
    return doc;
  }
  ok = true;
  return doc;
}

// Looks through the children of the group element named by tag and returns the first whose id
// matches; an id that does not parse is passed over. With no match the file's baseRover element
// stands in, or a null node if there is none. The result is a handle into doc, so doc must outlive
// it.
pugi::xml_node FindMission(const pugi::xml_document& doc, const char* tag, int id) {
  const pugi::xml_node root = doc.document_element();
  for (pugi::xml_node m : root.child(tag).children()) {
    // The children can include text nodes, which carry no attributes.
    if (m.type() != pugi::node_element) continue;
    const auto mid = Engine::Invariant::ParseInt(m.attribute("id").as_string());
    if (mid && *mid == id) return m;
  }
  return root.child("baseRover");
}

// Shared by the daily and Halloween loaders, which differ in file, group element and the caller
// name used in log lines.
bool LoadMissionRover(const char* fileName, const char* tag, int id, const char* caller) {
  bool ok = false;
  const auto doc = LoadXDoc(fileName, ok);
  const pugi::xml_node mission = FindMission(doc, tag, id);
  const std::string where = std::string("CoreDataLoader.") + caller + " : ";
  if (!mission) {
    Error(where + "no mission " + Str(id) + " and no baseRover in " + fileName);
    return false;
  }
  const pugi::xml_attribute rover = mission.attribute("rover");
  if (!rover) {
    Error(where + "mission " + Str(id) + " of " + fileName + " has no rover");
    return false;
  }
  std::string why;
  auto zone = RoverDesignText::ParseJoined(rover.as_string(), &why);
  if (!zone) {
    Error(where + "mission " + Str(id) + " of " + fileName + ": " + why);
    return false;
  }
  // The grid is replaced once the whole design has parsed, so a refused mission leaves the
  // previous one in place.
  CoreData::CarConstructor::PreloadedRoverZone() = *zone;
  CoreData::CarConstructor::setDailyRoverZoneIsClear(false);
  return true;
}

// Accepts exactly 32 characters from 0-9 and a-f. Upper-case digits are refused, so a hash written
// in capitals would be dropped on load.
bool IsHash(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// One area that fails in a way of its own (a listener that throws, a store error) is logged and
// counts as loaded with what it had, so the areas after it still load.
template <typename Fn>
void Guarded(const char* area, Fn&& step, bool& flag) {
  try {
    // On a normal return the flag is left to the step, because some steps keep it unset on purpose
    // of a retry: loadCompletedEvents does so when it finds no names.
    step();
  } catch (const std::exception& ex) {
    Error(std::string("CoreDataLoader.LoadAllData : ") + area + " : " + ex.what());
    flag = true;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void CoreDataLoader::LoadContentFromAsset() {
  // An installed hook takes precedence over the registered built-in catalogue. With neither
  // present no table is loaded, yet the event is still raised and the flag set.
  if (loadContentTables()) {
    loadContentTables()();
  } else if (const auto* builtIn = ProfileAreas::BuiltInCatalogue().Get()) {
    (*builtIn)();
  }
  // Raised before the flag is set, so a handler that runs inside Raise and reads AllAssetWasLoaded
  // sees the earlier value.
  AllAssetWasLoadedAction().Raise();
  AllAssetWasLoaded() = true;
}

// Needs both a stored copy and an installed hook. The flag is set either way, so a profile without
// a stored configuration is not asked again until the flags are cleared.
void CoreDataLoader::LoadParamFromPrefs() {
  if (Prefs::HasKey(P::KestranoJsonParam) && applyStoredConfiguration()) applyStoredConfiguration()();
  paramFromPrefsLoaded() = true;
}

void CoreDataLoader::LoadAllData() {
  // Must be read before the stamp further down overwrites it; the version tests below depend on
  // the old value.
  const std::string version = Prefs::GetString(P::GameVersion, "");
  if (version != PROFILE_VERSION) CoreData::MainData::setCountOfRacing(0);
  // A missing version could mean a new profile or an early one, so the race count decides. Version
  // "1.2" with 5 races sets both tutorial keys to 1, while no version and 0 races leaves them
  // alone.
  if ((version.empty() || version == "1.1" || version == "1.2" || version == "1.3") &&
      ProfileText::ReadInt(P::TotalCountOfRace, 0, "CoreDataLoader.LoadAllData") > 0) {
    Prefs::SetInt(P::SplashTutorial1, 1);
    Prefs::SetInt(P::SplashTutorial2, 1);
  }
  CoreData::InstallDataTicks();
  Prefs::SetString(P::GameVersion, PROFILE_VERSION);
  // Before any check can reset a value: a profile none of whose integrity data belongs to this
  // device is copied aside whole first.
  CoreDataProtection::KeepAsideWhenNothingChecks();

  // Comes before the areas because the configuration may replace values such as
  // coinsStartingBalance.
  if (!paramFromPrefsLoaded()) LoadParamFromPrefs();
  if (!BuildNumberWasLoaded()) BuildNumberWasLoaded() = true;
  if (!levelsLoad()) {
    Guarded("loadAllLevelsFromPrefs", [] { loadAllLevelsFromPrefs(); }, levelsLoad());
    // loadAllLevelsFromPrefs does not touch this flag, so it is set here. Calling that method
    // alone leaves the levels marked as not loaded.
    levelsLoad() = true;
  }
  if (!coinsLoaded()) Guarded("loadCoins", [] { loadCoins(); }, coinsLoaded());
  if (!partsLoaded()) Guarded("loadUserParts", [] { loadUserParts(); }, partsLoaded());
  if (!loadSoundEffectStateLoaded()) Guarded("LoadSoundEffectState", [] { LoadSoundEffectState(); }, loadSoundEffectStateLoaded());
  if (!loadSoundMusicStateLoaded()) Guarded("LoadSoundMusicState", [] { LoadSoundMusicState(); }, loadSoundMusicStateLoaded());
  if (!videoRecordingStateLoaded()) videoRecordingStateLoaded() = true;
  if (!equipmentLoaded()) Guarded("LoadEquipment", [] { LoadEquipment(); }, equipmentLoaded());
  if (!countOfRaceLoaded()) {
    using MD = CoreData::MainData;
    const std::string w = "CoreDataLoader.loadCountOfRace";
    MD::setCountOfRacing(ProfileText::ReadInt(P::CountOfRacing, 0, w));
    MD::setCountOfClosingRateMeSplash(ProfileText::ReadInt(P::CountOfClosingRateMeSplash, 0, w));
    MD::setTotalRaceCount(ProfileText::ReadInt(P::TotalCountOfRace, 0, w));
    MD::setCountOfStartingGame(ProfileText::ReadInt(P::CountOfStartingGame, 0, w));
    // Set before the date is looked at, so an unreadable date does not cause the counters to be
    // read again.
    countOfRaceLoaded() = true;
    // A missing date and an unreadable one both leave the held first launch date as it was; the
    // unreadable one also logs a line.
    if (Prefs::HasKey(P::FirstLaunchDate)) {
      if (auto d = Engine::DateTime::Parse(Prefs::GetString(P::FirstLaunchDate, "")))
        MD::setFirstLaunchDate(*d);
      else
        Error(w + " : FirstLaunchDate is not a date");
    }
  }
  if (!seqLocationFinishLoaded()) {
    CoreData::MainData::setSeqLocationFinish(ProfileText::ReadInt(P::SeqLocationFinish, 0, "CoreDataLoader.loadSeqLocationFinish"));
    seqLocationFinishLoaded() = true;
  }
  // One flag covers both values, so they are reloaded together.
  if (!seqiAPLoaded()) {
    CoreData::MainData::setSeqiAP(ProfileText::ReadInt(P::SeqiAP, 0, "CoreDataLoader.loadSeqiAP"));
    CoreData::MainData::setMoneyiAP(ProfileText::ReadInt(P::MoneyiAP, 0, "CoreDataLoader.loadSeqiAP"));
    seqiAPLoaded() = true;
  }
  if (!constructionZoneLoaded()) Guarded("LoadConstructionZone", [] { LoadConstructionZone(); }, constructionZoneLoaded());
  if (!moonMissionLoaded()) Guarded("loadMoonMission", [] { loadMoonMission(); }, moonMissionLoaded());
  if (!xmas2016MissionLoaded()) Guarded("loadXmas2016Mission", [] { loadXmas2016Mission(); }, xmas2016MissionLoaded());
  if (!tournamentLoaded()) Guarded("loadTournament", [] { loadTournament(); }, tournamentLoaded());
  if (!completedEventsLoaded()) Guarded("loadCompletedEvents", [] { loadCompletedEvents(); }, completedEventsLoaded());
  if (!gameStopwatchLoaded()) Guarded("loadGameStopwatch", [] { loadGameStopwatch(); }, gameStopwatchLoaded());
  if (!constructedRoverHashesLoaded()) Guarded("loadConstructedRoverHashes", [] { loadConstructedRoverHashes(); }, constructedRoverHashesLoaded());
}

// Clears flags and leaves the holders' contents alone. The next LoadAllData therefore loads over
// whatever is still held, and a caller that wants a clean profile has to empty the holders
// separately.
void CoreDataLoader::ClearAllLoadedPointer() {
  paramFromPrefsLoaded() = levelsLoad() = coinsLoaded() = partsLoaded() = false;
  loadSoundEffectStateLoaded() = loadSoundMusicStateLoaded() = videoRecordingStateLoaded() = equipmentLoaded() = false;
  countOfRaceLoaded() = seqLocationFinishLoaded() = seqiAPLoaded() = constructionZoneLoaded() = false;
  moonMissionLoaded() = completedEventsLoaded() = gameStopwatchLoaded() = constructedRoverHashesLoaded() = false;
}

// The default hooks are bound here, which keeps the configuration and asset loader headers out of
// the class header.
CoreDataLoader::Live::Live()
    : applyStoredConfiguration([] { CoreDataConfigLoader::ApplyStoredConfig(); }),
      loadContentTables([] { CoreDataAssetLoader::LoadAll(); }) {}

// --- levels ----------------------------------------------------------------------------------
void CoreDataLoader::loadAllLevelsFromPrefs() {
  const std::string where = "CoreDataLoader.loadAllLevelsFromPrefs : ";
  // A profile with no level list is an ordinary new one: no error is logged and no search for
  // record keys is made.
  if (!Prefs::HasKey(P::AllLevels)) return;
  std::string failure;
  auto ids = PrefsArray::TryGetIntArray(P::AllLevels, &failure);
  if (!ids) {
    // The id list itself does not read: the records are found by their keys instead (each still
    // under its own integrity data), and the next level save rebuilds the list from them.
    Error(where + failure);
    ids = ProfileText::LevelIdsInStore();
  } else if (!CoreDataProtection::CheckData(P::AllLevels, Str(static_cast<int>(ids->size())))) {
    // The list's integrity text is its length, "12" for twelve ids; each record has its own check.
    // Emptying the list leaves the loop below nothing to do, while the record keys stay in the
    // store.
    ids->clear();
    Prefs::DeleteKey(P::AllLevels);
  }
  for (int id : *ids) {
    const std::string key = P::LevelPrefix + Str(id);
    // One record that does not read is dropped on its own; the others still load, and its stored
    // text stays until that level is saved again.
    try {
      std::string arrFailure;
      auto entries = PrefsArray::TryGetStringArray(key, &arrFailure);
      // Sends an unreadable record down the same route as a bad field: the catch below logs it
      // with its level id and the loop goes on.
      if (!entries) throw FieldError{arrFailure};
      bool dropped = false;
      // The size test has to come first, because the integrity text reads as far as the eighth
      // entry.
      if (entries->size() >= 8 && !CoreDataProtection::CheckData(key, IntegrityTextOfEntries(*entries))) {
        entries->clear();
        Prefs::DeleteKey(key);
        dropped = true;
      }
      LevelData record(0, false, false);
      const std::string tpKey = P::RecordTimePointsPrefix + Str(id);
      if (Prefs::HasKey(tpKey)) {
        std::string tpFailure;
        auto points = PrefsArray::TryGetStringArray(tpKey, &tpFailure);
        bool good = points.has_value();
        // Collected apart and moved into the record at the end, so one bad point rejects the whole
        // series. Stored points 1.5, x, 3 give an error line and no points, and the level's other
        // fields still load.
        std::vector<double> values;
        if (good)
          for (const auto& p : *points) {
            auto d = Engine::Invariant::ParseDouble(p);
            if (!d) {
              good = false;
              tpFailure = "bad time point \"" + p + "\"";
              break;
            }
            values.push_back(*d);
          }
        if (good)
          *record.RecordTimePoint = std::move(values);
        else
          Error(where + "level " + Str(id) + " time points: " + tpFailure);
      }
      // Without this skip the emptied entries would set no field, and a record holding just its
      // constructor values would be stored.
      if (dropped) continue;  // the level starts afresh, with no record
      for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string& e = (*entries)[i];
        // The form is decided entry by entry, so coded and positional entries may be mixed in one
        // record. "6=4" splits into code 6 and value 4, which sets UserLevel.
        const auto eq = e.find('=');
        if (eq != std::string::npos) {
          const auto pieces = PrefsArray::Split(e, '=');
          SetField(record, IntOf(pieces[0]), pieces[1]);
        } else if (i < 8) {
          // Here the index gives the code: a bare "4" at index 3 maps to code 6 and sets UserLevel
          // as well. A bare entry from index 8 on has no mapping and is passed over.
          SetField(record, kPositionCode[i], e);
        }
      }
      // The key is the id read from the record's own fields, not the id from the list. With a
      // map's emplace, a level that is already present keeps its existing record.
      CoreData::AllLevel().emplace(record.LevelId, record);
    } catch (const FieldError& fe) {
      Error(where + "level " + Str(id) + ": " + fe.message);
    }
  }
}

// --- coins, parts, sound ---------------------------------------------------------------------
// The coins belong to the economy and the part inventory to the vehicle, which register their areas.
void CoreDataLoader::loadCoins() {
  // A registered area is left to set the flag; it is set here when there is none, so that
  // LoadAllData does not try again each time. The parts, moon, Christmas and tournament loaders
  // follow the same pattern.
  if (auto* area = ProfileAreas::Find(ProfileAreaPlace::Coins))
    area->Load();
  else
    coinsLoaded() = true;
}

void CoreDataLoader::loadUserParts() {
  if (auto* area = ProfileAreas::Find(ProfileAreaPlace::Parts))
    area->Load();
  else
    partsLoaded() = true;
}

// The fallback is 1, so a profile with no stored choice starts with sound on, and a stored value
// other than 0 counts as on. Music follows the same rule.
void CoreDataLoader::LoadSoundEffectState() {
  CoreDataOptions::setSoundEffectActive(
      ProfileText::ReadInt(P::SoundEffect, 1, "CoreDataLoader.loadSoundEffectStateLoaded") != 0);
  loadSoundEffectStateLoaded() = true;
}

void CoreDataLoader::LoadSoundMusicState() {
  CoreDataOptions::setSoundMusicActive(
      ProfileText::ReadInt(P::SoundMusic, 1, "CoreDataLoader.loadSoundMusicStateLoaded") != 0);
  loadSoundMusicStateLoaded() = true;
}

// --- equipment -------------------------------------------------------------------------------
// The equipment belongs to the economy, which registers its area.
void CoreDataLoader::LoadEquipment() {
  loadEquipFromPrefs();
  // Set whether or not an equipment area is registered, unlike the coins. loadEquipFromPrefs
  // called alone leaves it unchanged.
  equipmentLoaded() = true;
}

void CoreDataLoader::loadEquipFromPrefs() {
  if (auto* area = ProfileAreas::Find<EquipmentProfileArea>(ProfileAreaPlace::Equipment)) area->LoadFromPrefs();
}

void CoreDataLoader::LoadDefaultEquipment() {
  if (auto* area = ProfileAreas::Find<EquipmentProfileArea>(ProfileAreaPlace::Equipment)) area->LoadDefaultEquipment();
}

// --- construction grid -------------------------------------------------------------------------
void CoreDataLoader::LoadConstructionZone() {
  // With no stored design the flag stays unset, so a later LoadAllData looks again at the cost of
  // a key test.
  if (!Prefs::HasKey(P::ConstructionZone)) return;
  LoadConstructionZone(P::ConstructionZone);
  // A design that was refused counts as no design; it is not read again in this process.
  constructionZoneLoaded() = true;
}

// Leaves constructionZoneLoaded alone, so opening another slot does not mark the main design as
// loaded. The rows are read first and the design parsed from them second; the grid is overwritten
// after both succeed, so a false result means it is unchanged.
bool CoreDataLoader::LoadConstructionZone(const std::string& slotKey) {
  if (!Prefs::HasKey(slotKey)) return false;
  const std::string where = "CoreDataLoader.LoadConstructionZone : " + slotKey + ": ";
  std::string failure;
  auto rows = PrefsArray::TryGetStringArray(slotKey, &failure);
  if (!rows) {
    Error(where + failure);
    return false;
  }
  std::string why;
  auto zone = RoverDesignText::ParseRows(*rows, &why);
  if (!zone) {
    Error(where + why);
    return false;
  }
  CoreData::CarConstructor::ConstructionZone() = *zone;
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
  return true;
}

// --- challenges ------------------------------------------------------------------------------
// The moon challenge and the tournament belong to the progression, the Christmas levels to the
// race, which register their areas.
void CoreDataLoader::loadMoonMission() {
  if (auto* area = ProfileAreas::Find(ProfileAreaPlace::MoonMission))
    area->Load();
  else
    moonMissionLoaded() = true;
}

// With no area registered the levels are dropped without a log line; the Christmas counterpart
// behaves the same.
void CoreDataLoader::ApplyMoonLevels(const std::vector<Status>& otherLevels) {
  if (auto* area = ProfileAreas::Find<ChallengeLevelsProfileArea>(ProfileAreaPlace::MoonMission))
    area->ApplyLevels(otherLevels);
}

void CoreDataLoader::loadXmas2016Mission() {
  if (auto* area = ProfileAreas::Find(ProfileAreaPlace::Xmas2016Mission))
    area->Load();
  else
    xmas2016MissionLoaded() = true;
}

void CoreDataLoader::ApplyXmasLevels(const std::vector<Status>& otherLevels) {
  if (auto* area = ProfileAreas::Find<ChallengeLevelsProfileArea>(ProfileAreaPlace::Xmas2016Mission))
    area->ApplyLevels(otherLevels);
}

void CoreDataLoader::loadTournament() {
  if (auto* area = ProfileAreas::Find(ProfileAreaPlace::Tournament))
    area->Load();
  else
    tournamentLoaded() = true;
}

// Probes scene names numbered from 1 and stops at the first gap. With scenes 1, 2 and 4 present, k
// stops at 3 and the result is 2, so challenge scenes must be numbered without holes. No first
// scene gives 0.
int CoreDataLoader::CountOfChallengeLevels(const std::string& challengePrefix) {
  int k = 1;
  while (Engine::SceneManager::SceneExists(challengePrefix + Str(k))) ++k;
  return k - 1;
}

// --- events, stopwatch, hashes -----------------------------------------------------------------
void CoreDataLoader::loadCompletedEvents() {
  auto names = StringArrayOr(P::SpecialEvents, "CoreDataLoader.loadCompletedEvents");
  // An empty result keeps the events already held and leaves the flag unset, so the next
  // LoadAllData reads the key again.
  if (names.empty()) return;
  CoreData::CompletedSpecialEvents() = std::move(names);
  completedEventsLoaded() = true;
}

void CoreDataLoader::loadGameStopwatch() {
  // Zeroed first, so a missing or refused value ends as 0 instead of keeping the time from an
  // earlier load.
  CoreData::MainData::setTotalGameTimeSeconds(0);
  if (Prefs::HasKey(P::GameStopwatch)) {
    // A span that parses but is negative is refused in the same way as one that does not parse.
    if (auto span = Engine::TimeSpan::Parse(Prefs::GetString(P::GameStopwatch, "")); span && span->Ticks() >= 0)
      CoreData::MainData::setTotalGameTimeSeconds(span->TotalSeconds());
    else
      Error("CoreDataLoader.loadGameStopWatch : problem of parsing key: (GameStopwatch)");
  }
  gameStopwatchLoaded() = true;
}

// Bad entries are dropped one by one and the good ones kept in stored order, duplicates included.
// The log shows at most 40 characters of a bad entry. The held list is replaced even when nothing
// valid was found.
void CoreDataLoader::loadConstructedRoverHashes() {
  std::vector<std::string> hashes;
  for (auto& h : StringArrayOr(P::ConstructedRovers, "CoreDataLoader.loadConstructedRoverHashes")) {
    if (IsHash(h))
      hashes.push_back(h);
    else
      Error("CoreDataLoader.loadConstructedRoverHashes : not a design hash: \"" + h.substr(0, 40) + "\"");
  }
  CoreData::MainData::constructedRoverHashes() = std::move(hashes);
  constructedRoverHashesLoaded() = true;
}

// --- mission files -----------------------------------------------------------------------------
bool CoreDataLoader::LoadDailyMission(int dailyMissionIndex) {
  return LoadMissionRover("DailyMissionConfig", "dailyMission", dailyMissionIndex, "LoadDailyMission");
}

bool CoreDataLoader::LoadHalloweenChallengeConfig(int challengeIndex) {
  return LoadMissionRover("HalloweenChallengeConfig", "halloweenChallenge", challengeIndex,
                          "LoadHalloweenChallengeConfig");
}

// The parts text is a list of type:count items separated by bars: "3:2|5:1|" gives two of type 3
// and one of type 5 if both are known types. It is all or nothing, so one bad item returns an
// empty map and not the items before it.
std::map<PartType, int> CoreDataLoader::LoadAsteroidMission(int asteroidMissionIndex, bool) {
  const std::string where = "CoreDataLoader.LoadAsteroidMission : ";
  bool ok = false;
  const auto doc = LoadXDoc("AsteroidMissionConfig", ok);
  const pugi::xml_node mission = FindMission(doc, "asteroidMission", asteroidMissionIndex);
  std::map<PartType, int> parts;
  if (!mission || !mission.attribute("parts")) {
    Error(where + "no parts for mission " + Str(asteroidMissionIndex));
    return parts;
  }
  for (const auto& item : PrefsArray::Split(mission.attribute("parts").as_string(), '|')) {
    // A trailing bar leaves an empty last item, which ends the list without an error.
    if (item.empty()) break;
    const auto pieces = PrefsArray::Split(item, ':');
    // The piece count is tested before indexing, so an item without a colon becomes a missing
    // value and is refused below.
    const auto type = pieces.size() >= 2 ? Engine::Invariant::ParseInt(pieces[0]) : std::nullopt;
    const auto count = pieces.size() >= 2 ? Engine::Invariant::ParseInt(pieces[1]) : std::nullopt;
    PartType pt{};
    // The order matters: TryFrom has to fill pt before emplace uses it. The emplace also reports
    // duplicates, so "3:2|3:1" is refused as a whole. A count of 0 is accepted, a negative one is
    // not.
    if (!type || !count || *count < 0 || !PartTypes::TryFrom(*type, pt) || !parts.emplace(pt, *count).second) {
      Error(where + "mission " + Str(asteroidMissionIndex) + ": bad part item \"" + item + "\"");
      return {};
    }
  }
  return parts;
}

// --- lookups that owners call ------------------------------------------------------------------
// The trophies belong to the progression, which registers their area.
void CoreDataLoader::GetTrophyData(int trDataId) {
  if (auto* area = ProfileAreas::Find<TrophiesProfileArea>(ProfileAreaPlace::Trophies)) area->GetTrophyData(trDataId);
}

void CoreDataLoader::GetTrophyTaskData(int rtTaskID) {
  if (auto* area = ProfileAreas::Find<TrophiesProfileArea>(ProfileAreaPlace::Trophies)) area->GetTrophyTaskData(rtTaskID);
}

// MinValue stands for "no date" both when the key is missing and when its text does not parse; the
// log line tells the two apart.
Engine::DateTime CoreDataLoader::GetLastJoinDateByEventName(const std::string& eventName) {
  const std::string key = P::SpecialEventLastJoinDatePrefix + eventName;
  if (!Prefs::HasKey(key)) return Engine::DateTime::MinValue();
  if (auto d = Engine::DateTime::Parse(Prefs::GetString(key, ""))) return *d;
  Error("CoreDataLoader.GetLastJoinDateByEventName : " + key + " is not a date");
  return Engine::DateTime::MinValue();
}

// The store holds a plain list of ids, so each one listed maps to true and repeats collapse into
// one entry. An id missing from the map was not in the list.
std::map<std::string, bool> CoreDataLoader::GetLootsByEventName(const std::string& eventName) {
  std::map<std::string, bool> loots;
  for (auto& id : StringArrayOr(P::SpecialEventPrefix + eventName, "CoreDataLoader.GetLootsByEventName"))
    loots[id] = true;
  return loots;
}

std::vector<TrophyTask> CoreDataLoader::GetNotShowedTrophyTasks() {
  std::vector<TrophyTask> tasks;
  if (!Prefs::HasKey(P::TrophiesNotShowedYet)) return tasks;
  const auto ids = IntArrayOr(P::TrophiesNotShowedYet, "CoreDataLoader.GetNotShowedTrophyTasks");
  // The integrity text is built from the ids in stored order, so it has to be joined here just as
  // it was on saving. An empty list skips the check and its key stays in the store; a list that
  // fails is deleted and reported as no tasks.
  if (!ids.empty() && !CoreDataProtection::CheckData(P::TrophiesNotShowedYet, ProfileText::JoinDigits(ids))) {
    Prefs::DeleteKey(P::TrophiesNotShowedYet);
    return tasks;
  }
  for (int id : ids) tasks.push_back(static_cast<TrophyTask>(id));
  return tasks;
}

// With nothing stored the answer is the current UTC time, which is not saved here, so repeated
// calls give different times.
std::string CoreDataLoader::GetSaveTime() {
  return Prefs::GetString(P::CurrentTimeState, Engine::DateTime::UtcNow().ToString());
}

}  // namespace DH
