/*
 * Supplies the neutral behaviour the modes inherit: an attempts counter, a restart that wipes the
 * run before reloading the race scene, the new-record message and the linking of multi-cell parts
 * on the build grid. The linking reads the grid, so a design has to be laid before
 * InitChildPartSlots runs. The event mode's level states are held in memory, loaded on first read
 * and stored again whenever they are set.
 */
#include "gameplay/modes/GameMode.h"

#include <stdexcept>

#include "core/boot/SceneSwitcher.h"
#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "gameplay/RaceHooks.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/level/LevelManager.h"
#include "core/state/LevelParam.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/modes/GameModeManager.h"
#include "gameplay/ui/MessageBooble.h"
#include "platform/engine.h"
#include "services/AudioManager.h"
#include "services/EveryplaySDK.h"
#include "ui/text/TextPresets.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/Part.h"
#include "vehicle/parts/PartManager.h"

namespace DH {

namespace {
// The winter event's levels, six a day: day group g holds entries 6g ... 6g+5 (18 is in two
// groups).
std::vector<int> EventLevelIds() {
  // Order matters: LastLevels and levelIndex are positions in this list, and since 18 occurs twice
  // an id alone does not tell which entry is meant. Group 1, for example, starts at index 6 with
  // level 5.
  return {86,  16,  46,  32,  85,  89,  5,   50,  106, 34,  75,  137, 98,  60,  7,   125, 40,  133,
          62,  53,  33,  9,   115, 104, 11,  10,  4,   67,  24,  129, 55,  65,  2,   103, 25,  127,
          105, 41,  57,  111, 112, 132, 39,  110, 19,  8,   26,  117, 116, 43,  54,  71,  102, 23,
          59,  27,  56,  47,  68,  87,  108, 44,  58,  17,  96,  135, 107, 18,  92,  101, 74,  76,
          13,  51,  14,  99,  128, 136, 38,  31,  42,  3,   123, 134, 93,  18,  1,   113, 64,  36,
          6,   21,  97,  70,  121, 131, 48,  22,  109, 82,  45,  72};
}
}  // namespace

// --- attempts ------------------------------------------------------------------------------------
CurrencyItem GameMode::DefaultDataOfGameMode::AttemptsPrice() const {
  return CurrencyItem(RaceHooks::DefaultAttemptsCoins()(), CurrencyType::COINS);
}

void GameMode::DefaultDataOfGameMode::setAttempts(int value) {
  if (value == attempts) return;
  // There is no upper limit here; only setMaxAttempts lowers the count to a maximum. The value is
  // stored before the event is raised, so listeners read the new count.
  attempts = value < 0 ? 0 : value;
  livesWasChanged.Raise();
}

int GameMode::DefaultDataOfGameMode::MaxAttempts() {
  // The first read replaces the marker with the default and keeps it, which is why this getter is
  // not const.
  if (maxAttempts == ERROR) maxAttempts = DEFAULT_MAX_ATTEMPTS;
  return maxAttempts;
}

void GameMode::DefaultDataOfGameMode::setMaxAttempts(int value) {
  // Writes the field directly, bypassing the floor of 0 in setAttempts: with 5 attempts, a maximum
  // of 2 leaves 2.
  if (value < attempts) attempts = value;
  maxAttempts = value;
}

// --- the base mode -------------------------------------------------------------------------------
GameMode::GameMode() : data(std::make_unique<DefaultDataOfGameMode>()) {}

GameModeManager* GameMode::Instance() { return Engine::Runtime::Get().Service<GameModeManager>(); }

std::shared_ptr<Engine::AsyncOperation> GameMode::LoadLevel() {
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  return LevelManager::LoadLevelScene("Lvl_1");
}

std::string GameMode::GetLocationName() { return CoreData::CurrentLevel().levelName; }

// Sets nothing despite its name. It returns the mapped page of the current level, or else the
// given pointer moved on by the number of active special events: pointer 2 with 3 events gives 5.
int GameMode::SetActivePointerOfPage(const std::map<Level::LevelName, int>& nameLevelPerPosition,
                                     int pagesAreaObjectsPointer) {
  if (!CoreData::CurrentLevelIsNull()) {
    auto it = nameLevelPerPosition.find(static_cast<Level::LevelName>(CoreData::CurrentLevel().levelID()));
    if (it != nameLevelPerPosition.end()) return it->second;
  }
  return pagesAreaObjectsPointer + static_cast<int>(CoreData::ActiveSpecialEvents().size());
}

void GameMode::Restart() {
  EveryplaySDK::StopRecording();
  // The level's run data and the car's statistics are cleared before the scene switch is
  // requested, so the new try does not begin with the old run's values.
  CoreData::CurrentLevel().clearLevel();
  CarBlackBox::ClearAllStats();
  SceneSwitcher::SwitchToScene(SceneSwitcher::Scene::Game, Instance());
}

void GameMode::OnMileageChanged(float& oldRecordMileage) {
  const float mileage = CoreData::CurrentLevel().mileage();
  // An old record of 0 means there is nothing to beat or the message was already given. With a
  // record of 120, a mileage of 120.5 triggers it and zeroes the caller's variable, so 121 stays
  // silent. The sound and the zeroing happen even without a message box.
  if (mileage > oldRecordMileage && oldRecordMileage != 0) {
    if (GameModeManager* m = Instance())
      if (MessageBooble* b = m->NewRecordMessageBooble.get()) b->showBooble(TextPresets::Get(TextPresets::NEW_RECORD), 1.5f);
    oldRecordMileage = 0;
    AudioManager::PlayFx(AudioManager::ClipNameID::Loot_newrecord);
  }
}

std::shared_ptr<LevelEndedConfiguration> GameMode::SplashLevelEnded_Finish() {
  return std::make_shared<LevelEndedConfiguration>();
}

std::shared_ptr<LevelEndedConfiguration> GameMode::SplashLevelEnded_Failure() {
  return std::make_shared<LevelEndedConfiguration>();
}

std::string GameMode::GetLevelNameForShareVideo(int levelId) {
  std::string name = LevelNameText(levelId);
  return name.empty() ? std::to_string(levelId) : name;
}

// --- grid procedures -----------------------------------------------------------------------------
void GameMode::initConstructionZoneByRoverZone(RoverDataModel& model, BuildAreaUIView*) {
  // The model lays the preloaded design cell by cell: the first cabin cell in visiting order
  // places the cabin, any other entry (a second cabin included) is stored as it stands.
  model.FillPreloadedDesign();
  InitChildPartSlots(model);
}

void GameMode::InitChildPartSlots(RoverDataModel& model) {
  const PartManager* parts = model.partManager.get();
  for (int i = 0; i < model.constrZoneHeight; ++i)
    for (int j = 0; j < model.constrZoneWidth; ++j) {
      PartSlot* slot = model.GetPartSlot(i, j);
      if (!slot) continue;
      const CoreDataShop::PartType type = slot->CurrentPartType();
      if (type == CoreDataShop::PartType::Locked || type == CoreDataShop::PartType::None) continue;
      // Clearing first lets this run again on the same grid without doubling links. Locked and
      // empty cells were passed over above, so their lists stay untouched.
      slot->allChildSlots.clear();
      const Part* templ = parts ? parts->GetPartPref(type) : nullptr;
      // The part's own template takes precedence; the model's offsets serve when there is no part
      // manager or no template. A type with neither ends up with no links.
      const auto* cells = templ ? &templ->PartMatrix : model.MatrixOffsets(type);
      if (!cells) continue;
      for (const Part::PartMatrixCell& cell : *cells) {
        // Offsets are stored unrotated, so they are turned to the slot's rotation first. Y moves
        // the row and X the column: from row 2, column 3, a turned offset of X 1, Y 0 reaches row
        // 2, column 4.
        const Part::PartMatrixCell t = cell.GetCellByRotation(slot->GetRotatePosition());
        // An offset outside the grid is skipped: the build screen never places such a part.
        const int ci = slot->PosI + t.Yoffset, cj = slot->PosJ + t.Xoffset;
        if (ci < 0 || ci >= model.constrZoneHeight || cj < 0 || cj >= model.constrZoneWidth) continue;
        slot->allChildSlots.push_back(model.GetPartSlot(ci, cj));
      }
    }
}

// --- the special-event mode's level states --------------------------------------------------------
std::vector<int> GameModeSpecialEvent::BuiltInLevelIds() { return EventLevelIds(); }

const std::vector<ChallengeStatus>& GameModeSpecialEvent::LevelsStatus() {
  // The flag, not an empty list, decides whether to load, so an empty list that was set is not
  // read again. The returned reference is to the live list, which the next setLevelsStatus
  // replaces.
  if (!levelsStatusHeld_()) CoreDataLoader::ApplyXmasLevels({});
  return levelsStatus_();
}

void GameModeSpecialEvent::setLevelsStatus(std::vector<ChallengeStatus> states) {
  levelsStatus_() = std::move(states);
  // Set before saving, so a LevelsStatus call made meanwhile returns the new states instead of
  // loading.
  levelsStatusHeld_() = true;
  CoreDataSaver::SaveChallengLevels("Xmas2016_LevelsStatus", levelsStatus_());
}

std::string LevelNameText(int levelId) {
  using L = Level::LevelName;
  // Without a default case, compiler switch warnings can reveal a LevelName member that lacks a
  // name here. A number matching no case reaches the empty text, which GetLevelNameForShareVideo
  // replaces with the number.
  switch (static_cast<L>(levelId)) {
    case L::None: return "None";
    case L::Earth: return "Earth";
    case L::Mars: return "Mars";
    case L::PSO318: return "PSO318";
    case L::Charon: return "Charon";
    case L::Cyber931: return "Cyber931";
    case L::Mercury: return "Mercury";
    case L::Pandora: return "Pandora";
    case L::Venus: return "Venus";
    case L::Moon: return "Moon";
    case L::Uranus: return "Uranus";
    case L::Neptune: return "Neptune";
    case L::Polaris: return "Polaris";
    case L::Steamcraft: return "Steamcraft";
    case L::Enceladus: return "Enceladus";
    case L::Comet: return "Comet";
    case L::HalloweenPlanet: return "HalloweenPlanet";
    case L::XmasPlanet: return "XmasPlanet";
    case L::Tutorial: return "Tutorial";
    case L::Polygon: return "Polygon";
    case L::Tournament: return "Tournament";
    case L::SpecialEvent: return "SpecialEvent";
  }
  return "";
}

}  // namespace DH
