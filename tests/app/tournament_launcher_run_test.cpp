// The tournament launcher page through the game executable against a sync server of the test's
// own (a few lines of Python on 127.0.0.1): replies that cannot be played are refused whole, the
// page shows the tournament unavailable, the log says why, and a refused reply is asked for again
// only after a growing pause.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"
#include "core/profile/PrefsPresets.h"
#include "progression/experience/ExperienceManager.h"

namespace DH::Testing {
namespace {

// The server: "/v2/android/tournament" answers by the mode; every other path says "ok". Each
// tournament request is counted into the hits file. 
constexpr const char* kFakeServer = R"(import http.server, json, sys, threading, time
port_file, hits_file, mode = sys.argv[1], sys.argv[2], sys.argv[3]
lock = threading.Lock()
hits = [0]
def record(k, now):
    if mode == 'noseed':
        return {'CurrentTime': now, 'EndTournamentTime': now + 3600, 'Leaders': [{'Name': 'Ace', 'Result': 900}]}
    if mode == 'ended':
        return {'CurrentTime': now, 'EndTournamentTime': now, 'Seed': 4242, 'Leaders': [{'Name': 'Ace', 'Result': 900}]}
    if mode == 'badleaders':
        return {'CurrentTime': now, 'EndTournamentTime': now + 3600, 'Seed': 4242, 'Leaders': {'Name': 'Ace', 'Result': 900}}
    return {}
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def do_POST(self):
        self.rfile.read(int(self.headers.get('Content-Length', 0)))
        if self.path == '/v2/android/tournament':
            with lock:
                hits[0] += 1
                k = hits[0]
                open(hits_file, 'w').write(str(k))
            body = json.dumps(record(k, int(time.time()))).encode()
        elif self.path.endswith('profile_check'):
            body = b'{"status":"ok"}'
        else:
            body = b'{}'
        self.send_response(200)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    do_GET = do_POST
    def log_message(self, *a): pass
s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
open(port_file, 'w').write(str(s.server_address[1]))
s.serve_forever()
)";

class TournamentLauncherRun : public GameRunTest {
 protected:
  void TearDown() override {
    StopFake();
    GameRunTest::TearDown();
  }
  void StartFake(const std::string& mode) {
    StopFake();
    const std::filesystem::path script = dir / "fake_tournament.py", portFile = dir / "fake.port";
    std::filesystem::remove(portFile);
    std::filesystem::remove(HitsFile());
    std::ofstream(script) << kFakeServer;
    ASSERT_EQ(std::system(("python3 " + script.string() + " " + portFile.string() + " " + HitsFile().string() + " " +
                           mode + " & echo $! > " + (dir / "fake.pid").string())
                              .c_str()),
              0);
    for (int i = 0; i < 200 && port_.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(portFile);
      std::getline(in, port_);
    }
    ASSERT_FALSE(port_.empty());
  }
  void StopFake() {
    std::ifstream in(dir / "fake.pid");
    int pid = 0;
    if (in >> pid && pid > 0) ::kill(pid, SIGTERM);
    std::filesystem::remove(dir / "fake.pid");
    port_.clear();
  }
  std::filesystem::path HitsFile() const { return dir / "fake.hits"; }
  int Hits() const {
    std::ifstream in(HitsFile());
    int n = 0;
    in >> n;
    return n;
  }
  std::string Flags() const { return "--local-player --sync-server http://127.0.0.1:" + port_; }

  void Profile() {
    ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 3, [] {
      // Level 5, where the tournament card opens, and the level-up dialog has shown it.
      ExperienceManager::setExperience(1000);
      ExperienceManager::setExperienceTotal(1000);
      Engine::Prefs::SetInt(PrefsPresets::SplashLevelUpPrevLevel, ExperienceManager::Level());
    }));
  }

  std::string port_;
};

std::string ToTheLauncherPage(const std::string& shot) {
  std::string s = "wait-scene MenuNew timeout 900\nwait 180\npress back\nwait 40\n";
  // Flicks to the carousel's end, wherever it was left.
  for (int i = 0; i < 18; ++i) s += "drag 1000 300 150 300 6\nwait 30\n";
  s += "wait 240\ntap PlayBtn\nwait 150\n";
  if (!shot.empty()) s += "screenshot " + shot + "\n";
  return s;
}

TEST_F(TournamentLauncherRun, AReplyThatCannotBePlayedIsRefusedWholeAndAskedForAgainOnlyAfterAPause) {
  ASSERT_NO_FATAL_FAILURE(Profile());
  struct Case {
    const char* mode;
    const char* line;  // what the log says
  };
  const Case cases[] = {
      {"noseed", "TournamentsLauncherMenu.WaitAction : the tournament is refused: the reply carries no seed"},
      {"ended", "TournamentsLauncherMenu.WaitAction : the tournament is refused: the tournament of the reply has already ended"},
      {"badleaders", "SyncTournament.wwwResponseCallbackTournamentData : \"Leaders\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_NO_FATAL_FAILURE(StartFake(c.mode));
    const std::string shot = (dir / (std::string("tournament_refused_") + c.mode + ".png")).string();
    // Forty seconds on the page after it shows.
    const GameRunResult r = Play(ToTheLauncherPage(shot) + "wait 2400\n", Flags());
    nlohmann::json report;
    ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, report));
    KeepScreenshots({shot});
    const nlohmann::json& page = report["tournament"]["launcher"];
    EXPECT_EQ(page["status"], "Unavailable") << page.dump(1);
    EXPECT_EQ(page["lines"], nlohmann::json::array()) << "nothing of the reply is shown";
    EXPECT_EQ(page["play"], false);
    EXPECT_EQ(page["gravity"], "");
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out.substr(0, 4000);
    // The menu's fetch, the page's own as it shows, then one after each pause (5, 10, 20 s): a
    // page that asked again at once would have asked hundreds of times.
    EXPECT_GE(Hits(), 2);
    EXPECT_LE(Hits(), 6);
    if (std::string(c.mode) == "ended") {
      EXPECT_GE(Hits(), 4) << "the pauses end and it asks again";
    }
  }
}

}  // namespace
}  // namespace DH::Testing
