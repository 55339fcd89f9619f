/*
 * Carries each offer from the test that it is due, through the wiring of its buttons, to the
 * effect of a tap. The static Show functions check their conditions and then have the dialog
 * registry open the window; OnEnable writes the labels and subscribes the handlers through
 * WhileEnabled, so both are renewed at each opening. Between openings the Christmas offers
 * remember their state in a stored key and in the showOffer flag. The paid offers look up their
 * entry in the purchase table at the tap, and the stop-ads offer learns the outcome from store
 * events shared with other entries.
 */
#include "economy/offers/OfferWindows.h"

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/shop/PurchaseInfo.h"
#include "platform/log.h"
#include "ui/util/DH2Utill.h"
#include "ui/dialogs/SplashController.h"
#include <algorithm>
#include <cstdint>
#include <limits>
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

// A missing button is skipped, so a scene may leave it out. The action moves into the handler
// because the handler outlives this call; whatever it captures must live as long as the window
// stays enabled.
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
  // Only the presence of the key counts, not the value stored under it.
  if (Engine::Prefs::HasKey(PrefsPresets::Xmas2016EventOffer)) return false;
  SplashController* registry = SplashController::Instance();
  if (!registry || !registry->xmasEventOffer) return false;
  // Written once the dialog is known to exist, so a scene without it does not use up the single
  // showing.
  Engine::Prefs::SetInt(PrefsPresets::Xmas2016EventOffer, 1);
  registry->RegisterOpenedSplash(SplashNames::XmasEventOffer);
  return true;
}

void XmasEventOffer::setShowOpenButton(bool show) {
  if (UI::SimpleBtn* b = btn_open.get()) b->gameObject().SetActive(show);
}

void XmasEventOffer::OnEnable() {
  BaseWindow::OnEnable();
  // The window closes before the page changes. Pages is looked up at the tap, not at the opening,
  // and without an instance the tap just closes the window.
  HookButton(btn_open, "Open", [this] {
    CloseSplash();
    if (DH2::Pages* pages = DH2::Pages::Instance()) DH2::PageController::MoveToPageFunc(pages->XmasEvent.get());
  });
}

// ---- Christmas-is-over offer --------------------------------------------------------------------
void XmasIsOverOffer::Xmas2016OnEventJustEnded(SpecialEventItem&, bool wasActive) { showOffer() = wasActive; }

// Two paths make the offer due: the end callback has set showOffer, or tokens remain while the
// event is not active. With 3 tokens left after the event it opens even if the callback never ran;
// with 0 tokens it needs the flag.
bool XmasIsOverOffer::ShowXmasIsOverOffer() {
  const bool active = CoreData::EventActive(CoreDataShop::Xmas2016);
  const int balance = CurrencyManager::GetCurrency(CurrencyType::TOKENS).GetBalance();
  auto yesNo = [](bool b) { return b ? "True" : "False"; };
  Engine::Log::Info(std::string("XmasIsOverOffer.ShowXmasIsOverOffer (f7b574b-1) isActive:") + yesNo(active) +
                    ", balance:" + std::to_string(balance) + ", showOffer:" + yesNo(showOffer()));
  if (balance > 0 && !active) showOffer() = true;
  if (!showOffer()) return false;
  SplashController* registry = SplashController::Instance();
  // Without the dialog the offer stays due for a scene that has it.
  if (!registry || !registry->xmasIsOverOffer) return false;
  registry->RegisterOpenedSplash(SplashNames::XmasIsOverOffer);
  // Cleared only after the dialog was registered, so the early returns above leave the offer due.
  // Tokens still held at a later call set the flag again.
  showOffer() = false;
  return true;
}

// Converts the whole balance: 7 tokens give 350 coins. The product is taken in 64 bits because
// 42,949,673 tokens would already give 2,147,483,650, more than an int holds. The cap limits the
// amount added, not the resulting coin balance. Since the tokens end at 0, a second call adds
// nothing.
void XmasIsOverOffer::tokensToCoins() {
  Currency& tokens = CurrencyManager::GetCurrency(CurrencyType::TOKENS);
  const int balance = tokens.GetBalance();
  if (balance <= 0) return;
  // A balance the coins cannot hold fills them to the top rather than wrapping round.
  const std::int64_t coins = std::min<std::int64_t>(std::int64_t{balance} * COINS_PER_TOKEN,
                                                    std::numeric_limits<int>::max());
  CurrencyManager::GetCurrency(CurrencyType::COINS).AddMoney(static_cast<int>(coins));
  tokens.SetBalance(0);
  // Both balances land in one commit.
  Engine::Prefs::Save();
}

void XmasIsOverOffer::closeWindowAction(Engine::Object* sender) {
  // The conversion comes before the base class closes the window. The OK button is sent here too,
  // so both ways out pay the same.
  tokensToCoins();
  BaseWindow::closeWindowAction(sender);
}

void XmasIsOverOffer::OnEnable() {
  BaseWindow::OnEnable();
  if (::ShadowTextMesh* title = titleText.get())
    DH2Utill::SetTextWithScaling(title, widthOfText, TextPresets::Get("XMAS2016_SANTA_FLEW_AWAY"), 0.85f);
  if (UI::SimpleBtn* ok = btn_ok.get()) {
    ok->SetText(TextPresets::Get("OK"), kOfferLabelScale);
    WhileEnabled(ok->OnButtonClick.Subscribe([this](Engine::Object* s) { closeWindowAction(s); }));
  }
  // The same rate and cap as in tokensToCoins, so the label shows the amount that closing will
  // add. A negative balance reads as +0, matching the conversion, which ignores it.
  const std::int64_t coins =
      std::int64_t{std::max(0, CurrencyManager::GetCurrency(CurrencyType::TOKENS).GetBalance())} * COINS_PER_TOKEN;
  if (::ShadowTextMesh* content = textContent.get())
    content->setText("+" + std::to_string(std::min<std::int64_t>(coins, std::numeric_limits<int>::max())) +
                     TextPresets::COINS);
}

}  // namespace DH

