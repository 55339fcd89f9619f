/*
 * Sends log lines to their outputs and keeps the state behind that. The level methods go through
 * Write, which filters debug lines, and everything ends in Emit. Emit either parks the line in the
 * calling thread's innermost Deferred or copies it into the registered captures and then prints
 * it. The switches are atomics, the capture list has one mutex for the process, and each capture
 * guards its own lines with another.
 */
#include "platform/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace Engine {
namespace {
std::atomic<bool> g_debug{false};
std::atomic<bool> g_console{true};
std::mutex g_capturesMutex;
// A local static is built on first use, so a capture made during static start-up still finds a
// constructed list. Callers hold g_capturesMutex around every use of it.
std::vector<Log::Capture*>& Captures() {
  static std::vector<Log::Capture*> captures;
  return captures;
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::DebugUnfiltered(std::string_view text) { Emit(LogLevel::Debug, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (level == LogLevel::Debug && !g_debug.load()) return;
  Emit(level, text);
}

namespace {
thread_local Log::Deferred* t_deferred = nullptr;
}

// The outer_ links form a per-thread stack, so a Deferred has to end on the thread that made it,
// in reverse order of creation.
Log::Deferred::Deferred() : outer_(t_deferred) { t_deferred = this; }
Log::Deferred::~Deferred() {
  // Unlink before writing: otherwise Emit would append to lines_ while WriteAll walks it. Inside
  // an outer Deferred, the leftover lines move to that one instead of being shown.
  t_deferred = outer_;
  WriteAll(lines_);
}
// The list is left empty, so the destructor does not write the taken lines again, and later lines
// are still kept back.
std::vector<LogLine> Log::Deferred::Take() { return std::exchange(lines_, {}); }

void Log::WriteAll(const std::vector<LogLine>& lines) {
  for (const LogLine& l : lines) Emit(l.level, l.text);
}

void Log::Emit(LogLevel level, std::string_view text) {
  if (t_deferred) {
    t_deferred->lines_.push_back(LogLine{level, std::string(text)});
    return;
  }
  {
    // Holding the list lock for the whole loop keeps a capture from being destroyed midway, since
    // its destructor needs the same lock. The order is list first, then the capture's own mutex.
    std::lock_guard<std::mutex> lock(g_capturesMutex);
    for (Capture* c : Captures()) {
      std::lock_guard<std::mutex> l2(c->mutex_);
      c->lines_.push_back(LogLine{level, std::string(text)});
    }
  }
  if (g_console.load()) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "%s: %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
}

void Log::SetDebugEnabled(bool on) { g_debug = on; }
bool Log::DebugEnabled() { return g_debug.load(); }
void Log::SetConsoleEnabled(bool on) { g_console = on; }

Log::Capture::Capture() {
  std::lock_guard<std::mutex> lock(g_capturesMutex);
  Captures().push_back(this);
}
Log::Capture::~Capture() {
  std::lock_guard<std::mutex> lock(g_capturesMutex);
  auto& v = Captures();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
std::vector<LogLine> Log::Capture::Lines() const {
  std::lock_guard<std::mutex> l(mutex_);
  return lines_;
}
bool Log::Capture::Contains(std::string_view fragment) const {
  std::lock_guard<std::mutex> l(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& x) { return x.text.find(fragment) != std::string::npos; });
}
bool Log::Capture::Contains(LogLevel level, std::string_view fragment) const {
  // Count takes the mutex itself; locking it here as well would lock a non-recursive mutex twice.
  return Count(level, fragment) > 0;
}
int Log::Capture::Count(LogLevel level, std::string_view fragment) const {
  std::lock_guard<std::mutex> l(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& x) {
    return x.level == level && x.text.find(fragment) != std::string::npos;
  }));
}
void Log::Capture::Clear() {
  std::lock_guard<std::mutex> l(mutex_);
  lines_.clear();
}

}  // namespace Engine
