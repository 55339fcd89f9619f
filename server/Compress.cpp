#include "server/Compress.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace SyncServer {
namespace {
constexpr std::size_t kPackFrom = 256;
constexpr std::size_t kMaxText = 256 * 1024 * 1024;
}  // namespace

namespace {
// One deflater a thread, reset between documents: a new one for each write would allocate and
// clear its quarter megabyte of tables every time.
struct Deflater {
  z_stream z{};
  bool ready = false;
  Deflater() { ready = deflateInit(&z, 1) == Z_OK; }
  ~Deflater() {
    if (ready) deflateEnd(&z);
  }
};
}  // namespace

std::string PackDoc(std::string_view text) {
  if (text.size() < kPackFrom || text.size() > kMaxText) return std::string(text);
  thread_local Deflater deflater;
  // Deflated into a buffer the thread keeps, so only the packed bytes are written out again
  // (a string of the worst-case size would first be cleared in full).
  thread_local std::vector<Bytef> scratch;
  z_stream& z = deflater.z;
  if (!deflater.ready || deflateReset(&z) != Z_OK) return std::string(text);
  const uLong bound = deflateBound(&z, static_cast<uLong>(text.size()));
  if (scratch.size() < 5 + bound) scratch.resize(5 + bound);
  scratch[0] = 'Z';
  const auto n = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) scratch[1 + i] = static_cast<Bytef>((n >> (24 - 8 * i)) & 0xFF);
  z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = scratch.data() + 5;
  z.avail_out = static_cast<uInt>(bound);
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  std::string out = done ? std::string(reinterpret_cast<const char*>(scratch.data()), 5 + z.total_out)
                         : std::string(text);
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
