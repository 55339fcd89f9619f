#pragma once
// The rate-me dialog: asks whether the player likes the game and leads either to the store's
// rating page or to the support chat with a coin reward; the support information dialog; and
// the flag of the current language.
#include <map>
#include <string>

#include "platform/localization.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/widgets/Buttons.h"

namespace DH::UI {

class RateMe : public BaseWindow {
 public:
  static constexpr int kFeedbackCoins = 250;
  Engine::Ref<SimpleBtn> btn_Great, btn_NeedImprovements, btn_I_dont_mind, btn_I_Do;
  Engine::Ref<Engine::TextMesh> messageTextCaption, messageText;

  // The first rate-me dialog made.
  static RateMe* instance();
  // Opens the dialog through the registry on its first question.
  static void showRateMeBox();
  // Whether the menu offers the dialog now: after 5, 15 and 30 races started, each time only
  // while the player has closed it fewer times than that; never once the player has answered.
  static bool OfferDue();
  // The registry's close, then one more closing counted.
  void CloseSplash() override;

  enum class Question { First, Review, Feedback };
  Question question() const { return question_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void menuUIItemClick() override {}

 private:
  void ShowFirstQuestion();
  void ShowSecondQuestion(Question q);
  void Rate();
  void GiveFeedback();
  void Decline();
  Question question_ = Question::First;
  Engine::SubscriptionSet firstHooks_, secondHooks_;
};

// The support information dialog: its OK closes it.
class SplashHelpshiftInfo : public SplashBase {
 public:
  Engine::Ref<SimpleBtn> btnOK;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::SubscriptionSet hooks_;
};

}  // namespace DH::UI

// The flag of the current language.
class LocalisationFlag : public Engine::Component {
 public:
  Engine::Ref<Engine::SpriteRenderer> flagSprite;
  // The sheet the flag sprites are on.
  std::shared_ptr<Engine::SpriteCollection> flagSheet;
  static const std::map<std::string, int>& LangCodeFlagSpriteId();
  // The flag sprite of a language code's name, -1 for none.
  static int FlagOf(const std::string& code);

 protected:
  void OnEnable() override;
};
