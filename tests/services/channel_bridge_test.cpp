// The channel publisher's bridge without a host (this platform) and with a host installed the
// way the publisher's application would answer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/time/MainThreadQueue.h"
#include "platform/frame_loop.h"
#include "platform/services.h"
#include "platform/text.h"
#include "services/Sdk.h"
#include "support/GameFixture.h"

using ZQ::AdState;
using ZQ::Sdk;

namespace {

// A host that records its calls and answers with what the test sets.
struct FakeHost : Engine::ChannelHost {
  // Holds the method names of all three kinds of call in the order they came, so a test can
  // compare the whole sequence.
  std::vector<std::string> calls;
  // Filled by Call alone. An index here matches the one in calls only as long as no number or text
  // has been asked for.
  std::vector<std::function<void(int)>> callbacks;
  int channel = 0;
  // Empty stands for a host that has no text to give, which is a different case from an empty
  // text.
  std::optional<std::string> email;
  // The callback is kept and not run, so the test decides when a result arrives, with which number
  // and on which thread.
  void Call(const std::string& method, std::function<void(int)> callback) override {
    calls.push_back(method);
    callbacks.push_back(std::move(callback));
  }
  int CallInt(const std::string& method) override {
    calls.push_back(method);
    return channel;
  }
  std::optional<std::string> CallString(const std::string& method) override {
    calls.push_back(method);
    return email;
  }
};

class ChannelBridgeTest : public DH::Testing::GameTest {
 protected:
  // The bridge and the test share the host, so a test can change its answers or read its calls
  // after it is installed.
  std::shared_ptr<FakeHost> InstallHost() {
    auto host = std::make_shared<FakeHost>();
    Engine::Channel::SetHost(host);
    return host;
  }
};

}  // namespace

// The four shows answer at once with ERROR. A caller that waits for a result is not left hanging,
// and no SUCC arrives that could pay a reward.
TEST_F(ChannelBridgeTest, WithoutAHostEveryShowFailsAndNoVideoIsRewarded) {
  std::vector<AdState> got;
  auto record = [&](AdState s) { got.push_back(s); };
  Sdk::showVideo(record);
  Sdk::showInter(record);
  Sdk::showBanner(record);
  Sdk::showInterVideo(record);
  EXPECT_EQ(got, (std::vector<AdState>{AdState::ERROR, AdState::ERROR, AdState::ERROR, AdState::ERROR}));
  // The calls without a callback, and the rest, do nothing.
  Sdk::showBanner();
  Sdk::showInter();
  Sdk::showInterVideo();
  Sdk::hideBanner();
  Sdk::hideInter();
  Sdk::showPrivacy();
  Sdk::showMoreGame();
  // With this callback the ERROR leads on to a banner request, which has no host either and must
  // end there quietly.
  Sdk::showInter(Sdk::BannerAfterInter());
  EXPECT_EQ(Sdk::getChannel(), ZQ::Channel::NO);
  EXPECT_EQ(Sdk::getServiceEmail(), "");
}

TEST_F(ChannelBridgeTest, CallsReachTheHostByTheirJavaNames) {
  auto host = InstallHost();
  Sdk::showBanner();
  Sdk::hideBanner();
  Sdk::showInter([](AdState) {});
  Sdk::hideInter();
  Sdk::showInterVideo();
  Sdk::showVideo([](AdState) {});
  Sdk::showPrivacy();
  Sdk::showMoreGame();
  // The names are a contract with the host. One differs from the method here: showMoreGame is sent
  // as jumpLeisureSubject.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"showBanner", "hideBanner", "showInter", "hideInter", "showInterVideo",
                                                   "showVideo", "showPrivacy", "jumpLeisureSubject"}));
  // Entry 0 is the banner shown without a callback, entry 1 the hide. The host can report a show's
  // result in any case, while a hide has nothing to report.
  EXPECT_TRUE(host->callbacks[0]) << "a show always hands the host a callback proxy";
  EXPECT_FALSE(host->callbacks[1]);
}

TEST_F(ChannelBridgeTest, TheHostsChannelNumberAndEmail) {
  auto host = InstallHost();
  struct Case {
    int number;
    ZQ::Channel channel;
  };
  // Numbers 1 to 3 name a channel. Zero, a negative number and those past the end fall back to NO.
  for (const Case c : {Case{0, ZQ::Channel::NO}, Case{1, ZQ::Channel::MI}, Case{2, ZQ::Channel::OPPO},
                       Case{3, ZQ::Channel::VIVO}, Case{4, ZQ::Channel::NO}, Case{7, ZQ::Channel::NO},
                       Case{-1, ZQ::Channel::NO}}) {
    host->channel = c.number;
    EXPECT_EQ(Sdk::getChannel(), c.channel) << c.number;
  }
  EXPECT_EQ(Sdk::getServiceEmail(), "") << "a missing text";
  host->email = "help@dunehopper.example";
  EXPECT_EQ(Sdk::getServiceEmail(), "help@dunehopper.example");
}

