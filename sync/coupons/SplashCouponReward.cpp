/*
 * Turns a coupon's entries into one visible container with its count, name or picture.
 * setActiveCoupon fills and opens the scene's dialog when nothing is in the way, and otherwise
 * parks the coupon in the context's Live data, from which ShowOffer later takes it. Both fill in
 * the content before they register the dialog as opened. OnEnable adds the fixed labels and the
 * close button, and OnDisable lets go of the click.
 */
#include "sync/coupons/SplashCouponReward.h"

#include "economy/data/PartData.h"
#include "platform/log.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {
void Write(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text) {
  if (Engine::TextMesh* m = mesh.get()) {
    m->SetText(text);
    m->Commit();
  }
}
}  // namespace

SplashCouponReward* SplashCouponReward::SceneDialog() {
  SplashController* registry = SplashController::Instance();
  if (!registry) return nullptr;
  return dynamic_cast<SplashCouponReward*>(registry->splashCouponReward.get());
}

void SplashCouponReward::setActiveCoupon(std::shared_ptr<DataItem::Coupon> coupon) {
  SplashController* registry = SplashController::Instance();
  SplashCouponReward* dialog = SceneDialog();
  if (!registry || !dialog || registry->GetTopSplash()) {
    Ctx<Live>().activeCouponCache = std::move(coupon);
    return;
  }
  dialog->SetContent(*coupon);
  registry->RegisterOpenedSplash(SplashNames::SplashCouponReward);
}

bool SplashCouponReward::ShowOffer() {
  std::shared_ptr<DataItem::Coupon>& pending = Ctx<Live>().activeCouponCache;
  SplashCouponReward* dialog = SceneDialog();
  if (!pending || !dialog) return false;
  dialog->SetContent(*pending);
  // Emptied once its content is in the dialog, so the next call does not show the same reward
  // again.
  pending.reset();
  SplashController::Instance()->RegisterOpenedSplash(SplashNames::SplashCouponReward);
  return true;
}

void SplashCouponReward::turnOnContainer(ContainerType type) {
  const std::pair<ContainerType, Engine::GameObject*> all[] = {
      {ContainerType::Spins, spinsContainer.get()}, {ContainerType::Coins, coinsContainer.get()},
      {ContainerType::Part, partContainer.get()},   {ContainerType::Pack, packContainer.get()},
      {ContainerType::Equip, equipContainer.get()}};
  // At most one container stays on: Coins switches the other four off, and None matches no row, so
  // all are hidden.
  for (const auto& [t, go] : all)
    if (go) go->SetActive(t == type);
  shown_ = type;
}

void SplashCouponReward::SetContent(const DataItem::Coupon& coupon) {
  if (!coupon.HasData()) {
    Engine::Log::Warning("SplashCouponReward.SetContent : Coupon data not loaded, but you try get it!");
    return;
  }
  turnOnContainer(ContainerType::None);
  using Kind = DataItem::Coupon::CouponReward;
  // Each entry switches its own container on and the earlier one off, so the last entry decides:
  // coins followed by 3 spins ends on Spins, with the coin count written but hidden.
  for (const DataItem::Coupon::Entry& e : coupon.Entries()) {
    switch (e.kind) {
      case Kind::coins:
        Write(coinsCount, TextFormatter::FormatCoins(e.amount));
        turnOnContainer(ContainerType::Coins);
        break;
      case Kind::part: {
        const auto type = static_cast<CoreDataShop::PartType>(e.amount);
        if (partIcon && showPartIcon) showPartIcon(*partIcon, type);
        const CoreDataShop::PartData* data = CoreDataShop::FindPart(type);
        // An unknown part gets an empty name, which also wipes the one left by an earlier coupon.
        Write(partName, data ? TextPresets::Get(data->LocalizationCodeName) : std::string());
        turnOnContainer(ContainerType::Part);
        break;
      }
      case Kind::spin:
        // The entry holds the count before doubling; 5 reads as 10 while the double-count event
        // runs.
        Write(spinsCount, TextFormatter::FormatNumber(DataItem::Coupon::SpinsNow(e.amount)));
        Write(spinsText, TextPresets::Get("Spins"));
        turnOnContainer(ContainerType::Spins);
        break;
      case Kind::partPack: {
        // Entries carry one of two pack names, so whatever is not the starter pack is shown as the
        // carbon pack.
        const bool starter = e.pack == "StarterPack";
        if (Engine::SpriteRenderer* icon = packIcon.get()) icon->SetSpriteName(starter ? "coupon_starterpack" : "coupon_carbonpack");
        Write(packName, TextPresets::Get(starter ? "Starter_pack" : "Carbon_pack"));
        turnOnContainer(ContainerType::Pack);
        break;
      }
      case Kind::equipment: {
        if (equipIcon && showEquipIcon) showEquipIcon(*equipIcon, e.amount);
        auto& all = CoreDataShop::AllEquipComplect();
        // A lookup with find adds no row for an unknown id; a row without data gives an empty name
        // as well.
        auto it = all.find(e.amount);
        Write(equipName, it != all.end() && it->second ? TextPresets::Get(it->second->LocalizationCodeName) : std::string());
        turnOnContainer(ContainerType::Equip);
        break;
      }
      default:
        break;
    }
  }
}

void SplashCouponReward::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

// Not the base dialog's steps: this dialog leaves the game time as it is.
void SplashCouponReward::OnEnable() {
  if (::ShadowTextMesh* head = headLabelMesh.get()) head->setText(TextPresets::Get("You_received"));
  Write(annotationMesh, TextPresets::Get("You_can_share_the_coupon"));
  if (UI::SimpleBtn* b = btnClose.get()) {
    b->SetText(TextPresets::Get("OK"), 0.65f);
    close_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { CloseSplash(); });
  }
}

// Each OnEnable subscribes anew, so the old subscription ends with the showing.
void SplashCouponReward::OnDisable() { close_ = {}; }

}  // namespace DH
