// dunehopper_server_load: a load tool for the sync server, on 127.0.0.1 only and bounded in time.
//
//   dunehopper_server_load --port P --mode check|sync|board [--connections 64] [--seconds 10]
//                          [--threads 4] [--devices 1000] [--levels 30]
//                          [--identity-key PEM --identity-url URL]
//   dunehopper_server_load --make-identity-key DIR
//
// check: prepares --devices devices (one upload each), then every connection sends
//        "profile_check" requests of those devices, as a game that is current would, and each
//        answer must be 200 with "sync".
// sync:  every connection owns one device and uploads its profile again and again from the sync
//        id of its last answered upload (each a durable write). Afterwards every device is checked:
//        the server must hold exactly its last answered version, and the versions must have
//        risen by one per answered upload, so no update was lost and none was invented.
// Prints the requests a second, the errors and the latency percentiles.
// --rate R paces the connections at R requests a second in all (open loop: latency counts from
//        when a request was due), instead of each sending again as soon as it is answered.
// floor-sqlite, floor-postgresql: one connection commits one small row at a time into --db for
//        --seconds, the floor of a durable write on that disk (SQLite in WAL with
//        synchronous=FULL; PostgreSQL with its default commit).
// A device's first upload carries its player's identity proof, signed with the key of
// board: every connection sends "planet_board" requests of planet 1 for --devices players named
//        "board-player-N" (N below --devices), as the planet leaderboard panel of a player on a
//        board already filled (bench/server_load.sh fills 100,000 entries before the run);
//        each answer must name the player's own place.
// --identity-key (a PKCS #8 Ed25519 key) named --identity-url, which the server must trust;
// --make-identity-key writes such a pair (load.key.pem, load.pub.pem) into DIR.
#include <utility>  // before Asio, whose coroutine header needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <pqxx/pqxx>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  unsigned short port = 0;
  std::string mode = "check";
  int connections = 64;
  double seconds = 10;
  int threads = 4;
  int devices = 1000;
  int levels = 30;
  std::string runTag = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  std::string identityKey, identityUrl;
  double rate = 0;         // requests a second over all connections; 0: each sends again at its answer
  int serverWorkers = 0;   // only printed: the I/O threads of the server measured
  std::string db;          // floor modes: the database to write into
};

std::string urlEncode(const std::string& in) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(in.size() * 2);
  for (unsigned char c : in) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
        c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

std::string base64(const unsigned char* data, std::size_t n) {
  std::string out(4 * ((n + 2) / 3) + 1, '\0');
  out.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n))));
  return out;
}

// The games service's side of the identity proof: the signed bytes are the server's
// (u32 length, user id, u32 length, salt, u64 timestamp in ms, big-endian), signed with Ed25519.
class Signer {
 public:
  explicit Signer(EVP_PKEY* key, std::string url) : key_(key), url_(std::move(url)) {}
  ~Signer() { EVP_PKEY_free(key_); }
  static std::unique_ptr<Signer> Load(const std::string& file, const std::string& url) {
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return nullptr;
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    return key ? std::make_unique<Signer>(key, url) : nullptr;
  }
  // "&user_id=...&public_key_url=...&signature_base_64=...&salt_base_64=...&timestamp=...".
  std::string Fields(const std::string& user) const {
    unsigned char salt[16];
    RAND_bytes(salt, sizeof salt);
    const auto ms = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    std::string m;
    auto be = [&m](std::uint64_t v, int bytes) {
      for (int i = bytes - 1; i >= 0; --i) m.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    be(user.size(), 4);
    m += user;
    be(sizeof salt, 4);
    m.append(reinterpret_cast<const char*>(salt), sizeof salt);
    be(ms, 8);
    unsigned char sig[64];
    std::size_t sigLen = sizeof sig;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(ctx, sig, &sigLen, reinterpret_cast<const unsigned char*>(m.data()), m.size());
    EVP_MD_CTX_free(ctx);
    return "&user_id=" + urlEncode(user) + "&public_key_url=" + urlEncode(url_) +
           "&signature_base_64=" + urlEncode(base64(sig, sigLen)) + "&salt_base_64=" + urlEncode(base64(salt, sizeof salt)) +
           "&timestamp=" + std::to_string(ms);
  }

 private:
  EVP_PKEY* key_;
  std::string url_;
};

std::unique_ptr<Signer> g_signer;

int makeIdentityKey(const std::string& dir) {
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  const bool made = ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &key) == 1;
  EVP_PKEY_CTX_free(ctx);
  FILE* priv = made ? std::fopen((dir + "/load.key.pem").c_str(), "w") : nullptr;
  FILE* pub = priv ? std::fopen((dir + "/load.pub.pem").c_str(), "w") : nullptr;
  const bool ok = pub && PEM_write_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
                  PEM_write_PUBKEY(pub, key) == 1;
  if (priv) std::fclose(priv);
  if (pub) std::fclose(pub);
  EVP_PKEY_free(key);
  if (!ok) std::cerr << "cannot write an identity key into " << dir << "\n";
  return ok ? 0 : 1;
}

