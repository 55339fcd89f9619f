// The game executable: parses its flags, picks the window or the headless back end, and runs
// the frame loop from the boot scene on.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/AppOptions.h"
#include "content/scenes/Scenes.h"
#include "core/state/CoreData.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/resources.h"

int main(int argc, char** argv) {
  std::string error;
  auto parsed = DH::App::ParseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "dunehopper: %s\n%s", error.c_str(), DH::App::Usage().c_str());
    return 2;
  }
  const DH::App::Options& opt = *parsed;
  if (opt.help) {
    std::fputs(DH::App::Usage().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("dunehopper %s\n", DH::CoreData::APP_VERSION);
    return 0;
  }
  return DH::App::Run(opt);
}
