#pragma once
// A real HTTP server on 127.0.0.1 for the web tests, on its own thread, with enough workers that
// many requests can be served at once. Handlers that must hang wait on the gate, which the
// server opens before it stops, so shutting down never waits long.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace TestWeb {

class Gate {
 public:
  // Waits until opened (or the safety limit passes). True when opened.
  bool Wait(std::chrono::seconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    bool opened = changed_.wait_for(lock, limit, [&] { return open_; });
    --waiting_;
    return opened;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Blocks until `count` handlers are waiting at the gate.
  bool WaitForWaiters(int count, std::chrono::seconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return waiting_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

class Server {
 public:
  explicit Server(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(1000);
  }
  ~Server() { Stop(); }

  httplib::Server& http() { return *server_; }
  Gate& gate() { return gate_; }

  // Binds (the socket listens from here on) and serves on a thread.
  void Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so be sure it does before going on.
    while (!server_->is_running()) std::this_thread::yield();
  }
  void Stop() {
    gate_.Open();
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string Url(const std::string& path, const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  Gate gate_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace TestWeb
