// A data folder the game cannot write at start: a full disk, a read-only folder. The stored
// profile is whole, so it stays where it is, untouched; the run says so on standard error and in
// a message box, saves nothing and ends with the status of a failed final save. Once the disk
// has room again the next start goes on with the same profile.
//
// The faults are real: a small tmpfs filled to the last page and a read-only bind mount, made in
// a mount namespace of the test's own (unshare), so nothing outside the test sees them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestPrograms.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How this machine lets the test mount a file system of its own: "unshare -m" as root,
// "unshare -rm" in a user namespace otherwise; "" when neither works.
std::string MountNamespacePrefix() {
  for (const char* prefix : {"unshare -m", "unshare -rm"}) {
    const std::string probe = std::string(prefix) +
                              " sh -c 'd=$(mktemp -d) && mount -t tmpfs -o size=64k tmpfs \"$d\" && umount \"$d\"; "
                              "r=$?; rmdir \"$d\"; exit $r'";
    if (RunCommand(probe).status == 0) return prefix;
  }
  return "";
}

std::string Game() {
  return std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY +
         " --headless --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/";
}

// The message box stands over the menu: its blue face in the middle of the picture, beside the text.
void ExpectMessageBoxIn(const std::string& png) {
  const auto picture = Engine::Png::Read(png);
  ASSERT_TRUE(picture) << png;
  for (const auto& [x, y] : {std::pair{300, 500}, std::pair{980, 500}, std::pair{640, 560}}) {
    const Engine::Rgba8 p = picture->At(x, y);
    EXPECT_GT(p.b, 150) << x << "," << y;
    EXPECT_LT(p.r, 100) << x << "," << y;
  }
}

// The first menu with the message that this run saves nothing.
constexpr const char* kToldScript =
    "wait-scene MenuNew timeout 900\nwait-object SplashMessageBox timeout 300\nwait 60\nscreenshot ";

class UnwritableDataFolder : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    prefix = MountNamespacePrefix();
    // The profile of one earlier start, on a disk with room.
    seed = dir / "seed";
    fs::create_directories(seed);
    const GameRunResult first = RunCommand(Game() + " --frames 900 --data-dir " + seed.string());
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_TRUE(fs::exists(seed / "settings.db"));
  }
  // Runs a shell script inside the test's own mount namespace (without one, as it is).
  GameRunResult InNamespace(const std::string& script) {
    const fs::path file = dir / "namespace.sh";
    std::ofstream(file) << "set -u\n" << script;
    return RunCommand(prefix + " bash " + file.string());
  }
  int StartsIn(const fs::path& settings) {
    Engine::Prefs::Open(settings.string());
    const int starts = Engine::Prefs::GetInt("countOfStartingGame", -1);
    Engine::Prefs::OpenInMemory();
    return starts;
  }
  // The run that could not save: its status, what it said, and its picture.
  void ExpectKeptAndTold(const fs::path& out, const std::string& status) {
    const std::string said = ReadAll(out);
    EXPECT_EQ(status, "4\n") << said;
    EXPECT_NE(said.find("cannot be saved"), std::string::npos) << said;
    EXPECT_NE(said.find("they are kept as they are, and this run saves nothing"), std::string::npos) << said;
    EXPECT_NE(said.find("dunehopper: the settings could not be saved to"), std::string::npos) << said;
    EXPECT_EQ(said.find("moved it aside"), std::string::npos) << said;
  }

  std::string prefix;
  fs::path seed;
};

