#pragma once
// HTTP/1.1 on Boost.Beast: one I/O thread per worker, each with its own event loop; the
// acceptor hands new connections to the workers in turn. Connections are kept alive between
// requests. Requests that may wait on storage run on the blocking pool and their answers go back
// to the connection's own worker.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/Api.h"
#include "server/BlockingPool.h"
#include "server/Settings.h"

namespace SyncServer {

class HttpServer {
 public:
  HttpServer(Api& api, const Settings& settings, int workers);
  ~HttpServer();
  // Binds and listens; port 0 takes a free port. Throws when the address cannot be bound.
  void Listen(const std::string& host, unsigned short port);
  unsigned short Port() const;
  std::string Address() const;
  // Serves until Stop; returns once every worker has ended.
  void Run();
  // Safe from any thread and from a signal handler's event loop.
  void Stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace SyncServer
