#include "content/scenes/LevelScenes.h"

#include "content/loot/LootContent.h"

#include <algorithm>
#include <filesystem>

#include "content/loot/LootContent.h"
#include "content/scenes/LevelDecoration.h"
#include "content/scenes/LevelHazards.h"
#include "content/scenes/ProceduralLevel.h"
#include "content/scenes/Scenes.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/level/LevelConfig.h"
#include "gameplay/loot/ChristmasLootVisibilityManager.h"
#include "gameplay/level/LevelInitial.h"
#include "gameplay/level/LevelManager.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/text.h"
#include "ui/presets/Presets.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/parts/Part.h"

namespace DH::Content {

using namespace Engine;

namespace {
constexpr float kUnits = 2;  // world units per metre
// The grid's lowest row stands this far above the ground, so wheels there touch down gently.
constexpr float kGridLift = 1.2f;
constexpr float kTriggerHeight = 60;  // world units: a rover passes a checkpoint or the finish in any pose

float RoverBuilderWidth() { return CarElement::RoverBuilder::constrZoneWidth * Part::PartSize; }

// Behind the finish the race goes on under the level-end dialog: the rover rolls on, and the
// ground must carry it. Past the level's own last metre it goes on flat to this far behind the
// flag, then climbs a long bank that a rolling rover cannot top.
constexpr float kRunOutFlat = 300;   // metres behind the finish
constexpr float kRunOutBank = 120;   // metres of the bank
constexpr float kRunOutRise = 60;    // metres the bank climbs
}  // namespace

std::vector<std::vector<Vector2>> LevelGroundWithRunOut(const LevelFile& file) {
  std::vector<std::vector<Vector2>> pieces;
  for (const LevelFile::Piece& piece : file.ground)
    if (!piece.points.empty()) pieces.push_back(piece.points);
  if (pieces.empty()) return pieces;
  auto last = std::max_element(pieces.begin(), pieces.end(),
                               [](const auto& a, const auto& b) { return a.back().x < b.back().x; });
  const Vector2 end = last->back();
  const float flatTo = file.finish + kRunOutFlat;
  if (end.x < flatTo) last->push_back({flatTo, end.y});
  const Vector2 foot = last->back();
  last->push_back({foot.x + kRunOutBank, foot.y + kRunOutRise});
  last->push_back({foot.x + kRunOutBank + 40, foot.y + kRunOutRise});
  return pieces;
}

// --- drawing the ground ------------------------------------------------------------------------------
void GroundRenderer::Submit(Renderer& renderer) {
  const RectF view = renderer.currentCamera().WorldRect();
  const float z = transform().position().z;
  const float left = view.x - 1, right = view.x + view.width + 1;
  const float bottom = std::min(floorY, view.y - 1);
  for (const auto& piece : pieces) {
    if (piece.size() < 2 || piece.back().x < left || piece.front().x > right) continue;
    auto first = std::lower_bound(piece.begin(), piece.end(), left,
                                  [](const Vector2& p, float x) { return p.x < x; });
    size_t i = first == piece.begin() ? 1 : static_cast<size_t>(first - piece.begin());
    for (; i < piece.size(); ++i) {
      const Vector2 a = piece[i - 1], b = piece[i];
      if (a.x > right) break;
      // Quads are drawn as parallelograms: the fill hangs straight down from the segment by
      // the same depth at both ends, deep enough to reach below the view.
      const float depth = std::max(a.y, b.y) - bottom;
      QuadDraw body;
      body.color = fill;
      body.z = z;
      body.corners[0] = {a.x, a.y - depth};
      body.corners[1] = {b.x, b.y - depth};
      body.corners[2] = b;
      body.corners[3] = a;
      renderer.Draw(std::move(body));
      QuadDraw top;
      top.color = edge;
      top.z = z - 0.01f;
      top.corners[0] = {a.x, a.y - edgeThickness};
      top.corners[1] = {b.x, b.y - edgeThickness};
      top.corners[2] = b;
      top.corners[3] = a;
      renderer.Draw(std::move(top));
    }
  }
}

// --- sprites -------------------------------------------------------------------------------------------
std::shared_ptr<SpriteCollection> BackgroundSprites() { return SpriteTable("backgrounds", "Art/backgrounds", "Content.BackgroundSprites"); }

namespace {

int SpriteIdOf(const std::shared_ptr<SpriteCollection>& sprites, const std::string& name, const std::string& path) {
  const int id = sprites->GetSpriteIdByName(name);
  if (id < 0) Log::Warning("Content.BuildLevelScene : " + path + " names the background sprite " + name + ", which does not exist");
  return id;
}

GameObject* Container(const std::string& name, GameObject* parent) {
  GameObject* go = CreateGameObject(name, parent ? &parent->transform() : nullptr);
  return go;
}

// A tall trigger at x that any collider of the rover enters.
void AddTrigger(GameObject* go, float groundY) {
  go->SetLayer(LayerPresets::ITEM);
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetIsTrigger(true);
  box->SetSize({1.5f, kTriggerHeight});
  box->SetOffset({0, kTriggerHeight / 2 - 4});
  (void)groundY;
}

void BuildCheckpoint(GameObject* parent, const LevelFile& file, float x, int index) {
  const float gy = file.GroundAt(x).value_or(0) * kUnits;
  GameObject* go = CreateGameObject("CheckPoint" + std::to_string(index + 1), &parent->transform());
  go->transform().SetLocalPosition({x * kUnits, gy, 1});
  MakeSprite("Pole", &go->transform(), "white_box", {0, 2.5f, 0.2f}, Color::FromRGBA(0xD8D8D8FF), {10, 250});
  auto* lamp = MakeSprite("Lamp", &go->transform(), "sun", {0, 5.2f, 0.1f}, Color::FromRGBA(0x3CFF6AFF), {36, 36});
  lamp->gameObject().SetActive(false);
  MakeSprite("LampOff", &go->transform(), "sun", {0, 5.2f, 0.15f}, Color::FromRGBA(0x505A50FF), {36, 36});
  TextMesh* caption = MakeKeyText("Caption", &go->transform(), "CHECKPOINT_LABEL", {0, 6.6f, 0.1f}, 1.6f);
  auto* cp = go->AddComponent<CheckPoint>();
  cp->checkPointLamp = Engine::Ref(lamp);
  cp->ckeckPointTextMesh = Engine::Ref(caption);
  // The rover builder rebuilds the rover at its grid positions plus this offset.
  GameObject* centre = CreateGameObject("RestartArea", &go->transform());
  centre->transform().SetPosition(RestartOffsetFor(file, x) + Vector3{0, cp->yPosCoeff, 0});
  cp->checkpointSettings.gizmoCenter = Engine::Ref(centre);
  cp->checkpointSettings.gizmoWidth = RoverBuilderWidth();
  cp->checkpointSettings.gizmoHeight = 5 * Part::PartSize;
  AddTrigger(go, gy);
}

void BuildFinish(GameObject* parent, const LevelFile& file) {
  const float gy = file.GroundAt(file.finish).value_or(0) * kUnits;
  GameObject* go = CreateGameObject("FinishFlag", &parent->transform());
  go->transform().SetLocalPosition({file.finish * kUnits, gy, 1});
  MakeSprite("Pole", &go->transform(), "white_box", {0, 4, 0.2f}, Color::FromRGBA(0xF0F0F0FF), {12, 400});
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      MakeSprite("Check", &go->transform(), "white_box", {0.3f + c * 0.5f, 7.5f - r * 0.5f, 0.1f},
                 (r + c) % 2 ? Color::FromRGBA(0x111111FF) : Color::FromRGBA(0xFAFAFAFF), {25, 25});
  auto* anim = go->AddComponent<PointerFinishAnimationController>();
  GameObject* screen = CreateGameObject("FinishScreen", &go->transform());
  MakeKeyText("Finish", &screen->transform(), "TRACK_FINISH", {0, 10, 0}, 3.0f);
  screen->SetActive(false);
  auto* lamp = MakeSprite("FinishLamp", &go->transform(), "sun", {0, 8.4f, 0.05f}, Color::FromRGBA(0xFFE23AFF), {40, 40});
  lamp->gameObject().SetActive(false);
  anim->screenAppSpriteAnimator = Engine::Ref(screen);
  anim->lightLampSpriteAnimator = Engine::Ref(&lamp->gameObject());
  auto* flag = go->AddComponent<Trigger::FinishFlag>();
  flag->pointerFinishAnimationController = Engine::Ref(anim);
  AddTrigger(go, gy);
}

}  // namespace

Vector3 GridOriginFor(const LevelFile& file) {
  // The grid is centred over the start line, its lowest row just above the highest ground there.
  const float half = RoverBuilderWidth() / 2;
  const float ground = file.HighestGround(-half / kUnits, half / kUnits) * kUnits;
  return {-half + Part::PartSize / 2, ground + kGridLift, 0};
}

Vector3 RestartOffsetFor(const LevelFile& file, float checkpointX) {
  const float half = RoverBuilderWidth() / 2 / kUnits;
  const float here = file.HighestGround(checkpointX - half, checkpointX + half) * kUnits;
  const float start = GridOriginFor(file).y - kGridLift;
  return {checkpointX * kUnits, here - start, 0};
}

void BuildLevelScene(const LevelFile& file) {
  GameObject* root = CreateGameObject("Level");
  // The configuration and the background set.
  auto* config = root->AddComponent<LevelConfig>();
  auto sprites = BackgroundSprites();
  config->BgSpriteCollectrion = sprites;
  config->CurrentLevelName = static_cast<Level::LevelName>(file.levelId);
  config->IdSkySlicedSprite = SpriteIdOf(sprites, file.sky, file.path);
  config->IdSkyObjectSprite = SpriteIdOf(sprites, file.skyObject, file.path);
  config->IdMd1Sprite = SpriteIdOf(sprites, file.layers[0][0], file.path);
  config->IdMd1SlicedSprite = SpriteIdOf(sprites, file.layers[0][1], file.path);
  config->IdMd2Sprite = SpriteIdOf(sprites, file.layers[1][0], file.path);
  config->IdMd2SlicedSprite = SpriteIdOf(sprites, file.layers[1][1], file.path);
  config->IdMd3Sprite = SpriteIdOf(sprites, file.layers[2][0], file.path);
  config->IdMd3SlicedSprite = SpriteIdOf(sprites, file.layers[2][1], file.path);
  config->LevelTopPosition = file.top;
  config->LevelBottomPosition = file.bottom;

  // The ground: a chain collider and the drawn strip for each piece.
  GameObject* planes = Container("Planes", root);
  planes->SetLayer(kGroundLayer);
  auto* drawn = planes->AddComponent<GroundRenderer>();
  drawn->fill = file.groundColour;
  drawn->edge = file.edgeColour;
  drawn->floorY = file.bottom * kUnits - 20;
  planes->transform().SetLocalPosition({0, 0, 2});
  int n = 0;
  for (const std::vector<Vector2>& points : LevelGroundWithRunOut(file)) {
    std::vector<Vector2> units;
    units.reserve(points.size());
    for (Vector2 p : points) units.push_back({p.x * kUnits, p.y * kUnits});
    GameObject* g = CreateGameObject("Ground" + std::to_string(++n), &planes->transform());
    g->AddComponent<PlaneConfig>();
    auto* edge = g->AddComponent<EdgeCollider2D>();
    edge->SetPoints(units);
    edge->SetFriction(file.friction);
    drawn->pieces.push_back(std::move(units));
  }
  BuildSnowFields(planes, file);
  // The same ground line is the floor of the level's 3D props (the stones a boulder scatters).
  planes->AddComponent<Ground3D>()->pieces = drawn->pieces;
  config->PlanesGoCont = Engine::Ref(planes);

  GameObject* checkpoints = Container("ShotLines", root);
  for (size_t i = 0; i < file.checkpoints.size(); ++i) BuildCheckpoint(checkpoints, file, file.checkpoints[i], static_cast<int>(i));
  config->ShotLinesGoCont = Engine::Ref(checkpoints);
  GameObject* finish = Container("FinishFlagCont", root);
  BuildFinish(finish, file);
  config->FinishFlagGoCont = Engine::Ref(finish);
  auto spots = [&](const char* name, const std::vector<LevelFile::Spot>& list) {
    GameObject* cont = Container(name, root);
    for (const LevelFile::Spot& s : list) {
      GameObject* go = CreateGameObject(s.kind, &cont->transform());
      const float gy = file.GroundAt(s.x).value_or(0);
      go->transform().SetLocalPosition({s.x * kUnits, (gy + s.height) * kUnits, 1});
      go->AddComponent<LevelSpot>()->kind = s.kind;
    }
    return cont;
  };
  {
    GameObject* loots = Container("Loots", root);
    // The Christmas tokens stand in a group of their own, which shows the day's choice of them.
    GameObject* tokens = nullptr;
    std::vector<BaseLoot*> tokenLoots;
    for (size_t i = 0; i < file.loot.size(); ++i) {
      const LevelFile::Spot& s = file.loot[i];
      const BaseLootType kind = s.kind == "battery"           ? BaseLootType::Battary
                                : s.kind == "dropbox"         ? BaseLootType::DropBox
                                : s.kind == "token"           ? BaseLootType::Token
                                : s.kind == "pumpkin"         ? BaseLootType::Pumpkin
                                : s.kind == "candy"           ? BaseLootType::Candy
                                : s.kind == "halloween-box-1" ? BaseLootType::HalloweenBox1
                                : s.kind == "halloween-box-2" ? BaseLootType::HalloweenBox2
                                : s.value == 5                ? BaseLootType::Money05
                                : s.value == 3                ? BaseLootType::Money03
                                                              : BaseLootType::Money01;
      Transform* parent = &loots->transform();
      if (kind == BaseLootType::Token) {
        if (!tokens) tokens = Container("Tokens", loots);
        parent = &tokens->transform();
      }
      const float gy = file.GroundAt(s.x).value_or(0);
      // An event's pickups are remembered by id across all its levels, so theirs name the file's
      // scene ("Day_92/4"); the event days share one level id.
      const bool eventLoot = kind == BaseLootType::Token || kind == BaseLootType::Pumpkin;
      const std::string scene = eventLoot && !file.path.empty() ? std::filesystem::path(file.path).stem().string()
                                                                : LevelFile::SceneName(file.levelId);
      BaseLoot* loot = BuildLoot(parent, kind, {s.x * kUnits, (gy + s.height) * kUnits}, scene + "/" + std::to_string(i));
      if (kind == BaseLootType::Token) tokenLoots.push_back(loot);
    }
    if (tokens) {
      auto* manager = tokens->AddComponent<ChristmasLootVisibilityManager>();
      for (BaseLoot* t : tokenLoots) manager->Objects.push_back(Engine::Ref(&t->gameObject()));
    }
    config->LootsGoCont = Engine::Ref(loots);
  }
  GameObject* obstacles = spots("Obstacles", file.hazards);
  BuildHazards(obstacles, file);
  config->ObstaclesGoCont = Engine::Ref(obstacles);
  GameObject* art = Container("Art", root);
  BuildLevelDecoration(art, file);
  config->ArtGoCont = Engine::Ref(art);

  // The rover's grid stands over this level's start.
  if (auto* builder = Engine::FindObjectOfType<CarElement::RoverBuilder>(true)) builder->gridOrigin = GridOriginFor(file);

  GameObject* init = CreateGameObject("LevelInitial", &root->transform());
  init->AddComponent<LevelInitial>()->config = Engine::Ref(config);
}

std::vector<std::string> LevelSceneNames() {
  namespace fs = std::filesystem;
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  // The planets' levels by id, then the challenge days by number.
  for (const auto& e : fs::directory_iterator(LevelFolder(), ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".level") continue;
    const std::string name = e.path().stem().string();
    const bool day = name.rfind("Day_", 0) == 0;
    if (!day && name.rfind("Lvl_", 0) != 0) continue;
    const std::string digits = name.substr(4);
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    found.push_back({std::stoi(digits) + (day ? 10'000'000 : 0), name});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [id, name] : found) names.push_back(name);
  return names;
}

void RegisterLevelScenes() {
  for (const std::string& name : LevelSceneNames()) {
    SceneManager::Register(name, -1, [name] {
      std::string error;
      auto file = ReadLevelFile(LevelFilePath(name), error);
      if (!file) {
        Log::Error("LevelScenes.Build : " + error);
        return;
      }
      BuildLevelScene(*file);
    });
  }
  RegisterProceduralScenes();
  LevelManager::SetSceneCheck([](const std::string& sceneName, std::string& error) {
    // The generated level: its scene file and enough regions of each kind.
    if (sceneName == kProceduralScene) {
      if (CheckProceduralScene(error)) return true;
      Log::Error("LevelScenes.Check : " + error);
      return false;
    }
    // Level scenes of files are checked whole before they load; other scenes pass.
    if (sceneName.rfind("Lvl_", 0) != 0 && sceneName.rfind("Day_", 0) != 0) return true;
    if (!ReadLevelFile(LevelFilePath(sceneName), error)) {
      Log::Error("LevelScenes.Check : " + error);
      return false;
    }
    return true;
  });
}

}  // namespace DH::Content
