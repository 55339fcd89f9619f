// The rules by which the server combines two profile documents, key prefix by key prefix.
#include <gtest/gtest.h>

#include "server/ProfileMerge.h"

namespace {

using SyncServer::Json;
using SyncServer::MergeProfiles;

struct MergeCase {
  const char* name;
  const char* stored;
  const char* incoming;
  const char* base;  // nullptr: the device's base is not known
  const char* expected;
};

class ProfileMergeRules : public ::testing::TestWithParam<MergeCase> {};

TEST_P(ProfileMergeRules, CombinesAsThePrefixSays) {
  const MergeCase& c = GetParam();
  const Json base = c.base ? Json::parse(c.base) : Json();
  const Json got = MergeProfiles(Json::parse(c.stored), Json::parse(c.incoming), c.base ? &base : nullptr);
  EXPECT_EQ(got, Json::parse(c.expected)) << got.dump();
  // The server reads of a device's base only what a merge uses of it: the outcome is the same.
  if (c.base) {
    const auto slim = SyncServer::ReadBase(c.base);
    ASSERT_TRUE(slim.has_value());
    EXPECT_EQ(MergeProfiles(Json::parse(c.stored), Json::parse(c.incoming), &*slim), got) << slim->dump();
  }
}

const MergeCase kCases[] = {
    {"totals add what the device did since its base", R"({"acc_n":150})", R"({"acc_n":90})", R"({"acc_n":100})",
     R"({"acc_n":140})"},
    {"totals without a base take the larger", R"({"acc_n":150,"acc_m":1})", R"({"acc_n":90,"acc_m":7})", nullptr,
     R"({"acc_n":150,"acc_m":7})"},
    {"a total missing from the base counts from zero", R"({"acc_n":5})", R"({"acc_n":3})", R"({})", R"({"acc_n":8})"},
    {"amounts never drop below zero", R"({"acc_n":10})", R"({"acc_n":0})", R"({"acc_n":50})", R"({"acc_n":0})"},
    {"32-bit totals stay within 32 bits", R"({"acc_n":2000000000})", R"({"acc_n":2000000000})", R"({})",
     R"({"acc_n":2147483647})"},
    {"64-bit totals (play time in ticks) add beyond 32 bits", R"({"acc_TotalGameTime":30000000000})",
     R"({"acc_TotalGameTime":50000000000})", R"({"acc_TotalGameTime":20000000000})",
     R"({"acc_TotalGameTime":60000000000})"},
    {"fractional totals", R"({"acc_TotalFlyTime":1.5})", R"({"acc_TotalFlyTime":2.5})", R"({"acc_TotalFlyTime":1.0})",
     R"({"acc_TotalFlyTime":3.0})"},
    {"total lists add element by element", R"({"acc_Try":[1,2,3]})", R"({"acc_Try":[2,2]})", R"({"acc_Try":[1,1]})",
     R"({"acc_Try":[2,3,3]})"},
    {"records take the larger, lists element by element", R"({"repmax_a":3,"repmax_s":[0,2,1]})",
     R"({"repmax_a":2,"repmax_s":[1,1,1,2]})", R"({"repmax_a":9})", R"({"repmax_a":3,"repmax_s":[1,2,1,2]})"},
    {"repold keeps the stored value", R"({"repold_Old":5})", R"({"repold_Old":9,"repold_New":1})", nullptr,
     R"({"repold_Old":5,"repold_New":1})"},
    {"sets are united, stored order first", R"({"set_E":["a","b"],"set_I":[3,1]})", R"({"set_E":["c","a"],"set_I":[1,2]})",
     nullptr, R"({"set_E":["a","b","c"],"set_I":[3,1,2]})"},
    {"service values are the device's", R"({"service_language":"English","service_IDFA":"x"})",
     R"({"service_language":"German","service_IDFA":"y"})", nullptr,
     R"({"service_language":"German","service_IDFA":"y"})"},
    {"levels and parts are united and combined member by member",
     R"({"acc_AllLevels":{"1":{"LevelId":1,"repmax_WasComplete":1,"acc_CountOfTryKey":4}},
         "acc_PartN":{"12":{"repmax_count":2,"repmax_level":1}}})",
     R"({"acc_AllLevels":{"1":{"LevelId":1,"repmax_WasComplete":0,"acc_CountOfTryKey":6},"2":{"LevelId":2}},
         "acc_PartN":{"12":{"repmax_count":1,"repmax_level":3},"20":{"repmax_count":1}}})",
     R"({"acc_AllLevels":{"1":{"acc_CountOfTryKey":3}}})",
     R"({"acc_AllLevels":{"1":{"LevelId":1,"repmax_WasComplete":1,"acc_CountOfTryKey":7},"2":{"LevelId":2}},
         "acc_PartN":{"12":{"repmax_count":2,"repmax_level":3},"20":{"repmax_count":1}}})"},
    {"balances under Currency are amounts", R"({"Currency":{"acc_COINS":1500,"acc_CRYSTALS":10}})",
     R"({"Currency":{"acc_COINS":800,"acc_CRYSTALS":12}})", R"({"Currency":{"acc_COINS":1000,"acc_CRYSTALS":10}})",
     R"({"Currency":{"acc_COINS":1300,"acc_CRYSTALS":12}})"},
    {"a record run's time points go with the better record",
     R"({"acc_AllLevels":{"1":{"repmax_RecordMileage":300.5,"unique_RecordTimePoints":[1.0,2.0]},
                          "2":{"repmax_RecordMileage":10,"unique_RecordTimePoints":[5.0]}}})",
     R"({"acc_AllLevels":{"1":{"repmax_RecordMileage":200,"unique_RecordTimePoints":[9.0]},
                          "2":{"repmax_RecordMileage":20,"unique_RecordTimePoints":[6.0,7.0]}}})",
     nullptr,
     R"({"acc_AllLevels":{"1":{"repmax_RecordMileage":300.5,"unique_RecordTimePoints":[1.0,2.0]},
                          "2":{"repmax_RecordMileage":20,"unique_RecordTimePoints":[6.0,7.0]}}})"},
    {"level and experience come together from the larger total",
     R"({"repmax_UserLevel":7,"acc_UserExperience":10,"acc_UserExperienceTotal":900})",
     R"({"repmax_UserLevel":6,"acc_UserExperience":350,"acc_UserExperienceTotal":850})",
     R"({"repmax_UserLevel":5,"acc_UserExperience":100,"acc_UserExperienceTotal":600})",
     R"({"repmax_UserLevel":7,"acc_UserExperience":10,"acc_UserExperienceTotal":900})"},
    {"different kinds of value: the device's", R"({"acc_n":[1],"repmax_x":{"a":1},"other":1})",
     R"({"acc_n":5,"repmax_x":2,"other":"t"})", nullptr, R"({"acc_n":5,"repmax_x":2,"other":"t"})"},
    {"only a base's totals count, wherever they stand",
     R"({"acc_n":5,"set_E":["a"],"Currency":{"acc_COINS":100},"acc_L":{"1":{"acc_t":4,"repmax_r":2}},"acc_A":[1,1]})",
     R"({"acc_n":9,"set_E":["b"],"Currency":{"acc_COINS":70},"acc_L":{"1":{"acc_t":6,"repmax_r":1}},"acc_A":[3,1]})",
     R"({"acc_n":4,"set_E":["a",{"acc_n":100}],"Currency":{"acc_COINS":80,"name":"x"},"repmax_r":[{"acc_t":1}],
         "acc_L":{"1":{"acc_t":3,"repmax_r":9,"LevelId":1}},"acc_A":[1,0],"other":{"acc_n":50}})",
     R"({"acc_n":10,"set_E":["a","b"],"Currency":{"acc_COINS":90},"acc_L":{"1":{"acc_t":7,"repmax_r":2}},"acc_A":[3,2]})"},
    {"a set entry is the same id whatever form its number takes, and counts once",
     R"({"set_I":[1,2],"set_E":["a"]})", R"({"set_I":[2.0,3,3,1,4.5,4.5],"set_E":["a","A","a"]})", nullptr,
     R"({"set_I":[1,2,3,4.5],"set_E":["a","A"]})"},
    {"sets of lists and objects compare them whole", R"({"set_L":[[1,2],{"a":1}]})",
     R"({"set_L":[[2,1],[1,2],{"a":1},{"a":2}]})", nullptr, R"({"set_L":[[1,2],{"a":1},[2,1],{"a":2}]})"},
    {"keys on one side only are kept", R"({"acc_TrophyN":{"Trophy_5":{"repmax_keyState":2}},"a_only":1})",
     R"({"acc_TrophyN":{"Trophy_9":{"repmax_keyState":1}},"b_only":2})", nullptr,
     R"({"acc_TrophyN":{"Trophy_5":{"repmax_keyState":2},"Trophy_9":{"repmax_keyState":1}},"a_only":1,"b_only":2})"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileMergeRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MergeCase>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return n;
                         });

