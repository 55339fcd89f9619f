// The challenges in the booted game: a day started the way the tier page starts one loads its
// premade rover, pays its tier's coins and XP on the first finish only and spends an attempt
// each time; the attempts come back one by one on the time service's refill timer, and with
// none left the play button opens the no-attempts window instead of a run. The daily challenge
// plays the day's pick, pays crystals and a spin and stays closed until midnight.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "TestPrograms.h"

#include "core/profile/RoverDesignText.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/currency/CurrencyManager.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "gameplay/controller/GameController.h"
#include "core/state/LevelParam.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "economy/events/GameEventsData.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "tests/support/ProgressionFixture.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/Presets.h"

namespace DH::Testing {
namespace {

using GS = CoreData::GameState;
using Status = ChallengeData::ChallengeStatus;

// The premade rover of a day, as the mission file writes it.
std::string MissionRover(int day) {
  std::ifstream in(std::string(DH_CONTENT_DIR) + "/resources/Data/DailyMissionConfig.xml");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string all = text.str();
  const std::regex mission("<mission id=\"" + std::to_string(day) + "\" rover=\"([^\"]*)\"");
  return std::regex_search(all, m, mission) ? m[1].str() : "";
}

class ChallengeTest : public ProgressionGameTest {
 protected:
  static GameModeChallenges& Moon() { return CoreData::GameModes::Moon(); }
  static ChallengeData& Data() { return Moon().ChallengeData(); }
  static int Coins() { return CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(); }
  static int Crystals() { return CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).Balance(); }

  // From the menu to the build screen of the mode's day.
  void StartDay(GameModeChallenges& mode, int day) {
    ASSERT_TRUE(GameModeChallenges::StartRun(mode, day));
    ASSERT_TRUE(RunUntil([] { return CoreData::gameState() == GS::roverBuilderMenu; }, 600)) << ActiveScene();
    Run(30);
  }
  // Play, full throttle to the finish, and the dialogs after it closed until the menu is back.
  void DriveToTheFinish() {
    GameController::Instance()->playBtnClick(nullptr);
    ASSERT_TRUE(RunUntil([] { return CoreData::gameState() == GS::gameRuning; }, 120))
        << ToString(CoreData::gameState());
    // The player's thumb: forward, and back while the nose is up too far.
    bool forward = false, back = false;
    auto press = [](Engine::Event<bool>& click, bool& held, bool on) {
      if (held != on) click.Raise(held = on);
    };
    const bool finished = RunUntil(
        [&] {
          float tilt = 0;
          if (Engine::Rigidbody2D* body = CarBlackBox::roverRigidbody2D().get()) tilt = std::remainder(body->rotation(), 360.f);
          press(CarController::ClickBtnForwardEvent(), forward, tilt <= 35);
          press(CarController::ClickBtnBackEvent(), back, tilt > 35);
          return CoreData::gameState() == GS::finish;
        },
        60 * 180);
    press(CarController::ClickBtnForwardEvent(), forward, false);
    press(CarController::ClickBtnBackEvent(), back, false);
    ASSERT_TRUE(finished) << CoreData::CurrentLevel().mileage() << " m, " << ToString(CoreData::gameState());
    EXPECT_GT(CoreData::CurrentLevel().mileage(), 250) << "the whole course was driven";
  }
  void BackToTheMenu() {
    ASSERT_TRUE(RunUntil(
        [this] {
          if (Top() && Top()->gameObject().activeSelf()) {
            DOE::DOEOpeningClosing* a = Top()->tweenManager();
            if (!a || !a->IsOpening()) CloseTop();
          }
          return ActiveScene() == "MenuNew";
        },
        60 * 30))
        << TopName();
    Run(30);
  }
};

TEST_F(ChallengeTest, ADayStartsFromItsPremadeRoverAndPaysItsTierOnlyOnTheFirstFinish) {
  Boot();
  ASSERT_EQ(GameModeChallenges::CountOfLevels(), 90) << "nine tiers of ten days ship";
  ASSERT_EQ(Data().Attempts(), 3) << "a new player has a full bar";
  ExperienceManager::AddExperience(ExperienceItem(100 + 150 + 250 + 300 + 400), "dev");  // level 6 opens tier 2
  ASSERT_EQ(ExperienceManager::Level(), 6);
  Engine::Prefs::SetInt("SplashLevelUpPrevLevel", 6);  // the level-up was presented
  Data().UnlockLevels(10, 10);

  const int coins = Coins();
  const int xp = ExperienceManager::ExperienceTotal();
  StartDay(Moon(), 15);
  EXPECT_EQ(CoreData::gameMode(), &Moon());
  EXPECT_EQ(Moon().ChallengeId(), 15);
  const std::string rover = MissionRover(15);
  ASSERT_FALSE(rover.empty());
  EXPECT_EQ(RoverDesignText::Joined(CoreData::CarConstructor::PreloadedRoverZone()), rover)
      << "the build screen holds the day's own rover";
  EXPECT_EQ(Moon().reward, 200) << "tier 2 pays 2 x 100 coins";
  EXPECT_EQ(Moon().xpReward, 150);

  DriveToTheFinish();
  EXPECT_EQ(Moon().GetExperienceValueByLevel(), 150) << "the level end shows the day's XP";
  EXPECT_EQ(ChallengeData::TotalCountOfTry().at(14), 1) << "the start is counted";
  EXPECT_EQ(Data().Attempts(), 2) << "a finish spends an attempt";
  EXPECT_EQ(Data().LevelsStatus()[14], Status::COMPLETED);
  BackToTheMenu();
  const int runCoins = static_cast<int>(CoreData::CurrentLevel().Coin) - 200;
  EXPECT_EQ(Coins(), coins + 200 + std::max(runCoins, 0));
  // (A trophy task the run completed may add its own XP on top.)
  EXPECT_GE(ExperienceManager::ExperienceTotal(), xp + 150);
  const int xpAfterFirst = ExperienceManager::ExperienceTotal();
  EXPECT_EQ(Data().GetCountOfCompletedLevelInTier(2), 1);

  // Again: the attempt is spent, but nothing more is paid.
  const int coins2 = Coins();
  StartDay(Moon(), 15);
  EXPECT_EQ(Moon().reward, 0);
  EXPECT_EQ(Moon().xpReward, 0);
  DriveToTheFinish();
  BackToTheMenu();
  EXPECT_EQ(Data().Attempts(), 1);
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), xpAfterFirst);
  EXPECT_EQ(Coins(), coins2 + static_cast<int>(CoreData::CurrentLevel().Coin));

  // The stored statuses, tries and attempts are what they were after a restart.
  Reboot();
  EXPECT_EQ(Data().LevelsStatus()[14], Status::COMPLETED);
  EXPECT_EQ(ChallengeData::TotalCountOfTry().at(14), 2);
  EXPECT_EQ(Data().Attempts(), 1);
}

