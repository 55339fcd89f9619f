#pragma once
// The data of the challenges: the status of every "Day_" level and of every tier of 10 levels,
// the coin reward of each tier, the attempts with their refill timer and price, the starts per
// level and the daily pick. The challenge mode owns the one instance ("Moon"); the daily
// challenge mode shares it, so both spend one pool of attempts.
#include <random>
#include <string>
#include <vector>

#include "platform/context.h"
#include "core/state/GameKeys.h"
#include "platform/events.h"
#include "ui/util/CurrencyItem.h"

namespace DH {

class ChallengeData {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;    // what changes while the game runs
  // A level's state (core/state/GameKeys.h).
  using ChallengeStatus = ::DH::ChallengeStatus;

  static constexpr int COLUMS_IN_TIER = 5;
  static constexpr int LINES_IN_TIER = 2;
  static constexpr int LEVELS_IN_TIER = COLUMS_IN_TIER * LINES_IN_TIER;
  static constexpr int ERROR = -947975;  // the maximum of attempts, not yet loaded
  static constexpr int REWARD_TIER_COEFFICIENT = 100;
  static constexpr int REWARD_AD_DAILY_CHALLENGE_CRYSTALS = 3;
  static constexpr int REWARD_DAILY_CHALLENGE_SPIN = 1;
  static constexpr int DEFAULT_MAX_ATTEMPTS = 3;
  // The lowest level number a random daily pick draws.
  static constexpr int FIRST_RANDOM_DAILY = 11;

  // Tunables shared by every instance; the remote configuration sets most of them.
  static int& LIFE_BUY_COUNT();
  static int& LIFE_PRICE();
  static int& LIFE_PRICEADD();
  static int& REWARD_DAILY_CHALLENGE_CRYSTALS();
  static float& CHALLANGE_XP_COEF();
  static float& DC_XP_COEF();
  // The fixed daily picks of the first days, as level numbers.
  static const std::vector<int>& PRELOAD_DAILY_CHALLANGE();

  explicit ChallengeData(std::string name = "Moon");
  ChallengeData(const ChallengeData&) = delete;
  ChallengeData& operator=(const ChallengeData&) = delete;
  const std::string& Name() const { return name_; }

  // --- the attempts, as the race flow and the attempts bar see them ---
  int AttemptsBigIcon() const { return 91; }
  int AttemptsSmallIcon() const { return 3; }
  CurrencyItem AttemptsPrice() const { return CurrencyItem(DailyLivePrice(), CurrencyType::CRYSTALS); }
  // Attempts left (name + "Attempts", the maximum when absent), read on first use.
  int Attempts();
  // Clamped at 0 (no upper bound: purchases may go above the maximum); a change updates the
  // refill timer, is stored and flushed, and raises LivesWasChanged.
  void setAttempts(int value);
  Engine::Event<> LivesWasChanged;
  // name + "MaxAttempts", 3 when absent. Setting keeps a full bar full, else starts the refill.
  int MaxAttempts();
  void setMaxAttempts(int value);
  // Seconds until the next attempt returns.
  float NextAttemptsIn();
  bool DoesAttemptsExists() const { return true; }
  // Counts one purchase of attempts for today; the buyer adds the attempts itself.
  void OnBuyAttempts() { setTodayLiveBoughtCount(TodayLiveBoughtCount() + 1); }
  // The name of the refill timer: name + "Attempts".
  std::string TimerName() const { return name_ + "Attempts"; }

