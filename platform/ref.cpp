/*
 * Carries out what happens when a handle is misused: one process-wide mode decides between ending
 * the process and logging, with a message naming the handle's readable type.
 */
#include "platform/ref.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"

namespace Engine {

namespace {
#ifdef NDEBUG
std::atomic<DeadRefMode> g_mode{DeadRefMode::Throw};
#else
std::atomic<DeadRefMode> g_mode{DeadRefMode::Abort};
#endif
}  // namespace

void SetDeadRefMode(DeadRefMode mode) { g_mode = mode; }
DeadRefMode deadRefMode() { return g_mode; }

namespace detail {

std::string DemangledName(const char* mangled) {
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && readable) ? readable : mangled;
  // __cxa_demangle allocates its result with malloc, so it is freed here, after the copy; on
  // failure it is null, which free accepts.
  std::free(readable);
  return name;
}

std::string TypeName(const std::type_info& type) { return DemangledName(type.name()); }

void DeadDereference(const std::type_info& type, bool wasSet) {
  const std::string text = "Ref<" + TypeName(type) + "> " +
                           (wasSet ? "dereferenced after its target was destroyed" : "dereferenced while empty");
  if (g_mode == DeadRefMode::Abort) {
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    // abort does not promise to flush streams, so the line is pushed out first.
    std::fflush(stderr);
    std::abort();
  }
  Log::Error(text);
  throw DeadRefError(text);
}

void NoLifeFlag(const std::type_info& type) {
  const std::string text = "Ref<" + TypeName(type) + "> made to an object without a life flag; the handle stays empty";
  if (g_mode == DeadRefMode::Abort) {
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
  }
  // Returns normally, unlike DeadDereference; the Ref constructor then clears its pointer.
  Log::Error(text);
}

}  // namespace detail
}  // namespace Engine
