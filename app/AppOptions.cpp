#include "app/AppOptions.h"
#include "app/ConsentStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <memory>
#include <thread>

#include "app/Automation.h"
#include "app/TextAudit.h"
#include "app/Wiring.h"
#include "content/scenes/Scenes.h"
#include "platform/context.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/time/NTP.h"
#include "menu/SplashDevMenu.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/inbox.h"
#include "platform/link_socket.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "progression/modes/GameModeDev.h"
#include "sync/SyncManager.h"
#include "sync/links/DeepLinkingHandler.h"

namespace DH::App {

std::string Usage() {
  return "usage: dunehopper [--headless] [--frames N] [--clock UTC] [--data-dir DIR] [--screenshot PATH]\n"
         "                  [--content-dir DIR] [--ntp-server HOST[:PORT]] [--config-server URL]\n"
         "                  [--sync-server URL] [--input FILE] [--report FILE] [--log-debug]\n"
         "                  [--local-player] [--developer N] [dunehopper://LINK]\n"
         "                  [--help] [--version]\n"
         "  --headless         run without a window (the default when no display is available)\n"
         "  --frames N         run N frames, then stop (headless default 900)\n"
         "  --clock UTC        headless: the device clock starts at UTC (YYYY-MM-DDTHH:MM:SSZ)\n"
         "  --data-dir DIR     where the stored settings and the device identifier live\n"
         "  --screenshot PATH  write a PNG of the last frame\n"
         "  --content-dir DIR  where the game's content folder is\n"
         "  --ntp-server HOST[:PORT]  the network-time server (port 123 unless given)\n"
         "  --config-server URL  the static server that holds the configuration file\n"
         "  --sync-server URL  the sync server's base address (http://HOST:PORT); without it the sync is off\n"
         "  --input FILE       play the script FILE, one command a line, and stop when it ends\n"
         "  --report FILE      write the end-of-run report (JSON) to FILE\n"
         "  --log-debug        write the developer's debug lines too\n"
         "  --local-player     the games service signs in a local player (key pair in the data folder)\n"
         "  --developer N      after the boot, try challenge level N in the developer mode (every part 100 times)\n"
         "  dunehopper://LINK  the link the game is opened with (the desktop passes it)\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      if (out.empty()) {
        error = a + " needs a value";
        return false;
      }
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--log-debug") {
      o.logDebug = true;
    } else if (a == "--local-player") {
      o.localPlayer = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--clock") {
      // A headless run's device clock from a given moment, as a device whose clock stands there.
      std::string v;
      if (!value(v)) return std::nullopt;
      const auto t = Engine::DateTime::Parse(v);
      if (!t || t->Kind() != Engine::DateTimeKind::Utc) {
        error = "--clock takes a UTC time, YYYY-MM-DDTHH:MM:SSZ";
        return std::nullopt;
      }
      o.clockStartUtcTicks = t->Ticks();
    } else if (a == "--frames") {
      std::string v;
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      long n = std::strtol(v.c_str(), &end, 10);
      if (errno != 0 || !end || *end != '\0' || n < 0 || n > 100000000) {
        error = "--frames takes a whole number of frames, not '" + v + "'";
        return std::nullopt;
      }
      o.frames = static_cast<int>(n);
    } else if (a == "--developer") {
      std::string v;
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      long n = std::strtol(v.c_str(), &end, 10);
      if (errno != 0 || !end || *end != '\0' || n < 1 || n > 100000) {
        error = "--developer takes the number of a challenge level, not '" + v + "'";
        return std::nullopt;
      }
      o.developerChallenge = static_cast<int>(n);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--content-dir") {
      if (!value(o.contentDir)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.input)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(o.report)) return std::nullopt;
    } else if (a == "--ntp-server") {
      if (!value(o.ntpServer)) return std::nullopt;
      // HOST or HOST:PORT (a port from 1 to 65535; the default is 123).
      if (const auto colon = o.ntpServer.rfind(':'); colon != std::string::npos) {
        const std::string port = o.ntpServer.substr(colon + 1);
        const auto number = Engine::Invariant::ParseInt(port);
        if (colon == 0 || !number || *number < 1 || *number > 65535 || port.find_first_not_of("0123456789") != std::string::npos) {
          error = "--ntp-server takes HOST or HOST:PORT (a port from 1 to 65535)";
          return std::nullopt;
        }
        o.ntpPort = *number;
        o.ntpServer.resize(colon);
      }
    } else if (a == "--config-server") {
      if (!value(o.configServer)) return std::nullopt;
      if (o.configServer.rfind("http://", 0) != 0 && o.configServer.rfind("https://", 0) != 0) {
        error = "--config-server takes an http:// or https:// address";
        return std::nullopt;
      }
      if (o.configServer.back() != '/') o.configServer += '/';
    } else if (a == "--sync-server") {
      if (!value(o.syncServer)) return std::nullopt;
      if (o.syncServer.rfind("http://", 0) != 0 && o.syncServer.rfind("https://", 0) != 0) {
        error = "--sync-server takes an http:// or https:// address";
        return std::nullopt;
      }
    } else if (a.rfind("dunehopper://", 0) == 0 && o.link.empty()) {
      o.link = a;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

struct Session::State {
  Options opt;
  std::optional<ScriptRunner> script;
  std::unique_ptr<Engine::Renderer> renderer;
  bool windowed = false;
  long long cap = -1;
  long long frames = 0;
  std::chrono::steady_clock::time_point last;
  bool started = false;
  bool developerPending = false;
};

Session::Session(Options options) : s_(std::make_unique<State>()) { s_->opt = std::move(options); }
Session::~Session() = default;

int Session::Start() {
  State& s = *s_;
  const Options& opt = s.opt;
  WireSubsystems();
  // The game's state lives in one context, made for this run before anything reads it.
  GameContext::Install(std::make_unique<GameContext>());
  // A script is read whole before the first frame, so a bad line never leaves a run half played.
  if (!opt.input.empty()) {
    std::ifstream in(opt.input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "dunehopper: %s: the script cannot be read\n", opt.input.c_str());
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!ParseScript(text.str(), commands, error)) {
      std::fprintf(stderr, "dunehopper: %s:%s\n", opt.input.c_str(), error.c_str());
      return 2;
    }
    s.script.emplace(std::move(commands));
  }

  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  const bool headless = opt.headless || !display;
  if (headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (!opt.contentDir.empty()) Engine::Resources::SetContentDir(opt.contentDir);
  // Without its content the game has nothing to show: it says where it looked and stops before
  // anything is made in the data folder.
  if (const std::string problem = Engine::Resources::ContentDirProblem(); !problem.empty()) {
    std::fprintf(stderr, "dunehopper: no usable content folder at %s: %s; name one with --content-dir DIR\n",
                 Engine::Resources::ContentDir().c_str(), problem.c_str());
    return 2;
  }
  // A link is outside input: one that is not ours, too long or with control characters is
  // refused with one line and the game starts as without it.
  std::string link = opt.link;
  if (!link.empty()) {
    if (const std::string refused = DeepLinkingHandler::Check(link); !refused.empty()) {
      Engine::Log::Error(refused);
      link.clear();
    } else {
      Engine::Log::Info("dunehopper : opened by the link " + link);
    }
  }
  SplashDevMenu::isLogDebugInfo() = opt.logDebug;
  // The developer menu's key chord works only in a developer's start.
  UI::DevMenuEntry::Enabled() = opt.developerChallenge > 0;
  if (!opt.ntpServer.empty()) NTP::SetServer(opt.ntpServer);
  if (opt.ntpPort > 0) NTP::settings().ntpPort = static_cast<std::uint16_t>(opt.ntpPort);
  if (!opt.configServer.empty()) {
    auto settings = CoreDataConfigLoader::GetSettings();
    settings.staticServer = opt.configServer;
    CoreDataConfigLoader::SetSettings(settings);
  }

  SyncManager::SetServerAddress(opt.syncServer);

  Engine::Paths::SetDataDirOverride(opt.dataDir);
  // A second start with a link while a game runs on this data folder hands the link over and
  // ends; nothing of the profile is opened.
  if (!link.empty()) {
    std::string why;
    if (Engine::LinkSocket::Send(Engine::Paths::ResolveDataDir(), link, &why)) {
      std::printf("dunehopper: the link was handed to the game running on %s\n", Engine::Paths::ResolveDataDir().c_str());
      return 0;
    }
  }
  // The device identifier is the one kept in this data folder (read again, not one remembered
  // from an earlier run of this process).
  Engine::Device::SetIdentifierFolder("");
  if (opt.localPlayer) Engine::GamesService::UseLocalPlayer({});
  // The player's consent to the privacy policy comes before anything of the profile is stored;
  // DUNEHOPPER_PRIVACY_ACCEPTED=1 says the operator of an automated run has accepted it.
  const char* accepted = std::getenv("DUNEHOPPER_PRIVACY_ACCEPTED");
  OpenStoredSettings(accepted && std::string(accepted) == "1");
  // A store that cannot be written now is kept as it is; the player hears of it on screen too.
  if (const std::string why = Engine::Prefs::UnsavedReason(); !why.empty())
    std::fprintf(stderr, "dunehopper: the settings in %s cannot be saved: %s; they are kept as they are, and this run saves nothing\n",
                 Engine::Prefs::DefaultPath().c_str(), why.c_str());
  // Later starts with a link hand it to this game.
  {
    std::string why;
    if (!Engine::LinkSocket::Listen(Engine::Paths::DataDir(),
                                    [](const std::string& message, bool whole) { DeepLinkingHandler::ReceiveMessage(message, whole); },
                                    &why))
      Engine::Log::Warning("dunehopper : links of later starts are not taken: " + why);
  }
  // Ended by the system (SIGTERM) or Ctrl+C, the game quits as when its window is closed: the
  // quit report and the final save still happen.
  Engine::Input::QuitOnTerminationSignals();

  if (!headless) s.renderer = Engine::Renderer::CreateWindow();
  s.windowed = static_cast<bool>(s.renderer);
  if (!s.renderer) s.renderer = Engine::Renderer::CreateSoftware(1280, 720);
  // Without a window nobody sees a frame unless a screenshot or a pixel check reads it, so a
  // headless frame is rasterized only then.
  if (!s.windowed) s.renderer->SetDrawScreenOnlyWhenRead(true);
  Engine::Renderer::SetCurrent(s.renderer.get());
  Engine::SceneRenderer::Install();
  // A run that reports says which texts it drew without their words or past their boxes.
  if (!opt.report.empty()) InstallTextAudit();
  // Scripted touches and keys go through the same input step as the window's.
  if (s.windowed || s.script) Engine::Input::InstallFrameHook();

  // A window run is heard; a headless one mixes by the frame clock into the null output.
  if (s.windowed) Engine::Audio::Open(Engine::AudioBackend::Sdl);
  Engine::ExternalLinks::SetUseSystemBrowser(s.windowed);

  // A headless run follows the frame clock, and results of other threads (web, network time,
  // screenshots) come at the frame after their work started, so the same run gives the same
  // result every time.
  if (!s.windowed) {
    Engine::Clocks::Set(std::make_shared<Engine::FrameClock>(opt.clockStartUtcTicks.value_or(Engine::Clocks::UtcNowTicks())));
    Engine::Inbox::SetLockstep(true);
  }

  Content::RegisterScenes();
  Engine::SceneManager::LoadScene("MainLoader");
  if (!link.empty()) DeepLinkingHandler::Receive(link);
  // Without a script a headless run lasts 900 frames; with one it lasts as long as the script,
  // and --frames caps either.
  s.cap = opt.frames >= 0 ? opt.frames : (s.script ? -1 : (s.windowed ? -1 : 900));
  s.last = std::chrono::steady_clock::now();
  s.started = true;
  s.developerPending = s.opt.developerChallenge > 0;
  return 0;
}

bool Session::Step() {
  State& s = *s_;
  if (!s.started) return false;
  if (s.script && !s.script->BeforeFrame(s.renderer.get())) return false;
  if (s.cap >= 0 && s.frames >= s.cap) return false;
  auto& rt = Engine::Runtime::Get();
  const float frameTime = 1.f / 60.f;
  using clock = std::chrono::steady_clock;
  if (!s.windowed) {
    rt.Frame(frameTime);
  } else {
    auto now = clock::now();
    float dt = std::chrono::duration<float>(now - s.last).count();
    s.last = now;
    rt.Frame(s.frames == 0 ? frameTime : dt);
  }
  ++s.frames;
  if (s.developerPending) {
    // The developer's start waits for the boot to hand over to the menu (or to a new player's
    // first race), then takes its place.
    const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    if (scene && (scene->name() == "MenuNew" || scene->name() == "Game")) {
      s.developerPending = false;
      GameModeDev::Start(s.opt.developerChallenge);
    }
  }
  if (s.script) s.script->AfterFrame();
  if (Engine::Input::quitRequested()) return false;
  if (s.windowed) {
    int fps = Engine::Time::targetFrameRate();
    auto budget = std::chrono::duration<float>(1.f / (fps > 0 ? fps : 60));
    auto spent = clock::now() - s.last;
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
  return true;
}

long long Session::frames() const { return s_->frames; }

int Session::Finish() {
  State& s = *s_;
  if (!s.started) return 0;
  s.started = false;
  const Options& opt = s.opt;
  auto& rt = Engine::Runtime::Get();
  // No later start hands a link to a game that is ending.
  Engine::LinkSocket::Stop();
  int status = 0;
  if (s.script && s.script->failed()) {
    std::fprintf(stderr, "dunehopper: %s:%s\n", opt.input.c_str(), s.script->message().c_str());
    status = 3;
  } else if (s.script && !s.script->finished() && !Engine::Input::quitRequested()) {
    const ScriptCommand* c = s.script->current();
    std::fprintf(stderr, "dunehopper: %s: script line %d (%s): not finished when the run ended at frame %lld\n",
                 opt.input.c_str(), c ? c->line : 0, c ? c->source.c_str() : "", s.frames);
    status = 3;
  }
  // The report tells how the run ended, before leaving pauses a running race.
  const std::string report = opt.report.empty() ? std::string() : BuildReport(s.frames);
  // Leaving is a quit report: the time service stores its state and flushes.
  rt.SendApplicationQuit();
  if (!opt.screenshot.empty()) {
    bool written = false;
    s.renderer->SaveScreenshot(opt.screenshot, [&written](bool ok) { written = ok; });
    Engine::Renderer::WaitForScreenshots();
    Engine::Inbox::Drain();  // the frames have ended: the writer's outcome is taken here
    if (!written) Engine::Log::Error("dunehopper : the screenshot could not be written to " + opt.screenshot);
  }
  Engine::Audio::Close();
  Engine::Prefs::Save();
  if (!opt.report.empty()) {
    std::string error;
    if (!WriteReport(opt.report, report, error)) {
      std::fprintf(stderr, "dunehopper: the report could not be written: %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
  std::fflush(stderr);
  std::printf("scene: %s\n", scene ? scene->name().c_str() : "none");
  std::fflush(stdout);
  const std::string settingsPath = Engine::Prefs::Path().empty() ? Engine::Prefs::DefaultPath() : Engine::Prefs::Path();
  // Closing saves what is still unsaved once more: its result is the final word.
  if (!Engine::Prefs::Close()) {
    // The game's state since the last successful save is lost: say so, and end with a status
    // that a launcher or a script sees.
    std::fprintf(stderr, "dunehopper: the settings could not be saved to %s; the last saved state is kept\n",
                 settingsPath.c_str());
    status = 4;  // lost progress outweighs how the script or the report ended
  }
  EndStoredSettings();

  Engine::Inbox::SetLockstep(false);
  Engine::Renderer::SetCurrent(nullptr);
  return status;
}

int Run(const Options& opt) {
  Session session(opt);
  if (int status = session.Start()) return status;
  while (session.Step()) {
  }
  return session.Finish();
}

}  // namespace DH::App
