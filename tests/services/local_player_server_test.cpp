// The games service's local player proves itself to the real sync server: the proof the stand-in
// signs is the one the server checks. This file includes the engine layer only (no game header),
// so it can sit beside the server harness.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/frame_loop.h"
#include "platform/services.h"
#include "platform/time.h"
#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

class LocalPlayerServer : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    Engine::FrameLoop::Reset();
    Engine::Clocks::Reset();  // the server checks the time against its own clock
    Engine::GamesService::LocalPlayer p;
    p.keyDir = (dir_.path() / "player").string();
    Engine::GamesService::UseLocalPlayer(p);
    bool answered = false;
    Engine::GamesService::RequestSignIn([&](bool ok) { answered = ok; });
    Engine::FrameLoop::Frame(1.f / 60.f);
    ASSERT_TRUE(answered);
  }
  void TearDown() override {
    Engine::FrameLoop::Reset();
    ServerFixture::TearDown();
  }
  Fields ProofFields(const Engine::IdentityProof& p) {
    return {{"user_id", p.userId},
            {"public_key_url", p.publicKeyUrl},
            {"signature_base_64", p.signatureBase64},
            {"salt_base_64", p.saltBase64},
            {"timestamp", std::to_string(p.timestamp)}};
  }
};

TEST_P(LocalPlayerServer, EachFreshProofIsAcceptedOnceAndOnlyForItsPlayer) {
  auto proof = Engine::GamesService::SignIdentity();
  ASSERT_TRUE(proof);
  Json settings = BaseSettings();
  settings["identity"]["trusted_keys"].push_back({{"url", proof->publicKeyUrl}, {"file", Engine::GamesService::PublicKeyFile()}});
  ServerProcess& server = Start(settings);
  Client c(server.port());

  Fields f = {{"name", "Local"}};
  for (auto& p : ProofFields(*proof)) f.push_back(p);
  Reply first = c.Post("/v2/android/jackpot", f);
  EXPECT_EQ(first.status, 200) << first.body;
  Reply again = c.Post("/v2/android/jackpot", f);
  EXPECT_EQ(again.status, 403) << "a proof is good for one request";

  auto next = Engine::GamesService::SignIdentity();
  ASSERT_TRUE(next);
  Fields g = {{"name", "Local"}};
  for (auto& p : ProofFields(*next)) g.push_back(p);
  EXPECT_EQ(c.Post("/v2/android/bigfoot", g).status, 200) << "a new proof passes";

  auto other = Engine::GamesService::SignIdentity();
  Fields h = {{"name", "Local"}};
  for (auto& p : ProofFields(*other)) h.push_back(p);
  h[1].second = "local-0000000000000000";
  EXPECT_EQ(c.Post("/v2/android/jackpot", h).status, 403) << "another player's id does not verify";
}

INSTANTIATE_TEST_SUITE_P(Store, LocalPlayerServer, ::testing::Values(Backend::Sqlite), BackendParamName);

}  // namespace
}  // namespace ServerTest
