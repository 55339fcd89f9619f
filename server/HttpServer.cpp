#include "server/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <optional>

#include "server/Log.h"

namespace SyncServer {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
// After an answer that ends the connection early (a body too large, a broken request), what the
// client still sends is read and dropped for a moment, so the answer is not lost to a reset.
constexpr std::size_t kMaxDrainBytes = 64 * 1024 * 1024;
constexpr int kDrainSeconds = 2;
// After a failed accept (out of file descriptors, most often) the acceptor waits before it tries
// again, longer each time up to the last step: the connections in hand are served meanwhile,
// and the waiting clients stay in the listen queue until descriptors are free again.
constexpr std::chrono::milliseconds kAcceptPauseFirst{5};
constexpr std::chrono::milliseconds kAcceptPauseLast{250};
}  // namespace

struct HttpServer::Impl {
  Api& api;
  const Settings& settings;
  // Declared before the loops: sessions still queued in a loop end with it and count down.
  std::atomic<std::size_t> next{0};
  std::atomic<int> connections{0};
  std::atomic<bool> stopping{false};
  std::vector<std::unique_ptr<net::io_context>> loops;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::unique_ptr<BlockingPool> pool;
  // The acceptor's pause after a failed accept, and what its log lines have said (accept runs
  // on the first loop only, so these need no lock).
  std::unique_ptr<net::steady_timer> acceptPause;
  std::chrono::milliseconds nextPause = kAcceptPauseFirst;
  std::chrono::steady_clock::time_point lastAcceptLog{};
  std::uint64_t unloggedAcceptErrors = 0;

  Impl(Api& a, const Settings& s, int workers) : api(a), settings(s) {
    for (int i = 0; i < workers; ++i) {
      loops.push_back(std::make_unique<net::io_context>(1));
      guards.push_back(net::make_work_guard(*loops.back()));
    }
    pool = std::make_unique<BlockingPool>(s.blockingThreads);
  }

