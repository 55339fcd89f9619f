/*
 * Turns a JSON settings file into a checked Settings object. LoadFile reads and parses the text
 * and hands it to FromJson with the file's folder; FromJson starts from the struct's defaults and
 * overwrites just what the JSON names, section by section. Small helpers fetch single values and
 * check type and range, and a value that fails its check throws, so a caller gets a complete
 * Settings or none. Key files named in the settings are read in the same pass.
 */
#include "server/Settings.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/Log.h"

namespace SyncServer {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value is read as a double and range-checked before the cast, because casting a double that
// does not fit T is undefined. An integer T drops the fraction: 30.9 becomes 30. A missing key
// gives the fallback, which is not checked against lo and hi; a null counts as present and throws.
template <typename T>
T number(const json& j, const char* key, T fallback, double lo, double hi) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
  const double v = it->get<double>();
  if (!(v >= lo && v <= hi))
    throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  return static_cast<T>(v);
}

// A present object replaces the fallback as a whole: without "per_second" the rate is 0 and the
// limit is off, whatever the default was.
RateLimit rateLimit(const json& j, const char* key, RateLimit fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_object()) throw std::runtime_error(std::string("\"") + key + "\" must be an object");
  RateLimit r;
  r.perSecond = number<double>(*it, "per_second", 0, 0, 1e9);
  r.burst = number<double>(*it, "burst", r.perSecond, 0, 1e9);
  // {"per_second": 0.5} alone gives a burst of 0.5, which is raised to 1: the burst counts
  // requests, and less than one would leave no room for a single request.
  if (r.enabled() && r.burst < 1) r.burst = 1;
  return r;
}

// A missing key gives an empty map; one value that is no string refuses the whole map.
std::map<std::string, std::string> textMap(const json& j, const char* key) {
  std::map<std::string, std::string> out;
  auto it = j.find(key);
  if (it == j.end()) return out;
  if (!it->is_object()) throw std::runtime_error(std::string("\"") + key + "\" must be an object");
  for (auto m = it->begin(); m != it->end(); ++m) {
    if (!m.value().is_string()) throw std::runtime_error(std::string("\"") + key + "\" holds a value that is no text");
    out[m.key()] = m.value().get<std::string>();
  }
  return out;
}
}  // namespace

std::optional<std::int64_t> ParseIsoTime(const std::string& text) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  // strptime stops after the seconds; only the end of the text or a single final Z may follow, so
  // "2030-01-01T00:00:00+02:00" gives nullopt instead of a time with its offset dropped.
  if (!end || !(*end == '\0' || (end[0] == 'Z' && end[1] == '\0'))) return std::nullopt;
  // timegm reads the fields as UTC whatever the server's time zone, so "1970-01-02T00:00:00" gives
  // 86400.
  return static_cast<std::int64_t>(timegm(&tm));
}

Settings Settings::LoadFile(const std::string& path) {
  const std::string text = readFile(path);
  json j;
  try {
    j = json::parse(text);
  } catch (const std::exception& e) {
    throw std::runtime_error(path + " is no JSON: " + e.what());
  }
  // For "conf/server.json" the base is "conf"; for a bare "server.json" it is empty, and relative
  // key files are then looked up from the working directory.
  return FromJson(j, fs::path(path).parent_path().string());
}

