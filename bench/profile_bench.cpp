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

// One full save: every area of a profile of N levels written through the savers, as their owners
// write them during play (the level records with their integrity data, the parts, the equipment,
// the grid, the challenges, trophies and clock), then the settings file's one transaction. Kept
// out of line so that an instruction count can take it alone
// (bench/profile_save_instructions.sh).
[[gnu::noinline]] bool SaveFullProfile(std::size_t levels) {
  DH::ProfileSample::FillAndSaveFullProfile(levels);
  return Engine::Prefs::Save();
}

// A full save of N levels into a settings file that holds the profile already (as it does after
// the player's first save), each time from a freshly started game. The floor below commits the
// same rows in the same kind of file; the difference between the two is the savers' own work.
void BM_ProfileSaveFull(benchmark::State& state) {
  ProfileFile file;
  const auto levels = static_cast<std::size_t>(state.range(0));
  DH::ProfileSample::ResetProfileState();
  SaveFullProfile(levels);  // the file holds the profile already, like the floor's
  for (auto _ : state) {
    state.PauseTiming();  // back to a freshly started game: not part of the save
    DH::ProfileSample::ResetProfileState();
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveFullProfile(levels));
  }
  DH::ProfileSample::ResetProfileState();  // the rows one save writes, beside the floor's
  DH::ProfileSample::FillAndSaveFullProfile(levels);
  state.counters["rows"] = static_cast<double>(Engine::Prefs::PendingKeys().size());
  Engine::Prefs::Save();
}
BENCHMARK(BM_ProfileSaveFull)->Arg(21)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

using FloorValue = std::variant<std::int32_t, float, std::string>;
using FloorRows = std::vector<std::pair<std::string, FloorValue>>;

void Check(int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errstr(rc));
}

// The floor's one transaction, bound and stepped as the settings store does. Out of line for the
// instruction count, like SaveFullProfile.
struct FloorFile {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::vector<std::string> deleted;  // the keys the save deletes (a level without time points, ...)
  FloorRows rows;
};
[[gnu::noinline]] void CommitFloorRows(const FloorFile& floor) {
  sqlite3_stmt* upsert = floor.upsert;
  Check(sqlite3_exec(floor.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  for (const std::string& key : floor.deleted) {
    sqlite3_bind_text(floor.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Check(sqlite3_step(floor.remove));
    sqlite3_reset(floor.remove);
    sqlite3_clear_bindings(floor.remove);
  }
  for (const auto& [key, value] : floor.rows) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()) + 1);
    if (auto* i = std::get_if<std::int32_t>(&value)) sqlite3_bind_int(upsert, 3, *i);
    else if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert, 3, *f);
    else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    Check(sqlite3_step(upsert));
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
  }
  Check(sqlite3_exec(floor.db, "COMMIT", nullptr, nullptr, nullptr));
}

// The floor under BM_ProfileSaveFull: the rows one full save of N levels writes and deletes (its
// keys and values, taken from the settings store before its commit, the level records' integrity
// data among them), committed alone in one bare SQLite transaction into a file that already holds
// them, with the settings store's table, statement and durability (WAL, synchronous=FULL), and
// no game code: no formatting, no integrity data worked out, no in-memory store.
void BM_StoreCommitFloor(benchmark::State& state) {
  FloorFile floor;
  FloorRows& rows = floor.rows;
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
        default: floor.deleted.push_back(key); break;
      }
    }
  }
  char tmpl[] = "/tmp/dh_floor_bench_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  sqlite3*& db = floor.db;
  Check(sqlite3_open_v2((dir + "/floor.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
  Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr));
  Check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr));
  Check(sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID", nullptr,
                     nullptr, nullptr));
  Check(sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                           SQLITE_PREPARE_PERSISTENT, &floor.upsert, nullptr));
  Check(sqlite3_prepare_v3(db, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &floor.remove, nullptr));
  CommitFloorRows(floor);  // the file holds the profile already, as after the first save
  for (auto _ : state) CommitFloorRows(floor);
  state.counters["rows"] = static_cast<double>(rows.size() + floor.deleted.size());
  sqlite3_finalize(floor.upsert);
  sqlite3_finalize(floor.remove);
  sqlite3_close_v2(db);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreCommitFloor)->Arg(21)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
