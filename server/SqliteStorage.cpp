// SQLite storage: one file in WAL mode with synchronous=FULL, so a commit has reached the disk
// before it returns.
//
// All writes go through one writer thread that takes every write waiting at that moment into one
// transaction (each in its own savepoint, so one refused write leaves the others whole) and
// commits them with one sync of the log: many concurrent writes share the cost of that sync, and
// no caller hears of its write before the commit that holds it. Reads run on the caller's thread
// over a pool of read connections; WAL lets them run beside the writer.
#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "server/Compress.h"
#include "server/Log.h"
#include "server/Schema.h"
#include "server/Storage.h"

namespace SyncServer {
namespace {

// One SQLite connection with its prepared statements. It is opened with NOMUTEX, so SQLite does
// not guard it: one thread at a time may use it, which holds because the writer thread keeps its
// own and the pool lends each reader to one call.
class Conn {
 public:
  Conn(const std::string& path, bool writer) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (writer ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // SQLite can hand back a handle even when opening fails; it must still be closed, and its
      // message is copied first because closing frees it.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw std::runtime_error("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 10000);
    if (writer) {
      Exec("PRAGMA journal_mode=WAL");
      Exec("PRAGMA synchronous=FULL");
    }
  }
  ~Conn() {
    for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;

  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : "unknown error";
      sqlite3_free(err);
      throw std::runtime_error(std::string(sql).substr(0, 40) + ": " + why);
    }
  }
  // A cached statement, reset and with its bindings cleared.
  sqlite3_stmt* Stmt(const char* sql) {
    // The key is the pointer, not the text, which makes the lookup cheap. Callers must pass string
    // literals or other text that outlives the Conn; a temporary's address could later come back
    // with different SQL and find the old statement.
    auto it = stmts_.find(sql);
    if (it == stmts_.end()) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db_));
      it = stmts_.emplace(sql, st).first;
    }
    // sqlite3_reset keeps the bindings, and those made with SQLITE_STATIC may point to strings
    // that are gone by now, so both calls come before reuse.
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  int Changes() const { return sqlite3_changes(db_); }
  const char* Error() const { return sqlite3_errmsg(db_); }
  sqlite3* db() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> stmts_;
};

