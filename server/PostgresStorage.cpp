// PostgreSQL storage for several server processes sharing one database.
//
// Each write is one transaction on a connection of the pool, made by the database function
// dh_commit in a single round trip; a refused write raises (DH001, DH002) and so leaves nothing. Rows are replaced only by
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

#include "server/Compress.h"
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

BoardEntry readPostgresEntry(const pqxx::row& r) {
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
  c.prepare("profile",
            "SELECT d.rev, d.secret_hash, d.user_id, d.base_version, a.version, a.sync_data FROM (SELECT 1) one"
            " LEFT JOIN devices d ON d.device_id = $1 LEFT JOIN accounts a ON a.user_id = $2");
  c.prepare("profile_docs",
            "SELECT d.rev, d.secret_hash, d.user_id, d.base_version, a.version, a.sync_data, d.base_doc, a.doc"
            " FROM (SELECT 1) one LEFT JOIN devices d ON d.device_id = $1 LEFT JOIN accounts a ON a.user_id = $2");
  c.prepare("commit",
            "SELECT dh_commit($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19,"
            " $20, $21, $22, $23, $24, $25, $26, $27, $28, $29)");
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

  ProfileRows ReadProfile(const std::string& deviceId, const std::string& userId, bool withDocs) override {
    return withConn<ProfileRows>([&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      pqxx::result r = tx.exec_prepared(withDocs ? "profile_docs" : "profile", deviceId, userId);
      ProfileRows out;
      const pqxx::row row = r[0];
      if (!row[0].is_null()) {
        DeviceRow d;
        d.rev = row[0].as<std::uint64_t>();
        d.secretHash = row[1].as<std::string>();
        d.userId = row[2].as<std::string>();
        d.baseVersion = row[3].as<std::uint64_t>();
        if (withDocs) d.baseDoc = UnpackDoc(pqxx::binarystring(row[6]).str());
        out.device = std::move(d);
      }
      if (!row[4].is_null()) {
        AccountRow a;
        a.version = row[4].as<std::uint64_t>();
        a.syncData = row[5].as<std::string>();
        if (withDocs) a.doc = UnpackDoc(pqxx::binarystring(row[7]).str());
        out.account = std::move(a);
      }
      return out;
    });
  }

  std::vector<BoardEntry> ReadTop(const std::string& board, std::int64_t period, int count) override {
    return withConn<std::vector<BoardEntry>>([&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      std::vector<BoardEntry> out;
      for (const auto& row : tx.exec_prepared("top", board, period, count)) {
        out.push_back(readPostgresEntry(row));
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
      BoardEntry mine = readPostgresEntry(r[0]);
      mine.rank = tx.exec_prepared("rank", board, period, mine.sortKey, mine.at, mine.player)[0][0].as<std::int64_t>() + 1;
      pqxx::result b = tx.exec_prepared("better", board, period, mine.sortKey, mine.at, mine.player);
      if (!b.empty()) {
        out.better = readPostgresEntry(b[0]);
        out.better->rank = mine.rank - 1;
      }
      pqxx::result w = tx.exec_prepared("worse", board, period, mine.sortKey, mine.at, mine.player);
      if (!w.empty()) {
        out.worse = readPostgresEntry(w[0]);
        out.worse->rank = mine.rank + 1;
      }
      tx.commit();
      out.mine = std::move(mine);
      return out;
    });
  }

  CommitResult Commit(const WriteSet& w) override {
    try {
      const std::string packedAccount = w.account ? PackDoc(w.account->doc) : std::string();
      const pqxx::binarystring accountDoc(packedAccount);
      // An upload that becomes both the account's profile and the device's base is packed once.
      const bool sameText = w.device && w.account && w.device->baseDoc.data() == w.account->doc.data() &&
                            w.device->baseDoc.size() == w.account->doc.size();
      const pqxx::binarystring baseDoc(!w.device ? std::string()
                                       : sameText ? packedAccount
                                                  : PackDoc(w.device->baseDoc));
      return withConn<CommitResult>([&](pqxx::connection& c) { return apply(c, w, accountDoc, baseDoc); });
    } catch (const pqxx::transaction_rollback&) {
      // A serialization failure or a deadlock broken by the database: read again and retry.
      return CommitResult::Conflict;
    } catch (const pqxx::in_doubt_error& e) {
      Log::Error("PostgresStorage.Commit", std::string("the commit's outcome is unknown: ") + e.what());
      return CommitResult::Failed;
    } catch (const pqxx::sql_error& e) {
      // dh_commit refuses a write by raising, which undoes all of it.
      if (e.sqlstate() == "DH001") return CommitResult::Conflict;
      if (e.sqlstate() == "DH002") return CommitResult::SaltReused;
      Log::Error("PostgresStorage.Commit", e.what());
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
  CommitResult apply(pqxx::connection& c, const WriteSet& w, const pqxx::binarystring& accountDoc,
                     const pqxx::binarystring& baseDoc) {
    static const std::string none;
    const std::int64_t now = nowMillis();
    const SaltClaim salt = w.salt.value_or(SaltClaim{});
    const DeviceWrite device = w.device.value_or(DeviceWrite{});
    const AccountWrite account = w.account.value_or(AccountWrite{});
    const BoardWrite board = w.board.value_or(BoardWrite{});
    const EventWrite event = w.event.value_or(EventWrite{});
    const BoardEntry& e = board.entry;
    // Autocommit: the statement is its own transaction, committed (and flushed) before it answers.
    pqxx::nontransaction tx(c);
    const int outcome =
        tx.exec_prepared("commit", now, salt.userId, salt.saltKey, salt.expiresAt, device.deviceId,
                         device.expectRev ? static_cast<std::int64_t>(*device.expectRev) : std::int64_t(-1),
                         device.row.secretHash, device.row.userId, static_cast<std::int64_t>(device.row.baseVersion),
                         baseDoc, account.userId,
                         account.expectVersion ? static_cast<std::int64_t>(*account.expectVersion) : std::int64_t(-1),
                         static_cast<std::int64_t>(account.newVersion), accountDoc, account.syncData, board.board,
                         board.period, e.player, e.name, e.sortKey, e.result, e.resultTime, e.resultMileage, e.rover,
                         e.skin, e.at, event.kind, event.userId, event.name)[0][0]
            .as<int>();
    return outcome == 0 ? CommitResult::Ok : CommitResult::Failed;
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
