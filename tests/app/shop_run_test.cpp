// The shop as a player meets it, through the game executable: from the menu to Earth's build
// screen, the shop's pages, a wheel and a helmet bought, the wheel on the build screen's strip and
// the helmet on the pilot in the race; and a kill right after a purchase.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "economy/currency/CurrencyManager.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class ShopRun : public GameRunTest {
 protected:
  // A player past the tutorial with `coins` coins, stored through the game's own balance.
  void WriteProfile(int coins, int crystals = 0) {
    ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [coins, crystals] {
      CurrencyManager::GetCurrency(CurrencyType::COINS).SetBalance(coins);
      CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).SetBalance(crystals);
    }));
    // Keeps a copy of the profile to play the road by hand (in a window) when DH_SHOP_SHOTS names a
    // folder.
    if (const char* keep = std::getenv("DH_SHOP_SHOTS")) {
      std::filesystem::create_directories(std::filesystem::path(keep) / "profile");
      std::filesystem::copy(dir, std::filesystem::path(keep) / "profile",
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
  }
  std::string Shot(const std::string& name) const { return (dir / name).string(); }
  // Keeps the pictures for a look when DH_SHOP_SHOTS names a folder.
  void KeepShots(const std::vector<std::string>& shots) const {
    const char* keep = std::getenv("DH_SHOP_SHOTS");
    if (!keep) return;
    std::filesystem::create_directories(keep);
    for (const std::string& s : shots)
      if (std::filesystem::exists(s))
        std::filesystem::copy_file(s, std::filesystem::path(keep) / std::filesystem::path(s).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
};

// Of every 2nd pixel in [x0, x1) x [y0, y1), how many are a dark grey (the biker helmet's shell;
// the default helmet is white, its visor blue).
int DarkGreyPixels(const Engine::RgbaImage& im, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const Engine::Rgba8 p = im.At(x, y);
      if (p.r < 70 && std::abs(int(p.r) - int(p.g)) < 12 && std::abs(int(p.g) - int(p.b)) < 12) ++n;
    }
  return n;
}

TEST_F(ShopRun, AWheelAndAHelmetBoughtShowOnTheStripAndOnThePilotAndCostExactlyTheirPrices) {
  ASSERT_NO_FATAL_FAILURE(WriteProfile(5000));
  std::string script = ShippedScript("shop_road.input");
  ASSERT_NE(script.find("BuyEquip_helmet_biker"), std::string::npos) << "the script is missing";
  const GameRunResult r = Play(script);
  std::vector<std::string> shots;
  for (const char* s : {"shop_01_build.png", "shop_02_categories.png", "shop_03_wheels.png", "shop_04_wheel_bought.png",
                        "shop_05_strip.png", "shop_06_clothes.png", "shop_07_helmet_worn.png", "shop_08_coins_shop.png",
                        "shop_09_race_helmet.png"})
    shots.push_back(Shot(s));
  KeepShots(shots);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, rep));
  EXPECT_EQ(rep["state"], "gameRuning");
  // The third basic wheel costs 400 coins, the biker helmet 1,000.
  EXPECT_EQ(rep["currencies"]["COINS"], 5000 - 400 - 1000) << rep["currencies"].dump();
  EXPECT_EQ(rep["parts"]["wheel_base"], 3) << rep["parts"].dump();
  EXPECT_EQ(rep["equipment"]["worn"]["helmet"], 124) << rep["equipment"].dump();
  const auto owned = rep["equipment"]["owned"].get<std::vector<int>>();
  EXPECT_NE(std::find(owned.begin(), owned.end(), 124), owned.end());
  EXPECT_EQ(rep["texts"]["shown_missing"].size(), 0u) << rep["texts"]["shown_missing"].dump();

  auto build = Engine::Png::Read(Shot("shop_01_build.png"));
  auto strip = Engine::Png::Read(Shot("shop_05_strip.png"));
  auto race = Engine::Png::Read(Shot("shop_09_race_helmet.png"));
  auto categories = Engine::Png::Read(Shot("shop_02_categories.png"));
  ASSERT_TRUE(build && strip && race && categories);
  // The wheel's button on the strip (the third, at the bottom) now shows a spare wheel; the
  // other two buttons are as they were.
  EXPECT_GT(ChangedShare(*build, *strip, 700, 600, 800, 705), 0.01f);
  EXPECT_LT(ChangedShare(*build, *strip, 460, 600, 680, 705), 0.01f);
  // The category page covers the build screen with its six tiles.
  EXPECT_GT(ChangedShare(*build, *categories, 200, 180, 1080, 600), 0.5f);
  // The pilot above the cabin wears the dark helmet.
  EXPECT_GT(DarkGreyPixels(*race, 420, 320, 540, 400), 100);
}

// The stored coin balance as the settings file holds it now, or -1 while it cannot be read.
int StoredCoins(const std::string& db) {
  sqlite3* h = nullptr;
  int coins = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(h, 50);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT value FROM kv WHERE key='Currency_COINS'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      coins = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return coins;
}

TEST_F(ShopRun, AKillRightAfterAPurchaseKeepsTheCoinsAndThePartTogether) {
  ASSERT_NO_FATAL_FAILURE(WriteProfile(5000));
  std::string script = ShippedScript("shop_road.input");
  // The road up to the wheel's purchase, then a long wait the kill cuts short.
  script = script.substr(0, script.find("\nscreenshot", script.find("tap BuyPart_wheel_base"))) + "\nwait 100000\n";
  const std::string path = WriteScript("kill.txt", script);
  const std::string db = (dir / "settings.db").string();
  const std::string cmd = std::string("exec env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY +
                          " --headless --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/ --data-dir " +
                          dir.string() + " --input " + path + " > " + (dir / "kill.log").string() + " 2>&1";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The moment the charged balance reaches the disk, the game is killed.
  int seen = -1;
  for (int i = 0; i < 60000 && seen != 4600; ++i) {
    seen = StoredCoins(db);
    if (seen == 4600) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    usleep(500);
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(seen, 4600) << "the purchase never reached the disk";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before the kill";

  // The second process reads what the first one left.
  const GameRunResult again = Play("wait-scene MenuNew timeout 900\nwait 10\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(again, {}, rep));
  EXPECT_EQ(rep["currencies"]["COINS"], 4600);
  EXPECT_EQ(rep["parts"]["wheel_base"], 3) << "the charge and the part were stored together";
}

}  // namespace
}  // namespace DH::Testing
