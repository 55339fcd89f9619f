/*
 * Runs the config tool as a separate process and judges it by exit status and by the files it
 * writes. The steps depend on their order, since later ones read the scrambled file made by the
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "TestPrograms.h"
#include "core/config/CoreDataConfigLoader.h"
#include "platform/resources.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  // Binary mode keeps the comparison byte for byte.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int RunTool(const std::string& args) {
  const std::string command = std::string(DH_CONFIGTOOL_BINARY) + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status that must be decoded; a tool killed by a signal gives -1,
  // which matches no expected code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ConfigToolTest, ScramblesChecksAndUnscramblesTheSample) {
  // The process id keeps simultaneous runs out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("dh_configtool_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path sample = fs::path(Engine::Resources::ContentDir()) / "resources/Config/dunehopper_v2.json";
  const fs::path scrambled = dir / "dunehopper_v2.android", back = dir / "back.json";

  ASSERT_EQ(RunTool("scramble " + sample.string() + " " + scrambled.string()), 0);
  EXPECT_NE(ReadAll(scrambled), ReadAll(sample));
  EXPECT_EQ(RunTool("check " + scrambled.string()), 0);
  EXPECT_EQ(RunTool("check " + sample.string()), 0) << "a readable file is checked as it is";
  ASSERT_EQ(RunTool("unscramble " + scrambled.string() + " " + back.string()), 0);
  EXPECT_EQ(ReadAll(back), ReadAll(sample));

  EXPECT_EQ(RunTool("check " + scrambled.string() + " --key 0x11223344"), 1) << "another key does not read";
  EXPECT_EQ(RunTool("unscramble " + scrambled.string() + " " + back.string() + " --key 12345"), 1);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool opens it.
  std::ofstream(dir / "short.json") << R"({"hash": "x", "Roulette": {"sectors": []}})";
  EXPECT_EQ(RunTool("check " + (dir / "short.json").string()), 1) << "a configuration that would be refused fails the check";
  // An unknown command gives 2, distinct from the 1 of a failed check.
  EXPECT_EQ(RunTool("frobnicate"), 2);
  fs::remove_all(dir);
}
