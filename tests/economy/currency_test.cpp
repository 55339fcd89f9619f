/*
 * Exercises the in-game wallet end to end: buying, shortfalls covered by converting crystals,
 * clamping, persistence with integrity data, and the per-currency registry. Two fixtures share the
 * setup. The plain one runs balances with no dialogs, while the one derived from it also builds
 * the scene's dialogs so that a short purchase can go from the money box to the coin shop. State
 * lives in stored settings and static registries, so the tests set the balances they depend on and
 * use a simulated restart to force a reload. A balance loads and is verified on first use, which
 * is why log captures and configuration changes come before the first read.
 */
#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <string>

#include "content/audio/AudioContent.h"
#include "content/dialogs/Dialogs.h"
#include "core/boot/SceneSwitcher.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/shop/SplashCoinsShop.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "services/AudioManager.h"
#include "economy/CurrencyTestAccess.h"
#include "support/GameFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"


using namespace DH;
using Reason = CurrencyManager::REASON_OF_CHANGE;
using Engine::Prefs;

namespace {

// Looks the currency up on each call instead of keeping a reference, so it still gives the current
// object after a restart or after the registry has been cleared.
Currency& Coins() { return CurrencyManager::GetCurrency(CurrencyType::COINS); }
Currency& Crystals() { return CurrencyManager::GetCurrency(CurrencyType::CRYSTALS); }

class CurrencyTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CoreDataProtection::CheckData("start", "");  // a store that has been verified before
  }
  // A new start of the game on the same stored settings.
  static void NewProcess() {
    // Saved before the restart, so that values a test wrote straight to Prefs are part of what the
    // restarted game loads.
    Prefs::Save();
    Testing::RestartGame();
  }
};

// The registry and the shared dialogs of a scene, so that a short balance opens the money box.
class BuyPathTest : public CurrencyTest {
 protected:
  void SetUp() override {
    CurrencyTest::SetUp();
    rt().BeginBuild();  // as a scene is built: the registry wakes with its dialogs bound
    registry = Engine::CreateGameObject("SplashController")->AddComponent<SplashController>();
    Content::BuildSceneDialogs(registry);
    rt().EndBuild();
    // The build has to end and a few frames run before the box is looked up through its static
    // instance below.
    rt().RunFrames(3);
    box = MessageBox::instance();
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // box without checking it again.
    ASSERT_NE(box, nullptr);
  }
  // Raises the button's click event directly, with the button's own object as sender, then runs
  // frames so that the purchase or the shop can follow. A failed assertion here leaves only this
  // helper; the calling test carries on with its own checks.
  void PressBoxButton() {
    ASSERT_TRUE(box->gameObject().activeInHierarchy());
    box->btnGetCoins->OnButtonClick.Raise(&box->btnGetCoins->gameObject());
    rt().RunFrames(30);
  }
  SplashController* registry = nullptr;
  MessageBox* box = nullptr;
};

}  // namespace

