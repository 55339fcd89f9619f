// The downloaded configuration on any bytes: the file as it comes from the static server
// (scrambled), and the text it holds, read into the configuration record. Inputs up to the
// loader's own limit (1 MiB).
#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigParser.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CryptStream.h"
#include "fuzz/FuzzSupport.h"

DH_FUZZ_QUIET_LOG

namespace {
void Read(const std::string& text) {
  try {
    (void)DH::ConfigDataPacket::Parse(text);
  } catch (const std::exception&) {
    // A refusal: the loader logs it and keeps the configuration it has.
  }
  (void)DH::ConfigParser::ParseStringToParametrs(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Read(DH::Fuzz::Text(data, size));
  try {
    Read(DH::CoreDataConfigLoader::Unscramble(DH::Fuzz::Bytes(data, size), DH::CryptUtils::ServerFileKey()));
  } catch (const std::exception&) {
    // Not a text scrambled with the key: refused before it is read.
  }
  return 0;
}
