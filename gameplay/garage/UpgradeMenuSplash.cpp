/*
 * Shows the upgrade pop-up of one part kind and buys its next level. InitMenu picks the kind and
 * place, updateData fills the property rows from the catalogue record and the current level, and
 * updateCost works out the price, which stays in cost until a click spends it. A completed
 * purchase raises the level, saves it and refreshes the pop-up if it still shows that kind.
 * PartUpgradeBar draws a row's value, next step and limit by clipping three sprites to fractions
 * of their size. BtnUpgradePan is a separate button with its own price rule.
 */
#include "gameplay/garage/UpgradeMenuSplash.h"

#include <algorithm>
#include <cmath>

#include "core/profile/CoreDataSaver.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "gameplay/RaceHooks.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

using PT = CoreDataShop::PartType;

// ---- PartUpgradeBar -----------------------------------------------------------------------------
void PartUpgradeBar::clip(Engine::SpriteRenderer* s, Engine::RectF r) {
  if (!s) return;
  // A band that shrinks the value (a negative step) covers the part it takes away.
  if (r.width < 0) {
    // With value 60 and step -15 the band comes in as x 0.6, width -0.15 and leaves as x 0.45,
    // width 0.15.
    r.x += r.width;
    r.width = -r.width;
  }
  // Keeps the band inside the sprite: value 90 with step 20 starts at 0.9 and is cut to width 0.1.
  r.x = std::clamp(r.x, 0.f, 1.f);
  r.width = std::clamp(r.width, 0.f, 1.f - r.x);
  s->SetClipRect(r);
}

// Values are percentages of the bar. The step band is emptied here, so a bonus must be set after
// the value; a row at its top level gets no bonus and keeps none from the previous kind.
void PartUpgradeBar::SetCurrentUpgradeValue(float value) {
  currentUpgradeValue = value;
  clip(currentValue.get(), {0, 0, value / 100.f, 1});
  SetNextUpgradeBonus(0);
}

void PartUpgradeBar::SetNextUpgradeBonus(float value) {
  nextUpgradeBonus = value;
  clip(differenceAfterUpgrade.get(), {currentUpgradeValue / 100.f, 0, value / 100.f, 1});
}

void PartUpgradeBar::SetUpgradeLimit(float value) {
  if (value == upgradeLimit) return;
  upgradeLimit = value;
  clip(limit.get(), {0, 0, value / 100.f, 1});
}

// ---- UpgradeMenuSplash --------------------------------------------------------------------------
float UpgradeMenuSplash::Width() const {
  const Engine::SpriteRenderer* bg = background.get();
  return bg ? bg->GetBounds().size.x : 0;
}

float UpgradeMenuSplash::Height() const {
  const Engine::SpriteRenderer* bg = background.get();
  return bg ? bg->GetBounds().size.y : 0;
}

bool UpgradeMenuSplash::IsPressed() const {
  const Engine::UICollider* own = uiItem.get();
  const Engine::UICollider* button = btnUpgrade.get();
  return (own && own->pressed()) || (button && button->pressed());
}

int UpgradeMenuSplash::level() const { return GamePartData::GetPartLevel(typeForUpgrade); }
int UpgradeMenuSplash::maxLevel() const { return GamePartData::GetPartMaxLvlUpdate(typeForUpgrade); }
bool UpgradeMenuSplash::hasUpgrades() const {
  const CoreDataShop::PartData* record = CoreDataShop::FindPart(typeForUpgrade);
  return record && record->CountOfUpgrades() > 0;
}

void UpgradeMenuSplash::OnEnable() {
  if (Engine::UICollider* button = btnUpgrade.get())
    subs_ += button->onClick.Subscribe([this](const Engine::TouchInfo&) { btnUpgradeClick(); });
}

void UpgradeMenuSplash::DisableMenu() { gameObject().SetActive(false); }

