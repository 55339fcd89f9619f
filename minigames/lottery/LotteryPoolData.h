#pragma once
// The lottery's prize entries, pools and item tables. The remote configuration replaces the
// pools and the three maps whole.
#include <map>
#include <memory>
#include <vector>

namespace DH::MiniGame {

class LotteryPrize {
 public:
  enum class PrizeRarities : int { None = 0, common = 1, rare = 2, coins = 3 };
  enum class PrizeCategory : int { None = 0, part = 1, equip = 2, coins = 3 };

  PrizeRarities prizeRarity = PrizeRarities::None;
  PrizeCategory prizeCategory = PrizeCategory::None;
  int PrizeId = -1;
  int reward = -1;

  LotteryPrize() = default;
  LotteryPrize(PrizeRarities rarity, int prizeId, int rewardValue, PrizeCategory category)
      : prizeRarity(rarity), prizeCategory(category), PrizeId(prizeId), reward(rewardValue) {}
  LotteryPrize(PrizeRarities rarity, int rewardValue, PrizeCategory category)
      : prizeRarity(rarity), prizeCategory(category), reward(rewardValue) {}
};

class LotteryPool {
 public:
  int poolPrizesCount = 5;
  int poolNumber = -1;
  std::shared_ptr<std::vector<LotteryPrize>> poolPrizeList = std::make_shared<std::vector<LotteryPrize>>();
  std::vector<bool> PoolPrizeStatusList;
  int poolRealPrizeIndex = -1;

  LotteryPool() = default;
  LotteryPool(int number, std::shared_ptr<std::vector<LotteryPrize>> prizes, int count)
      : poolPrizesCount(count), poolNumber(number), poolPrizeList(std::move(prizes)) {}
};

class LotteryPoolData {
 public:
  static constexpr int NUMBER_OF_POOLS = 4;
  static inline bool LotteryEnabled = true;
  static inline std::map<int, float> FakePrizeProb;
  static inline std::map<int, LotteryPrize::PrizeCategory> RarePrizes;
  static inline std::map<int, LotteryPrize::PrizeCategory> CommonPrizes;
  static inline std::vector<LotteryPool> LotteryPoolValues = std::vector<LotteryPool>(NUMBER_OF_POOLS);

  static void ResetForTests() {
    LotteryEnabled = true;
    FakePrizeProb.clear();
    RarePrizes.clear();
    CommonPrizes.clear();
    LotteryPoolValues = std::vector<LotteryPool>(NUMBER_OF_POOLS);
  }
};

}  // namespace DH::MiniGame
