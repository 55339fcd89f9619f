// PostgreSQL storage for several server processes sharing one database.
//
// Each write is one transaction on a connection of the pool. Rows are replaced only by
// conditional statements ("... WHERE version = the version read"), so of two processes that
// computed a new profile from the same version exactly one succeeds and the other reads again;
// the row lock PostgreSQL takes for the update makes the second wait and then find the changed
// version. Rows are always taken in the same order (salt, device, account), so two writes never
// wait on each other in a circle. PostgreSQL's own commit is durable (synchronous_commit), and
// concurrent commits share their log flushes.
#include <pqxx/pqxx>

#include <mutex>
#include <stdexcept>
#include <vector>

#include "server/Log.h"
#include "server/Schema.h"
#include "server/Storage.h"

namespace SyncServer {
namespace {

std::int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

constexpr const char* kEntrySelect =
    "SELECT player, name, sort_key, result, result_time, result_mileage, rover, skin, at FROM board_results ";

BoardEntry readEntry(const pqxx::row& r) {
  BoardEntry e;
  e.player = r[0].as<std::string>();
  e.name = r[1].as<std::string>();
  e.sortKey = r[2].as<std::int64_t>();
  e.result = r[3].as<std::int64_t>();
  e.resultTime = r[4].as<double>();
  e.resultMileage = r[5].as<std::int64_t>();
  e.rover = r[6].as<std::string>();
  e.skin = r[7].as<std::string>();
  e.at = r[8].as<std::int64_t>();
  return e;
}

void prepareAll(pqxx::connection& c) {
  c.prepare("device", "SELECT rev, secret_hash, user_id, base_version FROM devices WHERE device_id = $1");
  c.prepare("device_doc",
            "SELECT rev, secret_hash, user_id, base_version, base_doc FROM devices WHERE device_id = $1");
  c.prepare("account", "SELECT version, sync_data FROM accounts WHERE user_id = $1");
  c.prepare("account_doc", "SELECT version, sync_data, doc FROM accounts WHERE user_id = $1");
  c.prepare("top", std::string(kEntrySelect) +
                       "WHERE board = $1 AND period = $2 ORDER BY sort_key DESC, at ASC, player ASC LIMIT $3");
  c.prepare("entry", std::string(kEntrySelect) + "WHERE board = $1 AND period = $2 AND player = $3");
  c.prepare("rank",
            "SELECT COUNT(*) FROM board_results WHERE board = $1 AND period = $2 AND (sort_key > $3 OR"
            " (sort_key = $3 AND (at < $4 OR (at = $4 AND player < $5))))");
  c.prepare("better", std::string(kEntrySelect) +
                          "WHERE board = $1 AND period = $2 AND (sort_key > $3 OR (sort_key = $3 AND (at < $4 OR"
                          " (at = $4 AND player < $5)))) ORDER BY sort_key ASC, at DESC, player DESC LIMIT 1");
  c.prepare("worse", std::string(kEntrySelect) +
                         "WHERE board = $1 AND period = $2 AND (sort_key < $3 OR (sort_key = $3 AND (at > $4 OR"
                         " (at = $4 AND player > $5)))) ORDER BY sort_key DESC, at ASC, player ASC LIMIT 1");
  c.prepare("salt",
            "INSERT INTO used_salts (user_id, salt_key, expires_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING");
  c.prepare("device_insert",
            "INSERT INTO devices (device_id, rev, secret_hash, user_id, base_version, base_doc, updated_at)"
            " VALUES ($1, 1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING");
  c.prepare("device_update",
            "UPDATE devices SET rev = $1, secret_hash = $2, user_id = $3, base_version = $4, base_doc = $5,"
            " updated_at = $6 WHERE device_id = $7 AND rev = $8");
  c.prepare("account_insert",
            "INSERT INTO accounts (user_id, version, doc, sync_data, updated_at) VALUES ($1, $2, $3, $4, $5)"
            " ON CONFLICT DO NOTHING");
  c.prepare("account_update",
            "UPDATE accounts SET version = $1, doc = $2, sync_data = $3, updated_at = $4 WHERE user_id = $5"
            " AND version = $6");
  c.prepare("board",
            "INSERT INTO board_results (board, period, player, name, sort_key, result, result_time, result_mileage,"
            " rover, skin, at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT (board, period,"
            " player) DO UPDATE SET name = excluded.name, sort_key = excluded.sort_key, result = excluded.result,"
            " result_time = excluded.result_time, result_mileage = excluded.result_mileage, rover = excluded.rover,"
            " skin = excluded.skin, at = excluded.at WHERE excluded.sort_key > board_results.sort_key");
  c.prepare("event", "INSERT INTO events (kind, user_id, name, at) VALUES ($1, $2, $3, $4)");
  c.prepare("purge", "DELETE FROM used_salts WHERE expires_at < $1");
}

class PostgresStorage final : public Storage {
 public:
  PostgresStorage(std::string url, int poolSize) : url_(std::move(url)), maxIdle_(poolSize) {
    auto c = std::make_unique<pqxx::connection>(url_);
    migrate(*c);
    prepareAll(*c);
    idle_.push_back(std::move(c));
  }

