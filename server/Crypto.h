#pragma once
// The few cryptographic steps of the server, on OpenSSL: SHA-256, random bytes, a constant-time
// compare and Ed25519 signature checks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace SyncServer::Crypto {

// The 32 raw bytes of the digest.
std::string Sha256(std::string_view data);
std::string Sha256Hex(std::string_view data);
// Bytes from the operating system's generator; throws when none can be had.
std::string RandomBytes(std::size_t count);
bool ConstantTimeEqual(std::string_view a, std::string_view b);

// An Ed25519 public key read from a PEM "PUBLIC KEY" (SubjectPublicKeyInfo) text.
class PublicKey {
 public:
  ~PublicKey();
  PublicKey(const PublicKey&) = delete;
  PublicKey& operator=(const PublicKey&) = delete;
  // Null with the reason when the text holds no Ed25519 public key.
  static std::shared_ptr<PublicKey> FromPem(std::string_view pem, std::string& error);
  // Safe to call from many threads at once.
  bool Verify(std::string_view message, std::string_view signature) const;

 private:
  explicit PublicKey(void* key) : key_(key) {}
  void* key_;  // EVP_PKEY
};

}  // namespace SyncServer::Crypto
