// The support chat's facade and its one manager over this platform's chat stand-in: what each
// request answers before and after the facade starts, what the support team sees with a
// conversation, and the debug lines of every call that reaches the chat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "menu/SplashDevMenu.h"
#include "platform/log.h"
#include "platform/services.h"
#include "services/GameCenterSDK.h"
#include "services/HelpshiftSDK.h"
#include "support/GameFixture.h"

using namespace DH;
using Kind = Engine::SupportChatCall::Kind;

namespace {

template <class T>
Engine::Template ChatManagerTemplate(const char* name) {
  return Engine::Template{name, [name] {
                            auto* go = Engine::CreateGameObject(name);
                            go->AddComponent<T>();
                            return go;
                          }};
}

class SupportChatTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    keyDir = std::filesystem::temp_directory_path() /
             ("dh_chat_keys_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(keyDir);
    Engine::Log::SetDebugEnabled(true);
    SplashDevMenu::isLogDebugInfo() = true;
  }
  void TearDown() override {
    SplashDevMenu::isLogDebugInfo() = false;
    Engine::Log::SetDebugEnabled(false);
    std::filesystem::remove_all(keyDir);
    GameTest::TearDown();
  }
  SDK::HelpshiftSDK* StartChat() {
    auto* facade = Engine::CreateGameObject("HelpshiftSDK")->AddComponent<SDK::HelpshiftSDK>();
    facade->helpshiftManager = ChatManagerTemplate<HelpshiftManager>("HelpshiftManager");
    facade->Init();
    return facade;
  }
  void SignInLocalPlayer() {
    Engine::GamesService::LocalPlayer p;
    p.name = "Tester";
    p.keyDir = keyDir.string();
    Engine::GamesService::UseLocalPlayer(p);
    auto* f = Engine::CreateGameObject("GameCenterSDK")->AddComponent<GameCenterSDK>();
    f->gameCenterManager = ChatManagerTemplate<GameCenterManager>("GameCenterManager");
    f->Init();
    rt().Frame(1.f / 60.f);
  }
  std::filesystem::path keyDir;
};

std::vector<std::string> Keys(const Engine::SupportChatCall& call) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : call.metadata) keys.push_back(key);
  return keys;
}

}  // namespace

// Before any owner starts the facade nothing reaches the chat and the token is empty; once it
// is started, each request makes its one call, in order, each written at debug level.
TEST_F(SupportChatTest, EachRequestReachesTheChatOnlyOnceTheFacadeIsStarted) {
  struct Case {
    const char* request;
    std::function<void()> act;
    Kind kind;
    const char* line;
  };
  const std::vector<Case> cases{
      {"conversation", [] { SDK::HelpshiftSDK::ShowConversation(); }, Kind::Conversation, "SupportChat : conversation with"},
      {"faq", [] { SDK::HelpshiftSDK::ShowFAQ(); }, Kind::FAQ, "SupportChat : faq"},
      {"quit", [] { SDK::HelpshiftSDK::ApplicationQuit(); }, Kind::ApplicationQuit, "SupportChat : application quit"},
  };
  for (const Case& c : cases) c.act();
  EXPECT_TRUE(Engine::SupportChat::Calls().empty()) << "not started: every request does nothing";
  EXPECT_EQ(SDK::HelpshiftSDK::GetDeviceToken(), "");

  Engine::Log::Capture cap;
  StartChat();
  StartChat()->Init();  // a second owner, and a second Init, make no second manager
  ASSERT_TRUE(HelpshiftManager::WasInit());
  ASSERT_EQ(Engine::SupportChat::Calls().size(), 1u);
  EXPECT_EQ(Engine::SupportChat::Calls()[0].kind, Kind::Install);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Debug, "SupportChat : shared instance"), 1);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Debug, "SupportChat : install"), 1);
  // Each facade says once that it started; the one manager installed the chat once.
  EXPECT_EQ(cap.Count(Engine::LogLevel::Debug, "BaseSDK.SuccessInitLog : initialization HelpshiftSDK was success."), 2);
  EXPECT_EQ(SDK::HelpshiftSDK::GetDeviceToken(), "") << "nothing sets the push token";
  for (size_t i = 0; i < cases.size(); ++i) {
    cases[i].act();
    ASSERT_EQ(Engine::SupportChat::Calls().size(), i + 2) << cases[i].request;
    EXPECT_EQ(Engine::SupportChat::Calls().back().kind, cases[i].kind) << cases[i].request;
    EXPECT_EQ(cap.Count(Engine::LogLevel::Debug, cases[i].line), 1) << cases[i].request;
  }
}

// What the support team sees: the games-service identity only when signed in, the spending
// always (0 for a player who bought nothing), the push token only when one exists, the device id
// always, in this order. The debug line names the keys, never the values.
TEST_F(SupportChatTest, TheConversationCarriesOnlyTheMetadataThatHasValues) {
  struct Case {
    bool signedIn;
    const char* token;
    int spent;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases{
      {false, "", 0, {"MoneyForiAP", "DeviceID"}},
      {false, "tok-1", 499, {"MoneyForiAP", "DeviceToken", "DeviceID"}},
      {true, "", 0, {"GameCenterId", "GameCenterName", "MoneyForiAP", "DeviceID"}},
      {true, "tok-2", 1299, {"GameCenterId", "GameCenterName", "MoneyForiAP", "DeviceToken", "DeviceID"}},
  };
  for (const Case& c : cases) {
    Testing::ResetGame();
    SCOPED_TRACE(std::string("signed in ") + (c.signedIn ? "yes" : "no") + ", token '" + c.token + "'");
    if (c.signedIn) SignInLocalPlayer();
    CoreData::MainData::setMoneyiAP(c.spent);
    StartChat();
    HelpshiftManager::Instance()->strDeviceToken = c.token;
    EXPECT_EQ(SDK::HelpshiftSDK::GetDeviceToken(), c.token);
    Engine::Log::Capture cap;
    SDK::HelpshiftSDK::ShowConversation();
    ASSERT_FALSE(Engine::SupportChat::Calls().empty());
    const Engine::SupportChatCall& talk = Engine::SupportChat::Calls().back();
    ASSERT_EQ(talk.kind, Kind::Conversation);
    EXPECT_EQ(Keys(talk), c.keys);
    for (const auto& [key, value] : talk.metadata) {
      if (key == "MoneyForiAP") {
        EXPECT_EQ(value, std::to_string(c.spent));
      } else if (key == "DeviceToken") {
        EXPECT_EQ(value, c.token);
      } else if (key == "GameCenterName") {
        EXPECT_EQ(value, "Tester");
      } else if (key == "DeviceID") {
        EXPECT_FALSE(value.empty());
      }
    }
    EXPECT_FALSE(cap.Contains("Tester"));
    if (*c.token) {
      EXPECT_FALSE(cap.Contains(c.token));
    }
  }
}
