#include "services/Wiring.h"

#include "services/ServicesBoot.h"
#include "services/AudioManager.h"
#include "services/Sdk.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/widgets/ClickSound.h"

namespace DH {

void WireServices() {
  RegisterServicesBoot();
  // The framework's buttons and cards click through the audio manager, and the question box
  // hides the channel's advertising after an answer.
  UI::ClickSound::Register("services", [](AudioClipNameID id) { AudioManager::PlayFx(id); });
  YesNoMessageBox::RegisterHideAdvertising("services", [] {
    ZQ::Sdk::hideInter();
    ZQ::Sdk::hideBanner();
  });
}

}  // namespace DH
