// The tables the boot, the configuration and the outside services keep of what the subsystems
// above them hand them at start: a key taken twice is refused with a line naming both owners,
// and the first registration stays in force.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "core/boot/BootSteps.h"
#include "core/config/ConfigSections.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/config/CoreDataConfigLoader.h"
#include "platform/log.h"
#include "services/AudioManager.h"
#include "services/HelpshiftSDK.h"
#include "services/NotificationManager.h"

namespace DH::Testing {

// The table below holds attempts on keys that other subsystems already own. The loop runs them one
// by one, and the two closing checks read owners back after every refusal has happened.
TEST(BootAndConfigRegistrations, AKeyTakenTwiceIsRefusedNamingBothOwnersAndTheFirstStays) {
  // Must come first: the attempts are refused only if the owners named in the table already hold
  // their keys.
  App::WireSubsystems();
  using S = ConfigSections::Section;
  using P = BootSteps::Point;
  const std::string by = "a second owner";
  struct Case {
    // Kept as a callable so that the attempt runs inside the loop, while a log capture is open.
    // Called while the table is being built, it would log its error too early to be seen.
    std::function<bool()> registerAgain;
    // Only the front half; the loop appends the rest. For the first case the full text is
    // "configuration section Parts.1 is registered by economy and again by a second owner; the
    // second is refused".
    std::string line;  // what the error line says
  };
  // The expected lines print enum keys as numbers, so Lottery must stay 4, Planets 5 and
  // ControllerCreated 2. Renumbering one of those enums changes the text here. Tables with a
  // single slot report key 0.
  const std::vector<Case> cases = {
      {[&] { return ConfigSections::Register(S::Parts, 1, by, nullptr); },
       "configuration section Parts.1 is registered by economy"},
      {[&] { return ConfigSections::Register(S::IngameCoeff, 11, by, nullptr); },
       "configuration section IngameCoeff.11 is registered by minigames"},
      {[&] { return ConfigSections::Register(S::DailyChallange, 6, by, nullptr); },
       "configuration section DailyChallange.6 is registered by core"},
      {[&] { return ConfigSections::RegisterCheck(S::Lottery, by, nullptr); }, "configuration check 4 is registered by minigames"},
      {[&] { return CoreDataAssetLoader::RegisterTable(CoreDataAssetLoader::Table::Planets, by, nullptr); },
       "content table 5 is registered by gameplay"},
      {[&] { return CoreDataConfigLoader::SetDownloader(by, nullptr); }, "configuration downloader 0 is registered by sync"},
      {[&] { return BootSteps::RegisterService(5, by, nullptr); }, "persistent service 5 is registered by services"},
      {[&] { return BootSteps::RegisterService(10, by, nullptr); }, "persistent service 10 is registered by progression"},
      {[&] { return BootSteps::RegisterStep(P::ControllerCreated, 1, by, nullptr); }, "boot step 2.1 is registered by sync"},
      {[&] { return BootSteps::RegisterStep(P::NewPlayerFirstRace, 2, by, nullptr); },
       "boot step 5.2 is registered by gameplay"},
      {[&] { return BootSteps::SetNotifications(by, {}); }, "boot notifications 0 is registered by services"},
      {[&] { return SDK::NotificationManager::RegisterPlanner(9, by, nullptr); },
       "notification step 9 is registered by minigames"},
      {[&] { return AudioManager::SetRaceHooks(by, {}); }, "audio race hooks 0 is registered by gameplay"},
      {[&] { return HelpshiftManager::SetDeviceIdSource(by, nullptr); }, "support chat device id 0 is registered by sync"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so a line logged by an earlier attempt cannot satisfy a later
    // one.
    Engine::Log::Capture log;
    EXPECT_FALSE(c.registerAgain()) << c.line;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.line + " and again by " + by + "; the second is refused"))
        << c.line << " / " << (log.Lines().empty() ? "no line" : log.Lines().back().text);
  }
  EXPECT_EQ(ConfigSections::OwnerOf(S::Parts, 1), "economy");
  // No attempt above touches this key, so it checks the owner lookup by itself.
  EXPECT_EQ(ConfigSections::OwnerOf(S::Advertising, 1), "core");
}

}  // namespace DH::Testing
