/*
 * Checks that a request's form fields prove which player it acts for. The constructor parses the
 * trusted keys once into a map by URL; Check then rejects missing or malformed fields, looks up
 * the key, compares the clock and verifies the signature over the bytes that IdentityMessage
 * builds. Check changes no member and does not detect a reused salt: it hands out saltKey for
 * that.
 */
#include "server/Identity.h"

#include <stdexcept>

#include "server/Log.h"

namespace SyncServer {
namespace {
void putU32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}
void putU64(std::string& out, std::uint64_t v) {
  for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}
}  // namespace

// The length prefixes fix the border between id and salt: "ab" with "c" and "a" with "bc" give
// different bytes. The two prefixes and the timestamp take 4 + 4 + 8 = 16 bytes, hence the
// reserve.
std::string IdentityMessage(std::string_view userId, std::string_view salt, std::uint64_t timestampMs) {
  std::string m;
  m.reserve(16 + userId.size() + salt.size());
  putU32(m, static_cast<std::uint32_t>(userId.size()));
  m.append(userId);
  putU32(m, static_cast<std::uint32_t>(salt.size()));
  m.append(salt);
  putU64(m, timestampMs);
  return m;
}

IdentityVerifier::IdentityVerifier(const Settings& settings) : maxSkewMs_(settings.maxClockSkewSeconds * 1000) {
  for (const auto& def : settings.trustedKeys) {
    std::string error;
    auto key = Crypto::PublicKey::FromPem(def.pem, error);
    if (!key) throw std::runtime_error("the trusted key " + def.url + " from " + def.source + ": " + error);
    keys_[def.url] = std::move(key);
  }
}

IdentityVerifier::Outcome IdentityVerifier::Check(const Form& form, std::int64_t nowMs) const {
  Outcome out;
  // The proof is filled in only after the last check, so a refused outcome carries an empty one.
  auto fail = [&out](int status, std::string error) {
    out.status = status;
    out.error = std::move(error);
    return out;
  };
  const std::string* user = form.Get("user_id");
  const std::string* url = form.Get("public_key_url");
  const std::string* sig = form.Get("signature_base_64");
  const std::string* salt = form.Get("salt_base_64");
  const std::string* ts = form.Get("timestamp");
  if (!user || !url || !sig || !salt || !ts || url->empty() || sig->empty() || salt->empty())
    return fail(401, "the identity proof is missing");
  if (user->size() < 2 || user->size() > 128 || !IsValidUtf8(*user) || HasControlChars(*user))
    return fail(400, "\"user_id\" is no player id");
  if (url->size() > 1024) return fail(400, "\"public_key_url\" is too long");
  std::uint64_t timestamp = 0;
  if (!ParseUInt64(*ts, timestamp)) return fail(400, "\"timestamp\" is no unsigned integer");
  std::string signature, saltBytes;
  if (sig->size() > 256 || !Base64Decode(*sig, signature) || signature.size() != 64)
    return fail(400, "\"signature_base_64\" is no Base64 Ed25519 signature");
  if (salt->size() > 256 || !Base64Decode(*salt, saltBytes) || saltBytes.size() < 8 || saltBytes.size() > 64)
    return fail(400, "\"salt_base_64\" must hold 8 to 64 bytes in Base64");

  auto key = keys_.find(*url);
  if (key == keys_.end()) return fail(403, "the identity proof names a key that is not trusted");
  // A timestamp above INT64_MAX is clamped before the cast, which would otherwise turn it
  // negative. With a limit of 300 seconds, a proof 300000 ms off in either direction passes and
  // one 300001 ms off is refused.
  const std::int64_t skew = static_cast<std::int64_t>(timestamp > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : timestamp) - nowMs;
  if (skew > maxSkewMs_ || skew < -maxSkewMs_) return fail(403, "the identity proof's timestamp is outside the allowed window");
  if (!key->second->Verify(IdentityMessage(*user, saltBytes, timestamp), signature))
    return fail(403, "the identity proof's signature does not verify");

  out.proof.userId = *user;
  out.proof.keyUrl = *url;
  out.proof.salt = std::move(saltBytes);
  out.proof.timestampMs = timestamp;
  out.proof.saltKey = Crypto::Sha256Hex(out.proof.salt);
  return out;
}

}  // namespace SyncServer
