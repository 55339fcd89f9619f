// The shop's pages in the real race scene, opened as the player opens them: the build screen's
// shop button, then a category tile. The tiles' states (for sale, owned, worn, sold out, locked by
// an event that is not running, not for sale, leading to a pack offer), purchases that are short
// of coins (the box opens, nothing changes; crystals pay the rest), and what the pages refuse.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "economy/shop/ShopPages.h"
#include "economy/shop/SplashCoinsShop.h"
#include "gameplay/controller/GameController.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/support/RaceFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "tests/support/GameFixture.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

using Cat = PlaneGetEquipment::PlaneCategory;
using State = PlaneGetEquipment::PlaneState;
using PT = CoreDataShop::PartType;

class ShopPages : public RaceTest {
 protected:
  // The build screen of Earth for a player past the tutorial.
  void OpenBuildScreen(int coins, int crystals = 0) {
    // What the boot loads: the equipment records and the worn default of each slot.
    CoreDataAssetLoader::loadEquipmentAsset();
    CoreDataLoader::LoadEquipment();
    GiveStarterParts();
    CurrencyManager::GetCurrency(CurrencyType::COINS).SetBalance(coins);
    CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).SetBalance(crystals);
    OpenRace(1, false);
    ASSERT_TRUE(RunUntilState(GS::roverBuilderMenu, 600));
    Run(10);
  }
  static SplashController& Registry() { return *SplashController::Instance(); }
  static GameController* Controller() { return Engine::FindObjectOfType<GameController>(); }
  SplashCategoryShop* OpenCategories() {
    GameController* c = Controller();
    EXPECT_NE(c, nullptr);
    if (!c) return nullptr;
    EXPECT_TRUE(c->btnShop && c->btnShop->gameObject().activeInHierarchy()) << "the build screen shows its shop button";
    if (c->btnShop) c->btnShop->sendOnButtonClickEvent(c->btnShop.get());
    Run(30);
    return dynamic_cast<SplashCategoryShop*>(Registry().GetTopSplash());
  }
  PlaneShopCategory* Tile(SplashCategoryShop* page, Cat c) {
    for (PlaneShopCategory* t : page->allPlanes)
      if (t->category == c) return t;
    return nullptr;
  }
  template <class P>
  P* OpenCategory(Cat c) {
    SplashCategoryShop* page = OpenCategories();
    if (!page) return nullptr;
    PlaneShopCategory* tile = Tile(page, c);
    EXPECT_NE(tile, nullptr);
    if (!tile) return nullptr;
    tile->button->sendOnButtonClickEvent(tile->button.get());
    Run(30);
    return dynamic_cast<P*>(Registry().GetTopSplash());
  }
  static PlaneGetEquipment* PartTile(SplashPartsShop* page, PT type) {
    for (PlaneGetEquipment* t : page->allPlane)
      if (t->partType() == type) return t;
    return nullptr;
  }
  static PlaneGetEquipment* EquipTile(SplashEquipmentShop* page, int id) {
    for (PlaneGetEquipment* t : page->allPlane)
      if (t->equipmentID() == id) return t;
    return nullptr;
  }
  static bool Shown(const Engine::Ref<UI::BaseButton>& b) { return b && b->gameObject().activeSelf(); }
  static bool Shown(const Engine::Ref<Engine::TextMesh>& t) { return t && t->gameObject().activeSelf(); }
  static std::string Text(const Engine::Ref<Engine::TextMesh>& t) { return t ? t->text() : ""; }
  static std::string Text(const Engine::Ref<::ShadowTextMesh>& t) { return t ? t->text() : ""; }
};

TEST_F(ShopPages, TheBuildScreenOpensTheCategoriesWithTheirCounts) {
  ASSERT_NO_FATAL_FAILURE(OpenBuildScreen(5000));
  SplashCategoryShop* page = OpenCategories();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->allPlanes.size(), 6u);
  EXPECT_GT(page->availableWheelCount, 0);
  EXPECT_EQ(Tile(page, Cat::wheels)->AvailableCount(), page->availableWheelCount);
  EXPECT_EQ(page->partsAvailableCount, page->availableWheelCount + page->availableFrameCount + page->availableUtilsCount);
  EXPECT_EQ(page->equipAvailableCount, page->availableCockpitsCount + page->availableClothCount);
  // The tiles stand in two rows of three.
  const float y0 = page->allPlanes[0]->transform().localPosition().y, y3 = page->allPlanes[3]->transform().localPosition().y;
  EXPECT_GT(y0, y3);
  EXPECT_FLOAT_EQ(page->allPlanes[1]->transform().localPosition().y, y0);
  EXPECT_FLOAT_EQ(page->allPlanes[1]->transform().localPosition().x, 0);
}

