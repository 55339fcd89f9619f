#include "economy/offers/OfferWindows.h"

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "platform/prefs.h"
#include "ui/pages/PageController.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {
// A label shrinks to fit its button, up to this scale.
constexpr float kOfferLabelScale = 0.65f;
}  // namespace

void OfferWindow::SetMeshText(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text) {
  if (Engine::TextMesh* m = mesh.get()) {
    m->SetText(text);
    m->Commit();
  }
}

void OfferWindow::Awake() {
  BaseWindow::Awake();
  gameObject().SetActive(false);
}

void OfferWindow::HookButton(const Engine::Ref<UI::SimpleBtn>& button, const char* labelKey, std::function<void()> action) {
  UI::SimpleBtn* b = button.get();
  if (!b) return;
  b->SetText(TextPresets::Get(labelKey), kOfferLabelScale);
  WhileEnabled(b->OnButtonClick.Subscribe([action = std::move(action)](Engine::Object*) { action(); }));
}

// ---- Christmas event offer ----------------------------------------------------------------------
bool XmasEventOffer::ShowXmasEventOffer() {
  if (DH2::PageController::CurrentPage() != DH2::Pages::Id::MainMenu) return false;
  if (!CoreData::EventActive(CoreDataShop::Xmas2016)) return false;
  if (Engine::Prefs::HasKey(PrefsPresets::Xmas2016EventOffer)) return false;
  SplashController* registry = SplashController::Instance();
  if (!registry || !registry->xmasEventOffer) return false;
  Engine::Prefs::SetInt(PrefsPresets::Xmas2016EventOffer, 1);
  registry->RegisterOpenedSplash(SplashNames::XmasEventOffer);
  return true;
}

void XmasEventOffer::setShowOpenButton(bool show) {
  if (UI::SimpleBtn* b = btn_open.get()) b->gameObject().SetActive(show);
}

void XmasEventOffer::OnEnable() {
  BaseWindow::OnEnable();
  HookButton(btn_open, "Open", [this] {
    CloseSplash();
    if (DH2::Pages* pages = DH2::Pages::Instance()) DH2::PageController::MoveToPageFunc(pages->XmasEvent.get());
  });
}

}  // namespace DH
