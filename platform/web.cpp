/*
 * Runs HTTP transfers on one worker thread that drives a curl multi handle, and gives the results
 * back to the thread that owns the requests. Start fills a Transfer, queues it in toStart and
 * wakes the worker; there Begin configures an easy handle, Finish turns curl's result into an
 * error text, and Publish queues the transfer in completed and delivers its inbox promise.
 * WebHandOver::One then moves the result into the WebRequest and runs the callback. The queues,
 * settings and multi pointer live in one WebState under its mutex.
 */
#include "platform/web.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/engine.h"
#include "platform/inbox.h"
#include "platform/log.h"

namespace Engine {

// Everything the worker needs for one transfer. The fields above `owner` are written before the
// transfer is queued and only read afterwards; the result fields are written by the worker and
// read by the main thread only after the hand-over through the completed queue (under the lock).
struct WebRequest::Transfer {
  std::string url;
  WebRequest::Method method = WebRequest::Method::Get;
  // curl reads the POST body straight from this string without copying it, so it must stay
  // unchanged until the easy handle is released.
  std::string body;
  std::string contentType;
  int connectTimeoutMs = 0;
  int totalTimeoutMs = 0;
  std::size_t maxReplyBytes = 0;
  // Atomic because Abort sets it without the lock while the worker may be reading it.
  std::atomic<bool> abortRequested{false};

  // Keeps the public request (and its callback) alive until it is handed over; touched only by
  // the thread that starts requests and the one that delivers them, never by the worker.
  std::shared_ptr<WebRequest> owner;
  // The transfer's place in the main thread's inbox, made when it starts; the worker delivers
  // the hand-over through it.
  Inbox::Promise promise;

  // Worker side.
  CURL* easy = nullptr;
  // curl keeps a pointer to this list, so ReleaseHandle frees it after the easy handle.
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string statusLine;
  // Set by WriteReply so that Finish can tell a refused reply from other write failures, which
  // curl reports with the same code.
  bool replyTooLarge = false;

  // Result.
  std::string reply;
  std::string error;
  long status = 0;
};

namespace {

constexpr const char* kAborted = "Request aborted";

std::string TooLargeText(std::size_t limit) {
  return "Reply larger than " + std::to_string(limit) + " bytes refused";
}

size_t WriteReply(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<WebRequest::Transfer*>(user);
  const size_t n = size * count;
  // A reply of exactly the limit passes: with a limit of 10 and 8 bytes held, a chunk of 2 is
  // appended, a chunk of 3 would make 11 and is refused.
  if (t->reply.size() + n > t->maxReplyBytes) {
    t->replyTooLarge = true;
    return 0;  // any short count makes curl stop the transfer
  }
  t->reply.append(data, n);
  return n;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<WebRequest::Transfer*>(user);
  const size_t n = size * count;
  // curl passes one header line at a time, without a terminating null, so the view is bounded by
  // n.
  std::string_view line(data, n);
  if (line.substr(0, 5) == "HTTP/") {
    // The last status line wins (redirects, "100 Continue").
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    t->statusLine.assign(line);
  }
  return n;
}

// "HTTP/1.1 404 Not Found" -> "404 Not Found"
std::string StatusWithReason(const std::string& statusLine, long status) {
  // Cuts after the first space. A line without one, or with nothing behind it, gives the bare
  // number instead, as does an empty line.
  auto space = statusLine.find(' ');
  if (space != std::string::npos && space + 1 < statusLine.size()) return statusLine.substr(space + 1);
  return std::to_string(status);
}

// The mutex guards the queues, the settings, `multi` and `stopping`. A non-null `multi` means that
// a worker has been set up, which is what Start, Abort and ShutdownState test.
struct WebState {
  std::mutex mutex;
  std::condition_variable completedChanged;
  Web::Settings settings;
  CURLM* multi = nullptr;
  std::thread worker;
  bool stopping = false;
  std::deque<std::shared_ptr<WebRequest::Transfer>> toStart;
  std::deque<std::shared_ptr<WebRequest::Transfer>> completed;
  // Every request started and not yet handed over, so Shutdown can drop them all.
  std::vector<std::shared_ptr<WebRequest::Transfer>> outstanding;

