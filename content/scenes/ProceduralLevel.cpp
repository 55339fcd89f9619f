/*
 * Turns the scene file and the region files of the generated level into a track. Reading gives a
 * ProceduralScene with three sorted pools of regions, or a refusal text that the later steps test
 * first. From there it goes two ways: LayProceduralLevel joins the drawn regions into one plain
 * level file for checks, and BuildProceduralScene creates the game objects and hands the templates
 * to LevelConstructor. Both rely on the same numbering, easy then medium then hard, with the first
 * easy region as the start. Files speak in metres, game objects in world units.
 */
#include "content/scenes/ProceduralLevel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "content/loot/LootContent.h"
#include "content/scenes/LevelDecoration.h"
#include "content/scenes/LevelHazards.h"
#include "content/scenes/LevelScenes.h"
#include "gameplay/level/LevelConfig.h"
#include "gameplay/level/LevelInitial.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/scenes.h"
#include "vehicle/builder/RoverBuilder.h"

namespace DH::Content {

using namespace Engine;
using Difficulty = PartOfLevel::LevelDifficult;

namespace {

constexpr float kUnits = 2;  // world units per metre

// What a region file may say: its ground and what stands on it. The rest of a level file (the
// backdrop, the bounds, the rover, the finish) is the scene's.
const std::set<std::string>& RegionStatements() {
  static const std::set<std::string> s{"from", "flat", "slope", "hills", "jump", "step", "point",
                                       "gap",  "coin", "dropbox", "battery", "hazard"};
  return s;
}
// Used twice: the scene file may hold these besides its 'regions' line, and a region file that
// holds one gets a refusal saying where it belongs.
const std::set<std::string>& SceneStatements() {
  static const std::set<std::string> s{"level", "top", "bottom", "friction", "sky", "sky-object", "layer1",
                                       "layer2", "layer3", "ground-colour", "snowfall", "lightning", "airship",
                                       "rover-part", "rover-level"};
  return s;
}
// Known from ordinary level files but refused in both the scene file and the regions; listed so
// that a region file gets the clearer message.
const std::set<std::string>& LevelStatements() {
  static const std::set<std::string> s{"checkpoint", "finish", "snow"};
  return s;
}

// Cuts a line into words, dropping a trailing carriage return and anything from '#' on: "flat 20 #
// rest" gives "flat" and "20". A blank line or a pure remark gives an empty list, which callers
// must test before looking at the first word.
std::vector<std::string> Words(std::string raw) {
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
  std::istringstream in(raw);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The whole word must be a number equal to zero: "0", "0.0" and "-0" pass, while "0m" fails
// because the conversion stops at the m.
bool ZeroNumber(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  return !text.empty() && errno == 0 && end && *end == '\0' && v == 0;
}

// An unreadable file gives empty text with ok false, so callers can tell it from a file that is
// merely empty.
std::string ReadText(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream text;
  if (ok) text << in.rdbuf();
  return text.str();
}

const char* KindName(Difficulty d) {
  switch (d) {
    case Difficulty::Easy: return "easy";
    case Difficulty::Medium: return "medium";
    case Difficulty::Hard: return "hard";
    default: return "none";
  }
}

std::string SceneFilePath() { return LevelFolder() + "/" + kProceduralScene + ".procedural"; }

// --- the drawn ground of a region -------------------------------------------------------------------
// The ground strip of one region, kept in the region's own axes and drawn (and given to the 3D
// props as their floor) where the region stands once it is placed.
class RegionGround : public GroundRenderer {
 public:
  // Must be filled before the object is first enabled: Place runs then, and does not look at this
  // list again until the object has moved.
  std::vector<std::vector<Vector2>> local;  // world units from this object
  Ref<Ground3D> floor;

  bool WorldBounds(RectF& out) override {
    // Bounds may be asked for after the region was moved, so the world copy is brought up to date
    // first.
    Place();
    out = bounds_;
    return true;
  }

 protected:
  void OnEnable() override { Place(); }
  // Shifts the local pieces to where the object stands; turning and scaling are not applied. It
  // returns at once while x and y are unchanged, so it is cheap to call repeatedly.
  void Place() {
    const Vector3 at = transform().position();
    if (placed_ && at.x == at_.x && at.y == at_.y) return;
    placed_ = true;
    at_ = at;
    pieces.clear();
    float x0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& piece : local) {
      std::vector<Vector2> world;
      world.reserve(piece.size());
      for (Vector2 p : piece) {
        world.push_back({p.x + at.x, p.y + at.y});
        x0 = std::min(x0, world.back().x);
        x1 = std::max(x1, world.back().x);
        y1 = std::max(y1, world.back().y);
      }
      pieces.push_back(std::move(world));
    }
    // The box reaches 200 units below the fill's floor, or below the highest ground point if that
    // is lower still. With the floor at -60 and the top at 10 it runs from -260 to 11. One unit is
    // added left, right and above.
    const float bottom = std::min(floorY, y1) - 200;
    bounds_ = {x0 - 1, bottom, x1 - x0 + 2, y1 - bottom + 1};
    // The 3D floor gets the same world pieces at each move, so props rest on the ground as it is
    // drawn.
    if (Ground3D* f = floor.get()) f->pieces = pieces;
  }

 private:
  bool placed_ = false;
  Vector3 at_{};
  RectF bounds_{};
};

struct RegionLook {
  float friction = 0.9f;
  Color fill, edge;
  float floorY = -60;
};

// Builds one region: its root switched off, the ground, loot and hazards under it, in the
// region's axes (the root is the region's centre).
GameObject* BuildRegion(const std::shared_ptr<const RegionFile>& region, const RegionLook& look, Transform* parent) {
  GameObject* root = CreateGameObject("Region_" + std::string(KindName(region->difficulty)) + "_" + region->name, parent);
  // Off while it is being filled, so the ground is not placed before its pieces are there. The
  // caller switches it on after moving it.
  root->SetActive(false);
  auto* part = root->AddComponent<PartOfLevel>();
  part->Length = region->length * kUnits;
  part->levelDifficult = region->difficulty;
  // A copy is built anew from the region's data rather than cloned from this object, and starts
  // switched off and without a parent. The shared pointer keeps the data alive for as long as a
  // copy may be asked for.
  part->copy = Template{root->name(), [region, look] { return BuildRegion(region, look, nullptr); }};
  GameObject* content = CreateGameObject("Content", &root->transform());
  // Moves the left edge to minus half the length, so that file distances can be used as they are.
  // A 40 m region is 80 units long and its content starts at -40, which puts the point at 20 m on
  // the root.
  content->transform().SetLocalPosition({-region->length * kUnits / 2, 0, 0});

  GameObject* planes = CreateGameObject("Planes", &content->transform());
  planes->transform().SetLocalPosition({0, 0, 2});
  auto* drawn = planes->AddComponent<RegionGround>();
  drawn->fill = look.fill;
  drawn->edge = look.edge;
  drawn->floorY = look.floorY;
  int n = 0;
  for (const LevelFile::Piece& piece : region->level.ground) {
    std::vector<Vector2> units;
    units.reserve(piece.points.size());
    for (Vector2 p : piece.points) units.push_back({p.x * kUnits, p.y * kUnits});
    GameObject* g = CreateGameObject("Ground" + std::to_string(++n), &planes->transform());
    g->AddComponent<PlaneConfig>();
    auto* edge = g->AddComponent<EdgeCollider2D>();
    edge->SetPoints(units);
    edge->SetFriction(look.friction);
    // The points are moved away here, so the collider has to be given them before this line.
    drawn->local.push_back(std::move(units));
  }
  drawn->floor = Ref(planes->AddComponent<Ground3D>());

  GameObject* loots = CreateGameObject("Loots", &content->transform());
  for (size_t i = 0; i < region->level.loot.size(); ++i) {
    const LevelFile::Spot& s = region->level.loot[i];
    // Whatever is neither a battery nor a drop box is a coin, and a coin value other than 5 or 3
    // becomes the smallest one.
    const BaseLootType kind = s.kind == "battery"   ? BaseLootType::Battary
                              : s.kind == "dropbox" ? BaseLootType::DropBox
                              : s.value == 5        ? BaseLootType::Money05
                              : s.value == 3        ? BaseLootType::Money03
                                                    : BaseLootType::Money01;
    // Heights in the file count from the ground below. Where there is none, as over a gap, they
    // count from height 0, the level of the region's edges.
    const float gy = region->level.GroundAt(s.x).value_or(0);
    BuildLoot(&loots->transform(), kind, {s.x * kUnits, (gy + s.height) * kUnits},
              std::string(kProceduralScene) + "/" + region->name + "/" + std::to_string(i));
  }
  GameObject* obstacles = CreateGameObject("Obstacles", &content->transform());
  for (const LevelFile::Spot& s : region->level.hazards) {
    GameObject* go = CreateGameObject(s.kind, &obstacles->transform());
    const float gy = region->level.GroundAt(s.x).value_or(0);
    go->transform().SetLocalPosition({s.x * kUnits, (gy + s.height) * kUnits, 1});
    go->AddComponent<LevelSpot>()->kind = s.kind;
  }
  // Comes after the loop, since the spots it is given as children of `obstacles` have to exist
  // first.
  BuildHazards(obstacles, region->level);
  return root;
}

// The track laid as the level lays it: region 0 is the start template, the rest follow the draw.
struct Layout {
  std::vector<LaidRegion> regions;
};

// The position in this list is the template number the draw uses. With 3 easy and 2 medium
// regions, 0 to 2 are easy, 3 and 4 medium, and hard ones start at 5. The pointers lead into the
// scene's pools, so the scene must outlive the list and its pools must not change meanwhile.
std::vector<const RegionFile*> Templates(const ProceduralScene& scene) {
  std::vector<const RegionFile*> all;
  for (const auto* set : {&scene.easy, &scene.medium, &scene.hard})
    for (const RegionFile& r : *set) all.push_back(&r);
  return all;
}

}  // namespace

// --- reading -------------------------------------------------------------------------------------------
std::optional<RegionFile> ParseRegionText(const std::string& text, const std::string& path, Difficulty difficulty,
                                          std::string& error) {
  // Returns the empty optional, so that a caller can report the line and leave in one statement.
  auto refuse = [&](int line, const std::string& why) {
    error = path + ":" + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  std::istringstream in(text);
  int line = 0, lastLine = 0, lastGround = 0;
  bool sawGround = false;
  static const std::set<std::string> groundStatements{"from", "flat", "slope", "hills", "jump", "step", "point", "gap"};
  // A first pass checks only what is particular to regions: which statements are allowed and how
  // the ground begins. The values are left to the level parser below, which reads the whole text
  // again.
  for (std::string raw; std::getline(in, raw);) {
    ++line;
    const std::vector<std::string> w = Words(raw);
    if (w.empty()) continue;
    lastLine = line;
    const std::string& k = w[0];
    if (!RegionStatements().count(k)) {
      if (SceneStatements().count(k) || LevelStatements().count(k))
        return refuse(line, "'" + k + "' does not belong in a region file (the generated level's scene gives it)");
      return refuse(line, "unknown statement '" + k + "'");
    }
    if (groundStatements.count(k)) {
      if (!sawGround && (k != "from" || w.size() != 3 || !ZeroNumber(w[1]) || !ZeroNumber(w[2])))
        return refuse(line, "a region's ground begins at its left edge at height 0: 'from 0 0'");
      if (sawGround && k == "from") return refuse(line, "a region's ground is one line from its left edge; 'gap' makes a hole");
      sawGround = true;
      // Kept for the checks on the ground's end, which are found only after parsing but should
      // point at the last ground statement.
      lastGround = line;
    }
  }
  if (!sawGround) return refuse(lastLine, "a region needs ground");
  // Read as a level whose start stands on the region's left edge.
  std::string error2;
  // The level and finish statements a region may not contain are added after its text, so line
  // numbers in the parser's errors still fit the file. The leading line break covers a file whose
  // last line has none.
  auto level = ParseLevelText(text + "\nlevel 8000\nfinish 0.01\n", path, error2);
  if (!level) {
    error = error2;
    return std::nullopt;
  }
  const LevelFile::Piece& lastPiece = level->ground.back();
  const Vector2 end = lastPiece.points.back();
  // Regions are joined without any change of height, so an end at 0.3 m would leave a step at
  // every joint. The tolerance absorbs rounding from summed slopes: 0.004 m passes, 0.02 m is
  // refused.
  if (std::fabs(end.y) > 0.005f) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "a region's ground ends at height 0, not %.2f m", end.y);
    return refuse(lastGround, buf);
  }
  if (end.x < 10) return refuse(lastGround, "a region is at least 10 m long");
  for (const LevelFile::Spot& s : level->loot)
    if (s.x < 0 || s.x > end.x) return refuse(s.line, "the " + s.kind + " lies outside the region");
  for (const LevelFile::Spot& s : level->hazards)
    if (s.x < 0 || s.x > end.x) return refuse(s.line, "the hazard lies outside the region");
  RegionFile r;
  r.path = path;
  r.name = std::filesystem::path(path).stem().string();
  r.difficulty = difficulty;
  r.length = end.x;
  // The level is moved out here; `end` is a copy of the last point, so it can still be used for
  // the finish below.
  r.level = std::move(*level);
  // Replaces the number that was added for the parser; the level number of the track comes from
  // the scene file.
  r.level.levelId = 0;
  r.level.finish = end.x;
  return r;
}

