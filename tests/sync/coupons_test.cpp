// Coupons redeemed by a device of the game against the real sync server (its coupon table in the
// server's settings) and against replies of the test's own: what is granted, in which order, what
// is remembered across a restart, what the player is told, and what a bad reply leaves alone.
#include "tests/sync/SyncClientFixture.h"

#include "core/boot/SceneSwitcher.h"
#include "core/profile/PrefsPresets.h"
#include "platform/localization.h"
#include "platform/image.h"
#include "support/HeadlessScreen.h"
#include "support/StoredProfile.h"
#include "sync/coupons/CouponsManager.h"
#include "sync/coupons/SplashCouponReward.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"

namespace {

using DataItem::Coupon;

class CouponsTest : public SyncClientTest {
 protected:
  // The server's coupons: a welcome gift, one long expired, and two small ones for codes in flight.
  void StartWithServer() {
    StartServer({{"coupons",
                  {{"WELCOME", {{"coupon", {{"coins", 500}, {"spin", 2}}}}},
                   {"OLD", {{"coupon", {{"coins", 1}}}, {"expires", "2017-01-01T00:00:00Z"}}},
                   {"FIRST", {{"coupon", {{"coins", 100}}}}},
                   {"SECOND", {{"coupon", {{"spin", 1}, {"coins", 7}}}}},
                   {"WHEELS", {{"coupon", {{"coins", 50}, {"part", static_cast<int>(CoreDataShop::PartType::wheel_carbon)}}}}}}}});
    StartDevice("device", address_);
    ASSERT_TRUE(RunUntil(InMenu));
    ASSERT_TRUE(RunUntil(Settled));
    // The menu's own offers of a first visit are put away, as the player would.
    CloseDialogs();
  }
  static CouponsManager* Coupons() { return CouponsManager::Instance().get(); }
  static bool Answered() { return Coupons() && Coupons()->InFlight() == 0; }
  // The message the player reads: in the box on screen, or waiting for the menu.
  static std::string Told() {
    if (const auto& waiting = MessageBox::waitingMessage()) return *waiting;
    MessageBox* box = MessageBox::instance();
    if (box && box->gameObject().activeInHierarchy() && box->messageText) return box->messageText->text();
    return "";
  }
  static SplashBase* TopDialog() {
    SplashController* r = SplashController::Instance();
    return r ? r->GetTopSplash() : nullptr;
  }
  static std::vector<std::string> Stored() {
    return Engine::PrefsArray::TryGetStringArray(PrefsPresets::AllCoupons).value_or(std::vector<std::string>{});
  }
  static void CloseDialogs() {
    while (SplashController* r = SplashController::Instance()) {
      if (!r->GetTopSplash()) break;
      r->CloseSplash();
      for (int i = 0; i < 30; ++i) Engine::FrameLoop::Frame(kFrame);
    }
    MessageBox::setMessage(std::nullopt);
  }
};

TEST_F(CouponsTest, AValidCodeGrantsItsContentInOrderOnceAndIsRememberedAcrossARestart) {
  ASSERT_NO_FATAL_FAILURE(StartWithServer());
  const int coins = CurrencyManager::GetMoney(CurrencyType::COINS);
  const int spins = CoreData::SpinsAvailable();
  Coupons()->ActivateCoupon("WELCOME");
  ASSERT_TRUE(RunUntil(Answered));
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins + 500);
  EXPECT_EQ(CoreData::SpinsAvailable(), spins + 2);
  EXPECT_EQ(Stored(), std::vector<std::string>{"WELCOME"});
  // The reward dialog shows the last entry of the reply: the spins.
  auto* reward = dynamic_cast<SplashCouponReward*>(TopDialog());
  ASSERT_NE(reward, nullptr) << "the reward dialog opens on the menu; top: "
                             << (TopDialog() ? TopDialog()->NameText() : "none");
  EXPECT_EQ(reward->ShownContainer(), SplashCouponReward::ContainerType::Spins);
  EXPECT_EQ(reward->spinsCount->text(), "2");
  EXPECT_EQ(reward->headLabelMesh->mainMesh->text(), TextPresets::Get("You_received"));
  CloseDialogs();

