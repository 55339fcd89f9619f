#pragma once
// The audio manager's template: its music source, every effect with its volume and the four
// playlists, read from the table "Audio/AudioManager" and sounded by the synthesizer table it
// names.
#include "platform/object.h"

namespace DH::Content {

Engine::Template AudioManagerTemplate();

}  // namespace DH::Content
