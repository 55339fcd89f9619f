/*
 * Runs pickups from set-up to reward. Set-up records the start position and colours and picks a
 * reaction by kind; a trigger contact then goes through Collect, which marks the pickup empty,
 * pays, notifies and starts the rise and fade. Collected pickups go into one shared list, from
 * which those of a kind can be restored. Halloween boxes leave the reaction unset and answer the
 * activation notice with a weighted draw instead. Pickups and glows each poll LootOnScreen in
 * LateUpdate and act only when the answer changes, and that test skips sprites known to be far
 * outside the view.
 */
#include "gameplay/loot/BaseLoot.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "economy/loot/SpecialLoot.h"
#include "gameplay/camera/GlobalCam.h"
#include "economy/loot/BatteryIndicationRegion.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "platform/render.h"
#include "platform/time.h"
#include "services/AudioManager.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextFormatter.h"

namespace DH {

// ---- class-wide ----------------------------------------------------------------------------------
int BaseLoot::RandomRange(int lo, int hi) {
  // An empty or reversed range returns lo without drawing, so the generator's sequence does not
  // advance.
  if (hi <= lo) return lo;
  // The width is taken in 64 bits because hi - lo + 1 can exceed an int. For 1 to 5 the span is 5,
  // and a draw of 12 gives 1 + 12 % 5 = 3.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // A plain modulo of the generator's 32-bit draw: the same sequence from the same seed anywhere.
  return lo + static_cast<int>(static_cast<std::uint64_t>(Ctx<Live>().random()) % span);
}

bool BaseLoot::canGetLoot() {
  const CoreData::GameState s = CoreData::gameState();
  return EnableLoot() && s != CoreData::GameState::mainMenu && s != CoreData::GameState::restart;
}

// Relies on the position and colours that SetUpLoot saved. Restored pickups leave the list, so a
// second pickup can enter them again; other kinds stay listed, and entries whose object is gone
// are dropped. The tweens have to stop first: a rise left running would keep moving the object and
// switch it off at its end.
void BaseLoot::ActivateLootsOfType(LootType lootType) {
  auto& list = allCollectedLootsList();
  std::vector<Engine::Ref<BaseLoot>> kept;
  for (Engine::Ref<BaseLoot>& ref : list) {
    BaseLoot* loot = ref.get();
    if (!loot) continue;  // its level is gone
    if (loot->lootType() != lootType) {
      kept.push_back(ref);
      continue;
    }
    // The pickup animation may still run: it is stopped where it is and everything put back.
    for (Engine::TweenPtr* t : {&loot->iconFade_, &loot->glowFade_, &loot->rise_})
      if (*t) {
        (*t)->Kill();
        t->reset();
      }
    // With this cleared, Collect accepts the pickup again and regionAction passes region changes
    // on.
    loot->isEmpty = false;
    loot->gameObject().SetActive(true);
    loot->transform().SetPosition(loot->startPos);
    if (Engine::SpriteRenderer* i = loot->icon.get()) i->SetColor(loot->iconStartColor);
    if (Engine::SpriteRenderer* g = loot->glow.get()) g->SetColor(loot->glowStartColor);
  }
  list = std::move(kept);
}

// The product is cut to a whole number before the event doubles it: a base of 5 at a multiplier of
// 1.5 gives 7, then 14 rather than 15.
int BaseLoot::CoinAmount(int baseAmount) {
  int amount = static_cast<int>(CoeffCoins() * static_cast<float>(baseAmount));
  if (GameEventsData::SomeGameEventIsActive()) {
    const std::shared_ptr<GameEvent> event = GameEventsData::ActiveGameEvent();
    if (event && event->CurrentEventTarget() == GameEvent::EventTarget::Loots &&
        event->CurrentEventType() == GameEvent::EventType::DoubleCount)
      amount *= 2;
  }
  return amount;
}

// ---- properties ------------------------------------------------------------------------------------
void BaseLoot::setLootType(LootType type) {
  // Changes the sprite, the sound and the kind that ActivateLootsOfType matches, but not the
  // reaction: SetUpLoot picks that, so a kind set after set-up keeps the earlier reward.
  lootTypeCash = type;
  if (icon) updateType();
}

// Raises the event even when the value is unchanged, so listeners may hear the same state twice.
void BaseLoot::setRegionIsActive(bool value) {
  regionIsActiveCache_ = value;
  VisibleRegionAction().Raise(value, lootOnFocusCache_, this);
}

// Leaving the view is always announced, while coming into view is announced only if the region is
// active. The new value is stored before the event, so a listener that reads it back sees the
// current state.
void BaseLoot::setLootOnFocus(bool value) {
  lootOnFocusCache_ = value;
  if (!value || regionIsActiveCache_) LootVisibilityChanged().Raise(value, regionIsActiveCache_, this);
}

void BaseLoot::destroyObject() { gameObject().SetActive(false); }

// The kind's number doubles as the sprite id, so the values of LootType are tied to the sprite
// table.
void BaseLoot::updateType() {
  Engine::SpriteRenderer* i = icon.get();
  if (i && i->spriteId() != static_cast<int>(lootTypeCash)) i->SetSpriteId(static_cast<int>(lootTypeCash));
}

void BaseLoot::setDefaultOzPosition() {
  const Engine::Vector3 p = transform().localPosition();
  if (p.z != ozDefPosition) transform().SetLocalPosition({p.x, p.y, ozDefPosition});
}

// Region changes are ignored once the pickup is collected, so a region still being entered or left
// cannot bring a used battery's indication back.
void BaseLoot::regionAction(bool isActive) {
  if (!isEmpty) setRegionIsActive(isActive);
}

// ---- set-up ----------------------------------------------------------------------------------------
void BaseLoot::SetUpLoot() {
  // The list is shared by the whole class, so each pickup's set-up empties it, and only pickups
  // collected after the latest set-up can be restored.
  allCollectedLootsList().clear();
  // These must be read before any pickup animation moves or fades the object, since the restore
  // writes them straight back.
  startPos = transform().position();
  if (Engine::SpriteRenderer* i = icon.get()) iconStartColor = i->color();
  if (Engine::SpriteRenderer* g = glow.get()) glowStartColor = g->color();
  if (Engine::TextMesh* count = coinsCoutMesh.get()) count->gameObject().SetActive(false);
  if (BatteryIndicationRegion* r = region.get())
    r->GenerateVisibilityCollider(indicationDistanceX, indicationDistanceMaxY, indicationDistanceMinY);

  switch (lootTypeCash) {
    case LootType::Money01:
    case LootType::Money03:
    case LootType::Money05:
      gotLoot = [this] { addCoinsForMoneyLoot(); };
      break;
    case LootType::DropBox:
      gotLoot = [this] { dropBoxReaction(); };
      break;
    case LootType::Battary:
      gotLoot = [this] { battaryReaction(); };
      break;
    case LootType::Pumpkin: {
      GameMode* mode = CoreData::gameMode();
      // Outside a special event the reaction stays empty: the pickup can still be collected with
      // its sound and animation, but it gives nothing.
      if (!mode || mode->Id() != CoreData::GameModeId::SpecialEvent) break;
      SpecialLoot* record = EventLoot();
      // An item already in the record is hidden instead of being offered twice. With no record the
      // reaction is still installed, and it looks the record up again at the pickup.
      if (record && record->WasFounded(id))
        gameObject().SetActive(false);
      else
        gotLoot = [this] { pumpkinReaction(); };
      break;
    }
    case LootType::Token: {
      SpecialLoot* record = TokenLoot();
      if (record && record->WasFounded(id))
        gameObject().SetActive(false);
      else
        gotLoot = [this] { tokenReaction(); };
      break;
    }
    case LootType::Candy:
      gameObject().SetActive(false);
      break;
    default:  // Money00 and the Halloween boxes have no reaction of their own
      break;
  }
  updateType();
  setDefaultOzPosition();
  setUp_ = true;
}

void BaseLoot::OnEnable() {
  if (BatteryIndicationRegion* r = region.get())
    regionSubscription_ = r->RegionTriggered.Subscribe([this](bool on) { regionAction(on); });
}

// An object switched off while in view still reports that it left, so focus listeners are not left
// with a stale state. Clearing the sight makes the first check after enabling a full one.
void BaseLoot::OnDisable() {
  regionSubscription_.reset();
  sight_ = {};
  if (visible_) {
    visible_ = false;
    OnBecameInvisible();
  }
}

// Compares with the last known state so that the visibility hooks run once per change and not on
// every frame.
void BaseLoot::LateUpdate() {
  const bool onScreen = LootOnScreen(icon.get(), sight_);
  if (onScreen == visible_) return;
  visible_ = onScreen;
  if (onScreen)
    OnBecameVisible();
  else
    OnBecameInvisible();
}

// ---- the pickup ------------------------------------------------------------------------------------
void BaseLoot::OnTriggerEnter2D(Engine::Collider2D*) { Collect(); }

// The order matters. The pickup is marked empty first, so a second contact pays nothing. The
// reaction and the notice come before the animation, because they may swap or hide the icon and
// the fades look at its alpha as it is then.
void BaseLoot::Collect() {
  if (!canGetLoot() || isEmpty) return;
  isEmpty = true;
  allCollectedLootsList().push_back(Engine::Ref(this));
  if (gotLoot) gotLoot();
  // The kinds that react on their own (the Halloween boxes) open at the pickup too.
  LootWasActivated.Raise();
  AudioManager::PlayLootFx(lootTypeCash);
  StartPickupAnimation();
}

void BaseLoot::StartPickupAnimation() {
  const Engine::Vector3 p = transform().position();
  const Engine::Vector3 target{p.x, p.y + riseOnPickup, p.z};
  // A sprite that is already transparent gets no fade. That is the case for a box that turned out
  // to be a bomb, whose icon and glow are hidden just before; the rise still runs and switches the
  // object off.
  if (Engine::SpriteRenderer* i = icon.get(); i && i->alpha() > 0.001f)
    Engine::ReplaceTween(iconFade_, Engine::DOColor(*i, ColorPresets::TRANSPARENT, lootAnimationTime)->SetEase(Engine::Ease::Linear));
  if (Engine::SpriteRenderer* g = glow.get(); g && g->alpha() > 0.001f)
    Engine::ReplaceTween(glowFade_, Engine::DOColor(*g, ColorPresets::TRANSPARENT, lootAnimationTime)->SetEase(Engine::Ease::Linear));
  // The callback holds a reference instead of a bare pointer, because the level and its loot may
  // be gone before the rise ends.
  Engine::Ref<BaseLoot> self(this);
  Engine::ReplaceTween(rise_, Engine::DOMove(transform(), target, lootAnimationTime)
                                  ->SetEase(Engine::Ease::Linear)
                                  ->OnComplete([self] {
                                    if (BaseLoot* loot = self.get()) loot->destroyObject();
                                  }));
}

void BaseLoot::ShowCount(const std::string& text) {
  Engine::TextMesh* count = coinsCoutMesh.get();
  if (!count) return;
  count->SetText(text);
  count->Commit();
  count->gameObject().SetActive(true);
}

// ---- the reward reactions --------------------------------------------------------------------------
void BaseLoot::addCoinsForMoneyLoot() {
  if (!canGetLoot()) return;
  auto it = CoreDataShop::LootCoins().find(lootTypeCash);
  if (it == CoreDataShop::LootCoins().end()) return;
  const int amount = CoinAmount(it->second);
  LevelParam& run = CoreData::CurrentLevel();
  run.addCoin(amount);
  run.setTotalCoinsCollected(run.totalCoinsCollected() + amount);
}

// Pays like a coin pickup, and also counts the box, shows the amount above it and swaps the icon
// to the Money00 sprite.
void BaseLoot::dropBoxReaction() {
  if (!canGetLoot()) return;
  const int amount = CoinAmount(CoreDataShop::CoinsInDropBox());
  LevelParam& run = CoreData::CurrentLevel();
  run.addCoin(amount);
  run.setTotalCoinsCollected(run.totalCoinsCollected() + amount);
  run.countOfBox += 1;
  ShowCount("+" + TextFormatter::FormatNumber(amount));
  if (Engine::SpriteRenderer* i = icon.get()) i->SetSpriteId(static_cast<int>(LootType::Money00));
}

// Fills the energy to its limit rather than adding a fixed amount. The region is turned off
// through the setter because regionAction would ignore the call: Collect has already marked the
// pickup empty.
void BaseLoot::battaryReaction() {
  LevelParam& run = CoreData::CurrentLevel();
  run.setEnergy(run.energyRealLimit());
  run.setTotalJerrycansCollected(run.totalJerrycansCollected() + 1);
  setRegionIsActive(false);
}

// Returns null when there is no current level or it has no event. The record belongs to the event
// item, so callers use the pointer at once and do not keep it.
SpecialLoot* BaseLoot::EventLoot() const {
  if (CoreData::CurrentLevelIsNull()) return nullptr;
  const std::shared_ptr<SpecialEventItem>& event = CoreData::CurrentLevel().SpecialEvent;
  return event ? event->Loot.get() : nullptr;
}

SpecialLoot* BaseLoot::TokenLoot() const {
  const std::shared_ptr<SpecialEventItem>& xmas = CoreDataShop::Xmas2016EventItem();
  return xmas ? xmas->Loot.get() : nullptr;
}

void BaseLoot::pumpkinReaction() {
  if (!canGetLoot()) return;
  GameMode* mode = CoreData::gameMode();
  if (!mode || mode->Id() != CoreData::GameModeId::SpecialEvent) return;
  SpecialLoot* record = EventLoot();
  if (!record) return;
  // The record is updated before the count is read for the text, so the found/needed figure is
  // taken after this pickup was entered.
  record->SetLootFounded(id);
  if (Engine::TextMesh* count = coinsCoutMesh.get()) {
    const float z = count->transform().localPosition().z;
    // Shifts the count sideways for the found/needed text and keeps its own depth, so its drawing
    // order does not change.
    count->transform().SetLocalPosition({-1.13f, 0, z});
  }
  ShowCount(std::to_string(record->SpecialLootsFounded()) + "/" + std::to_string(record->SpecialLootNeeded()));
  if (Engine::SpriteRenderer* i = icon.get()) i->SetSpriteId(static_cast<int>(LootType::Pumpkin));
}

// Works like pumpkinReaction but has no game mode check, since its record comes from the shop's
// event item and not from the current level.
void BaseLoot::tokenReaction() {
  if (!canGetLoot()) return;
  SpecialLoot* record = TokenLoot();
  if (!record) return;
  record->SetLootFounded(id);  // its found action adds the token
  if (Engine::TextMesh* count = coinsCoutMesh.get()) {
    const float z = count->transform().localPosition().z;
    count->transform().SetLocalPosition({-1.13f, 0, z});
  }
  ShowCount(std::to_string(record->SpecialLootsFounded()) + "/" + std::to_string(record->SpecialLootNeeded()));
  if (Engine::SpriteRenderer* i = icon.get()) i->SetSpriteId(static_cast<int>(LootType::Token));
}

void BaseLoot::addCandy() {
  if (canGetLoot()) CoreData::CurrentLevel().addCandy(1);
}

// ---- the Halloween box -----------------------------------------------------------------------------
void HalloweenLoot::OnEnable() {
  BaseLoot::OnEnable();
  activated_ = LootWasActivated.Subscribe([this] { LootWasActivatedAction(); });
}

void HalloweenLoot::OnDisable() {
  activated_.reset();
  BaseLoot::OnDisable();
}

void HalloweenLoot::LootWasActivatedAction() {
  TypeOfHalloweenBox kind = TypeOfHalloweenBox::None;
  if (lootType() == LootType::HalloweenBox2)
    kind = GetLootType(halloweenBox2);
  else if (lootType() == LootType::HalloweenBox1)
    kind = GetLootType(halloweenBox1);
  // Collect also works in states other than a running game, and there the box just shows the
  // pumpkin. The draw above has already been made, so the generator advances either way.
  if (CoreData::gameState() != CoreData::GameState::gameRuning) {
    FakePumkin();
    return;
  }
  switch (kind) {
    case TypeOfHalloweenBox::Pumpkin: FakePumkin(); break;
    case TypeOfHalloweenBox::Bomb: TurnOnBomb(); break;
    // The drawn factor multiplies the base coin amount, and AddCoins then applies the multiplier
    // and any event doubling. The two coin kinds differ only in their range, 1 to 5 against 5 to
    // 10.
    case TypeOfHalloweenBox::Coins1: AddCoins(RandomRange(1, 5) * CoreDataShop::COINS_FOR_HLOOT()); break;
    case TypeOfHalloweenBox::Coins2: AddCoins(RandomRange(5, 10) * CoreDataShop::COINS_FOR_HLOOT()); break;
    case TypeOfHalloweenBox::Cloth: AddEquipment(); break;
    case TypeOfHalloweenBox::None: break;
  }
}

// Picks a kind in proportion to its weight by walking the table. The first box's weights 5, 2, 5,
// 0, 2 add up to 14; a draw of 8 passes Pumpkin (3 left) and Bomb (1 left) and stops at Coins1.
// Draws start at 1, so a weight of zero is never picked.
HalloweenLoot::TypeOfHalloweenBox HalloweenLoot::GetLootType(WeightTable& table) {
  // Once the whole set is owned, the equipment weight is zeroed in the box's own table and stays
  // so. The first box then draws from 12 instead of 14.
  if (CoreDataShop::AllEquipmentWasPurchased(CoreDataShop::HalloweenEquipment()))
    for (auto& [kind, weight] : table)
      if (kind == TypeOfHalloweenBox::Cloth) weight = 0;
  int sum = 0;
  for (const auto& [kind, weight] : table) sum += std::max(weight, 0);
  // With no positive weight there is nothing to draw, and the box keeps its icon and gives
  // nothing.
  if (sum <= 0) return TypeOfHalloweenBox::None;
  int r = RandomRange(1, sum);
  for (const auto& [kind, weight] : table) {
    if (weight >= r) return kind;
    r -= std::max(weight, 0);
  }
  return TypeOfHalloweenBox::None;
}

void HalloweenLoot::FakePumkin() {
  if (Engine::SpriteRenderer* i = icon.get()) i->SetSpriteId(FAKE_PUMKIN_ICON);
}

// The bomb moves from the box to the box's parent, because the pickup animation ends by switching
// the box off and would take a child with it. It is placed at the box's position before it is
// activated.
void HalloweenLoot::TurnOnBomb() {
  if (Engine::SpriteRenderer* i = icon.get()) i->SetColor(ColorPresets::TRANSPARENT);
  if (Engine::SpriteRenderer* g = glow.get()) g->SetColor(ColorPresets::TRANSPARENT);
  Engine::Transform* bomb = bombContainer.get();
  if (!bomb) return;
  bomb->SetParent(transform().parent());
  bomb->SetPosition(transform().position());
  bomb->gameObject().SetActive(true);
}

void HalloweenLoot::AddCoins(int countOfCoins) {
  if (CoreData::gameState() != CoreData::GameState::gameRuning) return;
  const int amount = CoinAmount(countOfCoins);
  ShowCount("+" + TextFormatter::FormatNumber(amount));
  if (Engine::SpriteRenderer* i = icon.get()) i->SetSpriteId(static_cast<int>(LootType::Money00));
  LevelParam& run = CoreData::CurrentLevel();
  run.addCoin(amount);
  run.setTotalCoinsCollected(run.totalCoinsCollected() + amount);
}

void HalloweenLoot::AddEquipment() {
  const std::vector<int>& ids = CoreDataShop::HalloweenEquipment();
  int drawn = 0;
  // The check that something is still unowned is what lets the loop below end, as it draws again
  // until it hits a piece the player lacks. A drawn value of 0 means no piece, and the box then
  // shows the pumpkin, as it does when the purchase fails.
  if (!ids.empty() && !CoreDataShop::AllEquipmentWasPurchased(ids)) {
    do {
      drawn = ids[static_cast<size_t>(RandomRange(0, static_cast<int>(ids.size()) - 1))];
    } while (CoreDataShop::EquipmentWasPurchased(drawn));
  }
  if (drawn != 0 && CoreDataShop::PurchaseEquipment(drawn)) {
    if (Engine::SpriteRenderer* i = icon.get()) i->SetSpriteId(drawn);  // equipment ids double as icons
  } else {
    FakePumkin();
  }
}

// ---- the glow ----------------------------------------------------------------------------------------
void GlowLoot::startRotateAgain() {
  Engine::Transform* t = glowTransform();
  Engine::Ref<GlowLoot> self(this);
  setRotateAnimation(Engine::DORotate(*t, 180.f, 15.f, Engine::RotateMode::FastBeyond360)
                         ->SetEase(Engine::Ease::Linear)
                         ->SetLoops(100, Engine::LoopType::Restart)
                         ->OnComplete([self] {
                           if (GlowLoot* g = self.get()) g->startRotateAgain();
                         }));
}

// The turn exists only while the glow is on screen: entering the view starts it and leaving kills
// it, so glows out of view cost no tween.
void GlowLoot::LateUpdate() {
  const bool onScreen = LootOnScreen(glow.get(), sight_);
  if (onScreen == visible_) return;
  visible_ = onScreen;
  if (onScreen) {
    startRotateAgain();
  } else if (rotateAnimationCache) {
    rotateAnimationCache->Kill();
    rotateAnimationCache.reset();
  }
}

// Forgetting the visible state makes the next check on screen count as an entry, which starts the
// turn again after the object is enabled.
void GlowLoot::OnDisable() {
  visible_ = false;
  sight_ = {};
  if (rotateAnimationCache) {
    rotateAnimationCache->Kill();
    rotateAnimationCache.reset();
  }
}

// ---- visibility ----------------------------------------------------------------------------------------
namespace {

// The view rectangle of the camera loot is tested against, worked out once a frame (again only
// if that camera or its view changed within the frame).
struct LootView {
  std::int64_t frame = -1;
  Engine::Ref<Engine::Camera> camera;  // a frame number repeats after an engine reset
  const Engine::Camera* rectOf = nullptr;  // only compared, never followed
  Engine::Vector3 cameraPosition{};
  float zoom = 0;
  float left = 0, right = 0, bottom = 0, top = 0;
};

// The camera loot is tested against is chosen once a frame; its rectangle is worked out again
// only when the camera moved or zoomed within the frame.
const LootView& CurrentView() {
  // The view is shared by all loot, so the first caller in a frame does the work and later ones
  // normally reuse it.
  LootView& v = Ctx<LootView>();
  const std::int64_t frame = Engine::Time::frameCount();
  if (v.frame != frame) {
    v.frame = frame;
    Engine::Camera* cam = nullptr;
    if (GlobalCam* race = GlobalCam::instance()) cam = race->planetCamera.get();
    if (!cam) cam = Engine::Camera::main();
    v.camera = Engine::Ref(cam);
    v.zoom = -1;  // worked out below
  }
  Engine::Camera* cam = v.camera.get();
  // Without a camera the rectangle keeps its old values, so callers must check the camera before
  // using it, as LootOnScreen does.
  if (!cam) return v;
  const Engine::Vector3 at = cam->transform().position();
  if (v.rectOf == cam && v.cameraPosition == at && v.zoom == cam->zoom()) return v;
  const Engine::CameraView view = cam->View();
  const Engine::Vector2 lo = view.ScreenToWorld({0, 0});
  const Engine::Vector2 hi =
      view.ScreenToWorld({static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())});
  v.rectOf = cam;
  v.cameraPosition = at;
  v.zoom = cam->zoom();
  // The two screen corners are sorted, so left is never above right nor bottom above top,
  // whichever way they map to the world.
  v.left = std::min(lo.x, hi.x);
  v.right = std::max(lo.x, hi.x);
  v.bottom = std::min(lo.y, hi.y);
  v.top = std::max(lo.y, hi.y);
  return v;
}

// Below this clearance a sprite is tested every frame.
constexpr float kNearClearance = 1.0f;

}  // namespace

