/*
 * Passes one message between two processes over a Unix stream socket. Send connects, writes the
 * bytes, closes its sending half and waits for a one-byte answer. Listen claims the socket path
 * and starts one thread, which polls the listening socket together with a wake pipe, serves
 * connections one after another and posts each message to the Inbox. The process's single Listener
 * holds the descriptors, the path and the thread; Listen stops an earlier listener before it
 * claims the path.
 */
#include "platform/link_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/inbox.h"
#include "platform/log.h"

namespace Engine {

namespace {

constexpr const char* kSocketName = "links.sock";

// Reads errno, so callers build the reason before close or unlink can overwrite it.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The address of a path; false when the path does not fit a socket address.
bool AddressOf(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The extra byte is the terminating zero. With the 108 bytes Linux gives sun_path, a path of 107
  // characters still fits.
  if (path.size() + 1 > sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us. The limit
// holds for each blocking call, not for the exchange as a whole.
void SetTimeouts(int fd, int ms) {
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// run and serve read the fields without the mutex: Listen fills them before it starts the thread,
// and stop closes and clears them only after the join. The thread must not take the mutex, because
// stop holds it while joining and both would wait forever.
struct Listener {
  std::mutex mutex;  // guards the fields below against Listen/Stop from two threads
  std::thread thread;
  int listenFd = -1;
  int wakeRead = -1, wakeWrite = -1;
  std::string path;
  std::atomic<bool> stopping{false};
  LinkSocket::Receiver receiver;

  ~Listener() { stop(); }

  void stop() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!thread.joinable() && listenFd < 0) return;
    stopping = true;
    // The thread's poll has no timeout, so the flag alone would not wake it; the byte makes
    // wakeRead readable.
    if (wakeWrite >= 0) {
      const char b = 0;
      (void)!write(wakeWrite, &b, 1);
    }
    if (thread.joinable()) thread.join();
    // Closed only after the join: a descriptor number freed earlier could be reused elsewhere
    // while the thread still polls it.
    if (listenFd >= 0) close(listenFd);
    if (wakeRead >= 0) close(wakeRead);
    if (wakeWrite >= 0) close(wakeWrite);
    listenFd = wakeRead = wakeWrite = -1;
    // Only our own socket file is removed: a later game may have made a new one meanwhile.
    if (!path.empty()) unlink(path.c_str());
    path.clear();
    // Cleared for the next Listen, whose thread would otherwise return after its first poll.
    stopping = false;
  }

  // One connection: the peer must be this user; its message is read to its end (or cut after
  // the most a link may hold), acknowledged and handed to the main thread.
  void serve(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // Returning without the answer byte makes the sender's Send report failure.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) {
      Log::Warning("LinkSocket : a message from another user is ignored");
      return;
    }
    SetTimeouts(fd, 2000);
    std::string message;
    bool whole = true;
    char buf[1024];
    for (;;) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        // A sender that neither finishes nor closes in time: what came is not one whole link.
        whole = false;
        break;
      }
      // Room is left for one byte past the limit, which tells a full message from an overlong one.
      // After 2048 bytes room is 1: if the peer then closes, the message is whole; if more
      // arrives, the size becomes 2049 and it is cut back to 2048 with whole false.
      const std::size_t room = LinkSocket::kMaxMessageBytes + 1 - std::min(message.size(), LinkSocket::kMaxMessageBytes + 1);
      message.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), room));
      if (message.size() > LinkSocket::kMaxMessageBytes) {
        message.resize(LinkSocket::kMaxMessageBytes);
        whole = false;
        break;
      }
    }
    // Cut and timed-out messages are acknowledged too. The byte goes out before the receiver runs,
    // so success in Send means taken over, not acted upon.
    const char ack = '1';
    (void)!send(fd, &ack, 1, MSG_NOSIGNAL);
    // The posted task owns a copy, so a later Listen can replace the receiver while the task still
    // waits.
    LinkSocket::Receiver r = receiver;
    Inbox::Post([r, message = std::move(message), whole] {
      if (r) r(message, whole);
    });
  }

  void run() {
    for (;;) {
      pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
      const int ready = poll(fds, 2, -1);
      // Checked before the poll result, so a requested stop is not logged as an error.
      if (stopping) return;
      if (ready < 0) {
        if (errno == EINTR) continue;
        Log::Error(Errno("LinkSocket : the listener stops"));
        return;
      }
      if (fds[1].revents) return;
      if (!(fds[0].revents & POLLIN)) continue;
      const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      serve(fd);
      close(fd);
    }
  }
};

