#pragma once
// The mini-games pages of the menu: the roulette with its wheel, lamp rings, lever and result panel,
// the lottery board with its ticket box, the collection page and the prize dialog.
namespace DH2 {
class Pages;
}

namespace Engine {
class Transform;
}

namespace DH {
class SplashController;
}

namespace DH::Content {

void BuildMiniGamesPages(DH2::Pages* pages);
// The lottery's prize dialog, bound into the menu's registry.
void BuildMiniGamesDialog(SplashController* registry, Engine::Transform* camera);

}  // namespace DH::Content
