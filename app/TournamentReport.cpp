// The run report's "tournament": the record held now (seed, gravity, time left), the launcher
// page's status and what it draws while it is shown, the stored best of the tournament, and the
// track of the race scene's generated level: its seed, its first regions and a hash of their
// ground, so that two machines can tell that they drive the same track.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/ProgressReport.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "gameplay/level/LevelConstructor.h"
#include "menu/TournamentsLauncherMenu.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "sync/SyncTypes.h"

namespace DH::App {

namespace {

using nlohmann::ordered_json;

// FNV-1a over the bytes given.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void Add(float f) {
    // Centimetres: the same ground on every machine, whatever the last bit of a sum.
    const std::int64_t c = static_cast<std::int64_t>(f * 50.0 + (f < 0 ? -0.5 : 0.5));
    Add(&c, sizeof c);
  }
};

ordered_json Track() {
  LevelConstructor* c = Engine::FindObjectOfType<LevelConstructor>(true);
  if (!c) return ordered_json();
  ordered_json t;
  t["seed"] = LevelConstructor::seed();
  // The regions laid when the level loaded: every run of a seed lays these before it moves.
  ordered_json templates = ordered_json::array();
  Fnv fnv;
  for (const auto& [index, region] : c->usedRegions) {
    if (index >= c->StartPreloadedObjects || !region) continue;
    templates.push_back(region->Id);
    fnv.Add(&index, sizeof index);
    fnv.Add(region->transform().position().x);
    for (Engine::EdgeCollider2D* edge : region->gameObject().GetComponentsInChildren<Engine::EdgeCollider2D>(true))
      for (Engine::Vector2 p : edge->points()) {
        const Engine::Vector3 w = edge->transform().TransformPoint({p.x, p.y, 0});
        fnv.Add(w.x);
        fnv.Add(w.y);
      }
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv.h));
  t["regions"] = templates;
  t["ground_hash"] = hex;
  return t;
}

}  // namespace

ordered_json TournamentReport() {
  ordered_json r;
  const auto& record = CoreDataSocial::Tournament::tournamentData();
  r["seed"] = record ? record->Seed : TournamentData::kNoSeed;
  r["gravity"] = record ? record->Gravity() : 0.f;
  r["time_left"] = static_cast<long long>(GlobalTimeCounter::GetLeftTime(CoreDataSocial::Tournament::LeftTime));
  r["old_seed"] = CoreDataSocial::Tournament::OldSeed();
  r["old_record"] = CoreDataSocial::Tournament::OldRecord();
  ordered_json page = ordered_json::object();
  if (DH2::TournamentsLauncherMenu* p = DH2::TournamentsLauncherMenu::Instance()) {
    page["status"] = DH2::TournamentsLauncherMenu::StatusName(p->Status());
    page["shown"] = p->gameObject().activeInHierarchy();
    page["refusal"] = p->refusal();
    page["retry_in"] = p->retryIn();
    page["lines"] = LeaderboardLinesReport(p->lines);
    auto shownText = [](const Engine::Ref<Engine::TextMesh>& t) {
      return t && t->gameObject().activeSelf() ? t->text() : std::string();
    };
    page["gravity"] = shownText(p->gravityValueText);
    page["timer"] = shownText(p->timerValueText);
    page["winner"] = shownText(p->lastWinnerNameText);
    page["winner_result"] = shownText(p->lastWinnerResultText);
    page["not_ranked"] = p->notInTopText && p->notInTopText->gameObject().activeSelf();
    page["play"] = p->playButton && p->playButton->gameObject().activeSelf();
  }
  r["launcher"] = page;
  r["track"] = Track();
  return r;
}

nlohmann::ordered_json LeaderboardLinesReport(std::span<const DH2::PlanetsLeaderboard::Line> lines) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& l : lines) {
    if (!l.root || !l.root->activeSelf()) continue;
    const Engine::Color c = l.name ? l.name->color() : Engine::Color{};
    out.push_back({{"place", l.place ? l.place->text() : ""},
                   {"name", l.name ? l.name->text() : ""},
                   {"result", l.value ? l.value->text() : ""},
                   {"mine", c.r < 0.5f && c.g > 0.9f && c.b < 0.5f},
                   {"y", l.root->transform().localPosition().y}});
  }
  return out;
}

}  // namespace DH::App
