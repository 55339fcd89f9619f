/*
 * Fetches UTC time over UDP without blocking the game loop. Request, on the main thread, snapshots
 * the settings, device clock and a random seed, and hands them by value to an operation that runs
 * ThreadFunc. Update polls that operation each frame, stores an accepted answer and raises
 * DateChanged, so the component's fields are touched only outside the worker function. DateNow
 * then adds the game time Update has gathered to the stored answer.
 */
#include "core/time/NTP.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/log.h"
#include "platform/net.h"
#include "platform/threads.h"
#include "platform/time.h"

namespace DH {

namespace {

// 1900-01-01 00:00:00 UTC, where the time protocol's seconds start.
constexpr std::int64_t kNtpEpochTicks = 693'595LL * Engine::TimeSpan::TicksPerDay;
// One full turn of the 32-bit seconds counter, in ticks.
constexpr std::int64_t kEraTicks = (1LL << 32) * Engine::TimeSpan::TicksPerSecond;

// Does no bounds check: at + 3 must lie inside bytes. ReadReply meets this by checking the size
// first.
std::uint32_t ReadBigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(bytes[at]) << 24) | (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | static_cast<std::uint32_t>(bytes[at + 3]);
}

// Waits up to `totalMs` for one datagram in short slices, so a closing application does not wait
// for the whole time-out of a server that stays silent.
bool ReceiveWithin(Engine::Net::UdpSocket& socket, std::vector<std::uint8_t>& reply, int totalMs,
                   std::string& error) {
  constexpr long long kSliceMs = 200;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(totalMs);
  for (;;) {
    const long long left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      error = "Receive timed out after " + std::to_string(totalMs) + " ms";
      return false;
    }
    // The last slice is cut to what is left: with 50 ms to go it waits 50, not 200, so the total
    // stays near totalMs.
    if (!socket.SetReceiveTimeout(static_cast<int>(std::min(left, kSliceMs)))) {
      error = socket.lastError();
      return false;
    }
    if (socket.Receive(reply)) return true;
    // A slice that merely ran out is told from a real socket error by the start of its message, so
    // this text must match the socket's wording; otherwise the first silent slice would end the
    // wait.
    if (socket.lastError().rfind("Receive timed out", 0) != 0) {
      error = socket.lastError();
      return false;
    }
    if (Engine::ThreadPool::ShuttingDown()) {
      error = "the application is closing";
      return false;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
std::vector<std::uint8_t> NTP::MakeRequest() {
  std::vector<std::uint8_t> request(kPacketSize, 0);
  // 0x1B is 00 011 011 in binary: leap, version and mode.
  request[0] = 0x1B;
  request[2] = 6;
  return request;
}

Engine::DateTime NTP::FromTimestamp(std::uint32_t seconds, std::uint32_t fraction) {
  std::int64_t ticks = kNtpEpochTicks + static_cast<std::int64_t>(seconds) * Engine::TimeSpan::TicksPerSecond;
  // Example: a count of 0 lies below the pivot and becomes 2036-02-07 06:28:16, while 0x80000000
  // gets no extra era and stays in 1968.
  if (seconds < kEraPivotSeconds) ticks += kEraTicks;
  // The multiplication comes before the shift to keep precision, and its product fits 64 bits. A
  // fraction of 0x80000000 gives 5,000,000 ticks, half a second.
  ticks += static_cast<std::int64_t>((static_cast<std::uint64_t>(fraction) * Engine::TimeSpan::TicksPerSecond) >> 32);
  return Engine::DateTime(ticks, Engine::DateTimeKind::Utc);
}

std::optional<Engine::DateTime> NTP::ReadReply(const std::vector<std::uint8_t>& reply) {
  if (reply.size() != kPacketSize) return std::nullopt;
  return FromTimestamp(ReadBigEndian32(reply, 40), ReadBigEndian32(reply, 44));
}

NTP::Operation::OperationResult NTP::ThreadFunc(const Settings& settings, Engine::DateTime deviceUtc,
                                                std::chrono::steady_clock::time_point requestedAt,
                                                std::uint32_t seed) {
  using Engine::Log;
  Operation::OperationResult failed;

  const Engine::Net::HostLookup lookup = Engine::Net::ResolveHostIPv4(settings.ntpServer);
  if (!lookup.ok() || lookup.addresses.empty()) {
    Log::Warning("NTP.ThreadFunc : Dns.GetHostEntry exception: " +
                 (lookup.ok() ? std::string("no address for ") + settings.ntpServer : lookup.error));
    return failed;
  }
  std::mt19937 rand(seed);
  // The upper bound is inclusive, hence the minus one; the empty list was turned away above, where
  // it would have wrapped around.
  std::uniform_int_distribution<std::size_t> pick(0, lookup.addresses.size() - 1);
  const Engine::Net::IPAddress address = lookup.addresses[pick(rand)];

  Engine::Net::UdpSocket socket;
  const std::vector<std::uint8_t> request = MakeRequest();
  if (!socket.Open() || !socket.Connect(address, settings.ntpPort) || !socket.SetSendTimeout(settings.sendTimeoutMs)) {
    Log::Warning("NTP.ThreadFunc : udpClient.Send exception: " + socket.lastError());
    socket.Close();
    return failed;
  }
  const long sent = socket.Send(request.data(), request.size());
  if (sent < 0) {
    Log::Warning("NTP.ThreadFunc : udpClient.Send exception: " + socket.lastError());
    socket.Close();
    return failed;
  }
  if (static_cast<std::size_t>(sent) < kPacketSize) {
    Log::Warning("NTP.ThreadFunc : udpClient.Send failed, bytesSent is " + std::to_string(sent));
    socket.Close();
    return failed;
  }

  std::vector<std::uint8_t> reply;
  std::string receiveError;
  const bool received = ReceiveWithin(socket, reply, settings.receiveTimeoutMs, receiveError);
  socket.Close();
  if (!received) {
    Log::Warning("NTP.ThreadFunc : udpClient.Receive exception: " + receiveError);
    return failed;
  }
  const std::optional<Engine::DateTime> remote = ReadReply(reply);
  if (!remote) {
    Log::Warning("NTP.ThreadFunc : udpClient.Receive received " + std::to_string(reply.size()) +
                 " bytes, but expected 48");
    return failed;
  }

  // The device clock now: the one read at the request, moved on by the time the tries took.
  const auto elapsed = std::chrono::steady_clock::now() - requestedAt;
  // The steady clock measures the gap, so changing the device clock during the request cannot
  // distort it. Ticks are 100 ns: 1.5 s adds 15,000,000.
  const Engine::DateTime local = deviceUtc.AddTicks(
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(elapsed).count());
  // The difference counts in both directions, and exactly 365 days still passes. A device clock
  // set 400 days wrong therefore has even a correct reply refused.
  if (std::fabs((*remote - local).TotalDays()) > kAcceptWindowDays) {
    Log::Warning("NTP.ThreadFunc : dates mismatch, local " + local.ToString() + ", remote " + remote->ToString());
    return failed;
  }
  return {true, *remote};
}

// ---------------------------------------------------------------------------------------------
void NTP::RequestDate() {
  if (Instance()) Instance()->Request();
}

bool NTP::IsOk() { return Instance() && Instance()->isSuccess_; }

std::int64_t NTP::DateNowTicks() {
  return Instance() ? Instance()->DateNow().Ticks() : Engine::DateTime::MinValue().Ticks();
}

Engine::DateTime NTP::DateNow() const {
  // Validity stays set once an answer has been accepted, so a date is still returned after a later
  // request fails; IsOk tells the two cases apart.
  if (!isDateValid_) return Engine::DateTime::MinValue();
  return date_.AddTicks(static_cast<std::int64_t>(std::llround(timeAfterSuccessRequest_ * Engine::kTicksPerSecond)));
}

void NTP::Request() {
  // One request at a time: calls made while an operation is held are dropped, not queued.
  if (refused_ || !isActiveAndEnabled() || operation_) return;
  isSuccess_ = false;
  timeAfterSuccessRequest_ = 0;
  const Settings copy = settings();
  const Engine::DateTime deviceUtc = Engine::DateTime::UtcNow();
  const auto requestedAt = std::chrono::steady_clock::now();
  const std::uint32_t seed = static_cast<std::uint32_t>(rand_());
  // The lambda captures only copies and not the component, so the work does not depend on this
  // object staying alive, nor on later changes to the settings.
  operation_ = std::make_shared<Operation>(
      [copy, deviceUtc, requestedAt, seed] { return ThreadFunc(copy, deviceUtc, requestedAt, seed); },
      copy.maxRetries, copy.firstRetryTimeout);
}

void NTP::Awake() {
  // One network-time service per process: a second copy removes itself.
  if (Instance() && Instance().get() != this) {
    // The flag keeps Request and Update idle on the rejected copy.
    refused_ = true;
    Engine::Destroy(&gameObject());
    return;
  }
  Instance() = Engine::Ref(this);
  Engine::DontDestroyOnLoad(&gameObject());
}

void NTP::Update() {
  if (refused_) return;
  // The network clock follows game time, so it stands still while a dialog holds the time scale.
  if (isSuccess_) timeAfterSuccessRequest_ += Engine::Time::deltaTime();
  if (!operation_ || !operation_->IsDone()) return;
  const auto result = operation_->Result();
  // Released before the event is raised, so a DateChanged handler can start a new request. The
  // date and flags are also set by then, so handlers see the new time.
  operation_.reset();
  isSuccess_ = result.IsSuccess;
  if (!result.IsSuccess) return;
  isDateValid_ = true;
  date_ = result.Result;
  DateChanged().Raise(date_);
}

void NTP::OnDestroy() {
  // A rejected copy must not clear the reference to the working instance.
  if (Instance().get() == this) Instance().reset();
}

}  // namespace DH

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH {

// Settings have a context entry apart from Live, so the server can be chosen before an instance
// exists.
NTP::Settings& NTP::settings() { return Ctx<NtpSettings>(); }
Engine::Ref<NTP>& NTP::Instance() { return Ctx<Live>().Instance; }
Engine::Event<Engine::DateTime>& NTP::DateChanged() { return Ctx<Live>().DateChanged; }

}  // namespace DH
