#pragma once
// Stored settings: a key-value store of 32-bit integers, floats and texts that survives restarts.
// Writes change the store in memory at once; Save() writes every change since the last save to
// the settings file in one transaction, so a crash or power cut keeps the last save whole and
// never leaves half of one. A failed save (full disk, read-only file) writes an error line,
// returns false and keeps the changes in memory for the next try.
//
// Until Open() is called the store lives in memory only (tests and tools rely on that); the app
// opens DefaultPath() at start-up. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

enum class PrefsType { None = 0, Int = 1, Float = 2, String = 3 };

class Prefs {
 public:
  static constexpr const char* kFileName = "settings.db";
  // The settings file in the data folder (Paths::DataFile(kFileName)).
  static std::string DefaultPath();

  // Saves and closes the current store, then opens the file (made if missing, with its folder).
  // Only a file that is damaged (no database, failing its checks, a foreign layout) is renamed
  // aside with a timestamp suffix (kept, never deleted), an error line says where, and the store
  // starts empty on a fresh file. A file that cannot be written now (a full disk, a read-only
  // folder or file, a failing device, another program holding it) stays where it is, untouched:
  // its settings are read when they can be, an error line says so, and UnsavedReason() tells
  // why nothing of this run reaches it (every Save() with changes fails, reported once).
  // Returns true when a settings file is in use afterwards; false when the store lives in memory
  // (then every Save() with changes fails with an error line).
  static bool Open(const std::string& path);
  // Why the changes of this run cannot be saved to the settings file that Open was given; ""
  // when they can (or the store is in memory by choice).
  static std::string UnsavedReason();
  // Saves and closes the current store, then starts an empty store that is never written.
  static void OpenInMemory();
  // Saves pending changes (like the engine does when the application quits), closes the file and
  // leaves an empty in-memory store. Returns the result of that save.
  static bool Close();
  static bool IsOpen();       // a settings file is in use
  static std::string Path();  // its path, or "" in memory

  // A key holds one value of one type; a Get of another type gives the default.
  static void SetInt(std::string_view key, std::int32_t value);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static PrefsType TypeOf(std::string_view key);  // None when missing
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Appends to the text of a key in place, at the cost of the suffix alone; a key that holds no
  // text is set to the suffix.
  static void AppendString(std::string_view key, std::string_view suffix);
  // Changes with every write or delete of the key (0 while it is missing); never repeats within a
  // process, so a reader may keep a parsed copy of a value as long as its revision holds.
  static std::uint64_t Revision(std::string_view key);
  // The keys that begin with `prefix` (all keys for ""), in byte order.
  static std::vector<std::string> Keys(std::string_view prefix = {});

  // Writes all changes since the last successful save in one transaction. True when they are on
  // disk (or there was nothing to write, or the store is in memory by choice).
  static bool Save();
  static bool HasUnsavedChanges();
  // Asks for a save at the end of the current frame (the engine calls SaveIfRequested there), so
  // that everything one game action writes in a frame reaches the file in one transaction. Any
  // Save() before that takes the request with it.
  static void RequestSave();
  static bool SaveRequested();
  // Saves when a save was requested since the last one; true when nothing failed.
  static bool SaveIfRequested();
  // The platform's own values kept in the settings file beside the settings, with the settings'
  // durability (written by the next Save); DeleteAll leaves them, and they are no settings.
  static std::optional<std::string> GetMeta(std::string_view key);
  static void SetMeta(std::string_view key, std::string_view value);
  // Saves, then writes a copy of the settings file beside it ("<file>.<label>-<UTC time>") and
  // returns its path; "" in memory or when it cannot be written (with an error line).
  static std::string KeepCopyAside(std::string_view label);

  // The keys the next Save() deletes or writes, in the order it does.
  static std::vector<std::string> PendingKeys();

  // Tests: called inside the save transaction after the writes and before the commit; returning
  // false makes the save fail there (rolled back). An empty function removes the hook.
  static void SetSaveHookForTests(std::function<bool()> hook);
};

}  // namespace Engine
