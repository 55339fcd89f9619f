#pragma once
// A real HTTP server on 127.0.0.1 for the web tests, on its own thread, with enough workers that
// many requests can be served at once. Handlers that must hang wait on the gate, which the
// server opens before it stops, so shutting down never waits long.
//
// The HTTP library stays inside web_test_server.cpp: its TLS headers declare a global type `DH`
// that collides with the game's namespace, so tests of game code must not see them.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace TestWeb {

class Gate {
 public:
  // Waits until opened (or the safety limit passes). True when opened.
  bool Wait(std::chrono::seconds limit = std::chrono::seconds(20));
  void Open();
  // Blocks until `count` handlers are waiting at the gate.
  bool WaitForWaiters(int count, std::chrono::seconds limit = std::chrono::seconds(20));

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

struct Request {
  std::string method;
  std::string path;
  std::string body;
  std::string contentType;
  std::map<std::string, std::string> params;  // query and form fields, decoded
  std::string Param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
  }
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  bool chunked = false;  // sent without a length up front
};

class Server {
 public:
  using Handler = std::function<Reply(const Request&)>;
  enum class Scheme { Http, HttpsSelfSigned };
  // HttpsSelfSigned serves TLS with a certificate made on the spot that no one trusts.
  explicit Server(Scheme scheme = Scheme::Http);
  ~Server();

  // Routes are added before Start. Unknown paths answer 404.
  void Get(const std::string& path, Handler handler);
  void Post(const std::string& path, Handler handler);

  // Binds (the socket listens from here on) and serves on a thread.
  void Start();
  void Stop();

  Gate& gate() { return gate_; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return std::string(scheme_ == Scheme::Http ? "http" : "https") + "://127.0.0.1:" +
           std::to_string(port_) + path;
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Scheme scheme_;
  Gate gate_;
  int port_ = 0;
};

}  // namespace TestWeb
