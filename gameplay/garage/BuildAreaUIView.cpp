/*
 * Runs the build screen, where the player drags parts between a grid of 5 by 10 cells and a strip
 * of part buttons. StartAction builds both from the current game mode, then draws what the rover
 * model holds. A press picks a part up and changes the model at once; LateUpdate then moves the
 * drag image until dropDnd or CancelDrag settles where the part goes. The model reports back
 * through PartSlotWasUpdated and PartWasUsed, which redraw the cells and the counts. The dnd flag
 * allows one drag at a time. The upgrade pop-up may shift the strip, and tidyStrip puts it back.
 */
#include "gameplay/garage/BuildAreaUIView.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "gameplay/pilot/Hero.h"
#include "platform/log.h"
#include "platform/render.h"
#include "services/AudioManager.h"
#include "services/KesMediationSDK.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"
#include "gameplay/garage/UpgradeMenuSplash.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/parts/Part.h"
#include "vehicle/parts/PartManager.h"

namespace DH {

using PT = CoreDataShop::PartType;

namespace {
constexpr float kEnlarge = 0.1f;  // ScalePresets::ZOOM_0_1: the build screen shows the grid 10 % larger
constexpr const char* kCellName = "BtnPartSlot";

bool TouchEnds(const Engine::Touch& t) {
  return t.phase == Engine::TouchPhase::Ended || t.phase == Engine::TouchPhase::Canceled;
}
}  // namespace

// ---- lookups ----------------------------------------------------------------------------------
PartManager* BuildAreaUIView::parts() const {
  // The part templates are reached through the rover model, so without a model this gives null and
  // the buttons are handed an empty reference.
  RoverDataModel* model = roverDataModel.get();
  return model ? model->partManager.get() : nullptr;
}

BtnPart* BuildAreaUIView::PartButton(PT type) const {
  auto it = partButtons.find(type);
  return it == partButtons.end() ? nullptr : it->second.get();
}

// The limits 5 and 10 match constrZoneHeight and constrZoneWidth set in Awake. An index off the
// grid gives null, which lets slotWasUpdated ask for the cell at PosJ - 1 even in column 0.
BtnPartSlot* BuildAreaUIView::SlotButton(int i, int j) const {
  if (i < 0 || i >= 5 || j < 0 || j >= 10) return nullptr;
  return constructionZoneView[static_cast<size_t>(i)][static_cast<size_t>(j)].get();
}

// Never returns zero or less, because updatePartZone divides by it; a collapsed screen counts as
// scale 1.
float BuildAreaUIView::screenScale() const {
  const float k = transform().lossyScale().x;
  return k > 0 ? k : 1;
}

// The 0.07 is the gap between cells. generateGrid places the cells with the same sum, so the two
// must change together or the centre-of-mass arrows drift off the drawn grid.
Engine::Vector2 BuildAreaUIView::CellPitch() const { return {cellWidth_ + 0.07f, cellHeight_ + 0.07f}; }

// The point used for a drag lies overFingOffset pixels above the pointer, so the finger does not
// cover the part. moveDnd and dropDnd both aim with it, so a part lands in the cell it was shown
// over.
Engine::Vector3 BuildAreaUIView::GetMousePosition() {
  const Engine::Vector2 p = Engine::Input::pointerPosition();
  return {p.x, p.y + overFingOffset, 0};
}

Engine::Vector3 BuildAreaUIView::worldOf(Engine::Vector3 screen) const {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return {screen.x, screen.y, 0};
  return cam->ScreenToWorldPoint(screen);
}

BtnPartSlot* BuildAreaUIView::CellUnder(Engine::Vector2 screen) const {
  // A ray through the pointer that sees only the cell buttons (by their name), whatever lies over
  // them: the dragged image, the pop-up.
  const Engine::Vector3 w = worldOf({screen.x, screen.y, 0});
  for (const auto& row : constructionZoneView)
    for (const auto& ref : row) {
      BtnPartSlot* cell = ref.get();
      if (!cell || !cell->gameObject().activeInHierarchy()) continue;
      if (cell->gameObject().name().find(kCellName) == std::string::npos) continue;
      Engine::UICollider* box = cell->uiItemSlot.get();
      if (box && box->isActiveAndEnabled() && box->ContainsWorldPoint({w.x, w.y})) return cell;
    }
  return nullptr;
}

// How many parts of a kind the player may use in total, before those already on the rover are
// taken off. It reads the live inventory when the mode offers the player's own parts, otherwise
// the fixed counts of the mission; a kind the mission does not list counts as 0.
int BuildAreaUIView::availableOf(PT type) const {
  if (canUseUserParts) return GamePartData::GetCountOfPart(type);
  auto it = missionParts.find(type);
  return it == missionParts.end() ? 0 : it->second;
}

// ---- lifecycle --------------------------------------------------------------------------------
void BuildAreaUIView::Awake() {
  Engine::Tweens::timeScale = 1;
  if (UpgradeMenuSplash* popup = upgradeMenuSplash.get()) popup->DisableMenu();
  // The resting x is kept because updatePartZone sets the offset from it afresh on each layout.
  // Adding to the current position instead would move the strip further each time.
  if (Engine::Transform* offset = trScrollingContentOffset.get())
    trScrollingContentOffsetLocalPositionX = offset->localPosition().x;
  constrZoneHeight = 5;
  constrZoneWidth = 10;
  for (PartDnd* image : {dndObject.get(), dndFlightObject.get()}) {
    if (!image) continue;
    // The drag images become children of the grid, so they take its scale and a dragged part is
    // drawn at the same size as a placed one.
    if (Engine::Transform* grid = constructionZoneTr.get()) image->transform().SetParent(grid, false);
    image->partManager = Engine::Ref(parts());
    image->Hide();
  }
  if (Engine::Transform* grid = constructionZoneTr.get()) {
    gridRestLocal_ = grid->localPosition();
    gridRestKnown_ = true;
  }
  if (Engine::SpriteRenderer* a = arrowRed.get()) a->gameObject().SetActive(false);
}

void BuildAreaUIView::OnEnable() {
  if (RoverDataModel* model = roverDataModel.get()) {
    subs_ += model->PartSlotWasUpdated.Subscribe([this](PartSlot* s) { slotWasUpdated(s); });
    subs_ += model->PartWasUsed.Subscribe([this](PT t) { updateUsingParts(t); });
  }
  subs_ += CoreDataShop::NewEquipmentIsActive().Subscribe(
      [this](CoreDataShop::EquipmentPackType, int) { userEquipmentChanged(); });
  subs_ += KesMediationSDK::OnAdVideoFinished().Subscribe([this](int adType) { AdInterstitialFinished(adType); });
  subs_ += CameraConfig::OnCameraZoomFactorChanged().Subscribe([this] { RelayoutStrip(); });
  subs_ += Engine::Screen::resized().Subscribe([this] { RelayoutStrip(); });
  // OnDisable drops the inventory subscription, so a screen that is shown again has to renew it
  // here. On the first enable the flag is normally still unset and partButtonInstantiate
  // subscribes instead.
  if (canUseUserParts)
    userPartsSub_ = GamePartData::UserPartsChanged().Subscribe([this](PT t) { userPartChanged(t); });
}

void BuildAreaUIView::OnDisable() {
  // A drag never outlives the screen: the part goes back where it came from.
  if (dnd) CancelDrag();
  // The subscriptions go only after the drag has been cancelled, so the model's changes from that
  // cancel still reach the cells and the strip counts.
  subs_.clear();
  userPartsSub_.reset();
  buttonSubs_.clear();
}

void BuildAreaUIView::Start() {
  if (KesMediationSDK::IsInterstitialAvalible(KesMediationManager::ADZones::video))
    KesMediationSDK::ShowInterstitial(KesMediationManager::ADZones::video, "InBuildArea", false);
  StartAction();
}

void BuildAreaUIView::OnApplicationFocus(bool focused) {
  if (!focused && dnd) CancelDrag();
}

void BuildAreaUIView::OnApplicationPause(bool paused) {
  if (paused && dnd) CancelDrag();
}

// ---- building the grid and the strip ----------------------------------------------------------
void BuildAreaUIView::parkHero() {
  // Moves the pilot from a cell back to the grid itself. slotWasUpdated hangs the pilot under the
  // cabin's left cell, so destroying that cell without this step would destroy the pilot too.
  Hero* hero = heroIcon.get();
  Engine::Transform* grid = constructionZoneTr.get();
  if (hero && grid && hero->transform().parent() != grid) hero->transform().SetParent(grid, false);
}

void BuildAreaUIView::destroyButtons() {
  parkHero();
  buttonSubs_.clear();
  for (auto& [type, ref] : partButtons)
    if (BtnPart* b = ref.get()) {
      // Switched off before it is destroyed, so the button stops showing at once, whenever the
      // destruction itself takes effect.
      b->gameObject().SetActive(false);
      Engine::Destroy(&b->gameObject());
    }
  partButtons.clear();
  for (auto& row : constructionZoneView)
    for (auto& ref : row) {
      if (BtnPartSlot* s = ref.get()) {
        s->gameObject().SetActive(false);
        Engine::Destroy(&s->gameObject());
      }
      ref.reset();
    }
  stripButtons_ = 0;
}

// The order matters: the grid comes before the strip because part buttons take their icon pitch
// from the measured cell, and the model is drawn last because it needs the cells. It may be called
// again, since the old buttons are removed first. Until wasStarted is set, a resize or zoom change
// does not lay out the strip.
void BuildAreaUIView::StartAction() {
  destroyButtons();
  generateGrid();
  GameMode* mode = CoreData::gameMode();
  partButtonInstantiate(mode ? mode->InitPartBtn() : std::nullopt);
  wasStarted = true;
  ShowModelGrid();
  UpdateCenterOfMass();
}

void BuildAreaUIView::generateGrid() {
  Engine::Transform* grid = constructionZoneTr.get();
  if (!grid || !btnPartSlotPref) return;
  PartManager* pm = parts();
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j) {
      Engine::GameObject* go = Engine::Instantiate(btnPartSlotPref, grid);
      if (!go) continue;
      // CellUnder recognises a cell by the BtnPartSlot part of this name, so a renamed cell could
      // no longer take a drop. Row 2, column 7 becomes BtnPartSlot_2_7.
      go->SetName(std::string(kCellName) + "_" + std::to_string(i) + "_" + std::to_string(j));
      auto* slot = go->GetComponent<BtnPartSlot>();
      if (!slot) continue;
      // The cell size is measured once, from the first cell made, and kept for later rebuilds.
      if (cellWidth_ <= 0) {
        cellWidth_ = slot->Width();
        cellHeight_ = slot->Height();
      }
      slot->partManager = Engine::Ref(pm);
      slot->iconPitch = cellWidth_ + 0.07f;
      const float z = go->transform().localPosition().z;
      // Column 5 stands at x 0.5 and the others are whole pitches to either side, so column 0 is
      // five pitches further left. Row 0 lies at y 0 and higher rows stand above it.
      go->transform().SetLocalPosition({(cellWidth_ + 0.07f) * static_cast<float>(j - 5) + 0.5f,
                                        (cellHeight_ + 0.07f) * static_cast<float>(i), z});
      slot->Init(i, j);
      buttonSubs_ += slot->isDown.Subscribe([this](BtnPartSlot* s) { clickDownOnSlotBtn(s); });
      buttonSubs_ += slot->isClick.Subscribe([this](BtnPartSlot* s) { clickClickOnSlotBtn(s); });
      constructionZoneView[static_cast<size_t>(i)][static_cast<size_t>(j)] = Engine::Ref(slot);
    }
  for (PartDnd* image : {dndObject.get(), dndFlightObject.get()})
    if (image) {
      image->partManager = Engine::Ref(pm);
      image->iconPitch = cellWidth_ + 0.07f;
    }
  setScale(true);
}

