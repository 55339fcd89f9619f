// The tournament, the planet boards and the seasonal board as the game reads them, the events,
// and what the server serves without storage: the ticker, coupons and the static files.
#include <gtest/gtest.h>

#include <fstream>

#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

// Each test starts a real server process on the store named by the test parameter, speaks HTTP to
// it through a Client and checks the JSON that comes back. Results go in first and boards are read
// afterwards, so the posts of a test build on each other and their order matters. Posted results
// carry a proof for the player, made with the fixture's key_, while boards are read without one.
// The board tests run on both SQLite and Postgres; the ticker, coupon and file test runs on SQLite
// alone.
class ServerBoards : public ServerFixture {
 protected:
  // Works on its own copy of the fields and adds the proof at the end. The user must be the player
  // the request speaks for, so the helpers below pass the same id here and as "gc_id".
  Fields Signed(Fields f, const std::string& user) {
    for (auto& p : key_.Proof(user, kKeyUrl)) f.push_back(p);
    return f;
  }
  // The rover and skin are JSON written as text inside a form field. The board must hand them back
  // as the same strings, not as nested arrays or objects.
  Reply PostTournament(Client& c, const std::string& user, int result, int seed) {
    return c.Post("/v2/android/tournament_result",
                  Signed({{"locale", "en"}, {"name", "Name " + user}, {"gc_id", user}, {"result", std::to_string(result)},
                          {"tournament_int_seed", std::to_string(seed)},
                          {"rover", "[\"49:0|1:90|\",\"\",\"\",\"\",\"\"]"}, {"skin", "{\"helmet\":7}"}},
                         user));
  }
  // Sends one measure per call: field is "result_m" for a distance or "result_t" for a finish
  // time, and value is already text, so "60.25" reaches the server exactly as written.
  Reply PostPlanet(Client& c, const std::string& user, int planet, const char* field, const std::string& value) {
    return c.Post("/v2/android/planet_board_result",
                  Signed({{"locale", "en"}, {"name", "Name " + user}, {"gc_id", user}, {"planet_id", std::to_string(planet)},
                          {field, value}, {"rover", "[]"}, {"skin", "{}"}},
                         user));
  }
  // Keeps the order of the array, so comparing with a literal vector checks the ranking and the
  // number of leaders at once.
  static std::vector<std::string> Names(const Json& leaders) {
    std::vector<std::string> out;
    for (const auto& l : leaders) out.push_back(l["Name"].get<std::string>());
    return out;
  }
};

TEST_P(ServerBoards, TournamentKeepsEachPlayersBestAndNamesTheNeighbours) {
  ServerProcess& server = Start();
  Client c(server.port());
  Reply t = c.Post(kTournament, {{"locale", "en"}});
  ASSERT_EQ(t.status, 200) << t.body;
  // The server picks the seed, and every result must name it: the tournament is therefore read
  // before anything is posted.
  const int seed = t.json["Seed"].get<int>();
  EXPECT_GT(seed, 0);
  // Both times come from the same reply, so the clock of the test plays no part. The difference is
  // in seconds and spans one day at most.
  const auto left = t.json["EndTournamentTime"].get<std::int64_t>() - t.json["CurrentTime"].get<std::int64_t>();
  EXPECT_GT(left, 0);
  EXPECT_LE(left, 86400);
  EXPECT_EQ(t.json["Leaders"], Json::array());
  EXPECT_FALSE(t.json.contains("Position_My"));

  // p3 plays three times, 300, then 250, then 350, which tries a worse and a better run after the
  // first. Each of the three would put p3 third, between 400 and 200, so the order of names cannot
  // show which was kept; the check of "Result" does.
  const std::pair<const char*, int> results[] = {{"p1", 100}, {"p2", 500}, {"p3", 300}, {"p4", 400}, {"p5", 200},
                                                 {"p3", 250}, {"p3", 350}};
  for (auto [user, result] : results) ASSERT_EQ(PostTournament(c, user, result, seed).status, 200);

  Reply board = c.Post(kTournament, {{"locale", "en"}, {"gc_id", "p3"}});
  ASSERT_EQ(board.status, 200) << board.body;
  EXPECT_EQ(board.json["Seed"], seed);
  EXPECT_EQ(Names(board.json["Leaders"]),
            (std::vector<std::string>{"Name p2", "Name p4", "Name p3", "Name p5", "Name p1"}));
  EXPECT_EQ(board.json["Leaders"][2]["Result"], 350);  // the later, better run replaced 300; 250 did not
  EXPECT_EQ(board.json["Position_My"]["Position"], 3);
  EXPECT_EQ(board.json["Position_My"]["Result"], 350);
  EXPECT_EQ(board.json["Position_Down"]["Name"], "Name p4");  // one place before
  EXPECT_EQ(board.json["Position_Up"]["Name"], "Name p5");    // one place after
  EXPECT_EQ(board.json["Winner"]["GC_ID"], "p2");
  EXPECT_EQ(board.json["Winner"]["Rover"], "[\"49:0|1:90|\",\"\",\"\",\"\",\"\"]");
  EXPECT_EQ(board.json["Winner"]["Skin"], "{\"helmet\":7}");
  // The database is new and holds no earlier tournament, so there is no winner of yesterday to
  // name.
  EXPECT_FALSE(board.json.contains("YesterdayWinner"));

  // The first has no one before it, the last no one after it.
  Reply first = c.Post(kTournament, {{"locale", "en"}, {"gc_id", "p2"}});
  EXPECT_EQ(first.json["Position_My"]["Position"], 1);
  EXPECT_FALSE(first.json.contains("Position_Down"));
  EXPECT_EQ(first.json["Position_Up"]["Name"], "Name p4");
  Reply last = c.Post(kTournament, {{"locale", "en"}, {"gc_id", "p1"}});
  EXPECT_EQ(last.json["Position_My"]["Position"], 5);
  EXPECT_FALSE(last.json.contains("Position_Up"));

  // A run of a tournament that is neither this one nor the one before is refused.
  EXPECT_EQ(PostTournament(c, "p1", 900, seed == 1 ? 2 : seed - 1).status, 409);
}