TEST_F(ChannelBridgeTest, EveryResultOfARequestReachesItsCallbackAndOthersAreIgnored) {
  auto host = InstallHost();
  std::vector<AdState> got;
  Sdk::showVideo([&](AdState s) { got.push_back(s); });
  ASSERT_EQ(host->callbacks.size(), 1u);
  // 2 is SHOW, 4 is CLICK, 1 is SUCC and 3 is CLOSE; 5 and -1 are unknown and dropped. One request
  // can report several results, so its callback must stay usable after the first.
  for (int r : {2, 4, 5, -1, 1, 3}) host->callbacks[0](r);
  EXPECT_EQ(got, (std::vector<AdState>{AdState::SHOW, AdState::CLICK, AdState::SUCC, AdState::CLOSE}));

  NativeCallback proxy;
  proxy.onResult(1);  // no listener yet: nothing
  int calls = 0;
  proxy.setListener([&](AdState) { ++calls; });
  // 0 is a real result, the error. The count of 1 also shows that the result from before the
  // listener was set is not delivered later.
  proxy.onResult(0);
  EXPECT_EQ(calls, 1);
}

TEST_F(ChannelBridgeTest, TheInterstitialPatternShowsTheBannerAfterCloseOrError) {
  auto host = InstallHost();
  Sdk::showInter(Sdk::BannerAfterInter());
  // Kept as a copy, because the banner shown on close adds a callback of its own and back() would
  // then be a different one.
  auto inter = host->callbacks.back();
  inter(2);
  inter(4);
  // Showing and clicking leave the interstitial on the screen, so the banner must wait.
  EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "showBanner"), 0);
  inter(3);
  EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "showBanner"), 1);
  Sdk::showInter(Sdk::BannerAfterInter());
  host->callbacks.back()(0);
  EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "showBanner"), 2);
}

TEST_F(ChannelBridgeTest, AResultFromTheHostsThreadArrivesOnTheMainThread) {
  // The queue must exist before a result comes from another thread, since it carries the result
  // over to the next frame.
  DH::MainThreadQueue::Init();
  rt().Frame(1.f / 60.f);
  auto host = InstallHost();
  std::thread::id ranOn;
  std::vector<AdState> got;
  Sdk::showVideo([&](AdState s) {
    ranOn = std::this_thread::get_id();
    got.push_back(s);
  });
  // The thread gets its own copy of the callback and does not touch the host's list.
  std::thread t([cb = host->callbacks[0]] {
    cb(2);
    cb(1);
  });
  // After the join nothing else writes to got, so reading it here is no race, and both results are
  // known to have been sent.
  t.join();
  EXPECT_TRUE(got.empty()) << "not on the host's thread";
  rt().Frame(1.f / 60.f);
  // One frame delivers both waiting results, in the order they were sent.
  EXPECT_EQ(got, (std::vector<AdState>{AdState::SHOW, AdState::SUCC}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // On the main thread a result arrives at once.
  host->callbacks[0](3);
  EXPECT_EQ(got.size(), 3u);
}

TEST_F(ChannelBridgeTest, TheServiceScreenShowsTheEmailAndMoreGamesOnOneChannel) {
  struct Case {
    int channel;
    std::optional<std::string> email;
    bool moreGames;
    std::string shown;
  };
  // Of the three channels, number 2 shows the button for more games. A missing text and an empty
  // one both end as an empty line.
  for (const Case& c : {Case{2, "help@dunehopper.example", true, "help@dunehopper.example"},
                        Case{1, std::nullopt, false, ""}, Case{3, "", false, ""}}) {
    SCOPED_TRACE(c.channel);
    Engine::FrameLoop::Reset();
    auto host = InstallHost();
    host->channel = c.channel;
    host->email = c.email;
    auto* ui = Engine::CreateGameObject("SdkUI")->AddComponent<SdkUIManager>();
    auto* text = Engine::CreateGameObject("Kefu")->AddComponent<Engine::TextMesh>();
    // A text that must disappear: without it, an empty result could not be told from a screen that
    // wrote nothing.
    text->SetText("placeholder");
    ui->kefuTxt = Engine::Ref(text);
    ui->moreGame = Engine::Ref(Engine::CreateGameObject("MoreGame"));
    // Both references are set before this frame, in which the screen fills in the text and shows
    // or hides the button.
    rt().Frame(1.f / 60.f);
    EXPECT_EQ(text->text(), c.shown);
    EXPECT_EQ(ui->moreGame->activeSelf(), c.moreGames);
    ui->showMoreGame();
    EXPECT_EQ(host->calls.back(), "jumpLeisureSubject");
  }
}
