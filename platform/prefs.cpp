#include "platform/prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <variant>

#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace Engine {
namespace {

using Value = std::variant<std::int32_t, float, std::string>;

PrefsType TypeOfValue(const Value& v) {
  switch (v.index()) {
    case 0: return PrefsType::Int;
    case 1: return PrefsType::Float;
    default: return PrefsType::String;
  }
}

// A failed step while opening: the SQLite result code and its message.
struct OpenError {
  int code;
  std::string message;
};

class Store {
 public:
  ~Store() { CloseFile(); }

  std::map<std::string, Value, std::less<>> values;
  // Changes since the last successful save: a value to write, or nullopt to delete.
  std::map<std::string, std::optional<Value>, std::less<>> pending;
  bool clearAll = false;  // DeleteAll since the last save
  std::string path;       // "" in memory
  bool fallback = false;  // meant to be a file, but none could be used
  std::function<bool()> saveHook;

  bool IsFile() const { return db_ != nullptr; }

  void Set(std::string_view key, Value v) {
    std::string k(key);
    values.insert_or_assign(k, v);
    pending.insert_or_assign(std::move(k), std::move(v));
  }

  void Delete(std::string_view key) {
    auto it = values.find(key);
    if (it != values.end()) values.erase(it);
    if (clearAll) {
      // After a DeleteAll nothing of the old file survives the save anyway.
      auto p = pending.find(key);
      if (p != pending.end()) pending.erase(p);
      return;
    }
    pending.insert_or_assign(std::string(key), std::nullopt);
  }

  void DeleteEverything() {
    values.clear();
    pending.clear();
    clearAll = true;
  }

  bool Save() {
    if (!clearAll && pending.empty()) return true;
    if (!db_) {
      if (fallback) {
        Log::Error("Prefs.Save : no settings file could be opened (\"" + path +
                   "\"); the changes stay in memory only");
        return false;
      }
      pending.clear();
      clearAll = false;
      return true;
    }
    std::string failure;
    if (!WriteTransaction(failure)) {
      Exec("ROLLBACK");
      Log::Error("Prefs.Save : could not save the settings to \"" + path + "\" (" + failure +
                 "); the changes stay in memory");
      return false;
    }
    pending.clear();
    clearAll = false;
    return true;
  }

