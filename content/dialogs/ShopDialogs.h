#pragma once
// The shop's pages as an editor would have laid them out, for the race scene's build screen: the
// category page, the parts page and the equipment page with their tile templates; and the coins
// shop's row of entry tiles.
#include "platform/object.h"
#include "ui/dialogs/SplashController.h"

namespace DH {
class SplashCoinsShop;
}

namespace DH::Content {

// Builds the three shop pages and binds them into the registry.
void BuildShopDialogs(SplashController* registry);
// The coins shop's scrolling row and its tile template, under the shop's panel.
void FillCoinsShopRow(SplashCoinsShop* shop, Engine::Transform* content);

}  // namespace DH::Content
