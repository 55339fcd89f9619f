#pragma once
// The lottery's prize entries, pools and item tables. The remote configuration replaces the
// pools and the three maps whole.
#include <map>
#include <memory>
#include <vector>

#include "core/state/LotteryPrizeKinds.h"
#include "platform/context.h"

namespace DH::MiniGame {

class LotteryPrize {
 public:
  using PrizeRarities = ::DH::MiniGame::PrizeRarities;  // core/state/LotteryPrizeKinds.h
  using PrizeCategory = ::DH::MiniGame::PrizeCategory;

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
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  static constexpr int NUMBER_OF_POOLS = 4;
  static bool& LotteryEnabled();
  static std::map<int, float>& FakePrizeProb();
  static std::map<int, LotteryPrize::PrizeCategory>& RarePrizes();
  static std::map<int, LotteryPrize::PrizeCategory>& CommonPrizes();
  static std::vector<LotteryPool>& LotteryPoolValues();
};

struct LotteryPoolData::Tuning {
  bool LotteryEnabled = true;
  std::map<int, float> FakePrizeProb{};
  std::map<int, LotteryPrize::PrizeCategory> RarePrizes{};
  std::map<int, LotteryPrize::PrizeCategory> CommonPrizes{};
  std::vector<LotteryPool> LotteryPoolValues = std::vector<LotteryPool>(NUMBER_OF_POOLS);
};

inline auto LotteryPoolData::LotteryEnabled() -> bool& { return DH::Ctx<Tuning>().LotteryEnabled; }
inline auto LotteryPoolData::FakePrizeProb() -> std::map<int, float>& { return DH::Ctx<Tuning>().FakePrizeProb; }
inline auto LotteryPoolData::RarePrizes() -> std::map<int, LotteryPrize::PrizeCategory>& { return DH::Ctx<Tuning>().RarePrizes; }
inline auto LotteryPoolData::CommonPrizes() -> std::map<int, LotteryPrize::PrizeCategory>& { return DH::Ctx<Tuning>().CommonPrizes; }
inline auto LotteryPoolData::LotteryPoolValues() -> std::vector<LotteryPool>& { return DH::Ctx<Tuning>().LotteryPoolValues; }

}  // namespace DH::MiniGame