Settings Settings::FromJson(const json& j, const std::string& baseDir) {
  if (!j.is_object()) throw std::runtime_error("the settings must be a JSON object");
  Settings s;
  s.maxBodyBytes = number<std::size_t>(j, "max_body_bytes", s.maxBodyBytes, 1024, 1 << 30);
  s.maxHeaderBytes = number<std::size_t>(j, "max_header_bytes", s.maxHeaderBytes, 1024, 1 << 20);
  s.maxJsonDepth = number<int>(j, "max_json_depth", s.maxJsonDepth, 4, 256);
  s.maxProfileBytes = number<std::size_t>(j, "max_profile_bytes", s.maxProfileBytes, 1024, 1 << 30);
  s.maxJsonMembers = number<std::size_t>(j, "max_json_members", s.maxJsonMembers, 16, 1 << 24);
  s.maxJsonItems = number<std::size_t>(j, "max_json_items", s.maxJsonItems, 16, 1 << 24);
  if (auto it = j.find("rate_limits"); it != j.end()) {
    if (!it->is_object()) throw std::runtime_error("\"rate_limits\" must be an object");
    s.perAddress = rateLimit(*it, "per_address", s.perAddress);
    s.perDevice = rateLimit(*it, "per_device", s.perDevice);
  }
  if (auto it = j.find("trusted_proxies"); it != j.end()) {
    if (!it->is_array()) throw std::runtime_error("\"trusted_proxies\" must be a list of addresses");
    for (const auto& a : *it) {
      if (!a.is_string()) throw std::runtime_error("\"trusted_proxies\" must be a list of addresses");
      s.trustedProxies.push_back(a.get<std::string>());
    }
  }
  if (auto it = j.find("identity"); it != j.end()) {
    if (!it->is_object()) throw std::runtime_error("\"identity\" must be an object");
    s.maxClockSkewSeconds = number<std::int64_t>(*it, "max_clock_skew_seconds", s.maxClockSkewSeconds, 1, 86400);
    if (auto keys = it->find("trusted_keys"); keys != it->end()) {
      if (!keys->is_array()) throw std::runtime_error("\"trusted_keys\" must be a list");
      for (const auto& k : *keys) {
        if (!k.is_object() || !k.contains("url") || !k["url"].is_string())
          throw std::runtime_error("each trusted key needs its \"url\"");
        TrustedKeyDef def;
        def.url = k["url"].get<std::string>();
        // "file" wins when an entry has both. The PEM text is only stored here, not parsed as a
        // key.
        if (k.contains("file")) {
          if (!k["file"].is_string()) throw std::runtime_error("a trusted key's \"file\" must be a path");
          fs::path file = k["file"].get<std::string>();
          if (file.is_relative() && !baseDir.empty()) file = fs::path(baseDir) / file;
          def.pem = readFile(file);
          def.source = file.string();
        } else if (k.contains("pem") && k["pem"].is_string()) {
          def.pem = k["pem"].get<std::string>();
          def.source = "the settings";
        } else {
          throw std::runtime_error("the trusted key " + def.url + " needs a \"file\" or a \"pem\"");
        }
        s.trustedKeys.push_back(std::move(def));
      }
    }
  }
  if (auto it = j.find("tournament"); it != j.end()) {
    if (!it->is_object()) throw std::runtime_error("\"tournament\" must be an object");
    s.tournamentPeriodSeconds = number<std::int64_t>(*it, "period_seconds", s.tournamentPeriodSeconds, 60, 1e8);
    // Numbers travel through double, which holds whole numbers exactly up to 2^53, about 9.007e15;
    // the limit of 9e15 stays below that, so the salt arrives unrounded.
    s.tournamentSeedSalt = number<std::uint64_t>(*it, "seed_salt", s.tournamentSeedSalt, 0, 9e15);
  }
  if (auto it = j.find("season"); it != j.end()) {
    if (!it->is_object()) throw std::runtime_error("\"season\" must be an object");
    s.seasonPeriodSeconds = number<std::int64_t>(*it, "period_seconds", s.seasonPeriodSeconds, 0, 1e10);
    s.seasonOffsetSeconds = number<std::int64_t>(*it, "offset_seconds", s.seasonOffsetSeconds, -1e10, 1e10);
    // The range above starts at 0 because 0 is a choice of its own; this check closes the gap from
    // 1 to 59.
    if (s.seasonPeriodSeconds > 0 && s.seasonPeriodSeconds < 60)
      throw std::runtime_error("the season's \"period_seconds\" must be 0 or at least 60");
  }
  if (auto it = j.find("boards"); it != j.end()) {
    if (!it->is_object()) throw std::runtime_error("\"boards\" must be an object");
    s.leaders = number<int>(*it, "leaders", s.leaders, 1, 100);
    s.maxResult = number<std::int32_t>(*it, "max_result", s.maxResult, 1, 2147483647.0);
    s.maxResultTime = number<double>(*it, "max_result_time", s.maxResultTime, 1, 1e9);
  }
  if (auto it = j.find("ticker"); it != j.end()) {
    if (!it->is_object()) throw std::runtime_error("\"ticker\" must be an object");
    if (auto d = it->find("default"); d != it->end()) {
      if (!d->is_string()) throw std::runtime_error("the ticker's \"default\" must be a text");
      s.tickerDefault = d->get<std::string>();
    }
    s.tickerByLocale = textMap(*it, "by_locale");
    s.tickerByCountry = textMap(*it, "by_country");
  }
  if (auto it = j.find("coupons"); it != j.end()) {
    if (!it->is_object()) throw std::runtime_error("\"coupons\" must be an object of coupon ids");
    for (auto c = it->begin(); c != it->end(); ++c) {
      if (!c.value().is_object()) throw std::runtime_error("the coupon " + c.key() + " must be an object");
      CouponDef def;
      const auto& v = c.value();
      if (auto content = v.find("coupon"); content != v.end()) {
        if (!content->is_object()) throw std::runtime_error("the coupon " + c.key() + " needs an object \"coupon\"");
        // Copied by way of its text, since CouponDef holds ordered_json, another type than the
        // json parsed here. Without "coupon" the content stays an empty object.
        def.content = nlohmann::ordered_json::parse(content->dump());
      }
      if (auto e = v.find("expires"); e != v.end()) {
        if (e->is_number()) def.expiresAt = e->get<std::int64_t>();
        else if (e->is_string()) def.expiresAt = ParseIsoTime(e->get<std::string>());
        // Reached for a bad date and for a type that is neither number nor string, null included:
        // an unreadable expiry must not turn into a coupon that never expires.
        if (!def.expiresAt) throw std::runtime_error("the coupon " + c.key() + " has an unreadable \"expires\"");
      }
      s.coupons[c.key()] = std::move(def);
    }
  }
  s.idleTimeoutSeconds = number<int>(j, "idle_timeout_seconds", s.idleTimeoutSeconds, 1, 3600);
  s.requestTimeoutSeconds = number<int>(j, "request_timeout_seconds", s.requestTimeoutSeconds, 1, 3600);
  s.blockingThreads = number<int>(j, "blocking_threads", s.blockingThreads, 1, 1024);
  s.maxConnections = number<int>(j, "max_connections", s.maxConnections, 1, 1000000);

  // A key read above must be listed here too, or using it logs a warning though it takes effect.
  // Only top-level keys are compared; an unknown key inside a section passes silently.
  static const char* known[] = {"max_body_bytes", "max_header_bytes", "max_json_depth", "max_json_members",
                                "max_json_items", "max_profile_bytes", "rate_limits",
                                "trusted_proxies", "identity", "tournament", "season", "boards", "ticker", "coupons",
                                "idle_timeout_seconds", "request_timeout_seconds", "blocking_threads",
                                "max_connections"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Log::Warning("Settings", "unknown key \"" + it.key() + "\" is ignored");
  }
  return s;
}

}  // namespace SyncServer
