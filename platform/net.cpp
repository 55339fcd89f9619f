/*
 * Wraps the POSIX socket calls for IPv4 datagrams and the system's name lookup. A UdpSocket owns
 * one descriptor, with -1 meaning closed; Open comes first, then Bind, Connect or the time-outs,
 * then sending and receiving. Failed calls leave their text in lastError_, mostly through Fail,
 * and report false or -1. Addresses and ports stay in host byte order outside the system calls and
 * are converted right at that border.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Engine::Net {
namespace {

sockaddr_in ToSockaddr(IPAddress address, std::uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(address.value);
  return sa;
}

std::string ErrnoText(int err) {
  char buffer[256];
  // GNU strerror_r returns the text (which may or may not live in the buffer).
  const char* text = strerror_r(err, buffer, sizeof buffer);
  return text ? std::string(text) : std::to_string(err);
}

// The UDP length field has 16 bits, so no datagram exceeds this and Receive does not cut one
// short.
constexpr std::size_t kMaxDatagram = 65536;

}  // namespace

std::string IPAddress::ToString() const {
  return std::to_string((value >> 24) & 0xFF) + "." + std::to_string((value >> 16) & 0xFF) + "." +
         std::to_string((value >> 8) & 0xFF) + "." + std::to_string(value & 0xFF);
}

bool IPAddress::Parse(const std::string& text, IPAddress& out) {
  in_addr addr{};
  // inet_pton returns 1 only for a valid address; on failure out keeps its old value.
  if (inet_pton(AF_INET, text.c_str(), &addr) != 1) return false;
  out.value = ntohl(addr.s_addr);
  return true;
}

HostLookup ResolveHostIPv4(const std::string& host) {
  HostLookup result;
  if (host.empty()) {
    result.error = "No host name given";
    return result;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing each address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (rc != 0) {
    // EAI_SYSTEM only says that a system call failed; the actual reason is then in errno.
    result.error = "Could not resolve " + host + ": " +
                   (rc == EAI_SYSTEM ? ErrnoText(errno) : std::string(gai_strerror(rc)));
    return result;
  }
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET || !ai->ai_addr) continue;
    IPAddress a{ntohl(reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr)};
    // A linear search drops repeats while keeping the resolver's order, which sorting would lose.
    if (std::find(result.addresses.begin(), result.addresses.end(), a) == result.addresses.end())
      result.addresses.push_back(a);
  }
  freeaddrinfo(list);
  if (result.addresses.empty()) result.error = "No IPv4 address for " + host;
  return result;
}

UdpSocket::~UdpSocket() { Close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : fd_(other.fd_), receiveTimeoutMs_(other.receiveTimeoutMs_),
      lastError_(std::move(other.lastError_)) {
  // Ownership moves with the number. If both objects kept it, the second Close could hit a
  // descriptor that has since been reused.
  other.fd_ = -1;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    // Releases the descriptor held so far, which would otherwise leak. The self-check above stops
    // an object from closing the one it is about to keep.
    Close();
    fd_ = other.fd_;
    receiveTimeoutMs_ = other.receiveTimeoutMs_;
    lastError_ = std::move(other.lastError_);
    other.fd_ = -1;
  }
  return *this;
}

// Reads errno, so it has to run before another system call can change it. It returns false so that
// callers can fail in one statement.
bool UdpSocket::Fail(const std::string& what) {
  lastError_ = what + ": " + ErrnoText(errno);
  return false;
}

bool UdpSocket::Open() {
  Close();
  lastError_.clear();
  // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec.
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd_ < 0) return Fail("Could not open a UDP socket");
  return true;
}

bool UdpSocket::Bind(IPAddress address, std::uint16_t port) {
  if (!isOpen()) return (lastError_ = "Socket is not open", false);
  sockaddr_in sa = ToSockaddr(address, port);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    return Fail("Could not bind to " + address.ToString() + ":" + std::to_string(port));
  return true;
}

// For UDP this only records the peer and sends nothing, so success does not show that anyone is
// listening there.
bool UdpSocket::Connect(IPAddress address, std::uint16_t port) {
  if (!isOpen()) return (lastError_ = "Socket is not open", false);
  sockaddr_in sa = ToSockaddr(address, port);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    return Fail("Could not connect to " + address.ToString() + ":" + std::to_string(port));
  return true;
}

// Splits milliseconds into seconds and microseconds: 1500 gives 1 s and 500000 us. Zero or less
// leaves both at 0, which the socket options read as no limit.
static timeval ToTimeval(int ms) {
  timeval tv{};
  if (ms > 0) {
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
  }
  return tv;
}

bool UdpSocket::SetSendTimeout(int milliseconds) {
  if (!isOpen()) return (lastError_ = "Socket is not open", false);
  timeval tv = ToTimeval(milliseconds);
  if (::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
    return Fail("Could not set the send time-out");
  return true;
}

// The option belongs to the current descriptor, so it has to be set again after each Open.
bool UdpSocket::SetReceiveTimeout(int milliseconds) {
  if (!isOpen()) return (lastError_ = "Socket is not open", false);
  timeval tv = ToTimeval(milliseconds);
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
    return Fail("Could not set the receive time-out");
  // Stored only once the option has been accepted; Receive uses it just for the wording of its
  // time-out message.
  receiveTimeoutMs_ = std::max(0, milliseconds);
  return true;
}

long UdpSocket::Send(const void* data, std::size_t size) {
  if (!isOpen()) return (lastError_ = "Socket is not open", -1);
  ssize_t n;
  // A signal can interrupt the call before anything is sent, so it is simply tried again.
  do {
    n = ::send(fd_, data, size, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    // An expired send time-out arrives as one of these codes, so it gets its own text instead of
    // the general errno message.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      lastError_ = "Send timed out";
      return -1;
    }
    Fail("Send failed");
    return -1;
  }
  return static_cast<long>(n);
}

// Takes the peer with each call, so unlike Send it needs no earlier Connect.
long UdpSocket::SendTo(const void* data, std::size_t size, IPAddress address, std::uint16_t port) {
  if (!isOpen()) return (lastError_ = "Socket is not open", -1);
  sockaddr_in sa = ToSockaddr(address, port);
  ssize_t n;
  do {
    n = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      lastError_ = "Send timed out";
      return -1;
    }
    Fail("Send to " + address.ToString() + ":" + std::to_string(port) + " failed");
    return -1;
  }
  return static_cast<long>(n);
}

bool UdpSocket::Receive(std::vector<std::uint8_t>& datagram, IPAddress* from,
                        std::uint16_t* fromPort) {
  datagram.clear();
  if (!isOpen()) return (lastError_ = "Socket is not open", false);
  datagram.resize(kMaxDatagram);
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  ssize_t n;
  do {
    // recvfrom overwrites len with the size of the sender's address, so it is reset before every
    // try.
    len = sizeof sa;
    n = ::recvfrom(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&sa),
                   &len);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    datagram.clear();
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      lastError_ = "Receive timed out after " + std::to_string(receiveTimeoutMs_) + " ms";
      return false;
    }
    return Fail("Receive failed");
  }
  // Shrinks the buffer to what arrived. n may be 0: an empty datagram is valid and still returns
  // true.
  datagram.resize(static_cast<std::size_t>(n));
  if (from) from->value = ntohl(sa.sin_addr.s_addr);
  if (fromPort) *fromPort = ntohs(sa.sin_port);
  return true;
}

void UdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Marking the socket closed makes a second Close do nothing, which the destructor, Open and move
  // assignment rely on.
  fd_ = -1;
}

std::uint16_t UdpSocket::localPort() const {
  if (fd_ < 0) return 0;
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  // Asks the system because Bind with port 0 leaves the choice to it. A result of 0 also stands
  // for a closed socket or a failed query.
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

}  // namespace Engine::Net
