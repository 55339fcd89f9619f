#include "core/config/CoreDataConfigLoader.h"

#include <memory>
#include <stdexcept>

#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigSections.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CryptStream.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/registry.h"

namespace DH {

namespace {

using GS = CoreData::GameState;
constexpr int kRaceStates = static_cast<int>(GS::carBuild) | static_cast<int>(GS::startGame) |
                            static_cast<int>(GS::gameRuning) | static_cast<int>(GS::pause) |
                            static_cast<int>(GS::pilotDown) | static_cast<int>(GS::fuelEmpty) |
                            static_cast<int>(GS::restart) | static_cast<int>(GS::restartFromCheckpoint) |
                            static_cast<int>(GS::criticalAltitude) | static_cast<int>(GS::finish) |
                            static_cast<int>(GS::returnToGame) | static_cast<int>(GS::timeIsOwer);

bool isUtf8(const std::string& s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= n) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string CoreDataConfigLoader::ConfigLink() { return GetSettings().staticServer + CONFIG_FILE_NAME; }

// --- scrambling ------------------------------------------------------------------------------
std::string CoreDataConfigLoader::Unscramble(const std::vector<std::uint8_t>& bytes, std::uint64_t key) {
  std::string text = CryptUtils::DecryptString(bytes, key);
  // A file scrambled with another key (or not at all) reads back as bytes that are no text.
  if (!isUtf8(text)) throw std::runtime_error("the file is not a text scrambled with the configuration key");
  return text;
}

std::vector<std::uint8_t> CoreDataConfigLoader::Scramble(const std::string& text, std::uint64_t key) {
  MemoryStream out;
  CryptStream crypt(out, CryptStream::CryptMode::Crypt, key);
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  crypt.Write(bytes, 0, static_cast<int>(bytes.size()));
  return out.ToArray();
}

// --- gates and download ----------------------------------------------------------------------
bool CoreDataConfigLoader::LoadParametrs() {
  if (CoreData::IsGameStateOneOfThese(kRaceStates)) {
    configWasLoaded_() = false;
    return false;
  }
  if (Engine::Prefs::HasKey(SessionCountKey)) {
    const int session = Engine::Prefs::GetInt(SessionCountKey, 0);
    if (session == currentSessionCounter_()) {
      configWasLoaded_() = false;
      return false;
    }
    currentSessionCounter_() = session;
  }
  if (configWasLoaded_()) return false;
  if (requestStarter()) {
    if (!requestStarter()()) return false;
    LoadingStarted().Raise();
    return true;
  }
  LoadingStarted().Raise();
  sendRequest();
  return true;
}

namespace {
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<int, CoreDataConfigLoader::Downloader>& Downloaders() {
  static Engine::Registry<int, CoreDataConfigLoader::Downloader> table("configuration downloader");
  return table;
}
}  // namespace

bool CoreDataConfigLoader::SetDownloader(const std::string& owner, Downloader downloader) {
  return Downloaders().Add(0, owner, std::move(downloader));
}

void CoreDataConfigLoader::sendRequest() {
  const Downloader* download = Downloaders().Find(0);
  if (!download || !*download || !(*download)(ConfigLink(), &onReply, &onError)) onError("no request object");
}

void CoreDataConfigLoader::onReply(const std::vector<std::uint8_t>& bytes) {
  bool applied = false;
  if (bytes.size() > GetSettings().maxConfigBytes) {
    Engine::Log::Error("CoreDataConfigLoader.wwwResponseCallback : Config refused; " + std::to_string(bytes.size()) +
                       " bytes is over the limit of " + std::to_string(GetSettings().maxConfigBytes));
  } else {
    std::string text;
    bool readable = true;
    try {
      text = Unscramble(bytes, CryptUtils::ServerFileKey());
    } catch (const std::exception& e) {
      readable = false;
      Engine::Log::Error(std::string("CoreDataConfigLoader.wwwResponseCallback : Config refused; ") + e.what());
    }
    if (readable) applied = StartParsingConfig(text, false);
  }
  configWasLoaded_() = true;
  LoadingCompleted().Raise(applied);
  GlobalTimeCounter::AddNewAlarm(CanLoadedNewConfigAlarm, CAN_LOAD_NEW_CONFIG_SECONDS, false);
}

void CoreDataConfigLoader::onError(const std::string& error) {
  configWasLoaded_() = false;
  LoadingCompleted().Raise(false);
  Engine::Log::Warning("CoreDataConfigLoader.wwwResponseErrorCallback : Error when downloading config; " + error);
}

// --- parse, decide, store, apply -------------------------------------------------------------
void CoreDataConfigLoader::SaveKestranoParam(const std::string& configJson) {
  Engine::Prefs::SetString(KestranoJsonParam, configJson);
}

bool CoreDataConfigLoader::StartParsingConfig(const std::string& configJson, bool forceLoad) {
  if (configJson.size() > GetSettings().maxConfigBytes) {
    Engine::Log::Error("CoreDataConfigLoader.startParsingConfig : Config refused; " +
                       std::to_string(configJson.size()) + " bytes is over the limit of " +
                       std::to_string(GetSettings().maxConfigBytes));
    return false;
  }
  std::optional<ConfigDataPacket> packet;
  try {
    packet = ConfigDataPacket::Parse(configJson);
  } catch (const ConfigError& e) {
    const std::string where = e.section().empty() ? "" : "section " + e.section() + " ; ";
    Engine::Log::Error("CoreDataConfigLoader.startParsingConfig : Config refused; " + where + e.what());
    return false;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("CoreDataConfigLoader.startParsingConfig : Config refused; ") + e.what());
    return false;
  }
  if (!packet) {
    Engine::Log::Warning("CoreDataConfigLoader.startParsingConfig : Error parsing config <" + configJson + ">");
    return false;
  }
  // A text that reads is kept and counts as the last configuration, as every start applies it
  // again; a section that cannot be applied whole is skipped alone, here and at every start.
  SaveKestranoParam(configJson);
  if (!packet->hash.empty()) {
    if (!forceLoad && packet->hash == Engine::Prefs::GetString(OldConfHash)) return false;
    Engine::Prefs::SetString(OldConfHash, packet->hash);
  }
  std::vector<ConfigError> refused;
  try {
    refused = ApplyPacket(*packet);
  } catch (const std::exception& e) {
    // Only a listener of a changed value can throw here; the checks leave nothing else.
    Engine::Log::Error(std::string("CoreDataConfigLoader.startParsingConfig : ") + e.what());
    return false;
  }
  for (const auto& e : refused)
    Engine::Log::Error("CoreDataConfigLoader.startParsingConfig : Config section refused; section " + e.section() +
                       " ; " + e.what());
  return refused.empty();
}

bool CoreDataConfigLoader::ApplyStoredConfig() {
  if (!Engine::Prefs::HasKey(KestranoJsonParam)) return false;
  return StartParsingConfig(Engine::Prefs::GetString(KestranoJsonParam), true);
}

std::vector<ConfigError> CoreDataConfigLoader::ApplyPacket(const ConfigDataPacket& p) {
  std::vector<ConfigError> refused = p.Check();
  ConfigSections::ApplyAll(p, [&refused](ConfigSections::Section section) {
    for (const auto& e : refused)
      if (e.section() == ConfigSections::Name(section)) return false;
    return true;
  });
  return refused;
}

void CoreDataConfigLoader::InstallLoaderHooks() {
  CoreDataLoader::applyStoredConfiguration() = [] { ApplyStoredConfig(); };
  CoreDataLoader::loadContentTables() = [] { CoreDataAssetLoader::LoadAll(); };
}

}  // namespace DH