TEST_P(ServerBoards, PlanetBoardsRankFinishTimesAboveDistances) {
  Json settings = BaseSettings();
  // Four players on a board of three leaders: the last one drops off the list but must still be
  // told the right place.
  settings["boards"] = {{"leaders", 3}};
  ServerProcess& server = Start(settings);
  Client c(server.port());
  ASSERT_EQ(PostPlanet(c, "p1", 2, "result_m", "500").status, 200);
  ASSERT_EQ(PostPlanet(c, "p2", 2, "result_t", "65.5").status, 200);
  ASSERT_EQ(PostPlanet(c, "p3", 2, "result_t", "60.25").status, 200);
  ASSERT_EQ(PostPlanet(c, "p4", 2, "result_m", "800").status, 200);
  // A second result of p4 on another planet. It must neither replace the 800 on planet 2 nor show
  // up there.
  ASSERT_EQ(PostPlanet(c, "p4", 7, "result_m", "10").status, 200);

  Reply board = c.Post("/v2/android/planet_board", {{"locale", "en"}, {"planet_id", "2"}, {"gc_id", "p1"}});
  ASSERT_EQ(board.status, 200) << board.body;
  // Times come first, the shortest on top (60.25, 65.5), then distances, the longest on top (800,
  // 500). p1 with 500 is fourth and falls outside the three leaders.
  EXPECT_EQ(Names(board.json["Leaders"]), (std::vector<std::string>{"Name p3", "Name p2", "Name p4"}));
  EXPECT_EQ(board.json["Leaders"][0]["ResultTime"], 60.25);
  // A measure the player has no result for reads -1, so a reader can tell a finish from a distance
  // by which of the two is set.
  EXPECT_EQ(board.json["Leaders"][0]["ResultMileage"], -1);
  EXPECT_EQ(board.json["Leaders"][2]["ResultTime"], -1);
  EXPECT_EQ(board.json["Leaders"][2]["ResultMileage"], 800);
  EXPECT_EQ(board.json["Position_My"]["Position"], 4);
  EXPECT_EQ(board.json["Position_Down"]["Name"], "Name p4");
  EXPECT_EQ(board.json["Winner"]["GC_ID"], "p3");

  // A finish beats any distance: p1 moves up to third.
  ASSERT_EQ(PostPlanet(c, "p1", 2, "result_t", "70").status, 200);
  board = c.Post("/v2/android/planet_board", {{"locale", "en"}, {"planet_id", "2"}, {"gc_id", "p1"}});
  // 70 is slower than 60.25 and 65.5 but still ranks above the 800 of p4, hence third. The new
  // time also takes the place of p1's own 500.
  EXPECT_EQ(board.json["Position_My"]["Position"], 3);
  EXPECT_EQ(board.json["Position_My"]["ResultTime"], 70.0);

  // A planet nobody has driven gives an empty list and no "Winner" member at all, whereas planet 0
  // is refused as a bad request.
  Reply empty = c.Post("/v2/android/planet_board", {{"locale", "en"}, {"planet_id", "3"}});
  EXPECT_EQ(empty.json["Leaders"], Json::array());
  EXPECT_FALSE(empty.json.contains("Winner"));
  EXPECT_EQ(c.Post("/v2/android/planet_board", {{"locale", "en"}, {"planet_id", "0"}}).status, 400);
}

