/*
 * Checks how a device gets a lasting identifier and how the system language is read from the
 * locale. The identifier is 32 lower-case hex digits in a device_id file, with a copy in the
 * settings store that is used when the file is damaged. Setting the identifier folder makes the
 * next call read the file again, so the tests use it to stand for a restart; they open the
 * settings store first so that the copy can be found. The language tests need no files, only
 * locale strings and environment variables.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"

using Engine::Device;
using Engine::LogLevel;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The casts matter because isxdigit and isupper are undefined for negative char values. Upper-case
// digits are refused even though isxdigit accepts them.
bool IsHexId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

class DeviceId : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dh_device_XXXXXX";
    dir_ = mkdtemp(tmpl);
    file_ = dir_ + "/device_id";
    Device::SetIdentifierFolder(dir_);
  }
  void TearDown() override {
    // Lets go of any settings file under dir_ before the folder is removed, and leaves no copy of
    // the identifier for the next test.
    Engine::Prefs::OpenInMemory();
    Device::SetIdentifierFolder("");
    fs::remove_all(dir_);
  }
  std::string dir_, file_;
};

TEST_F(DeviceId, MadeOnceAndKeptAcrossRestarts) {
  const std::string id = Device::UniqueIdentifier();
  EXPECT_TRUE(IsHexId(id)) << id;
  EXPECT_EQ(Device::UniqueIdentifier(), id);
  EXPECT_EQ(ReadFile(file_), id + "\n");
  Device::SetIdentifierFolder(dir_);  // a new process reads the file again
  Engine::Log::Capture cap;
  EXPECT_EQ(Device::UniqueIdentifier(), id);
  EXPECT_EQ(cap.Count(LogLevel::Warning, "Device"), 0);
  // Another device (folder) gets its own identifier.
  const std::string other = dir_ + "/other";
  Device::SetIdentifierFolder(other);
  EXPECT_NE(Device::UniqueIdentifier(), id);
  EXPECT_TRUE(fs::exists(other + "/device_id"));
}

// The settings file keeps a copy of the identifier, saved with it: a damaged file gives way to
// it (and is repaired), so the device keeps its identifier; a missing file is a new device.
TEST_F(DeviceId, ADamagedFileGivesWayToTheCopyInTheSettings) {
  const std::string settings = dir_ + "/settings.db";
  ASSERT_TRUE(Engine::Prefs::Open(settings));
  const std::string id = Device::UniqueIdentifier();
  ASSERT_TRUE(Engine::Prefs::Close());  // the copy is saved with the settings

  // An empty file, text that is not hex, and valid hex of only 8 digits instead of 32 each count
  // as damage.
  for (const char* damage : {"", "garbage", "ffffffff"}) {
    SCOPED_TRACE(damage);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << damage;
    ASSERT_TRUE(Engine::Prefs::Open(settings));
    Device::SetIdentifierFolder(dir_);  // a new process
    Engine::Log::Capture cap;
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "restored it from the copy in the settings file"));
    EXPECT_EQ(ReadFile(file_), id + "\n") << "the file is repaired";
    ASSERT_TRUE(Engine::Prefs::Close());
  }
  // The copy gives way to a good file, and follows it.
  const std::string other(32, 'b');
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << other;
  ASSERT_TRUE(Engine::Prefs::Open(settings));
  Device::SetIdentifierFolder(dir_);
  EXPECT_EQ(Device::UniqueIdentifier(), other);
  ASSERT_TRUE(Engine::Prefs::Close());
  // Breaking the file again shows which identifier the copy now holds: it took over the b's when
  // the good file was read, and the Close above saved them.
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << "broken";
  ASSERT_TRUE(Engine::Prefs::Open(settings));
  Device::SetIdentifierFolder(dir_);
  EXPECT_EQ(Device::UniqueIdentifier(), other);
  ASSERT_TRUE(Engine::Prefs::Close());
  // Without the file this is another device: a new identifier.
  fs::remove(file_);
  ASSERT_TRUE(Engine::Prefs::Open(settings));
  Device::SetIdentifierFolder(dir_);
  const std::string fresh = Device::UniqueIdentifier();
  EXPECT_NE(fresh, other);
  EXPECT_TRUE(IsHexId(fresh));
  // The copy is no setting.
  EXPECT_TRUE(Engine::Prefs::Keys().empty());
}

TEST_F(DeviceId, BadFileIsReplacedWithAWarning) {
  const std::string good(32, 'a');
  struct Case {
    const char* name;
    std::optional<std::string> contents;  // nullopt: a folder stands where the file should be
    bool replaced;
  };
  // Lengths 31 and 33 stand on both sides of the required 32. The binary case is 3 + 29 = 32
  // bytes, so it has the right length and fails on its content alone.
  const Case cases[] = {
      {"valid", good + "\n", false},
      {"valid without newline", good, false},
      {"empty", std::string(), true},
      {"too short", std::string(31, 'a'), true},
      {"too long", std::string(33, 'a'), true},
      {"upper case", std::string(32, 'A'), true},
      {"not hex", std::string(31, 'a') + "g", true},
      {"binary", std::string("\0\xff\x01", 3) + std::string(29, 'a'), true},
      {"a folder", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_);
    if (c.contents) {
      std::ofstream(file_, std::ios::binary) << *c.contents;
    } else {
      fs::create_directory(file_);
    }
    Engine::Prefs::OpenInMemory();  // no settings, so no copy of the identifier either
    Device::SetIdentifierFolder(dir_);
    Engine::Log::Capture cap;
    const std::string id = Device::UniqueIdentifier();
    EXPECT_TRUE(IsHexId(id));
    EXPECT_EQ(id == good, !c.replaced);
    EXPECT_EQ(cap.Contains(LogLevel::Warning, "Device.UniqueIdentifier"), c.replaced);
    EXPECT_EQ(Device::UniqueIdentifier(), id);  // stable for the rest of the run
    // With a folder in the way the test asks only for an identifier that stays the same during the
    // run; the rewritten file and the restart are checked for the other replaced cases.
    if (c.replaced && c.contents) {
      EXPECT_EQ(ReadFile(file_), id + "\n");
      Device::SetIdentifierFolder(dir_);
      EXPECT_EQ(Device::UniqueIdentifier(), id);
    }
  }
}

TEST(DeviceLanguage, FromLocale) {
  // An encoding or a modifier may follow the name, '-' serves like '_', and letter case does not
  // matter. For Chinese the territory decides the result: zh_CN, zh_TW and plain zh give three
  // different names. A language that is not recognised gives "Unknown", while C, POSIX and an
  // empty locale give English.
  const std::pair<const char*, const char*> cases[] = {
      {"en_US.UTF-8", "English"},   {"en", "English"},          {"de_DE.UTF-8", "German"},
      {"pt_BR.UTF-8", "Portuguese"}, {"ru_RU.KOI8-R", "Russian"}, {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_TW.Big5", "ChineseTraditional"}, {"zh", "Chinese"},   {"nb_NO.UTF-8", "Norwegian"},
      {"sr_RS@latin", "SerboCroatian"}, {"fr-CA", "French"},     {"C", "English"},
      {"C.UTF-8", "English"},       {"POSIX", "English"},       {"", "English"},
      {"xx_YY.UTF-8", "Unknown"},   {"JA_JP", "Japanese"},
  };
  for (const auto& [locale, name] : cases) EXPECT_EQ(Device::LanguageFromLocale(locale), name) << locale;
}

TEST(DeviceLanguage, EnvironmentOrder) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved[] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
  // Copies the values, since the text getenv points to may change with the setenv and unsetenv
  // calls below.
  for (auto& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
  EXPECT_EQ(Device::SystemLanguage(), "English");
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(Device::SystemLanguage(), "French");
  // Each variable set from here on outranks the ones set before it: LC_ALL over LC_MESSAGES over
  // LANG.
  setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
  EXPECT_EQ(Device::SystemLanguage(), "Italian");
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(Device::SystemLanguage(), "German");
  setenv("LC_ALL", "", 1);  // empty counts as unset
  EXPECT_EQ(Device::SystemLanguage(), "Italian");
  // EXPECT failures do not end the test, so this restore is reached even then and later tests see
  // the old environment.
  for (auto& s : saved) {
    if (s.value) setenv(s.name, s.value->c_str(), 1);
    else unsetenv(s.name);
  }
}

}  // namespace
