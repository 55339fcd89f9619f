// The roulette through the game executable, with network time from a local time server: the first
// visit gives a spin, the lever turns the wheel to the drawn sector, the prize is paid once on its
// collection, and a later start a day on finds a free spin due by the schedule and no prize left
// to pay.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/image.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"
#include "tests/time/TimeServer.h"

namespace DH::Testing {
namespace {

class RouletteRun : public GameRunTest {
 protected:
  // Plays the script with the time server answering `utc`.
  GameRunResult PlayAt(Engine::DateTime utc, const std::string& scriptText) {
    TimeServer server([utc](const std::vector<std::uint8_t>&) { return TimeServer::Reply(utc); });
    const std::string script = WriteScript("script.txt", scriptText);
    std::filesystem::remove(ReportPath());
    return RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY + " --headless --data-dir " +
                      dir.string() + " --input " + script + " --report " + ReportPath() +
                      " --ntp-server 127.0.0.1:" + std::to_string(server.port()) +
                      " --config-server http://127.0.0.1:9/");
  }
  static std::string ToTheRoulette() { return "wait-scene MenuNew\nwait 180\npress back\nwait 40\ntap MinigamesBtn\nwait 90\n"; }
  static int Balance(const nlohmann::json& r, const char* c) { return r["currencies"][c].get<int>(); }
  void Keep(const std::vector<std::string>& shots) const {
    if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
      for (const std::string& shot : shots)
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / std::filesystem::path(shot).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(RouletteRun, ASpinPaysItsPrizeOnceAndADayLaterAFreeSpinIsDue) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  const Engine::DateTime first = Engine::DateTime(2026, 3, 10, 9, 30, 0, 0, Engine::DateTimeKind::Utc);
  const std::string rest = (dir / "roulette_rest.png").string(), turning = (dir / "roulette_spin.png").string(),
                    prize = (dir / "roulette_prize.png").string(), collected = (dir / "roulette_collected.png").string();
  // The lever's pull takes 1 s to the bottom, the wheel 3 s; the prize is tapped once its panel
  // is up (the spin waits for network time, which may come a few frames late on a loaded
  // machine); the panel's OK button and its background take the collection at the same point.
  GameRunResult r = PlayAt(first, ToTheRoulette() + "screenshot " + rest + "\ntap RouletteLever\nwait 100\nscreenshot " +
                                      turning + "\nwait-object RouletteResult timeout 900\nwait 100\nscreenshot " + prize +
                                      "\ntap 440 555\nwait 60\nscreenshot " +
                                      collected + "\n");
  nlohmann::json one;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {rest, turning, prize, collected}, one));
  Keep({rest, turning, prize, collected});
  EXPECT_EQ(one["spins"], 0) << "the first visit's spin was spent";
  EXPECT_NE(r.out.find("MiniGames.status : Spin"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MiniGames.status : ShowResult"), std::string::npos);

  std::optional<Engine::RgbaImage> a = Engine::Png::Read(rest), b = Engine::Png::Read(turning),
                                   c = Engine::Png::Read(prize), d = Engine::Png::Read(collected);
  ASSERT_TRUE(a && b && c && d);
  // The wheel turns (its face changes), the prize panel covers it, and goes once collected.
  EXPECT_GT(ChangedShare(*a, *b, 240, 160, 640, 560), 0.2f);
  EXPECT_GT(ChangedShare(*b, *c, 300, 220, 580, 500), 0.3f);
  EXPECT_GT(ChangedShare(*c, *d, 300, 220, 580, 500), 0.3f);

  // A day later by network time: one free spin is due at the schedule's hour, and nothing of the
  // collected prize is paid again.
  r = PlayAt(first + Engine::TimeSpan::FromHours(26), ToTheRoulette());
  nlohmann::json two;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, two));
  EXPECT_EQ(two["spins"], 1);
  for (const char* cur : {"COINS", "CRYSTALS", "TICKET"}) EXPECT_EQ(Balance(two, cur), Balance(one, cur)) << cur;
  EXPECT_EQ(r.out.find("MiniGames.status : ShowResult"), std::string::npos) << "no prize is pending";
}

}  // namespace
}  // namespace DH::Testing
