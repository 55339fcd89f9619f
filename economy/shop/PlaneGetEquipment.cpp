/*
 * Turns catalogue records into what a shop tile shows and keeps that view in step with buying and
 * wearing. Both SetContent overloads store the item's id, let setSubWin try to tie the tile to an
 * offer, and only then write the price text, because subWinCache decides both what the button says
 * and where a tap goes. Later changes repaint from the cached fields through UpdateContent,
 * ResetSubWin or the catalogue notices. The button and the text under it take turns: a path that
 * shows one hides the other. Catalogue subscriptions last from OnEnable to OnDisable, button
 * subscriptions from Start to OnDestroy.
 */
#include "economy/shop/PlaneGetEquipment.h"

#include <algorithm>
#include <cmath>

#include "core/profile/CoreDataSaver.h"
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "economy/offers/PackOffers.h"
#include "platform/log.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "economy/CatalogueHooks.h"

namespace DH {

using Cat = PlaneGetEquipment::PlaneCategory;
using State = PlaneGetEquipment::PlaneState;

namespace {
// A reference that resolves to nothing is skipped, so callers pass pieces of the tile without
// testing them first. The same holds for the other helpers here.
void SetShown(const Engine::Ref<Engine::Transform>& t, bool on) {
  if (Engine::Transform* x = t.get()) x->gameObject().SetActive(on);
}
template <class C>
void SetShown(const Engine::Ref<C>& c, bool on) {
  if (C* x = c.get()) x->gameObject().SetActive(on);
}
void SetTextOf(const Engine::Ref<::ShadowTextMesh>& m, const std::string& text) {
  if (::ShadowTextMesh* x = m.get()) x->setText(text);
}
void SetTextOf(const Engine::Ref<Engine::TextMesh>& m, const std::string& text) {
  if (Engine::TextMesh* x = m.get()) {
    x->SetText(text);
    x->Commit();
  }
}
// Null both for an id the catalogue lacks and for an entry that holds an empty pointer, so callers
// need only test the result.
const DataItem::EquipmentData* FindEquipment(int id) {
  auto& all = CoreDataShop::AllEquipComplect();
  auto it = all.find(id);
  return it == all.end() ? nullptr : it->second.get();
}
bool Owned(int id) {
  const auto& owned = CoreDataShop::ListPurchasedEquipmentId();
  return std::find(owned.begin(), owned.end(), id) != owned.end();
}
}  // namespace

// Every other category counts as a part tile, coins and None included. A tile whose category was
// never set therefore takes the part branch in ResetSubWin, OnVisibleAction and UpdateNewLabel,
// and ignores the equipment notices.
bool PlaneGetEquipment::isEquipmentTile() const {
  return categoryCache == Cat::cockpits || categoryCache == Cat::clothes || categoryCache == Cat::decors;
}

// The click sound is picked when the state is set, not when the button is tapped. A category
// changed afterwards has no effect on the sound until the next call.
void PlaneGetEquipment::setPlaneState(PlaneState value) {
  planeStateCache = value;
  if (UI::BaseButton* b = frontSide.button.get()) {
    if (value == State::Def)
      b->setClickType(AudioClipNameID::Click_base);
    else
      b->setClickType(categoryCache == Cat::cockpits ? AudioClipNameID::Click_putpart : AudioClipNameID::Click_clothes);
  }
}

// No price leaves the previous cached price in place instead of clearing it.
void PlaneGetEquipment::setGameCoins(const std::optional<CurrencyItem>& price) {
  if (!price) return;
  gameCoinsCache = *price;
  const bool discountable = categoryCache == Cat::wheels || categoryCache == Cat::frames || categoryCache == Cat::utils ||
                            categoryCache == Cat::cockpits || categoryCache == Cat::clothes;
  // Only a price above 0 goes through the discount. A price of -1 must arrive unchanged, since the
  // callers test for a negative amount to show the tile as not for sale.
  if (gameCoinsCache.Money > 0 && discountable)
    gameCoinsCache = CoreDataShop::changePriceIfSomeDiscountEventActive(gameCoinsCache, categoryCache);
}

// Shrinks a label that is too long and never enlarges a short one. With a width of 5 and a padding
// of 0.5 the room is 4: a text 5 long gets the scale 0.8, a text 3 long stays at 1. Empty text or
// a tile with no room also gives 1, which avoids dividing by zero.
void PlaneGetEquipment::fitLabel(Engine::Transform* label, Engine::TextMesh* text) {
  if (!label || !text) return;
  const float length = text->GetEstimatedMeshBoundsForString(text->text()).size.x;
  const float room = Width() - 2 * padding;
  const float k = length > 0 && room > 0 ? std::min(1.f, room / length) : 1.f;
  label->SetLocalScale({k, k, 1});
}

// A tile tied to an offer says GET instead of a price, because its button opens the offer and buys
// nothing directly.
void PlaneGetEquipment::showPrice() {
  SetTextOf(frontSide.gameCoinsMesh,
            subWinCache == SplashNames::Null ? gameCoinsCache.FormattedValue() : TextPresets::Get("GET"));
}

void PlaneGetEquipment::showNewMarker(bool show) { SetShown(frontSide.newItemSprite, show); }

void PlaneGetEquipment::SetContent(PartType type) {
  SetShown(frontSide.useLabelSprite, false);
  partTypeCache = type;
  // The part's number goes into the same field as an equipment id. Code that compares ids must
  // therefore also check the kind of tile, as the notice handlers do with isEquipmentTile.
  equipmentIDCache = static_cast<int>(type);
  const CoreDataShop::PartData* record = CoreDataShop::FindPart(type);
  // Must follow the two assignments above, which setSubWin reads, and precede UpdateContent, which
  // shows either a price or GET depending on the result.
  setSubWin(record ? static_cast<SplashNames>(record->SubWin) : SplashNames::Null);
  UpdateContent(type);
  auto name = [&](const Engine::Ref<::ShadowTextMesh>& mesh, const Engine::Ref<Engine::Transform>& label,
                  const std::string& text) {
    // The text goes in before the fitting, which measures what the mesh currently holds.
    SetTextOf(mesh, text);
    if (::ShadowTextMesh* m = mesh.get()) fitLabel(label.get(), m->mainMesh.get());
  };
  if (record) {
    name(frontSide.labelMesh, frontSide.labelTransform, TextPresets::Get(record->LocalizationCodeName));
    name(backSide.labelMesh, backSide.labelTransform, TextPresets::Get(record->LocalizationCodeName));
    SetTextOf(frontSide.annotationMesh, TextPresets::Get(record->LocalizationCodeAnnotation));
    SetTextOf(backSide.annotationMesh, TextPresets::Get(record->LocalizationCodeFullAnnotation));
    // Parts older than NEW_FROM_VERSION never carry the marker. For later ones the hook decides: 1
    // shows it, 0 hides it, and a negative answer leaves the marker as it is.
    if (record->InVersion < NEW_FROM_VERSION)
      showNewMarker(false);
    else if (const int flag = CatalogueHooks::NewPartFlag(type); flag >= 0)
      showNewMarker(flag == 1);
  } else {
    name(frontSide.labelMesh, frontSide.labelTransform, TextPresets::Get("EMPTY_PLANE_LABEL"));
    name(backSide.labelMesh, backSide.labelTransform, TextPresets::Get("EMPTY_PLANE_LABEL"));
    SetTextOf(frontSide.annotationMesh, TextPresets::Get("EMPTY_ANNOTATION"));
    SetTextOf(backSide.annotationMesh, TextPresets::Get("EMPTY_ANNOTATION"));
  }
  if (Engine::SpriteRenderer* icon = frontSide.iconSprite.get(); icon && showIcon) showIcon(*icon, true, static_cast<int>(type));
  setPlaneState(State::Def);
  SetTextOf(frontSide.underbuttonText, TextPresets::Get("SOLD_OUT"));
  SetShown(frontSide.btnViewInfo, true);
  // The back is shared by both kinds of content: a part uses the property rows, an equipment item
  // the perk text, so each overload hides the other's block.
  SetShown(backSide.perkTransform, false);
  SetShown(backSide.propertiesRoot, true);
  // Zero when there is no record or no property list, which is what makes the record dereferences
  // in the loop valid. Rows beyond the count are hidden, and properties beyond the available rows
  // are not shown.
  const size_t properties = record && record->AllPartsPropertiesInfo ? record->AllPartsPropertiesInfo->size() : 0;
  for (size_t i = 0; i < backSide.propertyRows.size(); ++i) {
    PropertyRow& row = backSide.propertyRows[i];
    SetShown(row.propertyRowRoot, i < properties);
    if (i >= properties) continue;
    const PartPropertyInfo& p = (*record->AllPartsPropertiesInfo)[i];
    const auto& names = TextPresets::PartPropertiesName();
    auto n = names.find(static_cast<int>(p.PartType));
    SetTextOf(row.nameMesh, n == names.end() ? std::string() : TextPresets::Get(n->second));
    const float now = p.GetValueWithLevel(CatalogueHooks::PartLevel(type));
    // The top is the level 0 value plus all upgrades. With 10 at level 0, 2 per upgrade and 5
    // upgrades it is 20, so a current value of 14 fills 0.7 of the bar.
    const float top = p.GetValueWithLevel(0) + p.UpgradeValue * static_cast<float>(record->CountOfUpgrades());
    if (Engine::SpriteRenderer* bar = row.upgradeBar.get()) {
      // A top of zero or less gives a full bar instead of a division by zero. The 0.02 below keeps
      // a sliver visible when the share is close to nothing.
      const float share = top > 0 ? std::clamp(now / top, 0.f, 1.f) : 1.f;
      bar->transform().SetLocalScale({std::max(0.02f, share), 1, 1});
    }
  }
}

// Refreshes the owned count, the button and the property numbers. Names, row visibility and bar
// widths come from SetContent alone, so a change to those needs the full call.
void PlaneGetEquipment::UpdateContent(PartType type) {
  const CoreDataShop::PartData* record = CoreDataShop::FindPart(type);
  const int n = CatalogueHooks::CountOfPart(type);
  // A missing record gives a limit of 0, so the count has reached it at once and the tile shows no
  // button.
  const int m = record ? record->CountOfParts() : 0;
  if (CoreDataShop::IsLockedPart(type) || n >= m) {
    SetShown(frontSide.underbuttonText, true);
    SetShown(frontSide.button, false);
  } else {
    // A tile tied to an offer skips the price lookup and keeps the old cached amount, which is why
    // the test for a negative price below also asks that there be no offer.
    if (subWinCache == SplashNames::Null) setGameCoins(CoreDataShop::GetCurrencyPriceOfPart(type, false));
    showPrice();
    SetShown(frontSide.button, true);
    SetShown(frontSide.underbuttonText, false);
    if (subWinCache == SplashNames::Null && gameCoinsCache.Money < 0) showNotForSale();
    else SetTextOf(frontSide.underbuttonText, TextPresets::Get("SOLD_OUT"));
  }
  SetTextOf(frontSide.countPartMesh, std::to_string(n) + "/" + std::to_string(m));
  const size_t properties = record && record->AllPartsPropertiesInfo ? record->AllPartsPropertiesInfo->size() : 0;
  for (size_t i = 0; i < backSide.propertyRows.size() && i < properties; ++i) {
    const PartPropertyInfo& p = (*record->AllPartsPropertiesInfo)[i];
    // Fractions are rounded up for display: 12.1 is shown as 13.
    const float v = std::ceil(p.GetValueWithLevel(CatalogueHooks::PartLevel(type)));
    SetTextOf(backSide.propertyRows[i].valueMesh, std::to_string(static_cast<int>(v)));
  }
}

// setSubWin recognises equipment by partTypeCache being None, and this overload does not set that
// field, so it expects a tile that has not held a part. The category must already be set, since
// the discount depends on it.
void PlaneGetEquipment::SetContent(const CurrencyItem& price, EquipmentPackType packType, int id, const std::string&) {
  SetShown(frontSide.useLabelSprite, false);
  SetShown(frontSide.countPartMesh, false);
  SetShown(frontSide.avalibleText, false);
  setGameCoins(price);
  equipmentTypeCache = packType;
  equipmentIDCache = id;
  const DataItem::EquipmentData* item = FindEquipment(id);
  setSubWin(item ? static_cast<SplashNames>(item->SubWin) : SplashNames::Null);
  if (Engine::SpriteRenderer* icon = frontSide.iconSprite.get()) {
    icon->transform().SetLocalPosition(packType == EquipmentPackType::cockpit ? positionIconForCockpitEquip
                                                                              : positionIconForEquip);
    if (showIcon) showIcon(*icon, false, id);
  }
  showPrice();
  setPlaneState(State::Def);
  // For an unknown id the name, marker and info button keep what they had, while the price and
  // button are still set.
  if (item) {
    showNewMarker(item->InVersion >= NEW_FROM_VERSION && !item->IsViewed);
    SetTextOf(frontSide.labelMesh, TextPresets::Get(item->LocalizationCodeName));
    if (::ShadowTextMesh* m = frontSide.labelMesh.get()) fitLabel(frontSide.labelTransform.get(), m->mainMesh.get());
    SetShown(frontSide.annotationMesh, false);
    const std::string perk = item->LocalizationCodeAnnotation.empty() ? std::string() : TextPresets::Get(item->LocalizationCodeAnnotation);
    // The perk is all an equipment item has to say on its back. Without one the info button is
    // hidden, so the player cannot flip to an empty side.
    if (!perk.empty()) {
      SetTextOf(backSide.labelMesh, TextPresets::Get(item->LocalizationCodeName));
      if (::ShadowTextMesh* m = backSide.labelMesh.get()) fitLabel(backSide.labelTransform.get(), m->mainMesh.get());
      SetTextOf(backSide.perkAnnotationMesh, perk);
      SetShown(backSide.perkTransform, true);
      SetShown(frontSide.btnViewInfo, true);
    } else {
      SetShown(frontSide.btnViewInfo, false);
    }
  }
  SetShown(backSide.annotationMesh, false);
  SetShown(backSide.propertiesRoot, false);
  SetTextOf(frontSide.underbuttonText, TextPresets::Get("EQUIPPED"));
  SetShown(frontSide.underbuttonText, false);
  SetShown(frontSide.button, true);
  // Has to come last: it replaces the EQUIPPED text and reverses the visibility set just above.
  if (subWinCache == SplashNames::Null && gameCoinsCache.Money < 0) showNotForSale();
}

void PlaneGetEquipment::showNotForSale() {
  // A price of -1 is no price: the tile says so instead of offering a button that cannot buy.
  SetTextOf(frontSide.underbuttonText, TextPresets::Get("NOT_FOR_SALE"));
  SetShown(frontSide.underbuttonText, true);
  SetShown(frontSide.button, false);
}

// Does not clear subWinCache. While an offer is still set, a tap on EQUIP would open that offer
// instead of reaching the page, so equipmentWasPurchased and ResetSubWin clear it first.
void PlaneGetEquipment::SetPurchasedState() {
  SetShown(frontSide.useLabelSprite, false);
  SetShown(frontSide.button, true);
  SetShown(frontSide.underbuttonText, false);
  SetTextOf(frontSide.gameCoinsMesh, TextPresets::Get("EQUIP"));
  setPlaneState(State::Purchased);
}

void PlaneGetEquipment::SetUseState() {
  // Written again each time because showNotForSale may have left its own text in the same mesh.
  SetTextOf(frontSide.underbuttonText, TextPresets::Get("EQUIPPED"));
  SetShown(frontSide.underbuttonText, true);
  SetShown(frontSide.useLabelSprite, true);
  SetShown(frontSide.button, false);
  setPlaneState(State::Use);
}

// Ties the tile to an offer only if every test passes; each early return leaves subWinCache as it
// was. Without a registry, or with a dialog it does not know, the tile goes on as an ordinary one
// with a price.
void PlaneGetEquipment::setSubWin(SplashNames dialog) {
  // An owned item needs no offer. The part test is needed because a part's number in the id field
  // could equal the id of an owned item.
  if (Owned(equipmentIDCache) && partTypeCache == PartType::None) return;
  if (equipmentIDCache == 0 && CoreDataShop::IsLockedPart(partTypeCache)) return;
  if (partTypeCache == PartType::None && CoreDataShop::IsLockedEquip(equipmentIDCache)) return;
  if (dialog == SplashNames::Null) return;
  SplashController* registry = SplashController::Instance();
  SplashBase* offer = registry ? registry->GetSplash(dialog) : nullptr;
  if (!offer) return;
  // A pack dialog keeps its tiles to show them owned once the pack is given; an offer of another
  // kind is only opened from the tile.
  if (auto* pack = dynamic_cast<SplashForPack*>(offer)) pack->AddPlane(this);
  subWinCache = dialog;
}

void PlaneGetEquipment::ResetSubWin(PlaneState state) {
  // Cleared before any repaint, since UpdateContent and showPrice read it to choose between the
  // price and GET.
  subWinCache = SplashNames::Null;
  if (!isEquipmentTile()) {
    UpdateContent(partTypeCache);
    return;
  }
  switch (state) {
    case State::Def: showPrice(); break;
    case State::Use: SetUseState(); break;
    case State::Purchased: SetPurchasedState(); break;
  }
}

// The tap goes to exactly one place. While the tile is tied to an offer the page hears nothing
// through BtnClick, and without a registry such a tap does nothing.
void PlaneGetEquipment::buttonClick(Engine::Object*) {
  if (subWinCache == SplashNames::Null) {
    BtnClick.Raise(this);
    return;
  }
  if (SplashController* registry = SplashController::Instance()) registry->RegisterOpenedSplash(subWinCache);
}

void PlaneGetEquipment::OnVisibleAction() {
  if (!isEquipmentTile()) {
    CoreDataSaver::SaveIsPartNew(static_cast<int>(partTypeCache), false);
    if (auto it = CoreDataShop::AllParts().find(partTypeCache); it != CoreDataShop::AllParts().end()) it->second.IsViewed = true;
    CatalogueHooks::SeePart(partTypeCache);
    return;
  }
  CoreDataSaver::SaveIsEquipmentNew(equipmentIDCache, false);
  auto& all = CoreDataShop::AllEquipComplect();
  // UpdateNewLabel reads IsViewed from the record in memory, so saving the flag alone would leave
  // the marker on at its next call.
  if (auto it = all.find(equipmentIDCache); it != all.end() && it->second) it->second->IsViewed = true;
}

// Follows the same version and flag rules as SetContent. An item with no record keeps its marker
// unchanged.
void PlaneGetEquipment::UpdateNewLabel() {
  if (!isEquipmentTile()) {
    const CoreDataShop::PartData* record = CoreDataShop::FindPart(partTypeCache);
    if (!record) return;
    if (record->InVersion < NEW_FROM_VERSION)
      showNewMarker(false);
    else if (const int flag = CatalogueHooks::NewPartFlag(partTypeCache); flag >= 0)
      showNewMarker(flag == 1);
    return;
  }
  const DataItem::EquipmentData* item = FindEquipment(equipmentIDCache);
  if (!item) return;
  showNewMarker(item->InVersion >= NEW_FROM_VERSION && !item->IsViewed);
}

void PlaneGetEquipment::SetFrontSide() {
  SetShown(frontSide.frontSideRoot, true);
  SetShown(backSide.backSideRoot, false);
  planeSideCache = PlaneSide::Front;
}

void PlaneGetEquipment::SetBackSide() {
  SetShown(frontSide.frontSideRoot, false);
  SetShown(backSide.backSideRoot, true);
  planeSideCache = PlaneSide::Back;
}

void PlaneGetEquipment::ShowSide(PlaneSide side) {
  if (side == planeSideCache) return;
  // Two sequences would otherwise drive the same scale at once.
  if (flip_) flip_->Kill();
  auto seq = Engine::Sequence::Make();
  seq->Append(Engine::DOScale(transform(), Engine::Vector3{0, 1, 1}, FLIP_HALF_SECONDS));
  // The sides are swapped at zero width, when the tile is edge-on and the change cannot be seen.
  // planeSideCache therefore changes halfway, 0.125 seconds into a flip of 0.25.
  seq->AppendCallback([this, side] { side == PlaneSide::Back ? SetBackSide() : SetFrontSide(); });
  // The default OutBack ease runs slightly past full width before settling.
  seq->Append(Engine::DOScale(transform(), Engine::Vector3{1, 1, 1}, FLIP_HALF_SECONDS)->SetEase(coupCurve));
  flip_ = seq;
}

// Only the tile of the item just put on reacts. The tile of the item it replaces is not changed
// here.
void PlaneGetEquipment::equipmentIsActive(EquipmentPackType, int id) {
  if (id == equipmentIDCache && isEquipmentTile()) SetUseState();
}

void PlaneGetEquipment::equipmentWasPurchased(int id) {
  if (id != equipmentIDCache || !isEquipmentTile()) return;
  // An owned item leads to no offer any more.
  subWinCache = SplashNames::Null;
  SetPurchasedState();
}

// Paired with the clearing in OnDisable, so hiding and showing the tile again does not double the
// handlers. A disabled tile hears no notices, so its state can be behind when it returns.
void PlaneGetEquipment::OnEnable() {
  catalogue_ += CoreDataShop::NewEquipmentIsActive().Subscribe(
      [this](EquipmentPackType t, int id) { equipmentIsActive(t, id); });
  catalogue_ += CoreDataShop::NewEquipmentWasPurchased().Subscribe([this](int id) { equipmentWasPurchased(id); });
}

void PlaneGetEquipment::OnDisable() {
  catalogue_.clear();
  // A flip stopped midway would leave the tile squeezed, so the full scale is restored and the
  // side is applied again from planeSideCache. A flip stopped in its first half thus stays on the
  // old side. The block also runs after a finished flip, where it changes nothing visible.
  if (flip_) {
    flip_->Kill();
    flip_.reset();
    transform().SetLocalScale({1, 1, 1});
    planeSideCache == PlaneSide::Back ? SetBackSide() : SetFrontSide();
  }
}

// Made once for the tile's whole life, unlike the catalogue subscriptions, so the buttons need no
// new wiring after a disable.
void PlaneGetEquipment::Start() {
  if (UI::BaseButton* b = frontSide.button.get())
    buttons_ += b->OnButtonClick.Subscribe([this](Engine::Object* s) { buttonClick(s); });
  if (UI::BaseButton* b = frontSide.btnViewInfo.get())
    buttons_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { ShowSide(PlaneSide::Back); });
  if (UI::BaseButton* b = backSide.btnCloseInfo.get())
    buttons_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { ShowSide(PlaneSide::Front); });
}

void PlaneGetEquipment::OnDestroy() {
  buttons_.clear();
  catalogue_.clear();
  SplashController* registry = SplashController::Instance();
  if (subWinCache == SplashNames::Null || !registry) return;
  // A tile still tied to a pack withdraws the plain pointer that setSubWin handed over. The cast
  // gives null for an unknown dialog or an offer of another kind, and neither was given a pointer.
  if (auto* pack = dynamic_cast<SplashForPack*>(registry->GetSplash(subWinCache))) pack->RemovePlane(this);
}

}  // namespace DH
