#pragma once
// Checks an identity proof the way the sync server does: its own layout of the signed bytes
// (u32 length and the user id, u32 length and the salt, u64 timestamp, all big-endian), Ed25519,
// and the public key as PEM.
#include <cstdint>
#include <string>

namespace ProofCheck {

bool Verifies(const std::string& publicPem, const std::string& userId, const std::string& saltB64,
                           std::uint64_t timestamp, const std::string& signatureB64);

}  // namespace ProofCheck
