#pragma once
// The identity proof that the game's games service attaches to requests that act for a player:
// "user_id", "public_key_url", "signature_base_64", "salt_base_64" and "timestamp".
//
// The signed bytes, in this order (integers big-endian):
//   u32 length of the user id | the user id (UTF-8) |
//   u32 length of the salt    | the salt (the raw bytes that "salt_base_64" encodes) |
//   u64 timestamp (milliseconds since the Unix epoch, UTC; the decimal "timestamp" field)
// signed with Ed25519 (RFC 8032, no pre-hash). The signature is the 64 raw bytes that
// "signature_base_64" encodes. Public keys are PEM "PUBLIC KEY" (SubjectPublicKeyInfo) texts.
//
// A proof holds when its key address is one of the trusted keys of the settings (the key is
// taken from there, never fetched from the address the request names), the timestamp lies
// within the allowed clock skew of the server's clock, the signature verifies, and the salt was
// never used before for that player; the last point is decided by the storage in the same
// transaction as the write the proof allows.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "server/Crypto.h"
#include "server/Settings.h"
#include "server/Text.h"

namespace SyncServer {

std::string IdentityMessage(std::string_view userId, std::string_view salt, std::uint64_t timestampMs);

struct IdentityProof {
  std::string userId;
  std::string keyUrl;
  std::string salt;  // raw bytes
  std::uint64_t timestampMs = 0;
  std::string saltKey;  // hex SHA-256 of the salt: what the storage keeps to refuse a second use
};

class IdentityVerifier {
 public:
  // Throws when a trusted key of the settings is no Ed25519 public key.
  explicit IdentityVerifier(const Settings& settings);

  struct Outcome {
    int status = 200;  // 400 malformed, 401 missing, 403 refused
    std::string error;
    IdentityProof proof;
    bool ok() const { return status == 200; }
  };
  Outcome Check(const Form& form, std::int64_t nowMs) const;
  std::size_t KeyCount() const { return keys_.size(); }

 private:
  std::map<std::string, std::shared_ptr<Crypto::PublicKey>, std::less<>> keys_;
  std::int64_t maxSkewMs_;
};

}  // namespace SyncServer
