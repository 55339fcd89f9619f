/*
 * Keeps a token bucket for each key in one of 64 shards, chosen by the key's hash and guarded by
 * the shard's own lock, and refills a bucket when its key next asks.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <functional>

namespace SyncServer {

RateLimiter::RateLimiter(RateLimit limit, std::size_t maxEntries)
    : limit_(limit), maxPerShard_(std::max<std::size_t>(16, maxEntries / kShards)) {}

bool RateLimiter::Allow(std::string_view key, double now, double* retryAfter) {
  if (!limit_.enabled()) return true;
  Shard& shard = shards_[std::hash<std::string_view>{}(key) % kShards];
  std::lock_guard<std::mutex> lock(shard.mutex);
  auto it = shard.buckets.find(std::string(key));
  if (it == shard.buckets.end()) {
    if (shard.buckets.size() >= maxPerShard_) sweep(shard, now);
    it = shard.buckets.emplace(std::string(key), Bucket{limit_.burst, now}).first;
  }
  Bucket& b = it->second;
  // With burst 5 and perSecond 2, a bucket left at 1 token holds 4 after 1.5 seconds and 5, not
  // 21, after 10.
  b.tokens = std::min(limit_.burst, b.tokens + std::max(0.0, now - b.last) * limit_.perSecond);
  b.last = now;
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return true;
  }
  if (retryAfter) *retryAfter = (1.0 - b.tokens) / limit_.perSecond;
  return false;
}

void RateLimiter::sweep(Shard& shard, double now) {
  // A bucket that has filled up again carries no memory of past requests: forget it.
  for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
    const double tokens = it->second.tokens + std::max(0.0, now - it->second.last) * limit_.perSecond;
    if (tokens >= limit_.burst) it = shard.buckets.erase(it);
    else ++it;
  }
  // If too few had refilled, the whole shard is emptied to hold the cap, and its keys start again
  // from full buckets.
  if (shard.buckets.size() >= maxPerShard_) shard.buckets.clear();
}

}  // namespace SyncServer
