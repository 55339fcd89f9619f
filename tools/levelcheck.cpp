// The level checker: drives every level's reference rover from the start line to the finish
// flag and prints one line a level, then "N levels, M finished". Exit 0 only when every level is
// finished. Each level runs in a process of its own, so no level leaves anything to the next.
// A reference rover with jets has them lit and dropped where its level's `rover-jet` line says.
//
//   dunehopper_levelcheck [--content-dir DIR] [--starter] [--hold-forward] [--jobs N] [LEVEL...]
//     LEVEL      a scene name ("Lvl_19") or a level id ("19"); all level files when none is given
//     --starter  drive the first rover of a new player instead of each level's reference rover
//     --hold-forward  forward the whole way, as a new player drives (no back when the nose rises)
//     --wait SECONDS  stand still that long after the start before the first press of forward
//     --jobs N   levels checked at once (default 1)
//     --shots DIR  pictures of each drive at 3, 20 and 60 s into DIR (LEVEL_SECONDS.png)
//     --trace    the cabin's way each second, on standard error
//     --procedural SEED[,SEED...]  the generated level instead: lays the track of each seed and
//                drives the reference rover of its scene file through its first regions
//     --regions N  how many regions of each generated track (default 12)
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "content/scenes/LevelCheck.h"
#include "content/scenes/LevelScenes.h"
#include "content/scenes/ProceduralCheck.h"
#include "content/scenes/ProceduralLevel.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

struct Job {
  std::string scene;
  bool procedural = false;
  std::int32_t seed = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string out;
};

int Usage() {
  std::fputs("usage: dunehopper_levelcheck [--content-dir DIR] [--starter] [--hold-forward] [--wait SECONDS] [--jobs N] [--shots DIR] [--trace] [LEVEL...]\n"
             "       dunehopper_levelcheck --procedural SEED[,SEED...] [--regions N] [the options above]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  DH::App::WireSubsystems();
  DH::Content::LevelCheckOptions options;
  std::vector<std::string> scenes;
  int jobs = 1, regions = 12;
  std::vector<std::int32_t> seeds;
  bool procedural = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--content-dir" && i + 1 < argc) {
      Engine::Resources::SetContentDir(argv[++i]);
    } else if (a == "--shots" && i + 1 < argc) {
      options.shotsFolder = argv[++i];
    } else if (a == "--trace") {
      options.trace = true;
    } else if (a == "--starter") {
      options.starterRover = true;
    } else if (a == "--hold-forward") {
      options.holdForward = true;
    } else if (a == "--wait" && i + 1 < argc) {
      char* end = nullptr;
      const double w = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !(w >= 0 && w <= 600)) return Usage();
      options.waitSeconds = static_cast<float>(w);
    } else if (a == "--jobs" && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
      if (jobs < 1 || jobs > 64) return Usage();
    } else if (a == "--procedural" && i + 1 < argc) {
      procedural = true;
      // Seeds are the server's 32-bit numbers, negative ones too.
      std::string list = argv[++i];
      for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string one = list.substr(at, comma - at);
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(one.c_str(), &end, 10);
        if (one.empty() || errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return Usage();
        seeds.push_back(static_cast<std::int32_t>(v));
        at = comma + 1;
      }
    } else if (a == "--regions" && i + 1 < argc) {
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || v < 1 || v > 1000) return Usage();
      regions = static_cast<int>(v);
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] != '-') {
      scenes.push_back(a.find_first_not_of("0123456789") == std::string::npos ? "Lvl_" + a : a);
    } else {
      return Usage();
    }
  }
  if (procedural && !scenes.empty()) return Usage();
  if (!procedural && scenes.empty()) scenes = DH::Content::LevelSceneNames();
  // The game's own lines stay out of the report; the checker's lines are the report.
  Engine::Log::SetConsoleEnabled(false);

  std::vector<Job> all;
  for (const std::string& s : scenes) all.push_back(Job{s, false, 0, -1, -1, {}});
  for (std::int32_t seed : seeds) all.push_back(Job{std::string(DH::Content::kProceduralScene) + " seed " + std::to_string(seed), true, seed, -1, -1, {}});
  size_t next = 0, running = 0, finished = 0;
  std::vector<Job*> active;
  auto collect = [&](Job& j) {
    char buf[4096];
    ssize_t n;
    while ((n = read(j.fd, buf, sizeof buf)) > 0) j.out.append(buf, static_cast<size_t>(n));
    close(j.fd);
    int status = 0;
    waitpid(j.pid, &status, 0);
    if (j.out.empty()) j.out = j.scene + ": not finished: the check crashed\n";
  };
  while (next < all.size() || running > 0) {
    while (running < static_cast<size_t>(jobs) && next < all.size()) {
      Job& j = all[next++];
      int p[2];
      if (pipe(p) != 0) return 1;
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) {
        close(p[0]);
        const DH::Content::LevelCheckResult r =
            j.procedural ? DH::Content::CheckProceduralLevel(j.seed, regions, options) : DH::Content::CheckLevel(j.scene, options);
        const std::string line = r.line + (r.finished ? "\n" : "\n");
        (void)!write(p[1], line.data(), line.size());
        close(p[1]);
        _exit(r.finished ? 0 : 1);
      }
      close(p[1]);
      j.pid = pid;
      j.fd = p[0];
      active.push_back(&j);
      ++running;
    }
    // Levels report in the order they were listed.
    Job* first = active.front();
    collect(*first);
    active.erase(active.begin());
    --running;
    std::fputs(first->out.c_str(), stdout);
    std::fflush(stdout);
    if (first->out.find(": finished in ") != std::string::npos) ++finished;
  }
  std::printf("%zu levels, %zu finished\n", all.size(), finished);
  return finished == all.size() ? 0 : 1;
}
