// The server out of file descriptors: it keeps serving the connections it has, writes a bounded
// number of log lines instead of one for every failed accept, and takes new clients again once
// descriptors are free. At start it raises its soft limit of open files to the hard one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

class ServerDescriptors : public ServerFixture {
 protected:
  ServerProcess& StartLimited(unsigned long soft, unsigned long hard) {
    Json settings = BaseSettings();
    settings["blocking_threads"] = 2;
    settings["request_timeout_seconds"] = 600;  // the idle connections below hold their descriptors
    const auto file = dir_.path() / "limited.json";
    std::ofstream(file) << settings.dump();
    ServerProcess::Options o;
    o.db = db_->Url();
    o.settingsFile = file.string();
    o.workers = 2;
    o.openFilesSoft = soft;
    o.openFilesHard = hard;
    servers_.push_back(std::make_unique<ServerProcess>(o, dir_.path() / "limited.log"));
    return *servers_.back();
  }

  static int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  static std::size_t CountLines(const std::string& log, const std::string& what) {
    std::istringstream in(log);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
    return n;
  }

  // The soft limit of open files the running process holds, from its /proc entry.
  static long SoftOpenFiles(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("Max open files", 0) != 0) continue;
      std::istringstream fields(line.substr(14));
      long soft = -1;
      fields >> soft;
      return soft;
    }
    return -1;
  }
};

constexpr const char* kAcceptLine = "HttpServer.accept";

TEST_P(ServerDescriptors, KeepsServingItsConnectionsAndLogsBoundedWhileOutOfDescriptors) {
  ServerProcess& server = StartLimited(64, 64);
  ASSERT_GT(server.port(), 0) << server.Log();
  // A device already connected (kept alive) before the descriptors run out.
  Client kept(server.port());
  Reply up = Sync(kept, "dev-kept", SimpleProfile("kept-player", "dev-kept"));
  ASSERT_EQ(up.status, 200) << up.body;
  const std::string secret = up.Text("device_secret");

  // Idle connections until the server can accept no more: each one it takes holds a descriptor.
  std::vector<int> idle;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (server.Log().find(kAcceptLine) == std::string::npos) {
    ASSERT_LT(idle.size(), 4000u) << "the server never ran out of descriptors\n" << server.Log();
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << server.Log();
    const int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
    // The server takes the connection on its own loop; the next ones follow once it has.
    if (idle.size() % 8 == 0) std::this_thread::yield();
  }
  const auto firstFailure = std::chrono::steady_clock::now();

  // The connection it has is served throughout: checks (reads) and uploads (durable writes).
  for (int i = 0; i < 40; ++i) {
    Reply check = Check(kept, "dev-kept", "kept-player", up.json["last_sync_id"].get<std::uint64_t>(), secret);
    ASSERT_EQ(check.status, 200) << check.body << "\n" << server.Log().substr(0, 4000);
    EXPECT_EQ(check.Text("status"), "sync");
  }
  Json next = SimpleProfile("kept-player", "dev-kept", up.json["last_sync_id"].get<std::uint64_t>());
  next["acc_totalCountOfRace"] = 7;
  Reply again = Sync(kept, "dev-kept", next, secret);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_GT(again.json["last_sync_id"].get<std::uint64_t>(), up.json["last_sync_id"].get<std::uint64_t>());

  // At most one line a second about it (and the first at once), not one per failed accept.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstFailure).count();
  const std::string log = server.Log();
  EXPECT_LE(CountLines(log, kAcceptLine), 2 + static_cast<std::size_t>(seconds)) << log.substr(0, 4000);
  EXPECT_NE(log.find("cannot accept a connection"), std::string::npos) << log.substr(0, 4000);

  // Descriptors free again: a new client is served.
  for (int fd : idle) close(fd);
  Client fresh(server.port());
  Reply later = Check(fresh, "dev-new", "new-player", 0);
  EXPECT_EQ(later.status, 200) << later.body;
  EXPECT_EQ(later.Text("status"), "sync");
}

TEST_P(ServerDescriptors, RaisesItsSoftLimitOfOpenFilesToTheHardOne) {
  ServerProcess& server = StartLimited(100, 300);
  ASSERT_GT(server.port(), 0) << server.Log();
  EXPECT_EQ(SoftOpenFiles(server.pid()), 300);
  EXPECT_NE(server.Log().find("it may keep 300 files open"), std::string::npos) << server.Log();
}

// The descriptors are the server's own whatever its storage: SQLite is enough.
INSTANTIATE_TEST_SUITE_P(Store, ServerDescriptors, ::testing::Values(Backend::Sqlite), BackendParamName);

}  // namespace
}  // namespace ServerTest