// What each tile shows, by the player's holdings and the catalogue's record.
TEST_F(ShopPages, TileStatesFollowTheHoldingsAndTheRecords) {
  // A player who owns the top copy count of the sport wheel, and a helmet besides the one worn.
  ASSERT_NO_FATAL_FAILURE(OpenBuildScreen(5000));
  GamePartData::UserParts()[PT::wheel_sport] = CoreDataShop::FindPart(PT::wheel_sport)->CountOfParts();
  CoreDataShop::PurchaseEquipment(124);
  auto* parts = OpenCategory<SplashPartsShop>(Cat::wheels);
  ASSERT_NE(parts, nullptr);
  struct PartCase {
    const char* what;
    PT type;
    bool tile, button;
    std::string buttonText, underText, count;
  };
  const PartCase partCases[] = {
      {"for sale: the next copy's price", PT::wheel_base, true, true, CurrencyItem(400, CurrencyType::COINS).FormattedValue(), "", "2/4"},
      {"all copies owned: sold out", PT::wheel_sport, true, false, "", TextPresets::Get("SOLD_OUT"), "4/4"},
      {"part of the starter pack: leads to the offer", PT::wheel_starterpack, true, true, TextPresets::Get("GET"), "", "0/4"},
      {"of a seasonal event that is not running: no tile", PT::wheel_halloween_front, false, false, "", "", ""},
  };
  for (const PartCase& c : partCases) {
    SCOPED_TRACE(c.what);
    PlaneGetEquipment* t = PartTile(parts, c.type);
    ASSERT_EQ(t != nullptr, c.tile);
    if (!t) continue;
    EXPECT_TRUE(t->gameObject().activeSelf()) << "a wheel tile on the wheels page";
    EXPECT_EQ(Shown(t->frontSide.button), c.button);
    if (c.button) {
      EXPECT_EQ(Text(t->frontSide.gameCoinsMesh), c.buttonText);
    } else {
      EXPECT_EQ(Text(t->frontSide.underbuttonText), c.underText);
    }
    EXPECT_EQ(Text(t->frontSide.countPartMesh), c.count);
  }
  // Only wheels on the wheels page; the other parts are built and hidden.
  for (PlaneGetEquipment* t : parts->allPlane)
    EXPECT_EQ(t->gameObject().activeSelf(), t->category() == Cat::wheels) << t->gameObject().name();
  parts->returnBtnClick();
  Run(20);
  Registry().GetTopSplash()->menuUIItemClick();
  Run(20);

  // A helmet that is no longer for sale, and no offer it leads to.
  CoreDataShop::AllEquipComplect()[129]->CurrencyPrice = CurrencyItem(-1, CurrencyType::COINS);
  auto* equipment = OpenCategory<SplashEquipmentShop>(Cat::clothes);
  ASSERT_NE(equipment, nullptr);
  struct EquipCase {
    const char* what;
    int id;
    bool tile;
    State state;
    bool button;
    std::string text;  // on the button, or in its place
  };
  const EquipCase equipCases[] = {
      {"worn", 120, true, State::Use, false, TextPresets::Get("EQUIPPED")},
      {"owned, not worn", 124, true, State::Purchased, true, TextPresets::Get("EQUIP")},
      {"for sale", 121, true, State::Def, true, CurrencyItem(2500, CurrencyType::COINS).FormattedValue()},
      {"not for sale at price -1", 129, true, State::Def, false, TextPresets::Get("NOT_FOR_SALE")},
      {"part of the starter pack: leads to the offer", 268, true, State::Def, true, TextPresets::Get("GET")},
      {"of a seasonal event that is not running: no tile", 225, false, State::Def, false, ""},
  };
  for (const EquipCase& c : equipCases) {
    SCOPED_TRACE(c.what);
    PlaneGetEquipment* t = EquipTile(equipment, c.id);
    ASSERT_EQ(t != nullptr, c.tile);
    if (!t) continue;
    EXPECT_EQ(t->planeState(), c.state);
    EXPECT_EQ(Shown(t->frontSide.button), c.button);
    EXPECT_EQ(c.button ? Text(t->frontSide.gameCoinsMesh) : Text(t->frontSide.underbuttonText), c.text);
  }
  // A tap on the pack's tile opens the starter pack offer.
  PlaneGetEquipment* xy = EquipTile(equipment, 268);
  ASSERT_NE(xy, nullptr);
  xy->frontSide.button->sendOnButtonClickEvent(xy->frontSide.button.get());
  Run(30);
  EXPECT_EQ(Registry().GetTopSplash()->splashName, SplashNames::SplashStarterPack);
  // Once the pack is given, its tile is let go and shows the item as owned.
  GamePartData::ProvideStarterPack(CoreDataShop::PurchaseType::STARTER_PACK, false);
  Run(30);
  EXPECT_EQ(xy->subWin(), SplashNames::Null);
  EXPECT_EQ(xy->planeState(), State::Purchased);
  EXPECT_EQ(Text(xy->frontSide.gameCoinsMesh), TextPresets::Get("EQUIP"));
}