// Adds or takes away kEnlarge on the current scale, so the calls must alternate. The wasScale
// check ensures that: a second setScale(true) does nothing instead of growing 1.1 to 1.2. The
// grid's y moves by constructionZoneOffeset and back in the same way.
void BuildAreaUIView::setScale(bool enlarged) {
  if (enlarged == wasScale) return;
  wasScale = enlarged;
  const float d = enlarged ? kEnlarge : -kEnlarge;
  if (Engine::Transform* grid = constructionZoneTr.get()) {
    const Engine::Vector3 s = grid->localScale();
    grid->SetLocalScale(Engine::Vector3{s.x + d, s.y + d, s.z + d});
    Engine::Vector3 p = grid->localPosition();
    p.y += enlarged ? -constructionZoneOffeset : constructionZoneOffeset;
    grid->SetLocalPosition(p);
  }
  if (Engine::Transform* strip = partsZoneTr.get()) {
    const Engine::Vector3 s = strip->localScale();
    strip->SetLocalScale(Engine::Vector3{s.x + d, s.y + d, s.z + d});
  }
}

// Fills the strip from the mode's offer. The previous offer and its inventory subscription are
// dropped first, so a rebuild starts clean. With no offer only the fixed service buttons remain,
// and the strip is laid out for their number alone.
void BuildAreaUIView::partButtonInstantiate(const std::optional<std::map<PT, int>>& offer) {
  userPartsSub_.reset();
  canUseUserParts = false;
  missionParts.clear();
  if (!offer) {
    changePartZonePosition(static_cast<int>(staticServiceBtns.size()));
    return;
  }
  missionParts = *offer;
  // The planet mode offers the player's own inventory: the strip then follows it.
  if (*offer == GamePartData::UserParts()) {
    canUseUserParts = true;
    userPartsSub_ = GamePartData::UserPartsChanged().Subscribe([this](PT t) { userPartChanged(t); });
  }
  GameMode* mode = CoreData::gameMode();
  // Kinds with nothing available normally get no button; a mode can ask to see them anyway, and
  // they then show with their count of zero or less.
  const bool anyway = mode && mode->InitPartBtnAnyway();
  int number = static_cast<int>(staticServiceBtns.size());
  for (const auto& [type, count] : missionParts) {
    const int available = canUseUserParts ? GamePartData::GetCountOfPart(type) : count;
    if (available <= 0 && !anyway) continue;
    // The place number advances only when a button was really made, so a failed one leaves no gap
    // in the strip.
    if (makePartButton(type, available, number)) ++number;
  }
  changePartZonePosition(number);
}

