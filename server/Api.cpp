/*
 * Answers the game's HTTP requests for profile sync, ranking boards, player events, ticker texts,
 * coupons and static files. Handle passes a request to route, which picks a handler by path and
 * gives it the parsed form; a handler refuses by throwing ApiError, which Handle turns into a JSON
 * reply. Handlers that write gather their changes in one WriteSet for Storage::Commit, together
 * with the salt of the identity proof where one was needed. Profile writers also hold a
 * per-account lock and start over from a fresh read when the commit reports a conflict. Admit and
 * MayBlock are questions for the caller to ask, as Handle consults neither.
 */
#include "server/Api.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>
#include <sstream>
#include <stdexcept>

#include "server/Crypto.h"
#include "server/Log.h"
#include "server/ProfileScan.h"
#include "server/Text.h"

namespace SyncServer {
namespace fs = std::filesystem;

namespace {

// A refused request: its status and the reason sent back.
struct ApiError {
  // The struct does not derive from std::exception, so a handler for std::exception lets it pass.
  // Handle catches it separately; code that calls these helpers outside Handle needs its own
  // catch.
  int status;
  std::string message;
};

constexpr int kMaxAttempts = 40;  // reads and writes again after a concurrent change
constexpr std::size_t kMaxIdBytes = 128;
constexpr std::size_t kMaxNameChars = 64;
constexpr std::size_t kMaxStaticBytes = 64 * 1024 * 1024;
// Planet results with a time rank above all results with a distance only.
constexpr std::int64_t kTimeRankBase = std::int64_t(1) << 62;

HttpResponse jsonReply(const nlohmann::json& j, int status = 200) {
  HttpResponse r;
  r.status = status;
  r.body = j.dump();
  return r;
}

// Returns a reference into the form, valid only while the form lives. A field that is present but
// empty counts as given.
const std::string& need(const Form& f, const char* name) {
  const std::string* v = f.Get(name);
  if (!v) throw ApiError{400, std::string("\"") + name + "\" is missing"};
  return *v;
}

// A missing field and an empty one both come back as empty text; only a field that is present and
// malformed is refused.
std::string optionalText(const Form& f, const char* name, std::size_t maxBytes) {
  const std::string* v = f.Get(name);
  if (!v) return {};
  if (v->size() > maxBytes || !IsValidUtf8(*v) || HasControlChars(*v))
    throw ApiError{400, std::string("\"") + name + "\" is no valid text"};
  return *v;
}

std::string deviceIdOf(const Form& f) {
  const std::string& v = need(f, "device_id");
  if (v.empty() || v.size() > kMaxIdBytes || !IsValidUtf8(v) || HasControlChars(v))
    throw ApiError{400, "\"device_id\" is no device id"};
  return v;
}

bool validUserId(const std::string& v) {
  return v.size() >= 2 && v.size() <= kMaxIdBytes && IsValidUtf8(v) && !HasControlChars(v);
}

std::string userIdOf(const Form& f) {
  const std::string& v = need(f, "user_id");
  if (!validUserId(v)) throw ApiError{400, "\"user_id\" is no player id"};
  return v;
}

std::string nameOf(const Form& f) {
  const std::string* v = f.Get("name");
  if (!v) return {};
  // Names are sent back in board replies, and nlohmann's dump throws on broken UTF-8 by default,
  // so a bad name must be stopped before it is stored. The length is counted in characters here,
  // while ids are counted in bytes.
  if (!IsValidUtf8(*v) || HasControlChars(*v) || Utf8Length(*v) > kMaxNameChars)
    throw ApiError{400, "\"name\" is no player name"};
  return *v;
}

std::int32_t int32Of(const Form& f, const char* name) {
  std::int32_t v = 0;
  if (!ParseInt32(need(f, name), v)) throw ApiError{400, std::string("\"") + name + "\" is no whole number"};
  return v;
}

Json parseJsonField(const std::string& text, const char* name, int maxDepth) {
  // The depth is measured on the raw text, so a document nested too deeply is refused before any
  // of it is built.
  if (JsonNestingDepth(text, maxDepth) > maxDepth)
    throw ApiError{400, std::string("\"") + name + "\" is nested too deeply"};
  try {
    return Json::parse(text);
  } catch (const std::exception&) {
    throw ApiError{400, std::string("\"") + name + "\" is no JSON"};
  }
}

// The work of one request grows with the members and entries of the documents it reads, so an
// upload is held to the limits of the settings, and so is what a merge would store.
DocumentLimits limitsOf(const Settings& s) { return DocumentLimits{s.maxJsonDepth, s.maxJsonMembers, s.maxJsonItems}; }

// A profile text longer than a stored profile may be is refused before it is read.
const std::string& profileTextOf(const Form& f, const Settings& s) {
  const std::string& text = need(f, "profile");
  if (text.size() > s.maxProfileBytes)
    throw ApiError{413, "\"profile\" is larger than " + std::to_string(s.maxProfileBytes) + " bytes"};
  return text;
}

Json profileOf(const Form& f, const Settings& s) {
  std::string why;
  auto doc = ReadDocument(profileTextOf(f, s), limitsOf(s), why);
  if (!doc) throw ApiError{400, "\"profile\" " + why};
  return std::move(*doc);
}

// A document the server stored itself: read with no limit but its nesting.
std::optional<Json> readStored(const std::string& text) {
  std::string why;
  // The upload limits are not applied here, so a profile stored earlier stays readable after the
  // settings are tightened.
  return ReadDocument(text, DocumentLimits{256, SIZE_MAX, SIZE_MAX}, why);
}

// A combined profile is stored only while it stays as small as an upload must be: otherwise
// each merge could add to it and every later request would read more.
void checkCombined(const Json& merged, const std::string& text, const Settings& s) {
  if (text.size() > s.maxProfileBytes || !WithinLimits(merged, limitsOf(s)))
    throw ApiError{413, "the combined profile would be larger than a profile may be"};
}

// What an upload needs to know of its document before it is stored as sent (its player, the
// sync id its device holds, and that it is one JSON object within the limits), read in one pass
// without building the document, which most uploads never need.
ProfileFacts inspectProfile(std::string_view text, const DocumentLimits& limits) {
  ProfileScan scan = ScanProfile(text, limits);
  if (scan.error != ProfileScanError::None) throw ApiError{400, "\"profile\" " + scan.Why(limits)};
  return std::move(scan.facts);
}

// The sync id the document says its device holds; 0 when it says nothing readable.
std::uint64_t baseIdOf(const Json& doc) {
  // Accepts a whole number or its decimal text: 17 and "17" both give 17, while -3, 17.5 and "abc"
  // give 0. profileSync does not come through here; it takes the id from the facts of its scan.
  auto it = doc.find("service_lastSyncId");
  if (it == doc.end()) return 0;
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  if (it->is_number_integer()) return it->get<std::int64_t>() < 0 ? 0 : static_cast<std::uint64_t>(it->get<std::int64_t>());
  std::uint64_t v = 0;
  if (it->is_string() && ParseUInt64(it->get<std::string>(), v)) return v;
  return 0;
}

// The rover rows as the game posts them: a JSON array of row texts.
std::string roverOf(const Form& f, int maxDepth) {
  const std::string* v = f.Get("rover");
  if (!v || v->empty()) return {};
  if (v->size() > 8192) throw ApiError{400, "\"rover\" is too long"};
  Json j = parseJsonField(*v, "rover", maxDepth);
  if (!j.is_array() || j.size() > 8) throw ApiError{400, "\"rover\" is no list of rover rows"};
  for (const auto& row : j)
    if (!row.is_string() || row.get<std::string>().size() > 512) throw ApiError{400, "\"rover\" is no list of rover rows"};
  // Parsing served only to check the field; the text is kept exactly as posted and goes out again
  // as a string in the winner's entry.
  return *v;
}

// The worn equipment: a JSON object of pack names and equipment ids.
std::string skinOf(const Form& f, int maxDepth) {
  const std::string* v = f.Get("skin");
  // Unlike the rover, missing equipment becomes an empty JSON object, so a stored entry holds JSON
  // text in either case.
  if (!v || v->empty()) return "{}";
  if (v->size() > 4096) throw ApiError{400, "\"skin\" is too long"};
  Json j = parseJsonField(*v, "skin", maxDepth);
  if (!j.is_object() || j.size() > 16) throw ApiError{400, "\"skin\" is no object of equipment ids"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!it.value().is_number_integer() || it.key().size() > 64)
      throw ApiError{400, "\"skin\" is no object of equipment ids"};
  return *v;
}

// 256 random bits in the URL-safe Base64 alphabet, so the text needs no escaping anywhere.
std::string newSecret() {
  // 32 bytes give 44 Base64 characters with one "=" at the end, so 43 remain after the trim.
  std::string s = Base64Encode(Crypto::RandomBytes(32));
  for (char& c : s) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

// The write of a device's row linked to `userId`: a known device keeps its secret and must still
// be at the revision read; a new one gets a new secret, handed back in `secret` to be sent once.
DeviceWrite deviceWriteFor(const std::string& deviceId, const std::optional<DeviceRow>& device,
                           const std::string& userId, std::string& secret) {
  // The caller still has to set baseVersion and baseDoc, which differ between a sync and a merge.
  // `secret` stays empty for a known device, and the callers rely on that to decide whether the
  // reply carries one. Only its hash is stored, so a secret cannot be looked up and sent again
  // later.
  DeviceWrite dw;
  dw.deviceId = deviceId;
  if (device) {
    dw.expectRev = device->rev;
    dw.row.secretHash = device->secretHash;
  } else {
    secret = newSecret();
    dw.row.secretHash = Crypto::Sha256Hex(secret);
  }
  dw.row.userId = userId;
  return dw;
}

// Refuses a request for a device that has a secret, unless it brings that secret.
void checkDeviceSecret(const std::optional<DeviceRow>& device, const Form& f) {
  // An unknown device passes, since it has no secret yet; the handlers that write ask it for an
  // identity proof instead.
  if (!device) return;
  const std::string* secret = f.Get("device_secret");
  if (!secret || secret->empty()) throw ApiError{401, "this device must send its device secret"};
  // Hashes are compared instead of the secrets, and in constant time, so the duration does not
  // tell how much of the value matched.
  if (!Crypto::ConstantTimeEqual(Crypto::Sha256Hex(*secret), device->secretHash))
    throw ApiError{403, "the device secret does not match"};
}

Json parseStored(const std::string& text, const char* what) {
  // Throwing matters here: treating an unreadable profile as an empty one would let the merge's
  // result overwrite it.
  if (auto j = readStored(text)) return std::move(*j);
  Log::Error("Api", std::string("a stored ") + what + " cannot be read; the write is refused to keep it");
  throw ApiError{500, "the stored profile cannot be read"};
}

// The account, device and sync values a stored or returned document carries.
void stampIdentity(Json& doc, const std::string& userId, const std::string& deviceId, std::uint64_t version,
                   const std::string& syncData) {
  doc["service_GCUserID"] = userId;
  doc["service_DeviceID"] = deviceId;
  doc["service_lastSyncData"] = syncData;
  doc["service_lastSyncId"] = version;
}

nlohmann::json nameResult(const BoardEntry& e) {
  return {{"Name", e.name}, {"Result", e.result}, {"ResultTime", e.resultTime}, {"ResultMileage", e.resultMileage}};
}
nlohmann::json positionExt(const BoardEntry& e) {
  nlohmann::json j = nameResult(e);
  j["Position"] = e.rank;
  return j;
}
nlohmann::json withRover(const BoardEntry& e) {
  nlohmann::json j = nameResult(e);
  j["GC_ID"] = e.player;
  j["Rover"] = e.rover;
  j["Skin"] = e.skin;
  return j;
}

std::uint64_t splitmix(std::uint64_t x) {
  // Unsigned arithmetic wraps by definition, so one input gives one result on every platform.
  // SeedOf depends on that, because seeds are recomputed and not stored.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A salt is remembered for as long as a proof carrying it could still be accepted.
SaltClaim claimOf(const IdentityProof& p, std::int64_t now, std::int64_t skewSeconds) {
  // The cap keeps a huge timestamp from turning negative in the cast and leaves room for the sum
  // below. The later of the two times counts, because a proof stamped ahead of the server stays
  // acceptable for longer: with now at 1,000,000 ms, a stamp of 1,200,000 and a skew of 300 s, the
  // salt is kept until 1,560,000.
  const std::int64_t ts = static_cast<std::int64_t>(std::min<std::uint64_t>(p.timestampMs, INT64_MAX / 2));
  return SaltClaim{p.userId, p.saltKey, std::max(now, ts) + skewSeconds * 1000 + 60'000};
}

// Rounds towards minus infinity where C++ division rounds towards zero: -1 by 500 gives -1 and not
// 0. Without it the periods just before and just after zero would share one number. b must not be
// zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

HttpResponse JsonError(int status, const std::string& message) {
  return jsonReply({{"error", message}}, status);
}

// The board cache gets a lambda that reads steadySeconds through `this` at each call. It must not
// be called before the body below has set that clock, and the object must stay at its address for
// as long as the cache lives.
Api::Api(const Settings& settings, Storage& storage, const IdentityVerifier& identity, std::string staticDir)
    : settings_(settings),
      storage_(storage),
      identity_(identity),
      perAddress_(settings.perAddress),
      perDevice_(settings.perDevice),
      boards_(storage, [this] { return steadySeconds(); }) {
  // Wall time serves timestamps, periods and expiry dates; the steady clock serves the rate limits
  // and the cache, so that a correction of the system time cannot stretch or cut their waits.
  nowMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  steadySeconds = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  if (!staticDir.empty()) {
    std::error_code ec;
    // The root is stored with its links resolved, because staticFile compares it as a prefix with
    // a path resolved the same way. A bad folder stops the construction; an empty setting leaves
    // the root empty and staticFile then answers 404.
    fs::path root = fs::canonical(staticDir, ec);
    if (ec || !fs::is_directory(root)) throw std::runtime_error("--static-dir " + staticDir + " is no folder");
    staticRoot_ = root.string();
  }
}

std::int32_t Api::SeedOf(std::int64_t period, std::uint64_t salt) {
  // The remainder lies in 0 to 2147483645, so the seed lies in 1 to 2147483646: positive, never
  // zero and within an int32. The result must depend on nothing but the period and the salt, since
  // tournamentResult computes it again to recognise a posted seed.
  const std::uint64_t h = splitmix(static_cast<std::uint64_t>(period) ^ splitmix(salt));
  return static_cast<std::int32_t>(h % 2147483646ull) + 1;
}

// Tells whether handling the request may wait on storage: the listed writes may in any case, the
// four reads only if the storage says its reads block. The paths are repeated from route, so a new
// path that uses storage has to be added here as well.
bool Api::MayBlock(const HttpRequest& r) const {
  const std::string path = r.target.substr(0, r.target.find('?'));
  static const char* writes[] = {"/v2/android/profile_sync",   "/v2/android/profile_merge",
                                 "/v2/android/tournament_result", "/v2/android/planet_board_result",
                                 "/v2/android/jackpot",        "/v2/android/bigfoot",
                                 "/android/halloween_event_result"};
  for (const char* w : writes)
    if (path == w) return true;
  if (!storage_.ReadsBlock()) return false;
  return path == "/v2/android/profile_check" || path == "/v2/android/tournament" ||
         path == "/v2/android/planet_board" || path == "/android/halloween_event";
}

std::optional<HttpResponse> Api::Admit(const HttpRequest& r) {
  double wait = 0;
  if (perAddress_.Allow(r.clientAddress, steadySeconds(), &wait)) return std::nullopt;
  HttpResponse res = JsonError(429, "too many requests from this address");
  // Retry-After takes whole seconds, so the wait is rounded up: 0.2 becomes 1, and a client that
  // obeys does not come back too early.
  res.headers.emplace_back("Retry-After", std::to_string(static_cast<long long>(std::ceil(wait))));
  return res;
}

std::mutex& Api::accountLock(const std::string& userId) {
  // A fixed set of locks is shared by all accounts, so two players can fall on the same one; that
  // costs only waiting. A thread that already holds one must not ask for a second, which could be
  // the same mutex. The lock merely keeps conflicts rare within this process, while the expected
  // versions in Commit are what protects the data.
  return accountLocks_[std::hash<std::string>{}(userId) % accountLocks_.size()];
}

void Api::backOff(int attempt) {
  if (attempt == 0) return;
  thread_local std::minstd_rand random(std::random_device{}());
  // The upper limit is 500 microseconds at the first retry, doubles with each further one to
  // 16,000 at the sixth and stays there. The actual sleep is random between zero and that limit,
  // so that writers who collided do not meet again in step.
  const int limitUs = std::min(20'000, 250 << std::min(attempt, 6));
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, limitUs)(random)));
}

// Called once the device id has passed its checks and before storage is read or a proof is
// verified, so a device over its limit costs little work.
std::optional<HttpResponse> Api::limitDevice(const std::string& deviceId) {
  double wait = 0;
  if (perDevice_.Allow(deviceId, steadySeconds(), &wait)) return std::nullopt;
  HttpResponse res = JsonError(429, "too many requests from this device");
  res.headers.emplace_back("Retry-After", std::to_string(static_cast<long long>(std::ceil(wait))));
  return res;
}

HttpResponse Api::Handle(const HttpRequest& r) {
  try {
    return route(r);
  } catch (const ApiError& e) {
    return JsonError(e.status, e.message);
  } catch (const std::exception& e) {
    // The details go to the log only, and the client gets a fixed text. Whatever else derives from
    // std::exception lands here too, and not just errors of the storage.
    Log::Error("Api.Handle", std::string("storage error: ") + e.what());
    return JsonError(503, "the storage is not available");
  }
}

HttpResponse Api::route(const HttpRequest& r) {
  // Without a "?" the position is npos, and substr then returns the whole target as the path.
  const std::size_t q = r.target.find('?');
  const std::string path = r.target.substr(0, q);
  const std::string query = q == std::string::npos ? std::string() : r.target.substr(q + 1);

  if (path.rfind("/static/", 0) == 0) {
    if (r.method != "GET") throw ApiError{405, "static files are only read"};
    return staticFile(path.substr(8));
  }
  if (path == "/v2/coupon") {
    if (r.method != "GET" && r.method != "POST") throw ApiError{405, "use GET"};
    std::string error;
    // The coupon's parameters come from the query even for a POST; the paths below read theirs
    // from the body.
    auto form = Form::Parse(query, error);
    if (!form) throw ApiError{400, error};
    return coupon(*form);
  }

  using Handler = HttpResponse (Api::*)(const Form&);
  struct Route {
    const char* path;
    Handler handler;
  };
  static const Route routes[] = {
      {"/v2/android/profile_check", &Api::profileCheck},
      {"/v2/android/profile_sync", &Api::profileSync},
      {"/v2/android/profile_merge", &Api::profileMerge},
      {"/v2/android/tournament", &Api::tournament},
      {"/v2/android/tournament_result", &Api::tournamentResult},
      {"/v2/android/planet_board", &Api::planetBoard},
      {"/v2/android/planet_board_result", &Api::planetBoardResult},
      {"/v2/android/ticker_json", &Api::ticker},
      {"/android/halloween_event", &Api::halloween},
      {"/android/halloween_event_result", &Api::halloweenResult},
  };
  // The path is matched before the method, so a known path with the wrong method answers 405 and
  // only an unknown one 404.
  for (const Route& route : routes) {
    if (path != route.path) continue;
    if (r.method != "POST") throw ApiError{405, "use POST with a form"};
    // A missing content type is let through, and comparing only the start accepts additions such
    // as "; charset=UTF-8".
    if (!r.contentType.empty() && r.contentType.rfind("application/x-www-form-urlencoded", 0) != 0)
      throw ApiError{415, "the body must be a form (application/x-www-form-urlencoded)"};
    std::string error;
    auto form = Form::Parse(r.body, error);
    if (!form) throw ApiError{400, error};
    return (this->*route.handler)(*form);
  }
  // These two stay out of the table because their shared handler needs the kind of event as well,
  // which the Handler signature has no place for.
  if (path == "/v2/android/jackpot" || path == "/v2/android/bigfoot") {
    if (r.method != "POST") throw ApiError{405, "use POST with a form"};
    std::string error;
    auto form = Form::Parse(r.body, error);
    if (!form) throw ApiError{400, error};
    return playerEvent(*form, path == "/v2/android/jackpot" ? "jackpot" : "bigfoot");
  }
  throw ApiError{404, "no such path"};
}

// --- profiles ---------------------------------------------------------------------------------

HttpResponse Api::profileCheck(const Form& f) {
  std::uint64_t lastSyncId = 0;
  if (!ParseUInt64(need(f, "last_sync_id"), lastSyncId)) throw ApiError{400, "\"last_sync_id\" is no unsigned integer"};
  const std::string deviceId = deviceIdOf(f);
  const std::string userId = userIdOf(f);
  if (auto limited = limitDevice(deviceId)) return *limited;

  const auto [device, account] = storage_.ReadProfile(deviceId, userId, false);
  checkDeviceSecret(device, f);
  // An upload may simply replace the account's profile only when nobody has one yet, or when
  // this device holds exactly the stored version; anything else is combined by a merge.
  const bool current = account && device && device->userId == userId && device->baseVersion == account->version &&
                       lastSyncId == account->version;
  // With the account at version 7, a device recorded at 7 that sends 7 gets "sync"; once another
  // device has stored version 8, the same request gets "merge". The answer reserves nothing, so
  // profileSync decides afresh from what it reads itself.
  return jsonReply({{"status", (!account || current) ? "sync" : "merge"}});
}

// Stores an upload in one of three ways: as the first profile of an account, as the next version
// when the device was up to date, or combined with the stored profile when the device had fallen
// behind. A device not linked to an existing account is sent to profileMerge by a 409.
HttpResponse Api::profileSync(const Form& f) {
  const std::string deviceId = deviceIdOf(f);
  if (auto limited = limitDevice(deviceId)) return *limited;
  const std::string& profileText = profileTextOf(f, settings_);
  const ProfileFacts facts = inspectProfile(profileText, limitsOf(settings_));
  if (!facts.hasUser || !validUserId(facts.userId))
    throw ApiError{400, "the profile names no player (\"service_GCUserID\")"};
  const std::string& userId = facts.userId;
  const std::uint64_t baseId = facts.lastSyncId;

  // The identity proof, checked once and only when this device is not yet bound to the player.
  std::optional<IdentityVerifier::Outcome> proof;

  // Taken only after the upload has been scanned, so that a large document does not hold up
  // others. It is held over all attempts, including the sleeps between them.
  std::lock_guard<std::mutex> turn(accountLock(userId));
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    backOff(attempt);
    const auto [device, account] = storage_.ReadProfile(deviceId, userId, false);
    checkDeviceSecret(device, f);
    const std::int64_t now = nowMs();
    const std::string syncData = IsoTimeUtc(now / 1000);

    // Lives for one attempt, so a secret made for a commit that failed is dropped with it and only
    // a stored one is sent.
    std::string secret;
    WriteSet ws;
    // A player's profile is written only by a device that proved that player: with the proof at
    // its first write for the player, and from then on with the device secret bound to them.
    const bool bound = device && device->userId == userId;
    if (!bound) {
      // The proof comes before the account is considered, so an unlinked device hears the 409
      // below only after it has proved the player.
      if (!proof) proof = identity_.Check(f, now);
      if (!proof->ok()) throw ApiError{proof->status, proof->error};
      if (proof->proof.userId != userId) throw ApiError{403, "the identity proof is not for the profile's player"};
      ws.salt = claimOf(proof->proof, now, settings_.maxClockSkewSeconds);
    }
    DeviceWrite dw = deviceWriteFor(deviceId, device, userId, secret);
    AccountWrite aw;
    aw.userId = userId;
    aw.syncData = syncData;
    std::uint64_t replyId = 0;
    std::string mergedText;  // a combined profile, kept for the commit that stores it

    if (!account) {
      // The first profile of this account: it is stored as sent.
      aw.newVersion = 1;
      aw.doc = profileText;
      dw.row.baseVersion = 1;
      dw.baseDoc = profileText;
      replyId = 1;
    } else if (bound) {
      // The commit is tied to the version just read; if another writer has stored a profile since,
      // it reports a conflict and the loop reads again.
      aw.expectVersion = account->version;
      aw.newVersion = account->version + 1;
      // The id in the document and the server's own record of the device must both name the stored
      // version. If either differs, the upload could lack progress made elsewhere, and replacing
      // the profile would lose it.
      if (baseId == account->version && device->baseVersion == account->version) {
        // The device holds the stored version: its upload is the newer profile.
        aw.doc = profileText;
        dw.row.baseVersion = aw.newVersion;
        dw.baseDoc = profileText;
        replyId = aw.newVersion;
      } else {
        // The device is behind: its progress is combined into the account's profile, and it keeps
        // the sync id it had, so its next check asks for a merge and it receives the whole.
        const auto [withBase, full] = storage_.ReadProfile(deviceId, userId, true);
        // This second read brings the documents, and the rows may have changed since the first.
        // The secret was checked and the device write prepared against the first read, so any
        // difference starts a new attempt.
        if (!full || full->version != account->version || !withBase || withBase->rev != device->rev) continue;
        Json base;
        bool haveBase = false;
        // The base is the document this device and the account last had in common. It counts only
        // if it was kept under the very sync id the upload names; otherwise the merge runs without
        // one.
        if (withBase->baseVersion == baseId && !withBase->baseDoc.empty()) {
          if (auto read = ReadBase(withBase->baseDoc)) {
            base = std::move(*read);
            haveBase = true;
          }
        }
        // The upload is built as a document only here, as the scan above was enough for the other
        // two ways.
        Json merged = MergeProfiles(parseStored(full->doc, "profile"), profileOf(f, settings_), haveBase ? &base : nullptr);
        stampIdentity(merged, userId, deviceId, aw.newVersion, syncData);
        mergedText = merged.dump();
        checkCombined(merged, mergedText, settings_);
        aw.doc = mergedText;
        // A sync id the server never gave (one ahead of the account) would one day name a real
        // version and pass this device as current; it is answered with 0 instead.
        replyId = baseId <= account->version ? baseId : 0;
        dw.row.baseVersion = replyId;
        // The upload becomes the base for the device's next merge, since its progress is already
        // in the account's profile.
        dw.baseDoc = profileText;
      }
    } else {
      throw ApiError{409, "this device is not linked to the account; the profile must be merged first"};
    }
    ws.device = std::move(dw);
    ws.account = std::move(aw);
    switch (storage_.Commit(ws)) {
      case CommitResult::Ok: {
        nlohmann::json reply = {{"last_sync_id", replyId}, {"last_sync_data", syncData}};
        if (!secret.empty()) reply["device_secret"] = secret;
        return jsonReply(reply);
      }
      case CommitResult::Conflict:
        // Someone else changed the account or the device in between, so everything is read and
        // decided again. A reused salt is final, because a retry would bring the same one.
        continue;
      case CommitResult::SaltReused:
        return JsonError(403, "the identity proof's salt was used before");
      case CommitResult::Failed:
        return JsonError(503, "the profile could not be stored");
    }
  }
  return JsonError(503, "the profile is changing too fast; try again");
}

// Combines the device's profile with the account's and sends the whole back, after which the
// device counts as up to date. Unlike profileSync it asks for an identity proof every time,
// including from a device that is already linked.
HttpResponse Api::profileMerge(const Form& f) {
  const std::string deviceId = deviceIdOf(f);
  if (auto limited = limitDevice(deviceId)) return *limited;
  const std::string userId = userIdOf(f);
  Json doc = profileOf(f, settings_);
  const auto proof = identity_.Check(f, nowMs());
  if (!proof.ok()) throw ApiError{proof.status, proof.error};
  // Read before the loop, because the first attempt moves the document into the merge.
  const std::uint64_t baseId = baseIdOf(doc);

  std::lock_guard<std::mutex> turn(accountLock(userId));
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    backOff(attempt);
    const auto [device, account] = storage_.ReadProfile(deviceId, userId, true);
    checkDeviceSecret(device, f);
    const std::int64_t now = nowMs();
    const std::string syncData = IsoTimeUtc(now / 1000);

    Json base;
    bool haveBase = false;
    // The base must also come from the same player: a device that changes accounts still has the
    // base of the former one, and comparing against that would yield false differences.
    if (device && device->userId == userId && device->baseVersion == baseId && !device->baseDoc.empty()) {
      if (auto read = ReadBase(device->baseDoc)) {
        base = std::move(*read);
        haveBase = true;
      }
    }
    // The device's document goes into the merge; a second attempt reads it again.
    Json incoming = attempt == 0 ? std::move(doc) : profileOf(f, settings_);
    // Without an account there is nothing to combine, and the upload becomes version 1.
    Json merged = account ? MergeProfiles(parseStored(account->doc, "profile"), std::move(incoming), haveBase ? &base : nullptr)
                          : std::move(incoming);
    const std::uint64_t version = account ? account->version + 1 : 1;
    // Stamped before the text is made, because that one text is stored, kept as the device's base
    // and returned, and all three must carry the new version.
    stampIdentity(merged, userId, deviceId, version, syncData);
    const std::string text = merged.dump();
    checkCombined(merged, text, settings_);

    std::string secret;
    WriteSet ws;
    ws.salt = claimOf(proof.proof, now, settings_.maxClockSkewSeconds);
    DeviceWrite dw = deviceWriteFor(deviceId, device, userId, secret);
    // The device receives this very version, so its record matches the account and its next check
    // can answer "sync" as long as no other device writes.
    dw.row.baseVersion = version;
    dw.baseDoc = text;
    ws.device = std::move(dw);
    AccountWrite aw;
    aw.userId = userId;
    if (account) aw.expectVersion = account->version;
    aw.newVersion = version;
    aw.doc = text;
    aw.syncData = syncData;
    ws.account = std::move(aw);

    switch (storage_.Commit(ws)) {
      case CommitResult::Ok: {
        // The profile travels as a text inside the JSON reply, so the receiver has to parse it a
        // second time.
        nlohmann::json reply = {{"profile", text}};
        if (!secret.empty()) reply["device_secret"] = secret;
        return jsonReply(reply);
      }
      case CommitResult::Conflict:
        continue;
      case CommitResult::SaltReused:
        return JsonError(403, "the identity proof's salt was used before");
      case CommitResult::Failed:
        return JsonError(503, "the profile could not be stored");
    }
  }
  return JsonError(503, "the profile is changing too fast; try again");
}

// --- boards -----------------------------------------------------------------------------------

namespace {
// The player a result post speaks for: the signed-in player of the proof; a "gc_id" naming
// anyone else is refused.
void checkPoster(const Form& f, const IdentityProof& proof) {
  const std::string* gc = f.Get("gc_id");
  if (gc && !gc->empty() && *gc != proof.userId) throw ApiError{403, "\"gc_id\" is not the signed-in player"};
}

// No player given simply means a board without the caller's own place; a malformed id is refused.
std::string optionalPlayer(const Form& f) {
  const std::string* gc = f.Get("gc_id");
  if (!gc || gc->empty()) return {};
  if (!validUserId(*gc)) throw ApiError{400, "\"gc_id\" is no player id"};
  return *gc;
}

// A board's leaders in "Leaders" and, for a named player on the board, the player's place in
// "Position_My" with the entries next above and below it; the leaders are returned.
template <class Entry, class Mine>
std::vector<BoardEntry> putBoard(nlohmann::json& j, BoardCache& boards, const std::string& board, std::int64_t period,
                                 int count, const std::string& player, Entry entry, Mine mine) {
  // The two callables shape the JSON: `entry` for the leaders and neighbours, `mine` for the
  // player's own row, which also shows the rank. A player who is not on the board gets no
  // "Position_" keys at all.
  nlohmann::json leaders = nlohmann::json::array();
  BoardCache::View view = boards.Read(board, period, count, player);
  std::vector<BoardEntry> top = std::move(view.top);
  for (const auto& e : top) leaders.push_back(entry(e));
  j["Leaders"] = std::move(leaders);
  if (!player.empty()) {
    const auto& around = view.around;
    if (around.mine) {
      j["Position_My"] = mine(*around.mine);
      // Mind the direction: "Position_Up" carries the neighbour with the worse result and
      // "Position_Down" the one with the better.
      if (around.worse) j["Position_Up"] = entry(*around.worse);
      if (around.better) j["Position_Down"] = entry(*around.better);
    }
  }
  return top;
}
}  // namespace

HttpResponse Api::tournament(const Form& f) {
  // The value is not used; the call only refuses a malformed field.
  optionalText(f, "locale", 64);
  const std::string player = optionalPlayer(f);
  const std::int64_t now = nowMs() / 1000;
  // With periods of 86,400 seconds, a time of 200,000 falls in period 2, which ends at 259,200.
  const std::int64_t period = floorDiv(now, settings_.tournamentPeriodSeconds);
  nlohmann::json j = {{"CurrentTime", now},
                      {"EndTournamentTime", (period + 1) * settings_.tournamentPeriodSeconds},
                      {"Seed", SeedOf(period, settings_.tournamentSeedSalt)}};
  const auto top = putBoard(j, boards_, "tournament", period, settings_.leaders, player, nameResult, positionExt);
  if (!top.empty()) j["Winner"] = withRover(top.front());
  // This is the leader of the previous period, so it is yesterday's winner only when a period
  // lasts one day.
  const auto yesterday = boards_.Read("tournament", period - 1, 1, "").top;
  if (!yesterday.empty()) j["YesterdayWinner"] = withRover(yesterday.front());
  return jsonReply(j);
}

HttpResponse Api::planetBoard(const Form& f) {
  optionalText(f, "locale", 64);
  const std::int32_t planet = int32Of(f, "planet_id");
  if (planet <= 0) throw ApiError{400, "\"planet_id\" is no planet"};
  const std::string player = optionalPlayer(f);
  // Each planet has a board of its own, kept under period 0, so its results never roll over.
  // planetBoardResult must build the same name.
  const std::string board = "planet_" + std::to_string(planet);
  nlohmann::json j;
  const auto top = putBoard(j, boards_, board, 0, settings_.leaders, player, nameResult, positionExt);
  if (!top.empty()) j["Winner"] = withRover(top.front());
  return jsonReply(j);
}

std::int64_t Api::seasonNow(std::int64_t nowSeconds) const {
  // A season length of zero or less means one season without end, and it also keeps the division
  // below from a zero divisor. With an offset of 1000 and a length of 500, time 1600 lies in
  // season 1 and time 900 in season -1.
  if (settings_.seasonPeriodSeconds <= 0) return 0;
  return floorDiv(nowSeconds - settings_.seasonOffsetSeconds, settings_.seasonPeriodSeconds);
}

HttpResponse Api::halloween(const Form& f) {
  optionalText(f, "locale", 64);
  const std::string player = optionalPlayer(f);
  // This board sends fewer fields than the others, so it brings its own row shapes instead of
  // nameResult and positionExt.
  auto entry = [](const BoardEntry& e) { return nlohmann::json{{"Name", e.name}, {"Result", e.result}}; };
  auto mine = [](const BoardEntry& e) {
    return nlohmann::json{{"Position", e.rank}, {"Name", e.name}, {"Result", e.result}};
  };
  nlohmann::json j;
  putBoard(j, boards_, "halloween", seasonNow(nowMs() / 1000), settings_.leaders, player, entry, mine);
  return jsonReply(j);
}

// Writes one proven result; answers {} as the game reads nothing of it.
static HttpResponse commitResult(Storage& storage, WriteSet ws) {
  // A conflict is not retried here as it is for profiles; it is answered like a failed write, and
  // the game has to post again.
  switch (storage.Commit(ws)) {
    case CommitResult::Ok:
      return jsonReply(nlohmann::json::object());
    case CommitResult::SaltReused:
      return JsonError(403, "the identity proof's salt was used before");
    case CommitResult::Conflict:
    case CommitResult::Failed:
      break;
  }
  return JsonError(503, "the result could not be stored");
}

// The fields are checked before the identity proof, so a malformed post is refused without the
// cost of verifying one.
HttpResponse Api::tournamentResult(const Form& f) {
  optionalText(f, "locale", 64);
  const std::string name = nameOf(f);
  const std::int32_t result = int32Of(f, "result");
  if (result < 0 || result > settings_.maxResult) throw ApiError{400, "\"result\" is out of range"};
  const std::int32_t seed = int32Of(f, "tournament_int_seed");
  const std::string rover = roverOf(f, settings_.maxJsonDepth);
  const std::string skin = skinOf(f, settings_.maxJsonDepth);
  const std::int64_t now = nowMs();
  const auto proof = identity_.Check(f, now);
  if (!proof.ok()) throw ApiError{proof.status, proof.error};
  checkPoster(f, proof.proof);

  // A run that began before the turn of the tournament still counts for the one it began in.
  const std::int64_t current = floorDiv(now / 1000, settings_.tournamentPeriodSeconds);
  std::int64_t period;
  // The period is found by computing the seeds of the current and the previous tournament and
  // comparing. In period 7 the seeds of 7 and 6 are accepted, and that of 5 gets the 409.
  if (seed == SeedOf(current, settings_.tournamentSeedSalt)) period = current;
  else if (seed == SeedOf(current - 1, settings_.tournamentSeedSalt)) period = current - 1;
  else throw ApiError{409, "the tournament of this seed is over"};

  WriteSet ws;
  ws.salt = claimOf(proof.proof, now, settings_.maxClockSkewSeconds);
  BoardEntry e;
  e.player = proof.proof.userId;
  e.name = name;
  e.sortKey = result;
  e.result = result;
  e.resultMileage = result;
  e.rover = rover;
  e.skin = skin;
  e.at = now;
  ws.board = BoardWrite{"tournament", period, std::move(e)};
  HttpResponse reply = commitResult(storage_, std::move(ws));
  // Comes after the commit, so that a board read again because of it can already show the new
  // entry.
  boards_.Touch("tournament", period);
  return reply;
}

HttpResponse Api::planetBoardResult(const Form& f) {
  optionalText(f, "locale", 64);
  const std::string name = nameOf(f);
  const std::int32_t planet = int32Of(f, "planet_id");
  if (planet <= 0) throw ApiError{400, "\"planet_id\" is no planet"};
  const std::string* t = f.Get("result_t");
  const std::string* m = f.Get("result_m");
  // Equal answers mean that both fields were sent or neither was; exactly one must be there.
  if ((t != nullptr) == (m != nullptr)) throw ApiError{400, "a planet result has either \"result_t\" or \"result_m\""};
  BoardEntry e;
  if (t) {
    double seconds = 0;
    if (!ParseDouble(*t, seconds) || seconds < 0 || seconds > settings_.maxResultTime)
      throw ApiError{400, "\"result_t\" is no time in seconds"};
    e.resultTime = seconds;
    // A shorter time must give a larger key, so the milliseconds are subtracted: 60 s gives the
    // base minus 60,000 and ranks above 61.5 s with the base minus 61,500. A distance is its own
    // key and fits an int32, far below either. Times that round to the same millisecond share a
    // key.
    e.sortKey = kTimeRankBase - static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    e.result = 0;
  } else {
    std::int32_t metres = 0;
    if (!ParseInt32(*m, metres) || metres < 0 || metres > settings_.maxResult)
      throw ApiError{400, "\"result_m\" is out of range"};
    e.resultMileage = metres;
    e.result = metres;
    e.sortKey = metres;
  }
  const std::string rover = roverOf(f, settings_.maxJsonDepth);
  const std::string skin = skinOf(f, settings_.maxJsonDepth);
  const std::int64_t now = nowMs();
  const auto proof = identity_.Check(f, now);
  if (!proof.ok()) throw ApiError{proof.status, proof.error};
  checkPoster(f, proof.proof);

  WriteSet ws;
  ws.salt = claimOf(proof.proof, now, settings_.maxClockSkewSeconds);
  // The player is taken from the proof and not from the form, so a result is always written for
  // the one who signed in.
  e.player = proof.proof.userId;
  e.name = name;
  e.rover = rover;
  e.skin = skin;
  e.at = now;
  ws.board = BoardWrite{"planet_" + std::to_string(planet), 0, std::move(e)};
  HttpResponse reply = commitResult(storage_, std::move(ws));
  boards_.Touch("planet_" + std::to_string(planet), 0);
  return reply;
}

HttpResponse Api::halloweenResult(const Form& f) {
  optionalText(f, "locale", 64);
  const std::string name = nameOf(f);
  const std::int32_t result = int32Of(f, "result");
  if (result < 0 || result > settings_.maxResult) throw ApiError{400, "\"result\" is out of range"};
  const std::int64_t now = nowMs();
  const auto proof = identity_.Check(f, now);
  if (!proof.ok()) throw ApiError{proof.status, proof.error};
  checkPoster(f, proof.proof);
  WriteSet ws;
  ws.salt = claimOf(proof.proof, now, settings_.maxClockSkewSeconds);
  BoardEntry e;
  e.player = proof.proof.userId;
  e.name = name;
  e.sortKey = result;
  e.result = result;
  e.at = now;
  // Computed once from the same `now` as the entry, so the write and the Touch name the same
  // season even if it turns in between.
  const std::int64_t season = seasonNow(now / 1000);
  ws.board = BoardWrite{"halloween", season, std::move(e)};
  HttpResponse reply = commitResult(storage_, std::move(ws));
  boards_.Touch("halloween", season);
  return reply;
}

HttpResponse Api::playerEvent(const Form& f, const char* kind) {
  const std::string name = nameOf(f);
  const std::int64_t now = nowMs();
  const auto proof = identity_.Check(f, now);
  if (!proof.ok()) throw ApiError{proof.status, proof.error};
  WriteSet ws;
  ws.salt = claimOf(proof.proof, now, settings_.maxClockSkewSeconds);
  // The event is filed under the proof's player. No board is involved, so no cache needs a Touch.
  ws.event = EventWrite{kind, proof.proof.userId, name, now};
  return commitResult(storage_, std::move(ws));
}

// --- texts and files --------------------------------------------------------------------------

HttpResponse Api::ticker(const Form& f) {
  const std::string country = optionalText(f, "country", 64);
  const std::string locale = optionalText(f, "locale", 64);
  // The game names its language by its upper-case code ("DE") and the settings by either case:
  // codes are matched without regard to case.
  auto lower = [](std::string t) {
    // Changes only A to Z and leaves other bytes alone, so the result does not depend on the
    // server's locale.
    for (char& c : t)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
  };
  auto find = [&lower](const std::map<std::string, std::string>& texts, const std::string& code) -> const std::string* {
    if (code.empty()) return nullptr;
    const std::string want = lower(code);
    // The keys may be written in either case, so a direct lookup would miss some and the map is
    // walked instead. If two keys differ only in case, the first in map order wins, which is "DE"
    // before "de".
    for (const auto& [key, text] : texts)
      if (lower(key) == want) return &text;
    return nullptr;
  };
  std::string text = settings_.tickerDefault;
  // The later match wins: a text for the language replaces one for the country, which replaces the
  // default. A code without a text changes nothing.
  if (const std::string* t = find(settings_.tickerByCountry, country)) text = *t;
  if (const std::string* t = find(settings_.tickerByLocale, locale)) text = *t;
  return jsonReply({{"ticker", text}});
}

HttpResponse Api::coupon(const Form& query) {
  const std::string& id = need(query, "id");
  bool ok = !id.empty() && id.size() <= 64;
  for (char c : id) ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_');
  if (!ok) throw ApiError{400, "\"id\" is no coupon id"};
  auto it = settings_.coupons.find(id);
  // An unknown or expired coupon is a normal answer with HTTP status 200 and "status" 1; only a
  // malformed id is an error of the request.
  if (it == settings_.coupons.end())
    return jsonReply({{"status", 1}, {"coupon", nlohmann::json::object()}, {"message", "no such coupon"}});
  // The coupon is already expired in the very second of expiresAt; one without that value does not
  // expire.
  if (it->second.expiresAt && nowMs() / 1000 >= *it->second.expiresAt)
    return jsonReply({{"status", 1}, {"coupon", nlohmann::json::object()}, {"message", "the coupon has expired"}});
  HttpResponse r;
  Json reply = Json::object();
  reply["status"] = 0;
  reply["coupon"] = it->second.content;
  r.body = reply.dump();
  return r;
}

HttpResponse Api::staticFile(const std::string& encoded) {
  if (staticRoot_.empty()) throw ApiError{404, "no such file"};
  std::string rel;
  // Decoding comes before the checks below, so an escaped "%2e%2e" is judged as the ".." it stands
  // for.
  if (!UrlDecode(encoded, rel, false)) throw ApiError{400, "the path holds a broken escape"};
  // Names only below the folder: no empty, "." or ".." parts, no absolute or hidden paths.
  if (rel.empty() || rel.size() > 512 || rel.find('\0') != std::string::npos || rel.find('\\') != std::string::npos)
    throw ApiError{404, "no such file"};
  std::size_t start = 0;
  // The condition includes the end of the text so that a trailing slash is noticed: "a/" yields
  // the parts "a" and "", and the empty one is refused, as it is in "a//b".
  while (start <= rel.size()) {
    std::size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    const std::string part = rel.substr(start, end - start);
    if (part.empty() || part[0] == '.') throw ApiError{404, "no such file"};
    start = end + 1;
  }
  std::error_code ec;
  const fs::path file = fs::canonical(fs::path(staticRoot_) / rel, ec);
  // A link inside the folder that leads out of it is not followed.
  const std::string full = file.string();
  // The character after the prefix must be a slash, or a root of /srv/pub would also match
  // /srv/public/x. The length is tested first, so that the index stays within the path.
  if (ec || full.size() <= staticRoot_.size() || full.compare(0, staticRoot_.size(), staticRoot_) != 0 ||
      full[staticRoot_.size()] != '/' || !fs::is_regular_file(file, ec))
    throw ApiError{404, "no such file"};
  const auto size = fs::file_size(file, ec);
  // The file is read into memory as a whole, so its size is checked before it is opened.
  if (ec || size > kMaxStaticBytes) throw ApiError{404, "no such file"};
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ApiError{404, "no such file"};
  std::ostringstream s;
  s << in.rdbuf();
  HttpResponse r;
  r.body = s.str();
  r.contentType = file.extension() == ".json" ? "application/json" : "application/octet-stream";
  return r;
}

}  // namespace SyncServer
