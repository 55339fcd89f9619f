/*
 * Keeps one process-wide table of areas by place and two hooks, each a function-local static built
 * on first use, so registering from another file's static initialiser does not depend on
 * initialisation order.
 */
#include "core/profile/ProfileAreas.h"

#include "platform/registry.h"

namespace DH {

namespace {
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<ProfileAreaPlace, std::shared_ptr<ProfileArea>>& AreaTable() {
  static Engine::Registry<ProfileAreaPlace, std::shared_ptr<ProfileArea>> table("profile area");
  return table;
}
}  // namespace

bool ProfileAreas::Register(ProfileAreaPlace place, const std::string& owner, std::shared_ptr<ProfileArea> area) {
  return AreaTable().Add(place, owner, std::move(area));
}

ProfileArea* ProfileAreas::Find(ProfileAreaPlace place) {
  const auto* area = AreaTable().Find(place);
  // The pointer is borrowed: the table's shared_ptr owns the area, so callers must not delete it.
  return area ? area->get() : nullptr;
}

std::string ProfileAreas::OwnerOf(ProfileAreaPlace place) { return AreaTable().OwnerOf(place); }

Hook<std::optional<LevelData>()>& ProfileAreas::CurrentRunRecord() {
  static Hook<std::optional<LevelData>()> hook("CoreDataSaver.SaveCurrentLevel current run");
  return hook;
}

Hook<void()>& ProfileAreas::BuiltInCatalogue() {
  static Hook<void()> hook("CoreDataLoader.LoadContentFromAsset built-in catalogue");
  return hook;
}

}  // namespace DH
