// The one-pass reader of uploaded profiles. A profile it passes is stored as sent and read again
// by the merges' JSON reader, so the two must agree on every text: what one refuses as no JSON
// the other refuses too, and the player and sync id it reads are the ones the document holds.
#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "server/ProfileScan.h"
#include "server/Text.h"

namespace {

using namespace SyncServer;
using nlohmann::json;

const DocumentLimits kWide{64, 1'000'000, 1'000'000};

// What the document read whole says of its player and its sync id.
ProfileFacts factsOfDocument(const json& doc) {
  ProfileFacts f;
  if (auto u = doc.find("service_GCUserID"); u != doc.end() && u->is_string()) {
    f.userId = u->get<std::string>();
    f.hasUser = true;
  }
  if (auto s = doc.find("service_lastSyncId"); s != doc.end()) {
    if (s->is_number_unsigned()) f.lastSyncId = s->get<std::uint64_t>();
    else if (s->is_number_integer()) f.lastSyncId = s->get<std::int64_t>() < 0 ? 0 : s->get<std::uint64_t>();
    else if (s->is_string() && !ParseUInt64(s->get<std::string>(), f.lastSyncId)) f.lastSyncId = 0;
  }
  return f;
}

// Checks the scan of `text` against the JSON reader; returns the scan.
ProfileScan agreesWithReader(const std::string& text) {
  const ProfileScan scan = ScanProfile(text, kWide);
  const bool isJson = json::accept(text);
  if (scan.error == ProfileScanError::NotObject) {
    // Refused at its first value, whatever follows.
    EXPECT_FALSE(isJson && json::parse(text).is_object()) << "text: " << text;
    return scan;
  }
  EXPECT_EQ(scan.error != ProfileScanError::NotJson, isJson) << "text: " << text;
  if (isJson) {
    const json doc = json::parse(text);
    EXPECT_EQ(scan.error == ProfileScanError::None, doc.is_object()) << "text: " << text;
    if (doc.is_object() && scan.error == ProfileScanError::None) {
      const ProfileFacts want = factsOfDocument(doc);
      EXPECT_EQ(scan.facts.hasUser, want.hasUser) << "text: " << text;
      EXPECT_EQ(scan.facts.userId, want.userId) << "text: " << text;
      EXPECT_EQ(scan.facts.lastSyncId, want.lastSyncId) << "text: " << text;
    }
  }
  return scan;
}

std::string sampleProfile() {
  json doc;
  doc["service_GCUserID"] = "player-\xC3\xA4-\xF0\x9F\x9A\x80";
  doc["service_lastSyncId"] = 41;
  doc["acc_TotalGameTime"] = 123456789012ull;
  doc["note"] = "tab\there \"quoted\" back\\slash \u00e9";
  json levels = json::object();
  for (int l = 1; l <= 6; ++l)
    levels[std::to_string(l)] = {{"repmax_RecordMileage", 812.5 + l}, {"unique_RecordTimePoints", {1.5, -3e2, 0.0}},
                                 {"repmax_WasComplete", l % 2 == 0}, {"x", nullptr}};
  doc["acc_AllLevels"] = levels;
  doc["set_PurchasedEquipment"] = {1, 4, 9};
  return doc.dump();
}

TEST(ProfileScan, AgreesWithTheJsonReaderOnEdgeTexts) {
  const char* texts[] = {
      // Not JSON at all, or broken at the edges.
      "", " ", "{", "}", "{\"a\":}", "{\"a\" 1}", "{\"a\":1,}", "{,}", "{\"a\":1}}", "{\"a\":1} x", "{\"a\":[1,]}",
      "{\"a\":[1 2]}", "{'a':1}", "{a:1}", "{\"a\":tru}", "{\"a\":nul}", "{\"a\":True}", "{\"a\":truex}",
      // Numbers.
      "{\"a\":01}", "{\"a\":-}", "{\"a\":1.}", "{\"a\":.5}", "{\"a\":1e}", "{\"a\":1e+}", "{\"a\":+1}", "{\"a\":-0}",
      "{\"a\":0.5e-3}", "{\"a\":1E400}", "{\"a\":-1e400}", "{\"a\":1e-400}", "{\"a\":1.7976931348623157e308}",
      "{\"a\":1.8e308}", "{\"a\":0.00000000001e318}", "{\"a\":18446744073709551616}", "{\"a\":-9223372036854775809}",
      // Strings: escapes, surrogates, control characters and UTF-8.
      "{\"a\":\"\\u00e9\\n\\/\"}", "{\"a\":\"\\x\"}", "{\"a\":\"\\u12\"}", "{\"a\":\"\\uD83D\\uDE80\"}",
      "{\"a\":\"\\uD83D\"}", "{\"a\":\"\\uD83Dx\"}", "{\"a\":\"\\uDE80\"}", "{\"a\":\"\\uD83D\\u0041\"}",
      "{\"a\":\"\x01\"}", "{\"a\":\"\x7F\"}", "{\"a\":\"\xC3\xA4\"}", "{\"a\":\"\xC3\"}", "{\"a\":\"\xC0\x80\"}",
      "{\"a\":\"\xE0\x80\x80\"}", "{\"a\":\"\xED\xA0\x80\"}", "{\"a\":\"\xF0\x9F\x9A\x80\"}", "{\"a\":\"\xF4\x90\x80\x80\"}",
      "{\"a\":\"\xF8\x88\x80\x80\x80\"}", "{\"a\":\"\xFF\"}", "{\"a\":\"unterminated}",
      // Whitespace, the byte-order mark, other top-level values.
      "\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB{\"a\":1}", " \t\r\n{ \"a\" : [ 1 , { } , [ ] ] } \n", "{\"a\":1}\f",
      "[1]", "[", "5", "5 x", "\"text\"", "null", "{}",
      // The two facts, written every way the reader allows.
      "{\"service_GCUserID\":\"p1\",\"service_lastSyncId\":7}",
      "{\"service\\u005fGCUserID\":\"p\\u00e92\",\"service_lastSyncId\":\"8\"}",
      "{\"service_GCUserID\":5,\"service_lastSyncId\":-3}",
      "{\"service_GCUserID\":\"\",\"service_lastSyncId\":7.0}",
      "{\"service_lastSyncId\":\"7x\"}", "{\"service_lastSyncId\":18446744073709551615}",
      "{\"service_lastSyncId\":18446744073709551616}", "{\"service_lastSyncId\":null}",
      "{\"x\":{\"service_GCUserID\":\"deep\",\"service_lastSyncId\":9}}",
      "{\"x\":[\"service_GCUserID\",\"p\"],\"service_lastSyncId\":[9]}",
      "{\"x\":{\"a\":1},\"service_GCUserID\":\"after\"}",
  };
  for (const char* t : texts) agreesWithReader(t);
  agreesWithReader(std::string("{\"a\":\"nul\0inside\"}", 18));
  agreesWithReader("{\"a\":\"" + std::string("\\u0000") + "\"}");
  agreesWithReader("{\"a\":" + std::string(320, '9') + "}");  // an integer no double holds
  agreesWithReader("{\"a\":" + std::string(300, '9') + "}");

  const ProfileScan escaped = agreesWithReader("{\"service\\u005fGCUserID\":\"p\\u00e9\\uD83D\\uDE802\"}");
  EXPECT_EQ(escaped.facts.userId, "p\xC3\xA9\xF0\x9F\x9A\x80" "2");
  EXPECT_EQ(ScanProfile("[1]", kWide).error, ProfileScanError::NotObject);
  EXPECT_EQ(ScanProfile("{\"a\":1e400}", kWide).error, ProfileScanError::NotJson);
}

// Random damage to a real profile: insertions, deletions and replacements from the characters
// JSON is made of, escapes and multi-byte characters included.
TEST(ProfileScan, AgreesWithTheJsonReaderOnDamagedProfiles) {
  const std::string profile = sampleProfile();
  agreesWithReader(profile);
  const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "\\u", "\\uD83D", "\\uDE80", "0", "-", "1",
                                "e", "E", ".", "+", " ", "\n", "t", "n", "\xC3", "\xA4", "\xF0\x9F", "\xED\xA0\x80",
                                "\x01", "9e999", "service_GCUserID", "service_lastSyncId", "\"\"", "null"};
  std::mt19937 random(20261228);
  int refused = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text = profile;
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % (text.size() + 1);
      const std::string& piece = pieces[random() % std::size(pieces)];
      switch (random() % 3) {
        case 0: text.insert(at, piece); break;
        case 1: text.erase(at, 1 + random() % 4); break;
        default: text.replace(at, piece.size(), piece); break;
      }
    }
    const ProfileScan scan = agreesWithReader(text);
    refused += scan.error != ProfileScanError::None;
    if (::testing::Test::HasFailure()) break;
  }
  // The damage must reach both outcomes, or the comparison shows little.
  EXPECT_GT(refused, 400);
  EXPECT_LT(refused, 3600);
}

