// The level reader on any text: a level file is read, or refused with "PATH:LINE: reason";
// whatever it reads, the ground and the spots it gives are usable.
#include <cstdlib>

#include "content/scenes/LevelFile.h"
#include "fuzz/FuzzSupport.h"

DH_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto level = DH::Content::ParseLevelText(DH::Fuzz::Text(data, size), "fuzz.level", error);
  if (!level) {
    // A refusal names the file and a line.
    if (error.rfind("fuzz.level:", 0) != 0) std::abort();
    return 0;
  }
  // What the race reads of a level that was accepted.
  (void)level->GroundAt(0);
  (void)level->GroundAt(level->finish);
  (void)level->HighestGround(-10, level->finish + 10);
  return 0;
}
