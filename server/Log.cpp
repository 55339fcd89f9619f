/*
 * Drops log lines below a set level and prints the rest to stderr with a UTC time stamp. The level
 * is atomic, so Enabled takes no lock; the mutex covers only the print and its flush.
 */
#include "server/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace SyncServer::Log {
namespace {
std::atomic<int> g_level{static_cast<int>(Level::Info)};
std::mutex g_mutex;

const char* name(Level level) {
  switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}
}  // namespace

void SetLevel(Level level) { g_level = static_cast<int>(level); }
bool Enabled(Level level) { return static_cast<int>(level) >= g_level.load(std::memory_order_relaxed); }

void Write(Level level, std::string_view source, std::string_view message) {
  if (!Enabled(level)) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  // The part of the second that strftime cannot print: 1700000000123 ms since the epoch gives 123.
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  std::lock_guard<std::mutex> lock(g_mutex);
  // A string_view need not end in a null byte, so both texts are printed with their explicit
  // lengths.
  std::fprintf(stderr, "%s.%03dZ %s %.*s : %.*s\n", stamp, ms, name(level), static_cast<int>(source.size()),
               source.data(), static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}

}  // namespace SyncServer::Log
