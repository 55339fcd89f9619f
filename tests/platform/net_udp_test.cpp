/*
 * Drives UDP sockets over the loopback address, then host lookup, dotted-quad parsing and the
 * thread pool, using real sockets and threads. The exchange tests start a server on its own
 * thread, take the port it was given, and judge the client by what comes back or by the error text
 * left behind. The pool tests pass results out through locals captured by reference, so each waits
 * for its items before it returns. Blocking receives are given a timeout, so a lost datagram fails
 * a test instead of stalling it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/net.h"
#include "platform/threads.h"

using Engine::Net::HostLookup;
using Engine::Net::IPAddress;
using Engine::Net::ResolveHostIPv4;
using Engine::Net::UdpSocket;

namespace {

// Answers each datagram with a reply of its own making, on a thread, until told to stop.
class UdpServer {
 public:
  // Binding to port 0 lets the system pick a free port, so it can be read only after the bind. It
  // is stored before the thread starts, which lets a test call port() without a lock. makeReply is
  // copied into the thread and runs there.
  template <class MakeReply>
  explicit UdpServer(MakeReply makeReply) {
    EXPECT_TRUE(socket_.Open());
    EXPECT_TRUE(socket_.Bind(IPAddress::Loopback(), 0));
    EXPECT_TRUE(socket_.SetReceiveTimeout(20));  // lets the loop notice the stop flag
    port_ = socket_.localPort();
    thread_ = std::thread([this, makeReply] {
      std::vector<std::uint8_t> in;
      IPAddress from;
      std::uint16_t fromPort = 0;
      while (!stop_) {
        if (!socket_.Receive(in, &from, &fromPort)) continue;
        std::vector<std::uint8_t> out = makeReply(in);
        // An empty reply sends nothing, which is how a test makes a server that stays silent.
        if (!out.empty()) socket_.SendTo(out.data(), out.size(), from, fromPort);
      }
    });
  }
  // The flag must be set before the join or the loop would not end, and the join must finish
  // before the members go, because the thread still uses the socket.
  ~UdpServer() {
    stop_ = true;
    thread_.join();
  }
  std::uint16_t port() const { return port_; }

 private:
  UdpSocket socket_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(NetUdp, ConnectedExchangeReturnsTheWholeDatagram) {
  // Replies of several lengths, the way a time client must tell a short or long answer apart.
  UdpServer server([](const std::vector<std::uint8_t>& in) {
    // The first request byte is the reply length: 47 gives 47 bytes of 0xAB. Braces here would
    // build a two-byte list instead.
    std::vector<std::uint8_t> out(in.at(0), 0xAB);
    return out;
  });
  for (std::uint8_t length : {47, 48, 68, 1}) {
    // Cast because a std::uint8_t prints as a character, not as a number.
    SCOPED_TRACE(static_cast<int>(length));
    UdpSocket client;
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.Connect(IPAddress::Loopback(), server.port()));
    ASSERT_TRUE(client.SetSendTimeout(5000));
    ASSERT_TRUE(client.SetReceiveTimeout(5000));
    std::uint8_t request[48] = {0x1B, 0, 6};
    // Overwrites the 0x1B with the length the server is to answer with.
    request[0] = length;
    EXPECT_EQ(client.Send(request, sizeof request), 48);
    std::vector<std::uint8_t> reply;
    ASSERT_TRUE(client.Receive(reply)) << client.lastError();
    EXPECT_EQ(reply.size(), length);
    EXPECT_EQ(reply.front(), 0xAB);
    client.Close();
    EXPECT_FALSE(client.isOpen());
  }
}

TEST(NetUdp, SendToReportsTheSender) {
  UdpServer server([](const std::vector<std::uint8_t>& in) { return in; });
  UdpSocket client;
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(client.SetReceiveTimeout(5000));
  const std::string text = "ping";
  // No Bind or Connect comes first: the system gives the socket a local port on this send, and the
  // server answers to that port.
  EXPECT_EQ(client.SendTo(text.data(), text.size(), IPAddress::Loopback(), server.port()), 4);
  std::vector<std::uint8_t> reply;
  IPAddress from;
  std::uint16_t fromPort = 0;
  ASSERT_TRUE(client.Receive(reply, &from, &fromPort)) << client.lastError();
  EXPECT_EQ(std::string(reply.begin(), reply.end()), "ping");
  EXPECT_EQ(from.ToString(), "127.0.0.1");
  EXPECT_EQ(fromPort, server.port());
}

TEST(NetUdp, ReceiveFailsClearlyInsteadOfHanging) {
  // A server that reads but never answers.
  UdpServer silent([](const std::vector<std::uint8_t>&) { return std::vector<std::uint8_t>{}; });
  UdpSocket client;
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(client.Connect(IPAddress::Loopback(), silent.port()));
  ASSERT_TRUE(client.SetReceiveTimeout(50));
  std::uint8_t request[48] = {0x1B};
  ASSERT_EQ(client.Send(request, sizeof request), 48);
  // Filled beforehand so that the last check proves a failed receive empties the buffer.
  std::vector<std::uint8_t> reply{1, 2, 3};
  EXPECT_FALSE(client.Receive(reply));
  EXPECT_EQ(client.lastError(), "Receive timed out after 50 ms");
  EXPECT_TRUE(reply.empty());
}

TEST(NetUdp, ConnectedSocketWithNobodyListeningIsRefused) {
  // Borrows a port from the system and relies on the probe giving it up at the end of the block,
  // so that nobody is listening there.
  std::uint16_t freePort;
  {
    UdpSocket probe;
    ASSERT_TRUE(probe.Open());
    ASSERT_TRUE(probe.Bind(IPAddress::Loopback(), 0));
    freePort = probe.localPort();
  }
  UdpSocket client;
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(client.Connect(IPAddress::Loopback(), freePort));
  ASSERT_TRUE(client.SetReceiveTimeout(5000));
  std::uint8_t request[48] = {0x1B};
  ASSERT_EQ(client.Send(request, sizeof request), 48);
  std::vector<std::uint8_t> reply;
  // The send succeeds because UDP does not wait for delivery; the refusal comes back afterwards
  // and surfaces in this receive, well before the five seconds are up.
  EXPECT_FALSE(client.Receive(reply));
  EXPECT_NE(client.lastError().find("refused"), std::string::npos) << client.lastError();
}

TEST(NetUdp, UseOfAClosedSocketFailsWithoutCrashing) {
  UdpSocket s;
  std::uint8_t byte = 0;
  std::vector<std::uint8_t> in;
  EXPECT_EQ(s.Send(&byte, 1), -1);
  EXPECT_EQ(s.lastError(), "Socket is not open");
  EXPECT_FALSE(s.Receive(in));
  EXPECT_FALSE(s.Connect(IPAddress::Loopback(), 123));
  EXPECT_EQ(s.localPort(), 0);
}

TEST(NetLookup, ResolvesIPv4Addresses) {
  HostLookup quad = ResolveHostIPv4("127.0.0.1");
  ASSERT_TRUE(quad.ok()) << quad.error;
  ASSERT_EQ(quad.addresses.size(), 1u);
  EXPECT_EQ(quad.addresses[0], IPAddress::Loopback());

  HostLookup local = ResolveHostIPv4("localhost");
  ASSERT_TRUE(local.ok()) << local.error;
  EXPECT_FALSE(local.addresses.empty());
  for (IPAddress a : local.addresses) EXPECT_EQ(a.value >> 24, 127u) << a.ToString();

  EXPECT_FALSE(ResolveHostIPv4("").ok());
  // The .invalid domain is reserved and never resolves, so this fails with or without a network.
  HostLookup bad = ResolveHostIPv4("no-such-host.invalid");
  EXPECT_FALSE(bad.ok());
  EXPECT_TRUE(bad.addresses.empty());
  EXPECT_NE(bad.error.find("no-such-host.invalid"), std::string::npos);
}

TEST(NetLookup, ParsesAndPrintsDottedQuads) {
  IPAddress a;
  ASSERT_TRUE(IPAddress::Parse("192.168.1.20", a));
  // 192, 168, 1 and 20 are C0, A8, 01 and 14 in hex, first octet highest.
  EXPECT_EQ(a.value, 0xC0A80114u);
  EXPECT_EQ(a.ToString(), "192.168.1.20");
  for (const char* bad : {"", "1.2.3", "256.1.1.1", "host"}) EXPECT_FALSE(IPAddress::Parse(bad, a)) << bad;
}

// --- thread pool -----------------------------------------------------------------------------

class ThreadPoolTest : public ::testing::Test {
 protected:
  // Runs after every test, even one that has already shut the pool down, so a second Shutdown must
  // be harmless and later tests must be able to queue again.
  void TearDown() override { Engine::ThreadPool::Shutdown(); }
};

TEST_F(ThreadPoolTest, RunsEveryItemOffTheCallingThread) {
  constexpr int kItems = 200;
  std::mutex m;
  std::condition_variable cv;
  int finished = 0;
  std::atomic<int> onCaller{0};
  const auto caller = std::this_thread::get_id();
  for (int i = 0; i < kItems; ++i) {
    ASSERT_TRUE(Engine::ThreadPool::QueueUserWorkItem([&] {
      if (std::this_thread::get_id() == caller) ++onCaller;
      // Notifying with the lock held keeps the waiter from seeing the final count and destroying
      // cv while notify_all is still running.
      std::lock_guard lock(m);
      ++finished;
      cv.notify_all();
    }));
  }
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return finished == kItems; }));
  EXPECT_EQ(onCaller, 0);
}

TEST_F(ThreadPoolTest, AFailingItemIsLoggedAndThePoolGoesOn) {
  Engine::Log::Capture cap;
  for (int i = 0; i < 8; ++i)  // more failures than threads: every thread survives one
    Engine::ThreadPool::QueueUserWorkItem([] { throw std::runtime_error("bad item"); });
  while (Engine::ThreadPool::PendingCount() > 0) std::this_thread::yield();
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error, "bad item"), 8);

  std::mutex m;
  std::condition_variable cv;
  bool ran = false;
  Engine::ThreadPool::QueueUserWorkItem([&] {
    std::lock_guard lock(m);
    ran = true;
    cv.notify_all();
  });
  std::unique_lock lock(m);
  EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return ran; }));
}

TEST_F(ThreadPoolTest, ShutdownWakesASleepingItemAndPublishesItsResult) {
  std::atomic<bool> sleeping{false};
  std::atomic<bool> done{false};
  // Starts as true, so the final check passes only if Sleep really returned false.
  bool sleptFully = true;
  Engine::ThreadPool::QueueUserWorkItem([&] {
    // Tells the test that the item has started, so Shutdown meets a running item and not a queued
    // one. Shutdown may still come just before Sleep is entered, and Sleep must return false then
    // too.
    sleeping = true;
    sleptFully = Engine::ThreadPool::Sleep(std::chrono::minutes(10));
    // Keeps the plain write to sleptFully ahead of the relaxed store. It pairs with the barrier
    // after the relaxed load below, which keeps the read of sleptFully behind that load.
    Engine::MemoryBarrier();
    done.store(true, std::memory_order_relaxed);
  });
  while (!sleeping) std::this_thread::yield();
  Engine::ThreadPool::Shutdown();  // would take ten minutes if the sleep were not cut short
  ASSERT_TRUE(done.load(std::memory_order_relaxed));
  Engine::MemoryBarrier();
  EXPECT_FALSE(sleptFully);
  EXPECT_EQ(Engine::ThreadPool::PendingCount(), 0);
}

TEST_F(ThreadPoolTest, EdgeInputs) {
  EXPECT_TRUE(Engine::ThreadPool::Sleep(std::chrono::milliseconds(0)));  // no shutdown: full time
  EXPECT_FALSE(Engine::ThreadPool::QueueUserWorkItem({}));  // an empty item is refused
}

}  // namespace
