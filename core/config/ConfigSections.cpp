/*
 * Keeps two process-wide registries, one of apply steps keyed by section and item, the other of
 * checks keyed by section alone. Subsystems fill them at start through Register and RegisterCheck.
 * A loader can then ask RunCheck for each section's verdict and pass the outcome to ApplyAll as
 * its filter. ApplyAll does not run the checks itself.
 */
#include "core/config/ConfigSections.h"

#include <ostream>

#include "platform/registry.h"

namespace DH {

namespace {
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<ConfigSections::Key, ConfigSections::Apply>& SectionSteps() {
  // Built on the first call, so a registration made during static initialisation still finds a
  // ready registry.
  static Engine::Registry<ConfigSections::Key, ConfigSections::Apply> steps("configuration section");
  return steps;
}
Engine::Registry<ConfigSections::Section, ConfigSections::Check>& SectionChecks() {
  static Engine::Registry<ConfigSections::Section, ConfigSections::Check> checks("configuration check");
  return checks;
}
}  // namespace

const char* ConfigSections::Name(Section section) {
  switch (section) {
    case Section::Parts: return "Parts";
    case Section::Equipments: return "Equipments";
    case Section::Planets: return "Planets";
    case Section::Lottery: return "Lottery";
    case Section::Experience: return "Experience";
    case Section::Garage: return "Garage";
    case Section::Roulette: return "Roulette";
    case Section::Challenges: return "Challenges";
    case Section::MoneyIAP: return "MoneyIAP";
    case Section::Advertising: return "Advertising";
    case Section::IngameCoeff: return "IngameCoeff";
    case Section::IngameParam: return "IngameParam";
    case Section::DailyChallange: return "DailyChallange";
  }
  // Reached only by a number cast to Section that matches no enumerator.
  return "?";
}

std::ostream& operator<<(std::ostream& out, const ConfigSections::Key& key) {
  return out << ConfigSections::Name(key.section) << "." << key.item;
}

bool ConfigSections::Register(Section section, int item, const std::string& owner, Apply apply) {
  return SectionSteps().Add(Key{section, item}, owner, std::move(apply));
}

bool ConfigSections::RegisterCheck(Section section, const std::string& owner, Check check) {
  return SectionChecks().Add(section, owner, std::move(check));
}

// The filter is asked for each non-empty step, not once a section: the core's IngameCoeff items 1,
// 3, 7 and 12 alone ask four times. Its answer should therefore stay the same throughout the run,
// or a section is applied in part.
void ConfigSections::ApplyAll(const ConfigDataPacket& packet, const std::function<bool(Section)>& applies) {
  for (const auto& [key, entry] : SectionSteps())
    if (entry.value && applies(key.section)) entry.value(packet);
}

std::optional<std::string> ConfigSections::RunCheck(Section section, const ConfigDataPacket& packet) {
  // No check and an empty function both count as no objection.
  const Check* check = SectionChecks().Find(section);
  if (!check || !*check) return std::nullopt;
  return (*check)(packet);
}

std::string ConfigSections::OwnerOf(Section section, int item) { return SectionSteps().OwnerOf(Key{section, item}); }

}  // namespace DH
