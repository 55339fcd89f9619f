#pragma once
// A content folder of the test's own: the game reads its resources from there while it lives, and
// the test writes the files it wants read. Named by the process and the test, so tests running
// side by side never share one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/resources.h"

namespace DH::Testing {

class ContentFolder {
 public:
  explicit ContentFolder(const std::string& kind) : saved_(Engine::Resources::ContentDir()) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("dh_" + kind + "_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "resources");
    Engine::Resources::SetContentDir(dir_.string());
  }
  ~ContentFolder() {
    Engine::Resources::SetContentDir(saved_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  // Writes a file under resources/, with the folders it needs.
  void Write(const std::string& path, const std::string& text) const {
    const std::filesystem::path p = dir_ / "resources" / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::string saved_;
  std::filesystem::path dir_;
};

}  // namespace DH::Testing
