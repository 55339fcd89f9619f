// The lottery's data: the packed form of a prize, the pools worked through board by board, and
// the deal of a board (three real copies and three different decoys, the real prize the first to
// show three times), on a pinned generator; tables too small for the decoys and shorter pool
// tables from a configuration still deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "core/profile/CoreDataLoader.h"
#include "minigames/MiniRandom.h"
#include "minigames/lottery/LotteryMenu.h"
#include "minigames/lottery/LotteryPoolData.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "tests/support/GameFixture.h"

namespace DH::Testing {
namespace {

using MiniGame::LotteryPoolData;
using MiniGame::LotteryPrize;
using MiniGame::PrizeCategory;
using MiniGame::PrizeRarities;

TEST_F(GameTest, APrizePacksIntoFourNumbersAndADamagedOneReadsAsNone) {
  const LotteryPrize coins(PrizeRarities::coins, -100000, 100000, PrizeCategory::coins);
  const Engine::Quaternion q = LotteryPoolData::LotteryPrizeToQuaternion(coins);
  EXPECT_EQ(q, Engine::Quaternion(3, -100000, 100000, 3));
  EXPECT_EQ(LotteryPoolData::QuaternionToLotteryPrize(q), coins);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Engine::Quaternion& bad : {Engine::Quaternion(9, 5, 5, 7), Engine::Quaternion(nan, nan, nan, nan),
                                        Engine::Quaternion(-1, 3e12f, 0, -4)}) {
    const LotteryPrize p = LotteryPoolData::QuaternionToLotteryPrize(bad);
    EXPECT_EQ(p.prizeRarity, PrizeRarities::None);
    EXPECT_EQ(p.prizeCategory, PrizeCategory::None);
  }
}

TEST_F(GameTest, TheFourPoolsAreWorkedThroughOnceAndTheLastOneAgainAndAgain) {
  LotteryPoolData::LoadPoolState();
  EXPECT_EQ(Engine::Prefs::GetInt("LotteryCurrentPoolIndex", -1), 0);
  EXPECT_EQ(Engine::Prefs::GetInt("LotteryPoolRealPrizeIndex", 7), -1);
  EXPECT_EQ(Engine::PrefsArray::GetBoolArray("LotteryPrizesStatusOfPool0"), std::vector<bool>(5, false));
  MiniGame::SetRandom(5);
  const int sizes[] = {5, 5, 5, 10, 10};
  for (int pass = 0; pass < 5; ++pass) {
    const int pool = std::min(pass, 3);
    std::multiset<int> chosen;
    for (int board = 0; board < sizes[pass]; ++board) {
      MiniGame::LotteryPool* p = LotteryPoolData::CurrentPoolValue();
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(LotteryPoolData::CurrentPoolIndex(), pool) << "pass " << pass;
      ASSERT_TRUE(p->GetRandomUnusedRealPrize()) << "pass " << pass << " board " << board;
      chosen.insert(p->poolRealPrizeIndex);
      ASSERT_TRUE(LotteryPoolData::MarkGiven());
      // What is marked survives a restart of the game.
      RestartGame();
      LotteryPoolData::LoadPoolState();
    }
    // Each entry once in a pass, in some order.
    EXPECT_EQ(chosen.size(), static_cast<std::size_t>(sizes[pass]));
    EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), static_cast<std::size_t>(sizes[pass]));
    EXPECT_FALSE(LotteryPoolData::CurrentPoolValue()->GetRandomUnusedRealPrize());
    LotteryPoolData::AdvancePool();
    EXPECT_EQ(Engine::PrefsArray::GetBoolArray("LotteryPrizesStatusOfPool" + std::to_string(std::min(pass + 1, 3))),
              std::vector<bool>(static_cast<std::size_t>(sizes[std::min(pass + 1, 4)]), false));
  }
  EXPECT_EQ(LotteryPoolData::CurrentPoolIndex(), 3);
}

