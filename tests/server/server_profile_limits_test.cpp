// How large a profile may be, and what the server does with the largest: the upload with the
// longest "set_" lists the limits allow is combined whole (every id once, the stored ones first);
// anything past a limit (entries of a list, members of an object, the text, or what a merge
// would store) is refused before or instead of being stored, and changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

class ServerProfileLimits : public ServerFixture {
 protected:
  // The defaults of the settings.
  static constexpr std::size_t kMaxProfileBytes = 1024 * 1024;
  static constexpr int kMaxItems = 10000;
  static constexpr int kMaxMembers = 10000;

  // A profile with `lists` lists "set_List<k>" of `entries` ids each, the ids of list k
  // counting up from first + k * 1000003.
  static Json WithLists(const std::string& user, const std::string& device, int lists, int entries, int first) {
    Json doc = MakeProfile({user, device, 0, 500, 3, {1, 2, 3}, 120, {{12, 1}}, {"Halloween"}});
    for (int k = 0; k < lists; ++k) {
      Json list = Json::array();
      for (int e = 0; e < entries; ++e) list.push_back(first + k * 1000003 + e);
      doc["set_List" + std::to_string(k)] = std::move(list);
    }
    return doc;
  }
  static Json Ids(int first, int count) {
    Json list = Json::array();
    for (int e = 0; e < count; ++e) list.push_back(first + e);
    return list;
  }
};

TEST_P(ServerProfileLimits, TheLargestAllowedUploadWithLongSetListsIsCombinedWhole) {
  ServerProcess& server = Start();
  Client a(server.port()), b(server.port());
  const std::string user = "collector";
  constexpr int kEntries = kMaxItems / 2, kShift = 300, kFirst = 100'000'000;
  // The device's lists hold ids the stored ones do not (kShift of each): as many lists as let
  // the combined profile still fit, with one list of exactly the allowed length on both sides.
  int lists = 0;
  for (int n = 1;; ++n) {
    const std::size_t bytes = WithLists(user, "dev-b", n, kEntries, kFirst).dump().size() + 11 * (kMaxItems + 1);
    if (bytes + static_cast<std::size_t>(n) * kShift * 11 > kMaxProfileBytes - 16 * 1024) break;
    lists = n;
  }
  Json stored = WithLists(user, "dev-a", lists, kEntries, kFirst - kShift);
  Json device = WithLists(user, "dev-b", lists, kEntries, kFirst);
  stored["set_Full"] = Ids(7, kMaxItems);
  device["set_Full"] = Ids(7, kMaxItems);
  const std::string deviceText = device.dump();
  ASSERT_GT(deviceText.size(), kMaxProfileBytes * 4 / 5);
  ASSERT_LT(deviceText.size(), kMaxProfileBytes);

  Reply up = Sync(a, "dev-a", stored);
  ASSERT_EQ(up.status, 200) << up.body;
  const std::string secretA = up.Text("device_secret");

  const auto start = std::chrono::steady_clock::now();
  Reply merged = Merge(b, "dev-b", device, user);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(merged.status, 200) << merged.body.substr(0, 300);
  // The time is the benchmark's to judge (bench/server_merge_bench.cpp); here it is only shown,
  // and bounded far above anything but work that grows with the square of the lists.
  RecordProperty("merge_ms", static_cast<int>(ms));
  EXPECT_LT(ms, 60'000);

  const Json got = ProfileOf(merged);
  ASSERT_TRUE(got.is_object());
  for (int k = 0; k < lists; ++k) {
    const Json& list = got["set_List" + std::to_string(k)];
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kEntries + kShift)) << k;
    // The stored ids as they stood, then the device's new ones in its order.
    const int base = kFirst - kShift + k * 1000003;
    for (int e = 0; e < kEntries + kShift; ++e)
      if (list[e] != base + e) {
        ADD_FAILURE() << "list " << k << " entry " << e << " is " << list[e];
        break;
      }
  }
  EXPECT_EQ(got["set_Full"], Ids(7, kMaxItems));

  // The first device, now behind, uploads more of its own: combined into the stored profile too.
  Json more = stored;
  more["service_lastSyncId"] = up.json["last_sync_id"];
  for (int e = 0; e < 50; ++e) more["set_List0"].push_back(5 + e);
  Reply late = Sync(a, "dev-a", more, secretA);
  ASSERT_EQ(late.status, 200) << late.body.substr(0, 300);
  Reply all = Merge(a, "dev-a", more, user, secretA);
  ASSERT_EQ(all.status, 200) << all.body.substr(0, 300);
  const Json whole = ProfileOf(all);
  EXPECT_EQ(whole["set_List0"].size(), static_cast<std::size_t>(kEntries + kShift + 50));
  EXPECT_EQ(whole["set_List0"].back(), 54);
}

