/*
 * Runs a dialog of two questions on four shared buttons, and picks the flag sprite for the current
 * language. The first answer chooses between a review and a feedback request, and
 * ShowSecondQuestion then swaps the buttons and their handlers. Two saved counters decide when the
 * dialog is due again: CloseSplash adds to the closings, and an answer to the second question sets
 * the race count to -1, which OfferDue reads as no more offers.
 */
#include "menu/RateMe.h"

#include <array>

#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/services.h"
#include "services/HelpshiftSDK.h"
#include "services/URLPresets.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DebugLog.h"

namespace DH::UI {

namespace {
struct RateMeLive {
  Engine::Ref<RateMe> instance;
};
constexpr float kLabelScale = 0.65f;
// Races started before each offer, by the closings so far.
constexpr std::array<int, 3> kRacesBeforeOffer{5, 15, 30};

void SetMesh(const Engine::Ref<Engine::TextMesh>& mesh, const char* key) {
  if (Engine::TextMesh* m = mesh.get()) {
    m->SetText(TextPresets::Get(key));
    m->Commit();
  }
}
// The label is looked up only for a button being shown, so callers pass an empty one when hiding.
void ShowButton(const Engine::Ref<SimpleBtn>& b, bool on, const char* label) {
  if (SimpleBtn* btn = b.get()) {
    btn->gameObject().SetActive(on);
    if (on) btn->SetText(TextPresets::Get(label), kLabelScale);
  }
}
}  // namespace

RateMe* RateMe::instance() { return Ctx<RateMeLive>().instance.get(); }

void RateMe::showRateMeBox() {
  SplashController* registry = SplashController::Instance();
  if (!registry || !registry->splashRateMe) return;
  // The dialog is registered as open before its question is set, so a dialog that was already
  // active also goes back to the first question.
  registry->RegisterOpenedSplash(SplashController::SplashNames::SplashRateMe);
  if (auto* dialog = dynamic_cast<RateMe*>(registry->splashRateMe.get())) dialog->ShowFirstQuestion();
}

bool RateMe::OfferDue() {
  const int races = CoreData::MainData::CountOfRacing();
  const int closings = CoreData::MainData::CountOfClosingRateMeSplash();
  if (races < 0 || closings < 0 || closings >= static_cast<int>(kRacesBeforeOffer.size())) return false;
  // The closings pick the threshold: after one closing the offer needs 15 races, so 14 give false
  // and 15 give true. Three closings run past the table and were turned away above, as was a
  // negative race count.
  return races >= kRacesBeforeOffer[static_cast<size_t>(closings)];
}

void RateMe::Awake() {
  BaseWindow::Awake();
  if (!Ctx<RateMeLive>().instance) Ctx<RateMeLive>().instance = Engine::Ref<RateMe>(this);
  gameObject().SetActive(false);
}

void RateMe::OnEnable() {
  BaseWindow::OnEnable();
  if (SimpleBtn* b = btn_Great.get())
    firstHooks_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { ShowSecondQuestion(Question::Review); });
  if (SimpleBtn* b = btn_NeedImprovements.get())
    firstHooks_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { ShowSecondQuestion(Question::Feedback); });
  ShowFirstQuestion();
}

void RateMe::OnDisable() {
  BaseWindow::OnDisable();
  // Both sets are emptied because OnEnable subscribes anew each time; handlers left here would run
  // twice per click after reopening.
  firstHooks_.clear();
  secondHooks_.clear();
}

void RateMe::ShowFirstQuestion() {
  question_ = Question::First;
  secondHooks_.clear();
  SetMesh(messageTextCaption, TextPresets::Like_the_game);
  SetMesh(messageText, "Please_give_easy_answer");
  ShowButton(btn_Great, true, "Its_great");
  ShowButton(btn_NeedImprovements, true, "Needs_improvements");
  ShowButton(btn_I_dont_mind, false, "");
  ShowButton(btn_I_Do, false, "");
}