// Makes one strip button at place number, counted from 0 with the service buttons first. It
// returns null when the strip, the prefab or its BtnPart component is missing. It does not lay out
// the strip, so the caller must call changePartZonePosition with the new total.
BtnPart* BuildAreaUIView::makePartButton(PT type, int available, int number) {
  Engine::Transform* strip = partsZoneTr.get();
  if (!strip || !btnPartPref) return nullptr;
  Engine::GameObject* go = Engine::Instantiate(btnPartPref, strip);
  if (!go) return nullptr;
  auto* btn = go->GetComponent<BtnPart>();
  if (!btn) {
    Engine::Destroy(go);
    return nullptr;
  }
  go->SetName("BtnPart_" + CoreDataShop::PartTypeName(type));
  if (btnWidth_ <= 0) {
    btnWidth_ = btn->Width();
    btnHeight_ = btn->Height();
  }
  const float z = go->transform().localPosition().z;
  // With a button width of 1.35 the step is 1.5, so after two service buttons the first part
  // button stands at x 3.
  go->transform().SetLocalPosition({(btnWidth_ + 0.15f) * static_cast<float>(number), 0, z});
  go->transform().SetLocalScale(1.f);
  btn->partManager = Engine::Ref(parts());
  btn->iconPitch = cellWidth_ > 0 ? cellWidth_ + 0.07f : btn->iconPitch;
  const auto& excluded = CoreData::CurrentLevel().ExcludeParts();
  // A part the level excludes still gets its button, but in the locked form.
  const bool locked = std::find(excluded.begin(), excluded.end(), type) != excluded.end();
  btn->SetType(type, locked);
  RoverDataModel* model = roverDataModel.get();
  // The strip shows what is left: with 5 available and 2 already on the rover the button reads 3.
  btn->setCountOfParts(available - (model ? model->GetCountOfUsedPart(type) : 0));
  buttonSubs_ += btn->isDown.Subscribe([this](BtnPart* b) { dndOnElementBtn(b); });
  buttonSubs_ += btn->isClick.Subscribe([this](BtnPart* b) { clickOnElementBtn(b); });
  partButtons[type] = Engine::Ref(btn);
  return btn;
}

// Lays out the strip for the given number of buttons, service buttons included, and centres it
// around its parent. With width 1.35, step 1.5 and 4 buttons the length is 6 and the strip starts
// at 2 * -1.65 + 0.675 = -2.625. updatePartZone may then replace that start when the strip has to
// scroll.
void BuildAreaUIView::changePartZonePosition(int buttons) {
  stripButtons_ = buttons;
  const float step = btnWidth_ + 0.15f;
  partZoneLength = step * static_cast<float>(buttons);
  stripLayoutX_ = static_cast<float>(buttons) * 0.5f * (-step * (1 + kEnlarge)) + btnWidth_ * 0.5f;
  if (Engine::Transform* strip = partsZoneTr.get()) {
    const Engine::Vector3 p = strip->localPosition();
    strip->SetLocalPosition({stripLayoutX_, p.y, p.z});
  }
  updatePartZone();
}

