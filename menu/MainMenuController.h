#pragma once
// The main menu scene's controller: it puts the game into the menu state, queues the menu's
// set-up after every card list, opens the first page and at most one pending dialog, and
// handles the back key (top dialog, then the page stack, then quitting).
#include "platform/context.h"
#include "platform/object.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class MainMenuController : public Engine::Component {
 public:
  // Keys whose presence marks an offer as shown in this run of the application (the boot
  // screen deletes them at every launch).
  static constexpr const char* BigfootOfferInCurrentSession = "BigfootOfferInCurrentSession";
  static constexpr const char* DailyChallengeOfferInCurrentSession = "DailyChallengeOfferInCurrentSession";

  Engine::Ref<UI::SimpleBtn> devButton;
  Engine::Ref<Engine::TextMesh> versionText;
  Engine::Ref<UI::SimpleBtn> btnGetCoins;

  // The scene's controller (found in the scene when the kept one is gone); null without one.
  static MainMenuController* Instance();
  // Opens at most one pending dialog: nothing while a dialog is up, the level-up dialog first,
  // then the offers in their order. True when something was shown.
  static bool ShowOffers();
  static bool showBigfootOffer();
  static bool showDailyChallengeOffer();
  static bool showRateMe();
  static void findAchievements();

  struct Live {
    Engine::Ref<MainMenuController> instance;
  };

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void initialization();
};

}  // namespace DH
