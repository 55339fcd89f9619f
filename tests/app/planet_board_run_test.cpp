// The planet leaderboard panel through the game executable against the real sync server: players
// post their runs on a planet (each keeps their best), and the panel the planets page's card
// opens shows the three leaders, the player's own place between the neighbours in the player's
// colour and the first place; a board that cannot be had shows the unavailable overlay.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/image.h"
#include "server/ServerHarness.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

constexpr const char* kKeyUrl = "https://keys.dunehopper.test/games-service.pem";
// A basic rover in the server form: two wheels, two boxes, the cabin and two batteries.
constexpr const char* kRover = R"(["0:0|0:0|30:0|25:0|49:0|49:0|25:0|30:0|0:0|0:0|","0:0|0:0|0:0|29:0|-1:0|-1:0|29:0|0:0|0:0|0:0|","0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|","0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|","0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|"])";

class PlanetBoardRun : public GameRunTest {
 protected:
  void StartServer() {
    std::ofstream(dir / "trusted.pem") << key_.PublicPem();
    const std::filesystem::path settings = dir / "server.json";
    std::ofstream(settings) << R"({"identity": {"trusted_keys": [{"url": ")" << kKeyUrl
                            << R"(", "file": "trusted.pem"}]}, "rate_limits": {"per_address": {"per_second": 0}, "per_device": {"per_second": 0}}})";
    server_ = std::make_unique<ServerTest::ServerProcess>(
        ServerTest::ServerProcess::Options{
            .db = "sqlite:" + (dir / "server.db").string(), .settingsFile = settings.string(), .staticDir = ""},
        dir / "server.log");
    ASSERT_GT(server_->port(), 0) << server_->Log();
  }
  std::string Server() const { return "--sync-server http://127.0.0.1:" + std::to_string(server_->port()); }

  // The games service's id of the game's local player, from the key its first start made.
  std::string LocalPlayerId() const {
    std::ifstream in(dir / "local_player" / "identity_public.pem");
    std::stringstream s;
    s << in.rdbuf();
    return ServerTest::LocalPlayerIdOf(s.str());
  }

  // A run on the planet posted for a player, proven with the trusted key.
  void PostRun(const std::string& player, const std::string& name, int planet, const char* field, const std::string& value) {
    ServerTest::Client c(server_->port());
    ServerTest::Fields f = {{"locale", "en"}, {"name", name}, {"gc_id", player}, {"planet_id", std::to_string(planet)},
                            {field, value}, {"rover", kRover}, {"skin", "{}"}};
    for (auto& p : key_.Proof(player, kKeyUrl)) f.push_back(p);
    const ServerTest::Reply r = c.Post("/v2/android/planet_board_result", f);
    ASSERT_EQ(r.status, 200) << r.body;
  }

  // To the planets page and Earth's leaderboard (the second card, after the training ground's).
  static std::string ToThePanel(const std::string& shot) {
    return "wait-scene MenuNew\nwait 180\npress back\nwait 40\ntap PlanetsBtn\nwait 90\nscreenshot " + shot +
           ".planets.png\ntap 388 497\nwait 150\nscreenshot " + shot + "\n";
  }

  ServerTest::IdentityKey key_;
  std::unique_ptr<ServerTest::ServerProcess> server_;
};