// The wording turns the buttons round: the question is whether the player minds, so
// btn_I_dont_mind is the consent and btn_I_Do the refusal.
void RateMe::ShowSecondQuestion(Question q) {
  question_ = q;
  const bool review = q == Question::Review;
  SetMesh(messageTextCaption, review ? TextPresets::Review : TextPresets::Feedback);
  SetMesh(messageText, review ? TextPresets::Do_you_mind_writing_review_GooglePlay
                              : TextPresets::Do_you_mind_writing_a_short_feedback);
  ShowButton(btn_Great, false, "");
  ShowButton(btn_NeedImprovements, false, "");
  ShowButton(btn_I_dont_mind, true, "I_dont_mind");
  ShowButton(btn_I_Do, true, "I_do");
  // Each answer button keeps only the handler of the question shown.
  secondHooks_.clear();
  if (SimpleBtn* b = btn_I_dont_mind.get())
    secondHooks_ += b->OnButtonClick.Subscribe([this, review](Engine::Object*) { review ? Rate() : GiveFeedback(); });
  if (SimpleBtn* b = btn_I_Do.get()) secondHooks_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { Decline(); });
}

void RateMe::Rate() {
  CloseSplash();
  CoreData::MainData::setCountOfRacing(-1);
  LogDebug("RateMe.Rate : the store's rating page");
  Engine::ExternalLinks::Open(URLPresets::GooglePlay_Rate_Dunehopper());
}

void RateMe::GiveFeedback() {
  // The coins are added as the chat is opened, without waiting for a message to be sent.
  CurrencyManager::AddMoney(kFeedbackCoins, CurrencyType::COINS, REASON_OF_CHANGE::rate_me);
  SDK::HelpshiftSDK::ShowConversation();
  CloseSplash();
  CoreData::MainData::setCountOfRacing(-1);
  LogDebug("RateMe.GiveFeedback : the support chat, with the reward");
}

// A refusal also sets the race count to -1, so it ends the offers just as a consent does. Closing
// the dialog without answering the second question only counts a closing, which moves the offer to
// the next threshold.
void RateMe::Decline() {
  CloseSplash();
  CoreData::MainData::setCountOfRacing(-1);
}

// The closing is counted whether or not a registry exists. Rate, GiveFeedback and Decline come
// through here too, so an answered dialog adds one as well.
void RateMe::CloseSplash() {
  if (SplashController* registry = SplashController::Instance())
    registry->CloseSplash(splashName);
  else
    gameObject().SetActive(false);
  CoreData::MainData::setCountOfClosingRateMeSplash(CoreData::MainData::CountOfClosingRateMeSplash() + 1);
}

void SplashHelpshiftInfo::OnEnable() {
  if (SimpleBtn* b = btnOK.get()) {
    b->SetText(TextPresets::Get(TextPresets::OK), kLabelScale);
    hooks_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { CloseSplash(); });
  }
}
void SplashHelpshiftInfo::OnDisable() { hooks_.clear(); }

}  // namespace DH::UI

// The keys have to match the text that Engine::ToString gives for a language, as FlagOf looks for
// the exact string. BR, PT and PT_BR share sprite 68.
const std::map<std::string, int>& LocalisationFlag::LangCodeFlagSpriteId() {
  static const std::map<std::string, int> table{{"RU", 71}, {"DE", 69},  {"FR", 70},    {"BR", 68},
                                                {"PT", 68}, {"PT_BR", 68}, {"ES", 67},  {"EN", 72},
                                                {"IT", 78}, {"ZH_CN", 125}, {"JA", 126}, {"KO", 127}};
  return table;
}

int LocalisationFlag::FlagOf(const std::string& code) {
  auto it = LangCodeFlagSpriteId().find(code);
  return it == LangCodeFlagSpriteId().end() ? -1 : it->second;
}

void LocalisationFlag::OnEnable() {
  const std::string code = Engine::ToString(Engine::Localization::CurrentLanguage());
  const int id = FlagOf(code);
  // A language without an entry is logged and the renderer keeps the sprite it had.
  if (id < 0) {
    Engine::Log::Error("LocalisationFlag.OnEnable : No flag for language with code " + code);
    return;
  }
  if (Engine::SpriteRenderer* s = flagSprite.get()) s->SetSprite(flagSheet, id);
}
