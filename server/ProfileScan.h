#pragma once
// What an upload needs to know of its profile before it is stored as sent: that the text is one
// JSON object within the limits, which player it names ("service_GCUserID") and which sync id its
// device holds ("service_lastSyncId"). One pass over the text that builds nothing and converts
// no number it does not need: most uploads are stored as they came, so a full parse of every
// upload was the larger part of a durable write's work.
//
// It accepts exactly the texts the JSON reader of the merges accepts (strict RFC 8259, UTF-8
// checked inside strings, a leading byte-order mark skipped, numbers that overflow a double
// refused), so a profile stored as sent can always be read again.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/ProfileMerge.h"

namespace SyncServer {

struct ProfileFacts {
  std::string userId;  // the last top-level "service_GCUserID" that is a text
  bool hasUser = false;
  std::uint64_t lastSyncId = 0;  // the last readable top-level "service_lastSyncId"; 0 for none
};

enum class ProfileScanError { None, NotJson, NotObject, TooDeep, TooManyMembers, TooManyItems };

struct ProfileScan {
  ProfileFacts facts;
  ProfileScanError error = ProfileScanError::None;
  // For a limit passed: the text after "\"profile\" " that names it.
  std::string Why(const DocumentLimits& limits) const;
};

// Stops at the first fault in reading order, as a streaming reader does.
ProfileScan ScanProfile(std::string_view text, const DocumentLimits& limits);

}  // namespace SyncServer
