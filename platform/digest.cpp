/*
 * Computes MD5 digests through OpenSSL's EVP calls; Md5Hex spells out the bytes that Md5 returns,
 * so a failure there throws through both.
 */
#include "platform/digest.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace Engine {

std::array<std::uint8_t, 16> Digest::Md5(std::string_view bytes) {
  std::array<std::uint8_t, 16> out{};
  // Freed on the throwing path as well as on return.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned int len = 0;
  // EVP calls return 1 on success; the length must also fill the array.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != out.size())
    throw std::runtime_error("Digest::Md5 : the digest could not be computed");
  return out;
}

std::string Digest::Md5Hex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  const auto d = Md5(bytes);
  std::string s;
  s.reserve(32);
  for (std::uint8_t b : d) {
    s.push_back(kHex[b >> 4]);
    s.push_back(kHex[b & 15]);
  }
  return s;
}

}  // namespace Engine
