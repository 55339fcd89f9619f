#pragma once
// The race scene's own content, as an editor would have made it: the race screen (driving
// buttons, dials, texts, pop-ups, the tilt needle), the layered background with its parallax,
// and the race camera rig with its shot service.
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"

namespace DH {
class BackgroundLoader;
class CarController;
class GameController;
}  // namespace DH

namespace DH::Content {

// A sprite table of Art/ by file name ("race_sprites"), registered under its own name.
std::shared_ptr<Engine::SpriteCollection> LoadSpriteTable(const std::string& file, const std::string& name);
std::shared_ptr<Engine::SpriteCollection> RaceSprites();
std::shared_ptr<Engine::SpriteCollection> FxSprites();

// Fills the race screen group: the driving buttons and their controller (on `controllerHost`),
// the dials and texts, the reward pop-ups and the tilt needle, each pinned to a corner or edge
// of the interface camera. The pause button and the new-record message are passed in to be
// placed with the rest.
DH::CarController* BuildRaceScreen(Engine::GameObject* raceScreen, Engine::GameObject* controllerHost,
                                   Engine::GameObject* pauseButton, Engine::GameObject* recordMessage);

// The level background on the background camera's layer: the sky, the sky object and three
// middle layers that slide at their own rates; the loader dresses them from the level.
DH::BackgroundLoader* BuildRaceBackground(int layer);

// The race camera rig on the planet camera, and the camera shot service.
void BuildRaceCameraRig(Engine::Camera* planetCamera);

}  // namespace DH::Content
