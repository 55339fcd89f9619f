#include "content/Wiring.h"

#include "content/RaceEntries.h"
#include "content/parts/BuiltInCatalogue.h"
#include "core/profile/ProfileAreas.h"

namespace DH {

void WireContent() {
  RegisterContentRaceEntries();
  // The part catalogue a game has without loaded content tables.
  ProfileAreas::BuiltInCatalogue().Set("content", &FillBuiltInCatalogue);
}

}  // namespace DH
