#pragma once
// The dialogs of the trophies: the task list of an open trophy (with the offer to buy a
// purchasable one), the reward dialog of a claimed or purchasable trophy, the pop-up that
// announces one completed task and grants its XP, one task line of the list, and the developer
// widget that gives a trophy away.
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "progression/trophies/TrophyData.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

// One task line of the task list: the description and the tick of a completed task.
class ElementOfTrophies : public Engine::Component {
 public:
  Engine::Ref<Engine::TextMesh> taskText;
  Engine::Ref<Engine::SpriteRenderer> complateIcon;
  Engine::Color taskIsNotCompletedColor{1, 1, 1, 1};
  Engine::Color taskIsCompletedColor{0.55f, 0.95f, 0.55f, 1};

  bool IsCompleted() const { return isCompletedCache; }
  void setIsCompleted(bool value);
  // The line's height: never lower than two text lines.
  float HeightOfText() const { return heightOfText; }
  void SetContent(bool isCompleted, const std::string& text);

 private:
  bool isCompletedCache = false;
  float heightOfText = 0;
};

namespace DH {

class SplashTrophies : public SplashBase {
 public:
  Engine::Ref<Engine::ScrollableArea> scroll;
  Engine::Ref<UI::SimpleBtn> closeButton;
  Engine::Ref<UI::SimpleBtn> getItNowBtn;
  Engine::Ref<ElementOfTrophies> elementPref;  // the template line, a child of the line container
  // How a copy of the template line is made.
  Engine::Template elementTemplate;
  float spaceBetspaceBetweenElements = 0.2f;
  Engine::Ref<Engine::Transform> maskTop;
  Engine::Ref<Engine::Transform> maskBottom;
  Engine::Ref<ShadowTextMesh> titleText;
  Engine::Ref<Engine::TextMesh> infoText;
  std::vector<CoreDataShop::TrophyTask> taskList;
  std::vector<Engine::Ref<ElementOfTrophies>> elements;  // made so far, reused
  int trophyID = -1;

  void SetContent(int trophyID);
  void getItNowBtnClick();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  Engine::SubscriptionSet buttons_;
};

class SplashTrophiesComplete : public SplashBase {
 public:
  Engine::Ref<ShadowTextMesh> titleText;
  Engine::Ref<Engine::TextMesh> annotationText;
  Engine::Ref<Engine::SpriteRenderer> trophiesSprite;
  Engine::Ref<UI::SimpleBtn> buyBtn;
  Engine::Vector3 trophiesSpriteOffsetWithoutPurchases{0, -0.65f, -0.5f};
  Engine::Vector3 trophiesSpriteOffsetWithPurchases{0, 0, -0.5f};
  CoreDataShop::PurchaseType purchaseType = CoreDataShop::PurchaseType::NONE;
  std::string purchaseAnnotation;
  std::shared_ptr<TrophyData> data;

  void SetContent(int trophyID);
  void buyBtnClick();
  void completeReaction();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void updateView();
  Engine::Subscription buy_;
};

namespace UI {

class TrophyTskNotification : public BaseWindow {
 public:
  Engine::Ref<Engine::TextMesh> messageTitle;
  Engine::Ref<Engine::TextMesh> messageText;
  Engine::Ref<Engine::TextMesh> completedText;

  // Fills the pop-up for the task of the trophy, grants the task's XP and opens it.
  void ShowNotificationBox(const TrophyData& trophyData, const BaseTrophyTask& trophyTask);

 protected:
  void Awake() override;
};

// The developer widget that gives away the open trophies one by one.
class TrophyProvider {
 public:
  Engine::Ref<SimpleBtn> idPrevButton;
  Engine::Ref<SimpleBtn> idNextButton;
  Engine::Ref<SimpleBtn> provideButton;
  Engine::Ref<Engine::TextMesh> trophyIDText;
  std::vector<int> trophiesId;
  std::string currentTrophyID;
  int currentTrophyIdIndex = 0;

  void OnEnable();
  void OnDisable();
  void updateData();
  void prev();
  void next();
  void provide();

 private:
  Engine::SubscriptionSet buttons_;
};

}  // namespace UI
}  // namespace DH
