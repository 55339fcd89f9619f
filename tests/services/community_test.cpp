// The community service: the facade answers as switched off; a started manager registers the
// SDK's callbacks, says the service is there only with the games service signed in, keeps the
// activity flag, and pays a delivered reward as spins and balances.
#include <gtest/gtest.h>

#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/services.h"
#include "services/KTPlaySDK.h"
#include "support/GameFixture.h"

using namespace DH;
using SDK::KTPlayManager;

namespace {

// Builds the facade with a template that creates the manager on demand, so a test can look at the
// service before and after its start.
class CommunityService : public Testing::GameTest {
 protected:
  KTPlaySDK* Facade() {
    auto* f = Engine::CreateGameObject("KTPlaySDK")->AddComponent<KTPlaySDK>();
    // The template holds a function, not a finished object: no manager exists until the facade's
    // Init uses it.
    f->ktPlayManager = Engine::Template{"KTPlayManager", [] {
                                          auto* go = Engine::CreateGameObject("KTPlayManager");
                                          go->AddComponent<KTPlayManager>();
                                          return go;
                                        }};
    return f;
  }
  static int Balance(CurrencyType t) { return CurrencyManager::GetCurrency(t).GetBalance(); }
};

}  // namespace

// Before Init the facade's static calls must not reach the SDK. Afterwards the test plays the
// SDK's part by calling the registered callbacks itself.
TEST_F(CommunityService, TheFacadeIsSwitchedOffAndAStartedManagerListensToTheSdk) {
  KTPlaySDK::Show();
  KTPlaySDK::SetNotificationEnabled(true);
  EXPECT_FALSE(KTPlaySDK::IsKTPlayEnabled());
  EXPECT_FALSE(KTPlaySDK::ActivityStatus());
  EXPECT_TRUE(Engine::Community::Calls().empty());
  EXPECT_FALSE(Engine::Community::Callbacks().rewardsDelivered) << "nothing registered before a start";

  std::vector<bool> enabled, activity;
  auto e = KTPlaySDK::isEnableEvent().Subscribe([&](bool on) { enabled.push_back(on); });
  auto a = KTPlaySDK::isActivityEnableEvent().Subscribe([&](bool on) { activity.push_back(on); });
  KTPlaySDK* facade = Facade();
  facade->Init();
  // The start is repeated on purpose; the checks below then expect a single, normally working
  // manager.
  facade->Init();
  ASSERT_TRUE(KTPlayManager::WasInit());
  KTPlayManager* m = KTPlayManager::Instance().get();
  EXPECT_FALSE(m->IsEnabled()) << "no games service signed in";
  const Engine::CommunityCallbacks& sdk = Engine::Community::Callbacks();
  ASSERT_TRUE(sdk.availabilityChanged && sdk.activityStatusChanged && sdk.rewardsDelivered);
  sdk.availabilityChanged(true);
  // The SDK reports true, yet listeners get false, because the manager also asks whether the games
  // service is signed in.
  EXPECT_EQ(enabled, (std::vector<bool>{false})) << "available only with the games service";
  // The activity flag has no such condition: it is stored and passed on as it came.
  sdk.activityStatusChanged(true);
  EXPECT_TRUE(m->ActivityStatus);
  EXPECT_EQ(activity, (std::vector<bool>{true}));
  m->Show();
  m->SetNotificationEnabled(false);
  // Called on the manager, both requests reach the SDK, while the same calls on the facade left no
  // trace above.
  EXPECT_EQ(Engine::Community::Calls(), (std::vector<std::string>{"overlay", "notifications off"}));
}

TEST_F(CommunityService, ARewardPaysSpinsInLowerCaseAndBalancesByNameInAnyCase) {
  Facade()->Init();
  // The amounts before the reward are the base for the checks, so the test does not depend on what
  // a new player owns.
  const int spins = CoreData::SpinsAvailable(), coins = Balance(CurrencyType::COINS),
            crystals = Balance(CurrencyType::CRYSTALS), tickets = Balance(CurrencyType::TICKET);
  Engine::CommunityReward reward;
  // Amounts lose their fraction: 250.9 coins pay 250 and 2.7 crystals pay 2. The unknown name
  // "hats" is passed over and does not stop the items after it.
  reward.items = {{"gift", "spins", 3.0},   {"gift", "coins", 250.9}, {"gift", "Spins", 5},
                  {"gift", "CrYsTaLs", 2.7}, {"gift", "hats", 9},     {"gift", "TICKET", -0.5}};
  Engine::Community::Callbacks().rewardsDelivered(reward);
  // Spins are matched by their exact lower-case name, and "Spins" is no currency either, so its 5
  // are not added.
  EXPECT_EQ(CoreData::SpinsAvailable(), spins + 3) << "\"Spins\" pays nothing";
  EXPECT_EQ(Balance(CurrencyType::COINS), coins + 250);
  EXPECT_EQ(Balance(CurrencyType::CRYSTALS), crystals + 2);
  // The cut goes towards zero. Rounding down would turn -0.5 into -1 and take a ticket away.
  EXPECT_EQ(Balance(CurrencyType::TICKET), tickets) << "-0.5 is cut to nothing";
}
