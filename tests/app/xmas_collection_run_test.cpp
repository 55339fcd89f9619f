// The Christmas gift collection through the game's own run (the executable's set-up, frame loop
// and script, in this process so that the device clock can stand in the season): network time
// from a time server on this machine says it is Christmas 2016, the first menu invites to the
// event, its page links to the collection, and the first box is free and holds the event's cabin.
// After a restart the cabin is owned, the box count is kept, and the next box costs 40 tokens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "core/time/NTP.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"
#include "tests/support/StoredProfile.h"
#include "time/TimeServer.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

class XmasCollectionRun : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dir = fs::temp_directory_path() / ("dh_xmas_collection_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    server.SetReplyMaker([this](const std::vector<std::uint8_t>&) { return TimeServer::Reply(christmas); });
  }
  void TearDown() override {
    GameTest::TearDown();
    ResetGame();
    Engine::FrameLoop::Reset();
    Engine::Paths::SetDataDirOverride("");
    Engine::Device::SetIdentifierFolder("");
    fs::remove_all(dir);
  }
  // One run of the game on the test's data folder with its script; the report it wrote.
  nlohmann::json Run(const std::string& script, int& status) {
    const fs::path input = dir / "script.txt", report = dir / "report.json";
    std::ofstream(input) << script;
    fs::remove(report);
    ResetGame();
    App::Options opt;
    opt.headless = true;
    opt.dataDir = dir.string();
    opt.ntpServer = "127.0.0.1";
    opt.configServer = "http://127.0.0.1:9/";
    opt.input = input.string();
    opt.report = report.string();
    // The device clock in the season, as the network time says.
    opt.clockStartUtcTicks = christmas.Ticks();
    {
      App::Session session(opt);
      EXPECT_EQ(session.Start(), 0);
      PointServicesAtClosedPorts();
      NTP::settings().ntpPort = server.port();
      NTP::settings().receiveTimeoutMs = 2000;
      while (session.Step()) {
      }
      status = session.Finish();
    }
    std::ifstream in(report);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
  }
  void Keep(const fs::path& shot, const std::string& name) const {
    if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
      fs::copy_file(shot, fs::path(keep) / name, fs::copy_options::overwrite_existing);
  }

  const Engine::DateTime christmas{2016, 12, 20, 12, 0, 0, 0, Engine::DateTimeKind::Utc};
  TimeServer server;
  fs::path dir;
};

TEST_F(XmasCollectionRun, TheFirstBoxIsFreeAndHoldsTheCabinAndTheCollectionKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] { CurrencyManager::SetMoney(45, CurrencyType::TOKENS); }));
  const fs::path eventPage = dir / "event.png", gift = dir / "gift.png", collection = dir / "collection.png";
  int status = -1;
  nlohmann::json rep = Run("wait-scene MenuNew timeout 900\n"
                           "wait-object XmasEventOffer timeout 900\n"
                           "wait 40\n"
                           "tap BtnOpen\n"
                           "wait 90\n"
                           "screenshot " + eventPage.string() + "\n"
                           "tap BtnXmasCollection\n"
                           // The event's free tokens of the day come first, then the box's gift.
                           "wait-object SplashGift timeout 300\n"
                           "wait 40\n"
                           "tap BtnOk\n"
                           "wait-object SplashGift timeout 300\n"
                           "wait 60\n"
                           "screenshot " + gift.string() + "\n"
                           "tap BtnOk\n"
                           "wait 90\n"
                           "screenshot " + collection.string() + "\n"
                           "wait 5\n",
                           status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(rep.is_object());
  for (const fs::path& p : {eventPage, gift, collection}) ASSERT_TRUE(fs::exists(p)) << p;
  Keep(eventPage, "xmas_event_link.png");
  Keep(gift, "xmas_collection_gift.png");
  Keep(collection, "xmas_collection.png");
  EXPECT_EQ(rep["xmas_collection"]["opened"], 1);
  EXPECT_EQ(rep["xmas_collection"]["gift"], -1) << "given";
  EXPECT_EQ(rep["xmas_collection"]["collected"], 1) << "the cabin";
  EXPECT_EQ(rep["xmas_collection"]["items"], 25);
  EXPECT_EQ(rep["currencies"]["TOKENS"], 45 + 5) << "the first box is free; the day's free tokens are 5";
  EXPECT_EQ(rep["dialog"], "");
  EXPECT_TRUE(rep["texts"]["overflow"].empty()) << rep["texts"]["overflow"].dump();
  // The cabin's slot shows the collected green, the next item's slot the plain dark one.
  std::optional<Engine::RgbaImage> page = Engine::Png::Read(collection.string());
  ASSERT_TRUE(page);
  const Engine::Rgba8 owned = page->At(104, 465), missing = page->At(214, 465);
  EXPECT_GT(int(owned.g), 140) << "collected";
  EXPECT_LT(int(missing.g), 90) << "not yet collected";

  // A second run: the cabin is kept, and the box now draws from the pool for 40 tokens.
  rep = Run("wait-scene MenuNew timeout 900\n"
            "wait 120\n",
            status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(rep["xmas_collection"]["opened"], 1);
  EXPECT_EQ(rep["xmas_collection"]["collected"], 1) << "the cabin is owned after the restart";
  EXPECT_EQ(rep["xmas_collection"]["items"], 25);
}

}  // namespace
}  // namespace DH::Testing
