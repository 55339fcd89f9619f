// The sync server's readers of what a device sends, on any bytes: the form of a request, the
// profile document it carries (with the server's limits) and its stored, packed form; two
// documents that read are merged as an upload would be. An upload the one-pass check lets through
// is stored as sent, so the reader must read it again. Inputs up to the largest body (2 MiB).
#include <cstdlib>
#include <string_view>

#define DH_FUZZ_SERVER 1

#include "fuzz/FuzzSupport.h"
#include "server/Compress.h"
#include "server/ProfileMerge.h"
#include "server/ProfileScan.h"
#include "server/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body = DH::Fuzz::Text(data, size);
  std::string error;
  if (auto form = SyncServer::Form::Parse(body, error)) (void)form->Encode();
  SyncServer::DocumentLimits limits;
  std::string why;
  // The first half is the stored profile, the rest the upload, so a merge sees two documents.
  const std::string_view all(body);
  const std::string_view stored = all.substr(0, all.size() / 2), incoming = all.substr(all.size() / 2);
  auto a = SyncServer::ReadDocument(stored, limits, why);
  auto b = SyncServer::ReadDocument(incoming, limits, why);
  auto base = SyncServer::ReadBase(incoming);
  if (SyncServer::ScanProfile(incoming, limits).error == SyncServer::ProfileScanError::None && !b) std::abort();
  if (a && b) {
    const auto merged = SyncServer::MergeProfiles(*a, *b, base ? &*base : nullptr);
    (void)SyncServer::WithinLimits(merged, limits);
  }
  try {
    (void)SyncServer::UnpackDoc(body);
  } catch (const std::exception&) {
  }
  return 0;
}
