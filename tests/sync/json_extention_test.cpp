/*
 * Checks how three JSON helpers tell missing data from broken data, with no server or game
 * running. Looking up a key gives null in both cases and logs an error only for broken text;
 * converting to a dictionary gives an empty one or no value at all; tryParce notes a missing key
 * in a flag the caller passes from call to call.
 */
#include <gtest/gtest.h>

#include "platform/log.h"
#include "sync/json_extention.h"

namespace {

TEST(JSONExtentionTest, GetValueJsonDataByKey) {
  Engine::Log::Capture cap;
  EXPECT_EQ(JSONExtention::GetValueJsonDataByKey(R"({"a":1,"b":{"c":"x"},"n":null})", "a"), 1);
  EXPECT_EQ(JSONExtention::GetValueJsonDataByKey(R"({"a":1,"b":{"c":"x"}})", "b")["c"], "x");
  EXPECT_TRUE(JSONExtention::GetValueJsonDataByKey(R"({"a":1})", "missing").is_null());
  EXPECT_TRUE(JSONExtention::GetValueJsonDataByKey("", "a").is_null());
  EXPECT_TRUE(JSONExtention::GetValueJsonDataByKey("{", "a").is_null());
  EXPECT_TRUE(cap.Lines().empty());  // short texts and absent keys are quiet

  // "[1]" is valid JSON but no object, and "abc" is no JSON at all; both end in the same error.
  // Clearing first makes the count belong to one text.
  for (const char* bad : {"[1]", "abc"}) {
    cap.Clear();
    EXPECT_TRUE(JSONExtention::GetValueJsonDataByKey(bad, "k").is_null()) << bad;
    EXPECT_EQ(cap.Count(Engine::LogLevel::Error,
                        "JSONExtention.GetValueJsonDataByKey : Error getting jsondata by key: <k>:"),
              1)
        << bad;
  }
}

TEST(JSONExtentionTest, ConvertJSonToDict) {
  // A text of one character or none yields an empty dictionary, so callers must not take a present
  // value as proof of valid JSON.
  auto empty = JSONExtention::convertJSonToDict("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  ASSERT_TRUE(JSONExtention::convertJSonToDict("x").has_value());

  auto dict = JSONExtention::convertJSonToDict(R"({"id":7,"name":"rover"})");
  ASSERT_TRUE(dict.has_value());
  EXPECT_EQ(dict->size(), 2u);
  EXPECT_EQ(dict->at("id"), 7);

  EXPECT_FALSE(JSONExtention::convertJSonToDict("abc").has_value());
  EXPECT_FALSE(JSONExtention::convertJSonToDict("[1]").has_value());
}

TEST(JSONExtentionTest, TryParce) {
  Engine::Log::Capture cap;
  JSONExtention::Value obj = {{"id", 1}};
  // One flag serves all the calls, so their order is part of the test: "id" succeeds, "name" sets
  // the flag.
  bool hasError = false;
  EXPECT_TRUE(JSONExtention::tryParce(obj, hasError, "id"));
  EXPECT_FALSE(hasError);
  EXPECT_FALSE(JSONExtention::tryParce(obj, hasError, "name"));
  EXPECT_TRUE(hasError);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "JSONExtention.tryParce : Callback json not contains name key;"));
  // Once an error is recorded even a present key fails.
  EXPECT_FALSE(JSONExtention::tryParce(obj, hasError, "id"));
}

}  // namespace