TEST_P(ServerBoards, SeasonalBoardAndPlayerEvents) {
  ServerProcess& server = Start();
  Client c(server.port());
  for (auto [user, result] : {std::pair<const char*, int>{"p1", 30}, {"p2", 70}, {"p3", 50}}) {
    Reply r = c.Post("/android/halloween_event_result",
                     Signed({{"locale", "en"}, {"name", std::string("N") + user}, {"gc_id", user},
                             {"result", std::to_string(result)}},
                            user));
    ASSERT_EQ(r.status, 200) << r.body;
  }
  // p3 asks because its 50 lies between 70 and 30, so both neighbours must be present.
  Reply board = c.Post("/android/halloween_event", {{"locale", "en"}, {"gc_id", "p3"}});
  ASSERT_EQ(board.status, 200) << board.body;
  EXPECT_EQ(Names(board.json["Leaders"]), (std::vector<std::string>{"Np2", "Np3", "Np1"}));
  EXPECT_EQ(board.json["Position_My"]["Position"], 2);
  EXPECT_EQ(board.json["Position_My"]["Name"], "Np3");
  EXPECT_EQ(board.json["Position_My"]["Result"], 50);
  EXPECT_EQ(board.json["Position_Down"]["Name"], "Np2");
  EXPECT_EQ(board.json["Position_Up"]["Name"], "Np1");

  // These requests hold no "gc_id". The id p1 found in the dump below can only have come from the
  // proof fields.
  for (const char* path : {"/v2/android/jackpot", "/v2/android/bigfoot"}) {
    Reply r = c.Post(path, Signed({{"name", "Jack"}}, "p1"));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json, Json::object());
  }
  // The replies are empty objects and say nothing of what was kept, so the rows are looked for in
  // the database itself.
  const std::string dump = db_->Dump();
  EXPECT_NE(dump.find("jackpot|p1|Jack"), std::string::npos) << dump;
  EXPECT_NE(dump.find("bigfoot|p1|Jack"), std::string::npos) << dump;
  EXPECT_EQ(c.Post("/v2/android/jackpot", {{"name", "Jack"}}).status, 401);
}

TEST_P(ServerBoards, SeasonalBoardRunsByItsOwnPeriodAndKeepsEachPlayersBest) {
  // One season of a year that began a minute ago; a later server counts a season that began a
  // year earlier, so "now" falls in its next season.
  const std::int64_t now = NowMs() / 1000;
  // Counted from its offset, the present is 60 seconds into the first season for one server and a
  // year and 60 seconds, so 60 seconds into the second, for the other. With a period this long no
  // season can end while the test runs.
  const std::int64_t year = 365 * 86400;
  Json thisSeason = BaseSettings();
  thisSeason["season"] = {{"period_seconds", year}, {"offset_seconds", now - 60}};
  Json nextSeason = BaseSettings();
  nextSeason["season"] = {{"period_seconds", year}, {"offset_seconds", now - 60 - year}};
  {
    ServerProcess& server = Start(thisSeason);
    Client c(server.port());
    // p1 posts 30, 90 and 10: the better run has to lift p1 above the 70 of p2, and the worse one
    // must not push it back.
    for (auto [user, result] : {std::pair<const char*, int>{"p1", 30}, {"p2", 70}, {"p1", 90}, {"p1", 10}}) {
      Reply r = c.Post("/android/halloween_event_result",
                       Signed({{"locale", "en"}, {"name", std::string("N") + user}, {"gc_id", user},
                               {"result", std::to_string(result)}},
                              user));
      ASSERT_EQ(r.status, 200) << r.body;
    }
    const Reply board = c.Post("/android/halloween_event", {{"locale", "en"}, {"gc_id", "p2"}});
    ASSERT_EQ(board.status, 200) << board.body;
    EXPECT_EQ(Names(board.json["Leaders"]), (std::vector<std::string>{"Np1", "Np2"}));
    EXPECT_EQ(board.json["Leaders"][0]["Result"], 90) << "the best run stays, a worse one later does not replace it";
    EXPECT_EQ(board.json["Position_My"]["Position"], 2);
    EXPECT_EQ(board.json["Position_Down"]["Name"], "Np1");
    EXPECT_FALSE(board.json.contains("Position_Up"));
    server.Stop();
  }
  // Opens the same database the first server wrote to. The empty board is thus due to the new
  // season, not to a fresh store.
  ServerProcess& later = Start(nextSeason);
  Client c(later.port());
  const Reply board = c.Post("/android/halloween_event", {{"locale", "en"}, {"gc_id", "p2"}});
  ASSERT_EQ(board.status, 200) << board.body;
  EXPECT_EQ(board.json["Leaders"], Json::array()) << "a new season starts with an empty board";
  EXPECT_FALSE(board.json.contains("Position_My"));
}

