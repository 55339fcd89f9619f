// The Halloween event's board against the real sync server: a result the game posts comes back
// on the board it fetches, with the player's place; replies that are not the board are refused
// and leave the stored board alone.
#include "tests/sync/SyncClientFixture.h"

#include "platform/log.h"
#include "progression/events/HalloweenActivityManager.h"

namespace {

// Adds nothing to the base: each test starts its own server and devices, since the last one runs
// without a server address.
class HalloweenBoardTest : public SyncClientTest {};

TEST_F(HalloweenBoardTest, AResultPostedByTheGameIsOnTheBoardItFetches) {
  StartServer();
  StartDevice("device", address_);
  ASSERT_TRUE(RunUntil(InMenu));
  ASSERT_TRUE(RunUntil(Settled));
  ASSERT_TRUE(HalloweenActivityManager::WasInit());
  int loaded = 0, failed = 0;
  // The callbacks refer to the counters, so the subscriptions are declared after them and are
  // destroyed first.
  auto a = HalloweenActivityManager::DataLoaded().Subscribe([&] { ++loaded; });
  auto b = HalloweenActivityManager::DataLoadFailed().Subscribe([&] { ++failed; });

  HalloweenActivityManager::SendData(77);
  HalloweenActivityManager::SendData(40);  // a worse run later keeps the best
  // Frames run before the wait because a session counter of zero is also what a game that has not
  // yet begun posting would show.
  for (int i = 0; i < 5; ++i) Engine::FrameLoop::Frame(kFrame);
  // The fetch must not overtake the posts, or the board could come back without the result.
  ASSERT_TRUE(RunUntil([] { return WWWManager::SessionCounter() == 0; }));
  HalloweenActivityManager::GetTournamentData();
  // Waiting for either event lets a refused fetch end the wait at once and show up in the failed
  // count.
  ASSERT_TRUE(RunUntil([&] { return loaded + failed > 0; }));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(failed, 0);
  const auto board = HalloweenActivityManager::HalloweenTournamentData();
  ASSERT_TRUE(board);
  // Two posts by one player make one entry, not two. Leaders is indexed from 0 while Position
  // counts from 1, so the entry at index 0 has place 1.
  ASSERT_EQ(board->Leaders.size(), 1u);
  EXPECT_EQ(board->Leaders[0].Result, 77);
  ASSERT_TRUE(board->Position_My);
  EXPECT_EQ(board->Position_My->Position, 1);
  EXPECT_EQ(board->Position_My->Result, 77);
  EXPECT_FALSE(board->Position_Up);
}

// Two players post; each one's fetch shows both in the order of their results, the player's own
// place, and the neighbour on the other side (the place before is "Position_Down", the place
// after "Position_Up").
TEST_F(HalloweenBoardTest, TwoPlayersAreOnTheBoardInOrderEachWithTheirPlaceAndNeighbour) {
  const fs::path keysB = tmp_.path() / "player_b";
  fs::create_directories(keysB);
  Engine::GamesService::UseLocalPlayer({.name = "Pilot", .keyDir = keysB.string(), .keyUrl = ""});
  // The second player signs in before the server starts, because the server's configuration has to
  // name the public key in keysB.
  Engine::GamesService::RequestSignIn(nullptr);
  auto trusted = [](const fs::path& file) {
    const std::string path = fs::absolute(file).string();
    return nlohmann::json{{"url", "file://" + path}, {"file", path}};
  };
  StartServer({{"identity",
                {{"trusted_keys", {trusted(publicKeyFile_), trusted(keysB / "identity_public.pem")}}}}});
  // Boots the given player's device, posts a result above zero and waits until the requests are
  // done. A result of 0 only switches player. A failed ASSERT leaves just this lambda, not the
  // test.
  auto play = [&](const std::string& device, const fs::path& keys, int result) {
    StartDevice(device, address_, true, keys);
    ASSERT_TRUE(RunUntil(InMenu));
    ASSERT_TRUE(RunUntil(Settled)) << server_->Log();
    ASSERT_TRUE(HalloweenActivityManager::WasInit());
    if (result > 0) HalloweenActivityManager::SendData(result);
    for (int i = 0; i < 5; ++i) Engine::FrameLoop::Frame(kFrame);
    ASSERT_TRUE(RunUntil([] { return WWWManager::SessionCounter() == 0; }));
  };
  // Uses EXPECT because ASSERT cannot return from a function that has a value to return; callers
  // check the board themselves. The failed count matters since a refused load leaves the earlier
  // board stored, and that one would be returned here.
  auto fetch = [&] {
    int loaded = 0, failed = 0;
    auto a = HalloweenActivityManager::DataLoaded().Subscribe([&] { ++loaded; });
    auto b = HalloweenActivityManager::DataLoadFailed().Subscribe([&] { ++failed; });
    HalloweenActivityManager::GetTournamentData();
    EXPECT_TRUE(RunUntil([&] { return loaded + failed > 0; }));
    EXPECT_EQ(failed, 0) << server_->Log();
    return HalloweenActivityManager::HalloweenTournamentData();
  };
  play("deviceA", {}, 77);
  // 120 beats the 77 posted earlier, so the board must be ordered by result and not by time of
  // posting.
  play("deviceB", keysB, 120);
  {
    SCOPED_TRACE("the second player, now first");
    const auto board = fetch();
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Leaders.size(), 2u);
    EXPECT_EQ(board->Leaders[0].Result, 120);
    EXPECT_EQ(board->Leaders[1].Result, 77);
    ASSERT_TRUE(board->Position_My);
    EXPECT_EQ(board->Position_My->Position, 1);
    EXPECT_EQ(board->Position_My->Result, 120);
    ASSERT_TRUE(board->Position_Up);
    EXPECT_EQ(board->Position_Up->Result, 77);
    EXPECT_FALSE(board->Position_Down);
  }
  // Nothing is posted this time, so the 77 found below has to come from what the server kept.
  play("deviceA", {}, 0);
  {
    SCOPED_TRACE("the first player, now second");
    const auto board = fetch();
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Leaders.size(), 2u);
    ASSERT_TRUE(board->Position_My);
    EXPECT_EQ(board->Position_My->Position, 2);
    EXPECT_EQ(board->Position_My->Result, 77);
    ASSERT_TRUE(board->Position_Down);
    EXPECT_EQ(board->Position_Down->Result, 120);
    EXPECT_FALSE(board->Position_Up);
  }
}

