#include "server/Compress.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace SyncServer {
namespace {
constexpr std::size_t kPackFrom = 256;
constexpr std::size_t kMaxText = 256 * 1024 * 1024;
}  // namespace

std::string PackDoc(std::string_view text) {
  if (text.size() < kPackFrom || text.size() > kMaxText) return std::string(text);
  // Deflated into a buffer the thread keeps, so only the packed bytes are written out again
  // (a string of the worst-case size would first be cleared in full).
  thread_local std::vector<Bytef> scratch;
  uLongf bound = compressBound(static_cast<uLong>(text.size()));
  if (scratch.size() < 5 + bound) scratch.resize(5 + bound);
  scratch[0] = 'Z';
  const auto n = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) scratch[1 + i] = static_cast<Bytef>((n >> (24 - 8 * i)) & 0xFF);
  if (compress2(scratch.data() + 5, &bound, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                1) != Z_OK)
    return std::string(text);
  std::string out(reinterpret_cast<const char*>(scratch.data()), 5 + bound);
  // A rare huge document does not keep its buffer for the thread's life.
  if (scratch.size() > (4u << 20)) std::vector<Bytef>().swap(scratch);
  return out;
}

std::string UnpackDoc(std::string_view stored) {
  if (stored.empty() || stored[0] != 'Z') return std::string(stored);
  if (stored.size() < 5) throw std::runtime_error("a packed document is cut short");
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(stored[1 + i]);
  if (n > kMaxText) throw std::runtime_error("a packed document claims an impossible length");
  std::string out(n, '\0');
  uLongf len = n;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(stored.data() + 5),
                 static_cast<uLong>(stored.size() - 5)) != Z_OK ||
      len != n)
    throw std::runtime_error("a packed document is broken");
  return out;
}

}  // namespace SyncServer
