/*
 * Runs a real server executable as a child process against a throwaway database and gives tests
 * the means to talk to it and look behind it. A temporary folder holds the files, a database is
 * made for SQLite or PostgreSQL, and its URL goes to the child on the command line. The child
 * reports its port through a pipe, and the HTTP client and the raw socket exchange connect to that
 * port. Signed identity proofs and profile documents are built here as request content. The
 * database must outlive the servers using it, and the folder must outlive both.
 */
#include "TestPrograms.h"
#include "server/ServerHarness.h"
#include "server/Text.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ServerTest {

// The names contain letters only, because the fixture uses them as parameter names and GoogleTest
// accepts just letters, digits and underscores there.
std::string BackendName(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Postgres"; }

// Wall-clock time since the Unix epoch rather than a steady clock, because the short form of Proof
// signs it as the timestamp another process reads.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Gives two lowercase hex digits per random byte, high half first, so the text is twice as long as
// the argument: the single byte 0xAF becomes "af".
std::string RandomText(std::size_t bytes) {
  std::string raw(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes));
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// --- temporary folder ---------------------------------------------------------------------------

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so the template has to be a writable string,
  // and that same string then holds the real path.
  std::string templ = (fs::temp_directory_path() / "dh_server_test_XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}
TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

// --- databases ----------------------------------------------------------------------------------

std::unique_ptr<TestDatabase> TestDatabase::Create(Backend backend, const fs::path& dir, std::string& whyNot) {
  std::unique_ptr<TestDatabase> db(new TestDatabase());
  db->backend_ = backend;
  if (backend == Backend::Sqlite) {
    // The file name is fixed, so two SQLite databases need two different folders. Nothing is
    // created here; the path is only handed on in the URL.
    db->path_ = (dir / "server.db").string();
    db->url_ = "sqlite:" + db->path_;
    return db;
  }
  if (!std::getenv("PGHOST")) {
    whyNot = "PostgreSQL is not set up for this run (no PGHOST); the ctest entry server_postgres runs these tests "
             "inside pg_virtualenv";
    return nullptr;
  }
  // The process id keeps test programs running at the same time apart, and the counter keeps
  // databases within one program apart, for example dh_test_4711_0 and then dh_test_4711_1.
  static std::atomic<int> counter{0};
  db->name_ = "dh_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  try {
    // An empty connection string makes libpq take host, port and user from the PG* environment
    // variables, which is why PGHOST is checked first.
    pqxx::connection c("");
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block, so each
    // statement has to run on its own.
    pqxx::nontransaction tx(c);
    tx.exec("DROP DATABASE IF EXISTS " + db->name_);
    tx.exec("CREATE DATABASE " + db->name_);
  } catch (const std::exception& e) {
    whyNot = std::string("PostgreSQL cannot be reached: ") + e.what();
    return nullptr;
  }
  // The URL names no host, so whoever opens it also depends on the PG* variables; the server
  // process inherits them through fork and execv.
  db->url_ = "postgresql:///" + db->name_;
  return db;
}

TestDatabase::~TestDatabase() {
  // A SQLite file is left to the owner of its folder. Only a PostgreSQL database lives outside
  // that folder and has to be dropped here.
  if (backend_ != Backend::Postgres || name_.empty()) return;
  try {
    pqxx::connection c("");
    pqxx::nontransaction tx(c);
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    tx.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (...) {
  }
}

namespace {
// A dump covers exactly these tables, in this order. A table added to the schema stays out of the
// comparison until it is listed here.
const char* kTables[] = {"accounts", "devices", "used_salts", "board_results", "events"};
}

std::string TestDatabase::Dump() const {
  std::ostringstream out;
  if (backend_ == Backend::Sqlite) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      // SQLite usually hands out a handle even when opening fails, and it has to be closed as
      // well.
      sqlite3_close(db);
      return "<cannot open>";
    }
    for (const char* table : kTables) {
      std::vector<std::string> rows;
      sqlite3_stmt* st = nullptr;
      const std::string sql = std::string("SELECT * FROM ") + table;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
          std::string row;
          for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // SQLite returns a null pointer for an SQL NULL, which is written as the word NULL so
            // that it differs from an empty text.
            const unsigned char* t = sqlite3_column_text(st, i);
            row += (t ? reinterpret_cast<const char*>(t) : "NULL");
            row += "|";
          }
          rows.push_back(row);
        }
      }
      // Finalizing a null statement does nothing, so this also holds when the prepare failed.
      sqlite3_finalize(st);
      // Without ORDER BY the row order is up to the database, so the rows are sorted as text to
      // make two dumps comparable.
      std::sort(rows.begin(), rows.end());
      out << table << ":\n";
      for (const auto& r : rows) out << "  " << r << "\n";
    }
    sqlite3_close(db);
    return out.str();
  }
  try {
    pqxx::connection c("dbname=" + name_);
    pqxx::nontransaction tx(c);
    for (const char* table : kTables) {
      std::vector<std::string> rows;
      for (const auto& row : tx.exec(std::string("SELECT * FROM ") + table)) {
        std::string text;
        for (const auto& field : row) text += (field.is_null() ? "NULL" : field.c_str()) + std::string("|");
        rows.push_back(text);
      }
      std::sort(rows.begin(), rows.end());
      out << table << ":\n";
      for (const auto& r : rows) out << "  " << r << "\n";
    }
  } catch (const std::exception& e) {
    return std::string("<cannot read: ") + e.what() + ">";
  }
  return out.str();
}

