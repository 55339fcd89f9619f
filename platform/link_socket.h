#pragma once
// The local socket through which a second start of the game hands its link to the game that
// already runs on the same data folder. A Unix stream socket "links.sock" inside the data folder,
// readable and writable by its owner only (mode 0600); the listener also takes messages only from
// a peer of its own user. One connection carries one message, the bytes sent before the sender
// closes its side; the listener answers one byte ("1") once the message is in its hands.
//
// The listener's thread never touches game state: each message goes to the main thread through
// Engine::Inbox, in the order they arrived. What a message means (and whether it is one link at
// all) is for the receiver to decide.
#include <cstddef>
#include <functional>
#include <string>

namespace Engine {

class LinkSocket {
 public:
  // A message longer than this is cut here and marked as such (`whole` false): no link is so
  // long, so the receiver ignores it.
  static constexpr std::size_t kMaxMessageBytes = 2048;
  using Receiver = std::function<void(const std::string& message, bool whole)>;

  // The socket's path in a data folder.
  static std::string PathIn(const std::string& folder);

  // A second start: hands `message` to the game listening in `folder`. True once that game has
  // taken it; false (and why) when nothing listens there or the exchange failed, so the caller
  // runs the game itself. Waits at most about two seconds.
  static bool Send(const std::string& folder, const std::string& message, std::string* why = nullptr);

  // Starts listening in `folder` (one listener per process; a second call ends the first).
  // False (and why) when another game already listens there or the socket cannot be made; a
  // socket file left by a game that ended without closing it is replaced.
  static bool Listen(const std::string& folder, Receiver receiver, std::string* why = nullptr);
  // Ends the listener and removes its socket file. Also runs at exit.
  static void Stop();
  static bool Listening();
};

}  // namespace Engine
