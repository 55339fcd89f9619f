// The draw of the Christmas gifts on the menu's collection page: the first box holds the event's
// cabin; the pool keeps to four candidates and leaves the rare useful items out until eight boxes
// were opened; a candidate the player owns gives way to the next one, three at most; and a box
// after the first costs its 40 tokens when its gift is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/state/GameKeys.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/offers/Gifts.h"
#include "platform/frame_loop.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/events/XmasCollection.h"
#include "tests/support/ProgressionFixture.h"
#include "ui/dialogs/SplashController.h"
#include "ui/pages/PageController.h"

namespace DH::Testing {
namespace {

constexpr int kCabin = XmasCollection::XMAS2016_SNOWMOBILE_CABIN;

class XmasCollectionDraw : public ProgressionGameTest {
 protected:
  XmasCollection* Page() {
    XmasCollection* c = XmasCollection::Instance();
    if (c) c->UpdateView();
    return c;
  }
  // The rare items that make a rover better (the collection marks them rare and useful).
  std::set<int> RareUseful(XmasCollection& c) {
    std::set<int> ids;
    for (const auto& s : c.slots)
      if (s && s->isRare && s->isUseful) ids.insert(s->id);
    return ids;
  }
};

TEST_F(XmasCollectionDraw, TheFirstBoxHoldsTheCabinAndTheRareUsefulItemsWaitForTheEighthBox) {
  Boot();
  XmasCollection* c = Page();
  ASSERT_NE(c, nullptr) << "the menu holds the collection page";
  EXPECT_EQ(XmasCollection::AllGiftCount(), 25);
  EXPECT_EQ(c->GenGift(), kCabin);
  EXPECT_TRUE(Engine::PrefsArray::GetIntArray("Xmas2016Pull").empty()) << "the cabin draws nothing from the pool";

  ASSERT_TRUE(CoreDataShop::PurchaseEquipment(kCabin));
  c = Page();
  const std::set<int> rare = RareUseful(*c);
  ASSERT_FALSE(rare.empty());
  struct Case {
    int opened;
    bool rareMayCome;
  } cases[] = {{0, false}, {7, false}, {8, true}, {20, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.opened);
    XmasCollection::setNumberOfGifts(k.opened);
    bool rareCame = false;
    for (int draw = 0; draw < 60; ++draw) {
      c->setPull({});
      const std::vector<int> pool = c->pull();
      ASSERT_FALSE(pool.empty());
      ASSERT_LE(pool.size(), static_cast<std::size_t>(XmasCollection::SIZE_OF_PULL));
      for (int id : pool) {
        EXPECT_TRUE(c->idToSlot.count(id)) << id << " is no slot of the collection";
        EXPECT_NE(id, kCabin) << "an owned item is not drawn";
        rareCame = rareCame || rare.count(id);
      }
    }
    EXPECT_EQ(rareCame, k.rareMayCome);
  }
}

TEST_F(XmasCollectionDraw, OwnedCandidatesGiveWayToTheNextThreeAtMost) {
  Boot();
  ASSERT_TRUE(CoreDataShop::PurchaseEquipment(kCabin));
  XmasCollection* c = Page();
  ASSERT_NE(c, nullptr);
  // Four owned items in the pool: three are looked at, the fourth is drawn away unlooked.
  for (int id : {225, 224, 521, 527}) ASSERT_TRUE(CoreDataShop::PurchaseEquipment(id)) << id;
  c->setPull({225, 224, 521, 527});
  EXPECT_EQ(c->GenGift(), -1);
  EXPECT_TRUE(Engine::PrefsArray::GetIntArray("Xmas2016Pull").empty());

  // A stored gift the player meanwhile owns is replaced by the next candidate.
  c->setPull({523});
  EXPECT_EQ(c->CheckGift(225), 523);
  // A part is a candidate while the player has fewer than the catalogue lets him own.
  const int track = static_cast<int>(PartType::wheel_track_snowmobile);
  c->setPull({track});
  EXPECT_EQ(c->CheckGift(track), track);
}

TEST_F(XmasCollectionDraw, TheFirstBoxIsFreeAndTheNextCostsFortyTokensWhenItsGiftIsTaken) {
  Boot();
  PutAwayMenuOffers();
  CurrencyManager::SetMoney(45, CurrencyType::TOKENS);
  DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::XmasCollection));
  Run(90);
  XmasBox* box = nullptr;
  for (XmasBox* b : Engine::FrameLoop::FindObjectsOfType<XmasBox>())
    if (b->targetPageId == DH2::Pages::Id::None) box = b;
  ASSERT_NE(box, nullptr);
  auto* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  auto* dialog = dynamic_cast<SplashGift*>(registry->splashGift.get());
  ASSERT_NE(dialog, nullptr);
  struct Step {
    int tokensAfter;
    int opened;
  } steps[] = {{45, 1}, {5, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.opened);
    if (!dialog->gameObject().activeSelf()) {
      EXPECT_EQ(box->stat(), XmasBox::BoxStats::TryGiveGift);
      box->pressButton();
      Run(40);
    }
    ASSERT_TRUE(dialog->gameObject().activeSelf());
    ASSERT_NE(dialog->Current(), nullptr);
    dialog->okBtn->OnButtonClick.Raise(nullptr);
    Run(60);
    EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::TOKENS), s.tokensAfter);
    EXPECT_EQ(XmasCollection::NumberOfGifts(), s.opened);
    EXPECT_EQ(XmasBox::gift(), -1);
  }
  EXPECT_TRUE(CoreDataShop::EquipmentWasPurchased(kCabin));
  EXPECT_EQ(box->stat(), XmasBox::BoxStats::ShowOffer) << "5 tokens buy no box: the button offers tokens";
}

}  // namespace
}  // namespace DH::Testing
