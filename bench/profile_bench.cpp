#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/device.h"
#include "platform/prefs.h"
#include "tests/profile/ProfileSample.h"

namespace {

struct ProfileFile {
  std::string dir;
  ProfileFile() {
    char tmpl[] = "/tmp/dh_profile_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    Engine::Device::SetIdentifierFolder(dir);
    Engine::Prefs::Open(dir + "/settings.db");
  }
  ~ProfileFile() {
    Engine::Prefs::Close();
    Engine::Device::SetIdentifierFolder("");
    std::filesystem::remove_all(dir);
  }
};

// Loading a full profile (every area, every level, every part kind) from an open settings file,
// including the trophy, task, loot and date lookups that their owners make at start.
void BM_ProfileLoadFull(benchmark::State& state) {
  ProfileFile file;
  DH::ProfileSample::ResetProfileState();
  DH::ProfileSample::FillAndSaveFullProfile();
  Engine::Prefs::Save();
  std::size_t values = 0;
  for (auto _ : state) {
    DH::ProfileSample::ResetProfileState();
    DH::CoreDataLoader::LoadAllData();
    values = DH::ProfileSample::Snapshot().size();
    benchmark::DoNotOptimize(values);
  }
  state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_ProfileLoadFull)->Unit(benchmark::kMillisecond);

// Writing a full profile through the savers and flushing it to the settings file.
void BM_ProfileSaveFull(benchmark::State& state) {
  ProfileFile file;
  for (auto _ : state) {
    DH::ProfileSample::ResetProfileState();
    DH::ProfileSample::FillAndSaveFullProfile();
    benchmark::DoNotOptimize(Engine::Prefs::Save());
  }
}
BENCHMARK(BM_ProfileSaveFull)->Unit(benchmark::kMillisecond);

}  // namespace
