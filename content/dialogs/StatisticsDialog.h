#pragma once
// The statistics dialog of the menu, built by code.
#include "ui/dialogs/SplashController.h"

namespace DH {
class SplashStatistics;
}

namespace DH::Content {

// Builds the statistics dialog (inactive) and binds it into the registry.
SplashStatistics* BuildStatisticsDialog(SplashController* registry);

}  // namespace DH::Content
