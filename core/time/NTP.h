#pragma once
// Network time. The game does not trust the device clock for anything that rewards waiting, so
// this service asks a time server for the current UTC time (one 48-byte UDP exchange on a
// worker thread, with retries) and offers the answer, advanced by game time, as DateNow.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/context.h"
#include "core/time/ThreadOperationWithRetry.h"
#include "platform/datetime.h"
#include "platform/object.h"

namespace DH {

// How a network-time request is made; kept in the game context. Read on the main thread when a
// request starts; the worker gets a copy.
struct NtpSettings {
  static constexpr const char* kDefaultServer = "pool.ntp.org";
  std::string ntpServer = kDefaultServer;
  std::uint16_t ntpPort = 123;
  int sendTimeoutMs = 5000;
  int receiveTimeoutMs = 10000;
  int maxRetries = 2;
  std::chrono::milliseconds firstRetryTimeout{1000};
};

class NTP : public Engine::Component {
 public:
  struct Live {
    Engine::Ref<NTP> Instance;
    Engine::Event<Engine::DateTime> DateChanged;
  };
  static constexpr std::size_t kPacketSize = 48;
  // An answer further than this from the device clock is refused.
  static constexpr double kAcceptWindowDays = 365;
  // The reply carries 32-bit seconds since 1900, which wrap on 2036-02-07. Counts below the pivot
  // (1968-01-20 in the first era) are read as the second era, so the clock keeps working until
  // 2104.
  static constexpr std::uint32_t kEraPivotSeconds = 0x80000000u;

  using Settings = NtpSettings;
  static Settings& settings();
  static void SetServer(std::string host) { settings().ntpServer = std::move(host); }
  static void ResetSettings() { settings() = Settings{}; }

  using Operation = ThreadOperationWithRetry<Engine::DateTime>;

  static Engine::Ref<NTP>& Instance();
  // Raised on the main thread with the new network time each time an answer is accepted.
  static Engine::Event<Engine::DateTime>& DateChanged();

  // Asks for network time; nothing happens without an instance.
  static void RequestDate();
  // An instance exists and its last request succeeded (and no newer one is in flight).
  static bool IsOk();
  // The instance's DateNow as ticks; the minimum date without an instance.
  static std::int64_t DateNowTicks();

  // The last answer plus the game time since it arrived (the minimum date before any answer).
  Engine::DateTime DateNow() const;
  bool IsSuccess() const { return isSuccess_; }
  bool IsDateValid() const { return isDateValid_; }
  bool Requesting() const { return static_cast<bool>(operation_); }
  double TimeAfterSuccessRequest() const { return timeAfterSuccessRequest_; }

  // The request datagram: leap indicator 0, version 3, client mode, poll exponent 6.
  static std::vector<std::uint8_t> MakeRequest();
  // The transmit time of a reply: seconds since 1900 (with the era rule above) plus a fraction in
  // units of 2^-32 seconds.
  static Engine::DateTime FromTimestamp(std::uint32_t seconds, std::uint32_t fraction);
  // The transmit time of a whole reply; nullopt unless it is exactly 48 bytes.
  static std::optional<Engine::DateTime> ReadReply(const std::vector<std::uint8_t>& reply);
  // One try on the worker thread. `deviceUtc` is the device clock at the request and `elapsed`
  // gives the time since then, so the worker never reads the game's clocks.
  static Operation::OperationResult ThreadFunc(const Settings& settings, Engine::DateTime deviceUtc,
                                               std::chrono::steady_clock::time_point requestedAt,
                                               std::uint32_t seed);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Request();

  std::mt19937 rand_{std::random_device{}()};
  std::shared_ptr<Operation> operation_;
  Engine::DateTime date_ = Engine::DateTime::MinValue();
  double timeAfterSuccessRequest_ = 0;
  bool isDateValid_ = false;
  bool isSuccess_ = false;
  bool refused_ = false;
};

}  // namespace DH
