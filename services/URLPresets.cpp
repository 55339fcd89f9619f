/*
 * Serves the game's links from a JSON resource that is read when a getter is first called. Every
 * getter goes through Table(), which keeps one filled table per context, so callers need no set-up
 * call. Plain links are copied from the document, while the two video searches are assembled from
 * a base address, a game id and JSON filters, with placeholders left in for the caller to fill. A
 * link that is missing from the document comes back as an empty string.
 */
#include "services/URLPresets.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/context.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "ui/text/TextPresets.h"

namespace {

struct URLTable {
  bool loaded = false;
  std::string rateAndroid, rateIos, socialPage, socialLike, forum, discord, privacy, daily, level;
  std::vector<std::string> crossPromotion;
};

// Encodes what a query value may not hold, keeping the placeholders "#n#" and "#txt#" as they
// are so that the caller can still find them.
std::string QueryValue(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Near the end of the text compare() looks only at the characters left, so a cut-off
    // placeholder does not match and is encoded like other text.
    if (text.compare(i, 3, TextPresets::NUM) == 0 || text.compare(i, 5, TextPresets::TEXT) == 0) {
      const size_t n = text.compare(i, 3, TextPresets::NUM) == 0 ? 3 : 5;
      out += text.substr(i, n);
      // The loop's own ++i takes the last step: "#n#" at 0 sets i to 2, and reading resumes at 3.
      i += n - 1;
      continue;
    }
    // Unsigned, because a negative char is not valid for isalnum and would give a wrong index into
    // hex.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // '%' passes unchanged so that text already encoded, such as "%20", does not become "%2520".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '%') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High half first, then low: '{' is 0x7B and gives "%7B".
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string Search(const std::string& base, const std::string& gameId, const std::string& sortField,
                   const std::string& filter) {
  // The filter "Day:%20#n#" ends up as "%7B%22metadata.location%22%3A%22Day%3A%20#n#%22%7D". The
  // base is added as it stands.
  return base + "/search?type=video&game_id=" + QueryValue(gameId) + "&sort=" +
         QueryValue(R"({")" + sortField + R"(":"desc"})") + "&flatten=false&filter=" +
         QueryValue(R"({"metadata.location":")" + filter + R"("})");
}

const URLTable& Table() {
  URLTable& t = DH::Ctx<URLTable>();
  if (t.loaded) return t;
  // Set before reading, so a failed load is logged once and not repeated by each getter.
  t.loaded = true;
  auto text = Engine::Resources::LoadText("Config/URLPresets");
  // With exceptions turned off, malformed text gives a discarded value, which fails the is_object
  // test below just as a missing resource does.
  auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!doc.is_object()) {
    Engine::Log::Error("URLPresets : the link table Config/URLPresets could not be read; links open nothing");
    return t;
  }
  auto str = [&doc](const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  t.rateAndroid = str("GooglePlay_Rate_Dunehopper");
  t.rateIos = str("AppStore_Rate_Dunehopper");
  t.socialPage = str("Facebook_Page_Dunehopper");
  t.socialLike = str("Facebook_Like_Dunehopper");
  t.forum = str("Forums_Page_Dunehopper");
  t.discord = str("DiscordSite");
  t.privacy = str("PrivacyFullText");
  const std::string video = str("video_service"), game = str("video_game_id");
  // Without a base address both searches stay empty rather than becoming a bare "/search?" link.
  if (!video.empty()) {
    t.daily = Search(video, game, "metadata.location", std::string("Day:%20") + TextPresets::NUM);
    t.level = Search(video, game, "created_at", TextPresets::TEXT);
  }
  if (auto it = doc.find("CrossPromotionLinks"); it != doc.end() && it->is_array())
    for (const auto& l : *it)
      if (l.is_string()) t.crossPromotion.push_back(l.get<std::string>());
  return t;
}

}  // namespace

const std::string& URLPresets::GooglePlay_Rate_Dunehopper() { return Table().rateAndroid; }
const std::string& URLPresets::AppStore_Rate_Dunehopper() { return Table().rateIos; }
const std::string& URLPresets::Facebook_Page_Dunehopper() { return Table().socialPage; }
const std::string& URLPresets::Facebook_Like_Dunehopper() { return Table().socialLike; }
const std::string& URLPresets::Forums_Page_Dunehopper() { return Table().forum; }
const std::string& URLPresets::DiscordSite() { return Table().discord; }
const std::string& URLPresets::PrivacyFullText() { return Table().privacy; }
const std::string& URLPresets::EveryplayDailyRequest() { return Table().daily; }
const std::string& URLPresets::EveryplayLevelRequest() { return Table().level; }
const std::vector<std::string>& URLPresets::CrossPromotionLinks() { return Table().crossPromotion; }
