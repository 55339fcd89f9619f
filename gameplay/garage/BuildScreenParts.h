#pragma once
// The pieces of the build screen: a strip button of one part kind (BtnPart), a grid cell button
// (BtnPartSlot), the dragged part image (PartDnd), one centre-of-mass arrow (CenterOfMassAxis),
// and two small helpers of the screen's content (PartCabinDnd, CustomizerAction).
#include <limits>
#include <string>

#include "economy/CoreDataShop.h"
#include "platform/editor_events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class PartManager;

// How a part kind is drawn on the build screen: the sprite of its template (or its catalogue
// icon), scaled from race size to the grid's cell pitch, centred on its shape.
struct PartIcon {
  Engine::SpriteCollectionPtr collection;
  int spriteId = -1;
  // The centre of the kind's shape from its anchor cell, in cells (x right, y up), unrotated.
  Engine::Vector2 shapeCentre{0, 0};
  bool Valid() const { return collection && collection->IsValidSpriteId(spriteId); }
  // The icon of a kind (the cabin included); an invalid icon for a kind without art.
  static PartIcon Of(CoreDataShop::PartType type, const PartManager* parts);
  // The catalogue's menu icon of a kind (-1 without a record).
  static int MenuIconOf(CoreDataShop::PartType type);
  // World units an icon is scaled by so that one race cell (Part::PartSize) fills one grid pitch.
  static float ScaleFor(float pitch);
};

class BtnPart : public Engine::Component, public UI::IUIElement {
 public:
  static constexpr int iconInfoID = 1;
  static constexpr int iconUpgradeID = 2;
  static constexpr int canUpgradetSpriteID = 66;
  static constexpr int finishUpgradetSpriteID = 91;

  Engine::Ref<Engine::SpriteRenderer> icon;
  Engine::Ref<Engine::SpriteRenderer> background;
  Engine::Ref<Engine::SpriteRenderer> iconPartState;  // the upgrade hint
  Engine::Ref<Engine::UICollider> uiItemPart;
  Engine::Ref<Engine::TextMesh> countMeth;
  Engine::Ref<Engine::SpriteRenderer> lvlProgressBar;  // clipped: the fill shows the level
  Engine::Ref<Engine::GameObject> lockedView;

  Engine::Event<BtnPart*> isDown;
  Engine::Event<BtnPart*> isClick;

  CoreDataShop::PartType partType = CoreDataShop::PartType::None;
  int countOfPartsCache = 0;
  bool isPressed = false;
  bool isClicked = false;
  // The icon's art and the pitch it is drawn for, set by the screen before SetType.
  Engine::Ref<PartManager> partManager;
  float iconPitch = 1.27f;

  void SetType(CoreDataShop::PartType type, bool isLocked);
  int countOfParts() const { return countOfPartsCache; }
  void setCountOfParts(int value);
  CoreDataShop::PartType CurrentPartType() const { return partType; }
  bool IsClicked() const { return isClicked; }
  // The upgrade hint and level bar, again (the screen calls it when the offer changes).
  void updateStateIcon();

  float Border() const override { return 0.15f; }
  float Width() const override;
  float Height() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  bool pressPending_ = false;
  Engine::SubscriptionSet subs_;
};

class BtnPartSlot : public Engine::Component, public UI::IUIElement {
 public:
  static constexpr float timeOfRotateTweenAnimation = 0.1f;

  Engine::Ref<Engine::SpriteRenderer> icon;
  Engine::Ref<Engine::SpriteRenderer> bgIcon;
  Engine::Ref<Engine::UICollider> uiItemSlot;
  // A mark on the part's top side that turns with the picture, so a turned part looks turned
  // even when its picture is symmetric (a box); none on the cabin, which never turns.
  Engine::Ref<Engine::GameObject> turnMark;

  Engine::Event<BtnPartSlot*> isDown;   // a drag starts from this cell
  Engine::Event<BtnPartSlot*> isClick;  // a tap

  Engine::Vector2 startClickPosition;  // pointer pixels at press (and at release)
  bool wasPressed = false;
  bool isPressedCache = false;
  Engine::TweenPtr rotateTween;
  Engine::Ref<PartManager> partManager;
  float iconPitch = 1.27f;
  // The tint of a covered cell (the cabin's upper half, the further cells of a large part).
  Engine::Color lockedColor{1.f, 0.55f, 0.5f, 1.f};

  void Init(int posI, int posJ);
  void SetType(CoreDataShop::PartType type, float rotatePosition, bool needSetSprite);
  void ClearType();
  CoreDataShop::PartType CurrentPartType() const { return partType; }
  float GetRotatePosition() const { return rotatePosition; }
  Engine::SpriteRenderer* Icon() const { return icon.get(); }
  int PosI() const { return posI_; }
  int PosJ() const { return posJ_; }

  float Border() const override { return 0.07f; }
  float Width() const override;
  float Height() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // The icon's local place: the cell centre, moved to the middle of the kind's shape.
  Engine::Vector3 iconPlace(float rotation) const;

  CoreDataShop::PartType partType = CoreDataShop::PartType::None;
  float rotatePosition = 0;
  int posI_ = 0, posJ_ = 0;
  PartIcon art_;
  int pressFinger_ = -1;
  Engine::SubscriptionSet subs_;
};

// The image of a part being dragged (and the copy that flies back to the strip).
class PartDnd : public Engine::Component {
 public:
  Engine::Ref<Engine::SpriteRenderer> icon;
  Engine::Ref<PartManager> partManager;
  float iconPitch = 1.27f;

  void SetType(CoreDataShop::PartType type, float rotatePosition);
  void Show();
  void Hide();
  bool IsShown() const { return gameObject().activeSelf(); }
  // The image's place; the cabin's image hangs from the cell under the pointer.
  Engine::Vector3 GlobalPosition() const { return transform().position(); }
  void SetGlobalPosition(Engine::Vector3 p);
  CoreDataShop::PartType CurrntPartType() const { return partType; }
  float GetRotatePosition() const { return rotatePosition; }
  void SetRotatePosition(float degrees);

  float Border() const { return 0.2f; }
  float Width() const;
  float Height() const;

 private:
  CoreDataShop::PartType partType = CoreDataShop::PartType::None;
  float rotatePosition = 0;
  PartIcon art_;
};

// One centre-of-mass arrow: it moves along its own local y.
class CenterOfMassAxis : public Engine::Component {
 public:
  static constexpr float DURATION = 0.2f;
  static constexpr float NOT_INIT = std::numeric_limits<float>::lowest();

  Engine::Ref<Engine::Transform> arrow;
  float arrowPosition = NOT_INIT;

  // The first position is taken at once, every later one is reached in DURATION.
  void SetArrowPosition(float value);

 protected:
  void OnDestroy() override;

 private:
  Engine::TweenPtr tween_;
};

// Places its object at a grid element's position plus (0.65, 0.65), keeping its depth.
class PartCabinDnd : public Engine::Component {
 public:
  void PlaceAt(Engine::Vector3 elementPosition);
};

// Passes its touch item's down, up and click on to three lists of actions set in the scene.
class CustomizerAction : public Engine::Component {
 public:
  Engine::Ref<Engine::UICollider> uiItem;
  Engine::EditorEvent onDown;
  Engine::EditorEvent onUp;
  Engine::EditorEvent onClick;

 protected:
  void OnEnable() override;
  void OnDisable() override { subs_.clear(); }

 private:
  Engine::SubscriptionSet subs_;
};

}  // namespace DH
