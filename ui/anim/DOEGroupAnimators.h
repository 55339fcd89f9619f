#pragma once
// More members of the animation kit: a fade of every sprite and text under an object with
// animations it makes itself, a group of all animations under an object run as one, a material
// whose texture scrolls without end, and copies of template animations on a set of buttons.
#include <functional>
#include <string>
#include <vector>

#include "platform/editor_events.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/anim/DOEAnimation.h"
#include "ui/anim/DOEProtocol.h"

// Fades every sprite and text under its object (those active when it is first enabled) to
// `endValue`, or from it with `isFrom`.
class DOEFade : public Engine::Component, public DOE::DOEAbstractManager, public DOE::IDOEExecutable {
 public:
  std::string id;
  float endValue = 0;
  float duration = 1;
  bool isFrom = false;
  DOE::ManagerRef manager;
  std::vector<Engine::Ref<DOE::DOEAnimation>> tweens;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> allSprite;
  std::vector<Engine::Ref<Engine::TextMesh>> allText;
  bool needInitializ = true;
  DOE::ManagerRef source;
  int countOfPlayingDOECache = 0;

  float Duration() const { return duration; }
  // Stores the length of every generated animation and completes them.
  void SetDuration(float value);

  void DOERestart();
  void DOERestartOrFlip();
  void DOEPlayBackwards();
  void DOERewind();
  void DOEComplete();
  // Every collected sprite and text takes `alpha`, at once, keeping its colour.
  void DOESet(float alpha);

  int CountOfPlayingDOE() const override { return countOfPlayingDOECache; }
  bool IsPlaying() const override { return countOfPlayingDOECache > 0; }
  void DOEStarted(DOE::IDOEExecutable* executable) override;
  void DOEStoped(DOE::IDOEExecutable* executable) override;
  void ManagerOfDOEExecutableChanged(DOE::IDOEExecutable* executable) override { DOEStoped(executable); }
  std::string ManagerText() const override { return gameObject().name() + " (DOEFade)"; }
  DOE::DOEAbstractManager* Source() const override { return source.get(); }
  void SetSource(DOE::DOEAbstractManager* m) override { source = DOE::ManagerRef(m); }
  std::string ExecutableText() const override { return ManagerText(); }

 protected:
  void OnEnable() override;

 private:
  void Generate();
  template <class Op>
  void Each(bool handOver, Op op);
};

// Every DOEAnimation under its object (with `id`, only those of that id) driven as one group,
// which counts as one run of the manager that started it.
class DOEHierarchyManager : public Engine::Component, public DOE::DOEAbstractManager, public DOE::IDOEExecutable {
 public:
  std::function<void()> OnComplete = [] {};
  std::string id;
  std::vector<Engine::Ref<DOE::DOEAnimation>> children;
  DOE::ManagerRef manager;
  DOE::ManagerRef sourceCache;
  int countOfPlayingDOECache = 0;

  int CpuntOfDOETweens() const { return static_cast<int>(children.size()); }

  void DOEPlay();
  void DOERestart();
  void DOEPause();
  void DOETogglePause();
  void DOERewind();
  void DOEPlayById(const std::string& wanted);
  void DOERestartById(const std::string& wanted);
  void DOEPauseById(const std::string& wanted);
  void DOETogglePauseById(const std::string& wanted);
  void DOERewindById(const std::string& wanted);
  std::string TweensToString() const;

  int CountOfPlayingDOE() const override { return countOfPlayingDOECache; }
  bool IsPlaying() const override { return countOfPlayingDOECache > 0; }
  void DOEStarted(DOE::IDOEExecutable* executable) override;
  void DOEStoped(DOE::IDOEExecutable* executable) override;
  void ManagerOfDOEExecutableChanged(DOE::IDOEExecutable* executable) override { DOEStoped(executable); }
  std::string ManagerText() const override { return gameObject().name() + " (DOEHierarchyManager)"; }
  DOE::DOEAbstractManager* Source() const override { return sourceCache.get(); }
  void SetSource(DOE::DOEAbstractManager* m) override { sourceCache = DOE::ManagerRef(m); }
  std::string ExecutableText() const override { return ManagerText(); }

 protected:
  void Awake() override;

 private:
  DOEHierarchyManager* ById(const std::string& wanted);
};

// Scrolls the main texture offset of its renderer's material to `offset` and back, without end
// by default, while it is enabled.
class DOETransferMaterial : public Engine::Component {
 public:
  float duration = 3;
  Engine::Vector2 offset{0, 0};
  int easeType = 0;
  Engine::AnimationCurve easeCurve{Engine::Keyframe(0, 0, 0, 0), Engine::Keyframe(1, 1, 0, 0)};
  Engine::LoopType loopType = Engine::LoopType::Yoyo;
  int loops = -1;
  Engine::Ref<Engine::Renderable> render;
  Engine::TweenPtr tweenCache;
  Engine::Vector2 output{0, 0};  // not read

  const Engine::TweenPtr& tween() const { return tweenCache; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Copies template animations onto a set of buttons and runs them by id. A plain object:
// nothing sets it up by itself.
class DOEGeneratorManager : public DOE::DOEAbstractManager, public DOE::IDOEExecutable {
 public:
  std::vector<Engine::Ref<Engine::GameObject>> buttons;
  Engine::Ref<Engine::Component> animations;  // its object carries the template animations
  Engine::EditorEvent OnComplate;
  std::vector<Engine::Ref<DOE::DOEAnimation>> animButtons;
  bool isRuning = true;
  DOE::ManagerRef sourceCache;
  int countOfPlayingDOECache = 0;

  virtual void SetUp();
  void TryRun(const std::string& wanted);
  void ForceRun(const std::string& wanted);

  int CountOfPlayingDOE() const override { return countOfPlayingDOECache; }
  bool IsPlaying() const override { return countOfPlayingDOECache > 0; }
  void DOEStarted(DOE::IDOEExecutable* executable) override;
  void DOEStoped(DOE::IDOEExecutable* executable) override;
  void ManagerOfDOEExecutableChanged(DOE::IDOEExecutable* executable) override { DOEStoped(executable); }
  std::string ManagerText() const override { return "DOEGeneratorManager"; }
  DOE::DOEAbstractManager* Source() const override { return sourceCache.get(); }
  void SetSource(DOE::DOEAbstractManager* m) override { sourceCache = DOE::ManagerRef(m); }
  std::string ExecutableText() const override { return ManagerText(); }
};
