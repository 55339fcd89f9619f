/*
 * Masks and unmasks bytes and text with XOR keys. CryptStream keeps no position of its own: it
 * takes each byte's place from the base stream, so data must be read back at the positions where
 * it was written. DecryptString puts a MemoryStream under a CryptStream to turn a whole buffer
 * into text, while the string functions mask UTF-16 units without a stream. The server-file key is
 * shared state in the context, filled on first use and replaced or cleared by its setters.
 */
#include "core/profile/CryptStream.h"

#include <algorithm>

#include <optional>
#include <pugixml.hpp>
#include <stdexcept>

#include "platform/context.h"
#include "core/profile/TextUnits.h"
#include "platform/digest.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace DH {

namespace {
// Negative values are refused before the casts, which would turn them into huge sizes. Adding as
// std::size_t keeps two large ints from overflowing int.
void CheckRange(std::size_t size, int offset, int count) {
  if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > size)
    throw std::out_of_range("stream buffer: offset " + std::to_string(offset) + " and count " +
                            std::to_string(count) + " outside a buffer of " + std::to_string(size));
}
}  // namespace

// Returns 0 to 255, or -1 at the end, so a stored 0xFF stays distinct from the end.
int ByteStream::ReadByte() {
  std::vector<std::uint8_t> one(1);
  return Read(one, 0, 1) == 1 ? one[0] : -1;
}

void ByteStream::WriteByte(std::uint8_t value) {
  const std::vector<std::uint8_t> one{value};
  Write(one, 0, 1);
}

// ---------------------------------------------------------------------------------------------
void MemoryStream::SetPosition(std::int64_t position) {
  // A position past the end is accepted: Read then returns 0, and Write fills the gap with zeros.
  if (position < 0) throw std::out_of_range("MemoryStream: negative position");
  position_ = position;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  // From the end, a negative offset steps back: -4 in a 10-byte stream gives 6. A result below
  // zero throws and leaves the position unchanged.
  std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : Length();
  SetPosition(base + offset);
  return position_;
}

void MemoryStream::SetLength(std::int64_t length) {
  if (length < 0) throw std::out_of_range("MemoryStream: negative length");
  // Growing adds zero bytes; shrinking drops the tail and pulls a position beyond it back to the
  // new end.
  bytes_.resize(static_cast<std::size_t>(length));
  if (position_ > length) position_ = length;
}

int MemoryStream::Read(std::vector<std::uint8_t>& buffer, int offset, int count) {
  CheckRange(buffer.size(), offset, count);
  if (position_ >= Length()) return 0;
  const std::int64_t n = std::min<std::int64_t>(count, Length() - position_);
  for (std::int64_t i = 0; i < n; ++i)
    buffer[static_cast<std::size_t>(offset + i)] = bytes_[static_cast<std::size_t>(position_ + i)];
  position_ += n;
  return static_cast<int>(n);
}

void MemoryStream::Write(const std::vector<std::uint8_t>& buffer, int offset, int count) {
  CheckRange(buffer.size(), offset, count);
  const std::size_t end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
  // Only a write that passes the end grows the buffer; bytes after a shorter write stay.
  if (end > bytes_.size()) bytes_.resize(end);
  for (int i = 0; i < count; ++i)
    bytes_[static_cast<std::size_t>(position_ + i)] = buffer[static_cast<std::size_t>(offset + i)];
  position_ += count;
}

// ---------------------------------------------------------------------------------------------
CryptStream::CryptStream(ByteStream& baseStream, CryptMode mode, std::uint64_t key)
    : _baseStream(baseStream), _mode(mode), _baseStreamLength(baseStream.Length()) {
  // The low four key bytes, lowest first: 0x4e2b gives 2b, 4e, 00, 00. Higher key bits have no
  // effect.
  for (int i = 0; i < 4; ++i) _xorKey[i] = static_cast<std::uint8_t>((key >> (8 * i)) & 0xff);
}

void CryptStream::Write(const std::vector<std::uint8_t>& buffer, int offset, int count) {
  CheckRange(buffer.size(), offset, count);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
  std::int64_t p = _baseStream.Position();
  for (int i = 0; i < count; ++i, ++p) {
    const std::uint8_t b = buffer[static_cast<std::size_t>(offset + i)];
    // The position is added before the XOR, so equal bytes at different places come out
    // differently. At position 5 the byte gets 5 + OFFSET added, modulo 256, and is then XORed
    // with _xorKey[1].
    const auto shifted = static_cast<std::uint8_t>((b + static_cast<std::uint64_t>(p) + OFFSET) & 0xff);
    out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(shifted ^ _xorKey[p & 3]);
  }
  _baseStream.Write(out, 0, count);
}

