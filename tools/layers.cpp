// The layers check: the game's folders stand in one order, bottom up, and a file may include
// only its own folder and the folders below it. The sync server stands alone: it includes
// nothing of the game or the engine. Reads every `#include "..."` of those folders and fails,
// naming file and line, on each include that points up.
//
//   dunehopper_layers [ROOT]          ROOT is the source folder (default: the current folder)
//   dunehopper_layers --objects LIST  the same rule for what the compiled code calls: LIST holds
//                                     one line "FOLDER OBJECT-FILE" per object of the game's
//                                     folders; a function or datum a folder uses that only a
//                                     folder above it defines is a fault (a declaration low
//                                     with its definition high passes the include rule)
//
// Exit status 0 when everything points down or sideways, 1 when something points up, 2 when
// there is nothing to read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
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

// The symbols of one object file, as nm gives them (demangled): the defined ones (strong only:
// an inline function or a template is defined wherever it is used) or the undefined ones.
std::vector<std::string> Symbols(const std::string& object, bool defined) {
  std::vector<std::string> out;
  const std::string cmd = std::string("nm -C ") + (defined ? "--defined-only " : "-u ") + "'" + object + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[8192];
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (defined) {
      // "ADDRESS TYPE NAME"
      const std::size_t a = line.find(' ');
      if (a == std::string::npos || a + 3 > line.size()) continue;
      const char type = line[a + 1];
      if (type == 'T' || type == 'D' || type == 'B' || type == 'R') out.push_back(line.substr(a + 3));
    } else {
      const std::size_t u = line.find("U ");
      if (u != std::string::npos) out.push_back(line.substr(u + 2));
    }
  }
  pclose(p);
  return out;
}

int CheckObjects(const fs::path& list) {
  std::ifstream in(list);
  if (!in) {
    std::fprintf(stderr, "dunehopper_layers: cannot read %s\n", list.string().c_str());
    return 2;
  }
  std::vector<std::pair<std::size_t, std::string>> objects;  // (rank, object)
  std::string folder, object;
  while (in >> folder >> object) {
    const auto rank = RankOf(folder);
    if (rank) objects.emplace_back(*rank, object);
  }
  if (objects.empty()) {
    std::fprintf(stderr, "dunehopper_layers: %s names no object of the game's folders\n", list.string().c_str());
    return 2;
  }
  std::map<std::string, std::size_t> definedAt;  // symbol -> lowest folder that defines it
  for (const auto& [rank, obj] : objects)
    for (const std::string& sym : Symbols(obj, true)) {
      auto [it, added] = definedAt.emplace(sym, rank);
      if (!added && rank < it->second) it->second = rank;
    }
  std::map<std::pair<std::size_t, std::size_t>, std::set<std::string>> faults;  // (user, owner) -> symbols
  for (const auto& [rank, obj] : objects)
    for (const std::string& sym : Symbols(obj, false)) {
      auto it = definedAt.find(sym);
      if (it != definedAt.end() && it->second > rank) faults[{rank, it->second}].insert(sym);
    }
  int count = 0;
  for (const auto& [pair, symbols] : faults)
    for (const std::string& sym : symbols) {
      ++count;
      std::cout << kOrder[pair.first] << " uses " << sym << ", defined only in " << kOrder[pair.second] << " above it\n";
    }
  if (count > 0) {
    std::cout << count << " use(s) point up; the order, bottom up: " << OrderText() << "\n";
    return 1;
  }
  std::cout << objects.size() << " object files use only what their folder or the folders below define\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--objects") return CheckObjects(argv[2]);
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
