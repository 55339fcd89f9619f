#include <benchmark/benchmark.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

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

// Writing a full profile of N levels through the savers and flushing it to the settings file.
void BM_ProfileSaveFull(benchmark::State& state) {
  ProfileFile file;
  const auto levels = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();  // back to a freshly started game: not part of the save
    DH::ProfileSample::ResetProfileState();
    state.ResumeTiming();
    DH::ProfileSample::FillAndSaveFullProfile(levels);
    benchmark::DoNotOptimize(Engine::Prefs::Save());
  }
}
BENCHMARK(BM_ProfileSaveFull)->Arg(21)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The floor under BM_ProfileSaveFull: one bare SQLite transaction writing the same rows (the keys
// and values a full save of N levels writes) into a file that already holds them, with the
// settings store's table, statement and durability (WAL, synchronous=FULL), and no game code.
void BM_StoreCommitFloor(benchmark::State& state) {
  using Value = std::variant<std::int32_t, float, std::string>;
  std::vector<std::pair<std::string, Value>> rows;
  {
    ProfileFile file;
    DH::ProfileSample::ResetProfileState();
    DH::ProfileSample::FillAndSaveFullProfile(static_cast<std::size_t>(state.range(0)));
    Engine::Prefs::Save();
    DH::ProfileSample::ResetProfileState();
    DH::ProfileSample::FillAndSaveFullProfile(static_cast<std::size_t>(state.range(0)));
    for (const std::string& key : Engine::Prefs::PendingKeys()) {
      switch (Engine::Prefs::TypeOf(key)) {
        case Engine::PrefsType::Int: rows.emplace_back(key, Engine::Prefs::GetInt(key)); break;
        case Engine::PrefsType::Float: rows.emplace_back(key, Engine::Prefs::GetFloat(key)); break;
        case Engine::PrefsType::String: rows.emplace_back(key, Engine::Prefs::GetString(key)); break;
        default: break;  // a delete: none in a full save
      }
    }
  }
  char tmpl[] = "/tmp/dh_floor_bench_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  sqlite3* db = nullptr;
  auto check = [&](int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errstr(rc));
  };
  check(sqlite3_open_v2((dir + "/floor.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr));
  check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr));
  check(sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID", nullptr,
                     nullptr, nullptr));
  sqlite3_stmt* upsert = nullptr;
  check(sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                           SQLITE_PREPARE_PERSISTENT, &upsert, nullptr));
  auto commit = [&] {
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    for (const auto& [key, value] : rows) {
      sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()) + 1);
      if (auto* i = std::get_if<std::int32_t>(&value)) sqlite3_bind_int(upsert, 3, *i);
      else if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert, 3, *f);
      else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
      check(sqlite3_step(upsert));
      sqlite3_reset(upsert);
      sqlite3_clear_bindings(upsert);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
  };
  commit();  // the file holds the profile already, as the settings file does after the first save
  for (auto _ : state) commit();
  state.counters["rows"] = static_cast<double>(rows.size());
  sqlite3_finalize(upsert);
  sqlite3_close_v2(db);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreCommitFloor)->Arg(21)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
