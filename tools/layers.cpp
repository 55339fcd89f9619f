// The layers check: the game's folders stand in one order, bottom up, and a file may include
// only its own folder and the folders below it. The sync server stands alone: it includes
// nothing of the game or the engine. Reads every `#include "..."` of those folders and fails,
// naming file and line, on each include that points up.
//
//   dunehopper_layers [ROOT]     ROOT is the source folder (default: the current folder)
//
// Exit status 0 when every include points down or sideways, 1 when one points up, 2 when ROOT
// holds none of the folders.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom up. docs/architecture.md draws the same order and says what each folder owns.
const std::vector<std::string> kOrder = {"platform", "ui",          "core",      "services", "economy",
                                         "vehicle",  "gameplay",    "progression", "minigames", "sync",
                                         "menu",     "content",     "app"};
// Folders that stand alone: they include only themselves.
const std::vector<std::string> kAlone = {"server"};

std::optional<std::size_t> RankOf(const std::string& folder) {
  auto it = std::find(kOrder.begin(), kOrder.end(), folder);
  if (it == kOrder.end()) return std::nullopt;
  return static_cast<std::size_t>(it - kOrder.begin());
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// The path of a quoted include on this line, or nothing. Only an include at the start of a line
// counts (a commented-out one does not).
std::optional<std::string> QuotedInclude(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return std::nullopt;
  const std::size_t end = line.find('"', i + 1);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(i + 1, end - i - 1);
}

std::string FirstFolder(const std::string& path) {
  const std::size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<fs::path> SourcesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string OrderText() {
  std::string text;
  for (const auto& f : kOrder) text += (text.empty() ? "" : " -> ") + f;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
    std::fprintf(stderr, "usage: dunehopper_layers [ROOT]\n");
    return 2;
  }
  const fs::path root = argc == 2 ? fs::path(argv[1]) : fs::current_path();
  int faults = 0, files = 0, folders = 0;
  auto check = [&](const std::string& folder, const std::optional<std::size_t>& rank) {
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir)) return;
    ++folders;
    for (const fs::path& file : SourcesUnder(dir)) {
      ++files;
      std::ifstream in(file);
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        const auto include = QuotedInclude(line);
        if (!include) continue;
        const std::string target = FirstFolder(*include);
        const auto targetRank = RankOf(target);
        const bool alone = std::find(kAlone.begin(), kAlone.end(), target) != kAlone.end();
        if (!targetRank && !alone) continue;  // a file beside this one, or no folder of ours
        std::string why;
        if (!rank) {
          if (target != folder) why = folder + " stands alone and includes only itself";
        } else if (alone) {
          why = target + " is a program of its own";
        } else if (*targetRank > *rank) {
          why = target + " stands above " + folder;
        }
        if (why.empty()) continue;
        ++faults;
        std::cout << fs::relative(file, root).generic_string() << ":" << number << ": includes \"" << *include
                  << "\": " << why << "\n";
      }
    }
  };
  for (std::size_t r = 0; r < kOrder.size(); ++r) check(kOrder[r], r);
  for (const auto& folder : kAlone) check(folder, std::nullopt);
  if (folders == 0) {
    std::fprintf(stderr, "dunehopper_layers: %s holds none of the game's folders\n", root.string().c_str());
    return 2;
  }
  if (faults > 0) {
    std::cout << faults << " include(s) point up; the order, bottom up: " << OrderText() << "\n";
    return 1;
  }
  std::cout << files << " files in " << folders << " folders include only downwards (" << OrderText() << ")\n";
  return 0;
}
