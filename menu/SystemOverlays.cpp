/*
 * Shows two overlays: a lock with a turning ring, and one "unavailable" panel shared by all who
 * ask for it. The panel records itself in the context on waking, and the static Open, Close and
 * FillText reach it through Instance and do nothing when there is none.
 */
#include "menu/SystemOverlays.h"

#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH::UI {

void SplashLockScreen::Awake() {
  SetTexts();
  SplashTurningRing::Awake();
}

void SplashLockScreen::SetTexts() {
  if (::ShadowTextMesh* t = titleMesh.get()) t->setText(::TextPresets::Get("SYNCING"));
  if (::ShadowTextMesh* t = subTitleMesh.get()) t->setText(::TextPresets::Get("PLEASE_WAIT"));
}

// Not the base dialog's steps: the lock leaves the game time scale as it is. It is shown only
// outside a race, and what it waits for (a server reply) does not run on game time.
void SplashLockScreen::OnEnable() {
  if (Engine::Transform* ring = syncRingIcon.get()) {
    // Without the reset a second showing would start from the angle the ring had stopped at. Each
    // loop turns 180 degrees in 3 seconds and jumps back to 0, which looks steady only if the icon
    // is the same after half a turn.
    ring->SetLocalRotation(0);
    setRotateAnimation(Engine::DOLocalRotate(*ring, 180.0f, 3.0f, Engine::RotateMode::FastBeyond360)
                           ->SetEase(Engine::Ease::Linear)
                           ->SetLoops(-1, Engine::LoopType::Restart)
                           ->SetUpdate(true)
                           ->SetLink(this));
  }
  SetTexts();
}

}  // namespace DH::UI

namespace DH {

namespace {
UnavailableScreen::Live& Unavailable() { return Ctx<UnavailableScreen::Live>(); }
}  // namespace

UnavailableScreen* UnavailableScreen::Instance() { return DH2::DH2Utill::GetInstance(Unavailable().instance); }

void UnavailableScreen::Awake() {
  // Recorded before it is hidden, so Open can find the inactive panel.
  Unavailable().instance = Engine::Ref<UnavailableScreen>(this);
  gameObject().SetActive(false);
}

void UnavailableScreen::Open(Engine::Component* owner) {
  UnavailableScreen* panel = Instance();
  if (!panel || !owner) return;
  Engine::Transform& t = panel->transform();
  // Opening for a new owner takes the panel away from the last one. It is centred on the owner but
  // keeps its own depth.
  t.SetParent(&owner->transform(), false);
  t.SetLocalPosition({0, 0, t.localPosition().z});
  if (DOE::DOEOpeningClosing* a = panel->animationManager.get())
    a->Open();
  else
    panel->gameObject().SetActive(true);
}

void UnavailableScreen::Close() {
  UnavailableScreen* panel = Instance();
  // A hidden panel is left alone, so no closing animation starts on it.
  if (!panel || !panel->gameObject().activeSelf()) return;
  if (DOE::DOEOpeningClosing* a = panel->animationManager.get())
    a->Close();
  else
    panel->gameObject().SetActive(false);
}

void UnavailableScreen::FillText(const std::string& networkKey, const std::string& gameServiceKey) {
  UnavailableScreen* panel = Instance();
  if (!panel) return;
  if (Engine::TextMesh* t = panel->unavailableNetwork.get()) t->SetText(::TextPresets::Get(networkKey));
  if (Engine::TextMesh* t = panel->unavailableGameService.get()) t->SetText(::TextPresets::Get(gameServiceKey));
}

}  // namespace DH
