#pragma once
// The server's log: one line per event on stderr, "<UTC time> <level> <source> : <message>".
// Lines never carry a request's body, a device secret or a signature: callers pass only what
// they decided to show.
#include <string>
#include <string_view>

namespace SyncServer::Log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void SetLevel(Level level);
bool Enabled(Level level);
void Write(Level level, std::string_view source, std::string_view message);

inline void Info(std::string_view source, std::string_view message) { Write(Level::Info, source, message); }
inline void Warning(std::string_view source, std::string_view message) { Write(Level::Warning, source, message); }
inline void Error(std::string_view source, std::string_view message) { Write(Level::Error, source, message); }

}  // namespace SyncServer::Log
