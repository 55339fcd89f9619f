#pragma once
// The statistics dialog of the menu, built by code.
#include "platform/object.h"
#include "ui/dialogs/SplashController.h"

namespace DH {
class SplashStatistics;
}

namespace DH::Content {

// Builds the statistics dialog (inactive) under the menu's camera, so that it stands in front of
// whichever page the camera shows, and binds it into the registry.
SplashStatistics* BuildStatisticsDialog(SplashController* registry, Engine::Transform* menuCamera);

}  // namespace DH::Content