// A profile of a player some way into the game: levels with records, parts, balances.
std::string makeProfile(const std::string& user, const std::string& device, std::uint64_t lastSyncId, int races,
                        int levels) {
  nlohmann::ordered_json doc;
  doc["service_GVer"] = "1.40";
  doc["service_GCUserID"] = user;
  doc["service_GCUserName"] = "Load Player";
  doc["service_DeviceID"] = device;
  doc["service_lastSyncData"] = "";
  doc["service_lastSyncId"] = lastSyncId;
  doc["repmax_UserLevel"] = 12;
  doc["acc_UserExperience"] = 340;
  doc["acc_UserExperienceTotal"] = 15400;
  doc["acc_TotalGameTime"] = 123456789012ull;
  doc["acc_totalCountOfRace"] = races;
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (int l = 1; l <= levels; ++l) {
    nlohmann::ordered_json r;
    r["LevelId"] = l;
    r["repmax_RecordMileage"] = 812.5 + l;
    r["repmax_RecordFlightTime"] = 3.25;
    r["repmax_WasComplete"] = 1;
    r["repold_MaxLenght"] = 1500.0;
    r["acc_CountOfTryKey"] = 7;
    r["unique_RecordTimePoints"] = {1.5, 3.0, 4.75, 6.5, 8.0, 9.25};
    r["acc_TotalRaceStarts"] = 9;
    r["acc_TotalCoinsCollected"] = 410;
    r["acc_TotalDistanceTravelled"] = 5321.5;
    all[std::to_string(l)] = r;
  }
  doc["acc_AllLevels"] = all;
  nlohmann::ordered_json parts = nlohmann::ordered_json::object();
  for (int p = 1; p <= 40; ++p) parts[std::to_string(p)] = {{"repmax_count", 2}, {"repmax_level", 1}, {"repmax_isViewed", 1}};
  doc["acc_PartN"] = parts;
  doc["Currency"] = {{"acc_COINS", 12000}, {"acc_TOKENS", 5}, {"acc_CRYSTALS", 40}, {"acc_CANDY", 0}, {"acc_TICKET", 2}};
  doc["set_PurchasedEquipment"] = {1, 4, 9};
  return doc.dump();
}

// Latencies in microseconds, up to 1 s; slower ones count in the last bucket.
struct Histogram {
  std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(1'000'001, 0);
  std::uint64_t total = 0;
  void add(std::int64_t us) {
    counts[static_cast<std::size_t>(std::clamp<std::int64_t>(us, 0, 1'000'000))]++;
    ++total;
  }
  void merge(const Histogram& o) {
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += o.counts[i];
    total += o.total;
  }
  double percentileMs(double p) const {
    if (total == 0) return 0;
    const std::uint64_t want = static_cast<std::uint64_t>(p * static_cast<double>(total - 1)) + 1;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      seen += counts[i];
      if (seen >= want) return static_cast<double>(i) / 1000.0;
    }
    return 1000.0;
  }
};

