/*
 * Times saving 1000 settings to a database in a fresh temporary directory; the Set calls run
 * inside the timed loop, so their cost counts too.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs.h"

// One save of 1000 changed keys to a real settings file (WAL, full sync).
static void BM_PrefsSave1000(benchmark::State& state) {
  char tmpl[] = "/tmp/dh_prefs_bench_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  Engine::Prefs::Open(dir + "/settings.db");
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back("key_" + std::to_string(i));
  // Makes each pass store new values: key_1 holds 2 after the first and 3 after the second.
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < 1000; ++i) {
      if (i % 2) Engine::Prefs::SetInt(keys[i], round + i);
      else Engine::Prefs::SetString(keys[i], "value " + std::to_string(round));
    }
    benchmark::DoNotOptimize(Engine::Prefs::Save());
  }
  Engine::Prefs::Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSave1000)->Unit(benchmark::kMillisecond);
