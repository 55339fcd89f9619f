#pragma once
// What the server answers: every path the game uses, with its fields and reply keys, on top of
// the storage. Transport-free: the HTTP layer hands over a request and sends back the response,
// so the rules run the same whatever carries them.
//
// Paths (form-encoded POST unless said otherwise; replies are JSON objects):
//   /v2/android/profile_check   last_sync_id, device_id, user_id [, device_secret] -> status
//   /v2/android/profile_sync    device_id, profile [, identity proof] [, device_secret] -> last_sync_id, last_sync_data
//   /v2/android/profile_merge   device_id, profile, user_id, identity proof [, device_secret] -> profile
//   /v2/android/tournament      locale [, gc_id] -> the tournament record
//   /v2/android/tournament_result  name, gc_id, result, tournament_int_seed, rover, skin, identity proof
//   /v2/android/planet_board    locale, planet_id [, gc_id] -> the leaderboard record
//   /v2/android/planet_board_result  name, gc_id, planet_id, result_t | result_m, rover, skin, proof
//   /v2/android/jackpot, /v2/android/bigfoot   name, identity proof
//   /v2/android/ticker_json     country, locale -> ticker
//   /android/halloween_event, /android/halloween_event_result   the seasonal board
//   GET /v2/coupon?id=ID        -> status, coupon [, message]
//   GET /static/NAME            the files of the static folder (the configuration files)
//
// The device secret: the first profile_sync or profile_merge of a device id answers with
// "device_secret", a random text the game keeps and sends as the form field "device_secret" with
// every later profile request of that device. A device id that has a secret is refused without
// it (401) or with another (403). The server keeps only its SHA-256.
//
// A player's profile is written only by a device that proved that player: profile_sync from a
// device not yet bound to the player its profile names needs the identity proof of that player
// (401 without, 403 for a proof that fails or proves another); a bound device writes with its
// secret. profile_merge always needs the proof and binds the device to the proven player.
#include <array>
#include <atomic>
#include <mutex>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "server/BoardCache.h"
#include "server/Identity.h"
#include "server/ProfileMerge.h"
#include "server/RateLimiter.h"
#include "server/Settings.h"
#include "server/Storage.h"

namespace SyncServer {

struct HttpRequest {
  std::string method;
  std::string target;  // path and query
  std::string body;
  std::string contentType;
  std::string clientAddress;  // the peer, or the client a trusted proxy names
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

HttpResponse JsonError(int status, const std::string& message);

class Api {
 public:
  // staticDir may be empty (no static files are served then).
  Api(const Settings& settings, Storage& storage, const IdentityVerifier& identity, std::string staticDir);

  // Whether a request may wait on storage (then it runs off the I/O threads).
  bool MayBlock(const HttpRequest& request) const;
  // The address rate limit, checked before anything else is done for a request.
  std::optional<HttpResponse> Admit(const HttpRequest& request);
  HttpResponse Handle(const HttpRequest& request);

  // Clocks, replaceable by tests of this class.
  std::function<std::int64_t()> nowMs;
  std::function<double()> steadySeconds;

  // Tournament seed of a period (a positive 32-bit number).
  static std::int32_t SeedOf(std::int64_t period, std::uint64_t salt);

 private:
  HttpResponse route(const HttpRequest& request);
  HttpResponse profileCheck(const Form& form);
  HttpResponse profileSync(const Form& form);
  HttpResponse profileMerge(const Form& form);
  HttpResponse tournament(const Form& form);
  HttpResponse tournamentResult(const Form& form);
  HttpResponse planetBoard(const Form& form);
  HttpResponse planetBoardResult(const Form& form);
  HttpResponse halloween(const Form& form);
  // The seasonal board's period at a time (seconds since the epoch).
  std::int64_t seasonNow(std::int64_t nowSeconds) const;
  HttpResponse halloweenResult(const Form& form);
  HttpResponse playerEvent(const Form& form, const char* kind);
  HttpResponse ticker(const Form& form);
  HttpResponse coupon(const Form& query);
  HttpResponse staticFile(const std::string& path);

  std::optional<HttpResponse> limitDevice(const std::string& deviceId);
  // Writes of one account within this process take turns, so they do not race each other into
  // conflicts; writers in other processes are kept apart by the storage's conditional writes.
  std::mutex& accountLock(const std::string& userId);
  // A short random pause before a write computed again after a conflict.
  void backOff(int attempt);

  const Settings& settings_;
  Storage& storage_;
  const IdentityVerifier& identity_;
  std::string staticRoot_;
  RateLimiter perAddress_;
  RateLimiter perDevice_;
  std::array<std::mutex, 256> accountLocks_;
  // The boards' reads, held in memory (BoardCache.h).
  BoardCache boards_;
};

}  // namespace SyncServer
