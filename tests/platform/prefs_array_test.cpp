/*
 * Checks how arrays and quaternions are written into the key-value settings store as text and read
 * back. Numbers and booleans are joined with '|' and strings with newlines, and the expected texts
 * pin that stored form. The tests write through PrefsArray and look at or plant the raw text
 * through Prefs, so both work on the same store. The fixture starts each test on an in-memory
 * store; the last test opens a real file instead, to show that arrays outlast a close.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"

using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsArray;
using Engine::Quaternion;

namespace {

class PrefsArrays : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::OpenInMemory(); }
  void TearDown() override { Prefs::Close(); }
};

TEST_F(PrefsArrays, WrittenTextsAndRoundTrips) {
  PrefsArray::SetIntArray("ints", {1, 2, 3});
  EXPECT_EQ(Prefs::GetString("ints"), "1|2|3");
  PrefsArray::SetIntArray("limits", {INT_MIN, 0, INT_MAX});
  EXPECT_EQ(PrefsArray::GetIntArray("limits"), (std::vector<int>{INT_MIN, 0, INT_MAX}));
  PrefsArray::SetBoolArray("bools", {true, false, true});
  EXPECT_EQ(Prefs::GetString("bools"), "True|False|True");
  EXPECT_EQ(PrefsArray::GetBoolArray("bools"), (std::vector<bool>{true, false, true}));
  // Strings are separated by newlines, so a '|' inside an element needs no escaping, and the empty
  // second element shows up as two newlines in a row.
  const std::vector<std::string> texts = {"a", "", "b c|d", "1=19"};
  EXPECT_TRUE(PrefsArray::SetStringArray("texts", texts));
  EXPECT_EQ(Prefs::GetString("texts"), "a\n\nb c|d\n1=19");
  EXPECT_EQ(PrefsArray::GetStringArray("texts"), texts);
  // One empty string is stored as an empty text under an existing key, whereas an empty array
  // removes the key; that is how the two stay apart on reading.
  EXPECT_TRUE(PrefsArray::SetStringArray("one empty", {""}));
  EXPECT_EQ(PrefsArray::GetStringArray("one empty"), std::vector<std::string>{""});
  // The lottery's packed prizes: whole numbers stay whole, fractions come back exactly.
  PrefsArray::SetQuaternion("prize", {3, -15000, 15000, 3});
  EXPECT_EQ(Prefs::GetString("prize"), "3|-15000|15000|3");
  EXPECT_EQ(PrefsArray::GetQuaternion("prize"), Quaternion(3, -15000, 15000, 3));
  // 3.4028235e38f is the largest float and 1e-7f a small fraction, so the text must carry enough
  // digits and range for both. The array is stored as a flat list, here eight numbers, four for
  // each quaternion.
  const std::vector<Quaternion> quats = {{0.1f, -2.5f, 1e-7f, 3.4028235e38f}, {1, 2, 3, 4}};
  PrefsArray::SetQuaternionArray("prizes", quats);
  EXPECT_EQ(PrefsArray::GetQuaternionArray("prizes"), quats);
}

TEST_F(PrefsArrays, EmptyArraysDeleteAndMissingKeysReadEmpty) {
  for (const char* key : {"i", "b", "t", "q"}) Prefs::SetString(key, "1");
  PrefsArray::SetIntArray("i", {});
  PrefsArray::SetBoolArray("b", {});
  EXPECT_TRUE(PrefsArray::SetStringArray("t", {}));
  PrefsArray::SetQuaternionArray("q", {});
  for (const char* key : {"i", "b", "t", "q"}) EXPECT_FALSE(Prefs::HasKey(key)) << key;
  Engine::Log::Capture cap;
  EXPECT_TRUE(PrefsArray::GetIntArray("none").empty());
  EXPECT_TRUE(PrefsArray::GetBoolArray("none").empty());
  EXPECT_TRUE(PrefsArray::GetStringArray("none").empty());
  EXPECT_TRUE(PrefsArray::GetQuaternionArray("none").empty());
  // An optional equals a plain vector only when it holds one, so this shows that a missing key is
  // a successful read of an empty array, not a failed one.
  EXPECT_EQ(PrefsArray::TryGetIntArray("none"), std::vector<int>{});
  EXPECT_EQ(PrefsArray::GetQuaternion("none", {1, 2, 3, 4}), Quaternion(1, 2, 3, 4));
  EXPECT_EQ(PrefsArray::GetQuaternion("none"), Quaternion::identity());
  EXPECT_EQ(cap.Count(LogLevel::Error, ""), 0);
}

TEST_F(PrefsArrays, MalformedTextsFailTheRead) {
  enum Kind { Ints, Bools, Quat, Quats };
  struct Case {
    Kind kind;
    const char* stored;
    bool ok;
  };
  // A field between separators may not be empty, so "1|2|" fails on its third field. 2147483648 is
  // one above INT_MAX, and 1e99 is beyond the float range. A quaternion array needs a multiple of
  // four numbers: eight make two quaternions, five fail.
  const Case cases[] = {
      {Ints, " 1| 2 ", true},   // blanks around a number are allowed, as the runtime's reader does
      {Ints, "1|x|3", false},   {Ints, "", false},         {Ints, "1||2", false},
      {Ints, "1|2|", false},    {Ints, "2147483648", false}, {Ints, "1.5", false},
      {Ints, "1,2", false},     {Ints, "True", false},
      {Bools, "true| FALSE", true}, {Bools, "True|1", false}, {Bools, "", false}, {Bools, "Yes", false},
      {Quat, "1|2|3|4", true},  {Quat, "1|2|3", false},    {Quat, "1|2|3|4|5", false}, {Quat, "1|2|x|4", false},
      {Quat, "1,5|2|3|4", false},
      {Quats, "1|2|3|4|5|6|7|8", true}, {Quats, "1|2|3|4|5", false}, {Quats, "", false},
      {Quats, "1|2|3|1e99", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Prefs::SetString("k", c.stored);
    Engine::Log::Capture cap;
    std::string failure;
    bool ok = false;
    switch (c.kind) {
      case Ints:
        ok = PrefsArray::TryGetIntArray("k", &failure).has_value();
        // The plain getter runs only after a failed Try, so each bad case logs exactly one error,
        // the count checked after the switch.
        if (!ok) {
          EXPECT_TRUE(PrefsArray::GetIntArray("k").empty());
        }
        break;
      case Bools:
        ok = PrefsArray::TryGetBoolArray("k", &failure).has_value();
        if (!ok) {
          EXPECT_TRUE(PrefsArray::GetBoolArray("k").empty());
        }
        break;
      case Quat:
        ok = PrefsArray::TryGetQuaternion("k", &failure).has_value();
        if (!ok) {
          EXPECT_EQ(PrefsArray::GetQuaternion("k", {9, 9, 9, 9}), Quaternion(9, 9, 9, 9));
        }
        break;
      case Quats:
        ok = PrefsArray::TryGetQuaternionArray("k", &failure).has_value();
        if (!ok) {
          EXPECT_TRUE(PrefsArray::GetQuaternionArray("k").empty());
        }
        break;
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(failure.empty(), c.ok);
    // The Try forms leave the message to the caller; the plain forms write it.
    EXPECT_EQ(cap.Count(LogLevel::Error, "PrefsArray.Get"), c.ok ? 0 : 1);
    if (!c.ok) {
          EXPECT_TRUE(cap.Contains(LogLevel::Error, failure));
        }
  }
  EXPECT_EQ(PrefsArray::GetIntArray("k"), std::vector<int>{});  // the last stored text was bad
  Prefs::SetString("k", " 1| 2 ");
  EXPECT_EQ(PrefsArray::GetIntArray("k"), (std::vector<int>{1, 2}));
  // A key holding a number is not an array text.
  Prefs::SetInt("n", 5);
  Engine::Log::Capture cap;
  EXPECT_FALSE(PrefsArray::TryGetIntArray("n"));
  EXPECT_TRUE(PrefsArray::GetStringArray("n").empty());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "PrefsArray.GetStringArray : key \"n\" holds a number"));
}

TEST_F(PrefsArrays, TextWithANewlineIsRefused) {
  PrefsArray::SetStringArray("t", {"kept"});
  Engine::Log::Capture cap;
  // Joined as it is, "b\nc" would come back as two elements, so the whole write is refused and the
  // old value stays. Elements are numbered from 0 in the message, hence element 1.
  EXPECT_FALSE(PrefsArray::SetStringArray("t", {"a", "b\nc"}));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "PrefsArray.SetStringArray : element 1"));
  EXPECT_EQ(PrefsArray::GetStringArray("t"), std::vector<std::string>{"kept"});
}

TEST_F(PrefsArrays, ArraysSurviveTheFile) {
  char tmpl[] = "/tmp/dh_prefs_array_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string path = dir + "/settings.db";
  ASSERT_TRUE(Prefs::Open(path));
  PrefsArray::SetIntArray("AllLevels", {3, 19, 7});
  PrefsArray::SetStringArray("Level_19", {"1=19", "3=120.5", "4=8.25"});
  PrefsArray::SetQuaternionArray("LotteryGeneratedPrizes", {{3, -15000, 15000, 3}, {1, 12, -1, 1}});
  ASSERT_TRUE(Prefs::Save());
  // Closing and opening again drops the values held in memory, so the reads below can only come
  // from the file.
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(PrefsArray::GetIntArray("AllLevels"), (std::vector<int>{3, 19, 7}));
  EXPECT_EQ(PrefsArray::GetStringArray("Level_19"), (std::vector<std::string>{"1=19", "3=120.5", "4=8.25"}));
  EXPECT_EQ(PrefsArray::GetQuaternionArray("LotteryGeneratedPrizes").size(), 2u);
  Prefs::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