TEST(ProfileScan, HoldsTheDocumentToItsLimits) {
  const DocumentLimits limits{3, 2, 3};
  struct Case {
    const char* text;
    ProfileScanError error;
  };
  const Case cases[] = {
      {"{\"a\":{\"b\":[1]}}", ProfileScanError::None},
      {"{\"a\":{\"b\":[[1]]}}", ProfileScanError::TooDeep},
      {"{\"a\":{\"b\":{}}}", ProfileScanError::None},
      {"{\"a\":1,\"b\":2}", ProfileScanError::None},
      {"{\"a\":1,\"b\":2,\"c\":3}", ProfileScanError::TooManyMembers},
      {"{\"a\":1,\"a\":2,\"a\":3}", ProfileScanError::TooManyMembers},  // a member named again counts again
      {"{\"a\":[1,2,3]}", ProfileScanError::None},
      {"{\"a\":[1,2,3,4]}", ProfileScanError::TooManyItems},
      {"{\"a\":[{},[],\"x\",null]}", ProfileScanError::TooManyItems},
      {"{\"a\":{\"b\":1,\"c\":2},\"d\":{\"e\":1,\"f\":2}}", ProfileScanError::None},  // counted per object
      // The first fault in reading order is the one named.
      {"{\"a\":[1,2,3,4], x}", ProfileScanError::TooManyItems},
      {"{\"a\": x, \"b\":[1,2,3,4]}", ProfileScanError::NotJson},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ProfileScan scan = ScanProfile(c.text, limits);
    EXPECT_EQ(scan.error, c.error);
  }
  EXPECT_EQ(ScanProfile("{\"a\":[1,2,3,4]}", limits).Why(limits), "has a list of more than 3 entries");
  EXPECT_EQ(ScanProfile("{\"a\":1,\"b\":2,\"c\":3}", limits).Why(limits), "has an object of more than 2 members");
}

}  // namespace
