#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"

using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsType;
namespace fs = std::filesystem;

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs body in a child process and returns how the child ended (the raw wait status). The store
// must be closed in the parent first: a database connection must not cross a fork.
int RunInChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

class PrefsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dh_prefs_XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/settings.db";
  }
  void TearDown() override {
    Prefs::SetSaveHookForTests({});
    Prefs::Close();
    Engine::Clocks::Reset();
    chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }
  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path_));
  }
  // The first save of the crash tests: A=1 on disk.
  static void FirstSave(const std::string& path) {
    Prefs::Open(path);
    Prefs::SetInt("A", 1);
    if (!Prefs::Save()) _exit(10);
    Prefs::SetInt("A", 2);
    Prefs::SetString("B", "second");
  }
  std::string dir_;
  std::string path_;
};

TEST_F(PrefsStore, ValuesSurviveCloseAndOpenWithTheirTypes) {
  ASSERT_TRUE(Prefs::Open(path_));
  EXPECT_TRUE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::Path(), path_);
  Prefs::SetInt("coins", -2147483647 - 1);
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetFloat("nan", std::nanf(""));
  Prefs::SetString("name", std::string("a\nb|c \xE2\x80\xB0", 10));
  Prefs::SetString("nul", std::string("x\0y", 3));
  Prefs::SetString("", "empty key");
  Prefs::SetInt("gone", 5);
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteKey("gone");
  Prefs::SetInt("coins", 250);  // replaces, and the type may change on a later write
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("coins"), 250);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.f)));
  EXPECT_EQ(Prefs::GetString("name"), std::string("a\nb|c \xE2\x80\xB0", 10));
  EXPECT_EQ(Prefs::GetString("nul"), std::string("x\0y", 3));
  EXPECT_EQ(Prefs::GetString(""), "empty key");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_EQ(Prefs::TypeOf("coins"), PrefsType::Int);
  EXPECT_EQ(Prefs::TypeOf("volume"), PrefsType::Float);
  EXPECT_EQ(Prefs::TypeOf("name"), PrefsType::String);
  EXPECT_EQ(Prefs::TypeOf("gone"), PrefsType::None);
  // A Get of another type gives the default.
  EXPECT_EQ(Prefs::GetInt("name", 7), 7);
  EXPECT_EQ(Prefs::GetInt("volume", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("coins", 1.5f), 1.5f);
  EXPECT_EQ(Prefs::GetString("coins", "dflt"), "dflt");
  EXPECT_EQ(Prefs::GetString("missing"), "");
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
}

TEST_F(PrefsStore, WritesAreVisibleAtOnceAndOnlySaveReachesTheFile) {
  ASSERT_TRUE(Prefs::Open(path_));
  Prefs::SetInt("A", 1);
  EXPECT_EQ(Prefs::GetInt("A"), 1);
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
  // DeleteAll, then new keys and a delete, all in one save.
  Prefs::SetInt("B", 2);
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("A"));
  Prefs::SetInt("C", 3);
  Prefs::SetInt("D", 4);
  Prefs::DeleteKey("D");
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("A"));
  EXPECT_FALSE(Prefs::HasKey("B"));
  EXPECT_EQ(Prefs::GetInt("C"), 3);
  EXPECT_FALSE(Prefs::HasKey("D"));
}

// Appending reaches the file like any write, before and after a save; revisions change with
// every write and delete and never repeat; keys are listed by prefix.
TEST_F(PrefsStore, AppendRevisionsAndKeysByPrefix) {
  ASSERT_TRUE(Prefs::Open(path_));
  EXPECT_EQ(Prefs::Revision("L"), 0u);
  Prefs::AppendString("L", "1");
  const auto r1 = Prefs::Revision("L");
  EXPECT_NE(r1, 0u);
  Prefs::AppendString("L", "|2");
  const auto r2 = Prefs::Revision("L");
  EXPECT_NE(r2, r1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::AppendString("L", "|3");  // after a save: the whole value is written again
  Prefs::SetInt("N", 4);
  Prefs::AppendString("N", "x");    // a key that holds no text becomes the suffix
  Prefs::SetString("L_a", "");
  Prefs::SetString("Lb", "");
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetString("L"), "1|2|3");
  EXPECT_EQ(Prefs::GetString("N"), "x");
  EXPECT_EQ(Prefs::Keys("L"), (std::vector<std::string>{"L", "L_a", "Lb"}));
  EXPECT_EQ(Prefs::Keys("L_"), (std::vector<std::string>{"L_a"}));
  EXPECT_EQ(Prefs::Keys("Z"), std::vector<std::string>{});
  const auto loaded = Prefs::Revision("L");
  EXPECT_NE(loaded, 0u);
  EXPECT_NE(loaded, r2);
  Prefs::SetString("L", "1|2|3");  // the same text again is still a new revision
  EXPECT_NE(Prefs::Revision("L"), loaded);
  Prefs::DeleteKey("L");
  EXPECT_EQ(Prefs::Revision("L"), 0u);
}

