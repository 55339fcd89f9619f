// The lottery through the game executable: a ticket bought with crystals, a board that keeps its
// opened cells when the game is stopped between two taps, the win, the prize dialog, and the prize
// granted once on its OK, however many times the game starts afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "economy/currency/CurrencyManager.h"
#include "platform/image.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The middle of cell i of the board at 1280 x 720 (4 columns, 3 rows).
std::string CellPoint(int i) {
  return std::to_string(220 + 160 * (i % 4)) + " " + std::to_string(230 + 160 * (i / 4));
}

class LotteryRun : public GameRunTest {
 protected:
  static std::string ToTheLottery() {
    return "wait-scene MenuNew\nwait 180\npress back\nwait 40\ntap MinigamesBtn\nwait 60\ntap BtnGoToLottery\nwait 90\n";
  }
  void Keep(const std::vector<std::string>& shots) const {
    if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
      for (const std::string& shot : shots)
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / std::filesystem::path(shot).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(LotteryRun, ATicketBoughtWithCrystalsWinsOnePrizeGrantedOnceAcrossRestarts) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] { CurrencyManager::SetMoney(100, CurrencyType::CRYSTALS); }));
  const std::string buy = (dir / "lottery_buy.png").string(), two = (dir / "lottery_two_open.png").string(),
                    restored = (dir / "lottery_restored.png").string(), won = (dir / "lottery_prize.png").string(),
                    after = (dir / "lottery_next_board.png").string(), collection = (dir / "lottery_collection.png").string();
  // A ticket for 80 crystals, then two cells; the game is killed between two taps.
  const std::string script = WriteScript("killed.txt", ToTheLottery() + "screenshot " + buy +
                                                           "\ntap BtnBuyTicket\nwait 40\ntap LotteryCellBtn_5\nwait 30\n"
                                                           "tap LotteryCellBtn_10\nwait 30\nscreenshot " + two + "\nwait 20000\n");
  GameRunResult r = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY + " --headless --data-dir " +
                               dir.string() + " --input " + script +
                               " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/ & pid=$!; "
                               "for i in $(seq 1 900); do [ -f " + two + " ] && break; sleep 0.1; done; sleep 0.3; "
                               "kill -9 $pid; wait $pid; echo killed");
  ASSERT_NE(r.out.find("killed"), std::string::npos) << r.out;
  ASSERT_TRUE(std::filesystem::exists(two)) << r.out;
  Keep({buy, two});

  // The next start shows the same two cells open; the other cells are tapped until the board is
  // won (by the ninth tap at the latest), and the prize dialog waits for its OK. Cell 11 lies
  // under the dialog's OK button, so it is not tapped: a tap after the win must not confirm.
  std::string taps;
  for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9}) taps += "tap " + CellPoint(i) + "\nwait 24\n";
  r = Play(ToTheLottery() + "screenshot " + restored + "\n" + taps + "wait 120\n");
  nlohmann::json second;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {restored}, second));
  EXPECT_EQ(second["currencies"]["CRYSTALS"], 20);
  EXPECT_EQ(second["currencies"]["TICKET"], 0) << "the first tap used the ticket up";
  Keep({restored});
  if (std::getenv("DH_SCREENSHOT_DIR")) std::ofstream(std::string(std::getenv("DH_SCREENSHOT_DIR")) + "/lottery_second.txt") << r.out;
  EXPECT_EQ(Count(r.out, "LotteryBox.giveGiftAction : granted"), 0) << "nothing is granted before OK";

  // Shown again at the next start until it is confirmed; OK grants it once.
  r = Play(ToTheLottery() + "wait 30\nscreenshot " + won + "\ntap BtnLotteryPrizeOk\nwait 90\nscreenshot " + after + "\n");
  nlohmann::json third;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {won, after}, third));
  Keep({won, after});
  EXPECT_EQ(Count(r.out, "LotteryBox.giveGiftAction : granted"), 1) << r.out;
  // A prize of coins is paid exactly: the balance grows by its amount.
  if (auto at = r.out.find("(651, "); at != std::string::npos) {
    const int amount = std::stoi(r.out.substr(at + 6));
    EXPECT_EQ(third["currencies"]["COINS"].get<int>(), second["currencies"]["COINS"].get<int>() + amount);
  }

  // And never again.
  r = Play(ToTheLottery() + "wait 60\ntap BtnLotteryCollection\nwait 90\nscreenshot " + collection + "\n");
  nlohmann::json fourth;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {collection}, fourth));
  EXPECT_EQ(Count(r.out, "LotteryBox.giveGiftAction : granted"), 0);
  // (An item won may raise the player's level, whose reward shows at a later start; the lottery
  // itself pays nothing more.)
  EXPECT_EQ(fourth["currencies"]["TICKET"], third["currencies"]["TICKET"]);
  EXPECT_NE(fourth["dialog"], "SplashLotteryPrize");
  Keep({collection});

  std::optional<Engine::RgbaImage> a = Engine::Png::Read(buy), b = Engine::Png::Read(two), c = Engine::Png::Read(restored);
  ASSERT_TRUE(a && b && c);
  // The two tapped cells are open after the restart as before it, and only they.
  for (int i : {5, 10}) {
    const int x = 220 + 160 * (i % 4), y = 230 + 160 * (i / 4);
    EXPECT_GT(ChangedShare(*a, *b, x - 60, y - 60, x + 60, y + 60), 0.5f) << i;
    EXPECT_LT(ChangedShare(*b, *c, x - 60, y - 60, x + 60, y + 60), 0.2f) << i;
  }
  EXPECT_LT(ChangedShare(*a, *c, 160, 170, 280, 290), 0.2f) << "cell 0 stays closed";
}

}  // namespace
}  // namespace DH::Testing
