// The network-time reply on any datagram.
#include "core/time/NTP.h"
#include "fuzz/FuzzSupport.h"

DH_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)DH::NTP::ReadReply(DH::Fuzz::Bytes(data, size));
  return 0;
}
