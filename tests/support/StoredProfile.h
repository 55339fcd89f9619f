#pragma once
// What scripted runs of the executable start from: a player's store written by the game's own store
// for the run's data folder before the game starts, and the share of a screen region that changed
// between two screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/device.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"

namespace DH::Testing {

// A player past the tutorial (both tutorial dialogs seen, `races` races run); `more` stores the rest
// through the game's own savers. Call through ASSERT_NO_FATAL_FAILURE.
inline void WriteStoredProfile(const std::filesystem::path& dataDir, int races = 1,
                               const std::function<void()>& more = {}) {
  ResetGame();
  Engine::Device::SetIdentifierFolder(dataDir.string());
  ASSERT_TRUE(Engine::Prefs::Open((dataDir / "settings.db").string()));
  Engine::Prefs::SetInt("splashTutorial_1", 1);
  Engine::Prefs::SetInt("splashTutorial_2", 1);
  Engine::Prefs::SetInt("totalCountOfRace", races);
  if (more) more();
  ASSERT_TRUE(Engine::Prefs::Close());
  Engine::Device::SetIdentifierFolder("");
  Engine::Prefs::OpenInMemory();
}

// Of every 4th pixel in [x0, x1) x [y0, y1) (top-left origin), the share whose colour moved by more
// than a faint change between the two pictures.
inline float ChangedShare(const Engine::RgbaImage& a, const Engine::RgbaImage& b, int x0, int y0, int x1, int y1) {
  int changed = 0, total = 0;
  for (int y = y0; y < y1; y += 4)
    for (int x = x0; x < x1; x += 4) {
      ++total;
      const Engine::Rgba8 p = a.At(x, y), q = b.At(x, y);
      if (std::abs(int(p.r) - int(q.r)) + std::abs(int(p.g) - int(q.g)) + std::abs(int(p.b) - int(q.b)) > 40) ++changed;
    }
  return total ? static_cast<float>(changed) / static_cast<float>(total) : 0.f;
}

}  // namespace DH::Testing
