/*
 * Puts OpenSSL's digest, random, compare and Ed25519 calls behind plain strings and one key class.
 * Hashing and random bytes throw on failure, having no value to give back, while a signature check
 * answers false. FromPem is the one way to make a PublicKey, so each object owns a non-null
 * Ed25519 key until its destructor frees it.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "server/Text.h"

namespace SyncServer::Crypto {

std::string Sha256(std::string_view data) {
  unsigned char out[32];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out, &len, EVP_sha256(), nullptr) != 1 || len != 32)
    throw std::runtime_error("SHA-256 failed");
  return std::string(reinterpret_cast<const char*>(out), 32);
}

std::string Sha256Hex(std::string_view data) { return Hex(Sha256(data)); }

std::string RandomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes");
  return out;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

PublicKey::~PublicKey() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

std::shared_ptr<PublicKey> PublicKey::FromPem(std::string_view pem, std::string& error) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) {
    error = "out of memory";
    return nullptr;
  }
  EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!key) {
    error = "no PEM public key";
    return nullptr;
  }
  // The PEM reader accepts other key types too, such as RSA. No PublicKey owns the key yet, so
  // this path must free it by hand.
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_ED25519) {
    EVP_PKEY_free(key);
    error = "the key is not an Ed25519 key";
    return nullptr;
  }
  // make_shared cannot reach the private constructor.
  return std::shared_ptr<PublicKey>(new PublicKey(key));
}

bool PublicKey::Verify(std::string_view message, std::string_view signature) const {
  if (signature.size() != 64) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return false;
  // Ed25519 does its own hashing, so the digest argument stays null and the whole message goes in
  // with one call.
  bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_)) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                             reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

}  // namespace SyncServer::Crypto
