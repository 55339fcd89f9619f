#pragma once
// The persistent service with the standard show, hide and pulse animations.
#include "core/boot/PersistentService.h"

namespace DH {

class AnimationPresets : public PersistentService<AnimationPresets> {};

}  // namespace DH
