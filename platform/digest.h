#pragma once
// Message digests of byte strings, for content hashes (not for secrets).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Digest {
 public:
  // The 16 bytes of the MD5 digest of the bytes.
  static std::array<std::uint8_t, 16> Md5(std::string_view bytes);
  // The same digest as 32 lower-case hexadecimal digits, in digest order.
  static std::string Md5Hex(std::string_view bytes);
};

}  // namespace Engine
