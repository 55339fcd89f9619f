// The offers of the booted game's menu: the daily challenge offer on a run's first menu (its play
// button, or its lock with the time left while today's challenge is spent), the bigfoot offer on
// the starts its counter picks, each at most once a run, and no offer in a scene that lacks its
// dialog logs a failure.
#include <gtest/gtest.h>

#include "core/profile/PrefsPresets.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "platform/datetime.h"
#include "economy/CoreDataShop.h"
#include "economy/offers/OfferWindows.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/modes/DailyChallengeOffer.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/BigfootOffer.h"
#include "progression/trophies/TrophyData.h"
#include "progression/trophies/TrophyDialogs.h"
#include "tests/support/ProgressionFixture.h"
#include "ui/pages/PageController.h"
#include "ui/text/TextPresets.h"
#include "time/TimeServer.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

class MenuOffers : public ProgressionGameTest {
 protected:
  void SetUp() override {
    ProgressionGameTest::SetUp();
    clock = std::make_shared<Engine::ManualClock>();
    Engine::Clocks::Set(clock);
  }
  // Boots to the menu and leaves whatever offer it opened on top.
  void BootKeepingOffers() { Boot(/*hasRaced=*/true, /*keepOffers=*/true); }
  template <class T>
  T* Offer() {
    return dynamic_cast<T*>(Top());
  }
  // Wall-clock seconds, counted by the frame loop as the time service counts them.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 10); ++i) {
      clock->AdvanceSeconds(0.1);
      rt().Frame(0.1f);
    }
  }
  std::shared_ptr<Engine::ManualClock> clock;
};

TEST_F(MenuOffers, TheFirstMenuOfARunOffersTheDailyChallengeOnceAndPlayStartsIt) {
  Engine::Log::Capture cap;
  BootKeepingOffers();
  ASSERT_EQ(ActiveScene(), "MenuNew");
  ASSERT_TRUE(WaitForTop(SplashNames::DailyChallengeOffer)) << TopName();
  auto* offer = Offer<DailyChallengeOffer>();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->headerTextMesh->text(), "Complete the daily challenge and get rewards");
  EXPECT_TRUE(offer->btn_play->gameObject().activeSelf());
  EXPECT_EQ(offer->btn_play->btnTextMeshInspector->text(), "Play");
  EXPECT_FALSE(offer->lockedBackground->gameObject().activeSelf());
  EXPECT_FALSE(cap.Contains("attempt to display null splash")) << "every offer the menu opens exists";
  // A tap on the backdrop leaves it open; the close button shuts it.
  offer->menuUIItemClick();
  Run(30);
  EXPECT_EQ(Top(), offer);
  offer->btn_x->OnButtonClick.Raise(&offer->btn_x->gameObject());
  Run(30);
  EXPECT_EQ(Top(), nullptr);

  // The menu comes back in the same run (the carousel asks for offers again): no second offer.
  Engine::SceneManager::LoadScene("MenuNew");
  Run(120);
  EXPECT_EQ(Top(), nullptr) << TopName();

  // The challenges button opens the offer again; play starts today's daily challenge.
  Registry()->RegisterOpenedSplash(SplashNames::DailyChallengeOffer);
  ASSERT_TRUE(WaitForTop(SplashNames::DailyChallengeOffer));
  Offer<DailyChallengeOffer>()->btn_play->OnButtonClick.Raise(nullptr);
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Game"; }, 600)) << ActiveScene();
  ASSERT_NE(CoreData::gameMode(), nullptr);
  EXPECT_EQ(CoreData::gameMode()->Id(), CoreData::GameModeId::Dailychallenge);
}

TEST_F(MenuOffers, WhileTodaysChallengeIsSpentTheOfferShowsTheTimeLeftAndPlaysWhenItRunsOut) {
  Boot();
  // Today's daily challenge is finished: its timer runs for a minute more, and the challenges
  // button opens the offer locked.
  GlobalTimeCounter::AddTimer(
      GlobalTimeCounter::Timer(PrefsPresets::DailyChallengeTimer, GlobalTimeCounter::TimerType::LocalTime, 60));
  ASSERT_TRUE(GameModeDailyChallenges::TimerIsActive());
  Registry()->RegisterOpenedSplash(SplashNames::DailyChallengeOffer);
  ASSERT_TRUE(WaitForTop(SplashNames::DailyChallengeOffer));
  auto* offer = Offer<DailyChallengeOffer>();
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->lockedBackground->gameObject().activeSelf());
  EXPECT_FALSE(offer->btn_play->gameObject().activeSelf());
  EXPECT_EQ(offer->timerTextMesh->text(), "01m 00s") << "the time left, as the game writes times";
  // A play press while it is locked does nothing.
  offer->btn_play->OnButtonClick.Raise(nullptr);
  Run(10);
  EXPECT_EQ(ActiveScene(), "MenuNew");
  // The time runs out: within a second the play button is back.
  Seconds(61);
  ASSERT_FALSE(GameModeDailyChallenges::TimerIsActive());
  Seconds(1.1f);
  EXPECT_FALSE(offer->lockedBackground->gameObject().activeSelf());
  EXPECT_TRUE(offer->btn_play->gameObject().activeSelf());
}