  // The next start of the game: the code is still used, and nothing is asked of the server.
  StartDevice("device", address_);
  ASSERT_TRUE(RunUntil(InMenu));
  ASSERT_TRUE(RunUntil(Settled));
  const int coinsAfter = CurrencyManager::GetMoney(CurrencyType::COINS);
  EXPECT_EQ(coinsAfter, coins + 500) << "the grant was stored with the code";
  CloseDialogs();
  Coupons()->ActivateCoupon("WELCOME");
  EXPECT_EQ(Coupons()->InFlight(), 0u) << "a used code is not sent again";
  for (int i = 0; i < 5; ++i) Engine::FrameLoop::Frame(kFrame);
  EXPECT_EQ(Told(), TextPresets::Get("Already_used_this_coupon"));
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coinsAfter);
  EXPECT_EQ(Stored(), std::vector<std::string>{"WELCOME"});
}

TEST_F(CouponsTest, AnExpiredOrUnknownCodeTellsThePlayerAndStoresNothing) {
  ASSERT_NO_FATAL_FAILURE(StartWithServer());
  const int coins = CurrencyManager::GetMoney(CurrencyType::COINS);
  for (const char* code : {"OLD", "NO-SUCH-CODE"}) {
    CloseDialogs();
    Coupons()->ActivateCoupon(code);
    ASSERT_TRUE(RunUntil(Answered));
    for (int i = 0; i < 5; ++i) Engine::FrameLoop::Frame(kFrame);
    EXPECT_EQ(Told(), TextPresets::Get("Coupon_expired")) << code << ": the game's text, not the server's";
    EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins) << code;
    EXPECT_TRUE(Stored().empty()) << code;
  }
}

TEST_F(CouponsTest, TwoCodesInFlightEachGrantTheirOwnContent) {
  ASSERT_NO_FATAL_FAILURE(StartWithServer());
  const int coins = CurrencyManager::GetMoney(CurrencyType::COINS);
  const int spins = CoreData::SpinsAvailable();
  Coupons()->ActivateCoupon("FIRST");
  Coupons()->ActivateCoupon("SECOND");
  EXPECT_EQ(Coupons()->InFlight(), 2u);
  ASSERT_TRUE(RunUntil(Answered));
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins + 107);
  EXPECT_EQ(CoreData::SpinsAvailable(), spins + 1);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"FIRST", "SECOND"}));
  // One reward on screen, the other waiting for the menu; both were granted.
  EXPECT_NE(dynamic_cast<SplashCouponReward*>(TopDialog()), nullptr);
  EXPECT_NE(SplashCouponReward::pendingCoupon(), nullptr);
}

TEST_F(CouponsTest, TheRewardIsDrawnOverTheMenuWithThePartItGaveAndItsOkButtonClosesIt) {
  ASSERT_NO_FATAL_FAILURE(StartWithServer());
  Screen screen;
  ASSERT_TRUE(RunUntil([] { return !SceneSwitcher::CrossFadeActive(); }));
  Engine::FrameLoop::RunFrames(30);
  const std::string dir = Testing::ScreenshotDir();
  std::optional<Engine::RgbaImage> before = Testing::WriteAndReadScreenshot(*screen.renderer, dir + "/coupon_menu.png");
  const int wheels = GamePartData::GetCountOfPart(CoreDataShop::PartType::wheel_carbon);
  Coupons()->ActivateCoupon("WHEELS");
  ASSERT_TRUE(RunUntil(Answered));
  EXPECT_EQ(GamePartData::GetCountOfPart(CoreDataShop::PartType::wheel_carbon), wheels + 1);
  auto* reward = dynamic_cast<SplashCouponReward*>(TopDialog());
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->ShownContainer(), SplashCouponReward::ContainerType::Part) << "the last entry of the reply";
  EXPECT_FALSE(reward->partName->text().empty());
  Engine::FrameLoop::RunFrames(40);  // the opening animation
  std::optional<Engine::RgbaImage> after = Testing::WriteAndReadScreenshot(*screen.renderer, dir + "/coupon_reward.png");
  ASSERT_TRUE(before && after);
  // The dialog's panel covers the middle of the screen: most of it is drawn anew.
  EXPECT_GT(Testing::ChangedShare(*before, *after, 360, 220, 920, 500), 0.5f)
      << "the reward dialog is drawn in the middle of the screen";
  // The part's picture is drawn where its icon stands (not the missing-sprite placeholder).
  EXPECT_GE(reward->partIcon->spriteId(), 0);

  Screen::Tap(reward->btnClose.get());
  Engine::FrameLoop::RunFrames(40);
  // (The part's experience may have brought a level: its dialog may follow.)
  EXPECT_FALSE(reward->gameObject().activeInHierarchy()) << "OK closes the reward";
  EXPECT_NE(TopDialog(), reward);
}