void UpgradeMenuSplash::InitMenu(PT typeOfPart, float x, float y) {
  typeForUpgrade = typeOfPart;
  gameObject().SetActive(true);
  const Engine::Vector3 p = transform().position();
  transform().SetPosition({x, y, p.z});
  if (Engine::TextMesh* name = partName.get()) {
    const CoreDataShop::PartData* record = CoreDataShop::FindPart(typeOfPart);
    name->SetText(TextPresets::Get(record ? record->LocalizationCodeName : CoreDataShop::PartTypeName(typeOfPart)));
    const float shown = name->GetEstimatedMeshBoundsForString(name->text()).size.x;
    const float scale = name->scale().x;
    // The measured width includes the scale left by an earlier opening, so that is divided out;
    // otherwise the name would be fitted from an already shrunk size. Shown 3 wide at scale 0.5
    // means 6 unscaled, and with room for 4.5 the new scale is 0.75. The cap of 1 keeps short
    // names from growing.
    const float natural = scale > 0 ? shown / scale : shown;
    const float s = natural > 0 ? std::clamp((Width() - 2 * padding) / natural, 0.f, 1.f) : 1.f;
    Engine::Transform* t = partNameTransform ? partNameTransform.get() : &name->transform();
    if (t == &name->transform())
      name->SetScale({s, s, s});
    else
      t->SetLocalScale(Engine::Vector3{s, s, s});
  }
  updateData();
}

void UpgradeMenuSplash::updateData() {
  const int max = maxLevel();
  const int lvl = level();
  const bool upgrades = hasUpgrades();
  if (Engine::TextMesh* range = upgradeRange.get()) {
    // A kind without upgrades reads as complete: with a maximum of 10 it shows 10/10 whatever its
    // level.
    const int shown = upgrades ? lvl : max;
    range->SetText(TextPresets::GetFormat("{0}: " + std::to_string(shown) + "/" + std::to_string(max), TextPresets::UPGRADE));
  }
  const CoreDataShop::PartData* record = CoreDataShop::FindPart(typeForUpgrade);
  static const std::vector<PartPropertyInfo> kNone;
  const std::vector<PartPropertyInfo>& props =
      record && record->AllPartsPropertiesInfo ? *record->AllPartsPropertiesInfo : kNone;
  for (size_t k = 0; k < propertyRows.size(); ++k) {
    PropertyRow& row = propertyRows[k];
    Engine::GameObject* root = row.propertyRowRoot.get();
    // Spare rows are hidden, and shown again when a later kind has enough properties. Properties
    // beyond the last row are not displayed.
    if (k >= props.size()) {
      if (root) root->SetActive(false);
      continue;
    }
    const PartPropertyInfo& info = props[k];
    if (root) root->SetActive(true);
    if (Engine::TextMesh* name = row.nameMesh.get()) {
      const auto& names = TextPresets::PartPropertiesName();
      auto it = names.find(static_cast<int>(info.PartType));
      name->SetText(it == names.end() ? std::string() : TextPresets::Get(it->second));
    }
    const float value = info.GetValueWithLevel(lvl);
    PartUpgradeBar* bar = row.upgradeBar.get();
    if (bar) {
      bar->SetCurrentUpgradeValue(value);
      // The limit is the start value plus all the steps: 20 with a step of 3 over 10 levels gives
      // 50.
      bar->SetUpgradeLimit(info.GetValueWithLevel(0) + info.UpgradeValue * static_cast<float>(max));
    }
    if (Engine::TextMesh* v = row.valueMesh.get()) v->SetText(std::to_string(static_cast<int>(std::ceil(value))));
    Engine::TextMesh* up = row.upgradeMesh.get();
    if (up) up->SetText("");
    if (lvl < max && upgrades) {
      // The step is rounded up: 2.5 shows +3, -2.5 shows -2, and -0.5 becomes 0 and shows no text.
      // The bar takes the same rounded step.
      const int u = static_cast<int>(std::ceil(info.UpgradeValue));
      if (up) {
        if (u > 0) up->SetText("+" + std::to_string(u));
        else if (u < 0) up->SetText(std::to_string(u));
      }
      if (bar) bar->SetNextUpgradeBonus(static_cast<float>(u));
    }
  }
  updateCost();
}

