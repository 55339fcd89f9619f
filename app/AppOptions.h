#pragma once
// Command-line options of the game executable, and the run itself.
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
  std::string configServer;  // address of the static server with the configuration
  std::string input;   // a script of commands played between frames
  std::string report;  // where the end-of-run report goes
  bool logDebug = false;
  // The games service signs in a local player (its key pair in the data folder).
  bool localPlayer = false;
  bool help = false;
  bool version = false;
};

// Parses the flags; nothing (and the reason) for an unknown or malformed flag.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string Usage();
int Run(const Options& options);

}  // namespace DH::App
