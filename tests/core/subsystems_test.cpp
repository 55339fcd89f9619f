// The program's composition: every subsystem wired once, and a name or an id taken twice refused
// with a line naming both who had it and who asked again.
#include <gtest/gtest.h>

#include <string>

#include "app/Wiring.h"
#include "core/boot/Subsystems.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace DH::Testing {

TEST(Subsystems, EveryFolderOfTheGameIsWiredOnceAndASecondRegistrationIsRefused) {
  App::WireSubsystems();
  for (const char* name : {"ui", "core", "services", "economy", "vehicle", "gameplay", "progression", "minigames", "sync",
                           "menu", "content"})
    EXPECT_TRUE(Subsystems::IsWired(name)) << name;

  int calls = 0;
  static int* counter = nullptr;
  counter = &calls;
  Engine::Log::Capture log;
  EXPECT_FALSE(Subsystems::Register("economy", 99, "a second shop", [] { ++*counter; }));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "subsystem economy is registered by app and again by a second shop"))
      << (log.Lines().empty() ? "" : log.Lines().back().text);
  // Wiring again runs nobody twice, the refused one never.
  Subsystems::WireAll();
  App::WireSubsystems();
  EXPECT_EQ(calls, 0);
}

TEST(Subsystems, ARegistryKeepsItsEntriesInKeyOrderAndTheFirstOfATakenKey) {
  Engine::Registry<int, std::string> table("dialog");
  EXPECT_TRUE(table.Add(30, "economy", "coupon reward"));
  EXPECT_TRUE(table.Add(4, "gameplay", "level end"));
  Engine::Log::Capture log;
  EXPECT_FALSE(table.Add(30, "progression", "another reward"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "dialog 30 is registered by economy and again by progression"));
  ASSERT_NE(table.Find(30), nullptr);
  EXPECT_EQ(*table.Find(30), "coupon reward");
  EXPECT_EQ(table.OwnerOf(30), "economy");
  std::string order;
  for (const auto& [key, entry] : table) order += std::to_string(key) + " ";
  EXPECT_EQ(order, "4 30 ");
  EXPECT_EQ(table.Find(5), nullptr);
}

}  // namespace DH::Testing
