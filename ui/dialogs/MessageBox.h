#pragma once
// The two shared message windows: MessageBox, the money box (how much of a currency a purchase
// lacks, with the offer to cover missing coins with crystals or to open the coin shop) that also
// shows plain and posted messages; and YesNoMessageBox, the question box with up to three answer
// buttons chosen by a bit mask.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/context.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/util/CurrencyItem.h"

namespace DH {

class MessageBox : public BaseWindow {
 public:
  // The box's template (set by the scene's dialogs), the first live box and the kept message.
  struct Live {
    Engine::Template boxTemplate;
    Engine::Ref<MessageBox> instance;
    std::optional<std::string> message;
  };
  // The buyer's continuation and refusal (`CurrencyManager::Callback`).
  using Callback = std::function<void(std::any)>;
  // What a short balance asks of the box: the balances, the crystals that cover a shortfall and
  // the coin shop are the economy's, which registers this part at start, so that the box offers
  // them without knowing the currency manager. Without it a price opens nothing, as in a scene
  // without the box.
  struct MoneyPart {
    // Fills the box for a price the player cannot pay, keeps the purchase and opens the box.
    void (*show)(MessageBox& box, const CurrencyItem& item, REASON_OF_CHANGE reason, std::any onGetCoinsSender,
                 Callback onGetCoins, Callback onDiscard);
    // The action button while crystals would cover the shortfall.
    void (*getCoins)(MessageBox& box);
  };
  static bool RegisterMoneyPart(const std::string& owner, const MoneyPart* part);

  Engine::Ref<UI::SimpleBtn> btnGetCoins;
  Engine::Ref<Engine::TextMesh> btnText;
  Engine::Ref<Engine::TextMesh> messageText;
  std::optional<CurrencyItem> crystalsForConversion;
  CurrencyType targetCurrencyType = CurrencyType::COINS;
  Callback onGetCoins;
  Callback onDiscard;
  std::any onGetCoinsSender;
  REASON_OF_CHANGE reason = REASON_OF_CHANGE::none;

  // The first box made while none is alive.
  static MessageBox* instance() { return instanceCache().get(); }
  // How the scene builds a box, for Instantiate.
  static Engine::Template& boxTemplate() { return Ctx<Live>().boxTemplate; }

  void showMessageBox(const CurrencyItem& item, REASON_OF_CHANGE reason, std::any onGetCoinsSender, Callback onGetCoins,
                      Callback onDiscard);
  void showMessageBox(const std::string& message);
  void showMessageBox(const std::string& message, const std::string& buttonText);

  // Posts a message: shown at once when the scene has a registry and no dialog is open, else
  // kept (replacing a kept one) until ShowOffer. None clears the kept one.
  static void setMessage(const std::optional<std::string>& message);
  static const std::optional<std::string>& waitingMessage() { return messageCache(); }
  // Shows the kept message, if any.
  static bool ShowOffer();
  static MessageBox* Instantiate(Engine::Vector3 localPosition, Engine::Transform* parentTransform);

  void CloseSplash() override;
  void closeWindowAction(Engine::Object* sender) override;
  void menuUIItemClick() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void btnGetCoinsClick(Engine::Object* sender);
  void SetMessageText(const std::string& text);

 private:
  static Engine::Ref<MessageBox>& instanceCache() { return Ctx<Live>().instance; }
  static std::optional<std::string>& messageCache() { return Ctx<Live>().message; }
};

class YesNoMessageBox : public BaseWindow {
 public:
  struct Live {
    Engine::Template boxTemplate;
    Engine::Ref<YesNoMessageBox> instance;
  };
  enum class ButtonType : int { Yes = 1, No = 2, YesNo = 3, Ok = 4 };

  Engine::Ref<UI::SimpleBtn> btnOk;
  Engine::Ref<UI::SimpleBtn> btnYes;
  Engine::Ref<UI::SimpleBtn> btnNo;
  Engine::Ref<Engine::TextMesh> headerText;
  Engine::Ref<Engine::TextMesh> messageText;
  Engine::Ref<Engine::TextMesh> btnYesText;
  Engine::Ref<Engine::TextMesh> btnNoText;
  Engine::Ref<Engine::TextMesh> btnOkText;
  std::map<ButtonType, Engine::Ref<UI::BaseButton>> buttons;
  std::map<ButtonType, Engine::Ref<Engine::TextMesh>> buttonsTextMesh;
  // Answer callbacks; callers add and remove their own handlers, the box never clears them.
  Engine::Event<> onOkButtonClick;
  Engine::Event<> onYesButtonClick;
  Engine::Event<> onNoButtonClick;

  static YesNoMessageBox* instance() { return instanceCache().get(); }
  static Engine::Template& boxTemplate() { return Ctx<Live>().boxTemplate; }

  std::string MessageText() const { return messageText ? messageText->text() : std::string(); }
  void setMessageText(const std::string& v) { WriteLabel(messageText.get(), v); }
  std::string ButtonYesText() const { return btnYesText ? btnYesText->text() : std::string(); }
  void setButtonYesText(const std::string& v) { WriteLabel(btnYesText.get(), v); }
  std::string ButtonNoText() const { return btnNoText ? btnNoText->text() : std::string(); }
  void setButtonNoText(const std::string& v) { WriteLabel(btnNoText.get(), v); }
  std::string ButtonOkText() const { return btnOkText ? btnOkText->text() : std::string(); }
  void setButtonOkText(const std::string& v) { WriteLabel(btnOkText.get(), v); }

  void ShowMessageBox(const std::string& messageText, int buttonMask,
                      const std::optional<std::map<ButtonType, std::string>>& buttonsText, const std::string& _headerText,
                      TextMeshConfigurator::TextSize MessageTextSize, int messageWrapSize);
  void ShowMessageBox(const std::string& messageText);
  void ShowMessageBox(const std::string& messageText, const std::string& buttonOkText);
  void ShowMessageBox(const std::string& messageText, const std::string& buttonYesText, const std::string& buttonNoText);

  std::optional<std::string> GetButtonText(ButtonType buttonType) const;
  void SetButtonText(ButtonType buttonType, const std::string& newText);

  static YesNoMessageBox* Instantiate(Engine::Vector3 localPosition, Engine::Transform* parentTransform);
  // Closes without an answer and hides the channel's advertising.
  void closeWindow();

  // Hides the channel publisher's interstitial and banner after an answer: the outside services
  // register it at start, so that the box does it without knowing them.
  static bool RegisterHideAdvertising(const std::string& owner, void (*hide)());

  void OpenSplash() override;
  void CloseSplash() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Answer(ButtonType type);
  static void WriteLabel(Engine::TextMesh* label, const std::string& text);

 private:
  static Engine::Ref<YesNoMessageBox>& instanceCache() { return Ctx<Live>().instance; }
};

}  // namespace DH
