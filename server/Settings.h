#pragma once
// The server's settings: limits, rate limits, the trusted identity keys, the tournament clock,
// the ticker texts and the coupons. Read once at start from a JSON file (every key optional);
// a file that cannot be read or holds a wrong value stops the start with the reason.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace SyncServer {

struct RateLimit {
  double perSecond = 0;  // 0 switches the limit off
  double burst = 0;      // requests allowed at once before the rate applies
  bool enabled() const { return perSecond > 0; }
};

// One key that may sign identity proofs. A request names the key by its address
// ("public_key_url"); the server takes the key only from here, never from that address.
struct TrustedKeyDef {
  std::string url;
  std::string pem;
  std::string source;  // the file it came from, for log lines
};

struct CouponDef {
  nlohmann::ordered_json content = nlohmann::ordered_json::object();
  std::optional<std::int64_t> expiresAt;  // seconds since the epoch; none: never expires
};

struct Settings {
  std::size_t maxBodyBytes = 2 * 1024 * 1024;
  std::size_t maxHeaderBytes = 16 * 1024;
  int maxJsonDepth = 16;
  // The text of a profile, uploaded or combined, and the members of one of its objects and the
  // entries of one of its lists: together they bound the work of one profile request.
  std::size_t maxProfileBytes = 1024 * 1024;
  std::size_t maxJsonMembers = 10000;
  std::size_t maxJsonItems = 10000;
  RateLimit perAddress{100, 200};
  RateLimit perDevice{2, 20};
  // Peers whose X-Forwarded-For names the client (a load balancer in front of the server).
  std::vector<std::string> trustedProxies;

  std::int64_t maxClockSkewSeconds = 300;
  std::vector<TrustedKeyDef> trustedKeys;

  std::int64_t tournamentPeriodSeconds = 86400;
  std::uint64_t tournamentSeedSalt = 0;
  // The seasonal board runs by periods of its own, counted from `seasonOffsetSeconds` after the
  // epoch; 0: one board for all time.
  std::int64_t seasonPeriodSeconds = 0;
  std::int64_t seasonOffsetSeconds = 0;
  std::int32_t maxResult = 10'000'000;  // metres; larger results are refused
  double maxResultTime = 86'400;        // seconds
  int leaders = 10;

  std::string tickerDefault;
  std::map<std::string, std::string> tickerByLocale;
  std::map<std::string, std::string> tickerByCountry;

  std::map<std::string, CouponDef> coupons;

  int idleTimeoutSeconds = 30;     // a kept-alive connection with no request is closed
  int requestTimeoutSeconds = 15;  // time to receive one whole request
  int blockingThreads = 64;        // threads that wait on storage writes
  int maxConnections = 20000;

  // Reads a settings file; relative key files are found beside it. Throws with the reason.
  static Settings LoadFile(const std::string& path);
  // The same from a JSON text (base: where relative key files are looked for).
  static Settings FromJson(const nlohmann::json& json, const std::string& baseDir);
};

// "2030-01-01T00:00:00Z" (or without the Z) to seconds since the epoch.
std::optional<std::int64_t> ParseIsoTime(const std::string& text);

}  // namespace SyncServer
