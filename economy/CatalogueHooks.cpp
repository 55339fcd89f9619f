/*
 * Keeps the answers that other subsystems register and passes the catalogue's questions on to
 * them. A Register call moves the answer into the table for its type, under a fixed name, together
 * with its owner. Each question then looks that entry up again, checks that the function it needs
 * is filled in, and calls it or returns a neutral value. Nothing is cached between calls, so a
 * question asked before its registration gets the neutral value and the same question afterwards
 * gets the real one.
 */
#include "economy/CatalogueHooks.h"

#include <utility>

#include "platform/registry.h"

namespace DH {

namespace {
// Kept for the process: the program's composition, the same for every game context. One entry
// each, under its own name, so that a second registration is refused naming both owners.
template <class Value>
Engine::Registry<std::string, Value>& HookTable() {
  // A function-local static gives each Value type its own table, built on first use, so a
  // registration made during another file's static initialisation still finds it constructed.
  static Engine::Registry<std::string, Value> table("catalogue answer");
  return table;
}
template <class Value>
const Value* HookOf(const char* name) {
  return HookTable<Value>().Find(name);
}

constexpr const char* kInventory = "part inventory";
constexpr const char* kExperience = "experience";
constexpr const char* kTrophies = "trophies";
constexpr const char* kPackGrant = "pack grant";
}  // namespace

bool CatalogueHooks::RegisterPartInventory(const std::string& owner, PartInventory inventory) {
  return HookTable<PartInventory>().Add(kInventory, owner, std::move(inventory));
}

bool CatalogueHooks::RegisterExperience(const std::string& owner, Experience add) {
  return HookTable<Experience>().Add(kExperience, owner, std::move(add));
}

bool CatalogueHooks::RegisterTrophies(const std::string& owner, Trophies trophies) {
  return HookTable<Trophies>().Add(kTrophies, owner, std::move(trophies));
}

bool CatalogueHooks::RegisterPackGrant(const std::string& owner, PackGrant grant) {
  return HookTable<PackGrant>().Add(kPackGrant, owner, std::move(grant));
}

bool CatalogueHooks::GrantPack(int purchaseType) {
  const PackGrant* grant = HookOf<PackGrant>(kPackGrant);
  // Two different gaps are tested: a null pointer means that nothing was registered, an empty
  // std::function that the owner registered without a target. Calling an empty one would throw
  // std::bad_function_call.
  if (!grant || !*grant) return false;
  (*grant)(purchaseType);
  return true;
}

bool CatalogueHooks::HasInventoryEntry(PartType type) {
  const PartInventory* inventory = HookOf<PartInventory>(kInventory);
  // The members of the inventory are tested one by one, because an owner may fill in only some of
  // them.
  return inventory && inventory->HasEntry && inventory->HasEntry(type);
}

int CatalogueHooks::CountOfPart(PartType type) {
  const PartInventory* inventory = HookOf<PartInventory>(kInventory);
  return inventory && inventory->CountOf ? inventory->CountOf(type) : 0;
}

int CatalogueHooks::PartLevel(PartType type) {
  const PartInventory* inventory = HookOf<PartInventory>(kInventory);
  return inventory && inventory->LevelOf ? inventory->LevelOf(type) : 0;
}

void CatalogueHooks::AddPart(PartType type) {
  const PartInventory* inventory = HookOf<PartInventory>(kInventory);
  if (inventory && inventory->Add) inventory->Add(type);
}

int CatalogueHooks::NewPartFlag(PartType type) {
  const PartInventory* inventory = HookOf<PartInventory>(kInventory);
  // The fallback is -1 and not 0, since 0 already means a flag that has been seen.
  return inventory && inventory->NewFlag ? inventory->NewFlag(type) : -1;
}

void CatalogueHooks::SeePart(PartType type) {
  const PartInventory* inventory = HookOf<PartInventory>(kInventory);
  if (inventory && inventory->SeeNew) inventory->SeeNew(type);
}

void CatalogueHooks::AddExperience(int experience, const std::string& reason) {
  if (const Experience* add = HookOf<Experience>(kExperience); add && *add) (*add)(experience, reason);
}

void CatalogueHooks::ProvideTrophy(int trophyID) {
  if (const Trophies* trophies = HookOf<Trophies>(kTrophies); trophies && trophies->Provide) trophies->Provide(trophyID);
}

std::shared_ptr<TrophyData> CatalogueHooks::TrophyByTask(int taskID) {
  const Trophies* trophies = HookOf<Trophies>(kTrophies);
  return trophies && trophies->ByTask ? trophies->ByTask(taskID) : nullptr;
}

}  // namespace DH
