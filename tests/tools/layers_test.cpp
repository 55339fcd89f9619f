// The layers check, run on copies of the game's own files with one include changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "TestPrograms.h"

namespace fs = std::filesystem;

namespace {

struct CheckRun {
  int status = -1;
  std::string out;
};

CheckRun RunCheck(const fs::path& root) {
  CheckRun run;
  const std::string cmd = std::string(DH_LAYERS_BINARY) + " " + root.string() + " 2>&1";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    const int raw = pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  return run;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int LineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class LayersCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("dh_layers_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // A copy of one of the game's files at the same place under the test's root, with `extra`
  // appended; returns the line number the appended text starts on.
  int CopyWith(const std::string& relative, const std::string& extra) {
    const std::string text = ReadAll(fs::path(DH_SOURCE_DIR) / relative);
    EXPECT_FALSE(text.empty()) << relative;
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text << extra;
    return LineCount(text) + 1;
  }
  fs::path root_;
};

TEST_F(LayersCheck, TheGameItselfPasses) {
  const CheckRun run = RunCheck(DH_SOURCE_DIR);
  EXPECT_EQ(run.status, 0) << run.out;
}

TEST_F(LayersCheck, AnUpwardIncludeInACopyFailsNamingFileAndLine) {
  // A copy of a real file of the interface framework passes as it is...
  CopyWith("ui/text/ShadowTextMesh.h", "");
  CheckRun run = RunCheck(root_);
  ASSERT_EQ(run.status, 0) << run.out;
  // ...and fails once it reaches up into the menu.
  const int line = CopyWith("ui/text/ShadowTextMesh.h", "#include \"menu/SplashDevMenu.h\"\n");
  run = RunCheck(root_);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("ui/text/ShadowTextMesh.h:" + std::to_string(line) + ": includes \"menu/SplashDevMenu.h\""),
            std::string::npos)
      << run.out;
}

TEST_F(LayersCheck, WhatCountsAsAnUpwardInclude) {
  struct Case {
    const char* file;
    const char* extra;
    int status;
  };
  const Case cases[] = {
      {"core/state/GameKeys.h", "#include \"core/state/Level.h\"\n", 0},          // its own folder
      {"core/state/GameKeys.h", "#include \"platform/log.h\"\n", 0},              // below it
      {"core/state/GameKeys.h", "  #  include   \"economy/CoreDataShop.h\"\n", 1},  // spaced out, still up
      {"core/state/GameKeys.h", "// #include \"economy/CoreDataShop.h\"\n", 0},   // a comment
      {"core/state/GameKeys.h", "#include <menu/SplashDevMenu.h>\n", 0},          // no quoted path of ours
      {"platform/log.h", "#include \"ui/util/DebugLog.h\"\n", 1},                 // the engine knows no game
      {"app/AppOptions.h", "#include \"server/Storage.h\"\n", 1},                   // the server is its own program
      {"server/Storage.h", "#include \"platform/log.h\"\n", 1},                     // and includes nothing else
  };
  for (const Case& c : cases) {
    fs::remove_all(root_);
    CopyWith(c.file, c.extra);
    const CheckRun run = RunCheck(root_);
    EXPECT_EQ(run.status, c.status) << c.file << " + " << c.extra << "\n" << run.out;
  }
}

// The compiled code keeps the same order: an object of a lower folder that calls a function only
// a higher folder defines fails, though no include shows it (a declaration low, its body high).
TEST_F(LayersCheck, ACallIntoAHigherFolderFailsInTheObjectFiles) {
  fs::create_directories(root_);
  std::ofstream(root_ / "callee.cpp") << "int Called() { return 1; }\n";
  std::ofstream(root_ / "caller.cpp") << "int Called();\nint Caller() { return Called(); }\n";
  for (const char* name : {"callee", "caller"}) {
    const std::string cmd = "c++ -c -o " + (root_ / (std::string(name) + ".o")).string() + " " +
                            (root_ / (std::string(name) + ".cpp")).string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  auto check = [&](const char* callerFolder, const char* calleeFolder) {
    std::ofstream(root_ / "objects.txt") << callerFolder << " " << (root_ / "caller.o").string() << "\n"
                                         << calleeFolder << " " << (root_ / "callee.o").string() << "\n";
    CheckRun run;
    const std::string cmd = std::string(DH_LAYERS_BINARY) + " --objects " + (root_ / "objects.txt").string() + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      std::size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
      const int raw = pclose(p);
      run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return run;
  };
  const CheckRun down = check("gameplay", "core");  // the race calls the core: the rule
  EXPECT_EQ(down.status, 0) << down.out;
  const CheckRun up = check("core", "gameplay");  // the core calls the race
  EXPECT_EQ(up.status, 1) << up.out;
  EXPECT_NE(up.out.find("core uses Called(), defined only in gameplay above it"), std::string::npos) << up.out;
}

TEST_F(LayersCheck, AFolderWithoutTheGameIsNoPass) {
  fs::create_directories(root_ / "elsewhere");
  EXPECT_EQ(RunCheck(root_).status, 2);
}

}  // namespace
