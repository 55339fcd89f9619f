/*
 * Turns the text of a level file into a LevelFile, or into one "PATH:LINE: reason" error.
 * ReadLevelFile loads the bytes and hands them to ParseLevelText, which runs through the
 * statements once, top to bottom, moving a pen that draws the ground from left to right. The small
 * helpers check single values and share a Reader, which knows the current line and keeps the
 * error. Checks that need the whole level, such as ground under the finish, wait until the last
 * line is read, and they use GroundAt just as later callers do.
 */
#include "content/scenes/LevelFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "economy/CoreDataShop.h"
#include "core/state/Level.h"
#include "gameplay/modes/GameMode.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "vehicle/parts/PartSpecialProperties.h"

namespace DH::Content {

namespace {

// Number applies this limit to whatever it reads, so lengths, rises and friction are bound by it
// as well as positions.
constexpr float kMaxCoordinate = 100000;  // metres
constexpr float kMinRun = 0.05f;          // the shortest ground segment, metres

// The place in the file and the error of one parse, passed by reference to the helpers.
struct Reader {
  std::string path;
  int line = 0;
  std::string error;
  bool Fail(const std::string& why) {
    // The first reason stays, so a later failure in the same statement cannot hide the cause. The
    // false it returns lets callers write `return r.Fail(...)` or `ok = r.Fail(...)`.
    if (error.empty()) error = path + ":" + std::to_string(line) + ": " + why;
    return false;
  }
};

bool Number(Reader& r, const std::string& text, float& out, const char* what) {
  // strtof sets errno on a range error but does not clear it on success, so an old value would
  // make a good number fail.
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // The end test refuses trailing text such as "12m", and isfinite refuses the "inf" and "nan"
  // that strtof accepts. On failure `out` keeps its old value, which the optional arguments'
  // defaults rely on.
  if (text.empty() || errno != 0 || !end || *end != '\0' || !std::isfinite(v))
    return r.Fail(std::string(what) + " must be a number, not '" + text + "'");
  if (std::fabs(v) > kMaxCoordinate) return r.Fail(std::string(what) + " is out of range: " + text);
  out = v;
  return true;
}

bool Whole(Reader& r, const std::string& text, int& out, const char* what) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || !end || *end != '\0' || v < -1000000 || v > 1000000)
    return r.Fail(std::string(what) + " must be a whole number, not '" + text + "'");
  out = static_cast<int>(v);
  return true;
}

bool Positive(Reader& r, float v, const char* what) {
  // Written as a negation so that a NaN would be refused too.
  if (!(v > 0)) return r.Fail(std::string(what) + " must be above 0");
  return true;
}

bool KnownLevel(int id) { return !LevelNameText(id).empty(); }

// The match is exact, including case, and `out` is left alone when no part has the name.
bool PartByName(const std::string& name, CoreDataShop::PartType& out) {
  for (CoreDataShop::PartType t : CoreDataShop::AllPartTypes())
    if (CoreDataShop::PartTypeName(t) == name) {
      out = t;
      return true;
    }
  return false;
}

// The id in a scene or file name "Lvl_19" (".level" allowed), or -1.
int IdOfName(const std::string& path) {
  // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole string is
  // taken as the name.
  std::string base = path.substr(path.find_last_of('/') + 1);
  if (base.size() > 6 && base.compare(base.size() - 6, 6, ".level") == 0) base.resize(base.size() - 6);
  if (base.rfind("Lvl_", 0) != 0) return -1;
  const std::string digits = base.substr(4);
  // At most six digits are let through, so std::stoi cannot overflow or throw. "Lvl_19.level"
  // gives 19, "Lvl_19b" gives -1.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) return -1;
  return std::stoi(digits);
}

}  // namespace

// Finds the piece that spans x, then interpolates along its segment. With points (0, 0) and (10,
// 5), x = 4 gives t = 0.4 and a height of 2. This needs the points of a piece to run left to
// right, which the parser enforces.
std::optional<float> LevelFile::GroundAt(float x) const {
  for (const Piece& p : ground) {
    if (p.points.size() < 2 || x < p.points.front().x || x > p.points.back().x) continue;
    for (size_t i = 1; i < p.points.size(); ++i) {
      const Engine::Vector2 a = p.points[i - 1], b = p.points[i];
      // The first segment whose right end reaches x is the one, so an x exactly on a shared point
      // is answered by the segment on its left, with t = 1.
      if (x > b.x) continue;
      const float t = (b.x - a.x) > 0 ? (x - a.x) / (b.x - a.x) : 0;
      return a.y + (b.y - a.y) * t;
    }
  }
  return std::nullopt;
}

