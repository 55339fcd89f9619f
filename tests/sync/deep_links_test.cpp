// Links of the game's scheme handed to the running game (the start's argument or a later start's
// message): which coupon each redeems through the coupons manager, against the real server's
// coupon table, and the one log line each refused link leaves.
#include "tests/sync/SyncClientFixture.h"

#include "platform/log.h"
#include "sync/coupons/CouponsManager.h"
#include "sync/links/DeepLinkingHandler.h"

namespace {

// Every test here starts from a settled game and a server whose table holds one coupon, WELCOME,
// worth 500 coins. The base SetUp runs first, and the server starts before the device because the
// device is given address_.
class DeepLinksTest : public SyncClientTest {
 protected:
  void SetUp() override {
    SyncClientTest::SetUp();
    StartServer({{"coupons", {{"WELCOME", {{"coupon", {{"coins", 500}}}}}}}});
    StartDevice("device", address_);
    // A fatal failure in SetUp keeps the test body from running, so no link is handed to a game
    // that never reached the menu.
    ASSERT_TRUE(RunUntil(InMenu));
    ASSERT_TRUE(RunUntil(Settled));
  }
  static CouponsManager* Coupons() { return CouponsManager::Instance().get(); }
  // Null while there is no manager or no active coupon. The tests compare this pointer to see
  // whether a redemption replaced the coupon, and never read through the earlier one.
  static const DataItem::Coupon* Active() { return Coupons() ? Coupons()->activeCoupon().get() : nullptr; }
};

TEST_F(DeepLinksTest, EachFormOfLinkRedeemsItsIdOrNothingWithItsOneLogLine) {
  struct Case {
    std::string link;
    std::string redeems;  // the id handed to the coupons manager; empty: none
    Engine::LogLevel level;
    std::string line;  // the handler's one log line; empty: none
  };
  // 20 characters of prefix and 2100 of id make 2120, far above the 400 a log line may have below,
  // so echoing the link whole would fail that check.
  const std::string longLink = "dunehopper://coupon/" + std::string(2100, 'A');
  // The id ends at the next slash or question mark, and a link without an id is passed over
  // quietly. Letter case counts: "Coupon" is an unknown target and gives a warning, while
  // "DUNEHOPPER" is a wrong scheme and gives an error. The literal with \x7F is split because the
  // C after it would be read as another hex digit.
  const std::vector<Case> cases = {
      {"dunehopper://coupon/WELCOME", "WELCOME", Engine::LogLevel::Info, ""},
      {"dunehopper://coupon/WELCOME?utm_source=mail&x=1", "WELCOME", Engine::LogLevel::Info, ""},
      {"dunehopper://coupon/WELCOME/and/more", "WELCOME", Engine::LogLevel::Info, ""},
      {"dunehopper://coupon/", "", Engine::LogLevel::Info, ""},
      {"dunehopper://coupon", "", Engine::LogLevel::Info, ""},
      {"dunehopper://coupon/?utm_source=mail", "", Engine::LogLevel::Info, ""},
      {"dunehopper://Coupon/WELCOME", "", Engine::LogLevel::Warning,
       "DeepLinkingHandler.DidGotUrl : Got unknows start parametrs for deeplinking Coupon"},
      {"dunehopper://", "", Engine::LogLevel::Warning, "Got unknows start parametrs for deeplinking"},
      {"DUNEHOPPER://coupon/WELCOME", "", Engine::LogLevel::Error,
       "DeepLinkingHandler.DidGotUrl : Url DUNEHOPPER://coupon/WELCOME is not valid"},
      {"https://example.org/coupon/WELCOME", "", Engine::LogLevel::Error, "is not valid"},
      {"dunehopper://coupon/WEL\nCOME", "", Engine::LogLevel::Error, "control characters"},
      {"dunehopper://coupon/WEL\x7F" "COME", "", Engine::LogLevel::Error, "control characters"},
      {longLink, "", Engine::LogLevel::Error, "more than a link holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.substr(0, 60));
    const DataItem::Coupon* before = Active();
    Engine::Log::Capture log;
    DeepLinkingHandler::Receive(c.link);
    // The outcome is only judged once no redemption is in flight; the extra frames let work that
    // follows a reply run.
    ASSERT_TRUE(RunUntil([] { return Coupons() && Coupons()->InFlight() == 0; }));
    for (int i = 0; i < 5; ++i) Engine::FrameLoop::Frame(kFrame);
    if (c.redeems.empty()) {
      EXPECT_EQ(Active(), before) << "nothing redeemed";
    } else {
      // All three WELCOME links must change the active coupon, although the code is recorded as
      // redeemed only once.
      ASSERT_NE(Active(), before);
      EXPECT_EQ(Active()->ID(), c.redeems);
    }
    // Lines naming the handler are counted at every level, so a second message about the same link
    // fails the test even if the expected one is there.
    int handlerLines = 0;
    for (const Engine::LogLine& l : log.Lines())
      if (l.text.find("DeepLinkingHandler") != std::string::npos) ++handlerLines;
    if (c.line.empty()) {
      EXPECT_EQ(handlerLines, 0);
    } else {
      EXPECT_EQ(handlerLines, 1);
      EXPECT_TRUE(log.Contains(c.level, c.line));
    }
    // A refused link is never written out whole.
    for (const Engine::LogLine& l : log.Lines()) EXPECT_LT(l.text.size(), 400u);
  }
  // The first redemption granted the coupon once; the later ones found it used.
  EXPECT_EQ(DataItem::Coupon::RedeemedCodes(), std::vector<std::string>{"WELCOME"});
}

TEST_F(DeepLinksTest, AMessageOfTheLocalSocketIsOneLinkOrIgnored) {
  struct Case {
    std::string message;
    bool whole;
    bool handled;
  };
  // A message must be whole, not empty and free of line breaks. A single trailing newline is
  // enough to have an otherwise good link ignored.
  const std::vector<Case> cases = {
      {"dunehopper://coupon/WELCOME", true, true},
      {"dunehopper://coupon/WELCOME\ndunehopper://coupon/WELCOME", true, false},
      {"dunehopper://coupon/WELCOME\n", true, false},
      {"", true, false},
      {std::string(2048, 'x'), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 60));
    const DataItem::Coupon* before = Active();
    Engine::Log::Capture log;
    DeepLinkingHandler::ReceiveMessage(c.message, c.whole);
    ASSERT_TRUE(RunUntil([] { return Coupons() && Coupons()->InFlight() == 0; }));
    for (int i = 0; i < 5; ++i) Engine::FrameLoop::Frame(kFrame);
    // An ignored message must both leave the coupon alone and log its warning once; a handled one
    // does neither.
    EXPECT_EQ(Active() != before, c.handled);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "that is not one link is ignored"), c.handled ? 0 : 1);
  }
}

}  // namespace
