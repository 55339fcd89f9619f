/*
 * Runs the shared message box and question box. A show call writes the labels and then opens the
 * window; a click closes it and passes the choice on. The first box to wake while none is known
 * becomes the shared instance that the static calls use. Purchase handling and advertising come in
 * through registered hooks and are skipped while none is set. Disabling the message box wipes its
 * purchase data, so its handlers must use that data before closing.
 */
#include "ui/dialogs/MessageBox.h"

#include "platform/log.h"
#include "ui/util/Hook.h"

namespace DH {

namespace {
// Writes and commits even when the text is unchanged, unlike WriteLabel below; a missing label is
// accepted.
void SetLabel(Engine::TextMesh* label, const std::string& text) {
  if (!label) return;
  label->SetText(text);
  label->Commit();
}

UI::Hook<const MessageBox::MoneyPart>& MoneyPartHook() {
  // A function-local static is built on first use, so a registration made during program start
  // finds the hook ready, whatever the initialisation order.
  static UI::Hook<const MessageBox::MoneyPart> hook("money box money part");
  return hook;
}
UI::Hook<void()>& HideAdvertisingHook() {
  static UI::Hook<void()> hook("question box advertising");
  return hook;
}
void HideAdvertising() {
  if (auto* hide = HideAdvertisingHook().get()) hide();
}
}  // namespace

bool MessageBox::RegisterMoneyPart(const std::string& owner, const MoneyPart* part) {
  return MoneyPartHook().Set(owner, part);
}

bool YesNoMessageBox::RegisterHideAdvertising(const std::string& owner, void (*hide)()) {
  return HideAdvertisingHook().Set(owner, hide);
}

// ---- MessageBox ---------------------------------------------------------------------------------
void MessageBox::Awake() {
  BaseWindow::Awake();
  // Copies made from the template wake here too, so an existing instance is kept and the scene's
  // own box stays the shared one.
  if (!instanceCache()) instanceCache() = Engine::Ref(this);
  gameObject().SetActive(false);
}

void MessageBox::OnDestroy() {
  // Only the shared box clears the reference; destroying a copy must leave it alone.
  if (instanceCache().get() == this) instanceCache().reset();
  BaseWindow::OnDestroy();
}

void MessageBox::OnEnable() {
  BaseWindow::OnEnable();
  if (btnGetCoins)
    WhileEnabled(btnGetCoins->OnButtonClick.Subscribe([this](Engine::Object* sender) { btnGetCoinsClick(sender); }));
}

void MessageBox::OnDisable() {
  BaseWindow::OnDisable();
  // Forgets the purchase on each close, so that a plain message shown next cannot run an earlier
  // buyer's discard or offer that buyer's crystals.
  crystalsForConversion.reset();
  onDiscard = nullptr;
  onGetCoinsSender.reset();
  onGetCoins = nullptr;
  reason = REASON_OF_CHANGE::none;
  targetCurrencyType = CurrencyType::COINS;
}

void MessageBox::SetMessageText(const std::string& text) { SetLabel(messageText.get(), text); }

void MessageBox::showMessageBox(const CurrencyItem& item, REASON_OF_CHANGE why, std::any sender, Callback getCoins,
                                Callback discard) {
  // With no part registered, neither callback runs, so a buyer gets no answer at all.
  if (const MoneyPart* money = MoneyPartHook().get())
    money->show(*this, item, why, std::move(sender), std::move(getCoins), std::move(discard));
}

void MessageBox::showMessageBox(const std::string& message) {
  // The box is reused, so the button may still be visible from an earlier message; the version
  // with a button text turns it back on.
  if (btnGetCoins) btnGetCoins->gameObject().SetActive(false);
  SetMessageText(message);
  OpenSplash();
}

void MessageBox::showMessageBox(const std::string& message, const std::string& buttonText) {
  if (btnGetCoins) btnGetCoins->gameObject().SetActive(true);
  SetLabel(btnText.get(), buttonText);
  SetMessageText(message);
  OpenSplash();
}

void MessageBox::btnGetCoinsClick(Engine::Object*) {
  // Runs before the close, because disabling the box resets crystalsForConversion and the
  // callbacks. When no crystals are set, the click only closes.
  if (crystalsForConversion)
    if (const MoneyPart* money = MoneyPartHook().get()) money->getCoins(*this);
  CloseSplash();
}

void MessageBox::closeWindowAction(Engine::Object*) {
  if (onDiscard) {
    // Runs a copy, since a callback that closes the box makes OnDisable clear onDiscard, which
    // would destroy the function while it executes.
    auto discard = onDiscard;
    discard(onGetCoinsSender);
  }
  CloseSplash();
}

// Choosing a menu item counts as a refusal, so a waiting buyer's discard callback runs here too.
void MessageBox::menuUIItemClick() { closeWindowAction(nullptr); }

void MessageBox::CloseSplash() {
  if (auto* registry = SplashController::Instance())
    registry->CloseSplash(splashName);
  else
    gameObject().SetActive(false);
}

void MessageBox::setMessage(const std::optional<std::string>& message) {
  SplashController* registry = SplashController::Instance();
  // If any condition for showing fails, the argument is stored as it stands, which is also how an
  // empty one clears the kept message.
  if (!message || !registry || registry->GetTopSplash() || !instanceCache()) {
    messageCache() = message;
    return;
  }
  instanceCache()->showMessageBox(*message);
}

bool MessageBox::ShowOffer() {
  // Unlike setMessage, this does not check for an open window, so the caller has to pick the
  // moment.
  if (!messageCache() || !instanceCache()) return false;
  instanceCache()->showMessageBox(*messageCache());
  // Cleared only after showing, because the box was handed a reference to the kept string. An
  // empty argument takes the storing branch, so nothing opens a second time.
  setMessage(std::nullopt);
  return true;
}

MessageBox* MessageBox::Instantiate(Engine::Vector3 localPosition, Engine::Transform* parentTransform) {
  if (!instanceCache() || !boxTemplate()) return nullptr;
  Engine::GameObject* go = Engine::Instantiate(boxTemplate(), parentTransform);
  if (!go) return nullptr;
  go->transform().SetLocalPosition(localPosition);
  // Awake switches each new box off, so the copy has to be switched on again.
  go->SetActive(true);
  return go->GetComponent<MessageBox>();
}

// ---- YesNoMessageBox ----------------------------------------------------------------------------
void YesNoMessageBox::Awake() {
  BaseWindow::Awake();
  // These maps let the mask loop and the caption accessors find widgets by answer. YesNo is a mask
  // of two bits, not a button, and has no entry.
  buttons = {{ButtonType::Yes, btnYes}, {ButtonType::No, btnNo}, {ButtonType::Ok, btnOk}};
  buttonsTextMesh = {{ButtonType::Yes, btnYesText}, {ButtonType::No, btnNoText}, {ButtonType::Ok, btnOkText}};
  if (!instanceCache()) instanceCache() = Engine::Ref(this);
  gameObject().SetActive(false);
}

void YesNoMessageBox::OnDestroy() {
  if (instanceCache().get() == this) instanceCache().reset();
  BaseWindow::OnDestroy();
}

void YesNoMessageBox::OnEnable() {
  BaseWindow::OnEnable();
  // `type` is captured by value because the handler outlives this call; a missing button is
  // skipped.
  auto hook = [this](UI::SimpleBtn* b, ButtonType type) {
    if (b) WhileEnabled(b->OnButtonClick.Subscribe([this, type](Engine::Object*) { Answer(type); }));
  };
  hook(btnYes.get(), ButtonType::Yes);
  hook(btnNo.get(), ButtonType::No);
  hook(btnOk.get(), ButtonType::Ok);
}

void YesNoMessageBox::OnDisable() { BaseWindow::OnDisable(); }

void YesNoMessageBox::Answer(ButtonType type) {
  // Closing comes before the events so that a handler may open the box again for a next question
  // without this answer closing it.
  CloseSplash();
  HideAdvertising();
  switch (type) {
    case ButtonType::Yes:
      onYesButtonClick.Raise();
      break;
    case ButtonType::No:
      onNoButtonClick.Raise();
      break;
    case ButtonType::Ok:
      onOkButtonClick.Raise();
      break;
    default:
      break;
  }
}

void YesNoMessageBox::WriteLabel(Engine::TextMesh* label, const std::string& text) {
  if (!label || label->text() == text) return;
  label->SetText(text);
  label->Commit();
}

void YesNoMessageBox::ShowMessageBox(const std::string& message, int buttonMask,
                                     const std::optional<std::map<ButtonType, std::string>>& buttonsText,
                                     const std::string& _headerText, TextMeshConfigurator::TextSize MessageTextSize,
                                     int messageWrapSize) {
  for (int bit = 0; bit < 30; ++bit) {
    int value = 1 << bit;
    if (value != 1 && value != 2 && value != 4) continue;  // the members that are single buttons
    auto it = buttons.find(static_cast<ButtonType>(value));
    if (it == buttons.end() || !it->second) continue;
    // Each button is set either way, which undoes the previous question's choice. Mask 3 shows Yes
    // (3 & 1) and No (3 & 2) and hides Ok (3 & 4 is 0).
    it->second->gameObject().SetActive((buttonMask & value) != 0);
  }
  // Header, text size and wrap width are applied only when buttonsText is given; an empty map is
  // enough to set them without touching the captions.
  if (buttonsText) {
    for (auto& [type, text] : *buttonsText) SetButtonText(type, text);
    WriteLabel(headerText.get(), _headerText);
    if (MessageTextSize != TextMeshConfigurator::TextSize::None && messageText) {
      if (auto* conf = messageText->gameObject().GetComponent<TextMeshConfigurator>()) conf->textSize = MessageTextSize;
    }
    // -1 keeps the current wrap width, just as None keeps the current text size.
    if (messageWrapSize != -1 && messageText) {
      messageText->SetWordWrapWidth(static_cast<float>(messageWrapSize));
      messageText->Commit();
    }
  }
  WriteLabel(messageText.get(), message);
  OpenSplash();
}

void YesNoMessageBox::ShowMessageBox(const std::string& message) {
  WriteLabel(messageText.get(), message);
  OpenSplash();
}

void YesNoMessageBox::ShowMessageBox(const std::string& message, const std::string& buttonOkText) {
  // Only texts change in the short forms; the buttons stay shown or hidden as they were before the
  // call.
  WriteLabel(btnOkText.get(), buttonOkText);
  WriteLabel(messageText.get(), message);
  OpenSplash();
}

void YesNoMessageBox::ShowMessageBox(const std::string& message, const std::string& buttonYesText,
                                     const std::string& buttonNoText) {
  WriteLabel(btnYesText.get(), buttonYesText);
  WriteLabel(btnNoText.get(), buttonNoText);
  WriteLabel(messageText.get(), message);
  OpenSplash();
}

std::optional<std::string> YesNoMessageBox::GetButtonText(ButtonType buttonType) const {
  auto it = buttonsTextMesh.find(buttonType);
  // No value means there is no such label, which a caller can tell apart from an empty caption.
  if (it == buttonsTextMesh.end() || !it->second) return std::nullopt;
  return it->second->text();
}

void YesNoMessageBox::SetButtonText(ButtonType buttonType, const std::string& newText) {
  auto it = buttonsTextMesh.find(buttonType);
  if (it == buttonsTextMesh.end()) return;
  WriteLabel(it->second.get(), newText);
}

YesNoMessageBox* YesNoMessageBox::Instantiate(Engine::Vector3 localPosition, Engine::Transform* parentTransform) {
  // The scene's own box is needed as well as the template, because its name and layer are copied
  // below.
  if (!instanceCache() || !boxTemplate()) return nullptr;
  Engine::GameObject* go = Engine::Instantiate(boxTemplate(), parentTransform);
  if (!go) return nullptr;
  // Its creation step has deactivated it: it waits to be opened.
  go->transform().SetLocalPosition(localPosition);
  auto* copy = go->GetComponent<YesNoMessageBox>();
  // CloseSplash asks the registry to close by splashName, so the copy has to carry the name of the
  // scene's box.
  if (copy) copy->splashName = instanceCache()->splashName;
  // The copy is drawn by the camera that draws the scene's own box.
  const int layer = instanceCache()->gameObject().layer();
  // Walks the whole tree with an explicit stack, starting at the root: each transform taken off
  // gets the layer and then adds its children.
  std::vector<Engine::Transform*> open{&go->transform()};
  while (!open.empty()) {
    Engine::Transform* t = open.back();
    open.pop_back();
    t->gameObject().SetLayer(layer);
    for (Engine::Transform* c : t->children()) open.push_back(c);
  }
  return copy;
}

void YesNoMessageBox::closeWindow() {
  CloseSplash();
  HideAdvertising();
}

void YesNoMessageBox::OpenSplash() {
  // A call on an open box only changes its texts; without this check the box would be registered a
  // second time.
  if (gameObject().activeSelf()) return;
  if (auto* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(this);
  else
    gameObject().SetActive(true);
}

void YesNoMessageBox::CloseSplash() {
  if (auto* registry = SplashController::Instance())
    registry->CloseSplash(splashName);
  else
    gameObject().SetActive(false);
}

}  // namespace DH
