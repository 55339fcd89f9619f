// The sync server's work on an ordinary durable upload, apart from the network and the commit:
// the form decoded, the profile checked and read for its player and sync id in one pass, and the
// profile packed for storage. The profile is the load tool's (30 levels, some 12 KB). Beside it,
// the JSON reader's own check of the same text, which each upload used to pay for (and more,
// with the strings it built).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "server/Compress.h"
#include "server/ProfileScan.h"
#include "server/Text.h"

namespace {

std::string uploadProfile() {
  nlohmann::ordered_json doc;
  doc["service_GVer"] = "1.40";
  doc["service_GCUserID"] = "bench-player";
  doc["service_DeviceID"] = "bench-device";
  doc["service_lastSyncId"] = 41;
  doc["repmax_UserLevel"] = 12;
  doc["acc_UserExperienceTotal"] = 15400;
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (int l = 1; l <= 30; ++l)
    all[std::to_string(l)] = {{"LevelId", l},
                              {"repmax_RecordMileage", 812.5 + l},
                              {"repmax_RecordFlightTime", 3.25},
                              {"repmax_WasComplete", 1},
                              {"repold_MaxLenght", 1500.0},
                              {"acc_CountOfTryKey", 7},
                              {"unique_RecordTimePoints", {1.5, 3.0, 4.75, 6.5, 8.0, 9.25}},
                              {"acc_TotalCoinsCollected", 410},
                              {"acc_TotalDistanceTravelled", 5321.5}};
  doc["acc_AllLevels"] = all;
  nlohmann::ordered_json parts = nlohmann::ordered_json::object();
  for (int p = 1; p <= 40; ++p) parts[std::to_string(p)] = {{"repmax_count", 2}, {"repmax_level", 1}};
  doc["acc_PartN"] = parts;
  doc["Currency"] = {{"acc_COINS", 12000}, {"acc_TOKENS", 5}, {"acc_CRYSTALS", 40}};
  doc["set_PurchasedEquipment"] = {1, 4, 9};
  return doc.dump();
}

std::string uploadBody(const std::string& profile) {
  return "device_id=bench-device&profile=" + SyncServer::UrlEncode(profile) +
         "&device_secret=0123456789abcdefghijklmnopqrstuvwxyzABCDEFG";
}

void BM_ServerUploadRead(benchmark::State& state) {
  const std::string body = uploadBody(uploadProfile());
  const SyncServer::DocumentLimits limits;
  std::string error;
  for (auto _ : state) {
    auto form = SyncServer::Form::Parse(body, error);
    auto scan = SyncServer::ScanProfile(*form->Get("profile"), limits);
    benchmark::DoNotOptimize(scan);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ServerUploadRead);

void BM_ServerUploadReadWholeJson(benchmark::State& state) {
  const std::string body = uploadBody(uploadProfile());
  std::string error;
  for (auto _ : state) {
    auto form = SyncServer::Form::Parse(body, error);
    benchmark::DoNotOptimize(nlohmann::json::accept(*form->Get("profile")));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ServerUploadReadWholeJson);

void BM_ServerUploadPack(benchmark::State& state) {
  const std::string profile = uploadProfile();
  for (auto _ : state) benchmark::DoNotOptimize(SyncServer::PackDoc(profile));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * profile.size()));
}
BENCHMARK(BM_ServerUploadPack);

}  // namespace
