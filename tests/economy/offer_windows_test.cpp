// The stop-ads offer and the tokens offer in the menu against scripted store answers: what they
// show in English and German, the store asked for their entries, a purchase that ends "not
// available" granting nothing, a paid one granting the crystals or tokens, and the ad-removal
// flag set only by a paid stop-ads offer.
#include "tests/economy/MenuOfferFixture.h"

#include "core/profile/PrefsPresets.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/offers/OfferWindows.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/store.h"
#include "ui/dialogs/SplashController.h"

using namespace DH;

namespace {

using Outcome = Engine::Store::Outcome;

class OfferWindows : public MenuOfferTest {
 protected:
  static StopADSOffer& StopAds() { return Dialog<StopADSOffer>(SplashNames::StopADSOffer); }
  static GetTokensOffer& Tokens() { return Dialog<GetTokensOffer>(SplashNames::GetTokensOffer); }
  void Shot(const std::string& name) {
    if (const char* dir = std::getenv("DH_SCREENSHOT_DIR")) {
      screen_->renderer->SaveScreenshot(std::string(dir) + "/" + name + ".png");
      Engine::Renderer::WaitForScreenshots();
    }
  }
  // The store is asked 0.1 s after the tap: half a second is room enough.
  static void Tap(UI::SimpleBtn* b) { MenuOfferTest::Tap(b, 30); }
  static int Balance(CurrencyType t) { return CurrencyManager::GetCurrency(t).GetBalance(); }
};

TEST_F(OfferWindows, TheStopAdsOfferSellsTheCrystalSackAndOnlyAPaidOneRemovesTheAds) {
  for (auto [language, annotation] : {std::pair{Engine::LanguageCode::EN, "Ads will be removed"},
                                      std::pair{Engine::LanguageCode::DE, "Die Werbung wird entfernt"}}) {
    ASSERT_TRUE(Engine::Localization::SetLanguage(language));
    SplashController::Instance()->RegisterOpenedSplash(SplashNames::StopADSOffer);
    Frames(20);
    ASSERT_EQ(Top(), &StopAds());
    EXPECT_EQ(StopAds().titleText->mainMesh->text(), std::string("240") + TextPresets::CRYSTALS + " +");
    EXPECT_EQ(StopAds().annotationText->text(), annotation);
    Shot(std::string("stop_ads_offer_") + (language == Engine::LanguageCode::EN ? "en" : "de"));
    StopAds().CloseSplash();
    Frames(40);
  }
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::EN));

  // The desktop store: "not available"; nothing granted, the offer has had its turn.
  const int crystals = Balance(CurrencyType::CRYSTALS);
  SplashController::Instance()->RegisterOpenedSplash(SplashNames::StopADSOffer);
  Frames(20);
  StopAds().menuUIItemClick();
  Frames(2);
  EXPECT_EQ(Top(), &StopAds()) << "a tap on the backdrop leaves it open";
  Tap(StopAds().btnBuy.get());
  EXPECT_EQ(LastRequest(), "crystal_sack");
  Frames(40);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), crystals);
  EXPECT_FALSE(Engine::Prefs::HasKey(PrefsPresets::AdsRemoved));
  EXPECT_NE(Top(), &StopAds()) << "closed when the taking ended";

  // Paid: the sack's crystals and the ad-removal flag, kept in the stored settings.
  SplashController::Instance()->RegisterOpenedSplash(SplashNames::StopADSOffer);
  Frames(20);
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  Tap(StopAds().btnBuy.get());
  Frames(40);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), crystals + 240);
  EXPECT_EQ(Engine::Prefs::GetInt(PrefsPresets::AdsRemoved, 0), 1);
  EXPECT_NE(Top(), &StopAds());
}

TEST_F(OfferWindows, TheTokensOfferOpensOnlyDuringTheChristmasEventAndSellsFiftyOrThreeHundred) {
  // Outside the event the dialog's own opening refuses.
  Tokens().OpenSplash();
  Frames(20);
  EXPECT_NE(Top(), &Tokens());

  // The event is running (no network time here: the stored list of active events holds).
  Engine::PrefsArray::SetStringArray("ActiveSpecialEventNames", {"Xmas2016"});
  for (auto [language, buy, fifty] : {std::tuple{Engine::LanguageCode::EN, "Buy", "50 tokens"},
                                      std::tuple{Engine::LanguageCode::DE, "Kaufen", "50 Weihnachtsmünzen"}}) {
    ASSERT_TRUE(Engine::Localization::SetLanguage(language));
    Tokens().OpenSplash();
    Frames(20);
    ASSERT_EQ(Top(), &Tokens());
    EXPECT_EQ(Tokens().add50Tokens->btnTextMesh()->text(), buy);
    EXPECT_EQ(Tokens().add300Tokens->btnTextMesh()->text(), buy);
    bool captionShown = false;
    for (Engine::TextMesh* t : Tokens().gameObject().GetComponentsInChildren<Engine::TextMesh>())
      captionShown |= t->text() == fifty;
    EXPECT_TRUE(captionShown) << fifty;
    Shot(std::string("get_tokens_offer_") + (language == Engine::LanguageCode::EN ? "en" : "de"));
    Tokens().CloseSplash();
    Frames(40);
  }
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::EN));

  const int tokens = Balance(CurrencyType::TOKENS);
  Tokens().OpenSplash();
  Frames(20);
  Tap(Tokens().add50Tokens.get());
  EXPECT_EQ(LastRequest(), "starts1");
  Frames(10);
  EXPECT_EQ(Balance(CurrencyType::TOKENS), tokens) << "\"not available\" grants nothing";
  EXPECT_EQ(Top(), &Tokens()) << "the offer stays for another try";

  Engine::Store::ScriptOutcome(Outcome::Purchased);
  Tap(Tokens().add300Tokens.get());
  EXPECT_EQ(LastRequest(), "starts2");
  Frames(10);
  EXPECT_EQ(Balance(CurrencyType::TOKENS), tokens + 300);
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  Tap(Tokens().add50Tokens.get());
  Frames(10);
  EXPECT_EQ(Balance(CurrencyType::TOKENS), tokens + 350);
  EXPECT_FALSE(Engine::Prefs::HasKey(PrefsPresets::AdsRemoved)) << "tokens remove no ads";
}

}  // namespace