class BoardDeal : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CoreDataLoader::LoadContentFromAsset();
    CoreDataLoader::LoadAllData();
    menu_ = Engine::CreateGameObject("Board")->AddComponent<LotteryMenu>();
  }
  // A new board on the pinned generator, checked for its shape; the real prize's last copy.
  int DealAndCheck(std::uint32_t seed) {
    MiniGame::SetRandom(seed);
    Engine::Prefs::DeleteKey("LotteryGeneratedPrizes");
    menu_->LoadPrefsData();
    menu_->generatePrizesList();
    const auto& dealt = LotteryMenu::menuGeneratedPrizesList();
    EXPECT_EQ(dealt.size(), 12u) << seed;
    if (dealt.size() != 12u || !LotteryMenu::currentRealPrize()) return -1;
    const int real = LotteryMenu::currentRealPrize()->PrizeId;
    std::map<int, std::vector<int>> places;
    for (int i = 0; i < 12; ++i) places[dealt[i].PrizeId].push_back(i);
    EXPECT_EQ(places.size(), 4u) << "one real prize and three different decoys, seed " << seed;
    for (const auto& [id, at] : places) {
      EXPECT_EQ(at.size(), 3u) << id;
      if (id == real) {
        EXPECT_LE(at.back(), 8) << "the real copies lie in the first nine";
      } else {
        EXPECT_EQ(std::count_if(at.begin(), at.end(), [](int i) { return i >= 9; }), 1) << "each decoy once at the end";
        // The real prize is the first of which three show.
        EXPECT_GT(at.back(), places[real].back());
      }
    }
    const int last = LotteryMenu::indexOfLastRealPrize(dealt, *LotteryMenu::currentRealPrize());
    EXPECT_GE(last, 2);
    // The stored board is the dealt one.
    EXPECT_EQ(Engine::PrefsArray::GetQuaternionArray("LotteryGeneratedPrizes").size(), 12u);
    return last;
  }
  LotteryMenu* menu_ = nullptr;
};

TEST_F(BoardDeal, EveryBoardHoldsThreeRealCopiesAndThreeDifferentDecoys) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    DealAndCheck(seed);
  }
}

TEST_F(BoardDeal, TablesTooSmallForThreeDecoysStillDeal) {
  // Only one coin amount and one decoy weight: the decoy draw cannot find three different ids.
  LotteryPoolData::CommonPrizes().clear();
  LotteryPoolData::RarePrizes().clear();
  LotteryPoolData::CoinPrizes() = {{-10000, PrizeCategory::coins}};
  LotteryPoolData::FakePrizeProb() = {{-10000, 1.f}};
  LotteryPoolData::FakePrizeOrder() = {-10000};
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    DealAndCheck(seed);
  }
}

TEST_F(BoardDeal, AShorterPoolTableFromAConfigurationIsUsedAsFarAsItGoes) {
  auto& pools = LotteryPoolData::LotteryPoolValues();
  pools.resize(2);
  // An empty pool is passed over, never dealt from.
  pools[1].poolPrizeList = std::make_shared<std::vector<LotteryPrize>>();
  pools[1].poolPrizesCount = 0;
  Engine::Prefs::SetInt("LotteryCurrentPoolIndex", 3);
  menu_->LoadPrefsData();
  EXPECT_EQ(LotteryPoolData::CurrentPoolIndex(), 1) << "bounded by the table";
  Engine::Prefs::SetInt("LotteryCurrentPoolIndex", 0);
  for (int board = 0; board < 12; ++board) {
    SCOPED_TRACE(board);
    MiniGame::SetRandom(100 + board);
    Engine::Prefs::DeleteKey("LotteryGeneratedPrizes");
    menu_->LoadPrefsData();
    menu_->generatePrizesList();
    ASSERT_LT(LotteryPoolData::CurrentPoolIndex(), 2);
    if (!LotteryMenu::currentRealPrize()) continue;
    EXPECT_EQ(LotteryPoolData::CurrentPoolIndex(), 0) << "the empty pool deals nothing";
    LotteryPoolData::MarkGiven();
  }
}

}  // namespace
}  // namespace DH::Testing
