/*
 * Picks the folder for the player's files, creates it and syncs it. DataFile goes through DataDir,
 * which resolves the place and makes it on every call, so a folder removed during a run is made
 * again.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/log.h"

namespace Engine {
namespace {

// Guards g_override, which ResolveDataDir copies out under the lock.
std::mutex g_pathsMutex;
std::string g_override;

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

// Trailing slashes go because DataFile adds its own; a lone "/" is kept.
void Paths::SetDataDirOverride(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::lock_guard<std::mutex> l(g_pathsMutex);
  g_override = std::move(dir);
}

std::string Paths::ResolveDataDir() {
  {
    std::lock_guard<std::mutex> l(g_pathsMutex);
    if (!g_override.empty()) return g_override;
  }
  // The XDG rules ignore relative values.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Testing the first character also turns down an empty value.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/dunehopper";
  return HomeDir() + "/.local/share/dunehopper";
}

bool Paths::MakeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::string path;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips the leading slash: "/a/b" makes "/a", then "/a/b" once no slash
    // is left.
    pos = dir.find('/', pos + 1);
    path = dir.substr(0, pos);
    if (path.empty()) continue;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  // EEXIST is also what mkdir gives for a plain file, so only this check proves a folder is there.
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Paths::DataDir() {
  std::string dir = ResolveDataDir();
  if (!MakeDirs(dir))
    Log::Error("Paths.DataDir : cannot create the data folder \"" + dir + "\": " + std::strerror(errno));
  return dir;
}

std::string Paths::DataFile(const std::string& name) { return DataDir() + "/" + name; }

void Paths::SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace Engine
