#pragma once
// What the sync server's tests need: the real executable started on 127.0.0.1 over a fresh
// database (a temporary SQLite file, or a PostgreSQL database made in the cluster that
// pg_virtualenv sets up), an HTTP client, an identity key of a games service that the server is
// told to trust, and a dump of the database to show that a refused request changed nothing.
//
// These files include no game header: the HTTP library's TLS headers and the game's namespace
// do not mix.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ServerTest {

namespace fs = std::filesystem;
using Fields = std::vector<std::pair<std::string, std::string>>;
using Json = nlohmann::ordered_json;

enum class Backend { Sqlite, Postgres };
std::string BackendName(Backend backend);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// One fresh database for one test.
class TestDatabase {
 public:
  // Null with the reason when the backend cannot be had here (no PostgreSQL cluster).
  static std::unique_ptr<TestDatabase> Create(Backend backend, const fs::path& dir, std::string& whyNot);
  ~TestDatabase();
  const std::string& Url() const { return url_; }
  Backend backend() const { return backend_; }
  // Every row of every table, sorted: equal dumps mean equal contents.
  std::string Dump() const;
  // Waits until no statement of a killed server still runs in the database (PostgreSQL finishes
  // what it was handed even when its client is gone). True when idle.
  bool WaitQuiet() const;

 private:
  TestDatabase() = default;
  Backend backend_ = Backend::Sqlite;
  std::string url_;
  std::string path_;  // SQLite file
  std::string name_;  // PostgreSQL database
};

class ServerProcess {
 public:
  struct Options {
    std::string db;
    std::string settingsFile;
    std::string staticDir;
    int workers = 4;
    // The process's limit of open files (soft, hard); 0 keeps the test's own.
    unsigned long openFilesSoft = 0, openFilesHard = 0;
  };
  // Starts the server on 127.0.0.1 with a free port and waits for it to listen. On failure
  // port() is 0 and Log() tells why.
  explicit ServerProcess(Options options, const fs::path& logFile);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  int pid() const { return pid_; }
  bool running() const { return pid_ > 0; }
  // SIGKILL: the process ends at once, whatever it was doing.
  void Kill9();
  // SIGTERM and wait; the exit status.
  int Stop();
  std::string Log() const;

 private:
  int pid_ = -1;
  int port_ = 0;
  int stdoutFd_ = -1;
  fs::path logFile_;
};

struct Reply {
  int status = 0;  // 0: no answer
  std::string body;
  Json json;  // the parsed body, or null
  std::string Text(const char* key) const;
};

// One kept-alive connection.
class Client {
 public:
  explicit Client(int port);
  ~Client();
  Reply Post(const std::string& path, const Fields& fields);
  Reply PostBody(const std::string& path, const std::string& body,
                 const std::string& contentType = "application/x-www-form-urlencoded");
  Reply Get(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Sends raw bytes on a new connection and returns what comes back until the server closes
// (or two seconds pass).
std::string RawExchange(int port, const std::string& bytes);

std::string FormEncode(const Fields& fields);

// A games service's signing key (Ed25519).
class IdentityKey {
 public:
  IdentityKey();
  ~IdentityKey();
  std::string PublicPem() const;
  // The five proof fields: the bytes the server checks, signed with this key.
  Fields Proof(const std::string& userId, const std::string& keyUrl, std::int64_t timestampMs,
               const std::string& salt) const;
  Fields Proof(const std::string& userId, const std::string& keyUrl) const;

 private:
  void* key_;
};

// The id the game's local player goes by, from its public key (PEM): "local-" and the first 8
// bytes of the SHA-256 of the raw key, in hex. Empty when the text is no Ed25519 key.
std::string LocalPlayerIdOf(const std::string& publicPem);

std::int64_t NowMs();
std::string RandomText(std::size_t bytes);

// A profile document as the game writes it, with a few values to check.
struct ProfileSpec {
  std::string user;
  std::string device;
  std::uint64_t lastSyncId = 0;
  std::int64_t coins = 0;
  std::int64_t races = 0;
  std::vector<int> completedLevels;  // level ids with "repmax_WasComplete" 1
  double recordMileage = 0;          // of every listed level
  std::vector<std::pair<int, int>> parts;  // part type, count
  std::vector<std::string> events;   // "set_SpecialEvents"
};
Json MakeProfile(const ProfileSpec& s);
// A new player's profile.
Json SimpleProfile(const std::string& user, const std::string& device, std::uint64_t lastSyncId = 0);

}  // namespace ServerTest