INSTANTIATE_TEST_SUITE_P(Store, ServerBoards, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendParamName);

// What needs no storage, on the embedded database only.
class ServerFiles : public ServerFixture {};

TEST_P(ServerFiles, TickerCouponsAndStaticFiles) {
  Json settings = BaseSettings();
  // "en" has no entry of its own and so gets the default text; "de" has one.
  settings["ticker"] = {{"default", "Welcome, drivers"}, {"by_locale", {{"de", "Willkommen"}}}};
  // One coupon without an expiry, one long expired and one far from expiring, so the outcome does
  // not depend on the day of the run.
  settings["coupons"] = {{"WELCOME", {{"coupon", {{"coins", 500}, {"spin", 2}}}}},
                         {"OLD", {{"coupon", {{"coins", 1}}}, {"expires", "2001-01-01T00:00:00Z"}}},
                         {"LATER", {{"coupon", {{"part", 12}}}, {"expires", "2999-01-01T00:00:00Z"}}}};
  const fs::path files = dir_.path() / "static";
  fs::create_directories(files / "sub");
  // The length is given because the bytes are not plain text: 2 control bytes, 9 letters and 0xff
  // make 12. Binary mode keeps them unchanged on the way to the disk.
  std::ofstream(files / "dunehopper_v2.android", std::ios::binary) << std::string("\x01\x02scrambled\xff", 12);
  std::ofstream(files / "sub" / "offers.json") << "{\"a\":1}";
  std::ofstream(files / ".hidden") << "secret";
  std::ofstream(dir_.path() / "outside.txt") << "outside";
  // The link's own path lies within the static folder but its target does not, so looking at the
  // requested path alone would not reveal it.
  fs::create_symlink(dir_.path() / "outside.txt", files / "escape");
  ServerProcess& server = Start(settings, files.string());
  Client c(server.port());

  EXPECT_EQ(c.Post("/v2/android/ticker_json", {{"country", "English"}, {"locale", "en"}}).json,
            (Json{{"ticker", "Welcome, drivers"}}));
  EXPECT_EQ(c.Post("/v2/android/ticker_json", {{"country", "German"}, {"locale", "de"}}).json["ticker"], "Willkommen");

  Reply ok = c.Get("/v2/coupon?id=WELCOME");
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(ok.json["status"], 0);
  EXPECT_EQ(ok.json["coupon"], (Json{{"coins", 500}, {"spin", 2}}));
  EXPECT_EQ(c.Get("/v2/coupon?id=LATER").json["status"], 0);
  // An expired and an unknown coupon are answered alike: HTTP 200, with the refusal in "status"
  // and the other members still of their usual types. Only a malformed or absent id is an HTTP
  // error.
  for (const char* refused : {"/v2/coupon?id=OLD", "/v2/coupon?id=NOPE"}) {
    Reply r = c.Get(refused);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json["status"], 1) << refused;
    EXPECT_TRUE(r.json["coupon"].is_object());
    EXPECT_TRUE(r.json["message"].is_string());
  }
  EXPECT_EQ(c.Get("/v2/coupon?id=%27%3B--").status, 400);
  EXPECT_EQ(c.Get("/v2/coupon").status, 400);

  Reply file = c.Get("/static/dunehopper_v2.android");
  ASSERT_EQ(file.status, 200);
  EXPECT_EQ(file.body, std::string("\x01\x02scrambled\xff", 12));
  EXPECT_EQ(c.Get("/static/sub/offers.json").body, "{\"a\":1}");
  // Each path leaves the folder, names something hidden or names no file. For example,
  // sub/../../outside.txt climbs from sub to the static folder, then to its parent, where
  // outside.txt really exists.
  for (const char* path : {"/static/../settings0.json", "/static/%2e%2e/settings0.json", "/static/sub/../../outside.txt",
                           "/static/escape", "/static/.hidden", "/static/", "/static/missing", "/static//etc/passwd",
                           "/static/sub%2f..%2f..%2foutside.txt"}) {
    // Sent raw, so no client tidies the path first.
    const std::string answer = RawExchange(server.port(), std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // rfind from position 0 matches only at the start, so this compares the status line. One
    // answer for all of them does not tell an existing file from a missing one.
    EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << path << "\n" << answer.substr(0, 120);
    EXPECT_EQ(answer.find("outside"), std::string::npos) << path;
  }
  EXPECT_EQ(c.PostBody("/static/dunehopper_v2.android", "x=1").status, 405);
}

INSTANTIATE_TEST_SUITE_P(Store, ServerFiles, ::testing::Values(Backend::Sqlite), BackendParamName);

}  // namespace
}  // namespace ServerTest
