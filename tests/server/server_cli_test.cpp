// Starting the server: flags, settings and databases it must refuse with a reason, and a
// database it created that it opens again as it is.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "TestPrograms.h"
#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

// Runs the server binary in two ways: RunServer is for starts that must end by themselves and
// gathers exit status and output, while ServerProcess is for servers that stay up and answer a
// Client. A refused start is checked for both its status and a piece of its message, so failing
// for some other reason does not pass. The last test takes one SQLite file through creation,
// reopening and a changed schema version, so its steps depend on their order.
struct RunResult {
  int status;
  std::string output;
};

// Goes through a shell with stderr joined to stdout, so a reason is found whichever stream it was
// written to. It reads until the output ends, which means a server that starts and keeps serving
// would block the test here.
RunResult RunServer(const std::string& args) {
  const std::string command = std::string(DH_SERVER_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  // A failed popen gives -1, which on Linux does not count as a normal exit, so it ends up as
  // status -1 like a run ended by a signal. No expected status matches that.
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ServerCommandLine, RefusesWhatItCannotServeWithTheReason) {
  TempDir dir;
  // A working database and port 0, which lets the system pick a free port, leave the part added by
  // each case as the sole cause of its refusal.
  const std::string db = "--db sqlite:" + (dir.path() / "x.db").string() + " --listen 127.0.0.1:0";
  std::ofstream(dir.path() / "broken.json") << "{ not json";
  std::ofstream(dir.path() / "wrong.json") << R"({"rate_limits": {"per_address": {"per_second": "fast"}}})";
  std::ofstream(dir.path() / "badkey.json") << R"({"identity": {"trusted_keys": [{"url": "k", "pem": "nope"}]}})";
  // Status 2 stands for a flag that is unknown or has a value out of form, such as port 70000,
  // above the highest port 65535. Status 1 stands for a database, settings file or folder the
  // server cannot use.
  struct Case {
    std::string args;
    int status;
    const char* says;
  } cases[] = {
      {"--listen nowhere", 2, "--listen takes HOST:PORT"},
      {"--listen 127.0.0.1:70000", 2, "--listen takes HOST:PORT"},
      {"--workers 0", 2, "--workers"},
      {"--frobnicate", 2, "unknown argument"},
      {"--db mysql://x " + std::string("--listen 127.0.0.1:0"), 1, "--db takes sqlite:PATH or postgresql://"},
      {db + " --settings " + (dir.path() / "missing.json").string(), 1, "cannot read"},
      {db + " --settings " + (dir.path() / "broken.json").string(), 1, "no JSON"},
      {db + " --settings " + (dir.path() / "wrong.json").string(), 1, "\"per_second\" must be a number"},
      {db + " --settings " + (dir.path() / "badkey.json").string(), 1, "no PEM public key"},
      {db + " --static-dir " + (dir.path() / "nope").string(), 1, "is no folder"},
      {"--db sqlite:" + (dir.path() / "no" / "such" / "dir.db").string() + " --listen 127.0.0.1:0", 1, "cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = RunServer(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  EXPECT_EQ(RunServer("--help").status, 0);
}

TEST(ServerCommandLine, StartsWithTheSampleSettings) {
  TempDir dir;
  ServerProcess::Options o{"sqlite:" + (dir.path() / "s.db").string(), std::string(DH_SOURCE_DIR) + "/content/server/settings.json", "", 2};
  ServerProcess server(o, dir.path() / "log");
  ASSERT_GT(server.port(), 0) << server.Log();
  Client c(server.port());
  // Status 0 accepts a coupon and 1 refuses it. An unknown id gets 1 as well, so the second check
  // holds whether that coupon has expired or is not listed.
  EXPECT_EQ(c.Get("/v2/coupon?id=WELCOME500").json["status"], 0);
  EXPECT_EQ(c.Get("/v2/coupon?id=LAUNCH2017").json["status"], 1);
  EXPECT_FALSE(c.Post("/v2/android/ticker_json", {{"country", "English"}, {"locale", "en"}}).Text("ticker").empty());
}

TEST(ServerCommandLine, OpensItsOwnDatabaseAgainAndRefusesANewerOne) {
  TempDir dir;
  const fs::path file = dir.path() / "s.db";
  // A player's first upload carries the player's proof, so the server trusts a key.
  IdentityKey key;
  const std::string keyUrl = "https://keys.dunehopper.test/k.pem";
  std::ofstream(dir.path() / "k.pem") << key.PublicPem();
  // The key file is named without a folder and lies beside settings.json, so it has to be found
  // from there. Json::array makes the single key a list of one entry.
  std::ofstream(dir.path() / "settings.json") << Json{{"identity", {{"trusted_keys", Json::array({{{"url", keyUrl}, {"file", "k.pem"}}})}}}}.dump();
  {
    ServerProcess first({"sqlite:" + file.string(), (dir.path() / "settings.json").string(), "", 2}, dir.path() / "a.log");
    ASSERT_GT(first.port(), 0) << first.Log();
    Client c(first.port());
    Fields upload = {{"device_id", "d"}, {"profile", SimpleProfile("pp", "d").dump()}};
    for (auto& p : key.Proof("pp", keyUrl)) upload.push_back(p);
    ASSERT_EQ(c.Post("/v2/android/profile_sync", upload).status, 200);
    EXPECT_EQ(first.Stop(), 0);
  }
  {
    // Runs without settings and so without a trusted key, which is enough here: the check below
    // sends no proof.
    ServerProcess second({"sqlite:" + file.string(), "", "", 2}, dir.path() / "b.log");
    ASSERT_GT(second.port(), 0) << second.Log();
    Client c(second.port());
    // The account made before the restart is there: a new device must merge into it.
    EXPECT_EQ(c.Post("/v2/android/profile_check", {{"last_sync_id", "0"}, {"device_id", "e"}, {"user_id", "pp"}}).Text("status"),
              "merge");
    // Opening a database that is already current must not report any work on its schema.
    EXPECT_EQ(second.Log().find("schema brought"), std::string::npos) << second.Log();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Both servers are gone by now, so the file can be edited directly. 99 stands for a schema from
  // a later server, which the next start has to refuse.
  sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const RunResult r = RunServer("--listen 127.0.0.1:0 --db sqlite:" + file.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("newer than this server knows"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace ServerTest
