#pragma once
// The lottery's prize entries, pools and item tables. Every board awards one real prize; which
// kind is decided by four pools of entries worked through board by board (pools 0 to 2 once each,
// pool 3 again and again). The remote configuration replaces the pools and the three maps whole.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/state/LotteryPrizeKinds.h"
#include "platform/context.h"
#include "platform/prefs_array.h"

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
  bool operator==(const LotteryPrize&) const = default;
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

  // Chooses the board's entry among those not yet handed over and stores its position; none
  // (and -1) when the pool is used up.
  std::optional<LotteryPrize> GetRandomUnusedRealPrize();
  int GetRandomUnusedRealPrizeId();
};

class LotteryPoolData {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;    // the pool in use and the next entry to reveal
  static constexpr int NUMBER_OF_POOLS = 4;
  static bool& LotteryEnabled();
  static std::map<int, float>& FakePrizeProb();
  static std::map<int, LotteryPrize::PrizeCategory>& RarePrizes();
  static std::map<int, LotteryPrize::PrizeCategory>& CommonPrizes();
  static std::map<int, LotteryPrize::PrizeCategory>& CoinPrizes();
  static const std::vector<int>& LotteryCollectionRealPrizesIds();
  static std::vector<LotteryPool>& LotteryPoolValues();
  // The weighted walks follow the built-in order of the decoy weights, not the keys' order.
  static std::vector<int>& FakePrizeOrder();

  static Engine::Quaternion LotteryPrizeToQuaternion(const LotteryPrize& prize);
  static LotteryPrize QuaternionToLotteryPrize(const Engine::Quaternion& q);

  // The position of the pool in use, bounded by the table (-1 until loaded).
  static int CurrentPoolIndex();
  static void setCurrentPoolIndex(int value);
  static int NextPrizeToOpenIndex();
  static void setNextPrizeToOpenIndex(int value);
  static LotteryPool* CurrentPoolValue();

  // Reads the pool state from the store (fresh flags stored for a pool that has none).
  static void LoadPoolState();
  // Moves on to the next pool (the last one starts over) with fresh flags.
  static void AdvancePool();
  // Flags the chosen entry of the pool in use as handed over; false when none is chosen.
  static bool MarkGiven();
};

struct LotteryPoolData::Tuning {
  bool LotteryEnabled = true;
  std::map<int, float> FakePrizeProb;
  std::vector<int> FakePrizeOrder;
  std::map<int, LotteryPrize::PrizeCategory> RarePrizes;
  std::map<int, LotteryPrize::PrizeCategory> CommonPrizes;
  std::map<int, LotteryPrize::PrizeCategory> CoinPrizes;
  std::vector<LotteryPool> LotteryPoolValues;
  Tuning();
};

inline auto LotteryPoolData::LotteryEnabled() -> bool& { return DH::Ctx<Tuning>().LotteryEnabled; }
inline auto LotteryPoolData::FakePrizeProb() -> std::map<int, float>& { return DH::Ctx<Tuning>().FakePrizeProb; }
inline auto LotteryPoolData::FakePrizeOrder() -> std::vector<int>& { return DH::Ctx<Tuning>().FakePrizeOrder; }
inline auto LotteryPoolData::RarePrizes() -> std::map<int, LotteryPrize::PrizeCategory>& { return DH::Ctx<Tuning>().RarePrizes; }
inline auto LotteryPoolData::CommonPrizes() -> std::map<int, LotteryPrize::PrizeCategory>& { return DH::Ctx<Tuning>().CommonPrizes; }
inline auto LotteryPoolData::CoinPrizes() -> std::map<int, LotteryPrize::PrizeCategory>& { return DH::Ctx<Tuning>().CoinPrizes; }
inline auto LotteryPoolData::LotteryPoolValues() -> std::vector<LotteryPool>& { return DH::Ctx<Tuning>().LotteryPoolValues; }

}  // namespace DH::MiniGame
