#include "content/scenes/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "content/parts/PartContent.h"
#include "content/scenes/LevelScenes.h"
#include "content/scenes/Scenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "core/state/LevelInfo.h"
#include "core/state/LevelParam.h"
#include "economy/CoreDataShop.h"
#include "ui/util/CurrencyItem.h"
#include "gameplay/modes/GameMode.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "progression/modes/GameModeChallenges.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/parts/Part.h"

namespace DH::Content {

namespace {
constexpr float kStep = 0.02f;  // one physics step a frame
using GS = CoreData::GameState;

std::string Describe(GS state) {
  switch (state) {
    case GS::fuelEmpty: return "out of energy";
    case GS::pilotDown: return "pilot down";
    case GS::criticalAltitude: return "left the level's altitude bounds";
    case GS::timeIsOwer: return "time is up";
    default: return ToString(state);
  }
}

std::string Format(const char* fmt, double a, double b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}
}  // namespace

std::string CheckLevelLayout(const LevelFile& file) {
  // The rover's grid must stand clear over the start, with ground under all of it.
  const float half = CarElement::RoverBuilder::constrZoneWidth * Part::PartSize / 2 / 2;
  for (float x = -half; x <= half; x += 0.25f)
    if (!file.GroundAt(x)) return "the start is not on solid ground (x = 0 needs ground " + Format("%.1f m either side", half, 0) + ")";
  // The grid stands over the highest ground there; uneven ground would drop or tip the rover.
  float low = 1e30f;
  for (float x = -half; x <= half; x += 0.25f) low = std::min(low, *file.GroundAt(x));
  const float rise = file.HighestGround(-half, half) - low;
  if (rise > 1.0f) return Format("the start is uneven: the ground under the rover varies by %.1f m", rise, 0);
  // The ground must stay well inside the altitude bounds, or the race ends where it should not.
  for (const LevelFile::Piece& p : file.ground)
    for (Engine::Vector2 q : p.points) {
      if (q.y > file.top - 6) return Format("the ground at %.0f m reaches %.1f m, too close to the top bound", q.x, q.y);
      if (q.y < file.bottom + 3) return Format("the ground at %.0f m sinks to %.1f m, too close to the bottom bound", q.x, q.y);
    }
  return "";
}

RoverCost ReferenceRoverCost(const LevelFile& file) {
  using PT = CoreDataShop::PartType;
  // What every new player owns: the parts of the first rover, at level 0.
  std::map<PT, int> owned{{PT::box_base, 1}, {PT::battery_base, 1}, {PT::wheel_base, 2}};
  std::map<PT, int> used;
  for (const auto& row : file.rover)
    for (const auto& cell : row)
      if (cell && cell->ObjectType != PT::Locked && cell->ObjectType != PT::None && cell->ObjectType != PT::cabin)
        ++used[cell->ObjectType];
  RoverCost cost;
  auto pay = [&cost](const CurrencyItem& price) {
    if (price.Money <= 0) return;  // free, or granted (-1)
    (price.CurrencyType == CurrencyType::CRYSTALS ? cost.crystals : cost.coins) += price.Money;
  };
  for (auto [type, count] : used) {
    const CoreDataShop::PartData* data = CoreDataShop::FindPart(type);
    if (!data || !data->CurrencyPrices) continue;
    const auto& prices = *data->CurrencyPrices;
    for (int copy = owned[type]; copy < count && copy < static_cast<int>(prices.size()); ++copy) pay(prices[static_cast<size_t>(copy)]);
  }
  for (const LevelFile::PartLevel& l : file.roverLevels) {
    const CoreDataShop::PartData* data = CoreDataShop::FindPart(l.type);
    if (!data || !data->UpgradeCurrencyPrices) continue;
    const auto& prices = *data->UpgradeCurrencyPrices;
    for (int level = 0; level < l.level && level < static_cast<int>(prices.size()); ++level) pay(prices[static_cast<size_t>(level)]);
  }
  return cost;
}

CheckRace StartCheckRace(const LevelCheckOptions& options) {
  CheckRace race;
  // The time service counts the level's stopwatch, as it does from the boot on.
  Engine::GameObject* time = Engine::CreateGameObject("GlobalTimeCounter");
  time->AddComponent<GlobalTimeCounter>();
  Engine::DontDestroyOnLoad(time);
  // Pictures of the drive, drawn the way a headless run draws them.
  if (!options.shotsFolder.empty()) {
    std::error_code made;
    std::filesystem::create_directories(options.shotsFolder, made);
    race.renderer = Engine::Renderer::CreateSoftware(1280, 720);
    Engine::Renderer::SetCurrent(race.renderer.get());
    Engine::SceneRenderer::Install();
  }
  RegisterScenes();
  Engine::SceneManager::LoadScene("Game");
  return race;
}

void CheckRace::Close() {
  if (!renderer) return;
  Engine::SceneRenderer::Uninstall();
  Engine::Renderer::SetCurrent(nullptr);
}

void CheckDriver::Press(Engine::Event<bool>& click, bool& held, bool on) {
  if (held == on) return;
  held = on;
  click.Raise(on);
}

float CheckDriver::Drive() {
  // Forward, and back while the nose is up too far; forward again lifts a nose that dips.
  float tilt = 0;
  if (Engine::Rigidbody2D* body = CarBlackBox::roverRigidbody2D().get()) tilt = std::remainder(body->rotation(), 360.f);
  const bool noseUp = !options_.holdForward && tilt > options_.tiltLimit;
  Press(CarController::ClickBtnForwardEvent(), forward_, !noseUp);
  Press(CarController::ClickBtnBackEvent(), back_, noseUp);
  return tilt;
}

void CheckDriver::Release() {
  Press(CarController::ClickBtnForwardEvent(), forward_, false);
  Press(CarController::ClickBtnBackEvent(), back_, false);
}

LevelCheckResult CheckLevel(const std::string& sceneName, const LevelCheckOptions& options) {
  LevelCheckResult result;
  auto finishLine = [&](const std::string& text) {
    result.line = sceneName + ": " + text;
    // The price of the rover that made the time, beside it.
    if (result.cost >= 0) {
      result.line += ", rover " + std::to_string(result.cost) + " coins";
      if (result.costCrystals > 0) result.line += " and " + std::to_string(result.costCrystals) + " crystals";
    }
    return result;
  };
  std::string error;
  auto file = ReadLevelFile(LevelFilePath(sceneName), error);
  if (!file) {
    result.reason = error;
    return finishLine("not finished: " + error);
  }
  if (std::string why = CheckLevelLayout(*file); !why.empty()) {
    result.reason = why;
    return finishLine("not finished: " + why);
  }
  // A challenge day is driven by its premade rover, in the challenge mode.
  const bool challengeDay = sceneName.rfind("Day_", 0) == 0;
  if (!challengeDay && !options.starterRover && !file->hasRover) {
    result.reason = "the level file has no reference rover";
    return finishLine("not finished: " + result.reason);
  }

  // A fresh player on this level, with the parts the rover needs.
  Engine::Runtime::Reset();
  Engine::Prefs::OpenInMemory();
  Engine::Clocks::Set(std::make_shared<Engine::ManualClock>());
  PartContent::FillCatalogue();
  CoreDataAssetLoader::loadPlanetConfigAsset();
  // He wears what a new player wears: the plain cockpit leaves the pilot's head open above.
  CoreDataAssetLoader::loadEquipmentAsset();
  CoreDataLoader::LoadDefaultEquipment();
  if (!challengeDay && !options.starterRover) {
    const RoverCost cost = ReferenceRoverCost(*file);
    result.cost = cost.coins;
    result.costCrystals = cost.crystals;
  }
  if (options.starterRover) {
    // What a new player owns: the parts of the first rover.
    GamePartData::UserParts() = {{CoreDataShop::PartType::box_base, 1},
                               {CoreDataShop::PartType::battery_base, 1},
                               {CoreDataShop::PartType::wheel_base, 2}};
  } else {
    std::map<CoreDataShop::PartType, int> used;
    for (const auto& row : file->rover)
      for (const auto& cell : row)
        if (cell && cell->ObjectType != CoreDataShop::PartType::Locked && cell->ObjectType != CoreDataShop::PartType::None &&
            cell->ObjectType != CoreDataShop::PartType::cabin)
          ++used[cell->ObjectType];
    for (auto [type, count] : used) GamePartData::UserParts()[type] = count;
    for (const LevelFile::PartLevel& l : file->roverLevels) GamePartData::PartsLevels()[l.type] = l.level;
    CoreData::CarConstructor::ConstructionZone() = file->rover;
    CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
    Engine::Prefs::SetInt("FirstRover", 1);
  }
  const int dayNumber = challengeDay ? std::stoi(sceneName.substr(4)) : 0;
  const std::vector<int>& eventLevels = GameModeSpecialEvent::LEVELS_ID();
  const auto eventAt = std::find(eventLevels.begin(), eventLevels.end(), dayNumber);
  if (challengeDay) RegisterScenes();
  if (challengeDay && dayNumber > GameModeChallenges::CountOfLevels() && eventAt != eventLevels.end()) {
    // A winter event's own level, as its page starts it: the event's mode on that level.
    GameModeSpecialEvent& mode = CoreData::GameModes::SpecialEvent();
    mode.levelId = dayNumber;
    mode.levelIndex = static_cast<int>(eventAt - eventLevels.begin());
    mode.levelReward = 5;
    CoreData::setGameMode(&mode);
    auto run = std::make_shared<LevelParam>();
    run->setLevelID(static_cast<int>(Level::LevelName::Earth));
    CoreData::setCurrentLevel(run);
  } else if (challengeDay) {
    // As the tier page starts a challenge: the mode, the level number, a run on Earth's rules.
    GameModeChallenges::SetUpRun(CoreData::GameModes::Moon(), dayNumber);
  } else {
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    std::vector<CoreDataShop::PartType> excluded;
    auto info = CoreDataShop::AllLevelsInfo().find(static_cast<Level::LevelName>(file->levelId));
    if (info != CoreDataShop::AllLevelsInfo().end() && info->second) excluded = info->second->ExcludeParts;
    DH2Utill::SetCurrentLevelByMissionId(file->levelId, excluded);
  }
  CheckRace race = StartCheckRace(options);
  Engine::Renderer* renderer = race.renderer.get();
  auto& rt = Engine::Runtime::Get();

  // The first race of a new player starts by itself.
  if (!rt.RunUntil([] { return CoreData::gameState() == GS::gameRuning; }, 300, kStep)) {
    result.reason = CoreData::gameState() == GS::carBuild
                        ? (challengeDay ? "the challenge mode refused the run (no premade rover or no attempt)"
                                        : "the planet mode refused the design (a forbidden part, no energy part or too few parts)")
                        : "the race did not start (" + std::string(ToString(CoreData::gameState())) + ")";
    return finishLine("not finished: " + result.reason);
  }
  LevelParam& run = CoreData::CurrentLevel();
  CheckDriver driver(options);
  float best = 0, bestAt = 0, elapsed = 0;
  int jetStep = 0;  // 0 unlit, 1 pressed, 2 burning, 3 drop pressed, 4 dropped
  // A player who looks around first: the race runs, nothing is pressed.
  while (elapsed < options.waitSeconds && CoreData::gameState() == GS::gameRuning) {
    rt.Frame(kStep);
    elapsed += kStep;
  }
  bestAt = elapsed;
  while (elapsed < options.maxSeconds + options.waitSeconds) {
    const GS state = CoreData::gameState();
    if (state == GS::finish) break;
    if (state == GS::pilotDown || state == GS::fuelEmpty || state == GS::criticalAltitude || state == GS::timeIsOwer) break;
    const float tilt = driver.Drive();
    // The jets, as the jet button works them: the first press lights them and its release arms the
    // drop, so they burn on by themselves; the next press drops them.
    if (!options.starterRover && file->jetFrom >= 0) {
      using JS = CarController::BtnJetState;
      if (jetStep == 1 || jetStep == 3) {
        CarController::btnJetState() = JS::Drop;
        CarController::ClickBtnJetEvent().Raise(false, JS::Drop);
        ++jetStep;
      } else if (jetStep == 0 && run.mileage() >= file->jetFrom) {
        CarController::ClickBtnJetEvent().Raise(true, CarController::btnJetState());
        ++jetStep;
      } else if (jetStep == 2 && run.mileage() >= file->jetTo) {
        CarController::ClickBtnJetEvent().Raise(true, CarController::btnJetState());
        ++jetStep;
      }
    }
    rt.Frame(kStep);
    elapsed += kStep;
    if (options.trace && std::fmod(elapsed + 1e-3f, 1.f) < kStep) {
      const Engine::Vector3 c = CarBlackBox::cabinTransformPosition();
      std::fprintf(stderr, "%6.1f s  x %7.1f  y %6.1f  tilt %6.1f  mileage %6.1f  energy %6.1f  speed %5.1f  %s\n", elapsed, c.x / 2,
                   c.y / 2, tilt, run.mileage(), run.energy(), CarBlackBox::speed(), ToString(CoreData::gameState()));
    }
    if (run.mileage() > best + 0.5f) {
      best = run.mileage();
      bestAt = elapsed;
    }
    if (elapsed - bestAt > options.stuckSeconds) break;
    for (float at : options.shotSeconds)
      if (renderer && std::fabs(elapsed - at) < kStep / 2) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%03.0f.png", sceneName.c_str(), at);
        renderer->SaveScreenshot(options.shotsFolder + "/" + name);
        Engine::Renderer::WaitForScreenshots();
      }
  }
  driver.Release();
  const GS state = CoreData::gameState();
  result.metres = run.mileage();
  result.seconds = static_cast<float>(run.RealTimePoint()->empty() ? elapsed : run.RealTimePoint()->back());
  race.Close();
  if (state == GS::finish) {
    result.finished = true;
    Engine::Runtime::Reset();
    return finishLine(Format("finished in %.1f s, %.0f m", result.seconds, result.metres));
  }
  if (state == GS::pilotDown || state == GS::fuelEmpty || state == GS::criticalAltitude || state == GS::timeIsOwer)
    result.reason = Describe(state) + Format(" at %.0f m after %.1f s", result.metres, elapsed);
  else if (elapsed >= options.maxSeconds + options.waitSeconds)
    result.reason = Format("still driving at %.0f m after %.0f s", result.metres, elapsed);
  else
    result.reason = Format("stuck at %.0f m after %.0f s", result.metres, elapsed);
  Engine::Runtime::Reset();
  return finishLine("not finished: " + result.reason);
}

}  // namespace DH::Content
