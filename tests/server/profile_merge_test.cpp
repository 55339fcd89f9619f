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

}  // namespace
