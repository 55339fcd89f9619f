#pragma once
// The usual card of the second-generation lists, the animations of a card's lock, unlock and
// press, and a group of objects stacked one under the other.
#include <vector>

#include "platform/editor_events.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "ui/util/AudioClipNameID.h"
#include "ui/anim/DOEExecutorComponent.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/widgets/BasePlane.h"

namespace DH2 {

class DH2StandartPlane : public DH::UI::BasePlane {
 public:
  float border = 0.2f;
  Engine::Ref<DOE::DOEOpeningClosing> openCloseAnimation;
  Engine::EditorEvent onUp;
  Engine::EditorEvent onDown;
  Engine::Ref<Engine::UICollider> item;  // the card's touch item; its own object's when not set
  DH::AudioClipNameID clickType = DH::AudioClipNameID::Click_base;

  float Border() const override { return border; }
  void OnEnter() override;
  void OnExit() override;
  Engine::UICollider* Item() const;

 protected:
  void Awake() override {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::SubscriptionSet subscriptions_;
  Engine::Subscription closed_;  // the face's close, after which the card switches off
  bool outside_ = false;         // out of its list's visible window since its last exit
};

class PlaneAnimation : public DOE::DOEExecutorComponent {
 public:
  enum class Status : int { LOCKED = 0, READY_TO_BE_UNLOCKED = 1, UNLOCKING = 2, UNLOCKED = 3 };

  Engine::EditorEvent OnReadyToBeUnlocked;
  Engine::EditorEvent OnReset;
  Engine::EditorEvent OnUnlock;
  Engine::EditorEvent OnUp;
  Engine::EditorEvent OnDown;
  float periodOfReadyAnimation = 0;

  void Ready() { execut(OnReadyToBeUnlocked); }
  // Waits for the next multiple of the ready period on the game clock, so that every card that
  // starts this way pulses in step.
  void ReadySync();
  void Reset();
  void Unlock() { execut(OnUnlock); }
  void Up() { execut(OnUp); }
  void Down() { execut(OnDown); }

 protected:
  void Awake() override;
  const char* ClassName() const override { return "PlaneAnimation"; }

 private:
  Engine::RoutineId readySync_;
};

class Positioning {
 public:
  Engine::Ref<Engine::Transform> containers;
  std::vector<Engine::Ref<Engine::Transform>> transforms;
  Engine::Vector3 vectorDisplacement{0, -1, 0};

  // The active ones, in order, under the container: the first at the origin, each next one
  // displaced by the vector; inactive ones take no room.
  void Positionin();
};

}  // namespace DH2
