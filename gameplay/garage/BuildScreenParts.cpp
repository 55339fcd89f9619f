/*
 * Turns touches on the build screen's widgets into events and draws the part pictures those
 * widgets show. PartIcon::Of picks a sprite and the middle of the part's shape; the grid cell and
 * the dragged image place it with one shared formula and one scale. Collider callbacks mostly set
 * flags, and the per-frame methods turn the flags into isDown or isClick, passing the widget
 * itself to the listener. What a press leads to is left to the subscribers: nothing here changes a
 * design. Subscriptions made in OnEnable are kept in subs_, and the strip button and the cell drop
 * theirs in OnDisable together with any half-finished press.
 */
#include "gameplay/garage/BuildScreenParts.h"

#include <algorithm>
#include <cmath>

#include "platform/context.h"
#include "core/profile/RoverDesignText.h"
#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "ui/util/CameraConfig.h"
#include "gameplay/modes/GameMode.h"
#include "platform/time.h"
#include "services/AudioManager.h"
#include "ui/presets/Presets.h"
#include "gameplay/garage/CellTurn.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/parts/PartManager.h"

namespace DH {

using PT = CoreDataShop::PartType;

namespace {
// The sprite table of the part templates (their `icon` ids live there).
constexpr const char* kPartSprites = "parts";

// The put-down sound plays once a frame, however many cells change in it.
struct BuildScreenSound {
  // Starts below any real frame number, so the first placement is heard even in frame 0.
  std::int64_t putFrame = -1;
};

// The place of an icon inside its cell (or image) for a rotation: the middle of the shape, turned
// with the part. The cabin's picture stands over its 2 x 2 block.
Engine::Vector3 ShapePlace(const PartIcon& art, PT type, float rotation, float pitch) {
  // The cabin's place is fixed: neither the rotation nor the pitch changes it. The z of the result
  // is 0 in both cases, so callers put the icon's own z back.
  if (type == PT::cabin) return {0.64f, 0.65f, 0};
  // The centre is counted in cells and becomes a distance once multiplied by the pitch. With a
  // centre of (0.5, 0), no turn and a pitch of 1.2, the icon sits 0.6 to the right of its anchor.
  const Engine::Vector2 c = TurnByQuarters(art.shapeCentre, rotation);
  return {c.x * pitch, c.y * pitch, 0};
}

// A continuous angle for the turning tween: the way round that the part turns (a quarter turn on).
float TurnTarget(float from, float to) {
  // fmod keeps the sign of the difference, so a negative rest is lifted into 0 to 360 and the turn
  // runs towards growing angles. From 270 to 0 the difference is -270, which becomes 90, and the
  // target is 360 rather than 0; the icon goes a quarter on instead of three quarters back.
  float d = std::fmod(to - from, 360.f);
  if (d < 0) d += 360.f;
  return from + d;
}
}  // namespace

// ---- PartIcon ---------------------------------------------------------------------------------
int PartIcon::MenuIconOf(PT type) {
  const CoreDataShop::PartData* record = CoreDataShop::FindPart(type);
  return record ? record->IconForMenuID() : -1;
}

// The result can still be invalid when no source has a picture, so callers test Valid() before
// drawing. A null parts merely skips the template step.
PartIcon PartIcon::Of(PT type, const PartManager* parts) {
  PartIcon icon;
  icon.collection = Engine::SpriteCollection::Find(kPartSprites);
  // The template's picture; else the sprite named after the kind; else the catalogue's icon.
  if (const Part* templ = parts ? parts->GetPartPref(type) : nullptr) icon.spriteId = templ->properties.Icon();
  if (!icon.Valid() && icon.collection) icon.spriteId = icon.collection->GetSpriteIdByName(CoreDataShop::PartTypeName(type));
  if (!icon.Valid()) icon.spriteId = MenuIconOf(type);
  if (type == PT::cabin) {
    icon.shapeCentre = {0.5f, 0.5f};
  } else if (const auto* cells = RoverDesignText::Footprint(type); cells && !cells->empty()) {
    float x = 0, y = 0;
    for (const auto& c : *cells) {
      x += static_cast<float>(c.x);
      y += static_cast<float>(c.y);
    }
    // The divisor counts one cell more than the list holds: the anchor at (0, 0), which adds
    // nothing to the sums. A footprint listing just (1, 0) gives 1 / 2, a centre of (0.5, 0),
    // halfway between the two cells.
    const float n = static_cast<float>(cells->size() + 1);
    icon.shapeCentre = {x / n, y / n};
  }
  return icon;
}

// A part drawn PartSize wide comes out exactly one cell pitch wide.
float PartIcon::ScaleFor(float pitch) { return pitch / Part::PartSize; }

// ---- BtnPart ----------------------------------------------------------------------------------
float BtnPart::Width() const {
  const Engine::SpriteRenderer* bg = background.get();
  return bg ? bg->GetBounds().size.x : 0;
}

float BtnPart::Height() const {
  const Engine::SpriteRenderer* bg = background.get();
  return bg ? bg->GetBounds().size.y : 0;
}

void BtnPart::SetType(PT type, bool isLocked) {
  partType = type;
  const CoreDataShop::PartData* record = CoreDataShop::FindPart(type);
  // The new kind is already stored at this point, but the lock view below is left as it was too.
  if (!record) return;  // the template's icon stays
  if (Engine::SpriteRenderer* i = icon.get()) {
    PartIcon art = PartIcon::Of(type, partManager.get());
    const int menuIcon = PartIcon::MenuIconOf(type);
    // On the strip the catalogue's menu icon wins over the template's picture, provided the sprite
    // table really has that id.
    if (art.collection && art.collection->IsValidSpriteId(menuIcon)) art.spriteId = menuIcon;
    if (art.Valid()) {
      i->SetSprite(art.collection, art.spriteId);
      // The whole shape fits inside the button, whatever its size in the race.
      const Engine::Vector2 natural = art.collection->NaturalSize(art.spriteId);
      // The picture may take 60 percent of the button's shorter side. A side that measures 0, as
      // without a background, counts as 1 so that the icon does not vanish.
      const float room = 0.6f * std::min(Width() > 0 ? Width() : 1.f, Height() > 0 ? Height() : 1.f);
      const float longest = std::max(natural.x, natural.y);
      // The smaller of two scales wins: 1.4 times the grid scale, or the one that makes the
      // longest side fit. On a 1 x 1 button a 2 x 1 picture has room 0.6, so its scale is at most
      // 0.3. An empty picture keeps scale 1 and avoids dividing by zero.
      const float s = longest > 0 ? std::min(PartIcon::ScaleFor(iconPitch) * 1.4f, room / longest) : 1.f;
      i->transform().SetLocalScale(Engine::Vector3{s, s, 1});
    }
  }
  if (Engine::GameObject* l = lockedView.get()) l->SetActive(isLocked);
}

// Zero and negative counts are both stored as 0, which dims the icon and hides the number. The
// stored count also decides in Update whether a press is passed on.
void BtnPart::setCountOfParts(int value) {
  Engine::TextMesh* text = countMeth.get();
  Engine::SpriteRenderer* i = icon.get();
  if (value <= 0) {
    if (text) text->gameObject().SetActive(false);
    if (i) i->SetColor(ColorPresets::TRANSPARENT_0_5);
    countOfPartsCache = 0;
  } else {
    countOfPartsCache = value;
    if (text) {
      text->gameObject().SetActive(true);
      text->SetColor(ColorPresets::NORMAL);
    }
    if (i) i->SetColor(ColorPresets::NORMAL);
  }
  if (text) text->SetText(std::to_string(countOfPartsCache));
}

void BtnPart::OnEnable() {
  if (Engine::UICollider* item = uiItemPart.get()) {
    subs_ += item->onDown.Subscribe([this](const Engine::TouchInfo&) {
      isPressed = true;
      // Kept apart from isPressed so that a press lifted again before the next Update is still
      // reported there.
      pressPending_ = true;
    });
    subs_ += item->onUp.Subscribe([this](const Engine::TouchInfo&) { isPressed = false; });
    subs_ += item->onClick.Subscribe([this](const Engine::TouchInfo&) {
      isClicked = true;
      // Raised at once and whatever the count, so a button whose parts are used up still answers a
      // click.
      isClick.Raise(this);
    });
  }
  // The hint depends on both the part's level and what the player can afford, so an upgrade and a
  // change of either balance redraw it.
  subs_ += GamePartData::UserPartsUpgraded().Subscribe([this](PT) { updateStateIcon(); });
  for (CurrencyType t : {CurrencyType::COINS, CurrencyType::CRYSTALS})
    subs_ += CurrencyManager::GetCurrency(t).onBalanceChange.Subscribe([this] { updateStateIcon(); });
}

void BtnPart::OnDisable() {
  subs_.clear();
  // A press still waiting for Update is dropped, otherwise it would be raised when the button is
  // enabled again.
  isPressed = pressPending_ = isClicked = false;
}

// SetType does not touch the level bar or the hint; they are first drawn here, for the kind set by
// then.
void BtnPart::Start() { updateStateIcon(); }

void BtnPart::Update() {
  if (pressPending_) {
    // The press is used up even when the count is 0, so it does not fire later when parts come
    // back.
    pressPending_ = false;
    if (countOfPartsCache > 0) isDown.Raise(this);
  }
  // isClicked therefore lasts from the click until the end of this button's next Update.
  isClicked = false;
}

void BtnPart::updateStateIcon() {
  const int max = GamePartData::GetPartMaxLvlUpdate(partType);
  GameMode* mode = CoreData::gameMode();
  const int level = mode ? mode->GetPartLevel(partType) : 0;
  Engine::SpriteRenderer* hint = iconPartState.get();
  Engine::SpriteRenderer* bar = lvlProgressBar.get();
  auto fill = [bar](float f) {
    if (!bar) return;
    Engine::RectF r = bar->clipRect();
    // Only the height of the clip changes, so the bar is revealed by share: level 2 of 5 shows 0.4
    // of it. The clamp holds a level above the maximum at a full bar.
    r.height = std::clamp(f, 0.f, 1.f);
    bar->SetClipRect(r);
  };
  auto setBarSprite = [bar](int id) {
    if (bar && bar->collection() && bar->collection()->IsValidSpriteId(id)) bar->SetSpriteId(id);
  };
  // A kind without upgrade levels counts as complete (its bar is full, not a division by zero).
  const float share = max > 0 ? static_cast<float>(level) / static_cast<float>(max) : 1.f;
  // Where upgrading is not offered the bar still shows the level reached, with the finished
  // sprite. Without a mode the level counts as 0.
  if (!mode || !mode->CanUseUpgradeMenu()) {
    if (hint) hint->gameObject().SetActive(false);
    setBarSprite(finishUpgradetSpriteID);
    fill(share);
    return;
  }
  auto owned = GamePartData::UserParts().find(partType);
  // Only an entry that says 0 empties the bar; a kind with no entry at all goes on to the checks
  // below.
  if (owned != GamePartData::UserParts().end() && owned->second == 0) {
    if (hint) hint->gameObject().SetActive(false);
    fill(0);
    return;
  }
  const CoreDataShop::PartData* record = CoreDataShop::FindPart(partType);
  const bool hasUpgrades = record && record->CountOfUpgrades() > 0;
  // The order matters for the price: CostOfUpgrade is asked only when a next level exists and the
  // catalogue lists upgrades.
  const bool canUpgrade =
      level < max && hasUpgrades && CurrencyManager::CanBuyItem(GamePartData::CostOfUpgrade(partType));
  if (hint) {
    hint->gameObject().SetActive(canUpgrade);
    if (canUpgrade && hint->collection() && hint->collection()->IsValidSpriteId(iconUpgradeID))
      hint->SetSpriteId(iconUpgradeID);
  }
  // Money plays no part here: a part that can be improved but not paid for keeps the upgrade
  // sprite and merely loses the hint.
  if (level != max && hasUpgrades) {
    setBarSprite(canUpgradetSpriteID);
    fill(share);
  } else {
    setBarSprite(finishUpgradetSpriteID);
    fill(1);
  }
}

// ---- BtnPartSlot ------------------------------------------------------------------------------
float BtnPartSlot::Width() const {
  // LateUpdate builds its tap area from this size, so a cell without a background tolerates no
  // pointer movement at all.
  const Engine::SpriteRenderer* bg = bgIcon.get();
  return bg ? bg->GetBounds().size.x : 0;
}

float BtnPartSlot::Height() const {
  const Engine::SpriteRenderer* bg = bgIcon.get();
  return bg ? bg->GetBounds().size.y : 0;
}

void BtnPartSlot::Init(int posI, int posJ) {
  posI_ = posI;
  posJ_ = posJ;
}

void BtnPartSlot::OnEnable() {
  Engine::UICollider* item = uiItemSlot.get();
  if (!item) return;
  subs_ += item->onDown.Subscribe([this](const Engine::TouchInfo& t) {
    startClickPosition = t.screenPosition;
    // The two flags form a small state: wasPressed false with isPressedCache true means held, the
    // reverse means lifted and waiting for LateUpdate.
    wasPressed = isPressedCache;
    isPressedCache = true;
    pressFinger_ = t.fingerId;
  });
  subs_ += item->onUp.Subscribe([this](const Engine::TouchInfo& t) {
    startClickPosition = t.screenPosition;
    // A press that already became a drag gives no tap when it lifts.
    wasPressed = isPressedCache;
    isPressedCache = false;
  });
}

void BtnPartSlot::OnDisable() {
  subs_.clear();
  // A finger still down when the cell is disabled yields neither a tap nor a drag afterwards.
  wasPressed = isPressedCache = false;
  if (rotateTween) rotateTween->Kill();
  rotateTween.reset();
}

// Decides between tap and drag once a frame. Here isDown means that a held pointer left the
// cell-sized area, not that the finger touched it. Held and still near, the cell just waits for
// the next frame.
void BtnPartSlot::LateUpdate() {
  if (!wasPressed && !isPressedCache) return;
  const Engine::Vector2 p = Engine::Input::pointerPosition();
  // Half the cell's width in pixels, the unit of the pointer position. A cell 1.2 wide at 100
  // pixels per metre allows 60 pixels to each side; at 61 a held press becomes a drag.
  const float halfW = CameraConfig::PixelsPerMeter() * 0.5f * Width();
  const float halfH = CameraConfig::PixelsPerMeter() * 0.5f * Height();
  const bool near = std::fabs(p.x - startClickPosition.x) <= halfW && std::fabs(p.y - startClickPosition.y) <= halfH;
  if (near && wasPressed && !isPressedCache) {
    wasPressed = isPressedCache = false;
    isClick.Raise(this);
  } else if (!near && isPressedCache) {
    // Cleared before the event, so the later lift finds isPressedCache false and cannot add a tap
    // to the drag.
    wasPressed = isPressedCache = false;
    isDown.Raise(this);
  } else if (!isPressedCache) {
    wasPressed = false;  // lifted far from where it went down: neither a tap nor a drag
  }
}

Engine::Vector3 BtnPartSlot::iconPlace(float rotation) const { return ShapePlace(art_, partType, rotation, iconPitch); }

void BtnPartSlot::SetType(PT type, float rotate, bool needSetSprite) {
  auto& sound = Ctx<BuildScreenSound>();
  // The frame number is shared by all cells through the context, so refilling a whole grid in one
  // frame gives a single sound.
  if (sound.putFrame != Engine::Time::frameCount()) {
    sound.putFrame = Engine::Time::frameCount();
    AudioManager::PlayFx(AudioManager::ClipNameID::Click_putpart);
  }
  Engine::SpriteRenderer* i = icon.get();
  // Compared with the old kind and rotation, so it has to come before both are overwritten below.
  // Differences under one degree do not count as a turn.
  const bool turnOnly = type == partType && std::fabs(rotate - rotatePosition) >= 1.f;
  // The art is looked up again only for a new kind, and before iconPlace, which reads its shape
  // centre.
  if (type != partType) art_ = PartIcon::Of(type, partManager.get());
  if (i) {
    if (turnOnly) {
      Engine::Ref<BtnPartSlot> self(this);
      const float from = rotatePosition, to = TurnTarget(rotatePosition, rotate);
      // The running angle lives on the heap because the tween's two lambdas share it after this
      // call has returned. It may pass 360, which the icon's own rotation need not report back.
      auto angle = std::make_shared<float>(from);
      Engine::ReplaceTween(rotateTween, Engine::Tweens::To(
                                            [angle] { return *angle; },
                                            [self, angle](float a) {
                                              *angle = a;
                                              // The cell or its icon may be gone by the time a
                                              // step runs, so both are looked up anew each time.
                                              BtnPartSlot* s = self.get();
                                              Engine::SpriteRenderer* ic = s ? s->icon.get() : nullptr;
                                              if (!ic) return;
                                              ic->transform().SetLocalRotation(a);
                                              // The place is worked out again for each angle,
                                              // because the icon turns about its anchor cell and
                                              // not about its own middle.
                                              const Engine::Vector3 place = s->iconPlace(a);
                                              ic->transform().SetLocalPosition(
                                                  {place.x, place.y, ic->transform().localPosition().z});
                                            },
                                            to, timeOfRotateTweenAnimation)
                                            ->SetEase(Engine::Ease::Linear)
                                            ->SetLink(&gameObject()));
    } else {
      // A turn still running would overwrite the rotation and place set next.
      if (rotateTween) rotateTween->Kill();
      rotateTween.reset();
      i->transform().SetLocalRotation(rotate);
      const Engine::Vector3 place = iconPlace(rotate);
      i->transform().SetLocalPosition({place.x, place.y, i->transform().localPosition().z});
    }
  }
  partType = type;
  rotatePosition = rotate;
  if (Engine::SpriteRenderer* bg = bgIcon.get()) bg->SetColor(type == PT::Locked ? lockedColor : ColorPresets::NORMAL);
  if (i) {
    // With needSetSprite false the cell still takes the kind and rotation but shows no picture.
    const bool show = needSetSprite && art_.Valid();
    i->gameObject().SetActive(show);
    if (show) {
      i->SetSprite(art_.collection, art_.spriteId);
      const float s = PartIcon::ScaleFor(iconPitch);
      i->transform().SetLocalScale(Engine::Vector3{s, s, 1});
    }
  }
  if (Engine::GameObject* mark = turnMark.get()) mark->SetActive(type != PT::cabin);
}

void BtnPartSlot::ClearType() {
  // With the kind reset, the next real part differs from it, so SetType loads its art and places
  // it at once instead of animating a turn from the old rotation.
  partType = PT::None;
  if (Engine::SpriteRenderer* bg = bgIcon.get()) bg->SetColor(ColorPresets::NORMAL);
  if (Engine::SpriteRenderer* i = icon.get()) i->gameObject().SetActive(false);
  if (rotateTween) rotateTween->Kill();
  rotateTween.reset();
}

// ---- PartDnd ----------------------------------------------------------------------------------
void PartDnd::SetType(PT type, float rotate) {
  partType = type;
  // Kind and art must both be set before SetRotatePosition, which needs them to find the icon's
  // place.
  art_ = PartIcon::Of(type, partManager.get());
  // Scales the whole image on top of the icon's own scale below, so a dragged part looks a quarter
  // larger, the cabin excepted.
  transform().SetLocalScale(type == PT::cabin ? 1.f : 1.25f);
  SetRotatePosition(rotate);
  if (Engine::SpriteRenderer* i = icon.get()) {
    i->gameObject().SetActive(art_.Valid());
    if (art_.Valid()) {
      i->SetSprite(art_.collection, art_.spriteId);
      const float s = PartIcon::ScaleFor(iconPitch);
      i->transform().SetLocalScale(Engine::Vector3{s, s, 1});
    }
  }
}

// Takes effect at once, without the turning animation a grid cell has.
void PartDnd::SetRotatePosition(float degrees) {
  rotatePosition = degrees;
  if (Engine::SpriteRenderer* i = icon.get()) {
    i->transform().SetLocalRotation(degrees);
    const Engine::Vector3 place = ShapePlace(art_, partType, degrees, iconPitch);
    i->transform().SetLocalPosition({place.x, place.y, i->transform().localPosition().z});
  }
}

void PartDnd::Show() { gameObject().SetActive(true); }
void PartDnd::Hide() { gameObject().SetActive(false); }

void PartDnd::SetGlobalPosition(Engine::Vector3 p) {
  // The image is drawn from its anchor cell (the cabin's lower-left cell), so the place is the
  // cell it would be dropped on.
  transform().SetPosition(p);
}

float PartDnd::Width() const {
  const Engine::SpriteRenderer* i = icon.get();
  return i ? i->GetBounds().size.x * i->transform().localScale().x : 0;
}

float PartDnd::Height() const {
  const Engine::SpriteRenderer* i = icon.get();
  return i ? i->GetBounds().size.y * i->transform().localScale().y : 0;
}

// ---- CenterOfMassAxis ---------------------------------------------------------------------------
void CenterOfMassAxis::SetArrowPosition(float value) {
  Engine::Transform* t = arrow.get();
  // Without a separate arrow the axis object itself is moved.
  if (!t) t = &transform();
  const Engine::Vector3 target{0, value, t->localPosition().z};
  // The first value has no earlier place to slide from, so the arrow jumps there; later values
  // slide from wherever the arrow is now.
  if (arrowPosition == NOT_INIT) {
    if (tween_) tween_->Kill();
    tween_.reset();
    t->SetLocalPosition(target);
  } else {
    Engine::ReplaceTween(tween_, Engine::DOLocalMove(*t, target, DURATION)->SetEase(Engine::Ease::Linear));
  }
  // Holds the value asked for, not the place reached, so it runs ahead of the arrow during a
  // slide.
  arrowPosition = value;
}

void CenterOfMassAxis::OnDestroy() {
  // The slide is not linked to its object as the cell's turn is, so it is stopped here before it
  // can move a destroyed transform.
  if (tween_) tween_->Kill();
}

// ---- PartCabinDnd, CustomizerAction ---------------------------------------------------------------
void PartCabinDnd::PlaceAt(Engine::Vector3 elementPosition) {
  // Moves from the given cell position up and to the right and keeps its own depth: (2, 1) becomes
  // (2.65, 1.65) with z unchanged.
  const float z = transform().position().z;
  transform().SetPosition({elementPosition.x + 0.65f, elementPosition.y + 0.65f, z});
}

void CustomizerAction::OnEnable() {
  Engine::UICollider* item = uiItem.get();
  // An unset reference falls back to the collider on the same object; with neither, no event is
  // forwarded.
  if (!item) item = GetComponent<Engine::UICollider>();
  if (!item) return;
  subs_ += item->onDown.Subscribe([this](const Engine::TouchInfo&) { onDown.Invoke(); });
  subs_ += item->onUp.Subscribe([this](const Engine::TouchInfo&) { onUp.Invoke(); });
  subs_ += item->onClick.Subscribe([this](const Engine::TouchInfo&) { onClick.Invoke(); });
}

}  // namespace DH
