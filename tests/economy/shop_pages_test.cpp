// The shop's pages in the real race scene, opened as the player opens them: the build screen's
// shop button, then a category tile. The tiles' states (for sale, owned, worn, sold out, locked by
// an event that is not running, not for sale, leading to a pack offer), purchases that are short
// of coins (the box opens, nothing changes; crystals pay the rest), and what the pages refuse.
#include <gtest/gtest.h>

#include <algorithm>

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
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

using Cat = PlaneGetEquipment::PlaneCategory;
using State = PlaneGetEquipment::PlaneState;
using PT = CoreDataShop::PartType;

void Click(UI::BaseButton* b) {
  ASSERT_NE(b, nullptr);
  b->sendOnButtonClickEvent(b);
}

class ShopPages : public RaceTest {
 protected:
  // The build screen of Earth for a player past the tutorial.
  void OpenBuildScreen(int coins, int crystals = 0) {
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

}  // namespace
}  // namespace DH::Testing
