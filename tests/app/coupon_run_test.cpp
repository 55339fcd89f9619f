// A coupon code typed on the settings page, through the game executable against the real sync
// server: the reward dialog shows what it gave, the balance and the used code are stored, and the
// next start refuses the same code without asking the server.
#include <gtest/gtest.h>

#include <fstream>

#include "core/state/CoreData.h"
#include "platform/device.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "server/ServerHarness.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class CouponRun : public GameRunTest {
 protected:
  void StartServer() {
    const std::filesystem::path settings = dir / "server.json";
    std::ofstream(settings) << R"({"coupons": {"WELCOME": {"coupon": {"coins": 500, "spin": 2}},
                                              "OLD": {"coupon": {"coins": 9}, "expires": "2017-01-01T00:00:00Z"}}})";
    server_ = std::make_unique<ServerTest::ServerProcess>(
        ServerTest::ServerProcess::Options{
            .db = "sqlite:" + (dir / "server.db").string(), .settingsFile = settings.string(), .staticDir = ""},
        dir / "server.log");
    ASSERT_GT(server_->port(), 0) << server_->Log();
  }
  std::string Server() const { return "--sync-server http://127.0.0.1:" + std::to_string(server_->port()); }
  // The menu's first offer (the daily challenge's) put away with the back key, then the settings
  // page and its field.
  static std::string ToTheCouponField() {
    return "wait-scene MenuNew\nwait 180\npress back\nwait 40\n"
           "tap SettingsBtn\nwait 90\ntap CouponField\nwait 5\n";
  }
  std::unique_ptr<ServerTest::ServerProcess> server_;
};

TEST_F(CouponRun, ACodeTypedOnTheSettingsPageIsRedeemedOnceAndItsRewardShown) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  const std::string typed = (dir / "coupon_typed.png").string(), reward = (dir / "coupon_reward.png").string();
  GameRunResult r = Play(ToTheCouponField() + "type WELCOME\nwait 10\nscreenshot " + typed +
                             "\ntap CouponRedeemBtn\nwait 120\nscreenshot " + reward + "\n",
                         Server());
  nlohmann::json first;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {typed, reward}, first));
  EXPECT_EQ(first["coupons"], nlohmann::json::array({"WELCOME"}));
  EXPECT_EQ(first["dialog"], "SplashCouponReward");
  EXPECT_EQ(first["spins"], 2);
  const int coins = first["currencies"]["COINS"].get<int>();
  EXPECT_GE(coins, 500);

  if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
    for (const std::string& shot : {typed, reward})
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / std::filesystem::path(shot).filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  // The typed code is drawn in its field; the reward dialog's panel covers the middle.
  std::optional<Engine::RgbaImage> before = Engine::Png::Read(typed), after = Engine::Png::Read(reward);
  ASSERT_TRUE(before && after);
  EXPECT_GT(ChangedShare(*before, *after, 360, 220, 920, 500), 0.5f);

  // A new start of the game: the same code again (a slip of the finger taken back), and an expired
  // one, by Enter this time; characters no code has are not taken.
  r = Play(ToTheCouponField() + "type WELCOMEX\nwait 2\npress backspace\nwait 2\ntype  !?\npress enter\nwait 60\n",
           Server());
  nlohmann::json second;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, second));
  EXPECT_EQ(second["currencies"]["COINS"], coins) << "granted once";
  EXPECT_EQ(second["spins"], 2);
  EXPECT_EQ(second["message"], "You have already used this coupon");
  r = Play(ToTheCouponField() + "type OLD\npress enter\nwait 120\n", Server());
  nlohmann::json third;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, third));
  EXPECT_EQ(third["message"], "The coupon has expired");
  EXPECT_EQ(third["coupons"], nlohmann::json::array({"WELCOME"}));
  EXPECT_EQ(third["currencies"]["COINS"], coins);
}

}  // namespace
}  // namespace DH::Testing