// Buying with too few coins: the money box opens and nothing changes; with crystals for the rest,
// accepting the box pays the rest in crystals and gives the part.
TEST_F(ShopPages, AShortPurchaseOpensTheMoneyBoxAndCrystalsPayTheRest) {
  struct Case {
    const char* what;
    int crystals;
    bool accept;
    int coinsAfter, crystalsAfter, wheelsAfter;
  };
  // The third basic wheel costs 400: 300 coins short, 3 crystals at 125 coins a crystal.
  const Case cases[] = {
      {"no crystals, the box closed", 0, false, 100, 0, 2},
      {"crystals enough, the box accepted", 10, true, 0, 7, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartGame();
    StartRaceServices();
    ASSERT_NO_FATAL_FAILURE(OpenBuildScreen(100, c.crystals));
    auto* parts = OpenCategory<SplashPartsShop>(Cat::wheels);
    ASSERT_NE(parts, nullptr);
    PlaneGetEquipment* wheel = PartTile(parts, PT::wheel_base);
    ASSERT_NE(wheel, nullptr);
    wheel->frontSide.button->sendOnButtonClickEvent(wheel->frontSide.button.get());
    Run(30);
    MessageBox* box = MessageBox::instance();
    ASSERT_TRUE(box && box->gameObject().activeInHierarchy()) << "the money box opens";
    EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 100) << "nothing is charged before the answer";
    EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_base), 2);
    if (c.accept)
      box->btnGetCoins->OnButtonClick.Raise(&box->btnGetCoins->gameObject());
    else
      box->menuUIItemClick();
    Run(30);
    EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), c.coinsAfter);
    EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::CRYSTALS), c.crystalsAfter);
    EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_base), c.wheelsAfter);
  }
}

// What the pages refuse: a sold-out part and an owned item are not charged again, and a page asked
// for a category it does not have shows its first one and says why.
TEST_F(ShopPages, RefusedPurchasesChargeNothingAndAnUnknownCategoryOpensTheFirst) {
  ASSERT_NO_FATAL_FAILURE(OpenBuildScreen(5000));
  GamePartData::UserParts()[PT::wheel_sport] = CoreDataShop::FindPart(PT::wheel_sport)->CountOfParts();
  auto* parts = OpenCategory<SplashPartsShop>(Cat::wheels);
  ASSERT_NE(parts, nullptr);
  parts->buyAction(PartTile(parts, PT::wheel_sport));
  Run(10);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 5000);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_sport), 4);
  {
    Engine::Log::Capture cap;
    parts->SortShopContentByType(Cat::coins);
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "SplashPartsShop : no part category coins; the wheels are shown"));
  }
  EXPECT_TRUE(PartTile(parts, PT::wheel_base)->gameObject().activeSelf());
  parts->returnBtnClick();
  Run(20);
  Registry().GetTopSplash()->menuUIItemClick();
  Run(20);

  auto* equipment = OpenCategory<SplashEquipmentShop>(Cat::clothes);
  ASSERT_NE(equipment, nullptr);
  PlaneGetEquipment* skull = EquipTile(equipment, 123);
  ASSERT_NE(skull, nullptr);
  // Given by another way while its tile still offers it.
  CoreDataShop::ListPurchasedEquipmentId().push_back(123);
  equipment->buyAction(skull);
  Run(20);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 5000) << "an owned item is not sold again";
  EXPECT_EQ(skull->planeState(), State::Purchased);
  {
    Engine::Log::Capture cap;
    equipment->SortShopContentByType(Cat::wheels);
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "SplashEquipmentShop : no equipment category wheels; the cockpits are shown"));
  }
  for (PlaneGetEquipment* t : equipment->allPlane)
    EXPECT_EQ(t->gameObject().activeSelf(), t->category() == Cat::cockpits) << t->gameObject().name();
}

}  // namespace
}  // namespace DH::Testing
