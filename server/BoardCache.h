#pragma once
// The boards as the server reads them: each (board, period) held in memory in rank order, so a
// planet board of 100,000 players answers its leaders and a player's place with its neighbours
// without counting through the table. A board is loaded whole on its first read, loaded again
// on the first read after this process wrote to it, and at most `maxAge` seconds after its last
// load (another server process on the same database may have written meanwhile). While one
// request loads a board again, the others answer from the copy they have.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/Storage.h"

namespace SyncServer {

class BoardCache {
 public:
  BoardCache(Storage& storage, std::function<double()> steadySeconds, double maxAgeSeconds = 1.0);

  struct View {
    std::vector<BoardEntry> top;
    Storage::Around around;
  };
  // The first `count` entries and, for a named player, the player's entry with its neighbours
  // (ranks filled).
  View Read(const std::string& board, std::int64_t period, int count, const std::string& player);
  // This process wrote to the board: its next read loads it again.
  void Touch(const std::string& board, std::int64_t period);

 private:
  struct Board {
    std::vector<BoardEntry> ranked;
    std::unordered_map<std::string, std::size_t> place;
    double loadedAt = 0;
  };
  struct Slot {
    std::mutex loading;  // one loader at a time
    std::shared_ptr<const Board> board;
    bool dirty = true;
  };
  std::shared_ptr<const Board> get(const std::string& board, std::int64_t period);
  std::shared_ptr<const Board> load(const std::string& board, std::int64_t period);

  Storage& storage_;
  std::function<double()> steadySeconds_;
  double maxAge_;
  std::mutex mutex_;  // guards slots_ and each slot's board and dirty flag
  std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<Slot>> slots_;
};

}  // namespace SyncServer