void UpgradeMenuSplash::updateCost() {
  if (Engine::SpriteRenderer* sale = saleSprite.get()) sale->gameObject().SetActive(false);
  const int max = maxLevel();
  const int lvl = level();
  Engine::GameObject* button = btnUpgradeGo.get();
  Engine::TextMesh* top = textMesh.get();
  if (lvl < max && hasUpgrades()) {
    const CurrencyItem price = GamePartData::CostOfUpgrade(typeForUpgrade);
    if (RaceHooks::UpgradeDiscount25()()) {
      // A copy of the price: the catalogue's own record never changes.
      const int off = static_cast<int>(static_cast<float>(price.Money) * 0.25f);
      // The discount is cut to a whole number before it is taken off: 1010 loses 252 and costs
      // 758.
      cost = CurrencyItem(price.Money - off, price.CurrencyType);
      if (Engine::SpriteRenderer* sale = saleSprite.get()) sale->gameObject().SetActive(true);
    } else {
      cost = price;
    }
    if (Engine::TextMesh* c = costMesh.get()) {
      c->gameObject().SetActive(true);
      c->SetText(TextFormatter::FormatCurrency(cost));
    }
    if (button) button->SetActive(true);
    if (top) top->gameObject().SetActive(false);
    return;
  }
  // Reached at the top level and also for a kind without upgrades. The cost field keeps its old
  // value here, with the button hidden.
  if (top) {
    top->gameObject().SetActive(true);
    top->SetText(TextPresets::Get(TextPresets::MAX_LEVEL));
  }
  if (Engine::TextMesh* c = costMesh.get()) c->gameObject().SetActive(false);
  if (button) button->SetActive(false);
}

void UpgradeMenuSplash::btnUpgradeClick() {
  if (level() >= maxLevel()) return;
  // The kind is taken now: the money box may complete the purchase after the pop-up has moved
  // on to another kind.
  const PT type = typeForUpgrade;
  Engine::Ref<UpgradeMenuSplash> self(this);
  CurrencyManager::TryBuy(
      cost, CurrencyManager::REASON_OF_CHANGE::upgrade_part, {},
      [self, type](std::any) {
        // The level is raised and saved even if the pop-up is gone or shows another kind. The
        // refresh comes last because it reads the new level.
        GamePartData::UpgradePart(type);
        CoreDataSaver::SaveProperty(static_cast<int>(type));
        if (UpgradeMenuSplash* popup = self.get(); popup && popup->typeForUpgrade == type) popup->updateData();
      },
      {});
}

void UpgradeMenuSplash::buyUpgrade() {
  GamePartData::UpgradePart(typeForUpgrade);
  updateData();
  CoreDataSaver::SaveProperty(static_cast<int>(typeForUpgrade));
}

// ---- BtnUpgradePan ------------------------------------------------------------------------------
void BtnUpgradePan::setContent(int typeID, const std::string& label) {
  // The one id picks both the sprite and the part whose level is shown; an id the collection lacks
  // leaves the icon as it was.
  upgradeTypeID = typeID;
  if (Engine::SpriteRenderer* i = icon.get())
    if (i->collection() && i->collection()->IsValidSpriteId(typeID)) i->SetSpriteId(typeID);
  if (Engine::TextMesh* l = labelText.get()) l->SetText(label);
  refresh();
}

void BtnUpgradePan::refresh() {
  const int lvl = GamePartData::GetPartLevel(upgradeTypeID);
  const int max = GamePartData::GetPartMaxLvlUpdate(upgradeTypeID);
  if (Engine::TextMesh* u = upgradeText.get()) u->SetText("Upgrade: " + std::to_string(lvl) + "/15");
  Engine::TextMesh* c = costText.get();
  if (lvl < max) {
    // The price grows with the square of the level plus two: 4000 at level 0, 25000 at level 3.
    cost = (lvl + 2) * (lvl + 2) * 1000;
    if (c) c->SetText(TextFormatter::FormatCurrency(cost, CurrencyType::COINS));
  } else if (c) {
    c->SetText("Max level");
  }
}

void BtnUpgradePan::onBtnUp(const Engine::TouchInfo& item) {
  UI::BaseButton::onBtnUp(item);
  sendOnButtonClickEvent(this);
}

}  // namespace DH