// The visible width depends on the zoom and the window, so a change of either may switch the strip
// between fitting and scrolling. The button count is kept in stripButtons_ for this call.
void BuildAreaUIView::RelayoutStrip() {
  if (wasStarted) changePartZonePosition(stripButtons_);
}

void BuildAreaUIView::updatePartZone() {
  const float zoom = CameraConfig::CameraZoomFactor();
  // The visible width in world units, and in the screen's own units (a narrow window shows the
  // whole screen smaller, so more of its units fit across).
  const float visibleWorld = CameraConfig::ScreenWidth() / (CameraConfig::PixelsPerMeter() * zoom);
  // With 1000 pixels at 100 per meter and zoom 1, 10 world units are visible; on a screen drawn at
  // scale 0.5 that is room for 20 of its own units.
  const float k = screenScale();
  const float visible = visibleWorld / k;
  // Scales the length in place to the enlarged strip, for example 6 to 6.6. changePartZonePosition
  // must therefore set it afresh before each call, or the factor would build up.
  partZoneLength *= 1 + kEnlarge;
  auto markX = [](const Engine::Ref<Engine::Transform>& marker, float x) {
    if (Engine::Transform* m = marker.get()) {
      const Engine::Vector3 p = m->localPosition();
      m->SetLocalPosition({x, p.y, p.z});
    }
  };
  Engine::ScrollableArea* scroll = scrollablePartZoneController.get();
  Engine::Camera* cam = Engine::Camera::main();
  const float camX = cam ? cam->transform().position().x : 0;
  if (partZoneLength < visible) {
    // The strip fits: no scrolling, centred under the camera.
    scrolling_ = false;
    markX(tutorialSpriteUpdPosition, 6);
    markX(tutorialSpriteDnDPosition, 4);
    if (scroll) {
      // Swiping is turned off and the lengths and value are set to zero, so no scroll position
      // from an earlier, longer layout remains.
      scroll->allowSwipeScrolling = false;
      scroll->SetContentLength(0);
      scroll->SetVisibleAreaLength(0);
      scroll->SetValue(0);
    }
    if (Engine::Transform* anchor = partZoneControllerAnchor.get()) {
      const Engine::Vector3 p = anchor->position();
      anchor->SetPosition({camX, p.y, p.z});
    }
    if (Engine::Transform* offset = trScrollingContentOffset.get()) {
      const Engine::Vector3 p = offset->localPosition();
      offset->SetLocalPosition({trScrollingContentOffsetLocalPositionX, p.y, p.z});
    }
    return;
  }
  scrolling_ = true;
  markX(tutorialSpriteUpdPosition, 8.2f);
  markX(tutorialSpriteDnDPosition, 6);
  // Half a button plus the gap, enlarged: the space kept at the left edge. The visible length is
  // shortened by it and the content offset moved right by it.
  const float w = (btnWidth_ * 0.5f + 0.15f) * (1 + kEnlarge);
  if (scroll) {
    scroll->allowSwipeScrolling = true;
    scroll->SetVisibleAreaLength(visible - w);
    scroll->SetContentLength(partZoneLength + 0.1f);
  }
  // The scroll area stands at the screen's left edge; the strip starts at the content's start.
  if (Engine::Transform* anchor = partZoneControllerAnchor.get()) {
    const Engine::Vector3 p = anchor->position();
    anchor->SetPosition({camX - visibleWorld * 0.5f, p.y, p.z});
  }
  if (Engine::Transform* offset = trScrollingContentOffset.get()) {
    const Engine::Vector3 p = offset->localPosition();
    offset->SetLocalPosition({w + trScrollingContentOffsetLocalPositionX + serviceButtonsXOffset, p.y, p.z});
  }
  // The button width cancels out here, which leaves -0.15 * 1.1 = -0.165 for any width. tidyStrip
  // returns the strip to this value.
  stripLayoutX_ = btnWidth_ * 0.5f * (1 + kEnlarge) - w;
  if (Engine::Transform* strip = partsZoneTr.get()) {
    const Engine::Vector3 p = strip->localPosition();
    strip->SetLocalPosition({stripLayoutX_, p.y, p.z});
  }
  if (Engine::UICollider* box = scrollAreaCollider.get()) {
    box->SetSize({zoom * CameraConfig::ScreenWidth() / CameraConfig::PixelsPerMeter() * 2 / k, btnHeight_, 0.05f});
  }
}

// Undoes the sideways shift that clickOnElementBtn gives the strip so that the pop-up fits on the
// screen.
void BuildAreaUIView::tidyStrip() {
  Engine::Transform* strip = partsZoneTr.get();
  if (!strip) return;
  if (scrolling_) {
    // Back to its place in the list; the list keeps the button where it is as far as it can.
    const float worldBefore = strip->position().x;
    const Engine::Vector3 p = strip->localPosition();
    strip->SetLocalPosition({stripLayoutX_, p.y, p.z});
    const float moved = worldBefore - strip->position().x;
    if (Engine::ScrollableArea* scroll = scrollablePartZoneController.get()) {
      // The scroll value takes over the distance the strip moved back. With an offset of 4, a
      // maximum of 10 and a move of 1.5 the value becomes 2.5 / 10 = 0.25. The clamp keeps it
      // within the list's ends, and a maximum of 0 is skipped because it is the divisor.
      const float max = scroll->MaxOffset();
      if (max > 0) scroll->SetValue(std::clamp((scroll->DestValue() - moved) / max, 0.f, 1.f));
    }
    return;
  }
  Engine::Camera* cam = Engine::Camera::main();
  const float camX = cam ? cam->transform().position().x : 0;
  const Engine::Vector3 p = strip->position();
  // Centres the row under the camera, allowing for the strip's origin being the middle of its
  // first button. A length of 6.6 and a button width of 1.35 at scale 1 put it 2.625 left of the
  // camera.
  strip->SetPosition({camX - (partZoneLength / 2 - btnWidth_ / 2) * screenScale(), p.y, p.z});
}

