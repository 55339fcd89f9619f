#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profile/CoreDataProtection.h"
#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/shop/PurchaseInfo.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/store.h"
#include "economy/events/SpecialEventItem.h"
#include "platform/services.h"
#include "services/KesMediationSDK.h"
#include "platform/services.h"
#include "tests/support/AdNetworkStandIn.h"
#include "services/URLPresets.h"
#include "support/GameFixture.h"

using namespace DH;
using P = CoreDataShop::PurchaseType;
using Outcome = Engine::Store::Outcome;

namespace {

int Balance(CurrencyType t) { return CurrencyManager::GetCurrency(t).Balance(); }
PurchaseInfo& Entry(P type) { return *CoreDataShop::Purchases().at(type); }

// Records what an entry and the offers hear.
struct Heard {
  std::vector<std::string> events;
  Engine::SubscriptionSet subs;
  explicit Heard(PurchaseInfo& entry) {
    subs += entry.onComplete.Subscribe([this](PurchaseInfo&) { events.push_back("complete"); });
    subs += entry.onUpdate.Subscribe([this](PurchaseInfo&) { events.push_back("update"); });
    subs += InApplicationPurchaseInfo::OfferTaken().Subscribe(
        [this](PurchaseInfo& e) { events.push_back("taken " + e.ProductID); });
    subs += InApplicationPurchaseInfo::TakingEnded().Subscribe(
        [this](PurchaseInfo& e, bool taken) { events.push_back(std::string(taken ? "ended paid " : "ended unpaid ") + e.ProductID); });
  }
};

class PurchaseEntriesTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CoreDataProtection::CheckData("start", "");
    CurrencyManager::SetMoney(0, CurrencyType::COINS);
  }
};

}  // namespace

TEST_F(PurchaseEntriesTest, AnAmountChangeIsAnnouncedOnce) {
  PurchaseInfo& bag = Entry(P::COINS_BAG);
  Heard heard(bag);
  bag.SetGameCurrency(CurrencyItem(5000, CurrencyType::COINS));  // a new object of the same amount
  EXPECT_TRUE(heard.events.empty());
  bag.SetGameCurrency(CurrencyItem(5000, CurrencyType::CRYSTALS));
  bag.SetGameCurrencySale(CurrencyItem(0, CurrencyType::COINS));
  bag.SetGameCurrencySale(CurrencyItem(10, CurrencyType::COINS));
  EXPECT_EQ(heard.events, (std::vector<std::string>{"update", "update"}));
}

TEST_F(PurchaseEntriesTest, CoinEntriesCreditOnCompletionAndBuyThroughTheBuyPath) {
  PurchaseInfo& bag = Entry(P::COINS_BAG);
  EXPECT_TRUE(bag.Available());
  Heard heard(bag);
  CurrencyManager::SetMoney(3, CurrencyType::CRYSTALS);
  bag.CompleteAction();  // the coins shop has charged the 40 crystals itself
  EXPECT_EQ(Balance(CurrencyType::COINS), 5000);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 3);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"complete"}));

  bag.PurchaseAction();  // 3 crystals: short, and no money box here
  EXPECT_EQ(Balance(CurrencyType::COINS), 5000);
  CurrencyManager::SetMoney(45, CurrencyType::CRYSTALS);
  bag.PurchaseAction();
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 5);
  EXPECT_EQ(Balance(CurrencyType::COINS), 10000);
  EXPECT_EQ(heard.events.size(), 2u);

  // The plain entries are prices that others charge; they offer nothing themselves.
  EXPECT_FALSE(Entry(P::BIGFOOT_PACK).Available());
  Entry(P::BIGFOOT_PACK).PurchaseAction();
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 5);
}

// The video crystal pays only when the advertising reports the reward; this build has no
// mediation, so by default it is never offered and never pays.
TEST_F(PurchaseEntriesTest, TheVideoCrystalPaysOnlyOnTheRewardEvent) {
  PurchaseInfo& video = Entry(P::WATCH_VIDEO_CRYSTAL);
  Heard heard(video);
  EXPECT_FALSE(video.Available());
  video.PurchaseAction();
  KesMediationSDK::OnAdRewardedSuccess().Raise();
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 0);
  EXPECT_TRUE(heard.events.empty());

  Testing::ReadyAdNetwork* network = Testing::StartMediationWithReadyNetwork();
  EXPECT_TRUE(video.Available());
  video.PurchaseAction();
  ASSERT_EQ(network->shownRewarded.size(), 1u);
  EXPECT_EQ(network->shownRewarded[0], KesMediationManager::ADZones::storeCrystals);
  ASSERT_FALSE(Engine::Analytics::Sent().empty());
  EXPECT_EQ(Engine::Analytics::Sent().back().name, "AdRewardClick");
  EXPECT_EQ(Engine::Analytics::Sent().back().parameters[2],
            (std::pair<std::string, std::string>{"adWindow", "SplashCoinShop"}));
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 0) << "showing is not watching";
  network->OnAdRewardedSuccess.Raise();
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 1);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"complete", "update"}));
  KesMediationSDK::OnAdRewardedSuccess().Raise();  // another placement's reward: not this one's
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 1);
}

