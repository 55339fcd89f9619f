/*
 * Plays one seed's generated track without a player and reports how far the rover got. The track
 * is first laid as plain data, which gives the finish line and the region borders; then the race
 * scene is started with the same seed in the tournament mode, and a CheckDriver drives it frame by
 * frame. The laid copy serves for measuring, while the race runs on its own build of the track, so
 * both must come from the same seed and files. Each way out fills the result's one-line summary.
 */
#include "content/scenes/ProceduralCheck.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "content/parts/PartContent.h"
#include "content/scenes/ProceduralLevel.h"
#include "content/scenes/Scenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "core/time/GlobalTimeCounter.h"
#include "gameplay/level/LevelConstructor.h"
#include "gameplay/modes/GameMode.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "progression/modes/GameModeChallenges.h"
#include "sync/SyncTypes.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Content {

namespace {
constexpr float kStep = 0.02f;  // one physics step a frame
using GS = CoreData::GameState;

// Takes doubles only, so the formats passed in must use floating conversions such as %.1f.
// Arguments the format does not use are ignored, and text beyond 159 characters is cut off.
std::string Printf(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

const char* KindOf(PartOfLevel::LevelDifficult d) {
  switch (d) {
    case PartOfLevel::LevelDifficult::Easy: return "easy";
    case PartOfLevel::LevelDifficult::Medium: return "medium";
    case PartOfLevel::LevelDifficult::Hard: return "hard";
    default: return "none";
  }
}
}  // namespace

// Refusals that need no race (bad files, a bad layout, no reference rover) return through `done`
// before the runtime is touched. Once the race has started, returns go through `finish`, which
// also closes it.
LevelCheckResult CheckProceduralLevel(std::int32_t seed, int regions, const LevelCheckOptions& options) {
  LevelCheckResult result;
  const std::string name = std::string(kProceduralScene) + " seed " + std::to_string(seed);
  auto done = [&](const std::string& text) {
    result.line = name + ": " + text;
    return result;
  };
  std::string error;
  ProceduralScene scene = ReadProceduralScene(true);
  auto laid = LayProceduralLevel(scene, seed, regions, error);
  if (!laid) {
    result.reason = error;
    return done("not finished: " + error);
  }
  if (std::string why = CheckLevelLayout(laid->file); !why.empty()) {
    result.reason = why;
    return done("not finished: " + why);
  }
  if (!options.starterRover && !scene.settings.hasRover) {
    result.reason = "the scene file has no reference rover";
    return done("not finished: " + result.reason);
  }
  // Which region a distance lies in, for the reasons and the pictures.
  auto regionAt = [&](float x) {
    // Distances before the first region count as region 0 and those past the last border as the
    // last region, so the index can be used directly. With borders at 0, 40 and 90, x = 40 already
    // belongs to the second region.
    size_t i = 0;
    while (i + 1 < laid->regions.size() && x >= laid->regions[i + 1].left) ++i;
    return i;
  };
  auto describe = [&](size_t i) {
    const LaidRegion& r = laid->regions[i];
    return "region " + std::to_string(i + 1) + " (" + KindOf(r.difficulty) + "/" + r.name + ")";
  };

  // A fresh player with the parts of the rover, in the mode that runs the generated track.
  Engine::Runtime::Reset();
  Engine::Prefs::OpenInMemory();
  // Set before the catalogue and the race are loaded, so that the run does not depend on the real
  // time.
  Engine::Clocks::Set(std::make_shared<Engine::ManualClock>());
  PartContent::FillCatalogue();
  CoreDataAssetLoader::loadPlanetConfigAsset();
  CoreDataAssetLoader::loadEquipmentAsset();
  CoreDataLoader::LoadDefaultEquipment();
  if (options.starterRover) {
    GamePartData::UserParts() = {{CoreDataShop::PartType::box_base, 1},
                                 {CoreDataShop::PartType::battery_base, 1},
                                 {CoreDataShop::PartType::wheel_base, 2}};
  } else {
    // The parts owned are counted from the design itself: a grid with four wheel cells gives four
    // wheels. Locked and empty cells are no parts, and the cabin is left out of the count.
    std::map<CoreDataShop::PartType, int> used;
    for (const auto& row : scene.settings.rover)
      for (const auto& cell : row)
        if (cell && cell->ObjectType != CoreDataShop::PartType::Locked && cell->ObjectType != CoreDataShop::PartType::None &&
            cell->ObjectType != CoreDataShop::PartType::cabin)
          ++used[cell->ObjectType];
    for (auto [type, count] : used) GamePartData::UserParts()[type] = count;
    for (const LevelFile::PartLevel& l : scene.settings.roverLevels) GamePartData::PartsLevels()[l.type] = l.level;
    CoreData::CarConstructor::ConstructionZone() = scene.settings.rover;
    CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
    Engine::Prefs::SetInt("FirstRover", 1);
  }
  // As the tournament of this seed runs it: its track and the pull its record gives.
  LevelConstructor::seed() = seed;
  auto tournament = std::make_shared<TournamentData>();
  tournament->Seed = seed;
  // Taken from the same record the race is given below, so the pull named in the report belongs to
  // this seed.
  const float pull = tournament->Gravity();
  CoreDataSocial::Tournament::tournamentData() = tournament;
  // The mode, the seed and the tournament record must be in place before StartCheckRace, as the
  // scene it loads is built from them.
  CoreData::setGameMode(&CoreData::GameModes::Tournament());
  DH2Utill::SetCurrentLevelByMissionId(scene.settings.levelId);
  CheckRace race = StartCheckRace(options);
  Engine::Renderer* renderer = race.renderer.get();
  auto& rt = Engine::Runtime::Get();
  auto finish = [&](const std::string& text) {
    // The race is closed while the runtime it lives in still exists; the reset comes after.
    race.Close();
    Engine::Runtime::Reset();
    return done(text);
  };
  // A race still in the building state at the end of this wait means that the design was turned
  // down, which is reported apart from other failures to start.
  if (!rt.RunUntil([] { return CoreData::gameState() == GS::gameRuning; }, 300, kStep)) {
    result.reason = CoreData::gameState() == GS::carBuild
                        ? "the tournament mode refused the design (no energy part or too few parts)"
                        : "the race did not start (" + std::string(ToString(CoreData::gameState())) + ")";
    return finish("not finished: " + result.reason);
  }
  LevelParam& run = CoreData::CurrentLevel();
  CheckDriver driver(options);
  const float goal = laid->file.finish;
  float elapsed = 0, best = 0, bestAt = 0, x = 0;
  size_t shotOf = 0;  // regions pictured so far
  // The rover stands undriven for waitSeconds. If the race ends during the wait, the driving loop
  // below leaves at its first test, and the end state gives the reason.
  while (elapsed < options.waitSeconds && CoreData::gameState() == GS::gameRuning) {
    rt.Frame(kStep);
    elapsed += kStep;
  }
  // The stuck timer starts after the wait, or a long wait would count as standing still.
  bestAt = elapsed;
  bool through = false;
  while (elapsed < options.maxSeconds + options.waitSeconds) {
    const GS state = CoreData::gameState();
    if (state != GS::gameRuning && state != GS::pause) break;
    const float tilt = driver.Drive();
    rt.Frame(kStep);
    elapsed += kStep;
    // World units to metres, two units each: a cabin at 90 units is at 45 m, comparable with the
    // laid regions and the finish.
    x = CarBlackBox::cabinTransformPosition().x / 2;
    if (options.trace && std::fmod(elapsed + 1e-3f, 1.f) < kStep)
      std::fprintf(stderr, "%6.1f s  x %7.1f  %s  tilt %6.1f  energy %6.1f  speed %5.1f\n", elapsed, x,
                   describe(regionAt(x)).c_str(), tilt, run.energy(), CarBlackBox::speed());
    if (renderer && elapsed >= 1 && shotOf < laid->regions.size() && x >= laid->regions[shotOf].left + 12) {
      // A picture once the cabin is well inside the region (its first 12 m).
      char file[96];
      // Regions count from 1 in the file names, so the first picture ends in _r01.png.
      std::snprintf(file, sizeof file, "/%s_%d_r%02zu.png", kProceduralScene, static_cast<int>(seed), shotOf + 1);
      renderer->SaveScreenshot(options.shotsFolder + file);
      Engine::Renderer::WaitForScreenshots();
      ++shotOf;
    }
    if (x > goal) {
      through = true;
      break;
    }
    // Only a gain of more than half a metre counts as progress. From a best of 40 m, rocking up to
    // 40.4 m leaves the timer running, and 40.6 m restarts it; a rover rolling back and forth
    // therefore still ends as stuck.
    if (x > best + 0.5f) {
      best = x;
      bestAt = elapsed;
    }
    if (elapsed - bestAt > options.stuckSeconds) break;
  }
  driver.Release();
  const GS state = CoreData::gameState();
  result.seconds = elapsed;
  // The last position, not the best one: a rover that reached 80 m and rolled back to 70 m gives
  // 70 here, while the reason text below names 80. A rover that ends behind the zero point gives
  // 0.
  result.metres = std::max(0.f, x);
  const size_t at = regionAt(std::max(best, x));
  if (through) {
    result.finished = true;
    return finish(Printf("finished in %.1f s, %.0f m, ", elapsed, goal) + std::to_string(laid->regions.size()) +
                  Printf(" regions, pull %.1f", pull));
  }
  std::string why;
  switch (state) {
    case GS::fuelEmpty: why = "out of energy"; break;
    case GS::pilotDown: why = "pilot down"; break;
    case GS::criticalAltitude: why = "left the level's altitude bounds"; break;
    case GS::timeIsOwer: why = "time is up"; break;
    // The game itself did not end the race with one of the reasons above, so the time limit is
    // tested first, and otherwise the rover is reported as stuck.
    default: why = elapsed >= options.maxSeconds + options.waitSeconds ? "still driving" : "stuck"; break;
  }
  result.reason = why + Printf(" at %.0f m after %.1f s in ", std::max(best, x), elapsed) + describe(at) +
                  Printf(", pull %.1f", pull);
  return finish("not finished: " + result.reason);
}

}  // namespace DH::Content