// ---- presentation -----------------------------------------------------------------------------
BuildAreaUIView::Matrix BuildAreaUIView::GetMatrixOfPartPositions() {
  // The enlargement is taken off first because the positions are world positions and change with
  // the grid's scale. The grid stays at the smaller size until setScale(true) is called again, as
  // generateGrid does.
  setScale(false);
  return MatrixOfPartPosNoScaling();
}

// Reads the cells at whatever scale the grid has now. Rows come first, then columns, and a cell
// without a button keeps a default vector.
BuildAreaUIView::Matrix BuildAreaUIView::MatrixOfPartPosNoScaling() const {
  Matrix m(static_cast<size_t>(constrZoneHeight), std::vector<Engine::Vector3>(static_cast<size_t>(constrZoneWidth)));
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j)
      if (BtnPartSlot* s = SlotButton(i, j)) m[static_cast<size_t>(i)][static_cast<size_t>(j)] = s->transform().position();
  return m;
}

void BuildAreaUIView::UpdateCenterOfMass() {
  RoverDataModel* model = roverDataModel.get();
  if (!model) return;
  // The model weighs the parts at race size; the arrows stand on the grid as drawn.
  const Engine::Vector2 pitch = CellPitch();
  const Engine::Vector3 race = model->UpdateCenterOfMass(Part::PartSize, Part::PartSize);
  // Converts race units to grid units by the ratio of the two pitches: if a grid pitch is half of
  // PartSize, a race offset of 3 becomes 1.5.
  centerOfMass = {race.x * pitch.x / Part::PartSize, race.y * pitch.y / Part::PartSize, 0};
  if (CenterOfMassAxis* x = centerOfMassX.get()) x->SetArrowPosition(centerOfMass.x);
  if (CenterOfMassAxis* y = centerOfMassY.get()) y->SetArrowPosition(centerOfMass.y);
}

void BuildAreaUIView::SetArrowToPartButton(PT type) {
  BtnPart* btn = PartButton(type);
  Engine::SpriteRenderer* arrow = arrowRed.get();
  if (!btn || !arrow) return;
  arrow->gameObject().SetActive(true);
  arrow->transform().SetPosition(btn->transform().position() + Engine::Vector3{0, 1.7f, -0.1f});
}

// Redraws every cell from the model. Columns run from left to right, which slotWasUpdated relies
// on: the cabin's left cell must already show the cabin when its right cell is handled.
void BuildAreaUIView::ShowModelGrid() {
  RoverDataModel* model = roverDataModel.get();
  if (!model) return;
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j) {
      if (PartSlot* cell = model->GetPartSlot(i, j)) {
        slotWasUpdated(cell);
      } else if (BtnPartSlot* b = SlotButton(i, j)) {
        b->ClearType();
      }
    }
}

void BuildAreaUIView::userEquipmentChanged() {
  if (Hero* hero = heroIcon.get()) hero->UpdateSprite();
}

// ---- the model's notifications ------------------------------------------------------------------
void BuildAreaUIView::slotWasUpdated(PartSlot* slot) {
  if (!slot) return;
  BtnPartSlot* button = SlotButton(slot->PosI, slot->PosJ);
  if (!button) return;
  const PT type = slot->CurrentPartType();
  Hero* hero = heroIcon.get();
  if (type == PT::None || type == PT::Locked) {
    // The button still shows the old type here, which is how the removal of a cabin is noticed. It
    // has to be checked before ClearType, and the pilot then leaves the cell hidden.
    if (button->CurrentPartType() == PT::cabin && hero) {
      hero->gameObject().SetActive(false);
      parkHero();
    }
    button->ClearType();
    if (type == PT::Locked)
      if (Engine::SpriteRenderer* bg = button->bgIcon.get()) bg->SetColor(button->lockedColor);
    return;
  }
  button->SetType(type, slot->GetRotatePosition(), !slot->ImageHidden());
  if (type != PT::cabin || !hero) return;
  BtnPartSlot* left = SlotButton(slot->PosI, slot->PosJ - 1);
  // Only the right cell of the cabin gets past this check. For the left cell the neighbour is
  // another part or off the grid, so the pilot is placed once, when both cells are known.
  if (!left || left->CurrentPartType() != PT::cabin) return;
  // The cabin's right cell: the pilot sits in the cabin the left cell draws.
  hero->gameObject().SetActive(true);
  hero->SetCocpitSprite(left->Icon());
  hero->transform().SetParent(&left->transform(), false);
  hero->transform().SetLocalPosition({0.64f, 0.65f, -0.47f});
}

void BuildAreaUIView::updateUsingParts(PT type) {
  BtnPart* btn = PartButton(type);
  RoverDataModel* model = roverDataModel.get();
  if (btn && model) btn->setCountOfParts(availableOf(type) - model->GetCountOfUsedPart(type));
}

// Follows a change of the player's inventory. A kind that has a button only gets a new count; a
// new kind gets a button at the end of the strip, if the mode allows adding one.
void BuildAreaUIView::userPartChanged(PT type) {
  RoverDataModel* model = roverDataModel.get();
  const int used = model ? model->GetCountOfUsedPart(type) : 0;
  if (BtnPart* btn = PartButton(type)) {
    btn->setCountOfParts(availableOf(type) - used);
    return;
  }
  GameMode* mode = CoreData::gameMode();
  if (!mode || !mode->CanAppendPartBtn()) return;
  // Places count from 0, so the present total is the next free place: 2 service and 3 part buttons
  // give place 5, and the strip is then laid out for 6.
  const int number = static_cast<int>(partButtons.size() + staticServiceBtns.size());
  if (makePartButton(type, availableOf(type), number)) changePartZonePosition(number + 1);
}