// Binds in order: texts, 64-bit integers and doubles.
struct Binder {
  sqlite3_stmt* st;
  int i = 1;
  Binder& operator()(const std::string& v) {
    // SQLITE_STATIC makes SQLite keep the pointer without a copy, so the string must live
    // unchanged until the statement has been stepped for the last time.
    sqlite3_bind_text(st, i++, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    return *this;
  }
  Binder& operator()(std::int64_t v) {
    sqlite3_bind_int64(st, i++, v);
    return *this;
  }
  // SQLite integers are signed 64-bit; the cast keeps the bits and ReadProfile casts back. Without
  // this overload the call would be ambiguous between int64_t and double.
  Binder& operator()(std::uint64_t v) { return (*this)(static_cast<std::int64_t>(v)); }
  Binder& operator()(double v) {
    sqlite3_bind_double(st, i++, v);
    return *this;
  }
  Binder& blob(const std::string& v) {
    sqlite3_bind_blob(st, i++, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    return *this;
  }
};

std::string blobOf(sqlite3_stmt* st, int col) {
  const void* p = sqlite3_column_blob(st, col);
  return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
           : std::string();
}

std::string text(sqlite3_stmt* st, int col) {
  const unsigned char* p = sqlite3_column_text(st, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
           : std::string();
}

// Runs a statement that returns no rows; throws on an error.
void run(Conn& c, sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(c.Error());
}

constexpr const char* kBoardColumns =
    "player, name, sort_key, result, result_time, result_mileage, rover, skin, at";

// Reads by position, so each query it serves must select the columns in this order. The rank is
// not stored; the callers set it.
BoardEntry readSqliteEntry(sqlite3_stmt* st) {
  BoardEntry e;
  e.player = text(st, 0);
  e.name = text(st, 1);
  e.sortKey = sqlite3_column_int64(st, 2);
  e.result = sqlite3_column_int64(st, 3);
  e.resultTime = sqlite3_column_double(st, 4);
  e.resultMileage = sqlite3_column_int64(st, 5);
  e.rover = text(st, 6);
  e.skin = text(st, 7);
  e.at = sqlite3_column_int64(st, 8);
  return e;
}

// The same text by identity, not by a comparison of its bytes.
bool sameText(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// queueMutex_ guards the queue and stop_, readersMutex_ the idle read connections. Commit and
// PurgeExpired queue a pointer to a Pending on their own stack and sleep until writerLoop fills in
// its result; the Read methods borrow a connection from reader() and never touch the queue.
class SqliteStorage final : public Storage {
 public:
  // The order matters: the writer connection creates the file and migrate brings the tables up to
  // date before the thread starts, so no write meets an old schema, and a failed migration throws
  // with no thread to join.
  SqliteStorage(std::string path, int readConnections) : path_(std::move(path)), maxReaders_(readConnections) {
    writerConn_ = std::make_unique<Conn>(path_, true);
    migrate(*writerConn_);
    writer_ = std::thread([this] { writerLoop(); });
  }
  ~SqliteStorage() override {
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      // Once stop_ is set under the lock, new writes are turned away, while writerLoop still
      // empties the queue before it returns, so the join waits for every write accepted earlier.
      stop_ = true;
    }
    queueChanged_.notify_all();
    writer_.join();
  }

  const char* Kind() const override { return "sqlite"; }
  bool ReadsBlock() const override { return false; }

  // A missing row leaves its half of the result unset, which is no error. Without withDocs the
  // packed documents are neither read nor unpacked.
  ProfileRows ReadProfile(const std::string& deviceId, const std::string& userId, bool withDocs) override {
    auto c = reader();
    ProfileRows out;
    sqlite3_stmt* st = withDocs ? c->Stmt("SELECT rev, secret_hash, user_id, base_version, base_doc FROM devices"
                                          " WHERE device_id = ?")
                                : c->Stmt("SELECT rev, secret_hash, user_id, base_version FROM devices"
                                          " WHERE device_id = ?");
    Binder{st}(deviceId);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      DeviceRow row;
      row.rev = static_cast<std::uint64_t>(sqlite3_column_int64(st, 0));
      row.secretHash = text(st, 1);
      row.userId = text(st, 2);
      row.baseVersion = static_cast<std::uint64_t>(sqlite3_column_int64(st, 3));
      if (withDocs) row.baseDoc = UnpackDoc(blobOf(st, 4));
      out.device = std::move(row);
    } else if (rc != SQLITE_DONE) {
      throw std::runtime_error(c->Error());
    }
    // One step leaves the SELECT open; the reset ends its read, which would otherwise stay on an
    // old snapshot while the connection sits in the pool and hold back WAL checkpoints.
    sqlite3_reset(st);
    st = withDocs ? c->Stmt("SELECT version, sync_data, doc FROM accounts WHERE user_id = ?")
                  : c->Stmt("SELECT version, sync_data FROM accounts WHERE user_id = ?");
    Binder{st}(userId);
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      AccountRow row;
      row.version = static_cast<std::uint64_t>(sqlite3_column_int64(st, 0));
      row.syncData = text(st, 1);
      if (withDocs) row.doc = UnpackDoc(blobOf(st, 2));
      out.account = std::move(row);
    } else if (rc != SQLITE_DONE) {
      throw std::runtime_error(c->Error());
    }
    sqlite3_reset(st);
    return out;
  }

  std::vector<BoardEntry> ReadTop(const std::string& board, std::int64_t period, int count) override {
    auto c = reader();
    // Ties on sort_key go to the earlier time, then to the smaller player value. ReadAround counts
    // by the same order, and the two must change together or their ranks disagree.
    sqlite3_stmt* st = c->Stmt(
        "SELECT player, name, sort_key, result, result_time, result_mileage, rover, skin, at FROM board_results"
        " WHERE board = ? AND period = ? ORDER BY sort_key DESC, at ASC, player ASC LIMIT ?");
    Binder{st}(board)(period)(static_cast<std::int64_t>(count));
    std::vector<BoardEntry> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      out.push_back(readSqliteEntry(st));
      out.back().rank = static_cast<std::int64_t>(out.size());
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(c->Error());
    return out;
  }

  // Finds the player's own entry, counts those ahead of it for the rank, then fetches the nearest
  // on each side. A player without an entry gets an empty result; at the ends of the board, better
  // or worse stays unset.
  Around ReadAround(const std::string& board, std::int64_t period, const std::string& player) override {
    (void)kBoardColumns;
    auto c = reader();
    Around out;
    // One read transaction, so the rank and the neighbours come from the same moment.
    c->Exec("BEGIN");
    // Ends the read transaction on each way out, exceptions included. It is declared after c, so
    // it runs before the connection returns to the pool; it swallows errors because a destructor
    // must not throw.
    struct End {
      Conn* c;
      ~End() {
        try {
          c->Exec("COMMIT");
        } catch (...) {
        }
      }
    } end{c.get()};
    sqlite3_stmt* st = c->Stmt(
        "SELECT player, name, sort_key, result, result_time, result_mileage, rover, skin, at FROM board_results"
        " WHERE board = ? AND period = ? AND player = ?");
    Binder{st}(board)(period)(player);
    if (sqlite3_step(st) != SQLITE_ROW) return out;
    BoardEntry mine = readSqliteEntry(st);
    sqlite3_reset(st);

    // Counts the entries ahead of the player. With a key of 700, a 500 at time 10 and the player's
    // own 500 at time 20, both others are ahead, so the rank is 2 + 1 = 3. Numbered parameters let
    // ?3 and ?4 appear twice but be bound once.
    st = c->Stmt(
        "SELECT COUNT(*) FROM board_results WHERE board = ?1 AND period = ?2 AND (sort_key > ?3 OR"
        " (sort_key = ?3 AND (at < ?4 OR (at = ?4 AND player < ?5))))");
    Binder{st}(board)(period)(mine.sortKey)(mine.at)(mine.player);
    if (sqlite3_step(st) != SQLITE_ROW) throw std::runtime_error(c->Error());
    mine.rank = sqlite3_column_int64(st, 0) + 1;
    sqlite3_reset(st);

    // Same condition as the count but sorted backwards, so the first row is the entry just ahead;
    // its rank is therefore one less.
    st = c->Stmt(
        "SELECT player, name, sort_key, result, result_time, result_mileage, rover, skin, at FROM board_results"
        " WHERE board = ?1 AND period = ?2 AND (sort_key > ?3 OR (sort_key = ?3 AND (at < ?4 OR"
        " (at = ?4 AND player < ?5)))) ORDER BY sort_key ASC, at DESC, player DESC LIMIT 1");
    Binder{st}(board)(period)(mine.sortKey)(mine.at)(mine.player);
    if (sqlite3_step(st) == SQLITE_ROW) {
      out.better = readSqliteEntry(st);
      out.better->rank = mine.rank - 1;
    }
    sqlite3_reset(st);

    st = c->Stmt(
        "SELECT player, name, sort_key, result, result_time, result_mileage, rover, skin, at FROM board_results"
        " WHERE board = ?1 AND period = ?2 AND (sort_key < ?3 OR (sort_key = ?3 AND (at > ?4 OR"
        " (at = ?4 AND player > ?5)))) ORDER BY sort_key DESC, at ASC, player ASC LIMIT 1");
    Binder{st}(board)(period)(mine.sortKey)(mine.at)(mine.player);
    if (sqlite3_step(st) == SQLITE_ROW) {
      out.worse = readSqliteEntry(st);
      out.worse->rank = mine.rank + 1;
    }
    sqlite3_reset(st);
    out.mine = std::move(mine);
    return out;
  }

  // Blocks until the writer has finished the batch with this write; writes and p stay valid that
  // long, so the queue can hold plain pointers.
  CommitResult Commit(const WriteSet& writes) override {
    Pending p(&writes);
    // Deflated here, on the caller's thread: the writer thread only writes.
    if (writes.account) p.accountDoc = PackDoc(writes.account->doc);
    // When both rows carry the very same text, the packed form is reused instead of deflating it
    // twice; equal text held in two places is just packed again.
    if (writes.device)
      p.baseDoc = writes.account && sameText(writes.device->baseDoc, writes.account->doc) ? p.accountDoc
                                                                                        : PackDoc(writes.device->baseDoc);
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (stop_) return CommitResult::Failed;
      queue_.push_back(&p);
    }
    queueChanged_.notify_one();
    std::unique_lock<std::mutex> lock(p.mutex);
    p.changed.wait(lock, [&p] { return p.done; });
    return p.result;
  }