int CryptStream::Read(std::vector<std::uint8_t>& buffer, int offset, int count) {
  CheckRange(buffer.size(), offset, count);
  // The limit is the base length taken at construction, so bytes appended to the base later are
  // not read.
  const std::int64_t left = _baseStreamLength - _baseStream.Position();
  if (left < count) count = left < 0 ? 0 : static_cast<int>(left);
  for (int i = 0; i < count; ++i) {
    // The position must be taken before ReadByte advances it. The steps of Write are then undone
    // in reverse order: XOR first, then the subtraction, which wraps modulo 256.
    const std::int64_t p = _baseStream.Position();
    const int c = _baseStream.ReadByte();
    if (c < 0) return i;
    const auto plain = static_cast<std::uint8_t>(
        ((static_cast<std::uint8_t>(c) ^ _xorKey[p & 3]) - static_cast<std::uint64_t>(p) - OFFSET) & 0xff);
    buffer[static_cast<std::size_t>(offset + i)] = plain;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
namespace {
// The server-file key in force: set, or read once from the content.
struct CryptUtilsTuning {
  std::optional<std::uint64_t> serverFileKey;
};
std::optional<std::uint64_t>& KeyInForce() { return Ctx<CryptUtilsTuning>().serverFileKey; }

// Absent content gives the built-in key silently; content that is present but unusable also logs
// an error.
std::uint64_t ServerFileKeyFromContent() {
  const auto text = Engine::Resources::LoadText("Data/CryptConfig");
  if (!text) return CryptUtils::kDefaultServerFileKey;
  pugi::xml_document doc;
  if (!doc.load_string(text->c_str())) {
    Engine::Log::Error("CryptUtils.ServerFileKey : Data/CryptConfig is not XML; the built-in key is used");
    return CryptUtils::kDefaultServerFileKey;
  }
  const std::string value = doc.child("crypt").attribute("serverFileKey").as_string();
  try {
    std::size_t used = 0;
    // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "010" is 8. An empty or
    // non-numeric value throws and falls through to the error below.
    const std::uint64_t key = std::stoull(value, &used, 0);
    // Trailing text such as "12x" is refused, as are keys over 32 bits, of which CryptStream would
    // use only the low four bytes.
    if (used == value.size() && key <= 0xffffffffULL) return key;
  } catch (...) {
  }
  Engine::Log::Error("CryptUtils.ServerFileKey : bad serverFileKey \"" + value + "\"; the built-in key is used");
  return CryptUtils::kDefaultServerFileKey;
}
}  // namespace

std::uint64_t CryptUtils::ServerFileKey() {
  auto& key = KeyInForce();
  if (!key) key = ServerFileKeyFromContent();
  return *key;
}
void CryptUtils::SetServerFileKey(std::uint64_t key) { KeyInForce() = key; }
// The next ServerFileKey call reads the content again.
void CryptUtils::ResetServerFileKey() { KeyInForce().reset(); }

// XOR is its own inverse, so the same call with the same key masks and restores. The source must
// not view into out, whose storage may move when it grows.
void CryptUtils::AppendCryptDecriptString(std::string& out, std::string_view source, std::uint64_t xorKey) {
  const auto k = static_cast<char16_t>(xorKey & 0xffff);
  // Plain ASCII (every key name and digit text of the profile) with a key whose masked units stay
  // in the basic plane outside the surrogates: each byte is one unit, written straight as UTF-8.
  const bool ascii = std::all_of(source.begin(), source.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // An ASCII byte changes only the low seven bits of k, so the result stays at or above 0x800 and
  // takes exactly three UTF-8 bytes. With k = 0x4e2b, 'A' (0x41) becomes 0x4e6a, written as E4 B9
  // AA.
  if (ascii && k >= 0x800 && (k & 0xF800) != 0xD800) {
    const std::size_t start = out.size();
    out.resize(start + source.size() * 3);
    char* o = out.data() + start;
    for (char c : source) {
      const std::uint32_t u = static_cast<char16_t>(static_cast<unsigned char>(c) ^ k);
      *o++ = static_cast<char>(0xE0 | (u >> 12));
      *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return;
  }
  std::u16string units = TextUnits::ToUtf16(source);
  for (char16_t& u : units) u = static_cast<char16_t>(u ^ k);
  out += TextUnits::FromUtf16(units);
}

std::string CryptUtils::CryptDecriptString(const std::string& source, std::uint64_t xorKey) {
  std::string out;
  AppendCryptDecriptString(out, source, xorKey);
  return out;
}

std::string CryptUtils::DecryptString(const std::vector<std::uint8_t>& source, std::uint64_t xorKey) {
  MemoryStream base(source);
  CryptStream crypt(base, CryptStream::CryptMode::Decrypt, xorKey);
  std::vector<std::uint8_t> plain(source.size());
  int n = 0;
  // A read may return fewer bytes than asked, so it repeats until the buffer is full or nothing
  // more comes; n counts the bytes that are valid.
  while (n < static_cast<int>(plain.size())) {
    const int got = crypt.Read(plain, n, static_cast<int>(plain.size()) - n);
    if (got <= 0) break;
    n += got;
  }
  std::size_t start = 0;
  // A leading UTF-8 byte order mark is dropped, so it does not become part of the text.
  if (n >= 3 && plain[0] == 0xEF && plain[1] == 0xBB && plain[2] == 0xBF) start = 3;
  return std::string(plain.begin() + static_cast<std::ptrdiff_t>(start), plain.begin() + n);
}

std::string CryptUtility::Md5Sum(const std::string& strToEncrypt) { return Engine::Digest::Md5Hex(strToEncrypt); }

}  // namespace DH
