// The sync server's heaviest request: a merge of the largest upload the settings allow, with long
// "set_" lists, into a stored profile of the same size. Reading, combining and the whole request
// (the identity proof, the storage's durable commit on SQLite) are measured apart; one request
// must stay well below 100 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <string>

#include "server/Api.h"
#include "server/Identity.h"
#include "server/ProfileMerge.h"
#include "server/Settings.h"
#include "server/Storage.h"
#include "server/Text.h"

namespace {

using SyncServer::Json;

constexpr const char* kUser = "bench-player";
constexpr const char* kKeyUrl = "https://keys.dunehopper.test/bench.pem";

// A profile as the game writes it (levels, parts, trophies, balances) and `lists` lists of
// `entries` ids each, starting at `first`.
Json profileWithLists(int lists, int entries, int first) {
  Json doc = Json::object();
  doc["service_GCUserID"] = kUser;
  doc["service_DeviceID"] = "bench-device";
  doc["service_lastSyncId"] = 0;
  doc["repmax_UserLevel"] = 12;
  doc["acc_UserExperienceTotal"] = 40000;
  Json levels = Json::object();
  for (int l = 1; l <= 150; ++l)
    levels[std::to_string(l)] = {{"LevelId", l},       {"repmax_RecordMileage", 100.5 + l},
                                 {"repmax_WasComplete", 1}, {"acc_CountOfTryKey", 3},
                                 {"unique_RecordTimePoints", Json::array({1.5, 2.5, 3.5, 4.5})}};
  doc["acc_AllLevels"] = std::move(levels);
  Json trophies = Json::object();
  for (int t = 1; t <= 400; ++t) trophies["Trophy_" + std::to_string(t)] = {{"repmax_keyState", 2}};
  doc["acc_TrophyN"] = std::move(trophies);
  doc["Currency"] = {{"acc_COINS", 5000}, {"acc_TOKENS", 20}, {"acc_CRYSTALS", 40}};
  for (int k = 0; k < lists; ++k) {
    Json list = Json::array();
    for (int e = 0; e < entries; ++e) list.push_back(first + k * 1000003 + e);
    doc["set_List" + std::to_string(k)] = std::move(list);
  }
  return doc;
}

// As many lists of half the allowed length as fit into the largest profile; the stored side
// holds the same lists shifted, so that the union adds as much as a stored profile may still take.
struct LargestUpload {
  SyncServer::Settings settings;
  int entries = 0;
  int lists = 0;
  int added = 0;  // entries of each list that only the device has
  Json stored, incoming;
  std::string incomingText;

  LargestUpload() {
    entries = static_cast<int>(settings.maxJsonItems / 2);
    constexpr int kFirst = 500'000'000;
    for (int n = 1;; ++n) {
      const std::string text = profileWithLists(n, entries, kFirst).dump();
      if (text.size() > settings.maxProfileBytes - 1024 || formBytes(text) > settings.maxBodyBytes - 4096) break;
      lists = n;
    }
    incoming = profileWithLists(lists, entries, kFirst);
    incomingText = incoming.dump();
    for (int shift = 0; shift <= entries; shift += 100) {
      Json s = profileWithLists(lists, entries, kFirst - shift);
      if (SyncServer::MergeProfiles(s, incoming, &s).dump().size() > settings.maxProfileBytes - 1024) break;
      added = shift;
    }
    stored = profileWithLists(lists, entries, kFirst - added);
  }
  static std::size_t formBytes(const std::string& text) { return SyncServer::UrlEncode(text).size() + 64; }
};

const LargestUpload& upload() {
  static const LargestUpload u;
  return u;
}

void BM_ServerReadLargestUpload(benchmark::State& state) {
  const LargestUpload& u = upload();
  const SyncServer::DocumentLimits limits{u.settings.maxJsonDepth, u.settings.maxJsonMembers, u.settings.maxJsonItems};
  for (auto _ : state) {
    std::string why;
    auto doc = SyncServer::ReadDocument(u.incomingText, limits, why);
    if (!doc) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.counters["bytes"] = static_cast<double>(u.incomingText.size());
  state.counters["lists"] = u.lists;
  state.counters["entries"] = u.entries;
  state.counters["added"] = u.added;
}
BENCHMARK(BM_ServerReadLargestUpload)->Unit(benchmark::kMillisecond);

void BM_ServerMergeLongSetLists(benchmark::State& state) {
  const LargestUpload& u = upload();
  std::size_t merged = 0;
  for (auto _ : state) {
    // The server merges documents it has just read, taking them apart: the copies are not its work.
    state.PauseTiming();
    Json stored = u.stored, incoming = u.incoming;
    state.ResumeTiming();
    Json out = SyncServer::MergeProfiles(std::move(stored), std::move(incoming), &u.stored);
    merged = out["set_List0"].size();
    benchmark::DoNotOptimize(out);
  }
  if (merged != static_cast<std::size_t>(u.entries + u.added)) state.SkipWithError("the union lost entries");
  state.counters["union_entries"] = static_cast<double>(merged);
}
BENCHMARK(BM_ServerMergeLongSetLists)->Unit(benchmark::kMillisecond);

// The games service's key, signing a fresh proof for each request.
class Signer {
 public:
  Signer() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key_);
    EVP_PKEY_CTX_free(ctx);
  }
  ~Signer() { EVP_PKEY_free(key_); }
  std::string PublicPem() const {
    unsigned char raw[32];
    std::size_t n = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &n);
    // SubjectPublicKeyInfo of an Ed25519 key: a fixed 12-byte prefix and the 32 key bytes.
    static const unsigned char prefix[] = {0x30, 0x2a, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x03, 0x21, 0x00};
    std::string der(reinterpret_cast<const char*>(prefix), sizeof prefix);
    der.append(reinterpret_cast<const char*>(raw), n);
    return "-----BEGIN PUBLIC KEY-----\n" + SyncServer::Base64Encode(der) + "\n-----END PUBLIC KEY-----\n";
  }
  void AddProof(SyncServer::Form& f, std::int64_t nowMs, std::uint64_t counter) const {
    std::string salt(16, '\0');
    for (int i = 0; i < 8; ++i) salt[i] = static_cast<char>((counter >> (8 * i)) & 0xFF);
    const std::string message = SyncServer::IdentityMessage(kUser, salt, static_cast<std::uint64_t>(nowMs));
    unsigned char sig[64];
    std::size_t sigLen = sizeof sig;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(ctx, sig, &sigLen, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(ctx);
    f.Add("user_id", kUser);
    f.Add("public_key_url", kKeyUrl);
    f.Add("signature_base_64", SyncServer::Base64Encode(std::string(reinterpret_cast<char*>(sig), sigLen)));
    f.Add("salt_base_64", SyncServer::Base64Encode(salt));
    f.Add("timestamp", std::to_string(nowMs));
  }

 private:
  EVP_PKEY* key_ = nullptr;
};

