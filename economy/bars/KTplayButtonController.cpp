/*
 * Moves one button between menu pages and opens a link when it is tapped. Awake publishes the
 * button and hides it until a page calls Show, which re-parents it and, if it was already on view,
 * parks the doubler at the old place for half a second. Enabling connects the tap; disabling drops
 * it and hides the doubler. A tap asks the TapAllowed hook before the link opens.
 */
#include "economy/bars/KTplayButtonController.h"

#include "platform/context.h"
#include "platform/routines.h"
#include "platform/services.h"
#include "services/URLPresets.h"
#include "ui/util/DH2Utill.h"
#include "ui/util/DebugLog.h"

namespace DH2 {

namespace {
struct ButtonLive {
  Engine::Ref<KTplayButtonController> instance;
};
}  // namespace

KTplayButtonController* KTplayButtonController::Instance() {
  return DH2Utill::GetInstance(DH::Ctx<ButtonLive>().instance);
}

// The hook is made on the first call and does not belong to a button, so it can be registered
// before one exists.
DH::Hook<bool()>& KTplayButtonController::TapAllowed() {
  static DH::Hook<bool()> hook("KTplayButtonController.TapAllowed");
  return hook;
}

void KTplayButtonController::Show(Engine::Component* owner) {
  KTplayButtonController* button = Instance();
  if (!button || !owner) return;
  Engine::Transform& t = button->transform();
  // Position and visibility are read before the move, since re-parenting and activating would
  // overwrite both.
  const Engine::Vector3 was = t.position();
  const bool shown = button->gameObject().activeSelf();
  // The depth is carried over, so only x and y are reset on the new page.
  const float z = t.localPosition().z;
  t.SetParent(&owner->transform(), false);
  t.SetLocalPosition({0, 0, z});
  button->gameObject().SetActive(true);
  // A button that was hidden has no old place to mark.
  if (!shown) return;
  Engine::Transform* ghost = button->doubler.get();
  if (!ghost) return;
  // The ghost stays at the old place while the pages slide.
  if (button->ghost_) button->StopCoroutine(button->ghost_);
  // The reference and the position are parameters rather than captures: parameters are copied into
  // the coroutine's frame, while captures would die with the temporary lambda at the first wait.
  button->ghost_ = button->StartCoroutine([](Engine::Ref<Engine::Transform> g, Engine::Vector3 at) -> Engine::Routine {
    if (Engine::Transform* d = g.get()) {
      d->SetPosition(at);
      d->gameObject().SetActive(true);
    }
    co_await Engine::WaitForSeconds{0.5f};
    // Looked up again, because the doubler may have been destroyed during the wait.
    if (Engine::Transform* d = g.get()) d->gameObject().SetActive(false);
  }(Engine::Ref(ghost), was));
}

void KTplayButtonController::Hide() {
  if (KTplayButtonController* button = Instance()) button->gameObject().SetActive(false);
}

void KTplayButtonController::Awake() {
  DH::Ctx<ButtonLive>().instance = Engine::Ref(this);
  gameObject().SetActive(false);
  if (Engine::Transform* d = doubler.get()) d->gameObject().SetActive(false);
  if (Engine::Transform* f = activityAvailableFlag.get()) f->gameObject().SetActive(false);
}

void KTplayButtonController::OnEnable() {
  if (DH::UI::SimpleBtn* b = ktButton.get()) {
    b->gameObject().SetActive(true);
    click_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { OnClick(); });
  }
  if (Engine::Transform* f = activityAvailableFlag.get()) f->gameObject().SetActive(false);
}

void KTplayButtonController::OnDisable() {
  click_.reset();
  // A routine of an object switched off ends; so does its ghost.
  ghost_ = {};
  if (Engine::Transform* d = doubler.get()) d->gameObject().SetActive(false);
}

void KTplayButtonController::OnDestroy() {
  if (DH::Ctx<ButtonLive>().instance.get() == this) DH::Ctx<ButtonLive>().instance.reset();
}

void KTplayButtonController::OnClick() {
  // Nobody registered: no carousel stands in the way.
  if (TapAllowed().Registered() && !TapAllowed()()) {
    DH::LogDebug("KTplayButtonController.OnClick : the carousel holds its scrolling");
    return;
  }
  DH::LogDebug("KTplayButtonController.OnClick : opens " + URLPresets::Facebook_Page_Dunehopper());
  Engine::ExternalLinks::Open(URLPresets::Facebook_Page_Dunehopper());
}

}  // namespace DH2
