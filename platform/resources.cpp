#include "platform/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine {
namespace fs = std::filesystem;
namespace {
std::string DefaultDir() {
  if (const char* env = std::getenv("DH_CONTENT_DIR")) return std::string(env);
  return std::string(DH_CONTENT_DIR);
}
std::string& Dir() {
  static std::string dir = DefaultDir();
  return dir;
}
const char* kExtensions[] = {"", ".xml", ".json", ".txt", ".csv"};
}  // namespace

void Resources::SetContentDir(std::string dir) { Dir() = dir.empty() ? DefaultDir() : std::move(dir); }
const std::string& Resources::ContentDir() { return Dir(); }

std::optional<std::string> Resources::LoadText(const std::string& path) {
  // Resource paths never leave the resource folder.
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') return std::nullopt;
  fs::path base = fs::path(Dir()) / "resources";
  for (const char* ext : kExtensions) {
    fs::path p = base / (path + ext);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    std::ifstream in(p, std::ios::binary);
    if (!in) continue;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  return std::nullopt;
}

std::vector<std::string> Resources::ListFolder(const std::string& folder) {
  std::vector<std::string> out;
  if (folder.find("..") != std::string::npos) return out;
  fs::path p = fs::path(Dir()) / "resources" / folder;
  std::error_code ec;
  if (!fs::is_directory(p, ec)) return out;
  for (auto& e : fs::directory_iterator(p, ec))
    if (e.is_regular_file()) out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace Engine