TEST_F(MenuOffers, TheSecondStartOffersTheBigfootWhichLeadsToItsTrophy) {
  BootKeepingOffers();
  PutAwayMenuOffers();
  EXPECT_EQ(Top(), nullptr);
  Reboot(/*hasRaced=*/true, /*keepOffers=*/true);
  EXPECT_EQ(Engine::Prefs::GetInt("BigFootOfferIterator", 0), 2);
  ASSERT_TRUE(WaitForTop(SplashNames::BigfootOffer)) << TopName();
  auto* offer = Offer<BigfootOffer>();
  ASSERT_NE(offer, nullptr);
  auto trophy = CoreDataShop::AllTrophies().at(BigfootOffer::BIGFOOT_TROPHY_ID);
  EXPECT_EQ(offer->progressTextMesh->text(),
            "Progress: " + std::to_string(trophy->GetCountCompletedTask()) + "/" + std::to_string(trophy->TaskList.size()));
  EXPECT_EQ(offer->headerTextMesh->text(), "Get it by completing in-game tasks");
  EXPECT_EQ(offer->btn_open->btnTextMeshInspector->text(), "Open");
  // Open: the trophies page with the bigfoot's tasks over it.
  offer->btn_open->OnButtonClick.Raise(nullptr);
  Run(90);
  EXPECT_EQ(DH2::PageController::CurrentPage(), DH2::Pages::Id::TrophyMenu);
  ASSERT_NE(Top(), nullptr);
  if (trophy->State() == TrophyData::TrophyState::NOT_COMPLETE) {
    EXPECT_EQ(Top()->splashName, SplashNames::SplashTrophies);
    EXPECT_EQ(Registry()->splashTrophies->trophyID, BigfootOffer::BIGFOOT_TROPHY_ID);
  }
  EXPECT_TRUE(Engine::Prefs::HasKey("BigfootOfferInCurrentSession"));
}

TEST_F(MenuOffers, APlayerWhoOwnsTheBigfootWheelIsNotOfferedIt) {
  BootKeepingOffers();
  PutAwayMenuOffers();
  GamePartData::AddNewPart(CoreDataShop::PartType::wheel_bigfoot_front);
  Reboot(/*hasRaced=*/true, /*keepOffers=*/true);
  ASSERT_EQ(Engine::Prefs::GetInt("BigFootOfferIterator", 0), 2);
  Run(60);
  EXPECT_FALSE(Engine::Prefs::HasKey("BigfootOfferInCurrentSession"));
  EXPECT_NE(TopName(), "BigfootOffer");
}

// In the Christmas season (by network time) the first menu invites to the event once per
// installation, before the other offers, and its button leads to the event's page.
TEST_F(MenuOffers, TheChristmasSeasonInvitesToItsEventOnceAndLeadsToItsPage) {
  TimeServer server;
  const Engine::DateTime christmas(2016, 12, 20, 12, 0, 0, 0, Engine::DateTimeKind::Utc);
  server.SetReplyMaker([christmas](const std::vector<std::uint8_t>&) { return TimeServer::Reply(christmas); });
  NTP::settings().ntpPort = server.port();
  NTP::settings().receiveTimeoutMs = 2000;
  clock->SetUtcTicks(christmas.Ticks());
  BootKeepingOffers();
  ASSERT_TRUE(RunUntil([] { return NTP::IsOk(); }, 600));
  // The network time may come after the first menu looked at the season; the next menu sees it.
  if (TopName() != "XmasEventOffer") {
    PutAwayMenuOffers();
    Engine::SceneManager::LoadScene("MenuNew");
    Run(120);
  }
  ASSERT_TRUE(CoreData::EventActive(CoreDataShop::Xmas2016));
  ASSERT_TRUE(WaitForTop(SplashNames::XmasEventOffer)) << TopName();
  auto* offer = Offer<XmasEventOffer>();
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->btn_open->gameObject().activeSelf());
  EXPECT_EQ(Engine::Prefs::GetInt(PrefsPresets::Xmas2016EventOffer, 0), 1);
  EXPECT_FALSE(XmasEventOffer::ShowXmasEventOffer()) << "once per installation";
  offer->btn_open->OnButtonClick.Raise(nullptr);
  Run(60);
  EXPECT_EQ(DH2::PageController::CurrentPage(), DH2::Pages::Id::XmasEvent);
  EXPECT_FALSE(offer->gameObject().activeSelf());
}

}  // namespace
}  // namespace DH::Testing
