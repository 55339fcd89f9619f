#pragma once
// The kinds and rarities of lottery prizes (`MiniGame::LotteryPrize::PrizeCategory` and
// `PrizeRarities`), kept apart from the lottery so that the configuration's reader can name them.
namespace DH::MiniGame {

enum class PrizeRarities : int { None = 0, common = 1, rare = 2, coins = 3 };
enum class PrizeCategory : int { None = 0, part = 1, equip = 2, coins = 3 };

}  // namespace DH::MiniGame
