/*
 * Works out from today's day of the month which slot of the schedule is running and which typed
 * events follow it. The schedule and the texts sit in one table per game context, and the
 * accessors return references into it, so a change made through them reaches later readers in that
 * context.
 */
#include "progression/events/GameEventsData.h"

#include "core/context/GameContext.h"
#include "platform/datetime.h"

namespace DH {

namespace {

struct GameEventsTable {
  std::vector<std::shared_ptr<GameEvent>> events{std::make_shared<GameEvent>(31, GameEvent::EventType::None,
                                                                              GameEvent::EventTarget::None)};
  std::map<int, std::string> notifications;
};

// The slot of today's day of month, or -1.
int findLastActiveGameEventID(const std::vector<std::shared_ptr<GameEvent>>& s) {
  if (s.empty()) return -1;
  const int today = Engine::DateTime::Now().Day();
  // Up to the first entry's day, the last typed event of the previous month still counts as
  // running. With typed entries on days 5 and 15 and an untyped one on 31, the 3rd gives slot 1.
  if (today <= s.front()->dayActivated) {
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i)
      if (s[i]->CurrentEventType != GameEvent::EventType::None) return i;
    return -1;
  }
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i]->dayActivated <= today && s[i + 1]->dayActivated > today) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::vector<std::shared_ptr<GameEvent>>& GameEventsData::AllGameEvents() { return Ctx<GameEventsTable>().events; }

std::map<int, std::string>& GameEventsData::AllGameEventNotifications() { return Ctx<GameEventsTable>().notifications; }

std::vector<std::shared_ptr<GameEvent>> GameEventsData::GetNextGameEvents(int count) {
  std::vector<std::shared_ptr<GameEvent>> out;
  const auto& s = AllGameEvents();
  const int start = findLastActiveGameEventID(s);
  if (start < 0) return out;
  bool anyTyped = false;
  for (const auto& e : s) anyTyped = anyTyped || e->CurrentEventType != GameEvent::EventType::None;
  if (!anyTyped) return out;
  const int n = static_cast<int>(s.size());
  // This loop ends only because a typed entry is known to exist. A count of 2 collects three
  // entries, and a lone typed entry is then returned three times.
  for (int i = (start + 1) % n; static_cast<int>(out.size()) < count + 1; i = (i + 1) % n)
    if (s[i]->CurrentEventType != GameEvent::EventType::None) out.push_back(s[i]);
  return out;
}

}  // namespace DH