// The buy path, case by case: what is charged, whether the goods are given, and what opens.
TEST_F(BuyPathTest, TableOfPurchases) {
  // One purchase and its expected result. The rows count on a rate of 125 coins per crystal,
  // rounded up to whole crystals: a shortfall of 125 costs 1, and 126 costs 2.
  struct Case {
    const char* name;
    int coins, crystals;
    CurrencyItem price;
    // Matters only in rows where the box opens: true accepts the conversion, false closes the box
    // and so discards the purchase.
    bool pressBoxButton;
    // Outcome.
    bool bought;
    int coinsAfter, crystalsAfter;
    bool boxOpened;
    // For a coin price this is the whole number of crystals the conversion costs, not the missing
    // part: holding 5 when 6 are needed asks for 6. For a crystal price it is the missing part: 3
    // held against 10 asks for 7.
    int shopAsksForCrystals;  // -1: the coin shop did not open
  };
  const Case cases[] = {
      {"enough coins", 500, 0, {300, CurrencyType::COINS}, false, true, 200, 0, false, -1},
      {"exactly enough", 300, 0, {300, CurrencyType::COINS}, false, true, 0, 0, false, -1},
      // 700 short: 5.6 crystals, so 6; they buy 750 coins, the 50 beyond the shortfall are lost.
      {"coins short, crystals cover", 300, 6, {1000, CurrencyType::COINS}, true, true, 0, 0, true, -1},
      {"coins short, more crystals", 300, 9, {1000, CurrencyType::COINS}, true, true, 0, 3, true, -1},
      {"coins short, too few crystals", 300, 5, {1000, CurrencyType::COINS}, true, false, 300, 5, true, 6},
      {"coins short, box closed", 300, 9, {1000, CurrencyType::COINS}, false, false, 300, 9, true, -1},
      {"shortfall of exactly 125 coins", 0, 1, {125, CurrencyType::COINS}, true, true, 0, 0, true, -1},
      {"shortfall of 126 coins", 0, 1, {126, CurrencyType::COINS}, true, false, 0, 1, true, 2},
      // A crystal price is never completed by the box: it asks the coin shop for the shortfall.
      {"crystals short", 0, 3, {10, CurrencyType::CRYSTALS}, true, false, 0, 3, true, 7},
      {"enough crystals", 0, 12, {10, CurrencyType::CRYSTALS}, false, true, 0, 2, false, -1},
      // Not for sale: never charged, never credited (the arithmetic would give a coin), never given.
      {"not for sale", 500, 5, {-1, CurrencyType::COINS}, false, false, 500, 5, false, -1},
      {"not for sale, crystals", 500, 5, {-1, CurrencyType::CRYSTALS}, false, false, 500, 5, false, -1},
      {"free", 0, 0, {0, CurrencyType::COINS}, false, true, 0, 0, false, -1},
  };
  // The rows share one box, one shop and the same balances, so both balances are set again and a
  // row has to close whatever it opened before the next one starts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrencyManager::SetMoney(c.coins, CurrencyType::COINS);
    CurrencyManager::SetMoney(c.crystals, CurrencyType::CRYSTALS);
    int bought = 0, discarded = 0;
    std::any sender;
    // The string travels through the purchase as an opaque value and has to come back unchanged in
    // the completion callback, even when the money box came in between.
    CurrencyManager::TryBuy(
        c.price, Reason::buy_part, std::string("tile"),
        [&](std::any s) {
          ++bought;
          sender = s;
        },
        [&](std::any) { ++discarded; });
    rt().RunFrames(30);
    EXPECT_EQ(box->gameObject().activeSelf(), c.boxOpened);
    if (c.boxOpened) {
      if (c.pressBoxButton)
        PressBoxButton();
      else
        box->closeWindowAction(nullptr);
      rt().RunFrames(30);
      // Pressing the button never counts as discarding, even when the crystals fall short and the
      // coin shop opens instead of the goods being given.
      EXPECT_EQ(discarded, c.pressBoxButton ? 0 : 1);
    }
    EXPECT_EQ(bought, c.bought ? 1 : 0);
    if (c.bought) {
      EXPECT_EQ(std::any_cast<std::string>(sender), "tile");
    }
    EXPECT_EQ(Coins().Balance(), c.coinsAfter);
    EXPECT_EQ(Crystals().Balance(), c.crystalsAfter);
    SplashCoinsShop* shop = registry->splashCoinsShop.get();
    ASSERT_NE(shop, nullptr);
    // Checked for every row, so a shop left open by an earlier row would fail here. That is why it
    // is closed below once its request has been read.
    EXPECT_EQ(shop->gameObject().activeSelf(), c.shopAsksForCrystals >= 0);
    if (c.shopAsksForCrystals >= 0) {
      EXPECT_EQ(shop->needCrystals, c.shopAsksForCrystals);
      shop->CloseSplash();
      rt().RunFrames(30);
    }
    EXPECT_FALSE(registry->HasOpenedSplases());
  }
}

