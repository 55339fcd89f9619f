#pragma once
// Where the game keeps the player's files: the stored settings, the device identifier and the
// like. The app may name a folder (--data-dir); otherwise it is $XDG_DATA_HOME/dunehopper, else
// ~/.local/share/dunehopper.
#include <string>

namespace Engine {

class Paths {
 public:
  // The folder given on the command line; an empty text goes back to the default place.
  static void SetDataDirOverride(std::string dir);
  // The data folder, made (with its parents) on first use. If it cannot be made an error line
  // says so and the path is still returned, so the callers' own file errors follow.
  static std::string DataDir();
  // A file inside the data folder.
  static std::string DataFile(const std::string& name);
  // The folder the rules above pick, without making it.
  static std::string ResolveDataDir();
  // Makes a folder and its parents; true when it exists afterwards.
  static bool MakeDirs(const std::string& dir);
  // Flushes the folder holding `path`, so a file just made or renamed there survives a crash.
  static void SyncFolderOf(const std::string& path);
};

}  // namespace Engine
