#pragma once
// Downloads, stores and applies the remote configuration.
//
// The file "dunehopper_v2.android" on the static file server holds a scrambled JSON text. A
// download passes the gates of LoadParametrs (never during a race, at most once per analytics
// session, once per process until cleared), is unscrambled and read. A text that does not read
// (not JSON, a value of the wrong kind) is refused whole and changes nothing. A text that reads
// is stored and applied section by section: a section that cannot be applied whole is skipped
// alone with an error line naming it, and a value the text leaves out keeps the one in force.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/context.h"
#include "platform/events.h"

namespace DH {

class ConfigDataPacket;
class ConfigError;

class CoreDataConfigLoader {
 public:
  // The gates and events of the download, and the request seam of the boot's tests.
  struct Live {
    Engine::Event<> LoadingStarted;
    Engine::Event<bool> LoadingCompleted;
    std::function<bool()> requestStarter;
    bool configWasLoaded = false;
    int currentSessionCounter = 0;
  };
  // Where the configuration comes from: the file's name on the static file server, whose base
  // address is a setting with this default.
  static constexpr const char* CONFIG_FILE_NAME = "dunehopper_v2.android";
  static constexpr const char* DEFAULT_STATIC_SERVER = "https://static.dunehopper.invalid/config/";
  // Where a download goes unless the static server setting says otherwise.
  static constexpr const char* DEFAULT_CONFIG_LINK = "https://static.dunehopper.invalid/config/dunehopper_v2.android";
  // The key's default; the key in force is the server-file key setting of CryptUtils.
  static constexpr std::uint64_t DEFAULT_XOR_KEY = 0x5a17c3e9;
  static constexpr std::size_t DEFAULT_MAX_CONFIG_BYTES = 1024 * 1024;
  static constexpr const char* KestranoJsonParam = "kestranoJsonParam";
  static constexpr const char* OldConfHash = "OldConfHash";
  static constexpr const char* SessionCountKey = "Analytics.sessionCount";
  static constexpr const char* CanLoadedNewConfigAlarm = "CanLoadedNewConfig";
  static constexpr double CAN_LOAD_NEW_CONFIG_SECONDS = 120;

  struct Settings {
    std::string staticServer = DEFAULT_STATIC_SERVER;  // ends with "/"
    // Downloads and texts longer than this are refused.
    std::size_t maxConfigBytes = DEFAULT_MAX_CONFIG_BYTES;
  };
  // Kept in the game context (set from the command line).
  static void SetSettings(const Settings& settings) { Ctx<Settings>() = settings; }
  static const Settings& GetSettings() { return Ctx<Settings>(); }
  // The address a download asks for: the static server followed by the file name.
  static std::string ConfigLink();

  static Engine::Event<>& LoadingStarted() { return State().LoadingStarted; }
  // Raised once per started download when it has ended; true when a configuration was applied.
  static Engine::Event<bool>& LoadingCompleted() { return State().LoadingCompleted; }

  // Starts a download when the gates allow; a refused call raises nothing. True when started.
  static bool LoadParametrs();
  static bool ConfigWasLoaded() { return configWasLoaded_(); }
  static void SetConfigNotLoaded() { configWasLoaded_() = false; }

  // Reads, checks, stores and applies a JSON text. Without forceLoad a text whose hash equals the
  // last applied one is stored but not applied. True when the configuration was applied.
  static bool StartParsingConfig(const std::string& configJson, bool forceLoad);
  // Applies the stored copy again (at start, before the first download). True when applied.
  static bool ApplyStoredConfig();
  static void SaveKestranoParam(const std::string& configJson);

  // The unscrambled text of a downloaded file; throws std::runtime_error for bytes that are no
  // scrambled text of the key.
  static std::string Unscramble(const std::vector<std::uint8_t>& bytes, std::uint64_t key);
  static std::vector<std::uint8_t> Scramble(const std::string& text, std::uint64_t key);

  // Applies a packet to every table it tunes, through the apply steps the subsystems registered
  // (core/config/ConfigSections.h), skipping the sections its Check() refuses (which it
  // returns). A value the packet leaves out keeps the one in force.
  static std::vector<ConfigError> ApplyPacket(const ConfigDataPacket& packet);

  // Lets the profile loader load the content tables and re-apply the stored copy at start.
  static void InstallLoaderHooks();

  // When set, a download is handed to it instead of the web (the boot's tests); false refuses.
  static std::function<bool()>& requestStarter() { return State().requestStarter; }

  // Sends a download of `url` through the web layer, which registers it at start so that this
  // loader needs no web layer of its own: false when no request could be made; otherwise
  // exactly one of the two handlers is called later, on the main thread.
  using Downloader = std::function<bool(const std::string& url,
                                        std::function<void(const std::vector<std::uint8_t>&)> reply,
                                        std::function<void(const std::string&)> error)>;
  // A second downloader is refused with an error line naming both owners.
  static bool SetDownloader(const std::string& owner, Downloader downloader);

 private:
  static void sendRequest();
  static void onReply(const std::vector<std::uint8_t>& bytes);
  static void onError(const std::string& error);

  static Live& State() { return Ctx<Live>(); }
  static bool& configWasLoaded_() { return State().configWasLoaded; }
  static int& currentSessionCounter_() { return State().currentSessionCounter; }
};

}  // namespace DH
