/*
 * Fetches the tournament and planet boards into the shared core state and posts finished runs. A
 * fetch goes through SyncRequests::Post, and its reply is parsed, stored, and only then announced
 * through a SyncManager event; a missing server, a failed request or an unreadable reply raises
 * the matching failure event instead. Result posts carry an identity proof and are watched without
 * handlers, so their outcome raises no event here. A planet fetch also sends its id along as
 * special data, which is how the reply finds its board.
 */
#include "sync/SyncTournament.h"

#include <charconv>
#include <cstdio>

#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/state/Level.h"
#include "platform/log.h"
#include "services/GameCenterSDK.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncManager.h"
#include "sync/SyncRequests.h"
#include "sync/SyncTypes.h"

namespace DH {

namespace {

using Engine::Log;

// A reply as the log shows it: short.
std::string ReplyForLog(const std::string& text) { return text.size() > 120 ? text.substr(0, 120) + "..." : text; }

// The planet a board request was for: its id as the request's special data carries it, 0 without.
int PlanetOf(const WWWPost::SpecialData& specialData) {
  auto it = specialData.find("planet_id");
  if (it == specialData.end()) return 0;
  int id = 0;
  const std::string& t = it->second;
  // The whole text has to be one integer: "12" gives 12, while "12a", an empty text or a number
  // beyond int gives 0.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), id);
  return ec == std::errc() && end == t.data() + t.size() ? id : 0;
}

// The fetches carry the player's id only while the games service is started.
void AddPlayer(WWWManager::PostFields& fields) {
  if (SDK::GameCenterManager::WasInit()) fields.emplace_back("gc_id", SDK::GameCenterManager::GetUserID());
}

// A time in seconds with a point and millisecond digits, whatever the locale.
std::string SecondsText(double seconds) {
  char buf[64];
  // snprintf takes the decimal sign from the C locale, so a comma can appear here and the loop
  // below turns it into a point. 83.4567 becomes "83.457" either way.
  std::snprintf(buf, sizeof buf, "%.3f", seconds);
  std::string t = buf;
  for (char& c : t)
    if (c == ',') c = '.';
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The tournament

void SyncTournament::GetTrnData() {
  WWWManager::PostFields fields{{"locale", CoreDataSync::service_Country()}};
  AddPlayer(fields);
  WWWPost* post = SyncRequests::Post("tournament", fields);
  // Raised before GetTrnData returns, so a listener has to be subscribed before the fetch is
  // started.
  if (!post) {
    // No server to ask: the launcher hears at once that nothing comes.
    SyncManager::TournamentDataLoadFailed().Raise();
    return;
  }
  handlers_.Watch(
      post, [](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) { wwwResponseCallbackTournamentData(www.text()); },
      [](WWWPost*, Engine::WebRequest&, const WWWPost::SpecialData&) { SyncManager::TournamentDataLoadFailed().Raise(); });
}

void SyncTournament::wwwResponseCallbackTournamentData(const std::string& reply) {
  // Stays null both when Read throws and when the reply is the JSON text "null"; the check below
  // treats the two alike, and the tournament held before is kept.
  std::shared_ptr<TournamentData> record;
  try {
    record = TournamentData::Read(reply);
  } catch (const std::exception& e) {
    Log::Error(std::string("SyncTournament.wwwResponseCallbackTournamentData : ") + e.what());
  }
  if (!record) {
    Log::Warning("SyncTournament.wwwResponseCallbackTournamentData : the reply is no TournamentData: " + ReplyForLog(reply));
    SyncManager::TournamentDataLoadFailed().Raise();
    return;
  }
  CoreDataSocial::Tournament::tournamentData() = record;
  // The subtraction is done in double and only the difference is narrowed to float, which holds
  // about seven digits and would blur large clock values. With CurrentTime 1000 and
  // EndTournamentTime 4600 the alarm gets 3600 seconds.
  const double left = static_cast<double>(record->EndTournamentTime) - static_cast<double>(record->CurrentTime);
  GlobalTimeCounter::AddNewAlarm(CoreDataSocial::Tournament::LeftTime, static_cast<float>(left), false);
  // Raised last, so listeners find both the new record and its alarm in place.
  SyncManager::TournamentDataLoaded().Raise();
}

void SyncTournament::SendTrnData(const std::string& GameCenterName, const std::string& GameCenterID, int mileage,
                                 const std::string& rover) {
  // The seed of the tournament held now, also when a newer one arrived during the run.
  const auto& current = CoreDataSocial::Tournament::tournamentData();
  // Without a tournament in the core state the seed field is sent as "-1", the same value a record
  // without a seed holds.
  WWWManager::PostFields fields{{"locale", CoreDataSync::service_Country()},
                                {"name", GameCenterName},
                                {"gc_id", GameCenterID},
                                {"result", std::to_string(mileage)},
                                {"tournament_int_seed", std::to_string(current ? current->Seed : -1)},
                                {"rover", rover},
                                {"skin", SyncRequests::SkinText()}};
  SyncRequests::AddIdentityProof(fields);
  // The answer is not read, and a lost result (the request layer logs it) is not sent again.
  handlers_.Watch(SyncRequests::Post("tournament_result", fields), nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The planet boards

void SyncTournament::GetPlanetBoardData(int planetID) {
  // The id travels twice: as a form field for the server, and in the special data, from which both
  // the reply and the failure handler learn which planet they are about.
  const std::string id = std::to_string(planetID);
  WWWManager::PostFields fields{{"locale", CoreDataSync::service_Country()}, {"planet_id", id}};
  AddPlayer(fields);
  const WWWPost::SpecialData special{{"planet_id", id}};
  WWWPost* post = SyncRequests::Post("planet_board", fields, special);
  if (!post) {
    SyncManager::PlanetLeaderboardLoadFailed().Raise(planetID);
    return;
  }
  handlers_.Watch(
      post,
      [](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData& d) { wwwResponseCallbackPlanetBoardData(www.text(), d); },
      [](WWWPost*, Engine::WebRequest&, const WWWPost::SpecialData& d) {
        SyncManager::PlanetLeaderboardLoadFailed().Raise(PlanetOf(d));
      });
}

void SyncTournament::wwwResponseCallbackPlanetBoardData(const std::string& reply, const WWWPost::SpecialData& specialData) {
  std::shared_ptr<LeaderboardData> board;
  try {
    board = LeaderboardData::Read(reply);
  } catch (const std::exception& e) {
    Log::Error(std::string("SyncTournament.wwwResponseCallbackPlanetBoardData : ") + e.what());
  }
  const int planet = PlanetOf(specialData);
  // The key is looked up separately because PlanetOf returns 0 both for a missing id and for the
  // id "0"; without this check a reply with no planet would be stored as the board of planet 0.
  if (!board || !specialData.count("planet_id")) {
    Log::Warning("SyncTournament.wwwResponseCallbackPlanetBoardData : the reply is no LeaderboardData for planet " +
                 std::to_string(planet) + ": " + ReplyForLog(reply));
    SyncManager::PlanetLeaderboardLoadFailed().Raise(planet);
    return;
  }
  // Replaces the planet's earlier board as a whole. Code that still holds the old shared pointer
  // keeps the old board, so screens have to fetch it again after the event.
  CoreDataSocial::PlanetsLeaderboard::AllPlanetsBoard()[static_cast<Level::LevelName>(planet)] = board;
  SyncManager::PlanetLeaderboardDataLoaded().Raise(planet);
}

void SyncTournament::SendPlanetBoardData(const std::string& GameCenterName, const std::string& GameCenterID, int planetID,
                                         int mileage, bool useTime, double time, const std::string& rover) {
  WWWManager::PostFields fields{{"locale", CoreDataSync::service_Country()},
                                {"name", GameCenterName},
                                {"gc_id", GameCenterID},
                                {"planet_id", std::to_string(planetID)}};
  // Exactly one of the two result fields is sent, so the field's name tells the server whether the
  // value is seconds or a distance.
  if (useTime)
    fields.emplace_back("result_t", SecondsText(time));
  else
    fields.emplace_back("result_m", std::to_string(mileage));
  fields.emplace_back("rover", rover);
  fields.emplace_back("skin", SyncRequests::SkinText());
  SyncRequests::AddIdentityProof(fields);
  // Without a server address Post returns null and Watch ignores it, so the result is dropped
  // without an event.
  handlers_.Watch(SyncRequests::Post("planet_board_result", fields), nullptr, nullptr);
}

}  // namespace DH
