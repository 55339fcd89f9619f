#pragma once
// The apply steps of the remote configuration. Each subsystem registers at start the steps that
// tune its own tables, so that the configuration's loader applies a packet without knowing them.
//
// A step is keyed by its section's place among the apply steps and its own place within the
// section (a section whose values several subsystems own has one step per value), and the steps
// run in key order whoever registered first. A section the packet's check refuses is skipped
// whole. A key taken twice is refused with an error line naming both owners.
//
// Registrations belong to the program: they are made once, before the first frame, and kept for
// the process.
#include <compare>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace DH {

class ConfigDataPacket;

class ConfigSections {
 public:
  // The sections in the order they are applied, each named as the packet's field.
  enum class Section : int {
    Parts = 1,
    Equipments = 2,
    Planets = 3,
    Lottery = 4,
    Experience = 5,
    Garage = 6,
    Roulette = 7,
    Challenges = 8,
    MoneyIAP = 9,
    Advertising = 10,
    IngameCoeff = 11,
    IngameParam = 12,
    DailyChallange = 13,
  };
  // The packet's field name ("Parts").
  static const char* Name(Section section);

  struct Key {
    Section section = Section::Parts;
    int item = 0;
    auto operator<=>(const Key&) const = default;
  };

  using Apply = std::function<void(const ConfigDataPacket&)>;
  // The reason why a section cannot be applied whole, or none.
  using Check = std::function<std::optional<std::string>(const ConfigDataPacket&)>;

  // Registers the step `item` of `section` for `owner`; false when the key is taken.
  static bool Register(Section section, int item, const std::string& owner, Apply apply);
  // Registers what the owner of `section` checks beyond the packet's own checks (one a section).
  static bool RegisterCheck(Section section, const std::string& owner, Check check);

  // Runs every registered step in key order, except those of a section `applies` says no to.
  static void ApplyAll(const ConfigDataPacket& packet, const std::function<bool(Section)>& applies);
  // The reason the owner's check gives for `section`; none when nothing is registered for it.
  static std::optional<std::string> RunCheck(Section section, const ConfigDataPacket& packet);
  // Who registered the step, "" when nobody did.
  static std::string OwnerOf(Section section, int item);

  // A value the file gives replaces the one in force; one it leaves out (absent or null) keeps it.
  template <class T, class U>
  static void Keep(T& target, const std::optional<U>& given) {
    if (given) target = static_cast<T>(*given);
  }
};

// "Parts.0", for error lines.
std::ostream& operator<<(std::ostream& out, const ConfigSections::Key& key);

// The core's own steps: the values the core state and the interface presets keep.
void RegisterCoreConfigSections();

}  // namespace DH
