// The game's readers of the sync server's replies on any text: a player profile, a leaderboard
// and a tournament board. Inputs up to the size the web layer accepts.
#include "fuzz/FuzzSupport.h"
#include "sync/SyncDataPacket.h"
#include "sync/SyncTypes.h"

DH_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply = DH::Fuzz::Text(data, size);
  const DH::DataItem::SyncDataPacket profile(reply);
  (void)profile.ToJSon();
  try {
    (void)DH::LeaderboardData::Read(reply);
  } catch (const std::exception&) {
  }
  try {
    (void)DH::TournamentData::Read(reply);
  } catch (const std::exception&) {
  }
  return 0;
}