// Replies of the test's own: each entry that cannot be granted is left out with its reason, the
// rest of the reply is granted, and a reply without content uses nothing up.
TEST_F(CouponsTest, BadRepliesGrantNothingForTheirBadEntriesAndLeaveTheBalancesInBounds) {
  FakeSyncServer fake({{"/v2/android/profile_check", {200, R"({"status":"ok"})"}}});
  StartDevice("device", fake.Address());
  ASSERT_TRUE(RunUntil(InMenu));
  ASSERT_TRUE(RunUntil(Settled));
  struct Row {
    const char* code;
    std::string reply;
    int coinsGained;
    bool used;
    const char* warning;
  };
  const Row rows[] = {
      {"NOTJSON", "<html>busy</html>", 0, false, "not converted!"},
      {"NOSTATUS", R"({"coupon":{"coins":5}})", 0, false, "not contains status key"},
      {"NOCONTENT", R"({"status":0})", 0, false, "not contains coupon key"},
      {"NEGATIVE", R"({"status":0,"coupon":{"coins":-500,"spin":1}})", 0, true, "coins is out of range"},
      {"HUGE", R"({"status":"0","coupon":{"coins":2147483647}})", 0, true, "coins is out of range"},
      {"NOPART", R"({"status":0,"coupon":{"part":99999,"coins":3}})", 3, true, "names no part"},
      {"NOPACK", R"({"status":0,"coupon":{"partPack":"GoldPack"}})", 0, true, "names no pack"},
      {"TEXTCOINS", R"({"status":0,"coupon":{"coins":"40","other":1}})", 40, true, nullptr},
  };
  for (const Row& row : rows) {
    CloseDialogs();
    fake.SetAnswer(std::string("/v2/coupon?id=") + row.code, {200, row.reply});
    const int coins = CurrencyManager::GetMoney(CurrencyType::COINS);
    Engine::Log::Capture cap;
    Coupons()->ActivateCoupon(row.code);
    ASSERT_TRUE(RunUntil(Answered)) << row.code;
    EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins + row.coinsGained) << row.code;
    EXPECT_GE(CurrencyManager::GetMoney(CurrencyType::COINS), 0) << row.code;
    EXPECT_EQ(Coupon::WasRedeemed(row.code), row.used) << row.code;
    if (row.warning) {
      EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, row.warning)) << row.code;
    }
    EXPECT_EQ(fake.Hits(std::string("/v2/coupon?id=") + row.code), 1) << row.code;
  }
}

TEST_F(CouponsTest, TheCodeIsSentAsAQueryValueAndAStoredListOutOfOrderIsReadSorted) {
  FakeSyncServer fake({{"/v2/android/profile_check", {200, R"({"status":"ok"})"}},
                       {"/v2/coupon?id=A%26B%3DC%20D", {200, R"({"status":0,"coupon":{"coins":1}})"}}});
  beforeBoot_ = [] { Engine::PrefsArray::SetStringArray(PrefsPresets::AllCoupons, {"zeta", "Alpha", "beta", "ALPHA2"}); };
  StartDevice("device", fake.Address());
  ASSERT_TRUE(RunUntil(InMenu));
  for (const char* code : {"zeta", "Alpha", "beta", "ALPHA2"}) EXPECT_TRUE(Coupon::WasRedeemed(code)) << code;
  EXPECT_FALSE(Coupon::WasRedeemed("gamma"));
  Coupons()->ActivateCoupon("A&B=C D");
  ASSERT_TRUE(RunUntil(Answered));
  EXPECT_EQ(fake.Hits("/v2/coupon?id=A%26B%3DC%20D"), 1);
  const std::vector<std::string> stored = Stored();
  EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end(), [](const std::string& a, const std::string& b) {
    std::string la = a, lb = b;
    for (char& c : la) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : lb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return la < lb;
  })) << "stored again in order";
  EXPECT_EQ(stored.size(), 5u);
}

}  // namespace