  ~WebState();
};

// Stops the worker and takes every request not yet handed over.
std::vector<std::shared_ptr<WebRequest::Transfer>> ShutdownState(WebState& s);

WebState::~WebState() {
  // A request and its transfer own each other through transfer_ and owner; resetting owner breaks
  // that cycle so both can be freed.
  for (auto& t : ShutdownState(*this)) t->owner.reset();
}

WebState& WebData() {
  static WebState state;
  return state;
}

void EnsureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Finished requests are handed over through the main thread's inbox. A runtime reset drops
// what is still running: its callbacks belong to objects that are about to go.
void EnsureResetHook() {
  static auto* subscription = new Subscription();  // never destroyed, like the state
  // Called on each Start, so it subscribes again only when the earlier subscription is no longer
  // active.
  if (subscription->active()) return;
  *subscription = Runtime::Get().onReset().Subscribe([] { Web::Shutdown(); });
}

}  // namespace

// A named struct outside the unnamed namespace, so that WebRequest can declare it a friend and let
// it write the private result fields.
struct WebHandOver {
  static bool One(const std::shared_ptr<WebRequest::Transfer>& t);
};

namespace {
bool HandOver(const std::shared_ptr<WebRequest::Transfer>& t) { return WebHandOver::One(t); }

// Worker: sets up handles for new transfers, drives the multi handle, publishes results.
class Worker {
 public:
  Worker(WebState& state, CURLM* multi) : state_(state), multi_(multi) {}

  // Each pass takes new transfers, drops aborted ones, lets curl make progress, publishes what
  // finished and then sleeps. The lock is held just for the swap, so starting requests never waits
  // for network work.
  void Run() {
    WebState& s = state_;
    for (;;) {
      std::deque<std::shared_ptr<WebRequest::Transfer>> fresh;
      {
        std::lock_guard lock(s.mutex);
        if (s.stopping) break;
        fresh.swap(s.toStart);
      }
      for (auto& t : fresh) Begin(t);
      for (auto it = active_.begin(); it != active_.end();) {
        if ((*it)->abortRequested.load()) {
          // This copy keeps the transfer alive once it has left active_. The handle must leave the
          // multi handle before ReleaseHandle cleans it up.
          auto t = *it;
          it = active_.erase(it);
          curl_multi_remove_handle(multi_, t->easy);
          ReleaseHandle(*t);
          t->reply.clear();
          t->status = 0;
          t->error = kAborted;
          Publish(t);
        } else {
          ++it;
        }
      }
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Finish removes the handle from the multi handle, which invalidates msg; the handle and
        // result code are therefore passed by value.
        Finish(msg->easy_handle, msg->data.result);
      }
      // Sleeps until a socket is ready, a curl timer is due, a wakeup arrives or a second has
      // passed. A wakeup sent before the poll begins makes it return at once, so a transfer queued
      // after the swap above isn't left waiting.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Transfers still running at a stop are released without being published; ShutdownState takes
    // them from `outstanding`.
    for (auto& t : active_) {
      curl_multi_remove_handle(multi_, t->easy);
      ReleaseHandle(*t);
    }
    active_.clear();
  }

 private:
  // Each early exit publishes the transfer with an error, so a request that never reaches the
  // network still reports.
  void Begin(const std::shared_ptr<WebRequest::Transfer>& t) {
    if (t->abortRequested.load()) {
      t->error = kAborted;
      Publish(t);
      return;
    }
    CURL* e = curl_easy_init();
    if (!e) {
      t->error = "Could not create a transfer";
      Publish(t);
      return;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // Keeps curl from using signals for its time-outs, which would be unsuitable on a thread other
    // than the main one.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited separately, so a server can't send the transfer on to another scheme
    // such as file or ftp.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Peers are always verified; there is deliberately no way to turn this off.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t->connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->totalTimeoutMs));
    // Refuses a reply early when its announced length is over the limit; WriteReply catches one
    // whose length isn't known beforehand.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxReplyBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteReply);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    if (t->method == WebRequest::Method::Post) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
      // The explicit size lets the body contain null bytes, at which curl would otherwise stop
      // measuring.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
      t->headers = curl_slist_append(t->headers, ("Content-Type: " + t->contentType).c_str());
      // A header name with no value removes curl's own "Expect: 100-continue", which can delay a
      // larger POST while it waits for the server's go-ahead.
      t->headers = curl_slist_append(t->headers, "Expect:");
      curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
      ReleaseHandle(*t);
      t->error = "Could not start the transfer";
      Publish(t);
      return;
    }
    // Added last, so active_ holds just the transfers whose handle is in the multi handle; Run and
    // Finish rely on this when they remove it.
    active_.push_back(t);
  }