bool TestDatabase::WaitQuiet() const {
  // SQLite has no server process that could go on working after its client died, so there is
  // nothing to wait for.
  if (backend_ != Backend::Postgres) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    try {
      pqxx::connection c("dbname=" + name_);
      pqxx::nontransaction tx(c);
      // The query leaves out its own session. A session in the state "idle in transaction" differs
      // from "idle" and so still counts as busy.
      const auto busy = tx.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                " AND pid <> pg_backend_pid() AND state <> 'idle'")[0][0].as<int>();
      if (busy == 0) return true;
    } catch (const std::exception&) {
    }
    // Both a busy database and a failed connection lead here, so either is tried again every 20 ms
    // until the 30 seconds are over.
    usleep(20 * 1000);
  }
  return false;
}

// --- the server process ---------------------------------------------------------------------------

ServerProcess::ServerProcess(Options o, const fs::path& logFile) : logFile_(logFile) {
  // Port 0 lets the kernel pick a free port, so servers started side by side don't collide. The
  // first element is the program path that execv runs.
  std::vector<std::string> args = {DH_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", o.db,
                                   "--workers", std::to_string(o.workers)};
  if (!o.settingsFile.empty()) args.insert(args.end(), {"--settings", o.settingsFile});
  if (!o.staticDir.empty()) args.insert(args.end(), {"--static-dir", o.staticDir});
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // From here to execv only the child runs. Its stdout becomes the pipe that carries the
    // listening line, and its stderr goes to the log file.
    dup2(out[1], 1);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) dup2(log, 2);
    // The server starts with stdin, stdout and stderr only, whatever the test process holds open.
    close_range(3, ~0u, 0);
    if (o.openFilesSoft > 0) {
      const rlimit limit{o.openFilesSoft, o.openFilesHard > 0 ? o.openFilesHard : o.openFilesSoft};
      // Leaves with _exit so that the child, a copy of the test process, runs none of its exit
      // handlers and flushes none of its buffered output.
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until execv; the list
    // has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent must give up its copy of the write end, or reading would never see end of file when
  // the child dies.
  close(out[1]);
  stdoutFd_ = out[0];
  if (pid_ < 0) return;
  // The server names its address on its first line once it listens.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{stdoutFd_, POLLIN, 0};
    // The 200 ms limit lets the loop look regularly whether the child has ended. If it has,
    // waitpid has collected it, and pid_ is reset so that nobody signals that number again.
    if (poll(&p, 1, 200) <= 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      continue;
    }
    char c;
    // Reading one byte at a time takes nothing from the pipe beyond the line that names the
    // address.
    const ssize_t n = read(stdoutFd_, &c, 1);
    // End of file means the child closed its stdout without naming a port. port_ stays 0, and pid_
    // is kept so that the destructor still collects the process.
    if (n <= 0) break;
    if (c != '\n') {
      line.push_back(c);
      continue;
    }
    const std::size_t at = line.find("listening on 127.0.0.1:");
    if (at != std::string::npos) {
      port_ = std::atoi(line.c_str() + at + 23);
      return;
    }
    line.clear();
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Stop();
  // The read end stays open until the server is gone, because a server writing to a pipe without a
  // reader would get SIGPIPE.
  if (stdoutFd_ >= 0) close(stdoutFd_);
}