struct Device {
  std::string id, user, secret;
  std::uint64_t firstId = 0, ackedId = 0;
  int acked = 0;
};

struct Worker {
  net::io_context loop{1};
  Histogram latency;
  Histogram fromSend;  // paced runs: from when a request went out, not from when it was due
  std::uint64_t ok = 0, errors = 0;
  std::string firstError;
};

class Conn : public std::enable_shared_from_this<Conn> {
 public:
  // next() builds the next request's form body, or returns false to stop; check() judges the answer.
  using Next = std::function<bool(std::string& path, std::string& body)>;
  using Check = std::function<bool(const std::string& body)>;
  Conn(Worker& w, unsigned short port, Clock::time_point end, Next next, Check check)
      : w_(w), stream_(w.loop), timer_(w.loop), port_(port), end_(end), next_(std::move(next)), check_(std::move(check)) {}

  // Paced: the connection's requests are due one `interval` apart from `first`, whatever the
  // answers take, and each one's latency counts from when it was due (a request that waited for
  // the answer before it counts its wait too), so a slow server cannot hide behind fewer requests.
  void Pace(Clock::time_point first, Clock::duration interval) {
    paced_ = true;
    due_ = first;
    interval_ = interval;
  }

  void Start() {
    stream_.async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_),
                          [self = shared_from_this()](beast::error_code ec) {
                            if (ec) return self->fail("connect: " + ec.message());
                            self->stream_.socket().set_option(tcp::no_delay(true));
                            self->sendWhenDue();
                          });
  }

 private:
  void sendWhenDue() {
    if (!paced_ || due_ <= Clock::now()) return send();
    if (due_ >= end_) return;
    timer_.expires_at(due_);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->send();
    });
  }

  void send() {
    std::string path, body;
    if ((paced_ ? due_ : Clock::now()) >= end_ || !next_(path, body)) return;
    req_ = {};
    req_.method(http::verb::post);
    req_.target(path);
    req_.version(11);
    req_.set(http::field::host, "127.0.0.1");
    req_.set(http::field::content_type, "application/x-www-form-urlencoded");
    req_.body() = std::move(body);
    req_.keep_alive(true);
    req_.prepare_payload();
    sentAt_ = Clock::now();
    started_ = paced_ ? due_ : sentAt_;
    due_ += interval_;
    http::async_write(stream_, req_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail("write: " + ec.message());
      self->res_ = {};
      http::async_read(self->stream_, self->buffer_, self->res_, [self](beast::error_code ec2, std::size_t) {
        if (ec2) return self->fail("read: " + ec2.message());
        const auto now = Clock::now();
        self->w_.latency.add(std::chrono::duration_cast<std::chrono::microseconds>(now - self->started_).count());
        self->w_.fromSend.add(std::chrono::duration_cast<std::chrono::microseconds>(now - self->sentAt_).count());
        if (self->res_.result_int() == 200 && self->check_(self->res_.body())) {
          ++self->w_.ok;
        } else {
          ++self->w_.errors;
          if (self->w_.firstError.empty())
            self->w_.firstError = std::to_string(self->res_.result_int()) + " " + self->res_.body().substr(0, 200);
        }
        self->sendWhenDue();
      });
    });
  }
  void fail(const std::string& why) {
    ++w_.errors;
    if (w_.firstError.empty()) w_.firstError = why;
  }

  Worker& w_;
  beast::tcp_stream stream_;
  net::steady_timer timer_;
  bool paced_ = false;
  Clock::time_point due_{};
  Clock::duration interval_{};
  unsigned short port_;
  Clock::time_point end_;
  Next next_;
  Check check_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> req_;
  http::response<http::string_body> res_;
  Clock::time_point started_, sentAt_;
};

struct Totals {
  std::uint64_t ok = 0, errors = 0;
  Histogram latency, fromSend;
  double seconds = 0;
  std::string firstError;
};