// Uses the plain fixture, which creates no dialog registry. A price of 50 against 10 coins then
// has nowhere to go: neither callback runs and the balance stays as it was.
TEST_F(CurrencyTest, WithoutAMoneyBoxAShortBalanceDoesNothing) {
  CurrencyManager::SetMoney(10, CurrencyType::COINS);
  int bought = 0, discarded = 0;
  CurrencyManager::TryBuy(CurrencyItem(50, CurrencyType::COINS), Reason::buy_part, {}, [&](std::any) { ++bought; },
                          [&](std::any) { ++discarded; });
  // No completion: nothing is charged even when affordable.
  CurrencyManager::TryBuy(CurrencyItem(5, CurrencyType::COINS), Reason::buy_part, {}, nullptr, nullptr);
  EXPECT_EQ(bought, 0);
  EXPECT_EQ(discarded, 0);
  EXPECT_EQ(Coins().Balance(), 10);
}

TEST_F(CurrencyTest, ChangesAreStoredWithIntegrityDataAndRaiseOnce) {
  Currency& coins = Coins();
  coins.SetBalance(10);
  int changes = 0;
  auto sub = coins.onBalanceChange.Subscribe([&] { ++changes; });
  // The revision shows whether a write took place, which reading the value back could not, since a
  // repeated 10 would look the same.
  const auto before = Prefs::Revision("Currency_COINS");
  coins.SetBalance(10);  // the same value: no store, no event
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Prefs::Revision("Currency_COINS"), before);
  coins.SetBalance(-5);  // below 0 stores 0
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Prefs::GetInt("Currency_COINS", -1), 0);
  EXPECT_TRUE(CoreDataProtection::CheckData("Currency_COINS", "0"));
  coins.AddMoney(70);
  coins.SpendMoney(20);
  // Three events in all: the clamp to 0, then 0 + 70 = 70, then 70 - 20 = 50.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(Prefs::GetInt("Currency_COINS", -1), 50);
  EXPECT_TRUE(CoreDataProtection::CheckData("Currency_COINS", "50"));

  // Negative amounts: CanBuy takes the absolute amount, Buy gives it back.
  EXPECT_TRUE(CurrencyManager::CanBuy(-50, CurrencyType::COINS));
  // One coin under the absolute price of 50, so CanBuy turns false. Buy does not depend on that
  // answer: charging -50 takes 49 up to 99.
  CurrencyManager::SetMoney(49, CurrencyType::COINS);
  EXPECT_FALSE(CurrencyManager::CanBuy(-50, CurrencyType::COINS));
  CurrencyManager::Buy(-50, CurrencyType::COINS, Reason::none);
  EXPECT_EQ(coins.Balance(), 99);
  // A charge larger than the balance leaves 0.
  CurrencyManager::Buy(500, CurrencyType::COINS, Reason::none);
  EXPECT_EQ(coins.Balance(), 0);
  EXPECT_EQ(CurrencyManager::NeedMoreMoney(CurrencyItem(30, CurrencyType::COINS)), 30);
  CurrencyManager::AddMoney(CurrencyItem(40, CurrencyType::COINS), Reason::level_coins);
  // 40 coins more than cover a price of 30, and the shortfall stops at 0 instead of becoming -10.
  EXPECT_EQ(CurrencyManager::NeedMoreMoney(CurrencyItem(30, CurrencyType::COINS)), 0);
}