namespace DH {

namespace {
// Gives a null pointer both for a type absent from the table and for an entry stored as null, so
// callers need a single test. The returned shared pointer also keeps the entry alive while the
// caller uses it.
std::shared_ptr<PurchaseInfo> Entry(CoreDataShop::PurchaseType type) {
  auto& table = CoreDataShop::Purchases();
  auto it = table.find(type);
  return it == table.end() ? nullptr : it->second;
}

// Takes an entry of the table; a missing one is logged and nothing is asked of the store.
void TakeEntry(const char* window, CoreDataShop::PurchaseType type) {
  if (auto entry = Entry(type)) {
    entry->PurchaseAction();
    return;
  }
  Engine::Log::Error(std::string(window) + " : no entry " + std::to_string(static_cast<int>(type)));
}
}  // namespace

// ---- stop-ads offer -----------------------------------------------------------------------------
void StopADSOffer::OnEnable() {
  BaseWindow::OnEnable();
  using P = CoreDataShop::PurchaseType;
  std::shared_ptr<PurchaseInfo> sack = Entry(P::CRYSTAL_SACK);
  // The title is written only when the sack is present and pays in crystals; otherwise it keeps
  // the text it had.
  if (sack && sack->GameCurrency().CurrencyType == CurrencyType::CRYSTALS) {
    // The advertised amount is the regular part plus the sale part, so 500 and 100 would read as
    // 600. Widening the first operand makes the whole sum 64-bit.
    const std::int64_t amount = std::int64_t{sack->GameCurrency().Money} + sack->GameCurrencySale().Money;
    if (::ShadowTextMesh* title = titleText.get()) {
      title->setText(std::to_string(amount) + TextPresets::CRYSTALS + " +");
      // Placed after setText, because the icon and the text are positioned together around the new
      // title.
      DH2Utill::PositionIconAndText(titleIcon.get(), title->mainMesh.get(), DH2Utill::Anchor::Middle, 0.1f, true, true);
    }
  }
  SetMeshText(annotationText, TextPresets::Get("Ads_will_be_removed"));
  if (UI::SimpleBtn* b = btnBuy.get()) {
    b->SetText(TextPresets::Get(TextPresets::BUY), kOfferLabelScale);
    WhileEnabled(b->OnButtonClick.Subscribe([this](Engine::Object*) {
      DH2Utill::WaitAndInvokeAction(this, 0.1f, [this] { buy(); });
    }));
  }
  WhileEnabled(CoreDataShop::PurchasesWasUpdated().Subscribe([] {}));
  // Paid for: the crystals came with the entry; the advertising goes for good.
  WhileEnabled(InApplicationPurchaseInfo::OfferTaken().Subscribe([](PurchaseInfo& entry) {
    // The event reports other entries as well; without this test another purchase made while the
    // window is open would remove the advertising.
    if (entry.PurchaseType != CoreDataShop::PurchaseType::CRYSTAL_SACK) return;
    Engine::Prefs::SetInt(PrefsPresets::AdsRemoved, 1);
    Engine::Prefs::Save();
  }));
  // Whatever the store answered, the offer has had its turn.
  WhileEnabled(InApplicationPurchaseInfo::TakingEnded().Subscribe([this](PurchaseInfo& entry, bool) {
    if (entry.PurchaseType == CoreDataShop::PurchaseType::CRYSTAL_SACK) CloseSplash();
  }));
}

void StopADSOffer::buy() { TakeEntry("StopADSOffer.buy", CoreDataShop::PurchaseType::CRYSTAL_SACK); }

// ---- tokens offer -------------------------------------------------------------------------------
void GetTokensOffer::OpenSplash() {
  // The events must be recomputed before EventActive is asked, or the answer could rest on an
  // outdated state. When the event is not running the call ends without opening anything.
  CoreData::FindSpecialEvent();
  if (!CoreData::EventActive(CoreDataShop::Xmas2016)) return;
  OfferWindow::OpenSplash();
}

void GetTokensOffer::OnEnable() {
  BaseWindow::OnEnable();
  using P = CoreDataShop::PurchaseType;
  // Differs from HookButton in its label: the button shows the price of its entry, read anew at
  // each opening, instead of a text found by key. The type is captured by value because the
  // handler runs long after this lambda's parameters are gone.
  auto hook = [this](const Engine::Ref<UI::SimpleBtn>& button, P type) {
    UI::SimpleBtn* b = button.get();
    if (!b) return;
    b->SetText(PackPurchaseInfo::GetPrice(type), kOfferLabelScale);
    WhileEnabled(b->OnButtonClick.Subscribe([type](Engine::Object*) { TakeEntry("GetTokensOffer", type); }));
  };
  hook(add50Tokens, P::STARTS1);
  hook(add300Tokens, P::STARTS2);
  WhileEnabled(CoreDataShop::PurchasesWasUpdated().Subscribe([] {}));
}

}  // namespace DH