// Runs `connections` connections over the workers until `seconds` pass or every connection stops.
Totals runPhase(const Options& o, int connections, double seconds,
                const std::function<std::pair<Conn::Next, Conn::Check>(int)>& make, double rate = 0) {
  std::vector<std::unique_ptr<Worker>> workers;
  for (int t = 0; t < std::max(1, o.threads); ++t) workers.push_back(std::make_unique<Worker>());
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
  for (int c = 0; c < connections; ++c) {
    auto [next, check] = make(c);
    auto conn = std::make_shared<Conn>(*workers[c % workers.size()], o.port, end, std::move(next), std::move(check));
    if (rate > 0) {
      // Each connection at rate / connections, their due times spread evenly over one interval.
      const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(connections / rate));
      conn->Pace(start + std::chrono::milliseconds(20) + interval * c / connections, interval);
    }
    conn->Start();
  }
  std::vector<std::thread> threads;
  for (auto& w : workers) threads.emplace_back([&w] { w->loop.run(); });
  for (auto& t : threads) t.join();
  Totals total;
  total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& w : workers) {
    total.ok += w->ok;
    total.errors += w->errors;
    total.latency.merge(w->latency);
    total.fromSend.merge(w->fromSend);
    if (total.firstError.empty()) total.firstError = w->firstError;
  }
  return total;
}

void report(const char* what, const Options& o, int connections, const Totals& t, double rate = 0) {
  std::string shape = std::to_string(connections) + " connections";
  if (o.serverWorkers > 0) shape += ", " + std::to_string(o.serverWorkers) + " server workers";
  if (rate > 0) shape += ", paced at " + std::to_string(static_cast<long long>(rate)) + " req/s";
  else shape += ", closed loop";
  std::printf("%s: %s, %.1f s, %llu answered, %.0f req/s, %llu errors, latency p50 %.2f ms, p90 %.2f ms, "
              "p99 %.2f ms, p99.9 %.2f ms\n",
              what, shape.c_str(), t.seconds, static_cast<unsigned long long>(t.ok),
              static_cast<double>(t.ok) / t.seconds, static_cast<unsigned long long>(t.errors), t.latency.percentileMs(0.5),
              t.latency.percentileMs(0.9), t.latency.percentileMs(0.99), t.latency.percentileMs(0.999));
  if (rate > 0)
    std::printf("  from when each was sent (not due): p50 %.2f ms, p99 %.2f ms\n", t.fromSend.percentileMs(0.5),
                t.fromSend.percentileMs(0.99));
  if (!t.firstError.empty()) std::printf("  first error: %s\n", t.firstError.c_str());
}

// The encoded profile of a device in three pieces around its two changing numbers, made once,
// so the tool spends its time on the server and not on writing documents.
struct ProfileTemplate {
  std::string head, middle, tail;
};

ProfileTemplate makeTemplate(const Device& d, int levels) {
  const std::string text = makeProfile(d.user, d.id, 222222222222ull, 111111111, levels);
  const std::size_t races = text.find("111111111"), id = text.find("222222222222");
  ProfileTemplate t;
  // The sync id comes before the race count in the document.
  t.head = "device_id=" + urlEncode(d.id) + "&profile=" + urlEncode(text.substr(0, id));
  t.middle = urlEncode(text.substr(id + 12, races - id - 12));
  t.tail = urlEncode(text.substr(races + 9));
  return t;
}

std::string syncBody(const Device& d, const ProfileTemplate& t, std::uint64_t lastSyncId, int races) {
  std::string body = t.head + std::to_string(lastSyncId) + t.middle + std::to_string(races) + t.tail;
  if (!d.secret.empty()) body += "&device_secret=" + urlEncode(d.secret);
  // The device's first write for its player carries the player's proof.
  else if (g_signer) body += g_signer->Fields(d.user);
  return body;
}

