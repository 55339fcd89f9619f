#pragma once
// Engine logger. Information, warnings and errors are always written; debug lines only when
// the game has turned debug output on. Tests capture lines to check what was reported.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // A debug line whose caller has already decided that debug output is wanted.
  static void DebugUnfiltered(std::string_view text);

  // Debug lines are dropped unless this is on (the game ties it to its developer switch).
  static void SetDebugEnabled(bool on);
  static bool DebugEnabled();
  // Whether lines also go to standard error (on by default; tests may keep the console quiet).
  static void SetConsoleEnabled(bool on);

  // Lines written on this thread while it lives are kept back (neither shown nor captured)
  // until Take() hands them over, for a worker whose lines should appear on the main thread
  // together with its result. Lines not taken are written when it ends. Nested ones keep to
  // the innermost.
  class Deferred {
   public:
    Deferred();
    ~Deferred();
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;
    std::vector<LogLine> Take();

   private:
    friend class Log;
    Deferred* outer_;
    std::vector<LogLine> lines_;
  };
  // Writes lines that were kept back, in order (they passed the debug switch already).
  static void WriteAll(const std::vector<LogLine>& lines);

  // A capture records every line written while it lives; nested captures all record.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level, std::string_view fragment) const;
    void Clear();

   private:
    friend class Log;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
  };

 private:
  static void Emit(LogLevel level, std::string_view text);
};

const char* ToString(LogLevel level);

}  // namespace Engine
