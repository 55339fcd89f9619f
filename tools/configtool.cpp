// Scrambles and unscrambles configuration files, and checks that one reads and applies whole.
//
//   dunehopper_configtool scramble   <in.json> <out.android> [--key 0x5a17c3e9]
//   dunehopper_configtool unscramble <in.android> <out.json> [--key 0x5a17c3e9]
//   dunehopper_configtool check      <in.json|in.android> [--key 0x5a17c3e9]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "core/config/ConfigDataPacket.h"
#include "core/config/CoreDataConfigLoader.h"

namespace {

// Returns the exit status as well as printing the help, so main can end with `return usage()`.
// Status 2 means a wrong command line, 1 a file that could not be read, written or accepted.
int usage() {
  std::cerr << "usage: dunehopper_configtool scramble|unscramble <in> <out> [--key K]\n"
               "       dunehopper_configtool check <in> [--key K]\n"
               "K is the key in decimal or 0x-hexadecimal (default 0x5a17c3e9).\n";
  return 2;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The stream buffer iterators take each byte as it stands, whitespace included; a default-built
  // iterator marks the end. An empty file gives an empty vector, not nullopt.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Judges by the first byte that is not whitespace: "\n {" counts as plain JSON, anything but a
// brace as scrambled. Empty or all-blank input also counts as scrambled and so goes through
// Unscramble.
bool looksScrambled(const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t b : bytes) {
    if (b == ' ' || b == '\t' || b == '\r' || b == '\n') continue;
    return b != '{';
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DH::App::WireSubsystems();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::uint64_t key = DH::CoreDataConfigLoader::DEFAULT_XOR_KEY;
  // Takes --key and its value out wherever they stand, so the size checks below see only the
  // command and its paths: `check --key 7 a.json` becomes `check a.json`.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--key") continue;
    if (i + 1 >= args.size()) return usage();
    try {
      // Base 0 lets the prefix choose: 0x10 is 16, 10 is ten. Text that does not start with a
      // number, or a number too large, throws and ends in the usage text.
      key = std::stoull(args[i + 1], nullptr, 0);
    } catch (...) {
      return usage();
    }
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    // Only the first --key is taken; another one stays among the arguments.
    break;
  }
  if (args.empty()) return usage();
  const std::string& command = args[0];

  if ((command == "scramble" || command == "unscramble") && args.size() == 3) {
    auto in = readFile(args[1]);
    if (!in) {
      std::cerr << "cannot read " << args[1] << "\n";
      return 1;
    }
    std::vector<std::uint8_t> out;
    if (command == "scramble") {
      out = DH::CoreDataConfigLoader::Scramble(std::string(in->begin(), in->end()), key);
    } else {
      // A failure returns before writeFile, which truncates, so an existing output file keeps its
      // contents.
      try {
        std::string text = DH::CoreDataConfigLoader::Unscramble(*in, key);
        out.assign(text.begin(), text.end());
      } catch (const std::exception& e) {
        std::cerr << args[1] << ": " << e.what() << "\n";
        return 1;
      }
    }
    if (!writeFile(args[2], out)) {
      std::cerr << "cannot write " << args[2] << "\n";
      return 1;
    }
    return 0;
  }

  if (command == "check" && args.size() == 2) {
    auto in = readFile(args[1]);
    if (!in) {
      std::cerr << "cannot read " << args[1] << "\n";
      return 1;
    }
    std::string text;
    try {
      text = looksScrambled(*in) ? DH::CoreDataConfigLoader::Unscramble(*in, key) : std::string(in->begin(), in->end());
      auto packet = DH::ConfigDataPacket::Parse(text);
      if (!packet) {
        std::cerr << args[1] << ": empty configuration\n";
        return 1;
      }
      const auto refused = packet->Check();
      // Every refused section is printed before the command fails, so one run shows them all.
      for (const auto& e : refused) std::cerr << args[1] << ": section " << e.section() << ": " << e.what() << "\n";
      if (!refused.empty()) return 1;
      std::cout << args[1] << ": ok, hash \"" << packet->hash << "\", " << packet->Parts.size() << " parts, "
                << packet->Equipments.size() << " equipment, " << packet->Planets.size() << " planets\n";
      return 0;
    } catch (const DH::ConfigError& e) {
      std::cerr << args[1] << ": section " << (e.section().empty() ? "(whole text)" : e.section()) << ": " << e.what()
                << "\n";
    } catch (const std::exception& e) {
      std::cerr << args[1] << ": " << e.what() << "\n";
    }
    // Both handlers above end here, after printing their message.
    return 1;
  }
  // Reached by an unknown command or a wrong number of paths.
  return usage();
}
