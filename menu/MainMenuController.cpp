/*
 * Sets up the menu scene, chooses which offer to open and answers the Back key. Awake sets the
 * global state and queues two steps with the sequence initializer: finding the special event with
 * first priority, and the controller's own initialization with last. That initialization fades the
 * scene in, sends data to the server, reopens the current page and may show an offer. ShowOffers
 * tries the offers in a fixed order and stops at the first that opens.
 */
#include "menu/MainMenuController.h"

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "gameplay/modes/GameMode.h"
#include "menu/MenuLinks.h"
#include "menu/RateMe.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/tween.h"
#include "progression/trophies/ActivityManagers.h"
#include "progression/trophies/TrophyData.h"
#include "services/GameCenterSDK.h"
#include "services/NotificationManager.h"
#include "sync/SyncManager.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "ui/pages/PageController.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

namespace {
MainMenuController::Live& L() { return Ctx<MainMenuController::Live>(); }
}  // namespace

MainMenuController* MainMenuController::Instance() { return DH2::DH2Utill::GetInstance(L().instance); }

void MainMenuController::Awake() {
  L().instance = Engine::Ref<MainMenuController>(this);
  SplashManager::IsSplashShowingAllowed() = true;
  CoreData::setGameState(CoreData::GameState::mainMenu);
  Engine::Input::SetMultiTouchEnabled(false);
  NotificationManager::ClearApplicationBage();
  SequenceInitializer::AddInitialization(SequenceInitializer::Priority::first, "MainMenuController.findSpecialEvent",
                                         [] { CoreData::FindSpecialEvent(); });
  Engine::Ref<MainMenuController> self(this);
  // The queued step holds a Ref and tests it when it runs, so a controller destroyed in the
  // meantime is skipped.
  SequenceInitializer::AddInitialization(SequenceInitializer::Priority::last, "MainMenuController.initialization",
                                         [self] {
                                           if (self) self->initialization();
                                         });
}

// Both objects are switched off at each enable, whatever state the scene gives them.
void MainMenuController::OnEnable() {
  if (UI::SimpleBtn* b = devButton.get()) b->gameObject().SetActive(false);
  if (Engine::TextMesh* t = versionText.get()) t->gameObject().SetActive(false);
}

void MainMenuController::initialization() {
  // Coming from the start loading state the cross-fade element is simply turned off; from any
  // other state the menu fades in.
  if (CoreData::lastGameState() == CoreData::GameState::startLoadingMenu)
    SceneSwitcher::TurnOffCrossFadeElement();
  else
    SceneSwitcher::StartFadeInAnimation();
  SyncManager::SendDataToSrv();
  findAchievements();
  // The navigator's state outlives the scene: a player back from a race finds the page and the
  // back stack as they left them.
  if (DH2::PageController::CurrentPage() == DH2::Pages::Id::None)
    DH2::PageController::SetFisrtPage(DH2::Pages::Get(DH2::Pages::Id::MainMenu));
  // Must follow the choice of a first page above: on a fresh start the current page is None until
  // then, and there would be nothing to reopen.
  DH2::PageController::ReopenPage();
  if (DH2::PageController::CanShowOffers()) ShowOffers();
}

void MainMenuController::findAchievements() {
  GameModeNormal::CheckLevelsForAchievements();
  auto& trophies = CoreDataShop::AllTrophies();
  auto it = trophies.find(561);
  // A missing or null trophy entry is skipped without a report.
  if (it != trophies.end() && it->second && it->second->State() == TrophyData::TrophyState::EMPTY)
    GameCenterSDK::SetAchievements(100, CoreDataSocial::Achievements::ViewFromAbove);
}

// Returns true when an offer was opened. It is called from the initialization and each time the
// carousel is enabled, so it first gives way to a dialog that is already on top.
bool MainMenuController::ShowOffers() {
  SplashController* registry = SplashController::Instance();
  if (registry && registry->GetTopSplash()) return false;
  // A waiting message comes first: it lives in memory only (what it tells of the stored profile
  // would be lost with the quit), while a level-up waits in the store for the next visit.
  if (MessageBox::ShowOffer()) return true;
  if (MenuLinks::LevelUpCanOpen()) {
    MenuLinks::OpenLevelUp();
    return true;
  }
  // The order is the priority: || stops at the first call that returns true, so the later offers
  // are not even tried and keep their session marks for another visit.
  return MenuLinks::ShowCouponReward() || MenuLinks::ShowXmasIsOverOffer() ||
         MenuLinks::ShowXmasEventOffer() || showBigfootOffer() || showDailyChallengeOffer() || showRateMe();
}

// The rate-me question comes last, after enough races (RateMe::OfferDue).
bool MainMenuController::showRateMe() {
  if (!UI::RateMe::OfferDue()) return false;
  UI::RateMe::showRateMeBox();
  // The result is read from the registry instead of assumed: it is true only if the rate-me dialog
  // really is the top one now.
  SplashController* registry = SplashController::Instance();
  return registry && registry->GetTopSplash() && registry->GetTopSplash()->splashName == SplashController::SplashNames::SplashRateMe;
}

bool MainMenuController::showBigfootOffer() {
  auto& parts = GamePartData::UserParts();
  auto it = parts.find(CoreDataShop::PartType::wheel_bigfoot_front);
  // A player who already owns the part, with a count above 0, gets no offer for it.
  if (it != parts.end() && it->second > 0) return false;
  if (Engine::Prefs::HasKey(BigfootOfferInCurrentSession)) return false;
  const int iterator = CoreDataSocial::BigFootOfferIterator();
  // The offer is due at exactly two values of the counter: 2 and 12 pass, while 3 or 13 do not.
  if (iterator != 2 && iterator != 12) return false;
  SplashController* registry = SplashController::Instance();
  if (!registry) return false;
  // The mark is set only after the registry is known to exist, so a call that cannot open the
  // dialog does not use up the offer.
  Engine::Prefs::SetInt(BigfootOfferInCurrentSession, 1);
  registry->RegisterOpenedSplash(SplashController::SplashNames::BigfootOffer);
  return true;
}

bool MainMenuController::showDailyChallengeOffer() {
  // A running timer means the daily challenge is not open yet, so there is nothing to offer. The
  // session mark below then keeps the dialog from opening at every return to the menu.
  if (MenuLinks::DailyChallengeTimerRuns()) return false;
  if (Engine::Prefs::HasKey(DailyChallengeOfferInCurrentSession)) return false;
  SplashController* registry = SplashController::Instance();
  if (!registry) return false;
  Engine::Prefs::SetInt(DailyChallengeOfferInCurrentSession, 1);
  registry->RegisterOpenedSplash(SplashController::SplashNames::DailyChallengeOffer);
  return true;
}

void MainMenuController::Update() {
  // Each press of Back does one thing only: it closes the top dialog, else goes back one page,
  // else quits.
  if (!Engine::Input::GetKeyDown(Engine::KeyCode::Back)) return;
  if (SplashController* registry = SplashController::Instance(); registry && registry->HideTopSplash()) return;
  if (!DH2::PageController::PageStackIsClean()) {
    DH2::PageController::GoBackFunc();
    return;
  }
  // Reached only with no dialog closed and a clean page stack. The support chat is told first,
  // before the quit is requested.
  MenuLinks::SupportChatApplicationQuit();
  Engine::Input::RequestQuit();
}

}  // namespace DH