  bool OpenFile(const std::string& file) {
    path = file;
    fallback = false;
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos && slash > 0) Paths::MakeDirs(file.substr(0, slash));
    std::optional<OpenError> err = TryOpen(file);
    if (!err) return true;
    const int primary = err->code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      // Another process holds the file: keep it untouched for that owner.
      Log::Error("Prefs.Open : the settings file \"" + file + "\" is in use (" + err->message +
                 "); the settings stay in memory only");
      fallback = true;
      return false;
    }
    const std::optional<std::string> aside = MoveAside(file);
    if (aside && aside->empty()) {
      Log::Error("Prefs.Open : cannot create the settings file \"" + file + "\" (" + err->message +
                 "); the settings stay in memory only");
      fallback = true;
      return false;
    }
    if (!aside) {
      Log::Error("Prefs.Open : the settings file \"" + file + "\" cannot be used (" + err->message +
                 ") nor moved aside; the settings stay in memory only");
      fallback = true;
      return false;
    }
    Log::Error("Prefs.Open : the settings file \"" + file + "\" cannot be used (" + err->message +
               "); moved it aside to \"" + *aside + "\" and starting with empty settings");
    err = TryOpen(file);
    if (!err) return true;
    Log::Error("Prefs.Open : cannot create a new settings file \"" + file + "\" (" + err->message +
               "); the settings stay in memory only");
    fallback = true;
    return false;
  }

  void CloseFile() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (remove_) sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;

  std::string ErrorText(int code) const {
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return text + ", code " + std::to_string(code);
  }

  int Exec(const char* sql) { return db_ ? sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) : SQLITE_MISUSE; }

  // Runs a statement that returns one text row (the pragmas); empty on failure.
  int QueryText(const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        rc = SQLITE_OK;
      } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    return rc;
  }

  std::optional<OpenError> Fail(int rc) {
    OpenError e{rc, ErrorText(rc)};
    CloseFile();
    values.clear();
    return e;
  }

  std::optional<OpenError> TryOpen(const std::string& file) {
    CloseFile();
    values.clear();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Read and check first, so a file that turns out bad is moved aside exactly as it was.
    std::string check;
    if ((rc = QueryText("PRAGMA quick_check", check)) != SQLITE_OK) return Fail(rc);
    if (check != "ok") {
      CloseFile();
      values.clear();
      return OpenError{SQLITE_CORRUPT, "integrity check: " + check};
    }
    std::string tables;
    if ((rc = QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", tables)) !=
        SQLITE_OK)
      return Fail(rc);
    if (tables != "0" && (rc = Load()) != SQLITE_OK) return Fail(rc);
    std::string mode;
    if ((rc = QueryText("PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return Fail(rc);
    if ((rc = Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return Fail(rc);
    if ((rc = Exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) "
                   "WITHOUT ROWID")) != SQLITE_OK)
      return Fail(rc);
    rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    rc = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove_, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    return std::nullopt;
  }

  int Load() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(st, 0);
      std::string key = k ? reinterpret_cast<const char*>(k) : "";
      switch (static_cast<PrefsType>(sqlite3_column_int(st, 1))) {
        case PrefsType::Int:
          values.insert_or_assign(key, static_cast<std::int32_t>(sqlite3_column_int(st, 2)));
          break;
        case PrefsType::Float:
          // SQLite keeps a NaN as NULL.
          values.insert_or_assign(key, sqlite3_column_type(st, 2) == SQLITE_NULL
                                           ? std::nanf("")
                                           : static_cast<float>(sqlite3_column_double(st, 2)));
          break;
        case PrefsType::String: {
          const char* t = reinterpret_cast<const char*>(sqlite3_column_blob(st, 2));
          values.insert_or_assign(key, std::string(t ? t : "", sqlite3_column_bytes(st, 2)));
          break;
        }
        default:
          Log::Warning("Prefs.Open : key \"" + key + "\" has an unknown type and is ignored");
      }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  bool Step(sqlite3_stmt* st, std::string& failure) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_DONE) return true;
    failure = ErrorText(rc);
    return false;
  }

  bool WriteTransaction(std::string& failure) {
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return failure = ErrorText(rc), false;
    if (clearAll && (rc = Exec("DELETE FROM kv")) != SQLITE_OK) return failure = ErrorText(rc), false;
    for (const auto& [key, value] : pending) {
      if (!value) {
        sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!Step(remove_, failure)) return false;
        continue;
      }
      sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 2, static_cast<int>(TypeOfValue(*value)));
      if (auto* i = std::get_if<std::int32_t>(&*value)) sqlite3_bind_int(upsert_, 3, *i);
      else if (auto* f = std::get_if<float>(&*value)) sqlite3_bind_double(upsert_, 3, *f);
      else {
        const std::string& s = std::get<std::string>(*value);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
      if (!Step(upsert_, failure)) return false;
    }
    if (saveHook && !saveHook()) return failure = "save failure injected by a test", false;
    if ((rc = Exec("COMMIT")) != SQLITE_OK) return failure = ErrorText(rc), false;
    return true;
  }

  // Renames the file (and its journal companions) to "<file>.broken-<UTC time>[-n]"; returns the
  // new name, "" when there was no file, or nullopt when it cannot be renamed.
  std::optional<std::string> MoveAside(const std::string& file) {
    CloseFile();
    const DateTime now = DateTime::UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    std::string aside = file + ".broken-" + stamp;
    struct stat st {};
    for (int n = 2; stat(aside.c_str(), &st) == 0; ++n) aside = file + ".broken-" + stamp + "-" + std::to_string(n);
    if (lstat(file.c_str(), &st) != 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    if (std::rename(file.c_str(), aside.c_str()) != 0) return std::nullopt;
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
      const std::string from = file + companion;
      if (stat(from.c_str(), &st) == 0) std::rename(from.c_str(), (aside + companion).c_str());
    }
    return aside;
  }
};

Store& PrefsData() {
  static Store store;
  return store;
}

template <class T>
const T* Find(std::string_view key) {
  const auto& values = PrefsData().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

std::string Prefs::DefaultPath() { return Paths::DataFile(kFileName); }

bool Prefs::Open(const std::string& path) {
  Close();
  return PrefsData().OpenFile(path);
}

void Prefs::OpenInMemory() { Close(); }

bool Prefs::Close() {
  Store& s = PrefsData();
  const bool saved = s.Save();
  s.CloseFile();
  s.values.clear();
  s.pending.clear();
  s.clearAll = false;
  s.path.clear();
  s.fallback = false;
  return saved;
}

bool Prefs::IsOpen() { return PrefsData().IsFile(); }
std::string Prefs::Path() { return PrefsData().IsFile() ? PrefsData().path : std::string(); }

void Prefs::SetInt(std::string_view key, std::int32_t value) { PrefsData().Set(key, value); }
std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  const auto* v = Find<std::int32_t>(key);
  return v ? *v : defaultValue;
}
void Prefs::SetFloat(std::string_view key, float value) { PrefsData().Set(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const auto* v = Find<float>(key);
  return v ? *v : defaultValue;
}
void Prefs::SetString(std::string_view key, std::string_view value) { PrefsData().Set(key, std::string(value)); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const auto* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}
bool Prefs::HasKey(std::string_view key) { return PrefsData().values.find(key) != PrefsData().values.end(); }
PrefsType Prefs::TypeOf(std::string_view key) {
  auto it = PrefsData().values.find(key);
  return it == PrefsData().values.end() ? PrefsType::None : TypeOfValue(it->second);
}
void Prefs::DeleteKey(std::string_view key) { PrefsData().Delete(key); }
void Prefs::DeleteAll() { PrefsData().DeleteEverything(); }
bool Prefs::Save() { return PrefsData().Save(); }
bool Prefs::HasUnsavedChanges() { return PrefsData().clearAll || !PrefsData().pending.empty(); }
void Prefs::SetSaveHookForTests(std::function<bool()> hook) { PrefsData().saveHook = std::move(hook); }

}  // namespace Engine