TEST_F(UnwritableDataFolder, AFullDiskAtStartKeepsTheProfileTellsThePlayerAndTheNextStartGoesOnWithIt) {
  if (prefix.empty()) GTEST_SKIP() << "this machine lets the test mount no file system of its own (unshare)";
  const fs::path mnt = dir / "mnt";
  fs::create_directories(mnt);
  const std::string m = mnt.string(), d = dir.string();
  const std::string told = WriteScript("told.txt", kToldScript + d + "/full.png\n");
  const GameRunResult r = InNamespace(
      "mount -t tmpfs -o size=4m tmpfs " + m + " || exit 90\n" +
      "cp -a " + seed.string() + "/. " + m + "/ || exit 91\n" +
      // Fill the disk to its last page.
      "dd if=/dev/zero of=" + m + "/filler bs=4096 2>/dev/null; dd if=/dev/zero of=" + m +
      "/filler2 bs=512 2>/dev/null\n" +
      "cp " + m + "/settings.db " + d + "/before.db\n" +
      Game() + " --data-dir " + m + " --input " + told + " > " + d + "/full.txt 2>&1; echo $? > " + d +
      "/full.status\n" +
      "cp " + m + "/settings.db " + d + "/after.db; ls " + m + " > " + d + "/full.list\n" +
      // Room again: the next start goes on with the profile that was kept.
      "rm " + m + "/filler " + m + "/filler2\n" +
      Game() + " --frames 900 --data-dir " + m + " > " + d + "/room.txt 2>&1; echo $? > " + d + "/room.status\n" +
      "cp " + m + "/settings.db " + d + "/final.db\n" +
      "umount " + m + "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  ExpectKeptAndTold(dir / "full.txt", ReadAll(dir / "full.status"));
  EXPECT_TRUE(ReadAll(dir / "before.db") == ReadAll(dir / "after.db")) << "the stored profile was changed";
  EXPECT_EQ(ReadAll(dir / "full.list").find("broken"), std::string::npos) << ReadAll(dir / "full.list");
  EXPECT_EQ(ReadAll(dir / "room.status"), "0\n") << ReadAll(dir / "room.txt");
  EXPECT_EQ(ReadAll(dir / "room.txt").find("cannot be saved"), std::string::npos) << ReadAll(dir / "room.txt");
  // The seed's start and the one with room: the start on the full disk left no trace.
  EXPECT_EQ(StartsIn(dir / "final.db"), 2);
  ExpectMessageBoxIn((dir / "full.png").string());
}

TEST_F(UnwritableDataFolder, AReadOnlyFolderKeepsTheProfileAndTellsThePlayer) {
  const fs::path mnt = dir / "ro";
  fs::create_directories(mnt);
  fs::copy(seed, dir / "copy", fs::copy_options::recursive);
  const std::string m = mnt.string(), d = dir.string();
  const std::string told = WriteScript("told.txt", kToldScript + d + "/ro.png\n");
  const std::string run = Game() + " --data-dir " + m + " --input " + told + " > " + d + "/ro.txt 2>&1; echo $? > " +
                          d + "/ro.status\n";
  GameRunResult r;
  if (!prefix.empty()) {
    // A read-only mount of the profile's folder.
    r = InNamespace("mount --bind " + d + "/copy " + m + " && mount -o remount,bind,ro " + m + " || exit 90\n" + run +
                    "umount " + m + "\n");
  } else {
    // Without a mount of its own the folder and the file are made read-only by their modes,
    // which bind every user but root.
    if (geteuid() == 0) GTEST_SKIP() << "no mount of its own (unshare), and file modes do not bind the root user";
    fs::remove(mnt);
    fs::rename(dir / "copy", mnt);
    fs::permissions(mnt / "settings.db", fs::perms::owner_read);
    fs::permissions(mnt, fs::perms::owner_read | fs::perms::owner_exec);
    r = InNamespace(run);
    fs::permissions(mnt, fs::perms::owner_all);
    fs::permissions(mnt / "settings.db", fs::perms::owner_read | fs::perms::owner_write);
    fs::rename(mnt, dir / "copy");
  }
  ASSERT_EQ(r.status, 0) << r.out;
  ExpectKeptAndTold(dir / "ro.txt", ReadAll(dir / "ro.status"));
  EXPECT_TRUE(ReadAll(seed / "settings.db") == ReadAll(dir / "copy" / "settings.db"));
  for (const auto& e : fs::directory_iterator(dir / "copy"))
    EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos) << e.path();
  EXPECT_EQ(StartsIn(dir / "copy" / "settings.db"), 1);
  ExpectMessageBoxIn((dir / "ro.png").string());
}

}  // namespace
}  // namespace DH::Testing

namespace DH::Testing {
namespace {

// The device identifier is deleted between two starts: the protected values no longer check on
// this device and go back to their defaults, as they must. The profile is copied aside first,
// and the player is told on the first menu, before anything else the menu has to show (here the
// level-up the reset experience leads to), not at some later visit.
class DeletedDeviceIdentifier : public GameRunTest {};

TEST_F(DeletedDeviceIdentifier, ThePlayerIsToldOnTheFirstMenuAndTheProfileIsKeptAside) {
  std::ifstream in(std::string(DH_SOURCE_DIR) + "/scripts/menu_road.input");
  std::stringstream road;
  road << in.rdbuf();
  std::string script;
  for (std::string line; std::getline(road, line);)
    if (line.rfind("screenshot ", 0) != 0) script += line + "\n";
  nlohmann::json played;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(Play(script), {}, played));
  ASSERT_GE(played["currencies"]["COINS"].get<int>(), 700);
  ASSERT_TRUE(fs::remove(dir / "device_id"));

  const std::string shot = (dir / "told.png").string();
  const GameRunResult r = Play("wait-scene MenuNew timeout 900\nwait-object SplashMessageBox timeout 300\nwait 60\n"
                               "screenshot " + shot + "\n");
  nlohmann::json after;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, after));
  EXPECT_NE(r.out.find("CoreDataProtection.KeepAsideWhenNothingChecks : none of the"), std::string::npos) << r.out;
  EXPECT_EQ(after["currencies"]["COINS"], 0) << "the balance did not check on this device";
  bool keptAside = false;
  for (const auto& e : fs::directory_iterator(dir))
    keptAside = keptAside || e.path().filename().string().rfind("settings.db.kept-", 0) == 0;
  EXPECT_TRUE(keptAside);
  ExpectMessageBoxIn(shot);
}

}  // namespace
}  // namespace DH::Testing
