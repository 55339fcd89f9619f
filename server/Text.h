#pragma once
// Text helpers of the request layer: form bodies, strict number parsing, Base64, UTF-8 checks
// and the nesting depth of a JSON text (measured before parsing, so a deeply nested text is
// refused without ever being built).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SyncServer {

// Percent-decoding; with plusIsSpace a '+' becomes a space (form bodies and query strings).
// False on a broken escape.
bool UrlDecode(std::string_view in, std::string& out, bool plusIsSpace = true);
std::string UrlEncode(std::string_view in);

// The fields of an "application/x-www-form-urlencoded" body or a query string.
class Form {
 public:
  // Refuses broken escapes and a field named twice (which reader's copy wins is never a guess).
  static std::optional<Form> Parse(std::string_view body, std::string& error);
  const std::string* Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Get(name) != nullptr; }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  void Add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// Decimal digits only: no sign, no spaces, no overflow.
bool ParseUInt64(std::string_view text, std::uint64_t& out);
// An optional '-' and decimal digits, within 32 bits.
bool ParseInt32(std::string_view text, std::int32_t& out);
// A finite decimal number with '.' as the point (what the game writes), no spaces.
bool ParseDouble(std::string_view text, double& out);

bool IsValidUtf8(std::string_view text);
// True when the text holds a character below U+0020 or U+007F.
bool HasControlChars(std::string_view text);
// Number of code points of a valid UTF-8 text.
std::size_t Utf8Length(std::string_view text);

std::string Base64Encode(std::string_view bytes);
// The standard alphabet; the padding may be left off. False on any other character.
bool Base64Decode(std::string_view text, std::string& out);

// Deepest nesting of arrays and objects in a JSON text (strings are skipped); 0 for a scalar.
// Stops counting once `stopAbove` is passed and returns that depth.
int JsonNestingDepth(std::string_view text, int stopAbove);

// "2024-05-01T12:00:00Z" of seconds since the Unix epoch.
std::string IsoTimeUtc(std::int64_t secondsSinceEpoch);

std::string Hex(std::string_view bytes);

}  // namespace SyncServer
