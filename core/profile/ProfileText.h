#pragma once
// Small readers of stored values shared by the profile loader and saver.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DH::ProfileText {

// A decimal number with "." or "," as the decimal point.
std::optional<float> ConvertStringToFloat(std::string_view text);
// The integer under the key; the default when missing, and the default with an error line
// (prefixed by where) when the key holds something else.
int ReadInt(const std::string& key, int defaultValue, const std::string& where);
// The decimal texts joined with nothing between them.
std::string JoinDigits(const std::vector<int>& values);
// The ids of every level record in the store ("Level_" followed by the id in decimal), ascending:
// what the level-id list names when it is whole.
std::vector<int> LevelIdsInStore();

}  // namespace DH::ProfileText
