/*
 * A small HTTP or HTTPS server for tests, built on httplib and bound to the local machine.
 * Handlers are registered first, wrapped so that they see plain request and reply structs; Start
 * then binds a free port and listens on its own thread, and Stop ends that thread. The gate lets a
 * test hold handlers back and learn when they have arrived.
 */
#include "platform/web_test_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/ec.h>
#include <openssl/x509.h>

#include <stdexcept>
#include <thread>

namespace TestWeb {

bool Gate::Wait(std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  // Counted and announced before blocking, because WaitForWaiters sleeps on the same condition
  // variable and has to see the new arrival.
  ++waiting_;
  changed_.notify_all();
  bool opened = changed_.wait_for(lock, limit, [&] { return open_; });
  --waiting_;
  return opened;
}

void Gate::Open() {
  std::lock_guard lock(mutex_);
  // Stays set, so later calls to Wait return at once.
  open_ = true;
  changed_.notify_all();
}

bool Gate::WaitForWaiters(int count, std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return waiting_ >= count; });
}

struct Server::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  httplib::Server& http() { return *server; }
};

namespace {

httplib::Server::Handler Wrap(Server::Handler handler) {
  return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    Request in;
    in.method = req.method;
    in.path = req.path;
    in.body = req.body;
    in.contentType = req.get_header_value("Content-Type");
    // A name that occurs twice keeps the value seen last.
    for (const auto& [k, v] : req.params) in.params[k] = v;
    Reply out = handler(in);
    res.status = out.status;
    if (out.chunked) {
      // The provider runs after this handler has returned and out is gone, so the body moves into
      // shared ownership. 2000 bytes go out as four pieces of 500.
      auto body = std::make_shared<std::string>(std::move(out.body));
      res.set_chunked_content_provider(out.contentType, [body](size_t, httplib::DataSink& sink) {
        for (size_t at = 0; at < body->size(); at += 500)
          sink.write(body->data() + at, std::min<size_t>(500, body->size() - at));
        sink.done();
        return true;
      });
    } else {
      res.set_content(out.body, out.contentType.c_str());
    }
  };
}

}  // namespace

// A fresh key and a self-signed certificate for 127.0.0.1, valid for a day.
std::unique_ptr<httplib::Server> MakeSelfSignedServer() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("could not make a test certificate");
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starts a minute in the past, so small clock differences do not make the certificate not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  // Signing comes last because the signature covers the fields set above.
  X509_sign(cert, key, EVP_sha256());
  auto server = std::make_unique<httplib::SSLServer>(cert, key);
  X509_free(cert);  // the server keeps its own references
  EVP_PKEY_free(key);
  return server;
}

Server::Server(Scheme scheme) : impl_(std::make_unique<Impl>()), scheme_(scheme) {
  impl_->server = scheme == Scheme::Http ? std::make_unique<httplib::Server>() : MakeSelfSignedServer();
  // A handler waiting at the gate occupies its thread, so the pool is large enough to serve others
  // meanwhile.
  impl_->http().new_task_queue = [] { return new httplib::ThreadPool(64); };
  impl_->http().set_tcp_nodelay(true);
  impl_->http().set_keep_alive_max_count(1000);
}

Server::~Server() { Stop(); }

void Server::Get(const std::string& path, Handler handler) {
  impl_->http().Get(path, Wrap(std::move(handler)));
}

void Server::Post(const std::string& path, Handler handler) {
  impl_->http().Post(path, Wrap(std::move(handler)));
}

void Server::Start() {
  // Binding before the thread starts means the port is known when Start returns.
  port_ = impl_->http().bind_to_any_port("127.0.0.1");
  impl_->thread = std::thread([this] { impl_->http().listen_after_bind(); });
  // stop() is ignored until the accept loop runs, so be sure it does before going on.
  while (!impl_->http().is_running()) std::this_thread::yield();
}

void Server::Stop() {
  // A handler still waiting at the gate would hold up the join below. A second call, as from the
  // destructor, finds no thread to join.
  gate_.Open();
  if (impl_->thread.joinable()) {
    impl_->http().stop();
    impl_->thread.join();
  }
}

}  // namespace TestWeb
