/*
 * Holds the SQL that builds the tables, the indexes and, for PostgreSQL, the commit function, as
 * lists of steps that are themselves lists of statements. Both dialects create the same five
 * tables with the same columns, so a column added to one belongs in the other too. The order
 * counts: an index follows its table, and the second PostgreSQL step replaces a function the first
 * one made. Tables and indexes are created without IF NOT EXISTS, so running a first step twice on
 * one database fails. The functions hand out text and run none of it.
 */
#include "server/Schema.h"

namespace SyncServer::Schema {

// The keys carry rules of the data: used_salts can hold a salt once per user, and board_results
// one row per board, period and player. The board_rank index gives the rows of one board and
// period from the highest sort_key down, ties by the earlier `at` and then by player, so a ranking
// read in that order needs no sort. used_salts_expiry lets rows past their time be found without
// reading the whole table. AUTOINCREMENT keeps the id of a deleted event from being given out
// again.
const std::vector<std::vector<std::string>>& SqliteSteps() {
  // Neighbouring string literals join into one, so a statement runs until the comma after its last
  // literal. A comma left out would weld two statements together, and one too many would cut a
  // statement in two. The space that opens a continued line keeps words apart where literals meet.
  static const std::vector<std::vector<std::string>> steps = {
      {
          "CREATE TABLE devices (device_id TEXT PRIMARY KEY, rev INTEGER NOT NULL, secret_hash TEXT NOT NULL,"
          " user_id TEXT NOT NULL, base_version INTEGER NOT NULL, base_doc BLOB NOT NULL,"
          " updated_at INTEGER NOT NULL)",
          "CREATE TABLE accounts (user_id TEXT PRIMARY KEY, version INTEGER NOT NULL, doc BLOB NOT NULL,"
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
  // The list is built on the first call, which the language makes safe between threads, and lives
  // until the program ends, so a caller may keep the reference.
  return steps;
}

// dh_commit writes the salt, device, account, board result and event of one call together.
// Expected revisions keep one writer from overwriting another: a device row at rev 4, updated with
// p_dev_expect 4, becomes 5, and a later call that still expects 4 matches no row, leaves FOUND
// false and raises DH001. An account takes p_acc_version as sent, so the caller has to raise it.
// ON CONFLICT DO NOTHING also leaves FOUND false, which reveals a used salt or a "new" row that
// already exists. A board result that is not higher is passed over without a refusal.
const std::vector<std::vector<std::string>>& PostgresSteps() {
  // Some types differ from the SQLite ones because the same word means less here: a PostgreSQL
  // INTEGER has 32 bits and a REAL 4 bytes, hence BIGINT and DOUBLE PRECISION. Both steps define
  // dh_commit. The first form returns 1 or 2 for a refusal, after its inner block has been rolled
  // back; the second returns 0 or raises, so once it is in place a caller learns of a refusal from
  // the error's state and not from the result.
  static const std::vector<std::vector<std::string>> steps = {
      {
          "CREATE TABLE devices (device_id TEXT PRIMARY KEY, rev BIGINT NOT NULL, secret_hash TEXT NOT NULL,"
          " user_id TEXT NOT NULL, base_version BIGINT NOT NULL, base_doc BYTEA NOT NULL,"
          " updated_at BIGINT NOT NULL)",
          "CREATE TABLE accounts (user_id TEXT PRIMARY KEY, version BIGINT NOT NULL, doc BYTEA NOT NULL,"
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
          // One write in one round trip: the whole set is applied or, when a row it replaces has
          // changed since it was read (1) or the salt was used before (2), none of it. An empty
          // text (or -1 for an expected revision) leaves a part out or asks for a new row.
          R"(CREATE OR REPLACE FUNCTION dh_commit(
  p_now BIGINT,
  p_salt_user TEXT, p_salt_key TEXT, p_salt_expires BIGINT,
  p_dev_id TEXT, p_dev_expect BIGINT, p_dev_secret TEXT, p_dev_user TEXT, p_dev_base_version BIGINT,
  p_dev_base_doc BYTEA,
  p_acc_user TEXT, p_acc_expect BIGINT, p_acc_version BIGINT, p_acc_doc BYTEA, p_acc_sync TEXT,
  p_board TEXT, p_period BIGINT, p_player TEXT, p_name TEXT, p_sort_key BIGINT, p_result BIGINT,
  p_result_time DOUBLE PRECISION, p_result_mileage BIGINT, p_rover TEXT, p_skin TEXT, p_at BIGINT,
  p_event_kind TEXT, p_event_user TEXT, p_event_name TEXT) RETURNS INTEGER LANGUAGE plpgsql AS $$
BEGIN
  BEGIN
    IF p_salt_key <> '' THEN
      INSERT INTO used_salts (user_id, salt_key, expires_at) VALUES (p_salt_user, p_salt_key, p_salt_expires)
        ON CONFLICT DO NOTHING;
      IF NOT FOUND THEN RAISE EXCEPTION USING ERRCODE = 'DH002'; END IF;
    END IF;
    IF p_dev_id <> '' THEN
      IF p_dev_expect < 0 THEN
        INSERT INTO devices (device_id, rev, secret_hash, user_id, base_version, base_doc, updated_at)
          VALUES (p_dev_id, 1, p_dev_secret, p_dev_user, p_dev_base_version, p_dev_base_doc, p_now)
          ON CONFLICT DO NOTHING;
      ELSE
        UPDATE devices SET rev = p_dev_expect + 1, secret_hash = p_dev_secret, user_id = p_dev_user,
          base_version = p_dev_base_version, base_doc = p_dev_base_doc, updated_at = p_now
          WHERE device_id = p_dev_id AND rev = p_dev_expect;
      END IF;
      IF NOT FOUND THEN RAISE EXCEPTION USING ERRCODE = 'DH001'; END IF;
    END IF;
    IF p_acc_user <> '' THEN
      IF p_acc_expect < 0 THEN
        INSERT INTO accounts (user_id, version, doc, sync_data, updated_at)
          VALUES (p_acc_user, p_acc_version, p_acc_doc, p_acc_sync, p_now) ON CONFLICT DO NOTHING;
      ELSE
        UPDATE accounts SET version = p_acc_version, doc = p_acc_doc, sync_data = p_acc_sync, updated_at = p_now
          WHERE user_id = p_acc_user AND version = p_acc_expect;
      END IF;
      IF NOT FOUND THEN RAISE EXCEPTION USING ERRCODE = 'DH001'; END IF;
    END IF;
    IF p_board <> '' THEN
      INSERT INTO board_results (board, period, player, name, sort_key, result, result_time, result_mileage,
          rover, skin, at)
        VALUES (p_board, p_period, p_player, p_name, p_sort_key, p_result, p_result_time, p_result_mileage,
          p_rover, p_skin, p_at)
        ON CONFLICT (board, period, player) DO UPDATE SET name = excluded.name, sort_key = excluded.sort_key,
          result = excluded.result, result_time = excluded.result_time, result_mileage = excluded.result_mileage,
          rover = excluded.rover, skin = excluded.skin, at = excluded.at
        WHERE excluded.sort_key > board_results.sort_key;
    END IF;
    IF p_event_kind <> '' THEN
      INSERT INTO events (kind, user_id, name, at) VALUES (p_event_kind, p_event_user, p_event_name, p_now);
    END IF;
    RETURN 0;
  EXCEPTION
    WHEN SQLSTATE 'DH001' THEN RETURN 1;
    WHEN SQLSTATE 'DH002' THEN RETURN 2;
  END;
END $$)",
      },
      {
          // The same write without a block that catches its own refusals: such a block costs a
          // subtransaction on every call. A refusal now raises out of the statement, which
          // (being its own transaction) undoes all of it; the server reads the state DH001
          // (a row changed since it was read) or DH002 (the salt was used before).
          R"(CREATE OR REPLACE FUNCTION dh_commit(
  p_now BIGINT,
  p_salt_user TEXT, p_salt_key TEXT, p_salt_expires BIGINT,
  p_dev_id TEXT, p_dev_expect BIGINT, p_dev_secret TEXT, p_dev_user TEXT, p_dev_base_version BIGINT,
  p_dev_base_doc BYTEA,
  p_acc_user TEXT, p_acc_expect BIGINT, p_acc_version BIGINT, p_acc_doc BYTEA, p_acc_sync TEXT,
  p_board TEXT, p_period BIGINT, p_player TEXT, p_name TEXT, p_sort_key BIGINT, p_result BIGINT,
  p_result_time DOUBLE PRECISION, p_result_mileage BIGINT, p_rover TEXT, p_skin TEXT, p_at BIGINT,
  p_event_kind TEXT, p_event_user TEXT, p_event_name TEXT) RETURNS INTEGER LANGUAGE plpgsql AS $$
BEGIN
  IF p_salt_key <> '' THEN
    INSERT INTO used_salts (user_id, salt_key, expires_at) VALUES (p_salt_user, p_salt_key, p_salt_expires)
      ON CONFLICT DO NOTHING;
    IF NOT FOUND THEN RAISE EXCEPTION USING ERRCODE = 'DH002'; END IF;
  END IF;
  IF p_dev_id <> '' THEN
    IF p_dev_expect < 0 THEN
      INSERT INTO devices (device_id, rev, secret_hash, user_id, base_version, base_doc, updated_at)
        VALUES (p_dev_id, 1, p_dev_secret, p_dev_user, p_dev_base_version, p_dev_base_doc, p_now)
        ON CONFLICT DO NOTHING;
    ELSE
      UPDATE devices SET rev = p_dev_expect + 1, secret_hash = p_dev_secret, user_id = p_dev_user,
        base_version = p_dev_base_version, base_doc = p_dev_base_doc, updated_at = p_now
        WHERE device_id = p_dev_id AND rev = p_dev_expect;
    END IF;
    IF NOT FOUND THEN RAISE EXCEPTION USING ERRCODE = 'DH001'; END IF;
  END IF;
  IF p_acc_user <> '' THEN
    IF p_acc_expect < 0 THEN
      INSERT INTO accounts (user_id, version, doc, sync_data, updated_at)
        VALUES (p_acc_user, p_acc_version, p_acc_doc, p_acc_sync, p_now) ON CONFLICT DO NOTHING;
    ELSE
      UPDATE accounts SET version = p_acc_version, doc = p_acc_doc, sync_data = p_acc_sync, updated_at = p_now
        WHERE user_id = p_acc_user AND version = p_acc_expect;
    END IF;
    IF NOT FOUND THEN RAISE EXCEPTION USING ERRCODE = 'DH001'; END IF;
  END IF;
  IF p_board <> '' THEN
    INSERT INTO board_results (board, period, player, name, sort_key, result, result_time, result_mileage,
        rover, skin, at)
      VALUES (p_board, p_period, p_player, p_name, p_sort_key, p_result, p_result_time, p_result_mileage,
        p_rover, p_skin, p_at)
      ON CONFLICT (board, period, player) DO UPDATE SET name = excluded.name, sort_key = excluded.sort_key,
        result = excluded.result, result_time = excluded.result_time, result_mileage = excluded.result_mileage,
        rover = excluded.rover, skin = excluded.skin, at = excluded.at
      WHERE excluded.sort_key > board_results.sort_key;
  END IF;
  IF p_event_kind <> '' THEN
    INSERT INTO events (kind, user_id, name, at) VALUES (p_event_kind, p_event_user, p_event_name, p_now);
  END IF;
  RETURN 0;
END $$)",
      },
  };
  // The second step can replace the function because name, parameters and return type match the
  // first. With other parameter types PostgreSQL would add a second function beside the old one,
  // and with another return type it would refuse the statement.
  return steps;
}

}  // namespace SyncServer::Schema