// One upload per device, so the check load has current devices to ask for.
bool prepareDevices(const Options& o, std::vector<Device>& devices) {
  std::atomic<int> nextDevice{0};
  auto t = runPhase(o, std::min(32, o.devices), 600, [&](int) {
    auto current = std::make_shared<int>(-1);
    Conn::Next next = [&, current](std::string& path, std::string& body) {
      *current = nextDevice++;
      if (*current >= static_cast<int>(devices.size())) return false;
      path = "/v2/android/profile_sync";
      body = syncBody(devices[*current], makeTemplate(devices[*current], o.levels), 0, 1);
      return true;
    };
    Conn::Check check = [&, current](const std::string& text) {
      auto j = nlohmann::json::parse(text, nullptr, false);
      if (!j.is_object() || !j.contains("last_sync_id") || !j.contains("device_secret")) return false;
      Device& d = devices[*current];
      d.secret = j["device_secret"].get<std::string>();
      d.ackedId = d.firstId = j["last_sync_id"].get<std::uint64_t>();
      return true;
    };
    return std::make_pair(next, check);
  });
  if (t.errors) std::printf("preparing devices: %llu errors (%s)\n", static_cast<unsigned long long>(t.errors), t.firstError.c_str());
  return t.errors == 0;
}

// The floor of a durable write on this disk: one small row inserted and committed at a time, on
// one connection, as long as the load runs. No server write can be answered faster than its
// store commits one.
void reportFloor(const char* what, const Histogram& h, double seconds) {
  std::printf("%s: 1 connection, %.1f s, %llu commits, %.0f commits/s, latency p50 %.2f ms, p99 %.2f ms\n", what,
              seconds, static_cast<unsigned long long>(h.total), static_cast<double>(h.total) / seconds,
              h.percentileMs(0.5), h.percentileMs(0.99));
}

