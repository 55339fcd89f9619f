#pragma once
// Combining two profile documents by the prefixes of their keys.
//
// `stored` is the account's profile on the server, `incoming` the one a device sends, and `base`
// (when known) the profile that device held when it last exchanged it with the server; values
// the device added since then are its own progress. Each key, at any depth, is combined by the
// text before its first underscore:
//   "acc_"     running totals and amounts: with a base, stored + (incoming - base), so spending
//              on one device and earning on the other both count and nothing counts twice;
//              without one, the larger value. Never below zero; elementwise for arrays.
//   "repmax_"  records, levels, counts, flags, states: the larger value (elementwise).
//   "repold_"  the stored value; the device's only when the server has none.
//   "unique_"  the time points of a level's record run: from the side whose record
//              ("repmax_RecordMileage" of the same level) is the better one.
//   "set_"     lists of ids and names: the union, stored order first.
//   "service_" the document's identity: the device's values; the caller sets the account,
//              device and sync id afterwards.
//   other      objects (levels, parts, trophies, "Currency") are combined member by member;
//              other values take the device's value.
// The player level and experience ("repmax_UserLevel", "acc_UserExperience",
// "acc_UserExperienceTotal") belong together: all three come from the side with the larger
// total, since a level combined with another side's experience would be no level at all.
// Members on one side only are kept. When the two sides hold different kinds of value for one
// key, the device's value is taken.
//
// The work is linear in the documents' length: members are found and list entries compared
// through hash tables keyed with a secret of the process, so no crafted document makes them
// collide, and reading a document does not look each new member up among those before it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace SyncServer {

using Json = nlohmann::ordered_json;

Json MergeProfiles(const Json& stored, const Json& incoming, const Json* base);
// The same, taking the two sides apart instead of copying them.
Json MergeProfiles(Json&& stored, Json&& incoming, const Json* base);

// How large one profile document may be, so that the work of one request stays bounded.
struct DocumentLimits {
  int maxDepth = 16;              // nesting of objects and lists
  std::size_t maxMembers = 10000;  // members of one object
  std::size_t maxItems = 10000;    // entries of one list
};

// Reads a document as the members are written (a member named twice keeps its first place and
// its last value). Null, with the reason in `why`, for a text that is no JSON object or passes
// one of the limits (then `tooLarge` is set).
std::optional<Json> ReadDocument(std::string_view text, const DocumentLimits& limits, std::string& why,
                                 bool* tooLarge = nullptr);

// What a merge reads of a device's base: its "acc_" values and the objects that hold them (the
// base serves nothing else), so the long lists of a base are never built. Null when it is no
// JSON object.
std::optional<Json> ReadBase(std::string_view text);

// Whether every object and list of `doc` stays within the limits (a merge can add to both).
bool WithinLimits(const Json& doc, const DocumentLimits& limits);

}  // namespace SyncServer