void ServerProcess::Kill9() {
  // The guard matters: kill with -1 would signal every process the user may signal, and with 0 the
  // whole process group.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Collects the ended child. After that the kernel may reuse its number, so pid_ is cleared.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

int ServerProcess::Stop() {
  // A server that is already stopped or never started gives -1, the same value as one that didn't
  // exit by itself.
  if (pid_ <= 0) return -1;
  // Waited for by the process's own descriptor, which turns readable when it ends, for up to
  // 10 s; where the kernel gives none, by polling.
  const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  kill(pid_, SIGTERM);
  int status = 0;
  if (exitFd >= 0) {
    pollfd p{exitFd, POLLIN, 0};
    const int ready = poll(&p, 1, 10000);
    close(exitFd);
    if (ready > 0 && waitpid(pid_, &status, 0) == pid_) {
      pid_ = -1;
      // Only a normal exit yields its status; a process ended by a signal yields -1.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  } else {
    // 200 rounds of 50 ms make the same 10 seconds as the wait above.
    for (int i = 0; i < 200; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(50 * 1000);
    }
  }
  // Reached when SIGTERM did not end the server in time. SIGKILL can't be ignored, so the blocking
  // wait that follows comes to an end.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

std::string ServerProcess::Log() const {
  std::ifstream in(logFile_);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- HTTP -----------------------------------------------------------------------------------------

std::string Reply::Text(const char* key) const {
  // A missing key, a value that isn't a string and a body that isn't an object all give an empty
  // text. The check for the key must come first, since reading an absent key of a const object is
  // undefined.
  if (!json.is_object() || !json.contains(key) || !json[key].is_string()) return {};
  return json[key].get<std::string>();
}

// Names and values are both encoded, so an & or = inside them can't be taken for a separator. The
// fields a=1 and b=2 become "a=1&b=2", and order and duplicates are kept.
std::string FormEncode(const Fields& fields) {
  std::string out;
  for (const auto& [n, v] : fields) {
    if (!out.empty()) out.push_back('&');
    out += SyncServer::UrlEncode(n);
    out.push_back('=');
    out += SyncServer::UrlEncode(v);
  }
  return out;
}

struct Client::Impl {
  httplib::Client http;
  explicit Impl(int port) : http("127.0.0.1", port) {
    // Lets successive requests share one connection. The read timeout below bounds how long a test
    // hangs on a silent server.
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_connection_timeout(5);
    http.set_read_timeout(30);
    http.set_write_timeout(30);
  }
};

Client::Client(int port) : impl_(std::make_unique<Impl>(port)) {}
Client::~Client() = default;

namespace {
Reply toReply(const httplib::Result& res) {
  Reply r;
  // Without an HTTP answer, as after a refused connection or a timeout, the reply keeps status 0,
  // an empty body and null JSON.
  if (!res) return r;
  r.status = res->status;
  r.body = res->body;
  // A body that isn't JSON is no error here: json stays null while status and body remain usable.
  try {
    r.json = Json::parse(r.body);
  } catch (...) {
  }
  return r;
}
}  // namespace

Reply Client::Post(const std::string& path, const Fields& fields) { return PostBody(path, FormEncode(fields)); }

Reply Client::PostBody(const std::string& path, const std::string& body, const std::string& contentType) {
  return toReply(impl_->http.Post(path.c_str(), body, contentType.c_str()));
}

Reply Client::Get(const std::string& path) { return toReply(impl_->http.Get(path.c_str())); }

// The bytes go out exactly as given, which allows requests that an HTTP library would not produce.
// An empty result means no connection or no answer.
std::string RawExchange(int port, const std::string& bytes) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return {};
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the server into an error instead of a SIGPIPE that would end the test program.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string reply;
  char buf[4096];
  // The two seconds start after sending and cover the whole reply, so a server that keeps the
  // connection open costs the full time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return reply;
}

// --- identity keys --------------------------------------------------------------------------------

IdentityKey::IdentityKey() {
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  EVP_PKEY_keygen_init(ctx);
  EVP_PKEY_keygen(ctx, &key);
  EVP_PKEY_CTX_free(ctx);
  // Each object has its own new key pair, owned through a plain void pointer so that the header
  // needs no OpenSSL types.
  key_ = key;
}

IdentityKey::~IdentityKey() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

std::string IdentityKey::PublicPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, static_cast<EVP_PKEY*>(key_));
  char* data = nullptr;
  const long len = BIO_get_mem_data(bio, &data);
  // The data pointer refers to memory owned by the BIO, so the text is copied before the BIO is
  // freed.
  std::string pem(data, static_cast<std::size_t>(len));
  BIO_free(bio);
  return pem;
}

namespace {
std::string base64(const std::string& bytes) {
  // Base64 makes 4 characters from every 3 bytes begun, and EVP_EncodeBlock adds a terminating
  // zero. A 16-byte salt needs 4 * 6 + 1 = 25 bytes, and the resize below cuts that to 24.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}
// Appends the lowest bytes of v, highest first: 258 in 4 bytes becomes 00 00 01 02.
void be(std::string& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

Fields IdentityKey::Proof(const std::string& userId, const std::string& keyUrl, std::int64_t timestampMs,
                          const std::string& salt) const {
  // The documented layout: u32 length, user id, u32 length, salt, u64 timestamp (big-endian).
  std::string message;
  // The lengths keep the border between user id and salt unambiguous: "ab" with "c" signs
  // differently from "a" with "bc". For the user "abc" and a 16-byte salt the message has 4 + 3 +
  // 4 + 16 + 8 = 35 bytes.
  be(message, userId.size(), 4);
  message += userId;
  be(message, salt.size(), 4);
  message += salt;
  be(message, static_cast<std::uint64_t>(timestampMs), 8);
  unsigned char sig[64];
  std::size_t sigLen = sizeof sig;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 hashes internally, so no digest may be named, and the message has to be signed in a
  // single call.
  EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_));
  EVP_DigestSign(ctx, sig, &sigLen, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  EVP_MD_CTX_free(ctx);
  return {{"user_id", userId},
          {"public_key_url", keyUrl},
          {"signature_base_64", base64(std::string(reinterpret_cast<char*>(sig), sigLen))},
          {"salt_base_64", base64(salt)},
          {"timestamp", std::to_string(timestampMs)}};
}

// A new salt and the current time make each proof different, even for the same user. The longer
// form serves when a test has to fix either of them.
Fields IdentityKey::Proof(const std::string& userId, const std::string& keyUrl) const {
  std::string salt(16, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), 16);
  return Proof(userId, keyUrl, NowMs(), salt);
}

// --- profile documents ----------------------------------------------------------------------------

Json MakeProfile(const ProfileSpec& s) {
  Json doc = Json::object();
  doc["service_GVer"] = "1.40";
  doc["service_GCUserID"] = s.user;
  doc["service_GCUserName"] = "Player " + s.user;
  doc["service_DeviceID"] = s.device;
  doc["service_lastSyncData"] = "";
  doc["service_lastSyncId"] = s.lastSyncId;
  doc["service_language"] = "English";
  doc["service_country"] = "English";
  doc["repmax_UserLevel"] = 1;
  doc["acc_UserExperience"] = 0;
  doc["acc_UserExperienceTotal"] = 0;
  doc["acc_TotalGameTime"] = 0;
  doc["repmax_Tutorial2"] = 1;
  doc["acc_totalCountOfRace"] = s.races;
  Json levels = Json::object();
  // Each level is stored under its id as text, so id 7 gives the key "7" with LevelId 7. An id
  // listed twice still gives one entry.
  for (int id : s.completedLevels) {
    Json l = Json::object();
    l["LevelId"] = id;
    l["repmax_RecordMileage"] = s.recordMileage;
    l["repmax_WasComplete"] = 1;
    l["unique_RecordTimePoints"] = Json::array({1.5, 3.25});
    l["acc_TotalRaceStarts"] = 1;
    levels[std::to_string(id)] = l;
  }
  doc["acc_AllLevels"] = levels;
  Json parts = Json::object();
  // A pair of type 3 and count 2 becomes the key "3" with repmax_count 2; for a repeated type the
  // last count wins.
  for (auto [type, count] : s.parts)
    parts[std::to_string(type)] = {{"repmax_count", count}, {"repmax_level", 0}, {"repmax_isViewed", 1}};
  doc["acc_PartN"] = parts;
  doc["Currency"] = {{"acc_COINS", s.coins}, {"acc_TOKENS", 0}, {"acc_CRYSTALS", 0}, {"acc_CANDY", 0}, {"acc_TICKET", 0}};
  doc["acc_TrophyN"] = Json::object();
  doc["acc_TrophyTaskN"] = Json::object();
  doc["set_SpecialEvents"] = s.events;
  doc["set_PurchasedEquipment"] = Json::array();
  return doc;
}

Json SimpleProfile(const std::string& user, const std::string& device, std::uint64_t lastSyncId) {
  ProfileSpec s;
  s.user = user;
  s.device = device;
  s.lastSyncId = lastSyncId;
  return MakeProfile(s);
}

// Any failure gives an empty id: text that can't be parsed, a key type without a raw form, or a
// raw key longer than the 32-byte buffer.
std::string LocalPlayerIdOf(const std::string& publicPem) {
  BIO* bio = BIO_new_mem_buf(publicPem.data(), static_cast<int>(publicPem.size()));
  EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
  if (bio) BIO_free(bio);
  if (!key) return {};
  unsigned char raw[32];
  size_t len = sizeof raw;
  const bool ok = EVP_PKEY_get_raw_public_key(key, raw, &len) == 1;
  EVP_PKEY_free(key);
  if (!ok) return {};
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(raw, len, digest);
  static const char* hex = "0123456789abcdef";
  std::string id = "local-";
  // Eight bytes give 16 hex digits, so a complete id has 22 characters with its prefix.
  for (int i = 0; i < 8; ++i) {
    id.push_back(hex[digest[i] >> 4]);
    id.push_back(hex[digest[i] & 15]);
  }
  return id;
}

}  // namespace ServerTest
