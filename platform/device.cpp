/*
 * Keeps a stable identifier for the device, turns a locale text into a language name and holds the
 * screen-sleep time-out. The identifier comes from memory, else from its file, else, when that
 * file is damaged, from the copy held by Prefs, and is made new when none of these serves. One
 * mutex covers the folder and the identifier in memory; the language mapping keeps no state and
 * the time-out is an atomic of its own.
 */
#include "platform/device.h"

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"

namespace Engine {
namespace {

// Held through the whole of UniqueIdentifier, file access included, so two threads that ask first
// at the same time cannot make two different identifiers.
std::mutex g_deviceMutex;
std::string g_folder;  // "" = the data folder
// Empty means not read yet in this process.
std::string g_cached;

// Strict on purpose: upper-case digits fail as well, since NewIdentifier writes lower case. Both
// the file and the settings' copy must pass this before they are used.
bool IsIdentifier(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A short read of the random device counts as a failure; the fallback then overwrites all 16
// bytes, so no unset byte gets into the text.
std::string NewIdentifier() {
  unsigned char bytes[16];
  bool filled = false;
  if (FILE* f = std::fopen("/dev/urandom", "rb")) {
    filled = std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes;
    std::fclose(f);
  }
  if (!filled) {
    std::random_device rd;
    for (auto& b : bytes) b = static_cast<unsigned char>(rd());
  }
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    // High half first: the byte 0x3f becomes "3f".
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  return id;
}

// Writes the file whole or not at all: a new file beside it, flushed, then renamed over.
bool WriteIdentifier(const std::string& path, const std::string& id, std::string& why) {
  const std::string tmp = path + ".tmp";
  // O_TRUNC clears a temporary file left by a run that ended half-way; mode 0600 lets just the
  // owner read the identifier.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return why = std::strerror(errno), false;
  const std::string text = id + "\n";
  // The text is flushed before the rename. In the other order a power cut could leave the final
  // name pointing at a file without its content.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  ::close(fd);
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    // A failed write has already set its reason; here the reason of a failed rename is taken
    // before unlink can change errno.
    if (ok) why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder: as durable as a committed save.
  Paths::SyncFolderOf(path);
  return true;
}

constexpr const char* kStoreCopyKey = "device_identifier";

}  // namespace

void Device::SetIdentifierFolder(std::string dir) {
  std::lock_guard<std::mutex> l(g_deviceMutex);
  g_folder = std::move(dir);
  // Without this the identifier of the previous folder would still be returned.
  g_cached.clear();
}

std::string Device::UniqueIdentifier() {
  std::lock_guard<std::mutex> l(g_deviceMutex);
  if (!g_cached.empty()) return g_cached;
  std::string folder = g_folder.empty() ? Paths::DataDir() : g_folder;
  if (!g_folder.empty()) Paths::MakeDirs(folder);
  const std::string path = folder + "/" + kIdentifierFile;
  // The identifier has a second copy inside the settings file (written with its saves): a file
  // that is there but damaged gives way to that copy, so the integrity data of the profile, which
  // is made with the identifier, still matches. A device without the file is a new device.
  std::optional<std::string> copy = Prefs::GetMeta(kStoreCopyKey);
  // A malformed copy counts as no copy, so it can never be written over the file.
  if (copy && !IsIdentifier(*copy)) copy.reset();
  // Four cases follow: a file with a good identifier is used; one with other content, or one that
  // exists but does not open, is damaged; a file that does not exist leaves this false, and then
  // even a good copy is ignored.
  bool damaged = false;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    // WriteIdentifier ends the text with a newline, so trailing line ends and blanks go before the
    // strict test. Leading blanks stay and make the file count as damaged.
    std::string text = ss.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (IsIdentifier(text)) {
      g_cached = text;
      Prefs::SetMeta(kStoreCopyKey, g_cached);  // the settings' copy follows the device
      return g_cached;
    }
    damaged = true;
  } else if (access(path.c_str(), F_OK) == 0) {
    damaged = true;
  }
  std::string why;
  if (damaged && copy) {
    g_cached = *copy;
    Log::Warning("Device.UniqueIdentifier : the device identifier in \"" + path +
                 "\" is unreadable or malformed; restored it from the copy in the settings file");
    // A failed repair is just logged: the restored identifier is returned all the same, and the
    // copy is still there for the next run.
    if (!WriteIdentifier(path, g_cached, why))
      Log::Warning("Device.UniqueIdentifier : cannot write \"" + path + "\" (" + why + ")");
    return g_cached;
  }
  if (damaged)
    Log::Warning("Device.UniqueIdentifier : the device identifier in \"" + path +
                 "\" is unreadable or malformed, and the settings hold no copy; making a new one");
  g_cached = NewIdentifier();
  // Replaces any older copy, so file and settings agree again after a new identifier is made.
  Prefs::SetMeta(kStoreCopyKey, g_cached);
  if (!WriteIdentifier(path, g_cached, why))
    Log::Warning("Device.UniqueIdentifier : cannot write \"" + path + "\" (" + why +
                 "); the new identifier holds for this run only");
  return g_cached;
}

// For "pt_BR.UTF-8" the text is cut at the dot, "pt" becomes the language and "BR" the region,
// which gives "Portuguese". The region matters for Chinese alone.
std::string Device::LanguageFromLocale(std::string_view locale) {
  // "ll[_RR][.charset][@modifier]"
  const size_t cut = locale.find_first_of(".@");
  std::string_view base = locale.substr(0, cut);
  if (base.empty() || base == "C" || base == "POSIX") return "English";
  std::string lang, region;
  const size_t sep = base.find_first_of("_-");
  // Case is folded by hand for ASCII letters, so the result does not depend on the C locale in
  // force.
  for (char c : base.substr(0, sep)) lang += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (sep != std::string_view::npos)
    for (char c : base.substr(sep + 1)) region += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (lang == "zh") {
    if (region == "CN" || region == "SG" || region == "HANS") return "ChineseSimplified";
    if (region == "TW" || region == "HK" || region == "MO" || region == "HANT") return "ChineseTraditional";
    return "Chinese";
  }
  // Matched on the language code alone, so "en_GB" and "en_US" both give "English". "iw" and "in"
  // are the older codes of Hebrew and Indonesian.
  static const struct {
    const char* code;
    const char* name;
  } kNames[] = {
      {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
      {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
      {"et", "Estonian"},   {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
      {"el", "Greek"},      {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
      {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},
      {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"},
      {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sh", "SerboCroatian"},
      {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
      {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
      {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"hi", "Hindi"},
  };
  for (const auto& n : kNames)
    if (lang == n.code) return n.name;
  return "Unknown";
}

std::string Device::SystemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable that is set but empty counts as unset and the next one is tried.
    if (v && *v) return LanguageFromLocale(v);
  }
  return "English";
}

}  // namespace Engine

namespace Engine {
namespace {
std::atomic<int> g_sleepTimeout{Device::kSystemSetting};
}
// Before SDL's video part runs the value is just stored. Every value other than kNeverSleep, a
// number of seconds included, lets the screen saver run.
void Device::SetSleepTimeout(int timeout) {
  g_sleepTimeout = timeout;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (timeout == kNeverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
}
int Device::SleepTimeout() { return g_sleepTimeout; }
}  // namespace Engine
