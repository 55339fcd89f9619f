#pragma once
// The prize kinds of the roulette's sectors. One shared instance per kind serves every sector of
// that kind: it shows the sector's face, weighs the sector in the draw, draws and stores what is
// won, restores it after a restart, fills the result panel and pays on collection.
#include <string>
#include <vector>

#include "core/state/GameKeys.h"
#include "platform/events.h"
#include "platform/object.h"

namespace DH::MiniGame {

class RouletteResult;

class RouletteSector {
 public:
  virtual ~RouletteSector() = default;
  RouletteResult* Splash = nullptr;  // the result panel, set by the wheel's set-up

  virtual std::string Name() const { return "None"; }
  // A sector of no prize is put away with a tap on the panel, like an amount.
  virtual void OnSplashEnable() { setClickEnable(true); }
  virtual void OnSplashDisable() { setClickEnable(false); }
  virtual void UpdateViewOfSplash() {}
  virtual void UpdateViewOfSector(int sectorIndex, Engine::Transform* sectorTransform) {}
  virtual float BuildDistribution(int sectorIndex);
  virtual void Generate(int index);
  virtual void Load(int index) {}
  // Whether a restored pending value names a thing the game has (an item kind's target).
  virtual bool Known() const { return true; }

  // The kinds that pay bind their collect handler to the panel while it shows them.
  bool clickEnable() const { return clickEnableCache; }
  void setClickEnable(bool value);

 protected:
  // The OK button (attempts, items) or the panel's background (amounts).
  virtual bool CollectsOnBackground() const { return true; }
  virtual void click();
  bool clickEnableCache = false;
  Engine::Subscription clickSubscription_;
};

class SectorAttempts : public RouletteSector {
 public:
  static constexpr int ATTEMPTS_SPRITE_ID = 188;
  std::string Name() const override { return "Attempts"; }
  void OnSplashEnable() override { setClickEnable(true); }
  void OnSplashDisable() override { setClickEnable(false); }
  void UpdateViewOfSplash() override;

 protected:
  bool CollectsOnBackground() const override { return false; }
  void click() override;
};

class SectorCoins : public RouletteSector {
 public:
  int coins = 0;
  std::string Name() const override { return "Coins"; }
  void OnSplashEnable() override { setClickEnable(true); }
  void OnSplashDisable() override { setClickEnable(false); }
  void UpdateViewOfSplash() override;
  void UpdateViewOfSector(int sectorIndex, Engine::Transform* sectorTransform) override;
  void Generate(int index) override;
  void Load(int index) override;

 protected:
  bool CollectsOnBackground() const override { return true; }
  void click() override;
  void payCoins();
};

class SectorJackpot : public SectorCoins {
 public:
  static constexpr const char* YELLOW1 = "FFF600FF";
  static constexpr const char* YELLOW2 = "FFD802FF";
  std::string Name() const override { return "Jackpot"; }
  void UpdateViewOfSplash() override;

 protected:
  void click() override;
};

class SectorCrystal : public RouletteSector {
 public:
  int crystal = 0;
  std::string Name() const override { return "Crystal"; }
  void OnSplashEnable() override { setClickEnable(true); }
  void OnSplashDisable() override { setClickEnable(false); }
  void UpdateViewOfSplash() override;
  void UpdateViewOfSector(int sectorIndex, Engine::Transform* sectorTransform) override;
  void Generate(int index) override;
  void Load(int index) override;

 protected:
  bool CollectsOnBackground() const override { return true; }
  void click() override;
};

// The item kinds: a candidate list rebuilt before every weight is taken, a drawn target.
class SectorEquipment : public RouletteSector {
 public:
  static constexpr int NONE = 0;
  int target = NONE;
  std::vector<int> targetsCache;

  const std::vector<int>& targets();
  void OnSplashEnable() override { setClickEnable(true); }
  void OnSplashDisable() override { setClickEnable(false); }
  float BuildDistribution(int sectorIndex) override;
  void Generate(int index) override;
  void Load(int index) override;
  bool Known() const override { return target == NONE || Exists(target); }
  virtual bool Exists(int id) const = 0;
  virtual void allAssetWasLoadedAction() = 0;
  virtual void provide() = 0;
  virtual void update() = 0;

 protected:
  bool CollectsOnBackground() const override { return false; }
  void click() override;
  virtual std::string TargetName(int id) const { return std::to_string(id); }
  void subscribeAssets();
  Engine::Subscription assets_;
};

class SectorClothes : public SectorEquipment {
 public:
  static inline const std::vector<int> exclusionConst{611, 612};
  std::vector<int> exclusion;
  SectorClothes();
  std::string Name() const override { return "Clothes"; }
  bool Exists(int id) const override;
  void UpdateViewOfSplash() override;
  void allAssetWasLoadedAction() override;
  void provide() override;
  void update() override;
};

class SectorNewPart : public SectorEquipment {
 public:
  static const std::vector<PartType>& exclusionConst();
  std::vector<PartType> exclusion;
  SectorNewPart();
  std::string Name() const override { return "NewPart"; }
  bool Exists(int id) const override;
  void UpdateViewOfSplash() override;
  void allAssetWasLoadedAction() override;
  void provide() override;
  void update() override;

 protected:
  std::string TargetName(int id) const override;
};

class SectorUpgradePart : public SectorEquipment {
 public:
  std::vector<PartType> exclusion{PartType::cabin, PartType::jet};
  SectorUpgradePart();
  std::string Name() const override { return "UpgradePart"; }
  bool Exists(int id) const override;
  void UpdateViewOfSplash() override;
  void allAssetWasLoadedAction() override {}
  void provide() override;
  void update() override;

 protected:
  std::string TargetName(int id) const override;
};

}  // namespace DH::MiniGame
