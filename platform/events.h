#pragma once
// Multicast notifications. An event starts with no handlers, so raising it needs no test, and it
// stays correct when handlers subscribe or unsubscribe while it is being raised: a handler added
// during a raise is first called by the next raise, and one removed during a raise is not called
// again, not even later in that same raise.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a handler; the id removes it again. An owner lets a component drop all of its handlers
  // at once (RemoveAll), the way an instance method is unsubscribed.
  int Add(Handler fn, const void* owner = nullptr) {
    auto e = std::make_shared<Entry>();
    e->id = ++lastId_;
    e->fn = std::move(fn);
    e->owner = owner;
    entries_.push_back(e);
    return e->id;
  }
  bool Remove(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  int RemoveAll(const void* owner) {
    int n = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if ((*it)->owner == owner) {
        (*it)->removed = true;
        it = entries_.erase(it);
        ++n;
      } else {
        ++it;
      }
    }
    return n;
  }
  void Clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }

  template <class... CallArgs>
  void Raise(CallArgs&&... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;  // handlers may change the list while we call them
    for (auto& e : snapshot) {
      if (!e->removed) e->fn(args...);
    }
  }
  template <class... CallArgs>
  void operator()(CallArgs&&... args) const {
    Raise(std::forward<CallArgs>(args)...);
  }

 private:
  struct Entry {
    int id = 0;
    Handler fn;
    const void* owner = nullptr;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  int lastId_ = 0;
};

// Empty event-argument record, the base of the game's argument types.
struct EventArgs {
  virtual ~EventArgs() = default;
  static const EventArgs& Empty() {
    static const EventArgs empty;
    return empty;
  }
};

}  // namespace Engine
