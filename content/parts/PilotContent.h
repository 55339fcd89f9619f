#pragma once
// The pilot in the cabin of a driving rover, as an editor would have made him: the cockpit hull
// (a lower collider and the cockpit picture), the pilot's body on a hinge in his seat with his
// head, the figure's fourteen sprite slots, the broken-head picture and the impact word.
#include <memory>

#include "platform/sprites.h"

#include <string>

#include "platform/object.h"

namespace DH {
class Hero;
class Part;
}

namespace DH::Content {

// The pilot figure's sprite table. The sprites of the catalogue's equipment items (the ids their
// records put on the figure) are made on each call from the plain figure's element of the same
// kind, in the colours of the item's style.
std::shared_ptr<Engine::SpriteCollection> HeroSprites();

// The pilot figure as he sits, about 2.6 units tall at scale 1: his thirteen body and helmet
// pieces from the figure's sprite table (the cockpit is the carrier's), on the Hero that dresses
// them, with his seat at `seatOffset` from the Hero's object. The race's cabin, the build screen
// and the rover miniatures all use this one figure, so he wears the same items everywhere.
Hero* MakeFigure(Engine::Transform* parent, const std::string& name, Engine::Vector3 seatOffset, float scale);

// Seats the pilot in a cabin's driving copy whose shapes and pictures already stand around the
// builder's pivot. The cabin's box shape becomes the lower hull, so the pilot's head is the
// highest part of the cabin under an open cockpit.
void SeatPilot(Part& cabin);

}  // namespace DH::Content