  // A purge has no WriteSet, and writerLoop tells it by that null pointer. A failed purge is only
  // logged, since nothing is returned.
  void PurgeExpired(std::int64_t now) override {
    // Runs on the writer like any write, so it never waits on a lock the writer holds.
    Pending p(nullptr);
    p.purgeBefore = now;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (stop_) return;
      queue_.push_back(&p);
    }
    queueChanged_.notify_one();
    std::unique_lock<std::mutex> lock(p.mutex);
    p.changed.wait(lock, [&p] { return p.done; });
  }

 private:
  struct Pending {
    explicit Pending(const WriteSet* w) : writes(w) {}
    const WriteSet* writes;
    std::string accountDoc, baseDoc;  // the packed documents of the write
    std::int64_t purgeBefore = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    CommitResult result = CommitResult::Failed;
  };

  // A read connection for the length of one call.
  struct ReaderDeleter {
    SqliteStorage* owner;
    void operator()(Conn* c) const { owner->release(c); }
  };
  std::unique_ptr<Conn, ReaderDeleter> reader() {
    {
      std::lock_guard<std::mutex> lock(readersMutex_);
      if (!freeReaders_.empty()) {
        Conn* c = freeReaders_.back().release();
        freeReaders_.pop_back();
        return std::unique_ptr<Conn, ReaderDeleter>(c, ReaderDeleter{this});
      }
    }
    // Opened outside the lock, so a slow open does not stall other readers. maxReaders_ limits the
    // idle connections, not the open ones: with 4, ten reads at once may use ten, and release
    // keeps four.
    return std::unique_ptr<Conn, ReaderDeleter>(new Conn(path_, false), ReaderDeleter{this});
  }
  void release(Conn* c) {
    std::lock_guard<std::mutex> lock(readersMutex_);
    if (static_cast<int>(freeReaders_.size()) < maxReaders_) freeReaders_.emplace_back(c);
    else delete c;
  }

  void migrate(Conn& c) {
    // IMMEDIATE takes the write lock at once, so of two servers starting together the second reads
    // the version only after the first has committed.
    c.Exec("BEGIN IMMEDIATE");
    try {
      c.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      sqlite3_stmt* st = c.Stmt("SELECT version FROM schema_version");
      std::int64_t version = 0;
      bool hasRow = false;
      if (sqlite3_step(st) == SQLITE_ROW) {
        version = sqlite3_column_int64(st, 0);
        hasRow = true;
      }
      sqlite3_reset(st);
      const auto& steps = Schema::SqliteSteps();
      if (version > static_cast<std::int64_t>(steps.size()))
        throw std::runtime_error("the database has schema version " + std::to_string(version) +
                                 ", newer than this server knows (" + std::to_string(steps.size()) + ")");
      // With version 2 and 5 steps known, steps[2] to steps[4] run; at version 5 none do.
      for (std::size_t i = static_cast<std::size_t>(version); i < steps.size(); ++i)
        for (const auto& sql : steps[i]) c.Exec(sql.c_str());
      if (!hasRow) c.Exec("INSERT INTO schema_version (version) VALUES (0)");
      sqlite3_stmt* up = c.Stmt("UPDATE schema_version SET version = ?");
      Binder{up}(static_cast<std::int64_t>(steps.size()));
      run(c, up);
      c.Exec("COMMIT");
      if (version < static_cast<std::int64_t>(steps.size()))
        Log::Info("SqliteStorage", "schema brought from version " + std::to_string(version) + " to " +
                                       std::to_string(steps.size()));
    } catch (...) {
      // Schema changes are transactional in SQLite, so a failed step undoes the earlier ones and
      // the old version number stays.
      c.Exec("ROLLBACK");
      throw;
    }
  }

  // Runs inside the savepoint writerLoop opened. An early return may leave rows already written;
  // the caller rolls these back for any result but Ok, so a Conflict also gives back the salt it
  // had used.
  CommitResult apply(Conn& c, const Pending& p) {
    const WriteSet& w = *p.writes;
    const std::int64_t now = nowMs();
    if (w.salt) {
      sqlite3_stmt* st = c.Stmt(
          "INSERT INTO used_salts (user_id, salt_key, expires_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
      Binder{st}(w.salt->userId)(w.salt->saltKey)(w.salt->expiresAt);
      run(c, st);
      if (c.Changes() == 0) return CommitResult::SaltReused;
    }
    if (w.device) {
      const DeviceWrite& d = *w.device;
      sqlite3_stmt* st;
      // Optimistic locking: without expectRev the device must not exist yet; with expectRev 7 the
      // UPDATE matches only a row still at 7 and makes it 8. Zero rows changed means another write
      // came first or the row is absent.
      if (!d.expectRev) {
        st = c.Stmt(
            "INSERT INTO devices (device_id, rev, secret_hash, user_id, base_version, base_doc, updated_at)"
            " VALUES (?, 1, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
        Binder{st}(d.deviceId)(d.row.secretHash)(d.row.userId)(d.row.baseVersion).blob(p.baseDoc)(now);
      } else {
        st = c.Stmt(
            "UPDATE devices SET rev = ?, secret_hash = ?, user_id = ?, base_version = ?, base_doc = ?, updated_at = ?"
            " WHERE device_id = ? AND rev = ?");
        Binder{st}(*d.expectRev + 1)(d.row.secretHash)(d.row.userId)(d.row.baseVersion).blob(p.baseDoc)(now)(
            d.deviceId)(*d.expectRev);
      }
      run(c, st);
      if (c.Changes() == 0) return CommitResult::Conflict;
    }
    if (w.account) {
      const AccountWrite& a = *w.account;
      sqlite3_stmt* st;
      // Same scheme as for the device, except that the caller supplies the new version itself.
      if (!a.expectVersion) {
        st = c.Stmt(
            "INSERT INTO accounts (user_id, version, doc, sync_data, updated_at) VALUES (?, ?, ?, ?, ?)"
            " ON CONFLICT DO NOTHING");
        Binder{st}(a.userId)(a.newVersion).blob(p.accountDoc)(a.syncData)(now);
      } else {
        st = c.Stmt(
            "UPDATE accounts SET version = ?, doc = ?, sync_data = ?, updated_at = ? WHERE user_id = ? AND version = ?");
        Binder{st}(a.newVersion).blob(p.accountDoc)(a.syncData)(now)(a.userId)(*a.expectVersion);
      }
      run(c, st);
      if (c.Changes() == 0) return CommitResult::Conflict;
    }
    if (w.board) {
      const BoardEntry& e = w.board->entry;
      // The WHERE keeps a stored entry whose sort_key is equal or higher, so an earlier equal
      // result holds its place. That is no conflict: Changes is not checked and the write stays
      // Ok.
      sqlite3_stmt* st = c.Stmt(
          "INSERT INTO board_results (board, period, player, name, sort_key, result, result_time, result_mileage,"
          " rover, skin, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (board, period, player) DO UPDATE"
          " SET name = excluded.name, sort_key = excluded.sort_key, result = excluded.result,"
          " result_time = excluded.result_time, result_mileage = excluded.result_mileage, rover = excluded.rover,"
          " skin = excluded.skin, at = excluded.at WHERE excluded.sort_key > board_results.sort_key");
      Binder{st}(w.board->board)(w.board->period)(e.player)(e.name)(e.sortKey)(e.result)(e.resultTime)(
          e.resultMileage)(e.rover)(e.skin)(e.at);
      run(c, st);
    }
    if (w.event) {
      sqlite3_stmt* st = c.Stmt("INSERT INTO events (kind, user_id, name, at) VALUES (?, ?, ?, ?)");
      Binder{st}(w.event->kind)(w.event->userId)(w.event->name)(w.event->at);
      run(c, st);
    }
    return CommitResult::Ok;
  }

  void writerLoop() {
    Conn& c = *writerConn_;
    std::vector<Pending*> batch;
    std::vector<CommitResult> results;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(queueMutex_);
        queueChanged_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to write
        // Takes at most 4096 writes into one transaction; with 5000 waiting, the other 904 stay
        // queued for the next round, which starts without sleeping.
        while (!queue_.empty() && batch.size() < 4096) {
          batch.push_back(queue_.front());
          queue_.pop_front();
        }
      }
      results.assign(batch.size(), CommitResult::Failed);
      bool committed = false;
      // The transaction's own statements are prepared once: the writer is the one thread every
      // write passes, so what it spends on each write bounds them all.
      auto step = [&c](const char* sql) { run(c, c.Stmt(sql)); };
      try {
        step("BEGIN IMMEDIATE");
        for (std::size_t i = 0; i < batch.size(); ++i) {
          step("SAVEPOINT w");
          try {
            if (batch[i]->writes) {
              results[i] = apply(c, *batch[i]);
            } else {
              sqlite3_stmt* st = c.Stmt("DELETE FROM used_salts WHERE expires_at < ?");
              Binder{st}(batch[i]->purgeBefore);
              run(c, st);
              results[i] = CommitResult::Ok;
            }
          } catch (const std::exception& e) {
            Log::Error("SqliteStorage.Commit", e.what());
            results[i] = CommitResult::Failed;
          }
          // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow
          // in both cases; otherwise the savepoints would pile up until COMMIT.
          if (results[i] != CommitResult::Ok) step("ROLLBACK TO w");
          step("RELEASE w");
        }
        step("COMMIT");
        committed = true;
      } catch (const std::exception& e) {
        Log::Error("SqliteStorage.Commit", std::string("the transaction failed: ") + e.what());
        try {
          // Leaves the connection free for the next BEGIN. SQLite may already have rolled back by
          // itself after some errors, and then this fails harmlessly.
          c.Exec("ROLLBACK");
        } catch (...) {
        }
      }
      for (std::size_t i = 0; i < batch.size(); ++i) {
        Pending* p = batch[i];
        // The lock is held through the notify: p lives on the waiting caller's stack and may be
        // destroyed as soon as the lock is free.
        std::lock_guard<std::mutex> lock(p->mutex);
        // A write that was applied without trouble still counts as Failed if its transaction did
        // not commit.
        p->result = committed ? results[i] : CommitResult::Failed;
        p->done = true;
        p->changed.notify_one();
      }
      batch.clear();
    }
  }

  std::string path_;
  int maxReaders_;
  std::unique_ptr<Conn> writerConn_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Conn>> freeReaders_;
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  // Not owned: each points into the stack of a caller that waits until its write is done.
  std::deque<Pending*> queue_;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace

// readConnections is the number of idle readers kept for reuse. Throws if the file cannot be
// opened or its schema cannot be brought up to date.
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, int readConnections) {
  return std::make_unique<SqliteStorage>(path, readConnections);
}

}  // namespace SyncServer