// Exactly -1 is reserved as the price of something not for sale. Other negative amounts, such as
// -50, are credited when charged, so this one value has to be caught before that arithmetic or it
// would add a coin.
TEST_F(CurrencyTest, TheNotForSalePriceNeverMovesABalance) {
  SceneSwitcher::CrossFadeActive() = false;  // no scene change is fading
  // With audio set up, the sale sound shows whether Buy treated a call as a sale. The real sale at
  // the end proves the sound can play, which gives the earlier check for silence its meaning.
  AudioManager::InitAudio(Content::AudioManagerTemplate());
  CurrencyManager::SetMoney(100, CurrencyType::COINS);
  CurrencyManager::SetMoney(7, CurrencyType::CRYSTALS);
  int changes = 0;
  auto sub = Coins().onBalanceChange.Subscribe([&] { ++changes; });
  EXPECT_FALSE(CurrencyManager::CanBuy(-1, CurrencyType::COINS));
  EXPECT_FALSE(CurrencyManager::CanBuyItem(CurrencyItem(-1, CurrencyType::CRYSTALS)));
  CurrencyManager::Buy(-1, CurrencyType::COINS, Reason::buy_part);
  CurrencyManager::BuyItem(CurrencyItem(-1, CurrencyType::COINS), Reason::buy_part);
  Coins().SpendMoney(-1);
  EXPECT_FALSE(AudioManager::IsFxActive(AudioManager::ClipNameID::Click_sold)) << "nothing was sold";
  int bought = 0;
  Engine::Log::Capture cap;
  CurrencyManager::TryBuy(CurrencyItem(-1, CurrencyType::COINS), Reason::buy_part, {}, [&](std::any) { ++bought; },
                          nullptr);
  EXPECT_EQ(bought, 0);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "CurrencyManager.TryBuy : the item is not for sale"));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Coins().Balance(), 100);
  EXPECT_EQ(Crystals().Balance(), 7);
  // A real sale plays the sound.
  CurrencyManager::Buy(10, CurrencyType::COINS, Reason::buy_part);
  EXPECT_TRUE(AudioManager::IsFxActive(AudioManager::ClipNameID::Click_sold));
}

// Sums that would pass INT_MAX stop there instead of wrapping to a negative balance, and the
// stored value and its integrity data follow the clamped result.
TEST_F(CurrencyTest, BalancesSaturateAtTheIntegerLimit) {
  Currency& coins = Coins();
  coins.SetBalance(INT_MAX - 10);
  coins.AddMoney(100);
  EXPECT_EQ(coins.Balance(), INT_MAX);
  EXPECT_EQ(Prefs::GetInt("Currency_COINS", 0), INT_MAX);
  EXPECT_TRUE(CoreDataProtection::CheckData("Currency_COINS", std::to_string(INT_MAX)));
  CurrencyManager::AddMoney(INT_MAX, CurrencyType::COINS, Reason::DEV);
  CurrencyManager::Buy(-50, CurrencyType::COINS, Reason::DEV);
  coins.SpendMoney(-5);
  EXPECT_EQ(coins.Balance(), INT_MAX);
  // INT_MIN has no positive counterpart in an int, so negating it directly would overflow. The
  // credit still has to end at the limit.
  CurrencyManager::Buy(INT_MIN, CurrencyType::COINS, Reason::DEV);
  EXPECT_EQ(coins.Balance(), INT_MAX);
  // The absolute value of INT_MIN + 1 is INT_MAX, exactly the balance held, so it is just
  // affordable.
  EXPECT_TRUE(CurrencyManager::CanBuy(INT_MIN + 1, CurrencyType::COINS));
  coins.SetBalance(5);
  EXPECT_FALSE(CurrencyManager::CanBuy(INT_MIN, CurrencyType::COINS));
  EXPECT_EQ(CurrencyManager::NeedMoreMoney(INT_MAX, CurrencyType::COINS), INT_MAX - 5);
  // Unlike CanBuy, the shortfall does not take the absolute amount: a negative price needs nothing
  // more.
  EXPECT_EQ(CurrencyManager::NeedMoreMoney(INT_MIN, CurrencyType::COINS), 0);
  coins.SpendMoney(INT_MIN);
  EXPECT_EQ(coins.Balance(), INT_MAX);
  // A conversion at a large rate stops at the limit too.
  CurrencyManager::SetMoney(INT_MAX - 1, CurrencyType::CRYSTALS);
  CurrencyManager::ConvertMoney(1000, 1e9f, CurrencyType::CRYSTALS, CurrencyType::COINS);
  EXPECT_EQ(coins.Balance(), INT_MAX);
  // The full 1000 crystals are taken although the coins were already at the limit: INT_MAX - 1 -
  // 1000.
  EXPECT_EQ(Crystals().Balance(), INT_MAX - 1001);
  EXPECT_EQ(CurrencyManager::ConvertMoney(CurrencyItem(INT_MAX, CurrencyType::CRYSTALS), 125.f, CurrencyType::COINS).Money,
            INT_MAX);
  // Crystals for the largest shortfall stay an integer.
  CurrencyItem result;
  // At 125 coins per crystal this rounds up to 17179870 crystals, which would buy 2147483750
  // coins, 103 more than an int can hold. The coin result therefore needs limiting as well as the
  // crystal count.
  auto crystals = CurrencyItem(INT_MAX, CurrencyType::COINS).NeedCrystalsForConversion(&result);
  ASSERT_TRUE(crystals);
  EXPECT_GT(crystals->Money, 0);
  EXPECT_GT(result.Money, 0);
}