// Real money goes to the store. Without one nothing is bought; tests script the store's answers.
TEST_F(PurchaseEntriesTest, CrystalOffersGrantOnlyWhatTheStoreSold) {
  PurchaseInfo& sack = Entry(P::CRYSTAL_SACK);
  EXPECT_TRUE(sack.Available());
  Heard heard(sack);

  sack.PurchaseAction();
  EXPECT_TRUE(Engine::Store::PurchaseInProgress());
  EXPECT_TRUE(heard.events.empty()) << "answered on a later frame";
  rt().RunFrames(1);
  EXPECT_FALSE(Engine::Store::PurchaseInProgress());
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 0) << "no store here";
  EXPECT_EQ(heard.events, (std::vector<std::string>{"ended unpaid crystal_sack"}));

  heard.events.clear();
  Engine::Store::ScriptOutcome(Outcome::Cancelled);
  sack.PurchaseAction();
  rt().RunFrames(1);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 0);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"ended unpaid crystal_sack"}));

  // Paid: the amount, then the bonus when there is one; completion is not reported by the grant.
  heard.events.clear();
  sack.SetGameCurrencySale(CurrencyItem(60, CurrencyType::CRYSTALS));
  heard.events.clear();
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  sack.PurchaseAction();
  rt().RunFrames(1);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 300);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"taken crystal_sack", "ended paid crystal_sack"}));
  EXPECT_EQ(Engine::Store::Requests(), (std::vector<std::string>{"crystal_sack", "crystal_sack", "crystal_sack"}));

  // A second taking while the first is answered is refused at once; the first is answered.
  heard.events.clear();
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  sack.PurchaseAction();
  sack.PurchaseAction();
  rt().RunFrames(1);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 600);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"taken crystal_sack", "ended paid crystal_sack",
                                                    "ended unpaid crystal_sack"}));

  // An amount of 0 or below is not granted.
  sack.SetGameCurrency(CurrencyItem(-5, CurrencyType::CRYSTALS));
  sack.SetGameCurrencySale(CurrencyItem(0, CurrencyType::CRYSTALS));
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  sack.PurchaseAction();
  rt().RunFrames(1);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 600);
}

TEST_F(PurchaseEntriesTest, PacksAreGrantedByTheirOfferAndTokenOffersOnlyInTheirEvent) {
  PurchaseInfo& pack = Entry(P::STARTER_PACK);
  EXPECT_TRUE(pack.Available());
  EXPECT_EQ(PackPurchaseInfo::GetPrice(P::CARBONPACK2), pack.ButtonTextCode);
  Heard heard(pack);
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  pack.PurchaseAction();
  rt().RunFrames(1);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"taken starter_pack", "ended paid starter_pack"}));
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 0);
  EXPECT_EQ(Balance(CurrencyType::COINS), 0);

  CurrencyPurchaseInfo tokens(P::STARTS1, "", "", CurrencyItem(50, CurrencyType::TOKENS), CurrencyItem(0, CurrencyType::TOKENS));
  EXPECT_FALSE(tokens.Available());
  Engine::PrefsArray::SetStringArray("ActiveSpecialEventNames", {"Xmas2015"});
  Testing::RestartGame();  // the active events are worked out once a run; without network time from the stored list
  CoreDataShop::SpecialEvents().push_back(std::make_shared<SpecialEventItem>("Xmas2015", 1, 0, 0));
  CurrencyPurchaseInfo again(P::STARTS1, "", "", CurrencyItem(50, CurrencyType::TOKENS), CurrencyItem(0, CurrencyType::TOKENS));
  EXPECT_TRUE(again.Available());
}

TEST_F(PurchaseEntriesTest, AnAnswerForAGameThatEndedIsDropped) {
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  Entry(P::CRYSTAL_MOUNTAIN).PurchaseAction();
  Testing::RestartGame();  // the catalogue and its entries are gone; the engine reset drops the answer
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  Entry(P::CRYSTAL_PACK).PurchaseAction();
  GameContext::Renew();  // the entry's game ends while the answer is on its way
  rt().RunFrames(2);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), 0);
  EXPECT_FALSE(Engine::Store::PurchaseInProgress());
}

TEST_F(PurchaseEntriesTest, TheSocialLikePaysOnceAndOpensThePage) {
  FacebookLikeInfo like(CurrencyItem(200, CurrencyType::COINS));
  EXPECT_EQ(like.PurchaseType, P::FACEBOOK_LIKE);
  EXPECT_TRUE(like.Available());
  Heard heard(like);
  like.PurchaseAction();
  EXPECT_EQ(Balance(CurrencyType::COINS), 200);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"complete"}));
  EXPECT_FALSE(like.Available()) << "liked once: no longer offered";
  ASSERT_EQ(Engine::ExternalLinks::Opened().size(), 1u);
  EXPECT_EQ(Engine::ExternalLinks::Opened()[0], URLPresets::Facebook_Like_Dunehopper());
  EXPECT_EQ(CoreDataShop::Purchases().count(P::FACEBOOK_LIKE), 0u) << "the shop's table has no such entry";
}
