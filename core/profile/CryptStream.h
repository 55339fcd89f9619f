#pragma once
// The scrambler of downloaded server files, the masking of texts that the integrity data uses and
// the MD5 text digest.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DH {

enum class SeekOrigin : int { Begin = 0, Current = 1, End = 2 };

// A byte stream: reading and writing at a position, as the file and memory streams do.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  virtual bool CanRead() const = 0;
  virtual bool CanWrite() const = 0;
  virtual bool CanSeek() const = 0;
  virtual std::int64_t Length() const = 0;
  virtual std::int64_t Position() const = 0;
  virtual void SetPosition(std::int64_t position) = 0;
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual void SetLength(std::int64_t length) = 0;
  virtual void Flush() = 0;
  // Reads up to count bytes into buffer[offset...]; returns how many were read (0 at the end).
  // An offset or count outside the buffer throws std::out_of_range.
  virtual int Read(std::vector<std::uint8_t>& buffer, int offset, int count) = 0;
  virtual void Write(const std::vector<std::uint8_t>& buffer, int offset, int count) = 0;
  // One byte, or -1 at the end.
  virtual int ReadByte();
  virtual void WriteByte(std::uint8_t value);
};

// A stream over bytes in memory; it grows when written past its end.
class MemoryStream : public ByteStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool CanRead() const override { return true; }
  bool CanWrite() const override { return true; }
  bool CanSeek() const override { return true; }
  std::int64_t Length() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t Position() const override { return position_; }
  void SetPosition(std::int64_t position) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  void SetLength(std::int64_t length) override;
  void Flush() override {}
  int Read(std::vector<std::uint8_t>& buffer, int offset, int count) override;
  void Write(const std::vector<std::uint8_t>& buffer, int offset, int count) override;
  const std::vector<std::uint8_t>& ToArray() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

// Hides a file by a position-dependent XOR scramble: each byte is shifted by its position plus a
// fixed offset and XORed with one of the four key bytes, so the same byte reads back only at the
// same position. Read undoes Write exactly.
class CryptStream : public ByteStream {
 public:
  enum class CryptMode : int { Decrypt = 0, Crypt = 1 };
  static constexpr int OFFSET = 0x3b;

  // The stream is kept by reference and must outlive this one.
  CryptStream(ByteStream& baseStream, CryptMode mode, std::uint64_t key);
  bool CanRead() const override { return _baseStream.CanRead() && _mode == CryptMode::Decrypt; }
  bool CanWrite() const override { return _baseStream.CanWrite() && _mode == CryptMode::Crypt; }
  bool CanSeek() const override { return _baseStream.CanSeek(); }
  std::int64_t Length() const override { return _baseStream.Length(); }
  std::int64_t Position() const override { return _baseStream.Position(); }
  void SetPosition(std::int64_t position) override { _baseStream.SetPosition(position); }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override { return _baseStream.Seek(offset, origin); }
  void SetLength(std::int64_t length) override { _baseStream.SetLength(length); }
  void Flush() override { _baseStream.Flush(); }
  int Read(std::vector<std::uint8_t>& buffer, int offset, int count) override;
  void Write(const std::vector<std::uint8_t>& buffer, int offset, int count) override;

 private:
  ByteStream& _baseStream;
  CryptMode _mode;
  std::uint8_t _xorKey[4];
  std::int64_t _baseStreamLength;
};

class CryptUtils {
 public:
  // The key of the downloaded server files (remote configuration, offers). It is a setting:
  // SetServerFileKey overrides it; otherwise the value "serverFileKey" of the content file
  // "Data/CryptConfig" is used, and without that file kDefaultServerFileKey.
  static constexpr std::uint64_t kDefaultServerFileKey = 0x5a17c3e9;
  static std::uint64_t ServerFileKey();
  static void SetServerFileKey(std::uint64_t key);
  // Back to the content file's value (read again on next use).
  static void ResetServerFileKey();

  // XORs every UTF-16 unit of the text with the low 16 bits of the key; the result has as many
  // units and applying it twice gives the text back. The text is UTF-8; units that are not
  // valid characters on their own (lone surrogates) are kept in the generalised UTF-8 form.
  static std::string CryptDecriptString(const std::string& source, std::uint64_t xorKey);
  // The same masked text appended to `out`, for names made of several masked pieces.
  static void AppendCryptDecriptString(std::string& out, std::string_view source, std::uint64_t xorKey);
  // Reads the scrambled bytes back from position 0 as UTF-8 text; a leading byte-order mark is
  // dropped.
  static std::string DecryptString(const std::vector<std::uint8_t>& source, std::uint64_t xorKey);
};

class CryptUtility {
 public:
  // The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
  static std::string Md5Sum(const std::string& strToEncrypt);
};

}  // namespace DH