// Created on first use; its destructor at exit joins the thread, since destroying a joinable
// std::thread would end the process.
Listener& TheListener() {
  static Listener listener;
  return listener;
}

}  // namespace

// "/a" and "/a/" both give "/a/links.sock"; an empty folder gives a path relative to the working
// directory.
std::string LinkSocket::PathIn(const std::string& folder) {
  if (folder.empty()) return kSocketName;
  return folder.back() == '/' ? folder + kSocketName : folder + "/" + kSocketName;
}

bool LinkSocket::Send(const std::string& folder, const std::string& message, std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  sockaddr_un addr;
  const std::string path = PathIn(folder);
  if (!AddressOf(path, addr)) return fail("the data folder's path is too long for a socket");
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(Errno("socket"));
  SetTimeouts(fd, 2000);
  bool ok = false;
  std::string reason;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    reason = Errno("no game listens");
  } else {
    std::size_t sent = 0;
    // send may take only part of the bytes, so the loop continues from the offset. A failed send
    // just leaves the loop: the answer byte alone decides the result.
    while (sent < message.size()) {
      const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    // Ends the message for the listener, whose recv then returns 0. Without it the listener would
    // wait for its timeout and mark the message as not whole. The receiving half stays open for
    // the answer.
    shutdown(fd, SHUT_WR);
    char ack = 0;
    ssize_t n;
    do n = recv(fd, &ack, 1, 0);
    while (n < 0 && errno == EINTR);
    ok = n == 1 && ack == '1';
    if (!ok) reason = "the running game did not take the message";
  }
  close(fd);
  return ok ? true : fail(reason);
}

bool LinkSocket::Listen(const std::string& folder, Receiver receiver, std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  Listener& l = TheListener();
  // Must come before the probe below, or this process's own listener would answer it and pass for
  // another game.
  l.stop();
  sockaddr_un addr;
  const std::string path = PathIn(folder);
  if (!AddressOf(path, addr)) return fail("the data folder's path is too long for a socket");

  // A socket file that answers belongs to a running game; one that does not was left behind.
  struct stat st {};
  // lstat does not follow a symbolic link, so a link at this path is refused as no socket.
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return fail(path + " is no socket");
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The probe sends nothing, so a listening game of the same user receives it as an empty, whole
    // message.
    const bool answers = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) close(probe);
    if (answers) return fail("another game listens in " + folder);
    unlink(path.c_str());
  }

  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(Errno("socket"));
  // Made with the owner's rights only, so no other user ever finds it open.
  const mode_t old = umask(0177);
  const int bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // The umask belongs to the whole process, so it is restored right after bind. 0777 without 0177
  // leaves 0600.
  umask(old);
  if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
    const std::string reason = Errno("bind");
    close(fd);
    // Only a successful bind has created the file; otherwise whatever lies at the path is not ours
    // to remove.
    if (bound == 0) unlink(path.c_str());
    return fail(reason);
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) {
    const std::string reason = Errno("pipe");
    close(fd);
    unlink(path.c_str());
    return fail(reason);
  }
  // Held until the thread is stored, so a concurrent Stop sees either no listener or a complete
  // one.
  std::lock_guard<std::mutex> lock(l.mutex);
  l.listenFd = fd;
  l.wakeRead = wake[0];
  l.wakeWrite = wake[1];
  l.path = path;
  l.receiver = std::move(receiver);
  l.thread = std::thread([&l] { l.run(); });
  return true;
}

void LinkSocket::Stop() { TheListener().stop(); }

bool LinkSocket::Listening() {
  Listener& l = TheListener();
  std::lock_guard<std::mutex> lock(l.mutex);
  return l.listenFd >= 0;
}

}  // namespace Engine
