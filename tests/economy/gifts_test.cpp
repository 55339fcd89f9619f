// Gifts: the bundle an event gives (granted once, a planet's record kept), and the card dialog of
// the menu that grants a queue of cards one by one.
#include <gtest/gtest.h>

#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/events/Gift.h"
#include "economy/offers/Gifts.h"
#include "menu/MainMenuCarousel.h"
#include "platform/log.h"
#include "tests/support/MenuFixture.h"
#include "ui/dialogs/SplashController.h"
#include "vehicle/parts/GamePartData.h"

using namespace DH;

namespace {

using PT = CoreDataShop::PartType;

// Content is loaded before the saved data, and both before a test body runs, because the tests
// read part counts, levels and balances straight from those global tables.
class GiftBundle : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CoreDataLoader::LoadContentFromAsset();
    CoreDataLoader::LoadAllData();
  }
};

TEST_F(GiftBundle, IsGrantedOnceAndAPlanetWithARecordKeepsIt) {
  // The planet is already owned and carries a non-zero mileage and try count, so a gift that
  // replaced the entry with a fresh one would show up in the checks on 120 and 5.
  LevelData mars(2, true, true);
  mars.RecordMileage = 120;
  mars.CountOfTry = 5;
  CoreData::AllLevel()[2] = mars;
  // Balances are taken before the gift and compared as differences, so the test does not depend on
  // what a new profile starts with.
  const int coins = CurrencyManager::GetMoney(CurrencyType::COINS);
  const int wheels = GamePartData::GetCountOfPart(PT::wheel_carbon);
  Gift gift(CurrencyItem(250, CurrencyType::COINS), {2, 3}, {}, {PT::wheel_carbon});
  gift.GiveGift();
  // The second call must change nothing: the coins rise by 250, not 500, and the wheels by 1, not
  // 2.
  gift.GiveGift();
  EXPECT_TRUE(gift.GiftGiven());
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins + 250);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_carbon), wheels + 1);
  // Checked before the lookup by index below, which would itself create an entry for planet 3; the
  // assert stops the test if the gift did not add it.
  ASSERT_TRUE(CoreData::AllLevel().count(3));
  EXPECT_TRUE(CoreData::AllLevel()[3].Purchased);
  EXPECT_FLOAT_EQ(CoreData::AllLevel()[2].RecordMileage, 120) << "the planet the player had keeps its record";
  EXPECT_EQ(CoreData::AllLevel()[2].CountOfTry, 5);

  // A gift with zero coins and no items still counts as given, while the balance stays at the
  // first gift's coins + 250.
  Gift nothing(CurrencyItem(0, CurrencyType::COINS));
  nothing.GiveGift();
  EXPECT_TRUE(nothing.GiftGiven());
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins + 250);
  EXPECT_TRUE(nothing.GetGiftSpritesIDs().empty());

  // The pictures: equipment ids, then part types, then the tokens' sprite.
  Gift shown(CurrencyItem(5, CurrencyType::TOKENS), {}, {{EquipmentPackType::helmet, 128}}, {PT::wheel_carbon});
  EXPECT_EQ(shown.GetGiftSpritesIDs(), (std::vector<int>{128, static_cast<int>(PT::wheel_carbon), 108}));
}

class GiftCards : public Testing::MenuTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartGame([] {
      CoreDataLoader::LoadContentFromAsset();
      CoreDataLoader::LoadAllData();
    });
    LoadMenu([] { return DH2::NewMainMenuPlaneGenerator::Instance() != nullptr; });
    // Each dialog on top is closed and given 30 frames to go before the next is looked for, so
    // none is left above the gift dialog to take the taps.
    while (SplashController::Instance()->GetTopSplash()) {
      SplashController::Instance()->CloseSplash();
      Frames(30);
    }
  }
  static SplashGift& Dialog() {
    auto* d = dynamic_cast<SplashGift*>(SplashController::Instance()->splashGift.get());
    EXPECT_NE(d, nullptr);
    return *d;
  }
  // Fill the queue before calling this, and run frames afterwards: the tests look at the dialog
  // only 40 frames later.
  static void Open() { SplashController::Instance()->RegisterOpenedSplash(SplashNames::SplashGift); }
  void TapOk() {
    // The button's world position is projected through the main camera, so the tap goes through
    // real input and lands only while the dialog is in place.
    const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint(Dialog().okBtn->transform().position());
    Engine::Input::Tap({s.x, s.y});
    Frames(40);
  }
  static bool Shown() { return Dialog().gameObject().activeInHierarchy(); }
};

TEST_F(GiftCards, ACardOfNoKindIsSkippedAndEachOkGrantsItsCardThenShowsTheNext) {
  const int coins = CurrencyManager::GetMoney(CurrencyType::COINS);
  const int wheels = GamePartData::GetCountOfPart(PT::wheel_carbon);
  // The queue is cleared first so that only these three cards count; -12345 matches no kind, so
  // the wheel should be the first card shown.
  Dialog().Clear().AddLast(SplashGift::Gift(-12345)).AddLast(SplashGift::Gift(static_cast<int>(PT::wheel_carbon)))
      .AddLast(SplashGift::Gift(106, "Coins", CurrencyType::COINS, 75));
  Open();
  Frames(40);
  ASSERT_TRUE(Shown());
  ASSERT_NE(Dialog().Current(), nullptr);
  EXPECT_EQ(Dialog().Current()->type, SplashGift::Type::Part) << "the card of no kind is dropped";
  EXPECT_FALSE(Dialog().countText->gameObject().activeSelf());
  TapOk();
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_carbon), wheels + 1);
  ASSERT_TRUE(Shown()) << "the second card comes in";
  ASSERT_NE(Dialog().Current(), nullptr);
  EXPECT_EQ(Dialog().Current()->type, SplashGift::Type::Currency);
  EXPECT_EQ(Dialog().countText->mainMesh->text(), "75");
  TapOk();
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins + 75);
  EXPECT_FALSE(Shown()) << "no card left";
}

TEST_F(GiftCards, ACardsOwnActionDecidesAndAQueueOfNothingClosesWithAWarning) {
  const int coins = CurrencyManager::GetMoney(CurrencyType::COINS);
  int pressed = 0;
  // The card's own action takes the place of the grant: it only counts the press, so the 40 coins
  // are never added.
  Dialog().Clear().AddFirst(SplashGift::Gift(106, "Coins", CurrencyType::COINS, 40, [&](SplashGift::Gift&) { ++pressed; }));
  Open();
  Frames(40);
  TapOk();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins) << "the action chose not to grant";

  // The capture has to exist before the dialog opens, since the warning is logged during opening.
  Engine::Log::Capture log;
  // Neither id has a kind, so the queue runs out without a card to show and the dialog closes with
  // no tap.
  Dialog().Clear().AddLast(SplashGift::Gift(-1)).AddLast(SplashGift::Gift(-2));
  Open();
  Frames(40);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "SplashGift.OnEnable (4284ea) : giftType : None"));
}

}  // namespace
