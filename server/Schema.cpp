#include "server/Schema.h"

namespace SyncServer::Schema {

const std::vector<std::vector<std::string>>& SqliteSteps() {
  static const std::vector<std::vector<std::string>> steps = {
      {
          "CREATE TABLE devices (device_id TEXT PRIMARY KEY, rev INTEGER NOT NULL, secret_hash TEXT NOT NULL,"
          " user_id TEXT NOT NULL, base_version INTEGER NOT NULL, base_doc TEXT NOT NULL,"
          " updated_at INTEGER NOT NULL)",
          "CREATE TABLE accounts (user_id TEXT PRIMARY KEY, version INTEGER NOT NULL, doc TEXT NOT NULL,"
          " sync_data TEXT NOT NULL, updated_at INTEGER NOT NULL)",
          "CREATE TABLE used_salts (user_id TEXT NOT NULL, salt_key TEXT NOT NULL, expires_at INTEGER NOT NULL,"
          " PRIMARY KEY (user_id, salt_key))",
          "CREATE INDEX used_salts_expiry ON used_salts (expires_at)",
          "CREATE TABLE board_results (board TEXT NOT NULL, period INTEGER NOT NULL, player TEXT NOT NULL,"
          " name TEXT NOT NULL, sort_key INTEGER NOT NULL, result INTEGER NOT NULL, result_time REAL NOT NULL,"
          " result_mileage INTEGER NOT NULL, rover TEXT NOT NULL, skin TEXT NOT NULL, at INTEGER NOT NULL,"
          " PRIMARY KEY (board, period, player))",
          "CREATE INDEX board_rank ON board_results (board, period, sort_key DESC, at, player)",
          "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, user_id TEXT NOT NULL,"
          " name TEXT NOT NULL, at INTEGER NOT NULL)",
      },
  };
  return steps;
}

const std::vector<std::vector<std::string>>& PostgresSteps() {
  static const std::vector<std::vector<std::string>> steps = {
      {
          "CREATE TABLE devices (device_id TEXT PRIMARY KEY, rev BIGINT NOT NULL, secret_hash TEXT NOT NULL,"
          " user_id TEXT NOT NULL, base_version BIGINT NOT NULL, base_doc TEXT NOT NULL,"
          " updated_at BIGINT NOT NULL)",
          "CREATE TABLE accounts (user_id TEXT PRIMARY KEY, version BIGINT NOT NULL, doc TEXT NOT NULL,"
          " sync_data TEXT NOT NULL, updated_at BIGINT NOT NULL)",
          "CREATE TABLE used_salts (user_id TEXT NOT NULL, salt_key TEXT NOT NULL, expires_at BIGINT NOT NULL,"
          " PRIMARY KEY (user_id, salt_key))",
          "CREATE INDEX used_salts_expiry ON used_salts (expires_at)",
          "CREATE TABLE board_results (board TEXT NOT NULL, period BIGINT NOT NULL, player TEXT NOT NULL,"
          " name TEXT NOT NULL, sort_key BIGINT NOT NULL, result BIGINT NOT NULL,"
          " result_time DOUBLE PRECISION NOT NULL, result_mileage BIGINT NOT NULL, rover TEXT NOT NULL,"
          " skin TEXT NOT NULL, at BIGINT NOT NULL, PRIMARY KEY (board, period, player))",
          "CREATE INDEX board_rank ON board_results (board, period, sort_key DESC, at, player)",
          "CREATE TABLE events (id BIGSERIAL PRIMARY KEY, kind TEXT NOT NULL, user_id TEXT NOT NULL,"
          " name TEXT NOT NULL, at BIGINT NOT NULL)",
      },
  };
  return steps;
}

}  // namespace SyncServer::Schema
