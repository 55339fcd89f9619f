#pragma once
// The two-sided tile of the shop: one part kind (its next copy's price, the owned count, its
// property values) or one pilot equipment item (its price, or its owned and worn state). The
// front carries the icon, the name, the price button and the markers; the back, reached by the
// info button with a flip, the full description and, for parts, one row per property. The tile
// applies a discount event's quarter to its own copy of the price, records that the player has
// seen the item, follows the catalogue's purchase and wear notices, and hands a tap on its button
// to its page (BtnClick) or to the pack offer that owns the item.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/dialogs/SplashController.h"
#include "ui/util/CurrencyItem.h"
#include "ui/widgets/BasePlane.h"
#include "ui/widgets/Buttons.h"

class ShadowTextMesh;

namespace DH {

class PlaneShopCategory;

class PlaneGetEquipment : public UI::BasePlane {
 public:
  enum class PlaneCategory : int { wheels = 0, frames = 1, utils = 2, cockpits = 3, clothes = 4, decors = 5, coins = 6, None = 7 };
  enum class PlaneSide : int { Front = 0, Back = 1 };
  enum class PlaneState : int { Def = 0, Use = 1, Purchased = 2 };

  static constexpr int NEW_FROM_VERSION = 140;  // items of this game version and later can be new
  static constexpr float FLIP_HALF_SECONDS = 0.125f;

  struct FrontSide {
    Engine::Ref<Engine::Transform> frontSideRoot;
    Engine::Ref<::ShadowTextMesh> gameCoinsMesh;  // the text on the price button
    Engine::Ref<Engine::SpriteRenderer> iconSprite;
    Engine::Ref<Engine::SpriteRenderer> useLabelSprite;  // the worn label
    Engine::Ref<Engine::SpriteRenderer> newItemSprite;
    Engine::Ref<Engine::Transform> labelTransform;
    Engine::Ref<::ShadowTextMesh> labelMesh;
    Engine::Ref<Engine::TextMesh> annotationMesh;
    Engine::Ref<Engine::TextMesh> underbuttonText;  // sold out or equipped, in place of the button
    Engine::Ref<::ShadowTextMesh> countPartMesh;
    Engine::Ref<UI::BaseButton> button;
    Engine::Ref<Engine::TextMesh> avalibleText;
    Engine::Ref<UI::BaseButton> btnViewInfo;
  };
  struct PropertyRow {
    Engine::Ref<Engine::Transform> propertyRowRoot;
    Engine::Ref<Engine::TextMesh> nameMesh;
    Engine::Ref<Engine::TextMesh> valueMesh;
    Engine::Ref<Engine::SpriteRenderer> upgradeBar;  // its width shows level / top level
    float barWidth = 1;                             // the bar's width at the top level
  };
  struct BackSide {
    Engine::Ref<Engine::Transform> backSideRoot;
    Engine::Ref<Engine::Transform> labelTransform;
    Engine::Ref<::ShadowTextMesh> labelMesh;
    Engine::Ref<Engine::TextMesh> annotationMesh;
    Engine::Ref<Engine::Transform> propertiesRoot;
    Engine::Ref<UI::BaseButton> btnCloseInfo;
    std::vector<PropertyRow> propertyRows;
    Engine::Ref<Engine::Transform> perkTransform;
    Engine::Ref<::ShadowTextMesh> perkAnnotationMesh;
  };

  FrontSide frontSide;
  BackSide backSide;
  Engine::Ease coupCurve = Engine::Ease::OutBack;
  Engine::Event<PlaneGetEquipment*> BtnClick;
  float padding = 0.5f;
  Engine::Vector3 positionIconForEquip{0, -0.3f, 0};
  Engine::Vector3 positionIconForCockpitEquip{0, 0.6f, 0};
  // Puts the item's picture on the icon (a part by its type, an item by its id); false when the
  // art has no picture for it. Set by whoever builds the tile.
  std::function<bool(Engine::SpriteRenderer& icon, bool isPart, int id)> showIcon;

  float Border() const override { return UI::BasePlane::Border() + 0.15f; }

  PlaneSide planeSide() const { return planeSideCache; }
  PlaneState planeState() const { return planeStateCache; }
  void setPlaneState(PlaneState value);
  PlaneCategory category() const { return categoryCache; }
  void setCategory(PlaneCategory value) { categoryCache = value; }
  const CurrencyItem& gameCoins() const { return gameCoinsCache; }
  // A copy of the price, a quarter off during a discount event of the tile's category.
  void setGameCoins(const std::optional<CurrencyItem>& price);
  EquipmentPackType equipmentType() const { return equipmentTypeCache; }
  PartType partType() const { return partTypeCache; }
  int equipmentID() const { return equipmentIDCache; }
  SplashNames subWin() const { return subWinCache; }
  bool isEquipmentTile() const;

  // A part tile. The page sets the category first: the discount depends on it.
  void SetContent(PartType type);
  // An equipment tile (the label text is not used).
  void SetContent(const CurrencyItem& price, EquipmentPackType packType, int id, const std::string& label = "");
  void UpdateContent(PartType type);
  void setSubWin(SplashNames dialog);
  // Unties the tile from its pack offer and shows the state (a part tile refreshes itself).
  void ResetSubWin(PlaneState state);
  void SetPurchasedState();
  void SetUseState();
  void UpdateNewLabel();
  void SetFrontSide();
  void SetBackSide();
  void ShowSide(PlaneSide side);
  // The tile's front came into view: the item counts as seen (its marker changes at the next
  // UpdateNewLabel).
  void OnVisibleAction();
  void OnInvisibleAction() {}
  void buttonClick(Engine::Object* sender);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void fitLabel(Engine::Transform* label, Engine::TextMesh* text);
  void showPrice();
  void showNewMarker(bool show);
  void showNotForSale();
  void equipmentIsActive(EquipmentPackType type, int id);
  void equipmentWasPurchased(int id);

  PlaneSide planeSideCache = PlaneSide::Front;
  PlaneState planeStateCache = PlaneState::Def;
  PlaneCategory categoryCache = PlaneCategory::None;
  CurrencyItem gameCoinsCache;
  EquipmentPackType equipmentTypeCache = EquipmentPackType::helmet;
  PartType partTypeCache = PartType::None;
  int equipmentIDCache = 0;
  SplashNames subWinCache = SplashNames::Null;
  Engine::SubscriptionSet catalogue_;
  Engine::SubscriptionSet buttons_;
  Engine::TweenPtr flip_;
};

}  // namespace DH
