#pragma once
// UTF-8 text as UTF-16 units and back. Lone surrogates (which masking can make) are kept in the
// generalised UTF-8 form, so a round trip through units is exact; a byte that is no part of a
// well-formed sequence reads as U+FFFD.
#include <string>
#include <string_view>

namespace DH::TextUnits {

std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view units);

}  // namespace DH::TextUnits
