/*
 * Draws one unused entry from the current pool, flags it as handed over and moves on to the next
 * pool, copying these steps to the stored settings. LoadPoolState has to run before a draw,
 * because the pool index starts at -1 and CurrentPoolValue then returns null.
 * GetRandomUnusedRealPrize chooses the position that MarkGiven later flags, and AdvancePool starts
 * the following pool with clear flags. The built-in tables and the packing of a prize into four
 * floats are here too.
 */
#include "minigames/lottery/LotteryPoolData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "minigames/MiniRandom.h"
#include "platform/prefs.h"

namespace DH::MiniGame {

namespace {

using R = PrizeRarities;
using C = PrizeCategory;

// An amount goes into reward and PrizeId stays -1: 10000 becomes a coins entry with reward 10000.
// Items get -1 for both, so an entry fixes only their rarity.
std::shared_ptr<std::vector<LotteryPrize>> Entries(std::initializer_list<int> entries) {
  // 1 a common item, 2 a rare one, any other value that many coins.
  auto list = std::make_shared<std::vector<LotteryPrize>>();
  for (int e : entries) {
    if (e == 1)
      list->emplace_back(R::common, -1, C::None);
    else if (e == 2)
      list->emplace_back(R::rare, -1, C::None);
    else
      list->emplace_back(R::coins, e, C::coins);
  }
  return list;
}

// Flags have one key for each pool number, while the chosen position shares a single key between
// the pools.
std::string FlagsKey(int poolNumber) { return "LotteryPrizesStatusOfPool" + std::to_string(poolNumber); }

struct PoolState {
  int currentPoolIndex = -1;
  int nextPrizeToOpenIndex = -1;
};

}  // namespace

// Defined here rather than in the header, so other code can reach the state only through the
// clamping setters.
struct LotteryPoolData::Live : PoolState {};

LotteryPoolData::Tuning::Tuning() {
  const std::pair<int, float> fake[] = {{1, 0.36f},     {2, 0.2f},      {-10000, 0.2f},  {-15000, 0.08f},
                                        {-30000, 0.04f}, {-40000, 0.04f}, {-50000, 0.04f}, {-100000, 0.04f}};
  for (auto [k, w] : fake) {
    FakePrizeProb[k] = w;
    // The map sorts its keys and would start at -100000; this list keeps the order written above,
    // starting at 1.
    FakePrizeOrder.push_back(k);
  }
  for (int k : {-10000, -15000, -30000, -40000, -50000, -100000}) CoinPrizes[k] = C::coins;
  for (int id : {36, 11, 75, 4, 241, 234, 247, 607, 606, 613, 614, 635, 642, 631, 621, 622}) RarePrizes[id] = C::part;
  for (int id : {611, 645, 242, 262}) RarePrizes[id] = C::equip;
  for (int id : {13, 10, 74, 98, 97, 239, 240, 610, 608, 609, 644, 643, 638, 639, 647, 646}) CommonPrizes[id] = C::part;
  for (int id : {632, 95,  96,  189, 481, 483, 484, 480, 264, 250, 475, 329, 333, 342, 327, 326, 334, 331,
                 339, 343, 224, 522, 521, 523, 520, 268, 248, 431, 435, 423, 426, 436, 432, 430, 428, 425,
                 424, 190, 485, 486, 482, 487, 263, 249, 476, 328, 330, 340, 332, 335, 341, 337, 338, 336})
    CommonPrizes[id] = C::equip;
  // The last number sizes the flag list, so it should equal the number of entries: five here, ten
  // for pool 3. Entries beyond it could not be drawn.
  LotteryPoolValues.emplace_back(0, Entries({1, 2, 2, 10000, 30000}), 5);
  LotteryPoolValues.emplace_back(1, Entries({1, 1, 2, 15000, 40000}), 5);
  LotteryPoolValues.emplace_back(2, Entries({1, 1, 2, 15000, 40000}), 5);
  LotteryPoolValues.emplace_back(3, Entries({1, 1, 1, 1, 2, 10000, 10000, 10000, 15000, 100000}), 10);
}

// Fixed in code, unlike the maps in Tuning, so replacing those leaves this list unchanged.
const std::vector<int>& LotteryPoolData::LotteryCollectionRealPrizesIds() {
  static const std::vector<int> ids{631, 642, 75, 635, 622, 621, 645, 613, 614, 607,
                                    606, 609, 608, 611, 4,   241, 234, 247, 242};
  return ids;
}

// Packs as x rarity, y id, z reward, w category; QuaternionToLotteryPrize depends on the same
// order. A float holds whole numbers exactly up to 16777216, so a reward of 100000 survives the
// round trip.
Engine::Quaternion LotteryPoolData::LotteryPrizeToQuaternion(const LotteryPrize& p) {
  return {static_cast<float>(p.prizeRarity), static_cast<float>(p.PrizeId), static_cast<float>(p.reward),
          static_cast<float>(p.prizeCategory)};
}

LotteryPrize LotteryPoolData::QuaternionToLotteryPrize(const Engine::Quaternion& q) {
  // A stored rarity or category of no member reads as None.
  auto member = [](float v, int last) {
    const int i = std::isfinite(v) ? static_cast<int>(v) : 0;
    return i >= 0 && i <= last ? i : 0;
  };
  // Converting a float outside the range of int is undefined, so such values and NaN become -1,
  // the same value an unset id or reward has.
  auto whole = [](float v) { return std::isfinite(v) && std::fabs(v) < 2e9f ? static_cast<int>(v) : -1; };
  return LotteryPrize(static_cast<R>(member(q.x, 3)), whole(q.y), whole(q.z), static_cast<C>(member(q.w, 3)));
}

int LotteryPoolData::CurrentPoolIndex() { return Ctx<Live>().currentPoolIndex; }

void LotteryPoolData::setCurrentPoolIndex(int value) {
  // Bounded by the table, so a configuration of fewer pools is used as far as it goes.
  const int last = std::max(0, static_cast<int>(LotteryPoolValues().size()) - 1);
  // With four pools, 4 is clamped to 3, which is how the last pool repeats. An empty table gives
  // 0, and CurrentPoolValue still returns null for it.
  Ctx<Live>().currentPoolIndex = std::clamp(value, 0, std::min(last, NUMBER_OF_POOLS - 1));
}

int LotteryPoolData::NextPrizeToOpenIndex() { return Ctx<Live>().nextPrizeToOpenIndex; }
// Positions 0 to 11 match the twelve cells of the board.
void LotteryPoolData::setNextPrizeToOpenIndex(int value) { Ctx<Live>().nextPrizeToOpenIndex = std::clamp(value, 0, 11); }

// The pointer leads into the table's vector, so fetch it again after the table is replaced or
// resized.
LotteryPool* LotteryPoolData::CurrentPoolValue() {
  const int i = CurrentPoolIndex();
  auto& pools = LotteryPoolValues();
  return i >= 0 && i < static_cast<int>(pools.size()) ? &pools[i] : nullptr;
}

void LotteryPoolData::LoadPoolState() {
  if (Engine::Prefs::HasKey("LotteryCurrentPoolIndex")) {
    setCurrentPoolIndex(Engine::Prefs::GetInt("LotteryCurrentPoolIndex", 0));
  } else {
    setCurrentPoolIndex(0);
    Engine::Prefs::SetInt("LotteryCurrentPoolIndex", 0);
  }
  // The key ends in a space here and in AdvancePool; both must keep the same spelling or the saved
  // position is lost.
  setNextPrizeToOpenIndex(Engine::Prefs::GetInt("LotteryNextPrizeToOpenIndex ", 0));
  LotteryPool* pool = CurrentPoolValue();
  if (!pool) return;
  pool->poolRealPrizeIndex = Engine::Prefs::GetInt("LotteryPoolRealPrizeIndex", -1);
  std::optional<std::vector<bool>> flags;
  if (Engine::Prefs::HasKey(FlagsKey(pool->poolNumber))) flags = Engine::PrefsArray::TryGetBoolArray(FlagsKey(pool->poolNumber));
  if (flags) {
    // Flags of another length than the pool (the configuration changed it) are fitted to it.
    flags->resize(static_cast<std::size_t>(std::max(0, pool->poolPrizesCount)), false);
    pool->PoolPrizeStatusList = *flags;
  } else {
    // Without flags for this pool, a stored position may belong to another pool, so it is dropped
    // in memory and in the store.
    pool->poolRealPrizeIndex = -1;
    Engine::Prefs::SetInt("LotteryPoolRealPrizeIndex", -1);
    pool->PoolPrizeStatusList.assign(static_cast<std::size_t>(std::max(0, pool->poolPrizesCount)), false);
    Engine::PrefsArray::SetBoolArray(FlagsKey(pool->poolNumber), pool->PoolPrizeStatusList);
  }
}

void LotteryPoolData::AdvancePool() {
  if (LotteryPool* used = CurrentPoolValue()) used->poolRealPrizeIndex = -1;
  setCurrentPoolIndex(CurrentPoolIndex() + 1);
  Engine::Prefs::SetInt("LotteryCurrentPoolIndex", CurrentPoolIndex());
  LoadPoolState();
  if (LotteryPool* pool = CurrentPoolValue()) {
    // This must follow LoadPoolState, which for the repeating last pool reads back the flags of
    // the round just finished.
    pool->PoolPrizeStatusList.assign(static_cast<std::size_t>(std::max(0, pool->poolPrizesCount)), false);
    Engine::PrefsArray::SetBoolArray(FlagsKey(pool->poolNumber), pool->PoolPrizeStatusList);
  }
  setNextPrizeToOpenIndex(0);
  Engine::Prefs::SetInt("LotteryNextPrizeToOpenIndex ", 0);
}

bool LotteryPoolData::MarkGiven() {
  LotteryPool* pool = CurrentPoolValue();
  if (!pool) return false;
  const int i = pool->poolRealPrizeIndex;
  // Covers both no choice (-1) and a stored position beyond a flag list that has become shorter.
  if (i < 0 || i >= static_cast<int>(pool->PoolPrizeStatusList.size())) return false;
  pool->PoolPrizeStatusList[i] = true;
  Engine::Prefs::SetInt("LotteryPoolRealPrizeIndex", i);
  Engine::PrefsArray::SetBoolArray(FlagsKey(pool->poolNumber), pool->PoolPrizeStatusList);
  return true;
}

int LotteryPool::GetRandomUnusedRealPrizeId() {
  std::vector<int> unused;
  // The flags and the entries can differ in length, so only positions present in both are
  // considered.
  const int n = std::min<int>(static_cast<int>(PoolPrizeStatusList.size()), static_cast<int>(poolPrizeList->size()));
  for (int i = 0; i < n; ++i)
    if (!PoolPrizeStatusList[i]) unused.push_back(i);
  // Picks among the free positions with equal weight: flags true, false, true, false, false leave
  // 1, 3 and 4.
  return unused.empty() ? -1 : unused[Random().Range(0, static_cast<int>(unused.size()))];
}

std::optional<LotteryPrize> LotteryPool::GetRandomUnusedRealPrize() {
  const int i = GetRandomUnusedRealPrizeId();
  // Set even when nothing is left, so a following MarkGiven returns false instead of flagging an
  // earlier choice again.
  poolRealPrizeIndex = i;
  if (i < 0) return std::nullopt;
  Engine::Prefs::SetInt("LotteryPoolRealPrizeIndex", i);
  return (*poolPrizeList)[i];
}

}  // namespace DH::MiniGame
