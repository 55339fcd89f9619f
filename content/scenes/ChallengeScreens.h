#pragma once
// The challenge screens and the Christmas collection as an editor would have laid them out: the
// tier page's cards with their level buttons, the attempts bars of the race scene and its
// no-attempts window, the daily challenge button's controller, and the Christmas collection page
// with its slots and gift box, and the box's link on the event page.
#include <memory>

#include "platform/object.h"
#include "platform/sprites.h"
#include "ui/dialogs/SplashController.h"

namespace DH {
class GameModeManager;
namespace UI {
class SimpleBtn;
}
}  // namespace DH
namespace DH2 {
class Page;
class ChallengeTierGenerator;
}  // namespace DH2

namespace DH::Content {

// The sprites of the challenge screens and the collection (attempts icons 3 and 91, ...).
std::shared_ptr<Engine::SpriteCollection> ChallengeSprites();

// The tier page's list on `page`.
DH2::ChallengeTierGenerator* BuildChallengeTierPage(DH2::Page* page);
// The attempts bars of the race scene: one on the challenge mission panel of the build screen
// and one on the race screen, shown with the challenge modes.
void BuildAttemptsBars(GameModeManager* modes, Engine::Transform* missionPanel, Engine::Transform* raceScreen);
// The no-attempts window of the race scene, bound into its registry.
void BuildNoAttemptsWindow(SplashController* registry);
// The daily challenge button's controller on the menu's daily button.
void AttachDailyButtonController(UI::SimpleBtn* button);
// The Christmas collection page with its slots and box, and the box's link on the event page.
void BuildXmasCollectionPage(DH2::Page* collection, DH2::Page* eventPage);

}  // namespace DH::Content