TEST_F(PlanetBoardRun, TheCardsPanelShowsTheLeadersAndThePlayerBetweenTheNeighbours) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  // The game's first start makes its local player.
  GameRunResult r = RunGameBinary("--data-dir " + dir.string() + " --local-player --frames 5");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string me = LocalPlayerId();
  ASSERT_FALSE(me.empty());

  // Earth: three faster players, the local player fourth by its best time (a slower run and a
  // distance do not take it back), and one who got only so far.
  ASSERT_NO_FATAL_FAILURE(PostRun("rival-a", "Ace", 1, "result_t", "30.5"));
  ASSERT_NO_FATAL_FAILURE(PostRun("rival-b", "Blaze", 1, "result_t", "35.25"));
  ASSERT_NO_FATAL_FAILURE(PostRun("rival-c", "Comet Rider", 1, "result_t", "40"));
  ASSERT_NO_FATAL_FAILURE(PostRun(me, "Pilot", 1, "result_t", "50"));
  ASSERT_NO_FATAL_FAILURE(PostRun(me, "Pilot", 1, "result_t", "42.25"));
  ASSERT_NO_FATAL_FAILURE(PostRun(me, "Pilot", 1, "result_m", "900"));
  ASSERT_NO_FATAL_FAILURE(PostRun("rival-d", "Dusty", 1, "result_m", "12345"));

  const std::string shot = (dir / "planet_board.png").string();
  r = Play(ToThePanel(shot), "--local-player " + Server());
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, report));
  const nlohmann::json& board = report["planet_board"];
  if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
    for (const std::string& s : {shot, shot + ".planets.png"})
      std::filesystem::copy_file(s, std::filesystem::path(keep) / std::filesystem::path(s).filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(board.is_object() && board.contains("lines")) << report.dump(1);
  EXPECT_EQ(board["planet"], 1);
  EXPECT_EQ(board["status"], "Available");
  struct Row {
    const char* place;
    const char* name;
    bool mine;
  };
  const Row rows[] = {{"1.", "Ace", false},   {"2.", "Blaze", false}, {"3.", "Comet Rider", false},
                      {"4.", "Pilot", true},  {"5.", "Dusty", false}};
  ASSERT_EQ(board["lines"].size(), std::size(rows)) << board.dump(1);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& l = board["lines"][i];
    EXPECT_EQ(l["place"], rows[i].place);
    EXPECT_EQ(l["name"], rows[i].name);
    EXPECT_EQ(l["mine"], rows[i].mine);
  }
  EXPECT_EQ(board["lines"][4]["result"], "12 345m") << "grouped as the game groups numbers";
  // One empty row between the leaders and the player's group.
  const float step = board["lines"][1]["y"].get<float>() - board["lines"][0]["y"].get<float>();
  EXPECT_NEAR(board["lines"][3]["y"].get<float>() - board["lines"][2]["y"].get<float>(), 2 * step, 1e-4);
  EXPECT_EQ(board["first_place"], "Ace");

  std::optional<Engine::RgbaImage> image = Engine::Png::Read(shot);
  ASSERT_TRUE(image);
  // The player's line is drawn in the player's green.
  int green = 0;
  for (int y = 0; y < image->height(); ++y)
    for (int x = image->width() / 2 - 100; x < image->width(); ++x) {
      const Engine::Rgba8 c = image->At(x, y);
      if (c.g > 200 && c.r < 120 && c.b < 120) ++green;
    }
  EXPECT_GT(green, 100);
}

TEST_F(PlanetBoardRun, WithoutTheGamesServiceAServerOrABoardThePanelSaysTheBoardIsUnavailable) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  struct Case {
    const char* what;
    std::string flags;
    const char* line;  // the log line that says why; empty: none asked for
  };
  // A server whose every answer is a JSON list, no board: a few lines of Python on 127.0.0.1.
  const std::filesystem::path fake = dir / "wrong_shape.py";
  std::ofstream(fake) << "import http.server, sys\n"
                         "class H(http.server.BaseHTTPRequestHandler):\n"
                         "    def do_POST(self):\n"
                         "        self.rfile.read(int(self.headers.get('Content-Length', 0)))\n"
                         "        body = b'[1, 2]'\n"
                         "        self.send_response(200); self.send_header('Content-Length', str(len(body)))\n"
                         "        self.end_headers(); self.wfile.write(body)\n"
                         "    do_GET = do_POST\n"
                         "    def log_message(self, *a): pass\n"
                         "s = http.server.HTTPServer(('127.0.0.1', 0), H)\n"
                         "open(sys.argv[1], 'w').write(str(s.server_address[1]))\n"
                         "s.serve_forever()\n";
  const std::filesystem::path portFile = dir / "wrong_shape.port";
  ASSERT_EQ(std::system(("python3 " + fake.string() + " " + portFile.string() + " & echo $! > " +
                         (dir / "wrong_shape.pid").string()).c_str()),
            0);
  std::string port;
  for (int i = 0; i < 100 && port.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(portFile);
    std::getline(in, port);
  }
  ASSERT_FALSE(port.empty());
  const Case cases[] = {
      {"no games service", Server(), ""},
      {"no server", "--local-player --sync-server http://127.0.0.1:9", ""},
      {"a reply of the wrong shape", "--local-player --sync-server http://127.0.0.1:" + port,
       "SyncTournament.wwwResponseCallbackPlanetBoardData : the reply is no LeaderboardData for planet 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shot = (dir / "planet_board_unavailable.png").string();
    const GameRunResult r = Play(ToThePanel(shot), c.flags);
    nlohmann::json report;
    ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, report));
    EXPECT_EQ(report["planet_board"]["status"], "Unavailable") << report["planet_board"].dump();
    EXPECT_EQ(report["planet_board"]["lines"], nlohmann::json::array());
    EXPECT_EQ(report["planet_board"]["first_place"], "");
    if (*c.line) {
      EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out.substr(0, 3000);
    }
    if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / "planet_board_unavailable.png",
                                 std::filesystem::copy_options::overwrite_existing);
  }
  std::ifstream pidIn(dir / "wrong_shape.pid");
  int pid = 0;
  pidIn >> pid;
  if (pid > 0) ::kill(pid, SIGTERM);
}

}  // namespace
}  // namespace DH::Testing
