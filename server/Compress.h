#pragma once
// Profile documents are stored deflated: a profile of some 12 KB of JSON becomes about a tenth
// of that, which is what a durable write has to push to disk. The stored form is "Z", the
// text's length as 4 bytes (big-endian) and the zlib stream; short texts and texts written before
// (a JSON text never begins with "Z") are kept and read as they are.
#include <string>
#include <string_view>

namespace SyncServer {

std::string PackDoc(std::string_view text);
// Throws when a packed form is broken.
std::string UnpackDoc(std::string_view stored);

}  // namespace SyncServer
