#include "platform/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Engine {
namespace fs = std::filesystem;
namespace {
// Where the content is when nobody names a folder. A program run from its build folder (the
// game, the tools, the tests) reads the checkout's content, so an edit shows at its next start;
// an installed program reads the copy installed with it, <prefix>/share/dunehopper beside its
// <prefix>/bin, wherever the prefix is.
std::string DefaultDir() {
  if (const char* env = std::getenv("DH_CONTENT_DIR"); env && *env) return std::string(env);
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) return std::string(DH_CONTENT_DIR);
  const fs::path folder = program.parent_path();
  const fs::path build(DH_BUILD_DIR);
  auto same = [](const fs::path& a, const fs::path& b) {
    std::error_code e;
    return fs::equivalent(a, b, e);
  };
  // The build puts its programs in the build folder and its direct subfolders (tests/, bench/).
  if (same(folder, build) || same(folder.parent_path(), build)) return std::string(DH_CONTENT_DIR);
  return (folder / DH_INSTALLED_CONTENT).lexically_normal().string();
}
std::string& Dir() {
  static std::string dir = DefaultDir();
  return dir;
}
const char* kExtensions[] = {"", ".xml", ".json", ".txt", ".csv"};
}  // namespace

void Resources::SetContentDir(std::string dir) { Dir() = dir.empty() ? DefaultDir() : std::move(dir); }
const std::string& Resources::ContentDir() { return Dir(); }

std::string Resources::ContentDirProblem() {
  auto problem = [](const fs::path& p, const std::string& what) -> std::string {
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
      return what + " cannot be read (" + ec.message() + ")";
    if (fs::exists(st) && !fs::is_directory(st)) return what + " is no folder";
    if (!fs::is_directory(st)) return what + " is missing";
    fs::directory_iterator it(p, ec);
    if (ec) return what + " cannot be read (" + ec.message() + ")";
    return {};
  };
  const fs::path dir(Dir());
  std::string why = problem(dir, "it");
  // The data tables and the level files: without either the game cannot start.
  if (why.empty()) why = problem(dir / "resources", "its resources/ folder");
  if (why.empty()) why = problem(dir / "levels", "its levels/ folder");
  return why;
}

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