// The whole merge request as a server thread runs it, on a SQLite file with durable commits:
// the upload is as large as a form may be, and the combined profile as large as may be stored.
void BM_ServerMergeRequestLargestUpload(benchmark::State& state) {
  const LargestUpload& u = upload();
  char tmpl[] = "/tmp/dh_server_bench_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  Signer signer;
  SyncServer::Settings settings = u.settings;
  settings.perAddress = {};
  settings.perDevice = {};
  settings.trustedKeys.push_back({kKeyUrl, signer.PublicPem(), "bench"});
  {
    const SyncServer::IdentityVerifier identity(settings);
    auto storage = SyncServer::OpenStorage("sqlite:" + dir + "/server.db", 4);
    SyncServer::Api api(settings, *storage, identity, "");
    std::uint64_t counter = 0;
    // The device's form as the game sends it; only the proof is new for each request.
    auto merge = [&](const std::string& profileField, const std::string& device, const std::string& secret) {
      SyncServer::Form f;
      f.Add("device_id", device);
      signer.AddProof(f, api.nowMs(), ++counter);
      if (!secret.empty()) f.Add("device_secret", secret);
      SyncServer::HttpRequest r;
      r.method = "POST";
      r.target = "/v2/android/profile_merge";
      r.body = f.Encode() + "&profile=" + profileField;
      r.contentType = "application/x-www-form-urlencoded";
      return api.Handle(r);
    };
    const std::string storedField = SyncServer::UrlEncode(u.stored.dump());
    const std::string incomingField = SyncServer::UrlEncode(u.incomingText);
    // The stored side: its lists fill half of each list's allowance.
    SyncServer::HttpResponse first = merge(storedField, "bench-stored", "");
    if (first.status != 200) {
      state.SkipWithError(("the stored profile was refused: " + first.body).c_str());
      return;
    }
    state.counters["request_bytes"] = static_cast<double>(incomingField.size());
    std::size_t bodyBytes = 0;
    std::string secret;
    int failures = 0;
    for (auto _ : state) {
      SyncServer::HttpResponse r = merge(incomingField, "bench-device", secret);
      if (r.status != 200) ++failures;
      if (secret.empty()) {
        auto j = Json::parse(r.body, nullptr, false);
        if (j.is_object() && j.contains("device_secret")) secret = j["device_secret"].get<std::string>();
      }
      bodyBytes = r.body.size();
    }
    if (failures) state.SkipWithError("a merge was refused");
    state.counters["reply_bytes"] = static_cast<double>(bodyBytes);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ServerMergeRequestLargestUpload)->Unit(benchmark::kMillisecond);

}  // namespace