TEST_F(ChallengeTest, AttemptsComeBackOnTheRefillTimerAndWithNoneLeftNoRunStarts) {
  auto clock = std::make_shared<Engine::ManualClock>();
  Engine::Clocks::Set(clock);
  Boot();
  ASSERT_EQ(Data().MaxAttempts(), 3);
  Data().setAttempts(0);
  EXPECT_TRUE(GlobalTimeCounter::GetOrCreateTimer(Data().TimerName()).IsActive()) << "the refill starts";
  EXPECT_NEAR(Data().NextAttemptsIn(), TimerPresets::Life_spawntime(), 1.0);

  // One attempt a refill period (600 s), counted by the frame loop, up to the maximum.
  const float period = TimerPresets::Life_spawntime();
  // The time service counts the device clock between frames.
  auto seconds = [&](float s) {
    for (int i = 0; i < static_cast<int>(s * 4); ++i) {
      clock->AdvanceSeconds(0.25);
      rt().Frame(0.25f);
    }
  };
  seconds(period - 5);
  EXPECT_EQ(Data().Attempts(), 0);
  seconds(10);
  EXPECT_EQ(Data().Attempts(), 1);
  EXPECT_NEAR(Data().NextAttemptsIn(), period - 5, 1.0);
  seconds(2 * period);
  EXPECT_EQ(Data().Attempts(), 3);
  EXPECT_FALSE(GlobalTimeCounter::GetOrCreateTimer(Data().TimerName()).IsActive()) << "a full bar stops the refill";
  seconds(period + 5);
  EXPECT_EQ(Data().Attempts(), 3) << "no attempt beyond the maximum";

  // With no attempt the play button opens the no-attempts window and no run starts.
  Data().setAttempts(0);
  StartDay(Moon(), 1);
  Engine::Log::Capture cap;
  GameController::Instance()->playBtnClick(nullptr);
  Run(60);
  EXPECT_NE(CoreData::gameState(), GS::startGame);
  EXPECT_NE(CoreData::gameState(), GS::gameRuning);
  SplashBase* top = SplashController::Instance() ? SplashController::Instance()->GetTopSplash() : nullptr;
  ASSERT_NE(top, nullptr) << "the no-attempts window opens";
  EXPECT_EQ(top->splashName, SplashController::SplashNames::SplashNoDailyLives);
  EXPECT_FALSE(cap.Contains(Engine::LogLevel::Warning, "SplashNoDailyLives")) << "the race scene holds the window";
  EXPECT_EQ(Data().Attempts(), 0);
}

