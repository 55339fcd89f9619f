#pragma once
// The level checker: it loads a level through the game's own race scene, builds the level's
// reference rover (or the first rover of a new player), drives it with a simple policy (forward,
// and back when the rover tips too far; the jets lit and dropped where the level file says) and
// tells whether and how the finish was reached.
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/LevelFile.h"
#include "platform/events.h"
#include "platform/render.h"

namespace DH::Content {

struct LevelCheckOptions {
  bool starterRover = false;   // drive the first rover of a new player instead of the reference
  float maxSeconds = 600;      // of game time
  float stuckSeconds = 30;     // without getting farther
  float tiltLimit = 35;        // degrees either way before the policy counters
  bool holdForward = false;    // as a new player drives: forward the whole way, never back
  float waitSeconds = 0;       // of game time the rover stands at the start before forward is pressed
  bool trace = false;          // print the cabin's way each second (to standard error)
  std::string shotsFolder;     // when set, pictures of the drive go there (NAME_SECONDS.png)
  std::vector<float> shotSeconds{3, 20, 60};
};

struct LevelCheckResult {
  bool finished = false;
  float seconds = 0;     // the race time at the finish (or at the end)
  float metres = 0;      // the farthest distance reached
  std::string reason;    // why not, when not finished
  // What a new player pays in coins for the reference rover: the copies beyond the first rover's
  // parts and the upgrades to its levels; -1 with --starter and for a challenge day's premade rover.
  long long cost = -1;
  long long costCrystals = 0;  // beside the coins, for parts the shop sells for crystals
  std::string line;      // "Lvl_19: finished in 41.2 s, 812 m" or "Lvl_19: not finished: ..."
};

// The static checks of a level file that need no driving: the start is clear of the ground and
// the ground stays inside the altitude bounds. Empty when the level passes, else the reason.
std::string CheckLevelLayout(const LevelFile& file);

// The coins a new player pays for `file`'s reference rover at the shop's prices (the catalogue must
// be filled): the parts beyond those of the first rover, copy by copy, and each level's upgrades.
struct RoverCost {
  long long coins = 0, crystals = 0;
};
RoverCost ReferenceRoverCost(const LevelFile& file);

// What both checkers share. The race scene loaded as the boot would have it: the time service that
// counts the stopwatch, the renderer for pictures when `shotsFolder` is set (null otherwise), the
// scenes registered and "Game" asked for. The renderer is given back for the drive's pictures.
struct CheckRace {
  std::unique_ptr<Engine::Renderer> renderer;
  // Puts the renderer away again (before the engine is reset).
  void Close();
};
CheckRace StartCheckRace(const LevelCheckOptions& options);

// The checkers' driving policy: forward, and back while the nose is up too far (forward all the way
// with `holdForward`). Drive() presses for this frame and gives the rover's tilt; Release() lets
// both buttons go.
class CheckDriver {
 public:
  explicit CheckDriver(const LevelCheckOptions& options) : options_(options) {}
  float Drive();
  void Release();

 private:
  void Press(Engine::Event<bool>& click, bool& held, bool on);
  const LevelCheckOptions& options_;
  bool forward_ = false, back_ = false;
};

// Drives one level in the current game state, which must be fresh (a new process or a test's
// reset); the engine is reset and the race scene loaded by the check itself.
LevelCheckResult CheckLevel(const std::string& sceneName, const LevelCheckOptions& options);

}  // namespace DH::Content