// ---- drag and drop ----------------------------------------------------------------------------
void BuildAreaUIView::startDragImage(PT type, float rotation, Engine::Vector3 from) {
  PartDnd* image = dndObject.get();
  if (!image) return;
  // A part may still be flying back on this same image. Its tweens must stop first, or they would
  // pull the new drag towards the strip.
  if (dndMoveTween) dndMoveTween->Kill();
  if (dndRotateTween) dndRotateTween->Kill();
  dndMoveTween.reset();
  dndRotateTween.reset();
  image->SetType(type, rotation);
  Engine::Camera* cam = Engine::Camera::main();
  // Turns the finger offset from pixels into world units: 100 pixels at 50 per unit lift the image
  // by 2.
  const float above = overFingOffset / (cam ? cam->View().PixelsPerUnit() : CameraConfig::PixelsPerMeter());
  image->SetGlobalPosition({from.x, from.y + above, dndPartMoveZ});
  image->Show();
  if (Engine::SpriteRenderer* arrow = arrowRed.get()) arrow->gameObject().SetActive(false);
}

void BuildAreaUIView::dndOnElementBtn(BtnPart* btn) {
  RoverDataModel* model = roverDataModel.get();
  if (!btn || !model || dnd || btn->countOfParts() <= 0) return;
  AudioManager::PlayFx(AudioManager::ClipNameID::Click_getpart);
  dnd = true;
  dragOrigin_ = DragOrigin::Strip;
  tmpPartSlot.reset();
  startDragImage(btn->CurrentPartType(), 0, btn->transform().position());
  // The part counts as used from the moment it is lifted, so the strip count drops during the
  // drag. If it is not placed, hideDndObject gives it back with ReturnPart.
  model->UsePart(btn->CurrentPartType());
  // The strip does not scroll under a part being dragged out of it.
  if (Engine::ScrollableArea* scroll = scrollablePartZoneController.get()) scroll->SetEnabled(false);
}

void BuildAreaUIView::clickDownOnSlotBtn(BtnPartSlot* slot) {
  RoverDataModel* model = roverDataModel.get();
  if (!slot || !model || dnd || !model->CanDndThisSlot(slot->PosI(), slot->PosJ())) return;
  AudioManager::PlayFx(AudioManager::ClipNameID::Click_getpart);
  dnd = true;
  dragOrigin_ = DragOrigin::Grid;
  // Type and rotation are read before ClearSlot below, which empties the cell.
  const PartSlot* cell = model->GetPartSlot(slot->PosI(), slot->PosJ());
  const PT type = cell->CurrentPartType();
  const float rotation = cell->GetRotatePosition();
  BtnPartSlot* origin = slot;
  // The cabin covers two cells and is placed by its left one. When the player grabs the right
  // cell, the left one is remembered as the origin, so a return puts the cabin back where it
  // stood.
  if (type == PT::cabin && slot->PosJ() == model->cabinPositionJ + 1 && slot->PosI() == model->cabinPositionI)
    if (BtnPartSlot* left = SlotButton(slot->PosI(), slot->PosJ() - 1)) origin = left;
  tmpPartSlot = Engine::Ref(origin);
  startDragImage(type, rotation, origin->transform().position());
  model->ClearSlot(slot->PosI(), slot->PosJ());
}

void BuildAreaUIView::clickClickOnSlotBtn(BtnPartSlot* slot) {
  RoverDataModel* model = roverDataModel.get();
  // A click during a drag is ignored, so a cell does not turn while a part is in the hand.
  if (!slot || !model || dnd) return;
  model->RotateSlot(slot->PosI(), slot->PosJ());
}

void BuildAreaUIView::moveDnd() {
  PartDnd* image = dndObject.get();
  if (!image) return;
  const Engine::Vector3 screen = GetMousePosition();
  const float z = image->GlobalPosition().z;
  // Over a cell the image snaps to the cell's position, elsewhere it follows the lifted pointer.
  // Its z is kept in both cases.
  if (BtnPartSlot* cell = CellUnder({screen.x, screen.y})) {
    const Engine::Vector3 c = cell->transform().position();
    image->SetGlobalPosition({c.x, c.y, z});
  } else {
    const Engine::Vector3 w = worldOf(screen);
    image->SetGlobalPosition({w.x, w.y, z});
  }
}

// The common end of dropDnd and CancelDrag. The flag is cleared and the strip scrolls again before
// anything can fail, so a missing model or image cannot leave the screen stuck in a drag. The
// result holds what was carried, or nothing when there is no model or image.
std::optional<BuildAreaUIView::LetGo> BuildAreaUIView::endDrag() {
  dnd = false;
  if (Engine::ScrollableArea* scroll = scrollablePartZoneController.get()) scroll->SetEnabled(true);
  RoverDataModel* model = roverDataModel.get();
  PartDnd* image = dndObject.get();
  if (!model || !image) return std::nullopt;
  return LetGo{model, image, image->CurrntPartType(), image->GetRotatePosition()};
}