TEST_F(CurrencyTest, StoredBalancesAreReadAsTheyStandOrFallBack) {
  EXPECT_EQ(Coins().Balance(), 100) << "a new player starts with the starting balance";
  EXPECT_EQ(Crystals().Balance(), 0);
  EXPECT_EQ(Prefs::GetInt("Currency_COINS", -1), 100) << "stored at once, with its integrity data";
  Coins().SetBalance(640);
  Crystals().SetBalance(12);
  NewProcess();
  EXPECT_EQ(Coins().Balance(), 640);
  EXPECT_EQ(Crystals().Balance(), 12);

  // Changed outside the game: 0 for this run and the key goes, then the default on the next start.
  Prefs::SetInt("Currency_COINS", 99999);
  // Only the values are overwritten. The integrity data still belongs to 640 and 12, so
  // verification fails at the next load.
  Prefs::SetInt("Currency_CRYSTALS", 5000);
  NewProcess();
  {
    // The capture opens before the first read because loading, and the error it logs, happens
    // there and not during the restart.
    Engine::Log::Capture cap;
    EXPECT_EQ(Coins().Balance(), 0);
    EXPECT_EQ(Crystals().Balance(), 0);
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "CoreDataProtection.CheckData : StartProtection status: False"));
  }
  // Removing the key is what lets the next start treat the player as new and give 100 coins,
  // instead of failing verification again.
  EXPECT_FALSE(Prefs::HasKey("Currency_COINS"));
  EXPECT_FALSE(Prefs::HasKey("Currency_CRYSTALS"));
  NewProcess();
  EXPECT_EQ(Coins().Balance(), 100);
  EXPECT_EQ(Crystals().Balance(), 0);

  // Not a number: the default, with an error line, stored again so the next start reads it.
  Prefs::SetString("Currency_COINS", "lots");
  Prefs::SetString("Currency_TOKENS", "");
  NewProcess();
  {
    Engine::Log::Capture cap;
    EXPECT_EQ(Coins().Balance(), 100);
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance(), 0);
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "Currency.LoadFromPrefs : the key (Currency_COINS) does not hold a number"));
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "Currency_TOKENS"));
  }
  // The text has been replaced by an integer, so the start that follows loads without another
  // error.
  EXPECT_EQ(Prefs::TypeOf("Currency_COINS"), Engine::PrefsType::Int);
  EXPECT_EQ(Prefs::GetInt("Currency_TOKENS", -1), 0);
  NewProcess();
  {
    Engine::Log::Capture cap;
    EXPECT_EQ(Coins().Balance(), 100);
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance(), 0);
    EXPECT_FALSE(cap.Contains(Engine::LogLevel::Error, ""));
  }

  // A negative stored balance with good integrity data reads as 0 and is stored as 0.
  Prefs::SetInt("Currency_CANDY", -7);
  // Matching integrity data gets -7 past verification, so the clamp itself is tested. With a
  // mismatch the key would be removed and the GetInt below would return its fallback of -1.
  CoreDataProtection::WriteCheckData("Currency_CANDY", "-7");
  NewProcess();
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::CANDY).Balance(), 0);
  EXPECT_EQ(Prefs::GetInt("Currency_CANDY", -1), 0);

  // The configured starting balance is the default of a player who has none.
  Prefs::DeleteKey("Currency_COINS");
  NewProcess();
  // Set before the first lookup after the restart, since the default is applied when the balance
  // loads.
  CoreDataLoader::coinsStartingBalance() = 250;
  EXPECT_EQ(Coins().Balance(), 250);
  EXPECT_EQ(Coins().DefaultMoney(), 250);
}

