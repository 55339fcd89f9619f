#pragma once
// The mini-games pages of the menu: the roulette with its wheel, lamp rings, lever and result panel.
namespace DH2 {
class Pages;
}

namespace DH::Content {

void BuildMiniGamesPages(DH2::Pages* pages);

}  // namespace DH::Content
