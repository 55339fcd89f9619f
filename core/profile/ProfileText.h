#pragma once
// Small readers of stored values shared by the profile loader and saver.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/GameKeys.h"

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

// The array under the key; empty, with an error line (where + " : " + the reason), when it does
// not read.
std::vector<int> IntArrayOr(const std::string& key, const std::string& where);
std::vector<std::string> StringArrayOr(const std::string& key, const std::string& where);
// `count` level states: the given ones as far as they go, each kept when COMPLETED or UNLOCKED
// and LOCKED otherwise; LOCKED after them.
std::vector<ChallengeStatus> NormalisedLevels(const std::vector<ChallengeStatus>& given, std::size_t count);
// The state of a stored state entry "1=<state>"; nullopt (with an error line) when it does not
// read or the state lies outside 0..maxState.
std::optional<int> StateOfEntries(const std::vector<std::string>& entries, int maxState, const std::string& where);

}  // namespace DH::ProfileText