// Uses a throwaway sight with no earlier test in it, so this form always does the full test.
bool LootOnScreen(Engine::SpriteRenderer* sprite) {
  LootSight once;
  return LootOnScreen(sprite, once);
}

// Answers from the last full test when the view cannot have reached the sprite since, and
// otherwise measures the bounds again. Each early exit clears the sight, so a sprite that was
// disabled or hidden from the camera is measured afresh when it returns.
bool LootOnScreen(Engine::SpriteRenderer* sprite, LootSight& sight) {
  if (!sprite || !sprite->isActiveAndEnabled()) {
    sight = {};
    return false;
  }
  const LootView& v = CurrentView();
  Engine::Camera* cam = v.camera.get();
  if (!cam || !cam->isActiveAndEnabled() || !sprite->VisibleTo(cam->cullingMask())) {
    sight = {};
    return false;
  }
  const float x = (v.left + v.right) / 2, y = (v.bottom + v.top) / 2;
  const float hw = (v.right - v.left) / 2, hh = (v.top - v.bottom) / 2;
  // The shortcut needs an earlier test, a clearance above 1 and fewer than 30 frames since. The
  // last condition rejects a sight from a higher frame number, which happens when the frame count
  // starts over.
  if (sight.frame >= 0 && sight.clearance > kNearClearance && v.frame - sight.frame < kLootRecheckFrames &&
      v.frame >= sight.frame) {
    // How far any edge of the view can have come towards the sprite since its last test.
    const float reach = std::max(std::fabs(x - sight.viewX) + std::fabs(hw - sight.halfWidth),
                                 std::fabs(y - sight.viewY) + std::fabs(hh - sight.halfHeight));
    // Reach is measured from the view of the last full test, which this path leaves untouched, so
    // slow movement adds up. If the centre has moved 3 and the half width has grown by 1, reach is
    // 4: a sprite 6 away is still outside, one 3.5 away is measured again.
    if (reach < sight.clearance) return false;
  }
  Engine::RectF box;
  if (!sprite->WorldBounds(box)) {
    sight = {};
    return false;
  }
  // The comparisons are strict, so a sprite that only touches the view's edge counts as outside.
  const bool inside = box.x < v.right && box.x + box.width > v.left && box.y < v.top && box.y + box.height > v.bottom;
  sight.frame = v.frame;
  sight.viewX = x;
  sight.viewY = y;
  sight.halfWidth = hw;
  sight.halfHeight = hh;
  // The largest of the four gaps is kept, since being clear on one side is enough to be out of
  // view. With a view from -10 to 10 across and -5 to 5 up, a box at 12 to 13 and 0 to 1 has gaps
  // 2, -23, -5 and -6, so its clearance is 2.
  sight.clearance = inside ? 0.f
                           : std::max({box.x - v.right, v.left - (box.x + box.width), box.y - v.top,
                                       v.bottom - (box.y + box.height)});
  return inside;
}

}  // namespace DH
