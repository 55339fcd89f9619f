#pragma once
// The tutorial overlay dialog of the menus; the shop pages only open it.
#include "ui/dialogs/SplashBase.h"

namespace DH {

class TutorialMenuSplash : public SplashBase {};

}  // namespace DH
