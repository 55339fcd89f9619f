#pragma once
// Text resources by path, the way the engine's resource folders are read: "Data/DailyMissionConfig"
// finds content/resources/Data/DailyMissionConfig.xml (or .json, .txt, or the bare name).
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Resources {
 public:
  // The folder that holds "resources/"; set by the app or a test, else (and after an empty text)
  // $DH_CONTENT_DIR, else the checkout's content folder for a program in its build folder, and
  // ../share/dunehopper beside the program's own folder for an installed one.
  static void SetContentDir(std::string dir);
  static const std::string& ContentDir();
  // Why the content folder cannot serve the game ("it is missing", "its levels/ folder cannot
  // be read (...)"); empty when it can.
  static std::string ContentDirProblem();
  static std::optional<std::string> LoadText(const std::string& path);
  // Names (without extension) of the text resources directly inside a resource folder, sorted.
  static std::vector<std::string> ListFolder(const std::string& folder);
};

}  // namespace Engine