// Failures are returned in `refusal`, and the other fields are fit for use only when that is
// empty. A single bad region does not refuse the scene; it is left out, and logged if
// logBadRegions is set.
ProceduralScene ReadProceduralScene(bool logBadRegions) {
  ProceduralScene scene;
  const std::string path = SceneFilePath();
  bool ok = false;
  const std::string text = ReadText(path, ok);
  if (!ok) {
    scene.refusal = path + ":0: the generated level's scene file cannot be read";
    return scene;
  }
  // The scene's own statement "regions EASY MEDIUM HARD"; the rest is read as a level file's
  // settings, over a stand-in ground that the scene never builds.
  std::istringstream in(text);
  std::string kept;
  int line = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++line;
    const std::vector<std::string> w = Words(raw);
    if (!w.empty() && w[0] == "regions") {
      int counts[3] = {};
      bool good = w.size() == 4;
      // Stops at the first bad count. "12x" fails because the conversion does not reach the end of
      // the word, and 0 or 1001 because of the range.
      for (int i = 0; good && i < 3; ++i) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(w[static_cast<size_t>(i) + 1].c_str(), &end, 10);
        good = errno == 0 && end && *end == '\0' && v >= 1 && v <= 1000;
        counts[i] = static_cast<int>(v);
      }
      if (!good) {
        scene.refusal = path + ":" + std::to_string(line) + ": 'regions' takes three counts of 1 to 1000 (easy, medium, hard)";
        return scene;
      }
      scene.countEasy = counts[0];
      scene.countMedium = counts[1];
      scene.countHard = counts[2];
      // An empty line takes the place of the statement, so the parser's line numbers still match
      // the file.
      kept += "\n";
      continue;
    }
    if (!w.empty() && !SceneStatements().count(w[0])) {
      scene.refusal = path + ":" + std::to_string(line) + ": '" + w[0] +
                      "' does not belong in the scene file of a generated level (its regions hold the ground)";
      return scene;
    }
    kept += raw + "\n";
  }
  std::string error;
  // The parser wants ground and a finish, so a flat stretch from -1 to 1 m with the finish at 0.5
  // m is added, again behind the file's own lines. Both are cleared again below, so that
  // LayProceduralLevel can add the regions to an empty ground.
  auto settings = ParseLevelText(kept + "from -1 0\nflat 2\nfinish 0.5\n", path, error);
  if (!settings) {
    scene.refusal = error;
    return scene;
  }
  scene.settings = std::move(*settings);
  scene.settings.ground.clear();
  scene.settings.finish = 0;

  namespace fs = std::filesystem;
  const struct {
    Difficulty d;
    std::vector<RegionFile>* pool;
  } pools[] = {{Difficulty::Easy, &scene.easy}, {Difficulty::Medium, &scene.medium}, {Difficulty::Hard, &scene.hard}};
  for (const auto& p : pools) {
    const fs::path dir = fs::path(LevelFolder()) / "regions" / KindName(p.d);
    std::vector<std::string> files;
    // With an error code a missing folder gives an empty list instead of an exception, and the
    // count below then refuses the scene.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".region") files.push_back(e.path().string());
    // The order in which a folder is listed is not fixed, and a region's place in its pool is its
    // template number. Without sorting, one seed could give different tracks on two machines. The
    // first easy file by name becomes the start region, so adding or renaming files changes the
    // tracks.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
      bool read = false;
      const std::string body = ReadText(f, read);
      std::string why;
      std::optional<RegionFile> r = read ? ParseRegionText(body, f, p.d, why) : std::nullopt;
      if (!read) why = f + ":0: the region file cannot be read";
      if (!r) {
        if (logBadRegions) Log::Error("ProceduralLevel.ReadRegions : " + why + " (the region is left out)");
        continue;
      }
      p.pool->push_back(std::move(*r));
    }
    // The first easy region is used up as the start, so two are needed there and one in each other
    // pool. If several pools fall short, only the first is named.
    const size_t least = p.d == Difficulty::Easy ? 2 : 1;
    if (p.pool->size() < least && scene.refusal.empty())
      scene.refusal = dir.string() + ":0: the generated level needs at least " + std::to_string(least) + " " + KindName(p.d) +
                      " region" + (least > 1 ? "s (the start and one more)" : "") + "; " + std::to_string(p.pool->size()) +
                      " read";
  }
  return scene;
}