// Between points the ground is straight, so the maximum lies at a point inside the range or at one
// of its ends. On a slope from (0, 0) to (10, 5), the range 2 to 4 holds no point and the ends
// give 1 and 2, so the result is 2. A range with no ground at all returns -1e30.
float LevelFile::HighestGround(float x0, float x1) const {
  float best = -1e30f;
  for (const Piece& p : ground)
    for (size_t i = 0; i < p.points.size(); ++i) {
      const Engine::Vector2 q = p.points[i];
      if (q.x >= x0 && q.x <= x1) best = std::max(best, q.y);
    }
  for (float x : {x0, x1})
    if (auto g = GroundAt(x)) best = std::max(best, *g);
  return best;
}

std::optional<LevelFile> ParseLevelText(const std::string& text, const std::string& path, std::string& error) {
  LevelFile f;
  f.path = path;
  Reader r;
  r.path = path;
  std::istringstream in(text);
  std::string raw;
  bool haveLevel = false, haveFinish = false;
  int finishLine = 0, lastLine = 0, groundLine = 0;
  // Each checkpoint with its line, because `checkpoints` holds positions alone and the comparison
  // with the finish happens after the loop, when the finish may stand on a later line.
  std::vector<std::pair<float, int>> checkpointLines;
  // Points into f.ground, whose elements may move when it grows, so it must be taken again after
  // each emplace_back.
  LevelFile::Piece* piece = nullptr;
  // The pen: the last ground point, from which the relative statements go on.
  Engine::Vector2 at{};
  // Appends a ground point, refusing one that does not go on to the right.
  auto add = [&](Engine::Vector2 p) {
    if (!piece) return r.Fail("a ground piece needs a 'from' first");
    // The small tolerance absorbs float rounding, so a step of exactly 0.05 m is not refused.
    if (p.x - at.x < kMinRun - 1e-4f) return r.Fail("the ground must go on to the right (at least 0.05 m a step)");
    if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate) return r.Fail("the ground goes out of range");
    piece->points.push_back(p);
    at = p;
    return true;
  };
  while (std::getline(in, raw)) {
    ++r.line;
    // The file is opened in binary mode, so a Windows line ending leaves its '\r' here.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // The cut happens before the words are split, so a colour cannot be written with a leading
    // '#'.
    if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Blank and comment lines do not count, so an error about something absent names the last real
    // statement.
    lastLine = r.line;
    const std::string& k = w[0];
    // Checks the number of values after the keyword. It must come first in each && chain, because
    // the w[1], w[2] and so on that follow are read without a check of their own.
    auto args = [&](size_t min, size_t max) {
      if (w.size() - 1 < min || w.size() - 1 > max)
        return r.Fail("'" + k + "' takes " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                      " value" + (max == 1 ? "" : "s"));
      return true;
    };
    float a = 0, b = 0, c = 0;
    bool ok = true;
    if (k == "level") {
      int id = 0;
      ok = args(1, 1) && Whole(r, w[1], id, "the level id");
      if (ok && !KnownLevel(id)) ok = r.Fail("no level has the id " + w[1]);
      // A path that is not of the "Lvl_N" form gives -1 and may hold any known level.
      if (ok && IdOfName(path) >= 0 && IdOfName(path) != id)
        ok = r.Fail("the file of level " + std::to_string(IdOfName(path)) + " says level " + w[1]);
      f.levelId = id;
      haveLevel = true;
    } else if (k == "top" || k == "bottom") {
      ok = args(1, 1) && Number(r, w[1], a, k == "top" ? "the top altitude" : "the bottom altitude");
      (k == "top" ? f.top : f.bottom) = a;
    } else if (k == "friction") {
      ok = args(1, 1) && Number(r, w[1], a, "the friction");
      if (ok && (a < 0 || a > 5)) ok = r.Fail("the friction must lie between 0 and 5");
      f.friction = a;
    } else if (k == "sky" || k == "sky-object") {
      ok = args(1, 1);
      if (ok) (k == "sky" ? f.sky : f.skyObject) = w[1];
    } else if (k == "layer1" || k == "layer2" || k == "layer3") {
      ok = args(2, 2);
      if (ok) {
        // The sixth character is the layer's digit, so "layer1" fills row 0 and "layer3" row 2.
        const int i = k[5] - '1';
        f.layers[i][0] = w[1];
        f.layers[i][1] = w[2];
      }
    } else if (k == "ground-colour") {
      ok = args(2, 2);
      std::optional<Engine::Color> fill, edge;
      if (ok) fill = Engine::ParseHexColor(w[1]), edge = Engine::ParseHexColor(w[2]);
      if (ok && (!fill || !edge)) ok = r.Fail("ground colours are RRGGBB or RRGGBBAA");
      if (ok) {
        f.groundColour = *fill;
        f.edgeColour = *edge;
      }
    } else if (k == "snowfall" || k == "lightning") {
      ok = args(2, 2) && Number(r, w[1], a, "the least") && Number(r, w[2], b, "the most");
      if (ok && (a < 0 || b < a || b <= 0)) ok = r.Fail(k + " needs 0 <= least <= most and a most above 0");
      if (ok) {
        (k == "snowfall" ? f.snowMin : f.lightningMin) = a;
        (k == "snowfall" ? f.snowMax : f.lightningMax) = b;
      }
    } else if (k == "snow") {
      ok = args(2, 2) && Number(r, w[1], a, "x") && Number(r, w[2], b, "the length");
      if (ok && b <= 0) ok = r.Fail("snow needs a length above 0");
      if (ok) f.snowFields.push_back({a, b});
    } else if (k == "airship") {
      ok = args(0, 0);
      f.airship = true;
    } else if (k == "from") {
      ok = args(2, 2) && Number(r, w[1], a, "x") && Number(r, w[2], b, "y");
      // The first piece may begin anywhere; later ones must start at least 0.05 m past the pen,
      // which keeps the pieces in order and apart.
      if (ok && !f.ground.empty() && a < at.x + kMinRun) ok = r.Fail("a new ground piece must begin right of the last one");
      if (ok) {
        f.ground.emplace_back();
        piece = &f.ground.back();
        piece->points.push_back({a, b});
        at = {a, b};
        if (!groundLine) groundLine = r.line;
      }
    } else if (k == "flat") {
      ok = args(1, 1) && Number(r, w[1], a, "the length") && Positive(r, a, "the length") && add({at.x + a, at.y});
    } else if (k == "slope") {
      ok = args(2, 2) && Number(r, w[1], a, "the length") && Number(r, w[2], b, "the rise") &&
           Positive(r, a, "the length") && add({at.x + a, at.y + b});
    } else if (k == "step") {
      // A step still runs 0.2 m to the right, since vertical ground would break the rule in `add`.
      // From (10, 2), `step 1` leads to (10.2, 3).
      ok = args(1, 1) && Number(r, w[1], a, "the rise") && add({at.x + 0.2f, at.y + a});
    } else if (k == "point") {
      ok = args(2, 2) && Number(r, w[1], a, "dx") && Number(r, w[2], b, "dy") && add({at.x + a, at.y + b});
    } else if (k == "hills") {
      int count = 0;
      ok = args(3, 3) && Number(r, w[1], a, "the length") && Number(r, w[2], b, "the height") &&
           Whole(r, w[3], count, "the count") && Positive(r, a, "the length");
      // The 1 m minimum also keeps the samples legal: twelve to a hill are then at least 0.083 m
      // apart, above the 0.05 m that `add` demands.
      if (ok && (count < 1 || a / count < 1)) ok = r.Fail("hills need a count of 1 or more, each at least 1 m long");
      if (ok) {
        const Engine::Vector2 o = at;
        const int samples = std::max(count * 12, static_cast<int>(a));
        for (int i = 1; i <= samples && ok; ++i) {
          const float t = static_cast<float>(i) / samples;
          // A raised cosine: each hill starts and ends at the old height, with its crest in the
          // middle. `hills 40 3 2` takes 40 samples of 1 m, with crests of 3 m at 10 m and 30 m.
          ok = add({o.x + a * t, o.y + b * 0.5f * (1 - std::cos(t * count * 2 * 3.14159265f))});
        }
      }
    } else if (k == "jump") {
      ok = args(2, 2) && Number(r, w[1], a, "the length") && Number(r, w[2], b, "the height") &&
           Positive(r, a, "the length") && Positive(r, b, "the height");
      if (ok) {
        // A kicker: a ramp that curves up, then a short drop back to where it began.
        const Engine::Vector2 o = at;
        for (int i = 1; i <= 10 && ok; ++i) {
          const float t = i / 10.f;
          // The height grows with the square of t: `jump 5 2` is 0.5 m up at 2.5 m and 2 m up at 5
          // m. A jump shorter than 0.5 m fails in `add`, as its ten steps become too short.
          ok = add({o.x + a * t, o.y + b * t * t});
        }
        if (ok) ok = add({o.x + a + 0.3f, o.y});
      }
    } else if (k == "gap") {
      ok = args(1, 2) && Number(r, w[1], a, "the gap") && Positive(r, a, "the gap") &&
           (w.size() < 3 || Number(r, w[2], b, "the rise"));
      if (ok && !piece) ok = r.Fail("a gap needs ground before it");
      // The far edge becomes the first point of a new piece, so GroundAt finds nothing over the
      // hole. A ground statement must follow, or the piece fails the two-point check at the end.
      if (ok) {
        f.ground.emplace_back();
        piece = &f.ground.back();
        at = {at.x + a, at.y + b};
        piece->points.push_back(at);
      }
    } else if (k == "checkpoint") {
      ok = args(1, 1) && Number(r, w[1], a, "x") && Positive(r, a, "a checkpoint's x");
      if (ok) {
        f.checkpoints.push_back(a);
        checkpointLines.push_back({a, r.line});
      }
    } else if (k == "finish") {
      ok = args(1, 1) && Number(r, w[1], a, "x") && Positive(r, a, "the finish's x");
      if (ok && haveFinish) ok = r.Fail("a level has one finish");
      f.finish = a;
      haveFinish = true;
      finishLine = r.line;
    } else if (k == "coin") {
      int value = 1;
      // Values go by position, so a coin's worth can be given only after a height, as in `coin 30
      // 1 5`.
      ok = args(1, 3) && Number(r, w[1], a, "x") && (w.size() < 3 || Number(r, w[2], b, "the height")) &&
           (w.size() < 4 || Whole(r, w[3], value, "the coin's value"));
      if (ok && value != 1 && value != 3 && value != 5) ok = r.Fail("a coin is worth 1, 3 or 5");
      f.loot.push_back({k, a, w.size() < 3 ? 1.f : b, r.line, value});
    } else if (k == "battery" || k == "dropbox") {
      ok = args(1, 2) && Number(r, w[1], a, "x") && (w.size() < 3 || Number(r, w[2], b, "the height"));
      f.loot.push_back({k, a, w.size() < 3 ? 1.f : b, r.line});
    } else if (k == "event-loot") {
      // The seasonal events' pickups: Christmas tokens, pumpkins, candy and the two Halloween boxes.
      static const char* const kinds[] = {"token", "pumpkin", "candy", "halloween-box-1", "halloween-box-2"};
      ok = args(2, 3) && Number(r, w[2], a, "x") && (w.size() < 4 || Number(r, w[3], b, "the height"));
      if (ok && std::find(std::begin(kinds), std::end(kinds), w[1]) == std::end(kinds))
        ok = r.Fail("no event loot is called " + w[1] + " (token, pumpkin, candy, halloween-box-1, halloween-box-2)");
      if (ok) f.loot.push_back({w[1], a, w.size() < 4 ? 1.f : b, r.line});
    } else if (k == "hazard") {
      ok = args(2, 2) && Number(r, w[2], a, "x");
      // The kind is not checked here; BuildHazards logs a warning for one it does not know.
      if (ok) f.hazards.push_back({w[1], a, 0, r.line});
    } else if (k == "rover-part") {
      int row = 0, col = 0;
      CoreDataShop::PartType type{};
      ok = args(3, 4) && Whole(r, w[1], row, "the row") && Whole(r, w[2], col, "the column");
      if (ok && (row < 0 || row > 4 || col < 0 || col > 9)) ok = r.Fail("a rover part lies inside rows 0-4, columns 0-9");
      if (ok && !PartByName(w[3], type)) ok = r.Fail("no part is called " + w[3]);
      if (ok && w.size() > 4) ok = Number(r, w[4], c, "the rotation");
      // Takes 0, 90, -180 and other multiples of 90, and refuses 45.
      if (ok && std::fmod(std::fabs(c), 90.f) != 0) ok = r.Fail("a rotation is a quarter turn");
      if (ok) {
        using PS = CoreData::CarConstructor::PartShortInfo;
        if (type == CoreDataShop::PartType::cabin) {
          // The cabin also fills the next row and column, so it must start one short of the last
          // of each. At row 1, column 4 it takes (1, 4) and (1, 5) as cabin and marks (2, 4) and
          // (2, 5) Locked.
          if (row > 3 || col > 8) ok = r.Fail("the cabin takes 2 x 2 cells inside the grid");
          if (ok) {
            f.rover[static_cast<size_t>(row)][static_cast<size_t>(col)] = PS(type, 0);
            f.rover[static_cast<size_t>(row)][static_cast<size_t>(col + 1)] = PS(type, 0);
            f.rover[static_cast<size_t>(row + 1)][static_cast<size_t>(col)] = PS(CoreDataShop::PartType::Locked, 0);
            f.rover[static_cast<size_t>(row + 1)][static_cast<size_t>(col + 1)] = PS(CoreDataShop::PartType::Locked, 0);
          }
        } else {
          f.rover[static_cast<size_t>(row)][static_cast<size_t>(col)] = PS(type, c);
        }
        f.hasRover = true;
      }
    } else if (k == "rover-level") {
      CoreDataShop::PartType type{};
      int level = 0;
      ok = args(2, 2) && Whole(r, w[2], level, "the level");
      if (ok && !PartByName(w[1], type)) ok = r.Fail("no part is called " + w[1]);
      if (ok && (level < 0 || level > 10)) ok = r.Fail("an upgrade level lies between 0 and 10");
      if (ok) f.roverLevels.push_back({type, level});
    } else if (k == "rover-jet") {
      ok = args(2, 2) && Number(r, w[1], a, "where the jets are lit") && Number(r, w[2], b, "where they are dropped") &&
           Positive(r, a, "where the jets are lit");
      if (ok && b <= a) ok = r.Fail("the jets are dropped after they are lit");
      // jetFrom starts at -1 and a lit position is above 0, so a value of 0 or more means an
      // earlier line has set it.
      if (ok && f.jetFrom >= 0) ok = r.Fail("the jets are lit once a run");
      if (ok) {
        f.jetFrom = a;
        f.jetTo = b;
      }
    } else {
      ok = r.Fail("unknown statement '" + k + "'");
    }
    // The first bad statement ends the parse, so values stored by a failed statement never reach
    // the caller.
    if (!ok) {
      error = r.error;
      return std::nullopt;
    }
  }
  // The whole level's checks, each naming the line it concerns.
  auto refuse = [&](int line, const std::string& why) {
    error = path + ":" + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  if (r.line == 0 && text.empty()) return refuse(0, "the level file is empty");
  if (!haveLevel) return refuse(lastLine, "no 'level' line");
  size_t points = 0;
  for (const auto& p : f.ground) points += p.points.size();
  if (f.ground.empty() || points < 2) return refuse(groundLine ? groundLine : lastLine, "the ground needs at least two points");
  for (const auto& p : f.ground)
    if (p.points.size() < 2) return refuse(groundLine, "every ground piece needs at least two points");
  if (!(f.top > f.bottom)) return refuse(lastLine, "the top altitude must lie above the bottom one");
  if (!haveFinish) return refuse(lastLine, "no finish");
  if (!f.GroundAt(0)) return refuse(groundLine, "there is no ground under the start (x = 0)");
  if (!f.GroundAt(f.finish)) return refuse(finishLine, "there is no ground under the finish");
  for (auto [x, line] : checkpointLines) {
    if (x >= f.finish) return refuse(line, "a checkpoint must come before the finish");
    if (!f.GroundAt(x)) return refuse(line, "there is no ground under the checkpoint");
  }
  // Checkpoints may be written in any order; readers get them from left to right.
  std::sort(f.checkpoints.begin(), f.checkpoints.end());
  return f;
}

std::optional<LevelFile> ReadLevelFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ":0: the level file cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLevelText(text.str(), path, error);
}

std::string LevelFolder() { return Engine::Resources::ContentDir() + "/levels"; }
std::string LevelFilePath(const std::string& sceneName) { return LevelFolder() + "/" + sceneName + ".level"; }

}  // namespace DH::Content
