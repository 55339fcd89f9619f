#pragma once
// Token buckets per key (a client address or a device id), shared by all workers of one process.
// Each key may make `burst` requests at once and then `perSecond` a second. Idle keys are
// dropped when a shard grows past its share of the entry cap, so sprayed keys cannot fill memory.
#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/Settings.h"

namespace SyncServer {

class RateLimiter {
 public:
  explicit RateLimiter(RateLimit limit, std::size_t maxEntries = 1 << 20);
  // True when the request may pass at `nowSeconds` (a steady clock). When not, `retryAfter`
  // receives the seconds until one more request is allowed.
  bool Allow(std::string_view key, double nowSeconds, double* retryAfter = nullptr);
  bool enabled() const { return limit_.enabled(); }

 private:
  struct Bucket {
    double tokens;
    double last;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 64;
  void sweep(Shard& shard, double now);

  RateLimit limit_;
  std::size_t maxPerShard_;
  std::array<Shard, kShards> shards_;
};

}  // namespace SyncServer