// Balance() verifies the value it returns, while GetBalance() and CanBuy() work on the held value
// as it is. A failed verification sets the balance to 0, stores that and raises the change event.
TEST_F(CurrencyTest, ABalanceChangedInMemoryIsZeroAtTheNextVerifiedRead) {
  Coins().SetBalance(300);
  CurrencyTestAccess::Poke(Coins(), 1000000);
  EXPECT_EQ(Coins().GetBalance(), 1000000);  // the unverified read sees it
  // Has to come before the first Balance() call, which would reset the altered amount. 5000 is
  // affordable only against the altered million, not against the 300 that was set.
  EXPECT_TRUE(CurrencyManager::CanBuy(5000, CurrencyType::COINS));
  int changes = 0;
  auto sub = Coins().onBalanceChange.Subscribe([&] { ++changes; });
  EXPECT_EQ(Coins().Balance(), 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Prefs::GetInt("Currency_COINS", -1), 0);
  EXPECT_EQ(Coins().BalanceItem(), CurrencyItem(0, CurrencyType::COINS));
}

TEST_F(CurrencyTest, CrystalsForAShortfall) {
  struct Case {
    CurrencyItem amount;
    int coinsPerCrystal;
    std::optional<CurrencyItem> crystals;
    CurrencyItem result;  // what the crystals buy (coins only)
  };
  // A value no row's conversion produces. Finding it unchanged afterwards proves that the output
  // is written for coin amounts only.
  const CurrencyItem untouched(-42, CurrencyType::TICKET);
  const Case cases[] = {
      {{700, CurrencyType::COINS}, 125, CurrencyItem(6, CurrencyType::CRYSTALS), {750, CurrencyType::COINS}},
      {{125, CurrencyType::COINS}, 125, CurrencyItem(1, CurrencyType::CRYSTALS), {125, CurrencyType::COINS}},
      {{126, CurrencyType::COINS}, 125, CurrencyItem(2, CurrencyType::CRYSTALS), {250, CurrencyType::COINS}},
      {{150, CurrencyType::COINS}, 100, CurrencyItem(2, CurrencyType::CRYSTALS), {200, CurrencyType::COINS}},
      {{0, CurrencyType::COINS}, 125, CurrencyItem(0, CurrencyType::CRYSTALS), {0, CurrencyType::COINS}},
      {{9, CurrencyType::CRYSTALS}, 125, CurrencyItem(9, CurrencyType::CRYSTALS), untouched},
      {{9, CurrencyType::TOKENS}, 125, std::nullopt, untouched},
      {{9, CurrencyType::CANDY}, 125, std::nullopt, untouched},
      {{9, CurrencyType::TICKET}, 125, std::nullopt, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount.FormattedValue() + " at " + std::to_string(c.coinsPerCrystal));
    // The rate is shared state, so it is set before each conversion. The last row leaves it at
    // 125, the rate the purchase table counts on.
    CurrencyItem::COINS_PER_CRYSTAL() = c.coinsPerCrystal;
    CurrencyItem result = untouched;
    EXPECT_EQ(c.amount.NeedCrystalsForConversion(&result), c.crystals);
    EXPECT_EQ(result, c.result);
  }
  // The currency takes part in the hash, so equal amounts in different currencies give different
  // values here, in line with Equals.
  EXPECT_EQ(CurrencyItem(5, CurrencyType::COINS).GetHashCode(), 5u);
  EXPECT_EQ(CurrencyItem(5, CurrencyType::CRYSTALS).GetHashCode(), 7u);
  EXPECT_TRUE(CurrencyItem(5, CurrencyType::CRYSTALS).Equals(CurrencyItem(5, CurrencyType::CRYSTALS)));
  EXPECT_FALSE(CurrencyItem(5, CurrencyType::CRYSTALS).Equals(CurrencyItem(5, CurrencyType::COINS)));
  const auto config = CurrencyItem(80, CurrencyType::CRYSTALS).ToCurrencyConfigItem();
  EXPECT_EQ(config.count, 80);
  EXPECT_EQ(config.type, CurrencyType::CRYSTALS);
  // The formatted amount drops the sign and groups the thousands, so a negative value reads like a
  // positive one.
  EXPECT_EQ(CurrencyItem(-1234, CurrencyType::TOKENS).FormattedValue(), "1 234");
  EXPECT_EQ(CurrencyItem(3, CurrencyType::TOKENS).FormattedType(), "");
}