  void accept();
  void acceptFailed(const beast::error_code& ec);
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer::Impl& server) : stream_(std::move(socket)), server_(server) {
    ++server_.connections;
    beast::error_code ec;
    auto peer = stream_.socket().remote_endpoint(ec);
    if (!ec) {
      peer_ = peer.address().to_string();
      peerIsProxy_ = std::find(server_.settings.trustedProxies.begin(), server_.settings.trustedProxies.end(),
                               peer_) != server_.settings.trustedProxies.end();
    }
    stream_.socket().set_option(tcp::no_delay(true), ec);
  }
  ~Session() { --server_.connections; }

  void Start() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::readHeader, shared_from_this()));
  }

 private:
  void readHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.settings.maxHeaderBytes));
    parser_->body_limit(server_.settings.maxBodyBytes);
    // A kept-alive connection may wait this long for its next request.
    stream_.expires_after(std::chrono::seconds(first_ ? server_.settings.requestTimeoutSeconds
                                                      : server_.settings.idleTimeoutSeconds));
    first_ = false;
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&Session::onHeader, shared_from_this()));
  }

  void onHeader(beast::error_code ec, std::size_t) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
        ec == net::error::connection_reset || ec == net::error::eof)
      return close();
    if (ec == http::error::header_limit) return fail(431, "the request's header is too large");
    // The parser already refuses a Content-Length over the body limit while reading the header.
    if (ec == http::error::body_limit)
      return fail(413, "the request is larger than " + std::to_string(server_.settings.maxBodyBytes) + " bytes");
    if (ec) return fail(400, "the request is no HTTP/1.1 request");
    stream_.expires_after(std::chrono::seconds(server_.settings.requestTimeoutSeconds));
    const auto length = parser_->content_length();
    if (length && *length > server_.settings.maxBodyBytes)
      return fail(413, "the request is larger than " + std::to_string(server_.settings.maxBodyBytes) + " bytes");
    const auto& req = parser_->get();
    if (beast::iequals(req[http::field::expect], "100-continue")) {
      auto res = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
      http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec2, std::size_t) {
        if (ec2) return self->close();
        self->readBody();
      });
      return;
    }
    readBody();
  }

  void readBody() {
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onBody, shared_from_this()));
  }

  void onBody(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit)
      return fail(413, "the request is larger than " + std::to_string(server_.settings.maxBodyBytes) + " bytes");
    if (ec == beast::error::timeout || ec == net::error::connection_reset || ec == net::error::eof ||
        ec == http::error::end_of_stream || ec == http::error::partial_message)
      return close();
    if (ec) return fail(400, "the request is no HTTP/1.1 request");

    auto& req = parser_->get();
    keepAlive_ = req.keep_alive();
    version_ = req.version();
    HttpRequest r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    r.contentType = std::string(req[http::field::content_type]);
    r.body = std::move(req.body());
    r.clientAddress = peer_;
    if (peerIsProxy_) {
      // The load balancer appends the address it saw last; only that entry is its word.
      std::string_view fwd = req["X-Forwarded-For"];
      const std::size_t comma = fwd.rfind(',');
      std::string_view last = comma == std::string_view::npos ? fwd : fwd.substr(comma + 1);
      while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
      while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
      if (!last.empty() && last.size() <= 64) r.clientAddress = std::string(last);
    }

    if (auto refused = server_.api.Admit(r)) return send(std::move(*refused));
    // Nothing is read from the connection while its request is handled.
    stream_.expires_never();
    if (server_.api.MayBlock(r)) {
      auto self = shared_from_this();
      server_.pool->Post([self, r = std::move(r)]() mutable {
        HttpResponse res = self->server_.api.Handle(r);
        net::post(self->stream_.get_executor(), [self, res = std::move(res)]() mutable { self->send(std::move(res)); });
      });
    } else {
      send(server_.api.Handle(r));
    }
  }

  void send(HttpResponse r, bool closeAfter = false) {
    res_.emplace();
    res_->version(version_);
    res_->result(static_cast<http::status>(r.status));
    res_->set(http::field::server, "dunehopper_server");
    res_->set(http::field::content_type, r.contentType);
    res_->set(http::field::cache_control, "no-store");
    for (auto& [name, value] : r.headers) res_->set(name, value);
    res_->body() = std::move(r.body);
    closeAfter_ = closeAfter || !keepAlive_ || server_.stopping;
    res_->keep_alive(!closeAfter_);
    res_->prepare_payload();
    stream_.expires_after(std::chrono::seconds(server_.settings.requestTimeoutSeconds));
    http::async_write(stream_, *res_, beast::bind_front_handler(&Session::onWrite, shared_from_this()));
  }

  void onWrite(beast::error_code ec, std::size_t) {
    if (ec) return close();
    if (closeAfter_) return drain();
    res_.reset();
    readHeader();
  }

  // An answer that ends the connection: sent, then the rest of the request is dropped.
  void fail(int status, const std::string& message) {
    keepAlive_ = false;
    send(JsonError(status, message), true);
  }

  void drain() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return close();
    stream_.expires_after(std::chrono::seconds(kDrainSeconds));
    drainBuffer_.resize(16 * 1024);
    drainMore();
  }
  void drainMore() {
    stream_.async_read_some(net::buffer(drainBuffer_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > kMaxDrainBytes) return self->close();
      self->drainMore();
    });
  }

  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
  }

  beast::tcp_stream stream_;
  HttpServer::Impl& server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::string_body>> res_;
  std::string peer_;
  bool peerIsProxy_ = false;
  bool keepAlive_ = true;
  bool closeAfter_ = false;
  bool first_ = true;
  unsigned version_ = 11;
  std::vector<char> drainBuffer_;
  std::size_t drained_ = 0;
};

}  // namespace

