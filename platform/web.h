#pragma once
// Web requests: GET and form-encoded POST over HTTP(S).
//
// Transfers run on a background worker; a finished request is handed back on the main thread
// through the main thread's inbox (platform/inbox.h), at its fixed place in the frame, never
// earlier and never on the worker. Until then the request reads as not done, so game code may
// poll isDone() once per frame or pass a completion callback; either way every request reports
// exactly once (success, failure, time-out or abort). HTTPS peers are always verified.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class WebRequest;

// Fields of a form-encoded body ("application/x-www-form-urlencoded"), kept in the order added.
class WebForm {
 public:
  void AddField(std::string name, std::string value);
  bool empty() const { return fields_.empty(); }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  // "name=value&name=value", both sides escaped like curl_easy_escape (only A-Z a-z 0-9 - . _ ~
  // stay as they are, everything else becomes %XX).
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// Per-request limits; a value of 0 takes the default of Web::Settings.
struct WebRequestOptions {
  int connectTimeoutMs = 0;
  int totalTimeoutMs = 0;
  std::size_t maxReplyBytes = 0;
};

class Web {
 public:
  struct Settings {
    int connectTimeoutMs = 10000;                  // time allowed to connect
    int totalTimeoutMs = 30000;                    // time allowed for the whole transfer
    std::size_t maxReplyBytes = 16 * 1024 * 1024;  // larger replies are refused with an error
  };
  static void SetSettings(const Settings& settings);
  static Settings GetSettings();

  using Callback = std::function<void(WebRequest&)>;

  // Start a transfer. The returned handle stays valid for as long as the caller keeps it; the
  // callback (optional) runs once, on the main thread, when the request is handed over.
  static std::shared_ptr<WebRequest> Get(std::string url, Callback done = {},
                                         WebRequestOptions options = {});
  static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form, Callback done = {},
                                          WebRequestOptions options = {});
  // POST of a body that is already encoded (sent with the given content type).
  static std::shared_ptr<WebRequest> PostBody(
      std::string url, std::string body, Callback done = {}, WebRequestOptions options = {},
      std::string contentType = "application/x-www-form-urlencoded");

  // A request that is done already with the given error and was never sent: what a caller
  // reports for a request it gave up before it could finish.
  static std::shared_ptr<WebRequest> Failed(std::string url, std::string error, bool post = false);

  // Hands over at once every transfer that finished and was not handed over yet: marks it done
  // and runs its callback, on the calling thread. Returns how many were handed over. For loops
  // without frames (tools, tests); in the game the inbox does it. A runtime reset shuts the
  // layer down. Requests are started and handed over on the main thread.
  static int DeliverCompleted();

  // Blocks until a finished transfer waits to be handed over, or the time has passed. True when
  // one waits. For loops with nothing else to do (tools, tests); the game's frame loop never
  // blocks on the network.
  static bool WaitForCompleted(int maxMilliseconds);

  // Number of requests started and not yet handed over.
  static int PendingCount();

  // Stops every transfer and joins the worker. Undelivered requests stay not done and their
  // callbacks never run. A later request starts the worker again. Also runs at process exit.
  static void Shutdown();

  // curl's escaping of one text (what form fields use).
  static std::string Escape(std::string_view text);

 private:
  static std::shared_ptr<WebRequest> Start(std::string url, bool post, std::string body,
                                           std::string contentType, Callback done,
                                           WebRequestOptions options);
};

class WebRequest {
 public:
  enum class Method { Get, Post };

  const std::string& url() const { return url_; }
  Method method() const { return method_; }

  // True once the request has been handed over (through the inbox or Web::DeliverCompleted()).
  bool isDone() const { return done_; }
  // Empty on success. A transport failure, a time-out, a refused reply, an abort and any HTTP
  // status outside 200..299 all give a text here.
  const std::string& error() const { return error_; }
  bool succeeded() const { return done_ && error_.empty(); }
  // HTTP status of the reply, or 0 when none was received.
  long status() const { return status_; }
  // The reply body (also present for an HTTP error status).
  const std::string& text() const { return body_; }
  std::vector<std::uint8_t> bytes() const { return {body_.begin(), body_.end()}; }

  // Stops the transfer. It still reports once, with the error "Request aborted", unless it had
  // already finished. Has no effect on a request that is done.
  void Abort();

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  struct Transfer;  // worker side, internal

 private:
  friend class Web;
  friend struct WebHandOver;
  WebRequest() = default;

  std::string url_;
  Method method_ = Method::Get;
  bool done_ = false;
  std::string error_;
  long status_ = 0;
  std::string body_;
  Web::Callback callback_;
  std::shared_ptr<Transfer> transfer_;
};

}  // namespace Engine
