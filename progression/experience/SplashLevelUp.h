#pragma once
// The dialog that tells the player that the player level has risen: the new level, the reward
// of every level gained since the level it presented last (summed per currency), and the
// planets and challenge tiers those levels unlocked. Closing it pays the reward and records the
// level. It never opens by itself: its openers ask CanOpenSplash first.
#include <map>
#include <string>
#include <vector>

#include "ui/util/CurrencyItem.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH {

class SplashLevelUp : public SplashBase {
 public:
  Engine::Ref<ShadowTextMesh> levelText;
  Engine::Ref<ShadowTextMesh> infoText;
  Engine::Ref<ShadowTextMesh> unlockedContentText;
  // What the last opening found.
  std::vector<std::string> unlockedContent;
  std::map<CurrencyType, CurrencyItem> reward;
  // The currencies of `reward` in the order they first appeared.
  std::vector<CurrencyType> rewardOrder;

  // The level presented last ("SplashLevelUpPrevLevel", 1 when absent).
  static int PrevLevel();
  // The player level is above the level presented last.
  static bool CanOpenSplash();
  // The planets considered for the unlocked-content line, in order.
  static const std::vector<int>& UnlockablePlanets();

  void CloseSplash() override;
  void menuUIItemClick() override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void fill();
};

}  // namespace DH
