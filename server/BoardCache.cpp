/*
 * Answers board reads from whole copies in memory, one slot per board name and period. Read gets a
 * copy, reloaded from storage when it is missing, too old or marked by Touch, and cuts the top
 * rows and the player's neighbours from it. A published copy is not changed, so Read uses it
 * without a lock. Touch must come after the storage write it reports, or a reload in between could
 * clear the mark and keep old rows.
 */
#include "server/BoardCache.h"

#include <climits>

namespace SyncServer {

BoardCache::BoardCache(Storage& storage, std::function<double()> steadySeconds, double maxAgeSeconds)
    : storage_(storage), steadySeconds_(std::move(steadySeconds)), maxAge_(maxAgeSeconds) {}

void BoardCache::Touch(const std::string& board, std::int64_t period) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = slots_.find({board, period});
  if (it != slots_.end()) it->second->dirty = true;
}

std::shared_ptr<const BoardCache::Board> BoardCache::load(const std::string& board, std::int64_t period) {
  auto b = std::make_shared<Board>();
  // Taken before the read, so the time spent reading counts towards the copy's age.
  b->loadedAt = steadySeconds_();
  b->ranked = storage_.ReadTop(board, period, INT_MAX);
  b->place.reserve(b->ranked.size());
  for (std::size_t i = 0; i < b->ranked.size(); ++i) {
    b->ranked[i].rank = static_cast<std::int64_t>(i) + 1;
    b->place.emplace(b->ranked[i].player, i);
  }
  return b;
}

std::shared_ptr<const BoardCache::Board> BoardCache::get(const std::string& board, std::int64_t period) {
  std::shared_ptr<Slot> slot;
  std::shared_ptr<const Board> have;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& s = slots_[{board, period}];
    if (!s) s = std::make_shared<Slot>();
    slot = s;
    have = slot->board;
    if (have && !slot->dirty && steadySeconds_() - have->loadedAt < maxAge_) return have;
  }
  // Stale: one request loads it again; the others answer from the copy they have, unless there
  // is none yet or this process wrote to it since (a player sees their own result at once).
  std::unique_lock<std::mutex> loading(slot->loading, std::defer_lock);
  bool mustWait = !have;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mustWait = mustWait || slot->dirty;
  }
  if (mustWait) {
    loading.lock();
  } else if (!loading.try_lock()) {
    return have;
  }
  {
    // Another request may have loaded it while this one waited.
    std::lock_guard<std::mutex> lock(mutex_);
    if (slot->board && slot->board != have && !slot->dirty) return slot->board;
    // Cleared before the load, not after: a Touch during the read sets it again, and the next get
    // reloads rather than keep a copy that may lack that write.
    slot->dirty = false;
  }
  std::shared_ptr<const Board> fresh = load(board, period);
  std::lock_guard<std::mutex> lock(mutex_);
  slot->board = fresh;
  return fresh;
}

BoardCache::View BoardCache::Read(const std::string& board, std::int64_t period, int count, const std::string& player) {
  const std::shared_ptr<const Board> b = get(board, period);
  View v;
  // With 3 ranked rows, a count of 10 gives 3 and a count of 0 or less gives none.
  const std::size_t n = std::min<std::size_t>(b->ranked.size(), count > 0 ? static_cast<std::size_t>(count) : 0);
  v.top.assign(b->ranked.begin(), b->ranked.begin() + static_cast<std::ptrdiff_t>(n));
  if (!player.empty()) {
    auto it = b->place.find(player);
    if (it != b->place.end()) {
      const std::size_t i = it->second;
      v.around.mine = b->ranked[i];
      if (i > 0) v.around.better = b->ranked[i - 1];
      if (i + 1 < b->ranked.size()) v.around.worse = b->ranked[i + 1];
    }
  }
  return v;
}

}  // namespace SyncServer
