#pragma once
// The offer windows: the family's common steps, and the Christmas event's invitation. Each is a
// window with a close button that waits hidden until the dialog registry opens it; none stops the
// game time. The windows that lead to a feature of a higher subsystem stand with it: the stop-ads
// video with the settings page (menu/StopAdsMessage.h), the bigfoot offer with the trophies
// (progression/trophies/BigfootOffer.h) and the daily challenge offer with the challenges
// (progression/modes/DailyChallengeOffer.h).
#include <functional>
#include <string>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class SpecialEventItem;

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

// After the Christmas event: the tokens the player still holds turn into coins, 50 each, on OK
// or on the close button. Shown once by the main menu when the event has just ended or when
// tokens are left after it.
class XmasIsOverOffer : public OfferWindow {
 public:
  static constexpr int COINS_PER_TOKEN = 50;

  Engine::Ref<UI::SimpleBtn> btn_ok;
  Engine::Ref<::ShadowTextMesh> titleText;
  Engine::Ref<Engine::TextMesh> infoText;
  float widthOfText = 10;  // the width the title must fit, in local units
  Engine::Ref<::ShadowTextMesh> textContent;

  static bool& showOffer() { return Ctx<Live>().showOffer; }
  // The Christmas event record's end callback.
  static void Xmas2016OnEventJustEnded(SpecialEventItem& item, bool wasActive);
  // Opens the offer when it is due; false when it is not (or the scene has no such dialog).
  static bool ShowXmasIsOverOffer();
  // The tokens held become coins (a balance of 0 converts nothing).
  static void tokensToCoins();

  void closeWindowAction(Engine::Object* sender) override;

 protected:
  void OnEnable() override;

 private:
  struct Live {
    bool showOffer = false;
  };
};

// The crystal offer that also removes advertising, opened by the build screen after a number of
// interstitials: the crystal sack for real money; taking it sets the ad-removal flag.
class StopADSOffer : public OfferWindow {
 public:
  Engine::Ref<UI::SimpleBtn> btnBuy;
  Engine::Ref<Engine::TextMesh> btnText;
  Engine::Ref<Engine::TextMesh> annotationText;
  Engine::Ref<::ShadowTextMesh> titleText;
  Engine::Ref<Engine::SpriteRenderer> titleIcon;

  // A tap on the backdrop leaves the offer open.
  void menuUIItemClick() override {}

 protected:
  void OnEnable() override;

 private:
  void buy();
};

// Christmas tokens for real money: 50 or 300. It opens only while the Christmas event runs.
class GetTokensOffer : public OfferWindow {
 public:
  Engine::Ref<UI::SimpleBtn> add50Tokens;
  Engine::Ref<UI::SimpleBtn> add300Tokens;

  // Opens only while "Xmas2016" is active (the events are recomputed first).
  void OpenSplash() override;

 protected:
  void OnEnable() override;
};

}  // namespace DH
