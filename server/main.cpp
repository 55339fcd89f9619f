// dunehopper_server: the game's sync server.
//   dunehopper_server --listen HOST:PORT --db sqlite:PATH|postgresql://... [--settings FILE]
//                     [--static-dir DIR] [--workers N] [--log-level debug|info|warning|error]
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <malloc.h>
#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/Identity.h"
#include "server/Log.h"
#include "server/Settings.h"
#include "server/Storage.h"
#include "server/Text.h"

namespace {

const char* kUsage =
    "usage: dunehopper_server --listen HOST:PORT --db URL [--settings FILE] [--static-dir DIR]\n"
    "                         [--workers N] [--log-level LEVEL]\n"
    "  --listen HOST:PORT  the address to serve on (port 0 takes a free port); default 127.0.0.1:8080\n"
    "  --db URL            sqlite:PATH (one file; the default is sqlite:dunehopper_server.db)\n"
    "                      or postgresql://user:password@host:port/database\n"
    "  --settings FILE     a JSON file of limits, trusted identity keys, ticker texts and coupons\n"
    "  --static-dir DIR    a folder whose files are served under /static/ (the configuration files)\n"
    "  --workers N         I/O threads; default one per core\n"
    "  --log-level LEVEL   debug, info, warning or error; default info\n";

struct Options {
  std::string host = "127.0.0.1";
  unsigned short port = 8080;
  std::string db = "sqlite:dunehopper_server.db";
  std::string settings;
  std::string staticDir;
  int workers = 0;
  SyncServer::Log::Level level = SyncServer::Log::Level::Info;
};

// Every connection holds a descriptor: the soft limit (often 1024) is raised to the hard one the
// system allows this process. Returns the limit that holds now (0 when it cannot be read).
rlim_t raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur != limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur;
}

bool parseListen(const std::string& text, Options& o) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::uint64_t port = 0;
  if (!SyncServer::ParseUInt64(text.substr(colon + 1), port) || port > 65535) return false;
  o.host = host;
  o.port = static_cast<unsigned short>(port);
  return true;
}

int usageError(const std::string& why) {
  std::cerr << "dunehopper_server: " << why << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace SyncServer;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "dunehopper_server 1.40\n";
      return 0;
    } else if (a == "--listen") {
      if (!value(v) || !parseListen(v, o)) return usageError("--listen takes HOST:PORT");
    } else if (a == "--db") {
      if (!value(o.db) || o.db.empty()) return usageError("--db takes sqlite:PATH or postgresql://...");
    } else if (a == "--settings") {
      if (!value(o.settings)) return usageError("--settings takes a file");
    } else if (a == "--static-dir") {
      if (!value(o.staticDir)) return usageError("--static-dir takes a folder");
    } else if (a == "--workers") {
      std::uint64_t n = 0;
      if (!value(v) || !ParseUInt64(v, n) || n < 1 || n > 1024) return usageError("--workers takes 1 to 1024");
      o.workers = static_cast<int>(n);
    } else if (a == "--log-level") {
      if (!value(v)) return usageError("--log-level takes debug, info, warning or error");
      if (v == "debug") o.level = Log::Level::Debug;
      else if (v == "info") o.level = Log::Level::Info;
      else if (v == "warning") o.level = Log::Level::Warning;
      else if (v == "error") o.level = Log::Level::Error;
      else return usageError("--log-level takes debug, info, warning or error");
    } else {
      return usageError("unknown argument " + a);
    }
  }
  Log::SetLevel(o.level);
  // Many threads pass request buffers and documents of tens of kilobytes around. Memory they free
  // stays with the process instead of going back to the system at every turn, which would cost
  // page faults and TLB flushes on every core (measured: more than twice the write throughput).
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  if (o.workers == 0) o.workers = std::max(1u, std::thread::hardware_concurrency());
  const rlim_t openFiles = raiseOpenFileLimit();

  try {
    const Settings settings = o.settings.empty() ? Settings{} : Settings::LoadFile(o.settings);
    const IdentityVerifier identity(settings);
    auto storage = OpenStorage(o.db, o.workers + settings.blockingThreads);
    Api api(settings, *storage, identity, o.staticDir);
    HttpServer server(api, settings, o.workers);
    server.Listen(o.host, o.port);
    if (identity.KeyCount() == 0)
      Log::Warning("main", "no trusted identity keys are set: merges and results will be refused");

    // Signals are taken on a loop of their own, so stopping never waits on a worker.
    boost::asio::io_context signalLoop;
    boost::asio::signal_set signals(signalLoop, SIGINT, SIGTERM);
    signals.async_wait([&server](const boost::system::error_code& ec, int) {
      if (!ec) server.Stop();
    });
    std::thread signalThread([&signalLoop] { signalLoop.run(); });

    // Salt claims are forgotten once no proof carrying them could pass any more.
    std::mutex purgeMutex;
    std::condition_variable purgeWake;
    bool done = false;
    std::thread purger([&] {
      std::unique_lock<std::mutex> lock(purgeMutex);
      while (!purgeWake.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
        lock.unlock();
        try {
          storage->PurgeExpired(api.nowMs());
        } catch (const std::exception& e) {
          Log::Warning("main", std::string("purging old salts: ") + e.what());
        }
        lock.lock();
      }
    });

    Log::Info("main", std::string("storage ") + storage->Kind() + ", " + std::to_string(o.workers) + " workers");
    if (openFiles != 0 && openFiles != RLIM_INFINITY) {
      Log::Info("main", "it may keep " + std::to_string(openFiles) + " files open");
      if (static_cast<rlim_t>(settings.maxConnections) >= openFiles)
        Log::Warning("main", "max_connections " + std::to_string(settings.maxConnections) +
                                 " is not below the limit of open files " + std::to_string(openFiles) +
                                 "; new connections wait while it is reached");
    }
    std::printf("dunehopper_server listening on %s\n", server.Address().c_str());
    std::fflush(stdout);
    server.Run();

    {
      std::lock_guard<std::mutex> lock(purgeMutex);
      done = true;
    }
    purgeWake.notify_all();
    purger.join();
    signalLoop.stop();
    signalThread.join();
    Log::Info("main", "stopped");
  } catch (const std::exception& e) {
    std::cerr << "dunehopper_server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
