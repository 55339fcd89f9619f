#include "platform/prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>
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

// Every write or delete of a key gives it a new revision, unique for the whole process, so a reader
// that keeps a parsed copy of a value can tell in O(log n) whether it is still the stored one.
std::uint64_t NextRevision() {
  static std::uint64_t last = 0;
  return ++last;
}

struct Entry {
  Value value;
  std::uint64_t revision = NextRevision();
  bool dirty = false;  // written since the last save
  explicit Entry(Value v) : value(std::move(v)) {}
};

class PrefsStore {
 public:
  // Looked up by text views without making a string; entries stay where they are when the table
  // grows, so `dirty` may point at them.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view k) const noexcept { return std::hash<std::string_view>{}(k); }
  };
  using Values = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
  using Slot = Values::value_type*;
  ~PrefsStore() { CloseFile(); }

  Values values;
  // Changes since the last successful save: the entries written (each once, in the order first
  // written) and the keys deleted. An entry is written from where it lives, never copied twice.
  std::vector<Slot> dirty;
  std::set<std::string, std::less<>> deleted;
  bool clearAll = false;  // DeleteAll since the last save
  bool saveRequested = false;
  // The platform's own values kept in the settings file beside the settings (DeleteAll leaves
  // them), and those written since the last save.
  std::map<std::string, std::string, std::less<>> meta;
  std::map<std::string, std::string, std::less<>> pendingMeta;
  std::string path;       // "" in memory
  bool fallback = false;  // meant to be a file, but none could be used
  // Why the changes of this run cannot reach the settings file ("" when they can), and whether
  // the failed save has been reported already (once is enough: every later one fails the same way).
  std::string unsaved;
  bool unsavedReported = false;
  std::function<bool()> saveHook;

  bool IsFile() const { return db_ != nullptr; }
  bool HasChanges() const { return clearAll || !dirty.empty() || !deleted.empty() || !pendingMeta.empty(); }

  void MarkDirty(Values::iterator it) {
    if (!deleted.empty()) {
      auto d = deleted.find(it->first);
      if (d != deleted.end()) deleted.erase(d);
    }
    if (it->second.dirty) return;
    it->second.dirty = true;
    dirty.push_back(&*it);
  }

  void Set(std::string_view key, Value v) {
    auto it = values.find(key);
    if (it == values.end()) {
      it = values.emplace(std::string(key), Entry(std::move(v))).first;
    } else {
      it->second.value = std::move(v);
      it->second.revision = NextRevision();
    }
    MarkDirty(it);
  }

  // A text written over a text reuses its buffer.
  void SetText(std::string_view key, std::string_view text) {
    auto it = values.find(key);
    if (it == values.end() || !std::holds_alternative<std::string>(it->second.value)) {
      Set(key, std::string(text));
      return;
    }
    std::get<std::string>(it->second.value).assign(text);
    it->second.revision = NextRevision();
    MarkDirty(it);
  }

  // Appends to a text in place (amortised by the length of the suffix); a key that holds no
  // text becomes the suffix.
  void Append(std::string_view key, std::string_view suffix) {
    auto it = values.find(key);
    if (it == values.end() || !std::holds_alternative<std::string>(it->second.value)) {
      Set(key, std::string(suffix));
      return;
    }
    std::get<std::string>(it->second.value).append(suffix);
    it->second.revision = NextRevision();
    MarkDirty(it);
  }

  void Delete(std::string_view key) {
    auto it = values.find(key);
    if (it != values.end()) {
      if (it->second.dirty) {
        // Usually the latest write; searched from the end.
        auto d = std::find(dirty.rbegin(), dirty.rend(), &*it);
        if (d != dirty.rend()) dirty.erase(std::next(d).base());
      }
      values.erase(it);
    }
    // After a DeleteAll nothing of the old file survives the save anyway.
    if (!clearAll) deleted.emplace(key);
  }

  void DeleteEverything() {
    ClearValues();
    clearAll = true;
  }

  // Forgets every value and every change (the entries of `dirty` die with them).
  void ClearValues() {
    values.clear();
    dirty.clear();
    deleted.clear();
    meta.clear();
    pendingMeta.clear();
  }

  void ForgetChanges() {
    for (auto it : dirty) it->second.dirty = false;
    dirty.clear();
    deleted.clear();
    pendingMeta.clear();
    clearAll = false;
  }

  std::vector<std::string> PendingKeys() const {
    std::vector<std::string> out(deleted.begin(), deleted.end());
    out.reserve(out.size() + dirty.size());
    for (auto it : dirty) out.push_back(it->first);
    return out;
  }

  bool Save() {
    saveRequested = false;
    if (!HasChanges()) return true;
    if (!db_) {
      if (fallback) {
        if (!unsavedReported)
          Log::Error("Prefs.Save : no settings file could be opened (\"" + path +
                     "\"); the changes stay in memory only");
        unsavedReported = !unsaved.empty();
        return false;
      }
      ForgetChanges();
      return true;
    }
    std::string failure;
    if (!WriteTransaction(failure)) {
      Exec("ROLLBACK");
      if (!unsavedReported)
        Log::Error("Prefs.Save : could not save the settings to \"" + path + "\" (" + failure +
                   "); the changes stay in memory");
      unsavedReported = !unsaved.empty();
      return false;
    }
    ForgetChanges();
    return true;
  }

  bool OpenFile(const std::string& file) {
    path = file;
    fallback = false;
    unsaved.clear();
    unsavedReported = false;
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos && slash > 0) Paths::MakeDirs(file.substr(0, slash));
    std::optional<OpenError> err = TryOpen(file);
    if (!err) {
      if (sqlite3_db_readonly(db_, "main") == 1) {
        unsaved = "the settings file is read-only";
        Log::Error("Prefs.Open : the settings file \"" + file +
                   "\" is read-only; its settings are read, and nothing of this run can be saved");
      }
      return true;
    }
    const int primary = err->code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      // Another process holds the file: keep it untouched for that owner.
      Log::Error("Prefs.Open : the settings file \"" + file + "\" is in use (" + err->message +
                 "); the settings stay in memory only");
      unsaved = "the settings file is in use by another program";
      fallback = true;
      return false;
    }
    if (!IsDamage(primary)) {
      // The file may be whole: a full disk, a read-only folder or a failing device keeps it from
      // being written (or even read) now, which says nothing about what it holds. It stays where
      // it is, untouched; this run reads what it can of it and saves nothing.
      unsaved = "the settings file cannot be written now (" + err->message + ")";
      fallback = true;
      const bool read = ReadOnly(file);
      Log::Error("Prefs.Open : the settings file \"" + file + "\" cannot be written now (" + err->message +
                 "); it is kept as it is, " +
                 (read ? std::string("its settings are read") : std::string("it cannot be read either")) +
                 ", and nothing of this run is saved");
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

  // SQLite's answers that say the file itself is no settings store (not a database, damaged
  // pages, a foreign table layout), as opposed to what the disk or the folder does now.
  static bool IsDamage(int primary) {
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_MISMATCH || primary == SQLITE_SCHEMA;
  }

  // Reads the file without writing anything beside it: first as a plain read-only connection
  // (which needs the write-ahead index), then, when even that cannot be made, as an unchanging
  // file (which reads the last checkpoint). The connection is closed again: nothing is written.
  bool ReadOnly(const std::string& file) {
    std::string uri = "file:";
    for (unsigned char c : file) {
      if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
        uri += static_cast<char>(c);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        uri += hex;
      }
    }
    for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
      CloseFile();
      ClearValues();
      if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) continue;
      std::string tables, metaTable;
      if (QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", tables) != SQLITE_OK) continue;
      if (tables != "0" && Load() != SQLITE_OK) continue;
      if (QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'", metaTable) != SQLITE_OK)
        continue;
      if (metaTable != "0" && LoadMeta() != SQLITE_OK) continue;
      CloseFile();
      return true;
    }
    CloseFile();
    ClearValues();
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
    ClearValues();
    return e;
  }

  std::optional<OpenError> TryOpen(const std::string& file) {
    CloseFile();
    ClearValues();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Read and check first, so a file that turns out bad is moved aside exactly as it was.
    std::string check;
    if ((rc = QueryText("PRAGMA quick_check", check)) != SQLITE_OK) return Fail(rc);
    if (check != "ok") {
      CloseFile();
      ClearValues();
      return OpenError{SQLITE_CORRUPT, "integrity check: " + check};
    }
    std::string tables;
    if ((rc = QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", tables)) !=
        SQLITE_OK)
      return Fail(rc);
    if (tables != "0" && (rc = Load()) != SQLITE_OK) return Fail(rc);
    std::string metaTable;
    if ((rc = QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'", metaTable)) !=
        SQLITE_OK)
      return Fail(rc);
    if (metaTable != "0" && (rc = LoadMeta()) != SQLITE_OK) return Fail(rc);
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

  int LoadMeta() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM meta", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(st, 0);
      const unsigned char* v = sqlite3_column_text(st, 1);
      meta[k ? reinterpret_cast<const char*>(k) : ""] = v ? reinterpret_cast<const char*>(v) : "";
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }


 public:
  // A consistent copy of what the file holds (the last save) at `target`; "" on failure.
  std::string CopyTo(const std::string& target, std::string& failure) {
    if (!db_) return failure = "no settings file", "";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(st, 1, target.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return failure = ErrorText(rc), "";
    return target;
  }

 private:
  int Load() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(st, 0);
      std::string key = k ? reinterpret_cast<const char*>(k) : "";
      switch (static_cast<PrefsType>(sqlite3_column_int(st, 1))) {
        case PrefsType::Int:
          values.insert_or_assign(key, Entry(Value(static_cast<std::int32_t>(sqlite3_column_int(st, 2)))));
          break;
        case PrefsType::Float:
          // SQLite keeps a NaN as NULL.
          values.insert_or_assign(key, Entry(Value(sqlite3_column_type(st, 2) == SQLITE_NULL
                                                       ? std::nanf("")
                                                       : static_cast<float>(sqlite3_column_double(st, 2)))));
          break;
        case PrefsType::String: {
          const char* t = reinterpret_cast<const char*>(sqlite3_column_blob(st, 2));
          values.insert_or_assign(key, Entry(Value(std::string(t ? t : "", sqlite3_column_bytes(st, 2)))));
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
    if (!pendingMeta.empty()) {
      // Made only when first needed, so a file that is only read is never changed by opening it.
      if ((rc = Exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID")) != SQLITE_OK)
        return failure = ErrorText(rc), false;
      for (const auto& [key, value] : pendingMeta) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
          sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
          sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
          rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return failure = ErrorText(rc), false;
      }
    }
    for (const std::string& key : deleted) {
      sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (!Step(remove_, failure)) return false;
    }
    for (auto it : dirty) {
      const std::string& key = it->first;
      const Value& value = it->second.value;
      sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 2, static_cast<int>(TypeOfValue(value)));
      if (auto* i = std::get_if<std::int32_t>(&value)) sqlite3_bind_int(upsert_, 3, *i);
      else if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, *f);
      else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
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

PrefsStore& PrefsData() {
  static PrefsStore store;
  return store;
}

template <class T>
const T* Find(std::string_view key) {
  const auto& values = PrefsData().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second.value);
}

}  // namespace

std::string Prefs::DefaultPath() { return Paths::DataFile(kFileName); }

bool Prefs::Open(const std::string& path) {
  Close();
  return PrefsData().OpenFile(path);
}

void Prefs::OpenInMemory() { Close(); }

bool Prefs::Close() {
  PrefsStore& s = PrefsData();
  const bool saved = s.Save();
  s.CloseFile();
  s.ClearValues();
  s.clearAll = false;
  s.saveRequested = false;
  s.path.clear();
  s.fallback = false;
  s.unsaved.clear();
  s.unsavedReported = false;
  return saved;
}

bool Prefs::IsOpen() { return PrefsData().IsFile(); }
std::string Prefs::UnsavedReason() { return PrefsData().unsaved; }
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
void Prefs::SetString(std::string_view key, std::string_view value) { PrefsData().SetText(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const auto* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}
bool Prefs::HasKey(std::string_view key) { return PrefsData().values.find(key) != PrefsData().values.end(); }
PrefsType Prefs::TypeOf(std::string_view key) {
  auto it = PrefsData().values.find(key);
  return it == PrefsData().values.end() ? PrefsType::None : TypeOfValue(it->second.value);
}
void Prefs::DeleteKey(std::string_view key) { PrefsData().Delete(key); }
void Prefs::DeleteAll() { PrefsData().DeleteEverything(); }
bool Prefs::Save() { return PrefsData().Save(); }
void Prefs::AppendString(std::string_view key, std::string_view suffix) { PrefsData().Append(key, suffix); }
std::uint64_t Prefs::Revision(std::string_view key) {
  auto it = PrefsData().values.find(key);
  return it == PrefsData().values.end() ? 0 : it->second.revision;
}
std::vector<std::string> Prefs::Keys(std::string_view prefix) {
  std::vector<std::string> out;
  const auto& values = PrefsData().values;
  for (const auto& [key, entry] : values)
    if (key.compare(0, prefix.size(), prefix) == 0) out.push_back(key);
  std::sort(out.begin(), out.end());
  return out;
}
bool Prefs::HasUnsavedChanges() { return PrefsData().HasChanges(); }
std::optional<std::string> Prefs::GetMeta(std::string_view key) {
  auto it = PrefsData().meta.find(key);
  if (it == PrefsData().meta.end()) return std::nullopt;
  return it->second;
}
void Prefs::SetMeta(std::string_view key, std::string_view value) {
  PrefsStore& s = PrefsData();
  auto it = s.meta.find(key);
  if (it != s.meta.end() && it->second == value) return;
  s.meta[std::string(key)] = std::string(value);
  s.pendingMeta[std::string(key)] = std::string(value);
}
std::string Prefs::KeepCopyAside(std::string_view label) {
  PrefsStore& s = PrefsData();
  if (!s.IsFile()) return "";
  s.Save();
  const DateTime now = DateTime::UtcNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  std::string target = s.path + "." + std::string(label) + "-" + stamp;
  struct stat st {};
  for (int n = 2; stat(target.c_str(), &st) == 0; ++n)
    target = s.path + "." + std::string(label) + "-" + stamp + "-" + std::to_string(n);
  std::string failure;
  std::string made = s.CopyTo(target, failure);
  if (made.empty())
    Log::Error("Prefs.KeepCopyAside : could not copy the settings to \"" + target + "\" (" + failure + ")");
  return made;
}
void Prefs::RequestSave() { PrefsData().saveRequested = true; }
bool Prefs::SaveRequested() { return PrefsData().saveRequested; }
bool Prefs::SaveIfRequested() { return PrefsData().saveRequested ? PrefsData().Save() : true; }
std::vector<std::string> Prefs::PendingKeys() { return PrefsData().PendingKeys(); }
void Prefs::SetSaveHookForTests(std::function<bool()> hook) { PrefsData().saveHook = std::move(hook); }

}  // namespace Engine