struct LimitCase {
  const char* name;
  int status;
  std::function<Reply(Client&)> send;
};

TEST_P(ServerProfileLimits, AProfilePastALimitIsRefusedAndChangesNothing) {
  ServerProcess& server = Start();
  Client c(server.port());
  const std::string user = "hoarder";
  // The account holds 8 lists of 9000 ids of 9 digits: some 720 KB.
  Json stored = WithLists(user, "dev-a", 8, 9000, 100'000'000);
  Reply up = Sync(c, "dev-a", stored);
  ASSERT_EQ(up.status, 200) << up.body.substr(0, 300);
  const std::string secretA = up.Text("device_secret");
  Reply second = Merge(c, "dev-b", SimpleProfile(user, "dev-b"), user);
  ASSERT_EQ(second.status, 200) << second.body.substr(0, 300);
  const std::string secretB = second.Text("device_secret");
  const std::string before = db_->Dump();

  Json longList = SimpleProfile(user, "dev-b");
  longList["set_PurchasedEquipment"] = Ids(1, kMaxItems + 1);
  Json wideObject = SimpleProfile(user, "dev-b");
  for (int k = 0; k <= kMaxMembers; ++k) wideObject["acc_TrophyN"]["Trophy_" + std::to_string(k)] = 1;
  Json longText = SimpleProfile(user, "dev-b");
  longText["set_SpecialEvents"] = Json::array({std::string(kMaxProfileBytes, 'x')});
  // Other ids: together 11000 in one list.
  Json manyMore = SimpleProfile(user, "dev-b");
  manyMore["set_List0"] = Ids(900'000'000, 2000);
  // Other lists of the same size: every list within the limit, together past the text limit.
  Json otherLists = SimpleProfile(user, "dev-b");
  for (int k = 0; k < 8; ++k) otherLists["set_Other" + std::to_string(k)] = Ids(500'000'000 + k * 100'000, 9000);
  Json behind = otherLists;
  behind["service_lastSyncId"] = up.json["last_sync_id"];

  const LimitCase cases[] = {
      {"a first upload with a list past the limit", 400,
       [&](Client& k) { return Sync(k, "dev-new", [&] { Json d = longList; d["service_GCUserID"] = "someone-new"; return d; }()); }},
      {"a merge with a list past the limit", 400, [&](Client& k) { return Merge(k, "dev-b", longList, user, secretB); }},
      {"an upload with an object past the limit", 400, [&](Client& k) { return Sync(k, "dev-b", wideObject, secretB); }},
      {"a merge with an object past the limit", 400, [&](Client& k) { return Merge(k, "dev-b", wideObject, user, secretB); }},
      {"an upload longer than a profile may be", 413, [&](Client& k) { return Sync(k, "dev-b", longText, secretB); }},
      {"a merge longer than a profile may be", 413, [&](Client& k) { return Merge(k, "dev-b", longText, user, secretB); }},
      {"a merge whose union passes the list limit", 413, [&](Client& k) { return Merge(k, "dev-b", manyMore, user, secretB); }},
      {"a merge whose union passes the text limit", 413, [&](Client& k) { return Merge(k, "dev-b", otherLists, user, secretB); }},
      {"an upload from behind whose combination passes the text limit", 413,
       [&](Client& k) { return Sync(k, "dev-a", behind, secretA); }},
  };
  for (const LimitCase& lc : cases) {
    SCOPED_TRACE(lc.name);
    Reply r = lc.send(c);
    EXPECT_EQ(r.status, lc.status) << r.body.substr(0, 300);
    EXPECT_TRUE(r.json.contains("error")) << r.body.substr(0, 300);
    EXPECT_EQ(db_->Dump(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Store, ServerProfileLimits, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendParamName);

}  // namespace
}  // namespace ServerTest
