#pragma once
// The trophies page's card list as an editor would have made it: a card per trophy (its picture,
// title, progress or claim button, the open and the empty background) across the page, clipped
// to the screen's width.
#include "platform/object.h"
#include "progression/trophies/TrophiesPage.h"
#include "ui/pages/PageController.h"

namespace DH::Content {

// A trophy card under `parent`.
Engine::GameObject* BuildTrophyCard(Engine::Transform* parent);
// The list for the page; it joins the page once it has been generated with the menu's set-up.
DH2::TrophiesPlaneGenerator* BuildTrophyList(DH2::Page* page);

}  // namespace DH::Content