void BuildAreaUIView::dropDnd() {
  const std::optional<LetGo> letGo = endDrag();
  if (!letGo) return;
  const auto [model, image, type, rotation] = *letGo;
  const Engine::Vector3 screen = GetMousePosition();
  BtnPartSlot* cell = CellUnder({screen.x, screen.y});
  GameMode* mode = CoreData::gameMode();
  if (cell) {
    if (mode && !mode->CanDndDrop(cell, image)) {
      // The mode refuses the drop: a part goes back to the strip; the cabin, which has no place
      // on the strip, back to the cell it was taken from.
      if (type == PT::cabin && tmpPartSlot) {
        model->PastePartToSlot(tmpPartSlot->PosI(), tmpPartSlot->PosJ(), PT::cabin, 0);
        image->Hide();
        UpdateCenterOfMass();
      } else {
        hideDndObject(true, true);
      }
      dragOrigin_ = DragOrigin::None;
      return;
    }
    // When the part does not fit here, control falls through to the end of the method, the same
    // path as a drop outside the grid.
    if (model->CanPastePartToSlot(cell->PosI(), cell->PosJ(), type, rotation)) {
      const PartSlot* target = model->GetPartSlot(cell->PosI(), cell->PosJ());
      // The old type is read before pasting, because the paste replaces it, and is needed
      // afterwards to show the displaced part flying home.
      const PT previous = target ? target->CurrentPartType() : PT::None;
      const bool displaced = model->PastePartToSlot(cell->PosI(), cell->PosJ(), type, rotation);
      if (displaced) {
        // The part that stood there flies back to the strip itself.
        image->SetType(previous, rotation);
        const Engine::Vector3 c = cell->transform().position();
        image->SetGlobalPosition({c.x, c.y, image->GlobalPosition().z});
        hideDndObject(false, true);
      } else {
        image->Hide();
      }
      UpdateCenterOfMass();
      dragOrigin_ = DragOrigin::None;
      return;
    }
  }
  if (type == PT::cabin) {
    if (BtnPartSlot* back = tmpPartSlot.get()) model->PastePartToSlot(back->PosI(), back->PosJ(), PT::cabin, 0);
    image->Hide();
  } else {
    hideDndObject(true, true);
  }
  UpdateCenterOfMass();
  dragOrigin_ = DragOrigin::None;
}

// Ends a drag without placing the part anywhere new. A part from the grid goes back to its cell if
// it still fits there, otherwise to the strip, as does a part taken from the strip. Calling it
// with no drag running does nothing.
void BuildAreaUIView::CancelDrag() {
  if (!dnd) return;
  const std::optional<LetGo> letGo = endDrag();
  if (!letGo) return;
  const auto [model, image, type, rotation] = *letGo;
  BtnPartSlot* back = tmpPartSlot.get();
  if (dragOrigin_ == DragOrigin::Grid && back) {
    if (type == PT::cabin) {
      model->PastePartToSlot(back->PosI(), back->PosJ(), PT::cabin, 0);
      image->Hide();
    } else if (model->CanPastePartToSlot(back->PosI(), back->PosJ(), type, rotation)) {
      model->PastePartToSlot(back->PosI(), back->PosJ(), type, rotation);
      image->Hide();
    } else {
      hideDndObject(true, true);
    }
  } else {
    hideDndObject(true, true);
  }
  UpdateCenterOfMass();
  dragOrigin_ = DragOrigin::None;
}

void BuildAreaUIView::flyTo(PartDnd& image, Engine::Vector3 target, Engine::TweenPtr& move, Engine::TweenPtr& turn) {
  // The tweens hold a reference and check it at every step, so they do nothing once the image is
  // gone. The flight keeps the image's z, turns it back to angle 0 and hides it on arrival.
  Engine::Ref<PartDnd> ref(&image);
  const float z = image.GlobalPosition().z;
  Engine::ReplaceTween(move, Engine::Tweens::To(
                                 [ref] { return ref ? ref->GlobalPosition() : Engine::Vector3{}; },
                                 [ref](Engine::Vector3 p) {
                                   if (PartDnd* d = ref.get()) d->SetGlobalPosition(p);
                                 },
                                 Engine::Vector3{target.x, target.y, z}, returnPartTime)
                                 ->SetEase(Engine::Ease::InOutBack)
                                 ->SetLink(&image.gameObject())
                                 ->OnComplete([ref] {
                                   if (PartDnd* d = ref.get()) d->Hide();
                                 }));
  Engine::ReplaceTween(turn, Engine::Tweens::To(
                                 [ref] { return ref ? ref->GetRotatePosition() : 0.f; },
                                 [ref](float a) {
                                   if (PartDnd* d = ref.get()) d->SetRotatePosition(a);
                                 },
                                 0.f, returnPartTime)
                                 ->SetEase(Engine::Ease::OutSine)
                                 ->SetLink(&image.gameObject()));
}

// Gives the part on the drag image back to the model and takes the picture away, flying to its
// strip button if needAnimated is set and the image is near enough to the screen. With needClone
// the second image makes the flight.
void BuildAreaUIView::hideDndObject(bool needClone, bool needAnimated) {
  PartDnd* image = dndObject.get();
  if (!image) return;
  const PT type = image->CurrntPartType();
  BtnPart* btn = PartButton(type);
  if (!btn) {
    // A kind without a strip button has nowhere to fly to; its picture must not stay behind.
    image->Hide();
    if (PartDnd* flyer = dndFlightObject.get()) flyer->Hide();
    return;
  }
  if (RoverDataModel* model = roverDataModel.get()) model->ReturnPart(type);
  UpdateCenterOfMass();
  const Engine::Vector3 at = image->GlobalPosition();
  const float ppm = CameraConfig::PixelsPerMeter();
  const bool onScreen =
      std::fabs(at.x) < CameraConfig::ScreenWidth() / ppm && std::fabs(at.y) < CameraConfig::ScreenHeight() / ppm;
  PartDnd* flyer = dndFlightObject.get();
  if (onScreen && needAnimated) {
    const Engine::Vector3 target = btn->transform().position();
    // The second image takes over type, angle and place, which frees the drag image for the next
    // part while this one is still flying. Each image has its own pair of tweens for that reason.
    if (needClone && flyer) {
      flyer->SetType(type, image->GetRotatePosition());
      flyer->SetGlobalPosition(at);
      flyer->Show();
      image->Hide();
      flyTo(*flyer, target, flightMoveTween, flightRotateTween);
    } else {
      flyTo(*image, target, dndMoveTween, dndRotateTween);
    }
    return;
  }
  image->Hide();
  if (flyer) flyer->Hide();
}

