#pragma once
// The build screen of the race scene, shown while the game state is roverBuilderMenu: the 5 x 10
// construction grid as cell buttons, a strip of part buttons underneath with the number of each
// kind still available, the dragged part image and its flight back to the strip, two arrows that
// show the rover's centre of mass, the pilot seated in the cabin and the upgrade pop-up. Every
// placement rule belongs to the rover model: the screen turns touches into calls on the model and
// draws what the model reports back.
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "economy/CoreDataShop.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/tween.h"
#include "gameplay/garage/BuildScreenParts.h"

namespace DH {

class RoverDataModel;
class UpgradeMenuSplash;
class Hero;
class PartSlot;
class PartManager;

class BuildAreaUIView : public Engine::Component {
 public:
  using PartType = CoreDataShop::PartType;
  using Matrix = std::vector<std::vector<Engine::Vector3>>;
  enum class DragOrigin { None, Strip, Grid };

  // --- references set in the scene ---
  Engine::Ref<Engine::Transform> partsZoneTr;          // the strip of part buttons
  Engine::Ref<Engine::Transform> carContainerTr;
  Engine::Ref<Engine::Transform> constructionZoneTr;   // the grid
  Engine::Ref<Engine::SpriteRenderer> arrowRed;        // the hint arrow over a strip button
  Engine::Ref<UpgradeMenuSplash> upgradeMenuSplash;
  Engine::Ref<Hero> heroIcon;                          // the pilot figure seated in the cabin
  Engine::Ref<PartDnd> dndObject;                      // the dragged part image
  Engine::Ref<PartDnd> dndFlightObject;                // the copy that flies back to the strip
  std::vector<Engine::Ref<Engine::Transform>> staticServiceBtns;  // fixed buttons at the strip's start
  Engine::Template btnPartPref;
  Engine::Template btnPartSlotPref;
  Engine::Ref<Engine::ScrollableArea> scrollablePartZoneController;
  Engine::Ref<Engine::Transform> partZoneControllerAnchor;  // where the scroll area stands
  Engine::Ref<Engine::Transform> trScrollingContentOffset;
  Engine::Ref<Engine::UICollider> scrollAreaCollider;
  Engine::Ref<Engine::Transform> tutorialSpriteUpdPosition;
  Engine::Ref<Engine::Transform> tutorialSpriteDnDPosition;
  Engine::Ref<RoverDataModel> roverDataModel;
  Engine::Ref<CenterOfMassAxis> centerOfMassX;
  Engine::Ref<CenterOfMassAxis> centerOfMassY;

  // --- constants ---
  static constexpr float serviceButtonsXOffset = 0.4f;
  static constexpr float overFingOffset = 30;  // pixels: a dragged part shows above the finger
  static constexpr float dndPartMoveZ = -6;
  static constexpr float constructionZoneOffeset = 1.2f;
  static constexpr float returnPartTime = 0.3f;
  static constexpr float rayDistance = 100;

  // --- state ---
  float partZoneLength = 0;
  float trScrollingContentOffsetLocalPositionX = 0;
  int constrZoneHeight = 5;
  int constrZoneWidth = 10;
  bool wasScale = false;
  bool dnd = false;
  bool canUseUserParts = false;
  std::map<PartType, Engine::Ref<BtnPart>> partButtons;
  std::map<PartType, int> missionParts;
  std::array<std::array<Engine::Ref<BtnPartSlot>, 10>, 5> constructionZoneView{};
  Engine::Ref<BtnPartSlot> tmpPartSlot;
  bool wasStarted = false;
  Engine::Vector3 centerOfMass{};
  Engine::TweenPtr dndMoveTween, dndRotateTween, flightMoveTween, flightRotateTween;

