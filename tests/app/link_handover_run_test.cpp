// A coupon link given to a second start of the game while a game runs on the same data folder:
// the second process hands the link over through the folder's local socket and ends with status
// 0, and the running game redeems the coupon against the real server's coupon table.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "server/ServerHarness.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class LinkHandover : public GameRunTest {
 protected:
  void StartServer() {
    const std::filesystem::path settings = dir / "server.json";
    std::ofstream(settings) << R"({"coupons": {"WELCOME": {"coupon": {"coins": 500, "spin": 2}}}})";
    server_ = std::make_unique<ServerTest::ServerProcess>(
        ServerTest::ServerProcess::Options{
            .db = "sqlite:" + (dir / "server.db").string(), .settingsFile = settings.string(), .staticDir = ""},
        dir / "server.log");
    ASSERT_GT(server_->port(), 0) << server_->Log();
  }
  std::string Server() const { return "--sync-server http://127.0.0.1:" + std::to_string(server_->port()); }
  std::filesystem::path Socket() const { return dir / "links.sock"; }
  // Waits for the running game's socket.
  bool WaitForSocket() const {
    for (int i = 0; i < 600; ++i) {
      if (std::filesystem::is_socket(Socket())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::unique_ptr<ServerTest::ServerProcess> server_;
};

TEST_F(LinkHandover, ASecondStartHandsItsCouponLinkToTheRunningGame) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  const std::string shot = (dir / "link_reward.png").string();
  // The running game: in its menu long enough for the second start.
  GameRunResult first;
  std::thread game([&] {
    first = Play("wait-scene MenuNew\nwait 180\npress back\nwait 40\n"
                 "wait 1500\nscreenshot " + shot + "\n",
                 Server());
  });
  ASSERT_TRUE(WaitForSocket()) << "the running game listens in its data folder";
  struct stat st {};
  ASSERT_EQ(::stat(Socket().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the owner may hand links over";

  const GameRunResult second = RunGameBinary("--data-dir " + dir.string() + " " + Server() + " dunehopper://coupon/WELCOME");
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find("the link was handed to the game running on"), std::string::npos) << second.out;
  game.join();

  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(first, {shot}, report));
  EXPECT_EQ(report["coupons"], nlohmann::json::array({"WELCOME"})) << report.dump().substr(0, 600);
  EXPECT_EQ(report["spins"], 2);
  EXPECT_GE(report["currencies"]["COINS"].get<int>(), 500);
  EXPECT_FALSE(std::filesystem::exists(Socket())) << "the ended game removes its socket";
  if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / "link_reward.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// A link of another scheme is no argument the game takes: it is refused as an unknown option
// (AppFlags.UsageErrorsHelpAndVersion). A link of the game's scheme that is too long or holds
// control characters is refused with one line, and the game plays on without it.
TEST_F(LinkHandover, AStartWithARefusedLinkSaysSoOnceAndPlaysWithoutIt) {
  struct Case {
    std::string arg;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"dunehopper://coupon/" + std::string(2100, 'W'), "more than a link holds"},
      {"'dunehopper://coupon/WEL\tCOME'", "control characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg.substr(0, 50));
    const GameRunResult r = RunGameBinary("--data-dir " + dir.string() + " --frames 30 " + c.arg);
    EXPECT_EQ(r.status, 0) << r.out;
    std::size_t count = 0;
    for (std::size_t at = r.out.find("DeepLinkingHandler"); at != std::string::npos;
         at = r.out.find("DeepLinkingHandler", at + 1))
      ++count;
    EXPECT_EQ(count, 1u) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("opened by the link"), std::string::npos);
  }
}

}  // namespace
}  // namespace DH::Testing
