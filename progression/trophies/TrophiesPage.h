#pragma once
// The trophies page of the menu: one card per trophy in a scrolling card list. A card shows the
// trophy's picture and title and, by state, the task progress, a claim button, or the blocked or
// done text; a tap on an open or empty trophy opens its dialog, and the claim button gives the
// reward and plays a short claim animation.
#include <string>
#include <vector>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/tween.h"
#include "platform/tween_ease.h"
#include "progression/trophies/TrophyData.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/lists/PlaneGenerator.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/BasePlane.h"
#include "ui/widgets/Buttons.h"

namespace DH2 {

class TrophyPlane : public DH::UI::BasePlane {
 public:
  Engine::Ref<Engine::SpriteRenderer> iconSprite;
  Engine::Ref<ShadowTextMesh> titleText;
  Engine::Ref<ShadowTextMesh> infoText;
  Engine::Ref<DH::UI::SimpleBtn> claimBtn;
  Engine::Ref<Engine::SpriteRenderer> bgInactive;  // the background of an open card
  Engine::Ref<Engine::SpriteRenderer> bgActive;    // of an empty or blocked card
  Engine::AnimationCurve infoTextCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  Engine::AnimationCurve claimBtnCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  Engine::AnimationCurve bgActiveCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float border = 0.2f;
  float durationBackground = 0.4f;
  float durationText = 0.4f;
  Engine::Ref<Engine::UICollider> item;
  Engine::Event<> OnUp;
  Engine::Event<> OnDown;
  Engine::Ref<DOE::DOEOpeningClosing> showAndHideAnimation;
  int trophyID = -1;
  DH::TrophyData::TrophyState oldState = DH::TrophyData::TrophyState::none;

  float Border() const override { return border; }
  void OnEnter() override;
  void OnExit() override;

  void SetContent(const DH::TrophyData& trophy);
  void updateContent();
  bool isClickEnable() const { return isClickEnableCache; }
  void setIsClickEnable(bool value);
  bool isClaimButtonEnable() const { return isClaimButtonEnableCache; }
  void setIsClaimButtonEnable(bool value);
  void clickPanel();
  void claimBtnclick();
  // A target for the card's editor-bound events.
  void HideInactiveBackground();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void claimAnimation();
  bool isClickEnableCache = false;
  bool isClaimButtonEnableCache = false;
  Engine::Subscription changed_;
  Engine::SubscriptionSet touch_;
  Engine::Subscription claim_;
  Engine::TweenPtr fade_;
};

class TrophiesPlaneGenerator : public PlaneGenerator<TrophyPlane> {
 public:
  struct Live {
    Engine::Ref<TrophiesPlaneGenerator> instance;
    float oldScollPosition = 0;  // kept across visits and scene loads
  };
  Engine::Ref<Page> page;
  float startPauseTime = 0.15f;
  float intervalTime = 0.06f;
  std::vector<int> trophiesId;

  // The list of the current scene, found on first use.
  static TrophiesPlaneGenerator* Instance();
  static float& oldScollPosition() { return DH::Ctx<Live>().oldScollPosition; }

  void comeInThisPage();
  void Open();
  void Close();

 protected:
  void preGenerationInitialize() override;
  void postGenerationInitialize() override;
  void setContentOfPlane(TrophyPlane* plane, int index) override;

 private:
  Engine::Routine opening();
  template <class F>
  void forVisible(F&& fn);
  Engine::RoutineId opening_;
};

}  // namespace DH2