TEST_F(CurrencyTest, ConversionsMoveAtMostTheBalance) {
  CurrencyManager::SetMoney(200, CurrencyType::CRYSTALS);
  CurrencyManager::SetMoney(0, CurrencyType::COINS);
  // 500 crystals are requested but only 200 are held, so 200 are converted: 200 * 125 = 25000
  // coins.
  CurrencyManager::ConvertMoney(500, 125.f, CurrencyType::CRYSTALS, CurrencyType::COINS);
  EXPECT_EQ(Crystals().Balance(), 0);
  EXPECT_EQ(Coins().Balance(), 25000);
  CurrencyManager::ConvertMoney(500, 2.f, CurrencyType::CRYSTALS, CurrencyType::COINS);  // nothing left
  EXPECT_EQ(Coins().Balance(), 25000);
  CurrencyManager::SetMoney(7, CurrencyType::TOKENS);
  CurrencyManager::ConvertAllMoney(0.5f, CurrencyType::TOKENS, CurrencyType::CRYSTALS);
  // All 7 tokens are taken although they yield 3.5 crystals; the half lost to truncation is not
  // kept as a token.
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance(), 0);
  EXPECT_EQ(Crystals().Balance(), 3);  // 3.5 truncated
  // Truncation goes toward zero, so -3.5 becomes -3 and not -4. This overload returns the
  // converted item and accepts a negative amount.
  EXPECT_EQ(CurrencyManager::ConvertMoney(CurrencyItem(-7, CurrencyType::COINS), 0.5f, CurrencyType::CRYSTALS),
            CurrencyItem(-3, CurrencyType::CRYSTALS));
}

TEST_F(CurrencyTest, TheRegistryMakesOneObjectPerCurrencyUntilCleared) {
  Currency* first = &Coins();
  EXPECT_EQ(first, &Coins());
  first->SetBalance(77);
  int enabledChanges = 0;
  auto sub = first->onEnableChanged.Subscribe([&] { ++enabledChanges; });
  first->DisableCurrency();
  // Disabling an already disabled currency changes nothing, so the event count stays at 1.
  first->DisableCurrency();
  EXPECT_FALSE(first->Enabled());
  EXPECT_EQ(enabledChanges, 1);
  // After this the old pointer is no longer used. The next lookup makes a new object that takes
  // its balance from stored settings but starts enabled.
  CurrencyManager::ClearAllCurrency();
  Currency& again = Coins();
  EXPECT_EQ(again.Balance(), 77) << "loaded from stored settings again";
  EXPECT_TRUE(again.Enabled()) << "the switch is not stored";
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 77);
  EXPECT_EQ(again.ToString(), "77" + std::string(TextPresets::COINS));
}
