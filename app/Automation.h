#pragma once
// Scripted runs of the game: `--input FILE` plays a script of one command a line between frames,
// and `--report FILE` writes what the run ended with as one JSON object.
//
// Script commands (blank lines and lines starting with '#' are skipped):
//   wait FRAMES                      run that many frames
//   wait-scene NAME [timeout F]      until NAME is the active scene
//   wait-state NAME [timeout F]      until the game state is NAME (a CoreData::GameState member)
//   wait-object NAME [timeout F]     until an active object of that name exists
//   tap X Y                          a one-frame touch at pixel (X, Y) of the frame (1280 x 720
//                                    until a resize), counted from its top-left corner as in a
//                                    screenshot
//   tap NAME                         a one-frame touch at the centre of the named touch item
//   drag X1 Y1 X2 Y2 FRAMES          a touch at (X1, Y1) moved evenly to (X2, Y2) over FRAMES
//                                    frames and lifted there (a few frames make a flick)
//   press KEY | hold KEY | release KEY   KEY: back, left, right, up, down, space
//   screenshot PATH                  a PNG of the last drawn frame
//   resize W H                       the window (or the headless frame) becomes W x H pixels, as
//                                    a player resizing the window; waits until the frame has it
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace Engine {
class Renderer;
}

namespace DH::App {

struct ScriptCommand {
  enum class Kind { Wait, WaitScene, WaitState, WaitObject, TapPoint, TapName, Drag, Press, Hold, Release, Type, Screenshot, Resize };
  Kind kind = Kind::Wait;
  int line = 0;          // 1-based line in the script file
  std::string source;    // the line as written, for messages
  std::string name;      // scene, state, object, touch item, path or typed text
  int frames = 0;        // wait: frames to run; waits for a condition: the timeout
  float x = 0, y = 0;    // tap X Y: top-left pixels; drag: where the touch begins
  float x2 = 0, y2 = 0;  // drag: where it is lifted
  int width = 0, height = 0;  // resize: the new frame size in pixels
  Engine::KeyCode key = Engine::KeyCode::Back;
};

// A wait for a condition gives up after this many frames unless the line names its own timeout.
constexpr int kDefaultWaitTimeout = 6000;
// How long a resize waits for the window to take the size it asked for (2 s).
constexpr int kResizeWaitFrames = 120;
// The sizes a resize accepts.
constexpr int kMinFrameWidth = 320, kMinFrameHeight = 240, kMaxFrameWidth = 7680, kMaxFrameHeight = 4320;

// Parses a whole script; on the first bad line, false and "LINE: reason" in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

// Plays a parsed script. `BeforeFrame` runs the commands due before the next frame and says
// whether that frame should run; once it answers false the run ends, and `failed()` tells
// whether a wait timed out or a command could not be carried out (`message()` names it).
class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  // `renderer` takes the screenshots; none writes an error for a screenshot command.
  bool BeforeFrame(Engine::Renderer* renderer);
  void AfterFrame() { ++framesInCommand_; }
  bool finished() const { return next_ >= commands_.size(); }
  bool failed() const { return failed_; }
  const std::string& message() const { return message_; }
  // The command the script is at (for a run that stops before the script ended).
  const ScriptCommand* current() const { return finished() ? nullptr : &commands_[next_]; }

 private:
  bool ConditionHolds(const ScriptCommand& c) const;
  void Fail(const ScriptCommand& c, const std::string& why);
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  int framesInCommand_ = 0;
  bool started_ = false;  // the current command has begun
  bool failed_ = false;
  std::string message_;
};

// The screen point (lower-left pixels) of the centre of the active touch item named `name`,
// through the camera that draws it; none when there is no such item.
std::optional<Engine::Vector2> TouchItemCentre(const std::string& name);

// The end-of-run report: scene, state, frames, level, mode, currencies, experience,
// player_level and levels, as one JSON object.
std::string BuildReport(long long frames);
bool WriteReport(const std::string& path, const std::string& report, std::string& error);

}  // namespace DH::App
