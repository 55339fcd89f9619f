/*
 * Turns the pause dialog's buttons, back key and banners into game-state changes and opened links.
 * OnEnable turns loot off and gathers the click subscriptions in clicks_, and OnDisable reverses
 * both, so reopening does not double the handlers. Resume goes straight back to the running state,
 * while restart and menu call specialCloseReaction before they set the new state and close.
 */
#include "gameplay/levelend/SplashPause.h"

#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "gameplay/loot/BaseLoot.h"
#include "gameplay/modes/GameMode.h"
#include "platform/services.h"
#include "services/Sdk.h"
#include "services/URLPresets.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"

namespace DH::UI {

void SplashPause::Awake() {
  // The dialog is built hidden; its Awake runs when it first opens, so it must not hide itself.
  SplashBase::Awake();
  // Added to the laid-out positions once, in Awake; repeating it on every opening would push the
  // buttons further each time.
  const Engine::Vector3 offset = CameraConfig::GetDeviceOffset();
  for (SimpleBtn* b : {btnResume.get(), btnMainMenu.get(), btnRestart.get()})
    if (b) b->transform().SetLocalPosition(b->transform().localPosition() + offset);
}

void SplashPause::OnEnable() {
  SplashBase::OnEnable();
  BaseLoot::EnableLoot() = false;
  if (Engine::SpriteRenderer* s = bottomBannerSprite.get()) s->SetSpriteId(2);
  if (ShadowTextMesh* t = headLabelTextMesh.get()) t->setText(TextPresets::Get(TextPresets::SPLASH_PAUSE_OUR_GAMES));
  // Binds a button to a member handler and skips a button the layout lacks.
  auto click = [this](const Engine::Ref<SimpleBtn>& b, void (SplashPause::*handler)(Engine::Object*)) {
    if (SimpleBtn* btn = b.get()) clicks_ += btn->OnButtonClick.Subscribe([this, handler](Engine::Object* s) { (this->*handler)(s); });
  };
  click(btnResume, &SplashPause::resumeBtnClick);
  click(btnMainMenu, &SplashPause::mainMenuBtnClick);
  click(btnRestart, &SplashPause::restartBtnClick);
  if (Engine::UICollider* top = topBanner.get())
    clicks_ += top->onClick.Subscribe([this](const Engine::TouchInfo&) { StartCoroutine(openBanner(0)); });
  if (Engine::UICollider* bottom = bottomBanner.get())
    clicks_ += bottom->onClick.Subscribe([this](const Engine::TouchInfo&) { StartCoroutine(openBanner(1)); });
  ZQ::Sdk::showInter([](ZQ::AdState state) {
    if (state == ZQ::AdState::CLOSE || state == ZQ::AdState::ERROR) ZQ::Sdk::showBanner();
  });
}

void SplashPause::OnDisable() {
  SplashBase::OnDisable();
  BaseLoot::EnableLoot() = true;
  clicks_.clear();
  ZQ::Sdk::hideInter();
}

bool SplashPause::AndroindBackButtonPress() {
  resumeBtnClick(nullptr);
  return true;
}

void SplashPause::resumeBtnClick(Engine::Object*) {
  ZQ::Sdk::showBanner();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  CloseSplash();
}

void SplashPause::mainMenuBtnClick(Engine::Object*) {
  specialCloseReaction();
  CoreData::setGameState(CoreData::GameState::mainMenu);
  CloseSplash();
}

void SplashPause::restartBtnClick(Engine::Object*) {
  specialCloseReaction();
  CoreData::setGameState(CoreData::GameState::restart);
  CloseSplash();
}

// Both callers run this before changing the state, so the mode settles the run while the race is
// still the paused one.
void SplashPause::specialCloseReaction() {
  if (GameMode* mode = CoreData::gameMode()) {
    mode->AddExperienceByLevel();
    mode->SplashPause_SpecialCloseReaction();
  }
}

Engine::Routine SplashPause::openBanner(int index) {
  // Real time: the game time stands still while the dialog is open.
  co_await Engine::WaitForSecondsRealtime{0.1f};
  const auto& links = URLPresets::CrossPromotionLinks();
  // A banner without a configured link does nothing: with one link, index 1 fails the test 1 < 1.
  if (index >= 0 && static_cast<size_t>(index) < links.size()) Engine::ExternalLinks::Open(links[static_cast<size_t>(index)]);
}

}  // namespace DH::UI