// ---- each frame -------------------------------------------------------------------------------
void BuildAreaUIView::Update() {
  for (const Engine::Touch& t : Engine::Input::touches())
    if (t.phase == Engine::TouchPhase::Began) {
      onAnyPressed();
      break;
    }
}

// Decides once per frame what happens to a running drag. With a second finger down nothing
// happens, so the part waits in place. With no touch left the part is dropped at the last pointer
// position, and a cancelled touch sends it back.
void BuildAreaUIView::LateUpdate() {
  if (Engine::Input::touchCount() > 1) return;
  if (!dnd) return;
  if (Engine::Input::touchCount() == 0) {
    dropDnd();
    return;
  }
  const Engine::Touch t = Engine::Input::GetTouch(0);
  if (t.phase == Engine::TouchPhase::Canceled) {
    CancelDrag();
    return;
  }
  if (TouchEnds(t)) {
    // A finger lifted outside the window did not mean to drop anywhere.
    const Engine::Vector2 p = t.position;
    const bool outside = p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Engine::Screen::width()) ||
                         p.y >= static_cast<float>(Engine::Screen::height());
    if (outside)
      CancelDrag();
    else
      dropDnd();
    return;
  }
  moveDnd();
}

// ---- the upgrade pop-up -------------------------------------------------------------------------
void BuildAreaUIView::clickOnElementBtn(BtnPart* btn) {
  // Opens the upgrade pop-up above a strip button, only for parts the player owns and in modes
  // that allow it. InitMenu needs a world position, so the pop-up's own sizes are multiplied by
  // the screen scale.
  GameMode* mode = CoreData::gameMode();
  UpgradeMenuSplash* popup = upgradeMenuSplash.get();
  if (!btn || !popup || !mode || !mode->CanUseUpgradeMenu()) return;
  const PT type = btn->CurrentPartType();
  auto owned = GamePartData::UserParts().find(type);
  if (owned == GamePartData::UserParts().end() || owned->second == 0 || !PartButton(type)) return;
  Engine::Camera* cam = Engine::Camera::main();
  const float camX = cam ? cam->transform().position().x : 0;
  const float W = cam ? static_cast<float>(cam->pixelWidth()) / cam->View().PixelsPerUnit()
                      : CameraConfig::ScreenWidthPerUnits();
  const float k = screenScale();
  const float left = camX - W / 2 + (popup->Width() / 2 + popup->Border()) * k;
  const float right = camX + W / 2 - (popup->Width() / 2 + popup->Border()) * k;
  const float bx = btn->transform().position().x;
  float shift = 0;
  // Moves the strip just far enough for the centred pop-up to fit. With 16 units visible around x
  // 0, a pop-up width of 4 and a border of 0.5, the left limit is -5.5, so a button at -7 shifts
  // the strip by 1.5.
  if (bx < left) shift = left - bx;
  else if (bx > right) shift = right - bx;
  if (shift != 0)
    if (Engine::Transform* strip = partsZoneTr.get()) {
      const Engine::Vector3 p = strip->position();
      strip->SetPosition({p.x + shift, p.y, p.z});
    }
  // Read again after the shift, since the button moves with the strip.
  const Engine::Vector3 at = btn->transform().position();
  const float scale = btn->transform().lossyScale().y;
  popup->InitMenu(type, at.x, at.y + btn->Height() * scale / 2 + (0.15f + popup->Height() / 2) * k);
}

// Closes the pop-up on a press outside it. It stays open while another dialog is on top, with
// SplashSyncScreen alone as the exception, and when a part button is clicked, because that
// button's own handler then deals with the pop-up.
void BuildAreaUIView::onAnyPressed() {
  UpgradeMenuSplash* popup = upgradeMenuSplash.get();
  if (!popup || !popup->IsActive() || popup->IsPressed()) return;
  if (SplashController* registry = SplashController::Instance(); registry && registry->HasOpenedSplases()) {
    SplashBase* top = registry->GetTopSplash();
    Engine::Log::Debug(std::string("BuildAreaUIView.onAnyPressed : TopSplashName : ") +
                       (top ? top->NameText() : std::string()));
    if (registry->CountOfOpenedSplases() > 1) return;
    if (!top || top->splashName != SplashNames::SplashSyncScreen) return;
  }
  for (const auto& [type, ref] : partButtons)
    if (BtnPart* b = ref.get(); b && b->IsClicked()) return;
  popup->DisableMenu();
  tidyStrip();
}

void BuildAreaUIView::AdInterstitialFinished(int adType) {
  constexpr int kInterstitial = 1;
  if (adType != kInterstitial || !CoreDataOptions::noADSTextEnabled()) return;
  // Counts finished interstitials and brings up the StopADSOffer dialog each time the count
  // reaches AdOfferWhen, then starts again from 0. With a limit of 3 the third one triggers it.
  CoreDataSocial::setAdOfferWhenIterator(CoreDataSocial::AdOfferWhenIterator() + 1);
  if (CoreDataSocial::AdOfferWhenIterator() >= CoreDataSocial::AdOfferWhen()) {
    CoreDataSocial::setAdOfferWhenIterator(0);
    if (SplashController* registry = SplashController::Instance())
      registry->RegisterOpenedSplash(SplashNames::StopADSOffer);
  }
}

}  // namespace DH
