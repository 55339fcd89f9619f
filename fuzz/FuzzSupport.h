#pragma once
// What every fuzz target shares: the input as a text or bytes, and for the game's readers their
// log kept off the console (a reader that refuses an input says why on a log line, thousands of
// times a second here). The server has no such log: its target leaves DH_FUZZ_QUIET_LOG out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#ifndef DH_FUZZ_SERVER
#include "platform/log.h"
#endif

namespace DH::Fuzz {

#ifndef DH_FUZZ_SERVER
inline void QuietLog() {
  Engine::Log::SetConsoleEnabled(false);
  Engine::Log::SetDebugEnabled(false);
}
#endif

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
  return std::vector<std::uint8_t>(data, data + size);
}

}  // namespace DH::Fuzz

#define DH_FUZZ_QUIET_LOG                                  \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {     \
    DH::Fuzz::QuietLog();                                  \
    return 0;                                              \
  }
