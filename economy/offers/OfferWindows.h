#pragma once
// The offer windows: the family's common steps, and the Christmas event's invitation. Each is a
// window with a close button that waits hidden until the dialog registry opens it; none stops the
// game time. The windows that lead to a feature of a higher subsystem stand with it: the stop-ads
// video with the settings page (menu/StopAdsMessage.h), the bigfoot offer with the trophies
// (progression/trophies/BigfootOffer.h) and the daily challenge offer with the challenges
// (progression/modes/DailyChallengeOffer.h).
#include <functional>
#include <string>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH {

// The family's common steps: hidden until opened, the close button heard while enabled.
class OfferWindow : public BaseWindow {
 protected:
  void Awake() override;
  // Labels a button from its key and hears it while the window is enabled.
  void HookButton(const Engine::Ref<UI::SimpleBtn>& button, const char* labelKey, std::function<void()> action);
  // Writes and commits a label's text, when there is the label.
  static void SetMeshText(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text);
};

// The Christmas event's invitation: once per installation on the main page while the event runs,
// and from the event's countdown button in a race; it leads to the event's page.
class XmasEventOffer : public OfferWindow {
 public:
  Engine::Ref<UI::SimpleBtn> btn_open;

  // Opens the offer when the main page is current, the event runs and the offer has never shown.
  static bool ShowXmasEventOffer();
  void setShowOpenButton(bool show);

 protected:
  void OnEnable() override;
};

}  // namespace DH
