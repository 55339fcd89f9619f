// The shipped text sheets: every English text has its German form, with the same placeholders
// ("#n#", "#txt#", "{0}"), colour codes and line breaks, so no German screen falls back to
// English or loses a number.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestPrograms.h"

namespace DH::Testing {
namespace {

// Loads the English and German sheets as JSON and compares them key by key in both directions.
// Each text is reduced to the multiset of its marks, so German wording may move them but not drop,
// add or alter one. A sheet that is unreadable or malformed parses to a discarded value instead of
// throwing, and the test stops at its is_object() check.
nlohmann::ordered_json Sheet(const std::string& code) {
  std::ifstream in(std::string(DH_SOURCE_DIR) + "/content/resources/Text/" + code + ".json");
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::ordered_json::parse(s.str(), nullptr, false);
}

std::multiset<std::string> Placeholders(const std::string& text) {
  // A number in braces may carry a format, so "{0:00}" counts as one mark, and a colour code is
  // compared with its eight hex digits.
  static const std::regex marks(R"(#\w+#|\{\d+[^}]*\}|\^C[0-9A-Fa-f]{8}|\n)");
  // Repeats are kept: "#n# / #n#" gives two entries and does not equal a text with one "#n#".
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), marks); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(TextSheets, EveryEnglishTextHasItsGermanFormWithTheSamePlaceholders) {
  const nlohmann::ordered_json en = Sheet("EN"), de = Sheet("DE");
  ASSERT_TRUE(en.is_object() && en.contains("texts")) << "EN.json";
  ASSERT_TRUE(de.is_object() && de.contains("texts")) << "DE.json";
  EXPECT_EQ(de["language"], "DE");
  std::vector<std::string> missing, changed, extra;
  for (const auto& [key, text] : en["texts"].items()) {
    if (!de["texts"].contains(key)) {
      missing.push_back(key);
      continue;
    }
    const std::string german = de["texts"][key].get<std::string>();
    // Emptiness needs its own check, because an English text without marks would equal an empty
    // German one.
    if (german.empty() || Placeholders(german) != Placeholders(text.get<std::string>())) changed.push_back(key);
  }
  for (const auto& [key, text] : de["texts"].items())
    if (!en["texts"].contains(key)) extra.push_back(key);
  // Keeps a nearly empty pair of sheets from passing with nothing compared.
  EXPECT_GT(en["texts"].size(), 700u);
  EXPECT_TRUE(missing.empty()) << "no German text: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(changed.empty()) << "empty or other placeholders: " << ::testing::PrintToString(changed);
  EXPECT_TRUE(extra.empty()) << "German without English: " << ::testing::PrintToString(extra);
}

}  // namespace
}  // namespace DH::Testing