// Merging what the server already holds with the same document changes nothing; repeating a
// merge with the base the device reports does not count its progress twice.
TEST(ProfileMerge, RepeatingAMergeCountsNothingTwice) {
  const Json stored = Json::parse(R"({"Currency":{"acc_COINS":1000},"acc_totalCountOfRace":9,"set_E":["a"]})");
  const Json device = Json::parse(R"({"Currency":{"acc_COINS":1200},"acc_totalCountOfRace":12,"set_E":["b"]})");
  const Json base = Json::parse(R"({"Currency":{"acc_COINS":1100},"acc_totalCountOfRace":10,"set_E":[]})");
  const Json once = MergeProfiles(stored, device, &base);
  EXPECT_EQ(once["Currency"]["acc_COINS"], 1100);
  EXPECT_EQ(once["acc_totalCountOfRace"], 11);
  // The device's base is now what it sent: sending it again adds nothing.
  const Json twice = MergeProfiles(once, device, &device);
  EXPECT_EQ(twice, once);
  EXPECT_EQ(MergeProfiles(once, once, nullptr), once);
}

// Objects larger than a glance (the trophies, the levels) are combined member by member as
// small ones are, whatever order either side writes its members in.
TEST(ProfileMerge, LargeObjectsAreCombinedMemberByMemberInAnyOrder) {
  Json stored = Json::object(), incoming = Json::object(), base = Json::object(), expected = Json::object();
  constexpr int kMembers = 300;
  for (int k = 0; k < kMembers; ++k) stored["Trophy_" + std::to_string(k)] = {{"repmax_keyState", k % 3}, {"acc_n", 10}};
  for (int k = kMembers + 49; k >= 50; --k) incoming["Trophy_" + std::to_string(k)] = {{"repmax_keyState", 1}, {"acc_n", 12}};
  for (int k = 0; k < kMembers; k += 2) base["Trophy_" + std::to_string(k)] = {{"acc_n", 10}};
  for (int k = 0; k < kMembers; ++k) {
    const bool both = k >= 50;
    // Two more than its base; a member the base lacks counts from zero.
    const int acc = !both ? 10 : (k % 2 == 0 ? 12 : 22);
    expected["Trophy_" + std::to_string(k)] = {{"repmax_keyState", both ? std::max(k % 3, 1) : k % 3}, {"acc_n", acc}};
  }
  for (int k = kMembers + 49; k >= kMembers; --k) expected["Trophy_" + std::to_string(k)] = {{"repmax_keyState", 1}, {"acc_n", 12}};
  const Json baseDoc = {{"acc_TrophyN", base}};
  const Json got = MergeProfiles(Json{{"acc_TrophyN", stored}}, Json{{"acc_TrophyN", incoming}}, &baseDoc);
  EXPECT_EQ(got, (Json{{"acc_TrophyN", expected}})) << got.dump().substr(0, 500);
  // The stored members keep their order, the device's new ones follow in theirs.
  auto it = got["acc_TrophyN"].begin();
  EXPECT_EQ(it.key(), "Trophy_0");
  std::advance(it, kMembers);
  EXPECT_EQ(it.key(), "Trophy_" + std::to_string(kMembers + 49));
}