// The device has no server address: the replies are handed straight to the callback, which makes
// each case independent of the network.
TEST_F(HalloweenBoardTest, RepliesThatAreNoBoardAreRefusedAndTheStoredBoardStays) {
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil(InMenu));
  struct Case {
    const char* reply;
    bool stored;
  };
  // Order matters. The first reply stores a board, so the refused ones have something to leave
  // alone, and the last is the one examined after the loop. An empty object is a valid board but a
  // bare null is not; one wrongly typed name refuses the whole reply, while a null name is
  // accepted as unset.
  const Case cases[] = {
      {R"({"Leaders": [{"Name": "A", "Result": 5}]})", true},
      {"null", false},
      {"[1, 2]", false},
      {R"({"Leaders": "many"})", false},
      {R"({"Leaders": [{"Name": 7, "Result": 5}]})", false},
      {"not json", false},
      {"{}", true},
      {R"({"Position_My": null, "Leaders": [{"Name": null, "Result": 3}]})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const auto before = HalloweenActivityManager::HalloweenTournamentData();
    int loaded = 0, failed = 0;
    auto a = HalloweenActivityManager::DataLoaded().Subscribe([&] { ++loaded; });
    auto b = HalloweenActivityManager::DataLoadFailed().Subscribe([&] { ++failed; });
    Engine::Log::Capture log;
    HalloweenActivityManager::wwwResponseCallbackTournamentData(c.reply);
    // The counts are read with no frame in between, so the callback must raise its event before it
    // returns, and exactly one of the two per reply.
    EXPECT_EQ(loaded, c.stored ? 1 : 0);
    EXPECT_EQ(failed, c.stored ? 0 : 1);
    if (c.stored) {
      EXPECT_NE(HalloweenActivityManager::HalloweenTournamentData(), before);
    } else {
      EXPECT_EQ(HalloweenActivityManager::HalloweenTournamentData(), before);
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "the reply is no HalloweenTournament"));
    }
  }
  // The last reply's null own entry and null name were applied.
  const auto last = HalloweenActivityManager::HalloweenTournamentData();
  // Stops here if no board is stored, since the checks below read through it.
  ASSERT_TRUE(last);
  EXPECT_FALSE(last->Position_My);
  ASSERT_EQ(last->Leaders.size(), 1u);
  EXPECT_FALSE(last->Leaders[0].Name.has_value());
}

}  // namespace