  const char* Kind() const override { return "postgresql"; }
  bool ReadsBlock() const override { return true; }

  std::optional<DeviceRow> ReadDevice(const std::string& deviceId, bool withDoc) override {
    return withConn<std::optional<DeviceRow>>([&](pqxx::connection& c) -> std::optional<DeviceRow> {
      pqxx::nontransaction tx(c);
      pqxx::result r = tx.exec_prepared(withDoc ? "device_doc" : "device", deviceId);
      if (r.empty()) return std::nullopt;
      DeviceRow row;
      row.rev = r[0][0].as<std::uint64_t>();
      row.secretHash = r[0][1].as<std::string>();
      row.userId = r[0][2].as<std::string>();
      row.baseVersion = r[0][3].as<std::uint64_t>();
      if (withDoc) row.baseDoc = r[0][4].as<std::string>();
      return row;
    });
  }

  std::optional<AccountRow> ReadAccount(const std::string& userId, bool withDoc) override {
    return withConn<std::optional<AccountRow>>([&](pqxx::connection& c) -> std::optional<AccountRow> {
      pqxx::nontransaction tx(c);
      pqxx::result r = tx.exec_prepared(withDoc ? "account_doc" : "account", userId);
      if (r.empty()) return std::nullopt;
      AccountRow row;
      row.version = r[0][0].as<std::uint64_t>();
      row.syncData = r[0][1].as<std::string>();
      if (withDoc) row.doc = r[0][2].as<std::string>();
      return row;
    });
  }

  std::vector<BoardEntry> ReadTop(const std::string& board, std::int64_t period, int count) override {
    return withConn<std::vector<BoardEntry>>([&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      std::vector<BoardEntry> out;
      for (const auto& row : tx.exec_prepared("top", board, period, count)) {
        out.push_back(readEntry(row));
        out.back().rank = static_cast<std::int64_t>(out.size());
      }
      return out;
    });
  }

  Around ReadAround(const std::string& board, std::int64_t period, const std::string& player) override {
    return withConn<Around>([&](pqxx::connection& c) {
      // One snapshot for the rank and both neighbours.
      pqxx::read_transaction tx(c);
      Around out;
      pqxx::result r = tx.exec_prepared("entry", board, period, player);
      if (r.empty()) return out;
      BoardEntry mine = readEntry(r[0]);
      mine.rank = tx.exec_prepared("rank", board, period, mine.sortKey, mine.at, mine.player)[0][0].as<std::int64_t>() + 1;
      pqxx::result b = tx.exec_prepared("better", board, period, mine.sortKey, mine.at, mine.player);
      if (!b.empty()) {
        out.better = readEntry(b[0]);
        out.better->rank = mine.rank - 1;
      }
      pqxx::result w = tx.exec_prepared("worse", board, period, mine.sortKey, mine.at, mine.player);
      if (!w.empty()) {
        out.worse = readEntry(w[0]);
        out.worse->rank = mine.rank + 1;
      }
      tx.commit();
      out.mine = std::move(mine);
      return out;
    });
  }

  CommitResult Commit(const WriteSet& w) override {
    try {
      return withConn<CommitResult>([&](pqxx::connection& c) { return apply(c, w); });
    } catch (const pqxx::transaction_rollback&) {
      // A serialization failure or a deadlock broken by the database: read again and retry.
      return CommitResult::Conflict;
    } catch (const pqxx::in_doubt_error& e) {
      Log::Error("PostgresStorage.Commit", std::string("the commit's outcome is unknown: ") + e.what());
      return CommitResult::Failed;
    } catch (const std::exception& e) {
      Log::Error("PostgresStorage.Commit", e.what());
      return CommitResult::Failed;
    }
  }

  void PurgeExpired(std::int64_t now) override {
    try {
      withConn<int>([&](pqxx::connection& c) {
        pqxx::work tx(c);
        tx.exec_prepared("purge", now);
        tx.commit();
        return 0;
      });
    } catch (const std::exception& e) {
      Log::Warning("PostgresStorage.PurgeExpired", e.what());
    }
  }

