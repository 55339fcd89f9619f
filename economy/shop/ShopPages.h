#pragma once
// The shop's pages: the category page (six tiles: wheels, frames, utilities, cockpits, clothes and
// the treasure that opens the coins shop, each with its affordable count, new-item and sale
// markers), the parts page and the equipment page (one horizontal scrolling row of tiles of one
// category each), their shared base that opens the shop tutorial once after the first part
// purchase, and BtnBuy, a button showing a coin cost that ignores a press that became a scroll.
//
// Every purchase goes through CurrencyManager::TryBuy. The charge and the grant happen in the same
// frame, so the end-of-frame save stores both in one transaction.
#include <functional>
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "economy/shop/CategoryInfo.h"
#include "economy/shop/PlaneGetEquipment.h"
#include "platform/object.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/widgets/BasePlane.h"
#include "ui/widgets/Buttons.h"

class ShadowTextMesh;

namespace DH {

// Puts an object and everything under it on a drawing layer (a tile made while the game runs
// takes its page's layer, so the page's camera draws it).
void SetLayerOfTree(Engine::GameObject* go, int layer);

class SplashShopBase : public SplashBase {
 public:
  static constexpr const char* TutorialKey = "IsTutorialBuyNewDetail";
  Engine::Ref<Engine::GameObject> shopButtonContainer;
  Engine::Ref<SplashBase> shopTutorial;
  // Once after the first part purchase, when no dialog is open: the tutorial.
  virtual void ShowShopTutorial();

 protected:
  void OnDisable() override;
};

class PlaneShopCategory : public UI::BasePlane {
 public:
  Engine::Ref<Engine::SpriteRenderer> icon, newItemSprite, saleSprite;
  Engine::Ref<::ShadowTextMesh> availableCountTextMesh;  // its parent is the badge
  Engine::Ref<UI::BaseButton> button;                     // the tile's clickable item
  Engine::Ref<Engine::TextMesh> caption;                  // the category's name under its picture
  PlaneGetEquipment::PlaneCategory category = PlaneGetEquipment::PlaneCategory::None;
  bool isDataFilled = false;
  std::function<void(PlaneShopCategory*)> onClick;

  void SetContent(PlaneGetEquipment::PlaneCategory c, const std::string& spriteName,
                  std::function<void(PlaneShopCategory*)> tap);
  int AvailableCount() const { return availableCount_; }
  void SetAvailableCount(int count);
  AudioClipNameID clickType = AudioClipNameID::Click_base;
  void CheckIsNew();
  void checkSale();
  void updateTextMeshCount();
  void OnCategoryClicked();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int availableCount_ = 0;
  Engine::Subscription click_;
};

class SplashCategoryShop : public SplashShopBase {
 public:
  Engine::Ref<PlaneShopCategory> tileTemplate;
  Engine::Template tileFactory;  // makes each further tile
  Engine::Ref<UI::BaseButton> btnReturn;
  int XPlaneCount = 3;
  int equipAvailableCount = 0, partsAvailableCount = 0, availableWheelCount = 0, availableFrameCount = 0,
      availableUtilsCount = 0, availableCockpitsCount = 0, availableClothCount = 0;
  std::vector<PlaneShopCategory*> allPlanes;
  std::vector<CategoryInfo> allCategoryInfo;

  SplashCategoryShop();
  void CalculateCount();
  static void openPartShop(PlaneShopCategory* tile);
  static void opneEquipmentShop(PlaneShopCategory* tile);
  void returnBtnClick();
  void menuUIItemClick() override;
  // Where tile i stands in a grid of `columns` columns of n tiles with pitch (w, h).
  static Engine::Vector2 TilePosition(int i, int n, int columns, float w, float h);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  Engine::Subscription return_;
};

// What the parts and equipment pages share: a row of tiles from a factory, scrolled sideways.
class SplashTileRowShop : public SplashShopBase {
 public:
  Engine::Template tileFactory;
  Engine::Ref<Engine::Transform> trScrollingContent, trScrollingContentOffset;
  Engine::Ref<Engine::ScrollableArea> scrollableAreaController;
  Engine::Ref<Engine::UICollider> scrollAreaCollider;
  Engine::Ref<UI::BaseButton> btnReturn;
  std::vector<PlaneGetEquipment*> allPlane;
  bool isInited = false;
  float scrollingContentOffset = 2.1f;
  PlaneGetEquipment::PlaneCategory shownCategory = PlaneGetEquipment::PlaneCategory::None;

  void returnBtnClick();
  // The template tile's width, height and border (0 before the first tile).
  float TemplateWidth() const;
  float TemplateBorder() const;

 protected:
  PlaneGetEquipment* MakeTile();
  void DestroyTiles();
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // The tiles whose front is in view count as seen.
  void markVisibleTiles();
  Engine::Subscription return_;
  std::vector<PlaneGetEquipment*> seen_;
  Engine::SubscriptionSet tileClicks_;
};

class SplashPartsShop : public SplashTileRowShop {
 public:
  void SortShopContentByType(PlaneGetEquipment::PlaneCategory category);
  void buyAction(PlaneGetEquipment* tile);
  void buyPart(PlaneGetEquipment* tile);
  static PlaneGetEquipment::PlaneCategory CategoryOf(CoreDataShop::PartCategory c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void instantiateShopContent();
};

class SplashEquipmentShop : public SplashTileRowShop {
 public:
  void SortShopContentByType(PlaneGetEquipment::PlaneCategory category);
  void buyAction(PlaneGetEquipment* tile);
  void buyPlaneStateDef(PlaneGetEquipment* tile);
  void updateStateAllPlane(PlaneGetEquipment* tile);
  bool allPanelsWasInstance() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void instantiateShopContent();
  Engine::Vector3 startPosition;
};

// A button showing a coin cost; a press that moved 10 pixels or more (a scroll) does not click.
class BtnBuy : public UI::BaseButton {
 public:
  static constexpr float CLICK_SLOP_PIXELS = 10;
  Engine::Ref<::ShadowTextMesh> costTextMesh;
  int cost() const { return costCache; }
  void setCost(int value);

 protected:
  void Awake() override;
  void onBtnDown(const Engine::TouchInfo& item) override;
  void onBtnUp(const Engine::TouchInfo& item) override;

 private:
  int costCache = 0;
  bool isClicked = false;
  Engine::Vector2 startClickPosition;
};

}  // namespace DH
