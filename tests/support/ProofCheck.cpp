// Kept apart from the game's headers (and out of its namespace): OpenSSL names a type like it.
#include "support/ProofCheck.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace ProofCheck {

// Checks a proof the way the sync server does: its own layout of the signed bytes and the PEM key.
bool Verifies(const std::string& publicPem, const std::string& userId, const std::string& saltB64,
              std::uint64_t timestamp, const std::string& signatureB64) {
  auto decode = [](const std::string& b64) {
    std::string out(b64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    if (n < 0) return std::string();
    size_t len = static_cast<size_t>(n);
    for (size_t i = b64.size(); i > 0 && b64[i - 1] == '='; --i) --len;
    out.resize(len);
    return out;
  };
  const std::string salt = decode(saltB64), sig = decode(signatureB64);
  std::string msg;
  auto be = [&msg](std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) msg.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  be(userId.size(), 4);
  msg += userId;
  be(salt.size(), 4);
  msg += salt;
  be(timestamp, 8);
  BIO* bio = BIO_new_mem_buf(publicPem.data(), static_cast<int>(publicPem.size()));
  EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!key) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                   reinterpret_cast<const unsigned char*>(msg.data()), msg.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return ok;
}


}  // namespace ProofCheck
