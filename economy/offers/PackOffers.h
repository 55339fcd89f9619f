#pragma once
// The pack offers: the starter pack, with its first price for the first 48 hours of the
// installation, and the carbon pack, each with and without its parts brought to their top level.
// SplashForPack scales its content in and out and keeps the shop tiles that lead to it, so that
// they show their items as owned once the pack is given. Taking a pack is a real-money offer: the
// store is asked, and both buy buttons stay hidden until its answer, whatever it is. Neither dialog
// stops the game time.
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "economy/shop/PlaneGetEquipment.h"
#include "platform/object.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class PurchaseInfo;

class SplashForPack : public SplashBase {
 public:
  Engine::Ref<Engine::Transform> contentTransform;
  bool EnableOpenAnimation = true;
  bool EnableColseAnimation = true;
  std::vector<PlaneGetEquipment*> planes;

  void AddPlane(PlaneGetEquipment* plane) { planes.push_back(plane); }
  // A tile that goes away leaves the list.
  void RemovePlane(PlaneGetEquipment* plane);
  // Every tied tile is let go and shows its item as owned.
  virtual void ResetSubWinOfPlanes();
  void AnimOpenSplash();
  void AnimCloseSplash();
  void CloseSplash() override;

 protected:
  void OnEnable() override;
  void OnDisable() override {}
  void setAnimation(Engine::TweenPtr tween);

 private:
  Engine::TweenPtr splashForPackAnimationCache;
};

class SplashStarterPack : public SplashForPack {
 public:
  Engine::Ref<::ShadowTextMesh> timerTextMesh, fiftyPercentFreeTextMesh;
  Engine::Ref<UI::SimpleBtn> buyButtonWithUpgrade, buyButtonWithoutUpgrade, closeBtn;
  Engine::Ref<::ShadowTextMesh> priceWithUpgradeTextMesh, priceWithoutUpgradeTextMesh;
  std::string _newText, currentText;
  float secondsLeft = -1;

  // The entries the buttons take now: the first price while its period runs.
  static CoreDataShop::PurchaseType WithUpgradeEntry(float secondsLeft);
  static CoreDataShop::PurchaseType WithoutUpgradeEntry(float secondsLeft);
  // Closes the open dialog once its content was given.
  void Provide();
  void priceUpdate();
  void lockButtons();
  void unlockButtons();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void buy(bool withUpgrade);
  Engine::SubscriptionSet subs_;
};

class SplashCarbonPack : public SplashBase {
 public:
  Engine::Ref<UI::SimpleBtn> btnClose, buyButtonWithUpgrade, buyButtonWithoutUpgrade;
  Engine::Ref<::ShadowTextMesh> priceWithUpgradeTextMesh, priceWithoutUpgradeTextMesh;

  // The with-upgrade entry by the configured option (3: CARBONPACK4, 2: CARBONPACK3, else 2).
  static CoreDataShop::PurchaseType WithUpgradeEntry();
  void priceUpdate();
  void lockButtons();
  void unlockButtons();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void buy(CoreDataShop::PurchaseType entry);
  Engine::SubscriptionSet buttons_;
  Engine::Subscription takingEnded_;
};

}  // namespace DH