int sqliteFloor(const Options& o) {
  sqlite3* db = nullptr;
  auto fail = [&](const char* where) {
    std::cerr << "floor-sqlite: " << where << ": " << (db ? sqlite3_errmsg(db) : "cannot open") << "\n";
    sqlite3_close(db);
    return 1;
  };
  if (sqlite3_open(o.db.c_str(), &db) != SQLITE_OK) return fail("open");
  if (sqlite3_exec(db,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                   " CREATE TABLE IF NOT EXISTS floor (id INTEGER PRIMARY KEY, at INTEGER NOT NULL, pad TEXT NOT NULL)",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("schema");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO floor (at, pad) VALUES (?, ?)", -1, &st, nullptr) != SQLITE_OK)
    return fail("prepare");
  const std::string pad(100, 'x');
  Histogram h;
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(static_cast<std::int64_t>(o.seconds * 1000));
  while (Clock::now() < end) {
    const auto t0 = Clock::now();
    sqlite3_bind_int64(st, 1, t0.time_since_epoch().count());
    sqlite3_bind_text(st, 2, pad.data(), static_cast<int>(pad.size()), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) return fail("insert");
    sqlite3_reset(st);
    h.add(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  reportFloor("disk floor, SQLite (WAL, synchronous=FULL, one row a commit)", h,
              std::chrono::duration<double>(Clock::now() - start).count());
  return 0;
}

int postgresFloor(const Options& o) {
  try {
    pqxx::connection c(o.db);
    {
      pqxx::nontransaction tx(c);
      tx.exec("CREATE TABLE IF NOT EXISTS load_floor (id BIGSERIAL PRIMARY KEY, at BIGINT NOT NULL, pad TEXT NOT NULL)");
    }
    c.prepare("floor", "INSERT INTO load_floor (at, pad) VALUES ($1, $2)");
    const std::string pad(100, 'x');
    Histogram h;
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(static_cast<std::int64_t>(o.seconds * 1000));
    while (Clock::now() < end) {
      const auto t0 = Clock::now();
      pqxx::nontransaction tx(c);  // autocommit: the insert is its own transaction
      tx.exec_prepared("floor", static_cast<std::int64_t>(t0.time_since_epoch().count()), pad);
      h.add(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
    }
    reportFloor("disk floor, PostgreSQL (its default commit, one row a commit)", h,
                std::chrono::duration<double>(Clock::now() - start).count());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "floor-postgresql: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (argc == 3 && std::string(argv[1]) == "--make-identity-key") return makeIdentityKey(argv[2]);
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--port") o.port = static_cast<unsigned short>(std::atoi(v.c_str()));
    else if (a == "--mode") o.mode = v;
    else if (a == "--connections") o.connections = std::atoi(v.c_str());
    else if (a == "--seconds") o.seconds = std::min(120.0, std::atof(v.c_str()));
    else if (a == "--threads") o.threads = std::atoi(v.c_str());
    else if (a == "--devices") o.devices = std::atoi(v.c_str());
    else if (a == "--levels") o.levels = std::atoi(v.c_str());
    else if (a == "--identity-key") o.identityKey = v;
    else if (a == "--identity-url") o.identityUrl = v;
    else if (a == "--rate") o.rate = std::max(0.0, std::atof(v.c_str()));
    else if (a == "--server-workers") o.serverWorkers = std::atoi(v.c_str());
    else if (a == "--db") o.db = v;
    else {
      std::cerr << "unknown argument " << a << "\n";
      return 2;
    }
  }
  if (o.mode == "floor-sqlite" || o.mode == "floor-postgresql") {
    if (o.db.empty()) {
      std::cerr << "--mode " << o.mode << " needs --db\n";
      return 2;
    }
    return o.mode == "floor-sqlite" ? sqliteFloor(o) : postgresFloor(o);
  }
  if (o.port == 0 || (o.mode != "check" && o.mode != "sync" && o.mode != "board") || o.connections < 1) {
    std::cerr << "usage: dunehopper_server_load --port P --mode check|sync|board [--connections N] [--seconds S]"
                 " [--threads T] [--devices D] [--levels L] [--rate R] [--server-workers W]"
                 " [--identity-key PEM --identity-url URL]\n"
                 "       dunehopper_server_load --mode floor-sqlite|floor-postgresql --db PATH|URL [--seconds S]\n";
    return 2;
  }
  if (!o.identityKey.empty() && !(g_signer = Signer::Load(o.identityKey, o.identityUrl))) {
    std::cerr << "cannot read the identity key " << o.identityKey << "\n";
    return 2;
  }
  std::printf("profile of %zu bytes (%d levels)\n", makeProfile("u", "d", 0, 0, o.levels).size(), o.levels);

  if (o.mode == "board") {
    const int players = std::max(1, o.devices);
    std::vector<std::string> bodies;
    // Players spread over the whole board, the bodies made once.
    for (int i = 0; i < 4096; ++i)
      bodies.push_back("locale=en&planet_id=1&gc_id=board-player-" +
                       std::to_string((static_cast<long long>(i) * 7919) % players));
    Totals t = runPhase(o, o.connections, o.seconds, [&](int c) {
      auto k = std::make_shared<std::size_t>(static_cast<std::size_t>(c));
      Conn::Next next = [&, k](std::string& path, std::string& body) {
        path = "/v2/android/planet_board";
        body = bodies[*k % bodies.size()];
        *k += static_cast<std::size_t>(o.connections);
        return true;
      };
      Conn::Check check = [](const std::string& text) { return text.find("\"Position_My\"") != std::string::npos; };
      return std::make_pair(next, check);
    });
    report("planet_board", o, o.connections, t);
    return t.errors == 0 ? 0 : 1;
  }

  if (o.mode == "check") {
    std::vector<Device> devices(static_cast<std::size_t>(std::max(1, o.devices)));
    for (std::size_t i = 0; i < devices.size(); ++i) {
      devices[i].id = "load-" + o.runTag + "-dev-" + std::to_string(i);
      devices[i].user = "load-" + o.runTag + "-player-" + std::to_string(i);
    }
    if (!prepareDevices(o, devices)) return 1;
    // The bodies are made once: the load measures the server, not this tool.
    std::vector<std::string> bodies;
    for (const Device& d : devices)
      bodies.push_back("last_sync_id=" + std::to_string(d.ackedId) + "&device_id=" + urlEncode(d.id) + "&user_id=" +
                       urlEncode(d.user) + "&device_secret=" + urlEncode(d.secret));
    Totals t = runPhase(o, o.connections, o.seconds, [&](int c) {
      auto k = std::make_shared<std::size_t>(static_cast<std::size_t>(c));
      Conn::Next next = [&, k](std::string& path, std::string& body) {
        path = "/v2/android/profile_check";
        body = bodies[*k % bodies.size()];
        *k += static_cast<std::size_t>(o.connections);
        return true;
      };
      Conn::Check check = [](const std::string& text) { return text == "{\"status\":\"sync\"}"; };
      return std::make_pair(next, check);
    });
    report("profile_check", o, o.connections, t);
    return t.errors == 0 ? 0 : 1;
  }

  // sync
  std::vector<Device> devices(static_cast<std::size_t>(o.connections));
  for (int c = 0; c < o.connections; ++c) {
    devices[c].id = "sync-" + o.runTag + "-dev-" + std::to_string(c);
    devices[c].user = "sync-" + o.runTag + "-player-" + std::to_string(c);
  }
  std::vector<ProfileTemplate> templates;
  for (const Device& d : devices) templates.push_back(makeTemplate(d, o.levels));
  Totals t = runPhase(o, o.connections, o.seconds, [&](int c) {
    Device* d = &devices[c];
    const ProfileTemplate* tp = &templates[c];
    Conn::Next next = [d, tp](std::string& path, std::string& body) {
      path = "/v2/android/profile_sync";
      body = syncBody(*d, *tp, d->ackedId, d->acked + 1);
      return true;
    };
    Conn::Check check = [d](const std::string& text) {
      auto j = nlohmann::json::parse(text, nullptr, false);
      if (!j.is_object() || !j.contains("last_sync_id")) return false;
      const auto id = j["last_sync_id"].get<std::uint64_t>();
      if (d->secret.empty()) {
        if (!j.contains("device_secret")) return false;
        d->secret = j["device_secret"].get<std::string>();
        d->firstId = id;
      } else if (id != d->ackedId + 1) {
        return false;  // each upload of a current device makes exactly the next version
      }
      d->ackedId = id;
      ++d->acked;
      return true;
    };
    return std::make_pair(next, check);
  }, o.rate);
  report("profile_sync (durable writes)", o, o.connections, t, o.rate);

  // Every device: the server holds exactly the last answered version.
  std::uint64_t lost = 0, mismatched = 0;
  std::vector<std::string> bodies;
  for (const Device& d : devices) {
    if (d.acked == 0) continue;
    if (d.ackedId != d.firstId + static_cast<std::uint64_t>(d.acked) - 1) ++mismatched;
    bodies.push_back("last_sync_id=" + std::to_string(d.ackedId) + "&device_id=" + urlEncode(d.id) + "&user_id=" +
                     urlEncode(d.user) + "&device_secret=" + urlEncode(d.secret));
  }
  std::atomic<std::size_t> nextBody{0};
  Totals v = runPhase(o, 8, 120, [&](int) {
    Conn::Next next = [&](std::string& path, std::string& body) {
      const std::size_t k = nextBody++;
      if (k >= bodies.size()) return false;
      path = "/v2/android/profile_check";
      body = bodies[k];
      return true;
    };
    Conn::Check check = [](const std::string& text) { return text == "{\"status\":\"sync\"}"; };
    return std::make_pair(next, check);
  });
  lost = v.errors;
  std::printf("verified %zu devices: %llu lost updates, %llu version gaps\n", bodies.size(),
              static_cast<unsigned long long>(lost), static_cast<unsigned long long>(mismatched));
  return (t.errors == 0 && lost == 0 && mismatched == 0) ? 0 : 1;
}
