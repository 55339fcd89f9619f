// The Christmas-is-over offer through the game executable: a player left with tokens after the
// event is shown what they are worth in coins when the menu opens, and gets the coins on OK or on
// the close button; the offer does not come back.
#include <gtest/gtest.h>

#include "economy/currency/CurrencyManager.h"
#include "platform/device.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class XmasIsOverRun : public GameRunTest {
 protected:
  // Past the tutorial, with tokens and coins stored by the game's own store for this data folder.
  void Profile(int tokens, int coins) {
    WriteStoredProfile(dir, 1, [&] {
      CurrencyManager::SetMoney(tokens, CurrencyType::TOKENS);
      CurrencyManager::SetMoney(coins, CurrencyType::COINS);
    });
  }
};

TEST_F(XmasIsOverRun, TokensLeftAfterTheEventBecomeFiftyCoinsEachOnceOnOkOrOnTheCloseButton) {
  for (const char* button : {"BtnOk", "BtnX"}) {
    SCOPED_TRACE(button);
    ASSERT_NO_FATAL_FAILURE(Profile(7, 100));
    const std::string shot = (dir / "xmas_is_over.png").string();
    GameRunResult r = Play("wait-scene MenuNew\nwait 180\nscreenshot " + shot + "\ntap " + button + "\nwait 60\n");
    nlohmann::json first;
    ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, first));
    EXPECT_NE(r.out.find("XmasIsOverOffer.ShowXmasIsOverOffer (f7b574b-1) isActive:False, balance:7, showOffer:False"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(first["currencies"]["COINS"], 450);
    EXPECT_EQ(first["currencies"]["TOKENS"], 0);
    EXPECT_NE(first["dialog"], "XmasIsOverOffer");
    if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / (std::string("xmas_is_over_") + button + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    // Something is drawn in the middle where the offer's panel stands.
    std::optional<Engine::RgbaImage> image = Engine::Png::Read(shot);
    ASSERT_TRUE(image);
    const Engine::Rgba8 centre = image->At(640, 300);
    EXPECT_GT(int(centre.b), 120) << "the panel is drawn over the menu";

    r = Play("wait-scene MenuNew\nwait 180\n");
    nlohmann::json second;
    ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, second));
    EXPECT_NE(second["dialog"], "XmasIsOverOffer") << "nothing is left to convert";
    EXPECT_EQ(second["currencies"]["COINS"], 450);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
}

}  // namespace
}  // namespace DH::Testing
