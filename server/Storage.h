#pragma once
// Storage behind one interface: SQLite (one file, the embedded default) or PostgreSQL (several
// server processes sharing one database).
//
// Reads see committed data. A write is one WriteSet applied all or nothing: every row it replaces
// names the revision it was computed from, so two writers that read the same row cannot both
// win; the loser gets Conflict, reads again and computes again. Commit returns only once the
// write is durable (or refused), so a reply sent after it never announces a write that a crash
// can take back.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SyncServer {

struct DeviceRow {
  std::uint64_t rev = 0;      // bumped by every write of the row
  std::string secretHash;     // hex SHA-256 of the device secret
  std::string userId;         // the account the device is linked to; empty for none
  std::uint64_t baseVersion = 0;  // the sync id the device holds for that account
  std::string baseDoc;        // the profile the device holds, as the server last saw it
};

struct AccountRow {
  std::uint64_t version = 0;  // the sync id of the stored profile
  std::string doc;            // the profile document
  std::string syncData;       // "last_sync_data" of that version
};

// One result on a leaderboard. Higher `sortKey` ranks first; ties go to the earlier result.
struct BoardEntry {
  std::string player;
  std::string name;
  std::int64_t sortKey = 0;
  std::int64_t result = 0;         // metres (tournament, seasonal board), or the planet mileage
  double resultTime = -1;          // planet boards: seconds, -1 for none
  std::int64_t resultMileage = -1; // planet boards: metres, -1 for none
  std::string rover;               // the JSON array text of the rover rows
  std::string skin;                // the JSON object text of the worn equipment
  std::int64_t at = 0;             // when the result was posted (ms since the epoch)
  std::int64_t rank = 0;           // 1 for the first; filled by reads that rank
};

// The documents of a write are views of texts the caller keeps until Commit returns (an upload
// stored as sent is the request's own text, never copied); one text that is both the account's
// profile and the device's base is packed once.
struct AccountWrite {
  std::string userId;
  std::optional<std::uint64_t> expectVersion;  // none: the account must not exist yet
  std::uint64_t newVersion = 0;
  std::string_view doc;
  std::string syncData;
};

struct DeviceWrite {
  std::string deviceId;
  std::optional<std::uint64_t> expectRev;  // none: the device must not exist yet
  DeviceRow row;                           // row.rev and row.baseDoc are ignored: the new revision is expectRev + 1
  std::string_view baseDoc;                // the profile the device holds from now on
};

struct SaltClaim {
  std::string userId;
  std::string saltKey;
  std::int64_t expiresAt = 0;  // ms since the epoch; the claim may be forgotten after it
};

struct BoardWrite {
  std::string board;
  std::int64_t period = 0;
  BoardEntry entry;  // kept only when it ranks above the player's stored result
};

struct EventWrite {
  std::string kind;
  std::string userId;
  std::string name;
  std::int64_t at = 0;
};

struct WriteSet {
  std::optional<SaltClaim> salt;
  std::optional<DeviceWrite> device;
  std::optional<AccountWrite> account;
  std::optional<BoardWrite> board;
  std::optional<EventWrite> event;
};

enum class CommitResult { Ok, Conflict, SaltReused, Failed };

class Storage {
 public:
  virtual ~Storage() = default;
  // "sqlite", "postgresql"
  virtual const char* Kind() const = 0;
  // True when reads wait on the network (then the server keeps them off its I/O threads).
  virtual bool ReadsBlock() const = 0;

  // The device's row and the account's row, read together (one round trip where that matters);
  // the documents only when asked for.
  struct ProfileRows {
    std::optional<DeviceRow> device;
    std::optional<AccountRow> account;
  };
  virtual ProfileRows ReadProfile(const std::string& deviceId, const std::string& userId, bool withDocs) = 0;
  virtual std::vector<BoardEntry> ReadTop(const std::string& board, std::int64_t period, int count) = 0;
  // The player's entry with its rank, and its neighbours one place better and one place worse.
  struct Around {
    std::optional<BoardEntry> mine, better, worse;
  };
  virtual Around ReadAround(const std::string& board, std::int64_t period, const std::string& player) = 0;

  // Applies the set or nothing of it; returns once the outcome is durable.
  virtual CommitResult Commit(const WriteSet& writes) = 0;
  // Forgets salt claims that expired before `nowMs`.
  virtual void PurgeExpired(std::int64_t nowMs) = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Creates or migrates the schema.
// Throws with the reason when the database cannot be opened.
std::unique_ptr<Storage> OpenStorage(const std::string& url, int readConnections);

}  // namespace SyncServer
