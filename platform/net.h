#pragma once
// UDP sockets and IPv4 name lookup, for small request/reply exchanges run on a worker thread.
// Calls block (bounded by the socket's time-outs); failures come back as texts, never as
// exceptions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Net {

// An IPv4 address in host byte order (127.0.0.1 is 0x7F000001).
struct IPAddress {
  std::uint32_t value = 0;
  std::string ToString() const;
  // Dotted quad only; false for anything else.
  static bool Parse(const std::string& text, IPAddress& out);
  static IPAddress Loopback() { return {0x7F000001u}; }
  friend bool operator==(IPAddress a, IPAddress b) { return a.value == b.value; }
};

struct HostLookup {
  std::vector<IPAddress> addresses;  // in the resolver's order, without repeats
  std::string error;                 // empty on success
  bool ok() const { return error.empty(); }
};

// Resolves a host name (or dotted quad) to its IPv4 addresses. A name with no IPv4 address is a
// failure too, so a caller that gets ok() always has at least one address.
HostLookup ResolveHostIPv4(const std::string& host);

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(UdpSocket&& other) noexcept;
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Creates an IPv4 datagram socket (closing any previous one).
  bool Open();
  bool isOpen() const { return fd_ >= 0; }
  // Binds to a local address; port 0 picks a free port (see localPort()).
  bool Bind(IPAddress address, std::uint16_t port);
  // Fixes the peer: Send() goes there and only its datagrams are received.
  bool Connect(IPAddress address, std::uint16_t port);
  // 0 waits without limit.
  bool SetSendTimeout(int milliseconds);
  bool SetReceiveTimeout(int milliseconds);

  // Bytes sent, or -1 with lastError() set.
  long Send(const void* data, std::size_t size);
  long SendTo(const void* data, std::size_t size, IPAddress address, std::uint16_t port);

  // Receives one whole datagram into `datagram` (resized to its length). False on failure or
  // time-out, with lastError() set ("Receive timed out after N ms" for a time-out). `from` and
  // `fromPort`, when given, receive the sender.
  bool Receive(std::vector<std::uint8_t>& datagram, IPAddress* from = nullptr,
               std::uint16_t* fromPort = nullptr);

  void Close();
  std::uint16_t localPort() const;
  const std::string& lastError() const { return lastError_; }

 private:
  bool Fail(const std::string& what);
  int fd_ = -1;
  int receiveTimeoutMs_ = 0;
  std::string lastError_;
};

}  // namespace Engine::Net
