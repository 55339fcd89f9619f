#pragma once
// The build screen and the garage of the race scene, as an editor would have made them: the grid
// of cell buttons and the strip of part buttons (templates), the drag images, the centre-of-mass
// arrows, the seated pilot, the upgrade pop-up, the garage and clear buttons beside the grid, and
// the garage dialog with its three slots and their miniatures.
#include <memory>

#include "platform/object.h"
#include "platform/sprites.h"

namespace DH {
class BuildAreaUIView;
class GameController;
class GameModeManager;
class Hero;
class RoverDataModel;
class SplashController;
class SplashGarage;
class ViewOfRover;
namespace CarElement {
class RoverBuilder;
}
}  // namespace DH

namespace DH::Content {

// The sprite table of the build screen, the garage and the pilot figure ("Art/garage_sprites").
std::shared_ptr<Engine::SpriteCollection> GarageSprites();

// The build screen under `screenRoot` (the race controller's build-screen object, shown while
// the game state is roverBuilderMenu), bound into the controller, the mode component, the rover
// model and the rover builder.
BuildAreaUIView* BuildBuildScreen(Engine::GameObject* screenRoot, GameController* controller, GameModeManager* modes,
                                  RoverDataModel* model, CarElement::RoverBuilder* builder);

// The garage dialog, bound into the registry.
SplashGarage* BuildGarageDialog(SplashController* registry);

// A rover miniature drawn into a texture of `pixels`, shown over `worldSize` at `pos`.
ViewOfRover* MakeMiniature(Engine::Transform* parent, Engine::Vector3 pos, Engine::Vector2 worldSize,
                           Engine::Vector2 pixels = {200, 100});

// The pilot figure on `layer`, at scale 1 about 1.2 units tall.
Hero* MakePilotFigure(Engine::Transform* parent, int layer);

}  // namespace DH::Content
