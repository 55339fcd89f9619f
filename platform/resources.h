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
  // the build's content folder.
  static void SetContentDir(std::string dir);
  static const std::string& ContentDir();
  static std::optional<std::string> LoadText(const std::string& path);
  // Names (without extension) of the text resources directly inside a resource folder, sorted.
  static std::vector<std::string> ListFolder(const std::string& folder);
};

}  // namespace Engine
