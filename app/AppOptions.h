#pragma once
// Command-line options of the game executable, and the run itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace DH::App {

struct Options {
  bool headless = false;
  int frames = -1;  // -1: until the window closes (headless: 900)
  std::string dataDir;
  std::string screenshot;
  std::string contentDir;
  std::string ntpServer;     // host name of the network-time server
  int ntpPort = 0;           // its UDP port; 0: the default
  std::string configServer;  // address of the static server with the configuration
  std::string syncServer;    // base address of the sync server; empty: the sync is off
  std::string input;   // a script of commands played between frames
  std::string report;  // where the end-of-run report goes
  bool logDebug = false;
  // The developer's start: once the boot is over, the developer mode on this challenge level
  // ("Day_" plus it); 0: the game as players get it.
  int developerChallenge = 0;
  // The games service signs in a local player (its key pair in the data folder).
  bool localPlayer = false;
  bool help = false;
  bool version = false;
  // The dunehopper:// link the game was opened with (the desktop hands it over as the one
  // argument that is no flag).
  std::string link;
  // Where a headless run's frame clock starts (--clock); the device clock's present when empty.
  std::optional<std::int64_t> clockStartUtcTicks;
};

// Parses the flags; nothing (and the reason) for an unknown or malformed flag.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string Usage();

// One run of the game as the executable makes it, in three steps so that a test can drive the
// same set-up and frame loop: Start() sets everything up (0, or the exit status of a script
// that cannot be read or of a content folder that cannot serve), Step() plays the script's
// commands that are due and runs one frame, false once the run is over, and Finish() ends it
// (quit report, screenshot, save, report, "scene:" line) and gives the exit status.
class Session {
 public:
  explicit Session(Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  int Start();
  bool Step();
  int Finish();
  long long frames() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

int Run(const Options& options);

}  // namespace DH::App
