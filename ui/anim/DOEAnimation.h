#pragma once
// An editor-set animation that knows which manager started it. Its runs go through a controller
// that waits the animation's duration in game time, forces the tween to its end and reports the
// end to that manager.
#include <memory>
#include <string>
#include <vector>

#include "platform/tween_animation.h"
#include "ui/anim/DOEProtocol.h"

namespace DOE {

class DOEAnimation : public Engine::TweenAnimation, public IDOEExecutable {
 public:
  enum class TypesOfActions : int { Nothing = 0, Rewind = 1, Complete = 2 };

  TypesOfActions ActionAfterCreation = TypesOfActions::Nothing;
  std::unique_ptr<DOEControllerOfAnimationProcess<DOEAnimation>> controllerCahce;
  std::vector<Engine::Ref<DOEAnimation>> otherTweens;  // editor data, not read
  ManagerRef sourceCache;
  Engine::RoutineId delayedPlayRoutine;
  bool hasAlreadyInitialized = false;

  DOEAbstractManager* Source() const override { return sourceCache.get(); }
  void SetSource(DOEAbstractManager* manager) override { sourceCache = ManagerRef(manager); }
  std::string ExecutableText() const override;

  // The run controller, made on first use.
  DOEControllerOfAnimationProcess<DOEAnimation>& controller();

  // ---- single operations (on the held tween; nothing happens to an empty one)
  void DOEPlay();
  void DOEPlayBackwards();
  void DOERestart();
  void DOERestartOrFlip();
  void DOERewind();
  void DOEComplete();
  void DOEPause();
  void DOETogglePause();
  void DOEFlip();
  bool DOEFlipAllDOETweens();
  void DOECommit();
  void DOECommitAndPlay();
  void DOEStarLoop(int i);
  void DOESetLoop(int i);
  void DOEFinishLoop();
  void DOESleepAndPlay(float seconds);
  void DOESleepAndPlayNext(float seconds);
  // "id;seconds"
  void DOESleepAndPlayById(std::string param);
  void DOESleepAndPlayById(const std::string& id, float seconds);

  // ---- operations on the animations of the same object, in component order
  void DOEPlayAll();
  void DOERestartAll();
  void DOERewindAll();
  void DOEPlayById(std::string id);
  void DOEPlayBackwardsById(std::string id);
  void DOERewindById(std::string id);
  void DOERestartById(std::string id);
  void DOECommitAndPlayById(std::string id);
  void DOEPlayAllById(std::string id);
  void DOERestartAllById(std::string id);
  void DOERewindAllById(std::string id);
  void DOECommitById(std::string id);
  void DOECompleteById(std::string id);
  void DOEPauseById(std::string id);
  bool DOEFlipDOETweensAllById(std::string id);
  void DOERestartOrFlipById(std::string id);

  DOEAnimation* GetDOEAnimationById(const std::string& id) const;
  void CopyFields(DOEAnimation* target) const { CopyFields(this, target); }
  static void CopyFields(const DOEAnimation* source, DOEAnimation* target);

  // Replaces a held tween: kills it without completing it, then holds the new one.
  static void SetTween(Engine::TweenPtr& tween, Engine::TweenPtr value);
  // A wait of game time, used by the delayed plays.
  static Engine::WaitForSeconds DOEWaitForSeconds(float seconds) { return Engine::WaitForSeconds{seconds}; }

 protected:
  // Initialisation takes the place of the base component's creation-time tween.
  void Awake() override;
  void Start() override {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class FinalPlay { All, Next, ById };
  void init();
  bool tryRun();
  void complateTween();
  void SleepAndPlay(float seconds, FinalPlay kind, std::string id);
  std::vector<DOEAnimation*> Siblings() const;
  template <class Op>
  void HandOverFirst(const std::string& id, Op op);
  template <class Op>
  void HandOverEach(const std::string& id, Op op);
};

}  // namespace DOE
