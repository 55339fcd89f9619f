#include "menu/HelpAndConsent.h"

#include "core/boot/ConsentGate.h"
#include "core/profile/PrefsPresets.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "services/HelpshiftSDK.h"
#include "services/URLPresets.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DebugLog.h"

namespace DH::UI {

void SplashHelp::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

// The help dialog keeps the game time running and hooks no backdrop tap of its own.
void SplashHelp::OnEnable() {
  auto hook = [this](const Engine::Ref<SimpleBtn>& b, std::function<void()> f) {
    if (SimpleBtn* btn = b.get()) WhileEnabled(btn->OnButtonClick.Subscribe([f](Engine::Object*) { f(); }));
  };
  hook(btnFaq, [this] {
    CloseSplash();
    SDK::HelpshiftSDK::ShowFAQ();
  });
  hook(btnHelpshift, [this] {
    CloseSplash();
    SDK::HelpshiftSDK::ShowConversation();
  });
  hook(btnClose, [this] { CloseSplash(); });
}

void SplashHelp::OnDisable() {}

}  // namespace DH::UI

namespace DH {

namespace {
constexpr float kLabelScale = 0.65f;
void SetInfo(const Engine::Ref<Engine::TextMesh>& mesh, const char* key) {
  if (Engine::TextMesh* m = mesh.get()) {
    m->SetText(TextPresets::Get(key));
    m->Commit();
  }
}
}  // namespace

Engine::Event<>& SplashPrivacy::OKPolicyBtnClick() { return ConsentGate::Confirmed(); }

// Neither the enable nor the start step runs the base dialog's: the dialog neither stops the game
// time nor closes on a tap beside it. Its creation only fits the backdrop to the screen.
void SplashPrivacy::Awake() { SplashBase::Awake(); }
void SplashPrivacy::Start() {}

void SplashPrivacy::OnEnable() {
  auto hook = [this](const Engine::Ref<UI::SimpleBtn>& b, const char* label, std::function<void()> f) {
    UI::SimpleBtn* btn = b.get();
    if (!btn) return;
    btn->SetText(TextPresets::Get(label), kLabelScale);
    hooks_ += btn->OnButtonClick.Subscribe([f](Engine::Object*) { f(); });
  };
  hook(okBtn, TextPresets::OK, [this] { okBtnClick(); });
  hook(policyBtn, "POLICY_TEXT", [] { Engine::ExternalLinks::Open(URLPresets::PrivacyFullText()); });
  if (UI::BtnOnOff* s = acceptButton.get()) hooks_ += s->OnStateChanged.Subscribe([this](bool on) { ShowAcceptState(on); });
  if (ShadowTextMesh* t = titleText.get()) t->setText(TextPresets::Get("Privacy_Policy"));
  SetInfo(infoText1, "I_hereby_consent");
  SetInfo(infoText2, "By_checking_off");
  const bool accepted = Engine::Prefs::GetInt(PrefsPresets::PrivacyPolicy, 0) != 0;
  if (UI::BtnOnOff* s = acceptButton.get()) s->setStateOn(accepted);  // shows the state through the hook
  else ShowAcceptState(accepted);
}

void SplashPrivacy::OnDisable() { hooks_.clear(); }

void SplashPrivacy::ShowAcceptState(bool on) {
  if (UI::BtnOnOff* s = acceptButton.get()) s->SetText(TextPresets::Get(on ? "Accepted" : "I_Accept"), kLabelScale);
  confirmState_ = on ? okBtnState::unlocked : okBtnState::locked;
  if (UI::SimpleBtn* ok = okBtn.get()) ok->setBtnFirstSpriteName(on ? unlockedSprite : lockedSprite);
}

void SplashPrivacy::okBtnClick() {
  UI::BtnOnOff* s = acceptButton.get();
  if (!s || !s->stateOn()) return;
  Engine::Prefs::SetInt(PrefsPresets::PrivacyPolicy, 1);
  gameObject().SetActive(false);
  LogDebug("SplashPrivacy.okBtnClick : the privacy policy is accepted");
  OKPolicyBtnClick().Raise();
}

void SplashWithdrawConsent::OnEnable() {
  auto hook = [this](const Engine::Ref<UI::SimpleBtn>& b, const char* label, std::function<void()> f) {
    UI::SimpleBtn* btn = b.get();
    if (!btn) return;
    btn->SetText(TextPresets::Get(label), kLabelScale);
    WhileEnabled(btn->OnButtonClick.Subscribe([f](Engine::Object*) { f(); }));
  };
  hook(yesBtn, TextPresets::YES, [this] { yesBtnClick(); });
  hook(noBtn, TextPresets::NO, [this] { noBtnClick(); });
  hook(policyBtn, "POLICY_TEXT", [] { Engine::ExternalLinks::Open(URLPresets::PrivacyFullText()); });
  if (ShadowTextMesh* t = titleText.get()) t->setText(TextPresets::Get("Withdraw_consent"));
  SetInfo(infoText1, "Please_note_that");
  SetInfo(infoText2, "You_have_currently_given");
  SetInfo(infoText3, "Are_you_sure");
}

// A tap on the backdrop closes the dialog, as the base dialog's start hooks it; then the dialog
// waits hidden until the settings page opens it.
void SplashWithdrawConsent::Start() {
  SplashBase::Start();
  gameObject().SetActive(false);
}

void SplashWithdrawConsent::OnDisable() {}

void SplashWithdrawConsent::yesBtnClick() {
  Engine::Prefs::DeleteKey(PrefsPresets::PrivacyPolicy);
  CloseSplash();
  // The game starts again without the consent, at once.
  Engine::SceneManager::LoadScene(0);
}

void SplashWithdrawConsent::noBtnClick() {
  Engine::Prefs::SetInt(PrefsPresets::PrivacyPolicy, 1);
  CloseSplash();
}

}  // namespace DH