  void Finish(CURL* easy, CURLcode code) {
    auto it = std::find_if(active_.begin(), active_.end(),
                           [easy](const auto& t) { return t->easy == easy; });
    if (it == active_.end()) return;
    auto t = *it;
    active_.erase(it);
    // The status has to be read before ReleaseHandle destroys the easy handle.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->status);
    curl_multi_remove_handle(multi_, easy);
    // The order of the cases matters: an abort wins over any result, and the size refusal comes
    // before the general curl error it would otherwise be reported as. A transport failure keeps
    // the status and partial reply received so far, and an HTTP error keeps its body, so a 404
    // gives "HTTP error 404 Not Found" with the page still readable.
    if (t->abortRequested.load()) {
      t->error = kAborted;
      t->reply.clear();
      t->status = 0;
    } else if (t->replyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      t->error = TooLargeText(t->maxReplyBytes);
      t->reply.clear();
    } else if (code != CURLE_OK) {
      t->error = t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(code);
    } else if (t->status < 200 || t->status > 299) {
      t->error = "HTTP error " + StatusWithReason(t->statusLine, t->status);
    }
    ReleaseHandle(*t);
    Publish(t);
  }

  // Clearing both pointers makes a second call harmless, and also covers a transfer that has no
  // headers.
  static void ReleaseHandle(WebRequest::Transfer& t) {
    if (t.easy) curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }

  void Publish(const std::shared_ptr<WebRequest::Transfer>& t) {
    WebState& s = state_;
    Inbox::Promise promise;
    {
      std::lock_guard lock(s.mutex);
      // Must happen before Deliver, because One hands over just what it finds in `completed`.
      // After this the worker no longer changes the result fields.
      s.completed.push_back(t);
      promise = std::move(t->promise);
      s.completedChanged.notify_all();
    }
    promise.Deliver([t] { HandOver(t); });
  }

