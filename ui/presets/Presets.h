#pragma once
// Named constants shared by every screen, the vehicle and the race: colours, scales, durations,
// scene tags, collision layers, text sizes and sprite-name prefixes.
#include <string>
#include <vector>

#include "platform/context.h"
#include "platform/datetime.h"
#include "platform/math.h"

namespace DH {

struct ColorPresets {
  static constexpr Engine::Color NORMAL{1, 1, 1, 1};
  static constexpr Engine::Color TRANSPARENT{1, 1, 1, 0};
  static constexpr Engine::Color TRANSPARENT_0_5{1, 1, 1, 0.5f};
  static constexpr Engine::Color TRANSPARENT_0_7{1, 1, 1, 0.7f};
  static constexpr Engine::Color TRANSPARENT_0_35{1, 1, 1, 0.35f};
  static constexpr Engine::Color MAGENTA{1, 45 / 255.f, 85 / 255.f, 1};
  static constexpr Engine::Color MAGENTA_TRANSPARENT{1, 45 / 255.f, 85 / 255.f, 0};
  static constexpr Engine::Color LIGHT_GREEN{0.2f, 1, 0, 1};
  static constexpr Engine::Color LIGHT_GREEN_NAME{98 / 255.f, 201 / 255.f, 0, 1};
  static constexpr Engine::Color DARK_BLUE{0, 125 / 255.f, 190 / 255.f, 1};
  static constexpr Engine::Color LIGHT_BLUE{13 / 255.f, 155 / 255.f, 221 / 255.f, 1};
  static constexpr Engine::Color GOLD{1, 231 / 255.f, 2 / 255.f, 1};
  static constexpr Engine::Color SCHEDULE_CELL_FONT_COLOR{44 / 255.f, 147 / 255.f, 208 / 255.f, 1};
  static constexpr Engine::Color TEXT_SHADOW_COLOR{0, 0, 0, 76 / 255.f};
  static constexpr Engine::Color TINTED_COLOR{100 / 255.f, 100 / 255.f, 100 / 255.f, 200 / 255.f};
  static constexpr Engine::Color RED_MULTIPLIER{242 / 255.f, 105 / 255.f, 27 / 255.f, 1};

  // Inline colour codes of text meshes: "^C" and RRGGBBAA colour the characters after it.
  static constexpr const char* NORMAL_TEXT = "^CFFFFFFFF";
  static constexpr const char* LIGHT_GREEN_TEXT = "^C33FF00FF";
  static constexpr const char* GOLD_TEXT = "^CFFE702FF";

  // 0xRRGGBB (bits above 23 ignored) with alpha 1.
  static constexpr Engine::Color HexColor(int hex) {
    return {((hex >> 16) & 0xff) / 255.f, ((hex >> 8) & 0xff) / 255.f, (hex & 0xff) / 255.f, 1};
  }
  // Byte channels 0..255 with alpha 1.
  static constexpr Engine::Color NormalizeColor(float r, float g, float b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }
};

struct ScalePresets {
  static constexpr Engine::Vector3 NORMAL{1, 1, 1};
  static constexpr Engine::Vector3 ZERO{0, 0, 0};
  static constexpr Engine::Vector3 ZOOM_1_2{1.2f, 1.2f, 1.2f};
  static constexpr Engine::Vector3 ZOOM_2{2, 2, 2};
  static constexpr Engine::Vector3 ZOOM_1_95{1.95f, 1.95f, 1.95f};
  static constexpr Engine::Vector3 ZOOM_1_5{1.5f, 1.5f, 1.5f};
  static constexpr Engine::Vector3 ZOOM_0_7{0.7f, 0.7f, 0.7f};
  static constexpr Engine::Vector3 ZOOM_0_6{0.6f, 0.6f, 0.6f};
  static constexpr Engine::Vector3 ZOOM_0_5{0.5f, 0.5f, 0.5f};
  static constexpr Engine::Vector3 ZOOM_0_3{0.3f, 0.3f, 0.3f};
  static constexpr Engine::Vector3 ZOOM_0_1{0.1f, 0.1f, 0.1f};
};

struct TimerPresets {
  // The values the configuration may replace, with their built-in defaults.
  struct Tuning {
    float Life_spawntime = 600;
    std::vector<Engine::DateTime> notificationList = {
        Engine::DateTime(2014, 12, 22, 16, 0, 0, 0, Engine::DateTimeKind::Local),
        Engine::DateTime(2014, 12, 23, 16, 0, 0, 0, Engine::DateTimeKind::Local),
        Engine::DateTime(2014, 12, 24, 16, 0, 0, 0, Engine::DateTimeKind::Local),
        Engine::DateTime(2014, 12, 25, 16, 0, 0, 0, Engine::DateTimeKind::Local),
    };
    std::vector<Engine::DateTime> SpinsTimes = {
        Engine::DateTime(2000, 1, 1, 5, 0, 0, 0, Engine::DateTimeKind::Local),
    };
  };

  // Seconds.
  static constexpr float Starter_pack_alarm_time = 172800;  // 48 h
  // The configuration may replace it.
  static float& Life_spawntime() { return Ctx<Tuning>().Life_spawntime; }
  static constexpr float Block_ad_time = 10800;             // 3 h
  static constexpr float DailyChallengeTimer = 86400;       // 24 h
  static constexpr float Restart_new_daily_notif = 46800;   // 13 h
  static constexpr float VerificationSignatureValidtime = 7200;
  // Local date-times of the Christmas token notifications.
  static std::vector<Engine::DateTime>& notificationList() { return Ctx<Tuning>().notificationList; }
  // Times of day at which free roulette spins fall due (only the time of day counts); the
  // configuration may replace the list.
  static std::vector<Engine::DateTime>& SpinsTimes() { return Ctx<Tuning>().SpinsTimes; }

  // Seconds from now (local clock) to the next local midnight, or to the one after it during the
  // last hour of a day.
  static float RestartNewDailyTime();
  // The local date-time of the next free spin after `prevTime` (sorts SpinsTimes in place).
  static Engine::DateTime TimeToGiveSpin(Engine::DateTime prevTime);
};

struct TagPresets {
  static constexpr const char* Level = "Level";
  static constexpr const char* Hero = "Hero";
  static constexpr const char* Snow = "Snow";
  static constexpr const char* Lava = "Lava";
  static constexpr const char* BrokenObject = "BrokenObject";
  static constexpr const char* Cabin = "Cabin";
  static constexpr const char* Item = "Item";
  static constexpr const char* SoundActive = "SoundActive";
  static constexpr const char* SoundFree = "SoundFree";
};

// Collision layers of the 2D physics.
struct LayerPresets {
  static constexpr int PARTS = 11;
  static constexpr int BROKEN_PARTS = 13;
  static constexpr int BODY = 9;
  static constexpr int WHEEL = 10;
  static constexpr int WheelElement = 19;
  static constexpr int ITEM = 12;
};

struct SizePresets {
  static constexpr float TEXT_OF_BUTTON = 0.65f;  // the caption scale of buttons
};

struct PrefixOfSpriteIdPresets {
  static constexpr const char* RankBig = "rank_big_";
  static constexpr const char* RankSmall = "rank_small_";
};

}  // namespace DH
