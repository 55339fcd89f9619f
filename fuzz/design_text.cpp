// The readers of a stored rover design (the profile's rows, the server's JSON array, a mission
// file's "#"-joined rows) on any text; what one reads is written back and read again unchanged.
#include <cstdlib>
#include <sstream>

#include "core/profile/RoverDesignText.h"
#include "fuzz/FuzzSupport.h"

DH_FUZZ_QUIET_LOG

namespace {
using DH::RoverDesignText;

void RoundTrip(const RoverDesignText::Zone& zone) {
  const auto again = RoverDesignText::ParseRows(RoverDesignText::RowList(zone));
  if (!again || RoverDesignText::RowList(*again) != RoverDesignText::RowList(zone)) std::abort();
  (void)RoverDesignText::Hash(zone);
  (void)RoverDesignText::JsonArray(zone);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = DH::Fuzz::Text(data, size);
  std::string error;
  if (auto zone = RoverDesignText::ParseJoined(text, &error)) RoundTrip(*zone);
  if (auto zone = RoverDesignText::ParseJsonArray(text, &error)) RoundTrip(*zone);
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  if (auto zone = RoverDesignText::ParseRows(rows, &error)) RoundTrip(*zone);
  return 0;
}
