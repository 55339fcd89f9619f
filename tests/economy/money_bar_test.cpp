#include <gtest/gtest.h>

#include "content/scenes/MenuPages.h"
#include "core/profile/CoreDataProtection.h"
#include "economy/bars/MoneyBar.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/input.h"
#include "economy/CurrencyTestAccess.h"
#include "support/GameFixture.h"


using namespace DH;

namespace {

// Bars as the currency bar has them, on a holder of the test's own.
class MoneyBarTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CoreDataProtection::CheckData("start", "");
    holder = Engine::CreateGameObject("Holder");
  }
  MoneyBar* Bar(CurrencyType type, bool plus) {
    rt().BeginBuild();
    MoneyBar* bar = Content::BuildMoneyBar(&holder->transform(), "Bar", type, plus);
    rt().EndBuild();
    rt().RunFrames(1);
    return bar;
  }
  // What the number shows once its counting has settled.
  std::string Shown(MoneyBar* bar) {
    rt().RunFrames(150);
    return bar->currencyCounterText->textMesh->MainMesh()->text();
  }
  Engine::GameObject* holder = nullptr;
};

}  // namespace

TEST_F(MoneyBarTest, TheNumberFollowsItsOwnCurrencyOnly) {
  CurrencyManager::SetMoney(1234567, CurrencyType::CRYSTALS);
  MoneyBar* bar = Bar(CurrencyType::CRYSTALS, true);
  EXPECT_EQ(Shown(bar), "1 234 567");
  CurrencyManager::SetMoney(20, CurrencyType::CRYSTALS);
  EXPECT_EQ(Shown(bar), "20");
  CurrencyManager::SetMoney(999, CurrencyType::COINS);
  EXPECT_EQ(Shown(bar), "20");
  // A change while the bar is off is shown when it is on again.
  bar->gameObject().SetActive(false);
  CurrencyManager::SetMoney(75, CurrencyType::CRYSTALS);
  bar->gameObject().SetActive(true);
  EXPECT_EQ(Shown(bar), "75");
  // The bar shows the verified balance: one changed behind the game's back shows as 0.
  CurrencyTestAccess::Poke(CurrencyManager::GetCurrency(CurrencyType::CRYSTALS), 5000);
  bar->gameObject().SetActive(false);
  bar->gameObject().SetActive(true);
  EXPECT_EQ(Shown(bar), "0");
}

TEST_F(MoneyBarTest, ADisabledCurrencyHidesItsBarUntilTheOwnerShowsIt) {
  MoneyBar* bar = Bar(CurrencyType::TOKENS, true);
  Currency& tokens = CurrencyManager::GetCurrency(CurrencyType::TOKENS);
  tokens.DisableCurrency();
  EXPECT_FALSE(bar->gameObject().activeSelf());
  tokens.EnableCurrency();
  EXPECT_FALSE(bar->gameObject().activeSelf()) << "a hidden bar no longer follows its currency";
  tokens.SetBalance(30);
  bar->gameObject().SetActive(true);
  EXPECT_TRUE(bar->gameObject().activeSelf());
  EXPECT_EQ(Shown(bar), "30");
  // Shown while the currency is off, the bar hides itself at once.
  tokens.DisableCurrency();
  bar->gameObject().SetActive(true);
  EXPECT_FALSE(bar->gameObject().activeSelf());
}

TEST_F(MoneyBarTest, PressScalesOnlyWithAPlusIconAndClicksGoToTheOwner) {
  MoneyBar* withPlus = Bar(CurrencyType::CRYSTALS, true);
  MoneyBar* without = Bar(CurrencyType::COINS, false);
  int clicks = 0;
  auto s1 = withPlus->OnClick.Subscribe([&] { ++clicks; });
  auto s2 = without->OnClick.Subscribe([&] { clicks += 10; });
  const Engine::TouchInfo touch{};
  withPlus->barUIItem->onDown.Raise(touch);
  without->barUIItem->onDown.Raise(touch);
  rt().RunFrames(12);  // 0.2 s: the 0.1 s press animation has ended
  EXPECT_NEAR(withPlus->transform().localScale().x, 1.05f, 1e-4f);
  EXPECT_NEAR(without->transform().localScale().x, 1.0f, 1e-4f);
  withPlus->barUIItem->onUp.Raise(touch);
  rt().RunFrames(12);
  EXPECT_NEAR(withPlus->transform().localScale().x, 1.0f, 1e-4f);
  withPlus->barUIItem->onClick.Raise(touch);
  without->barUIItem->onClick.Raise(touch);
  EXPECT_EQ(clicks, 11) << "a click is raised with or without the plus icon";
  // A hidden plus icon: no scaling, the click still counts.
  withPlus->disablePlusIcon();
  withPlus->barUIItem->onDown.Raise(touch);
  rt().RunFrames(12);
  EXPECT_NEAR(withPlus->transform().localScale().x, 1.0f, 1e-4f);
  withPlus->barUIItem->onClick.Raise(touch);
  EXPECT_EQ(clicks, 12);
  withPlus->enablePlusIcon();
  EXPECT_TRUE(withPlus->pluseIconSprite->gameObject().activeSelf());
  // A disabled bar hears nothing.
  withPlus->gameObject().SetActive(false);
  withPlus->barUIItem->onClick.Raise(touch);
  EXPECT_EQ(clicks, 12);
}

TEST_F(MoneyBarTest, ABarWithoutAClickableAreaNeverRaisesItsClick) {
  rt().BeginBuild();
  MoneyBar* bar = Content::BuildMoneyBar(&holder->transform(), "Bar", CurrencyType::COINS, true);
  Engine::UICollider* item = bar->barUIItem.get();
  bar->barUIItem.reset();
  rt().EndBuild();
  rt().RunFrames(1);
  int clicks = 0;
  auto sub = bar->OnClick.Subscribe([&] { ++clicks; });
  item->onClick.Raise(Engine::TouchInfo{});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Shown(bar), "100");
}
