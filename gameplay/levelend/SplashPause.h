#pragma once
// The race's pause dialog, opened when the game state becomes pause (the pause button, the back
// key in a race, the menu key, the application going to the background). It resumes the race,
// restarts the level or leaves for the main menu; restart and menu first let the mode grant the
// run's experience and keep its records. While it is open the game time stands still and no
// loot is collected. Two banners open configured links.
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "ui/dialogs/SplashBase.h"

class ShadowTextMesh;

namespace DH::UI {

class SplashPause : public SplashBase {
 public:
  Engine::Ref<SimpleBtn> btnResume, btnMainMenu, btnRestart;
  Engine::Ref<Engine::UICollider> topBanner, bottomBanner;
  Engine::Ref<Engine::SpriteRenderer> bottomBannerSprite;
  Engine::Ref<ShadowTextMesh> headLabelTextMesh;

  // The back key resumes the race, like the resume button, and is consumed.
  bool AndroindBackButtonPress() override;
  void resumeBtnClick(Engine::Object* sender = nullptr);
  void mainMenuBtnClick(Engine::Object* sender = nullptr);
  void restartBtnClick(Engine::Object* sender = nullptr);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void specialCloseReaction();
  Engine::Routine openBanner(int index);
  Engine::SubscriptionSet clicks_;
};

}  // namespace DH::UI