  // --- levels and tiers ---
  // The level statuses (index = level number - 1), built by the profile loader on first read
  // and rebuilt when fewer than there are levels; either way a recount follows.
  const std::vector<ChallengeStatus>& LevelsStatus();
  void setLevelsStatus(std::vector<ChallengeStatus> states);
  // What the profile loader hands over; the recount follows (and stores).
  void setLevelsStatusFromLoader(std::vector<ChallengeStatus> states) { setLevelsStatus(std::move(states)); }
  int CompletedCount() const { return completed_; }
  int CountOfCompletedLevels() const { return completed_; }
  bool HasLevelsStatus() const { return held_; }
  // Recounts the completed levels and the tiers (raising both tier events) and stores.
  void UpdateCountOfCompletedLevels();
  // Tier numbers 1 to ceil(n / 10); recounted first when asked before any recount.
  ChallengeStatus GetTierStatus(int tierNumber);
  int GetCountOfCompletedLevelInTier(int tierNumber);
  int CountOfTiers() const;
  // Levels [first, min(first + count, n)) that are not completed become unlocked; the result is
  // UNLOCKED when one of them was not completed, else COMPLETED. With recount, recounts (stores).
  ChallengeStatus UnlockLevels(int firstLevelIndex, int countOfLevels, bool recount = true);
  void LockLevels(int firstLevelIndex, int countOfLevels);
  void SetStatusOfLevel(int levelIndex, ChallengeStatus status);
  // Stores the statuses under name + "ChallengeLevelsStatus" with their integrity data.
  void SaveChallengLevels();
  void StoreLevelsStatus() { SaveChallengLevels(); }
  // Raised by every recount: (tier number, status) for each tier that is not locked, and (tier
  // number, completed levels) for each tier with completed levels.
  Engine::Event<int, ChallengeStatus> ChallengeTierStatusChangedAction;
  Engine::Event<int, int> CountOfCompletedLevelChangedAction;

  // --- tier rewards ---
  // Coins per completed level of tier t (from 1); missing tiers get t x 100 first.
  int GetRewardOfTier(int tierNumber);
  void SetRewardOfTier(int tierNumber, int coins);

  // --- purchases, statistics and the daily pick ---
  static int TodayLiveBoughtCount() { return todayLiveBoughtCount_(); }
  static void setTodayLiveBoughtCount(int value);
  static int DailyLivePrice() { return LIFE_BUY_COUNT() * LIFE_PRICE() + LIFE_PRICEADD() * todayLiveBoughtCount_(); }
  // Starts per level, at index level number - 1.
  static std::vector<int>& TotalCountOfTry();
  // Tries that failed, over the challenge mode's levels.
  int FailsOnDaily();
  // 1 + the index of the first largest start count.
  static int HardestDailyIndex();
  // Today's daily challenge level number.
  static int GetNextRandomDailyChallenge();
  // Drops the first fixed pick (stored as [-1] once none is left).
  static void MoveIndexDailyChallange();
  // The draw of random daily picks (tests seed it).
  static std::mt19937& dailyRandom();

  // Plans the notification of restored attempts.
  void UpdateNotifiaction();

 private:
  void refillTimerUpdate();
  void refill(float overtime, float target);
  void ensureTimer();
  void tierScan(int tier, int begin, int end);
  void legacyAlarm(const std::string& id);
  void legacyCheck();
  static std::vector<int> pickList();

  std::string name_;
  int attempts_ = ERROR;
  int maxAttempts_ = ERROR;
  std::vector<ChallengeStatus> states_;
  bool held_ = false;
  bool recounted_ = false;
  int completed_ = 0;
  std::vector<ChallengeStatus> tierStates_;
  std::vector<int> completedInTier_;
  std::vector<int> tierRewards_;
  Engine::SubscriptionSet relay_;
  static int& todayLiveBoughtCount_();
};

struct ChallengeData::Tuning {
  int LIFE_BUY_COUNT = 3;
  int LIFE_PRICE = 1;
  int LIFE_PRICEADD = 1;
  int REWARD_DAILY_CHALLENGE_CRYSTALS = 2;
  float CHALLANGE_XP_COEF = 10;
  float DC_XP_COEF = 100;
  std::vector<int> PRELOAD_DAILY_CHALLANGE{5, 41, 57, 11, 60, 43, 21, 50, 53, 38};
};

struct ChallengeData::Live {
  std::vector<int> TotalCountOfTry{};
  int todayLiveBoughtCount_ = 0;
  std::mt19937 dailyRandom{0x6d5c7u};
};

}  // namespace DH