// --- laying --------------------------------------------------------------------------------------------
std::optional<LaidLevel> LayProceduralLevel(const ProceduralScene& scene, std::int32_t seed, int regionCount,
                                            std::string& error) {
  if (!scene.refusal.empty()) {
    error = scene.refusal;
    return std::nullopt;
  }
  const std::vector<const RegionFile*> all = Templates(scene);
  LevelConstructor::Sequence sequence;
  // The draw reports trouble by throwing; it is turned into the error text here, as callers expect
  // an empty result and not an exception.
  try {
    sequence = LevelConstructor::Sequence::Draw(seed, static_cast<int>(scene.easy.size()), static_cast<int>(scene.medium.size()),
                                                static_cast<int>(scene.hard.size()), scene.countEasy, scene.countMedium,
                                                scene.countHard);
  } catch (const std::exception& e) {
    error = std::string("the track cannot be drawn: ") + e.what();
    return std::nullopt;
  }
  LaidLevel laid;
  // Begins as a copy of the scene's settings, whose ground was cleared on reading; the regions'
  // ground, loot and hazards are added to it.
  laid.file = scene.settings;
  laid.file.path = SceneFilePath();
  float left = kStartRegionLeft;
  LevelFile::Piece* open = nullptr;  // the ground piece that reaches the last region's right edge
  // A count of zero or less still lays the start region, so a laid level has at least one.
  for (int i = 0; i < std::max(1, regionCount); ++i) {
    int number = 0;
    try {
      // The start is template 0 for any seed; the sequence is asked from region 1 on.
      number = i == 0 ? 0 : sequence.TemplateOfNewRegion(i);
    } catch (const std::exception& e) {
      error = std::string("the track cannot be drawn: ") + e.what();
      return std::nullopt;
    }
    const RegionFile& r = *all[static_cast<size_t>(number)];
    laid.regions.push_back({i, number, r.name, r.difficulty, left, r.length});
    for (size_t k = 0; k < r.level.ground.size(); ++k) {
      std::vector<Vector2> pts;
      for (Vector2 p : r.level.ground[k].points) pts.push_back({p.x + left, p.y});
      // The first piece of a region goes on from the last one of the region before, which ends
      // where it begins.
      if (k == 0 && open) {
        // The first point is skipped because it equals the last one already there. Joining 5
        // points and 4 points gives 8, with no zero-length edge at the border.
        open->points.insert(open->points.end(), pts.begin() + 1, pts.end());
      } else {
        laid.file.ground.push_back({std::move(pts)});
      }
      // Taken anew after each piece, since push_back may move the pieces and leave an older
      // pointer dangling.
      open = &laid.file.ground.back();
    }
    // Loops over copies, so shifting x does not change the scene's template, which may be laid
    // several times in one track.
    for (LevelFile::Spot s : r.level.loot) {
      s.x += left;
      laid.file.loot.push_back(s);
    }
    for (LevelFile::Spot s : r.level.hazards) {
      s.x += left;
      laid.file.hazards.push_back(s);
    }
    // The next region begins where this one ends: lengths of 40 and 50 m put the third region 90 m
    // to the right of the first.
    left += r.length;
  }
  laid.file.finish = left;
  return laid;
}

