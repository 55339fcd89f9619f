#include "minigames/MinigamesConfiguration.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigSections.h"
#include "minigames/lottery/LotteryPoolData.h"
#include "minigames/roulette/Sectors.h"
#include "platform/datetime.h"
#include "ui/presets/Presets.h"

namespace DH {

void RegisterMinigamesConfiguration() {
  using S = ConfigSections::Section;
  using P = ConfigDataPacket;
  constexpr const char* owner = "minigames";
  // The lottery board deals one pool per stage; a shorter table would leave stages without one.
  ConfigSections::RegisterCheck(S::Lottery, owner, [](const P& p) -> std::optional<std::string> {
    using MiniGame::LotteryPoolData;
    if (!p.Lottery.pools) return std::nullopt;
    const auto& pools = *p.Lottery.pools;
    if (static_cast<int>(pools.size()) < LotteryPoolData::NUMBER_OF_POOLS)
      return std::to_string(pools.size()) + " pools, the lottery needs " + std::to_string(LotteryPoolData::NUMBER_OF_POOLS);
    for (std::size_t i = 0; i < pools.size(); ++i)
      if (pools[i].prizes.empty()) return "pools[" + std::to_string(i) + "] has no prizes";
    return std::nullopt;
  });
  ConfigSections::Register(S::Lottery, 1, owner, [](const P& p) {
    using MiniGame::LotteryPoolData;
    using MiniGame::LotteryPrize;
    const auto& l = p.Lottery;
    if (l.pools) {
      std::vector<MiniGame::LotteryPool> pools;
      pools.reserve(l.pools->size());
      for (const auto& c : *l.pools) {
        auto prizes = std::make_shared<std::vector<LotteryPrize>>();
        for (const auto& z : c.prizes) prizes->emplace_back(z.prizeRarity, z.count, z.prizeCategory);
        const int count = static_cast<int>(prizes->size());
        pools.emplace_back(c.poolNumber, std::move(prizes), count);
      }
      LotteryPoolData::LotteryPoolValues() = std::move(pools);
    }
    if (l.itemsRare) {
      LotteryPoolData::RarePrizes().clear();
      for (const auto& i : *l.itemsRare) LotteryPoolData::RarePrizes()[i.id] = i.type;
    }
    if (l.itemsCommon) {
      LotteryPoolData::CommonPrizes().clear();
      for (const auto& i : *l.itemsCommon) LotteryPoolData::CommonPrizes()[i.id] = i.type;
    }
    if (l.fakePrizeProb) {
      LotteryPoolData::FakePrizeProb().clear();
      LotteryPoolData::FakePrizeOrder().clear();
      // The weighted walks go in the list's order; a repeated id keeps its first place and its
      // later weight.
      for (const auto& f : *l.fakePrizeProb) {
        if (!LotteryPoolData::FakePrizeProb().count(f.prize_id)) LotteryPoolData::FakePrizeOrder().push_back(f.prize_id);
        LotteryPoolData::FakePrizeProb()[f.prize_id] = f.prob;
      }
    }
  });
  ConfigSections::Register(S::Roulette, 1, owner, [](const P& p) {
    using MiniGame::Sectors;
    // Each entry configures the sector at its position; a list of another length replaces only
    // the positions it has.
    if (p.Roulette.sectors) {
      const auto& list = *p.Roulette.sectors;
      const int n = std::min<int>(static_cast<int>(list.size()), Sectors::NUMBER_OF_SECTORS);
      for (int i = 0; i < n; ++i) Sectors::LoadConfigParam(i + 1, list[i].reward, list[i].prob);
    }
    // Only the time of day of a spin hour counts.
    if (p.Roulette.spinHours) {
      TimerPresets::SpinsTimes().clear();
      for (int h : *p.Roulette.spinHours)
        TimerPresets::SpinsTimes().emplace_back(2000, 1, 1, h, 0, 0, 0, Engine::DateTimeKind::Local);
      // The spin clock walks the schedule in order of the time of day.
      std::stable_sort(TimerPresets::SpinsTimes().begin(), TimerPresets::SpinsTimes().end(),
                       [](const Engine::DateTime& a, const Engine::DateTime& b) { return a.TimeOfDay() < b.TimeOfDay(); });
    }
  });
  // The most free spins, among the in-game coefficients.
  ConfigSections::Register(S::IngameCoeff, 11, owner, [](const P& p) {
    ConfigSections::Keep(MiniGame::MiniGames::MaxCountOfSpins(), p.IngameCoeff.game_roulette_max_free_spins);
  });
}

}  // namespace DH