TEST_F(ChallengeTest, TheDailyChallengePlaysTheDaysPickAndIsClosedUntilMidnight) {
  Boot();
  ExperienceManager::AddExperience(ExperienceItem(100 + 150 + 250 + 300 + 400 + 550), "dev");
  ASSERT_EQ(ExperienceManager::Level(), 7);
  Engine::Prefs::SetInt("SplashLevelUpPrevLevel", 7);  // the level-up was presented
  auto& daily = CoreData::GameModes::DailyChallenges();
  const int crystals = Crystals();
  const int spins = CoreData::SpinsAvailable();
  const int xp = ExperienceManager::ExperienceTotal();

  StartDay(daily, 0);
  EXPECT_EQ(daily.ChallengeId(), ChallengeData::PRELOAD_DAILY_CHALLANGE().front()) << "the first fixed pick";
  DriveToTheFinish();
  EXPECT_EQ(daily.GetExperienceValueByLevel(), 700) << "100 x the player level";
  BackToTheMenu();
  EXPECT_EQ(Crystals(), crystals + ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS());
  EXPECT_EQ(CoreData::SpinsAvailable(), spins + 1);
  EXPECT_GE(ExperienceManager::ExperienceTotal(), xp + 700) << "and a trophy task the run completed may add its own";
  EXPECT_EQ(Data().Attempts(), 2) << "the daily mode spends the shared attempts";
  EXPECT_NE(Data().LevelsStatus()[static_cast<std::size_t>(daily.ChallengeId() - 1)], Status::COMPLETED)
      << "a daily finish completes no challenge level";
  EXPECT_EQ(GameModeDailyChallenges::CountOfFinish(), 1);

  // Closed until the next local midnight: a second start is refused.
  EXPECT_TRUE(GameModeDailyChallenges::TimerIsActive());
  EXPECT_FALSE(GameModeChallenges::StartRun(daily, 0));
  EXPECT_EQ(ActiveScene(), "MenuNew");
  EXPECT_EQ(ChallengeData::GetNextRandomDailyChallenge(), ChallengeData::PRELOAD_DAILY_CHALLANGE()[1])
      << "the pick moved on";
}


// Stored challenge values that do not read fall back one by one, each with its error line, and
// the values beside them are still read.
TEST_F(ChallengeTest, StoredValuesThatDoNotReadFallBackOneByOne) {
  struct Case {
    const char* what;
    std::function<void()> store;
    const char* errorPart;
    std::function<bool()> fellBack;
  } cases[] = {
      {"attempts as text", [] { Engine::Prefs::SetString("MoonAttempts", "two"); }, "MoonAttempts",
       [] { return Data().Attempts() == 3; }},
      {"a maximum below 0", [] { Engine::Prefs::SetInt("MoonMaxAttempts", -4); }, "MoonMaxAttempts",
       [] { return Data().MaxAttempts() == 3; }},
      {"purchases today as text", [] { Engine::Prefs::SetString("TodayLiveBoughtCount", "x"); }, "TodayLiveBoughtCount",
       [] { return ChallengeData::TodayLiveBoughtCount() == 0; }},
      {"a pick list that does not read", [] { Engine::Prefs::SetString("DailyChallengePreloadIndex", "5,x,["); },
       "DailyChallengePreloadIndex",
       // the built-in list, moved on by one as every new day's first pick moves a stored list
       [] { return ChallengeData::GetNextRandomDailyChallenge() == ChallengeData::PRELOAD_DAILY_CHALLANGE()[1]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::ResetGame();
    Engine::Input::InstallFrameHook();
    Content::RegisterScenes();
    Engine::Prefs::SetInt("MoonAttempts", 2);
    c.store();
    Engine::Log::Capture cap;
    Boot();
    EXPECT_TRUE(c.fellBack());
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, c.errorPart));
    if (std::string(c.what) != "attempts as text") {
      EXPECT_EQ(Data().Attempts(), 2) << "the attempts beside it are read";
    }
  }

  // Statuses whose integrity data does not match are a new player's, all locked, and stored anew.
  Testing::ResetGame();
  Engine::Input::InstallFrameHook();
  Content::RegisterScenes();
  Engine::PrefsArray::SetIntArray("MoonChallengeLevelsStatus", std::vector<int>(90, 2));
  Boot();
  EXPECT_EQ(Data().CountOfCompletedLevels(), 0);
}

}  // namespace
}  // namespace DH::Testing