void HttpServer::Impl::accept() {
  net::io_context& loop = *loops[next++ % loops.size()];
  acceptor->async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || stopping) return;
    if (ec) return acceptFailed(ec);
    nextPause = kAcceptPauseFirst;
    if (connections.load() >= settings.maxConnections) {
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      std::make_shared<Session>(std::move(socket), *this)->Start();
    }
    accept();
  });
}

// A failed accept would fail again at once: the connection that caused it is still queued. So
// the acceptor pauses, and says so at most once a second, however often it fails.
void HttpServer::Impl::acceptFailed(const beast::error_code& ec) {
  const auto now = std::chrono::steady_clock::now();
  if (lastAcceptLog == std::chrono::steady_clock::time_point{} || now - lastAcceptLog >= std::chrono::seconds(1)) {
    std::string line = "cannot accept a connection: " + ec.message() + "; new connections wait";
    if (unloggedAcceptErrors > 0) line += " (" + std::to_string(unloggedAcceptErrors) + " more failures since the last line)";
    Log::Warning("HttpServer.accept", line);
    lastAcceptLog = now;
    unloggedAcceptErrors = 0;
  } else {
    ++unloggedAcceptErrors;
  }
  if (!acceptPause) acceptPause = std::make_unique<net::steady_timer>(acceptor->get_executor());
  acceptPause->expires_after(nextPause);
  nextPause = std::min(nextPause * 2, kAcceptPauseLast);
  acceptPause->async_wait([this](const beast::error_code& waited) {
    if (waited == net::error::operation_aborted || stopping) return;
    accept();
  });
}

HttpServer::HttpServer(Api& api, const Settings& settings, int workers)
    : impl_(std::make_unique<Impl>(api, settings, std::max(1, workers))) {}

HttpServer::~HttpServer() {
  Stop();
  impl_->pool.reset();
}

void HttpServer::Listen(const std::string& host, unsigned short port) {
  net::io_context& loop = *impl_->loops[0];
  beast::error_code ec;
  auto address = net::ip::make_address(host, ec);
  if (ec) {
    tcp::resolver resolver(loop);
    auto results = resolver.resolve(host, std::to_string(port), ec);
    if (ec || results.empty()) throw std::runtime_error("cannot resolve " + host);
    address = results.begin()->endpoint().address();
  }
  tcp::endpoint endpoint(address, port);
  auto acceptor = std::make_unique<tcp::acceptor>(loop);
  acceptor->open(endpoint.protocol());
  acceptor->set_option(net::socket_base::reuse_address(true));
  acceptor->bind(endpoint, ec);
  if (ec) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
  acceptor->listen(net::socket_base::max_listen_connections);
  impl_->acceptor = std::move(acceptor);
}

unsigned short HttpServer::Port() const { return impl_->acceptor ? impl_->acceptor->local_endpoint().port() : 0; }

std::string HttpServer::Address() const {
  if (!impl_->acceptor) return {};
  auto ep = impl_->acceptor->local_endpoint();
  return ep.address().is_v6() ? "[" + ep.address().to_string() + "]:" + std::to_string(ep.port())
                              : ep.address().to_string() + ":" + std::to_string(ep.port());
}

void HttpServer::Run() {
  impl_->accept();
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < impl_->loops.size(); ++i) threads.emplace_back([this, i] { impl_->loops[i]->run(); });
  impl_->loops[0]->run();
  for (auto& t : threads) t.join();
}

void HttpServer::Stop() {
  if (impl_->stopping.exchange(true)) return;
  net::post(*impl_->loops[0], [this] {
    beast::error_code ec;
    if (impl_->acceptor) impl_->acceptor->close(ec);
    if (impl_->acceptPause) impl_->acceptPause->cancel();
  });
  // Requests already taken in finish, and their answers go out, before the loops end.
  impl_->pool->WaitIdle(5000);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (auto& g : impl_->guards) g.reset();
  for (auto& l : impl_->loops) l->stop();
}

}  // namespace SyncServer