 private:
  CommitResult apply(pqxx::connection& c, const WriteSet& w) {
    const std::int64_t now = nowMillis();
    pqxx::work tx(c);
    if (w.salt) {
      if (tx.exec_prepared("salt", w.salt->userId, w.salt->saltKey, w.salt->expiresAt).affected_rows() == 0)
        return CommitResult::SaltReused;  // the transaction rolls back as it goes out of scope
    }
    if (w.device) {
      const DeviceWrite& d = *w.device;
      pqxx::result r =
          d.expectRev
              ? tx.exec_prepared("device_update", static_cast<std::int64_t>(*d.expectRev + 1), d.row.secretHash,
                                 d.row.userId, static_cast<std::int64_t>(d.row.baseVersion), d.row.baseDoc, now,
                                 d.deviceId, static_cast<std::int64_t>(*d.expectRev))
              : tx.exec_prepared("device_insert", d.deviceId, d.row.secretHash, d.row.userId,
                                 static_cast<std::int64_t>(d.row.baseVersion), d.row.baseDoc, now);
      if (r.affected_rows() == 0) return CommitResult::Conflict;
    }
    if (w.account) {
      const AccountWrite& a = *w.account;
      pqxx::result r = a.expectVersion
                           ? tx.exec_prepared("account_update", static_cast<std::int64_t>(a.newVersion), a.doc,
                                              a.syncData, now, a.userId, static_cast<std::int64_t>(*a.expectVersion))
                           : tx.exec_prepared("account_insert", a.userId, static_cast<std::int64_t>(a.newVersion),
                                              a.doc, a.syncData, now);
      if (r.affected_rows() == 0) return CommitResult::Conflict;
    }
    if (w.board) {
      const BoardEntry& e = w.board->entry;
      tx.exec_prepared("board", w.board->board, w.board->period, e.player, e.name, e.sortKey, e.result, e.resultTime,
                       e.resultMileage, e.rover, e.skin, e.at);
    }
    if (w.event) tx.exec_prepared("event", w.event->kind, w.event->userId, w.event->name, w.event->at);
    tx.commit();
    return CommitResult::Ok;
  }

  void migrate(pqxx::connection& c) {
    pqxx::work tx(c);
    // Several processes may start at once: the first to take the lock migrates, the others then
    // find the schema current.
    tx.exec("SELECT pg_advisory_xact_lock(7248165)");
    tx.exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    pqxx::result r = tx.exec("SELECT version FROM schema_version");
    const std::int64_t version = r.empty() ? 0 : r[0][0].as<std::int64_t>();
    const auto& steps = Schema::PostgresSteps();
    if (version > static_cast<std::int64_t>(steps.size()))
      throw std::runtime_error("the database has schema version " + std::to_string(version) +
                               ", newer than this server knows (" + std::to_string(steps.size()) + ")");
    for (std::size_t i = static_cast<std::size_t>(version); i < steps.size(); ++i)
      for (const auto& sql : steps[i]) tx.exec(sql);
    if (r.empty()) tx.exec("INSERT INTO schema_version (version) VALUES (0)");
    tx.exec("UPDATE schema_version SET version = " + std::to_string(steps.size()));
    tx.commit();
    if (version < static_cast<std::int64_t>(steps.size()))
      Log::Info("PostgresStorage",
                "schema brought from version " + std::to_string(version) + " to " + std::to_string(steps.size()));
  }

  // Runs fn on a pooled connection. A connection that broke is dropped, not returned.
  template <typename R, typename F>
  R withConn(F&& fn) {
    std::unique_ptr<pqxx::connection> c;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!idle_.empty()) {
        c = std::move(idle_.back());
        idle_.pop_back();
      }
    }
    if (!c) {
      c = std::make_unique<pqxx::connection>(url_);
      prepareAll(*c);
    }
    try {
      R result = fn(*c);
      giveBack(std::move(c));
      return result;
    } catch (const pqxx::broken_connection&) {
      throw;
    } catch (...) {
      if (c->is_open()) giveBack(std::move(c));
      throw;
    }
  }
  void giveBack(std::unique_ptr<pqxx::connection> c) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (static_cast<int>(idle_.size()) < maxIdle_) idle_.push_back(std::move(c));
  }

  std::string url_;
  int maxIdle_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int poolSize) {
  return std::make_unique<PostgresStorage>(url, poolSize);
}

}  // namespace SyncServer