  WebState& state_;
  CURLM* multi_;
  std::vector<std::shared_ptr<WebRequest::Transfer>> active_;
};

}  // namespace

void WebForm::AddField(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

std::string WebForm::Encode() const {
  std::string out;
  for (const auto& [name, value] : fields_) {
    // Each field adds at least "=", so even an empty first field leaves `out` non-empty and the
    // next one gets its separator.
    if (!out.empty()) out += '&';
    out += Web::Escape(name);
    out += '=';
    out += Web::Escape(value);
  }
  return out;
}

std::string Web::Escape(std::string_view text) {
  // curl takes a length of 0 as a request to measure the text up to a null, which a string_view
  // need not have.
  if (text.empty()) return {};
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (!escaped) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

void Web::SetSettings(const Settings& settings) {
  WebState& s = WebData();
  std::lock_guard lock(s.mutex);
  s.settings = settings;
}

Web::Settings Web::GetSettings() {
  WebState& s = WebData();
  std::lock_guard lock(s.mutex);
  return s.settings;
}

std::shared_ptr<WebRequest> Web::Failed(std::string url, std::string error, bool post) {
  std::shared_ptr<WebRequest> request(new WebRequest());
  request->url_ = std::move(url);
  request->method_ = post ? WebRequest::Method::Post : WebRequest::Method::Get;
  request->done_ = true;
  // An empty error would make succeeded() true, so a text is put in its place. With no transfer_
  // set, Abort does nothing to such a request.
  request->error_ = error.empty() ? std::string("Request failed") : std::move(error);
  return request;
}

std::shared_ptr<WebRequest> Web::Start(std::string url, bool post, std::string body,
                                       std::string contentType, Callback done,
                                       WebRequestOptions options) {
  // The constructor is private, which rules out make_shared here.
  std::shared_ptr<WebRequest> request(new WebRequest());
  request->url_ = url;
  request->method_ = post ? WebRequest::Method::Post : WebRequest::Method::Get;
  request->callback_ = std::move(done);
  EnsureResetHook();

  auto t = std::make_shared<WebRequest::Transfer>();
  t->url = std::move(url);
  t->method = request->method_;
  t->body = std::move(body);
  t->contentType = std::move(contentType);
  // Closes an ownership cycle with transfer_ that lets the caller drop its handle while the
  // transfer runs; One or a shutdown opens it again.
  t->owner = request;
  t->promise = Inbox::Expect();
  request->transfer_ = t;

  EnsureCurlGlobal();
  WebState& s = WebData();
  std::lock_guard lock(s.mutex);
  // Limits are fixed now, under the lock, so a later SetSettings doesn't affect this request. With
  // the default settings, an option of 0 gives 10000 ms here, and one of 500 stays 500.
  t->connectTimeoutMs =
      options.connectTimeoutMs > 0 ? options.connectTimeoutMs : s.settings.connectTimeoutMs;
  t->totalTimeoutMs =
      options.totalTimeoutMs > 0 ? options.totalTimeoutMs : s.settings.totalTimeoutMs;
  t->maxReplyBytes = options.maxReplyBytes > 0 ? options.maxReplyBytes : s.settings.maxReplyBytes;
  if (!s.multi) {
    s.multi = curl_multi_init();
    if (!s.multi) {
      // Still report once, through the normal hand-over.
      t->error = "Could not start the web worker";
      s.outstanding.push_back(t);
      s.completed.push_back(t);
      t->promise.Deliver([t] { HandOver(t); });
      return request;
    }
    s.stopping = false;
    // The new thread blocks on the mutex until Start returns, so its first pass already finds this
    // transfer in toStart.
    s.worker = std::thread([&s, multi = s.multi] { Worker(s, multi).Run(); });
  }
  s.outstanding.push_back(t);
  s.toStart.push_back(t);
  // Without this, a worker asleep in its poll could leave the transfer waiting for up to a second.
  curl_multi_wakeup(s.multi);
  return request;
}

std::shared_ptr<WebRequest> Web::Get(std::string url, Callback done, WebRequestOptions options) {
  return Start(std::move(url), false, {}, {}, std::move(done), options);
}

std::shared_ptr<WebRequest> Web::Post(std::string url, const WebForm& form, Callback done,
                                      WebRequestOptions options) {
  return Start(std::move(url), true, form.Encode(), "application/x-www-form-urlencoded",
               std::move(done), options);
}

std::shared_ptr<WebRequest> Web::PostBody(std::string url, std::string body, Callback done,
                                          WebRequestOptions options, std::string contentType) {
  return Start(std::move(url), true, std::move(body), std::move(contentType), std::move(done),
               options);
}

// Hands one finished transfer to its request, once: whichever of the inbox and a direct
// DeliverCompleted() comes first does it.
bool WebHandOver::One(const std::shared_ptr<WebRequest::Transfer>& t) {
  WebState& s = WebData();
  {
    std::lock_guard lock(s.mutex);
    // Finding and erasing the transfer under the lock is the claim: a second caller no longer
    // finds it and returns false. The same holds for a delivery that arrives after a shutdown
    // emptied the queue.
    auto done = std::find(s.completed.begin(), s.completed.end(), t);
    if (done == s.completed.end()) return false;
    s.completed.erase(done);
    auto it = std::find(s.outstanding.begin(), s.outstanding.end(), t);
    if (it != s.outstanding.end()) s.outstanding.erase(it);
  }
  // The local pointer keeps the request alive through its callback even when nobody else holds it.
  std::shared_ptr<WebRequest> request = std::move(t->owner);
  if (!request) return false;
  request->transfer_.reset();
  request->done_ = true;
  request->status_ = t->status;
  request->error_ = std::move(t->error);
  request->body_ = std::move(t->reply);
  // Moved out so that whatever the callback captured is released on return, even if the caller
  // keeps the request. It runs without the lock and can start new requests.
  Web::Callback callback = std::move(request->callback_);
  request->callback_ = nullptr;
  if (!callback) return true;
  // An exception is logged and goes no further, so one failing callback doesn't stop the
  // deliveries after it; the transfer still counts as handed over.
  try {
    callback(*request);
  } catch (const std::exception& e) {
    Log::Error(std::string("Web.DeliverCompleted : callback for ") + request->url() + " failed: " + e.what());
  } catch (...) {
    Log::Error("Web.DeliverCompleted : callback for " + request->url() + " failed");
  }
  return true;
}

int Web::DeliverCompleted() {
  std::deque<std::shared_ptr<WebRequest::Transfer>> finished;
  {
    WebState& s = WebData();
    std::lock_guard lock(s.mutex);
    // Copied rather than swapped out, because One must still find each transfer in the queue.
    // Those that finish while callbacks run wait for the next call.
    finished = s.completed;
  }
  int delivered = 0;
  for (auto& t : finished) delivered += HandOver(t) ? 1 : 0;
  return delivered;
}

bool Web::WaitForCompleted(int maxMilliseconds) {
  WebState& s = WebData();
  std::unique_lock lock(s.mutex);
  // Returns at once if something is already waiting, and a negative time counts as 0. It delivers
  // nothing itself.
  return s.completedChanged.wait_for(lock, std::chrono::milliseconds(std::max(0, maxMilliseconds)),
                                     [&] { return !s.completed.empty(); });
}

int Web::PendingCount() {
  WebState& s = WebData();
  std::lock_guard lock(s.mutex);
  // Includes transfers that have finished but still wait for their hand-over.
  return static_cast<int>(s.outstanding.size());
}

void Web::Shutdown() {
  // Callbacks are released outside the lock: they may own objects whose destructors start
  // requests of their own.
  for (auto& t : ShutdownState(WebData())) {
    // Done first, while owner still points to the request; a handle the caller kept then ignores
    // Abort and stays not done.
    if (t->owner) t->owner->transfer_.reset();
    t->owner.reset();
  }
}

namespace {

std::vector<std::shared_ptr<WebRequest::Transfer>> ShutdownState(WebState& s) {
  std::thread worker;
  CURLM* multi = nullptr;
  {
    std::lock_guard lock(s.mutex);
    if (!s.multi) return {};
    s.stopping = true;
    curl_multi_wakeup(s.multi);
    worker = std::move(s.worker);
    multi = s.multi;
  }
  // Joined without the lock, since the worker needs the mutex to see `stopping`. Once it has
  // ended, nothing else is using the multi handle and it can be cleaned up.
  if (worker.joinable()) worker.join();
  std::vector<std::shared_ptr<WebRequest::Transfer>> dropped;
  {
    std::lock_guard lock(s.mutex);
    curl_multi_cleanup(multi);
    // Makes the next Start create a new multi handle and worker.
    s.multi = nullptr;
    s.stopping = false;
    s.toStart.clear();
    s.completed.clear();
    dropped.swap(s.outstanding);
  }
  // Nothing will be handed over for them: the inbox stops waiting.
  for (auto& t : dropped) t->promise = Inbox::Promise();
  return dropped;
}

}  // namespace

void WebRequest::Abort() {
  if (done_ || !transfer_) return;
  // Only asks for the stop; the worker acts on it and the error arrives through the usual
  // hand-over. A transfer already in `completed` keeps its result.
  transfer_->abortRequested.store(true);
  WebState& s = WebData();
  // The lock keeps a shutdown from cleaning up the multi handle between the test and the wakeup.
  std::lock_guard lock(s.mutex);
  if (s.multi) curl_multi_wakeup(s.multi);
}

WebRequest::~WebRequest() = default;

}  // namespace Engine