// A document is read as the library reads it, members in their order (a key written twice keeps
// its first place and its last value), and refused, with the reason, past a limit.
TEST(ProfileDocument, IsReadAsWrittenAndRefusedPastALimit) {
  const SyncServer::DocumentLimits limits{6, 20, 30};
  std::string many = "{";
  for (int k = 0; k < 20; ++k) many += (k ? ",\"k" : "\"k") + std::to_string(19 - k) + "\":" + std::to_string(k);
  many += ",\"k7\":\"again\",\"list\":[1,2,3]}";
  struct Case {
    std::string text;
    bool ok;
    bool tooLarge;
    const char* why;
  } cases[] = {
      {R"({"b":1,"a":{"x":[1,{"y":null}]},"b":2})", true, false, ""},
      {many, false, true, "has an object of more than 20 members"},
      {R"({"a":[[[[[1]]]]]})", true, false, ""},
      {R"({"a":[[[[[[1]]]]]]})", false, false, "is nested too deeply"},
      {"[1]", false, false, "is no JSON object"},
      {"\"text\"", false, false, "is no JSON object"},
      {"{", false, false, "is no JSON"},
  };
  std::string thirtyOne = "{\"set_x\":[0";
  for (int k = 1; k <= 30; ++k) thirtyOne += "," + std::to_string(k);
  thirtyOne += "]}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    bool tooLarge = false;
    const auto doc = SyncServer::ReadDocument(c.text, limits, why, &tooLarge);
    ASSERT_EQ(doc.has_value(), c.ok) << why;
    if (c.ok) {
      EXPECT_EQ(*doc, Json::parse(c.text));
      EXPECT_EQ(doc->dump(), Json::parse(c.text).dump());
    } else {
      EXPECT_EQ(why, c.why);
      EXPECT_EQ(tooLarge, c.tooLarge);
    }
  }
  std::string why;
  bool tooLarge = false;
  EXPECT_FALSE(SyncServer::ReadDocument(thirtyOne, limits, why, &tooLarge));
  EXPECT_EQ(why, "has a list of more than 30 entries");
  EXPECT_TRUE(tooLarge);
  // Of a device's base only the totals are read, and the objects on the way to them.
  const auto base = SyncServer::ReadBase(
      R"({"acc_n":1,"set_E":[1,[2]],"repmax_x":3,"L":{"acc_t":2,"k":[{"acc_z":1}],"o":{}},"acc_A":[1,{"b":2}],"s":"t"})");
  ASSERT_TRUE(base.has_value());
  EXPECT_EQ(base->dump(), R"({"acc_n":1,"L":{"acc_t":2,"o":{}},"acc_A":[1,{}]})");
  EXPECT_FALSE(SyncServer::ReadBase("[1]").has_value());
  EXPECT_FALSE(SyncServer::ReadBase("{\"acc_n\":").has_value());
  // A combined document is held to the same limits.
  EXPECT_TRUE(SyncServer::WithinLimits(Json::parse(R"({"a":[[[[[1]]]]]})"), limits));
  EXPECT_FALSE(SyncServer::WithinLimits(Json::parse(R"({"a":[[[[[[1]]]]]]})"), limits));
  EXPECT_FALSE(SyncServer::WithinLimits(Json::parse(thirtyOne), limits));
}

}  // namespace
