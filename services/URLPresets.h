#pragma once
// The external links that screens open. The addresses are configuration, read from the table
// "Config/URLPresets" on first use.
#include <string>
#include <vector>

class URLPresets {
 public:
  static const std::string& GooglePlay_Rate_Dunehopper();
  static const std::string& AppStore_Rate_Dunehopper();
  static const std::string& Facebook_Page_Dunehopper();
  static const std::string& Facebook_Like_Dunehopper();
  static const std::string& Forums_Page_Dunehopper();
  static const std::string& DiscordSite();
  static const std::string& PrivacyFullText();
  // Searches of the video-sharing service: the daily one holds "#n#" (the challenge id), the
  // level one "#txt#" (the level's share name), for the caller to replace.
  static const std::string& EveryplayDailyRequest();
  static const std::string& EveryplayLevelRequest();
  // Store links of other games for the pause dialog's banners, top ones first.
  static const std::vector<std::string>& CrossPromotionLinks();
};
