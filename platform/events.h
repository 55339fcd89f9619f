#pragma once
// Multicast notifications. An event starts with no handlers, so raising it needs no test, and it
// stays correct when handlers subscribe or unsubscribe while it is being raised: a handler added
// during a raise is first called by the next raise, and one removed during a raise is not called
// again, not even later in that same raise.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {
struct HandlerEntryBase {
  bool removed = false;
  virtual ~HandlerEntryBase() = default;
};
}  // namespace detail

// A handler's place in an event. It removes the handler when it ends (destroyed, reset or
// assigned over), so a subscription held as a member ends with its owner and a destroyed
// object is never called. It may outlive the event it came from.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::weak_ptr<detail::HandlerEntryBase> entry) : entry_(std::move(entry)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept : entry_(std::move(o.entry_)) { o.entry_.reset(); }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      entry_ = std::move(o.entry_);
      o.entry_.reset();
    }
    return *this;
  }
  ~Subscription() { reset(); }

  void reset() {
    if (auto e = entry_.lock()) e->removed = true;
    entry_.reset();
  }
  // True while the handler is still in its event.
  bool active() const {
    auto e = entry_.lock();
    return e && !e->removed;
  }

 private:
  std::weak_ptr<detail::HandlerEntryBase> entry_;
};

// Subscriptions that end together, for an owner with several.
class SubscriptionSet {
 public:
  void operator+=(Subscription s) { items_.push_back(std::move(s)); }
  void clear() { items_.clear(); }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<Subscription> items_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  ~Event() { Clear(); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a handler for as long as the returned subscription lives; this is the only way to add
  // one, so every handler has an owner that ends it. Handlers are called in the order they
  // were subscribed.
  Subscription Subscribe(Handler fn) {
    Purge();
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    entries_.push_back(e);
    return Subscription(std::weak_ptr<detail::HandlerEntryBase>(e));
  }

  // Ends every handler (their subscriptions then report inactive).
  void Clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  int Count() const {
    int n = 0;
    for (auto& e : entries_) n += e->removed ? 0 : 1;
    return n;
  }
  bool Empty() const { return Count() == 0; }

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
  struct Entry : detail::HandlerEntryBase {
    Handler fn;
  };
  // Drops the entries whose subscriptions ended.
  void Purge() {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
  }
  std::vector<std::shared_ptr<Entry>> entries_;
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
