#pragma once
// The data of a challenge: level states, attempts (lives) and tries per level. Least form: what
// the profile loader and saver use; the challenge owner completes it.
#include <string>
#include <vector>

#include "core/context/GameContext.h"
#include "platform/events.h"

namespace DH {

class ChallengeData {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;  // what changes while the game runs
  enum class ChallengeStatus : int { LOCKED = 0, UNLOCKED = 1, COMPLETED = 2 };
  static constexpr int REWARD_TIER_COEFFICIENT = 100;

  // Tunables shared by every instance; the remote configuration sets them.
  static int& LIFE_BUY_COUNT();
  static int& LIFE_PRICE();
  static int& LIFE_PRICEADD();
  static int& REWARD_DAILY_CHALLENGE_CRYSTALS();
  static float& CHALLANGE_XP_COEF();
  static float& DC_XP_COEF();

  explicit ChallengeData(std::string name = "Moon") : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  // The level number of today's daily challenge.
  static int GetNextRandomDailyChallenge();

  // Clamped to at least 0; a change is stored under name + "Attempts", saved at the end of the
  // frame (with whatever else the frame wrote) and announced.
  int Attempts() const { return attempts_; }
  void setAttempts(int value);
  // Stored under name + "MaxAttempts", default 3.
  int MaxAttempts();
  void setMaxAttempts(int value);
  Engine::Event<> LivesWasChanged;

  // The level states, read through the profile loader when none are held or too few.
  const std::vector<ChallengeStatus>& LevelsStatus();
  // Takes the states as they are (the loader has normalised them) and recounts.
  void setLevelsStatusFromLoader(std::vector<ChallengeStatus> states);
  // Stores the states under "MoonChallengeLevelsStatus" with their integrity data.
  void StoreLevelsStatus() const;
  int CountOfCompletedLevels() const { return completed_; }
  bool HasLevelsStatus() const { return held_; }

  // Attempts bought today; a changed value is stored through the profile saver.
  static int TodayLiveBoughtCount() { return todayLiveBoughtCount_(); }
  static void setTodayLiveBoughtCount(int value);
  // The price of the next purchase of attempts.
  static int DailyLivePrice() { return LIFE_BUY_COUNT() * LIFE_PRICE() + LIFE_PRICEADD() * todayLiveBoughtCount_(); }
  // Tries per moon level.
  static std::vector<int>& TotalCountOfTry();

  // Plans the notification "<name>Attempts" for the moment the last recharging attempt is back
  // (the alarms "<name>Attempts1" to "<name>Attempts<max>"), or cancels it when none recharges.
  void UpdateNotifiaction();

  // Coins per completed level of tier t (from 1); missing tiers get t x 100 first.
  int GetRewardOfTier(int tierNumber);
  void SetRewardOfTier(int tierNumber, int coins);

 private:
  std::string name_;
  int attempts_ = 0;
  int maxAttempts_ = -1;
  std::vector<ChallengeStatus> states_;
  bool held_ = false;
  int completed_ = 0;
  static int& todayLiveBoughtCount_();
  std::vector<int> tierRewards_;
};

struct ChallengeData::Tuning {
  int LIFE_BUY_COUNT = 3;
  int LIFE_PRICE = 1;
  int LIFE_PRICEADD = 1;
  int REWARD_DAILY_CHALLENGE_CRYSTALS = 2;
  float CHALLANGE_XP_COEF = 10;
  float DC_XP_COEF = 100;
};

struct ChallengeData::Live {
  std::vector<int> TotalCountOfTry{};
  int todayLiveBoughtCount_ = 0;
};

inline auto ChallengeData::LIFE_BUY_COUNT() -> int& { return DH::Ctx<Tuning>().LIFE_BUY_COUNT; }
inline auto ChallengeData::LIFE_PRICE() -> int& { return DH::Ctx<Tuning>().LIFE_PRICE; }
inline auto ChallengeData::LIFE_PRICEADD() -> int& { return DH::Ctx<Tuning>().LIFE_PRICEADD; }
inline auto ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS() -> int& { return DH::Ctx<Tuning>().REWARD_DAILY_CHALLENGE_CRYSTALS; }
inline auto ChallengeData::CHALLANGE_XP_COEF() -> float& { return DH::Ctx<Tuning>().CHALLANGE_XP_COEF; }
inline auto ChallengeData::DC_XP_COEF() -> float& { return DH::Ctx<Tuning>().DC_XP_COEF; }
inline auto ChallengeData::TotalCountOfTry() -> std::vector<int>& { return DH::Ctx<Live>().TotalCountOfTry; }
inline auto ChallengeData::todayLiveBoughtCount_() -> int& { return DH::Ctx<Live>().todayLiveBoughtCount_; }

}  // namespace DH
