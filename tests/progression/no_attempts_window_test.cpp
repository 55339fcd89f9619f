// The no-attempts window of the race scene, opened by play without attempts. Its price rises with
// each purchase of the day and drops back at local midnight while it stays open. With a stand-in
// mediation that has a video ready, the video choice pays the attempts only for a video that was
// started from the window and watched to the end: closing the window first, or a video that ends
// unwatched, leaves nothing waiting for a later video's reward.
#include <gtest/gtest.h>

#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/controller/GameController.h"
#include "platform/context.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/modes/NoDailyLivesMessage.h"
#include "platform/services.h"
#include "services/KesMediationSDK.h"
#include "tests/support/AdNetworkStandIn.h"
#include "tests/support/ProgressionFixture.h"
#include "ui/util/CurrencyItem.h"

namespace DH::Testing {
namespace {

using GS = CoreData::GameState;

class NoAttemptsWindow : public ProgressionGameTest {
 protected:
  ReadyAdNetwork* network = nullptr;  // a mediation with a video ready, once a case asks for one
  static ChallengeData& Data() { return CoreData::GameModes::Moon().ChallengeData(); }
  // The build screen of day 1 without attempts, and play pressed.
  NoDailyLivesMessage* Open(bool videoReady) {
    if (videoReady && !network) network = StartMediationWithReadyNetwork();
    if (network) network->ready = videoReady;
    Data().setAttempts(0);
    EXPECT_TRUE(GameModeChallenges::StartRun(CoreData::GameModes::Moon(), 1));
    EXPECT_TRUE(RunUntil([] { return CoreData::gameState() == GS::roverBuilderMenu; }, 600));
    Run(30);
    return PressPlay();
  }
  NoDailyLivesMessage* PressPlay() {
    GameController::Instance()->playBtnClick(nullptr);
    Run(40);
    NoDailyLivesMessage* w = NoDailyLivesMessage::instance();
    EXPECT_TRUE(w && w->gameObject().activeSelf()) << "play without attempts opens the window";
    return w;
  }
  static std::string Price(int crystals) { return CurrencyItem(crystals, CurrencyType::CRYSTALS).FormattedValue(); }
};

TEST_F(NoAttemptsWindow, ThePriceRisesWithEachPurchaseOfTheDayAndDropsAtMidnight) {
  Boot();
  CurrencyManager::SetMoney(20, CurrencyType::CRYSTALS);
  NoDailyLivesMessage* w = Open(false);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->btnWatchVideo->gameObject().activeSelf()) << "no video is ready";
  EXPECT_EQ(w->btnPay->transform().localPosition().x, 0) << "the pay button stands alone in the middle";
  EXPECT_EQ(w->countLifeMesh->text(), "+3");
  EXPECT_EQ(w->currencyTextMesh->text(), Price(3));
  w->btnPay->OnButtonClick.Raise(nullptr);
  Run(60);
  EXPECT_FALSE(w->gameObject().activeSelf());
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::CRYSTALS), 17);
  EXPECT_EQ(Data().Attempts(), 3);
  EXPECT_TRUE(RunUntil([] { return CoreData::gameState() == GS::gameRuning; }, 120)) << "the run starts at once";

  // The same day, a second window asks 4 crystals; past midnight, still open, it asks 3 again.
  w = Open(false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->currencyTextMesh->text(), Price(4));
  GlobalTimeCounter::NewDayHasCome().Raise();
  Run(2);
  EXPECT_EQ(w->currencyTextMesh->text(), Price(3));
}

TEST_F(NoAttemptsWindow, OnlyAVideoStartedHereAndWatchedToTheEndPaysTheAttempts) {
  struct Case {
    const char* name;
    bool start, finishUnwatched, closeFirst;
    int attempts;
  } cases[] = {
      {"watched", true, false, false, 3},
      {"ended unwatched", true, true, false, 0},
      {"window closed before any video", false, false, true, 0},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoDailyLivesMessage* w = Open(true);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->btnWatchVideo->gameObject().activeSelf());
    w->btnWatchVideo->OnButtonClick.Raise(nullptr);
    ASSERT_FALSE(network->shownRewarded.empty());
    EXPECT_EQ(network->shownRewarded.back(), KesMediationManager::ADZones::challengeLives);
    ASSERT_FALSE(Engine::Analytics::Sent().empty());
    EXPECT_EQ(Engine::Analytics::Sent().back().parameters.back(),
              (std::pair<std::string, std::string>{"adWindow", "SplashNoDailyLives"}));
    if (c.closeFirst) w->CloseSplash();
    if (c.start) KesMediationSDK::OnAdVideoStarted().Raise();
    Run(60);
    EXPECT_FALSE(w->gameObject().activeSelf()) << "a started video or the close button puts the window away";
    if (c.finishUnwatched) KesMediationSDK::OnAdVideoFinished().Raise(0);
    // A rewarded video (this one, or a later one of another screen) is watched to the end.
    KesMediationSDK::OnAdRewardedSuccess().Raise();
    Run(10);
    EXPECT_EQ(Data().Attempts(), c.attempts);
    EXPECT_FALSE(w->WaitsForVideoReward());
    KesMediationSDK::OnAdRewardedSuccess().Raise();
    Run(10);
    EXPECT_EQ(Data().Attempts(), c.attempts) << "one reward at most";
    if (c.attempts > 0) {
      EXPECT_TRUE(RunUntil([] { return CoreData::gameState() == GS::gameRuning; }, 120)) << "the run starts";
    }
    // Back to the menu for the next case.
    CoreData::setGameState(GS::mainMenu);
    ASSERT_TRUE(RunUntil([this] { return ActiveScene() == "MenuNew"; }, 600));
    Run(30);
  }
}

}  // namespace
}  // namespace DH::Testing
