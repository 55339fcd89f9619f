#pragma once
// A network-time server on 127.0.0.1 for the tests: it answers each request with whatever the
// test's reply maker returns (nothing: silence), on its own thread, until destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/datetime.h"
#include "platform/frame_loop.h"
#include "platform/net.h"

namespace DH::Testing {

class TimeServer {
 public:
  using ReplyMaker = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& request)>;

  explicit TimeServer(ReplyMaker makeReply = {}) : makeReply_(std::move(makeReply)) {
    EXPECT_TRUE(socket_.Open());
    EXPECT_TRUE(socket_.Bind(Engine::Net::IPAddress::Loopback(), 0));
    EXPECT_TRUE(socket_.SetReceiveTimeout(10));  // lets the loop notice the stop flag
    port_ = socket_.localPort();
    thread_ = std::thread([this] { Loop(); });
  }
  ~TimeServer() {
    stop_ = true;
    thread_.join();
  }
  std::uint16_t port() const { return port_; }
  int requests() const { return requests_; }
  std::vector<std::uint8_t> lastRequest() const {
    std::lock_guard<std::mutex> l(lock_);
    return lastRequest_;
  }
  void SetReplyMaker(ReplyMaker makeReply) {
    std::lock_guard<std::mutex> l(lock_);
    makeReply_ = std::move(makeReply);
  }
  bool stopping() const { return stop_; }

  // A 48-byte reply whose transmit time is `utc` (seconds since 1900, wrapped to 32 bits).
  static std::vector<std::uint8_t> Reply(Engine::DateTime utc) {
    const std::int64_t sinceEpoch = utc.Ticks() - Engine::DateTime(1900, 1, 1).Ticks();
    const auto seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(sinceEpoch / Engine::kTicksPerSecond));
    const auto fraction = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(sinceEpoch % Engine::kTicksPerSecond) << 32) / Engine::kTicksPerSecond);
    return Reply(seconds, fraction);
  }
  static std::vector<std::uint8_t> Reply(std::uint32_t seconds, std::uint32_t fraction, std::size_t size = 48) {
    std::vector<std::uint8_t> out(size, 0);
    out[0] = 0x1C;  // version 3, server mode
    if (size >= 48) {
      for (int i = 0; i < 4; ++i) {
        out[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
        out[44 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
      }
    }
    return out;
  }

 private:
  void Loop() {
    std::vector<std::uint8_t> in;
    Engine::Net::IPAddress from;
    std::uint16_t fromPort = 0;
    while (!stop_) {
      if (!socket_.Receive(in, &from, &fromPort)) continue;
      ReplyMaker make;
      {
        std::lock_guard<std::mutex> l(lock_);
        lastRequest_ = in;
        make = makeReply_;
      }
      ++requests_;
      std::vector<std::uint8_t> out = make ? make(in) : std::vector<std::uint8_t>{};
      if (!out.empty()) socket_.SendTo(out.data(), out.size(), from, fromPort);
    }
  }

  Engine::Net::UdpSocket socket_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex lock_;
  std::vector<std::uint8_t> lastRequest_;
  ReplyMaker makeReply_;
  std::thread thread_;
};

// Runs frames until the condition holds, for results that come from a worker thread; false when
// it still does not hold after `limit` of real time.
inline bool FramesUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Engine::FrameLoop::Frame(1.f / 60.f);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace DH::Testing
