/*
 * Checks where the program keeps its data: an override wins, then an absolute XDG_DATA_HOME, then
 * .local/share under HOME. ResolveDataDir gives the path, and DataDir also makes the folder. The
 * fixture restores both variables and clears the override, because all three are shared by the
 * whole process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "platform/prefs.h"

using Engine::Paths;
namespace fs = std::filesystem;

namespace {

// Keeps HOME and XDG_DATA_HOME as they were.
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& [name, value] : saved_)
      if (const char* v = std::getenv(name)) value = v;
    char tmpl[] = "/tmp/dh_paths_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    Paths::SetDataDirOverride("");
    // A variable that was not set is unset again, not left as an empty string.
    for (auto& [name, value] : saved_) {
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
    fs::remove_all(dir_);
  }
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"HOME", {}}, {"XDG_DATA_HOME", {}}};
  std::string dir_;
};

TEST_F(DataFolder, OverrideThenXdgThenHome) {
  setenv("HOME", (dir_ + "/home").c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Paths::ResolveDataDir(), dir_ + "/home/.local/share/dunehopper");
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // relative values are ignored
  EXPECT_EQ(Paths::ResolveDataDir(), dir_ + "/home/.local/share/dunehopper");
  setenv("XDG_DATA_HOME", (dir_ + "/xdg").c_str(), 1);
  EXPECT_EQ(Paths::ResolveDataDir(), dir_ + "/xdg/dunehopper");
  // The trailing slash is dropped, which keeps joined paths such as the settings path free of a
  // double slash.
  Paths::SetDataDirOverride(dir_ + "/given/");
  EXPECT_EQ(Paths::ResolveDataDir(), dir_ + "/given");
  EXPECT_EQ(Engine::Prefs::DefaultPath(), dir_ + "/given/settings.db");
  Paths::SetDataDirOverride("");
  EXPECT_EQ(Paths::ResolveDataDir(), dir_ + "/xdg/dunehopper");
}

TEST_F(DataFolder, MadeOnDemand) {
  Paths::SetDataDirOverride(dir_ + "/a/b/c");
  // Setting the override alone makes nothing on disk; the DataDir call below makes all three
  // levels.
  EXPECT_FALSE(fs::exists(dir_ + "/a"));
  EXPECT_EQ(Paths::DataDir(), dir_ + "/a/b/c");
  EXPECT_TRUE(fs::is_directory(dir_ + "/a/b/c"));
  EXPECT_EQ(Paths::DataFile("device_id"), dir_ + "/a/b/c/device_id");
  EXPECT_FALSE(fs::exists(dir_ + "/a/b/c/device_id"));
}

}  // namespace