  // Builds the grid and the strip (each run destroys and rebuilds both).
  void StartAction();
  bool WasStarted() const { return wasStarted; }
  // Switches the grid to its normal presentation and reads every cell button's world position.
  Matrix GetMatrixOfPartPositions();
  // The same, read without changing the presentation.
  Matrix MatrixOfPartPosNoScaling() const;
  // Asks the model for the centre of mass and moves the arrows.
  void UpdateCenterOfMass();
  // The hint arrow over that kind's strip button; nothing when the kind has no button.
  void SetArrowToPartButton(PartType type);
  // The pointer's screen position, raised by overFingOffset.
  static Engine::Vector3 GetMousePosition();
  void UpdateAllSlots() {}
  void roverCenterOfMassChanged(Engine::Vector3) {}
  // Draws every cell of the model again (after the model's grid was refilled).
  void ShowModelGrid();
  // A drag in progress goes back to where it came from: a part of the grid to its cell, a part
  // of the strip to the strip.
  void CancelDrag();

  // --- what the screen shows, for the scene's other code and tests ---
  BtnPart* PartButton(PartType type) const;
  BtnPartSlot* SlotButton(int i, int j) const;
  DragOrigin dragOrigin() const { return dragOrigin_; }
  bool ScrollingOn() const { return scrolling_; }
  // The grid's cell pitch in its own units (cell size + 0.07).
  Engine::Vector2 CellPitch() const;
  // How much smaller than laid out the screen is drawn (a narrow window shows it smaller).
  float screenScale() const;
  // The cell whose touch box lies under a screen point, or none.
  BtnPartSlot* CellUnder(Engine::Vector2 screen) const;
  // Lays the strip out again for the current screen (a resize, a new zoom).
  void RelayoutStrip();
  // After an interstitial of this screen: counts towards the stop-ads offer.
  void AdInterstitialFinished(int adType);

  // The handlers of the screen (the buttons' events and the model's notifications).
  void dndOnElementBtn(BtnPart* btn);
  void clickOnElementBtn(BtnPart* btn);
  void clickDownOnSlotBtn(BtnPartSlot* slot);
  void clickClickOnSlotBtn(BtnPartSlot* slot);
  void slotWasUpdated(PartSlot* slot);
  void updateUsingParts(PartType type);
  void userPartChanged(PartType type);
  void userEquipmentChanged();
  void onAnyPressed();
  void hideDndObject(bool needClone, bool needAnimated);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 private:
  void generateGrid();
  void setScale(bool enlarged);
  void partButtonInstantiate(const std::optional<std::map<PartType, int>>& offer);
  BtnPart* makePartButton(PartType type, int available, int number);
  void changePartZonePosition(int buttons);
  void updatePartZone();
  void tidyStrip();
  int availableOf(PartType type) const;
  void moveDnd();
  void dropDnd();
  // The part let go of: what it is, the model to place it in and its picture.
  struct LetGo {
    RoverDataModel* model;
    PartDnd* image;
    PartType type;
    float rotation;
  };
  // Ends the drag (the strip scrolls again); the part let go of, when there is one to place.
  std::optional<LetGo> endDrag();
  void startDragImage(PartType type, float rotation, Engine::Vector3 from);
  void flyTo(PartDnd& image, Engine::Vector3 target, Engine::TweenPtr& move, Engine::TweenPtr& turn);
  Engine::Vector3 worldOf(Engine::Vector3 screen) const;
  float buttonWidth() const { return btnWidth_; }
  void parkHero();
  void destroyButtons();
  PartManager* parts() const;

  DragOrigin dragOrigin_ = DragOrigin::None;
  bool scrolling_ = false;
  int stripButtons_ = 0;
  float btnWidth_ = 0, btnHeight_ = 0;
  float cellWidth_ = 0, cellHeight_ = 0;
  Engine::Vector3 gridRestLocal_{};
  bool gridRestKnown_ = false;
  float stripLayoutX_ = 0;
  Engine::SubscriptionSet subs_;
  Engine::Subscription userPartsSub_;
  Engine::SubscriptionSet buttonSubs_;
};

}  // namespace DH