TEST_F(PrefsStore, KilledProcessKeepsTheLastSaveWhole) {
  struct Case {
    const char* name;
    std::function<void()> second;  // what the child does after A=2 and B are set
    int expectA;
    bool expectB;
  };
  const Case cases[] = {
      {"killed before the second save", [] { kill(getpid(), SIGKILL); }, 1, false},
      {"killed inside the second save",
       [] {
         for (int i = 0; i < 500; ++i) Prefs::SetInt("bulk" + std::to_string(i), i);
         Prefs::SetSaveHookForTests([] {
           kill(getpid(), SIGKILL);
           return true;
         });
         Prefs::Save();
       },
       1, false},
      {"killed after the second save",
       [] {
         if (!Prefs::Save()) _exit(11);
         kill(getpid(), SIGKILL);
       },
       2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path_);
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    const std::string path = path_;
    const int status = RunInChild([&] {
      FirstSave(path);
      c.second();
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    Engine::Log::Capture cap;
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(cap.Count(LogLevel::Error, "Prefs"), 0);
    EXPECT_EQ(Prefs::GetInt("A"), c.expectA);
    EXPECT_EQ(Prefs::HasKey("B"), c.expectB);
    EXPECT_FALSE(Prefs::HasKey("bulk0"));
    EXPECT_FALSE(Prefs::HasKey("bulk499"));
    Prefs::Close();
  }
}

TEST_F(PrefsStore, FailedSaveReportsKeepsChangesAndLeavesThePreviousSave) {
  ASSERT_TRUE(Prefs::Open(path_));
  Prefs::SetInt("A", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("A", 2);
  Prefs::SetString("B", "x");
  Prefs::DeleteKey("nothing");
  Prefs::SetSaveHookForTests([] { return false; });
  {
    Engine::Log::Capture cap;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Prefs.Save : could not save the settings"));
  }
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  EXPECT_EQ(Prefs::GetInt("A"), 2);
  // The file still holds the first save: a process that dies now finds it.
  Prefs::Close();  // the hook is still in place, so this save fails too
  ASSERT_TRUE(Prefs::Open(path_));
  EXPECT_EQ(Prefs::GetInt("A"), 1);
  EXPECT_FALSE(Prefs::HasKey("B"));
  // Once the cause is gone the kept changes go out with the next save.
  Prefs::SetSaveHookForTests({});
  Prefs::SetInt("A", 2);
  Prefs::SetSaveHookForTests([] { return false; });
  EXPECT_FALSE(Prefs::Save());
  Prefs::SetSaveHookForTests({});
  EXPECT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("A"), 2);
}

TEST_F(PrefsStore, SaveOnAFullDiskFailsWithoutHarm) {
  ASSERT_TRUE(Prefs::Open(path_));
  Prefs::SetInt("A", 1);
  Prefs::SetString("small", "kept");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  // The child may grow no file beyond 64 KiB: the big value cannot be written.
  const std::string path = path_;
  const int status = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    Engine::Log::Capture cap;
    if (!Prefs::Open(path)) _exit(20);
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    Prefs::SetInt("A", 2);
    Prefs::SetString("big", std::string(1 << 20, 'x'));
    if (Prefs::Save()) _exit(21);
    if (!cap.Contains(LogLevel::Error, "Prefs.Save : could not save")) _exit(22);
    if (!Prefs::HasUnsavedChanges() || Prefs::GetInt("A") != 2) _exit(23);
    kill(getpid(), SIGKILL);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
  ASSERT_TRUE(Prefs::Open(path_));
  EXPECT_EQ(Prefs::GetInt("A"), 1);
  EXPECT_EQ(Prefs::GetString("small"), "kept");
  EXPECT_FALSE(Prefs::HasKey("big"));
}

TEST_F(PrefsStore, ReadOnlyFileFailsToSave) {
  if (geteuid() == 0) GTEST_SKIP() << "file modes do not bind the root user";
  ASSERT_TRUE(Prefs::Open(path_));
  Prefs::SetInt("A", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  chmod(path_.c_str(), 0444);
  ASSERT_TRUE(Prefs::Open(path_));
  Prefs::SetInt("A", 2);
  Engine::Log::Capture cap;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Prefs.Save"));
  Prefs::Close();
  chmod(path_.c_str(), 0644);
  ASSERT_TRUE(Prefs::Open(path_));
  EXPECT_EQ(Prefs::GetInt("A"), 1);
}

TEST_F(PrefsStore, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  // A fixed clock names the kept copy.
  Engine::Clocks::Set(std::make_shared<Engine::ManualClock>(Engine::DateTime(2026, 12, 27, 13, 5, 9).Ticks()));
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"garbage bytes", [](const std::string& p) { WriteFile(p, std::string(5000, '\x5a') + "not a database"); }},
      {"foreign table layout",
       [](const std::string& p) {
         Prefs::Open(p);
         Prefs::Close();
         // Overwrite with a valid database whose kv table lacks the type column.
         fs::remove(p);
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, value)", nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       }},
      {"damaged pages",
       [](const std::string& p) {
         Prefs::Open(p);
         for (int i = 0; i < 2000; ++i) Prefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
         Prefs::Close();
         std::string bytes = ReadWholeFile(p);
         ASSERT_GT(bytes.size(), 16384u);
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xa5 ^ (i * 31));
         WriteFile(p, bytes);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage(path_);
    const std::string before = ReadWholeFile(path_);
    Engine::Log::Capture cap;
    ASSERT_TRUE(Prefs::Open(path_));
    const std::string aside = path_ + ".broken-20261227-130509" + (n ? "-" + std::to_string(n + 1) : "");
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "moved it aside to \"" + aside + "\"")) << cap.Lines().size();
    EXPECT_TRUE(ReadWholeFile(aside) == before);  // kept as it was
    EXPECT_FALSE(Prefs::HasKey("key0"));
    Prefs::SetInt("fresh", 1);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
    Prefs::Close();
    ++n;
  }
}

TEST_F(PrefsStore, UnusablePlaceFallsBackToMemoryAndSavesReportFailure) {
  WriteFile(dir_ + "/plain", "a file, not a folder");
  Engine::Log::Capture cap;
  EXPECT_FALSE(Prefs::Open(dir_ + "/plain/settings.db"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Prefs.Open"));
  EXPECT_FALSE(Prefs::IsOpen());
  Prefs::SetInt("A", 3);
  EXPECT_EQ(Prefs::GetInt("A"), 3);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Prefs.Save"));
  EXPECT_TRUE(ReadWholeFile(dir_ + "/plain") == "a file, not a folder");
}

TEST_F(PrefsStore, MemoryStoreBeforeOpenAndRepeatedOpenClose) {
  Prefs::Close();
  EXPECT_FALSE(Prefs::IsOpen());
  Prefs::SetInt("mem", 1);
  EXPECT_EQ(Prefs::GetInt("mem"), 1);
  EXPECT_TRUE(Prefs::Save());
  Prefs::OpenInMemory();
  EXPECT_FALSE(Prefs::HasKey("mem"));
  // Open and close many times in one process; Close saves what is pending.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("n", -1), i - 1);
    Prefs::SetInt("n", i);
    EXPECT_TRUE(Prefs::Close());
  }
  ASSERT_TRUE(Prefs::Open(path_));
  EXPECT_EQ(Prefs::GetInt("n"), 49);
  // A folder that does not exist yet is made.
  ASSERT_TRUE(Prefs::Open(dir_ + "/a/b/settings.db"));
  Prefs::SetInt("deep", 1);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_TRUE(fs::exists(dir_ + "/a/b/settings.db"));
}

}  // namespace
