/*
 * Implements the setters that do more than store a value: they clamp it, raise the matching event
 * and, for records, write it through to the level's entry in CoreData::AllLevel(). Money takes a
 * second path, through a hook that another subsystem registered and that is looked up under a
 * fixed key. The hook tables are shared by all runs, while the values belong to each object.
 * levelID_ must be set before a record setter is called, since it selects the entry written.
 */
#include "core/state/LevelParam.h"

#include <algorithm>

#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "platform/registry.h"

namespace DH {

namespace {
// Kept for the process, as the program's composition is: a fresh game context finds them.
Engine::Registry<std::string, LevelParam::CreditHook>& CreditHooks() {
  // Built on the first call, so a registration made during static initialisation still finds a
  // constructed table.
  static Engine::Registry<std::string, LevelParam::CreditHook> table("run hook");
  return table;
}
Engine::Registry<std::string, LevelParam::KeepsOutOfRecordsHook>& RecordsHooks() {
  static Engine::Registry<std::string, LevelParam::KeepsOutOfRecordsHook> table("run hook");
  return table;
}
constexpr const char* kCredit = "LevelParam.Credit";
constexpr const char* kKeepsOutOfRecords = "LevelParam.KeepsOutOfRecords";

// The challenge modes (moon challenges, the daily challenge, the developer mode) keep their runs
// out of the planet records.
bool InChallengeMode() {
  const LevelParam::KeepsOutOfRecordsHook* hook = RecordsHooks().Find(kKeepsOutOfRecords);
  // A missing hook and an empty std::function both count as no challenge mode; calling an empty
  // one would throw.
  return hook && *hook && (*hook)();
}

void Credit(int money, CurrencyType type) {
  const LevelParam::CreditHook* hook = CreditHooks().Find(kCredit);
  if (hook && *hook) (*hook)(money, type);
}

LevelData* RecordOf(int id) {
  auto it = CoreData::AllLevel().find(id);
  return it == CoreData::AllLevel().end() ? nullptr : &it->second;
}
}  // namespace

bool LevelParam::RegisterCredit(const std::string& owner, CreditHook hook) {
  return CreditHooks().Add(kCredit, owner, std::move(hook));
}

bool LevelParam::RegisterKeepsOutOfRecords(const std::string& owner, KeepsOutOfRecordsHook hook) {
  return RecordsHooks().Add(kKeepsOutOfRecords, owner, std::move(hook));
}

void LevelParam::setRealTimePoint(std::shared_ptr<std::vector<double>> points) {
  realTimePoint_ = points ? std::move(points) : std::make_shared<std::vector<double>>();
  RealTimePointWasChanged.Raise();
}

void LevelParam::setRecordMileage(float v) {
  recordMileage_ = v;
  // The run's own copy changes in every case; a challenge mode or an unknown level id holds back
  // only the write to the level's record.
  if (LevelData* d = RecordOf(levelID_); d && !InChallengeMode()) d->RecordMileage = v;
}

void LevelParam::setRecordFlightTime(float v) {
  if (CoreData::gameState() == CoreData::GameState::criticalAltitude) return;
  recordFlightTime_ = v;
  if (LevelData* d = RecordOf(levelID_); d && !InChallengeMode()) d->RecordFlightTime = v;
}

void LevelParam::setEnergy(float v) {
  // The limit applies first, so it must be set before the energy: with a limit of 50,
  // setEnergy(70) stores 50, but with the limit of 0 that clearLevel leaves, it stores 0 and
  // raises energyIsEmpty.
  if (v > energyLimit_) v = energyLimit_;
  if (v <= 0) {
    energy_ = 0;
    energyIsEmpty.Raise();
  } else {
    energy_ = v;
  }
  energyWasChanged.Raise();
}

void LevelParam::setMileage(float v) {
  mileage_ = v <= 0 ? 0 : v;
  mileageWasChanged.Raise();
}

void LevelParam::setMileageVector(float v) {
  mileageVector_ = v <= 0 ? 0 : v;
  mileageVectorWasChanged.Raise();
}

void LevelParam::setMaxLevelLenght(float v) {
  if (v == maxLevelLenght_) return;
  maxLevelLenght_ = v <= 0 ? 0 : v;
  maxLevelLenghtWasChanged.Raise();
}

void LevelParam::setFlightTime(float v) {
  if (CoreData::gameState() == CoreData::GameState::criticalAltitude) return;
  flightTime_ = v <= 0 ? 0 : v;
  flightTimeWasChanged.Raise();
}

void LevelParam::addCoin(int addedCoin) {
  // Only the run's totals stop at 0: with Coin at 3, addCoin(-5) leaves 0, yet the hook receives
  // -5.
  Coin = std::max(Coin + addedCoin, 0);
  CoinAccum = std::max(CoinAccum + addedCoin, 0);
  coinWasChanged.Raise();
  Credit(addedCoin, CurrencyType::COINS);
}

void LevelParam::addCurrency(const CurrencyItem& item) {
  if (item.CurrencyType == CurrencyType::COINS) {
    Coin = std::max(Coin + item.Money, 0);
    CoinAccum = std::max(CoinAccum + item.Money, 0);
    coinWasChanged.Raise();
  }
  Credit(item.Money, item.CurrencyType);
}

void LevelParam::addCrystals(int crystals) {
  Credit(crystals, CurrencyType::CRYSTALS);
}

void LevelParam::addCandy(int candy) {
  Credit(candy, CurrencyType::CANDY);
}

void LevelParam::clearLevel() {
  turboIsActivated = anyPartWasBroken = alreadyActiveVideo = false;
  // Written directly, because the setters would raise their events.
  energyLimit_ = energyRealLimit_ = energy_ = 0;
  flightTime_ = mileage_ = mileageVector_ = altitude_ = 0;
  Coin = CoinAccum = 0;
  setProgress(0);
  countOfBox = countOfRefuel = 0;
  countOfUsingCheckpoint_ = 0;
  GamePhoto.reset();
  // Emptied in place, so other holders of the shared list see it empty too.
  realTimePoint_->clear();
}

}  // namespace DH
