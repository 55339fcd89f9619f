// The framework's entry points into the layers above it: each is filled once, at start, by the
// subsystem that owns the work, and a second filling is refused with a line naming both.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "platform/log.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "ui/util/DH2Utill.h"
#include "ui/util/GameTimeScale.h"
#include "ui/util/SetUpQueue.h"
#include "ui/widgets/ClickSound.h"

namespace DH::Testing {

namespace {
// Has the signature that RegisterDialog takes. Its result does not matter, because the
// registration is meant to be refused.
SplashBase* NoDialog(const SplashController&) { return nullptr; }
}  // namespace

// Fills every entry point through the normal wiring first, then tries each one again under the
// name "a test". Each attempt must return false and log one error naming both owners.
TEST(FrameworkEntries, EachIsFilledByItsOwnerAndASecondFillingIsRefused) {
  App::WireSubsystems();
  // Static, so that the addresses handed over below stay valid after the test, whatever a
  // registration keeps.
  static const UI::GameTimeScale otherScale{nullptr, nullptr};
  static const MessageBox::MoneyPart otherMoney{nullptr, nullptr};
  struct Case {
    const char* line;  // the refusal, naming the first owner and the second
    std::function<bool()> fillAgain;
  };
  // Builds the attempt for one dialog. The inner lambda copies the name, since it runs after this
  // call has returned.
  auto dialog = [](SplashNames name) {
    return [name] { return SplashController::RegisterDialog(name, "a test", &NoDialog); };
  };
  // The number in a dialog's line is the value of its SplashNames entry, so renumbering that enum
  // changes the expected text.
  const std::vector<Case> cases = {
      {"dialog 0 is registered by economy and again by a test", dialog(SplashNames::SplashCoinShop)},
      {"dialog 10 is registered by progression and again by a test", dialog(SplashNames::SplashSpecialEventInfo)},
      {"dialog 32 is registered by progression and again by a test", dialog(SplashNames::SplashGameEventInfo)},
      {"dialog 36 is registered by progression and again by a test", dialog(SplashNames::SplashTrophies)},
      {"dialog 37 is registered by progression and again by a test", dialog(SplashNames::TophyTskNotification)},
      {"dialog 38 is registered by progression and again by a test", dialog(SplashNames::SplashTrophiesComplete)},
      {"dialog 47 is registered by progression and again by a test", dialog(SplashNames::SplashLevelUp)},
      {"hook money box money part is registered by economy and again by a test",
       [] { return MessageBox::RegisterMoneyPart("a test", &otherMoney); }},
      {"hook question box advertising is registered by services and again by a test",
       [] { return YesNoMessageBox::RegisterHideAdvertising("a test", [] {}); }},
      {"hook button click sound is registered by services and again by a test",
       [] { return UI::ClickSound::Register("a test", [](AudioClipNameID) {}); }},
      {"hook game time scale is registered by core and again by a test",
       [] { return UI::GameTimeScale::Register("a test", &otherScale); }},
      {"hook menu set-up queue is registered by core and again by a test",
       [] {
         return DH2::SetUpQueue::Register("a test", [](DH2::SetUpPriority, std::string, std::function<void()>) {});
       }},
      {"hook current level step is registered by gameplay and again by a test",
       [] { return DH2Utill::RegisterCurrentLevelStep("a test", nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new capture for each case, so that the count covers this attempt alone.
    Engine::Log::Capture log;
    EXPECT_FALSE(c.fillAgain());
    // Exactly one line must match. On failure the last captured line is printed, and the check for
    // an empty log is needed because back() on an empty container is undefined.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, c.line), 1) << (log.Lines().empty() ? "" : log.Lines().back().text);
  }
}

}  // namespace DH::Testing
