#pragma once
// The upgrade pop-up of the build screen: one part kind's name, its upgrade level, a row with a
// bar per tunable property, and the price of the next upgrade, which it buys through the one buy
// path. PartUpgradeBar is the bar of one property row; BtnUpgradePan an older upgrade button.
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "ui/util/CurrencyItem.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH {

// A property bar: the current value, the band the next upgrade adds, and the limit mark, each a
// clipped sprite; values are percent of the bar (100 fills it).
class PartUpgradeBar : public Engine::Component {
 public:
  Engine::Ref<Engine::SpriteRenderer> currentValue;
  Engine::Ref<Engine::SpriteRenderer> differenceAfterUpgrade;
  Engine::Ref<Engine::SpriteRenderer> limit;
  float currentUpgradeValue = 0;
  float nextUpgradeBonus = 0;
  float upgradeLimit = -1;

  // Also clears the bonus band.
  void SetCurrentUpgradeValue(float value);
  void SetNextUpgradeBonus(float value);
  // A limit equal to the one shown changes nothing; the first one after enabling always applies.
  void SetUpgradeLimit(float value);

 protected:
  void OnEnable() override { upgradeLimit = -1; }

 private:
  static void clip(Engine::SpriteRenderer* s, Engine::RectF r);
};

class UpgradeMenuSplash : public Engine::Component {
 public:
  struct PropertyRow {
    Engine::Ref<Engine::GameObject> propertyRowRoot;
    Engine::Ref<Engine::TextMesh> nameMesh;
    Engine::Ref<Engine::TextMesh> valueMesh;
    Engine::Ref<Engine::TextMesh> upgradeMesh;
    Engine::Ref<PartUpgradeBar> upgradeBar;
  };

  Engine::Ref<Engine::SpriteRenderer> background;  // its size gives Width and Height
  Engine::Ref<Engine::UICollider> uiItem;           // the touch box of the whole pop-up
  Engine::Ref<Engine::Transform> partNameTransform;
  Engine::Ref<Engine::TextMesh> partName;
  Engine::Ref<Engine::TextMesh> costMesh;
  Engine::Ref<Engine::TextMesh> textMesh;           // shown at the highest level
  Engine::Ref<Engine::TextMesh> upgradeRange;       // the level text
  Engine::Ref<Engine::SpriteRenderer> saleSprite;
  std::vector<PropertyRow> propertyRows;
  Engine::Ref<Engine::UICollider> btnUpgrade;
  Engine::Ref<Engine::GameObject> btnUpgradeGo;

  CoreDataShop::PartType typeForUpgrade = CoreDataShop::PartType::None;
  CurrencyItem cost{0, CurrencyType::COINS};
  float padding = 0.5f;

  // Opens the pop-up for a kind at a world position.
  void InitMenu(CoreDataShop::PartType typeOfPart, float x, float y);
  void DisableMenu();
  bool IsActive() const { return gameObject().activeSelf(); }
  // Its own touch box or its upgrade button is held down.
  bool IsPressed() const;
  float Width() const;
  float Height() const;
  float Border() const { return 0.15f; }

  // The upgrade button's release: buys the next level through the buy path.
  void btnUpgradeClick();
  // What the buy path calls once the price is paid.
  void buyUpgrade();
  void updateData();
  void updateCost();

 protected:
  void OnEnable() override;
  void OnDisable() override { subs_.clear(); }

 private:
  int level() const;
  int maxLevel() const;
  bool hasUpgrades() const;
  Engine::SubscriptionSet subs_;
};

// An older upgrade button with its own price rule; nothing in the game makes one.
class BtnUpgradePan : public UI::BaseButton {
 public:
  Engine::Ref<Engine::TextMesh> labelText;
  Engine::Ref<Engine::TextMesh> upgradeText;
  Engine::Ref<Engine::TextMesh> costText;
  Engine::Ref<Engine::SpriteRenderer> icon;
  int upgradeTypeID = 0;
  int cost = 0;

  void setContent(int upgradeTypeID, const std::string& labelText);
  void refresh();

 protected:
  void onBtnUp(const Engine::TouchInfo& item) override;
};

}  // namespace DH