// Reads the files anew at each call. To lay many seeds, read the scene once and use the other
// overload.
std::optional<LaidLevel> LayProceduralLevel(std::int32_t seed, int regionCount, std::string& error) {
  return LayProceduralLevel(ReadProceduralScene(false), seed, regionCount, error);
}

// --- the scene -----------------------------------------------------------------------------------------
namespace {

// Expects a scene without a refusal: the start region and the rover's grid are taken from the
// first easy region without testing that there is one.
void BuildProceduralScene(const ProceduralScene& scene) {
  const LevelFile& s = scene.settings;
  GameObject* root = CreateGameObject("Level");
  auto* config = root->AddComponent<LevelConfig>();
  auto sprites = BackgroundSprites();
  auto id = [&](const std::string& name) {
    const int v = sprites->GetSpriteIdByName(name);
    // A missing sprite is only warned about; the negative number is still handed on to the config.
    if (v < 0) Log::Warning("Content.BuildProceduralScene : " + s.path + " names the background sprite " + name + ", which does not exist");
    return v;
  };
  config->BgSpriteCollectrion = sprites;
  config->CurrentLevelName = static_cast<Level::LevelName>(s.levelId);
  config->IdSkySlicedSprite = id(s.sky);
  config->IdSkyObjectSprite = id(s.skyObject);
  config->IdMd1Sprite = id(s.layers[0][0]);
  config->IdMd1SlicedSprite = id(s.layers[0][1]);
  config->IdMd2Sprite = id(s.layers[1][0]);
  config->IdMd2SlicedSprite = id(s.layers[1][1]);
  config->IdMd3Sprite = id(s.layers[2][0]);
  config->IdMd3SlicedSprite = id(s.layers[2][1]);
  config->LevelTopPosition = s.top;
  config->LevelBottomPosition = s.bottom;

  // The ground fill ends 20 world units below the lower bound: a bottom of -20 m gives -60.
  const RegionLook look{s.friction, s.groundColour, s.edgeColour, s.bottom * kUnits - 20};
  GameObject* regions = CreateGameObject("Planes", &root->transform());
  config->PlanesGoCont = Ref(regions);
  GameObject* constructorObject = CreateGameObject("LevelConstructor", &root->transform());
  auto* constructor = constructorObject->AddComponent<LevelConstructor>();
  constructor->CountOfEasyRegions = scene.countEasy;
  constructor->CountOfMediumRegions = scene.countMedium;
  constructor->CountOfHardRegions = scene.countHard;
  // The templates: the start region stands in the track as its region 0; the others are only
  // what copies are made from, and stay switched off.
  bool first = true;
  const struct {
    const std::vector<RegionFile>* pool;
    std::vector<Ref<PartOfLevel>>* slot;
  } sets[] = {{&scene.easy, &constructor->easyRegions}, {&scene.medium, &constructor->mediumRegions},
              {&scene.hard, &constructor->hardRegions}};
  for (const auto& set : sets)
    for (const RegionFile& r : *set.pool) {
      // The copy lambdas outlive this function and the scene it was given, so each region gets its
      // own shared copy of the data.
      auto shared = std::make_shared<const RegionFile>(r);
      PartOfLevel* part = nullptr;
      if (first) {
        GameObject* go = BuildRegion(shared, look, &regions->transform());
        part = go->GetComponent<PartOfLevel>();
        // Moved while still switched off, so that its ground is first placed at the final
        // position. The root is the region's centre, hence half the length is added to the left
        // edge.
        go->transform().SetPosition({(kStartRegionLeft + r.length / 2) * kUnits, 0, 0});
        go->SetActive(true);
        constructor->currentRegion = Ref(part);
        first = false;
      } else {
        GameObject* go = CreateGameObject("Template_" + std::string(KindName(r.difficulty)) + "_" + r.name, &regions->transform());
        go->SetActive(false);
        part = go->AddComponent<PartOfLevel>();
        part->Length = r.length * kUnits;
        part->levelDifficult = r.difficulty;
        part->copy = Template{go->name(), [shared, look] { return BuildRegion(shared, look, nullptr); }};
      }
      // The start region goes into the easy list as well, as its first entry. Leaving it out would
      // shift the numbers of all other templates against the draw.
      set.slot->push_back(Ref(part));
    }

  GameObject* art = CreateGameObject("Art", &root->transform());
  BuildLevelDecoration(art, s);
  config->ArtGoCont = Ref(art);

  // The rover's grid stands over the start region.
  if (auto* builder = FindObjectOfType<CarElement::RoverBuilder>(true)) {
    // The settings carry no ground, so the start region's pieces are added, shifted to where that
    // region stands, before the grid's origin is worked out from them.
    LevelFile start = s;
    LevelFile::Piece piece;
    for (const LevelFile::Piece& p : scene.easy.front().level.ground) {
      piece.points.clear();
      for (Vector2 q : p.points) piece.points.push_back({q.x + kStartRegionLeft, q.y});
      start.ground.push_back(piece);
    }
    builder->gridOrigin = GridOriginFor(start);
  }
  // Added last, when the config it points to has been filled in.
  GameObject* init = CreateGameObject("LevelInitial", &root->transform());
  init->AddComponent<LevelInitial>()->config = Ref(config);
}

}  // namespace

// Bad region files are logged but do not fail the check as long as each pool still holds enough
// regions.
bool CheckProceduralScene(std::string& error) {
  ProceduralScene scene = ReadProceduralScene(true);
  if (scene.refusal.empty()) return true;
  error = scene.refusal;
  return false;
}

void RegisterProceduralScenes() {
  // Without the scene file the scene is not registered at all, which is no error here.
  if (!std::filesystem::exists(SceneFilePath())) return;
  SceneManager::Register(kProceduralScene, -1, [] {
    // The files are read at each load of the scene, not at registration, so edited regions show up
    // the next time it is loaded. If they are refused by then, the reason is logged and nothing is
    // built.
    ProceduralScene scene = ReadProceduralScene(false);
    if (!scene.refusal.empty()) {
      Log::Error("ProceduralLevel.Build : " + scene.refusal);
      return;
    }
    BuildProceduralScene(scene);
  });
}

}  // namespace DH::Content
