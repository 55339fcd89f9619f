#pragma once
// The menu's screens as an editor would have laid them out: the planet carousel with its texts,
// Play button, arrows and feature buttons on the main page, the planets list on its page, the
// settings page, the language picker, the sync lock and the unavailable panel; and the
// tutorial dialogs of the race scene with the tutorial level's content that shows them.
#include <string>

#include "menu/PlanetsLeaderboard.h"
#include "platform/object.h"
#include "ui/dialogs/SplashController.h"
#include "ui/pages/PageController.h"

namespace DH::Content {

void BuildMainMenuCarousel(DH2::Page* main);
void BuildPlanetsPage(DH2::Page* planets);
void BuildSettingsPage(DH2::Page* settings);
// The news ticker's strip along the foot of the main menu page.
void BuildMenuTicker(DH2::Page* main);
// The planet leaderboard panel on its page.
void BuildPlanetLeaderboardPage(DH2::Page* page);
// One line of a leaderboard's list (place, name, result), hidden until it is filled; the planet
// board's and the tournament's lists are made of them, kLeaderboardLineSpace apart.
inline constexpr float kLeaderboardLineWidth = 9.0f, kLeaderboardLineSpace = 0.78f;
DH2::PlanetsLeaderboard::Line MakeLeaderboardLine(Engine::Transform* parent, const std::string& name);
// The tournament type page's card and the tournament launcher on its page.
void BuildTournamentPages(DH2::Page* type, DH2::Page* launcher);
// The language picker, the sync lock and the unavailable panel of the menu scene; the two
// dialogs ride on the menu camera, so they show over whichever page is in view.
void BuildMenuOverlays(SplashController* registry, Engine::Transform* menuCamera);
// The sync lock of a scene (the race scene has one too), under `parent` when given.
void BuildLockScreen(SplashController* registry, Engine::Transform* parent = nullptr);
// The tutorial dialogs and the tutorial level's director that opens them.
void BuildTutorialOverlays(SplashController* registry);

}  // namespace DH::Content
